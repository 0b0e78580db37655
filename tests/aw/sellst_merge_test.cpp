// Classification of candidates and the merge of a duplicate into the stored entry: language
// slots, reorder scores, completions, the exact-input entry and the learned flags.
#include "sellst_fixture.h"

namespace {

class MergeTest : public SelLstFixture {
 protected:
  void SetUp() override {
    SelLstFixture::SetUp();
    // Expansion is off because the auto-substitution test looks its entries up by the shortcut,
    // such as "omq", and not by the text it stands for.
    st()->bExpandAutoSubstitutions = 0;
  }

  // Sets the length and the units but no terminator, so the length alone tells where the text
  // ends. The text has to fit wSubstitutionUnits.
  static void SetSubstitution(SelLstWord *w, const std::u16string &text) {
    w->info.wSubstitutionLen = (u16)text.size();
    for (size_t i = 0; i < text.size(); ++i) w->info.wSubstitutionUnits[i] = text[i];
  }

  // Floats of this size are 128 apart, so a score added to the mark survives only in multiples of
  // 128: 1024 comes back exactly, while 300 would come back as 256.
  const f32 kReorderMark = 1073741824.0f;  // 2^30
};

}  // namespace

TEST_F(MergeTest, TheSameWordOfBothLanguagesBecomesSlotThree) {
  st()->dwSecondaryLdb = 0x10C;
  Type(u"hotel");
  // Each round clears the list and adds the words in the same order, so only the active language
  // can decide whose number stays: 0x10C equals dwSecondaryLdb and gives 20, 0x109 gives 10.
  for (u32 active : {0x109u, 0x10Cu}) {
    _LX5AWSelLstClear(h());
    st()->dwActiveLanguage = active;
    SelLstWord primary = Word(u"hotel");
    primary.dwLdbWordNumber = 10;
    SelLstWord secondary = Word(u"hotel");
    secondary.bLanguageSlot = 2;
    secondary.dwLdbWordNumber = 20;
    ASSERT_EQ(Add(primary, 5), LX5_OK);
    // This status means that no entry was added, not that nothing changed: the stored entry has
    // taken over data of the duplicate.
    ASSERT_EQ(Add(secondary, 5), LX5_ERR_ALREADY_PRESENT);
    ASSERT_EQ(header()->dwCount, 1u);
    EXPECT_EQ(Find(u"hotel")->bLanguageSlot, 3) << std::hex << active;
    EXPECT_EQ(Find(u"hotel")->dwLdbWordNumber, active == 0x10C ? 20u : 10u) << std::hex << active;
  }
}

TEST_F(MergeTest, AReorderWordLendsItsScoreToTheDatabaseWord) {
  SetListMode(3);
  Type(u"the");
  st()->bContextPrediction = 0;
  SelLstWord reorder = Word(u"the", LX5AWSrcUdb, 300.0f);
  reorder.fMatchScore = 2.0f;  // the user word matched better: it keeps its rank
  ASSERT_EQ(Add(reorder, 3), LX5_OK);
  // The pointer is read again after the second Add, which relies on the merge updating the stored
  // entry in place.
  SelLstWord *entry = Find(u"the");
  EXPECT_EQ(entry->bRankClass, 1);
  EXPECT_FLOAT_EQ(entry->fReorderScore, 300.0f);
  EXPECT_FLOAT_EQ(entry->fBaseScore, 300.0f);
  SelLstWord word = Word(u"the", LX5AWSrcLdb, 5000.0f);
  word.fMatchScore = 1.0f;
  ASSERT_EQ(Add(word, 3), LX5_ERR_ALREADY_PRESENT);
  // The sum of both offers, 5000 from the database word and 300 from the reorder score. The total
  // score has to be worked out again from it, and the rank class moves from 1 to 6.
  EXPECT_FLOAT_EQ(entry->fBaseScore, 5300.0f);
  EXPECT_FLOAT_EQ(entry->fScore, _LX5AWSelLstEntryScore(st(), entry));
  EXPECT_EQ(entry->bRankClass, 6);
  ExpectTreesSound();
}

TEST_F(MergeTest, AReorderWordDropsItsMarkUnlessContextPredictionRuns) {
  Type(u"abc");
  for (u8 context : {0, 1}) {
    _LX5AWSelLstClear(h());
    st()->bContextPrediction = context;
    ASSERT_EQ(Add(Word(u"abc", LX5AWSrcUdb, kReorderMark + 1024.0f), 3), LX5_OK);
    SelLstWord *entry = Find(u"abc");
    // Without context prediction the mark is subtracted and both scores become 1024. With it the
    // reorder score keeps mark and value, and the base score is just 1.
    EXPECT_FLOAT_EQ(entry->fBaseScore, context ? 1.0f : 1024.0f) << (int)context;
    EXPECT_FLOAT_EQ(entry->fReorderScore, context ? kReorderMark + 1024.0f : 1024.0f);
  }
}

TEST_F(MergeTest, AStrongerCompletionLeavesTheEntryCompletionFree) {
  SetListMode(3);  // where the score, not the completion, ranks first
  Type(u"cat");
  SelLstWord typed = Word(u"cat");
  typed.bEditCount = 1;
  typed.bStrictEditCount = 1;
  typed.bSubstitutionCount = 1;
  ASSERT_EQ(Add(typed, 3), LX5_OK);
  SelLstWord *entry = Find(u"cat");
  ASSERT_EQ(entry->info.bNoCompletion, 1);
  // Set by hand so that the merge has something to drop: once the entry's score has risen, it may
  // no longer be the weakest.
  header()->pWeakest = entry;

  SelLstWord completing = Word(u"cat", LX5AWSrcLdb, 1e9f);
  completing.fMatchScore = 5.0f;
  completing.info.wCompletionLen = 1;  // the source counts the last unit as a completion
  ASSERT_EQ(Add(completing, 3), LX5_ERR_ALREADY_PRESENT);
  // The merge mixes both offers. The edit and substitution counts come from the stronger one and
  // fall from 1 to 0, but its completion length of 1 is not taken, because the stored entry
  // already covers the word without a completion.
  EXPECT_EQ(entry->info.bNoCompletion, 1);
  EXPECT_EQ(entry->info.wCompletionLen, 0);
  EXPECT_EQ(entry->bEditCount, 0);
  EXPECT_EQ(entry->bSubstitutionCount, 0);
  EXPECT_EQ(entry->bHasEdits, 0);
  EXPECT_EQ(header()->pWeakest, nullptr);
  EXPECT_EQ(header()->dwCount, 1u);
}

TEST_F(MergeTest, ClassifiesAutoSubstitutionsByHowTheyWereOffered) {
  Type(u"omw");
  SelLstWord corrected = Word(u"omq", LX5AWSrcUserAutoSubst);
  corrected.bEditCount = 1;
  SetSubstitution(&corrected, u"on my way");
  ASSERT_EQ(Add(corrected, 3), LX5_OK);
  // The edit makes this a corrected shortcut: it gets rank class 2 and is stored under the stem
  // code instead of its own source code.
  EXPECT_EQ(Find(u"omq")->bRankClass, 2);
  EXPECT_EQ(Find(u"omq")->bSourceCode, LX5AWSrcStem);

  // With no keys typed the same source counts as a prediction, so it gets class 4 and keeps its
  // code. The list is cleared so that "omq" plays no part.
  Type(u"");
  _LX5AWSelLstClear(h());
  SelLstWord predicted = Word(u"omw", LX5AWSrcUserAutoSubst);
  SetSubstitution(&predicted, u"on my way");
  ASSERT_EQ(Add(predicted, 0), LX5_OK);
  EXPECT_EQ(Find(u"omw")->bRankClass, 4);
  EXPECT_EQ(Find(u"omw")->bSourceCode, LX5AWSrcUserAutoSubst);
}

TEST_F(MergeTest, TheExactEntryLearnsThatItIsAKnownWord) {
  Type(u"ab");
  st()->bStemsAllowed = 1;
  // The known-word flag is expected in both cases; only the source code depends on the ranking.
  // The 0x40 bit stays, and the rest comes from whichever offer ranks higher.
  struct Case {
    const char *name;
    u8 strictEdits;  // one strict edit keeps the database word below the exact entry
    u8 code;
  } cases[] = {{"the database word ranks higher", 0, 0x40 | LX5AWSrcLdb},
               {"the exact entry ranks higher", 1, 0x40 | LX5AWSrcStem}};
  for (const Case &c : cases) {
    _LX5AWSelLstClear(h());
    ASSERT_EQ(Add(Word(u"ab", 0x40 | LX5AWSrcStem), 2), LX5_OK);
    SelLstWord word = Word(u"ab");
    word.bStrictEditCount = c.strictEdits;
    ASSERT_EQ(Add(word, 2), LX5_ERR_ALREADY_PRESENT);
    EXPECT_EQ(header()->dwFlags & LX5AWHeaderKnownWord, (u32)LX5AWHeaderKnownWord) << c.name;
    EXPECT_EQ(Find(u"ab")->bSourceCode, c.code) << c.name;
    EXPECT_EQ(header()->dwCount, 1u);
  }
}

TEST_F(MergeTest, LearnedWordsMergeTheirScoresAndFlags) {
  Type(u"abc");
  SelLstWord learned = Word(u"abc", LX5AWSrcDlm, 10.0f);
  learned.bDlmTentative = 1;
  ASSERT_EQ(Add(learned, 3), LX5_OK);
  SelLstWord *entry = Find(u"abc");

  // A second learned offer with a higher base score brings it along.
  SelLstWord again = Word(u"abc", LX5AWSrcDlm, 20.0f);
  again.bDlmTentative = 1;
  ASSERT_EQ(Add(again, 3), LX5_ERR_ALREADY_PRESENT);
  // The higher of 10 and 20, not their sum of 30: learned offers don't add up as a reorder score
  // and a database score do.
  EXPECT_FLOAT_EQ(entry->fBaseScore, 20.0f);
  EXPECT_FLOAT_EQ(entry->fScore, _LX5AWSelLstEntryScore(st(), entry));

  // The database word is at least as good: the doubt goes; a learned deletion sticks.
  ASSERT_EQ(Add(Word(u"abc"), 3), LX5_ERR_ALREADY_PRESENT);
  EXPECT_EQ(entry->bDlmTentative, 0);
  EXPECT_FLOAT_EQ(entry->fBaseScore, 20.0f);  // only the learned offers set it
  SelLstWord deleted = Word(u"abc", LX5AWSrcDlm);
  deleted.bDeleted = 1;
  // The deletion is merged as a flag. The entry stays in the list and is still counted.
  ASSERT_EQ(Add(deleted, 3), LX5_ERR_ALREADY_PRESENT);
  EXPECT_EQ(entry->bDeleted, 1);
  EXPECT_EQ(header()->dwCount, 1u);
  ExpectTreesSound();
}
