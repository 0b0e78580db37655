// The queries about the kind of input typed: traces, ambiguity, shift, digits, traced words
// before, and spaces among a symbol's characters.
#include <functional>

#include "core/lx5_symb_lookup.h"
#include "symb_build.h"
#include "symb_fixture.h"

namespace {

// Builds small inputs in the symbol buffer and asks several yes-or-no queries about each. A case
// carries a function that fills the buffer and the answers expected from all six queries, so a
// change to one query also shows where it should have had no effect. Further tests cover the ring
// of finished words, the search for spaces, and records that are null or were not set up.
struct QueryAnswers {
  bool hasTrace, allTrace, ambiguous, unambiguous, allShifted, digits;
};

struct QueryCase {
  const char *name;
  std::function<void(LX5WordSymbInfo *)> build;
  QueryAnswers expected;
};

void Traced(LX5WordSymbInfo *info, const char16_t *text) {
  PutSymb(info, {text}).traceId = 1;
}

void Shifted(LX5WordSymbInfo *info, const char16_t *text, u8 kind) {
  PutSymb(info, {text}, LX5InputModeKey, kind).shiftState = 1;
}

}  // namespace

TEST_F(SymbBufferTest, InputQueriesDescribeTheTypedSymbols) {
  // The answers stand in the order of the fields above. An empty input counts as all traced and as
  // unambiguous, since no symbol speaks against it, but not as all shifted or as digits.
  const QueryCase cases[] = {
      {"empty", [](LX5WordSymbInfo *) {}, {false, true, false, true, false, false}},
      {"one plain key", [](LX5WordSymbInfo *i) { PutSymb(i, {u"a"}, LX5InputModeKey); },
       {false, false, false, true, false, false}},
      {"traced and typed",
       [](LX5WordSymbInfo *i) {
         // One traced symbol is enough for the first query, while a single typed key already
         // defeats the second.
         Traced(i, u"a");
         PutSymb(i, {u"b"}, LX5InputModeKey);
       },
       {true, false, true, false, false, false}},
      {"all traced",
       [](LX5WordSymbInfo *i) {
         Traced(i, u"a");
         Traced(i, u"b");
       },
       {true, true, true, false, false, false}},
      // Input mode 0 but a second alternative of another weight.
      {"key with unequal alternatives",
       [](LX5WordSymbInfo *i) { PutSymb(i, {u"a", u"s"}, LX5InputModeKey); },
       {false, false, true, true, false, false}},
      {"unequal alternative flagged",
       [](LX5WordSymbInfo *i) { PutSymb(i, {u"a", u"s"}, LX5InputModeKey).alts[1].flag = 1; },
       {false, false, false, true, false, false}},
      {"equal weights",
       [](LX5WordSymbInfo *i) {
         // A second alternative makes a key ambiguous only if its weight differs from the first,
         // so equal weights take that away.
         LX5Symb &s = PutSymb(i, {u"a", u"s"}, LX5InputModeKey);
         s.alts[1].weight = s.alts[0].weight;
       },
       {false, false, false, true, false, false}},
      {"explicit letter is not mode 0",
       [](LX5WordSymbInfo *i) { PutSymb(i, {u"a"}, LX5InputModeExplicit); },
       {false, false, false, false, false, false}},
      {"shifted letters around punctuation and digits",
       [](LX5WordSymbInfo *i) {
         // Only the letters and the unassigned symbol carry shift here. The punctuation, digit,
         // string and symbol entries between them do not, and the answer is still true, so they
         // are passed over.
         Shifted(i, u"a", LX5SymbKindLetter);
         PutSymb(i, {u"."}, LX5InputModeKey, LX5SymbKindPunct);
         PutSymb(i, {u"1"}, LX5InputModeKey, LX5SymbKindDigit);
         PutSymb(i, {u"ab"}, LX5InputModeKey, LX5SymbKindString);
         PutSymb(i, {u"@"}, LX5InputModeKey, LX5SymbKindSymbol);
         Shifted(i, u"b", LX5SymbKindUnassigned);
       },
       {false, false, false, true, true, false}},
      {"one letter unshifted",
       [](LX5WordSymbInfo *i) {
         Shifted(i, u"a", LX5SymbKindLetter);
         PutSymb(i, {u"b"}, LX5InputModeKey);
       },
       {false, false, false, true, false, false}},
      {"shifted punctuation only",
       [](LX5WordSymbInfo *i) {
         // Although both symbols are shifted the answer is false: passing over punctuation leaves
         // nothing that could count as shifted.
         Shifted(i, u"!", LX5SymbKindPunct);
         Shifted(i, u"?", LX5SymbKindPunct);
       },
       {false, false, false, true, false, false}},
      {"digits, a doubled digit and a flagged tail",
       [](LX5WordSymbInfo *i) {
         // Explicit input is accepted as a digit here, although it keeps the whole input from
         // being unambiguous.
         PutSymb(i, {u"7"}, LX5InputModeExplicit, LX5SymbKindDigit);
         // Two characters still count as a digit when they are the same one; the "34" case below
         // is refused.
         PutSymb(i, {u"33"}, LX5InputModeKey, LX5SymbKindDigit);
         // Flagged alternatives are left out, so the letters t and g do not spoil the digit.
         LX5Symb &s = PutSymb(i, {u"5", u"t", u"g"}, LX5InputModeKey, LX5SymbKindDigit);
         s.alts[1].flag = 1;
         s.alts[2].flag = 1;
       },
       {false, false, false, false, false, true}},
      {"a flagged alternative before a real one",
       [](LX5WordSymbInfo *i) {
         // Here the flag sits on the digit itself and the letter behind it stays a real
         // alternative. The input is therefore not a digit, and the unequal weights still make it
         // ambiguous.
         PutSymb(i, {u"5", u"t"}, LX5InputModeKey, LX5SymbKindDigit).alts[0].flag = 1;
       },
       {false, false, true, true, false, false}},
      {"two different digits",
       [](LX5WordSymbInfo *i) { PutSymb(i, {u"34"}, LX5InputModeKey, LX5SymbKindDigit); },
       {false, false, false, true, false, false}},
      {"digit and letter", [](LX5WordSymbInfo *i) {
         PutSymb(i, {u"1"}, LX5InputModeKey, LX5SymbKindDigit);
         PutSymb(i, {u"a"}, LX5InputModeKey);
       },
       {false, false, false, true, false, false}},
  };
  for (const QueryCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts again at the first record, so symbols of the case before do not count.
    info()->symbCount = 0;
    c.build(info());
    EXPECT_EQ(_LX5HasTraceInput(info()), c.expected.hasTrace);
    EXPECT_EQ(_LX5IsAllTraceInput(info()), c.expected.allTrace);
    // These two queries are not opposites. A plain key with unequal alternatives answers true to
    // both, an explicit letter false to both, so neither may be replaced by the negation of the
    // other.
    EXPECT_EQ(_LX5HasAmbiguousInput(info()), c.expected.ambiguous);
    EXPECT_EQ(_LX5IsUnambiguousInput(info()), c.expected.unambiguous);
    EXPECT_EQ(_LX5IsAllShiftedInput(info()), c.expected.allShifted);
    EXPECT_EQ(_LX5IsDigitInput(info()), c.expected.digits);
  }
}

TEST_F(SymbBufferTest, FollowsTracedWordsReadsTheNewestTwoRingSlots) {
  struct Case {
    const char *name;
    u8 next;
    u32 ring[5];
    bool tracedNow;
    bool expected;
  };
  // The index names the slot to be written next, so the newest words lie one and two slots before
  // it, modulo 5: index 1 reads slots 0 and 4, index 0 reads slots 4 and 3. A 2 stands for a
  // traced word. With index 4, slot 3 holds 2 but slot 2 holds 1, so the answer is false whatever
  // slots 0 and 1 contain.
  const Case cases[] = {
      {"two traced before slot 2", 2, {2, 2, 1, 1, 1}, false, true},
      {"wrapping round", 1, {2, 1, 1, 1, 2}, false, true},
      {"wrapping at 0", 0, {1, 1, 1, 2, 2}, false, true},
      {"only the newest traced", 2, {1, 2, 2, 2, 2}, false, false},
      {"older slots do not count", 4, {2, 2, 1, 2, 1}, false, false},
      {"current input traced", 2, {2, 2, 1, 1, 1}, true, false},
      {"nothing finished yet", 0, {0, 0, 0, 0, 0}, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    info()->symbCount = 0;
    info()->finishedRingIndex = c.next;
    for (int k = 0; k < 5; ++k) info()->finishedRing[k] = c.ring[k];
    // A trace in the current input turns the answer to false even when both earlier words were
    // traced.
    PutSymb(info(), {u"a"}).traceId = c.tracedNow ? 3 : 0;
    EXPECT_EQ(_LX5FollowsTracedWords(info()), c.expected);
  }
}

TEST_F(SymbBufferTest, SymbHasSpaceLooksAtEveryCharacterOfTheTypedSymbol) {
  // The space is the second character of the third alternative, so a search that stops at the
  // first alternative or the first character misses it.
  PutSymb(info(), {u"a", u"bc", u"d "});
  PutSymb(info(), {u"e"});
  EXPECT_TRUE(_LX5SymbHasSpace(info(), 0));
  EXPECT_FALSE(_LX5SymbHasSpace(info(), 1));
  // A space left in a record behind the input does not count.
  PutSymb(info(), {u" "});
  // Lowering the count leaves the record's bytes in place: index 2 still holds a space but is no
  // longer part of the input.
  --info()->symbCount;
  EXPECT_FALSE(_LX5SymbHasSpace(info(), 2));
  // Characters beyond an alternative's count do not count either.
  info()->symbs[1].alts[0].lower[1] = u' ';
  EXPECT_FALSE(_LX5SymbHasSpace(info(), 1));
}

TEST(SymbQueries, AnswerFalseForARecordThatFailsItsCheck) {
  // Created directly instead of through the fixture, so the record lacks the setup that the
  // queries check for.
  auto unset = std::make_unique<LX5WordSymbInfo>();
  // An unset record whose bytes would otherwise answer true.
  unset->symbCount = 1;
  unset->symbs[0].traceId = 1;
  unset->symbs[0].altCount = 1;
  unset->symbs[0].alts[0].charCount = 1;
  unset->symbs[0].alts[0].lower[0] = u' ';
  for (const LX5WordSymbInfo *info : {static_cast<const LX5WordSymbInfo *>(nullptr),
                                       static_cast<const LX5WordSymbInfo *>(unset.get())}) {
    EXPECT_FALSE(_LX5HasTraceInput(info));
    // An empty input would answer true here and to the unambiguous query, so false shows that the
    // check of the record comes before any look at the symbols.
    EXPECT_FALSE(_LX5IsAllTraceInput(info));
    EXPECT_FALSE(_LX5HasAmbiguousInput(info));
    EXPECT_FALSE(_LX5IsUnambiguousInput(info));
    EXPECT_FALSE(_LX5IsAllShiftedInput(info));
    EXPECT_FALSE(_LX5IsDigitInput(info));
    EXPECT_FALSE(_LX5FollowsTracedWords(info));
    EXPECT_FALSE(_LX5SymbHasSpace(info, 0));
  }
}
