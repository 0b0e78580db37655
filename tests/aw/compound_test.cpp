// Compound candidates (a fixed first part before a word boundary and words searched for the
// rest) and the small word builders: segment scoring and the stem cut.
#include <cmath>
#include <string>
#include <vector>

#include "aw/stem_state.h"
#include "build_fixture.h"

namespace {

class CompoundTest : public BuildTest {
 protected:
  // The typed letters, each its own key, with the first `locked` of them locked as a word.
  void TypeLocked(const std::u16string &letters, u16 locked) {
    Clear();
    for (char16_t c : letters) Key(std::u16string(1, c));
    for (u16 i = 0; i < locked; ++i) info()->symbs[i].lockedChar = letters[i];
    if (locked != 0) info()->symbs[locked - 1].lockEnd = 1;
  }

  const SelLstWord *Stored(const std::u16string &text) {
    for (u32 i = 0; i < header()->dwCount; ++i) {
      if (Text(header()->pEntries[i].info) == text) return &header()->pEntries[i];
    }
    return nullptr;
  }
};

}  // namespace

TEST_F(CompoundTest, ALockedWordIsTheFirstPartOfTheWordsFoundForTheRest) {
  Load({u"go", u"the", u"we"});
  TypeLocked(u"wego", 2);
  Build();
  _LX5AWSelLstClear(h());
  header()->iInsertionCounter = 0;
  SelLstWord *work = &header()->bLockedStemWord;
  // Whatever the stem word holds, the first part is the locked characters.
  info()->symbs[0].lockedChar = u'W';
  ASSERT_EQ(_LX5AWSelLstCompound(h(), 0, 2, LX5AWBoundaryLocked, work, &st()->stemWork, 3, 0, 0),
            1);
  EXPECT_EQ(Text(work->info), u"We");
  const SelLstWord *compound = Stored(u"Wego");
  ASSERT_NE(compound, nullptr) << ListText();
  EXPECT_EQ(compound->bCompoundType, 3);
  EXPECT_EQ(compound->bSourceCode & 0x3F, LX5AWSrcLdb + LX5AWCompound3Offset);
}

TEST_F(CompoundTest, NothingWithoutAnInputOrWithTheWholeInputLocked) {
  Load({u"go", u"we"});
  TypeLocked(u"wego", 2);
  Build();
  SelLstWord *work = &header()->bLockedStemWord;
  // The whole input locked: no rest to search.
  st()->wLockedPrefixLen = 4;
  EXPECT_EQ(_LX5AWSelLstCompound(h(), 0, 2, LX5AWBoundaryLocked, work, &st()->stemWork, 3, 0, 0),
            0);
  st()->wLockedPrefixLen = 2;
  Clear();
  EXPECT_EQ(_LX5AWSelLstCompound(h(), 0, 2, LX5AWBoundaryLocked, work, &st()->stemWork, 3, 0, 0),
            0);
}

TEST_F(CompoundTest, AnEmptyRestOffersTheFirstPartWithTheBoundaryCharacter) {
  Load({u"we", u"the"});
  TypeLocked(u"wex", 2);
  Build();
  _LX5AWSelLstClear(h());
  header()->iInsertionCounter = 0;
  SelLstWord *work = &header()->bLockedStemWord;
  // Type 2 over the locked first part: "we" followed by the given unit, as one word.
  st()->wLockedPrefixLen = 2;
  ASSERT_EQ(_LX5AWSelLstCompound(h(), 0, 3, LX5AWBoundaryLocked, work, &st()->stemWork, 2,
                                 u'-', 0),
            1);
  EXPECT_EQ(Text(work->info), u"we-");
  ASSERT_EQ(header()->dwCount, 1u);
  EXPECT_EQ(Text(header()->pEntries[0].info), u"we-");
  EXPECT_EQ(header()->pEntries[0].bCompoundType, 2);
}

TEST_F(CompoundTest, AWordThatDoesNotFitItsSegmentGetsNeutralValues) {
  Load({u"we", u"the"});
  Keys({u"w", u"e"});
  Build();
  SelLstWord word = WordRecord(u"xy");
  word.bSourceCode = LX5AWSrcLdb;
  word.dwLdbWordNumber = 5;
  word.fBaseScore = 7.0f;
  _LX5AWSelLstScoreSegment(h(), &word, 0, 2, 0);
  EXPECT_EQ(word.bSourceCode, LX5AWSrcLdb);  // kept through the match
  EXPECT_FLOAT_EQ(word.fMatchScore, 1.0f);
  EXPECT_FLOAT_EQ(word.fBaseScore, 1.0f);
  EXPECT_EQ(word.dwLdbWordNumber, 0u);
  EXPECT_EQ(word.bStrictEditCount, 50);
  EXPECT_EQ(word.bFreeMatchCount, 50);

  // A fitting word keeps finite figures, also over an empty segment.
  for (u16 length : {2, 0}) {
    SCOPED_TRACE(length);
    SelLstWord fits = WordRecord(u"we");
    fits.info.wCompletionLen = 5;
    fits.fBaseScore = NAN;  // a score the source could not form
    _LX5AWSelLstScoreSegment(h(), &fits, 0, length, 0);
    EXPECT_TRUE(std::isfinite(fits.fMatchScore));
    EXPECT_TRUE(std::isfinite(fits.fBaseScore));
    EXPECT_LE(fits.info.wCompletionLen, fits.info.wWordLen);
  }
}

TEST_F(CompoundTest, TheStemCutDropsTheCompletionItCuts) {
  Load({u"we"});
  Keys({u"w", u"e", u"l", u"l", u"i"});
  Build();
  const u16 stemLength = _LX5AWStemWordLength(h(), 5);
  SelLstWord word = WordRecord(u"wellbeing");
  word.info.wCompletionLen = (u16)(9 - stemLength);
  word.bEditCount = 2;
  SelLstWord out;
  ASSERT_EQ(_LX5AWStemClipWord(h(), 5, &out, &word), 1);
  EXPECT_EQ(out.info.wWordLen, stemLength);
  EXPECT_EQ(out.info.wCompletionLen, 0);
  EXPECT_EQ(out.bEditCount, 0);
  SelLstWord tooShort = WordRecord(u"w");
  if (stemLength > 1) {
    EXPECT_EQ(_LX5AWStemClipWord(h(), 5, &out, &tooShort), 0);
  }
}
