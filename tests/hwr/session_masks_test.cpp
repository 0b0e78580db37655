// Category and language masks of a selection, and the session category mask and
// symbol-subset bitmap that a session builds from its settings.
#include <algorithm>

#include "hwr/hwr_fixture.h"

namespace {

// Checks how id lists and symbol subsets turn into the masks and the bitmap that limit a session.
// The first test calls buildSessionMasks through a helper that returns the status with both masks;
// the others go through varnekCJKBeginSession or setupSessionMasks and read the recognizer state.
// Images come from SmallDatabase, changed where a test needs a different table or constant. A
// block that has begun answers 29 to another begin, so a fresh block is needed wherever an earlier
// session is still open.
struct Masks {
  int status;
  uint32_t categories = 0;
  uint32_t languages = 0;
};

Masks BuildMasks(std::vector<i32> categories, std::vector<i32> languages) {
  // Empty lists still come as arrays.
  categories.reserve(1);
  // An empty vector may return a null data(), which buildSessionMasks answers with 10. The reserve
  // lets the empty-list cases reach the count checks, 31 and 32, instead.
  languages.reserve(1);
  // The selection borrows both vectors, so it must not leave this function. The counts are u8 and
  // would wrap above 255 ids.
  VarnekCategorySelection selection = {categories.data(), languages.data(),
                                       (u8)categories.size(), (u8)languages.size()};
  Masks masks;
  masks.status = buildSessionMasks(&selection, &masks.categories, &masks.languages);
  return masks;
}

// Bits count from the lowest of each byte: prototype 4 is byte 0, mask 0x10, and prototype 10 is
// byte 1, mask 0x04.
bool BitSet(const VarnekRecognizerState *state, uint32_t index) {
  return (state->subsetBitmap[index / 8] >> (index % 8)) & 1;
}

}  // namespace

TEST(SessionMasks, SelectionsBecomeACategoryMaskAndALanguageMask) {
  Masks simplified = BuildMasks({1101, 6001, 6003, 1001, 1000, 6000, 1250}, {1, 3});
  EXPECT_EQ(simplified.status, 0);
  EXPECT_EQ(simplified.categories, 0x32Fu);
  EXPECT_EQ(simplified.languages, 0x670003FFu);
  // The two masks share 0x2F, as the two lists share five ids. The ids that differ account for
  // 0x300 above and 0x08000C00 here.
  Masks traditional = BuildMasks({1101, 6004, 6005, 1001, 1000, 6000, 1250, 6022}, {88, 3});
  EXPECT_EQ(traditional.status, 0);
  EXPECT_EQ(traditional.categories, 0x08000C2Fu);
  EXPECT_EQ(traditional.languages, 0xA8201C7Fu);

  // Rows with two faults fix the order of checks: {1000, 999} with language 2 gives the category's
  // 13, not 205, while two empty lists give 32, not 31. One refused id spoils a list, as in {3,
  // 2}. Of 6030, 6031 and 6032, each alone gives 204, yet 6031 with 6032 passes.
  const struct {
    std::vector<i32> categories, languages;
    int status;
  } cases[] = {
      {{6030}, {3}, 204},       {{6031}, {3}, 204},         {{6032}, {3}, 204},
      {{6030, 6031}, {3}, 204}, {{6030, 6032}, {3}, 204},   {{6031, 6032}, {3}, 0},
      {{6030, 6031, 6032}, {3}, 0}, {{6030, 1000}, {3}, 0}, {{999}, {3}, 13},
      {{100}, {3}, 204},        {{-1}, {3}, 204},           {{(i32)0xF0000000}, {3}, 204},
      {{(i32)0xEFFFFFFF}, {3}, 13}, {{1000}, {2}, 205},     {{1000}, {7}, 26},
      {{1000}, {-1}, 205},      {{1000}, {3, 2}, 205},      {{1000, 999}, {2}, 13},
      {{}, {3}, 31},            {{1000}, {}, 32},           {{}, {}, 32},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(BuildMasks(c.categories, c.languages).status, c.status)
        << (c.categories.empty() ? 0 : c.categories[0]) << " "
        << (c.languages.empty() ? 0 : c.languages[0]);
  }
  u32 a, b;
  const i32 ids[] = {1000};
  // A count of 1 with a null array gives 10, unlike an empty list, which gives 31 or 32.
  VarnekCategorySelection noLanguages = {ids, nullptr, 1, 1};
  VarnekCategorySelection noCategories = {nullptr, ids, 1, 1};
  EXPECT_EQ(buildSessionMasks(nullptr, &a, &b), 10);
  EXPECT_EQ(buildSessionMasks(&noLanguages, &a, &b), 10);
  EXPECT_EQ(buildSessionMasks(&noCategories, &a, &b), 10);
}

TEST(SessionMasks, TheSessionMaskIsTheCategoriesWithinTheLanguages) {
  ExactImage image(Build(SmallDatabase()));
  HostSettings host(image);
  HwrSession session;
  ASSERT_EQ(varnekCJKBeginSession(session.s(), host.get(), nullptr), 0);
  EXPECT_EQ(session.state()->sessionCategoryMask, 0x32Fu);
  EXPECT_EQ(session.state()->subsetEntries, 0);

  // Categories outside the database's mask are refused, and so are unknown languages.
  HwrSession other;
  // 6004 is a known id, accepted in the traditional list above, so 204 here comes from the
  // comparison with this database.
  host.Select({1000, 6004}, {3});
  EXPECT_EQ(varnekCJKBeginSession(other.s(), host.get(), nullptr), 204);
  host.Select({1000}, {1, 26});
  EXPECT_EQ(varnekCJKBeginSession(other.s(), host.get(), nullptr), 205);
  EXPECT_EQ(varnekCJKVerifySession(other.s()), 1);
}

TEST(SessionMasks, ASubsetMarksThePrototypesOfItsSingleSymbols) {
  ExactImage image(Build(SmallDatabase()));
  // Both counts are 0 while the pointers stay non-null, so the subset alone selects the
  // prototypes.
  const i32 none[1] = {0};
  const u16 single[] = {'a', 0, 0};
  // A zero unit ends a symbol and an empty symbol ends the list. The two-unit xy is skipped, which
  // leaves 2 entries: the dot sets bit 4 and U+4E00 sets bit 0.
  const u16 mixed[] = {'x', 'y', 0, '.', 0, 0x4E00, 0, 0};
  const u16 twoUnits[] = {'a', 'b', 0, 0};
  const u16 missing[] = {'z', 0, 0};
  const struct {
    const u16 *subset;
    int status;
    i32 entries;
    std::vector<uint32_t> bits;
  } cases[] = {
      {single, 0, 1, {3}},  {mixed, 0, 2, {0, 4}}, {twoUnits, 401, 0, {}},
      {missing, 401, 1, {}},
  };
  for (const auto &c : cases) {
    HostSettings host(image);
    host.settings.symbolSubset = c.subset;
    host.settings.selection = {none, none, 0, 0};
    HwrSession session;
    EXPECT_EQ(varnekCJKBeginSession(session.s(), host.get(), nullptr), c.status) << c.subset[0];
    // The entries and bits given for the 401 rows go unread, as a refused begin leaves no bitmap
    // to compare.
    if (c.status != 0) continue;
    EXPECT_EQ(session.state()->subsetEntries, c.entries);
    EXPECT_EQ(session.state()->sessionCategoryMask, 0u);
    for (uint32_t p = 0; p < 5; ++p) {
      bool expected = std::find(c.bits.begin(), c.bits.end(), p) != c.bits.end();
      EXPECT_EQ(BitSet(session.state(), p), expected) << c.subset[0] << " prototype " << p;
    }
  }

  // The two arrays must be there even when the subset stands for them.
  HostSettings host(image);
  host.settings.symbolSubset = single;
  host.settings.selection = {nullptr, none, 0, 0};
  HwrSession session;
  EXPECT_EQ(varnekCJKBeginSession(session.s(), host.get(), nullptr), 10);

  // With categories as well, both take effect.
  HostSettings both(image);
  both.settings.symbolSubset = single;
  ASSERT_EQ(varnekCJKBeginSession(session.s(), both.get(), nullptr), 0);
  EXPECT_EQ(session.state()->sessionCategoryMask, 0x32Fu);
  EXPECT_TRUE(BitSet(session.state(), 3));

  // The subset is looked for in the characters of the prototypes and no further: here the
  // character table ends the image.
  kv4hdb::Database ending = SmallDatabase();
  ending.lastSection = "UNICODE";
  ExactImage endingImage(Build(ending));
  HostSettings endingHost(endingImage);
  const u16 dot[] = {'.', 0, 0};
  endingHost.settings.symbolSubset = dot;
  // This block still holds the session begun with both, hence 29 and the fresh block that follows.
  ASSERT_EQ(varnekCJKBeginSession(session.s(), endingHost.get(), nullptr), 29);
  HwrSession endingSession;
  ASSERT_EQ(varnekCJKBeginSession(endingSession.s(), endingHost.get(), nullptr), 0);
  EXPECT_TRUE(BitSet(endingSession.state(), 4));

  // A database whose prototypes carry no characters for subsets.
  kv4hdb::Database db = SmallDatabase();
  // The same subset marked prototype 3 in the unchanged database; without the characters nothing
  // matches.
  db.constants["N_UNICODES_IN_DB"] = 0;
  ExactImage bare(Build(db));
  HostSettings bareHost(bare);
  bareHost.settings.symbolSubset = single;
  HwrSession bareSession;
  EXPECT_EQ(varnekCJKBeginSession(bareSession.s(), bareHost.get(), nullptr), 401);
}

TEST(SessionMasks, TheSubsetBitmapStaysInsideThePrototypesAndItsBits) {
  // One prototype past the bitmap's 63,200, every one the subset's symbol; the character
  // table ends the image, so that no entry past the last prototype can be read either.
  kv4hdb::Database db = SmallDatabase();
  // resize keeps the existing prototypes and fills only the added places, so prototype 3 is still
  // an a and its bit must stay clear below.
  db.prototypes.resize(HwrSubsetPrototypes + 1, Proto('.', 2, {}));
  db.lastSection = "UNICODE";
  ExactImage image(Build(db));
  HostSettings host(image);
  const u16 dot[] = {'.', 0, 0};
  host.settings.symbolSubset = dot;
  HwrSession session;
  ASSERT_EQ(varnekCJKBeginSession(session.s(), host.get(), nullptr), 0);
  EXPECT_EQ(varnekCJKVerifySession(session.s()), 0);
  // The last byte holds prototypes 63,192 to 63,199. The next one, 63,200, would be bit 0 of the
  // byte after the bitmap and must be dropped.
  EXPECT_EQ(session.state()->subsetBitmap[HwrSubsetBitmapBytes - 1], 0xFF);
  EXPECT_TRUE(BitSet(session.state(), 4));
  EXPECT_FALSE(BitSet(session.state(), 3));
  EXPECT_EQ(session.state()->self, session.state());
}

TEST(SessionMasks, SetupNeedsAValidRecognizerState) {
  ExactImage image(Build(SmallDatabase()));
  HostSettings host(image);
  HwrSession session;
  EXPECT_EQ(setupSessionMasks(nullptr, host.get()), 2);
  // A null state gives 2, but one whose self pointer is not set gives 1, so self must be in place
  // before the masks are set up.
  session.state()->self = nullptr;
  EXPECT_EQ(setupSessionMasks(session.state(), host.get()), 1);
}
