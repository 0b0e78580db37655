// Room making of the learned model: word, pool, context and chunk evictions from the ends,
// the pruning of surplus negative entries, and the step down of tentative words.
#include "dlm_fixture.h"

namespace {

i8 SpecialsThenOrdinary(u32 p) { return p < 5 ? 15 : p < 10 ? -15 : 0; }

}  // namespace

TEST(DlmRoom, LearningIntoAFullWordTableEvictsTenFromTheEnd) {
  for (u32 stored : {6997u, 6998u}) {
    DlmEngine dlm;
    dlm.FillWords(stored, SpecialsThenOrdinary);
    ASSERT_EQ(dlm.Reattach(), LX5_OK);
    ASSERT_EQ(dlm.WordCount(), stored);
    // A context whose word is about to go, and one whose word stays.
    dlm.AddContext(0, 1, {{(u16)(stored - 1), 0}});
    dlm.AddContext(0, 2, {{(u16)20, 0}});
    std::vector<std::u16string> before = dlm.Texts();

    _LX5AWDLMMakeRoom(dlm.h(), 3);  // before a word is learned in context
    u32 evicted = stored == 6998 ? 10 : 0;
    ASSERT_EQ(dlm.WordCount(), stored - evicted) << stored;
    std::vector<std::u16string> after = dlm.Texts();
    EXPECT_TRUE(std::equal(after.begin(), after.end(), before.begin())) << stored;
    for (u32 p = 0; p < 10; ++p) EXPECT_EQ(dlm.ClassAt(p), SpecialsThenOrdinary(p)) << p;
    EXPECT_EQ(Get16(dlm.image, img::ContextCount(0)), evicted != 0 ? 1 : 2) << stored;
    EXPECT_EQ(dlm.StoreFault(), 0u);
  }
}

TEST(DlmRoom, AFullPoolIsCompactedAndTheOldestWordsGo) {
  DlmEngine dlm;
  std::vector<u16> slots;
  for (u32 i = 0; i < 765; ++i) {
    std::u16string text(64, (char16_t)(0x4E00 + i));
    slots.push_back(dlm.Add(text));
  }
  ASSERT_EQ(Get16(dlm.image, img::kFreeUnits), 40);
  for (u32 i : {100u, 200u, 300u}) _LX5AWDLMRemoveWord(dlm.h(), slots[i]);

  _LX5AWDLMMakeRoom(dlm.h(), 1);
  // Three holes were not enough for 10 words of 64 units: the ten oldest words went too.
  EXPECT_EQ(Get16(dlm.image, img::kFreeUnits), 40 + 13 * 64);
  EXPECT_EQ(dlm.WordCount(), 765 - 13);
  for (u32 i = 0; i < 10; ++i) EXPECT_EQ(dlm.Position(slots[i]), 0xFFFE) << i;
  EXPECT_EQ(dlm.TextOf(slots[10]), std::u16string(64, (char16_t)(0x4E00 + 10)));
  EXPECT_EQ(dlm.StoreFault(), 0u);
  EXPECT_EQ(dlm.ContentFault(), "");

  // With room enough nothing happens.
  std::vector<u8> image = dlm.image;
  _LX5AWDLMMakeRoom(dlm.h(), 1);
  EXPECT_TRUE(dlm.image == image);
}

TEST(DlmRoom, AFullContextTableLosesItsLastContexts) {
  DlmEngine dlm;
  u16 w = dlm.Add(u"w");
  for (u32 i = 0; i < 19998; ++i) {
    Put32(dlm.image, img::Context(1, i), 1000 + i);
    Put16(dlm.image, img::Context(1, i) + 4, w);
    dlm.image[img::Context(1, i) + 6] = 0;
  }
  Put16(dlm.image, img::ContextCount(1), 19998);
  _LX5AWDLMMakeRoom(dlm.h(), 3);
  EXPECT_EQ(Get16(dlm.image, img::ContextCount(1)), 19988);
  EXPECT_EQ(Get32(dlm.image, img::Context(1, 19987)), 1000u + 19987);
  EXPECT_EQ(Get32(dlm.image, img::Context(1, 19988)), 0u);
  EXPECT_EQ(dlm.StoreFault(), 0u);
}

TEST(DlmRoom, FullChunksTakeChainedContextsFromTheEndButNeverTheFirst) {
  using Successors = std::vector<std::pair<u16, u16>>;
  struct Case {
    std::vector<u32> successors;  // per context; 0 for one successor in place
    std::vector<u32> keysLeft;
  } cases[] = {
      {{6, 0, 13, 6, 0, 60}, {50, 51, 52, 53, 54}},  // the last alone frees 10 chunks
      {{6, 0, 13, 6, 0, 24}, {50, 51, 54}},          // 4 + 1 + 3: context 0 stays all the same
      {{60, 0, 0}, {50, 51, 52}},
  };
  for (const Case &c : cases) {
    DlmEngine dlm;
    u16 w = dlm.Add(u"w");
    u32 used = 0;
    for (u32 i = 0; i < c.successors.size(); ++i) {
      dlm.AddContext(0, 50 + i, c.successors[i] == 0 ? Successors{{w, 0}}
                                                     : Successors(c.successors[i], {w, 1}));
      used += (c.successors[i] + 5) / 6;
    }
    // The chunk table is made to look nearly full.
    Put16(dlm.image, img::ChunksUsed(0), 11998);
    _LX5AWDLMMakeRoom(dlm.h(), 3);
    std::vector<u32> keys;
    u32 kept = 0;
    for (u32 i = 0; i < Get16(dlm.image, img::ContextCount(0)); ++i) {
      keys.push_back(Get32(dlm.image, img::Context(0, i)));
      kept += (c.successors[keys.back() - 50] + 5) / 6;
    }
    EXPECT_EQ(keys, c.keysLeft);
    EXPECT_EQ(Get16(dlm.image, img::ChunksUsed(0)), 11998 - (used - kept));
  }
}

TEST(DlmRoom, SurplusNegativeEntriesArePrunedRareOnesFirst) {
  struct Case {
    u16 counter;
    u32 rare;  // negative entries of frequency 1 among the 1,450
    u32 negativesLeft;
    u32 rareLeft;
  } cases[] = {
      {1401, 725, 1390, 665},
      {1401, 10, 1390, 0},
      {1400, 725, 1450, 725},  // the counter has not passed 1,400: no recount
  };
  for (const Case &c : cases) {
    DlmEngine dlm;
    dlm.FillWords(1500, [](u32 p) -> i8 { return p < 1450 ? -15 : 0; });
    for (u32 p = 0; p < 1450; ++p) {
      bool rare = c.rare == 725 ? p % 2 == 0 : p < c.rare;
      Put16(dlm.image, img::Word(p) + img::kFrequency, rare ? 1 : 5);
    }
    ASSERT_EQ(dlm.Reattach(), LX5_OK);
    dlm.st()->wDlmNegativeCount = c.counter;
    _LX5AWDLMMakeRoom(dlm.h(), 1);
    u32 negatives = 0, rare = 0;
    for (u32 p = 0; p < dlm.WordCount(); ++p) {
      if (dlm.ClassAt(p) != -15) continue;
      ++negatives;
      if (dlm.FrequencyAt(p) <= 1) ++rare;
    }
    EXPECT_EQ(negatives, c.negativesLeft) << c.rare;
    EXPECT_EQ(rare, c.rareLeft) << c.rare;
    EXPECT_EQ(dlm.WordCount(), c.negativesLeft + 50) << c.rare;
    if (c.counter > 1400) {
      EXPECT_EQ(dlm.st()->wDlmNegativeCount, 0);
    }
    EXPECT_EQ(dlm.StoreFault(), 0u);
  }
}

TEST(DlmRoom, TentativeWordsStepDownAndGoAtMinusEleven) {
  DlmEngine dlm;
  u16 tentative = dlm.Add(u"maybe", -1);
  for (int step = 2; step <= 10; ++step) {
    EXPECT_EQ(_LX5AWDLMDecayTentativeWord(dlm.h(), tentative), 0);
    EXPECT_EQ(dlm.ClassAt(dlm.Position(tentative)), -step);
  }
  EXPECT_EQ(_LX5AWDLMDecayTentativeWord(dlm.h(), tentative), 1);
  EXPECT_EQ(dlm.Position(tentative), 0xFFFE);

  for (i8 wordClass : {0, 3, -13, -14, -15}) {
    u16 slot = dlm.Add(u"kept", wordClass, 1, 0, wordClass == -15 ? 0xFFFF : 0x109);
    EXPECT_EQ(_LX5AWDLMDecayTentativeWord(dlm.h(), slot), 0) << (int)wordClass;
    EXPECT_EQ(dlm.ClassAt(dlm.Position(slot)), wordClass);
    _LX5AWDLMRemoveWord(dlm.h(), slot);
  }
  EXPECT_EQ(_LX5AWDLMDecayTentativeWord(dlm.h(), 7000), 0);
}
