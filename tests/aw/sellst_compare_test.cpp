// The ranking comparator: a table of entry pairs per list mode and mode argument, each also
// compared the other way round.
#include <functional>

#include "sellst_fixture.h"

namespace {

class CompareTest : public SelLstFixture {};

using Edit = std::function<void(SelLstWord &)>;

// The whole byte is replaced, flag bits included, so a row that wants a flag passes it with the
// code, as in code(0x40 | 13).
Edit code(u8 c) {
  return [c](SelLstWord &w) { w.bSourceCode = c; };
}
// Sets fScore directly, past the scoring that insertion does, so the comparator sees exactly this
// number. fBaseScore stays at the 100 that Word gives.
Edit score(f32 s) {
  return [s](SelLstWord &w) { w.fScore = s; };
}
// Applies a, then b, so b wins where both write the same field. The edits are captured by value,
// since callers pass temporaries that are gone by the time the returned function runs.
Edit both(Edit a, Edit b) {
  return [a, b](SelLstWord &w) {
    a(w);
    b(w);
  };
}

// One row of the table. listMode and settingsMode go to the two mode fields of the list header and
// may differ; argument is the comparator's last parameter, where the row names take 2 for the
// trees, 1 for the sort and 0 for the exact choice.
struct Case {
  const char *name;
  u32 listMode;
  u32 settingsMode;
  u32 argument;
  std::u16string typed;  // empty: no input
  Edit a;
  Edit b;
  int expected;  // sign: +1 a ranks first, -1 b does, 0 equal
};

// Only the sign of a comparison carries meaning here, so its size is dropped before it is checked
// against the table.
int sign(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

// Each row starts from two similar words and changes just the fields its rule reads. Many rows
// give the loser the better value of a later rule, so that a comparator reading the rules in
// another order fails.
TEST_F(CompareTest, RanksPairsByTheRulesOfEachListMode) {
  // Leaves the word as the loop prepares it, with bNoCompletion at 0.
  const Edit none = [](SelLstWord &) {};
  // One strict edit, counted as a transposition, in a word marked as common. Its row gives it code
  // 13 against code 9 and still expects it first.
  const Edit common = [](SelLstWord &w) {
    w.info.bNoCompletion = 1;
    w.bStrictEditCount = 1;
    w.bEditCount = 1;
    w.bTranspositionCount = 1;
    w.bLdbCommonWord = 1;
  };
  // The same totals as the edit above, one edit and one strict edit, but as a substitution and
  // without the common-word mark, so only those two differences and the codes separate the pair.
  const Edit oneStrictEdit = [](SelLstWord &w) {
    w.info.bNoCompletion = 1;
    w.bStrictEditCount = 1;
    w.bEditCount = 1;
    w.bSubstitutionCount = 1;
  };
  // The settings mode can turn a result round. In list mode 1 with settings mode 3, code 7 counts
  // as 13, the codes tie and score 1 loses to score 2; with settings mode 1 the same pair goes to
  // code 7, because 7 is below 13 and the scores are not reached.
  const Case cases[] = {
      {"mode 3: both regular, the score decides", 3, 3, 2, u"ab", both(code(13), score(1)),
       both(code(9), score(2)), -1},
      {"mode 3: a GDB entry against a database word", 3, 3, 2, u"ab", both(code(50), score(5)),
       both(code(13), score(2)), 1},
      {"mode 3: only 13 is regular, whatever the scores", 3, 3, 2, u"ab",
       both(code(46), score(100)), both(code(13), score(1)), -1},
      {"mode 3: code 1 ranks as the exact-input flag", 3, 3, 2, u"ab", both(code(1), score(1)),
       both(code(13), score(9)), 1},
      {"mode 3: code 2 ranks as the best flag", 3, 3, 2, u"ab", both(code(2), score(1)),
       both(code(17), score(9)), 1},
      {"mode 3: code 3 is regular, the score decides", 3, 3, 2, u"ab", both(code(3), score(1)),
       both(code(17), score(9)), -1},
      {"mode 3: punctuation is not regular", 3, 3, 2, u"ab", both(code(15), score(9)),
       both(code(13), score(1)), -1},
      {"mode 3: code 18 is not regular", 3, 3, 2, u"ab", both(code(18), score(9)),
       both(code(13), score(1)), -1},
      {"mode 1 asked for mode 3: 7 counts as 13", 1, 3, 1, u"ab", both(code(7), score(1)),
       both(code(13), score(2)), -1},
      {"mode 1 otherwise: the lower code first", 1, 1, 1, u"ab", both(code(7), score(1)),
       both(code(13), score(2)), 1},
      {"mode 1: fewer edits first", 1, 1, 1, u"ab", both(code(13), score(1)),
       both(code(13), [](SelLstWord &w) {
         // The single edit must outweigh the score of 9 against 1, which alone would put this word
         // first.
         w.bEditCount = 1;
         w.fScore = 9;
       }),
       1},
      {"mode 3 trees: on equal scores the next-word rank", 3, 3, 2, u"ab",
       [](SelLstWord &w) { w.bNextWordRank = 2; },
       [](SelLstWord &w) {
         // fScore is left equal. The rank of 1 against 2 speaks against b and the base score of
         // 200 against the default 100 speaks for it, so the result shows which is read first.
         w.bNextWordRank = 1;
         w.fBaseScore = 200;
       },
       1},
      {"mode 3 sort: the next-word rank is a tree rule", 3, 3, 1, u"ab",
       [](SelLstWord &w) { w.bNextWordRank = 2; },
       [](SelLstWord &w) {
         // The same pair as above with argument 1: the next-word rank no longer counts, and b
         // comes first.
         w.bNextWordRank = 1;
         w.fBaseScore = 200;
       },
       -1},
      {"mode 3: then the larger language-model sum", 3, 3, 2, u"ab",
       [](SelLstWord &w) { w.wLMValueA = 3; },
       [](SelLstWord &w) {
         // The sums are 3 for a and 2 for b. b is also completion-free, which would win by the
         // next row's rule if the sums were not read before it.
         w.wLMValueB = 2;
         w.info.bNoCompletion = 1;
       },
       1},
      {"mode 3: then completion-free", 3, 3, 2, u"ab", none,
       [](SelLstWord &w) {
         w.info.bNoCompletion = 1;
         w.dwLdbWordNumber = 9;
       },
       -1},
      {"mode 3: then the lower word number", 3, 3, 2, u"ab",
       both(code(13), [](SelLstWord &w) { w.dwLdbWordNumber = 4; }),
       both(code(9), [](SelLstWord &w) { w.dwLdbWordNumber = 5; }), 1},
      {"mode 3: last the lower regular code", 3, 3, 2, u"ab", code(13), code(9), -1},
      {"mode 3 sort: the other language ranks lower", 3, 3, 1, u"ab",
       [](SelLstWord &w) { w.info.bWordLanguage = 2; }, score(-1), -1},
      {"mode 3: on equal scores the smaller match extra first", 3, 3, 2, u"ab",
       both(code(13), [](SelLstWord &w) { w.fMatchExtra = 1; }),
       both(code(13), [](SelLstWord &w) { w.fMatchExtra = 2; }), 1},
      {"mode 2: a swap in a common word costs nothing", 2, 2, 2, u"ab", both(code(13), common),
       both(code(9), oneStrictEdit), 1},
      {"mode 2: doubtful learned words compete as pending user words", 2, 2, 2, u"ab",
       both(code(7), [](SelLstWord &w) { w.bDlmTentative = 1; }), code(13), -1},
      {"mode 2: a learned word without doubt ranks by its code", 2, 2, 2, u"ab", code(7),
       code(13), 1},
      {"mode 2: the exact-input flag ranks first", 2, 2, 2, u"ab",
       both(code(0x40 | 13), score(1)), both(code(13), score(9)), 1},
      {"mode 1: the exact-input flag ranks first", 1, 1, 1, u"ab", code(0x40 | 13), code(13), 1},
      {"mode 3: the exact-input flag ranks first", 3, 3, 1, u"ab", code(0x40 | 13), code(13), 1},
      {"no input: the exact-input flag ranks first", 2, 2, 2, u"", code(13), code(0x40 | 13), -1},
      {"the best flag ranks below the exact-input flag", 2, 2, 2, u"ab", code(0x80 | 7),
       code(0x40 | 13), -1},
      {"stems: the higher class first", 2, 2, 2, u"ab",
       both(code(51), [](SelLstWord &w) { w.bRankClass = 2; }),
       both(code(51), [](SelLstWord &w) { w.bRankClass = 1; }), 1},
      {"stems of one class and score are equal", 2, 2, 2, u"ab",
       both(code(51), [](SelLstWord &w) { w.bRankClass = 2; }),
       both(code(51), [](SelLstWord &w) { w.bRankClass = 2; }), 0},
      {"a weak stem ranks below a plain word", 3, 3, 2, u"ab",
       both(code(51), [](SelLstWord &w) { w.bRankClass = 1; }), code(15), -1},
      {"a special code ranks below 13 whatever the scores", 3, 3, 2, u"ab",
       both(code(56), score(1000)), both(code(13), score(1)), -1},
      {"mode 4: the lower rank counter first", 4, 4, 2, u"ab",
       [](SelLstWord &w) { w.iRankCounter = -2; }, [](SelLstWord &w) { w.iRankCounter = 3; }, 1},
      {"mode 4: equal counters, the higher HC rank", 4, 4, 2, u"ab",
       [](SelLstWord &w) { w.bHcRank = 1; }, [](SelLstWord &w) { w.bHcRank = 4; }, -1},
      {"mode 1: the other language ranks lower for the sort", 1, 1, 1, u"ab",
       [](SelLstWord &w) { w.info.bWordLanguage = 2; }, score(-1), -1},
      {"mode 1: the language rule is not a tree rule", 1, 1, 2, u"ab",
       [](SelLstWord &w) { w.info.bWordLanguage = 2; }, score(-1), 1},
      {"mode 2: completion-free first", 2, 2, 1, u"ab", none,
       [](SelLstWord &w) { w.info.bNoCompletion = 1; }, -1},
      {"exact choice: a completion beats an edit of a typed word", 2, 2, 0, u"ab",
       [](SelLstWord &w) {
         // The three exact-choice rows compare the completion length with the edit count of the
         // other word: the completion wins only when it is shorter. Here 1 is below 2, so b ranks
         // first.
         w.info.bNoCompletion = 1;
         w.bEditCount = 2;
       },
       [](SelLstWord &w) { w.info.wCompletionLen = 1; }, -1},
      {"exact choice: a typed word keeps its place against a long completion", 2, 2, 0, u"ab",
       [](SelLstWord &w) {
         // A completion of 3 is not below 1 edit, so the typed word stays ahead.
         w.info.bNoCompletion = 1;
         w.bEditCount = 1;
       },
       [](SelLstWord &w) { w.info.wCompletionLen = 3; }, 1},
      {"exact choice: a completion as long as a typed word's edits does not beat it", 2, 2, 0,
       u"ab",
       [](SelLstWord &w) {
         // The boundary: 2 against 2 is not shorter, so the typed word stays ahead here too.
         w.info.bNoCompletion = 1;
         w.bEditCount = 2;
       },
       [](SelLstWord &w) { w.info.wCompletionLen = 2; }, 1},
      {"mode 1: an empty word ranks lower", 1, 1, 1, u"ab",
       [](SelLstWord &w) { w.info.wWordLen = 0; }, none, -1},
      {"no input: a language-model order ranks first", 1, 1, 1, u"",
       [](SelLstWord &w) { w.bLMOrder = 2; }, score(50), 1},
      {"no input: the longer word on a tie", 1, 1, 1, u"",
       [](SelLstWord &w) { w.info.wWordLen = 3; }, [](SelLstWord &w) { w.info.wWordLen = 2; }, 1},
  };
  for (const Case &c : cases) {
    // Replaces the input of the previous row. An empty string leaves a symbol count of 0, which
    // selects the rules for no input.
    Type(c.typed);
    SetListMode(c.listMode, c.settingsMode);
    // The texts have 4 and 5 letters, so a row about word length sets the length itself.
    SelLstWord a = Word(u"word");
    SelLstWord b = Word(u"other");
    // Both words start as completions. This has to come before the row's edits, or it would wipe
    // out a bNoCompletion they set.
    a.info.bNoCompletion = 0;
    b.info.bNoCompletion = 0;
    c.a(a);
    c.b(b);
    EXPECT_EQ(sign(_LX5AWSelLstCompareWords(st(), &a, &b, c.argument)), c.expected) << c.name;
    // The swapped call must give the opposite sign, because the trees and the sort both rely on a
    // consistent order. A tie expects 0 both ways.
    EXPECT_EQ(sign(_LX5AWSelLstCompareWords(st(), &b, &a, c.argument)), -c.expected) << c.name;
  }
}

TEST_F(CompareTest, InputRulesComeBeforeEveryListMode) {
  SetListMode(2);
  // A digit key ends the segment: the entry that used a flagged alternative ranks lower.
  Type(u"a1");
  st()->bLastSymbolNonLetter = 1;
  // The flagged entry carries the exact-input flag and the other one a special code, which ranks
  // below 13, so the input rule has to override both to give this result.
  SelLstWord flagged = Word(u"ab", 0x40 | 13);
  flagged.bFlaggedMatchCount = 1;
  SelLstWord plain = Word(u"ac", 56);
  EXPECT_LT(_LX5AWSelLstCompareWords(st(), &flagged, &plain, 2), 0);
  // So also between two database words, whatever their scores, in every list mode.
  SelLstWord strong = Word(u"ab", 13, 1000);
  strong.bFlaggedMatchCount = 1;
  SelLstWord weak = Word(u"ac", 13, 1);
  for (u32 mode = 1; mode <= 4; ++mode) {
    SetListMode(mode);
    EXPECT_LT(_LX5AWSelLstCompareWords(st(), &strong, &weak, 2), 0) << "mode " << mode;
    // Swaps the entries and also passes the sort's argument, so the loop covers both the trees and
    // the sort.
    EXPECT_GT(_LX5AWSelLstCompareWords(st(), &weak, &strong, 1), 0) << "mode " << mode;
  }
  SetListMode(2);

  // One symbol-key symbol: punctuation after a word ranks above any unflagged word.
  st()->bLastSymbolNonLetter = 0;
  Type(u"!");
  // Type marks a key that is not a digit as a letter, so the kind is corrected after it; a later
  // call to Type would undo this.
  symb()->symbs[0].kind = LX5SymbKindSymbol;
  SelLstWord punct = Word(u"!", 46, 1);
  // The best flag and a base score of 1000 do not save this word: unflagged above means without
  // the 0x40 bit, which only the next entry has.
  SelLstWord word = Word(u"i", 0x80 | 13, 1000);
  SelLstWord exact = Word(u"?", 0x40 | 13);
  EXPECT_GT(_LX5AWSelLstCompareWords(st(), &punct, &word, 2), 0);
  EXPECT_LT(_LX5AWSelLstCompareWords(st(), &punct, &exact, 2), 0);
}

// Two entries of mode 1 that agree on everything but one field its rules read before the
// scores: that field decides against the scores, in the trees and in the sort alike (the
// language only in the sort), and without it the score decides.
TEST_F(CompareTest, EachFieldBeforeTheScoresDecidesInModeOne) {
  struct FieldCase {
    const char *name;
    u32 settingsMode;
    u32 argument;
    Edit weaker;  // makes b, the higher-scored entry, rank below a
    Edit a;       // what a needs for the field to apply
  };
  const Edit none = [](SelLstWord &) {};
  // In the row with settings mode 3 both entries get code 9 and b is then changed to 7. Taken as
  // it stands, 7 would rank ahead of 9; counted as 13 it falls behind, which is what the row
  // expects. The doubt rows work alike: a plain 7 would beat 13, a doubtful one must not.
  const FieldCase cases[] = {
      {"a completion", 1, 2, [](SelLstWord &w) { w.info.bNoCompletion = 0; }, none},
      {"a completion (sort)", 1, 1, [](SelLstWord &w) { w.info.bNoCompletion = 0; }, none},
      {"the other language (sort)", 1, 1, [](SelLstWord &w) { w.info.bWordLanguage = 2; }, none},
      {"a higher code", 1, 2, code(13), code(9)},
      {"a higher code (sort)", 1, 1, code(13), code(9)},
      {"13 against 7 counted as 13", 3, 2, code(7), code(9)},
      {"a doubt: other language", 1, 2,
       both(code(7), [](SelLstWord &w) { w.bDlmOtherLanguage = 1; }), code(13)},
      {"a doubt: tentative typed", 1, 2,
       both(code(7), [](SelLstWord &w) { w.bDlmTentativeTyped = 1; }), code(13)},
      {"a doubt: tentative", 1, 1, both(code(7), [](SelLstWord &w) { w.bDlmTentative = 1; }),
       code(13)},
      {"no preference", 1, 2, [](SelLstWord &w) { w.bPreferred = 0; },
       [](SelLstWord &w) { w.bPreferred = 1; }},
      {"an edit", 1, 2, [](SelLstWord &w) { w.bEditCount = 1; }, none},
      {"a strict edit between edited words", 1, 1,
       [](SelLstWord &w) {
         // Repeats the edit count both entries already have, so the strict edit is the only
         // difference.
         w.bEditCount = 1;
         w.bStrictEditCount = 1;
       },
       [](SelLstWord &w) { w.bEditCount = 1; }},
      {"a lower next-word rank", 1, 2, [](SelLstWord &w) { w.bNextWordRank = 0; },
       [](SelLstWord &w) { w.bNextWordRank = 1; }},
      {"a lower next-word rank (sort)", 1, 1, [](SelLstWord &w) { w.bNextWordRank = 0; },
       [](SelLstWord &w) { w.bNextWordRank = 1; }},
      {"a flagged match after a non-letter", 1, 2,
       [](SelLstWord &w) { w.bFlaggedMatchCount = 1; }, none},
      {"an empty word", 1, 2, [](SelLstWord &w) { w.info.wWordLen = 0; }, none},
  };
  Type(u"ab");
  for (const FieldCase &c : cases) {
    SetListMode(1, c.settingsMode);
    // Needed by the flagged-match row, whose rule applies only after a non-letter.
    st()->bLastSymbolNonLetter = 1;
    SelLstWord a = Word(u"word", 13, 1);
    SelLstWord b = Word(u"other", 13, 1);
    a.fScore = 1;
    b.fScore = 9;
    c.a(a);
    // b gets the same edit as a, so the two still differ only in score and the next check can show
    // that 9 beats 1.
    c.a(b);
    EXPECT_LT(_LX5AWSelLstCompareWords(st(), &a, &b, c.argument), 0) << c.name << ": scores";
    // Applied only after the check on scores, so the reversal that follows can come from this one
    // field alone.
    c.weaker(b);
    EXPECT_GT(_LX5AWSelLstCompareWords(st(), &a, &b, c.argument), 0) << c.name;
    EXPECT_LT(_LX5AWSelLstCompareWords(st(), &b, &a, c.argument), 0) << c.name;
  }
}
