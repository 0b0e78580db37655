// Per-id tables and the Unicode-to-id search of the Chinese engine on images of the writer:
// every id found again from its unit, the maps with their lists, the guards against ids a
// damaged table holds, and the simplified/traditional conversion.
#include <set>

#include "cp_fixture.h"

namespace {

const char *const kSyllables[] = {"a",   "ba",  "ca",  "da",  "e",   "fa",  "ga",  "ha",
                                  "ji",  "ka",  "la",  "ma",  "na",  "o",   "pa",  "qi",
                                  "ra",  "sa",  "ta",  "wa",  "xi",  "ya",  "za",  "zha",
                                  "ai",  "bai", "cai", "dai", "gai", "hai", "kai", "lai",
                                  "mai", "nai", "pai", "sai", "tai", "wai", "zai", "zhai"};
const size_t kSyllableCount = sizeof(kSyllables) / sizeof(kSyllables[0]);

// characters characters; the first has eight readings, the others one each, and a further
// character closes the units.
kv4cpldb::Database ReadingsDatabase(size_t characters) {
  kv4cpldb::Database db;
  size_t syllable = 0;
  for (size_t c = 0; c < characters; ++c) {
    size_t readings = c == 0 ? 8 : 1;
    for (size_t r = 0; r < readings; ++r) {
      kv4cpldb::Reading reading;
      reading.character = (char16_t)(0x4E00 + 3 * c);
      reading.pinyin = kSyllables[syllable++ % kSyllableCount];
      db.readings.push_back(reading);
    }
  }
  db.symbols = {{u'，', 1}, {u'。', 1}};
  db.further = {{u'丨', 1}};
  return db;
}

std::set<u16> IdsOf(CpEngine &e, u16 unit) {
  LX5CPPidLookupCache cache;
  std::set<u16> ids;
  if (!LX5_CP_UnicodeToPID(e.rec(), e.main(), unit, &cache)) return ids;
  EXPECT_EQ(cache.unit, unit);
  for (u8 i = 0; i < cache.count; ++i) ids.insert(cache.ids[i]);
  return ids;
}

}  // namespace

TEST(CpUnicodeToPid, EveryIdIsFoundFromItsUnitWhateverTheIndexLength) {
  for (size_t characters : {1, 2, 3, 7, 8, 9, 32}) {
    CpEngine e;
    ASSERT_EQ(e.Open(BuildImage(ReadingsDatabase(characters))), LX5_OK) << characters;
    const LX5CPLdbSlot *slot = e.main();
    for (u16 id = 0; id < slot->idSpaceEnd; ++id) {
      if (id >= slot->firstSymbolId && id < slot->firstFurtherId) continue;  // not indexed
      u16 unit = LX5_CP_LookupUnicode(e.rec(), slot, id);
      std::set<u16> ids = IdsOf(e, unit);
      EXPECT_EQ(ids.count(id), 1u) << characters << " characters, id " << id;
      for (u16 other : ids) EXPECT_EQ(LX5_CP_LookupUnicode(e.rec(), slot, other), unit);
    }
    // Units between and around the characters have no id; the symbols are not indexed.
    for (u16 unit : {0x4DFF, 0x4E01, 0x4E02, 0x9FFF, 0xFF0C}) {
      EXPECT_TRUE(IdsOf(e, unit).empty()) << characters << " characters, unit " << unit;
    }
  }
}

TEST(CpUnicodeToPid, ACharacterWithEightReadingsGivesThemAllInIndexOrder) {
  CpEngine e;
  ASSERT_EQ(e.Open(BuildImage(ReadingsDatabase(5))), LX5_OK);
  LX5CPPidLookupCache cache;
  ASSERT_TRUE(LX5_CP_UnicodeToPID(e.rec(), e.main(), 0x4E00, &cache));
  ASSERT_EQ(cache.count, 8);
  for (u8 i = 1; i < 8; ++i) EXPECT_LT(cache.ids[i - 1], cache.ids[i]);
  // U+FFFF is refused before the database is looked at: a slot without image will do.
  LX5CPLdbSlot empty = {};
  EXPECT_FALSE(LX5_CP_UnicodeToPID(e.rec(), &empty, 0xFFFF, &cache));
  EXPECT_EQ(cache.count, 0);
}

TEST(CpUnicodeToPid, PhrasesBecomeAlternativeIdsAtTheirStride) {
  CpEngine e;
  ASSERT_EQ(e.Open(BuildImage(ReadingsDatabase(3))), LX5_OK);
  const u16 phrase[] = {0x4E00, 0x4E03, u'丨'};
  const u32 stride = 9;
  u16 out[3 * stride];
  for (u16 &id : out) id = 0x1234;
  ASSERT_TRUE(LX5_CP_UniPhraseToAltPID(e.rec(), e.main(), phrase, 3, out, stride));
  // Eight readings fill their row without an end mark; one id is followed by 0xFFFF.
  for (u32 k = 0; k < 8; ++k) EXPECT_LT(out[k], e.main()->firstSymbolId);
  EXPECT_EQ(out[8], 0x1234);
  EXPECT_EQ(LX5_CP_LookupUnicode(e.rec(), e.main(), out[stride]), 0x4E03);
  EXPECT_EQ(out[stride + 1], 0xFFFF);
  EXPECT_EQ(out[2 * stride], e.main()->firstFurtherId);
  EXPECT_EQ(out[2 * stride + 1], 0xFFFF);
  const u16 unknown[] = {0x4E00, 0x4E01};
  EXPECT_FALSE(LX5_CP_UniPhraseToAltPID(e.rec(), e.main(), unknown, 2, out, stride));
}

TEST(CpUnicodeToPid, AnIndexEntryBeyondTheIdSpaceIsNeverReadNorReturned) {
  kv4cpldb::Database db = ReadingsDatabase(4);
  std::vector<u8> image = BuildImage(db);
  u32 index = HeaderOffset(image, 78);
  // The index's last entry (the further character) names an id past the Unicode table.
  u32 last = index + 2 * (8 + 3);
  image[last] = 0x70;
  image[last + 1] = 0x00;
  CpEngine e;
  ASSERT_EQ(e.Open(image), LX5_OK);
  for (u16 unit : {0x4E00, 0x4E09, 0x4E28, 0x0000, 0xFFFE}) {
    for (u16 id : IdsOf(e, unit)) EXPECT_LT(id, e.main()->idSpaceEnd) << unit;
  }
  EXPECT_TRUE(IdsOf(e, u'丨').empty());
  EXPECT_EQ(IdsOf(e, 0x4E09).size(), 1u);
}

TEST(CpIdTables, UnicodeAndToneOfEachKindOfId) {
  CpEngine e;
  kv4cpldb::Database db = FullDatabase(Spellings::Pinyin);
  db.readings[3].tone = 3;      // 大
  db.readings[3].tones = 0x14;  // accepts tones 3 and 5
  ASSERT_EQ(e.Open(BuildImage(db)), LX5_OK);
  const LX5CPLdbSlot *slot = e.main();
  ASSERT_EQ(slot->idSpaceEnd, 14);
  // 大 (da) is PID 0.
  EXPECT_EQ(LX5_CP_LookupUnicode(e.rec(), slot, 0), u'大');
  EXPECT_EQ(LX5_CP_LookupTone(slot, 0), 3 << 5 | 0x14);
  EXPECT_EQ(LX5_CP_LookupUnicode(e.rec(), slot, 9), u'，');
  EXPECT_EQ(LX5_CP_LookupTone(slot, 9), 0);  // symbols have no tone
  EXPECT_EQ(LX5_CP_LookupUnicode(e.rec(), slot, 13), u'丨');
  // Component ids have a unit only in stroke mode.
  EXPECT_EQ(LX5_CP_LookupUnicode(e.rec(), slot, 15), 0);
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeStroke), LX5_OK);
  EXPECT_EQ(LX5_CP_LookupUnicode(e.rec(), slot, 14), 0xE000);
  EXPECT_EQ(LX5_CP_LookupUnicode(e.rec(), slot, 15), 0xE001);
}

TEST(CpIdTables, MapsGiveSingleIdsListsAndNothing) {
  kv4cpldb::Database db = FullDatabase(Spellings::Pinyin);
  kv4cpldb::Reading one;
  one.character = u'一';
  one.pinyin = "yi";
  db.readings.push_back(one);  // no strokes: no SID
  db.strokes.push_back({0xE001, "25"});
  CpEngine e;
  ASSERT_EQ(e.Open(BuildImage(db)), LX5_OK);
  const LX5CPLdbSlot *slot = e.main();
  LX5CPPidLookupCache hang;
  ASSERT_TRUE(LX5_CP_UnicodeToPID(e.rec(), slot, u'行', &hang));
  ASSERT_EQ(hang.count, 2);

  // Both readings of 行 share one SID, whose entry is a list of the two PIDs.
  u16 sids[8];
  ASSERT_EQ(LX5_CP_LookupID(slot, sids, hang.ids[0], 8, LX5CPMapPidToSid), 1);
  u16 sid = sids[0];
  ASSERT_EQ(LX5_CP_LookupID(slot, sids, hang.ids[1], 8, LX5CPMapPidToSid), 1);
  EXPECT_EQ(sids[0], sid);
  u16 pids[8] = {};
  ASSERT_EQ(LX5_CP_LookupID(slot, pids, sid, 8, LX5CPMapSidToPid), 2);
  EXPECT_EQ(pids[0], hang.ids[0]);
  EXPECT_EQ(pids[1], hang.ids[1]);
  EXPECT_EQ(LX5_CP_LookupID(slot, pids, sid, 1, LX5CPMapSidToPid), 1);
  EXPECT_EQ(pids[0], hang.ids[0]);
  EXPECT_EQ(LX5_CP_LookupID(slot, pids, sid, 0, LX5CPMapSidToPid), 0);

  LX5CPPidLookupCache yi;
  ASSERT_TRUE(LX5_CP_UnicodeToPID(e.rec(), slot, u'一', &yi));
  EXPECT_EQ(LX5_CP_LookupID(slot, sids, yi.ids[0], 8, LX5CPMapPidToSid), 0);
  // An id beyond a map's entries maps to nothing.
  u16 count = LX5_CP_LdbReadWord(slot, slot->sidToPidMap);
  EXPECT_EQ(LX5_CP_LookupID(slot, pids, count, 8, LX5CPMapSidToPid), 0);
  EXPECT_EQ(LX5_CP_LookupID(slot, pids, 0xFFFE, 8, LX5CPMapPidToSid), 0);

  // The component with strokes has a SID that maps back to the component id.
  u16 componentId = (u16)(slot->idSpaceEnd + 1);
  ASSERT_EQ(LX5_CP_LookupID(slot, sids, componentId, 8, LX5CPMapPidToSid), 1);
  EXPECT_TRUE(LX5_CP_Is_Comp_Sid(slot, sids[0]));
  EXPECT_FALSE(LX5_CP_Is_Comp_Sid(slot, sid));
  EXPECT_EQ(LX5_CP_LookupID(slot, sids, slot->idSpaceEnd, 8, LX5CPMapPidToSid), 0);
}

TEST(CpSTConversion, UnitsConvertOneForOneAndUnknownOnesStay) {
  CpEngine e;
  ASSERT_EQ(e.Open(BuildImage(FullDatabase())), LX5_OK);
  u16 text[] = {u'国', u'中', u'银', 0xFFFF};
  ASSERT_EQ(LX5CPSimplifiedToTraditional(e.rec(), text, 4), LX5_OK);
  EXPECT_EQ(std::u16string(text, text + 4), u"國中銀\uFFFF");
  ASSERT_EQ(LX5CPTraditionalToSimplified(e.rec(), text, 3), LX5_OK);
  EXPECT_EQ(std::u16string(text, text + 3), u"国中银");
  EXPECT_EQ(LX5CPSimplifiedToTraditional(e.rec(), text, 0), LX5_OK);
  EXPECT_EQ(LX5CPSimplifiedToTraditional(e.rec(), nullptr, 0), LX5_ERR_PARAM);

  CpEngine plain;
  ASSERT_EQ(LX5CPSimplifiedToTraditional(plain.rec(), text, 1), LX5_ERR_NOT_INITIALISED);
  ASSERT_EQ(plain.Open(BuildImage(SampleDatabase())), LX5_OK);
  ASSERT_EQ(LX5CPSimplifiedToTraditional(plain.rec(), text, 3), LX5_OK);
  EXPECT_EQ(std::u16string(text, text + 3), u"国中银");
}

TEST(CpSTConversion, EveryPairOfALongTableIsFound) {
  kv4cpldb::Database db = SampleDatabase();
  for (u16 i = 0; i < 301; ++i) {
    db.simplifiedToTraditional.push_back({(char16_t)(0x5000 + 2 * i), (char16_t)(0x7000 + i)});
  }
  CpEngine e;
  ASSERT_EQ(e.Open(BuildImage(db)), LX5_OK);
  for (u16 i = 0; i < 301; ++i) {
    u16 units[] = {(u16)(0x5000 + 2 * i), (u16)(0x5000 + 2 * i + 1)};
    ASSERT_EQ(LX5CPSimplifiedToTraditional(e.rec(), units, 2), LX5_OK);
    EXPECT_EQ(units[0], 0x7000 + i);
    EXPECT_EQ(units[1], 0x5000 + 2 * i + 1);
    // No pair the other way.
    ASSERT_EQ(LX5CPTraditionalToSimplified(e.rec(), units, 1), LX5_OK);
    EXPECT_EQ(units[0], 0x7000 + i);
  }
}
