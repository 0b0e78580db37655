// Word locking, input from a word and the exact typed word.
#include "symb_fixture.h"

namespace {

// A text longer than 64 units keeps its full size in length while only the first 64 units are
// copied, so the 65-letter refusal cases get an over-long length without writing past that bound.
LX5CountedWord Word(const std::u16string &text, u16 completion = 0) {
  LX5CountedWord w{};
  w.length = (u16)text.size();
  w.completionLength = completion;
  for (size_t i = 0; i < text.size() && i < 64; ++i) w.units[i] = text[i];
  return w;
}

}  // namespace

class LockTest : public SymbBufferTest {
 protected:
  // A symbol that was never locked adds a NUL, so the result has one unit per symbol; an unlocked
  // "ab" compares equal to two NULs, not to an empty string.
  std::u16string Locked() const {
    std::u16string s;
    for (u8 i = 0; i < info_->symbCount; ++i) s += (char16_t)info_->symbs[i].lockedChar;
    return s;
  }
  // One digit per symbol: "00101" means that one lock end sits on index 2 and another on index 4.
  std::u16string LockEnds() const {
    std::u16string s;
    for (u8 i = 0; i < info_->symbCount; ++i) s += (char16_t)(u'0' + info_->symbs[i].lockEnd);
    return s;
  }
};

// The capital goes into lockedChar alone, so the certain characters stay "hello" while the locked
// ones read "Hello". Only the two appended positions, 3 and 4, carry the symbLocked mark; the
// three typed ones are locked without it.
TEST_F(LockTest, LockingAddsTheMissingCharactersAndFixesEachOne) {
  FakeEngineState *engine = Register(0);
  Type(u"hel");
  // Drops whatever marks typing left, so the flags checked below come from the lock alone.
  ClearMarks();
  const LX5CountedWord w = Word(u"Hello");
  ASSERT_EQ(LX5LockWord(info(), &w), 0);
  EXPECT_EQ(Certain(), u"hello");
  EXPECT_EQ(Locked(), u"Hello");
  EXPECT_EQ(LockEnds(), u"00001");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(engine->flags.symbLocked[i], i >= 3 ? 1 : 0) << i;
  EXPECT_EQ(engine->flags.listRebuild, 1);
  EXPECT_EQ(info()->symbs[3].inputMode, (u32)LX5InputModeExplicit);
}

// The stem is the word's length less its completion length. For "hello" with 2 completed that is 3
// characters, so typing "he" puts a lock end on index 2 besides the one on the last index, 4. With
// 3 completed the stem is only 2 long, and four typed letters move the first mark to index 3.
TEST_F(LockTest, TheTypedStemGetsItsOwnLockEnd) {
  const struct {
    const char16_t *typed;
    const char16_t *word;
    u16 completion;
    const char16_t *ends;
  } cases[] = {
      {u"he", u"hello", 2, u"00101"},   // stem "hel" ends at 2
      {u"hell", u"hello", 3, u"00011"},  // typed beyond the stem: the typed part ends
      {u"hello", u"hello", 2, u"00001"},  // nothing added: no stem mark
      {u"he", u"hello", 5, u"00001"},     // all completion: no stem
  };
  int row = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(row++);
    // Each row needs an empty input, as lock ends from the row before would otherwise still stand
    // on the symbols.
    ASSERT_EQ(LX5ClearAllSymbs(info()), 0);
    Type(c.typed);
    const LX5CountedWord w = Word(c.word, c.completion);
    ASSERT_EQ(LX5LockWord(info(), &w), 0);
    EXPECT_EQ(LockEnds(), c.ends);
  }
}

// LX5ClearOneSymb sets the last input source to 1 and counts a switch. Locking also takes symbols
// off the end, here the "ps" of "helps", but has to leave both values as typing set them.
TEST_F(LockTest, RemovingSymbolsToLockIsNoBackspace) {
  Type(u"helps");
  EXPECT_EQ(info()->lastInputSource, 2u);
  const LX5CountedWord w = Word(u"hel");
  ASSERT_EQ(LX5LockWord(info(), &w), 0);
  EXPECT_EQ(Certain(), u"hel");
  EXPECT_EQ(info()->sourceSwitches, 0);
  EXPECT_EQ(info()->lastInputSource, 2u);
  // The record just past the new end must be emptied as well, not merely left out of the count.
  EXPECT_EQ(info()->symbs[3].altCount, 0);
}

// The traced letters "hwlo" cannot be matched to the word one by one, so the stem "hel" takes
// their place and the completed "lo" is added after it. The trace id and key group vanish, and
// wasTraced on the last stem symbol, index 2, is what remains of the trace.
TEST_F(LockTest, ATracedInputIsReplacedByTheStem) {
  FakeEngineState *engine = Register(0);
  TypeGroup(u"hwlo", 1, 1);
  info()->shiftState = 2;
  ClearMarks();
  const LX5CountedWord w = Word(u"hello", 2);
  ASSERT_EQ(LX5LockWord(info(), &w), 0);
  EXPECT_EQ(Certain(), u"hello");
  EXPECT_EQ(Locked(), u"hello");
  EXPECT_EQ(LockEnds(), u"00101");
  EXPECT_EQ(engine->flags.inputReplaced, 1);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(info()->symbs[i].traceId, 0);
    EXPECT_EQ(info()->symbs[i].keyGroup, 0);
    EXPECT_EQ(info()->symbs[i].wasTraced, i == 2 ? 1 : 0) << i;
    EXPECT_EQ(info()->symbs[i].shiftState, i < 3 ? 0u : 2u) << i;  // added under caps lock
  }
}

// Both entry points give the same status for each row: 27 for a length or completion length out of
// range, 35 for a character that is not accepted.
TEST_F(LockTest, LockRefusals) {
  Type(u"ab");
  EXPECT_EQ(LX5LockWord(nullptr, nullptr), 9);
  EXPECT_EQ(LX5LockWord(info(), nullptr), 9);
  EXPECT_EQ(_LX5LockWordSymbs(info(), nullptr), 9);
  const struct {
    LX5CountedWord word;
    LX5STATUS status;
  } cases[] = {
      {Word(u""), 27},
      {Word(std::u16string(65, u'a')), 27},
      {Word(u"ab", 65), 27},
      {Word(u"ab", 3), 27},  // a completion longer than the word
      {Word(std::u16string(u"a\0b", 3)), 35},
      {Word(u"a b"), 35},
      {Word(u"a\bb"), 35},
  };
  int row = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(row++);
    EXPECT_EQ(LX5LockWord(info(), &c.word), c.status);
    // The internal call gets a copy of its own, so the row stays as written whatever the call does
    // with the word.
    LX5CountedWord copy = c.word;
    EXPECT_EQ(_LX5LockWordSymbs(info(), &copy), c.status);
  }
  // A refusal comes before any change: after all the rows the two symbols are still there and
  // neither has a locked character.
  EXPECT_EQ(Certain(), u"ab");
  EXPECT_EQ(Locked(), std::u16string(2, u'\0'));

  info()->reselUnchanged = 1;
  LX5CountedWord w = Word(u"abc");
  EXPECT_EQ(_LX5LockWordSymbs(info(), &w), 34);
  // Taken back so that the calls below are judged by their word and not by the unchanged
  // reselection.
  info()->reselUnchanged = 0;
  const LX5CountedWord function = Word(u"ab\u0B50");
  EXPECT_EQ(LX5LockWord(info(), &function), 35);
  // A character the input refuses is reported, not locked into a missing symbol.
  LX5CountedWord fn = Word(u"ab\u0B50");
  EXPECT_EQ(_LX5LockWordSymbs(info(), &fn), 35);
  EXPECT_EQ(info()->symbCount, 2);
  // Index 2 is beyond the count, so Locked() would not show a character written there.
  EXPECT_EQ(info()->symbs[2].lockedChar, 0);

  info()->blanksRefused = 0;
  // With blanks allowed the word has three characters for two symbols, so a "b" is added at index
  // 2. Index 1 keeps its typed "b" but is locked to the blank, which is why the two strings below
  // differ.
  LX5CountedWord spaced = Word(u"a b");
  EXPECT_EQ(_LX5LockWordSymbs(info(), &spaced), 0);
  EXPECT_EQ(Certain(), u"abb");  // locking fixes characters, it does not retype them
  EXPECT_EQ(Locked(), u"a b");
}

// The old symbols are dropped and the word is entered as lower-case characters, with its capitals
// kept as shift state: only the "P" of "iPod" gets 1.
TEST_F(LockTest, SetInputFromWord) {
  FakeEngineState *engine = Register(0);
  Type(u"xy");
  ClearMarks();
  const LX5CountedWord w = Word(u"iPod");
  _LX5SetInputFromWord(info(), &w);
  EXPECT_EQ(Certain(), u"ipod");
  EXPECT_EQ(info()->symbs[1].shiftState, 1u);
  EXPECT_EQ(info()->symbs[2].shiftState, 0u);
  EXPECT_EQ(engine->flags.inputReplaced, 1);
  EXPECT_EQ(engine->flags.contextChanged, 1);

  // A failure shows as an empty input: the "ipod" entered before is not kept.
  const LX5CountedWord bad = Word(u"a b");
  _LX5SetInputFromWord(info(), &bad);
  EXPECT_EQ(info()->symbCount, 0);

  LX5CountedWord tooLong = Word(std::u16string(64, u'a'));
  // One more than the 64 units filled in, so the length itself has to be checked.
  tooLong.length = 65;
  _LX5SetInputFromWord(info(), &tooLong);
  EXPECT_EQ(info()->symbCount, 0);
}

namespace {

// The data pointer carries the object through the plain function pointer. Units outside a to z
// pass unchanged but are still counted.
struct Converter {
  int calls = 0;
  static LX5STATUS Upper(void *data, u16 *unit) {
    ++static_cast<Converter *>(data)->calls;
    if (*unit >= u'a' && *unit <= u'z') *unit = (u16)(*unit - 0x20);
    return 0;
  }
};

std::u16string Text(const LX5CountedWord &w) { return std::u16string(w.units, w.units + w.length); }

}  // namespace

// The text can come from three places: the reselected word, the locked characters, and the symbols
// after the locked part.
TEST_F(LockTest, ExactWord) {
  LX5CountedWord out{};
  EXPECT_EQ(LX5GetExactWord(info(), nullptr, nullptr, nullptr), 9);
  EXPECT_EQ(LX5GetExactWord(info(), &out, nullptr, nullptr), 4);

  info()->reselectedWord = Word(u"Reselected");
  ASSERT_EQ(LX5GetExactWord(info(), &out, nullptr, nullptr), 0);
  EXPECT_EQ(Text(out), u"Reselected");
  // The word went in with a completion length of 0 and comes out counted as completion in full,
  // all 10 characters.
  EXPECT_EQ(out.completionLength, 10);
  info()->reselectedWord = LX5CountedWord{};

  Type(u"a");
  ASSERT_EQ(LX5AddExplicitSymb(info(), u'b', 0, 1, 255), 0);
  ASSERT_EQ(LX5GetExactWord(info(), &out, nullptr, nullptr), 0);
  EXPECT_EQ(Text(out), u"aB");
  EXPECT_EQ(out.completionLength, 0);

  // A string key's symbol gives all its characters, lower case.
  Type(u"x");
  LX5Symb &s = info()->symbs[2];
  s.kind = LX5SymbKindString;
  s.alts[0].lower[1] = u'y';
  s.alts[0].lower[2] = u'z';
  s.alts[0].charCount = 3;
  s.shiftState = 1;
  Converter conv;
  ASSERT_EQ(LX5GetExactWord(info(), &out, &Converter::Upper, &conv), 0);
  EXPECT_EQ(Text(out), u"ABXYZ");
  // The converter runs once per character, not per symbol: one each for "a" and "b" and three for
  // the string key.
  EXPECT_EQ(conv.calls, 5);

  // Locked positions give their locked characters.
  const LX5CountedWord w = Word(u"Ab");
  ASSERT_EQ(LX5ClearAllSymbs(info()), 0);
  Type(u"ab");
  ASSERT_EQ(LX5LockWord(info(), &w), 0);
  // Typed after the lock, so it lies outside the locked part and gives its own character.
  Type(u"c");
  ASSERT_EQ(LX5GetExactWord(info(), &out, nullptr, nullptr), 0);
  EXPECT_EQ(Text(out), u"Abc");

  // A traced or undefined position after the locked part has no exact text.
  info()->symbs[2].traceId = 1;
  EXPECT_EQ(LX5GetExactWord(info(), &out, nullptr, nullptr), 4);
  // The output still held "Abc" from the call before, so a failing call has to reset the length.
  EXPECT_EQ(out.length, 0);
  info()->symbs[2].traceId = 0;
  info()->symbs[2].alts[0].undefinedMark = 255;
  EXPECT_EQ(LX5GetExactWord(info(), &out, nullptr, nullptr), 4);
  info()->symbs[0].traceId = 1;  // inside the locked part it does not matter
  info()->symbs[2].alts[0].undefinedMark = 0;
  EXPECT_EQ(LX5GetExactWord(info(), &out, nullptr, nullptr), 0);
}
