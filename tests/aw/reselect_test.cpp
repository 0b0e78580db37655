// Word reselection: the shown list read back from the history with the chosen word in front,
// the word alone without a history entry, long words, the flag outputs and the checks.
#include <memory>
#include <string>
#include <vector>

#include "core/lx5_history.h"
#include "keyboard_build_fixture.h"

namespace {

// Checks the round trip of a word: keys are typed and a list built, LX5AWSelLstSelWord records the
// choice in the history, Clear drops the input, and LX5AWReselectWord has to bring back both input
// and list. The selection must come after the build and before Clear, or there is nothing to
// restore. Other tests cover a word that was never chosen, a history entry altered by hand, and
// arguments that are refused. Letters supplies words of a chosen length by running through the
// alphabet repeatedly.
std::u16string Letters(size_t n) {
  std::u16string text;
  for (size_t i = 0; i < n; ++i) text += (char16_t)(u'a' + i % 26);
  return text;
}

class ReselectTest : public KeyboardBuildTest {
 protected:
  // The outputs are filled with 0xEE first, so a value left over from an earlier build or call
  // cannot pass for a result. The word is handed over as pointer and length, without relying on a
  // terminator.
  LX5STATUS Reselect(const std::u16string &word) {
    count_ = 0xEE;
    default_ = 0xEE;
    shown_ = 0xEE;
    found_ = 0xEE;
    return LX5AWReselectWord(h(), kdb_.get(), (const u16 *)word.data(), (u16)word.size(), &count_,
                             &default_, &shown_, &found_);
  }

  u8 shown_ = 0;
  u8 found_ = 0;
};

TEST_F(ReselectTest, TheShownListComesBackWithTheChosenWordInFront) {
  Load({u"hello", u"help", u"helm", u"hell", u"held", u"helix", u"helot"});
  // The rows pair the selection kind with the shown output expected later: kind 1 comes back as 0
  // and kind 0 as 1.
  struct Case {
    u8 chosen;  // list position chosen
    u8 kind;    // selection kind
    u8 shown;
  } cases[] = {{3, 1, 0}, {1, 1, 0}, {0, 0, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.chosen);
    Clear();
    Press(u"hel");
    ASSERT_EQ(Build(), LX5_OK);
    const Words before = List();
    // Positions 0 to 4 are read below and exactly those five words are expected back, so the built
    // list must have at least five.
    ASSERT_GT(before.size(), 4u);
    std::vector<u32> scores;
    for (u8 p = 0; p < 5; ++p) {
      const SelLstWord *e = Entry(p);
      // The score the list was ordered by depends on whether a trace rescored it. Whichever it
      // was, it is expected back in fRankScore.
      const f32 score = st()->bTraceRescored ? e->fTraceScore : e->fRankScore;
      u32 bits = 0;
      // Comparing the bit patterns demands the identical float, with no rounding on the way
      // through the history; memcpy reads them without breaking the aliasing rules.
      memcpy(&bits, &score, sizeof(bits));
      scores.push_back(bits);
    }
    // An entry with the exact flag at position 0 keeps its place, so the chosen word can then only
    // come to position 1.
    const bool pinned = (Entry(0)->bSourceCode & LX5AWSourceExactFlag) != 0;
    const u8 defaultBefore = default_;
    // A 0 in the table stands for the default position the build gave, which need not be 0.
    const u8 chosen = c.chosen == 0 ? defaultBefore : c.chosen;
    const std::u16string word = before[chosen];
    (void)LX5AWSelLstSelWord(h(), chosen, c.kind);
    Clear();

    ASSERT_EQ(Reselect(word), LX5_OK);
    Words expected(before.begin(), before.begin() + 5);
    std::vector<u32> expectedScores = scores;
    const u8 front = pinned ? 1 : 0;
    // With an exact entry in front and position 3 chosen, A B C D E becomes A D B C E. Since front
    // is smaller than chosen, erasing first does not shift the place of insertion. A word already
    // at or before front stays where it is.
    if (chosen > front) {
      expected.erase(expected.begin() + chosen);
      expected.insert(expected.begin() + front, word);
      // The score is taken before the erase, which would move another word's score into this slot.
      const u32 bits = expectedScores[chosen];
      expectedScores.erase(expectedScores.begin() + chosen);
      expectedScores.insert(expectedScores.begin() + front, bits);
    }
    EXPECT_EQ(List(), expected);
    EXPECT_EQ(default_, chosen > front ? front : chosen);
    EXPECT_EQ(found_, 1);
    EXPECT_EQ(shown_, c.shown);
    for (u8 p = 0; p < 5; ++p) {
      u32 bits = 0;
      memcpy(&bits, &Entry(p)->fRankScore, sizeof(bits));
      EXPECT_EQ(bits, expectedScores[p]) << "the score the list had, position " << (int)p;
    }
    // The input is the typed one again, the list built for it and the word reselected.
    EXPECT_EQ(info()->symbCount, 3);
    EXPECT_EQ(st()->bBuiltLength, 3);
    EXPECT_EQ(info()->reselLoaded, 1);
  }
}

TEST_F(ReselectTest, AWordWithoutHistoryIsListedAlone) {
  Load({u"the", u"and"});
  std::vector<u8> image(LX5AWDLMGetDataSize());
  // Neither a missing learned model nor a new one knows the word, so both passes expect the same
  // list; bLearnable alone differs.
  for (u8 withDlm : {0, 1}) {
    SCOPED_TRACE(withDlm);
    ASSERT_EQ(LX5AWDLMInit(h(), withDlm ? image.data() : nullptr, withDlm ? (u32)image.size() : 0),
              LX5_OK);
    ASSERT_EQ(Reselect(u"Quay"), LX5_OK);
    EXPECT_EQ(List(), (Words{u"Quay"}));
    EXPECT_EQ(count_, 1);
    EXPECT_EQ(default_, 0);
    EXPECT_EQ(shown_, 1);
    EXPECT_EQ(found_, 0);
    const SelLstWord *e = Entry(0);
    EXPECT_EQ(e->info.wCompletionLen, 0);
    EXPECT_EQ(e->info.bNoCompletion, 1);
    // "Quay" is not among the loaded words, so it carries no database word number.
    EXPECT_EQ(e->dwLdbWordNumber, 0u);
    EXPECT_EQ(e->fRankScore, 1.0f);
    EXPECT_EQ(e->info.bWordLanguage, 1);
    EXPECT_EQ(e->bLanguageSlot, 1);
    EXPECT_EQ(e->info.bLearnable, withDlm);
    EXPECT_EQ(st()->dwExactEntryIndex, 0u);
    EXPECT_EQ(info()->symbCount, 4) << "typed key by key";
  }
}

TEST_F(ReselectTest, AWordOf40UnitsComesBackFromThreeRecords) {
  Load({u"ab", u"abs"});
  Press(u"ab");
  ASSERT_EQ(Build(), LX5_OK);
  // The shown list: a plain word and a long one whose extra units are free units.
  const std::u16string longWord = Letters(40);
  SelLstWord &first = header()->pEntries[header()->pOrder[0]];
  // A source code without the exact flag keeps the first entry from being held in front. Otherwise
  // the long word would come back at position 1 instead of 0.
  first.bSourceCode = LX5AWSrcLdb;
  SelLstWord &second = header()->pEntries[header()->pOrder[1]];
  second = WordRecord(longWord);
  second.bSourceCode = LX5AWSrcLdb;
  // 0xFFFF and the word number 77 are values this input would not produce by itself, so finding
  // them again shows they were read from the history.
  second.info.wCompletionLen = 0xFFFF;
  second.dwLdbWordNumber = 77;
  second.bLanguageSlot = 2;
  // Cutting the count to 2 keeps other entries of the build out of the saved list.
  header()->dwCount = 2;
  (void)LX5AWSelLstSelWord(h(), 1, 0);
  const SelLstHistoryEntry &entry = info()->history.ring[info()->history.head];
  // Of the six records three belong to the 40-unit word, whose units do not fit in one, and one to
  // the plain word.
  ASSERT_EQ(_LX5HistoryRecordCount(entry), 2 + 1 + 3);
  Clear();

  ASSERT_EQ(Reselect(longWord), LX5_OK);
  ASSERT_EQ(count_, 2);
  EXPECT_EQ(default_, 0);
  const SelLstWord *e = Entry(0);
  EXPECT_EQ(Text(e->info), longWord);
  EXPECT_EQ(e->info.wCompletionLen, 0xFFFF);
  EXPECT_EQ(e->info.bNoCompletion, 0);
  EXPECT_EQ(e->dwLdbWordNumber, 77u);
  EXPECT_EQ(e->bLanguageSlot, 2);
  EXPECT_EQ(e->info.bWordLanguage, 2);
  EXPECT_EQ(Text(Entry(1)->info), Text(first.info));
}

// Finding the history entry and finding the chosen word in its saved list are separate matters:
// with the index set to 40 the list is given up, but found_ still reports the entry.
TEST_F(ReselectTest, AListSavedWithoutTheChosenWordShowsTheWordAlone) {
  Load({u"hello", u"help", u"helm"});
  Press(u"hel");
  ASSERT_EQ(Build(), LX5_OK);
  const std::u16string word = List()[1];
  (void)LX5AWSelLstSelWord(h(), 1, 1);
  // As when the pool had no room for the chosen word: its index lies past the saved words.
  info()->history.ring[info()->history.head].bytes[LX5HistChosenIndexAt] = 40;
  Clear();
  ASSERT_EQ(Reselect(word), LX5_OK);
  EXPECT_EQ(List(), (Words{word}));
  EXPECT_EQ(default_, 0);
  EXPECT_EQ(found_, 1) << "the input was replayed all the same";
}

TEST_F(ReselectTest, RefusedWordsLeaveTheListAlone) {
  Load({u"hello", u"help"});
  Press(u"he");
  ASSERT_EQ(Build(), LX5_OK);
  const Words shown = List();
  // Reselect overwrites count_ even when it fails, so the count of the build is kept to compare
  // the list with at the end.
  const u8 count = count_;
  u8 n = 0;
  u8 d = 0;
  EXPECT_EQ(
      LX5AWReselectWord(h(), kdb_.get(), (const u16 *)u"ab", 2, nullptr, &d, nullptr, nullptr),
      LX5_ERR_NULL);
  EXPECT_EQ(
      LX5AWReselectWord(h(), kdb_.get(), (const u16 *)u"ab", 2, &n, nullptr, nullptr, nullptr),
      LX5_ERR_NULL);
  EXPECT_EQ(LX5AWReselectWord(nullptr, kdb_.get(), (const u16 *)u"ab", 2, &n, &d, nullptr, nullptr),
            LX5_ERR_NULL);
  // All other arguments are valid here, so the range error comes from the length of 65 alone.
  EXPECT_EQ(Reselect(std::u16string(65, u'a')), LX5_ERR_RANGE);
  EXPECT_EQ(count_, 0) << "the outputs are cleared first";
  EXPECT_EQ(found_, 0);
  EXPECT_EQ(LX5AWReselectWord(h(), kdb_.get(), nullptr, 2, &n, &d, nullptr, nullptr), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWReselectWord(h(), nullptr, (const u16 *)u"ab", 2, &n, &d, nullptr, nullptr),
            LX5_ERR_NULL);
  count_ = count;
  EXPECT_EQ(List(), shown);
  // The two typed keys are still there, so a refusal has to come before the current input is
  // cleared.
  EXPECT_EQ(info()->symbCount, 2);
}

}  // namespace
