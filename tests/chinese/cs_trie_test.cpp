// Syllable tries: loading a section for a mode (42 and 12), decoding hand-made nodes and
// their links, the bpmf storage code, and the tries the writer lays out read back as
// exactly the spellings and scores it was given.
#include <gtest/gtest.h>

#include "cs_fixture.h"

namespace {

void PutU32(std::vector<u8> *out, u32 value) {
  for (int i = 0; i < 4; ++i) out->push_back((u8)(value >> (24 - 8 * i)));
}

// A hand-made section: its kind, trie bytes, tail table and the two counted tables.
struct RawSection {
  u8 kind;
  std::vector<u8> trie;
  std::vector<u8> tails;
  std::vector<u32> subtree;
  std::vector<u32> tailOffsets;
};

// An image holding only a syllable-trie block of the sections, at offset 16.
std::vector<u8> RawBlock(const std::vector<RawSection> &sections) {
  std::vector<u8> image(16, 0);
  image.push_back((u8)sections.size());
  u32 offset = 1 + 5 * (u32)sections.size();
  std::vector<u8> bodies;
  for (const RawSection &s : sections) {
    image.push_back(s.kind);
    PutU32(&image, offset + (u32)bodies.size());
    bodies.insert(bodies.end(), {0, 4, s.kind, 9});
    for (u32 value : {0u, (u32)s.trie.size(), (u32)s.tails.size(), 0u}) PutU32(&bodies, value);
    bodies.insert(bodies.end(), s.trie.begin(), s.trie.end());
    bodies.insert(bodies.end(), s.tails.begin(), s.tails.end());
    PutU32(&bodies, (u32)s.subtree.size());
    for (u32 value : s.subtree) PutU32(&bodies, value);
    PutU32(&bodies, (u32)s.tailOffsets.size());
    for (u32 value : s.tailOffsets) PutU32(&bodies, value);
  }
  image.insert(image.end(), bodies.begin(), bodies.end());
  return image;
}

// Root; "A" (4 bytes, bound 0x12) with children and its sibling 14 bytes on (entry 4);
// under it "n" (6 bytes, score 0x123, sibling next: entry 2) and the tail "ix" (score 0x45);
// then "B" (6 bytes, score 0x0F0, no sibling); then a lone 4-byte node at the trie end.
RawSection HandMadeSection() {
  RawSection s;
  s.kind = 0;
  s.trie = {0x00, 0x00, 0x06, 0x12,              // root
            'A',  0x00, 0x09, 0x12,              // x = 4, initial-only
            'n',  0x80, 0x04, 0x00, 0x01, 0x23,  // x = 2
            0x80, 0x00, 0x00, 0x45,              // tail 0, length 2
            'B',  0x80, 0x01, 0x0F, 0x00, 0xF0,  // x = 0, initial-only
            'C',  0x00, 0x00, 0x07};             // read as 4 bytes
  s.tails = {'i', 'x'};
  s.subtree = {0, 4, 6, 0, 14};
  s.tailOffsets = {0};
  return s;
}

class CsTrieTest : public ::testing::Test {
 protected:
  // Loads the sections into the slot at position 1 for the mode.
  LX5STATUS Load(const std::vector<u8> &image, u32 mode) {
    raw = image;
    LX5CPLdbSlot *slot = Slot();
    slot->base.set(raw.data());
    slot->size = (u32)raw.size();
    slot->sbiBlock = 16;
    return LX5_CS_SBIInit(e.rec(), mode, 1);
  }
  LX5CPLdbSlot *Slot() { return _LX5_CP_Slot(e.rec(), 1); }
  LX5CSNode Node(u32 offset) {
    LX5CSNode node;
    EXPECT_TRUE(_LX5_CS_ReadNode(e.rec(), Slot(), offset, &node)) << offset;
    return node;
  }

  void SetUp() override { ASSERT_EQ(e.Start(), LX5_OK); }
  CpEngine e;
  std::vector<u8> raw;
};

}  // namespace

TEST_F(CsTrieTest, StartLeavesNoSectionLoaded) {
  EXPECT_EQ(e.rec()->cs.marker, 0);
  EXPECT_EQ(e.rec()->prefixGroupSortMode, 1);
  EXPECT_EQ(e.rec()->cs.segmentSlots[31].latticeRow[0], 255);
  LX5CSPrefix prefix;
  EXPECT_EQ(LX5_CS_GetPrefix(e.rec(), 0, &prefix), LX5_ERR_NOT_INITIALISED);
  LX5CPEngineRecord unset = {};
  EXPECT_EQ(LX5_CS_SysInit(&unset), LX5_ERR_NOT_INITIALISED);
}

TEST_F(CsTrieTest, ASectionLoadsOnlyForItsModeAndVersion) {
  std::vector<u8> image = RawBlock({HandMadeSection()});
  EXPECT_EQ(Load(image, LX5CPModeBpmf), LX5_ERR_MODE);
  EXPECT_EQ(Load(image, LX5CPModeStroke), LX5_ERR_MODE);
  EXPECT_EQ(e.rec()->cs.marker, 0);
  ASSERT_EQ(Load(image, LX5CPModePinyin), LX5_OK);
  EXPECT_EQ(e.rec()->cs.marker, LX5InitMarker);
  const LX5CPLdbSlot &slot = *Slot();
  EXPECT_EQ(slot.sbiMaxSpelling, 9);
  EXPECT_EQ(slot.sbiTrie, 16u + 6 + 20);
  EXPECT_EQ(slot.sbiHeader[1], 28u);
  EXPECT_EQ(slot.sbiTailTable, slot.sbiTrie + 28);
  EXPECT_EQ(slot.sbiSubtreeCount, 5u);
  EXPECT_EQ(slot.sbiTailOffsetCount, 1u);
  // A missing kind leaves the loaded state as it was.
  EXPECT_EQ(Load(image, LX5CPModeDoublePinyin), LX5_ERR_MODE);
  EXPECT_EQ(e.rec()->cs.marker, LX5InitMarker);

  image[16 + 6 + 1] = 5;  // version 5
  e.rec()->cs.marker = 0;
  EXPECT_EQ(Load(image, LX5CPModePinyin), LX5_ERR_DB_INVALID);
  EXPECT_EQ(Slot()->sbiVersion, 5);  // what was read before the check stays
  EXPECT_EQ(Slot()->sbiMaxSpelling, 9);
  EXPECT_EQ(e.rec()->cs.marker, 0);

  Slot()->sbiBlock = 0;
  EXPECT_EQ(LX5_CS_SBIInit(e.rec(), LX5CPModePinyin, 1), LX5_ERR_MODE);
}

TEST_F(CsTrieTest, NodesDecodeWithTheirLinks) {
  ASSERT_EQ(Load(RawBlock({HandMadeSection()}), LX5CPModePinyin), LX5_OK);
  LX5CSNode a = Node(4);
  EXPECT_FALSE(a.tail);
  EXPECT_EQ(a.symbol, 'A');
  EXPECT_FALSE(a.complete);
  EXPECT_TRUE(a.children);
  EXPECT_EQ(a.size, 4);
  EXPECT_EQ(a.structure, 4);
  EXPECT_EQ(a.score, 0x12 * 16 + 15);
  EXPECT_EQ(a.sibling, 18u);
  EXPECT_TRUE(_LX5_CS_NodeIsInitialOnly(a.bytes));
  EXPECT_EQ(_LX5_CS_ChildOffset(a), 8u);

  LX5CSNode n = Node(8);
  EXPECT_TRUE(n.complete);
  EXPECT_FALSE(n.children);
  EXPECT_EQ(n.size, 6);
  EXPECT_EQ(n.score, 0x123);
  EXPECT_EQ(n.sibling, 14u);
  EXPECT_FALSE(_LX5_CS_NodeIsInitialOnly(n.bytes));

  LX5CSNode tail = Node(14);
  EXPECT_TRUE(tail.tail);
  EXPECT_EQ(tail.symbol, 'i');
  EXPECT_EQ(tail.tailLength, 2);
  EXPECT_EQ(tail.score, 0x45);
  EXPECT_EQ(tail.sibling, 0u);
  EXPECT_FALSE(tail.children);

  LX5CSNode b = Node(18);
  EXPECT_TRUE(b.complete);
  EXPECT_EQ(b.score, 0x0F0);
  EXPECT_EQ(b.sibling, 0u);

  // Within 6 bytes of the trie end a node is read as 4 bytes; a 6-byte one cannot lie there.
  LX5CSNode c = Node(24);
  EXPECT_EQ(c.size, 4);
  EXPECT_EQ(c.bytes[4], 0);
  EXPECT_EQ(c.score, 0x07 * 16 + 15);
  raw[16 + 6 + 20 + 25] = 0x80;
  LX5CSNode node;
  EXPECT_FALSE(_LX5_CS_ReadNode(e.rec(), Slot(), 24, &node));
  EXPECT_FALSE(_LX5_CS_ReadNode(e.rec(), Slot(), 26, &node));

  EXPECT_EQ(_LX5_CS_FindChild(e.rec(), Slot(), 4, 'A'), 4u << 24 | 4u);
  EXPECT_EQ(_LX5_CS_FindChild(e.rec(), Slot(), 4, 'B'), 18u);
  EXPECT_EQ(_LX5_CS_FindChild(e.rec(), Slot(), 8, 'i'), 14u);
  EXPECT_EQ(_LX5_CS_FindChild(e.rec(), Slot(), 8, 'x'), 0u);
}

TEST_F(CsTrieTest, LinksOutsideTheTablesEndTheWalkThere) {
  const struct {
    const char *what;
    u32 node;
    void (*damage)(RawSection *);
  } cases[] = {
      {"structure index beyond the subtree table", 4, [](RawSection *s) { s->trie[6] = 0x0B; }},
      {"sibling distance shorter than the node", 4, [](RawSection *s) { s->subtree[4] = 2; }},
      {"sibling past the trie end", 4, [](RawSection *s) { s->subtree[4] = 40; }},
      {"tail index beyond the table", 14, [](RawSection *s) { s->trie[15] = 0x01; }},
      {"tail running past the tail table", 14, [](RawSection *s) { s->trie[16] = 0x10; }},
  };
  for (const auto &c : cases) {
    RawSection section = HandMadeSection();
    c.damage(&section);
    ASSERT_EQ(Load(RawBlock({section}), LX5CPModePinyin), LX5_OK) << c.what;
    LX5CSNode node;
    EXPECT_FALSE(_LX5_CS_ReadNode(e.rec(), Slot(), c.node, &node)) << c.what;
  }
}

TEST_F(CsTrieTest, BpmfSectionsRemapStorageCodes) {
  RawSection bpmf;
  bpmf.kind = 1;
  bpmf.trie = {0x00, 0x00, 0x06, 0x00,  // root
               81,   0x00, 0x07, 0x00,  // x = 3, children
               0x80, 0x00, 0x00, 0x10,  // tail 0
               0x00, 0x00, 0x00, 0x00};
  bpmf.tails = {33, 82};
  bpmf.subtree = {0, 4, 6, 0};
  bpmf.tailOffsets = {0};
  ASSERT_EQ(Load(RawBlock({HandMadeSection(), bpmf}), LX5CPModeBpmf), LX5_OK);
  EXPECT_EQ(Slot()->sbiKind, 1);
  EXPECT_EQ(Node(4).symbol, 192);
  EXPECT_EQ(Node(8).symbol, 128);
  u8 tail[2];
  ASSERT_TRUE(_LX5_CS_ReadTail(e.rec(), Slot(), 0, 2, tail));
  EXPECT_EQ(tail[0], 128);
  EXPECT_EQ(tail[1], 193);
  EXPECT_EQ(e.rec()->cs.symbolRemap[70], 165);
  EXPECT_EQ(e.rec()->cs.symbolRemap[118], 229);
  EXPECT_EQ(e.rec()->cs.symbolRemap[71], 71);

  // A pinyin section afterwards makes the remap the identity again.
  ASSERT_EQ(Load(RawBlock({HandMadeSection(), bpmf}), LX5CPModePinyin), LX5_OK);
  EXPECT_EQ(e.rec()->cs.symbolRemap[81], 81);
}

namespace {

// Four characters (中 and 忠 share a syllable), 庄 for a phrase of 24 pinyin letters, and
// phrases of two, three and four characters; with bopomofo or pinyin only.
kv4cpldb::Database TrieDatabase(std::vector<u8> tries, bool bpmf = true) {
  kv4cpldb::Database db =
      CharDatabase({{u'中', "zhong", u"ㄓㄨㄥ", 200},
                    {u'忠', "zhong", u"ㄓㄨㄥ", 150},
                    {u'国', "guo", u"ㄍㄨㄛ", 180},
                    {u'人', "ren", u"ㄖㄣ", 190},
                    {u'庄', "zhuang", u"ㄓㄨㄤ", 30}},
                   {{u"中国", 220, {u"zhong", u"guo"}},
                    {u"中国人", 150, {u"zhong", u"guo", u"ren"}},
                    {u"人人", 60, {u"ren", u"ren"}},
                    {u"庄庄庄庄", 40, {u"zhuang", u"zhuang", u"zhuang", u"zhuang"}}},
                   bpmf);
  db.syllableTries = tries;
  return db;
}

std::vector<u8> Repeat(const std::vector<u8> &part, int times) {
  std::vector<u8> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), part.begin(), part.end());
  return out;
}

std::vector<u8> Join(std::initializer_list<std::vector<u8>> parts) {
  std::vector<u8> out;
  for (const auto &part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

}  // namespace

TEST(CsWrittenTrie, TheReaderListsExactlyWhatTheWriterWasGiven) {
  CpEngine e;
  ASSERT_EQ(e.Open(BuildImage(TrieDatabase(
                {kv4cpldb::kTrieDoublePinyin, kv4cpldb::kTriePinyin, kv4cpldb::kTrieBpmf}))),
            LX5_OK);
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModePinyin), LX5_OK);
  // The spellings of every kind, from the spellings of its four syllables. 中 and 忠 share
  // one spelling with the better score.
  auto expected = [](const std::vector<u8> &zhong, const std::vector<u8> &guo,
                     const std::vector<u8> &ren, const std::vector<u8> &zhuang) {
    return TrieListing{
        {zhong, TrieScore(200)},
        {guo, TrieScore(180)},
        {ren, TrieScore(190)},
        {zhuang, TrieScore(30)},
        {Join({zhong, guo}), TrieScore(220)},
        {Join({zhong, guo, ren}), TrieScore(150)},
        {Join({ren, ren}), TrieScore(60)},
        {Repeat(zhuang, 4), TrieScore(40)},  // in pinyin 18 letters after Zhuang: a branch, a tail
    };
  };
  EXPECT_EQ(ListTrie(e),
            expected(Symbols("Zhong"), Symbols("Guo"), Symbols("Ren"), Symbols("Zhuang")));
  EXPECT_EQ(e.main()->sbiKind, 0);
  EXPECT_EQ(e.main()->sbiMaxSpelling, 24);

  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeBpmf), LX5_OK);
  EXPECT_EQ(ListTrie(e), expected(BpmfSymbols(u"ㄓㄨㄥ"), BpmfSymbols(u"ㄍㄨㄛ"),
                                  BpmfSymbols(u"ㄖㄣ"), BpmfSymbols(u"ㄓㄨㄤ")));
  EXPECT_EQ(e.main()->sbiKind, 1);
  EXPECT_EQ(e.main()->sbiMaxSpelling, 12);

  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeDoublePinyin), LX5_OK);
  // Initials Zh 73, G 55, R 65; finals ong 101, uo 111, en 87, uang 107.
  EXPECT_EQ(ListTrie(e), expected({73, 101}, {55, 111}, {65, 87}, {73, 107}));
  EXPECT_EQ(e.main()->sbiKind, 2);
}

TEST(CsWrittenTrie, InitialOnlyFlagsMarkSyllableStartsAndTheHOfZh) {
  CpEngine e;
  ASSERT_EQ(e.Open(BuildImage(TrieDatabase({kv4cpldb::kTriePinyin}, false))), LX5_OK);
  // Z -> h -> o|u: walk the first path and read the flags.
  const LX5CPLdbSlot *slot = e.main();
  u32 z = _LX5_CS_FindChild(e.rec(), slot, LX5SbiFirstNode, 'Z') & 0xFFFFFF;
  LX5CSNode node;
  ASSERT_TRUE(_LX5_CS_ReadNode(e.rec(), slot, z, &node));
  EXPECT_TRUE(_LX5_CS_NodeIsInitialOnly(node.bytes));
  u32 h = _LX5_CS_FindChild(e.rec(), slot, _LX5_CS_ChildOffset(node), 'h') & 0xFFFFFF;
  ASSERT_TRUE(_LX5_CS_ReadNode(e.rec(), slot, h, &node));
  EXPECT_TRUE(_LX5_CS_NodeIsInitialOnly(node.bytes));
  u32 o = _LX5_CS_FindChild(e.rec(), slot, _LX5_CS_ChildOffset(node), 'o') & 0xFFFFFF;
  ASSERT_TRUE(_LX5_CS_ReadNode(e.rec(), slot, o, &node));
  EXPECT_FALSE(_LX5_CS_NodeIsInitialOnly(node.bytes));
}

TEST(CsWrittenTrie, ModesWithoutTheirSectionAreRefused) {
  CpEngine e;
  ASSERT_EQ(e.Open(BuildImage(TrieDatabase({kv4cpldb::kTriePinyin}, false))), LX5_OK);
  EXPECT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeDoublePinyin), LX5_ERR_MODE);
  EXPECT_EQ(e.rec()->inputMode, LX5CPModePinyin);

  // The default mode of a database with bopomofo is bpmf: without its section it cannot open.
  CpEngine noBpmf;
  EXPECT_EQ(noBpmf.Open(BuildImage(TrieDatabase({kv4cpldb::kTriePinyin}))), LX5_ERR_MODE);
  EXPECT_EQ(noBpmf.rec()->ldbMarker, 0);

  // A section of another version is refused when the database opens in its mode.
  std::vector<u8> image = BuildImage(TrieDatabase({kv4cpldb::kTriePinyin}, false));
  u32 block = HeaderOffset(image, 105);
  u32 section = block + HeaderOffset(image, block + 2);
  image[section + 1] = 3;
  CpEngine old;
  EXPECT_EQ(old.Open(image), LX5_ERR_DB_INVALID);
  EXPECT_EQ(old.rec()->ldbMarker, 0);
}
