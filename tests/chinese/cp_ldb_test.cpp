// The Chinese database format as the engine reads images of the writer: header checks,
// optional header fields, the slot cache, the phrase segments, checksum and version text.
#include "core/lx5_hash_step.h"
#include "cp_fixture.h"

namespace {

// The image is passed by value, so the caller's stays as it was. Bytes are overwritten, never
// appended: the patch must fit inside the image. The stored checksum is left alone, which matters
// to validation but not to opening.
std::vector<u8> Patched(std::vector<u8> image, size_t at, std::vector<u8> bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) image[at + i] = bytes[i];
  return image;
}

// The result is cut by the reported length and does not rely on an end mark. The buffer holds 100
// units because the call refuses 99, however short the text is.
std::u16string VersionText(CpEngine &e, u16 category = 0) {
  u16 text[100];
  u16 length = 0;
  EXPECT_EQ(LX5CPLdbGetVersion(e.rec(), category, text, 100, &length), LX5_OK);
  return std::u16string(text, text + length);
}

}  // namespace

// One field at a time is spoiled and has its own status. The last case spoils two, type 0 and
// layout 7, and expects the status of the type, which fixes the order of the checks. The language
// is stored low byte first, unlike the layout: a 1 in byte 41 turns 225 into 481.
TEST(CpLdbHeader, EachHeaderFieldIsJudgedInTurn) {
  const std::vector<u8> image = BuildImage(SampleDatabase());
  const struct {
    const char *what;
    size_t at;
    std::vector<u8> bytes;
    LX5STATUS status;
  } cases[] = {
      {"type 0", 33, {0}, LX5_ERR_NOT_AVAILABLE},
      {"type 11", 33, {11}, LX5_ERR_DB_TYPE},
      {"layout 5", 34, {0, 5}, LX5_ERR_DB_INVALID},
      {"layout 7", 34, {0, 7}, LX5_ERR_DB_INVALID},
      {"layout 23", 34, {0, 23}, LX5_ERR_DB_INVALID},
      {"magic", 36, {0x9C, 0xAF}, LX5_ERR_DB_VERSION},
      {"language high byte", 41, {1}, LX5_ERR_LANGUAGE},
      {"language big-endian", 40, {0, 225}, LX5_ERR_LANGUAGE},
      {"category id in a main database", 117, {1, 0}, LX5_ERR_CP_DB_VERSION},
      {"content kind", 46, {3}, LX5_ERR_DB_KIND},
      {"type before layout", 33, {0, 0, 7}, LX5_ERR_NOT_AVAILABLE},
  };
  // A new engine per case, so the marker shows that a refused image has not been left open.
  for (const auto &c : cases) {
    CpEngine e;
    EXPECT_EQ(e.Open(Patched(image, c.at, c.bytes)), c.status) << c.what;
    EXPECT_EQ(e.rec()->ldbMarker, 0) << c.what;
  }
  // The unpatched image opens, so each status above is due to its patch.
  CpEngine e;
  EXPECT_EQ(e.Open(image), LX5_OK);
}

// Bit n - 1 of the mask admits the version n above the expected one: 7 is one above 6 and needs
// bit 0, 22 is sixteen above and needs bit 15.
TEST(CpLdbHeader, LayoutVersionsAboveTheExpectedOnePassOnlyByTheirMaskBit) {
  EXPECT_EQ(_LX5_CP_CheckLayoutVersion(6, 6, 0), LX5_OK);
  EXPECT_EQ(_LX5_CP_CheckLayoutVersion(7, 6, 0), LX5_ERR_DB_INVALID);
  EXPECT_EQ(_LX5_CP_CheckLayoutVersion(7, 6, 0x0001), LX5_OK);
  EXPECT_EQ(_LX5_CP_CheckLayoutVersion(22, 6, 0x8000), LX5_OK);
  // 23 is seventeen above 6, and a 16-bit mask has no bit for that; even a full mask does not
  // admit it.
  EXPECT_EQ(_LX5_CP_CheckLayoutVersion(23, 6, 0xFFFF), LX5_ERR_DB_INVALID);
  // A version below the expected one has no mask bit either.
  EXPECT_EQ(_LX5_CP_CheckLayoutVersion(5, 6, 0xFFFF), LX5_ERR_DB_INVALID);
}

// The main database is opened first, then the check is called directly on slot 1 with the id that
// was asked for. The stored id has to equal the asked one and be at least 256, unless the header
// ends before the field.
TEST(CpLdbHeader, CategoryIdsOfCategoryAndMainSlots) {
  kv4cpldb::Database db = SampleDatabase();
  CpEngine e;
  ASSERT_EQ(e.Open(BuildImage(db)), LX5_OK);
  const struct {
    u16 stored;
    u16 asked;
    u16 headerSize;
    LX5STATUS status;
  } cases[] = {
      {300, 300, 125, LX5_OK},
      {300, 301, 125, LX5_ERR_CP_DB_VERSION},
      {0, 300, 125, LX5_ERR_CP_DB_VERSION},
      {200, 200, 125, LX5_ERR_CP_DB_VERSION},  // below 256: no category database
      {0, 300, 117, LX5_OK},                   // a header without the field
  };
  for (const auto &c : cases) {
    // Both fields are set on every pass, because db is shared and would otherwise carry values
    // over from the case before.
    db.categoryId = c.stored;
    db.headerSize = c.headerSize;
    std::vector<u8> image = BuildImage(db);
    // The image as the category opening hands it to the check, in the slot at position 1.
    LX5CPLdbSlot *slot = _LX5_CP_Slot(e.rec(), 1);
    // The slot points into the local vector and owns nothing, so the image has to stay alive
    // during the check; the next pass sets its own.
    slot->base.set(image.data());
    slot->size = (u32)image.size();
    // With stored id 0 and asked id 300 the header size decides: 125 covers the field at byte 117
    // and the 0 is refused, while 117 ends just before it and the id is not compared.
    EXPECT_EQ(LX5_CP_CheckLdb(e.rec(), 1, c.asked), c.status) << c.stored << " " << c.asked;
  }
}

// The field starts at byte 121. Size 121 ends before it and 122 already counts as having it,
// although its four bytes run to 124. The model data is in the image each time, and just the
// declared size changes.
TEST(CpLdbHeader, TheModelFieldIsReadOnlyWhenTheHeaderReachesPastIt) {
  kv4cpldb::Database db = FullDatabase(Spellings::Pinyin);
  std::vector<u8> image = BuildImage(db);
  const std::u16string withoutModel = u"KV4 LDB T0A.03 LE1.00 V01.00.00.00 C0000.0000";
  const struct {
    u16 headerSize;
    bool model;
  } cases[] = {{121, false}, {122, true}, {125, true}};
  for (const auto &c : cases) {
    CpEngine e;
    // The header size is a 16-bit field with its high byte first; the sizes here fit the low byte.
    ASSERT_EQ(e.Open(Patched(image, 48, {0, (u8)c.headerSize})), LX5_OK) << c.headerSize;
    // The cached block offset and the version text have to agree: without the field the offset is
    // 0 and the model suffix is missing.
    EXPECT_EQ(e.main()->nlmBlock != 0, c.model);
    EXPECT_EQ(VersionText(e), c.model ? withoutModel + u" ALMv07" : withoutModel);
  }
}

TEST(CpLdbHeader, OptionalBlocksAreAbsentBelowTheirFields) {
  kv4cpldb::Database db = SampleDatabase();
  // A header of 105 bytes ends where the syllable-trie offset would begin, so that field and the
  // later ones at 109 and 113 do not exist. The tries are removed from the database as well, since
  // the header has no place for their offset.
  db.headerSize = 105;
  db.syllableTries.clear();
  CpEngine e;
  ASSERT_EQ(e.Open(BuildImage(db)), LX5_OK);
  EXPECT_EQ(e.main()->sbiBlock, 0u);
  EXPECT_EQ(e.main()->cangjieBlock, 0u);
  EXPECT_EQ(e.main()->stBlock, 0u);
  // The conversion cache sits in the engine record and not in the slot, so its count is looked at
  // separately.
  EXPECT_EQ(e.rec()->stCache.s2tCount, 0);
}

// With no bpmf block there is no other table to refer to, and each 3-byte record is the plain
// syllable code. The boundaries and tones then come from the pinyin block.
TEST(CpLdbSlot, PinyinOnlyTablesUseThreeByteRecordsAndTheirOwnBoundaries) {
  CpEngine e;
  std::vector<u8> image = BuildImage(SampleDatabase(Spellings::Pinyin));
  ASSERT_EQ(e.Open(image), LX5_OK);
  const LX5CPLdbSlot &slot = *e.main();
  // Syllables ascending by code: da guo hang hao ni ren xing yin zhong.
  const char *syllables[] = {"da", "guo", "hang", "hao", "ni", "ren", "xing", "yin", "zhong"};
  ASSERT_EQ(slot.pinyinSyllableCount, 9);
  EXPECT_EQ(slot.bpmfSyllableCount, 0);
  // Each syllable has a single character here, so the ids of syllable i start at i.
  for (u16 i = 0; i < 9; ++i) {
    uint32_t code = 0;
    ASSERT_TRUE(kv4cpldb::PinyinCode(syllables[i], &code));
    EXPECT_EQ(slot.pinyinTable[i], code) << syllables[i];
    EXPECT_EQ(slot.boundaries[i], i);
  }
  // There is one boundary more than there are syllables: the tenth closes the range of the ninth.
  EXPECT_EQ(slot.boundaries[9], 9);
  u32 block = HeaderOffset(image, 54);
  EXPECT_EQ(slot.pinyinBlock, block);
  EXPECT_EQ(slot.pinyinSyllables, block + 6);
  // Six bytes of block header, 27 of records and 20 of boundaries put the tone table 53 bytes into
  // the block. A tone byte has the tone in its top three bits and a mask of accepted tones below,
  // where tone t is bit t - 1: tone 4 gives 0x80 | 0x08.
  EXPECT_EQ(slot.toneTable, block + 6 + 9 * 3 + 10 * 2);
  // 大 (da, tone 4) is PID 0.
  EXPECT_EQ(LX5_CP_LdbReadByte(&slot, slot.toneTable), 4 << 5 | 0x08);
  // Ids run without gaps: PIDs 0 to 8, then four symbols, 9 to 12. This database has no further
  // characters, so their range is empty and starts where the id space ends.
  EXPECT_EQ(slot.firstSymbolId, 9);
  EXPECT_EQ(slot.firstFurtherId, 13);
  EXPECT_EQ(slot.idSpaceEnd, 13);
}

TEST(CpLdbSlot, WithBothPhoneticBlocksPidsFollowTheBpmfTable) {
  CpEngine e;
  std::vector<u8> image = BuildImage(SampleDatabase(Spellings::Both));
  ASSERT_EQ(e.Open(image), LX5_OK);
  const LX5CPLdbSlot &slot = *e.main();
  ASSERT_EQ(slot.pinyinSyllableCount, 9);
  ASSERT_EQ(slot.bpmfSyllableCount, 9);
  // Each table names the other's matching syllable in bits 0-8.
  for (u16 i = 0; i < 9; ++i) {
    // Following the low nine bits to the pinyin table and back has to return to i, which shows
    // that the two references are inverse to each other.
    u32 bpmf = slot.bpmfTable[i];
    u32 pinyin = slot.pinyinTable[bpmf & 0x1FF];
    EXPECT_EQ(pinyin & 0x1FF, i);
    // The first entry has no predecessor. The codes above bit 8 must rise strictly, so neither
    // table repeats a syllable.
    if (i > 0) {
      EXPECT_GT(bpmf >> 9, slot.bpmfTable[i - 1] >> 9);
      EXPECT_GT(slot.pinyinTable[i] >> 9, slot.pinyinTable[i - 1] >> 9);
    }
  }
  // The first bpmf syllable, ㄉㄚ, is 大: its pinyin record holds da's code.
  uint32_t da = 0, bpmfDa = 0;
  ASSERT_TRUE(kv4cpldb::PinyinCode("da", &da));
  ASSERT_TRUE(kv4cpldb::BpmfCode(u"ㄉㄚ", &bpmfDa));
  // A record is 24 bits wide, and nine of them hold the reference, which leaves 15 for the code.
  // The code is stored without its lowest bit, hence the shift by one on the expected side.
  EXPECT_EQ(slot.bpmfTable[0] >> 9, bpmfDa >> 1);
  EXPECT_EQ(slot.pinyinTable[slot.bpmfTable[0] & 0x1FF] >> 9, da >> 1);
  // Boundaries and tones come from the bpmf block.
  u32 bpmfBlock = HeaderOffset(image, 50);
  // The same distances as in the pinyin-only layout, but counted from the bpmf block.
  EXPECT_EQ(slot.bpmfSyllables, bpmfBlock + 6);
  EXPECT_EQ(slot.toneTable, bpmfBlock + 6 + 9 * 3 + 10 * 2);
  for (u16 i = 0; i <= 9; ++i) EXPECT_EQ(slot.boundaries[i], i);
}

TEST(CpLdbSlot, StrokeMapsTablesAndPairsAreCached) {
  CpEngine e;
  std::vector<u8> image = BuildImage(FullDatabase());
  ASSERT_EQ(e.Open(image), LX5_OK);
  const LX5CPLdbSlot &slot = *e.main();
  u32 stroke = HeaderOffset(image, 62);
  EXPECT_EQ(slot.strokeSidCount, 9);  // eight characters and the further one
  EXPECT_EQ(slot.componentSection, stroke + 6);
  EXPECT_EQ(slot.firstComponent, 0xE000);
  EXPECT_EQ(slot.lastComponent, 0xE001);
  // After the six bytes of the block header come the first and last component, 4 bytes, and three
  // words for the two components, so the tree's first node is 16 bytes into the block.
  EXPECT_EQ(slot.strokeNodePos[0], stroke + 6 + 4 + 2 * 3);
  // The first node of the tree counts the same nine SIDs as the whole block.
  EXPECT_EQ(slot.strokeNodeSidCount[0], 9);
  EXPECT_EQ(slot.firstSymbolId, 9);
  EXPECT_EQ(slot.firstFurtherId, 13);
  // One further character takes id 13, so the id space ends at 14 and the component ids 14 and 15
  // follow it.
  EXPECT_EQ(slot.idSpaceEnd, 14);
  EXPECT_EQ(slot.priorityType, 3u);

  u32 st = HeaderOffset(image, 113);
  EXPECT_EQ(e.rec()->stCache.s2tCount, 2);
  EXPECT_EQ(e.rec()->stCache.t2sCount, 2);
  // Two count words come first, then the pairs at four bytes each: the two
  // simplified-to-traditional pairs fill st + 4 to st + 11 and the other direction starts at st +
  // 12.
  EXPECT_EQ(e.rec()->stCache.s2tTable, st + 4);
  EXPECT_EQ(e.rec()->stCache.t2sTable, st + 12);
  // Pairs ascending by source: 国 (U+56FD) before 银 (U+94F6).
  EXPECT_EQ(LX5_CP_LdbReadWord(&slot, st + 4), 0x56FD);
  EXPECT_EQ(LX5_CP_LdbReadWord(&slot, st + 8), 0x94F6);

  // Frequencies of a PID, a symbol, a component; none past the table.
  EXPECT_EQ(LX5_CP_FreqLookup(&slot, 0), 150);
  // Id 10 falls among the symbols 9 to 12, and 15 is the second component. Id 16 has no entry and
  // reads as 0 instead of whatever bytes come next.
  EXPECT_EQ(LX5_CP_FreqLookup(&slot, 10), 70);
  EXPECT_EQ(LX5_CP_FreqLookup(&slot, 15), 2);
  EXPECT_EQ(LX5_CP_FreqLookup(&slot, 16), 0);
}

// The database is made larger than two times 65536 bytes because the PID offset entries have 16
// bits and cannot span it: lists must be found in later segments too.
TEST(CpLdbSlot, PhraseListsAreFoundAcrossSegments) {
  kv4cpldb::Database db = SegmentedDatabase();
  const u32 characters = kSegmentedCharacters;
  CpEngine e;
  std::vector<u8> image = BuildImage(db);
  ASSERT_EQ(e.Open(image), LX5_OK);
  const LX5CPLdbSlot &slot = *e.main();
  ASSERT_GT(image.size(), 2u * 65536u);
  EXPECT_EQ(slot.segmentLastPids[2], characters);
  // Each list: two groups (second PIDs i + 1 and i + 2), 20 records of length 6 each, and it
  // ends where the next begins.
  u32 previousEnd = slot.phraseData;
  // Starting from phraseData and comparing each start with the end before it proves that the lists
  // leave no gap and do not overlap, also where one segment passes into the next.
  for (u16 pid = 0; pid < characters; ++pid) {
    u32 start = 0, end = 0;
    ASSERT_TRUE(_LX5_CP_GetPhraseListRange(&slot, pid, &start, &end));
    ASSERT_EQ(start, previousEnd) << pid;
    // A group is a 2-byte second PID, two single bytes and 20 records of 9 bytes, 184 in all; two
    // groups make 368.
    ASSERT_EQ(end - start, 2u * (2 + 1 + 1 + 20 * 9)) << pid;
    // Groups are sorted by second PID, so the first holds the smaller one. For the last PID the
    // sum wraps round: its second PIDs are 0 and 1, and 0 comes first.
    u16 second = LX5_CP_LdbReadWord(&slot, start);
    EXPECT_EQ(second, std::min((pid + 1) % characters, (pid + 2) % characters)) << pid;
    EXPECT_EQ(LX5_CP_LdbReadByte(&slot, start + 2), 0x08);
    previousEnd = end;
  }
  // The first id past the characters is refused before a result is written, which is why null
  // outputs will do here.
  EXPECT_FALSE(_LX5_CP_GetPhraseListRange(&slot, (u16)characters, nullptr, nullptr));
}

// Validation needs a started engine but no open database, and it leaves the marker at 0. The order
// of the calls matters: the first one comes before Start and has to fail for that reason.
TEST(CpLdbChecksum, ValidationTestsTheChecksumWithoutOpening) {
  CpEngine e;
  std::vector<u8> image = BuildImage(SampleDatabase());
  EXPECT_EQ(LX5CPLdbValidate(e.rec(), 225, &CpEngine::Serve), LX5_ERR_NOT_INITIALISED);
  ASSERT_EQ(e.Start(), LX5_OK);
  e.Put(225, image);
  EXPECT_EQ(LX5CPLdbValidate(e.rec(), 225, &CpEngine::Serve), LX5_OK);
  EXPECT_EQ(e.rec()->ldbMarker, 0);
  EXPECT_EQ(LX5CPLdbValidate(e.rec(), 227, &CpEngine::Serve), LX5_ERR_LANGUAGE);
  EXPECT_EQ(LX5CPLdbValidate(e.rec(), 225, nullptr), LX5_ERR_PARAM);

  const struct {
    const char *what;
    std::vector<u8> image;
    LX5STATUS status;
  } cases[] = {
      {"stored 0", Patched(image, 38, {0, 0}), LX5_ERR_NOT_AVAILABLE},
      {"stored other", Patched(image, 38, {image[38], (u8)(image[39] ^ 1)}), LX5_ERR_CORRUPT},
      {"last byte", Patched(image, image.size() - 1, {(u8)(image.back() ^ 0x40)}), LX5_ERR_CORRUPT},
      {"text field", Patched(image, 0, {'X'}), LX5_ERR_CORRUPT},
      {"too short for a checksum", std::vector<u8>(image.begin(), image.begin() + 39),
       LX5_ERR_CORRUPT},
  };
  // A stored 0 stands for no checksum and is told apart from a wrong one. The patches at the first
  // and last byte show that the sum covers the image from end to end, and 39 bytes hold just half
  // of the checksum field.
  for (const auto &c : cases) {
    e.Put(225, c.image);
    EXPECT_EQ(LX5CPLdbValidate(e.rec(), 225, &CpEngine::Serve), c.status) << c.what;
  }
  // With the entry gone the callback has nothing to serve, which is reported as not available and
  // not as corrupt.
  e.images.erase(225);
  EXPECT_EQ(LX5CPLdbValidate(e.rec(), 225, &CpEngine::Serve), LX5_ERR_NOT_AVAILABLE);
}

TEST(CpLdbChecksum, AnOpenDatabaseKeepsItsImageAcrossAValidation) {
  CpEngine e;
  ASSERT_EQ(e.Open(BuildImage(SampleDatabase())), LX5_OK);
  kv4cpldb::Database other = SampleDatabase();
  other.languageId = 226;
  e.Put(226, BuildImage(other));
  e.requests.clear();
  EXPECT_EQ(LX5CPLdbValidate(e.rec(), 226, &CpEngine::Serve), LX5_OK);
  EXPECT_EQ(e.main()->base.get(), e.images[225].data());
  EXPECT_EQ(e.rec()->ldbNumber, 225u);
  // After the validated database, the open one is requested again, so the slot ends up with an
  // image that the callback has just served.
  EXPECT_EQ(e.requests, (std::vector<std::pair<u32, u16>>{{226, 0}, {225, 0}}));

  // When the open image can no longer be served, the one it had is kept.
  const u8 *open = e.images[225].data();
  // Moving the vector hands over its buffer without copying, so the old pointer stays valid while
  // the map no longer has the entry.
  std::vector<u8> kept = std::move(e.images[225]);
  e.images.erase(225);
  EXPECT_EQ(LX5CPLdbValidate(e.rec(), 226, &CpEngine::Serve), LX5_OK);
  EXPECT_EQ(e.main()->base.get(), open);
  // A mode change after the failed request shows that the database still counts as open.
  EXPECT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModePinyin), LX5_OK);
}

TEST(CpLdbChecksum, TheWriterNeverStoresZero) {
  // The hash is a weighted sum of the bytes: choose text bytes 28-30 that make it 0, then
  // seal; the adjuster byte 31 must answer.
  std::vector<u8> image = BuildImage(SampleDatabase());
  // The image is captured by reference, so later changes to it count. Bytes 38 and 39 hold the
  // checksum itself and are left out of the sum.
  auto hash = [&image]() {
    u32 h = 0;
    for (size_t i = 0; i < image.size(); ++i) {
      if (i != 38 && i != 39) h = lx5HashStep(h, image[i]);
    }
    return h;
  };
  u32 base = hash();
  u32 weights[3];
  for (int k = 0; k < 3; ++k) {
    image[28 + k] = 1;
    // A byte's weight is what the hash gains when that byte goes from 0 to 1. This needs bytes 28
    // to 30 to be 0 when base is taken.
    weights[k] = hash() - base;
    image[28 + k] = 0;
  }
  bool found = false;
  for (u32 a = 0; a < 256 && !found; ++a) {
    for (u32 b = 0; b < 256 && !found; ++b) {
      for (u32 c = 0; c < 256 && !found; ++c) {
        // With the weights known, a candidate costs three multiplications instead of a pass over
        // the image. The checksum has 16 bits, so just the low half has to be 0, and 32-bit
        // wraparound does not disturb it.
        if ((u16)(base + a * weights[0] + b * weights[1] + c * weights[2]) != 0) continue;
        image[28] = (u8)a;
        image[29] = (u8)b;
        image[30] = (u8)c;
        found = true;
      }
    }
  }
  ASSERT_TRUE(found);
  // Hashes the real image again, which confirms that the weighted sum predicted it correctly.
  ASSERT_EQ((u16)hash(), 0);
  kv4cpldb::SealChecksum(&image);
  EXPECT_NE(image[38] << 8 | image[39], 0);
  // The hash would be 0 with byte 31 left at 0, so a changed byte 31 is the sign that sealing
  // moved it away from 0.
  EXPECT_NE(image[31], 0);
  CpEngine e;
  ASSERT_EQ(e.Start(), LX5_OK);
  e.Put(225, image);
  // A stored 0 would have given LX5_ERR_NOT_AVAILABLE here.
  EXPECT_EQ(LX5CPLdbValidate(e.rec(), 225, &CpEngine::Serve), LX5_OK);
}

// The header values appear in the text as upper-case hexadecimal digits: content version bytes
// 0x12, 0, 0, 0xAB become V12.00.00.AB, and the category revision 0x0102 becomes 0102.
TEST(CpLdbVersion, TextOfTheHeaderValues) {
  kv4cpldb::Database db = SampleDatabase();
  db.revision = 0x3C;
  db.contentVersion[0] = 0x12;
  db.contentVersion[3] = 0xAB;
  db.categoryRevision = 0x0102;
  CpEngine e;
  ASSERT_EQ(e.Open(BuildImage(db)), LX5_OK);
  u16 text[100];
  u16 length = 7;
  // The capacity is judged against a fixed 100 units and not against the 45 that this text needs.
  EXPECT_EQ(LX5CPLdbGetVersion(e.rec(), 0, text, 99, &length), LX5_ERR_OUTPUT_SMALL);
  EXPECT_EQ(LX5CPLdbGetVersion(e.rec(), 0, nullptr, 100, &length), LX5_ERR_NULL);
  EXPECT_EQ(LX5CPLdbGetVersion(e.rec(), 0, text, 100, nullptr), LX5_ERR_NULL);
  // No category database with id 300 is open.
  EXPECT_EQ(LX5CPLdbGetVersion(e.rec(), 300, text, 100, &length), LX5_ERR_CP_DB_VERSION);
  ASSERT_EQ(LX5CPLdbGetVersion(e.rec(), 0, text, 100, &length), LX5_OK);
  EXPECT_EQ(length, 45);
  EXPECT_EQ(std::u16string(text, text + length), u"KV4 LDB T0A.3C LE1.00 V12.00.00.AB C0000.0102");

  // A database whose content kind now reads 0 has no version.
  e.images[225][46] = 0;
  // The byte is changed in the served image after opening, and the call notices it: the header is
  // read from the image at each call and not from values kept at opening.
  EXPECT_EQ(LX5CPLdbGetVersion(e.rec(), 0, text, 100, &length), LX5_ERR_NOT_INITIALISED);
}
