// Setting up the symbol buffer, the change announcements and the diagnostic sequences.
#include "symb_fixture.h"

// Written without the fixture, whose SetUp would already have initialised the record.
TEST(WordSymbInit, RefusesNullAndChecksTheMarker) {
  EXPECT_EQ(LX5WordSymbInit(nullptr, 0), 9);
  EXPECT_EQ(_LX5CheckWordSymbInfo(nullptr), 9);
  // make_unique zeroes the record, so its marker is not the expected one and each call below must
  // refuse with 2 before it touches any symbols.
  auto info = std::make_unique<LX5WordSymbInfo>();
  EXPECT_EQ(_LX5CheckWordSymbInfo(info.get()), 2);
  EXPECT_EQ(LX5ClearAllSymbs(info.get()), 2);
  EXPECT_EQ(LX5ClearOneSymb(info.get()), 2);
  EXPECT_EQ(LX5AddExplicitSymb(info.get(), u'a', 0, 0, 255), 2);
  EXPECT_EQ(LX5DeleteSymbs(info.get(), 0, 1), 2);
  EXPECT_EQ(_LX5MoveSymbs(info.get(), 0, 1, 1), 2);
}

// Several defaults are not zero, so a record that is merely zeroed does not count as set up.
TEST_F(SymbBufferTest, SetupGivesTheDefaults) {
  EXPECT_EQ(info()->marker, 5160);
  EXPECT_EQ(_LX5CheckWordSymbInfo(info()), 0);
  EXPECT_EQ(info()->symbCount, 0);
  EXPECT_EQ(info()->postShiftMode, 3u);
  EXPECT_EQ(info()->blanksRefused, 1);
  EXPECT_EQ(info()->freeSymbols, 4u);
  EXPECT_EQ(info()->freeDoubleLetters, 4u);
  EXPECT_EQ(info()->history.newEntry, 1);
  EXPECT_EQ(info()->history.head, 0);
  EXPECT_EQ(info()->locale, 0u);
  EXPECT_EQ(info()->localeFixed, 0);
  EXPECT_EQ(info()->shiftState, 0u);
  EXPECT_EQ(info()->flags, 0u);
  // An unused history entry is told by more than zeros: bytes 8 and 9 hold 0xFF while byte 0 is 0.
  for (const SelLstHistoryEntry &entry : info()->history.ring) {
    EXPECT_EQ(entry.bytes[8], 0xFF);
    EXPECT_EQ(entry.bytes[9], 0xFF);
    EXPECT_EQ(entry.bytes[0], 0);
  }
  for (void *slot : info()->moduleTable) EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(info()->published.page.valid, 0);
  EXPECT_EQ(info()->tapmemo.store, nullptr);
}

// The second argument of LX5WordSymbInit asks for a reset. With 0, a record that already has its
// marker is left alone and the call still succeeds.
TEST_F(SymbBufferTest, InitKeepsASetUpRecordAndResetsOnlyWithoutEngines) {
  // Values that setup would overwrite, so that any unwanted reset shows.
  info()->symbCount = 3;
  info()->history.head = 7;
  EXPECT_EQ(LX5WordSymbInit(info(), 0), 0);
  EXPECT_EQ(info()->symbCount, 3);
  EXPECT_EQ(_LX5WordSymbSetup(info()), 0);
  EXPECT_EQ(info()->symbCount, 3);

  // One registered engine is enough to refuse the reset with status 1, and the refusal leaves both
  // the symbols and the marker in place.
  Register(LX5ModuleSlotChinese);
  EXPECT_EQ(LX5WordSymbInit(info(), 1), 1);
  EXPECT_EQ(info()->symbCount, 3);
  EXPECT_EQ(info()->marker, 5160);

  info()->moduleTable[LX5ModuleSlotChinese] = nullptr;
  EXPECT_EQ(LX5WordSymbInit(info(), 1), 0);
  EXPECT_EQ(info()->symbCount, 0);
  EXPECT_EQ(info()->history.head, 0);
  // The reset has to restore the 0xFF bytes too, not just zero the ring.
  EXPECT_EQ(info()->history.ring[5].bytes[8], 0xFF);
}

// The engines sit in slots 0, 2 and 5, so a walk over the table that stopped at the first empty
// slot would miss two of them.
TEST_F(SymbBufferTest, MarksReachEveryRegisteredEngine) {
  FakeEngineState *first = Register(0);
  FakeEngineState *chinese = Register(2);
  FakeEngineState *last = Register(5);

  _LX5MarkSymbChanged(info(), 63);
  _LX5MarkSymbLocked(info(), 4);
  for (FakeEngineState *e : {first, chinese, last}) {
    EXPECT_EQ(e->flags.symbChanged[63], 1);
    EXPECT_EQ(e->flags.symbLocked[4], 1);
    // The two marks use different indexes to show that locking position 4 does not also report it
    // as changed.
    EXPECT_EQ(e->flags.symbChanged[4], 0);
    EXPECT_EQ(e->flags.listRebuild, 1);
    EXPECT_EQ(e->flags.contextChanged, 0);
    EXPECT_EQ(e->flags.inputReplaced, 0);
  }
  // Without this, listRebuild would still be 1 from the marks above and the check for 0 below
  // would fail.
  ClearMarks();
  _LX5MarkContextChanged(info());
  _LX5MarkInputReplaced(info());
  for (FakeEngineState *e : {first, chinese, last}) {
    EXPECT_EQ(e->flags.contextChanged, 1);
    EXPECT_EQ(e->flags.inputReplaced, 1);
    EXPECT_EQ(e->flags.listRebuild, 0);
  }
  // The slots left empty stay untouched.
  EXPECT_EQ(engines_[1].flags.listRebuild, 0);
}

// The context and input-replaced marks leave the reselection flags as they are. The list rebuild,
// symbol changed and symbol locked marks clear both flags, so a reselected word no longer counts
// as loaded or unchanged after them.
TEST_F(SymbBufferTest, OnlyTheContextMarkKeepsAReselection) {
  using Mark = void (*)(LX5WordSymbInfo *);
  // The lambdas give all five marks one signature, as two of them also take a symbol index.
  const struct {
    Mark mark;
    bool keeps;
  } cases[] = {
      {[](LX5WordSymbInfo *i) { _LX5MarkContextChanged(i); }, true},
      {[](LX5WordSymbInfo *i) { _LX5MarkInputReplaced(i); }, true},
      {[](LX5WordSymbInfo *i) { _LX5MarkListRebuild(i); }, false},
      {[](LX5WordSymbInfo *i) { _LX5MarkSymbChanged(i, 0); }, false},
      {[](LX5WordSymbInfo *i) { _LX5MarkSymbLocked(i, 0); }, false},
  };
  for (const auto &c : cases) {
    // Set again for each row, because a mark that drops the reselection clears both flags.
    info()->reselLoaded = 1;
    info()->reselUnchanged = 1;
    c.mark(info());
    EXPECT_EQ(info()->reselLoaded, c.keeps ? 1 : 0);
    EXPECT_EQ(info()->reselUnchanged, c.keeps ? 1 : 0);
  }
}

namespace {

// Fills the buffer with symbols whose certain characters are the given text.
void FillCertain(LX5WordSymbInfo *info, const std::u16string &text) {
  // Only the count and the first certain character are written. Records past the count keep the
  // letters of the row before, so the queries must go by the count.
  info->symbCount = (u8)text.size();
  for (size_t i = 0; i < text.size(); ++i) info->symbs[i].alts[0].lower[0] = text[i];
}

}  // namespace

// Both sequences are exactly 32 symbols: 5 "q" and 27 "z" for the version, 7 "q" and 25 "z" for
// the other. The remaining rows miss by one thing each, such as a last letter "y", a total of 31,
// or 6 "q", and match neither.
TEST_F(SymbBufferTest, DiagnosticSequences) {
  const struct {
    std::u16string text;
    bool version;
    bool dlm;
  } cases[] = {
      {std::u16string(5, u'q') + std::u16string(27, u'z'), true, false},
      {std::u16string(7, u'q') + std::u16string(25, u'z'), false, true},
      {std::u16string(5, u'q') + std::u16string(26, u'z') + u'y', false, false},
      {std::u16string(32, u'q'), false, false},
      {std::u16string(5, u'q') + std::u16string(26, u'z'), false, false},
      {std::u16string(6, u'q') + std::u16string(26, u'z'), false, false},
  };
  for (const auto &c : cases) {
    FillCertain(info(), c.text);
    EXPECT_EQ(_LX5IsVersionRequest(info()), c.version) << c.text.size();
    EXPECT_EQ(_LX5IsDlmInfoRequest(info()), c.dlm) << c.text.size();
  }
}
