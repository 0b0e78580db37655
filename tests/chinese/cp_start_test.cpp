// The Chinese engine record and its start: build-parameter check, system start, database
// start with the default input mode and the frequent-character threshold.
#include "chinese/methods/cs_internal.h"
#include "core/lx5_symb_int.h"
#include "cp_fixture.h"
#include "support/host_params.h"

// Takes the engine through its start in order: the sizes are compared, LX5CPSysInit starts the
// record and ties it to the symbol buffer, and LX5CPLdbInit asks a callback for the database
// image. systemMarker and ldbMarker record how far the start has come, and calls that need a later
// stage refuse until it is reached. The fixture's Start and Open run these steps, with Put storing
// the image that Serve hands out by number. A repeated system start or a failed database start
// clears ldbMarker again.
TEST(CpBuildParams, RecordSizeIsCheckedAndReported) {
  EXPECT_EQ(sizeof(LX5CPEngineRecord), 207348u);
  HostParams p;
  u32 size = 207348;
  EXPECT_EQ(LX5CPCheckCompileParameters(p.pointers, &p.symbRecordSize, &p.symbInfoSize, &size), 0);

  // A differing size is reported as bit 0x10000, and the caller's variable is overwritten with the
  // engine's own size.
  size = 207104;
  EXPECT_EQ(LX5CPCheckCompileParameters(p.pointers, &p.symbRecordSize, &p.symbInfoSize, &size),
            0x10000);
  EXPECT_EQ(size, 207348u);

  // Differences of the core check come with it.
  size = 1;
  p.symbInfoSize = 7;
  EXPECT_EQ(LX5CPCheckCompileParameters(p.pointers, &p.symbRecordSize, &p.symbInfoSize, &size),
            0x10000 | 0x8000);
  EXPECT_EQ(p.symbInfoSize, sizeof(LX5WordSymbInfo));
}

TEST(CpBuildParams, NullRecordSizeChecksNothingElse) {
  HostParams p;
  p.sizes[0] = 9;
  p.symbRecordSize = 3;
  // The core check corrects wrong values in place, as it does symbInfoSize in the test above.
  // Finding these two untouched shows that -1 comes back before that check runs.
  EXPECT_EQ(LX5CPCheckCompileParameters(p.pointers, &p.symbRecordSize, &p.symbInfoSize, nullptr),
            -1);
  EXPECT_EQ(p.sizes[0], 9);
  EXPECT_EQ(p.symbRecordSize, 3);
}

TEST(CpSysInit, StartsTheRecordAndRegistersItInTheBuffer) {
  CpEngine e;
  EXPECT_EQ(LX5CPSysInit(nullptr, e.symb.get(), 0), LX5_ERR_PARAM);
  EXPECT_EQ(LX5CPSysInit(e.rec(), nullptr, 0), LX5_ERR_PARAM);
  ASSERT_EQ(e.Start(77), LX5_OK);

  const LX5CPEngineRecord &r = *e.rec();
  EXPECT_EQ(r.systemMarker, LX5InitMarker);
  EXPECT_EQ(r.ldbMarker, 0);
  EXPECT_EQ(r.symbInfo.get(), e.symb.get());
  EXPECT_EQ(r.callerData, 77u);
  EXPECT_EQ(r.featureSwitches, 0xBB);
  // 255 is the value before any database: LX5CPLdbInit works out the real threshold and leaves 255
  // when its target count is 0.
  EXPECT_EQ(r.frequentCharThreshold, 255);
  EXPECT_EQ(r.activeSlotCount, 1);
  for (u8 i = 0; i < LX5CPSlotCount; ++i) EXPECT_EQ(r.slotOrder[i], i);
  EXPECT_EQ(r.phraseList.capacity, 500);
  EXPECT_EQ(r.phraseList.count, 0);
  EXPECT_EQ(r.changeFlags.contextChanged, 1);
  EXPECT_EQ(e.symb->marker, LX5InitMarker);
  EXPECT_EQ(e.symb->moduleTable[LX5ModuleSlotChinese], e.rec());

  // The buffer's change marks reach the record.
  ASSERT_EQ(LX5AddExplicitSymb(e.symb.get(), u'a', 0, 0, LX5NoLockIndex), LX5_OK);
  EXPECT_EQ(e.rec()->changeFlags.symbChanged[0], 1);
}

TEST(CpSysInit, LeavesASetUpBufferAndStartsTheRecordAfreshWhenRepeated) {
  CpEngine e;
  // The buffer is set up and filled before the engine starts. A start that set it up again would
  // lose the symbol, so a count of 1 after Open and after the second Start shows that it is kept.
  ASSERT_EQ(LX5WordSymbInit(e.symb.get(), 0), LX5_OK);
  ASSERT_EQ(LX5AddExplicitSymb(e.symb.get(), u'n', 0, 0, LX5NoLockIndex), LX5_OK);
  ASSERT_EQ(e.Open(BuildImage(SampleDatabase())), LX5_OK);
  EXPECT_EQ(e.symb->symbCount, 1);

  ASSERT_EQ(e.Start(), LX5_OK);
  EXPECT_EQ(e.rec()->ldbMarker, 0);
  EXPECT_EQ(e.main()->base.get(), nullptr);
  EXPECT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModePinyin), LX5_ERR_NOT_INITIALISED);
  EXPECT_EQ(e.symb->symbCount, 1);
}

TEST(CpSysInit, CallsBeforeTheirStartAnswerNotInitialised) {
  CpEngine e;
  u16 text[100];
  u16 length = 0;
  // A null record counts as not started here, unlike in LX5CPSysInit, which answers LX5_ERR_PARAM.
  EXPECT_EQ(LX5CPLdbInit(nullptr, 225, &CpEngine::Serve), LX5_ERR_NOT_INITIALISED);
  EXPECT_EQ(LX5CPLdbInit(e.rec(), 225, &CpEngine::Serve), LX5_ERR_NOT_INITIALISED);
  EXPECT_EQ(LX5CPSetAW(e.rec(), nullptr), LX5_ERR_NOT_INITIALISED);
  ASSERT_EQ(e.Start(), LX5_OK);
  // Without a database only the calls that need none work.
  EXPECT_EQ(LX5CPSetAW(e.rec(), nullptr), LX5_OK);
  EXPECT_EQ(LX5CPSetInputMode(e.rec(), 0), LX5_ERR_NOT_INITIALISED);
  EXPECT_EQ(LX5CPSetContext(e.rec(), text, 0), LX5_ERR_NOT_INITIALISED);
  EXPECT_EQ(LX5CPSetALM(e.rec()), LX5_ERR_NOT_INITIALISED);
  EXPECT_EQ(LX5CPLdbGetVersion(e.rec(), 0, text, 100, &length), LX5_ERR_NOT_INITIALISED);
  EXPECT_EQ(LX5CPIsComponent(e.rec(), 1), 0);
}

TEST(CpLdbInit, RefusesNumberAndCallbackBeforeAskingForTheImage) {
  CpEngine e;
  ASSERT_EQ(e.Start(), LX5_OK);
  // The image for 227 is in place, so the refusal comes from the number itself, and the empty
  // request list shows that the callback was not reached.
  e.Put(227, BuildImage(SampleDatabase()));
  EXPECT_EQ(LX5CPLdbInit(e.rec(), 227, &CpEngine::Serve), LX5_ERR_DB_KIND);
  EXPECT_EQ(LX5CPLdbInit(e.rec(), 223, &CpEngine::Serve), LX5_ERR_DB_KIND);
  EXPECT_TRUE(e.requests.empty());
  EXPECT_EQ(LX5CPLdbInit(e.rec(), 225, nullptr), LX5_ERR_PARAM);
  // The callback's own refusal passes through.
  EXPECT_EQ(LX5CPLdbInit(e.rec(), 225, &CpEngine::Serve), LX5_ERR_NOT_AVAILABLE);
  ASSERT_EQ(e.requests.size(), 1u);
  EXPECT_EQ(e.requests[0], std::make_pair(225u, (u16)0));
  EXPECT_EQ(e.rec()->ldbMarker, 0);
}

TEST(CpLdbInit, AnImageWithoutAnAddressIsRefused) {
  CpEngine e;
  ASSERT_EQ(e.Start(), LX5_OK);
  // Without captures the lambda converts to a plain callback pointer. It reports success and a
  // size but no address, and the slot must not keep that size.
  auto noImage = [](LX5CPEngineRecord *, const void **base, u32 *size) -> LX5STATUS {
    *base = nullptr;
    *size = 4096;
    return LX5_OK;
  };
  EXPECT_EQ(LX5CPLdbInit(e.rec(), 225, noImage), LX5_ERR_CORRUPT);
  EXPECT_EQ(e.main()->size, 0u);
}

TEST(CpLdbInit, TheLastPresentInputBlockChoosesTheMode) {
  // With both spellings present Bpmf wins over pinyin, while strokes become the default only when
  // neither spelling is there. A database with none of the three is refused.
  const struct {
    Spellings spellings;
    bool strokes;
    LX5STATUS status;
    u32 mode;
  } cases[] = {
      {Spellings::Pinyin, true, LX5_OK, LX5CPModePinyin},
      {Spellings::Both, true, LX5_OK, LX5CPModeBpmf},
      {Spellings::Bpmf, false, LX5_OK, LX5CPModeBpmf},
      {Spellings::None, true, LX5_OK, LX5CPModeStroke},
      {Spellings::None, false, LX5_ERR_DB_KIND, 0},
  };
  for (const auto &c : cases) {
    CpEngine e;
    EXPECT_EQ(e.Open(BuildImage(SampleDatabase(c.spellings, c.strokes))), c.status);
    if (c.status != LX5_OK) {
      EXPECT_EQ(e.rec()->ldbMarker, 0);
      continue;
    }
    EXPECT_EQ(e.rec()->ldbMarker, LX5InitMarker);
    EXPECT_EQ(e.rec()->inputMode, c.mode);
    // The database start also sets the buffer's locale to the language number.
    u32 locale = 0;
    ASSERT_EQ(LX5GetLocale(e.symb.get(), &locale), LX5_OK);
    EXPECT_EQ(locale, 225u);
  }
}

TEST(CpLdbInit, AFailedStartLeavesNoDatabase) {
  CpEngine e;
  ASSERT_EQ(e.Open(BuildImage(SampleDatabase())), LX5_OK);
  e.Put(226, {1, 2, 3});
  // The failed call also ends the 225 database opened above: nothing falls back to it, and calls
  // that need a database refuse until one opens.
  EXPECT_EQ(LX5CPLdbInit(e.rec(), 226, &CpEngine::Serve), LX5_ERR_CORRUPT);
  EXPECT_EQ(e.rec()->ldbMarker, 0);
  EXPECT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModePinyin), LX5_ERR_NOT_INITIALISED);
  // The same call with a sound image opens it again.
  e.Put(226, BuildImage([] {
          kv4cpldb::Database db = SampleDatabase();
          db.languageId = 226;
          return db;
        }()));
  EXPECT_EQ(LX5CPLdbInit(e.rec(), 226, &CpEngine::Serve), LX5_OK);
}

TEST(CpLdbInit, CategoryDatabasesCloseOnlyWhenTheNumberChanges) {
  CpEngine e;
  std::vector<u8> image = BuildImage(SampleDatabase());
  ASSERT_EQ(e.Open(image), LX5_OK);
  // A category database as its opening would leave it in the slot at position 1.
  LX5CPLdbSlot *category = _LX5_CP_Slot(e.rec(), 1);
  // The main database holds position 0, so the planted one makes two active slots. Its fields are
  // written by hand because the test only asks whether they survive or are cleared.
  category->categoryId = 300;
  category->size = 5;
  e.rec()->activeSlotCount = 2;

  ASSERT_EQ(LX5CPLdbInit(e.rec(), 225, &CpEngine::Serve), LX5_OK);
  EXPECT_EQ(e.rec()->activeSlotCount, 2);
  EXPECT_EQ(category->categoryId, 300);

  kv4cpldb::Database db = SampleDatabase();
  db.languageId = 226;
  e.Put(226, BuildImage(db));
  ASSERT_EQ(LX5CPLdbInit(e.rec(), 226, &CpEngine::Serve), LX5_OK);
  EXPECT_EQ(e.rec()->activeSlotCount, 1);
  EXPECT_EQ(category->categoryId, 0);
  EXPECT_EQ(category->size, 0u);
}

TEST(CpLdbInit, FrequentCharacterThresholdIsTheTargetthMostFrequentFrequency) {
  // n characters of one syllable: the target is 20 from 2,560 on, else n / 128.
  const struct {
    // With 300 characters 300 / 128 = 2, so the second highest frequency, 240, is the threshold.
    // With 2,560 the target is 20: nineteen 255s leave the 20th place to an ordinary 50, or to the
    // added 100 in the last case.
    u32 characters;
    std::vector<u8> top;  // frequencies of the first characters; the others have 50
    u8 threshold;
  } cases[] = {
      {8, {250, 240}, 255},                  // target 0: no step
      {300, {250, 240, 230}, 240},           // target 2
      {2560, std::vector<u8>(19, 255), 50},  // target 20: the 20th is an ordinary one
      {2560,
       [] {
         std::vector<u8> top(19, 255);
         top.push_back(100);
         return top;
       }(),
       100},
  };
  for (const auto &c : cases) {
    kv4cpldb::Database db;
    for (u32 i = 0; i < c.characters; ++i) {
      kv4cpldb::Reading reading;
      reading.character = (char16_t)(0x4E00 + i);
      reading.pinyin = "a";
      reading.frequency = i < c.top.size() ? c.top[i] : 50;
      db.readings.push_back(reading);
    }
    CpEngine e;
    ASSERT_EQ(e.Open(BuildImage(db)), LX5_OK);
    EXPECT_EQ(e.rec()->frequentCharThreshold, c.threshold) << c.characters;
  }
}
