// The spelling-correction search of the database: exact words, completions before and
// after corrections, locked positions, free characters, and scores that do not depend on
// the rows kept from the word before.
#include <string.h>

#include "ldb_list_fixture.h"

namespace {

const u8 kSpell = LX5AWSearchSpell;

class SpellSearchTest : public LdbListTest {
 protected:
  void Typed(const std::u16string &keys) {
    info()->symbCount = 0;
    for (char16_t c : keys) SearchTest::Keys({std::u16string(1, c)});
  }
};

// The match figures of a hit, as the list keeps them.
struct Figures {
  u8 edits, strict, free, substitutions, insertions, deletions;
  u16 completion;
  f32 score, extra;
  bool operator==(const Figures &o) const {
    return edits == o.edits && strict == o.strict && free == o.free &&
           substitutions == o.substitutions && insertions == o.insertions &&
           deletions == o.deletions && completion == o.completion && score == o.score &&
           extra == o.extra;
  }
};

Figures FiguresOf(const SelLstWord &w) {
  return {w.bEditCount,         w.bStrictEditCount, w.bFreeMatchCount,
          w.bSubstitutionCount, w.bInsertionCount,  w.bDeletionCount,
          w.info.wCompletionLen, w.fMatchScoreRaw,  w.fMatchExtra};
}

}  // namespace

TEST_F(SpellSearchTest, AWordSpelledAsTypedNeedsNoEdit) {
  Load({u"the", u"tie", u"then"});
  Keys({u"ty", u"hg", u"ew"});
  EXPECT_EQ(Search(2, kSpell), (Words{u"the", u"tie", u"then"}));
  const SelLstWord *the = Find(u"the");
  EXPECT_EQ(the->bEditCount, 0);
  EXPECT_EQ(the->bStrictEditCount, 0);
  EXPECT_EQ(the->info.wCompletionLen, 0);
  EXPECT_FLOAT_EQ(the->fMatchScoreRaw, 200.0f * 200.0f * 200.0f / 1e3f);
  EXPECT_FLOAT_EQ(the->fMatchExtra, 3.0f);  // each first alternative's auxiliary value 1
  EXPECT_EQ(Find(u"tie")->bSubstitutionCount, 1);
  EXPECT_EQ(Find(u"then")->info.wCompletionLen, 1);
  EXPECT_EQ(Find(u"then")->bEditCount, 0);
}

TEST_F(SpellSearchTest, CompletionAfterACorrectionOnlyWithItsFlag) {
  Load({u"tgex", u"thex", u"thexyz"});
  Typed(u"tge");
  EXPECT_EQ(Search(2, kSpell), (Words{u"tgex"}));  // the extra letter after an error is an edit
  EXPECT_EQ(Find(u"tgex")->info.wCompletionLen, 1);
  EXPECT_EQ(Search(2, kSpell | LX5AWSearchCompleteAfterEdits),
            (Words{u"tgex", u"thex", u"thexyz"}));
  EXPECT_EQ(Find(u"thexyz")->bEditCount, 1);
  EXPECT_EQ(Find(u"thexyz")->info.wCompletionLen, 3);
}

TEST_F(SpellSearchTest, ALockedPositionTakesOnlyItsOwnLetter) {
  Load({u"the", u"tge", u"tg", u"tgo"});
  Typed(u"tge");
  EXPECT_EQ(Search(2, kSpell), (Words{u"the", u"tge", u"tg", u"tgo"}));
  // t and g form a locked word: no substitution of the g, and no word letter moves onto it.
  for (int p = 0; p < 2; ++p) {
    info()->symbs[p].inLockedWord = 1;
    info()->symbs[p].lockedChar = p == 0 ? u't' : u'g';
  }
  info()->symbs[1].lockEnd = 1;
  EXPECT_EQ(Search(2, kSpell), (Words{u"tge", u"tg", u"tgo"}));
}

TEST_F(SpellSearchTest, FreeCharactersCostNothingUnderTheirFlag) {
  Load({u"t'ge", u"tge"});
  Typed(u"tge");
  Search(2, kSpell);
  EXPECT_EQ(Find(u"t'ge")->bEditCount, 1);
  EXPECT_EQ(Find(u"t'ge")->bInsertionCount, 1);
  Search(2, kSpell | LX5AWSearchFreeCharacters);
  EXPECT_EQ(Find(u"t'ge")->bEditCount, 0);
  EXPECT_EQ(Find(u"t'ge")->bFreeMatchCount, 1);
}

TEST_F(SpellSearchTest, RowsKeptFromTheWordBeforeScoreLikeAFullComputation) {
  // Neighbours in the list share prefixes, so their rows are reused.
  const Words words = {u"therefore", u"therefor", u"thereof", u"there", u"thereupon",
                       u"therewith", u"thirteen", u"three",   u"threefold", u"theretofore",
                       u"tho'refore"};
  Load(words);
  Keys({u"tr", u"ha", u"ei", u"rt", u"eo", u"fd", u"ou", u"ri", u"ew"});
  const u8 flags = kSpell | LX5AWSearchDoubleLetters | LX5AWSearchFreeCharacters |
                   LX5AWSearchCompleteAfterEdits;
  st()->wWordCompletionPoint = 1;
  Words found = Search(2, flags);
  ASSERT_GT(found.size(), 3u);
  ASSERT_LT(found.size(), words.size());
  std::vector<Figures> together;
  for (const std::u16string &w : found) together.push_back(FiguresOf(*Find(w)));
  // Each word alone in its own image, over tables whose every cell is spoilt: every row is
  // computed for it.
  for (size_t i = 0; i < found.size(); ++i) {
    SCOPED_TRACE(i);
    Load({found[i]});
    memset(&st()->session, 0x5A, sizeof(st()->session));
    ASSERT_EQ(Search(2, flags), (Words{found[i]}));
    EXPECT_TRUE(FiguresOf(*Find(found[i])) == together[i]);
  }
}

// Without edits the scorer aligns a word that needs nothing passed over position by
// position, whether its weights come from the allowed sets or from the symbols; it must
// score every word as its full tables score it. The tables are made to run by allowing one
// edit: a word that needs none keeps the alignment it has without edits, and a word with
// no such alignment needs at least one.
TEST_F(SpellSearchTest, WordsWithoutEditsScoreAsTheFullTablesScoreThem) {
  const Words words = {u"the",  u"then", u"rge",  u"thereof", u"thy",
                       u"th",   u"t'he", u"rgw",  u"tie",     u"theme"};
  Load(words);
  Keys({u"tr", u"hg", u"ew"});
  info()->symbs[1].alts[1].flag = 1;  // g: a flagged alternative
  u32 kept = 0;
  for (u8 flags : {kSpell, (u8)(kSpell | LX5AWSearchFreeCharacters)}) {
    SCOPED_TRACE(flags);
    ASSERT_EQ(_LX5AWSearchSessionStart(h(), 0, 3, 0, flags), LX5_OK);
    ASSERT_EQ(st()->bAllowedEdits, 0);
    _LX5AWLdbPrepareAllowedSets(st(), 0, 3, 1);
    for (const std::u16string &text : words) {
      SCOPED_TRACE(std::string(text.begin(), text.end()));
      u16 indices[LdbMaxStreams] = {};
      for (size_t i = 0; i < text.size(); ++i) indices[i] = _LX5AWLdbCharIndex(st(), text[i]);
      SelLstWord bySymbols = Word(text);
      SelLstWord bySets = Word(text);
      SelLstWord toldFree = Word(text);
      SelLstWord tables = Word(text);
      const LX5STATUS a = _LX5AWWordSpellMatch(h(), &bySymbols, 0, 3);
      const LX5STATUS b = _LX5AWWordSpellMatchOnSets(h(), &bySets, indices, 0, 3);
      // Told whether the word holds a free character, the scorer scores it as it does unaided.
      const bool free = text.find(u'\'') != std::u16string::npos;
      const LX5STATUS told = _LX5AWWordSpellMatchOnSets(h(), &toldFree, indices, 0, 3, free);
      st()->bAllowedEdits = 1;
      const LX5STATUS c = _LX5AWWordSpellMatch(h(), &tables, 0, 3);
      st()->bAllowedEdits = 0;
      ASSERT_EQ(a, b);
      ASSERT_EQ(told, b);
      if (a != LX5_OK) {
        EXPECT_TRUE(c != LX5_OK || tables.bEditCount != 0);
        continue;
      }
      ++kept;
      ASSERT_EQ(c, LX5_OK);
      for (SelLstWord *w : {&bySymbols, &bySets, &toldFree, &tables}) {
        w->fMatchScoreRaw = w->fMatchScore;
      }
      for (const SelLstWord *direct : {&bySymbols, &bySets, &toldFree}) {
        EXPECT_TRUE(FiguresOf(tables) == FiguresOf(*direct));
        EXPECT_EQ(tables.bFlaggedMatchCount, direct->bFlaggedMatchCount);
        EXPECT_EQ(tables.bTranspositionCount, direct->bTranspositionCount);
      }
    }
    _LX5AWSearchSessionEnd(h());
  }
  EXPECT_GT(kept, 6u);
}
