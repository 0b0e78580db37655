// Tests of the shift and caps gestures on a matched word: which letter an exit capitalises,
// the penalties of capital patterns, the caps gesture, and the end of a failed word.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "core/lx5_core.h"
#include "searchdb_fixture.h"
#include "trace/kq_wordkeys.h"

namespace {

class GestureTest : public SearchDBTest {
 protected:
  void SetUp() override {
    SearchDBTest::SetUp();
    ASSERT_EQ(LX5SetShiftGesture(engine_.symb.get()), 0);
    sdb()->secondPassOn = 1;
    memset(&word_, 0, sizeof(word_));
    word_.pWord = &list_;
    list_.bLanguageSlot = 1;
  }

  // The word's letters, one key group per run of equal letters, group g placed at path
  // index 10 x (g + 1).
  void Word(const std::u16string &letters) {
    word_.unitCount = (u32)letters.size();
    for (size_t i = 0; i < letters.size(); ++i) word_.units[i] = letters[i];
    word_.units[letters.size()] = 0;
    i16 g = -1;
    for (size_t i = 0; i < letters.size(); ++i) {
      if (i > 0 && letters[i] == letters[i - 1]) {
        ++sdb()->letterRepeat[g];
        continue;
      }
      ++g;
      sdb()->letterKey[g] = KeyOf(letters[i]);
      sdb()->letterRepeat[g] = 0;
      sdb()->letterPairMark[g] = 0;
      word_.keyPathIndex[g] = (i16)(10 * (g + 1));
    }
    word_.keyCount = (u32)(g + 1);
    sdb()->wordKeyCount = (i16)(g + 1);
  }
  // Exits within the stretches of the groups given, in order.
  void ExitsAtGroups(std::initializer_list<int> groups) {
    sdb()->exitRecordCount = 0;
    for (int g : groups) sdb()->exitPathIndex[sdb()->exitRecordCount++] = (i16)(10 * (g + 1) + 5);
  }
  f32 Apply() {
    f32 penalty = 0;
    _KQCSearchDB_ApplyShiftGestures(sdb(), &word_, &penalty);
    return penalty;
  }
  std::u16string Letters() const { return std::u16string(word_.units, word_.units + word_.unitCount); }

  KQWordKeys word_;
  SelLstWord list_{};
};

TEST_F(GestureTest, CapitalPatternsAndTheirPenalties) {
  struct Case {
    const char16_t *word;
    std::initializer_list<int> groups;
    u8 straight;
    const char16_t *result;
    f32 penalty;
    u8 capitalised;
  };
  const Case cases[] = {
      {u"hello", {0}, 1, u"Hello", 0.0f, 0},        // the first letter after a straight exit
      {u"hello", {3}, 0, u"hellO", 2.5f, 1},        // one inner capital on the last letter
      {u"hello", {1}, 0, u"hEllo", 3.5f, 1},
      {u"hello", {1}, 1, u"hEllo", 7.0f, 1},
      {u"iphone", {1}, 0, u"iPhone", 0.25f, 0},
      {u"hello", {1, 2}, 0, u"hELlo", 4.5f, 1},     // two inner capitals
      {u"abc", {1, 2}, 0, u"aBC", 3.5f, 1},         // all but the first
      {u"abc", {0, 1, 2}, 0, u"ABC", 0.0f, 0},      // first and all the rest
      {u"abcdef", {0, 2}, 0, u"AbCdef", 2.0f + 2.5f, 1},
      {u"abcd", {0, 1, 2}, 0, u"ABCd", 2.0f + 1.25f, 1},  // all but the lower-case last
      {u"abcdef", {0, 2}, 1, u"AbCdef", 2.5f, 0},
      {u"abcdef", {0, 1}, 0, u"ABcdef", 2.0f + 8.0f, 1},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    const Case &c = cases[i];
    Word(c.word);
    ExitsAtGroups(c.groups);
    sdb()->straightExit = c.straight;
    word_.capitalised = 0;
    st()->bTraceCapsGesture = 0;
    EXPECT_FLOAT_EQ(Apply(), c.penalty) << i;
    EXPECT_EQ(Letters(), std::u16string(c.result)) << i;
    EXPECT_EQ(word_.capitalised, c.capitalised) << i;
    EXPECT_EQ(st()->bTraceCapsGesture, 1);
  }
}

TEST_F(GestureTest, ExitsFollowTheGroupsAndTheirLetters) {
  // "hello": groups h, e, ll, o; the exit over o lands on the fifth letter.
  Word(u"hello");
  ExitsAtGroups({3});
  Apply();
  EXPECT_EQ(Letters(), u"hellO");
  EXPECT_EQ(word_.keyPathIndex[4], 0);  // the index after the last group

  // A removed group before the exit moves the letter on; that capital is not inner.
  Word(u"hxello");
  sdb()->letterKey[1] = KeyOf(u'e');
  sdb()->letterKey[2] = KeyOf(u'l');
  sdb()->letterRepeat[1] = 0;
  sdb()->letterRepeat[2] = 1;
  sdb()->letterKey[3] = KeyOf(u'o');
  sdb()->letterRepeat[3] = 0;
  sdb()->wordKeyCount = 4;
  sdb()->groupsRemoved = 1;
  sdb()->removedGroupPos[0] = 1;
  sdb()->removedGroupLetters[0] = 1;
  ExitsAtGroups({1});
  sdb()->straightExit = 0;
  EXPECT_FLOAT_EQ(Apply(), 0.0f);
  EXPECT_EQ(Letters(), u"hxEllo");

  // Groups b-b and c swapped by the match (their keys change places, their letter counts
  // stay): each exit finds the letter of the key it placed.
  sdb()->groupsRemoved = 0;
  auto swapped = [this]() {
    Word(u"abbcd");
    sdb()->letterKey[1] = KeyOf(u'c');
    sdb()->letterKey[2] = KeyOf(u'b');
    sdb()->letterPairMark[1] = 3;
    sdb()->letterPairMark[2] = 2;
    sdb()->pairRemovals = 1;
  };
  swapped();
  ExitsAtGroups({1});
  Apply();
  EXPECT_EQ(Letters(), u"abbCd");
  swapped();
  ExitsAtGroups({2});
  Apply();
  EXPECT_EQ(Letters(), u"aBbcd");
  sdb()->pairRemovals = 0;
  sdb()->letterPairMark[1] = sdb()->letterPairMark[2] = 0;

  // Without the second pass the letters stay; an exit before the first group finds none.
  sdb()->secondPassOn = 0;
  Word(u"hello");
  ExitsAtGroups({3});
  EXPECT_FLOAT_EQ(Apply(), 2.5f);
  EXPECT_EQ(Letters(), u"hello");
  sdb()->secondPassOn = 1;
  sdb()->exitPathIndex[0] = 2;
  EXPECT_FLOAT_EQ(Apply(), 0.0f);
  EXPECT_EQ(Letters(), u"hello");
}

TEST_F(GestureTest, TheCapsGestureCapitalisesTheWholeWord) {
  ASSERT_EQ(LX5SetCapsGesture(engine_.symb.get()), 0);
  Word(u"hello");
  ExitsAtGroups({1});
  sdb()->capsGestureOn = 1;
  EXPECT_FLOAT_EQ(Apply(), 0.0f);
  EXPECT_EQ(Letters(), u"HELLO");
  EXPECT_EQ(st()->bTraceCapsGesture, 0);  // no shift gesture with it
  // Without the setting the gesture does nothing, nor do the exits.
  ASSERT_EQ(LX5ClearCapsGesture(engine_.symb.get()), 0);
  Word(u"hello");
  EXPECT_FLOAT_EQ(Apply(), 0.0f);
  EXPECT_EQ(Letters(), u"hello");
}

// A single letter takes a gesture only when it is a one-letter word of the language being
// loaded (English: "a" and "I").
TEST_F(GestureTest, SingleLettersThatAreWords) {
  st()->dwLdbNumberLoading = 0x109;
  sdb()->straightExit = 1;
  const struct {
    const char16_t *word;
    const char16_t *result;
  } cases[] = {{u"a", u"A"}, {u"x", u"x"}};
  for (const auto &c : cases) {
    Word(c.word);
    ExitsAtGroups({0});
    EXPECT_FLOAT_EQ(Apply(), 0.0f) << (char)c.word[0];
    EXPECT_EQ(Letters(), std::u16string(c.result));
  }
  ASSERT_EQ(LX5SetCapsGesture(engine_.symb.get()), 0);
  sdb()->capsGestureOn = 1;
  for (const auto &c : cases) {
    Word(c.word);
    Apply();
    EXPECT_EQ(Letters(), std::u16string(c.result));
  }
}

TEST_F(GestureTest, WhenNothingChanges) {
  Word(u"hello");
  ExitsAtGroups({3});
  // The shift-gesture setting off.
  ASSERT_EQ(LX5ClearShiftGesture(engine_.symb.get()), 0);
  EXPECT_FLOAT_EQ(Apply(), 0.0f);
  EXPECT_EQ(Letters(), u"hello");
  ASSERT_EQ(LX5SetShiftGesture(engine_.symb.get()), 0);
  // A language without letter case.
  st()->dwPrimaryLdb = 17;
  EXPECT_FLOAT_EQ(Apply(), 0.0f);
  EXPECT_EQ(Letters(), u"hello");
  st()->dwPrimaryLdb = 0;
  // No exit.
  sdb()->exitRecordCount = 0;
  EXPECT_FLOAT_EQ(Apply(), 0.0f);
  EXPECT_EQ(st()->bTraceCapsGesture, 0);
}

TEST_F(GestureTest, PairOffsets) {
  // Groups a, bb, c, d with bb and c swapped (marks 3 and 2).
  Word(u"abbcd");
  KQCSearchDB *s = sdb();
  s->letterPairMark[1] = 3;
  s->letterPairMark[2] = 2;
  EXPECT_EQ(_KQCSearchDB_PairOffset(s, 2, 4), 0);  // no swap booked: no offset
  s->pairRemovals = 1;
  const struct {
    i16 position;
    i16 offset;
  } cases[] = {{0, 0}, {1, 2}, {2, -2}, {3, 0}};
  for (const auto &c : cases) EXPECT_EQ(_KQCSearchDB_PairOffset(s, c.position, 4), c.offset) << c.position;
  // The last group has no group after it to take letters from.
  s->letterPairMark[3] = 3;
  EXPECT_EQ(_KQCSearchDB_PairOffset(s, 3, 4), 0);
}

TEST_F(GestureTest, AbandoningAWordKeepsItsCapitalsAndDropsThePenalty) {
  Word(u"hello");
  ExitsAtGroups({3});
  sdb()->currentWordRecord = &word_;
  sdb()->matchAlive = 1;
  sdb()->wordCost = 1.0f;
  _KQCSearchDB_AbandonWord(sdb());
  EXPECT_EQ(Letters(), u"hellO");
  EXPECT_FLOAT_EQ(sdb()->wordCost, 1.0f);
  EXPECT_EQ(sdb()->matchAlive, 0);
  EXPECT_EQ(sdb()->matchAborted, 1);
}

}  // namespace
