// The phrase list (adding with de-duplication, the minimum of a full list, frozen positions,
// the stable merge sort, its 500-item bound) and the common score formulas.
#include <algorithm>

#include "cp_phrase_fixture.h"

namespace {

LX5CPPhraseItem Item(u16 score, const std::u16string &text, u8 spellingLength = 0, u16 id = 1) {
  LX5CPPhraseItem item;
  _LX5_CP_ClearItem(&item);
  item.score = score;
  for (size_t i = 0; i < text.size(); ++i) {
    item.chars[i] = text[i];
    item.ids[i] = id;
  }
  item.length = (u8)text.size();
  item.spellingLength = spellingLength;
  return item;
}

bool Add(LX5CPPhraseList *list, u16 score, const std::u16string &text, u8 spellingLength = 0,
         u16 id = 1) {
  LX5CPPhraseItem item = Item(score, text, spellingLength, id);
  return LX5_CP_SelListAddItem(list, &item) != 0;
}

// Texts in list order, and their scores.
std::vector<std::u16string> Texts(const LX5CPPhraseList &list) {
  std::vector<std::u16string> texts;
  for (const LX5CPPhraseItem *item : Items(list)) texts.push_back(Text(*item));
  return texts;
}

}  // namespace

TEST(CpPhraseList, TheSamePhraseIsListedOnceWithItsBestScore) {
  auto list = NewList();
  ASSERT_TRUE(Add(list.get(), 100, u"中国", 4, 7));
  EXPECT_FALSE(Add(list.get(), 90, u"中国"));
  EXPECT_FALSE(Add(list.get(), 100, u"中国"));
  EXPECT_TRUE(Add(list.get(), 100, u"中"));  // another length, another phrase
  // A better score with a shorter spelling raises only the score.
  EXPECT_TRUE(Add(list.get(), 120, u"中国", 2, 8));
  const LX5CPPhraseItem *item = nullptr;
  ASSERT_TRUE(LX5_CP_SelListGetItemRef(list.get(), &item, 0));
  EXPECT_EQ(item->score, 120);
  EXPECT_EQ(item->spellingLength, 4);
  EXPECT_EQ(item->ids[0], 7);
  // With a spelling as long or longer, the whole item is replaced.
  EXPECT_TRUE(Add(list.get(), 130, u"中国", 4, 9));
  EXPECT_EQ(item->score, 130);
  EXPECT_EQ(item->ids[0], 9);
  EXPECT_EQ(LX5_CP_SelListGetItemCount(list.get()), 2);

  LX5CPPhraseItem copy;
  EXPECT_TRUE(LX5_CP_SelListGetItem(list.get(), &copy, 1));
  EXPECT_EQ(Text(copy), u"中");
  EXPECT_FALSE(LX5_CP_SelListGetItem(list.get(), &copy, 2));
  EXPECT_FALSE(LX5_CP_SelListGetItemRef(list.get(), &item, 2));
}

TEST(CpPhraseList, EveryListedPhraseIsFoundAgainAfterSortsAndReplacements) {
  // More phrases than digests, so that many share one.
  auto list = NewList(300);
  auto text = [](u32 i) { return std::u16string({(char16_t)(0x4E00 + i % 97), (char16_t)(0x4E00 + i)}); };
  for (u32 i = 0; i < 300; ++i) ASSERT_TRUE(Add(list.get(), (u16)(1000 + i), text(i)));
  LX5_CP_SelListSort(list.get(), 0, 300);
  // A new phrase takes the lowest one's place; the evicted phrase is new again.
  ASSERT_TRUE(Add(list.get(), 5000, u"新"));
  EXPECT_FALSE(Add(list.get(), 4000, u"新"));
  ASSERT_TRUE(Add(list.get(), 6000, u"新"));
  EXPECT_EQ(Scores(*list)[u"新"], 6000);
  EXPECT_EQ(Scores(*list).count(text(0)), 0u);
  for (u32 i = 1; i < 300; ++i) ASSERT_TRUE(Add(list.get(), (u16)(2000 + i), text(i))) << i;
  EXPECT_EQ(LX5_CP_SelListGetItemCount(list.get()), 300);
  std::map<std::u16string, u16> scores = Scores(*list);
  EXPECT_EQ(scores.size(), 300u);
  for (u32 i = 1; i < 300; ++i) EXPECT_EQ(scores[text(i)], 2000 + i);
}

TEST(CpPhraseList, AFullListGivesUpItsLowestItemInPlace) {
  auto list = NewList(4);
  for (auto &[score, text] : std::vector<std::pair<u16, std::u16string>>{
           {50, u"一"}, {30, u"二"}, {40, u"三"}, {30, u"四"}}) {
    ASSERT_TRUE(Add(list.get(), score, text));
  }
  // The first of the two lowest scores is the minimum.
  EXPECT_EQ(list->minScore, 30);
  EXPECT_EQ(list->minSlot, 1);
  EXPECT_FALSE(Add(list.get(), 29, u"五"));
  EXPECT_FALSE(Add(list.get(), 30, u"五"));  // equal to the minimum
  EXPECT_TRUE(Add(list.get(), 31, u"五"));
  EXPECT_EQ(Texts(*list), (std::vector<std::u16string>{u"一", u"五", u"三", u"四"}));
  EXPECT_EQ(list->minSlot, 3);
  // Raising the minimum item moves the minimum on.
  EXPECT_TRUE(Add(list.get(), 60, u"四"));
  EXPECT_EQ(list->minScore, 31);
  EXPECT_EQ(list->minSlot, 1);
  EXPECT_EQ(LX5_CP_SelListGetItemCount(list.get()), 4);
}

TEST(CpPhraseList, FrozenPositionsAreNeitherRaisedNorReplacedNorSorted) {
  auto list = NewList(3);
  ASSERT_TRUE(Add(list.get(), 1, u"一"));
  ASSERT_TRUE(Add(list.get(), 2, u"二"));
  ASSERT_TRUE(Add(list.get(), 9, u"九"));
  LX5_CP_SelListSetStableCount(list.get(), 2);
  EXPECT_FALSE(Add(list.get(), 50, u"一"));
  // The full list's minimum is now the unfrozen 9, so a 5 is refused instead of taking the
  // place of the frozen 1.
  EXPECT_FALSE(Add(list.get(), 5, u"五"));
  EXPECT_TRUE(Add(list.get(), 10, u"十"));
  LX5_CP_SelListSort(list.get(), list->stableCount, 1);
  EXPECT_EQ(Texts(*list), (std::vector<std::u16string>{u"一", u"二", u"十"}));

  // Everything frozen: nothing new gets in.
  LX5_CP_SelListSetStableCount(list.get(), 3);
  EXPECT_FALSE(Add(list.get(), 65535, u"满"));
  EXPECT_EQ(Texts(*list), (std::vector<std::u16string>{u"一", u"二", u"十"}));
}

TEST(CpPhraseList, SortIsStableAndDescending) {
  auto list = NewList();
  ASSERT_TRUE(Add(list.get(), 5, u"甲"));
  ASSERT_TRUE(Add(list.get(), 7, u"乙"));
  ASSERT_TRUE(Add(list.get(), 5, u"丙"));
  LX5_CP_SelListSort(list.get(), 0, 3);
  EXPECT_EQ(Texts(*list), (std::vector<std::u16string>{u"乙", u"甲", u"丙"}));

  // Every range width and odd count against std::stable_sort, on a list with equal scores.
  for (u16 n : {1, 2, 3, 7, 64, 129, 500}) {
    auto big = NewList();
    std::vector<std::pair<u16, u16>> expected;  // score, character
    for (u16 i = 0; i < n; ++i) {
      u16 score = (u16)((i * 7919) % 13);
      ASSERT_TRUE(Add(big.get(), score, std::u16string(1, (char16_t)(0x4E00 + i))));
      expected.push_back({score, (u16)(0x4E00 + i)});
    }
    // Only positions 1 to n - 1 are sorted; position 0 stays.
    LX5_CP_SelListSort(big.get(), 1, (u16)(n - 1));
    std::stable_sort(expected.begin() + 1, expected.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    std::vector<const LX5CPPhraseItem *> items = Items(*big);
    ASSERT_EQ(items.size(), n);
    for (u16 i = 0; i < n; ++i) EXPECT_EQ(items[i]->chars[0], expected[i].second) << n << " " << i;
  }
  // A range of 0, or one beyond the count, changes nothing.
  LX5_CP_SelListSort(list.get(), 0, 0);
  LX5_CP_SelListSort(list.get(), 5, 100);
  EXPECT_EQ(Texts(*list), (std::vector<std::u16string>{u"乙", u"甲", u"丙"}));
}

TEST(CpPhraseList, NeverHoldsMoreThanItsCapacity) {
  auto list = NewList(600);
  EXPECT_EQ(list->capacity, 500);
  for (u16 i = 0; i < 700; ++i) {
    Add(list.get(), (u16)(i % 350 * 3), std::u16string(1, (char16_t)(0x4E00 + i)));
  }
  ASSERT_EQ(LX5_CP_SelListGetItemCount(list.get()), 500);
  // The 500 best scores are kept.
  u16 lowest = 65535;
  for (const LX5CPPhraseItem *item : Items(*list)) lowest = std::min(lowest, item->score);
  EXPECT_EQ(lowest, 3 * 100);

  auto none = NewList(0);
  EXPECT_FALSE(Add(none.get(), 100, u"中"));
  EXPECT_EQ(LX5_CP_SelListGetItemCount(none.get()), 0);

  LX5_CP_SelListClear(list.get());
  EXPECT_EQ(LX5_CP_SelListGetItemCount(list.get()), 0);
  EXPECT_TRUE(Add(list.get(), 1, u"中"));
}

TEST(CpPhraseList, SourceByteHoldsSlotAndPhraseSource) {
  LX5CPPhraseItem item = Item(1, u"中");
  item.source = LX5_CP_MakeSelListItemPhraseSource(3, LX5CPSourcePartial);
  EXPECT_EQ(item.source, 0x38);
  EXPECT_EQ(LX5_CP_SelListItemGetDbIndex(&item), 3);
  EXPECT_EQ(LX5_CP_SelListItemGetPhraseSource(&item), 8);
}

TEST(CpPhraseScore, ScoreTable) {
  const struct {
    u16 frequency;
    u8 shift;
    bool bonus;
    u8 context, length, expected;
    u32 priority;
    u16 score;
  } cases[] = {
      {100, 0, false, 0, 2, 2, 3, 4196},    // exact fit
      {100, 0, false, 0, 3, 2, 3, 2148},    // one longer: half the reward
      {100, 0, false, 0, 1, 2, 3, 100},     // shorter: nothing
      {100, 3, false, 0, 1, 1, 3, 32868},   // a full single character
      {100, 0, false, 0, 6, 1, 3, 228},     // five longer
      {100, 0, true, 0, 1, 0, 3, 324},      // the user bonus
      {100, 0, false, 1, 1, 0, 3, 228},     // one character after one of context
      {100, 0, false, 1, 3, 0, 3, 0},       // clamped at 0
      {100, 0, false, 2, 2, 0, 1, 396},     // 140 % of 100, plus 512 - 256
      {100, 0, false, 0, 1, 1, 1, 4196},    // a single character keeps its frequency
      {65535, 3, true, 0, 2, 2, 1, 65535},  // clamped at 65,535
      {1, 20, false, 0, 2, 2, 3, 65535},    // a shift that leaves 16 bits
      {1, 32, false, 0, 2, 2, 3, 1},        // no reward from a shift of 32
      {1, 255, false, 0, 2, 2, 3, 1},      {1, 0, false, 0, 255, 2, 3, 1},  // far longer: nothing
  };
  for (const auto &c : cases) {
    EXPECT_EQ(LX5_CP_ScorePhrase(c.frequency, c.shift, c.bonus, c.context, c.length, c.expected,
                                 c.priority),
              c.score)
        << c.frequency << " " << (int)c.shift << " " << (int)c.length;
  }
}

TEST(CpPhraseScore, PriorityScalingTable) {
  const struct {
    i32 frequency;
    u32 priority;
    i32 scaled;
  } cases[] = {
      {99, 1, 138},
      {99, 2, 118},
      {99, 3, 99},
      {99, 4, 79},
      {99, 5, 59},
      {99, 0, 99},
      {99, 6, 99},
      {99, 257, 99},
      {-5, 1, 0},
      {-5, 3, 0},
      {0, 1, 0},
      {INT32_MAX, 1, INT32_MAX},
      {INT32_MAX, 5, (i32)(INT32_MAX * 60LL / 100)},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(LX5_CP_AdjustFreq(c.frequency, c.priority), c.scaled)
        << c.frequency << " type " << c.priority;
  }
}
