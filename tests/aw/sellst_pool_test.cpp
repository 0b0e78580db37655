// The selection-list pool: layout under one or two headers, the header switch, the clear,
// and the word copies every source uses.
#include <string.h>

#include "support/aw_fixture.h"

namespace {

class SelLstPoolTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test touches the state of an
  // engine that did not start.
  void SetUp() override { ASSERT_EQ(engine_.Start(), LX5_OK); }
  LX5AWEngineState *st() { return engine_.st(); }
  AwEngine engine_;
};

}  // namespace

// The pool has 256 entries in all. With a split, a request of 0 or one above half gives 128 each,
// and 64 leaves 192 for header B. Without a split, header A gets what was asked for, up to 256,
// and 0 means the whole pool.
TEST_F(SelLstPoolTest, SplitsThePoolBetweenTwoHeaders) {
  struct Case {
    u32 request;
    u8 split;
    u32 capacityA;
    u32 capacityB;
  } cases[] = {{0, 1, 128, 128}, {64, 1, 64, 192}, {200, 1, 128, 128},
               {64, 0, 64, 0},   {0, 0, 256, 0},   {300, 0, 256, 0}};
  for (const Case &c : cases) {
    _LX5AWSelLstSetupPool(engine_.h(), c.request, c.split);
    EXPECT_EQ(st()->headerA.dwCapacity, c.capacityA) << c.request << "/" << (int)c.split;
    EXPECT_EQ(st()->headerB.dwCapacity, c.capacityB) << c.request << "/" << (int)c.split;
    EXPECT_EQ(st()->pActiveHeader, &st()->headerA);
    EXPECT_EQ(st()->headerA.pEntries, &st()->entries[0]);
    EXPECT_EQ(st()->headerA.pOrder, &st()->dwOrder[0]);
    if (c.split) {
      EXPECT_EQ(st()->pHeaderB, &st()->headerB);
      // Both headers use slices of the same arrays. B starts right behind A's last entry, at index
      // 64 for a request of 64, so the lists can't overlap.
      EXPECT_EQ(st()->headerB.pEntries, &st()->entries[c.capacityA]);
      EXPECT_EQ(st()->headerB.pRankNodes, &st()->rankNodes[c.capacityA]);
    } else {
      // The unsplit cases run after split ones on the same engine, so these nulls also show that
      // the setup resets what an earlier split left behind.
      EXPECT_EQ(st()->pHeaderB, nullptr);
      EXPECT_EQ(st()->headerB.pEntries, nullptr);
    }
  }
}

TEST_F(SelLstPoolTest, SwitchesHeadersOnlyWhenThereIsAnotherOne) {
  _LX5AWSelLstSetupPool(engine_.h(), 64, 0);
  // The result is 1 when the active header stays as it was, either because there is no second one
  // or because it is already in use, and 0 when a switch took place.
  EXPECT_EQ(_LX5AWSelLstUseSecondaryHeader(engine_.h()), 1);
  EXPECT_EQ(st()->pActiveHeader, &st()->headerA);
  EXPECT_EQ(_LX5AWSelLstUsePrimaryHeader(engine_.h()), 1);

  _LX5AWSelLstSetupPool(engine_.h(), 64, 1);
  EXPECT_EQ(_LX5AWSelLstUseSecondaryHeader(engine_.h()), 0);
  EXPECT_EQ(st()->pActiveHeader, &st()->headerB);
  EXPECT_EQ(_LX5AWSelLstUseSecondaryHeader(engine_.h()), 1);
  EXPECT_EQ(_LX5AWSelLstUsePrimaryHeader(engine_.h()), 0);
  EXPECT_EQ(st()->pActiveHeader, &st()->headerA);
}

TEST_F(SelLstPoolTest, ClearEmptiesOnlyTheActiveList) {
  _LX5AWSelLstSetupPool(engine_.h(), 64, 1);
  SelLstHeader &a = st()->headerA;
  SelLstHeader &b = st()->headerB;
  a.dwCount = 3;
  a.dwFlags = 1;
  // Position 5 is given a wrong index on purpose: the clear has to restore the plain order, where
  // each position holds its own index, up to 63 for this capacity.
  a.pOrder[5] = 9;
  a.pEntries[2].info.wWordLen = 4;
  a.pWeakest = &a.pEntries[1];
  a.bLockedStemWord.info.wWordLen = 2;
  b.dwCount = 7;
  b.pEntries[0].info.wWordLen = 5;
  // The default index is part of the engine state and not of a header, but clearing the active
  // list resets it too.
  st()->dwDefaultIndex = 2;

  _LX5AWSelLstClear(engine_.h());
  EXPECT_EQ(a.dwCount, 0u);
  EXPECT_EQ(a.dwFlags, 0u);
  EXPECT_EQ(a.pOrder[5], 5u);
  EXPECT_EQ(a.pOrder[63], 63u);
  EXPECT_EQ(a.pEntries[2].info.wWordLen, 0);
  EXPECT_EQ(a.pWeakest, nullptr);
  EXPECT_EQ(a.bLockedStemWord.info.wWordLen, 0);
  // A cleared stem word is not all zeros: it gets the same 12 and 204 that _LX5AWInitSelLstWord
  // gives a record made from an empty word.
  EXPECT_EQ(a.bLockedStemWord.info.bNoCompletion, 12);
  EXPECT_EQ(a.bLockedStemWord.info.bWordLanguage, 204);
  // An empty tree has the shared sentinel as its root, not null.
  EXPECT_EQ(a.pIdentityRoot, &st()->sentinel);
  EXPECT_EQ(a.pRankRoot, &st()->sentinel);
  EXPECT_EQ(st()->dwDefaultIndex, 0xFFFFFFFFu);
  // Header B keeps its entries.
  EXPECT_EQ(b.dwCount, 7u);
  EXPECT_EQ(b.pEntries[0].info.wWordLen, 5);
}

TEST(AwWordCopies, NewRecordFromACountedWordAndBack) {
  SelLstWord entry;
  // The fill pattern makes a field that the init leaves unwritten show up as a value other than
  // the expected one.
  memset(&entry, 0x5A, sizeof(entry));
  LX5CountedWord empty = {};
  _LX5AWInitSelLstWord(&empty, &entry);
  EXPECT_EQ(entry.info.wWordLen, 0);
  EXPECT_EQ(entry.info.wCompletionLen, 0);
  EXPECT_EQ(entry.info.bNoCompletion, 12);
  EXPECT_EQ(entry.info.bWordLanguage, 204);
  EXPECT_EQ(entry.fScore, 0.0f);
  EXPECT_EQ(entry.bSourceCode, 0);

  LX5CountedWord word = {3, 1, {u'c', u'a', u't'}};
  _LX5AWInitSelLstWord(&word, &entry);
  EXPECT_EQ(entry.info.wWordLen, 3);
  EXPECT_EQ(entry.info.wCompletionLen, 1);
  EXPECT_EQ(entry.info.wUnits[2], u't');
  // The unit behind the word is zero, so the text also ends properly for code that reads up to a
  // terminator.
  EXPECT_EQ(entry.info.wUnits[3], 0);

  LX5CountedWord back = {};
  _LX5AWCopyWordInfoToWord(&entry.info, &back);
  EXPECT_EQ(back.length, 3);
  EXPECT_EQ(back.completionLength, 1);
  EXPECT_EQ(back.units[0], u'c');
}

// Stripping needs punctuation at the ends, and either fewer punctuation units than letters or more
// than five of them. "(hello)" passes with 2 against 5 and "....hi!!" with 6, while "...hi!!"
// fails with 5 against 2. A refused word keeps its text and completion length.
TEST(AwWordCopies, StripPunctuationAroundWords) {
  struct Case {
    std::u16string word;
    u16 completion;
    LX5STATUS expected;
    std::u16string result;
    u16 completionAfter;
  } cases[] = {
      {u"(hello)", 3, LX5_OK, u"hello", 2},
      {u"....hi!!", 2, LX5_OK, u"hi", 0},  // more than five punctuation units
      {u"...hi!!", 2, LX5_ERR_REBUILD_FIRST, u"...hi!!", 2},
      {u"a.b", 0, LX5_ERR_REBUILD_FIRST, u"a.b", 0},    // nothing around the word
      {u"12.5", 0, LX5_ERR_REBUILD_FIRST, u"12.5", 0},  // a number keeps its point
      {u"'hi'", 0, LX5_ERR_REBUILD_FIRST, u"'hi'", 0},  // as much punctuation as letters
      {u"hello", 0, LX5_ERR_REBUILD_FIRST, u"hello", 0},
  };
  for (const Case &c : cases) {
    SelLstWord entry = {};
    entry.info.wWordLen = (u16)c.word.size();
    entry.info.wCompletionLen = c.completion;
    for (size_t i = 0; i < c.word.size(); ++i) entry.info.wUnits[i] = c.word[i];
    EXPECT_EQ(_LX5AWWordStripPunct(&entry), c.expected);
    EXPECT_EQ(std::u16string((const char16_t *)entry.info.wUnits, entry.info.wWordLen), c.result);
    // Units cut from the end also leave the completion: "(hello)" goes from 3 to 2 for its one
    // closing bracket, and "....hi!!" from 2 to 0. Units cut from the front don't count.
    EXPECT_EQ(entry.info.wCompletionLen, c.completionAfter);
  }
}
