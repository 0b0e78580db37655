// The user allograph database: its container calls, a user's own writing of a character
// coded into it and recognised afterwards, and damaged blocks a host hands back refused.
#include <stdlib.h>

#include <functional>

#include "hwr/ink_fixture.h"

namespace {

// A malloc allocator that counts its live blocks and can be told to fail a call.
struct CountingAllocator {
  // The callbacks are lambdas without captures, since the record holds plain function pointers;
  // each finds its allocator again through userData. That ties the record to this object's
  // address: a copy would still count in the original, so tests that want a changed record copy
  // only the record itself.
  CountingAllocator() {
    record.allocate = [](size_t size, void *u) { return static_cast<CountingAllocator *>(u)->Take(malloc(size)); };
    record.allocateZeroed = [](size_t count, size_t size, void *u) {
      return static_cast<CountingAllocator *>(u)->Take(calloc(count, size));
    };
    record.release = [](void *p, void *u) {
      // Releasing null is allowed and must not lower the count, or a balanced run would end below
      // zero.
      if (p != nullptr) --static_cast<CountingAllocator *>(u)->live;
      free(p);
    };
    record.userData = this;
  }
  void *Take(void *p) {
    // Because failAt is tested first, calls advances only while a failure is armed. With failAt 2,
    // calls 0 and 1 succeed, call 2 answers null and later ones succeed again. The real block is
    // freed first, so a failed call neither leaks nor counts as live.
    if (failAt >= 0 && calls++ == failAt) {
      free(p);
      return nullptr;
    }
    if (p != nullptr) ++live;
    return p;
  }
  VarnekAllocator record = {};
  i32 live = 0;
  i32 calls = 0;
  i32 failAt = -1;  // the call (0-based) that answers null
};

// Ink as the caller hands a sample to varnekCJKAddAllograph.
struct Sample {
  // Builds three levels that point into each other: ink to arcs, arcs to the point buffers. Each
  // level is finished before the next takes its addresses, because a growing vector moves its
  // elements. The pointers hold only while this object lives, and a copy would still point into
  // the original.
  explicit Sample(const Ink &drawn) {
    for (const auto &arc : drawn) {
      std::vector<VarnekPoint> points;
      for (const kv4hdb::InkPoint &p : arc) points.push_back({(i16)p.x, (i16)p.y});
      this->points.push_back(points);
    }
    for (const auto &arc : points) arcs.push_back({(i32)arc.size(), arc.data()});
    ink = {(i32)arcs.size(), arcs.data()};
  }
  std::vector<std::vector<VarnekPoint>> points;
  std::vector<VarnekInkArc> arcs;
  VarnekInk ink;
};

// 十 written as a cross of two diagonals, as some users write it fast.
const InkCharacter kSlantedTen = {0x5341, {{{60, 60}, {240, 240}}, {{240, 60}, {60, 240}}}};

// An empty block has 280 bytes, 8 of header and one spare entry of 272, and each stored entry adds
// 272. A block of 824 bytes therefore holds (824 - 280) / 272 = 2 entries.
u32 Count(const VarnekDynamicDatabase *db) {
  i32 size = 0;
  EXPECT_EQ(varnekCJKGetDynamicDatabaseByteSize(db, &size), 0);
  return (u32)(size - 280) / 272;
}

// Owns one user database per test. The image is declared before the host because members are built
// in that order and the host takes the image. The allocator is ready before the constructor's body
// creates the database with it, which leaves one live block as the baseline the tests compare
// against.
struct Allographs : ::testing::Test {
  Allographs() : image(Build(InkDatabase())), host(image) {
    EXPECT_EQ(varnekCJKCreateDynamicDatabase(&db, &allocator.record), 0);
  }
  // Destroys whatever block db names by then, which need not be the one the constructor made, and
  // then expects no live block. So every test also checks for leaks, without code of its own.
  ~Allographs() override {
    if (db != nullptr) {
      EXPECT_EQ(varnekCJKDestroyDynamicDatabase(&db, &allocator.record), 0);
    }
    EXPECT_EQ(allocator.live, 0);
  }
  // Passes the address of db because a successful addition may answer a different block through
  // it; a pointer to the block taken before the call must not be used afterwards. The text carries
  // an end mark, but the length of 1 leaves it out.
  int Add(const Ink &ink, u16 character) {
    Sample sample(ink);
    const u16 text[] = {character, 0};
    return varnekCJKAddAllograph(&db, &sample.ink, text, 1, &host.settings.selection, 0, 0, 0, 0,
                                 &allocator.record);
  }
  // Begins a session over the ink database with the user database, and recognises ink.
  u16 Top(const Ink &ink, i32 *prototype = nullptr) {
    HwrSession session;
    // The size is asked anew on each call, since additions between two calls make the block longer
    // and the settings must state its present length.
    i32 size = 0;
    EXPECT_EQ(varnekCJKGetDynamicDatabaseByteSize(db, &size), 0);
    host.settings.dynamicDB = db;
    host.settings.dynamicDBSize = (u32)size;
    EXPECT_EQ(varnekCJKBeginSession(session.s(), host.get(), nullptr), 0);
    EXPECT_EQ(varnekCJKBeginArcAddition(session.s()), 0);
    EXPECT_EQ(DrawSymbol(session.s(), ink), 0);
    Recognition results;
    EXPECT_EQ(results.Run(session.s()), 0);
    EXPECT_EQ(varnekCJKEndSession(session.s()), 0);
    // The prototype belongs to the first entry of the first string list, so it tells which shape
    // won, not just which character. It is read from the session's block, which this function
    // still holds after the session has ended.
    if (prototype != nullptr) *prototype = session.state()->stringLists->built[0].prototypes[0];
    // 0 stands for no result, so a failed recognition can't be mistaken for a character.
    return results.count > 0 ? results.texts[0][0] : 0;
  }
  ExactImage image;
  HostSettings host;
  CountingAllocator allocator;
  VarnekDynamicDatabase *db = nullptr;
};

}  // namespace

TEST_F(Allographs, ANewDatabaseIsEmptyAndTheContainerCallsCheckTheirArguments) {
  i32 size = 0;
  EXPECT_EQ(varnekCJKGetDynamicDatabaseByteSize(db, &size), 0);
  EXPECT_EQ(size, 280);
  EXPECT_EQ(varnekCJKGetDynamicDatabaseByteSize(db, nullptr), 10);
  EXPECT_EQ(varnekCJKDynamicDatabaseIsValid(db), 0);
  EXPECT_EQ(varnekCJKDynamicDatabaseIsValid(nullptr), 10);
  // The first four bytes are not those of a database, which gives 11; a null pointer is told apart
  // from that with 10.
  const uint8_t other[8] = {1, 2, 3, 4, 0, 0, 0, 0};
  EXPECT_EQ(varnekCJKDynamicDatabaseIsValid((const VarnekDynamicDatabase *)other), 11);
  // Creating over a pointer that already names a database is refused, so the block it names is not
  // lost.
  EXPECT_EQ(varnekCJKCreateDynamicDatabase(&db, &allocator.record), 54);
  EXPECT_EQ(varnekCJKCreateDynamicDatabase(nullptr, &allocator.record), 10);
  VarnekDynamicDatabase *second = nullptr;
  EXPECT_EQ(varnekCJKCreateDynamicDatabase(&second, nullptr), 120);
  VarnekAllocator partial = allocator.record;
  partial.release = nullptr;
  EXPECT_EQ(varnekCJKCreateDynamicDatabase(&second, &partial), 122);
  // An allocator that can't release is refused before the database is touched: the fixture still
  // destroys db at the end and counts its block.
  EXPECT_EQ(varnekCJKDestroyDynamicDatabase(&db, &partial), 122);
  // No failure was armed until now, so calls has stood still and this arms the very next
  // allocation.
  allocator.failAt = allocator.calls;
  EXPECT_EQ(varnekCJKCreateDynamicDatabase(&second, &allocator.record), 22);
  EXPECT_EQ(second, nullptr);
  VarnekDynamicDatabase *notOne = (VarnekDynamicDatabase *)other;
  // The bytes lie on the stack, so the check has to come before any release; freeing them would be
  // undefined behaviour.
  EXPECT_EQ(varnekCJKDestroyDynamicDatabase(&notOne, &allocator.record), 11);
  EXPECT_EQ(varnekCJKDestroyDynamicDatabase(nullptr, &allocator.record), 10);
}

TEST_F(Allographs, AdditionRefusesBadArgumentsAndLeavesTheDatabaseUntouched) {
  Sample sample(Draw(kSlantedTen, 0));
  const VarnekCategorySelection *sel = &host.settings.selection;
  const u16 one[] = {0x5341, 0}, two[] = {0x5341, 0x5341, 0}, empty[] = {0, 0};
  VarnekAllocator partial = allocator.record;
  partial.allocate = nullptr;
  const i32 noCategory[] = {1101};
  const i32 noLanguage[] = {999};
  const VarnekCategorySelection unknownLanguage = {noCategory, noLanguage, 1, 1};
  VarnekDynamicDatabase *none = nullptr;
  // Kept to see that a refused call leaves not only the contents but also the caller's pointer as
  // it was.
  VarnekDynamicDatabase *const original = db;
  struct Case {
    const char *what;
    VarnekDynamicDatabase **db;
    const VarnekInk *ink;
    const u16 *text;
    u32 length;
    const VarnekCategorySelection *selection;
    // Two of the four option arguments of the call; the loop passes 0 for the other two.
    i32 reservedA, styleOption;
    const VarnekAllocator *allocator;
    int status;
  } const cases[] = {
      {"no database pointer", nullptr, &sample.ink, one, 1, sel, 0, 0, &allocator.record, 10},
      {"a null database", &none, &sample.ink, one, 1, sel, 0, 0, &allocator.record, 10},
      {"no text", &db, &sample.ink, nullptr, 1, sel, 0, 0, &allocator.record, 9},
      {"no selection", &db, &sample.ink, one, 1, nullptr, 0, 0, &allocator.record, 10},
      {"no ink", &db, nullptr, one, 1, sel, 0, 0, &allocator.record, 6},
      {"length 0", &db, &sample.ink, one, 0, sel, 0, 0, &allocator.record, 20},
      {"a zero unit inside the length", &db, &sample.ink, empty, 1, sel, 0, 0, &allocator.record, 61},
      {"no allocator", &db, &sample.ink, one, 1, sel, 0, 0, nullptr, 120},
      {"an incomplete allocator", &db, &sample.ink, one, 1, sel, 0, 0, &partial, 122},
      {"a reserved value set", &db, &sample.ink, one, 1, sel, 1, 0, &allocator.record, 40},
      {"style option 2", &db, &sample.ink, one, 1, sel, 0, 2, &allocator.record, 40},
      {"an unknown language", &db, &sample.ink, one, 1, &unknownLanguage, 0, 0, &allocator.record, 26},
      {"two characters", &db, &sample.ink, two, 2, sel, 0, 0, &allocator.record, 33},
  };
  // All cases run against the same database, so one wrongly accepted would also show in the entry
  // count of those after it. One live block means only the fixture's own is left.
  for (const Case &c : cases) {
    EXPECT_EQ(varnekCJKAddAllograph(c.db, c.ink, c.text, c.length, c.selection, c.reservedA, 0,
                                    c.styleOption, 0, c.allocator),
              c.status)
        << c.what;
    EXPECT_EQ(db, original) << c.what;
    EXPECT_EQ(Count(db), 0u) << c.what;
    EXPECT_EQ(allocator.live, 1) << c.what;
  }
  // An allocation failing at any step leaves the old block and frees what the call took.
  for (i32 fail = 0; fail < 4; ++fail) {
    // Starting the count again makes failAt count from the first allocation of this addition.
    // Status 22 in all four rounds also shows that an addition allocates at least four times: with
    // fewer, the last round would meet no failure.
    allocator.calls = 0;
    allocator.failAt = fail;
    EXPECT_EQ(Add(Draw(kSlantedTen, 0), 0x5341), 22) << fail;
    EXPECT_EQ(allocator.live, 1) << fail;
  }
}

TEST_F(Allographs, AnUnusualWritingAddedAsAnAllographIsRecognisedFirstAfterwards) {
  // Before: the cross is taken for some other character.
  for (u32 seed = 1; seed <= 4; ++seed) EXPECT_NE(Top(Draw(kSlantedTen, seed)), 0x5341) << seed;
  ASSERT_EQ(Add(Draw(kSlantedTen, 0), 0x5341), 0);
  const u32 entries = Count(db);
  EXPECT_GE(entries, 2u);  // the writing as given and turned upside down
  for (u32 seed = 1; seed <= 4; ++seed) {
    i32 prototype = 0;
    EXPECT_EQ(Top(Draw(kSlantedTen, seed), &prototype), 0x5341) << seed;
    // Prototype numbers from 100000 up name entries of the user database, in place of the main
    // one. With two entries the winner must be 100000 or 100001.
    EXPECT_GE(prototype, 100000) << seed;
    EXPECT_LT(prototype, 100000 + (i32)entries) << seed;
  }
  // Characters of other stroke counts are still recognised. (A user's allograph is scored
  // without the position term of the database's prototypes, so in this fixture's box it
  // outranks two-stroke characters too.)
  for (const InkCharacter &character : InkCharacters()) {
    if (character.strokes.size() == 2) continue;
    EXPECT_EQ(Top(Draw(character, 3)), character.unit) << std::hex << character.unit;
  }
}

TEST_F(Allographs, EachAdditionGrowsTheBlockByItsEntries) {
  u32 expected = 0;
  for (const InkCharacter &character : InkCharacters()) {
    ASSERT_EQ(Add(Draw(character, 0), character.unit), 0) << std::hex << character.unit;
    const u32 count = Count(db);
    // Two passes, each of one entry, or two for a short CJK sample coded both ways.
    EXPECT_TRUE(count - expected == 2 || count - expected == 4) << std::hex << character.unit;
    // Carries the running total, so the next round looks at the growth from one character alone.
    expected = count;
    // Still one block after each addition: the memory of the smaller database is given back when
    // the larger one takes its place.
    EXPECT_EQ(allocator.live, 1);
  }
  const u8 *block = (const u8 *)db;
  for (u32 i = 0; i < expected; ++i) {
    // An entry starts with the character in two bytes and the style flags in the next two; the
    // writing angle is at 8, the user flag at 12 and the shape at 16.
    const u8 *entry = block + 8 + 272 * i;
    // The flags are read low byte first and may be 0 or 0x10, the raw style. A low byte of 0x20
    // would be compared with 0x10 and fail, as would anything in the high byte.
    EXPECT_EQ(entry[2] | entry[3] << 8, entry[2] ? 0x10 : 0) << i;
    EXPECT_NE(hdbU32(entry, 4), 0u) << i;
    EXPECT_LT(hdbU32(entry, 8), 360u) << i;
  }
}

TEST_F(Allographs, ADamagedDatabaseHandedBackIsRefusedBeforeAnyEntryIsRead) {
  ASSERT_EQ(Add(Draw(kSlantedTen, 0), 0x5341), 0);
  i32 size = 0;
  ASSERT_EQ(varnekCJKGetDynamicDatabaseByteSize(db, &size), 0);
  // A copy of the whole block, spare entry included, so the edits below never touch the database
  // the fixture has to destroy.
  const std::vector<uint8_t> good((const u8 *)db, (const u8 *)db + size);
  const u32 n = Count(db);
  // With two entries the last one starts at 8 + 272 = 280, its shape at 296 and the spare entry at
  // 552.
  const u32 last = 8 + 272 * (n - 1);  // the last entry
  const u32 shape = last + 16;
  auto put32 = [](std::vector<uint8_t> &b, u32 at, u32 v) { storeU32(&b[at], v); };
  // The counts probe the size arithmetic. In a block of 824 bytes a count of 3 ends exactly at the
  // last byte, 8 + 3 * 272, while 4 would need 1,096 bytes. The largest count times 272 doesn't
  // fit 32 bits.
  struct Case {
    const char *what;
    std::function<void(std::vector<uint8_t> &)> edit;
    u32 size;  // 0: the whole block
  } const cases[] = {
      {"cut inside the header", [](auto &) {}, 7},
      {"cut inside the last entry", [](auto &) {}, last + 271},
      {"a count beyond the block", [&](auto &b) { put32(b, 4, n + 2); }, 0},
      {"the largest count", [&](auto &b) { put32(b, 4, 0xFFFFFFFF); }, 0},
      {"a count naming the spare entry", [&](auto &b) { put32(b, 4, n + 1); }, 0},
      {"character 0", [&](auto &b) { b[last] = b[last + 1] = 0; }, 0},
      {"style flags of no coding", [&](auto &b) { b[last + 2] = 0x20; }, 0},
      {"writing angle 360", [&](auto &b) { put32(b, last + 8, 360); }, 0},
      {"a negative writing angle", [&](auto &b) { put32(b, last + 8, 0xFFFFFFFF); }, 0},
      {"user flag 2", [&](auto &b) { put32(b, last + 12, 2); }, 0},
      {"an empty shape", [&](auto &b) { b[shape] = 0; }, 0},
      {"a shape of its length byte alone", [&](auto &b) { b[shape] = 1; }, 0},
      {"a stroke running past the shape", [&](auto &b) { b[shape + 1] = 120; }, 0},
      {"a component reference", [&](auto &b) { b[shape + 1] = 121; }, 0},
      {"an empty stroke", [&](auto &b) { b[shape + 1] = 0; }, 0},
      {"more points than a symbol holds",
       [&](auto &b) {
         // A shape's length byte counts itself, and each stroke is a count byte followed by its
         // codes. Strokes of 61 and 60 codes take 62 and 61 bytes, so the second count is at shape
         // + 1 + 62. Together they hold 121 points, one more than allowed.
         b[shape] = 1 + 62 + 61;
         b[shape + 1] = 61, b[shape + 63] = 60;
       },
       0},
  };
  // This session runs on the good block throughout, so each damaged one is tried on both ways in:
  // beginning a session and changing the settings of a running one.
  HwrSession session;
  host.settings.dynamicDB = good.data();
  host.settings.dynamicDBSize = (u32)good.size();
  ASSERT_EQ(varnekCJKBeginSession(session.s(), host.get(), nullptr), 0);
  for (const Case &c : cases) {
    // Each case edits a copy of its own, so a refusal can only come from that one change.
    std::vector<uint8_t> bytes = good;
    c.edit(bytes);
    ExactImage damaged(bytes, c.size != 0 ? c.size : bytes.size());
    HwrSession fresh;
    // The settings hold a bare pointer, and the image of the previous case is gone by now, so they
    // have to be pointed at the new bytes before any call.
    host.settings.dynamicDB = damaged.bytes.get();
    host.settings.dynamicDBSize = damaged.size;
    EXPECT_EQ(varnekCJKBeginSession(fresh.s(), host.get(), nullptr), 12) << c.what;
    EXPECT_EQ(varnekCJKChangeSessionSettings(session.s(), host.get()), 12) << c.what;
  }
  // 120 points in all are what the coder may write.
  std::vector<uint8_t> most = good;
  // Two strokes of 60 codes take 61 bytes each, which puts the second count at shape + 62 and the
  // length at 123.
  most[shape] = 1 + 2 * 61, most[shape + 1] = 60, most[shape + 62] = 60;
  most.resize(std::max<size_t>(most.size(), shape + 1 + 2 * 61));
  host.settings.dynamicDB = most.data();
  host.settings.dynamicDBSize = (u32)most.size();
  // Accepted by the same session that refused every damaged block, so the refusals left it usable.
  EXPECT_EQ(varnekCJKChangeSessionSettings(session.s(), host.get()), 0);
}
