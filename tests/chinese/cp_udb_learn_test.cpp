// Learning into the user phrase stores: entry types and frequencies, relearning, refusals,
// the CP MDB, the learn counter and aging, eviction, the lue/lve variants, and a long random
// sequence of learnings and deletions that keeps the image valid after every call.
#include <random>

#include "cp_udb_fixture.h"

namespace {

TEST_F(CpUdbTest, LearningTwiceRaisesTheFrequency) {
  u32 updates = Updates();
  ASSERT_TRUE(Learn(Pids(u"你中"), LX5CPSourceUdbType1));
  EXPECT_EQ(Updates(), updates + 1);
  // The empty ring has 10048 free bytes, and this two-character entry takes 7 of them.
  EXPECT_EQ(FreeBytes(), 10048 - 7);
  LX5CPUdbEntryInfo entry = Entry(Pids(u"你中"));
  EXPECT_EQ(entry.type, 1);
  EXPECT_EQ(entry.frequency, 60);
  ASSERT_TRUE(Learn(Pids(u"你中"), LX5CPSourceUdbType1));
  // A new type 1 entry starts at 60 and learning it again adds 22.
  EXPECT_EQ(Entry(Pids(u"你中")).frequency, 82);
  EXPECT_EQ(Updates(), updates + 1);  // an update does not invalidate a built list
  // The zone still counts one entry, so the second learning updated the first entry in place.
  EXPECT_EQ(ZoneCount(13), 1);
  EXPECT_TRUE(Valid());
}

TEST_F(CpUdbTest, EntryTypesAndFrequencies) {
  ASSERT_TRUE(Learn(Pids(u"好国"), LX5CPSourceUdbType2));
  EXPECT_EQ(Entry(Pids(u"好国")).type, 2);
  // A phrase the user added starts at 400, well above the 60 of a type 1 entry. Ordinary use then
  // adds the same 22, giving 422, and does not lower the type.
  EXPECT_EQ(Entry(Pids(u"好国")).frequency, 400);
  ASSERT_TRUE(Learn(Pids(u"好国"), LX5CPSourceUdbType1));
  EXPECT_EQ(Entry(Pids(u"好国")).type, 2);
  EXPECT_EQ(Entry(Pids(u"好国")).frequency, 422);
  // A type 1 entry learned as added becomes type 2; a given frequency counts when higher.
  ASSERT_TRUE(Learn(Pids(u"你国"), LX5CPSourceJoined));
  ASSERT_TRUE(Learn(Pids(u"你国"), LX5CPSourceUdbType2, 9000));
  EXPECT_EQ(Entry(Pids(u"你国")).type, 2);
  // Frequencies stop at 8191, so the given 9000 is cut to that.
  EXPECT_EQ(Entry(Pids(u"你国")).frequency, 8191);
  // A given frequency below the stored one is ignored, and the usual increase cannot pass the
  // limit either.
  ASSERT_TRUE(Learn(Pids(u"你国"), LX5CPSourceUdbType1, 100));
  EXPECT_EQ(Entry(Pids(u"你国")).frequency, 8191);
  // What the main database holds is type 0 whatever its source: single characters and
  // phrases found there as a whole.
  ASSERT_TRUE(Learn(Pids(u"中国"), LX5CPSourceUdbType2));
  EXPECT_EQ(Entry(Pids(u"中国")).type, 0);
  // Entries of type 0 start at 64 even when the source is the user-added one.
  EXPECT_EQ(Entry(Pids(u"中国")).frequency, 64);
  ASSERT_TRUE(Learn(Pids(u"人"), LX5CPSourceUdbType1));
  EXPECT_EQ(Entry(Pids(u"人")).type, 0);
  ASSERT_TRUE(Learn(Sids(u"大学"), LX5CPSourceUdbType1, 0, LX5CPUdbSystemShape));
  EXPECT_EQ(Entry(Sids(u"大学"), LX5CPUdbSystemShape).type, 0);
  EXPECT_TRUE(Valid());
}

TEST_F(CpUdbTest, WhatIsNotLearned) {
  // Sixteen characters is the longest phrase that is learned: seventeen are refused, and the same
  // phrase without its last character is taken.
  std::vector<u16> seventeen = Pids(u"中国人民大学生好事你们中国人民大学");
  ASSERT_EQ(seventeen.size(), 17u);
  EXPECT_FALSE(Learn(seventeen, LX5CPSourceUdbType1));
  seventeen.pop_back();
  EXPECT_TRUE(Learn(seventeen, LX5CPSourceUdbType1));
  EXPECT_FALSE(Learn({}, LX5CPSourceUdbType1));
  // Activating with a null image detaches the store. LX5_ERR_NO_UDB is the expected answer, and
  // learning into the detached descriptor then fails.
  ASSERT_EQ(LX5CPUdbActivate(e.rec(), nullptr, nullptr, 0), LX5_ERR_NO_UDB);
  EXPECT_FALSE(Learn(Pids(u"你中"), LX5CPSourceUdbType1));
}

TEST_F(CpUdbTest, TheMdbTakesOutsidePhrasesOnly) {
  std::vector<u8> mdbImage(kUdbBytes, 0);
  ASSERT_EQ(LX5CPMdbActivate(e.rec(), nullptr, mdbImage.data(), kUdbBytes), LX5_OK);
  LX5CPUdbDescriptor *mdb = &e.rec()->mdb;
  // A phrase the main database already holds is refused here, unlike in the UDB, where it becomes
  // type 0. The force argument overrides the refusal.
  EXPECT_FALSE(Learn(Pids(u"中国"), LX5CPSourceMdb, 0, 0, mdb));
  EXPECT_TRUE(Learn(Pids(u"中国"), LX5CPSourceMdb, 0, 0, mdb, true));
  EXPECT_TRUE(Learn(Pids(u"你中"), LX5CPSourceMdb, 500, 0, mdb));
  // The MDB ignores the given 500 and starts at 60, and learning again leaves the value at 60
  // instead of raising it.
  EXPECT_EQ(Entry(Pids(u"你中"), 0, mdb).frequency, 60);
  EXPECT_TRUE(Learn(Pids(u"你中"), LX5CPSourceMdb, 0, 0, mdb));
  EXPECT_EQ(Entry(Pids(u"你中"), 0, mdb).frequency, 60);
  EXPECT_TRUE(_LX5_CP_UdbValidate(mdb, (u16)kUdbBytes));
  // Learning into one store must leave the other alone, so the UDB is still empty.
  EXPECT_EQ(_LX5_CP_UdbEntryTotal(udb()), 0u);
  EXPECT_EQ(LX5CPMdbReset(e.rec()), LX5_OK);
  EXPECT_EQ(_LX5_CP_UdbEntryTotal(mdb), 0u);
}

TEST_F(CpUdbTest, TheLearnCounterAgesEveryFrequency) {
  struct Case {
    u16 frequency;
    u16 aged;
  };
  // The results equal 31/32 of the value, rounded down but not below 1: 33 gives 31.97 and so 31,
  // while 1 and 0 both give 1.
  const Case cases[] = {{64, 62}, {32, 31}, {33, 31}, {2, 1}, {1, 1}, {0, 1}, {8191, 7935}};
  for (const Case &c : cases) EXPECT_EQ(_LX5_CP_AgeFreq(c.frequency), c.aged) << c.frequency;

  ASSERT_TRUE(Learn(Pids(u"你中"), LX5CPSourceUdbType1));  // 60
  // The counter is written directly to stand one short of 500, which saves hundreds of learnings.
  _LX5_CP_UdbWriteU16(e.rec(), udb(), LX5CPUdbLearnAt, 499);
  ASSERT_TRUE(Learn(Pids(u"好国"), LX5CPSourceUdbType1));  // new: no aging at 500
  EXPECT_EQ(U16(LX5CPUdbLearnAt), 500);
  EXPECT_EQ(Entry(Pids(u"你中")).frequency, 60);
  // At 500 only a learning that finds its entry starts the aging. The increase comes first: 60 +
  // 22 = 82, then 82 * 31 / 32 = 79. The other entry goes from 60 to 58, and the counter returns
  // to 0.
  _LX5_CP_UdbWriteU16(e.rec(), udb(), LX5CPUdbLearnAt, 499);
  ASSERT_TRUE(Learn(Pids(u"你中"), LX5CPSourceUdbType1));  // found: 82, then aged
  EXPECT_EQ(U16(LX5CPUdbLearnAt), 0);
  EXPECT_EQ(Entry(Pids(u"你中")).frequency, 79);
  EXPECT_EQ(Entry(Pids(u"好国")).frequency, 58);
  EXPECT_EQ(U16(LX5CPUdbThresholdAt), 62);
  // At 1000 a new entry also resets the counter, which it did not do at 500.
  _LX5_CP_UdbWriteU16(e.rec(), udb(), LX5CPUdbLearnAt, 999);
  ASSERT_TRUE(Learn(Pids(u"人民大"), LX5CPSourceUdbType1));
  EXPECT_EQ(U16(LX5CPUdbLearnAt), 0);
  EXPECT_TRUE(Valid());

  // The eviction threshold is not aged below 10.
  _LX5_CP_UdbWriteU16(e.rec(), udb(), LX5CPUdbThresholdAt, 10);
  _LX5_CP_UdbAgeAll(e.rec(), udb());
  EXPECT_EQ(U16(LX5CPUdbThresholdAt), 10);
  EXPECT_TRUE(Valid());
}

// Three-character phrases of the 13 PIDs, numbered.
std::vector<u16> Numbered(u32 i) {
  // The digits of i in base 13, lowest first: 200 gives {5, 2, 1}. Three digits reach 2197 values,
  // so the 2000 phrases used below are all different.
  return {(u16)(i % 13), (u16)(i / 13 % 13), (u16)(i / 169 % 13)};
}

TEST_F(CpUdbTest, EvictionFreesTheRarestEntriesFirst) {
  u16 ring = LX5_CP_UdbRingSize(udb());
  // Even at the 7 bytes of a two-character entry, 2000 entries would need 14,000 bytes, more than
  // the ring holds, so learning has to evict. Every tenth phrase is given 5000 and should outlast
  // the others.
  for (u32 i = 0; i < 2000; ++i) {
    u16 frequency = i % 10 == 0 ? 5000 : 0;
    ASSERT_TRUE(Learn(Numbered(i), LX5CPSourceUdbType1, frequency)) << i;
    ASSERT_TRUE(Valid()) << i;
    ASSERT_NE(Entry(Numbered(i)).type, -1) << i;  // the new entry always finds room
  }
  // Every frequent entry survived; most of the rare ones were evicted.
  u32 rare = 0;
  for (u32 i = 0; i < 2000; ++i) {
    if (i % 10 == 0) {
      // The bound is below 5000 because aging lowers these entries too; one round alone takes 5000
      // to 4843.
      EXPECT_GE(Entry(Numbered(i)).frequency, 4000) << i;
    } else if (Entry(Numbered(i)).type != -1) {
      ++rare;
    }
  }
  // 1800 rare phrases were learned, so a smaller number left shows that eviction took some of
  // them.
  EXPECT_LT(rare, 1800u);
  EXPECT_GT(U16(LX5CPUdbThresholdAt), 0);
  EXPECT_LT(FreeBytes(), ring);
}

// Learnings, re-learnings, deletions and resets in random order, in both systems.
TEST_F(CpUdbTest, RandomLearningAndDeletionKeepTheImageValid) {
  const std::u16string characters = u"中国人民大学生好事你们行";
  // The fixed seed repeats the same sequence in every run, so the step number printed on a failure
  // is enough to reproduce it.
  std::mt19937 random(47);
  const u8 sources[] = {LX5CPSourceMain, LX5CPSourceUdbType1, LX5CPSourceUdbType2,
                        LX5CPSourceJoined};
  for (int step = 0; step < 3000; ++step) {
    std::u16string text;
    u32 length = 1 + random() % 6;
    for (u32 k = 0; k < length; ++k) text.push_back(characters[random() % characters.size()]);
    // Of 20 values, 15 learn and 4 delete. The last one resets only one time in ten, about once in
    // 200 steps, so the store has time to fill between resets.
    u32 action = random() % 20;
    bool shape = random() % 3 == 0;
    if (action < 15) {
      // A quarter of the learnings carry a frequency of up to 8999, which also exercises the limit
      // of 8191.
      u16 frequency = random() % 4 == 0 ? (u16)(random() % 9000) : 0;
      (void)Learn(shape ? Sids(text) : Pids(text), sources[random() % 4], frequency,
                  shape ? LX5CPUdbSystemShape : 0);
    } else if (action < 19) {
      // Deletion takes characters, not ids, and the phrase may never have been learned. The result
      // is ignored because only the validity of the image matters here.
      LX5CPPhrase phrase;
      phrase.length = (u8)text.size();
      for (size_t k = 0; k < text.size(); ++k) phrase.chars[k] = text[k];
      (void)LX5CPUdbDeletePhrase(e.rec(), &phrase);
    } else if (random() % 10 == 0) {
      ASSERT_EQ(LX5CPUdbReset(e.rec()), LX5_OK);
    }
    ASSERT_TRUE(Valid()) << step;
  }
  EXPECT_GT(_LX5_CP_UdbEntryTotal(udb()), 0u);
}

TEST(CpUdbVariants, AUserAddedLueCharacterIsStoredUnderBothSpellings) {
  kv4cpldb::Database db;
  const struct {
    char16_t c;
    const char *pinyin;
  } rows[] = {{u'好', "hao"}, {u'略', "lue"}, {u'略', "lve"}, {u'虐', "nue"}, {u'女', "nv"}};
  for (const auto &row : rows) {
    kv4cpldb::Reading reading;
    reading.character = row.c;
    reading.pinyin = row.pinyin;
    reading.frequency = 100;
    db.readings.push_back(reading);
  }
  db.symbols = {{u'，', 60}};
  CpEngine e;
  ASSERT_EQ(e.Open(BuildImage(db), 225), LX5_OK);
  std::vector<u8> image(kUdbBytes, 0);
  ASSERT_EQ(LX5CPUdbActivate(e.rec(), nullptr, image.data(), kUdbBytes), LX5_OK);
  // A character with two readings has one PID for each, so the syllable must be given too. It is
  // spelled as the engine holds it, with a capital first letter: "lue" becomes "Lue".
  auto pid = [&](char16_t c, const char *syllable) {
    u8 codes[8];
    u8 length = 0;
    for (const char *p = syllable; *p != '\0'; ++p, ++length) {
      codes[length] = (u8)(length == 0 ? *p - 'a' + 'A' : *p);
    }
    return LX5_CP_UnicodeSylToPid(e.rec(), c, codes, length);
  };
  u16 hao = pid(u'好', "hao");
  u16 lue = pid(u'略', "lue");
  u16 lve = pid(u'略', "lve");
  u16 nue = pid(u'虐', "nue");
  ASSERT_NE(lue, LX5CPNoId);
  ASSERT_NE(lve, LX5CPNoId);
  const u16 added[3] = {hao, lue, nue};
  // The variants are made by LX5_CP_UdbUsePhrase; the other tests call the _Base function, which
  // is given a single id sequence.
  ASSERT_TRUE(LX5_CP_UdbUsePhrase(e.rec(), &e.rec()->udb, added, 3, LX5CPUdbSystemPinyin,
                                  LX5CPSourceUdbType2, 0, false));
  // 虐 has no "nve" reading: only 略 varies.
  EXPECT_EQ(_LX5_CP_UdbEntryTotal(&e.rec()->udb), 2u);
  auto type = [&](const std::vector<u16> &ids) {
    return StoredEntry(e, &e.rec()->udb, ids, LX5CPUdbSystemPinyin).type;
  };
  // The spelling the user added keeps type 2, and the variant derived from it is stored as type 1.
  EXPECT_EQ(type({hao, lue, nue}), 2);
  EXPECT_EQ(type({hao, lve, nue}), 1);
  // Other sources are learned once.
  const u16 learned[2] = {lve, hao};
  ASSERT_TRUE(LX5_CP_UdbUsePhrase(e.rec(), &e.rec()->udb, learned, 2, LX5CPUdbSystemPinyin,
                                  LX5CPSourceUdbType1, 0, false));
  // One entry more than before: the "lue" form of this phrase was not added, although the
  // character has that reading.
  EXPECT_EQ(_LX5_CP_UdbEntryTotal(&e.rec()->udb), 3u);
}

}  // namespace

namespace {

// Fewer than seven SIDs still make seven bands (of one SID each, the last open-ended).
TEST(CpUdbZones, AFewSidsMakeBandsOfOne) {
  kv4cpldb::Database db = SyllableDatabase({"a", "ba"});
  db.strokes = {{u'\u4E00', "1"}, {u'\u4E01', "12"}};
  CpEngine e;
  ASSERT_EQ(e.Open(BuildImage(db)), LX5_OK);
  std::vector<u8> image(kUdbBytes, 0);
  ASSERT_EQ(LX5CPUdbActivate(e.rec(), nullptr, image.data(), kUdbBytes), LX5_OK);
  // The shape bands are zones 37 to 43. With one SID in each, SID 2 falls in 37 + 2 = 39, and any
  // SID past the sixth band, such as 500, falls in 43.
  EXPECT_EQ(_LX5_CP_UdbZone(e.rec(), LX5CPUdbSystemShape, 0), 37);
  EXPECT_EQ(_LX5_CP_UdbZone(e.rec(), LX5CPUdbSystemShape, 2), 39);
  EXPECT_EQ(_LX5_CP_UdbZone(e.rec(), LX5CPUdbSystemShape, 500), 43);
  const u16 ids[2] = {1, 0};
  EXPECT_TRUE(LX5_CP_UdbUsePhrase_Base(e.rec(), &e.rec()->udb, ids, 2, LX5CPUdbSystemShape,
                                       LX5CPSourceUdbType1, 0, false));
  // The first id chooses the zone: the sequence starts with SID 1, so the entry is counted in zone
  // 38 and not in 37, where SID 0 would put it.
  EXPECT_EQ(_LX5_CP_UdbZoneCount(&e.rec()->udb, 38), 1);
}

}  // namespace
