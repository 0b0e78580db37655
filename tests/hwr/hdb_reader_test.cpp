// The hdb reader on written images: header letters and version, directory lookups, required
// and optional sections and constants, cluster trees, and the database version text.
#include <string>

#include "hdb_layout.h"
#include "hwr/hwr_fixture.h"

namespace {

// Builds images that differ from a small valid database in one respect and checks the parser's
// status or what it bound. Parse puts the bytes in a temporary image that is gone when it returns,
// so a database bound through it may be asked for numbers and offsets but not for image contents.
// Tests that read prototypes or the version text keep an image of their own alive. The directory
// test works one level lower, on a hand-made directory without a database around it.
int Parse(const std::vector<uint8_t> &image, VarnekBoundDatabase *bound = nullptr) {
  ExactImage exact(image);
  VarnekBoundDatabase local;
  return parseStaticDatabase(bound != nullptr ? bound : &local, exact.bytes.get(), exact.size);
}

// Takes a plain function pointer, so the lambdas passed in cannot capture anything.
int ParseWith(void (*edit)(kv4hdb::Database *)) {
  kv4hdb::Database db = SmallDatabase();
  edit(&db);
  return Parse(Build(db));
}

}  // namespace

// X with version 56 is wrong in both ways and gives 11, not 1002, which fixes the order of the
// checks. The second byte is ignored, the first letter must be upper case, and the fourth accepts
// F and S in either case.
TEST(HdbHeader, LettersAreCheckedBeforeTheVersion) {
  struct Case {
    uint8_t bytes[4];
    int status;
  } const cases[] = {
      {{'S', 0, 55, 'F'}, 0},    {{'S', 0xEE, 55, 'F'}, 0}, {{'T', 0, 55, 's'}, 0},
      {{'H', 0, 55, 'f'}, 0},    {{'J', 0, 55, 'S'}, 0},    {{'K', 0, 55, 'F'}, 0},
      {{'P', 0, 55, 'F'}, 0},    {{'S', 0, 56, 'F'}, 1002}, {{'S', 0, 0, 'F'}, 1002},
      {{'X', 0, 55, 'F'}, 11},   {{'S', 0, 55, 'x'}, 11},   {{'s', 0, 55, 'F'}, 11},
      {{0, 0, 55, 'F'}, 11},     {{'X', 0, 56, 'F'}, 11},   {{'S', 0, 56, 'q'}, 11},
  };
  for (const Case &c : cases) {
    // Four bytes are enough for the header check, so it can run before the size of the rest is
    // considered.
    ExactImage header(std::vector<uint8_t>(c.bytes, c.bytes + 4));
    EXPECT_EQ(checkDatabaseHeader(header.bytes.get(), 4), c.status) << c.bytes[0] << c.bytes[3];
    // A whole image with that header binds or is refused with the same status.
    kv4hdb::Database db = SmallDatabase();
    db.kind = c.bytes[0];
    db.headerByte1 = c.bytes[1];
    db.formatVersion = c.bytes[2];
    db.flavour = c.bytes[3];
    EXPECT_EQ(Parse(Build(db)), c.status) << c.bytes[0] << c.bytes[3];
  }
  EXPECT_EQ(checkDatabaseHeader(nullptr, 4), 3);
  ExactImage three(std::vector<uint8_t>{'S', 0, 55});
  // Three bytes are refused as damaged although the letters present are good.
  EXPECT_EQ(checkDatabaseHeader(three.bytes.get(), 3), 11);
}

TEST(HdbDirectory, NamesMatchWholeAndCaseSensitivelyAndTheFirstEntryWins) {
  // Names of 0 to 8 characters take 4, 4, 4, 4, 8, 8, 8, 8 and 12 bytes with their zero.
  const char *names[] = {"", "A", "AB", "ABC", "ABCD", "ABCDEFG", "ABCDEFGH", "ABC"};
  kv4hdb::Blob blob;
  // The padding is needed because offset 0 counts as no directory: the lookup at 0 further down
  // finds nothing.
  blob.bytes = {0, 0, 0, 0};  // the directory stands at offset 4, as the top-level one
  std::vector<kv4hdb::DirectoryItem> items;
  for (uint32_t i = 0; i < 8; ++i) {
    kv4hdb::DirectoryItem item;
    item.name = names[i];
    item.value = 100 + i;
    items.push_back(item);
  }
  kv4hdb::AppendDirectory(&blob, items);
  // The parts are 4 bytes of padding, 4 of count, 32 of values, and 20 + 16 + 12 of names,
  // together 88.
  EXPECT_EQ(blob.bytes.size(), 4u + 4 + 8 * 4 + 5 * 4 + 2 * 8 + 12);
  ExactImage image(blob.bytes);
  const u8 *bytes = image.bytes.get();
  // Starts at 7, which is neither answer, so the first lookup has to write it.
  i32 found = 7;
  // Stops before the eighth entry, a second ABC with the value 107, which a lookup by name never
  // reaches.
  for (uint32_t i = 0; i < 7; ++i) {
    EXPECT_EQ(findDatabaseTag(bytes, image.size, 4, names[i], &found), 100 + i) << names[i];
    EXPECT_EQ(found, 1);
  }
  EXPECT_EQ(findDatabaseTag(bytes, image.size, 4, "ABC", &found), 103u);  // not 107
  for (const char *missing : {"abc", "ABCDE", "ABCDEFGHI", "B"}) {
    EXPECT_EQ(findDatabaseTag(bytes, image.size, 4, missing, &found), 0u) << missing;
    // The found flag is what tells a missing name from an entry whose value is really 0.
    EXPECT_EQ(found, 0);
  }
  EXPECT_EQ(findDatabaseTag(bytes, image.size, 4, nullptr, &found), 0u);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(findDatabaseTag(bytes, image.size, 0, "A", &found), 0u);
  EXPECT_EQ(found, 0);
  // A directory cut inside its last name finds the entries before it, never reads on.
  ExactImage cut(blob.bytes, blob.bytes.size() - 2);
  // The cut removes the C and the zero of the last name. Lookups still work for the entries ahead
  // of it, while the fit check, which looks at the directory as a whole, refuses it.
  EXPECT_EQ(findDatabaseTag(cut.bytes.get(), cut.size, 4, "ABCDEFG", &found), 105u);
  EXPECT_EQ(findDatabaseTag(cut.bytes.get(), cut.size, 4, "NONE", &found), 0u);
  EXPECT_FALSE(hdbDirectoryFits(cut.bytes.get(), cut.size, 4));
  EXPECT_TRUE(hdbDirectoryFits(bytes, image.size, 4));
}

TEST(HdbDirectory, ALongerNameIsAnotherSectionAndTheFirstOfTwoIsUsed) {
  kv4hdb::Database db = SmallDatabase();
  // A CONSTANTS-like entry without any constant: used instead, it would refuse the image.
  kv4hdb::Blob empty;
  kv4hdb::AppendDirectory(&empty, {});
  // One name is longer than CONSTANTS and one shorter, so a comparison that stops at the shorter
  // length would pick one of these empty directories and fail to find the required constants.
  db.leadingEntries.push_back({"CONSTANTSX", empty.bytes, 0});
  db.leadingEntries.push_back({"CONSTANT", empty.bytes, 0});
  // Stands ahead of the regular VERSION_STR entry, so the text read back shows which of the two
  // was used.
  db.leadingEntries.push_back({"VERSION_STR", {'f', 'i', 'r', 's', 't', 0}, 0});
  std::vector<uint8_t> image = Build(db);
  ExactImage exact(image);
  EXPECT_EQ(Parse(image), 0);
  char version[150];
  EXPECT_EQ(varnekCJKDatabaseGetVersion(exact.bytes.get(), exact.size, version, 150), 0);
  EXPECT_STREQ(version, "first");
}

TEST(HdbSections, RequiredOnesMustBeThereWithAnOffsetOptionalOnesBindNull) {
  const char *required[] = {"COPYRIGHT",     "VERSION",           "LABEL",    "CONSTANTS",
                            "VERSION_STR",   "COMPONENTS",        "CHARACTERS", "CATANDATTRIB_LIST",
                            "CATEGORY",      "UNICODE",           "ATTRIBUTE", "UNICODE_VECTOR",
                            "DENSE_CLUSTER_TREE", "SPARSE_CLUSTER_TREE"};
  for (const char *name : required) {
    // The two passes leave the entry out and then keep it with offset 0. For a required section
    // both must be refused in the same way.
    for (bool zero : {false, true}) {
      kv4hdb::Database db = SmallDatabase();
      (zero ? db.zero : db.omit).insert(name);
      if (std::string(name) == "UNICODE_VECTOR") db.lastSection = "UNICODE";
      EXPECT_EQ(Parse(Build(db)), 11) << name << (zero ? " at offset 0" : " left out");
    }
  }
  const std::pair<const char *, HdbSection> optional[] = {
      {"BOX", HdbBox},         {"ROTATION", HdbRotation}, {"DEROTATION_MEAN", HdbDerotationMean},
      {"TRAD2SIMP", HdbTrad2Simp}, {"SIMP2TRAD", HdbSimp2Trad},
  };
  for (const auto &entry : optional) {
    for (bool zero : {false, true}) {
      kv4hdb::Database db = SmallDatabase();
      (zero ? db.zero : db.omit).insert(entry.first);
      VarnekBoundDatabase bound;
      EXPECT_EQ(Parse(Build(db), &bound), 0) << entry.first;
      // Offset 0 is how a bound database says that an optional section is absent, so code using
      // one has to test for it.
      EXPECT_EQ(bound.sections[entry.second], 0u) << entry.first;
    }
  }
}

TEST(HdbSections, TheBoundDatabaseDescribesTheImage) {
  kv4hdb::Database db = SmallDatabase();
  // These optional parts are filled in so that the loop over the sections below can expect an
  // offset for each of them.
  db.writingStyle = {1, 2, 3, 4};
  db.type = {9};
  db.groups = {{0, 1}};
  VarnekBoundDatabase bound;
  std::vector<uint8_t> image = Build(db);
  // Kept alive to the end of the test because the prototype accessors read the image through the
  // bound database.
  ExactImage exact(image);
  ASSERT_EQ(parseStaticDatabase(&bound, exact.bytes.get(), exact.size), 0);
  EXPECT_EQ(bound.kind, 'S');
  EXPECT_EQ(bound.prototypeCount, 5u);
  EXPECT_EQ(bound.classCount, 3u);
  EXPECT_EQ(bound.componentCount, 1u);
  EXPECT_EQ(bound.categoryMask, kBitsHanzi | kBitsLatin | kBitsPunct);
  EXPECT_EQ(bound.unicodesInDb, 5u);
  EXPECT_EQ(bound.firstTwoByteIndex, 250u);
  EXPECT_EQ(bound.directory, 4u);
  for (int s = 0; s < HdbSectionCount; ++s) EXPECT_NE(bound.sections[s], 0u) << s;
  EXPECT_EQ(image[bound.sections[HdbWritingStyle] + 2], 3);
  // Per-prototype tables as written: characters, classes, box nibbles.
  EXPECT_EQ(hdbPrototypeUnit(&bound, 2), 0x5341);
  EXPECT_EQ(hdbPrototypeCategory(&bound, 3), kBitsLatin);
  // Two prototypes share a byte, so prototype 3 is in byte 3 / 2 = 1. The high half belongs to
  // prototype 2 and is 0 here.
  EXPECT_EQ(image[bound.sections[HdbBox] + 1], 0x05);  // prototype 3: low nibble
  EXPECT_EQ(bound.dense.type, 2u);
  EXPECT_EQ(bound.dense.nodeCount, 3u);
  EXPECT_NE(bound.dense.dcsClusters, 0u);
  EXPECT_NE(bound.dense.parentIndices, 0u);
  EXPECT_NE(bound.dense.childIndices, 0u);
  EXPECT_NE(bound.dense.childCountsUpTo, 0u);
  EXPECT_EQ(bound.sparse.type, 1u);
  EXPECT_NE(bound.sparse.clusters, 0u);
  // A tree of type 1 is a single cluster and binds its cluster table instead of the node tables
  // that type 2 needs.
  EXPECT_EQ(bound.sparse.dcsClusters, 0u);
}

TEST(HdbConstants, RequiredOnesRefuseTheImageOptionalOnesBindMinusOne) {
  // Drops one required constant at a time from an otherwise valid image, so a refusal can be
  // traced to the constant named in the message.
  for (const auto &constant : kv4hdb::RequiredConstants(SmallDatabase())) {
    kv4hdb::Database db = SmallDatabase();
    db.omitConstants.insert(constant.first);
    EXPECT_EQ(Parse(Build(db)), 11) << constant.first;
  }
  // The order must follow the indices of optionalConstants, since the loops below pair them by
  // position: SPEAKINGS_L2 at index 2 is given 42 and must be read back there.
  const char *optional[] = {"EARTH_L",      "SPEAKINGS_L",   "SPEAKINGS_L2",  "SPEAKINGS_L3",
                            "THREEDROPS_I", "THREEDROPS_L",  "THREEDROPS_L2", "THREEDROPS_L3",
                            "THREEDROPS_LD", "THREEDROPS_LD2"};
  VarnekBoundDatabase bound;
  ASSERT_EQ(Parse(Build(SmallDatabase()), &bound), 0);
  for (int i = 0; i < HdbOptionalConstantCount; ++i) EXPECT_EQ(bound.optionalConstants[i], -1);
  kv4hdb::Database db = SmallDatabase();
  for (int i = 0; i < HdbOptionalConstantCount; ++i) db.constants[optional[i]] = 40 + (uint32_t)i;
  // A mask with all bits set equals -1 when read as signed, the mark of an absent optional
  // constant, but here it must bind as an ordinary value.
  db.constants["CATEGORYMASK"] = 0xFFFFFFFF;
  ASSERT_EQ(Parse(Build(db), &bound), 0);
  for (int i = 0; i < HdbOptionalConstantCount; ++i) EXPECT_EQ(bound.optionalConstants[i], 40 + i);
  EXPECT_EQ(bound.categoryMask, 0xFFFFFFFFu);
}

TEST(HdbTrees, TypeAndRequiredNamesDecideWhetherATreeBinds) {
  EXPECT_EQ(ParseWith([](kv4hdb::Database *db) { db->dense.omit.insert("CLUSTER_TYPE"); }), 11);
  EXPECT_EQ(ParseWith([](kv4hdb::Database *db) { db->sparse.type = 0; }), 11);
  EXPECT_EQ(ParseWith([](kv4hdb::Database *db) { db->dense.omit.insert("DCS_CLUSTERS"); }), 11);
  EXPECT_EQ(ParseWith([](kv4hdb::Database *db) { db->dense.omit.insert("NCHILDREN_UPTO_CLUSTER"); }),
            11);
  EXPECT_EQ(ParseWith([](kv4hdb::Database *db) { db->sparse.omit.insert("CLUSTERS"); }), 11);
  // The child and parent links may be absent from a tree without children...
  EXPECT_EQ(ParseWith([](kv4hdb::Database *db) {
              // Cuts the tree down to its root, which then has to hold all five prototypes itself.
              // With no child left, the parent links are not needed.
              db->dense.clusters.resize(1);
              db->dense.clusters[0].members = {0, 1, 2, 3, 4};
              db->dense.omit.insert("CLUSTER_PARENT_INDICES");
            }),
            0);
  // ...but a tree with children cannot be descended without them.
  EXPECT_EQ(ParseWith([](kv4hdb::Database *db) { db->dense.omit.insert("CLUSTER_CHILD_INDICES"); }),
            11);
  // Any type other than 0 and 2 is a single cluster.
  EXPECT_EQ(ParseWith([](kv4hdb::Database *db) { db->sparse.type = 7; }), 0);
}

TEST(HdbVersion, TheTextIsCopiedWhenTheBufferHoldsAVersionText) {
  kv4hdb::Database db = SmallDatabase();
  // Longer than the 150 bytes passed as the size below, so the copy has to be cut.
  db.versionText = std::string(200, 'v');
  ExactImage image(Build(db));
  char text[200];
  // The minimum of 150 applies to the size passed in, not to the length of the text, and 149 is
  // refused with 19.
  EXPECT_EQ(varnekCJKDatabaseGetVersion(image.bytes.get(), image.size, text, 149), 19);
  EXPECT_EQ(varnekCJKDatabaseGetVersion(nullptr, image.size, text, 150), 3);
  EXPECT_EQ(varnekCJKDatabaseGetVersion(image.bytes.get(), image.size, nullptr, 150), 10);
  ASSERT_EQ(varnekCJKDatabaseGetVersion(image.bytes.get(), image.size, text, 150), 0);
  // 149 characters and the zero fill the 150 bytes exactly, although the array itself has room for
  // 200.
  EXPECT_EQ(std::string(text), std::string(149, 'v'));  // cut to the buffer, with its zero

  ExactImage small(Build(SmallDatabase()));
  ASSERT_EQ(varnekCJKDatabaseGetVersion(small.bytes.get(), small.size, text, 150), 0);
  EXPECT_STREQ(text, "kv4 hdb 1");

  const uint8_t dynamic[8] = {0xEF, 0xBE, 0xAD, 0xDE, 0, 0, 0, 0};
  // The dynamic header is answered here with status 0 and a fixed text, unlike the category,
  // language and symbol queries, which refuse it with 21.
  ASSERT_EQ(varnekCJKDatabaseGetVersion(dynamic, sizeof(dynamic), text, 150), 0);
  EXPECT_STREQ(text, "Unknown DB version");

  db = SmallDatabase();
  // A wrong format version is reported as 1002 before any text is given out, as in the header
  // check.
  db.formatVersion = 56;
  ExactImage other(Build(db));
  EXPECT_EQ(varnekCJKDatabaseGetVersion(other.bytes.get(), other.size, text, 150), 1002);
}
