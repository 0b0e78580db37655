// The context words and the context database: words and raw context, attaching and resetting
// the ring, finished words, substitution notes, deletion, wrapping and failed writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/aw_fixture.h"
#include "userdata/cdb_ring.h"
#include "userdata/ud_internal.h"

namespace {

// Fills the context from plain text or finished words and checks where it lands: in the context
// words and raw text of the engine state, and in a ring inside a buffer the test owns and reads
// directly. Text filled while a ring is attached goes into both. A test that looks at the ring
// must attach a buffer first, because the ring helpers take length and position from the header
// the engine writes there. The write callback keeps its call count and failure point in two
// globals, which its test sets before each step.
const u16 kMinSize = 1600;

class ContextTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(engine_.Start(), LX5_OK); }

  LX5AWHandle *h() { return engine_.h(); }
  LX5AWEngineState *st() { return engine_.st(); }

  LX5STATUS Fill(const std::u16string &text) {
    return LX5AWFillContextBuffer(h(), (const u16 *)text.data(), (u32)text.size());
  }

  std::vector<std::u16string> ContextWords() { return ContextWordTexts(st()); }

  std::u16string Raw() {
    return std::u16string((const char16_t *)st()->wRawContext, st()->wRawContextLen);
  }

  // Attaches a ring of the given byte size (zeroed, so the attach resets it).
  LX5STATUS Attach(u16 size, LX5AWDBWriteCallback callback = nullptr) {
    // An odd size leaves the vector one byte shorter than the size passed on: 1601 gives 800
    // units, which are 1600 bytes. Such a call has to be refused before the end of the buffer is
    // touched.
    buffer_.assign(size / 2, 0);
    return LX5AWCDBInit(h(), buffer_.data(), size, callback);
  }

  u32 RingLength() { return (u32)(buffer_[0] - CdbOffRing) / 2; }
  u16 Counter() { return buffer_[CdbOffCounter / 2]; }
  u16 WriteIndex() { return buffer_[CdbOffWriteIndex / 2]; }

  // The newest n units of the ring, oldest first.
  std::u16string Tail(u32 n) {
    std::u16string tail;
    const u32 ring = RingLength();
    // The write index names the unit written next, so the newest one lies just before it; ring is
    // added first to keep the unsigned subtraction from going below zero. With 794 units, write
    // index 2 and n = 3 the loop reads 793, 0 and 1.
    for (u32 back = n; back-- > 0;) {
      tail.push_back(buffer_[CdbOffRing / 2 + (WriteIndex() + ring - 1 - back) % ring]);
    }
    return tail;
  }

  std::u16string Ring() {
    std::u16string all;
    for (u32 i = 0; i < RingLength(); ++i) all.push_back(buffer_[CdbOffRing / 2 + i]);
    return all;
  }

  static SelLstWord Word(const std::u16string &text) { return WordRecord(text); }

  AwEngine engine_;
  std::vector<u16> buffer_;
};

u32 gWrites = 0;
u32 gFailAfter = 0;

// Takes pointers to the last byte of each side and copies downwards from there. A failing call
// copies nothing. With gFailAfter at 0 no call fails; at 2 the first write still arrives and the
// later ones fail.
LX5STATUS CountingWrite(LX5AWHandle *, u8 *lastDestination, const u8 *lastSource, u32 count) {
  ++gWrites;
  if (gFailAfter != 0 && gWrites >= gFailAfter) return LX5_ERR_FAIL;
  for (u32 i = 0; i < count; ++i) *(lastDestination - i) = *(lastSource - i);
  return LX5_OK;
}

}  // namespace

TEST_F(ContextTest, TheWordsNearestTheCursorBecomeTheContextWords) {
  const std::u16string longWord(65, u'x');
  struct Case {
    const char *name;
    std::u16string text;
    std::vector<std::u16string> words;
  } cases[] = {
      {"two blanks end the context", u"aa bb  dd ee", {u"ee", u"dd"}},
      {"a word touching the end counts", u"one two", {u"two", u"one"}},
      {"seven words keep the six nearest", u"a b c d e f g", {u"g", u"f", u"e", u"d", u"c", u"b"}},
      {"a 65-unit word nearest the cursor gives none", u"a " + longWord, {}},
      {"a 65-unit word farther away ends the scan", longWord + u" a b", {u"b", u"a"}},
      {"a text ending in two blanks gives none", u"a b  ", {}},
      {"a line break ends the context", u"a\nb c", {u"c", u"b"}},
      {"a text ending in a line break gives none", u"a b\n", {}},
  };
  // Words are listed nearest first. In "aa bb  dd ee" the scan from the end takes "ee" and "dd"
  // and stops at the double blank, so "bb" and "aa" are not reached.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Fill(c.text), LX5_OK);
    EXPECT_EQ(ContextWords(), c.words);
  }
}

TEST_F(ContextTest, TheRawContextKeepsTheLast69Units) {
  std::u16string text;
  for (int i = 0; i < 100; ++i) text.push_back((char16_t)(u'a' + i % 26));
  ASSERT_EQ(Fill(text), LX5_OK);
  // 100 - 69 = 31 units fall off at the front.
  EXPECT_EQ(Raw(), text.substr(31));
  // A text that gives no words still sets the raw context.
  ASSERT_EQ(Fill(u"ab  "), LX5_OK);
  EXPECT_EQ(Raw(), u"ab  ");
  EXPECT_TRUE(ContextWords().empty());

  ASSERT_EQ(Fill(u"one two"), LX5_OK);
  // A null text is accepted only with length 0, where it clears both the words and the raw
  // context.
  ASSERT_EQ(LX5AWFillContextBuffer(h(), nullptr, 0), LX5_OK);
  EXPECT_TRUE(ContextWords().empty());
  EXPECT_EQ(st()->wRawContextLen, 0);
  EXPECT_EQ(LX5AWFillContextBuffer(h(), nullptr, 3), LX5_ERR_NULL);
}

TEST_F(ContextTest, FillingTheContextMarksTheListForRebuild) {
  st()->changeFlags.contextChanged = 0;
  ASSERT_EQ(Fill(u"hello"), LX5_OK);
  EXPECT_EQ(st()->changeFlags.contextChanged, 1);
}

TEST_F(ContextTest, AFinishedWordMovesTheContextOn) {
  ASSERT_EQ(Fill(u"a b c d e f"), LX5_OK);
  SelLstWord word = Word(u"next");
  _LX5AWPushContextWord(h(), &word);
  EXPECT_EQ(ContextWords(), (std::vector<std::u16string>{u"next", u"f", u"e", u"d", u"c", u"b"}));
  EXPECT_EQ(Raw(), u"a b c d e f next");
  EXPECT_EQ(st()->wRawContext[st()->wRawContextLen], 0);

  // A long raw context keeps its newest units and room for the word and one blank.
  ASSERT_EQ(Fill(std::u16string(69, u'z')), LX5_OK);
  SelLstWord longer = Word(std::u16string(60, u'w'));
  _LX5AWPushContextWord(h(), &longer);
  // 60 units for the word and 1 for the blank leave 69 - 61 = 8 of the old units.
  EXPECT_EQ(Raw(), std::u16string(8, u'z') + u" " + std::u16string(60, u'w'));
  EXPECT_EQ(st()->wRawContextLen, 69);
}

TEST_F(ContextTest, TheBufferSizeMustHold794UnitsAndBeEven) {
  // 1599 is both too small and odd; 1601 is large enough, so its refusal comes from the odd size
  // alone.
  EXPECT_EQ(Attach(kMinSize - 1), LX5_ERR_BUFFER_SIZE);
  EXPECT_EQ(Attach(kMinSize + 1), LX5_ERR_BUFFER_SIZE);
  EXPECT_EQ(st()->pCDB, nullptr);
  ASSERT_EQ(Attach(kMinSize), LX5_OK);
  EXPECT_EQ(RingLength(), 794u);
  EXPECT_EQ(buffer_[0], kMinSize);
  EXPECT_EQ(st()->bCDBEnabled, 1);
  EXPECT_EQ(Ring(), std::u16string(794, u' '));

  u16 other[kMinSize / 2] = {};
  // Pointer and size must agree: one without the other is refused, and null with 0 detaches the
  // ring.
  EXPECT_EQ(LX5AWCDBInit(h(), nullptr, kMinSize, nullptr), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWCDBInit(h(), other, 0, nullptr), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWCDBInit(h(), nullptr, 0, nullptr), LX5_OK);
  EXPECT_EQ(st()->pCDB, nullptr);
  EXPECT_EQ(st()->bCDBEnabled, 0);
  EXPECT_EQ(LX5AWCDBReset(h()), LX5_ERR_NO_CDB);
}

TEST_F(ContextTest, AttachingASecondBufferAnswersSuccessAndUsesIt) {
  ASSERT_EQ(Attach(kMinSize), LX5_OK);
  std::vector<u16> second(kMinSize / 2 + 8, 0);
  EXPECT_EQ(LX5AWCDBInit(h(), second.data(), kMinSize + 16, nullptr), LX5_OK);
  EXPECT_EQ(st()->pCDB, (u8 *)second.data());
  EXPECT_EQ(second[0], kMinSize + 16);
}

TEST_F(ContextTest, AMatchingBufferKeepsItsContentAndAChangedSizeResetsIt) {
  ASSERT_EQ(Attach(kMinSize), LX5_OK);
  ASSERT_EQ(Fill(u"keep this"), LX5_OK);
  const u16 counter = Counter();
  ASSERT_EQ(LX5AWCDBInit(h(), nullptr, 0, nullptr), LX5_OK);
  // Calls the engine directly because Attach would zero the buffer and lose the content to be
  // kept.
  ASSERT_EQ(LX5AWCDBInit(h(), buffer_.data(), kMinSize, nullptr), LX5_OK);
  EXPECT_EQ(Tail(11), u"keep this  ");  // kept, and a break after it
  // The text already ended in one blank, so the break takes a single append.
  EXPECT_EQ(Counter(), counter + 2);

  // With context words left, the reset would write them back into the ring and the all-blank check
  // would fail.
  ASSERT_EQ(LX5AWFillContextBuffer(h(), nullptr, 0), LX5_OK);
  buffer_[CdbOffWriteIndex / 2] = 794;  // outside the ring
  ASSERT_EQ(LX5AWCDBInit(h(), buffer_.data(), kMinSize, nullptr), LX5_OK);
  EXPECT_EQ(WriteIndex(), 0);
  EXPECT_EQ(Counter(), 0);
  EXPECT_EQ(Ring(), std::u16string(794, u' '));

  ASSERT_EQ(Fill(u"keep this"), LX5_OK);
  buffer_.resize(kMinSize / 2 + 1, 0);
  // The stored size is still 1600, so 1602 no longer matches and the ring is reset, although the
  // old units are all in place.
  ASSERT_EQ(LX5AWCDBInit(h(), buffer_.data(), kMinSize + 2, nullptr), LX5_OK);
  EXPECT_EQ(buffer_[0], kMinSize + 2);
  EXPECT_EQ(RingLength(), 795u);
  // The reset leaves only the current context and a break.
  EXPECT_EQ(Ring(), u"keep this  " + std::u16string(795 - 11, u' '));
}

TEST_F(ContextTest, TheContextGoesIntoTheRingOnce) {
  ASSERT_EQ(Attach(kMinSize), LX5_OK);
  ASSERT_EQ(Fill(u"aa bb"), LX5_OK);
  EXPECT_EQ(Tail(8), u"  aa bb ");
  const u16 counter = Counter();
  ASSERT_EQ(Fill(u"aa bb"), LX5_OK);
  // The counter shows that nothing was appended; the tail alone would look the same after a second
  // copy.
  EXPECT_EQ(Counter(), counter);
  EXPECT_EQ(Tail(8), u"  aa bb ");
  // A context the ring ends with in the other case counts as held.
  ASSERT_EQ(Fill(u"cc Dd"), LX5_OK);
  const u16 afterDd = Counter();
  ASSERT_EQ(Fill(u"cc dd"), LX5_OK);
  EXPECT_EQ(Counter(), afterDd);
  // Every append raises the counter by 2.
  ASSERT_EQ(Fill(u"e"), LX5_OK);
  EXPECT_EQ(Tail(4), u"  e ");
  EXPECT_EQ(Counter(), afterDd + 2 * 3);  // a blank of the break, the word, its blank
}

TEST_F(ContextTest, FinishedWordsAndSubstitutionNotesFollowTheWordBeforeThem) {
  ASSERT_EQ(Attach(kMinSize), LX5_OK);
  SelLstWord a = Word(u"aa");
  ASSERT_EQ(_LX5AWCDBNoteWordDone(h(), &a), LX5_OK);
  EXPECT_EQ(Tail(5), u"  aa ");
  EXPECT_EQ(ContextWords(), (std::vector<std::u16string>{u"aa"}));

  SelLstWord typed = Word(u"ss");
  ASSERT_EQ(_LX5AWCDBNoteSubstitution(h(), &typed), LX5_OK);
  // The typed word is noted after "aa" and closed off by a break, then "aa" is written again, so
  // that the word learned next follows "aa" and not the typed one.
  EXPECT_EQ(Tail(11), u" aa ss  aa ");

  // Nothing is noted after a break.
  ASSERT_EQ(_LX5AWCDBAddBreak(h()), LX5_OK);
  const std::u16string before = Ring();
  ASSERT_EQ(_LX5AWCDBNoteSubstitution(h(), &typed), LX5_OK);
  EXPECT_EQ(Ring(), before);
}

TEST_F(ContextTest, AnAppendWrapsAndBlanksTheOldWordItCutInto) {
  ASSERT_EQ(Attach(kMinSize), LX5_OK);
  const u32 ring = RingLength();
  // Fill the ring so that the next word starts 3 units before its end.
  buffer_[CdbOffWriteIndex / 2] = (u16)(ring - 3);
  const std::u16string old = u"oldword";
  for (size_t i = 0; i < old.size(); ++i) buffer_[CdbOffRing / 2 + 1 + i] = old[i];
  const u16 units[] = {u'n', u'e', u'w', u'e', u's'};
  // Three units fill 791 to 793 and two go to 0 and 1, so the write index becomes (791 + 5) % 794
  // = 2. Index 1 held the "o" of the old word, and its remaining letters at 2 to 7 would otherwise
  // read as a word of their own.
  ASSERT_EQ(_LX5AWCDBAppend(h(), units, 5), LX5_OK);
  EXPECT_EQ(WriteIndex(), 2);
  EXPECT_EQ(Ring().substr(ring - 3), u"new");
  EXPECT_EQ(Ring().substr(0, 2), u"es");
  // The rest of the word the append cut into ("oldword" from index 1) is blank now.
  EXPECT_EQ(Ring().substr(2, 8), std::u16string(8, u' '));
}

TEST_F(ContextTest, DeletionRemovesEveryOccurrenceInAnyCase) {
  ASSERT_EQ(Attach(kMinSize), LX5_OK);
  for (const char16_t *text : {u"Word", u"other", u"word", u"words", u"WORD"}) {
    SelLstWord w = Word(text);
    ASSERT_EQ(_LX5AWCDBAddWord(h(), &w), LX5_OK);
  }
  const u16 last[] = {u'w', u'o', u'r', u'd'};
  ASSERT_EQ(_LX5AWCDBAppend(h(), last, 4), LX5_OK);  // newest, no blank after it
  ASSERT_EQ(_LX5AWCDBDeleteWord(h(), (const u16 *)u"word", 4), LX5_OK);
  // Deleted words turn into blanks in place: 4 for "Word" and 1 after it make the first 5, and
  // each later gap is 1 + 4 + 1 = 6. "words" stays because only whole words match, and the last
  // "word" because no blank ends it yet.
  EXPECT_EQ(Tail(31), u"     other      words      word");
  EXPECT_EQ(Ring().find(u"WORD"), std::u16string::npos);

  EXPECT_EQ(_LX5AWCDBDeleteWord(h(), nullptr, 4), LX5_ERR_NULL);
  EXPECT_EQ(_LX5AWCDBDeleteWord(h(), (const u16 *)u"w", 0), LX5_ERR_PARAM);
  ASSERT_EQ(LX5AWDisableDBs(h(), 0x04), LX5_OK);
  EXPECT_EQ(_LX5AWCDBDeleteWord(h(), (const u16 *)u"word", 4), LX5_ERR_FEATURE_OFF);
  ASSERT_EQ(LX5AWCDBInit(h(), nullptr, 0, nullptr), LX5_OK);
  EXPECT_EQ(_LX5AWCDBDeleteWord(h(), (const u16 *)u"word", 4), LX5_ERR_NO_CDB);
}

TEST_F(ContextTest, EveryWritePassesThroughTheCallbackAndAFailedWriteIsReported) {
  gWrites = 0;
  gFailAfter = 0;
  ASSERT_EQ(Attach(kMinSize, CountingWrite), LX5_OK);
  // The size, the counter, the write index and the 794 ring units, two bytes at a time.
  EXPECT_EQ(gWrites, 797u);
  EXPECT_EQ(Ring(), std::u16string(794, u' '));
  ASSERT_EQ(Fill(u"aa"), LX5_OK);
  EXPECT_EQ(Tail(4), u" aa ");

  gWrites = 0;
  gFailAfter = 2;
  EXPECT_EQ(Fill(u"bb"), LX5_ERR_FAIL);
  // Counting starts again so that the first write of the reset gets through and the failure falls
  // in its middle.
  gWrites = 0;
  EXPECT_EQ(LX5AWCDBReset(h()), LX5_ERR_FAIL);
  std::vector<u16> fresh(kMinSize / 2, 0);
  gWrites = 0;
  EXPECT_EQ(LX5AWCDBInit(h(), fresh.data(), kMinSize, CountingWrite), LX5_ERR_FAIL);
  gFailAfter = 0;
}

TEST_F(ContextTest, NoBufferWhileALearnedImageIsAttached) {
  std::vector<u8> image(LX5AWDLMImageSize);
  ASSERT_EQ(LX5AWDLMInit(h(), image.data(), (u32)image.size()), LX5_OK);
  // The exclusion holds from this side too: a buffer of valid size is turned away while the
  // learned image is attached.
  EXPECT_EQ(Attach(kMinSize), LX5_ERR_CONFLICT);
  EXPECT_EQ(st()->pCDB, nullptr);
}
