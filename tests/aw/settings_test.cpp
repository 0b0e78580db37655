// The engine settings: defaults, accepted ranges, the busy check before the range check,
// and rebuild marks only on a change.
#include "support/aw_fixture.h"

namespace {

// Runs the engine's setters and checks for each the returned status, the stored field and the list
// rebuild mark. Two tables, one of on/off pairs and one of value settings, feed loops that take
// each row through the same steps; settings with rules of their own have separate tests. The rows
// of a table share one engine, so a row must end with the busy state undone, or the setters of the
// next would be refused.
typedef LX5STATUS (*Switch)(LX5AWHandle *);

class SettingsTest : public ::testing::Test {
 protected:
  // GoogleTest makes a new fixture, and so a new engine, for each test, which is why defaults can
  // be read without a reset. A fatal failure here skips the test body.
  void SetUp() override { ASSERT_EQ(engine_.Start(), LX5_OK); }
  LX5AWEngineState *st() { return engine_.st(); }
  LX5AWHandle *h() { return engine_.h(); }
  // A mark set by one call is still there at the next check, so a test calls Unmark before the
  // call it wants to judge.
  bool Marked() { return st()->changeFlags.listRebuild != 0; }
  void Unmark() { st()->changeFlags.listRebuild = 0; }
  // A reselected word loaded with input typed: busy-checked setters answer 64.
  void MakeBusy() {
    // Setting reselLoaded back to 0 is enough to end the busy state; symbCount may stay at 1.
    engine_.symb->reselLoaded = 1;
    engine_.symb->symbCount = 1;
  }
  AwEngine engine_;
};

// The member pointer lets one loop read any u8 flag of the state. byDefault also decides which of
// the two calls must be a no-op on a fresh engine, and marks is false for a setting whose change
// leaves the list as it is.
struct FlagCase {
  const char *name;
  Switch set;
  Switch clear;
  u8 LX5AWEngineState::*field;
  u8 byDefault;
  bool marks;
};

// Three rows do not mark: IncrementalBuilds, ManualMode and NiceLatency. They are still expected
// to answer busy like the others, so marking and the busy check are independent.
const FlagCase kFlags[] = {
    {"DBStems", LX5AWSetDBStems, LX5AWClearDBStems, &LX5AWEngineState::bDBStems, 0, true},
    {"DBCompletion", LX5AWSetDBCompletion, LX5AWClearDBCompletion, &LX5AWEngineState::bDBCompletion,
     1, true},
    {"PostSort", LX5AWSetPostSort, LX5AWClearPostSort, &LX5AWEngineState::bPostSort, 0, true},
    {"LDBAutoSubstitution", LX5AWSetLDBAutoSubstitution, LX5AWClearLDBAutoSubstitution,
     &LX5AWEngineState::bLDBAutoSubstitution, 0, true},
    {"ExpandAutoSubstitutions", LX5AWSetExpandAutoSubstitutions, LX5AWClearExpandAutoSubstitutions,
     &LX5AWEngineState::bExpandAutoSubstitutions, 1, true},
    {"AutoSpace", LX5AWSetAutoSpace, LX5AWClearAutoSpace, &LX5AWEngineState::bAutoSpace, 0, true},
    {"IncrementalBuilds", LX5AWSetIncrementalBuilds, LX5AWClearIncrementalBuilds,
     &LX5AWEngineState::bIncrementalBuilds, 1, false},
    {"ManualMode", LX5AWSetContextBasedPredictionManualMode,
     LX5AWClearContextBasedPredictionManualMode, &LX5AWEngineState::bContextPredictionManualMode, 0,
     false},
    {"NiceLatency", LX5AWSetNiceLatency, LX5AWClearNiceLatency, &LX5AWEngineState::bNiceLatency, 0,
     false},
    {"FastAdaptation", LX5AWSetFastAdaptation, LX5AWClearFastAdaptation,
     &LX5AWEngineState::bFastAdaptation, 0, true},
    {"SpmScoring", LX5AWSetSpmScoring, LX5AWClearSpmScoring, &LX5AWEngineState::bSpmScoring, 1,
     true},
    {"ActiveLanguageSwitch", LX5AWSetActiveLanguageSwitch, LX5AWClearActiveLanguageSwitch,
     &LX5AWEngineState::bActiveLanguageSwitch, 1, true},
    {"DownshiftDefault", LX5SetDownshiftDefault, LX5ClearDownshiftDefault,
     &LX5AWEngineState::bDownshiftDefault, 1, true},
    {"DownshiftAllLDBWords", LX5SetDownshiftAllLDBWords, LX5ClearDownshiftAllLDBWords,
     &LX5AWEngineState::bDownshiftAllLDBWords, 0, true},
    {"SpaceSegmentation", LX5AWSetSpaceSegmentation, LX5AWClearSpaceSegmentation,
     &LX5AWEngineState::bSpaceSegmentation, 1, true},
    {"ContextBasedPrediction", LX5AWSetContextBasedPrediction, LX5AWClearContextBasedPrediction,
     &LX5AWEngineState::bContextBasedPrediction, 1, true},
};

}  // namespace

TEST_F(SettingsTest, FlagPairsHaveDefaultsAndMarkOnlyOnChange) {
  for (const FlagCase &c : kFlags) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(st()->*c.field, c.byDefault);
    // For DBCompletion, on by default, same is the set call and other the clear call; for DBStems,
    // off by default, it is the reverse.
    Switch same = c.byDefault ? c.set : c.clear;
    Switch other = c.byDefault ? c.clear : c.set;
    Unmark();
    EXPECT_EQ(same(h()), LX5_OK);
    EXPECT_FALSE(Marked());
    EXPECT_EQ(other(h()), LX5_OK);
    EXPECT_EQ(st()->*c.field, c.byDefault ? 0 : 1);
    EXPECT_EQ(Marked(), c.marks);
    // The mark of the first change has to go, or the repeated call could not be shown to leave it
    // alone.
    Unmark();
    EXPECT_EQ(other(h()), LX5_OK);
    EXPECT_FALSE(Marked());
    EXPECT_EQ(same(h()), LX5_OK);
    EXPECT_EQ(st()->*c.field, c.byDefault);

    // The busy call uses other, since same would leave the field at its default even if it were
    // carried out.
    MakeBusy();
    EXPECT_EQ(other(h()), LX5_ERR_BUSY);
    EXPECT_EQ(st()->*c.field, c.byDefault);
    engine_.symb->reselLoaded = 0;
    engine_.symb->symbCount = 0;
  }
}

TEST_F(SettingsTest, DefaultsOfTheFixedAndValueSettings) {
  EXPECT_EQ(st()->bNextWordListSize, 16);
  EXPECT_EQ(st()->bTopWordCount, 3);
  EXPECT_EQ(st()->eForcedSelLstMode, 0u);
  EXPECT_EQ(st()->eSelectionListMode, 1u);
  EXPECT_EQ(st()->wWordStemsPoint, 2);
  EXPECT_EQ(st()->wWordCompletionPoint, 4);
  EXPECT_EQ(st()->eSpellCorrectionMode, 1u);
  EXPECT_EQ(st()->eSpellCorrectionSearchFilter, 0u);
  EXPECT_EQ(st()->eSpellCorrectionTraceSearchFilter, 2u);
  EXPECT_EQ(st()->bDelayedReorderInput, 1);
  EXPECT_EQ(st()->bDelayedReorderOther, 1);
  EXPECT_EQ(st()->bNextWordPrediction, 1);
  EXPECT_EQ(st()->bNextWordNoTopWords, 0);
  EXPECT_EQ(st()->bNextWordPunctuation, 0);
  EXPECT_EQ(st()->bExactInList, 1);
  EXPECT_EQ(st()->bAutoAppendInList, 1);
  EXPECT_EQ(st()->bGDBEnabled, 1);
  EXPECT_EQ(st()->bUserAutoSubstitution, 0);
  EXPECT_EQ(st()->bSpellCorrectSecondaryLanguage, 0);
  EXPECT_EQ(st()->dwWeakWordExponent, 0u);
  EXPECT_EQ(st()->bPrimaryFence, 2);
  EXPECT_EQ(st()->bSecondaryFence, 2);
  EXPECT_EQ(st()->eAltMode, 0u);
  EXPECT_EQ(st()->bExplicitLearningInput, 0);
  // The six database switches start off, unlike bGDBEnabled above, so a test that needs a database
  // has to switch it on or attach it first.
  for (u8 LX5AWEngineState::*flag :
       {&LX5AWEngineState::bLDBEnabled, &LX5AWEngineState::bDLMEnabled,
        &LX5AWEngineState::bCDBEnabled, &LX5AWEngineState::bUDBEnabled,
        &LX5AWEngineState::bASDBEnabled, &LX5AWEngineState::bMDBEnabled}) {
    EXPECT_EQ(st()->*flag, 0);
  }
}

namespace {

// All setters are called through one u32 signature. An empty refused list means that the row has
// no value expected to fail the range check.
struct RangeCase {
  const char *name;
  LX5STATUS (*set)(LX5AWHandle *, u32);
  u32 (*get)(const LX5AWEngineState *);
  std::vector<u32> refused;
  std::vector<u32> accepted;
};

// The cast cuts the table's u32 to the setter's width before the setter sees it, so a row must
// stay within that width: 65536 would arrive here as 0, and 256 as 0 at the fences.
LX5STATUS SetStems(LX5AWHandle *h, u32 v) { return LX5AWSetWordStemsPoint(h, (u16)v); }
LX5STATUS SetCompletion(LX5AWHandle *h, u32 v) { return LX5AWSetWordCompletionPoint(h, (u16)v); }
LX5STATUS SetPrimaryFence(LX5AWHandle *h, u32 v) { return LX5AWSetPrimaryFence(h, (u8)v); }
LX5STATUS SetSecondaryFence(LX5AWHandle *h, u32 v) { return LX5AWSetSecondaryFence(h, (u8)v); }

// The ranges can have holes: the search filter takes 0 and 2 to 5 but not 1, the trace filter only
// 2 and 3. The getters of narrower fields spell out the u32 return type because a lambda converts
// to a function pointer only with exactly the same return type.
const RangeCase kRanges[] = {
    {"WordStemsPoint",
     SetStems,
     [](const LX5AWEngineState *s) -> u32 { return s->wWordStemsPoint; },
     {0, 65},
     {64, 1}},
    {"WordCompletionPoint",
     SetCompletion,
     [](const LX5AWEngineState *s) -> u32 { return s->wWordCompletionPoint; },
     {0, 65},
     {64, 1}},
    {"SearchFilter",
     LX5AWSetSpellCorrectionSearchFilter,
     [](const LX5AWEngineState *s) { return s->eSpellCorrectionSearchFilter; },
     {1, 6},
     {2, 3, 4, 5, 0}},
    {"TraceSearchFilter",
     LX5AWSetSpellCorrectionTraceSearchFilter,
     [](const LX5AWEngineState *s) { return s->eSpellCorrectionTraceSearchFilter; },
     {0, 1, 4},
     {3, 2}},
    {"SelectionListMode",
     LX5AWSetSelectionListMode,
     [](const LX5AWEngineState *s) { return s->eSelectionListMode; },
     {3},
     {0, 2, 1}},
    {"ForcedSelLstMode",
     _LX5AWSetSelectionListMode,
     [](const LX5AWEngineState *s) { return s->eForcedSelLstMode; },
     {4},
     {3, 1, 0}},
    {"AltMode",
     LX5AWSetAltMode,
     [](const LX5AWEngineState *s) { return s->eAltMode; },
     {2},
     {1, 0}},
    {"PrimaryFence",
     SetPrimaryFence,
     [](const LX5AWEngineState *s) -> u32 { return s->bPrimaryFence; },
     {},
     {255, 0, 2}},
    {"SecondaryFence",
     SetSecondaryFence,
     [](const LX5AWEngineState *s) -> u32 { return s->bSecondaryFence; },
     {},
     {7, 2}},
    {"WeakWordExponent",
     _LX5AWSetWeakWordExponent,
     [](const LX5AWEngineState *s) { return s->dwWeakWordExponent; },
     {},
     {1000, 0}},
};

}  // namespace

TEST_F(SettingsTest, ValueSettersRefuseOutOfRangeAndMarkOnChange) {
  for (const RangeCase &c : kRanges) {
    SCOPED_TRACE(c.name);
    // Refused values run before accepted ones, so this one reading holds for the whole refused
    // loop.
    u32 before = c.get(st());
    for (u32 v : c.refused) {
      Unmark();
      EXPECT_EQ(c.set(h(), v), LX5_ERR_PARAM) << v;
      EXPECT_EQ(c.get(st()), before);
      EXPECT_FALSE(Marked());
    }
    for (u32 v : c.accepted) {
      u32 old = c.get(st());
      Unmark();
      EXPECT_EQ(c.set(h(), v), LX5_OK) << v;
      EXPECT_EQ(c.get(st()), v);
      // In the table each value differs from the one before it, for example 2, 64, 1 for the stems
      // point, so a mark is expected at every step. The comparison keeps the check right for a row
      // that repeats a value.
      EXPECT_EQ(Marked(), old != v) << v;
    }
    // Busy comes before the range check.
    MakeBusy();
    // A refused value is passed where the row has one: the answer busy instead of a parameter
    // error then proves the order of the two checks.
    EXPECT_EQ(c.set(h(), c.refused.empty() ? 1 : c.refused[0]), LX5_ERR_BUSY);
    engine_.symb->reselLoaded = 0;
  }
}

TEST_F(SettingsTest, SpellCorrectionModeChecksModeThenFlag) {
  EXPECT_EQ(LX5AWSetSpellCorrectionMode(h(), 4, 0), LX5_ERR_PARAM);
  // Mode 0 is valid by itself, as the last call shows, but not together with the secondary
  // language flag. Both refusals must leave mode and flag untouched.
  EXPECT_EQ(LX5AWSetSpellCorrectionMode(h(), 0, 1), LX5_ERR_MODE);
  EXPECT_EQ(st()->eSpellCorrectionMode, 1u);
  EXPECT_EQ(st()->bSpellCorrectSecondaryLanguage, 0);
  EXPECT_EQ(LX5AWSetSpellCorrectionMode(h(), 3, 7), LX5_OK);
  EXPECT_EQ(st()->eSpellCorrectionMode, 3u);
  // The flag is stored as given, 7 and not 1, so code reading it has to test for nonzero.
  EXPECT_EQ(st()->bSpellCorrectSecondaryLanguage, 7);
  EXPECT_EQ(LX5AWSetSpellCorrectionMode(h(), 0, 0), LX5_OK);
  EXPECT_EQ(st()->eSpellCorrectionMode, 0u);
  EXPECT_EQ(st()->bSpellCorrectSecondaryLanguage, 0);
}

TEST_F(SettingsTest, NextWordPredictionKeepsItsOptionsWhenCleared) {
  Unmark();
  EXPECT_EQ(LX5AWSetNextWordPrediction(h(), 0, 0), LX5_OK);
  EXPECT_FALSE(Marked());
  // Prediction is on already, so this mark comes from the punctuation option alone. Here the 5 is
  // stored as 1, unlike the flag of the spell correction mode.
  EXPECT_EQ(LX5AWSetNextWordPrediction(h(), 5, 0), LX5_OK);
  EXPECT_TRUE(Marked());
  EXPECT_EQ(st()->bNextWordPunctuation, 1);
  EXPECT_EQ(st()->bNextWordNoTopWords, 0);
  EXPECT_EQ(LX5AWClearNextWordPrediction(h()), LX5_OK);
  EXPECT_EQ(st()->bNextWordPrediction, 0);
  EXPECT_EQ(st()->bNextWordPunctuation, 1);
}

TEST_F(SettingsTest, DelayedReorderAndExplicitLearningSkipTheBusyCheck) {
  MakeBusy();
  // A parameter error while busy shows that the range check still runs; only the busy check is
  // left out. 5 is the highest value accepted.
  EXPECT_EQ(LX5AWSetUDBDelayedReorder(h(), 6, 0), LX5_ERR_PARAM);
  EXPECT_EQ(LX5AWSetUDBDelayedReorder(h(), 5, 0), LX5_OK);
  u8 first = 9, second = 9;
  EXPECT_EQ(LX5AWGetUDBDelayedReorder(h(), &first, &second), LX5_OK);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(LX5AWGetUDBDelayedReorder(h(), &first, nullptr), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWSetExplicitLearning(h(), 3, 1), LX5_OK);
  EXPECT_EQ(LX5AWGetExplicitLearning(h(), &first, &second), LX5_OK);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(LX5AWGetExplicitLearning(h(), nullptr, &second), LX5_ERR_NULL);
  // There is no Unmark in this test: the mark is clear after the start and none of these calls
  // sets it.
  EXPECT_FALSE(Marked());
}

TEST_F(SettingsTest, DatabaseSwitchesMarkOnceAndIgnoreHighBits) {
  Unmark();
  // Bit 6 belongs to no switch: the call succeeds and changes nothing.
  EXPECT_EQ(LX5AWEnableDBs(h(), 0x40), LX5_OK);
  EXPECT_FALSE(Marked());
  EXPECT_EQ(LX5AWEnableDBs(h(), 0x03), LX5_OK);
  EXPECT_TRUE(Marked());
  EXPECT_EQ(st()->bLDBEnabled, 1);
  EXPECT_EQ(st()->bDLMEnabled, 1);
  EXPECT_EQ(st()->bCDBEnabled, 0);
  Unmark();
  EXPECT_EQ(LX5AWEnableDBs(h(), 0x01), LX5_OK);
  EXPECT_FALSE(Marked());
  // 0x3E is bits 1 to 5, so bit 0 stays on. The mark also proves that enabling 0x01 did not switch
  // off the DLM, as nothing else in this mask was on.
  EXPECT_EQ(LX5AWDisableDBs(h(), 0x3E), LX5_OK);
  EXPECT_TRUE(Marked());
  EXPECT_EQ(st()->bLDBEnabled, 1);
  EXPECT_EQ(st()->bDLMEnabled, 0);
}

TEST_F(SettingsTest, UserAutoSubstitutionNeedsAnAsdb) {
  EXPECT_EQ(LX5AWSetUserDefinedAutoSubstitution(h()), LX5_ERR_NO_ASDB);
  EXPECT_EQ(st()->bUserAutoSubstitution, 0);
  // Only the pointer matters for this switch; the zeroed bytes are just something to point at. The
  // iteration fields get values so that their reset can be seen.
  u8 asdb[16] = {};
  st()->pASDB = asdb;
  st()->pAsdbIterEntry = asdb;
  st()->wAsdbIterPos = 9;
  Unmark();
  EXPECT_EQ(LX5AWSetUserDefinedAutoSubstitution(h()), LX5_OK);
  EXPECT_EQ(st()->bUserAutoSubstitution, 1);
  EXPECT_TRUE(Marked());
  EXPECT_EQ(st()->pAsdbIterEntry, nullptr);
  EXPECT_EQ(st()->wAsdbIterPos, 0);
}

TEST_F(SettingsTest, ActiveLanguageSwitchResetsTheActiveLanguage) {
  st()->dwPrimaryLdb = 0x109;
  st()->dwCurrentLanguage = 0x10C;
  // The secondary language is made the active one, so that clearing the switch has something to
  // undo: current and previous both fall back to the primary 0x109.
  engine_.symb->secondaryLangCurrent = 1;
  EXPECT_EQ(LX5AWClearActiveLanguageSwitch(h()), LX5_OK);
  EXPECT_EQ(engine_.symb->secondaryLangCurrent, 0);
  EXPECT_EQ(st()->dwCurrentLanguage, 0x109u);
  EXPECT_EQ(st()->dwPreviousLanguage, 0x109u);
}

TEST_F(SettingsTest, ContextBasedPredictionActivatesTheDatabaseAgain) {
  engine_.AddLanguage(9);
  ASSERT_EQ(engine_.Bind(), LX5_OK);
  ASSERT_EQ(LX5AWLdbSetLanguage(h(), 9, 0), LX5_OK);
  // Binding and setting the language may have logged requests, so the log is emptied to count only
  // those of the two calls below. The id comes back as 0x109 although 9 was passed.
  engine_.requests.clear();
  EXPECT_EQ(LX5AWSetContextBasedPrediction(h()), LX5_OK);  // unchanged, yet activated
  EXPECT_EQ(LX5AWClearContextBasedPrediction(h()), LX5_OK);
  EXPECT_EQ(engine_.requests, (std::vector<u32>{0x109, 0x109}));
  EXPECT_EQ(engine_.handle.wLdbLoadedMarker, LX5InitMarker);
}

// The filter is read through the function and not from the field, because nice latency acts on the
// result: 0 becomes 5, 3 stays 3, and with the latency off the set value 2 comes out unchanged.
TEST_F(SettingsTest, NiceLatencyTurnsEveryFilterButThreeIntoFive) {
  EXPECT_EQ(_LX5AWGetSpellCorrectionSearchFilter(st()), 0);
  ASSERT_EQ(LX5AWSetNiceLatency(h()), LX5_OK);
  EXPECT_EQ(_LX5AWGetSpellCorrectionSearchFilter(st()), 5);
  ASSERT_EQ(LX5AWSetSpellCorrectionSearchFilter(h(), 3), LX5_OK);
  EXPECT_EQ(_LX5AWGetSpellCorrectionSearchFilter(st()), 3);
  ASSERT_EQ(LX5AWClearNiceLatency(h()), LX5_OK);
  ASSERT_EQ(LX5AWSetSpellCorrectionSearchFilter(h(), 2), LX5_OK);
  EXPECT_EQ(_LX5AWGetSpellCorrectionSearchFilter(st()), 2);
}
