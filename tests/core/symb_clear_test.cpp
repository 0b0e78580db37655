// Clearing the input and backspace over symbols, key groups, trace runs and a reselected
// word.
#include "symb_fixture.h"

TEST_F(SymbBufferTest, BackspaceOnEmptyInputResetsTheWordState) {
  info()->shiftState = 1;
  info()->autoCapState = 1;
  info()->history.newEntry = 0;
  EXPECT_EQ(LX5ClearOneSymb(info()), 6);
  EXPECT_EQ(info()->shiftState, 0u);
  EXPECT_EQ(info()->autoCapState, 0u);
  EXPECT_EQ(info()->history.newEntry, 1);
  info()->shiftState = 2;
  EXPECT_EQ(LX5ClearOneSymb(info()), 6);
  EXPECT_EQ(info()->shiftState, 2u);  // caps lock stays
}

TEST_F(SymbBufferTest, BackspaceRemovesWholeKeyGroups) {
  const struct {
    const char16_t *typed;  // before the group
    const char16_t *group;
    u8 traceId;
    const char16_t *left;
  } cases[] = {
      {u"ab", u"hello", 1, u"ab"},  // a trace run after two letters
      {u"", u"hello", 1, u""},      // the trace alone: the whole input
      {u"x", u"com", 0, u"x"},      // a string key's characters
      {u"", u"com", 0, u""},
  };
  int row = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(row++);
    ASSERT_EQ(LX5ClearAllSymbs(info()), 0);
    Type(c.typed);
    TypeGroup(c.group, 3, c.traceId);
    ASSERT_EQ(LX5ClearOneSymb(info()), 0);
    EXPECT_EQ(Certain(), c.left);
    // Nothing of the removed records is left behind.
    for (u8 i = info()->symbCount; i < LX5MaxSymbs; ++i) {
      EXPECT_EQ(info()->symbs[i].keyGroup, 0);
      EXPECT_EQ(info()->symbs[i].traceId, 0);
      EXPECT_EQ(info()->symbs[i].altCount, 0);
    }
  }
  // Two groups of the same trace id but different groups: only the last goes.
  ASSERT_EQ(LX5ClearAllSymbs(info()), 0);
  TypeGroup(u"ab", 1, 1);
  TypeGroup(u"cd", 2, 2);
  ASSERT_EQ(LX5ClearOneSymb(info()), 0);
  EXPECT_EQ(Certain(), u"ab");
}

TEST_F(SymbBufferTest, BackspaceMarksAndCounts) {
  FakeEngineState *engine = Register(1);
  Type(u"abc");
  ClearMarks();
  ASSERT_EQ(LX5ClearOneSymb(info()), 0);
  EXPECT_EQ(Certain(), u"ab");
  EXPECT_EQ(engine->flags.listRebuild, 1);
  EXPECT_EQ(engine->flags.contextChanged, 0);
  EXPECT_EQ(info()->sourceSwitches, 1);
  EXPECT_EQ(info()->lastInputSource, 1u);
  ASSERT_EQ(LX5ClearOneSymb(info()), 0);
  EXPECT_EQ(info()->sourceSwitches, 1);  // backspace after backspace is no switch
  Type(u"b");
  ASSERT_EQ(LX5ClearOneSymb(info()), 0);
  EXPECT_EQ(info()->sourceSwitches, 2);

  // The last symbol: the input is cleared as a whole and the word ends.
  ASSERT_EQ(LX5ClearOneSymb(info()), 0);
  EXPECT_EQ(info()->symbCount, 0);
  EXPECT_EQ(engine->flags.contextChanged, 1);
  EXPECT_EQ(info()->sourceSwitches, 0);
  EXPECT_EQ(info()->lastInputSource, 0u);
}

TEST_F(SymbBufferTest, ClearAllEndsTheWord) {
  FakeEngineState *engine = Register(0);
  info()->finishedRingIndex = 4;
  TypeGroup(u"go", 1, 1);
  info()->shiftState = 1;
  info()->autoCapState = 2;
  info()->lowerAfterContext = 1;
  info()->symbsEdited = 1;
  info()->history.newEntry = 0;
  info()->reselectedWord.length = 2;
  info()->reselReleased = 1;
  ClearMarks();
  ASSERT_EQ(LX5ClearAllSymbs(info()), 0);
  EXPECT_EQ(info()->symbCount, 0);
  EXPECT_EQ(info()->symbs[0].altCount, 0);
  EXPECT_EQ(info()->finishedRing[4], 2u);
  EXPECT_EQ(info()->finishedRingIndex, 0);
  EXPECT_EQ(engine->flags.contextChanged, 1);
  EXPECT_EQ(engine->flags.listRebuild, 1);
  EXPECT_EQ(info()->shiftState, 0u);
  EXPECT_EQ(info()->autoCapState, 0u);
  EXPECT_EQ(info()->lowerAfterContext, 0);
  EXPECT_EQ(info()->symbsEdited, 0);
  EXPECT_EQ(info()->history.newEntry, 1);
  EXPECT_EQ(info()->reselectedWord.length, 0);
  EXPECT_EQ(info()->reselReleased, 0);

  Type(u"go");
  ASSERT_EQ(LX5ClearAllSymbs(info()), 0);
  EXPECT_EQ(info()->finishedRing[0], 1u);
  // Clearing an empty input records nothing.
  ASSERT_EQ(LX5ClearAllSymbs(info()), 0);
  EXPECT_EQ(info()->finishedRingIndex, 1);
}

namespace {

void LoadReselectedWord(LX5WordSymbInfo *info, const std::u16string &word, bool unchanged) {
  info->reselectedWord.length = (u16)word.size();
  for (size_t i = 0; i < word.size(); ++i) info->reselectedWord.units[i] = word[i];
  info->reselLoaded = 1;
  info->reselUnchanged = unchanged ? 1 : 0;
}

}  // namespace

TEST_F(SymbBufferTest, BackspaceOnAReselectedWord) {
  Type(u"tha");
  LoadReselectedWord(info(), u"that", true);
  EXPECT_EQ(LX5ClearOneSymb(info()), 34);
  EXPECT_EQ(info()->symbCount, 3);

  // An ambiguous input is rebuilt from the word, whose last character then goes.
  info()->reselUnchanged = 0;
  info()->symbs[1].inputMode = LX5InputModeAmbiguous;
  ASSERT_EQ(LX5ClearOneSymb(info()), 0);
  EXPECT_EQ(Certain(), u"tha");
  EXPECT_EQ(info()->symbs[1].inputMode, (u32)LX5InputModeExplicit);
  EXPECT_EQ(info()->reselLoaded, 0);
  EXPECT_EQ(info()->reselReleased, 1);
  EXPECT_EQ(info()->reselReleasedNoKey, 1);
  EXPECT_EQ(info()->reselectedWord.length, 0);

  // An unambiguous input shorter than the word is completed by it first.
  ASSERT_EQ(LX5ClearAllSymbs(info()), 0);
  const u16 t[] = {u't'}, h[] = {u'h'};
  const u8 w[] = {1};
  ASSERT_EQ(LX5AddCustomSymbolSet(info(), t, w, 1, 0, 0, 255), 0);
  ASSERT_EQ(LX5AddCustomSymbolSet(info(), h, w, 1, 0, 0, 255), 0);
  LoadReselectedWord(info(), u"then", false);
  ASSERT_EQ(LX5ClearOneSymb(info()), 0);
  EXPECT_EQ(Certain(), u"the");
  EXPECT_EQ(info()->reselReleased, 1);

  // A word that cannot be rebuilt empties the input, and backspace stops there.
  ASSERT_EQ(LX5ClearAllSymbs(info()), 0);
  Type(u"ab");
  info()->symbs[0].inputMode = LX5InputModeAmbiguous;
  LoadReselectedWord(info(), u"a b", false);
  EXPECT_EQ(LX5ClearOneSymb(info()), 0);
  EXPECT_EQ(info()->symbCount, 0);
}

TEST_F(SymbBufferTest, BackspaceOnAOneLetterReselectedWordClearsIt) {
  const struct {
    const char *name;
    u32 inputMode;
    bool unchanged;
  } cases[] = {
      {"explicit, unchanged", LX5InputModeExplicit, true},
      {"ambiguous, unchanged", LX5InputModeAmbiguous, true},
      {"ambiguous, changed", LX5InputModeAmbiguous, false},
      {"one key, unchanged", LX5InputModeKey, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(LX5ClearAllSymbs(info()), 0);
    Type(u"a");
    info()->symbs[0].inputMode = c.inputMode;
    LoadReselectedWord(info(), u"a", c.unchanged);
    ASSERT_EQ(LX5ClearOneSymb(info()), 0);
    EXPECT_EQ(info()->symbCount, 0);
    EXPECT_EQ(info()->reselLoaded, 0);
    EXPECT_EQ(info()->reselUnchanged, 0);
    EXPECT_EQ(info()->reselectedWord.length, 0);
    EXPECT_EQ(LX5ClearOneSymb(info()), 6) << "nothing is left to take";
  }
}

TEST_F(SymbBufferTest, InputKindQueries) {
  EXPECT_FALSE(_LX5HasTraceInput(nullptr));
  EXPECT_FALSE(_LX5HasAmbiguousInput(info()));
  EXPECT_TRUE(_LX5IsUnambiguousInput(info()));  // nothing typed
  Type(u"ab");
  EXPECT_FALSE(_LX5HasAmbiguousInput(info()));
  EXPECT_FALSE(_LX5IsUnambiguousInput(info()));  // explicit, not key input
  const u16 chars[] = {u'c', u'v'};
  const u8 equal[] = {3, 3}, differ[] = {5, 3};
  ASSERT_EQ(LX5ClearAllSymbs(info()), 0);
  ASSERT_EQ(LX5AddCustomSymbolSet(info(), chars, equal, 2, 0, 0, 255), 0);
  EXPECT_TRUE(_LX5IsUnambiguousInput(info()));
  EXPECT_FALSE(_LX5HasAmbiguousInput(info()));
  ASSERT_EQ(LX5AddCustomSymbolSet(info(), chars, differ, 2, 0, 0, 255), 0);
  EXPECT_TRUE(_LX5HasAmbiguousInput(info()));
  // An alternative of another weight that is flagged does not make it ambiguous.
  info()->symbs[1].inputMode = LX5InputModeKey;
  info()->symbs[1].alts[1].flag = 1;
  EXPECT_FALSE(_LX5HasAmbiguousInput(info()));
  info()->symbs[1].alts[1].flag = 0;
  EXPECT_TRUE(_LX5HasAmbiguousInput(info()));
  EXPECT_FALSE(_LX5HasTraceInput(info()));
  info()->symbs[0].traceId = 3;
  EXPECT_TRUE(_LX5HasTraceInput(info()));
  EXPECT_FALSE(_LX5IsUnambiguousInput(info()));
}
