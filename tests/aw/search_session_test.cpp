// The search session: allowed edits and word-length bounds by input length, the traced
// inputs, the per-position facts and the first row and column of the edit tables.
#include <math.h>

#include <memory>

#include "core/lx5_symb_lookup.h"
#include "search_fixture.h"

namespace {

using SearchSessionTest = SearchTest;

}  // namespace

// Each row types its keys, then starts a session, which derives its limits from the symbols
// present at that moment. In these rows the edits are a third of the length, rounded down, up to
// 3, or up to 2 with nice latency: 20 keys give 3, hence words of 17 to 23 units, while 9 keys
// with nice latency give 2, hence 7 to 11. The lower bound stops at 1, which for empty input
// leaves it above the upper bound of 0.
TEST_F(SearchSessionTest, AllowedEditsAndLengthBoundsByInputLength) {
  struct Case {
    u16 length;
    bool niceLatency;
    u8 edits;
    u16 minLength;
    u16 maxLength;
  } cases[] = {
      {0, false, 0, 1, 0},    {1, false, 0, 1, 1}, {2, false, 0, 2, 2},  {3, false, 1, 2, 4},
      {5, false, 1, 4, 6},    {6, false, 2, 4, 8}, {8, false, 2, 6, 10}, {9, false, 3, 6, 12},
      {20, false, 3, 17, 23}, {5, true, 1, 4, 6},  {6, true, 2, 4, 8},   {9, true, 2, 7, 11},
      {64, true, 2, 62, 66},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.length);
    // Type appends to the symbol buffer, so the keys of the previous row have to be dropped first.
    info()->symbCount = 0;
    Type(std::u16string(c.length, u'a'));
    st()->bNiceLatency = c.niceLatency;
    Start(2, 0);
    EXPECT_EQ(st()->bSessionKind, LX5AWSessionTap);
    EXPECT_EQ(st()->bAllowedEdits, c.edits);
    // The allowance passed in is kept only if the length permits an edit; for two keys or fewer it
    // becomes 0.
    EXPECT_EQ(st()->bEditAllowance, c.edits > 0 ? 2 : 0);
    EXPECT_EQ(st()->wMinWordLength, c.minLength);
    EXPECT_EQ(st()->wMaxWordLength, c.maxLength);
    EXPECT_EQ(session().dwInputLength, c.length);
    EXPECT_EQ(_LX5AWSearchAllowedEdits(st(), false, c.length), 0);
  }
}

// Six keys would permit two edits, but an allowance of 0 overrides the length and narrows the
// bounds to exactly six units.
TEST_F(SearchSessionTest, NoAllowanceAllowsNoEdits) {
  Type(u"abcdef");
  Start(0, 0);
  EXPECT_EQ(st()->bAllowedEdits, 0);
  EXPECT_EQ(st()->bEditAllowance, 0);
  EXPECT_EQ(st()->wMinWordLength, 6);
  EXPECT_EQ(st()->wMaxWordLength, 6);
}

// Two positions normally permit no edit. A traced space of weight 255 at the end makes it one, so
// the lower bound falls to 2 - 1 = 1; the same key with weight 200 does not.
TEST_F(SearchSessionTest, TwoPositionsEndingOnATracedFunctionKeyAllowOneEdit) {
  Type(u"a ");
  Last().traceId = 1;
  Last().traceWeight = 255;
  Start(1, 0);
  EXPECT_EQ(st()->bAllowedEdits, 1);
  EXPECT_EQ(st()->wMinWordLength, 1);
  Last().traceWeight = 200;
  Start(1, 0);
  EXPECT_EQ(st()->bAllowedEdits, 0);
}

// With completion after edits the upper bound is the completion limit of 64 from the fixture
// instead of 6 + 2 = 8; the lower bound remains 6 - 2 = 4. An active module 8 sets the bounds to 1
// and 8 in spite of the flag.
TEST_F(SearchSessionTest, HcModuleAndTheNoLimitFlag) {
  Type(u"abcdef");
  Start(1, LX5AWSearchSpell | LX5AWSearchCompleteAfterEdits);
  EXPECT_EQ(st()->wMinWordLength, 4);
  EXPECT_EQ(st()->wMaxWordLength, 64);
  st()->ldb.bModule8Active = 1;
  Start(1, LX5AWSearchSpell | LX5AWSearchCompleteAfterEdits);
  EXPECT_EQ(st()->wMinWordLength, 1);
  EXPECT_EQ(st()->wMaxWordLength, 8);
}

TEST_F(SearchSessionTest, SkippableTraceKeysDoNotCount) {
  // Seven traced positions, three of them keys the trace only passed over.
  Type(u"abcdefg");
  for (u8 p = 0; p < 7; ++p) {
    // Weight 0 on a traced symbol marks it as skippable. Positions 0, 2, 4 and 6 remain, so the
    // length counts as 4, which permits one edit and gives a normaliser of 10^4, while the symbol
    // count stays 7.
    info()->symbs[p].traceId = 1;
    info()->symbs[p].traceWeight = (p == 1 || p == 3 || p == 5) ? 0 : 90;
  }
  Start(2, LX5AWSearchSpell);
  EXPECT_EQ(st()->bSessionKind, LX5AWSessionSpell);
  EXPECT_EQ(session().dwInputLength, 4u);
  EXPECT_EQ(session().dwTraceSymbolCount, 7u);
  EXPECT_EQ(st()->bAllowedEdits, 1);
  EXPECT_EQ(session().fScoreNormaliser, 1e4f);
  // This array counts positions from 1: index 2 is symbol 1, which has weight 0, and index 3 is
  // symbol 2, which has 90.
  EXPECT_EQ(session().bTraceKeyByte[2], 0);
  EXPECT_EQ(session().bTraceKeyByte[3], 90);
  // Column 0: an input prefix against no unit costs one deletion per counted position.
  const u8 expected[] = {0, 1, 1, 2, 2, 3, 3, 4};
  for (int k = 0; k <= 7; ++k) {
    EXPECT_EQ(session().bEditTable[k][0], expected[k]) << k;
    EXPECT_EQ(session().bDeletionTable[k][0], expected[k]) << k;
    EXPECT_EQ(session().bFreeCount[k][0], expected[k]) << k;
    EXPECT_EQ(session().bUncertainCount[k][0], expected[k]) << k;
  }
}

// The first key is skippable and costs nothing, so row 1 is still 0. Row 2 takes in a key that
// counts, and leaving it out would need a deletion that is not allowed, so the column is out of
// reach from there on.
TEST_F(SearchSessionTest, WithoutAllowanceColumnZeroIsUncertainOnceAPositionCounts) {
  Type(u"abcdef");
  info()->symbs[0].traceId = 1;
  info()->symbs[0].traceWeight = 0;
  Start(0, LX5AWSearchSpell);
  EXPECT_EQ(st()->bAllowedEdits, 0);
  EXPECT_EQ(session().bUncertainCount[1][0], 0);
  EXPECT_EQ(session().bUncertainCount[2][0], LX5AWOutOfReach);
  EXPECT_EQ(session().bUncertainCount[6][0], LX5AWOutOfReach);
}

TEST_F(SearchSessionTest, NormaliserStopsGrowingAtFifteenPositions) {
  // The lengths lie on both sides of the limit: 14 gives 10^14, while 15, 16 and 40 all give
  // 10^15.
  for (u16 n : {0, 1, 14, 15, 16, 40}) {
    info()->symbCount = 0;
    Type(std::u16string(n, u'a'));
    Start(1, LX5AWSearchSpell);
    f32 expected = _LX5AWScoreNormaliser(n);
    EXPECT_EQ(session().fScoreNormaliser, expected) << n;
    // The powers are compared with a tolerance because powf need not round as the normaliser does;
    // the session value above must match exactly.
    EXPECT_FLOAT_EQ(expected, n <= 15 ? powf(10.0f, (f32)n) : 1e15f) << n;
  }
}

TEST_F(SearchSessionTest, PositionClassesFirstFifteenAndLockedUnits) {
  Type(u"abc");
  info()->symbs[1].inputMode = LX5InputModeExplicit;
  info()->symbs[2].inLockedWord = 1;
  info()->symbs[2].lockedChar = u'C';
  // The 14 further keys bring the input to 17, so index 16 checked below is a real position and
  // not unused space.
  Type(std::u16string(14, u'x'));
  Start(1, LX5AWSearchSpell);
  EXPECT_EQ(session().bPositionClass[1], LX5AWPositionCorrectable);
  EXPECT_EQ(session().bPositionClass[2], LX5AWPositionExact);
  EXPECT_EQ(session().bPositionClass[3], LX5AWPositionLocked);
  // The locked units are indexed from 0, unlike the position classes: the same symbol 2 is index 3
  // there and index 2 here.
  EXPECT_EQ(session().wLockedUnit[2], u'C');
  EXPECT_EQ(session().wLockedUnitOtherCase[2], u'c');
  EXPECT_EQ(session().wLockedUnit[1], 0);
  EXPECT_EQ(session().bWithinFirst15[15], 1);
  EXPECT_EQ(session().bWithinFirst15[16], 0);
  // Row 0: every column out of reach and not cached.
  EXPECT_EQ(session().bEditTable[0][0], 0);
  EXPECT_EQ(session().bEditTable[0][64], LX5AWOutOfReach);
  // 0xFFFF marks a column without a cached unit, so a new session cannot take over columns
  // computed for an earlier one.
  EXPECT_EQ(session().wScreenColumnUnits[64], 0xFFFF);
  EXPECT_EQ(session().fPathWeight[0][0], 1.0f);
}

TEST_F(SearchSessionTest, StartNotesTheLastSymbolAndSetsTheLookupOptions) {
  Type(u"ab.");
  Last().kind = LX5SymbKindPunct;
  Start(1, 0);
  EXPECT_EQ(st()->bLastSymbolNonLetter, 1);
  EXPECT_EQ(info()->lookupExcludeFlagged, 0);
  EXPECT_EQ(info()->lookupAltLimit, 255);
  // The mark is unchanged, but as part of a trace it no longer counts as a final non-letter.
  Last().traceId = 3;
  Start(1, 0);
  EXPECT_EQ(st()->bLastSymbolNonLetter, 0);
  // The segment holds only the "a", so what matters is its own last symbol and not the end of the
  // whole input.
  ASSERT_EQ(_LX5AWSearchSessionStart(h(), 0, 1, 1, 0), LX5_OK);
  EXPECT_EQ(st()->bLastSymbolNonLetter, 0);
  EXPECT_EQ(info()->lookupExcludeFlagged, 1);
  st()->dwPrimaryLdb = 0x112;
  Start(1, 0);
  EXPECT_EQ(info()->lookupAltLimit, 2);
  // An empty segment has no last symbol, so the flag must be 0 without looking at one.
  ASSERT_EQ(_LX5AWSearchSessionStart(h(), 0, 0, 1, 0), LX5_OK);
  EXPECT_EQ(st()->bLastSymbolNonLetter, 0);
}

// The character hashes describe the segment of the last session start alone: nothing of an
// earlier segment, a longer input before, or a search of another engine state on the same
// symbols stays behind.
TEST_F(SearchSessionTest, CharacterHashesHoldTheLastSegmentAlone) {
  const std::u16string typed = u"abcde";
  Type(typed);
  // Position p holds its letter exactly for p in [from, to).
  auto expectHeld = [&](u32 from, u32 to) {
    for (u32 p = 0; p < typed.size(); ++p) {
      // A weight of 0 means that the lookup does not find the letter at that position.
      const u8 w = _LX5GetSymbCharWeight(info(), p, typed[p], nullptr, nullptr, nullptr);
      EXPECT_EQ(w != 0, p >= from && p < to) << "position " << p;
    }
  };
  Start(0, 0);
  expectHeld(0, 5);
  ASSERT_EQ(_LX5AWSearchSessionStart(h(), 3, 2, 0, 0), LX5_OK);
  expectHeld(3, 5);
  // Only the count is lowered and the symbol records stay in place, which is why setting it back
  // to 5 further down needs no retyping.
  info()->symbCount = 2;
  Start(0, 0);
  expectHeld(0, 2);

  LX5AWHandle otherHandle = {};
  auto otherState = std::make_unique<LX5AWEngineState>();
  ASSERT_EQ(LX5AWSysInit(&otherHandle, otherState.get(), info(), 1, 16, 0), LX5_OK);
  info()->symbCount = 5;
  ASSERT_EQ(_LX5AWSearchSessionStart(&otherHandle, 0, 5, 0, 0), LX5_OK);
  expectHeld(0, 5);
  info()->symbCount = 2;
  // The other state has just entered all five positions. This start must remove positions 2 to 4
  // although its own previous segment did not contain them.
  Start(0, 0);
  expectHeld(0, 2);
  info()->moduleTable[1] = nullptr;  // the other state goes before the symbols
}

// The bounds outlive the session: four keys with one edit give a lower bound of 3, still readable
// after the session's own fields are cleared.
TEST_F(SearchSessionTest, EndClosesTheSessionAndKeepsItsBounds) {
  Type(u"abcd");
  Start(1, LX5AWSearchSpell);
  EXPECT_EQ(session().pFirstSymbol, &info()->symbs[0]);
  _LX5AWSearchSessionEnd(h());
  EXPECT_EQ(st()->bSessionKind, LX5AWSessionNone);
  EXPECT_EQ(session().pFirstSymbol, nullptr);
  EXPECT_EQ(session().dwInputLength, 0u);
  EXPECT_EQ(st()->wMinWordLength, 3);
}

// The buffer holds 64 symbols, so of the ten asked for from position 60 only 60 to 63 remain; the
// start succeeds with a length of 4 instead of failing.
TEST_F(SearchSessionTest, ASegmentPastTheLastRecordIsCut) {
  Type(std::u16string(64, u'a'));
  ASSERT_EQ(_LX5AWSearchSessionStart(h(), 60, 10, 1, LX5AWSearchSpell), LX5_OK);
  EXPECT_EQ(session().dwInputLength, 4u);
  EXPECT_EQ(session().dwFirstPosition, 60u);
}
