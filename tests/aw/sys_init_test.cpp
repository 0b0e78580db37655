// System start, restart, registration in the symbol buffer, the handle check, the
// build-parameter check, the context hash and the layout of the word records.
#include <cstddef>

#include "support/aw_fixture.h"
#include "support/host_params.h"

// Starts engines through the fixture or by calling LX5AWSysInit directly, then reads back the
// three records that a start ties together. The handle points to the state, the state points to
// the symbol buffer, and the buffer's module table points back to the state. Each of the three
// carries LX5InitMarker, and _LX5AWCheckHandle follows that chain from the handle, so a test can
// break one link and see which error comes first. The build-parameter and layout tests need no
// started engine, while the context hash runs on one.
TEST(AwSysInit, AcceptsListSizesFrom16To32) {
  struct Case {
    u8 listSize;
    LX5STATUS expected;
  } cases[] = {{15, LX5_ERR_RANGE}, {16, LX5_OK}, {32, LX5_OK}, {33, LX5_ERR_RANGE}};
  for (const Case &c : cases) {
    // A fresh engine for each size, so a refused start can't influence the next case.
    AwEngine engine;
    // The cast makes the failure message print the size as a number; a u8 would be streamed as a
    // character.
    EXPECT_EQ(engine.Start(1, c.listSize), c.expected) << (int)c.listSize;
    if (c.expected == LX5_OK) {
      EXPECT_EQ(engine.st()->dwListSize, c.listSize);
    }
  }
}

TEST(AwSysInit, RefusesNullRecords) {
  AwEngine engine;
  // One pointer is null per call while the others stay valid, so each null is shown to be refused
  // by itself.
  EXPECT_EQ(LX5AWSysInit(nullptr, engine.st(), engine.symb.get(), 1, 16, 0), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWSysInit(engine.h(), nullptr, engine.symb.get(), 1, 16, 0), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWSysInit(engine.h(), engine.st(), nullptr, 1, 16, 0), LX5_ERR_NULL);
}

TEST(AwSysInit, SetsUpHandleStateAndListPool) {
  AwEngine engine;
  ASSERT_EQ(LX5AWSysInit(engine.h(), engine.st(), engine.symb.get(), 1, 16, 77), LX5_OK);
  EXPECT_EQ(engine.handle.wMarker, LX5InitMarker);
  EXPECT_EQ(engine.handle.dwIntegratorValue, 77u);
  // Starting the system doesn't load a language database; this marker is set later, when a
  // language is selected.
  EXPECT_EQ(engine.handle.wLdbLoadedMarker, 0);
  EXPECT_EQ(engine.handle.pState, engine.st());
  EXPECT_EQ(engine.st()->wMarker, LX5InitMarker);
  EXPECT_EQ(engine.symb->marker, LX5InitMarker);
  EXPECT_EQ(engine.symb->moduleTable[0], engine.st());
  EXPECT_EQ(engine.st()->headerA.dwCapacity, 256u);
  EXPECT_EQ(engine.st()->pActiveHeader, &engine.st()->headerA);
  EXPECT_EQ(engine.st()->dwDefaultIndex, 0xFFFFFFFFu);
  EXPECT_EQ(engine.st()->bStemResetPending, 1);
  EXPECT_EQ(engine.st()->dwDlmIterSnapshot, 0xFFFFFFFFu);
  // The system start ends with the trace context, carved as the pool's first block.
  EXPECT_NE(engine.st()->pTraceContext, nullptr);
  EXPECT_GT(engine.st()->pTracePoolNext, engine.st()->tracePool);
}

TEST(AwSysInit, TwoStatesShareABufferAndAThirdIsRefused) {
  AwEngine first;
  ASSERT_EQ(first.Start(), LX5_OK);
  // Zeroed handles let the check on thirdHandle show that a refused start writes no marker.
  LX5AWHandle secondHandle = {}, thirdHandle = {};
  auto second = std::make_unique<LX5AWEngineState>();
  auto third = std::make_unique<LX5AWEngineState>();
  ASSERT_EQ(LX5AWSysInit(&secondHandle, second.get(), first.symb.get(), 1, 16, 0), LX5_OK);
  EXPECT_EQ(first.symb->moduleTable[1], second.get());
  // Both slots of the module table are taken by now, so the third state has nowhere to register.
  EXPECT_EQ(LX5AWSysInit(&thirdHandle, third.get(), first.symb.get(), 1, 16, 0), LX5_ERR_FAIL);
  EXPECT_NE(third->wMarker, LX5InitMarker);
  EXPECT_EQ(thirdHandle.wMarker, 0);

  // Starting the first one again keeps its slot.
  ASSERT_EQ(first.Start(1), LX5_OK);
  // With the table full, a restart that looked for a new slot would be refused like the third
  // state. The start has to recognise the state's own entry, and it must leave the second state's
  // entry alone.
  EXPECT_EQ(first.symb->moduleTable[0], first.st());
  EXPECT_EQ(first.symb->moduleTable[1], second.get());
}

TEST(AwSysInit, RestartWithoutResetKeepsSettingsAndDropsCallbacks) {
  AwEngine engine;
  ASSERT_EQ(engine.Start(), LX5_OK);
  engine.AddLanguage(9);
  ASSERT_EQ(engine.Bind(), LX5_OK);
  ASSERT_EQ(LX5AWLdbSetLanguage(engine.h(), 9, 0), LX5_OK);
  // Selecting the language has set the marker, so the zero after the restart is a real change.
  ASSERT_EQ(engine.handle.wLdbLoadedMarker, LX5InitMarker);
  ASSERT_EQ(LX5AWSetWordCompletionPoint(engine.h(), 1), LX5_OK);
  ASSERT_EQ(LX5AWSetPostSort(engine.h()), LX5_OK);

  ASSERT_EQ(engine.Start(0, 16), LX5_OK);
  EXPECT_EQ(engine.st()->wWordCompletionPoint, 1);
  EXPECT_EQ(engine.st()->bPostSort, 1);
  // 0x109 is 0x100 combined with language 9. The language id survives the restart although the
  // read callback and the loaded marker are gone, so a remembered id is no sign that a database is
  // loaded.
  EXPECT_EQ(engine.st()->dwPrimaryLdb, 0x109u);
  EXPECT_EQ(engine.handle.pLdbReadCallback, nullptr);
  EXPECT_EQ(engine.handle.wLdbLoadedMarker, 0);

  // A restart with reset writes the defaults again.
  ASSERT_EQ(engine.Start(1, 16), LX5_OK);
  EXPECT_EQ(engine.st()->wWordCompletionPoint, 4);
  EXPECT_EQ(engine.st()->bPostSort, 0);
}

TEST(AwSysInit, RestartWithoutResetIgnoresTheListSizeAndBuffer) {
  AwEngine engine;
  ASSERT_EQ(engine.Start(1, 20), LX5_OK);
  // Both arguments would fail with reset on: 99 is above the limit of 32 and the buffer is null.
  // With reset 0 they are passed over, and the state keeps its list size of 20 and its own buffer
  // pointer.
  EXPECT_EQ(LX5AWSysInit(engine.h(), engine.st(), nullptr, 0, 99, 0), LX5_OK);
  EXPECT_EQ(engine.st()->dwListSize, 20u);
  EXPECT_EQ(engine.st()->pSymbInfo, engine.symb.get());
}

TEST(AwCheckHandle, TestsPointersAndMarkersInOrder) {
  AwEngine engine;
  ASSERT_EQ(engine.Start(), LX5_OK);
  LX5AWHandle *h = engine.h();
  EXPECT_EQ(_LX5AWCheckHandle(nullptr), LX5_ERR_NULL);
  EXPECT_EQ(_LX5AWCheckHandle(h), LX5_OK);

  // The handle's marker is tested before its state pointer.
  LX5AWHandle copy = *h;
  copy.wMarker = 0;
  // The copy has two faults at once, so the returned code tells which test runs first. Working on
  // a copy keeps the engine's own handle intact for the steps below.
  copy.pState = nullptr;
  EXPECT_EQ(_LX5AWCheckHandle(&copy), LX5_ERR_NOT_INITIALISED);
  // With the marker repaired, the null state pointer is the one fault left, and the code changes
  // to LX5_ERR_NULL.
  copy.wMarker = LX5InitMarker;
  EXPECT_EQ(_LX5AWCheckHandle(&copy), LX5_ERR_NULL);

  // The state's marker is tested before its buffer pointer.
  engine.st()->wMarker = 1;
  engine.st()->pSymbInfo = nullptr;
  EXPECT_EQ(_LX5AWCheckHandle(h), LX5_ERR_NOT_INITIALISED);
  engine.st()->wMarker = LX5InitMarker;
  EXPECT_EQ(_LX5AWCheckHandle(h), LX5_ERR_NULL);

  // A buffer whose marker was overwritten fails although handle and state are intact.
  engine.st()->pSymbInfo = engine.symb.get();
  engine.symb->marker = 0;
  EXPECT_EQ(_LX5AWCheckHandle(h), LX5_ERR_NOT_INITIALISED);
  // A public call passes on the error of the handle check unchanged.
  EXPECT_EQ(LX5AWSetPostSort(h), LX5_ERR_NOT_INITIALISED);
}

namespace {

// Starts with values that match this build, so a test alters just the fields it wants reported.
// Check hands over addresses because the checked function writes the right value back into a field
// that differs.
struct BuildParams : HostParams {
  u8 firstCapacity = 64;
  u8 secondCapacity = 64;
  u16 wordInfoSize = sizeof(LX5AWWordInfo);
  u16 handleSize = sizeof(LX5AWHandle);
  u32 stateSize = sizeof(LX5AWEngineState);
  // The state size comes in as a pointer so that a test can pass null for it.
  i32 Check(u32 *state) {
    return LX5AWCheckCompileParameters(pointers, &symbRecordSize, &symbInfoSize, &firstCapacity,
                                       &secondCapacity, &wordInfoSize, &handleSize, state);
  }
  i32 Check() { return Check(&stateSize); }
};

}  // namespace

TEST(AwCheckCompileParameters, ReportsEachDifferenceAndCorrectsIt) {
  BuildParams ok;
  EXPECT_EQ(ok.Check(), 0);

  BuildParams handle;
  handle.handleSize = 1;
  EXPECT_EQ(handle.Check(), 0x100000);
  EXPECT_EQ(handle.handleSize, sizeof(LX5AWHandle));

  BuildParams all;
  // Index 2 in the size list is reported as bit 2, which is 0x4.
  all.sizes[2] = 8;
  all.firstCapacity = 32;
  all.secondCapacity = 0;
  all.wordInfoSize = 0;
  all.stateSize = 0;
  // Five differences are gathered in one call, 0x2E0004 in total. Bit 0x100000 is absent because
  // the handle size still matches.
  EXPECT_EQ(all.Check(), 0x4 | 0x20000 | 0x40000 | 0x80000 | 0x200000);
  EXPECT_EQ(all.firstCapacity, 64);
  EXPECT_EQ(all.secondCapacity, 64);
  EXPECT_EQ(all.wordInfoSize, 268);
  EXPECT_EQ(all.stateSize, sizeof(LX5AWEngineState));
  // The first call corrected the fields in place, so the same record now passes.
  EXPECT_EQ(all.Check(), 0);
}

TEST(AwCheckCompileParameters, NullPointersGiveMinusOne) {
  BuildParams params;
  // As a mask, -1 has all bits set, so a caller must test for it before looking at single bits.
  EXPECT_EQ(params.Check(nullptr), -1);
  params.pointers[3] = nullptr;
  EXPECT_EQ(params.Check(), -1);
}

TEST(AwContextHash, HashesTheFirstContextWords) {
  AwEngine engine;
  ASSERT_EQ(engine.Start(), LX5_OK);
  LX5AWContextWord &word = engine.st()->contextWords[0];
  word.wLength = 2;
  word.wUnits[0] = 97;
  word.wUnits[1] = 98;
  // Each slot first adds the separator 183 and then its units, multiplying by 65599 before each
  // addition. From 0 this gives 183, then 183 * 65599 + 97 = 12004714, then the step for 98. The
  // arithmetic is u32 and wraps.
  EXPECT_EQ(_LX5AWHashContextWords(engine.h(), 1), (183u * 65599u + 97u) * 65599u + 98u);
  EXPECT_EQ(_LX5AWHashContextWords(engine.h(), 0), 0u);
  // A count of 7 gives 0, the same value as a count of 0, and not a hash of fewer slots.
  EXPECT_EQ(_LX5AWHashContextWords(engine.h(), 7), 0u);
  // An empty second slot still adds its separator.
  u32 one = _LX5AWHashContextWords(engine.h(), 1);
  EXPECT_EQ(_LX5AWHashContextWords(engine.h(), 2), one * 65599u + 183u);
}

TEST(AwWordRecords, PublicLayoutIsFixed) {
  // The size follows from the offsets below: 12 bytes of header, then two arrays of 64 two-byte
  // units, 12 + 128 + 128 = 268.
  EXPECT_EQ(sizeof(LX5AWWordInfo), 268u);
  EXPECT_EQ(sizeof(SelLstWord), 372u);
  EXPECT_EQ(offsetof(LX5AWWordInfo, wWordLen), 0u);
  EXPECT_EQ(offsetof(LX5AWWordInfo, wCompletionLen), 2u);
  EXPECT_EQ(offsetof(LX5AWWordInfo, wSubstitutionLen), 4u);
  EXPECT_EQ(offsetof(LX5AWWordInfo, bNoCompletion), 6u);
  EXPECT_EQ(offsetof(LX5AWWordInfo, bSpellCorrected), 7u);
  EXPECT_EQ(offsetof(LX5AWWordInfo, bLearnable), 8u);
  EXPECT_EQ(offsetof(LX5AWWordInfo, bGdbPairSpace), 9u);
  EXPECT_EQ(offsetof(LX5AWWordInfo, bPublicSource), 10u);
  EXPECT_EQ(offsetof(LX5AWWordInfo, bWordLanguage), 11u);
  EXPECT_EQ(offsetof(LX5AWWordInfo, wUnits), 12u);
  EXPECT_EQ(offsetof(LX5AWWordInfo, wSubstitutionUnits), 140u);
  // With the public record at offset 0, a list entry and its info share one address.
  EXPECT_EQ(offsetof(SelLstWord, info), 0u);
  EXPECT_EQ(offsetof(LX5AWEngineState, changeFlags), 0u);
}
