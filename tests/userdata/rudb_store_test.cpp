// The user-dictionary store: the reset layout, the length regions, records across the wrap,
// bumps and aging, room-making, moving region markers, long gatherings, the write path and
// seeded random operation sequences checked after every step.
#include "userdata/rudb_store.h"

#include <map>
#include <random>

#include "rudb_fixture.h"

namespace {

using rudb::ExpectConsistent;

// Drives the user-dictionary store through its calls and checks the raw bytes with the fixture's
// own parser instead of the store's. A test attaches a zeroed buffer, which receives the reset
// layout, or one laid out by hand, which is kept as it stands. It then adds, bumps, ages or
// deletes words and has ExpectConsistent compare the records with the header, region offsets and
// checksum. Since the area is circular, positions wrap at its end, and a record may begin at the
// end and finish at the start.
std::u16string Letters(u32 n, u32 seed) {
  std::u16string text;
  for (u32 i = 0; i < n; ++i) text.push_back((char16_t)(u'a' + (seed / (i + 1) + 7 * i) % 26));
  return text;
}

// A distinct word of the length for each number.
std::u16string Numbered(u32 length, u32 number) {
  std::u16string text(length, u'q');
  // Writes the number in base 26 from the last unit backwards, using at most four digits. Number
  // 27 at length 5 gives "qaabb". Words stay distinct up to 26^4 numbers, or 26^2 at length 2.
  for (u32 i = 0; i < length && i < 4; ++i) {
    text[length - 1 - i] = (char16_t)(u'a' + number % 26);
    number /= 26;
  }
  return text;
}

TEST_F(RudbTest, AResetLaysOutTenRegionsOfAMarkerAndOneFreeBlock) {
  ASSERT_EQ(Attach(10240), LX5_OK);
  EXPECT_EQ(Field(rudb::kSize), 10240);
  // 10240 less the 40 header bytes leaves an area of 10200; the ten one-byte markers do not count
  // as free.
  EXPECT_EQ(Field(rudb::kFreeBytes), 10190);
  EXPECT_EQ(Field(rudb::kThreshold), 54);
  EXPECT_EQ(Field(rudb::kUsers), 0);
  EXPECT_EQ(Field(rudb::kReorders), 0);
  std::vector<rudb::Rec> records = rudb::Walk(buffer_);
  ASSERT_EQ(records.size(), 20u);
  for (u32 i = 0; i < 10; ++i) {
    // Each region gets 10200 / 10 = 1020 bytes, one for the marker and 1019 for its free block.
    EXPECT_EQ(Field(rudb::Region(i)), 1020 * i);
    EXPECT_EQ(records[2 * i].size, 1u);
    EXPECT_EQ(records[2 * i + 1].kind, rudb::kFree);
    EXPECT_EQ(records[2 * i + 1].size, 1019u);
  }
  ExpectConsistent(buffer_);

  // The largest buffer: the last region takes what the division leaves.
  ASSERT_EQ(Attach(65535), LX5_OK);
  EXPECT_EQ(Field(rudb::kFreeBytes), 65485);
  EXPECT_EQ(Field(rudb::Region(9)), 9 * 6549);
  // The area is 65495 bytes and nine regions take 6549 each, which leaves 6554 for region 9, or
  // 6553 after its marker.
  EXPECT_EQ(rudb::Walk(buffer_).back().size, 65495u - 9 * 6549 - 1);
  ExpectConsistent(buffer_);
}

TEST_F(RudbTest, EachWordLivesInTheRegionOfItsLength) {
  ASSERT_EQ(Attach(), LX5_OK);
  // The lengths sit at the edges of the shared regions: 2 and 3 both belong to region 0, while 16
  // and 64 both belong to region 9.
  const struct {
    u32 length;
    u32 region;
  } cases[] = {{2, 0},  {3, 0},  {4, 1},  {8, 5},  {9, 6},  {10, 6}, {11, 7},
               {12, 7}, {13, 8}, {15, 8}, {16, 9}, {40, 9}, {64, 9}};
  for (const auto &c : cases) {
    std::u16string word = Letters(c.length, c.length * 31);
    ASSERT_EQ(AddUser(word), LX5_OK) << c.length;
    rudb::Rec r = rudb::FindRec(Words(), word);
    ASSERT_NE(r.size, 0u);
    u32 start = Field(rudb::Region(c.region));
    u32 end = Field(rudb::Region((c.region + 1) % 10));
    // Region 9 is followed by region 0 at offset 0, so its end has to be taken as the end of the
    // area or the upper bound would always fail.
    if (end == 0) end = 10200;
    // Strictly greater, because the region's first byte is its marker.
    EXPECT_GT(r.position, start) << c.length;
    EXPECT_LT(r.position, end) << c.length;
    EXPECT_EQ(Find(word, 1), c.length);
  }
  ExpectConsistent(buffer_);
  // A longer word is cut to 64 units; a shorter one or invalid units are refused.
  std::u16string long65 = Letters(65, 9);
  ASSERT_EQ(AddUser(long65), LX5_OK);
  // A user record takes 3 bytes plus 2 for each unit: 3 + 2 * 64 = 131.
  EXPECT_EQ(rudb::FindRec(Words(), long65.substr(0, 64)).size, 131u);
  EXPECT_EQ(AddUser(u"a"), LX5_ERR_PARAM);
  EXPECT_EQ(AddUser(u"a b"), LX5_ERR_INVALID_CHAR);
  EXPECT_EQ(_LX5AWRUDBAddUserWord(h(), nullptr, 3, 160), LX5_ERR_NULL);
  ExpectConsistent(buffer_);
}

// Region 0 begins just before the end of the area, so the one word in it is cut by the wrap
// in its frequency, between two units, or inside a unit.
TEST_F(RudbTest, RecordsAcrossTheWrapAreReadAndWrittenWhole) {
  // The word's record follows the one-byte marker. With 2 bytes before the end only its length
  // byte precedes the wrap; 3 splits the frequency, 5 splits the first unit and 8 falls between
  // the second and third units.
  for (u32 back : {2u, 3u, 5u, 8u}) {
    SCOPED_TRACE(back);
    std::array<std::vector<rudb::Item>, 10> items;
    items[0] = {rudb::User(u"abc", 100)};
    items[4] = {rudb::Reorder(u"house", 300, 9)};
    buffer_ = rudb::Build(10240, 10200 - back, rudb::EqualRegions(10240), items);
    ASSERT_EQ(AttachAsIs(), LX5_OK);
    ExpectConsistent(buffer_);
    ASSERT_EQ(Frequency(u"abc"), 100) << "the buffer was kept";

    EXPECT_EQ(Find(u"ABC", 1, 0), 3) << "either case";
    // The last argument asks for a bump, so 100 becomes 164; the lookup before it leaves the
    // frequency alone.
    EXPECT_EQ(Find(u"abc", 1, 1, 3, 1), 3);
    EXPECT_EQ(Frequency(u"abc"), 164) << "the bump crosses the wrap";
    u16 word[64];
    u16 length = 0;
    ASSERT_EQ(LX5AWUDBGetWord(h(), word, 64, &length, 1), LX5_OK);
    EXPECT_EQ(rudb::Text(word, length), u"abc");
    ExpectConsistent(buffer_);

    ASSERT_EQ(AddUser(u"xyz"), LX5_OK) << "a second word after the first";
    EXPECT_EQ(Frequency(u"xyz"), 160);
    ExpectConsistent(buffer_);
    // Deletion ignores case too: the capitals remove the stored "abc".
    EXPECT_EQ(DeleteUser(u"ABC"), LX5_OK);
    EXPECT_EQ(Find(u"abc"), 0);
    ExpectConsistent(buffer_);
  }
}

TEST_F(RudbTest, BumpsRiseBy64UpToTheCeilingAndAPendingWordBecomes224) {
  ASSERT_EQ(Attach(), LX5_OK);
  // 63950 + 64 would be 64014, which would read as pending, so the sum stops at 64000. Pending
  // values start at 64001 and do not grow from there: they drop to 160 + 64 = 224.
  const struct {
    u16 stored;
    u16 bumped;
  } cases[] = {{100, 164},   {63950, 64000}, {63999, 64000}, {64000, 64000},
               {64010, 224}, {64001, 224},   {0, 64}};
  u32 n = 0;
  for (const auto &c : cases) {
    std::u16string word = Numbered(5, n++);
    ASSERT_EQ(AddUser(word, c.stored), LX5_OK);
    // The 999 must not be stored; for an existing word the call only bumps what is there.
    ASSERT_EQ(AddUser(word, 999), LX5_OK) << "a word already there is bumped";
    EXPECT_EQ(Frequency(word), c.bumped) << c.stored;
  }
  EXPECT_EQ(Field(rudb::kUsers), n) << "no word was stored twice";
  ExpectConsistent(buffer_);
}

TEST_F(RudbTest, AgingLowersEveryFrequencyOnTheThousandthUpdate) {
  // Ordinary frequencies become 31/32 of themselves, rounded down: 20 gives 19.4 and so 19, and 64
  // gives 62. Pending ones lose 1 but stop at 64001, since 64000 would turn them into ordinary
  // words of the highest frequency.
  const struct {
    u16 before;
    u16 after;
  } table[] = {{64010, 64009}, {64002, 64001}, {64001, 64001}, {64000, 62000}, {20, 19},
               {1, 0},         {0, 0},         {31, 30},       {32, 31},       {64, 62}};
  for (const auto &row : table) EXPECT_EQ(_LX5AWRUDBAgeFrequency(row.before), row.after);

  ASSERT_EQ(Attach(), LX5_OK);
  ASSERT_EQ(AddUser(u"pending", 64010), LX5_OK);
  ASSERT_EQ(AddUser(u"user", 64), LX5_OK);
  ASSERT_EQ(AddReorder(u"house", 320, 9), LX5_OK);
  EXPECT_EQ(Field(rudb::kUpdates), 2) << "the user words counted, the reorder word not";
  _LX5AWRUDBCountUpdate(h(), 200);
  _LX5AWRUDBCountUpdate(h(), 200);
  _LX5AWRUDBCountUpdate(h(), 200);
  _LX5AWRUDBCountUpdate(h(), 200);
  EXPECT_EQ(Field(rudb::kUpdates), 802);
  EXPECT_EQ(Frequency(u"user"), 64) << "nothing aged yet";
  // 802 + 198 reaches exactly 1000, which ages the words and restarts the count.
  _LX5AWRUDBCountUpdate(h(), 198);
  EXPECT_EQ(Field(rudb::kUpdates), 0);
  EXPECT_EQ(Frequency(u"pending"), 64009);
  EXPECT_EQ(Frequency(u"user"), 62);
  EXPECT_EQ(Frequency(u"house", rudb::kReorder), 310);
  // The rule for words would give 52 here (54 * 31 / 32 = 52.3), so the threshold does not follow
  // it.
  EXPECT_EQ(Field(rudb::kThreshold), 53);
  ExpectConsistent(buffer_);
  _LX5AWRUDBCountUpdate(h(), 7);
  _LX5AWRUDBCountUpdate(h(), 0);
  EXPECT_EQ(Field(rudb::kUpdates), 0) << "0 restarts the count";
}

TEST_F(RudbTest, MakingRoomDiscardsPendingAndLowWordsFirstThenReorderWordsByFrequency) {
  ASSERT_EQ(Attach(), LX5_OK);
  for (u32 i = 0; i < 10; ++i) ASSERT_EQ(AddUser(Numbered(8, i), 64010), LX5_OK);  // pending
  // 20 lies below 27, half the threshold of 54, which puts these words among the first to go.
  for (u32 i = 0; i < 10; ++i) ASSERT_EQ(AddUser(Numbered(9, i), 20), LX5_OK);     // low
  for (u32 i = 0; i < 40; ++i) ASSERT_EQ(AddReorder(Numbered(10, i), (u16)(54 + i), 9), LX5_OK);
  u32 fillers = 0;
  // 510 is a twentieth of the area. Filling stops as soon as less than that is free, so the next
  // add has to make room.
  while (Field(rudb::kFreeBytes) >= 510) {
    ASSERT_EQ(AddUser(Numbered(12, fillers++), 5000), LX5_OK);
    ExpectConsistent(buffer_);
  }
  ASSERT_EQ(Field(rudb::kUsers), 20 + fillers) << "nothing was discarded while filling";

  ASSERT_EQ(AddUser(Numbered(12, fillers++), 5000), LX5_OK);
  ExpectConsistent(buffer_);
  std::vector<rudb::Rec> words = Words();
  // The new word's own record takes 2 * 12 + 3 = 27 bytes, which are added back before comparing
  // with 10200 / 8 = 1275 plus 10.
  EXPECT_GE(Field(rudb::kFreeBytes) + 27u, 10200u / 8 + 10) << "about an eighth is free";
  u32 pending = 0;
  u32 low = 0;
  u32 filled = 0;
  std::vector<u16> reorders;
  for (const rudb::Rec &r : words) {
    if (r.kind == rudb::kReorder) reorders.push_back(r.frequency);
    if (r.kind != rudb::kUser) continue;
    if (r.frequency > 64000) ++pending;
    if (r.frequency == 20) ++low;
    if (r.frequency == 5000) ++filled;
  }
  EXPECT_EQ(pending, 0u) << "pending words go in every pass";
  EXPECT_EQ(low, 0u) << "below half the reorder threshold, user words go first";
  EXPECT_EQ(filled, fillers) << "the other user words stay while reorder words are left";
  ASSERT_FALSE(reorders.empty());
  ASSERT_LT(reorders.size(), 40u);
  u16 lowestLeft = *std::min_element(reorders.begin(), reorders.end());
  // The reorder words started with the frequencies 54 to 93, one each. If the lowest 5 went, 59
  // must be the smallest left; any other choice of victims breaks the equation.
  EXPECT_EQ(lowestLeft, 54 + (40 - reorders.size())) << "the lowest reorder words went";
  EXPECT_EQ(Field(rudb::kThreshold), 54);
}

// The first pass finds no reorder word at or below 54 and raises the reorder threshold to
// 3,000: user words then go by rising frequency while theirs stays below 1,500.
TEST_F(RudbTest, UserWordsBelowHalfTheReorderThresholdGoBeforeReorderWords) {
  ASSERT_EQ(Attach(), LX5_OK);
  for (u32 i = 0; i < 5; ++i) ASSERT_EQ(AddReorder(Numbered(10, i), 3000, 9), LX5_OK);
  u32 n = 0;
  while (Field(rudb::kFreeBytes) >= 510) {
    // The frequency rises with the number, so the order of discarding can be read from the numbers
    // alone.
    ASSERT_EQ(AddUser(Numbered(12, n), (u16)(100 + n)), LX5_OK);
    ++n;
  }
  ASSERT_EQ(AddUser(Numbered(12, n++), 9000), LX5_OK);
  ExpectConsistent(buffer_);
  EXPECT_EQ(Field(rudb::kReorders), 5);
  std::map<std::u16string, u16> kept;
  for (const rudb::Rec &r : Words()) kept[r.text] = r.frequency;
  // Counts the missing words from number 0 upwards, which are the ones with the lowest
  // frequencies.
  u32 gone = 0;
  while (kept.count(Numbered(12, gone)) == 0) ++gone;
  EXPECT_GT(gone, 0u);
  // A word missing after that run would read as 0 from the map and fail here, so the discarded
  // words must form one unbroken run. The last word is left out because it was stored with 9000.
  for (u32 i = gone; i + 1 < n; ++i) EXPECT_EQ(kept[Numbered(12, i)], 100 + i) << i;
  EXPECT_EQ(kept[Numbered(12, n - 1)], 9000);
  EXPECT_EQ(Field(rudb::kThreshold), 54) << "the stored threshold is at most 54";
}

// Region 1 is its marker alone, so a word of 4 units pushes region 2's marker (and the words
// before region 2's free block) forward.
TEST_F(RudbTest, AWordForAFullRegionMovesTheNextRegionsMarker) {
  std::array<u32, 10> lengths = rudb::EqualRegions(10240);
  lengths[1] = 1;
  // Region 2 takes the 1019 bytes that region 1 gives up, so the lengths still add up to the area.
  lengths[2] += 1019;
  std::array<std::vector<rudb::Item>, 10> items;
  items[2] = {rudb::User(u"fives", 500), rudb::User(u"seven", 501)};
  items[3] = {rudb::User(u"sixsix", 1)};
  buffer_ = rudb::Build(10240, 0, lengths, items);
  ASSERT_EQ(AttachAsIs(), LX5_OK);
  u32 region2 = Field(rudb::Region(2));
  u32 region3 = Field(rudb::Region(3));

  ASSERT_EQ(AddUser(u"four"), LX5_OK);
  ExpectConsistent(buffer_);
  // The record of "four" takes 2 * 4 + 3 = 11 bytes.
  EXPECT_EQ(Field(rudb::Region(2)), region2 + 11) << "the marker moved by the record's size";
  // The free block of region 2 absorbs the shift, so nothing beyond it has to move.
  EXPECT_EQ(Field(rudb::Region(3)), region3) << "region 3 did not move";
  EXPECT_EQ(rudb::FindRec(Words(), u"four").position, region2)
      << "the new word stands where the marker stood";
  EXPECT_EQ(Frequency(u"fives"), 500);
  EXPECT_EQ(Frequency(u"seven"), 501);
  EXPECT_EQ(Find(u"fives"), 5);
  EXPECT_EQ(Find(u"four"), 4);
}

// Region 9 holds words separated by two-byte free blocks only: a 64-unit word needs 66 of
// them, so the gathering runs pass after pass, each packing ten runs.
TEST_F(RudbTest, GatheringPassesPackManyRunsUntilTheRecordFits) {
  std::array<u32, 10> lengths = rudb::EqualRegions(20000);
  std::array<std::vector<rudb::Item>, 10> items;
  for (u32 i = 0; i < 70; ++i) {
    items[9].push_back(rudb::User(Numbered(16, i), (u16)(1000 + i)));
    items[9].push_back(rudb::Free(2));
  }
  // Each word of 16 units takes 35 bytes and its free block 2, so region 9 needs 1 + 70 * 37 =
  // 2591 bytes.
  u32 used = 1 + 70 * 37;
  // Region 9 had 1996 bytes, so the difference wraps in unsigned arithmetic; adding it still takes
  // region 0 correctly from 1996 down to 1401, and the total is unchanged.
  lengths[0] += lengths[9] - used;
  lengths[9] = used;
  buffer_ = rudb::Build(20000, 0, lengths, items);
  ASSERT_EQ(AttachAsIs(), LX5_OK);
  ExpectConsistent(buffer_);

  // The record needs 131 bytes, and the 70 scattered blocks hold only 140 together.
  std::u16string longest = Letters(64, 77);
  ASSERT_EQ(AddUser(longest), LX5_OK);
  ExpectConsistent(buffer_);
  EXPECT_EQ(Frequency(longest), 160);
  // Room must come from moving the words together, not from discarding any of them.
  for (u32 i = 0; i < 70; ++i) EXPECT_EQ(Frequency(Numbered(16, i)), 1000 + (int)i) << i;
}

// The write callback copies as the store would, from the last byte down.
std::vector<u32> *gWrites = nullptr;
// Both pointers address the last byte of their range. Copying downwards keeps a move to a higher,
// overlapping address intact. The signed cast is needed because negating the unsigned index would
// give a huge positive offset.
LX5STATUS CopyDown(LX5AWHandle *, u8 *lastDestination, const u8 *lastSource, u32 count) {
  if (gWrites != nullptr) gWrites->push_back(count);
  for (u32 i = 0; i < count; ++i) lastDestination[-(i32)i] = lastSource[-(i32)i];
  return LX5_OK;
}
u32 gFailAfter = 0;
// Lets gFailAfter writes through, then answers 66 without copying until the counter is set again.
LX5STATUS FailLater(LX5AWHandle *h, u8 *lastDestination, const u8 *lastSource, u32 count) {
  if (gFailAfter == 0) return 66;
  --gFailAfter;
  return CopyDown(h, lastDestination, lastSource, count);
}

TEST_F(RudbTest, TheWriteCallbackSeesEveryWriteAndItsFailureIsReported) {
  std::vector<u32> writes;
  gWrites = &writes;
  ASSERT_EQ(Attach(10240, CopyDown), LX5_OK);
  std::vector<u8> plain(10240, 0);
  // The second engine performs the same operations without a callback, as the reference for a
  // byte-for-byte comparison.
  AwEngine other;
  ASSERT_EQ(other.Start(), LX5_OK);
  other.st()->dwPrimaryLdb = 0x109;
  ASSERT_EQ(LX5AWRUDBInit(other.h(), (u16 *)plain.data(), 10240, nullptr), LX5_OK);
  for (u32 i = 0; i < 400; ++i) {
    std::u16string word = Numbered(4 + i % 30, i);
    ASSERT_EQ(AddUser(word, (u16)i), LX5_OK);
    ASSERT_EQ(_LX5AWRUDBAddUserWord(other.h(), (const u16 *)word.data(), (u16)word.size(), (u16)i),
              LX5_OK);
  }
  // Recording ends here because the list is a local of this test while the pointer is global.
  gWrites = nullptr;
  EXPECT_EQ(buffer_, plain) << "the callback's copies give the same buffer";
  EXPECT_FALSE(writes.empty());
  bool moved = false;
  for (u32 count : writes) moved = moved || count > 2;
  EXPECT_TRUE(moved) << "records were moved in pieces of more than two bytes";

  // A failing write is answered with the callback's status.
  ASSERT_EQ(Attach(10240, CopyDown), LX5_OK);
  gFailAfter = 1000000;
  ASSERT_EQ(LX5AWRUDBInit(h(), (u16 *)buffer_.data(), 10240, FailLater), LX5_OK);
  // The attach above needed a large allowance to succeed; now the fourth write fails, in the
  // middle of adding the word.
  gFailAfter = 3;
  EXPECT_EQ(AddUser(u"failing"), 66);
  gFailAfter = 1000000;
  EXPECT_EQ(AddUser(u"working"), LX5_OK) << "the failure is not kept for the next call";

  // A buffer whose size the callback does not store is not attached.
  buffer_.assign(10240, 0);
  gFailAfter = 0;
  EXPECT_EQ(AttachAsIs(FailLater), 66);
  EXPECT_EQ(st()->pRUDB, nullptr);
  EXPECT_EQ(st()->bUDBEnabled, 0);
}

TEST_F(RudbTest, RandomOperationSequencesKeepTheBufferConsistent) {
  for (u32 seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    ASSERT_EQ(Attach(seed == 3 ? 65535 : 10240), LX5_OK);
    // The low byte of 0x10C is 12, the second language given to the reorder words below.
    st()->dwSecondaryLdb = 0x10C;
    for (u32 step = 0; step < 1500; ++step) {
      u32 op = random() % 100;
      // About a quarter of the words have 2 to 64 units and the rest 2 to 11, so short ones
      // dominate.
      u32 length = 2 + random() % (random() % 4 == 0 ? 63 : 10);
      std::u16string word;
      // Three letters make repeated words likely, so bumps, lookups and deletions often meet a
      // stored word.
      for (u32 i = 0; i < length; ++i) word.push_back((char16_t)(u'a' + random() % 3));
      if (op < 45) {
        // The first ten of the hundred values add pending words; the other adds cover the ordinary
        // range from 0 to 64000.
        LX5STATUS status = AddUser(word, op < 10 ? 64010 : (u16)(random() % 64001));
        // An add may be refused, but the buffer still has to pass the check at the end of the
        // step.
        ASSERT_TRUE(status == LX5_OK || status == LX5_ERR_FAIL) << status;
        if (status == LX5_OK) {
          EXPECT_EQ(Find(word, 1), length);
        }
      } else if (op < 65) {
        u8 language = random() % 2 == 0 ? 9 : 12;
        LX5STATUS status = AddReorder(word, (u16)(1 + random() % 2000), language);
        ASSERT_TRUE(status == LX5_OK || status == LX5_ERR_FAIL) << status;
      } else if (op < 75) {
        LX5STATUS status = DeleteUser(word);
        ASSERT_TRUE(status == LX5_OK || status == LX5_ERR_NO_MORE_ENTRIES) << status;
      } else if (op < 83) {
        LX5STATUS status = DeleteReorder(word);
        ASSERT_TRUE(status == LX5_OK || status == LX5_ERR_NO_MORE_ENTRIES) << status;
      } else if (op < 93) {
        (void)Find(word, 0, random() % 2, 3, 1);
      } else if (op < 99) {
        // The amount can be 0, which restarts the count.
        _LX5AWRUDBCountUpdate(h(), (u8)(random() % 256));
      } else {
        (void)LX5AWUDBOnlyReset(h());
      }
      ExpectConsistent(buffer_);
      // A fatal check inside ExpectConsistent leaves only that function, so the loop itself must
      // stop at the first broken step.
      if (HasFailure()) return;
    }
  }
}

}  // namespace
