// Recognition from ink to result: a database written from a few characters' ink, the same
// characters drawn again with jitter and recognised first, rescoring against the search
// alone, and the descent of trees whose statistics the writer measured.
#include <math.h>

#include <algorithm>

#include "hwr/ink_fixture.h"

namespace {

// A session over an ink database.
struct InkSession {
  explicit InkSession(const kv4hdb::Database &db) : image(Build(db)), host(image), results(new Recognition) {}
  int Begin() { return varnekCJKBeginSession(session.s(), host.get(), nullptr); }
  // Draws the ink as the hosts do, one page per character, and recognises it.
  void Recognise(const Ink &ink) {
    ASSERT_EQ(varnekCJKBeginArcAddition(session.s()), 0);
    ASSERT_EQ(DrawSymbol(session.s(), ink), 0);
    ASSERT_EQ(results->Run(session.s()), 0);
    ASSERT_EQ(varnekCJKEndArcAddition(session.s()), 0);
  }
  // Where character stands among the current symbol's candidates (50 when missing).
  i32 Rank(u16 character) {
    const VarnekSymbolCandidateList *list = currentCandidateList(session.state());
    for (i32 i = 0; i < HwrListedCandidates && list->character[i] != 0; ++i) {
      if (list->character[i] == character) return i;
    }
    return HwrListedCandidates;
  }
  ExactImage image;
  HostSettings host;
  HwrSession session;
  std::unique_ptr<Recognition> results;
};

struct Recognising : ::testing::Test, InkSession {
  Recognising() : InkSession(InkDatabase()) {}
  void SetUp() override { ASSERT_EQ(Begin(), 0); }
};

}  // namespace

TEST_F(Recognising, EachCharacterDrawnAgainWithJitterComesFirst) {
  for (const InkCharacter &character : InkCharacters()) {
    for (u32 seed = 1; seed <= 4; ++seed) {
      Recognise(Draw(character, seed));
      ASSERT_GT(results->count, 0) << std::hex << character.unit << " seed " << seed;
      EXPECT_EQ(results->texts[0][0], character.unit)
          << std::hex << character.unit << " seed " << seed << " came second: "
          << (results->count > 1 ? results->texts[1][0] : 0);
      EXPECT_EQ(results->slots[0].length, 1);
    }
  }
}

TEST_F(Recognising, ThePrototypesShareTheInputsCoding) {
  // Drawn as written, each character's coded input is its prototype's shape.
  const VarnekBoundDatabase &db = session.state()->db;
  for (u32 p = 0; p < InkCharacters().size(); ++p) {
    Recognise(Draw(InkCharacters()[p], 0));
    const u8 *input = session.work()->codedInput;
    VarnekShapeRecord prototype = {};
    loadPrototype(session.state(), &prototype, p);
    ASSERT_NE(prototype.shape, nullptr);
    EXPECT_EQ(std::vector<u8>(input, input + input[0]),
              std::vector<u8>(prototype.shape, prototype.shape + prototype.shape[0]))
        << std::hex << InkCharacters()[p].unit;
    EXPECT_EQ(results->texts[0][0], InkCharacters()[p].unit);
  }
  EXPECT_EQ(db.prototypeCount, 2 * InkCharacters().size());
}

TEST(InkPrototypes, AClassOfTheOtherStyleIsRefused) {
  kv4hdb::Database db = InkDatabase();
  db.prototypes[0].classIndex = kPlainClass;  // 一 codes in the raw style
  std::vector<uint8_t> bytes;
  EXPECT_NE(kv4hdb::BuildImage(db, &bytes).find("raw style"), std::string::npos);
  db = InkDatabase();
  db.prototypes[0].ink = {{}};
  EXPECT_NE(kv4hdb::BuildImage(db, &bytes).find("without points"), std::string::npos);
  db.prototypes[0].ink = {{{-40000, 0}}};
  EXPECT_NE(kv4hdb::BuildImage(db, &bytes).find("16-bit"), std::string::npos);
}

TEST(InkRescoring, RecognisesAtLeastAsWellAsTheClusterSearchAlone) {
  // The prototypes as drawn (the database of one writing each), then with the second
  // writings; each character drawn again with 20 jitters.
  for (const std::vector<u32> &seeds : {std::vector<u32>{0}, std::vector<u32>{0, kPrototypeSeed}}) {
    InkSession ink(InkDatabase(seeds));
    ASSERT_EQ(ink.Begin(), 0);
    VarnekRecognizerState *state = ink.session.state();
    i32 searchFirst = 0, rescoredFirst = 0, searchRanks = 0, rescoredRanks = 0, drawings = 0;
    for (const InkCharacter &character : InkCharacters()) {
      for (u32 seed = 1; seed <= 20; ++seed) {
        ASSERT_EQ(varnekCJKBeginArcAddition(ink.session.s()), 0);
        ASSERT_EQ(DrawSymbol(ink.session.s(), Draw(character, seed)), 0);
        // The recognizer's steps up to its rescoring, the candidates looked at in between.
        VarnekShapeRecord *shape = ink.session.work()->shape;
        ASSERT_EQ(fillShapeFeatures(shape, state), 0);
        clearSymbolCandidates(currentCandidateList(state));
        memset(state->core.scoredPrototypes, 0, sizeof(state->core.scoredPrototypes));
        const VarnekClusterTree *tree = (shape->styleFlags & HwrRawStyle) ? &state->db.dense : &state->db.sparse;
        ASSERT_EQ(searchClusterTree(tree, state, shape, state->arcWork->candidateBuffer), 0);
        const i32 searched = ink.Rank(character.unit);
        currentCandidateList(state)->acceptDuplicates = 0;
        ASSERT_EQ(rescoreCandidateList(shape, state), 0);
        const i32 rescored = ink.Rank(character.unit);
        ASSERT_EQ(varnekCJKEndArcAddition(ink.session.s()), 0);
        searchFirst += searched == 0;
        rescoredFirst += rescored == 0;
        searchRanks += searched;
        rescoredRanks += rescored;
        ++drawings;
      }
    }
    EXPECT_GE(rescoredFirst, searchFirst) << seeds.size();
    EXPECT_LE(rescoredRanks, searchRanks) << seeds.size();
  }
}

TEST(InkTrees, TheWritersStatisticsSteerTheDescentToTheCharactersCluster) {
  // Both trees: a root whose two leaves hold 一 二 三 and the other seven, statistics
  // measured by the writer on the prototypes.
  kv4hdb::Database db = InkDatabase();
  const std::vector<u16> level = {0x4E00, 0x4E8C, 0x4E09};
  for (kv4hdb::ClusterTree *tree : {&db.dense, &db.sparse}) {
    kv4hdb::Cluster root, levelStrokes, others;
    root.computeStatistics = levelStrokes.computeStatistics = others.computeStatistics = true;
    levelStrokes.parent = others.parent = 0;
    for (uint32_t p = 0; p < db.prototypes.size(); ++p) {
      const bool isLevel = std::count(level.begin(), level.end(), db.prototypes[p].character) != 0;
      (isLevel ? levelStrokes : others).members.push_back(p);
    }
    tree->type = 2;
    tree->clusters = {root, levelStrokes, others};
  }
  InkSession ink(db);
  ASSERT_EQ(ink.Begin(), 0);
  for (const InkCharacter &character : InkCharacters()) {
    const bool isLevel = std::count(level.begin(), level.end(), character.unit) != 0;
    for (u32 seed = 1; seed <= 4; ++seed) {
      ink.Recognise(Draw(character, seed));
      ASSERT_GT(ink.results->count, 0) << std::hex << character.unit << " seed " << seed;
      EXPECT_EQ(ink.results->texts[0][0], character.unit) << std::hex << character.unit << " seed " << seed;
      // Only the heaviest leaf was searched.
      for (u16 i = 0; i < ink.results->count; ++i) {
        const u16 found = ink.results->texts[i][0];
        EXPECT_EQ(std::count(level.begin(), level.end(), found) != 0, isLevel) << std::hex << found;
      }
    }
  }
}
