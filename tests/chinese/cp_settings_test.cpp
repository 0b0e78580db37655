// Input modes, context, feature switches, the special-phrase engine link and the byte
// routines of the Chinese engine.
#include "chinese/cp_internal.h"
#include "cp_fixture.h"
#include "support/aw_fixture.h"

namespace {

// An open database with a stale-able list: a built list of three items, nothing pending.
class CpSettingsTest : public ::testing::Test {
 protected:
  void Open(const kv4cpldb::Database &db) {
    ASSERT_EQ(engine_.Open(BuildImage(db)), LX5_OK);
    PretendBuilt();
  }
  // Writes the record's fields directly instead of running a build. The counts are nonzero and the
  // flag is 0, so ListStale is false right after this call and a later reset shows in each field.
  void PretendBuilt() {
    LX5CPEngineRecord *r = engine_.rec();
    r->phraseList.count = 3;
    r->builtLength = 2;
    r->selections.count = 1;
    r->changeFlags.contextChanged = 0;
  }
  // Stale means all three at once: no phrases, no built length and the flag raised. A list that is
  // only emptied does not pass, and the selections are left to separate checks.
  bool ListStale() const {
    const LX5CPEngineRecord *r = engine_.record.get();
    return r->phraseList.count == 0 && r->builtLength == 0 && r->changeFlags.contextChanged == 1;
  }
  LX5CPEngineRecord *rec() { return engine_.rec(); }
  CpEngine engine_;
};

}  // namespace

TEST_F(CpSettingsTest, AModeWithoutItsBlockIsRefusedButStillDropsTheList) {
  Open(SampleDatabase(Spellings::Pinyin));
  // The refusal comes with two effects to tell apart: the stored mode stays pinyin, while the list
  // and the selections are dropped as they are on a successful switch.
  EXPECT_EQ(LX5CPSetInputMode(rec(), LX5CPModeCangjie), LX5_ERR_MODE);
  EXPECT_EQ(rec()->inputMode, LX5CPModePinyin);
  EXPECT_TRUE(ListStale());
  EXPECT_EQ(rec()->selections.count, 0);

  PretendBuilt();
  EXPECT_EQ(LX5CPSetInputMode(rec(), LX5CPModeBpmf), LX5_ERR_MODE);
  EXPECT_TRUE(ListStale());

  // A value above 5 clears nothing.
  PretendBuilt();
  // The range check comes before the reset, so this error leaves the list, the selections and the
  // flag as PretendBuilt set them, unlike LX5_ERR_MODE above.
  EXPECT_EQ(LX5CPSetInputMode(rec(), 6), LX5_ERR_PARAM);
  EXPECT_EQ(rec()->phraseList.count, 3);
  EXPECT_EQ(rec()->selections.count, 1);
  EXPECT_EQ(rec()->changeFlags.contextChanged, 0);
}

TEST_F(CpSettingsTest, ModesWithTheirBlocksAreStoredAndClearTheContext) {
  Open(FullDatabase());
  const u16 text[] = {u'你', u'好'};
  const struct {
    u32 mode;
  } modes[] = {{LX5CPModePinyin},       {LX5CPModeBpmf},    {LX5CPModeStroke},
               {LX5CPModeDoublePinyin}, {LX5CPModeCangjie}, {LX5CPModeQuickCangjie}};
  for (const auto &m : modes) {
    // Each pass needs a filled context, or the zero length checked below would prove nothing. This
    // call also makes the list stale, so PretendBuilt has to follow it.
    ASSERT_EQ(LX5CPSetContext(rec(), text, 2), LX5_OK);
    rec()->strokeKeys.componentCode = 0xE000;
    rec()->strokeKeys.componentStrokes = 3;
    PretendBuilt();
    EXPECT_EQ(LX5CPSetInputMode(rec(), m.mode), LX5_OK) << m.mode;
    EXPECT_EQ(rec()->inputMode, m.mode);
    EXPECT_TRUE(ListStale());
    EXPECT_EQ(rec()->context.lengths[0], 0);
    // The component fields are checked for stroke mode only; the test says nothing about their
    // values after a switch to another mode.
    if (m.mode == LX5CPModeStroke) {
      EXPECT_EQ(rec()->strokeKeys.componentCode, 0);
      EXPECT_EQ(rec()->strokeKeys.componentStrokes, 0);
    }
  }
}

TEST_F(CpSettingsTest, CangjieModesCacheTheBlockHeader) {
  Open(FullDatabase());
  ASSERT_EQ(LX5CPSetInputMode(rec(), LX5CPModeQuickCangjie), LX5_OK);
  const LX5CPCangjieCache &cache = rec()->cangjie;
  EXPECT_EQ(cache.firstByte, 0xC1);
  EXPECT_EQ(cache.secondByte, 0xC2);
  EXPECT_EQ(cache.recordCount, 1u);
  // The index holds running record positions. With one record, under L, entry 11 is 0 and entry 12
  // is 1, so L covers records 0 up to but not including 1. Entry 26 closes the table and equals
  // the record count.
  EXPECT_EQ(cache.letterIndex['L' - 'A'], 0);
  EXPECT_EQ(cache.letterIndex['L' - 'A' + 1], 1);
  EXPECT_EQ(cache.letterIndex[26], 1);
  // The end offset is exclusive: 69 - 62 leaves 7 bytes for the single record.
  EXPECT_EQ(cache.recordsOffset, 62u);
  EXPECT_EQ(cache.recordsEnd, 69u);
}

TEST_F(CpSettingsTest, ContextKeepsTheLastThreeUnitsAsSingleCharacters) {
  Open(SampleDatabase());
  const u16 five[] = {u'一', u'二', u'三', u'四', u'五'};
  EXPECT_EQ(LX5CPSetContext(rec(), five, 5), LX5_OK);
  const LX5CPContextBuffer &context = rec()->context;
  // Of five units the first two are dropped, so inputs 2 to 4 land in slots 0 to 2. Each is an
  // entry of length 1, and a length of 0 ends the entries.
  EXPECT_EQ(context.chars[0], u'三');
  EXPECT_EQ(context.chars[1], u'四');
  EXPECT_EQ(context.chars[2], u'五');
  EXPECT_EQ(std::vector<u8>(context.lengths, context.lengths + 4), (std::vector<u8>{1, 1, 1, 0}));
  EXPECT_EQ(context.hostSet, 1);
  EXPECT_TRUE(ListStale());

  // A shorter context replaces the longer one entirely. The third length must return to 0, or the
  // unit left from the previous call would still count.
  EXPECT_EQ(LX5CPSetContext(rec(), five, 2), LX5_OK);
  EXPECT_EQ(context.chars[0], u'一');
  EXPECT_EQ(std::vector<u8>(context.lengths, context.lengths + 3), (std::vector<u8>{1, 1, 0}));

  PretendBuilt();
  // A null pointer is accepted with a count of 0 and acts as a clear, which also resets hostSet;
  // with a count of 1 it is a parameter error.
  EXPECT_EQ(LX5CPSetContext(rec(), nullptr, 0), LX5_OK);
  EXPECT_EQ(context.lengths[0], 0);
  EXPECT_EQ(context.hostSet, 0);
  EXPECT_TRUE(ListStale());

  EXPECT_EQ(LX5CPSetContext(rec(), nullptr, 1), LX5_ERR_PARAM);
  ASSERT_EQ(LX5CPSetContext(rec(), five, 1), LX5_OK);
  PretendBuilt();
  EXPECT_EQ(LX5CPClearContext(rec()), LX5_OK);
  EXPECT_EQ(context.lengths[0], 0);
  EXPECT_TRUE(ListStale());
}

TEST_F(CpSettingsTest, SwitchesChangeTheirBitAndMakeTheListStaleOnlyOnAChange) {
  Open(FullDatabase(Spellings::Pinyin));
  const struct {
    LX5STATUS (*set)(LX5CPEngineRecord *);
    LX5STATUS (*clear)(LX5CPEngineRecord *);
    u8 bit;
  } switches[] = {
      {LX5CPSetSmartPunct, LX5CPClearSmartPunct, 0x02},
      {LX5CPSetNameInput, LX5CPClearNameInput, 0x04},
      {LX5CPSetPartialSpell, LX5CPClearPartialSpell, 0x08},
      {LX5CPSetCommonChar, LX5CPClearCommonChar, 0x10},
      {LX5CPSetALM, LX5CPClearALM, 0x80},
  };
  for (const auto &s : switches) {
    SCOPED_TRACE(s.bit);
    // Puts the switch on whatever its default was, so that the next set is certain to be a repeat.
    ASSERT_EQ(s.set(rec()), LX5_OK);
    // Already on: nothing changes.
    PretendBuilt();
    EXPECT_EQ(s.set(rec()), LX5_OK);
    EXPECT_EQ(rec()->phraseList.count, 3);
    EXPECT_EQ(rec()->changeFlags.contextChanged, 0);

    EXPECT_EQ(s.clear(rec()), LX5_OK);
    EXPECT_EQ(rec()->featureSwitches & s.bit, 0);
    EXPECT_TRUE(ListStale());
    // The clear has just made the list stale, so it is rebuilt here to show that a repeated clear
    // leaves it alone.
    PretendBuilt();
    EXPECT_EQ(s.clear(rec()), LX5_OK);
    EXPECT_EQ(rec()->phraseList.count, 3);

    EXPECT_EQ(s.set(rec()), LX5_OK);
    EXPECT_EQ(rec()->featureSwitches & s.bit, s.bit);
    EXPECT_TRUE(ListStale());
  }
}

TEST_F(CpSettingsTest, ComponentAndFullSentenceSwitchesMatterOnlyInSomeModes) {
  Open(FullDatabase(Spellings::Pinyin));
  // Component matching: a change makes the list stale in stroke mode only.
  PretendBuilt();
  EXPECT_EQ(LX5CPClearComponent(rec()), LX5_OK);
  EXPECT_EQ(rec()->featureSwitches & 0x01, 0);
  EXPECT_EQ(rec()->phraseList.count, 3);
  ASSERT_EQ(LX5CPSetInputMode(rec(), LX5CPModeStroke), LX5_OK);
  // The mode switch itself made the list stale. Without this reset the check below would pass even
  // if the component switch did nothing.
  PretendBuilt();
  EXPECT_EQ(LX5CPSetComponent(rec()), LX5_OK);
  EXPECT_TRUE(ListStale());

  // Full sentence: in stroke mode only the bit; in pinyin the list is emptied, not stale.
  PretendBuilt();
  EXPECT_EQ(LX5CPClearFullSentence(rec()), LX5_OK);
  EXPECT_EQ(rec()->featureSwitches & 0x20, 0);
  EXPECT_EQ(rec()->phraseList.count, 3);
  ASSERT_EQ(LX5CPSetInputMode(rec(), LX5CPModePinyin), LX5_OK);
  PretendBuilt();
  EXPECT_EQ(LX5CPSetFullSentence(rec()), LX5_OK);
  EXPECT_EQ(rec()->featureSwitches & 0x20, 0x20);
  EXPECT_EQ(rec()->phraseList.count, 0);
  // The built length and the flag keep their values, so ListStale would be false here; that is why
  // the three fields are checked one by one.
  EXPECT_EQ(rec()->builtLength, 2);
  EXPECT_EQ(rec()->changeFlags.contextChanged, 0);
}

TEST_F(CpSettingsTest, PartialSpellingHasItsOwnBitInBpmfAndNoneInDoublePinyin) {
  Open(FullDatabase(Spellings::Both));
  ASSERT_EQ(rec()->inputMode, LX5CPModeBpmf);
  EXPECT_EQ(LX5CPSetPartialSpell(rec()), LX5_OK);
  // 0x48 is 0x40 and 0x08 together. Clearing in this mode removes 0x40 and leaves 0x08, so the two
  // settings are kept apart in one byte.
  EXPECT_EQ(rec()->featureSwitches & 0x48, 0x48);
  EXPECT_EQ(LX5CPClearPartialSpell(rec()), LX5_OK);
  EXPECT_EQ(rec()->featureSwitches & 0x48, 0x08);

  ASSERT_EQ(LX5CPSetInputMode(rec(), LX5CPModeDoublePinyin), LX5_OK);
  PretendBuilt();
  // The call succeeds but changes neither bit, and the built list survives.
  EXPECT_EQ(LX5CPClearPartialSpell(rec()), LX5_OK);
  EXPECT_EQ(rec()->featureSwitches & 0x48, 0x08);
  EXPECT_EQ(rec()->phraseList.count, 3);
}

TEST_F(CpSettingsTest, TableSwitchesNeedTheirTablesAndStartOffWithoutThem) {
  Open(SampleDatabase());
  // Neither a context common-character table nor a name table: both bits cleared.
  EXPECT_EQ(rec()->featureSwitches, 0xBB & ~0x10);
  EXPECT_EQ(LX5CPSetCommonChar(rec()), LX5_ERR_CP_NO_BLOCK);
  EXPECT_EQ(LX5CPSetNameInput(rec()), LX5_ERR_CP_NO_BLOCK);
  EXPECT_EQ(rec()->featureSwitches & 0x14, 0);
  // Only switching on needs the table; switching off succeeds without it.
  EXPECT_EQ(LX5CPClearCommonChar(rec()), LX5_OK);

  CpEngine full;
  ASSERT_EQ(full.Open(BuildImage(FullDatabase())), LX5_OK);
  EXPECT_EQ(full.rec()->featureSwitches, 0xBB);
}

TEST(CpSetAW, LinksOnlyAStartedEngineWithADatabaseCallback) {
  CpEngine e;
  ASSERT_EQ(e.Start(), LX5_OK);
  AwEngine aw;
  EXPECT_EQ(LX5CPSetAW(e.rec(), aw.h()), LX5_ERR_PARAM);
  ASSERT_EQ(aw.Start(), LX5_OK);
  EXPECT_EQ(LX5CPSetAW(e.rec(), aw.h()), LX5_ERR_PARAM);
  ASSERT_EQ(aw.Bind(), LX5_OK);
  // Lowered first, so that the raised flag below can only come from the link.
  e.rec()->changeFlags.contextChanged = 0;
  EXPECT_EQ(LX5CPSetAW(e.rec(), aw.h()), LX5_OK);
  EXPECT_EQ(e.rec()->specialPhraseEngine.get(), aw.h());
  EXPECT_EQ(e.rec()->changeFlags.contextChanged, 1);
  // Null is a valid argument and removes the link, whereas an engine that is not ready is refused.
  EXPECT_EQ(LX5CPSetAW(e.rec(), nullptr), LX5_OK);
  EXPECT_EQ(e.rec()->specialPhraseEngine.get(), nullptr);
}

TEST(CpByteRoutines, StoresCopiesComparesAndTests) {
  u8 buffer[6] = {};
  // The high byte is stored first, and the pointer returned is the one passed in, not one moved
  // past the written bytes.
  EXPECT_EQ(LX5_CP_WriteU16(buffer, 0x1234), buffer);
  EXPECT_EQ(LX5_CP_WriteU32(buffer + 2, 0xA1B2C3D4), buffer + 2);
  EXPECT_EQ(std::vector<u8>(buffer, buffer + 6),
            (std::vector<u8>{0x12, 0x34, 0xA1, 0xB2, 0xC3, 0xD4}));

  // Overlapping copies in both directions.
  u8 row[6] = {1, 2, 3, 4, 5, 6};
  // The target lies above the source, so the copy must run from the end. Running forward would
  // read bytes already overwritten and give 1 2 1 2 1 2.
  LX5_CP_ByteMove(row + 2, row, 4);
  EXPECT_EQ(std::vector<u8>(row, row + 6), (std::vector<u8>{1, 2, 1, 2, 3, 4}));
  // Now the target lies below the source and the copy must run forward; from the end it would
  // spread the last 4 over the whole row.
  LX5_CP_ByteMove(row, row + 1, 5);
  EXPECT_EQ(std::vector<u8>(row, row + 6), (std::vector<u8>{2, 1, 2, 3, 4, 4}));

  const u8 high[] = {1, 0x80};
  const u8 low[] = {1, 0x7F};
  // Bytes compare as unsigned: 0x80 is above 0x7F, though as a signed byte it would be negative.
  // With a length of 1 the differing byte is not reached.
  EXPECT_EQ(LX5_CP_MemCmp(high, low, 2), 1);
  EXPECT_EQ(LX5_CP_MemCmp(low, high, 2), -1);
  EXPECT_EQ(LX5_CP_MemCmp(high, low, 1), 0);

  const u16 ids[] = {1, 2, 0xFFFF};
  EXPECT_EQ(_LX5_CP_AllIdsValid(ids, 2), 1);
  // 0xFFFF is the invalid id, and it counts only when the given length reaches it.
  EXPECT_EQ(_LX5_CP_AllIdsValid(ids, 3), 0);
}

TEST(CpByteRoutines, TraceInputNeedsMoreThanOneSymbol) {
  CpEngine e;
  ASSERT_EQ(e.Start(), LX5_OK);
  ASSERT_EQ(LX5AddExplicitSymb(e.symb.get(), u'a', 0, 0, LX5NoLockIndex), LX5_OK);
  e.symb->symbs[0].traceId = 1;
  EXPECT_FALSE(LX5_CP_InputContainsTrace(e.rec()));
  ASSERT_EQ(LX5AddExplicitSymb(e.symb.get(), u'b', 0, 0, LX5NoLockIndex), LX5_OK);
  // The first symbol's trace id has not changed since the check above; only the symbol count went
  // from 1 to 2. Clearing that id then shows that two symbols without a trace are not enough.
  EXPECT_TRUE(LX5_CP_InputContainsTrace(e.rec()));
  e.symb->symbs[0].traceId = 0;
  EXPECT_FALSE(LX5_CP_InputContainsTrace(e.rec()));
}
