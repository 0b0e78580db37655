// The ASDB buffer and store: the reset layout, the size limits, attaching a stored buffer,
// the write path, the checksum after every change, wrapping entries and bucket moves.
#include "userdata/asdb_store.h"

#include <algorithm>

#include "asdb_fixture.h"

namespace {

using asdb::Get16;

std::u16string Repeat(char16_t c, size_t n) { return std::u16string(n, c); }

// A word of n units that differs for each i.
std::u16string Numbered(size_t n, int i) {
  std::u16string word(n, u'a');
  // The index is written in base 26 with the lowest digit first: for n = 2, i = 30 gives 30 % 26 =
  // 4 and 30 / 26 = 1, so "eb". Two units stay distinct for i below 676, one unit only for i below
  // 26.
  word[0] = (char16_t)(u'a' + i % 26);
  if (n > 1) word[1] = (char16_t)(u'a' + (i / 26) % 26);
  if (n > 2) word[2] = (char16_t)(u'a' + (i / 676) % 26);
  return word;
}

class AsdbStoreTest : public AsdbTest {};

TEST_F(AsdbStoreTest, ResetLaysOutSixBucketsOfOneSeparatorAndOneFreeRun) {
  ASSERT_EQ(Attach(10240), LX5_OK);
  EXPECT_EQ(Get16(buffer_, asdb::kSize), 10240);
  EXPECT_EQ(Get16(buffer_, asdb::kCount), 0);
  // The ring is 10240 - 472 = 9768 bytes, and the six separators are not counted as free, which
  // leaves 9762.
  EXPECT_EQ(Get16(buffer_, asdb::kFree), 9762);
  std::vector<asdb::Rec> records = asdb::Walk(buffer_);
  ASSERT_EQ(records.size(), 12u);
  for (u32 i = 0; i < 6; ++i) {
    // Each share is 9768 / 6 = 1628 bytes: one separator and a run of 1627, so the walk alternates
    // between the two kinds.
    EXPECT_EQ(Get16(buffer_, asdb::Bucket(i)), 1628 * i);
    EXPECT_EQ(records[2 * i].kind, asdb::kByte);
    EXPECT_EQ(records[2 * i].position, 1628 * i);
    EXPECT_EQ(records[2 * i + 1].kind, asdb::kRun);
    EXPECT_EQ(records[2 * i + 1].size, 1627u);
  }
  EXPECT_EQ(buffer_[asdb::kHeader + 1], 0x66);  // 0x6000 + 1627, big-endian
  EXPECT_EQ(buffer_[asdb::kHeader + 2], 0x5B);
  asdb::ExpectConsistent(buffer_);
  EXPECT_EQ(st()->bASDBEnabled, 1);
  EXPECT_EQ(st()->bUserAutoSubstitution, 1);
  EXPECT_EQ(st()->bLDBAutoSubstitution, 1);
}

TEST_F(AsdbStoreTest, SizesOutsideTheFormatAreRefused) {
  struct Case {
    u32 size;
    LX5STATUS expected;
  } cases[] = {
      {10239, LX5_ERR_BUFFER_SIZE},
      {10240, LX5_OK},
      {30000, LX5_OK},
      {49624, LX5_OK},
      // A reset bucket of these sizes would need a free run longer than 13 bits can hold.
      {49625, LX5_ERR_BUFFER_SIZE},
      {65535, LX5_ERR_BUFFER_SIZE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.size);
    // Cleared before each case, because an accepted size leaves its pointer behind and the null
    // check for a refused size would then see the earlier attach.
    st()->pASDB = nullptr;
    EXPECT_EQ(Attach(c.size), c.expected);
    if (c.expected != LX5_OK) {
      EXPECT_EQ(st()->pASDB, nullptr);
      // A refused attach must also leave the host's memory alone, so the zeros put there by Attach
      // have to survive.
      EXPECT_TRUE(std::all_of(buffer_.begin(), buffer_.end(), [](u8 b) { return b == 0; }));
      continue;
    }
    asdb::ExpectConsistent(buffer_);
    std::vector<asdb::Rec> records = asdb::Walk(buffer_);
    ASSERT_EQ(records.size(), 12u);
    u32 share = (c.size - 472) / 6;
    // The last bucket takes the remainder of the division. For 30000 the ring is 29528 and the
    // share 4921, so bucket 5 has 29528 - 24605 = 4923 bytes, of which 4922 are the run.
    EXPECT_EQ(records[11].size, c.size - 472 - 5 * share - 1);
  }
  u8 some[16] = {};
  // Only one of the two arguments being empty is an error. A null pointer together with size 0 is
  // the detach request used in the next test.
  EXPECT_EQ(LX5AWASDBInit(h(), nullptr, 10240, nullptr), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWASDBInit(h(), some, 0, nullptr), LX5_ERR_NULL);
}

TEST_F(AsdbStoreTest, AttachingOverAnotherBufferSucceeds) {
  ASSERT_EQ(Attach(), LX5_OK);
  std::vector<u8> other(12000, 0);
  EXPECT_EQ(LX5AWASDBInit(h(), other.data(), 12000, nullptr), LX5_OK);
  EXPECT_EQ(st()->pASDB, other.data());
  asdb::ExpectConsistent(other);
  // Detaching clears the pointer but not the enabled flag, so calls that need a buffer have to
  // test the pointer. Reset reports that case with its own status.
  EXPECT_EQ(LX5AWASDBInit(h(), nullptr, 0, nullptr), LX5_OK);
  EXPECT_EQ(st()->pASDB, nullptr);
  EXPECT_EQ(st()->bASDBEnabled, 1);
  EXPECT_EQ(LX5AWASDBReset(h()), LX5_ERR_NO_ASDB);
}

TEST_F(AsdbStoreTest, ReattachKeepsEntriesAndAnyChangedCountedByteResets) {
  ASSERT_EQ(Attach(), LX5_OK);
  ASSERT_EQ(Add(u"brb", u"be right back"), LX5_OK);
  ASSERT_EQ(Add(u"omw", u"on my way"), LX5_OK);
  std::vector<u8> stored = buffer_;
  // Records 0 to 2 are bucket 0's separator, its free run and bucket 1's separator, so index 3 is
  // the first record inside bucket 1.
  u32 brb = asdb::Walk(stored)[3].position;  // bucket 1: separator, then the first entry
  ASSERT_EQ(asdb::Walk(stored)[3].shortcut, u"brb");

  // A buffer whose stored checksum fits is adopted without a single byte changing, which is how
  // entries survive from one session to the next.
  ASSERT_EQ(LX5AWASDBInit(h(), buffer_.data(), 10240, nullptr), LX5_OK);
  EXPECT_EQ(buffer_, stored);

  struct Change {
    const char *what;
    u32 offset;  // in the buffer
  } changes[] = {
      {"entry count", asdb::kCount},
      {"free bytes", asdb::kFree},
      {"bucket start", asdb::Bucket(3)},
      {"language list", asdb::ListEntry(4)},
      {"record id", asdb::Record(2)},
      {"record bitmap", asdb::Record(7) + asdb::kRecordBitmap + 9},
      {"entry unit", asdb::kHeader + brb + 5},
  };
  for (const Change &c : changes) {
    SCOPED_TRACE(c.what);
    // Every round starts from the stored image again, since the round before ended in a reset
    // buffer.
    buffer_ = stored;
    buffer_[c.offset] ^= 0x01;
    ASSERT_EQ(LX5AWASDBInit(h(), buffer_.data(), 10240, nullptr), LX5_OK);
    EXPECT_EQ(Get16(buffer_, asdb::kCount), 0);
    EXPECT_EQ(Get16(buffer_, asdb::kFree), 9762);
    asdb::ExpectConsistent(buffer_);
  }

  // The bytes of a free run after its header mean nothing.
  buffer_ = stored;
  u32 run = asdb::Walk(stored).back().position;
  ASSERT_EQ(asdb::Walk(stored).back().kind, asdb::kRun);
  // The first two bytes of the run are its length and are counted, so the scribble starts at 2.
  // The first value written is 0x9F, which would read as the start of an entry if a walk stepped
  // into the run instead of over it.
  for (u32 i = 2; i < 40; ++i) asdb::Ring(buffer_, run + i) = (u8)(0x9D + i);
  std::vector<u8> scribbled = buffer_;
  ASSERT_EQ(LX5AWASDBInit(h(), buffer_.data(), 10240, nullptr), LX5_OK);
  EXPECT_EQ(buffer_, scribbled);
  EXPECT_EQ(Get16(buffer_, asdb::kCount), 2);
}

// Copies like the engine would and marks every byte it wrote.
std::vector<u8> *gWritten;
// The writer's arguments have no room for test data, so the buffer start and the marks are passed
// in globals. Both must be set before the attach, which already writes through the callback.
u8 *gBufferStart;
LX5STATUS MarkingWriter(LX5AWHandle *, u8 *lastDestination, const u8 *lastSource, u32 count) {
  for (u32 i = 0; i < count; ++i) {
    // Both pointers name the last byte of the block and the copy runs downwards. When a block
    // moves to a higher address and overlaps itself, each source byte is read before it is
    // overwritten.
    lastDestination[-(i32)i] = lastSource[-(i32)i];
    (*gWritten)[(size_t)(lastDestination - (i32)i - gBufferStart)] = 1;
  }
  return LX5_ERR_FAIL;  // ignored
}

TEST_F(AsdbStoreTest, EveryWriteGoesThroughTheHostsWriter) {
  ASSERT_EQ(Attach(), LX5_OK);
  // Each entry takes 4 + 2 * (2 + 60) = 128 bytes, so 12 fit bucket 0's 1627 free bytes. The other
  // 18 force records to move, which brings the moves under the same check as the plain adds.
  for (int i = 0; i < 30; ++i) ASSERT_EQ(Add(Numbered(2, i), Repeat(u'q', 60)), LX5_OK);
  ASSERT_EQ(Delete(Numbered(2, 3)), LX5_OK);
  std::vector<u8> direct = buffer_;

  // The 0xEE fill holds no valid stored buffer, so the attach resets it. A byte that later differs
  // from 0xEE must have been written by someone, and the marks tell whether it was the callback.
  std::vector<u8> viaHost(10240, 0xEE);
  std::vector<u8> written(10240, 0);
  gWritten = &written;
  gBufferStart = viaHost.data();
  ASSERT_EQ(LX5AWASDBInit(h(), viaHost.data(), 10240, &MarkingWriter), LX5_OK);
  for (int i = 0; i < 30; ++i) ASSERT_EQ(Add(Numbered(2, i), Repeat(u'q', 60)), LX5_OK);
  ASSERT_EQ(Delete(Numbered(2, 3)), LX5_OK);
  for (size_t i = 0; i < viaHost.size(); ++i) {
    if (viaHost[i] != 0xEE) {
      ASSERT_EQ(written[i], 1) << "byte " << i << " written directly";
    }
  }
  // The free runs' bodies and the reserved header bytes keep the old bytes; everything that
  // counts is the same.
  EXPECT_EQ(asdb::Shortcuts(viaHost), asdb::Shortcuts(direct));
  // Bytes 0 to 7 are size, checksum, entry count and free count. The comparison skips 8 to 19,
  // where one buffer started with zeros and the other with 0xEE.
  EXPECT_TRUE(std::equal(viaHost.begin(), viaHost.begin() + 8, direct.begin()));
  EXPECT_TRUE(
      std::equal(viaHost.begin() + 20, viaHost.begin() + asdb::kHeader, direct.begin() + 20));
}

TEST_F(AsdbStoreTest, ChecksumStaysRightThroughAddsDeletesAndCompaction) {
  ASSERT_EQ(Attach(), LX5_OK);
  std::vector<std::u16string> present;
  // Long shortcuts fill bucket 5 and then pull free space from the buckets after it.
  for (int i = 0; i < 70; ++i) {
    // Lengths run from 7 to 26 units, all of which belong to bucket 5.
    std::u16string shortcut = Numbered(7 + i % 20, i);
    std::u16string substitution = Repeat(u'z', 1 + i % 64);
    ASSERT_EQ(Add(shortcut, substitution), LX5_OK) << i;
    present.push_back(shortcut);
    asdb::ExpectConsistent(buffer_);
    if (i % 3 == 2) {
      // The entry in the middle of the insertion order is deleted, so holes open between live
      // records and not just at the end. With 23 deletes, 47 of the 70 entries remain.
      ASSERT_EQ(Delete(present[present.size() / 2]), LX5_OK);
      present.erase(present.begin() + present.size() / 2);
      asdb::ExpectConsistent(buffer_);
    }
  }
  // The reset puts bucket 0 at position 0. Another value means that bucket 5 grew past the end of
  // the ring and pushed bucket 0's separator ahead of it.
  EXPECT_NE(Get16(buffer_, asdb::Bucket(0)), 0) << "bucket 0 moved with the free space";
  for (const std::u16string &shortcut : present) EXPECT_EQ(Find(shortcut), LX5_OK);
  std::vector<std::u16string> stored = asdb::Shortcuts(buffer_);
  // Both lists are sorted because the ring order of the entries need not be the order of the adds.
  std::sort(stored.begin(), stored.end());
  std::sort(present.begin(), present.end());
  EXPECT_EQ(stored, present);
  // The checksum the engine computes on attach agrees: nothing is reset.
  ASSERT_EQ(LX5AWASDBInit(h(), buffer_.data(), 10240, nullptr), LX5_OK);
  EXPECT_EQ(Get16(buffer_, asdb::kCount), present.size());
}

TEST_F(AsdbStoreTest, FillingOneBucketMovesTheFollowingSeparators) {
  ASSERT_EQ(Attach(), LX5_OK);
  std::vector<u16> startsBefore;
  for (u32 i = 0; i < 6; ++i) startsBefore.push_back(Get16(buffer_, asdb::Bucket(i)));
  // 2-unit shortcuts with 64-unit substitutions: 136 bytes each, 11 fit bucket 0's 1,627.
  const int added = 40;
  for (int i = 0; i < added; ++i) {
    ASSERT_EQ(Add(Numbered(2, i), Repeat(u'q', 64)), LX5_OK) << i;
    asdb::ExpectConsistent(buffer_);
  }
  EXPECT_GT(Get16(buffer_, asdb::Bucket(1)), startsBefore[1]);
  EXPECT_GT(Get16(buffer_, asdb::Bucket(2)), startsBefore[2]);
  for (int i = 0; i < added; ++i) EXPECT_EQ(Find(Numbered(2, i)), LX5_OK) << i;
  // Every entry sits between bucket 0's start and bucket 1's start.
  u32 area = asdb::Area(buffer_);
  u32 start0 = Get16(buffer_, asdb::Bucket(0));
  u32 start1 = Get16(buffer_, asdb::Bucket(1));
  for (const asdb::Rec &r : asdb::Walk(buffer_)) {
    if (r.kind != asdb::kEntry) continue;
    // Distances from bucket 0's start are compared, not raw positions, so the test holds wherever
    // the ring begins. Adding the area first keeps the unsigned subtraction from going below zero:
    // with start 9000, position 100 is at 100 + 9768 - 9000 = 868.
    EXPECT_LT((r.position + area - start0) % area, (start1 + area - start0) % area);
  }
}

// A sound layout turned around the ring: bucket b starts at offset + b * share.
void LayOutRotated(std::vector<u8> &b, u32 offset) {
  u32 area = asdb::Area(b);
  u32 share = area / 6;
  // Size and checksum occupy the first four bytes and are set separately; the fill also makes the
  // entry count zero.
  std::fill(b.begin() + 4, b.end(), 0);
  asdb::Put16(b, asdb::kSize, (u16)b.size());
  asdb::Put16(b, asdb::kFree, (u16)(area - 6));
  for (u32 i = 0; i < 6; ++i) {
    // For offset 8128 bucket 1 starts at 9756, and bucket 2 at 11384 - 9768 = 1616.
    u32 start = (offset + share * i) % area;
    u32 length = i < 5 ? share : area - 5 * share;
    asdb::Put16(b, asdb::Bucket(i), (u16)start);
    asdb::Ring(b, start) = 0x40;
    // The run length is split over two bytes, five high bits under the 0x60 tag and then the low
    // eight: 1627 becomes 0x66 0x5B.
    asdb::Ring(b, start + 1) = (u8)(0x60 + ((length - 1) >> 8));
    asdb::Ring(b, start + 2) = (u8)(length - 1);
  }
  // The checksum covers the header fields and the records, so it has to be stored last.
  asdb::Reseal(b);
}

TEST_F(AsdbStoreTest, EntriesThatWrapPastTheEndAreFoundCountedAndMoved) {
  buffer_.assign(10240, 0);
  u32 area = asdb::Area(buffer_);
  // Bucket 1 begins 12 bytes before the end: its first entry wraps to byte 472.
  LayOutRotated(buffer_, area - 12 - 1628);
  ASSERT_EQ(LX5AWASDBInit(h(), buffer_.data(), 10240, nullptr), LX5_OK);
  // A reset would have put bucket 1 at 1628, so this value shows that the checksum was accepted.
  ASSERT_EQ(Get16(buffer_, asdb::Bucket(1)), area - 12) << "the stored layout was kept";
  ASSERT_EQ(Add(u"abc", u"alphabet soup"), LX5_OK);
  asdb::ExpectConsistent(buffer_);
  std::vector<asdb::Rec> records = asdb::Walk(buffer_);
  auto entry = std::find_if(records.begin(), records.end(),
                            [](const asdb::Rec &r) { return r.kind == asdb::kEntry; });
  ASSERT_NE(entry, records.end());
  EXPECT_EQ(entry->position, area - 11);
  // The entry is 4 + 2 * (3 + 13) = 36 bytes long and only 11 are left before the end, so 25 of
  // them continue at ring position 0.
  EXPECT_GT(entry->position + entry->size, area) << "the entry wraps";
  std::u16string substitution;
  EXPECT_EQ(Find(u"ABC", &substitution), LX5_OK);
  EXPECT_EQ(substitution, u"alphabet soup");

  // Filling bucket 0, which ends where the wrapping bucket begins, moves that entry along.
  for (int i = 0; i < 14; ++i) {
    ASSERT_EQ(Add(Numbered(2, i), Repeat(u'w', 60)), LX5_OK) << i;
    asdb::ExpectConsistent(buffer_);
  }
  records = asdb::Walk(buffer_);
  entry = std::find_if(records.begin(), records.end(),
                       [](const asdb::Rec &r) { return r.shortcut == u"abc"; });
  ASSERT_NE(entry, records.end());
  EXPECT_NE(entry->position, area - 11);
  EXPECT_EQ(entry->substitution, u"alphabet soup");
  EXPECT_EQ(Find(u"abc", &substitution), LX5_OK);
  EXPECT_EQ(Delete(u"abc"), LX5_OK);
  asdb::ExpectConsistent(buffer_);
  EXPECT_EQ(Find(u"abc"), LX5_ERR_NO_MORE_ENTRIES);
}

TEST_F(AsdbStoreTest, ShortcutLengthsChooseTheirBucket) {
  ASSERT_EQ(Attach(), LX5_OK);
  struct Case {
    std::u16string shortcut;
    u32 bucket;
  } cases[] = {{u"a", 0},     {u"ab", 0},     {u"abc", 1},     {u"abcd", 2},
               {u"abcde", 3}, {u"abcdef", 4}, {u"abcdefg", 5}, {u"abcdefghijkl", 5}};
  for (const Case &c : cases) ASSERT_EQ(Add(c.shortcut, u"x"), LX5_OK);
  u32 area = asdb::Area(buffer_);
  for (const asdb::Rec &r : asdb::Walk(buffer_)) {
    if (r.kind != asdb::kEntry) continue;
    const Case *c = std::find_if(std::begin(cases), std::end(cases),
                                 [&](const Case &k) { return k.shortcut == r.shortcut; });
    u32 start = Get16(buffer_, asdb::Bucket(c->bucket));
    // These few small entries move no bucket, so bucket 0 still starts at 0 and bucket 5 ends at
    // the end of the ring.
    u32 end = c->bucket < 5 ? Get16(buffer_, asdb::Bucket(c->bucket + 1)) : area;
    // Strictly greater, since the start position itself holds the separator.
    EXPECT_GT(r.position, start) << std::string(r.shortcut.begin(), r.shortcut.end());
    EXPECT_LT(r.position, end);
  }
}

LX5STATUS ShoutUnit(void *, u16 *unit) {
  if (*unit >= 'a' && *unit <= 'z') *unit = (u16)(*unit - 'a' + 'A');
  return LX5_OK;
}

TEST_F(AsdbStoreTest, ShortcutMatchFollowsTheCaseAndCopyRules) {
  ASSERT_EQ(Attach(), LX5_OK);
  st()->dwPrimaryLdb = 0x109;
  ASSERT_EQ(Add(u"Brb", u"be right back"), LX5_OK);
  struct Case {
    std::u16string word;
    u8 exact;
    u16 expected;
  } cases[] = {
      {u"Brb", 1, 3}, {u"brb", 1, 0}, {u"brb", 0, 3},  {u"BRB", 0, 3},
      {u"bRB", 0, 3}, {u"br", 0, 0},  {u"brbx", 0, 0},
  };
  for (const Case &c : cases) {
    // The match takes a writable pointer, so it works on a copy and the case's own word stays
    // available for the comparison.
    std::u16string word = c.word;
    EXPECT_EQ(_LX5AWASDBMatchShortcut(h(), (u16 *)word.data(), (u16)word.size(), c.exact, 0),
              c.expected)
        << std::string(c.word.begin(), c.word.end()) << " exact " << (int)c.exact;
    EXPECT_EQ(word, c.word) << "without copy the word stays";
  }
  std::u16string word = u"BRB";
  EXPECT_EQ(_LX5AWASDBMatchShortcut(h(), (u16 *)word.data(), 3, 0, 1), 3);
  EXPECT_EQ(word, u"Brb") << "copy gives the stored form";

  // Stored units pass through the host's conversion before they are compared.
  ASSERT_EQ(LX5AWSetConvertSymb(h(), &ShoutUnit, nullptr), LX5_OK);
  word = u"BRB";
  // An exact match of "BRB" against the stored "Brb" succeeds only because the stored units are
  // turned into "BRB" first.
  EXPECT_EQ(_LX5AWASDBMatchShortcut(h(), (u16 *)word.data(), 3, 1, 1), 3);
  EXPECT_EQ(word, u"Brb") << "the copy is not converted";
  EXPECT_EQ(_LX5AWASDBMatchShortcut(h(), (u16 *)word.data(), 0, 0, 0), 0);
}

}  // namespace
