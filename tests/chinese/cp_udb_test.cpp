// The user phrase store image: the reset layout, attaching (sizes, compatibility, a table of
// damaged images), free block headers, an entry across the ring end, the search, deletion
// and the enumeration with its change warning.
#include "cp_build_fixture.h"
#include "cp_udb_fixture.h"

namespace {

// The ring is what remains after the 192-byte header: 10240 - 192 = 10048 bytes. 33 of the 44
// zones get a share of it, 10048 / 33 = 304 bytes rounded down, and the last zone also takes the
// remainder.
TEST_F(CpUdbTest, ResetLayoutOfA10240ByteImage) {
  EXPECT_EQ(U16(LX5CPUdbSizeAt), kUdbBytes);
  EXPECT_EQ(FreeBytes(), 10048);
  EXPECT_EQ(U16(LX5CPUdbThresholdAt), 64);
  EXPECT_EQ(U16(LX5CPUdbCompatAt), 0x8054);
  EXPECT_EQ(Updates(), 1u);
  for (u8 z = 0; z < 26; ++z) EXPECT_EQ(ZoneStart(z), 304 * z) << (int)z;
  // Zones 26-36 stay empty at the start of zone 37.
  for (u8 z = 26; z <= 37; ++z) EXPECT_EQ(ZoneStart(z), 26 * 304) << (int)z;
  // Zones 26-36 take no room, so the eleven numbers they use up are subtracted: zone 37 starts at
  // 304 * 26 = 7904 and zone 43 at 304 * 32 = 9728.
  for (u8 z = 37; z < 44; ++z) EXPECT_EQ(ZoneStart(z), 304 * (z - 11)) << (int)z;
  // The usual 304 bytes plus the 16 that the division by 33 leaves over.
  EXPECT_EQ(10048 - ZoneStart(43), 320);
  for (u8 z = 0; z < 44; ++z) EXPECT_EQ(ZoneCount(z), 0);
  // An empty zone is one free block with a two-byte header: 0xC0 marks the long form and the low
  // 14 bits hold the length, so 304 = 0x130 gives C1 30 and 320 = 0x140 gives C1 40.
  EXPECT_EQ(image[192], 0xC1);
  EXPECT_EQ(image[193], 0x30);
  EXPECT_EQ(image[192 + ZoneStart(43)], 0xC1);
  EXPECT_EQ(image[192 + ZoneStart(43) + 1], 0x40);
  EXPECT_TRUE(Valid());
  EXPECT_EQ(U16(LX5CPUdbChecksumAt), _LX5_CP_UdbChecksum(udb()));
}

TEST_F(CpUdbTest, AttachSizesAndDetach) {
  std::vector<u8> small(8191, 0);
  EXPECT_EQ(LX5CPUdbActivate(e.rec(), nullptr, small.data(), 8191), LX5_ERR_BUFFER_SIZE);
  // A refused size must leave the earlier attachment in place, so the fixture's image is still the
  // one in use.
  EXPECT_EQ(udb()->image.get(), image.data());  // unchanged
  std::vector<u8> least(8192, 0);
  EXPECT_EQ(LX5CPUdbActivate(e.rec(), nullptr, least.data(), 8192), LX5_OK);
  EXPECT_TRUE(_LX5_CP_UdbValidate(udb(), 8192));
  // Only the low 16 bits of the size count.
  EXPECT_EQ(LX5CPUdbActivate(e.rec(), nullptr, least.data(), 0x10000 + 100), LX5_ERR_BUFFER_SIZE);
  // A null image detaches the store. The call reports that no store is attached even though the
  // detaching worked, so this status is the expected answer and not a failure.
  EXPECT_EQ(LX5CPUdbActivate(e.rec(), nullptr, nullptr, 0), LX5_ERR_NO_UDB);
  EXPECT_EQ(udb()->image.get(), nullptr);
  EXPECT_EQ(LX5CPUdbReset(e.rec()), LX5_ERR_NO_UDB);

  // Starting the engine is not enough to attach a store: this one is refused even with a
  // well-formed image of the right size.
  CpEngine fresh;
  ASSERT_EQ(fresh.Start(), LX5_OK);
  EXPECT_EQ(LX5CPUdbActivate(fresh.rec(), nullptr, image.data(), kUdbBytes),
            LX5_ERR_NOT_INITIALISED);
}

TEST_F(CpUdbTest, ValidImageIsKeptAndAForeignOneLeftUntouched) {
  // One phrase makes the store non-empty, which decides how an image with another compatibility id
  // is treated further down.
  ASSERT_TRUE(Learn(Pids(u"你中"), LX5CPSourceUdbType1));
  u32 updates = Updates();
  std::vector<u8> kept = image;
  ASSERT_EQ(LX5CPUdbActivate(e.rec(), nullptr, image.data(), kUdbBytes), LX5_OK);
  EXPECT_EQ(image, kept);
  // The next build sees a change.
  EXPECT_EQ(udb()->buildSeenCounter, updates - 1);
  // Both seen counters are set behind the stored update counter, by different amounts, so neither
  // the build nor the enumeration takes the freshly attached image for one it already knows.
  EXPECT_EQ(udb()->enumSeenCounter, updates - 2);

  // The compatibility id is outside the checksum: the image still validates.
  image[LX5CPUdbCompatAt] ^= 0x10;
  // The copy is taken after the id was altered, so the comparison below shows that the refusal
  // itself wrote nothing to the user's data.
  kept = image;
  EXPECT_EQ(LX5CPUdbActivate(e.rec(), nullptr, image.data(), kUdbBytes), LX5_ERR_NO_UDB);
  EXPECT_EQ(image, kept);
  EXPECT_EQ(udb()->image.get(), nullptr);

  // A valid but empty image of another database is simply reset.
  ASSERT_EQ(LX5CPUdbActivate(e.rec(), nullptr, image.data(), kUdbBytes), LX5_ERR_NO_UDB);
  std::vector<u8> empty(kUdbBytes, 0);
  // A zero-filled buffer holds no valid image, so attaching it lays out a fresh empty store. That
  // gives the valid, entry-free image the next step needs.
  ASSERT_EQ(LX5CPUdbActivate(e.rec(), nullptr, empty.data(), kUdbBytes), LX5_OK);
  empty[LX5CPUdbCompatAt] = 0x12;
  EXPECT_EQ(LX5CPUdbActivate(e.rec(), nullptr, empty.data(), kUdbBytes), LX5_OK);
  // 0x80 is the high byte of this database's id 0x8054, which shows that the reset wrote the id
  // anew.
  EXPECT_EQ(empty[LX5CPUdbCompatAt], 0x80);
}

// A stored phrase is a row of ids that mean something only in the database they were learned with.
// Opening one with another content version therefore drops the attachment, but leaves the bytes
// alone so that they can be used again with the right database.
TEST_F(CpUdbTest, OpeningAnotherDatabaseDetachesTheStore) {
  ASSERT_TRUE(Learn(Pids(u"你中"), LX5CPSourceUdbType1));
  kv4cpldb::Database other = UdbDatabase();
  other.contentVersion[0] = 9;
  e.Put(225, BuildImage(other));
  std::vector<u8> kept = image;
  EXPECT_EQ(LX5CPLdbInit(e.rec(), 225, &CpEngine::Serve), LX5_ERR_NO_UDB);
  EXPECT_EQ(udb()->image.get(), nullptr);
  EXPECT_EQ(image, kept);
}

TEST_F(CpUdbTest, FreeBlockHeadersAndAnEntryAcrossTheRingEnd) {
  LX5CPUdbEntryInfo block;
  // 63 is the longest free block that fits the one-byte header, 0x80 | 63 = 0xBF; from 64 on the
  // two-byte form is needed. The returned sum of a one-byte header is that byte itself.
  _LX5_CP_UdbMakeFree(63, &block);
  EXPECT_EQ(_LX5_CP_UdbWriteBlock(e.rec(), udb(), &block, 0), 0xBF);
  EXPECT_EQ(image[192], 0xBF);
  _LX5_CP_UdbMakeFree(64, &block);
  (void)_LX5_CP_UdbWriteBlock(e.rec(), udb(), &block, 0);
  EXPECT_EQ(image[192], 0xC0);
  EXPECT_EQ(image[193], 0x40);
  // Reading the block back must undo the two-byte form: the length comes out as 64, without the
  // marker bits.
  LX5CPUdbEntryInfo read;
  (void)LX5_CP_GetEntryInfo(udb(), 0, &read, LX5CPUdbInfoAll);
  EXPECT_EQ(read.type, LX5CPUdbTypeFree);
  EXPECT_EQ(read.length, 64);

  // Two characters, 7 bytes, from 2 bytes before the image end on.
  u16 ring = LX5_CP_UdbRingSize(udb());
  LX5CPUdbEntryInfo entry;
  const u16 ids[2] = {0x0102, 0x0304};
  _LX5_CP_UdbMakeEntry(ids, 2, 0x0A0B, &entry);
  entry.type = 2;
  // Offsets count from the ring start, so ring - 2 is image byte 192 + 10046 = 10238. The write
  // puts two bytes there and goes on at image byte 192, the ring's first byte, and never into the
  // header.
  u16 sum = _LX5_CP_UdbWriteBlock(e.rec(), udb(), &entry, ring - 2);
  // The first byte holds the type in bits 5 and 6 and the number of ids less one in the low five
  // bits: 2 << 5 | 1 = 0x41. The frequency and then the ids follow, two bytes each with the high
  // byte first, which makes 1 + 2 + 2 * 2 = 7 bytes.
  EXPECT_EQ(image[kUdbBytes - 2], 0x41);  // type 2, two characters
  EXPECT_EQ(image[kUdbBytes - 1], 0x0A);
  const u8 rest[5] = {0x0B, 0x01, 0x02, 0x03, 0x04};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(image[192 + i], rest[i]) << i;
  // Reading returns the same sum as writing did, so a block's share of the checksum can be found
  // from either side, even when the block is split by the ring end.
  EXPECT_EQ(LX5_CP_GetEntryInfo(udb(), ring - 2, &read, LX5CPUdbInfoAll), sum);
  EXPECT_EQ(read.type, 2);
  EXPECT_EQ(read.length, 7);
  EXPECT_EQ(read.frequency, 0x0A0B);
  EXPECT_EQ(read.ids[0], 0x0102);
  EXPECT_EQ(read.ids[1], 0x0304);
}

TEST_F(CpUdbTest, LearnedEntriesWrapAroundTheRingEnd) {
  // Zone 43 (the last SIDs) ends at the image end: filling it makes entries run over it.
  std::vector<u16> sids = Sids(u"中");
  u8 zone = _LX5_CP_UdbZone(e.rec(), LX5CPUdbSystemShape, sids[0]);
  ASSERT_GE(zone, 37);
  // The highest SID is the one that falls into zone 43, as the next line makes sure.
  u16 last = (u16)(LX5_CP_LdbReadWord(e.main(), e.main()->sidToPidMap) - 1);
  ASSERT_EQ(_LX5_CP_UdbZone(e.rec(), LX5CPUdbSystemShape, last), 43);
  // Each entry has three ids and takes 1 + 2 + 3 * 2 = 9 bytes, so 60 of them need 540 bytes where
  // zone 43 started with 320. The pairs i % 12 and i / 12 differ for each i, so no entry merely
  // repeats an earlier one.
  for (u16 i = 0; i < 60; ++i) {
    std::vector<u16> ids = {last, (u16)(i % 12), (u16)(i / 12)};
    ASSERT_TRUE(Learn(ids, LX5CPSourceUdbType1, 0, LX5CPUdbSystemShape));
    ASSERT_TRUE(Valid()) << i;
  }
  EXPECT_EQ(ZoneCount(43), 60);
  EXPECT_GT(ZoneStart(0), 0);  // zone 0 was pushed along: zone 43 runs past the end
  // Looking up all the entries again shows that moving blocks across the ring end damaged none of
  // them. No frequency was given when learning, so each holds 60, the default for this type.
  for (u16 i = 0; i < 60; ++i) {
    std::vector<u16> ids = {last, (u16)(i % 12), (u16)(i / 12)};
    EXPECT_EQ(Entry(ids, LX5CPUdbSystemShape).frequency, 60) << i;
  }
}

// Each damaged image attaches as an empty one, never reading outside its bytes.
TEST_F(CpUdbTest, DamagedImagesAreResetCleanly) {
  ASSERT_TRUE(Learn(Pids(u"你中"), LX5CPSourceUdbType1));
  ASSERT_TRUE(Learn(Pids(u"好中国"), LX5CPSourceUdbType2));
  const std::vector<u8> good = image;
  u16 ring = LX5_CP_UdbRingSize(udb());
  // Makes the checksum match the damaged bytes, so that the check for the damage itself is reached
  // and not just the checksum test. It works on a copy of the descriptor pointed at those bytes,
  // which leaves the engine's own attachment alone.
  auto seal = [&](std::vector<u8> &bytes) {
    LX5CPUdbDescriptor d = *udb();
    d.image.set(bytes.data());
    u16 sum = _LX5_CP_UdbChecksum(&d);
    bytes[LX5CPUdbChecksumAt] = (u8)(sum >> 8);
    bytes[LX5CPUdbChecksumAt + 1] = (u8)sum;
  };
  // The first block of this zone is the entry for 你中, which the entry damages below alter. Zone 0
  // holds no phrase, so image byte 192 is the header of a free block.
  u16 entryAt = ZoneStart(_LX5_CP_UdbZone(e.rec(), 0, PidOf(e, u'你')));
  struct Damage {
    const char *what;
    void (*apply)(std::vector<u8> &, u16 ring, u16 entryAt);
    bool resealed;  // the checksum made to match again
    // LX5_ERR_CORRUPT is expected only for an entry with more than 16 ids. The image is reset and
    // attached in that case too, as the checks in the loop show.
    LX5STATUS status;
  };
  // The entry damages change the first byte only. Setting the low five bits gives 31 + 1 = 32 ids,
  // and 16 there gives 17, one more than allowed. 0x87 is a free block of 7 bytes, exactly the
  // size of the two-character entry it replaces, so the chain of blocks still fits and only the
  // totals kept in the header disagree.
  const Damage damages[] = {
      {"size field", [](std::vector<u8> &b, u16, u16) { b[1] ^= 1; }, true, LX5_OK},
      {"checksum", [](std::vector<u8> &b, u16, u16) { b[3] ^= 1; }, false, LX5_OK},
      {"zone start past the ring",
       [](std::vector<u8> &b, u16 r, u16) {
         // The ring size itself is the smallest offset that is out of range, since valid ones end
         // at ring - 1.
         b[LX5CPUdbZoneStartsAt + 2] = (u8)(r >> 8);
         b[LX5CPUdbZoneStartsAt + 3] = (u8)r;
       },
       true, LX5_OK},
      {"zone start 0xFFFF",
       [](std::vector<u8> &b, u16, u16) {
         b[LX5CPUdbZoneStartsAt + 10] = b[LX5CPUdbZoneStartsAt + 11] = 0xFF;
       },
       true, LX5_OK},
      {"zone count", [](std::vector<u8> &b, u16, u16) { b[LX5CPUdbZoneCountsAt + 27] += 1; }, true,
       LX5_OK},
      {"free bytes", [](std::vector<u8> &b, u16, u16) { b[LX5CPUdbFreeAt + 1] ^= 4; }, true,
       LX5_OK},
      {"free block of length 0", [](std::vector<u8> &b, u16, u16) { b[192] = 0x80; }, true, LX5_OK},
      {"long free block past the ring",
       [](std::vector<u8> &b, u16, u16) {
         // The long form with all its bits set claims 0x3FFF = 16383 bytes, more than the whole
         // ring of 10048.
         b[192] = 0xFF;
         b[193] = 0xFF;
       },
       true, LX5_OK},
      {"entry of 32 ids", [](std::vector<u8> &b, u16, u16 at) { b[192 + at] |= 0x1F; }, true,
       LX5_ERR_CORRUPT},
      {"entry of 17 ids",
       [](std::vector<u8> &b, u16, u16 at) { b[192 + at] = (b[192 + at] & 0x60) | 16; }, true,
       LX5_ERR_CORRUPT},
      {"entry turned free", [](std::vector<u8> &b, u16, u16 at) { b[192 + at] = 0x87; }, true,
       LX5_OK},
      {"all 0xFF",
       [](std::vector<u8> &b, u16, u16) {
         for (size_t i = 0; i < b.size(); ++i) b[i] = 0xFF;
       },
       false, LX5_OK},
  };
  for (const Damage &damage : damages) {
    std::vector<u8> bytes = good;
    damage.apply(bytes, ring, entryAt);
    if (damage.resealed) seal(bytes);
    // A buffer of the image's size exactly, so that a read past it is caught.
    std::vector<u8> copy(bytes.begin(), bytes.end());
    EXPECT_EQ(LX5CPUdbActivate(e.rec(), nullptr, copy.data(), kUdbBytes), damage.status)
        << damage.what;
    // Whatever the damage, the outcome is that of a fresh reset: no entries, a valid layout and an
    // update counter of 1.
    EXPECT_EQ(_LX5_CP_UdbEntryTotal(udb()), 0u) << damage.what;
    EXPECT_TRUE(_LX5_CP_UdbValidate(udb(), (u16)kUdbBytes)) << damage.what;
    EXPECT_EQ(_LX5_CP_UdbReadU32(udb(), LX5CPUdbUpdateAt), 1u) << damage.what;
    // The store works on.
    std::vector<u16> ids = Pids(u"你中");
    EXPECT_TRUE(LX5_CP_UdbUsePhrase_Base(e.rec(), udb(), ids.data(), 2, 0, 5, 0, false));
    EXPECT_TRUE(_LX5_CP_UdbValidate(udb(), (u16)kUdbBytes)) << damage.what;
  }
  (void)LX5CPUdbActivate(e.rec(), nullptr, nullptr, 0);
}

TEST_F(CpUdbTest, SearchFindsLearnedPhrasesWithTheirSources) {
  ASSERT_TRUE(Learn(Pids(u"你中"), LX5CPSourceUdbType1));
  ASSERT_TRUE(Learn(Pids(u"你国人"), LX5CPSourceUdbType2));
  ASSERT_TRUE(Learn(Pids(u"你们"), LX5CPSourceUdbType1));  // a database phrase: type 0
  auto list = NewList();
  FilterRequest wanted;
  // One filter entry for each character position: 你 first, then any of three candidates, of which
  // 中 matches only in part. 你国人 has a third character and stays out until longer phrases are
  // allowed.
  wanted.entries = {{Full(PidOf(e, u'你'))},
                    {Partial(PidOf(e, u'中')), Full(PidOf(e, u'国')), Full(PidOf(e, u'们'))}};
  LX5CPSyllableFilter filter = MakeFilter(wanted);
  LX5_CP_GetUdbPhrases(e.rec(), udb(), &filter, nullptr, nullptr, nullptr, list.get());
  std::map<std::u16string, u8> sources;
  for (const LX5CPPhraseItem *item : Items(*list)) {
    sources[Text(*item)] = LX5_CP_SelListItemGetPhraseSource(item);
  }
  // The source follows from the stored type: 5 for the learned type 1 and 4 for the database
  // phrase of type 0.
  EXPECT_EQ(sources, (std::map<std::u16string, u8>{{u"你中", 5}, {u"你们", 4}}));

  // Longer phrases join with the flag; a probe tells full from partial matches.
  filter.longerPhrases = 1;
  list = NewList();
  LX5_CP_GetUdbPhrases(e.rec(), udb(), &filter, nullptr, nullptr, nullptr, list.get());
  EXPECT_EQ(Scores(*list).count(u"你国人"), 1u);
  // Starts at a value that is no expected answer, so the result must have been written. With a
  // probe and no list, the search only reports the kind of match.
  u8 probe = 9;
  LX5_CP_GetUdbPhrases(e.rec(), udb(), &filter, nullptr, nullptr, &probe, nullptr);
  EXPECT_EQ(probe, LX5CPProbeFull);
  filter.entries[1].count = 1;  // only the partial 中
  LX5_CP_GetUdbPhrases(e.rec(), udb(), &filter, nullptr, nullptr, &probe, nullptr);
  EXPECT_EQ(probe, LX5CPProbePartial);
  // Only the main slot's filters are searched.
  filter.slot = 1;
  LX5_CP_GetUdbPhrases(e.rec(), udb(), &filter, nullptr, nullptr, &probe, nullptr);
  EXPECT_EQ(probe, LX5CPProbeNone);

  // After a context: the characters that follow it.
  FilterRequest context;
  context.entries = {{Full(PidOf(e, u'你'))}};
  context.context = 1;
  context.longer = true;
  filter = MakeFilter(context);
  list = NewList();
  LX5_CP_GetUdbPhrases(e.rec(), udb(), &filter, nullptr, nullptr, nullptr, list.get());
  std::map<std::u16string, u8> predicted;
  for (const LX5CPPhraseItem *item : Items(*list)) {
    predicted[Text(*item)] = LX5_CP_SelListItemGetPhraseSource(item);
  }
  // Only the characters after the context are offered, so 你国人 gives 国人. The sources differ from
  // the plain search: 7 for types 1 and 2, 8 for type 0.
  EXPECT_EQ(predicted, (std::map<std::u16string, u8>{{u"中", 7}, {u"国人", 7}, {u"们", 8}}));
}

// A phrase can be stored twice, by PIDs and by SIDs, and one call has to remove both. A longer
// phrase that merely begins with the same characters must stay.
TEST_F(CpUdbTest, DeletionRemovesEveryStoredForm) {
  ASSERT_TRUE(Learn(Pids(u"你中"), LX5CPSourceUdbType1));
  ASSERT_TRUE(Learn(Sids(u"你中"), LX5CPSourceUdbType1, 0, LX5CPUdbSystemShape));
  ASSERT_TRUE(Learn(Pids(u"你中国"), LX5CPSourceUdbType1));
  u32 updates = Updates();
  u16 freeBytes = FreeBytes();
  LX5CPPhrase phrase = {{u'你', u'中'}, 2};
  EXPECT_EQ(LX5CPUdbDeletePhrase(e.rec(), &phrase), LX5_OK);
  EXPECT_EQ(Entry(Pids(u"你中")).type, -1);
  EXPECT_EQ(Entry(Sids(u"你中"), LX5CPUdbSystemShape).type, -1);
  EXPECT_EQ(Entry(Pids(u"你中国")).type, 1);
  // Each removed form counts as one update and gives back its 7 bytes, hence 2 and 14.
  EXPECT_EQ(Updates(), updates + 2);
  EXPECT_EQ(FreeBytes(), freeBytes + 14);
  EXPECT_TRUE(Valid());
  // Nothing is left to delete, which is reported differently from a phrase that is empty or null.
  EXPECT_EQ(LX5CPUdbDeletePhrase(e.rec(), &phrase), LX5_ERR_CHANGED);
  LX5CPPhrase unknown = {{u'X'}, 1};
  EXPECT_EQ(LX5CPUdbDeletePhrase(e.rec(), &unknown), LX5_ERR_CHANGED);
  LX5CPPhrase none = {{}, 0};
  EXPECT_EQ(LX5CPUdbDeletePhrase(e.rec(), &none), LX5_ERR_PARAM);
  EXPECT_EQ(LX5CPUdbDeletePhrase(e.rec(), nullptr), LX5_ERR_PARAM);
  EXPECT_EQ(LX5CPMdbDeletePhrase(e.rec(), &phrase), LX5_ERR_NO_UDB);
}

TEST_F(CpUdbTest, EnumerationListsAddedAndLearnedPhrases) {
  ASSERT_TRUE(Learn(Pids(u"你中"), LX5CPSourceUdbType1));
  ASSERT_TRUE(Learn(Pids(u"好国"), LX5CPSourceUdbType2));
  ASSERT_TRUE(Learn(Pids(u"你们"), LX5CPSourceUdbType1));  // type 0: never listed
  u16 count = 0;
  EXPECT_EQ(LX5CPUdbGetPhraseCount(e.rec(), LX5CPUdbListAdded | LX5CPUdbListLearned, &count),
            LX5_OK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(LX5CPUdbGetPhraseCount(e.rec(), LX5CPUdbListAdded, &count), LX5_OK);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(LX5CPUdbGetPhraseCount(e.rec(), 0, &count), LX5_ERR_PARAM);
  EXPECT_EQ(LX5CPUdbGetPhraseCount(e.rec(), 1, nullptr), LX5_ERR_PARAM);

  LX5CPPhrase phrase;
  LX5CPSpell spell;
  // Zone order: "h" (好) before "n" (你).
  EXPECT_EQ(LX5CPUdbGetPhrase(e.rec(), 3, 0, &phrase, &spell), LX5_OK);
  EXPECT_EQ(Chars(phrase), u"好国");
  EXPECT_EQ(std::u16string(spell.units, spell.units + spell.length), u"HaoGuo");
  // The store changed since the attach: index 1 warns (and still answers), index 0 never.
  ASSERT_TRUE(Learn(Pids(u"好中"), LX5CPSourceUdbType1));
  EXPECT_EQ(LX5CPUdbGetPhrase(e.rec(), 3, 0, &phrase, nullptr), LX5_OK);
  ASSERT_TRUE(Learn(Pids(u"你国"), LX5CPSourceUdbType1));
  // The warning is given once: this call also takes note of the new state, so the next index
  // answers plainly. A caller that sees it should start over from index 0, since phrases may have
  // moved to other indexes.
  EXPECT_EQ(LX5CPUdbGetPhrase(e.rec(), 3, 1, &phrase, nullptr), LX5_CP_UDB_CHANGED);
  EXPECT_EQ(Chars(phrase), u"好中");
  // 国 (guo) has a lower PID than 中 (zhong).
  EXPECT_EQ(LX5CPUdbGetPhrase(e.rec(), 3, 2, &phrase, nullptr), LX5_OK);
  EXPECT_EQ(Chars(phrase), u"你国");
  // Four phrases are listed by now, 好国, 好中, 你国 and 你中, so index 3 is the last.
  EXPECT_EQ(LX5CPUdbGetPhrase(e.rec(), 3, 4, &phrase, nullptr), LX5_ERR_RANGE);

  // In stroke mode the shape zones are listed, without spelling.
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeStroke), LX5_OK);
  ASSERT_TRUE(Learn(Sids(u"大中"), LX5CPSourceUdbType1, 0, LX5CPUdbSystemShape));
  EXPECT_EQ(LX5CPUdbGetPhraseCount(e.rec(), 3, &count), LX5_OK);
  // The phrases learned by PID are not counted here, although they are still in the store.
  EXPECT_EQ(count, 1);
  EXPECT_EQ(LX5CPUdbGetPhrase(e.rec(), 3, 0, &phrase, &spell), LX5_OK);
  EXPECT_EQ(Chars(phrase), u"大中");
  EXPECT_EQ(spell.length, 0);
}

TEST_F(CpUdbTest, ALearnedPhraseIsOfferedAndMinedForItsSpelling) {
  auto listed = [&](const std::u16string &phrase) {
    std::vector<std::u16string> phrases = Phrases(e);
    return std::find(phrases.begin(), phrases.end(), phrase) != phrases.end();
  };
  auto prefix = [&](const std::string &spelling) {
    std::vector<std::string> spellings = PrefixSpellings(e);
    return std::find(spellings.begin(), spellings.end(), spelling) != spellings.end();
  };
  // The joined full sentence would list 你中 as well.
  ASSERT_EQ(LX5CPClearFullSentence(e.rec()), LX5_OK);
  ASSERT_EQ(Retype(e, u"nizhong"), LX5_OK);
  EXPECT_FALSE(listed(u"你中"));
  EXPECT_FALSE(prefix("NiZhong"));
  // Before this step neither the phrase nor its spelling was offered, so what the next build shows
  // can only come from the store.
  ASSERT_TRUE(Learn(Pids(u"你中"), LX5CPSourceUdbType2));
  ASSERT_EQ(Retype(e, u"nizhong"), LX5_OK);
  EXPECT_EQ(Phrases(e)[0], u"你中");
  EXPECT_TRUE(prefix("NiZhong"));
  // A commit learns what was selected.
  ASSERT_EQ(Retype(e, u"nihao"), LX5_OK);
  std::vector<std::u16string> phrases = Phrases(e);
  size_t hao = (size_t)(std::find(phrases.begin(), phrases.end(), u"你好") - phrases.begin());
  // A failed search gives an index equal to the list size, which must not reach the selection
  // call.
  ASSERT_LT(hao, phrases.size());
  ASSERT_EQ(LX5CPSelectPhrase(e.rec(), (u16)hao, nullptr), LX5_CP_INPUT_SELECTED);
  ASSERT_EQ(LX5CPCommitSelection(e.rec()), LX5_OK);
  // 你好 is in the database already, so the commit stores it as type 0 with that type's starting
  // frequency.
  EXPECT_EQ(Entry(Pids(u"你好")).type, 0);
  EXPECT_EQ(Entry(Pids(u"你好")).frequency, 64);
}

}  // namespace
