// The hdb writer: the bytes of coded shapes, component references and alternatives, the
// per-prototype tables, the Unicode set, the maps, groups, both tree layouts and the linked
// trees' measured statistics, and what it refuses to write.
#include <algorithm>
#include <cmath>

#include "hwr/hwr_fixture.h"

namespace {

// Builds a database's image and parses it, so that a test can follow the offsets the parser found
// and compare the bytes there. The parser works on the exact-size copy, the helpers read the same
// offsets from the vector. The parse result is only stored, so each test asserts status before it
// relies on db_.
struct Bound {
  explicit Bound(const kv4hdb::Database &db) : bytes(Build(db)), exact(bytes) {
    status = parseStaticDatabase(&db_, exact.bytes.get(), exact.size);
  }
  uint32_t U32(uint32_t at) const { return hdbU32(bytes.data(), at); }
  uint32_t U16(uint32_t at) const { return hdbU16(bytes.data(), at); }
  // Word 0 of the characters table is not an entry, so prototype n's offset is word n + 1. The
  // component and tree node tables are read the same way.
  uint32_t Shape(uint32_t prototype) const {
    return U32(db_.sections[HdbCharacters] + 4 * (prototype + 1));
  }
  // Copies without a bounds check: at + length must not pass the end of the image.
  std::vector<uint8_t> At(uint32_t at, size_t length) const {
    return std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + length);
  }
  uint32_t Tag(uint32_t dir, const char *name) const {
    i32 found;
    return findDatabaseTag(bytes.data(), (u32)bytes.size(), dir, name, &found);
  }
  // Declared before exact because members are initialized in this order and exact copies from
  // bytes.
  std::vector<uint8_t> bytes;
  ExactImage exact;
  VarnekBoundDatabase db_;
  int status;
};

// Applies one edit to a fresh small database, so no case sees another's change. A successful build
// leaves the message empty, and the caller's find then fails the test. The plain function pointer
// admits only lambdas without captures.
std::string Refusal(void (*edit)(kv4hdb::Database *)) {
  kv4hdb::Database db = SmallDatabase();
  edit(&db);
  std::vector<uint8_t> image;
  return kv4hdb::BuildImage(db, &image);
}

kv4hdb::Stroke Ref(int component) {
  kv4hdb::Stroke stroke;
  stroke.component = component;
  return stroke;
}

}  // namespace

TEST(HdbWriter, CodedShapesCarryTheirLengthStrokesAndTerminator) {
  Bound b(SmallDatabase());
  ASSERT_EQ(b.status, 0);
  // The leading length counts itself and the strokes but not the final 0: here 1 + 1 + 4 codes =
  // 6. Each stroke starts with its own count of codes.
  EXPECT_EQ(b.At(b.Shape(0), 7), (std::vector<uint8_t>{6, 4, 0x81, 0x84, 0x88, 0x8E, 0}));
  EXPECT_EQ(b.At(b.Shape(1), 8), (std::vector<uint8_t>{7, 2, 0x42, 0x4D, 2, 0xB1, 0xBE, 0}));
  // The component reference is the single byte 121 in place of a stroke's count, so the length is
  // 1 + 3 + 1 = 5.
  EXPECT_EQ(b.At(b.Shape(2), 6), (std::vector<uint8_t>{5, 2, 0x81, 0x8E, 121, 0}));
  // The component's two alternatives, chained by their lengths, then 0.
  const uint32_t component = b.U32(b.db_.sections[HdbComponents] + 4);
  EXPECT_EQ(b.U32(b.db_.sections[HdbComponents]), 2u);
  // Adding an alternative's length of 5 to its start leads to the next one; a length of 0 ends the
  // chain.
  EXPECT_EQ(b.At(component, 11),
            (std::vector<uint8_t>{5, 3, 0x18, 0x88, 0xF8, 5, 3, 0x81, 0x88, 0x8F, 0}));
  // A reference counts with the component's points: 2 codes of its own and 3 from the cross.
  EXPECT_EQ(kv4hdb::PointCount(SmallDatabase(), SmallDatabase().prototypes[2]), 5u);
}

TEST(HdbWriter, ComponentsFromFirstTwoByteIndexOnAreReferencedWithTwoBytes) {
  kv4hdb::Database db = SmallDatabase();
  db.components.resize(300, db.components[0]);
  db.components[5].alternatives.clear();  // an absent component: table entry 0
  // A reference's value is 121 plus the component's index. With 122 here, only component 0 still
  // fits in one byte; from there on the distance to 122 is split into a high part, added to the
  // lead byte, and a low byte.
  db.constants["FIRSTTWOBYTEINDEX"] = 122;
  db.prototypes[2].strokes = {Ref(0), Ref(1), Ref(299), Ref(5)};
  Bound b(db);
  ASSERT_EQ(b.status, 0);
  // 0: 121; 1: 122 0; 299: 121 + 299 = 420 = 122 + 298 -> 123 42; 5: 122 4.
  EXPECT_EQ(b.At(b.Shape(2), 9), (std::vector<uint8_t>{8, 121, 122, 0, 123, 42, 122, 4, 0}));
  EXPECT_EQ(b.U32(b.db_.sections[HdbComponents] + 4 * 6), 0u);
  EXPECT_EQ(b.db_.componentCount, 300u);
}

TEST(HdbWriter, TablesSetsAndMapsStandAsTheEngineReadsThem) {
  kv4hdb::Database db = SmallDatabase();
  // Given out of order on purpose: the writer sorts the pairs by their first character, so 0x5011
  // comes first below and 0x9F8D third, at 4 bytes a pair.
  db.trad2simp = {{0x9F8D, 0x9F99}, {0x842C, 0x4E07}, {0x5011, 0x4EEC}};
  // No prototype has this character; its bit in the set comes from this list alone.
  db.extraUnicodes = {0x3041};
  db.groups = {{1, 2}, {}, {70000}};
  db.prototypes[4].boxClass = 9;
  db.prototypes[3].rotation = 17;
  db.constants["ROTATION_IDX_START"] = 3;
  Bound b(db);
  // Prototype 70000 does not exist: the reader refuses a tree naming that group, but this
  // one's trees do not; the group lists stand as written.
  ASSERT_EQ(b.status, 0);
  const uint32_t t2s = b.db_.sections[HdbTrad2Simp];
  EXPECT_EQ(b.U16(t2s), 0x5011u);
  EXPECT_EQ(b.U16(t2s + 2), 0x4EECu);
  EXPECT_EQ(b.U16(t2s + 8), 0x9F8Du);
  const uint32_t set = b.db_.sections[HdbUnicodeVector];
  // One bit for each 16-bit unit, lowest bit first: 'a' is 0x61, so bit 1 of byte 12. 'b' is bit 2
  // of the same byte and must stay clear.
  for (uint16_t unit : {0x4E00, 0x4E8C, 0x5341, (int)'a', (int)'.', 0x3041})
    EXPECT_TRUE((b.bytes[set + unit / 8] >> (unit % 8)) & 1) << unit;
  EXPECT_FALSE((b.bytes[set + 'b' / 8] >> ('b' % 8)) & 1);
  EXPECT_EQ(b.bytes.size(), set + 8192u);  // the set ends the image, unpadded
  // Two prototypes share a byte, the even one in the high half: prototype 3's class 5 gives 0x05,
  // prototype 4's class 9 gives 0x90, with the unused half 0.
  EXPECT_EQ(b.At(b.db_.sections[HdbBox], 3), (std::vector<uint8_t>{0x00, 0x05, 0x90}));
  // The table starts at prototype ROTATION_IDX_START, so its two bytes belong to prototypes 3 and
  // 4.
  EXPECT_EQ(b.At(b.db_.sections[HdbRotation], 2), (std::vector<uint8_t>{17, 0}));
  // Running ends of the groups, counted in 16-bit units rather than members. The empty group
  // repeats the end before it, and the last group's one member takes two units.
  const uint32_t ends = b.db_.sections[HdbIndexListOffsetEnd];
  EXPECT_EQ(b.U32(ends), 2u);
  EXPECT_EQ(b.U32(ends + 4), 2u);
  EXPECT_EQ(b.U32(ends + 8), 4u);
  const uint32_t vector = b.db_.sections[HdbIndexListVector];
  // An index too large for one unit is written as 0xFFFF and the rest: 70000 - 65535 = 4465 =
  // 0x1171, low byte first.
  EXPECT_EQ(b.At(vector, 8), (std::vector<uint8_t>{1, 0, 2, 0, 0xFF, 0xFF, 0x71, 0x11}));
  // Attributes take 2 bytes a class and categories 4, so the same offset of 4 reaches class 2 here
  // and class 1 on the next line.
  EXPECT_EQ(b.U16(b.db_.sections[HdbAttribute] + 4), 0x20u);
  EXPECT_EQ(b.U32(b.db_.sections[HdbCategory] + 4), (uint32_t)kBitsLatin);
}

TEST(HdbWriter, TreesCarryTheirLinksKeysAndPointCountWindows) {
  Bound b(SmallDatabase());
  ASSERT_EQ(b.status, 0);
  const VarnekClusterTree &dense = b.db_.dense;
  EXPECT_EQ(b.At(dense.parentIndices, 6), (std::vector<uint8_t>{0xFF, 0xFF, 0, 0, 0, 0}));
  // Running totals: the root's children end at 2 in the child list, and the two leaves add none.
  EXPECT_EQ(b.At(dense.childCountsUpTo, 6), (std::vector<uint8_t>{2, 0, 2, 0, 2, 0}));
  EXPECT_EQ(b.At(dense.childIndices, 4), (std::vector<uint8_t>{1, 0, 2, 0}));
  // Node 2 holds 'a' (5 points) and '.' (1 point), sorted by point count, with the window
  // from 1 to 5 points: the first member of at least 1, 2, 3, 4 and 5 points.
  const uint32_t node = b.U32(dense.dcsClusters + 12);
  const uint32_t keys = b.Tag(node, "CLUSTER_KEY_INDICES");
  // A 32-bit count, then the members. '.' (4) stands before 'a' (3) although the cluster lists
  // them the other way round.
  EXPECT_EQ(b.At(keys, 8), (std::vector<uint8_t>{2, 0, 0, 0, 4, 0, 3, 0}));
  const uint32_t table = b.Tag(node, "CLUSTER_KEY_INDICES_TBL");
  // Six 16-bit units follow: the window, with its minimum in the low byte and its maximum in the
  // high byte, and one position for each of the five point counts.
  EXPECT_EQ(b.U32(table), 6u);
  EXPECT_EQ(b.U16(table + 4), 1u | 5u << 8);
  for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(b.U16(table + 6 + 2 * k), k == 0 ? 0u : 1u) << k;
  // After four leading bytes come the numerator 0 and denominator 1 of a node that was given no
  // statistics.
  EXPECT_EQ(b.At(b.Tag(node, "CLUSTER_FEATURE_MEANS"), 8), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 1, 0}));
  // The single cluster: a CLUSTERS record whose words 1 and 2 locate its two lists.
  const uint32_t record = b.db_.sparse.clusters;
  EXPECT_EQ(b.U32(b.U32(record + 4)), 5u);
  EXPECT_EQ(b.U16(b.U32(record + 8) + 4), 1u | 5u << 8);  // '.' has 1 point, 十 and 'a' 5
}

TEST(HdbWriter, RefusesWhatTheFormatCannotHold) {
  // Counts stop at 120 because a byte of 121 in that place already means component 0.
  EXPECT_NE(Refusal([](kv4hdb::Database *db) {
              db->prototypes[0].strokes = {Codes(std::vector<uint8_t>(121, 0x11))};
            }).find("more than 120"),
            std::string::npos);
  EXPECT_NE(Refusal([](kv4hdb::Database *db) {
              // The shape's length must fit one byte, and three strokes of 101 bytes with the
              // length byte make 304.
              db->prototypes[0].strokes.assign(3, Codes(std::vector<uint8_t>(100, 0x11)));
            }).find("longer than 255"),
            std::string::npos);
  EXPECT_NE(Refusal([](kv4hdb::Database *db) { db->prototypes[1].classIndex = 3; }).find("class 3"),
            std::string::npos);
  EXPECT_NE(Refusal([](kv4hdb::Database *db) { db->prototypes[1].strokes = {Ref(1)}; })
                .find("component 1 of 1"),
            std::string::npos);
  // A component's alternatives may hold only coded strokes, never another reference.
  EXPECT_NE(Refusal([](kv4hdb::Database *db) { db->components[0].alternatives[0] = {Ref(0)}; })
                .find("component holds"),
            std::string::npos);
  EXPECT_NE(Refusal([](kv4hdb::Database *db) {
              // A lead byte of 100 would read as the count of a stroke with 100 codes.
              db->constants["FIRSTTWOBYTEINDEX"] = 100;
            }).find("cannot be referenced"),
            std::string::npos);
  EXPECT_NE(Refusal([](kv4hdb::Database *db) { db->dense.clusters[2].parent = 5; }).find("node 2"),
            std::string::npos);
  EXPECT_NE(Refusal([](kv4hdb::Database *db) { db->dense.clusters.clear(); }).find("linked tree"),
            std::string::npos);
}

TEST(HdbWriter, LinkedTreeStatisticsComeFromThePrototypesFeatures) {
  // Two short bars under A, two long uprights under B (one of them under B's child C,
  // whose statistics are given).
  std::vector<uint8_t> upright, shifted;
  for (uint8_t y = 1; y <= 12; ++y) {
    upright.push_back((uint8_t)(y << 4 | 7));
    shifted.push_back((uint8_t)(y << 4 | 9));
  }
  kv4hdb::Database db;
  db.classes = {{kBitsHanzi, 15}};
  db.prototypes = {Proto(0x4E00, 0, {Codes({0x81, 0x84, 0x88, 0x8E})}),
                   Proto(0x4E00, 0, {Codes({0x71, 0x74, 0x78, 0x7E})}), Proto(0x4E28, 0, {Codes(upright)}),
                   Proto(0x4E28, 0, {Codes(shifted)})};
  db.sparse.type = 2;
  kv4hdb::Cluster root, a, b, c;
  root.computeStatistics = a.computeStatistics = b.computeStatistics = true;
  a.parent = b.parent = 0;
  // Parents are positions in the clusters list set below, so 2 is b. Reordering that list would
  // change the tree.
  c.parent = 2;
  a.members = {0, 1};
  b.members = {2};
  c.members = {3};
  c.chosenFeature = 9;
  c.meanNumerator = 7;
  c.meanDenominator = 2;
  c.stdNumerator = 1;
  c.stdDenominator = 4;
  db.sparse.clusters = {root, a, b, c};
  Bound bound(db);
  ASSERT_EQ(bound.status, 0);
  std::vector<std::vector<uint8_t>> features;
  // The expected values are worked out from the features of the same built image, one row per
  // prototype, so the test holds no fixed feature numbers.
  ASSERT_EQ(kv4hdb::PrototypeFeatures(bound.bytes, &features), "");
  ASSERT_EQ(features.size(), 4u);

  auto node = [&](uint32_t n) { return bound.U32(bound.db_.sparse.dcsClusters + 4 * (n + 1)); };
  // Word 0 is a statistic's numerator and word 1 its denominator, after four leading bytes.
  auto statistic = [&](uint32_t n, const char *name, uint32_t word) {
    return bound.U16(bound.Tag(node(n), name) + 4 + 2 * word);
  };
  // Read from the root, since a node's mean and deviation are measured on the feature its parent
  // chose to tell its children apart.
  const uint8_t chosen = bound.bytes[bound.Tag(node(0), "CLUSTER_CHOSEN_FEATURES") + 4];
  // The chosen feature tells the bars from the uprights.
  const int barHigh = std::max(features[0][chosen], features[1][chosen]);
  const int barLow = std::min(features[0][chosen], features[1][chosen]);
  const int uprightHigh = std::max(features[2][chosen], features[3][chosen]);
  const int uprightLow = std::min(features[2][chosen], features[3][chosen]);
  // The two ranges must not overlap, whichever of them is the higher.
  EXPECT_TRUE(barHigh < uprightLow || uprightHigh < barLow) << (int)chosen;
  // Each child's mean of it in 256ths, over its own prototypes and those below it.
  EXPECT_EQ(statistic(1, "CLUSTER_FEATURE_MEANS", 0), (features[0][chosen] + features[1][chosen]) * 128);
  // Prototype 3 counts here through child c. Values of 10 and 13, say, have the mean 11.5, or 23 *
  // 128 = 2944 in 256ths.
  EXPECT_EQ(statistic(2, "CLUSTER_FEATURE_MEANS", 0), (features[2][chosen] + features[3][chosen]) * 128);
  EXPECT_EQ(statistic(1, "CLUSTER_FEATURE_MEANS", 1), 256u);
  // The deviation is half the spread of two values, and never below one step.
  const double spread = std::abs(features[0][chosen] - features[1][chosen]) / 2.0;
  // Values 6 apart give a deviation of 3, written as 768; equal values still give 256.
  EXPECT_EQ(statistic(1, "CLUSTER_FEATURE_STD", 0), (uint32_t)std::lround(std::max(spread, 1.0) * 256));
  EXPECT_EQ(statistic(1, "CLUSTER_FEATURE_STD", 1), 256u);
  // Given statistics stand as given.
  EXPECT_EQ(bound.bytes[bound.Tag(node(3), "CLUSTER_CHOSEN_FEATURES") + 4], 9);
  EXPECT_EQ(statistic(3, "CLUSTER_FEATURE_MEANS", 0), 7u);
  EXPECT_EQ(statistic(3, "CLUSTER_FEATURE_STD", 1), 4u);
}

TEST(HdbWriter, TheTextFormAsksForComputedStatisticsWithAuto) {
  kv4hdb::Database db;
  // "-" stands for no parent. "auto" takes the place of the chosen feature and both statistics, so
  // whatever follows it is a member.
  ASSERT_EQ(kv4hdb::ParseDatabase("class 0x100 15\n"
                                  "prototype U+4E00 0 0 0 0 81 8E\n"
                                  "tree sparse 2\n"
                                  "node sparse - auto\n"
                                  "node sparse 0 auto 0\n"
                                  "node sparse 0 3 1/2 1 0\n",
                                  &db),
            "");
  ASSERT_EQ(db.sparse.clusters.size(), 3u);
  EXPECT_TRUE(db.sparse.clusters[0].computeStatistics);
  EXPECT_TRUE(db.sparse.clusters[1].computeStatistics);
  EXPECT_EQ(db.sparse.clusters[1].members, (std::vector<uint32_t>{0}));
  EXPECT_FALSE(db.sparse.clusters[2].computeStatistics);
  EXPECT_EQ(db.sparse.clusters[2].chosenFeature, 3);
  kv4hdb::Database bad;
  // Without "auto" a node needs all three fields: the first line stops after the mean, the second
  // after the parent.
  EXPECT_NE(kv4hdb::ParseDatabase("node sparse 0 3 1/2\n", &bad).find("node takes"), std::string::npos);
  EXPECT_NE(kv4hdb::ParseDatabase("node sparse 0\n", &bad).find("node takes"), std::string::npos);
}
