// The n-gram tables of the learned model: chunks, the context lookup cache and generation,
// context removal and check, aging and the count update.
#include "dlm_fixture.h"

namespace {

using Successors = std::vector<std::pair<u16, u16>>;

u16 Used(const DlmEngine &dlm, u32 table) { return Get16(dlm.image, img::ChunksUsed(table)); }

bool IsFreeChunk(const DlmEngine &dlm, u32 table, u32 chunk) {
  for (u32 e = 0; e < 6; ++e) {
    if (Get16(dlm.image, img::Chunk(table, chunk) + 4 * e) != 0xFFFE ||
        Get16(dlm.image, img::Chunk(table, chunk) + 4 * e + 2) != 0) {
      return false;
    }
  }
  return Get16(dlm.image, img::Chunk(table, chunk) + 24) == 0xFFFE;
}

// A context of one successor written in place at the end of the table, the table's count
// raised and nothing else (as an import stores them).
void StoreInPlace(std::vector<u8> &image, u32 table, u32 key, u16 slot) {
  const u16 index = Get16(image, img::ContextCount(table));
  Put32(image, img::Context(table, index), key);
  Put16(image, img::Context(table, index) + 4, slot);
  image[img::Context(table, index) + 6] = 0;
  Put16(image, img::ContextCount(table), (u16)(index + 1));
}

}  // namespace

TEST(DlmNgram, ChunksAreTakenLowestFirstAndFreedByChain) {
  DlmEngine dlm;
  EXPECT_EQ(_LX5AWDLMAllocChunk(dlm.h(), 1), 0);
  EXPECT_EQ(_LX5AWDLMAllocChunk(dlm.h(), 1), 1);
  EXPECT_EQ(_LX5AWDLMAllocChunk(dlm.h(), 0), 0);  // each table has its own chunks
  EXPECT_EQ(Used(dlm, 1), 2);
  EXPECT_EQ(Get16(dlm.image, img::Chunk(1, 1) + 24), 0xFFFF);
  EXPECT_EQ(Get16(dlm.image, img::Chunk(1, 1) + 0), 0xFFFE);

  // A chain 0 -> 1 hung on a link in the image.
  Put16(dlm.image, img::Chunk(1, 0) + 24, 1);
  u32 link = img::Context(1, 0) + 4;
  Put16(dlm.image, link, 0);
  _LX5AWDLMFreeChunkChain(dlm.h(), 1, link);
  EXPECT_EQ(Get16(dlm.image, link), 0xFFFF);
  EXPECT_EQ(Used(dlm, 1), 0);
  EXPECT_TRUE(IsFreeChunk(dlm, 1, 0));
  EXPECT_TRUE(IsFreeChunk(dlm, 1, 1));
  EXPECT_EQ(_LX5AWDLMAllocChunk(dlm.h(), 1), 0);

  // A circular chain is freed once and ends.
  Put16(dlm.image, img::Chunk(1, 0) + 24, 0);
  Put16(dlm.image, link, 0);
  _LX5AWDLMFreeChunkChain(dlm.h(), 1, link);
  EXPECT_EQ(Used(dlm, 1), 0);

  // All chunks in use: none is handed out.
  Put16(dlm.image, img::ChunksUsed(0), 12000);
  EXPECT_EQ(_LX5AWDLMAllocChunk(dlm.h(), 0), 0xFFFF);
}

TEST(DlmNgram, ContextLookupGoesThroughTheCache) {
  DlmEngine dlm;
  u16 w = dlm.Add(u"w");
  for (u32 k = 0; k < 5; ++k) dlm.AddContext(0, 100 + k, {{w, 0}});
  LX5AWDLMContextCache &cache = dlm.st()->dlm.contextCache[0];

  EXPECT_EQ(_LX5AWDLMFindContext(dlm.h(), 0, 103), 3);
  EXPECT_EQ(cache.dwIndex, 3u);
  EXPECT_EQ(cache.dwKey, 103u);
  EXPECT_EQ(cache.dwStamp, cache.dwGeneration);
  EXPECT_EQ(_LX5AWDLMFindContext(dlm.h(), 1, 103), 0xFFFF);  // the other table

  // While the generation stands the cache answers, even a cached miss.
  Put32(dlm.image, img::Context(0, 3), 999);
  EXPECT_EQ(_LX5AWDLMFindContext(dlm.h(), 0, 103), 3);
  EXPECT_EQ(_LX5AWDLMFindContext(dlm.h(), 0, 555), 0xFFFF);
  dlm.AddContext(0, 555, {{w, 0}});  // raises the generation
  EXPECT_EQ(_LX5AWDLMFindContext(dlm.h(), 0, 555), 5);

  // A removal shifts the later contexts down and the lookup follows.
  EXPECT_EQ(_LX5AWDLMFindContext(dlm.h(), 0, 104), 4);
  _LX5AWDLMRemoveContext(dlm.h(), 0, 1);
  EXPECT_EQ(_LX5AWDLMFindContext(dlm.h(), 0, 104), 3);
  EXPECT_EQ(_LX5AWDLMFindContext(dlm.h(), 0, 101), 0xFFFF);
  EXPECT_EQ(Get16(dlm.image, img::ContextCount(0)), 5);
}

// A key looked up in vain is found once the table holds it, however it came in: learned,
// stored in place, stored in the place of a removed context (the count stays), or in another
// image attached instead (whose generation starts again).
TEST(DlmNgram, AKeyLookedUpInVainIsFoundOnceTheTableHoldsIt) {
  enum Way { kLearned, kStoredInPlace, kReplacing, kOtherImage };
  for (Way way : {kLearned, kStoredInPlace, kReplacing, kOtherImage}) {
    SCOPED_TRACE((int)way);
    DlmEngine dlm;
    const u16 w = dlm.Add(u"w");
    for (u32 k = 0; k < 300; ++k) StoreInPlace(dlm.image, 0, 1000 + k, w);
    ASSERT_EQ(_LX5AWDLMFindContext(dlm.h(), 0, 200), 0xFFFF);
    ASSERT_EQ(_LX5AWDLMFindContext(dlm.h(), 0, 1000), 0);
    std::vector<u8> other = dlm.image;
    switch (way) {
      case kLearned:
        _LX5AWDLMUpdateNgram(dlm.h(), 0, 200, w, 1, 1);
        break;
      case kStoredInPlace:
        StoreInPlace(dlm.image, 0, 200, w);
        break;
      case kReplacing:
        _LX5AWDLMRemoveContext(dlm.h(), 0, 5);
        StoreInPlace(dlm.image, 0, 200, w);
        break;
      case kOtherImage:
        Put32(other, img::Context(0, 299), 200);
        ASSERT_EQ(LX5AWDLMInit(dlm.h(), nullptr, 0), LX5_OK);
        ASSERT_EQ(LX5AWDLMInit(dlm.h(), other.data(), (u32)other.size()), LX5_OK);
        break;
    }
    EXPECT_NE(_LX5AWDLMFindContext(dlm.h(), 0, 200), 0xFFFF);
    EXPECT_EQ(_LX5AWDLMFindContext(dlm.h(), 0, 300), 0xFFFF);
  }
}

TEST(DlmNgram, RemovingAContextFreesItsChainAndClearsTheLastPlace) {
  DlmEngine dlm;
  u16 w = dlm.Add(u"w");
  dlm.AddContext(0, 1, {{w, 0}});
  dlm.AddContext(0, 2, Successors(8, {w, 3}));
  dlm.AddContext(0, 3, {{w, 0}});
  ASSERT_EQ(Used(dlm, 0), 2);
  _LX5AWDLMRemoveContext(dlm.h(), 0, 1);
  EXPECT_EQ(Used(dlm, 0), 0);
  EXPECT_EQ(Get32(dlm.image, img::Context(0, 1)), 3u);
  EXPECT_EQ(Get32(dlm.image, img::Context(0, 2)), 0u);
  EXPECT_EQ(Get16(dlm.image, img::Context(0, 2) + 4), 0xFFFE);
  EXPECT_EQ(dlm.image[img::Context(0, 2) + 6], 0);
  _LX5AWDLMRemoveContext(dlm.h(), 0, 2);  // beyond the count: nothing
  EXPECT_EQ(Get16(dlm.image, img::ContextCount(0)), 2);
  EXPECT_EQ(dlm.StoreFault(), 0u);
}

TEST(DlmNgram, CheckDropsSuccessorsWhoseWordsAreGone) {
  DlmEngine dlm;
  std::vector<u16> s;
  for (int i = 0; i < 9; ++i) s.push_back(dlm.Add(std::u16string(1, (char16_t)(u'a' + i))));
  dlm.AddContext(0, 1, {{s[0], 0}});                                             // single
  dlm.AddContext(0, 2, {{s[1], 5}, {s[2], 6}});                                  // all die
  dlm.AddContext(0, 3, {{s[3], 1}, {s[1], 2}, {s[4], 3}, {s[5], 4}, {s[6], 5},  // 2 chunks
                        {s[2], 6}, {s[7], 7}, {s[8], 8}});
  dlm.AddContext(1, 4, {{s[8], 0}});
  ASSERT_EQ(Used(dlm, 0), 3);
  for (u16 gone : {s[0], s[1], s[2]}) _LX5AWDLMRemoveWord(dlm.h(), gone);

  _LX5AWDLMCheckAllContexts(dlm.h());
  ASSERT_EQ(Get16(dlm.image, img::ContextCount(0)), 1);
  EXPECT_EQ(Get32(dlm.image, img::Context(0, 0)), 3u);
  EXPECT_EQ(dlm.Successors(0, 0),
            (Successors{{s[3], 1}, {s[4], 3}, {s[5], 4}, {s[6], 5}, {s[7], 7}, {s[8], 8}}));
  EXPECT_EQ(Used(dlm, 0), 1);  // six fit one chunk; the second went back
  EXPECT_EQ(Get16(dlm.image, img::ContextCount(1)), 1);
  EXPECT_EQ(dlm.StoreFault(), 0u);

  // A partly used last chunk keeps the free pattern after the survivors.
  _LX5AWDLMRemoveWord(dlm.h(), s[5]);
  EXPECT_EQ(_LX5AWDLMCheckContext(dlm.h(), 0, 0), 0);
  u16 chunk = Get16(dlm.image, img::Context(0, 0) + 4);
  EXPECT_EQ(Get16(dlm.image, img::Chunk(0, chunk) + 20), 0xFFFE);
  EXPECT_EQ(Get16(dlm.image, img::Chunk(0, chunk) + 24), 0xFFFF);
  EXPECT_EQ(dlm.image[img::Context(0, 0) + 6], 5);

  // A context whose successor words were all removed disappears at the next check.
  for (u16 gone : {s[3], s[4], s[6], s[7], s[8]}) _LX5AWDLMRemoveWord(dlm.h(), gone);
  _LX5AWDLMCheckAllContexts(dlm.h());
  EXPECT_EQ(Get16(dlm.image, img::ContextCount(0)), 0);
  EXPECT_EQ(Get16(dlm.image, img::ContextCount(1)), 0);
  EXPECT_EQ(Used(dlm, 0), 0);
  EXPECT_EQ(dlm.StoreFault(), 0u);
}

TEST(DlmNgram, CheckStaysInsideTheSuccessorBufferOnADamagedChain) {
  DlmEngine dlm;
  u16 w = dlm.Add(u"w");
  dlm.AddContext(0, 1, Successors(120, {w, 2}));  // chunks 0 to 19
  // Two chunks more than a chain may have, and a count to match them.
  for (u16 extra : {(u16)20, (u16)21}) {
    ASSERT_EQ(_LX5AWDLMAllocChunk(dlm.h(), 0), extra);
    Put16(dlm.image, img::Chunk(0, extra - 1) + 24, extra);
    for (u32 e = 0; e < 6; ++e) Put16(dlm.image, img::Chunk(0, extra) + 4 * e, w);
  }
  dlm.image[img::Context(0, 0) + 6] = 130;
  EXPECT_EQ(_LX5AWDLMCheckContext(dlm.h(), 0, 0), 0);
  EXPECT_EQ(dlm.image[img::Context(0, 0) + 6], 120);
  EXPECT_EQ(Get16(dlm.image, img::ChunksUsed(0)), 20);
  EXPECT_EQ(Get16(dlm.image, img::Chunk(0, 19) + 24), 0xFFFF);
  EXPECT_EQ(dlm.StoreFault(), 0u);
}

TEST(DlmNgram, AgingHalvesOrdinaryCountsAndKeepsThemAboveZero) {
  DlmEngine dlm;
  u16 a = dlm.Add(u"a", 0, 9);
  u16 one = dlm.Add(u"one", 0, 1);
  u16 category = dlm.Add(u"cat", 3, 9, 300);
  dlm.AddContext(1, 1, {{a, 7}, {one, 1}, {category, 8}});
  dlm.AddContext(1, 2, {{a, 0}});
  _LX5AWDLMHalveCounts(dlm.h());
  EXPECT_EQ(dlm.FrequencyAt(dlm.Position(a)), 4);
  EXPECT_EQ(dlm.FrequencyAt(dlm.Position(one)), 1);
  EXPECT_EQ(dlm.FrequencyAt(dlm.Position(category)), 9);
  EXPECT_EQ(dlm.Successors(1, 0), (Successors{{a, 3}, {one, 1}, {category, 8}}));
}

TEST(DlmNgram, CountUpdates) {
  struct Case {
    u16 frequency;
    u16 category;
    i32 delta;
    u16 expected;
    u8 reachedZero;
    u16 otherAfter;  // an ordinary word of frequency 100 beside it
  } cases[] = {
      {10, 0, 5, 15, 0, 100},        {65000, 0, 1000, 33500, 0, 50},
      {65535, 300, 1, 65535, 0, 50}, {40000, 300, 60000, 65535, 0, 50},
      {5, 0, -3, 2, 0, 100},         {5, 0, -5, 1, 1, 100},
      {5, 0, -9, 1, 0, 100},         {5, 0, 0, 5, 0, 100},
  };
  for (const Case &c : cases) {
    DlmEngine dlm;
    u16 other = dlm.Add(u"other", 0, 100);
    u16 slot = dlm.Add(u"word", 3, c.frequency, c.category);
    u8 reached = 0;
    _LX5AWDLMAddToCount(dlm.h(), img::Word(dlm.Position(slot)) + img::kFrequency, c.delta,
                        &reached);
    EXPECT_EQ(dlm.FrequencyAt(dlm.Position(slot)), c.expected) << c.frequency << " " << c.delta;
    EXPECT_EQ(reached, c.reachedZero) << c.frequency << " " << c.delta;
    EXPECT_EQ(dlm.FrequencyAt(dlm.Position(other)), c.otherAfter) << c.frequency;
  }
}
