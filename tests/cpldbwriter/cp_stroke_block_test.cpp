// The stroke block's generated parts: the byte layout of a stroke tree with packed further
// strokes, the component section with its runs, the component-use text input and what the
// format cannot hold.
#include <gtest/gtest.h>

#include "cp_ldb_writer.h"
#include "stroke_block.h"

namespace {

TEST(CpStrokeBlock, TreeNodesAndPackedFurtherStrokes) {
  std::vector<uint8_t> tree;
  // Strings go in ascending order and share the nodes of a common start, so "123452" and "1234534"
  // part only after 12345.
  ASSERT_EQ(kv4cpldb::AppendStrokeTree({"1", "12", "123452", "1234534", "2"}, &tree), "");
  // A node holds a mask of next strokes (bit 0 for stroke 1), its subtree's size in bytes
  // including itself, the strings ending there and those going on below. Node 1 at byte 6 has size
  // 0x22 (34), so its sibling 2 starts at byte 40. Mask 0x80 marks packed strings: their lengths,
  // then three bits a stroke from the top bit, each string on a new byte, so 3 4 is 011 100, or
  // 0x70.
  const std::vector<uint8_t> expected = {
      0x03, 0x00, 0x2E, 0x00, 0x00, 0x05,                          // root: children 1 and 2
      0x02, 0x00, 0x22, 0x01, 0x00, 0x03,                          // 1: ends "1"
      0x04, 0x00, 0x1C, 0x01, 0x00, 0x02,                          // 12: ends "12"
      0x08, 0x00, 0x16, 0x00, 0x00, 0x02,                          // 123
      0x10, 0x00, 0x10, 0x00, 0x00, 0x02,                          // 1234
      0x80, 0x00, 0x0A, 0x00, 0x00, 0x02, 0x01, 0x02, 0x40, 0x70,  // 12345: 2, then 3 4
      0x00, 0x00, 0x06, 0x01, 0x00, 0x00,                          // 2: ends "2"
  };
  EXPECT_EQ(tree, expected);
  EXPECT_NE(kv4cpldb::AppendStrokeTree({"2", "1"}, &tree), "");
  EXPECT_NE(kv4cpldb::AppendStrokeTree({"16"}, &tree), "");
  // The count of strings ending at a node is one byte, so 255 equal strings fit and 256 are
  // refused.
  EXPECT_NE(kv4cpldb::AppendStrokeTree(std::vector<std::string>(256, "12"), &tree), "");
  tree.clear();
  EXPECT_EQ(kv4cpldb::AppendStrokeTree(std::vector<std::string>(255, "12"), &tree), "");
}

TEST(CpStrokeBlock, ComponentSectionWithRunsAndSingles) {
  std::map<uint16_t, kv4cpldb::ComponentData> data;
  data[0xE000] = {{5}, {0xE001}, {1, 2, 3, 7}};
  std::vector<uint8_t> section;
  ASSERT_EQ(kv4cpldb::AppendComponentSection(0xE000, 0xE001, data, &section), "");
  // Offsets count from the section's start, with one more for the end: range and three offsets
  // take 10 bytes (0x0A), and the first record's 14 bytes end at 0x18. 0xE001 has no data, so its
  // two offsets are equal.
  const std::vector<uint8_t> expected = {
      0xE0, 0x00, 0xE0, 0x01, 0x00, 0x0A, 0x00, 0x18, 0x00, 0x18,  // range, offsets
      0x01, 0x00, 0x05,                                            // own forms
      0x01, 0xE0, 0x01,                                            // sub-components
      0x00, 0x01, 0x00, 0x07,                                      // singles
      0x00, 0x03, 0x00, 0x01,                                      // the run 1-3
  };
  EXPECT_EQ(section, expected);
  // Containing ids must ascend.
  data[0xE000].containing = {3, 2};
  EXPECT_NE(kv4cpldb::AppendComponentSection(0xE000, 0xE001, data, &section), "");
  section.clear();
  // A first above the last means no components, leaving the range and the end offset, 6.
  ASSERT_EQ(kv4cpldb::AppendComponentSection(1, 0, {}, &section), "");
  EXPECT_EQ(section, (std::vector<uint8_t>{0, 1, 0, 0, 0, 6}));
}

TEST(CpStrokeBlock, ComponentUsesFromText) {
  std::vector<kv4cpldb::ComponentUse> uses;
  // A "-" stands for an empty list and blank lines are skipped, but all four columns must be
  // there.
  ASSERT_EQ(kv4cpldb::ParseComponentUses("亻\t亻\t-\t你们\n\n亼\t-\t-\t生\n", &uses), "");
  ASSERT_EQ(uses.size(), 2u);
  EXPECT_EQ(uses[0].component, u'亻');
  EXPECT_EQ(uses[0].ownForms, u"亻");
  EXPECT_EQ(uses[0].subComponents, u"");
  EXPECT_EQ(uses[0].containing, u"你们");
  EXPECT_EQ(uses[1].ownForms, u"");
  EXPECT_NE(kv4cpldb::ParseComponentUses("亻\t亻\n", &uses), "");
}

TEST(CpStrokeBlock, ComponentUsesNeedComponentsWithStrokes) {
  kv4cpldb::Database db;
  kv4cpldb::Reading ni;
  ni.character = u'你';
  ni.pinyin = "ni";
  db.readings = {ni};
  db.components = {{u'亻', 1}};
  db.strokes = {{u'你', "3235234"}, {u'亻', "32"}};
  db.componentUses = {{u'亻', u"亻", u"", u"你"}};
  kv4cpldb::Image image;
  EXPECT_EQ(kv4cpldb::BuildImage(db, &image), "");
  // 你 has strokes but is not among the components, so it cannot have uses.
  db.componentUses = {{u'你', u"", u"", u""}};
  EXPECT_NE(kv4cpldb::BuildImage(db, &image), "");
  // An own form without strokes is refused too.
  db.componentUses = {{u'亻', u"好", u"", u""}};
  EXPECT_NE(kv4cpldb::BuildImage(db, &image), "");
  db.strokes.clear();
  db.componentUses = {{u'亻', u"", u"", u""}};
  EXPECT_NE(kv4cpldb::BuildImage(db, &image), "");
}

}  // namespace
