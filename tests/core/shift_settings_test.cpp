// Shift, caps lock and next-locking, the locale, the input settings with their busy test,
// and the queries about the kind of input typed.
#include <functional>
#include <vector>

#include "symb_build.h"
#include "symb_fixture.h"

namespace {

// A plain pointer is enough for the three shift calls, which take nothing but the record.
typedef LX5STATUS (*ShiftCall)(LX5WordSymbInfo *);
// The wider tables need std::function, because some of their entries are lambdas and one of them
// captures a local variable.
typedef std::function<LX5STATUS(LX5WordSymbInfo *)> SymbCall;
typedef std::vector<std::pair<const char *, SymbCall>> NamedCalls;

// One call and the state expected after it. The state is carried from step to step.
struct ShiftStep {
  const char *name;
  ShiftCall call;
  // Bit 2 is shift and bit 4 is caps lock, and they are never both set in these steps.
  u32 flags;       // shift bits after the call
  // 0 for none, 1 for shift, 2 for caps lock. These are not the same numbers as the flag bits.
  u32 shiftState;
  bool marked;     // context change announced
};

}  // namespace

TEST_F(SymbBufferTest, ShiftTransitionsMarkTheContextOnlyWhenTheFlagsChange) {
  FakeEngineState *engine = Register(0);
  // The order matters, since each step starts from the state the last one left. "shift from caps"
  // expects a mark only because caps lock is on by then, so that the bits go from 4 to 2.
  const ShiftStep steps[] = {
      {"shift", LX5SetShift, 2, 1, true},
      {"shift again", LX5SetShift, 2, 1, false},
      {"caps", LX5SetCapsLock, 4, 2, true},
      {"caps again", LX5SetCapsLock, 4, 2, false},
      {"shift from caps", LX5SetShift, 2, 1, true},
      {"unshift", LX5SetUnShift, 0, 0, true},
      {"unshift again", LX5SetUnShift, 0, 0, false},
      {"caps from none", LX5SetCapsLock, 4, 2, true},
      {"unshift from caps", LX5SetUnShift, 0, 0, true},
  };
  // Set beforehand so that the check after the loop can tell whether any of the marks dropped the
  // word.
  info()->reselLoaded = 1;
  for (const ShiftStep &step : steps) {
    SCOPED_TRACE(step.name);
    // Without this, a mark left by an earlier step would hide that a repeated call announces
    // nothing.
    ClearMarks();
    ASSERT_EQ(step.call(info()), 0);
    // The mask 6 picks the shift and caps lock bits and leaves out bit 1, next-locking.
    EXPECT_EQ(info()->flags & 6u, step.flags);
    EXPECT_EQ(info()->shiftState, step.shiftState);
    EXPECT_EQ(engine->flags.contextChanged, step.marked ? 1 : 0);
    EXPECT_EQ(engine->flags.listRebuild, 0);
  }
  // A context change keeps a loaded reselected word.
  EXPECT_EQ(info()->reselLoaded, 1);
}

TEST_F(SymbBufferTest, ShiftStateFollowsTheFlagsEvenWhenOnlyTheStateDiffers) {
  // A symbol added with shift copies its state into the buffer without touching the flags;
  // unshifting then changes no flag and announces nothing, but the state follows the flags.
  FakeEngineState *engine = Register(1);
  // Only the state is set, and the shift bits are still 0. This is the mismatch the test is about.
  info()->shiftState = 1;
  info()->lowerAfterContext = 1;
  ASSERT_EQ(LX5SetUnShift(info()), 0);
  EXPECT_EQ(info()->shiftState, 0u);
  // The hint is cleared because the state was shifted, even though no flag bit changed.
  EXPECT_EQ(info()->lowerAfterContext, 0);
  EXPECT_EQ(engine->flags.contextChanged, 0);
}

TEST_F(SymbBufferTest, ShiftCallsUpdateAutoCapAndLowerAfterContext) {
  // Shift turns a pending auto-capitalisation into "pending and shifted".
  info()->autoCapState = 1;
  info()->lowerAfterContext = 1;
  ASSERT_EQ(LX5SetShift(info()), 0);
  EXPECT_EQ(info()->autoCapState, 2u);
  EXPECT_EQ(info()->lowerAfterContext, 0);
  info()->autoCapState = 0;
  ASSERT_EQ(LX5SetShift(info()), 0);
  // Shift alone starts no auto-capitalisation: 1 becomes 2, but 0 stays 0.
  EXPECT_EQ(info()->autoCapState, 0u);

  // Unshift clears auto-cap only on an empty input, lower-after-context only when shifted.
  info()->autoCapState = 2;
  // One symbol makes the input non-empty, which is what protects the auto-cap state from the next
  // unshift.
  PutSymb(info(), {u"a"});
  info()->lowerAfterContext = 1;
  // The buffer is still shifted from the calls above, so this unshift is a real change and clears
  // the hint.
  ASSERT_EQ(LX5SetUnShift(info()), 0);
  EXPECT_EQ(info()->autoCapState, 2u);
  EXPECT_EQ(info()->lowerAfterContext, 0);
  info()->lowerAfterContext = 1;
  // Nothing is shifted any more, so the same call now leaves the hint alone.
  ASSERT_EQ(LX5SetUnShift(info()), 0);
  EXPECT_EQ(info()->lowerAfterContext, 1);
  // Setting the count directly empties the input without running the clearing code, which might
  // touch the state under test.
  info()->symbCount = 0;
  ASSERT_EQ(LX5SetUnShift(info()), 0);
  EXPECT_EQ(info()->autoCapState, 0u);

  // Caps lock clears both always.
  info()->autoCapState = 1;
  info()->lowerAfterContext = 1;
  ASSERT_EQ(LX5SetCapsLock(info()), 0);
  EXPECT_EQ(info()->autoCapState, 0u);
  EXPECT_EQ(info()->lowerAfterContext, 0);
}

TEST_F(SymbBufferTest, NextLockingIsItsOwnBitAndAnnouncesNothing) {
  FakeEngineState *engine = Register(0);
  ASSERT_EQ(LX5SetCapsLock(info()), 0);
  // Caps lock has just announced a change. The mark is wiped so that only the next-locking calls
  // can set it.
  ClearMarks();
  ASSERT_EQ(LX5SetNextLocking(info()), 0);
  // 5 is caps lock 4 plus next-locking 1. After the shift below it is 3, shift 2 plus the same
  // bit, so shift calls keep next-locking.
  EXPECT_EQ(info()->flags, 5u);
  ASSERT_EQ(LX5SetShift(info()), 0);
  EXPECT_EQ(info()->flags, 3u);
  // The shift call above announced its own change, and that mark must not be charged to
  // next-locking.
  ClearMarks();
  ASSERT_EQ(LX5ClearNextLocking(info()), 0);
  EXPECT_EQ(info()->flags, 2u);
  EXPECT_EQ(info()->shiftState, 1u);
  ASSERT_EQ(LX5SetNextLocking(info()), 0);
  EXPECT_EQ(engine->flags.contextChanged, 0);
  EXPECT_EQ(engine->flags.listRebuild, 0);
}

TEST_F(SymbBufferTest, AFixedLocaleOverridesTheEnginesDefault) {
  // 99 is a start value that shows the call really writes the 0 of a record without a locale.
  LX5LanguageId locale = 99;
  ASSERT_EQ(LX5GetLocale(info(), &locale), 0);
  EXPECT_EQ(locale, 0u);

  // Without a host locale the engines' default applies, each time anew.
  ASSERT_EQ(_LX5SetDefaultLocale(info(), 0x10F), 0);
  // The second default replaces the first because a default does not fix the locale.
  ASSERT_EQ(_LX5SetDefaultLocale(info(), 0x107), 0);
  EXPECT_EQ(info()->locale, 0x107u);
  EXPECT_EQ(info()->localeFixed, 0);

  FakeEngineState *engine = Register(0);
  ASSERT_EQ(LX5SetLocale(info(), 0x11F), 0);
  EXPECT_EQ(info()->localeFixed, 1);
  EXPECT_EQ(engine->flags.contextChanged, 0);
  EXPECT_EQ(engine->flags.listRebuild, 0);
  // The call succeeds but changes nothing: once the host has fixed a locale, a default is dropped
  // without an error.
  ASSERT_EQ(_LX5SetDefaultLocale(info(), 0x107), 0);
  ASSERT_EQ(LX5GetLocale(info(), &locale), 0);
  EXPECT_EQ(locale, 0x11Fu);

  // The host may fix another locale later; only a reset lets the defaults in again.
  ASSERT_EQ(LX5SetLocale(info(), 0x109), 0);
  EXPECT_EQ(info()->locale, 0x109u);
  // A reset clears both the locale and the fixed mark. Clearing the locale alone would leave later
  // defaults locked out.
  ASSERT_EQ(_LX5ResetLocale(info()), 0);
  EXPECT_EQ(info()->locale, 0u);
  EXPECT_EQ(info()->localeFixed, 0);
  ASSERT_EQ(_LX5SetDefaultLocale(info(), 0x107), 0);
  EXPECT_EQ(info()->locale, 0x107u);

  EXPECT_EQ(LX5GetLocale(info(), nullptr), 9);
}

TEST(SymbSettings, EveryOperationChecksItsRecordFirst) {
  // make_unique fills the record with zeros, so it exists but was never set up. That has to be
  // told apart from a null record.
  auto unset = std::make_unique<LX5WordSymbInfo>();
  // Captured by the get-locale entry below, and must still be 7 at the end because a refused call
  // writes no output.
  LX5LanguageId locale = 7;
  const NamedCalls calls = {
      {"unshift", LX5SetUnShift},
      {"shift", LX5SetShift},
      {"caps", LX5SetCapsLock},
      {"set next-locking", LX5SetNextLocking},
      {"clear next-locking", LX5ClearNextLocking},
      {"set locale", [](LX5WordSymbInfo *i) { return LX5SetLocale(i, 9); }},
      {"get locale", [&](LX5WordSymbInfo *i) { return LX5GetLocale(i, &locale); }},
      {"default locale", [](LX5WordSymbInfo *i) { return _LX5SetDefaultLocale(i, 9); }},
      {"reset locale", _LX5ResetLocale},
      {"clear symbol shift", _LX5ClearSymbShift},
      {"set caps gesture", LX5SetCapsGesture},
      {"clear caps gesture", LX5ClearCapsGesture},
      {"set shift gesture", LX5SetShiftGesture},
      {"clear shift gesture", LX5ClearShiftGesture},
      {"free symbols", [](LX5WordSymbInfo *i) { return LX5SetFreeSymbols(i, 3); }},
      {"free double letters", [](LX5WordSymbInfo *i) { return LX5SetFreeDoubleLetters(i, 3); }},
      {"idle", [](LX5WordSymbInfo *i) { return _LX5CheckInputIdle(i); }},
  };
  for (const auto &call : calls) {
    SCOPED_TRACE(call.first);
    // Null gives 9 and a record that is not set up gives 2. The null test has to come first, since
    // the other one reads the record.
    EXPECT_EQ(call.second(nullptr), 9);
    EXPECT_EQ(call.second(unset.get()), 2);
  }
  // Nothing was written into the record that is not set up.
  EXPECT_EQ(unset->locale, 0u);
  EXPECT_EQ(unset->flags, 0u);
  EXPECT_EQ(unset->freeSymbols, 0u);
  EXPECT_EQ(locale, 7u);
}

TEST_F(SymbBufferTest, SettersAreRefusedUnderALoadedReselectedWord) {
  const NamedCalls setters = {
      {"set caps gesture", LX5SetCapsGesture},
      {"clear caps gesture", LX5ClearCapsGesture},
      {"set shift gesture", LX5SetShiftGesture},
      {"clear shift gesture", LX5ClearShiftGesture},
      {"free symbols", [](LX5WordSymbInfo *i) { return LX5SetFreeSymbols(i, 2); }},
      // The busy test comes before the range test.
      {"free symbols out of range", [](LX5WordSymbInfo *i) { return LX5SetFreeSymbols(i, 9); }},
      {"free double letters", [](LX5WordSymbInfo *i) { return LX5SetFreeDoubleLetters(i, 2); }},
  };
  FakeEngineState *engine = Register(0);
  PutSymb(info(), {u"a"});
  // Busy takes both a typed symbol and a loaded word, which is why one was put into the input just
  // before.
  info()->reselLoaded = 1;
  for (const auto &setter : setters) {
    SCOPED_TRACE(setter.first);
    EXPECT_EQ(setter.second(info()), 64);
  }
  EXPECT_EQ(_LX5CheckInputIdle(info()), 64);
  EXPECT_EQ(info()->capsGesture, 0);
  // 4 is the value from the setup. The refused calls tried to store 2, so seeing 4 shows that
  // nothing was written.
  EXPECT_EQ(info()->freeSymbols, 4u);
  EXPECT_EQ(info()->freeDoubleLetters, 4u);
  EXPECT_EQ(engine->flags.listRebuild, 0);
  // A refused setter also leaves the loaded word in place, so the host can finish with it and call
  // again.
  EXPECT_EQ(info()->reselLoaded, 1);

  // A loaded word without typed input, or typed input without a loaded word, is idle.
  info()->symbCount = 0;
  EXPECT_EQ(_LX5CheckInputIdle(info()), 0);
  info()->symbCount = 1;
  info()->reselLoaded = 0;
  EXPECT_EQ(_LX5CheckInputIdle(info()), 0);
  // The same setter that was refused with 64 above goes through as soon as the word is no longer
  // loaded.
  EXPECT_EQ(LX5SetCapsGesture(info()), 0);
  EXPECT_EQ(info()->capsGesture, 1);
}

TEST_F(SymbBufferTest, GesturesAndFreeCountsMarkARebuildOnlyOnAChange) {
  struct Case {
    const char *name;
    std::function<LX5STATUS(LX5WordSymbInfo *)> call;
    LX5STATUS status;
    bool marked;
  };
  // The cases build on each other. "free symbols default" stores the 4 that is already there and
  // so marks nothing, while 2 later differs from it. The values 1 and 5 just outside the accepted
  // ones, and 0 double letters, are refused with 27.
  const Case cases[] = {
      {"caps gesture on", LX5SetCapsGesture, 0, true},
      {"caps gesture on again", LX5SetCapsGesture, 0, false},
      {"caps gesture off", LX5ClearCapsGesture, 0, true},
      {"caps gesture off again", LX5ClearCapsGesture, 0, false},
      {"shift gesture off while off", LX5ClearShiftGesture, 0, false},
      {"shift gesture on", LX5SetShiftGesture, 0, true},
      {"shift gesture off", LX5ClearShiftGesture, 0, true},
      {"free symbols default",
       [](LX5WordSymbInfo *i) { return LX5SetFreeSymbols(i, 4); }, 0, false},
      {"free symbols 1", [](LX5WordSymbInfo *i) { return LX5SetFreeSymbols(i, 1); }, 27, false},
      {"free symbols 5", [](LX5WordSymbInfo *i) { return LX5SetFreeSymbols(i, 5); }, 27, false},
      {"free symbols 2", [](LX5WordSymbInfo *i) { return LX5SetFreeSymbols(i, 2); }, 0, true},
      {"free doubles default",
       [](LX5WordSymbInfo *i) { return LX5SetFreeDoubleLetters(i, 4); }, 0, false},
      {"free doubles 0",
       [](LX5WordSymbInfo *i) { return LX5SetFreeDoubleLetters(i, 0); }, 27, false},
      {"free doubles 3", [](LX5WordSymbInfo *i) { return LX5SetFreeDoubleLetters(i, 3); }, 0, true},
  };
  FakeEngineState *engine = Register(0);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case must account for its own mark, so those of the case before are wiped.
    ClearMarks();
    EXPECT_EQ(c.call(info()), c.status);
    EXPECT_EQ(engine->flags.listRebuild, c.marked ? 1 : 0);
    EXPECT_EQ(engine->flags.contextChanged, 0);
  }
  EXPECT_EQ(info()->capsGesture, 0);
  EXPECT_EQ(info()->shiftGesture, 0);
  // The last accepted values remain: 2 and 3. The refused 1, 5 and 0 left no trace.
  EXPECT_EQ(info()->freeSymbols, 2u);
  EXPECT_EQ(info()->freeDoubleLetters, 3u);
}

// All three fields of each symbol are set to something other than 0 first, so that the zeros
// afterwards prove they were cleared.
TEST_F(SymbBufferTest, ClearSymbShiftUnshiftsEverySymbolAndItsCaseBytes) {
  for (int i = 0; i < 3; ++i) {
    LX5Symb &s = PutSymb(info(), {u"a"});
    s.shiftState = 2;
    s.loweredByContext = 1;
    s.lowerCaseRequested = 1;
  }
  // State 2 and flag 4 together are caps lock, a consistent buffer state that the call must leave
  // as it is.
  info()->shiftState = 2;
  info()->flags = 4;
  ASSERT_EQ(_LX5ClearSymbShift(info()), 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(info()->symbs[i].shiftState, 0u);
    EXPECT_EQ(info()->symbs[i].loweredByContext, 0);
    EXPECT_EQ(info()->symbs[i].lowerCaseRequested, 0);
  }
  // The buffer's own shift state is not a symbol's.
  EXPECT_EQ(info()->shiftState, 2u);
  EXPECT_EQ(info()->flags, 4u);
}

TEST_F(SymbBufferTest, AOneShotShiftEndsWithTheWordCapsLockStays) {
  ASSERT_EQ(LX5SetShift(info()), 0);
  // The symbol gets the shift state passed in, not the buffer's. The caller hands on the current
  // state, as a host would.
  ASSERT_EQ(LX5AddExplicitSymb(info(), u'a', 0, info()->shiftState, 255), 0);
  EXPECT_EQ(info()->symbs[0].shiftState, 1u);
  EXPECT_TRUE(_LX5IsAllShiftedInput(info()));
  // Clearing the word uses up the one-shot shift, so the next word starts in lower case.
  ASSERT_EQ(LX5ClearAllSymbs(info()), 0);
  EXPECT_EQ(info()->shiftState, 0u);

  ASSERT_EQ(LX5SetCapsLock(info()), 0);
  ASSERT_EQ(LX5AddExplicitSymb(info(), u'a', 0, info()->shiftState, 255), 0);
  ASSERT_EQ(LX5ClearAllSymbs(info()), 0);
  // Unlike the shift above, caps lock survives the same clearing, in the state and in the flag
  // bit.
  EXPECT_EQ(info()->shiftState, 2u);
  EXPECT_EQ(info()->flags & 6u, 4u);
}
