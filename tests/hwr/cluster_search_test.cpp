// Cluster-tree search and per-symbol recognition: ranked insertion, simplified/traditional
// mapping, the weighted descent, the point-count window, rescoring and the early exits.
#include "hwr/hwr_fixture.h"

namespace {

kv4hdb::Prototype Shape(uint16_t character, const Strokes &strokes, uint8_t cls = 0) {
  std::vector<kv4hdb::Stroke> coded;
  for (const auto &stroke : strokes) coded.push_back(Codes(stroke));
  return Proto(character, cls, coded);
}

// One class of Chinese characters and a linked sparse tree over the given nodes.
kv4hdb::Database TreeDatabase(std::vector<kv4hdb::Prototype> prototypes,
                              std::vector<kv4hdb::Cluster> nodes) {
  kv4hdb::Database db;
  db.classes = {{kBitsHanzi, 15}, {kBitsLatin, 0x10}, {kBitsPunct, 0x20}};  // the hosts' categories
  db.prototypes = std::move(prototypes);
  db.sparse.type = 2;
  db.sparse.clusters = std::move(nodes);
  kv4hdb::Cluster all;
  for (uint32_t p = 0; p < db.prototypes.size(); ++p) all.members.push_back(p);
  db.dense.clusters = {all};
  return db;
}

kv4hdb::Cluster Node(int parent, std::vector<uint32_t> members, uint16_t deviation = 0,
                     uint16_t deviationDenominator = 1) {
  kv4hdb::Cluster node;
  node.parent = parent;
  node.members = std::move(members);
  node.stdNumerator = deviation;
  node.stdDenominator = deviationDenominator;
  return node;
}

const Strokes kBar = {{0x81, 0x84, 0x88, 0x8E}};

int Stop(void *calls) {
  ++*(int *)calls;
  return 1;
}

}  // namespace

using CandidateList = HwrTest;

TEST_F(CandidateList, KeepsScoresInOrderAndNewestFirstAmongEqualOnes) {
  Begin();
  VarnekSymbolCandidateList list;
  clearSymbolCandidates(&list);
  const VarnekRecognizerState *state = session.state();
  EXPECT_EQ(insertRankedCandidate(&list, 'a', 3, 50, state), 0);
  EXPECT_EQ(insertRankedCandidate(&list, 'b', 4, 20, state), 0);
  EXPECT_EQ(insertRankedCandidate(&list, 'c', 5, 50, state), 1);  // before the older 50
  EXPECT_EQ(insertRankedCandidate(&list, 'a', 6, 10, state), 0);  // duplicates stand
  EXPECT_EQ(Characters(list), (std::vector<u16>{'a', 'b', 'c', 'a'}));
  EXPECT_EQ(list.prototypeIndex[2], 5);
  EXPECT_EQ(list.prototypeIndex[3], 3);
  EXPECT_EQ(list.character[HwrListedCandidates], 0);
  EXPECT_EQ(list.score[HwrListedCandidates], HwrEmptyScore);

  // Merging: a better score moves the entry up past every entry it does not lose to; a
  // worse one changes nothing; prototype 0 keeps the old prototype.
  VarnekSymbolCandidateList merged;
  clearSymbolCandidates(&merged);
  merged.acceptDuplicates = 0;
  insertRankedCandidate(&merged, 'a', 1, 10, state);
  insertRankedCandidate(&merged, 'b', 2, 30, state);
  insertRankedCandidate(&merged, 'c', 3, 40, state);
  EXPECT_EQ(insertRankedCandidate(&merged, 'c', 7, 45, state), -1);
  EXPECT_EQ(insertRankedCandidate(&merged, 'c', 0, 30, state), 1);
  EXPECT_EQ(Characters(merged), (std::vector<u16>{'a', 'c', 'b'}));
  EXPECT_EQ(merged.prototypeIndex[1], 3);
  EXPECT_EQ(merged.score[1], 30u);

  // A full list takes only a strictly better score, and its last entry falls off: 46 of
  // the 50 entries of score 100 find room, the oldest of them last.
  for (i32 i = 0; i < HwrListedCandidates; ++i) insertRankedCandidate(&list, (u16)(0x100 + i), i, 100, state);
  EXPECT_EQ(list.character[4], 0x100 + 45);
  EXPECT_EQ(list.character[HwrListedCandidates - 1], 0x100);
  EXPECT_EQ(insertRankedCandidate(&list, 'z', 9, 100, state), -1);
  EXPECT_EQ(insertRankedCandidate(&list, 'z', 9, 99, state), 4);
  EXPECT_EQ(list.character[HwrListedCandidates - 1], 0x101);
  EXPECT_EQ(list.character[HwrListedCandidates], 0);
}

TEST(ChineseVariants, ADatabaseOfKindPWritesTheSessionsFamily) {
  kv4hdb::Database db = SmallDatabase();
  db.kind = 'P';
  db.classes[0].categoryMask |= 0x400;  // traditional characters too
  // The map ends the image: a search beyond its one entry would read past it.
  db.lastSection = "SIMP2TRAD";
  db.simp2trad = {{0x4E07, 0x842C}};
  ExactImage image(Build(db));
  const struct {
    std::vector<i32> categories, languages;
    u16 in, out;
  } cases[] = {
      {{6004}, {87}, 0x4E07, 0x842C},        // traditional only: simplified to traditional
      {{6004}, {87}, 0x9000, 0x9000},        // not in the map
      {{6004}, {87}, 'a', 'a'},              // not a Chinese character
      {{6001}, {1}, 0x842C, 0x4E07},         // simplified only: traditional to simplified
      {{6001, 6004}, {1, 87}, 0x4E07, 0x4E07},  // both families: as recognised
  };
  for (const auto &c : cases) {
    HostSettings host(image);
    host.Select(c.categories, c.languages);
    HwrSession session;
    ASSERT_EQ(varnekCJKBeginSession(session.s(), host.get(), nullptr), 0);
    EXPECT_EQ(mapChineseVariant(c.in, session.state()), c.out) << std::hex << c.in;
    VarnekSymbolCandidateList list;
    clearSymbolCandidates(&list);
    insertRankedCandidate(&list, c.in, 1, 5, session.state());
    EXPECT_EQ(list.character[0], c.out);
  }
}

TEST(SymbolRecognition, AShapeWithoutStrokesOrPointsStopsBeforeAnythingChanges) {
  Searcher searcher(SmallDatabase());
  VarnekRecognizerState *state = searcher.state();
  searcher.list().character[0] = 'x';
  VarnekShapeRecord shape = {};
  EXPECT_EQ(recognizeSymbol(nullptr, state), 10);
  EXPECT_EQ(recognizeSymbol(&shape, state), 16);
  shape.strokeCount = 2;
  EXPECT_EQ(recognizeSymbol(&shape, state), 50);
  EXPECT_EQ(searcher.list().character[0], 'x');

  // An interrupt record that stops at once: 123 before the list is touched.
  CodedInput input(kBar, 0);
  int calls = 0;
  const VarnekInterrupt stop = {Stop, &calls};
  state->interrupt = &stop;
  EXPECT_EQ(recognizeSymbol(&input.record, state), 123);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(searcher.list().character[0], 'x');
  state->interrupt = nullptr;
}

TEST(SymbolRecognition, TheDescentStopsAtTheHeaviestChildWhenItHasNoChildren) {
  // Node 1 is a leaf, node 2 has children 3 and 4. The smaller deviation weighs more, by
  // so little that the feature values do not matter.
  std::vector<kv4hdb::Prototype> prototypes;
  for (u16 c = 0; c < 5; ++c) prototypes.push_back(Shape((u16)(0x4E00 + c), kBar));
  const struct {
    uint16_t leafDeviation, innerDeviation;
    std::vector<u16> scored;
  } cases[] = {
      // The leaf is heaviest: it and the root are scored, node 2 is never expanded.
      {60000, 60100, {0x4E00, 0x4E01}},
      // The inner node is heaviest: its first child becomes the leaf.
      {60100, 60000, {0x4E00, 0x4E02, 0x4E03}},
  };
  for (const auto &c : cases) {
    Searcher searcher(TreeDatabase(prototypes, {Node(-1, {0}), Node(0, {1}, c.leafDeviation),
                                                Node(0, {2}, c.innerDeviation), Node(2, {3}, 100),
                                                Node(2, {4}, 100)}));
    CodedInput input(kBar, 0);
    ASSERT_EQ(recognizeSymbol(&input.record, searcher.state()), 0);
    std::vector<u16> found = Characters(searcher.list());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.scored);
  }
}

TEST(SymbolRecognition, NoChildWeighingEnoughLeavesTheListEmpty) {
  // Deviations with a zero denominator give the children no weight at all.
  std::vector<kv4hdb::Prototype> prototypes = {Shape(0x4E00, kBar), Shape(0x4E01, kBar),
                                               Shape(0x4E02, kBar)};
  Searcher searcher(TreeDatabase(prototypes, {Node(-1, {0}), Node(0, {1}, 5, 0), Node(0, {2}, 5, 0)}));
  CodedInput input(kBar, 0);
  ASSERT_EQ(recognizeSymbol(&input.record, searcher.state()), 0);
  EXPECT_EQ(searcher.list().character[0], 0);
}

TEST(SymbolRecognition, DuplicatesStandAfterTheSearchAndMergeInRescoring) {
  kv4hdb::Database db = TreeDatabase({Shape(0x4E00, {{0x81, 0x84, 0x88, 0x8E}}),
                                      Shape(0x4E00, {{0x71, 0x84, 0x88, 0x9E}}),
                                      Shape(0x4E8C, {{0x42, 0x4D}, {0xB1, 0xBE}})},
                                     {});
  db.sparse.type = 1;
  db.sparse.clusters = db.dense.clusters;
  Searcher searcher(db);
  VarnekRecognizerState *state = searcher.state();
  CodedInput input(kBar, 0);
  VarnekSymbolCandidateList &list = searcher.list();
  clearSymbolCandidates(&list);
  ASSERT_EQ(searchClusterTree(&state->db.sparse, state, &input.record,
                              state->arcWork->candidateBuffer),
            0);
  EXPECT_EQ(Characters(list), (std::vector<u16>{0x4E00, 0x4E00, 0x4E8C}));
  EXPECT_EQ(list.score[0], 0u);
  EXPECT_EQ(list.prototypeIndex[0], 0);
  // Rescoring merges the two into one entry with the better second-pass score.
  VarnekShapeRecord exact = {}, other = {};
  loadPrototype(state, &exact, 0);
  loadPrototype(state, &other, 1);
  const u32 best = rescoreCandidate(&input.record, &exact, state);
  EXPECT_LT(best, rescoreCandidate(&input.record, &other, state));
  list.acceptDuplicates = 0;
  ASSERT_EQ(rescoreCandidateList(&input.record, state), 0);
  EXPECT_EQ(Characters(list), (std::vector<u16>{0x4E00, 0x4E8C}));
  EXPECT_EQ(list.score[0], best);
  EXPECT_EQ(list.prototypeIndex[0], 0);

  ASSERT_EQ(recognizeSymbol(&input.record, state), 0);
  EXPECT_EQ(Characters(list), (std::vector<u16>{0x4E00, 0x4E8C}));
  // Only prototypes of the input's style are compared: none for a raw-style input.
  CodedInput raw(kBar, HwrRawStyle);
  ASSERT_EQ(recognizeSymbol(&raw.record, state), 0);
  EXPECT_EQ(list.character[0], 0);
}

TEST(SymbolRecognition, OnlyPrototypesNearTheInputsPointCountAreExamined) {
  // Prototypes of 2 to 5 points: the window table runs from 2 to 5.
  std::vector<kv4hdb::Prototype> prototypes = {
      Shape(0x4E00, {{0x81, 0x8E}}), Shape(0x4E01, {{0x81, 0x88, 0x8E}}),
      Shape(0x4E02, {{0x81, 0x84, 0x88, 0x8E}}), Shape(0x4E03, {{0x81, 0x84, 0x88, 0x8B, 0x8E}})};
  kv4hdb::Database db = TreeDatabase(prototypes, {});
  db.sparse.type = 1;
  db.sparse.clusters = db.dense.clusters;
  Searcher searcher(db);
  const struct {
    i32 points;
    i32 examined;
  } cases[] = {
      {4, 5},    // every member: end - first + 1
      {11, 4},   // from the first member of 3 points
      {13, 2},   // from the member of 5 points
      {30, 1},   // beyond the table: none
  };
  for (const auto &c : cases) {
    std::vector<u8> stroke;
    for (i32 i = 0; i < c.points; ++i) stroke.push_back((u8)(0x80 + i % 16));
    CodedInput input({stroke}, 0);
    ASSERT_EQ(recognizeSymbol(&input.record, searcher.state()), 0);
    EXPECT_EQ(searcher.state()->core.membersExamined, c.examined) << c.points;
  }
}

TEST(SymbolRecognition, APointCountBelowTheWindowExaminesNothing) {
  std::vector<u8> long20, long23;
  for (i32 i = 0; i < 20; ++i) long20.push_back((u8)(0x80 + i % 16));
  long23 = long20;
  long23.insert(long23.end(), {0x81, 0x82, 0x83});
  kv4hdb::Database db = TreeDatabase({Shape(0x4E00, {long20}), Shape(0x4E01, {long23})}, {});
  db.sparse.type = 1;
  db.sparse.clusters = db.dense.clusters;
  Searcher searcher(db);
  CodedInput input({{0x88}}, 0);
  ASSERT_EQ(recognizeSymbol(&input.record, searcher.state()), 0);
  EXPECT_EQ(searcher.state()->core.membersExamined, 1);
  EXPECT_EQ(searcher.list().character[0], 0);
}

TEST(SymbolRecognition, TheChosenFeatureWeighsEachChildByItsMeanAndDeviation) {
  // The root tests feature 0, the point count: child 1 holds a bar of 4 points (mean 4),
  // child 2 one of 12 (mean 12), both with deviation 1. An input of 4 points gives child 1
  // the weight 1 / (1 + e^-5), child 2 only 1 / (1 + e^5): child 1 is the leaf scored.
  std::vector<u8> twelve;
  for (u8 x = 1; x <= 12; ++x) twelve.push_back((u8)(0x80 | x));
  std::vector<kv4hdb::Prototype> prototypes = {Shape(0x4E00, kBar), Shape(0x4E01, {twelve})};
  std::vector<kv4hdb::Cluster> nodes = {Node(-1, {}), Node(0, {0}, 1), Node(0, {1}, 1)};
  nodes[0].chosenFeature = 0;
  nodes[1].meanNumerator = 4;
  nodes[2].meanNumerator = 12;
  Searcher searcher(TreeDatabase(prototypes, nodes));
  CodedInput shortBar(kBar), longBar({twelve});
  ASSERT_EQ(recognizeSymbol(&shortBar.record, searcher.state()), 0);
  EXPECT_EQ(Characters(searcher.list()), (std::vector<u16>{0x4E00}));
  EXPECT_EQ(shortBar.record.featureVector[0], 4);
  ASSERT_EQ(recognizeSymbol(&longBar.record, searcher.state()), 0);
  EXPECT_EQ(Characters(searcher.list()), (std::vector<u16>{0x4E01}));
}
