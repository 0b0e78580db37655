// The per-position stem state: the shared text pool, split marks and segments, locked
// characters, and the stem ring through pushes and a backspace.
#include "aw/stem_state.h"
#include "sellst_fixture.h"

namespace {

class StemStateTest : public SelLstFixture {
 protected:
  void SetUp() override {
    SelLstFixture::SetUp();
    _LX5AWStemResetAll(h());
    _LX5AWStemClearPositions(h(), 0, 63);  // as growing input leaves new positions
  }

  std::u16string StemAt(u16 position) {
    SelLstWord out;
    if (!_LX5AWStemGetWord(h(), &out, position)) return u"<none>";
    return Text(out);
  }

  void Push(const std::u16string &text, u16 inputLength) {
    symb()->symbCount = (u8)inputLength;
    SelLstWord w = Word(text);
    _LX5AWStemRingPush(h(), &w, inputLength);
  }

  const LX5AWStemRingRecord &Ring() { return st()->stemRing[st()->bStemRingIndex]; }
  std::u16string RingText() {
    return std::u16string(Ring().wUnits, Ring().wUnits + Ring().wLength);
  }
};

}  // namespace

TEST_F(StemStateTest, StemsShareTheirCommonPrefixInThePool) {
  Type(u"hel");
  SelLstWord h1 = Word(u"h"), he = Word(u"he"), hel = Word(u"hel"), hat = Word(u"hat");
  _LX5AWStemSetWord(h(), &h1, 1, 0);
  _LX5AWStemSetWord(h(), &he, 2, 1);
  _LX5AWStemSetWord(h(), &hel, 3, 2);
  EXPECT_EQ(st()->wStemOffset[1], 0);
  EXPECT_EQ(st()->wStemOffset[2], 0);  // "hel" only adds its last unit behind "he"
  EXPECT_EQ(StemAt(2), u"he");
  EXPECT_EQ(StemAt(3), u"hel");

  _LX5AWStemClearPositions(h(), 2, 2);
  _LX5AWStemSetWord(h(), &hat, 3, 2);
  EXPECT_EQ(st()->wStemOffset[2], 2);  // behind the text of position 2
  EXPECT_EQ(StemAt(2), u"he");
  EXPECT_EQ(StemAt(3), u"hat");
}

TEST_F(StemStateTest, AStemPastThePoolEndStartsAgainAtTheFront) {
  Type(std::u16string(30, u'a'));
  for (u16 p = 1; p <= 26; ++p) {
    SelLstWord w = Word(std::u16string(20, (char16_t)(u'a' + p % 26)));
    _LX5AWStemSetWord(h(), &w, p, (u16)(p - 1));
  }
  EXPECT_EQ(st()->wStemOffset[24], 480);
  EXPECT_EQ(st()->wStemOffset[25], 0);  // 500 + 20 would pass unit 512
  EXPECT_EQ(StemAt(1), u"<none>");       // its text lay in the overwritten range
  EXPECT_EQ(st()->bStemLen[0], 20);      // the length bytes stay
  EXPECT_EQ(StemAt(2), std::u16string(20, u'c'));
  EXPECT_EQ(StemAt(26), std::u16string(20, u'a'));
}

TEST_F(StemStateTest, ABackspaceDropsLaterMarksAndRewindsTheRing) {
  Push(u"a", 1);
  Push(u"ab", 2);
  Push(u"abc", 3);
  Push(u"xy", 4);  // shorter: a new slot
  Push(u"xyz", 5);
  EXPECT_EQ(st()->bStemRingIndex, 1);
  EXPECT_EQ(RingText(), u"xyz");
  st()->bSplitMark[0] = 2;
  st()->bSplitMark[2] = 4;
  st()->bSplitMark[3] = 3;

  Type(u"abc");
  st()->bBuiltLength = 5;
  _LX5AWStemRingRewind(h());
  _LX5AWStemSyncLength(h());
  EXPECT_EQ(st()->bStemRingIndex, 0);
  EXPECT_EQ(RingText(), u"abc");
  EXPECT_EQ(Ring().wInputLength, 3);
  EXPECT_EQ(st()->stemRing[1].bUsed, 0);
  EXPECT_EQ(st()->bSplitMark[0], 2);
  EXPECT_EQ(st()->bSplitMark[2], 0);
  EXPECT_EQ(st()->bSplitMark[3], 0);

  // A rewind while a reset is pending starts the state afresh.
  st()->bStemResetPending = 1;
  _LX5AWStemRingRewind(h());
  EXPECT_EQ(Ring().bUsed, 0);
  EXPECT_EQ(st()->bStemResetPending, 0);
}

TEST_F(StemStateTest, TheRingExtendsOrOpensTheNextOfSixSlots) {
  Push(u"abcdefgh", 1);
  Push(u"abcdefghi", 2);
  EXPECT_EQ(st()->bStemRingIndex, 0);
  EXPECT_EQ(RingText(), u"abcdefghi");
  EXPECT_EQ(st()->stemUndo[1].bNewSlot, 0);
  EXPECT_EQ(st()->stemUndo[1].iLengthChange, 1);
  for (u16 length = 8; length >= 3; --length) Push(std::u16string(length, u'k'), 3);
  EXPECT_EQ(st()->bStemRingIndex, 0);  // the sixth new slot is the first one again
  EXPECT_EQ(RingText(), u"kkk");
  EXPECT_EQ(st()->stemUndo[2].bNewSlot, 1);
}

TEST_F(StemStateTest, LockedPrefixShowsThroughTheStoredStem) {
  Type(u"abcdef");
  symb()->symbs[0].lockedChar = u'X';
  symb()->symbs[1].lockedChar = u'Y';
  SelLstWord hello = Word(u"hello"), he = Word(u"he");
  _LX5AWStemSetWord(h(), &hello, 6, 5);
  _LX5AWStemSetWord(h(), &he, 4, 3);
  st()->wLockedPrefixLen = 2;
  EXPECT_EQ(StemAt(6), u"XYllo");
  EXPECT_EQ(StemAt(4), u"XY");
  EXPECT_EQ(_LX5AWStemWordLength(h(), 6), 5);
  EXPECT_EQ(_LX5AWStemWordLength(h(), 4), 3);

  // The typed shift beyond the locked prefix.
  symb()->symbs[3].shiftState = LX5ShiftOnce;
  EXPECT_EQ(StemAt(6), u"XYlLo");
}

TEST_F(StemStateTest, SplitMarksGiveTheSegmentAndTheLockedLength) {
  Type(u"sunday");
  st()->bSplitMark[2] = 3;  // "sun" saved while three symbols were typed
  st()->bSplitLen[2] = 3;
  EXPECT_TRUE(_LX5AWStemIsInside(h(), 3));
  EXPECT_EQ(_LX5AWStemSegmentStart(h()), 3);
  EXPECT_EQ(_LX5AWStemLockedLength(h(), 1), 3);

  Push(u"sunday", 6);
  SelLstWord rest;
  EXPECT_EQ(_LX5AWStemRingGetRest(h(), &rest, 3, 3, 0), 1);
  EXPECT_EQ(Text(rest), u"day");
  EXPECT_EQ(rest.bSourceCode, LX5AWSrcLockedPrefix);
  EXPECT_EQ(_LX5AWStemRingGetRest(h(), &rest, 3, 2, 0), 0);  // not the ring word's length

  // A shorter saved word with the segment start inside the locked prefix: strict mode
  // answers the saved length, loose mode the start.
  st()->bSplitLen[2] = 2;
  st()->wLockedPrefixLen = 4;
  EXPECT_EQ(_LX5AWStemLockedLength(h(), 1), 2);
  EXPECT_EQ(_LX5AWStemLockedLength(h(), 0), 3);
  EXPECT_EQ(_LX5AWStemStartFor(h(), 3), 3);
  st()->wLockedPrefixLen = 0;
  EXPECT_EQ(_LX5AWStemStartFor(h(), 3), 2);
}
