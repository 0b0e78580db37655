// Damaged hdb images: every cut of a written image and a table of broken offsets, counts
// and lengths are refused with 11, and nothing is read outside the image.
#include <string>

#include "hwr/hwr_fixture.h"

namespace {

// Damages a written database image in one place at a time and expects both the parser and a new
// session to refuse it with 11. The intact image is bound first, because its section and tree
// offsets tell the edits where to write. Places the bound database does not record are found by
// walking the image's named directories. The number helpers write the low byte first, as the image
// stores them, so 0x01020304 becomes 04 03 02 01.
void SetU32(std::vector<uint8_t> *image, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*image)[at + (size_t)i] = (uint8_t)(value >> (8 * i));
}

// Writes two bytes and drops higher bits, which suits the index tables with their 16-bit entries.
void SetU16(std::vector<uint8_t> *image, size_t at, uint32_t value) {
  (*image)[at] = (uint8_t)value;
  (*image)[at + 1] = (uint8_t)(value >> 8);
}

// Where the value of the named entry of the directory at dir stands.
size_t EntryAt(const std::vector<uint8_t> &image, uint32_t dir, const std::string &name) {
  // A directory is a count word followed by entries, which hold a 4-byte value and then a
  // zero-ended name padded to a multiple of 4. The walk has no bounds check, so the directory must
  // still be intact when it is read.
  uint32_t count = hdbU32(image.data(), dir);
  size_t pos = dir + 4;
  for (uint32_t i = 0; i < count; ++i) {
    const char *entry = (const char *)&image[pos + 4];
    if (name == entry) return pos;
    // The name's length with its zero is rounded up to 4: BOX takes 4 bytes, CATEGORY takes 9
    // rounded to 12, so their entries are 8 and 16 bytes long.
    pos += 4 + ((strlen(entry) + 1 + 3) & ~(size_t)3);
  }
  ADD_FAILURE() << name;
  return 0;
}

// Gives the stored value, where EntryAt gives the place of that value. The value of a tree entry
// is itself the offset of a directory, so calls can be nested to go down a level.
uint32_t Entry(const std::vector<uint8_t> &image, uint32_t dir, const std::string &name) {
  return hdbU32(image.data(), (u32)EntryAt(image, dir, name));
}

struct Damage {
  const char *what;
  // b describes the intact image. Its offsets hold for the copy as well, because the edits
  // overwrite bytes and never insert or remove them.
  void (*apply)(std::vector<uint8_t> *image, const VarnekBoundDatabase &b);
};

uint32_t Size(const std::vector<uint8_t> *image) { return (uint32_t)image->size(); }
// p counts from 0 and the added 1 steps over the count word: prototype 2 has its offset at byte 12
// of the section.
uint32_t FirstShape(const std::vector<uint8_t> *i, const VarnekBoundDatabase &b, uint32_t p) {
  return hdbU32(i->data(), b.sections[HdbCharacters] + 4 * (p + 1));
}
uint32_t FirstComponent(const std::vector<uint8_t> *i, const VarnekBoundDatabase &b) {
  return hdbU32(i->data(), b.sections[HdbComponents] + 4);
}
// Node offsets follow a count word in the same way, and the result is the offset of that node's
// own directory.
uint32_t Node(const std::vector<uint8_t> *i, const VarnekBoundDatabase &b, uint32_t n) {
  return hdbU32(i->data(), b.dense.dcsClusters + 4 * (n + 1));
}

// Several values are picked to upset 32-bit arithmetic. A count of 0x40000000 times 4 bytes wraps
// to 0, and an offset of 0xFFFFFFF0 plus 16 does too, so a bounds check computed in 32 bits could
// let them through. Others miss by little, such as an offset equal to the image size.
const Damage kDamages[] = {
    {"top-level entry count", [](auto *i, auto &) { SetU32(i, 4, 0xFFFFFFFF); }},
    {"section at the image end",
     [](auto *i, auto &) { SetU32(i, EntryAt(*i, 4, "CATEGORY"), Size(i)); }},
    {"section offset beyond the image",
     [](auto *i, auto &) { SetU32(i, EntryAt(*i, 4, "UNICODE"), 0xFFFFFFF0); }},
    {"optional section beyond the image",
     [](auto *i, auto &) { SetU32(i, EntryAt(*i, 4, "BOX"), Size(i) + 4); }},
    {"prototype table count", [](auto *i, auto &b) { SetU32(i, b.sections[HdbCharacters], 0x40000000); }},
    {"prototype table without its count word",
     [](auto *i, auto &b) { SetU32(i, b.sections[HdbCharacters], 0); }},
    {"coded shape beyond the image",
     [](auto *i, auto &b) { SetU32(i, b.sections[HdbCharacters] + 4, Size(i) + 100); }},
    {"coded shape length inside its strokes", [](auto *i, auto &b) { (*i)[FirstShape(i, b, 0)] = 4; }},
    {"stroke count past the shape", [](auto *i, auto &b) { (*i)[FirstShape(i, b, 0) + 1] = 100; }},
    {"component reference past the table",
     [](auto *i, auto &b) { (*i)[FirstShape(i, b, 2) + 4] = 126; }},
    {"component table count", [](auto *i, auto &b) { SetU32(i, b.sections[HdbComponents], 0x7FFFFFFF); }},
    {"component alternative length", [](auto *i, auto &b) { (*i)[FirstComponent(i, b)] = 3; }},
    {"component holding a reference", [](auto *i, auto &b) { (*i)[FirstComponent(i, b) + 1] = 121; }},
    {"constants entry count", [](auto *i, auto &b) { SetU32(i, b.sections[HdbConstants], 0x10000000); }},
    {"version text without its zero",
     [](auto *i, auto &) {
       // Both steps are needed: the text now starts at the last byte, and that byte is no longer
       // zero, so a search for the end would run out of the image.
       SetU32(i, EntryAt(*i, 4, "VERSION_STR"), Size(i) - 1);
       i->back() = 'x';
     }},
    {"tree entry count",
     [](auto *i, auto &) { SetU32(i, Entry(*i, 4, "DENSE_CLUSTER_TREE"), 0xFFFF); }},
    {"tree type beyond the image",
     [](auto *i, auto &) {
       SetU32(i, EntryAt(*i, Entry(*i, 4, "SPARSE_CLUSTER_TREE"), "CLUSTER_TYPE"), Size(i));
     }},
    {"node table count", [](auto *i, auto &b) { SetU32(i, b.dense.dcsClusters, 0x1000); }},
    {"node beyond the image", [](auto *i, auto &b) { SetU32(i, b.dense.dcsClusters + 8, Size(i)); }},
    {"child index past the nodes", [](auto *i, auto &b) { SetU16(i, b.dense.childIndices, 9); }},
    {"parent index past the nodes", [](auto *i, auto &b) { SetU16(i, b.dense.parentIndices + 2, 7); }},
    {"child counts going down", [](auto *i, auto &b) { SetU16(i, b.dense.childCountsUpTo, 5); }},
    {"cluster member past the prototypes",
     [](auto *i, auto &b) { SetU16(i, hdbU32(i->data(), b.sparse.clusters + 4) + 4, 99); }},
    {"cluster group without index lists",
     [](auto *i, auto &b) { SetU16(i, Entry(*i, Node(i, b, 1), "CLUSTER_KEY_INDICES") + 4, 5); }},
    {"cluster member count",
     [](auto *i, auto &b) { SetU32(i, Entry(*i, Node(i, b, 1), "CLUSTER_KEY_INDICES"), 0x10000000); }},
    {"key table length",
     [](auto *i, auto &b) {
       SetU32(i, Entry(*i, Node(i, b, 2), "CLUSTER_KEY_INDICES_TBL"), 0x7FFFFFFF);
     }},
    {"key table naming more members than the cluster has",
     [](auto *i, auto &b) { SetU16(i, Entry(*i, Node(i, b, 2), "CLUSTER_KEY_INDICES_TBL") + 6, 50); }},
    {"single cluster keys beyond the image",
     [](auto *i, auto &b) { SetU32(i, b.sparse.clusters + 4, Size(i) + 8); }},
    {"feature statistics beyond the image",
     [](auto *i, auto &b) {
       // The offset itself is inside the image but leaves 4 bytes, so the refusal depends on
       // checking the table's length and not just its start.
       SetU32(i, EntryAt(*i, Node(i, b, 1), "CLUSTER_FEATURE_MEANS"), Size(i) - 4);
     }},
};

}  // namespace

TEST(HdbDamage, EveryCutOfAWrittenImageIsRefused) {
  std::vector<uint8_t> image = Build(SmallDatabase());
  {
    ExactImage whole(image);
    VarnekBoundDatabase bound;
    // The uncut image must bind first, or the refusals below would prove nothing about the cuts.
    ASSERT_EQ(parseStaticDatabase(&bound, whole.bytes.get(), whole.size), 0);
  }
  // Runs from an empty image up to one that lacks a single byte, so even the last byte must count
  // as needed.
  for (size_t length = 0; length < image.size(); ++length) {
    ExactImage cut(image, length);
    VarnekBoundDatabase bound;
    ASSERT_EQ(parseStaticDatabase(&bound, cut.bytes.get(), cut.size), 11) << length;
    char text[150];
    // The version query is held to the same rule, even for cuts that lie beyond the version text.
    ASSERT_EQ(varnekCJKDatabaseGetVersion(cut.bytes.get(), cut.size, text, 150), 11) << length;
  }
  // A session refuses a cut image already in its settings check when the header is cut.
  for (size_t length : {(size_t)0, (size_t)3, (size_t)4, image.size() / 2, image.size() - 1}) {
    ExactImage cut(image, length);
    HostSettings settings(cut);
    // Declared after the image and the settings, so it is destroyed before the things it was begun
    // with.
    HwrSession session;
    EXPECT_EQ(varnekCJKBeginSession(session.s(), settings.get(), nullptr), 11) << length;
    // A session whose start was refused does not pass verification either.
    EXPECT_EQ(varnekCJKVerifySession(session.s()), 1);
  }
}

TEST(HdbDamage, BrokenOffsetsCountsAndLengthsAreRefused) {
  const std::vector<uint8_t> intact = Build(SmallDatabase());
  VarnekBoundDatabase bound;
  {
    ExactImage whole(intact);
    // The image is released at the end of this block while bound lives on. The edits may therefore
    // take offsets from bound but must read bytes through their own copy.
    ASSERT_EQ(parseStaticDatabase(&bound, whole.bytes.get(), whole.size), 0);
  }
  for (const Damage &damage : kDamages) {
    // Starting from the intact bytes keeps a refusal tied to the one damage of its row.
    std::vector<uint8_t> image = intact;
    damage.apply(&image, bound);
    ExactImage exact(image);
    VarnekBoundDatabase damaged;
    EXPECT_EQ(parseStaticDatabase(&damaged, exact.bytes.get(), exact.size), 11) << damage.what;
    HostSettings settings(exact);
    HwrSession session;
    // The session is tried separately so that the parser's refusal is known to reach the caller
    // unchanged.
    EXPECT_EQ(varnekCJKBeginSession(session.s(), settings.get(), nullptr), 11) << damage.what;
  }
}
