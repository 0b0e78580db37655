// Word-change notes: a word replaced, inserted or removed in written text is unlearned with
// its neighbours and the new word learned in their place; the statuses of the call.
#include "dlm_fixture.h"

namespace {

constexpr u16 kEnglish = 0x109;

// Each test starts from a model that has learned "one two three", so the pairs one-two and
// two-three and the triple exist before a change is noted.
struct WordChangeTest : ::testing::Test {
  DlmEngine dlm;

  void SetUp() override {
    dlm.SetLanguages(kEnglish);
    ASSERT_EQ(dlm.LearnText(u"one two three", 6), LX5_OK);
  }

  // The count of the word as successor of the context words (nearest first); 0 when none.
  u16 Count(const std::vector<std::u16string> &context, const std::u16string &word) {
    // SetContext overwrites the engine's context words, so they are copied out first and put back
    // after the lookup. Without this, a Count between Note and ContextWord would replace the
    // context the test is about to check.
    std::vector<LX5AWContextWord> saved(dlm.st()->contextWords,
                                        dlm.st()->contextWords + LX5AWContextWordCount);
    dlm.SetContext(context);
    _LX5AWDLMTokenizeContext(dlm.h(), kEnglish, 1, nullptr, 0);
    // One context word reads table 0 and two read table 1, and the key then covers table + 1
    // words. The context must hold at least one word, since an empty one would wrap the index.
    const u32 table = (u32)context.size() - 1;
    const u16 index = _LX5AWDLMFindContext(dlm.h(), table, _LX5AWDLMContextKey(dlm.h(), table + 1));
    std::copy(saved.begin(), saved.end(), dlm.st()->contextWords);
    const int position = dlm.Find(word);
    if (index == 0xFFFF || position < 0) return 0;
    for (auto [slot, count] : dlm.Successors(table, index)) {
      // A successor stored with count 0 is reported as 1, so a result of 0 means only that the
      // pair is absent.
      if (slot == dlm.SlotAt((u32)position)) return count == 0 ? 1 : count;
    }
    return 0;
  }

  LX5STATUS Note(const std::u16string &text, u32 position, u16 span, const char16_t *oldWord,
                 const char16_t *newWord) {
    // The call takes a single length for whichever word is given. The tests using this helper pass
    // exactly one of the two, and the other stays null.
    const char16_t *word = oldWord != nullptr ? oldWord : newWord;
    const u16 length = word != nullptr ? (u16)std::char_traits<char16_t>::length(word) : 0;
    return LX5AWNoteWordChanged(dlm.h(), (const u16 *)text.data(), (u32)text.size(), position,
                                span, (const u16 *)oldWord, (const u16 *)newWord, length);
  }

  std::u16string ContextWord(u32 i) {
    const LX5AWContextWord &w = dlm.st()->contextWords[i];
    return std::u16string((const char16_t *)w.wUnits, w.wLength);
  }
};

// Position 4 and span 3 cover "two" in "one two three". The assertions before the call prove that
// the n-grams exist, so the later zeros show real unlearning.
TEST_F(WordChangeTest, AReplacedWordMovesItsNgramsToTheNewWord) {
  ASSERT_EQ(Count({u"one"}, u"two"), 1);
  ASSERT_EQ(Count({u"two"}, u"three"), 1);
  ASSERT_EQ(Count({u"two", u"one"}, u"three"), 1);
  const u16 twoBefore = dlm.FrequencyOf(u"two");
  const u32 counter = Get32(dlm.image, img::kCounter);

  // The text still shows "two"; "six" replaces it.
  ASSERT_EQ(Note(u"one two three", 4, 3, nullptr, u"six"), LX5_OK);
  EXPECT_GT(Get32(dlm.image, img::kCounter), counter);
  EXPECT_GE(dlm.FrequencyOf(u"six"), 1);
  EXPECT_EQ(Count({u"one"}, u"six"), 1);
  EXPECT_EQ(Count({u"six"}, u"three"), 1);
  // Contexts list the nearest word first, so {six, one} stands for the written order "one six".
  EXPECT_EQ(Count({u"six", u"one"}, u"three"), 1);
  EXPECT_LT(dlm.FrequencyOf(u"two"), twoBefore);
  EXPECT_EQ(Count({u"one"}, u"two"), 0);
  EXPECT_EQ(Count({u"two"}, u"three"), 0);
  EXPECT_EQ(Count({u"two", u"one"}, u"three"), 0);
  // The context ends after the new word.
  EXPECT_EQ(ContextWord(0), u"six");
  EXPECT_EQ(ContextWord(1), u"one");
}

TEST_F(WordChangeTest, TwoBlanksOrALongWordEndTheWindow) {
  // The second blank moves "two" to position 5 and cuts off only the left neighbour: one-six is
  // not learned, while six-three on the right still is.
  ASSERT_EQ(Note(u"one  two three", 5, 3, nullptr, u"six"), LX5_OK);
  EXPECT_EQ(Count({u"one"}, u"six"), 0);
  EXPECT_EQ(Count({u"six"}, u"three"), 1);

  // A word record holds at most 64 units, so 65 is the shortest length that ends the window. With
  // the blank after it, "two" starts at 66.
  const std::u16string longWord(65, u'x');
  ASSERT_EQ(Note(longWord + u" two three", 66, 3, nullptr, u"ten"), LX5_OK);
  EXPECT_EQ(Count({u"ten"}, u"three"), 1);
  // The long word must not be learned cut down to its first 64 units either.
  EXPECT_EQ(dlm.Find(longWord.substr(0, 64)), -1);
}

TEST_F(WordChangeTest, ARemovedWordLeavesItsNeighboursAsAnNgram) {
  ASSERT_EQ(Count({u"one"}, u"three"), 0);
  // The text already shows the change: "two" is gone from between the words.
  ASSERT_EQ(Note(u"one three", 3, 0, u"two", nullptr), LX5_OK);
  EXPECT_EQ(Count({u"one"}, u"three"), 1);
  EXPECT_EQ(Count({u"one"}, u"two"), 0);
  EXPECT_EQ(Count({u"two"}, u"three"), 0);
  EXPECT_EQ(ContextWord(0), u"one");
}

TEST_F(WordChangeTest, AnInsertedWordGoesBetweenWordsOnly) {
  // Position 5 falls between the "t" and the "h" of "three". Position 3, used next, is the end of
  // "one" and therefore a word boundary.
  EXPECT_EQ(Note(u"one three", 5, 0, nullptr, u"two"), LX5_ERR_PARAM) << "inside a word";
  ASSERT_EQ(Note(u"one three", 3, 0, nullptr, u"big"), LX5_OK);
  EXPECT_EQ(Count({u"one"}, u"big"), 1);
  EXPECT_EQ(Count({u"big"}, u"three"), 1);
  // Position 9 equals the text length, which an insertion accepts. A removal at the end of its
  // text is refused with LX5_ERR_RANGE in the status test.
  ASSERT_EQ(Note(u"one three", 9, 0, nullptr, u"more"), LX5_OK) << "at the end";
  EXPECT_EQ(Count({u"three"}, u"more"), 1);
  EXPECT_EQ(ContextWord(0), u"more");
}

TEST_F(WordChangeTest, StatusesInTheirOrder) {
  const std::u16string text = u"one two";
  const u16 *t = (const u16 *)text.data();
  const u16 *w = (const u16 *)u"six";
  const u32 counter = Get32(dlm.image, img::kCounter);
  EXPECT_EQ(LX5AWNoteWordChanged(nullptr, t, 7, 4, 3, nullptr, w, 3), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWNoteWordChanged(dlm.h(), nullptr, 7, 4, 3, nullptr, w, 3), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWNoteWordChanged(dlm.h(), t, 0, 0, 0, w, nullptr, 3), LX5_ERR_RANGE);
  EXPECT_EQ(LX5AWNoteWordChanged(dlm.h(), t, 7, 7, 0, w, nullptr, 3), LX5_ERR_RANGE);
  // The text has 7 units, and 4 + 4 reaches 8, one past its end.
  EXPECT_EQ(LX5AWNoteWordChanged(dlm.h(), t, 7, 4, 4, nullptr, w, 3), LX5_ERR_RANGE);
  EXPECT_EQ(LX5AWNoteWordChanged(dlm.h(), t, 7, 4, 3, nullptr, nullptr, 3), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWNoteWordChanged(dlm.h(), t, 7, 4, 3, w, w, 3), LX5_ERR_PARAM);
  EXPECT_EQ(LX5AWNoteWordChanged(dlm.h(), t, 7, 4, 0, nullptr, w, 0), LX5_ERR_PARAM);
  EXPECT_EQ(LX5AWNoteWordChanged(dlm.h(), t, 7, 4, 3, nullptr, (const u16 *)u"a b", 3),
            LX5_ERR_INVALID_CHAR);
  // The span 0 to 7 takes in the blank of "one two", so the text to be replaced is not a single
  // word.
  EXPECT_EQ(LX5AWNoteWordChanged(dlm.h(), t, 7, 0, 7, nullptr, w, 3), LX5_ERR_INVALID_CHAR);
  EXPECT_EQ(Get32(dlm.image, img::kCounter), counter) << "faults change nothing";
  // The marker is cleared only after the counter check, because from here on the image no longer
  // counts as a valid model. Initialising with a null buffer then leaves the engine without one.
  dlm.image[img::kMarker] = 0;
  EXPECT_EQ(LX5AWNoteWordChanged(dlm.h(), t, 7, 4, 3, nullptr, w, 3), LX5_ERR_CORRUPT);
  ASSERT_EQ(LX5AWDLMInit(dlm.h(), nullptr, 0), LX5_OK);
  EXPECT_EQ(LX5AWNoteWordChanged(dlm.h(), t, 7, 4, 3, nullptr, w, 3), LX5_ERR_NO_DLM);
}

}  // namespace
