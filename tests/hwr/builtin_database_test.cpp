// The built-in databases' writer: stroke sources, writings drawn from paths, databases of several
// writings per character with classes and split trees, recognition, and kv4-hdb-data.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

#include "builtin_database.h"
#include "hwr/hwr_fixture.h"
#include "ink_session.h"
#include "support/cli_run.h"

namespace {

using kv4hdb::SourceGlyph;
using kv4hdb::StrokePaths;
using kv4hdb::StrokeSource;

// Checks the code that turns stroke sources into handwriting databases, from parsing source text
// to running the command line tool. TenCharacters builds a source from the fixture's characters
// plus two letters, and Made runs it through MakeBuiltinDatabase and then BuildImage, keeping the
// database, features, report, bytes and first error for the tests to inspect. Recognition is tried
// on writings seeded with kTestSalt, which gives other seeds than kVariantSalt. Made's error has
// to be checked before its other members are relied on.
const uint64_t kTestSalt = 0x7465737473616C74ull;

// The fixture's characters as stroke paths in the 1024-unit square.
StrokePaths Paths(const InkCharacter &character) {
  // Scales the fixture's coordinates by 1024 / 300, so 150 becomes 512 and 300 becomes 1024.
  // Strokes and points keep their order.
  StrokePaths paths;
  for (const Polyline &stroke : character.strokes) {
    std::vector<kv4hdb::PathPoint> path;
    for (const auto &p : stroke) path.push_back({p.first * 1024.0 / 300, p.second * 1024.0 / 300});
    paths.push_back(path);
  }
  return paths;
}

// The ten characters as a simplified source, the first three in category 6003, and the
// letters l and o.
StrokeSource TenCharacters() {
  StrokeSource source;
  source.versionText = "ten characters";
  source.copyright = "ten characters' terms";
  // Declares seven categories although the glyphs below use three, 6003, 6001 and 1000, so that
  // the mask of a source can be told from the mask of its classes.
  source.categories = {1101, 6001, 6003, 1001, 1000, 6000, 1250};
  source.trad2simp = {{0x842C, 0x4E07}};
  for (size_t i = 0; i < InkCharacters().size(); ++i) {
    SourceGlyph glyph;
    glyph.character = InkCharacters()[i].unit;
    glyph.category = i < 3 ? 6003 : 6001;
    // Priors run from 15 down to 6 over the ten characters, which keeps them within the four bits
    // a class attribute has for them.
    glyph.prior = (uint8_t)(15 - i);
    glyph.strokes = Paths(InkCharacters()[i]);
    source.glyphs.push_back(glyph);
  }
  SourceGlyph l, o;
  l.character = 'l', l.category = 1000, l.prior = 12;
  l.strokes = {{{500, 160}, {500, 800}}};
  o.character = 'o', o.category = 1000, o.prior = 12, o.boxClass = 1;
  o.strokes = {{{510, 430}, {370, 540}, {370, 680}, {510, 800}, {650, 680}, {650, 540}, {510, 430}}};
  source.glyphs.push_back(l);
  source.glyphs.push_back(o);
  return source;
}

// Runs both steps in the constructor. The image is built only when the database came out without
// an error, so error holds the first failure and bytes stays empty after a failed first step.
// Passing features to BuildImage spares it from measuring the prototypes again.
struct Made {
  explicit Made(const StrokeSource &source, kv4hdb::BuiltinOptions options = kv4hdb::BuiltinOptions()) {
    error = kv4hdb::MakeBuiltinDatabase(source, options, &db, &features, &report);
    if (error.empty()) error = kv4hdb::BuildImage(db, &bytes, &features);
  }
  kv4hdb::Database db;
  std::vector<std::vector<uint8_t>> features;
  kv4hdb::BuiltinReport report;
  std::vector<uint8_t> bytes;
  std::string error;
};

// The nodes of a tree that have children.
std::vector<bool> Parents(const kv4hdb::ClusterTree &tree) {
  // A root has a negative parent and marks nothing. Parents of -1, 0, 0 give true, false, false,
  // so nodes 1 and 2 are leaves.
  std::vector<bool> parent(tree.clusters.size(), false);
  for (const kv4hdb::Cluster &c : tree.clusters) {
    if (c.parent >= 0) parent[(size_t)c.parent] = true;
  }
  return parent;
}

VarnekCategorySelection Simplified() {
  // Static because the returned selection points at these arrays after the function has returned.
  // The 7 and 2 are their lengths and have to change with them.
  static const i32 categories[] = {1101, 6001, 6003, 1001, 1000, 6000, 1250};
  static const i32 languages[] = {1, 3};
  return {categories, languages, 7, 2};
}

}  // namespace

TEST(StrokeSource, ReadsItsLinesAndNamesTheLineOfAFault) {
  StrokeSource source;
  ASSERT_EQ(kv4hdb::ParseStrokeSource("# a comment\n"
                                      "kind H\n"
                                      "version-text kv4 test 2\n"
                                      "copyright  strokes of test data\n"
                                      "categories 1101 6004\n"
                                      "map t2s 842C 4E07\n"
                                      "map s2t 4E07 842C\n"
                                      "glyph 4E8C 6004 14 0 0 10,20 30,20 / 5.5,60 40,60\n"
                                      "glyph 002E 1250 12 3 1 500,770 504,790\n",
                                      &source),
            "");
  EXPECT_EQ(source.kind, 'H');
  EXPECT_EQ(source.versionText, "kv4 test 2");
  EXPECT_EQ(source.copyright, "strokes of test data");
  EXPECT_EQ(source.categories, (std::vector<int32_t>{1101, 6004}));
  EXPECT_EQ(source.trad2simp, (std::vector<std::pair<uint16_t, uint16_t>>{{0x842C, 0x4E07}}));
  EXPECT_EQ(source.simp2trad, (std::vector<std::pair<uint16_t, uint16_t>>{{0x4E07, 0x842C}}));
  ASSERT_EQ(source.glyphs.size(), 2u);
  const SourceGlyph &two = source.glyphs[0];
  EXPECT_EQ(two.character, 0x4E8C);
  EXPECT_EQ(two.category, 6004);
  EXPECT_EQ(two.prior, 14);
  ASSERT_EQ(two.strokes.size(), 2u);
  EXPECT_EQ(two.strokes[1][0].x, 5.5);
  EXPECT_EQ(two.strokes[1][1].y, 60.0);
  // After the prior, a glyph line gives the box class and then the small flag, so 3 1 reads as box
  // class 3 and small.
  EXPECT_TRUE(source.glyphs[1].small);
  EXPECT_EQ(source.glyphs[1].boxClass, 3);
  EXPECT_EQ(kv4hdb::GlyphsOf(source, 0x4E8C).size(), 1u);

  const struct {
    const char *text;
    const char *message;
  } faults[] = {
      {"kind\n", "line 1: kind takes one letter"},
      {"kind S\nmap x2y 1 2\n", "line 2: map takes"},
      {"categories 1101 six\n", "line 1: categories takes"},
      {"glyph 4E00 6001 16 0 0 1,2\n", "line 1: glyph takes"},
      {"glyph 4E00 6001 15 0 0\n", "line 1: glyph strokes"},
      {"glyph 4E00 6001 15 0 0 / /\n", "line 1: glyph strokes"},
      {"glyph 4E00 6001 15 0 0 1;2\n", "line 1: glyph strokes"},
      {"\n\nstroke 1\n", "line 3: unknown item \"stroke\""},
  };
  for (const auto &fault : faults) {
    StrokeSource bad;
    // rfind from position 0 can match at the start alone, so this is a prefix test: the message
    // has to open with the right line number, and its remaining wording is free.
    EXPECT_EQ(kv4hdb::ParseStrokeSource(fault.text, &bad).rfind(fault.message, 0), 0u) << fault.text;
  }
  EXPECT_NE(kv4hdb::ReadStrokeSource("/nonexistent/source.strokes", &source).find("cannot read"),
            std::string::npos);
}

TEST(InkWriting, SeedZeroWritesThePathsAndOtherSeedsDeformThemTheSameEachTime) {
  const StrokePaths paths = {{{0, 512}, {1024, 512}}, {{512, 0}, {512, 512}, {1000, 1000}}};
  // Left 100, top 50 and size 300: x maps to 100 + x * 300 / 1024 and y to 50 + y * 300 / 1024.
  // The horizontal stroke at y 512 lands at 200, and the corner (512, 512) lands at (250, 200).
  const kv4hdb::WritingBox box = {100, 50, 300};
  const kv4hdb::Ink plain = kv4hdb::WriteStrokes(paths, kv4hdb::WritingDeformations(), 0, box);
  ASSERT_EQ(plain.size(), 2u);
  // The path's ends and corners are samples, scaled into the box, and so are points between.
  EXPECT_EQ(plain[0].front().x, 100);
  EXPECT_EQ(plain[0].front().y, 200);
  EXPECT_EQ(plain[0].back().x, 400);
  EXPECT_GT(plain[0].size(), 30u);
  for (const kv4hdb::InkPoint &p : plain[0]) EXPECT_EQ(p.y, 200);
  EXPECT_TRUE(std::any_of(plain[1].begin(), plain[1].end(),
                          [](const kv4hdb::InkPoint &p) { return p.x == 250 && p.y == 200; }));

  // Seed 0 means an undeformed writing, so a derived seed must not be 0. Changing the writing
  // number or the salt has to change the seed as well.
  const uint64_t seed = kv4hdb::WritingSeed(0x4E2D, 3, kTestSalt);
  EXPECT_NE(seed, 0u);
  EXPECT_NE(seed, kv4hdb::WritingSeed(0x4E2D, 4, kTestSalt));
  EXPECT_NE(seed, kv4hdb::WritingSeed(0x4E2D, 3, kv4hdb::kVariantSalt));
  const kv4hdb::Ink once = kv4hdb::WriteStrokes(paths, kv4hdb::WritingDeformations(), seed, box);
  const kv4hdb::Ink again = kv4hdb::WriteStrokes(paths, kv4hdb::WritingDeformations(), seed, box);
  ASSERT_EQ(once.size(), 2u);
  ASSERT_EQ(once[0].size(), again[0].size());
  bool moved = false;
  for (size_t i = 0; i < once[0].size(); ++i) {
    EXPECT_EQ(once[0][i].x, again[0][i].x);
    EXPECT_EQ(once[0][i].y, again[0][i].y);
    // Deformed, but still about where the box is.
    EXPECT_GT(once[0][i].x, 100 - 60);
    // The margin of 60 is a fifth of the box size, so x has to stay between 40 and 460.
    EXPECT_LT(once[0][i].x, 400 + 60);
    moved = moved || once[0][i].y != 200;
  }
  EXPECT_TRUE(moved);
}

TEST(BuiltinDatabase, HoldsThePlaceholderAndTheCodedWritingsOfEachGlyph) {
  Made made(TenCharacters());
  ASSERT_EQ(made.error, "");
  const kv4hdb::Database &db = made.db;
  ASSERT_GT(db.prototypes.size(), 1u);
  EXPECT_EQ(db.prototypes[0].character, 0);
  EXPECT_TRUE(db.prototypes[0].strokes.empty());
  EXPECT_EQ(made.report.glyphs, 12u);
  // The report counts the placeholder among the prototypes. Its repeated count covers writings
  // asked for that did not become prototypes, so prototypes less one plus repeated gives 42, the
  // number asked for.
  EXPECT_EQ(made.report.prototypes, db.prototypes.size());
  EXPECT_EQ(made.report.refused, 0u);
  // One writing of each glyph, six of each of one or two strokes (一 二 十 人 l o), whose
  // writings code point by point or simplified; and as many of each as asked for.
  EXPECT_EQ(db.prototypes.size() - 1 + made.report.repeated, 6u * 1 + 6u * 6);
  EXPECT_EQ(db.sparse.type, 1);
  kv4hdb::BuiltinOptions more;
  // With 3 variants and 2 for few strokes, every glyph gets 3 writings, 36 in all; taking 2 for
  // the six simple glyphs would give 30. The larger setting therefore wins.
  more.variants = 3;
  more.fewStrokeVariants = 2;
  Made three(TenCharacters(), more);
  ASSERT_EQ(three.error, "");
  EXPECT_EQ(three.db.prototypes.size() - 1 + three.report.repeated, 12u * 3);
  EXPECT_EQ(db.trad2simp, TenCharacters().trad2simp);
  EXPECT_EQ(db.versionText, "ten characters");
  EXPECT_EQ(db.copyright, "ten characters' terms");

  // Each writing is coded as a session of the database's categories codes its input, and
  // its class carries the style the coder chose, the glyph's prior and its category bits.
  const uint32_t mask = kv4hdb::SourceCategoryMask(TenCharacters());
  EXPECT_EQ(mask, 0x32Fu);  // the glyphs' and the declared categories'
  EXPECT_EQ(RequiredConstants(db).at("CATEGORYMASK"), 0x301u);  // the classes' alone
  EXPECT_EQ(db.constants.at("CATEGORYMASK"), mask);
  // Binding a const reference to a member of the temporary source keeps the whole source alive
  // until the test ends, so the iterators and glyphs[9] below stay valid.
  const std::vector<SourceGlyph> &glyphs = TenCharacters().glyphs;
  for (size_t p = 1; p < db.prototypes.size(); ++p) {
    const kv4hdb::Prototype &prototype = db.prototypes[p];
    const auto glyph = std::find_if(glyphs.begin(), glyphs.end(),
                                    [&](const SourceGlyph &g) { return g.character == prototype.character; });
    ASSERT_NE(glyph, glyphs.end());
    const kv4hdb::CharacterClass &cls = db.classes[prototype.classIndex];
    uint32_t bits = 0;
    addCategoryBits(glyph->category, &bits);
    EXPECT_EQ(cls.categoryMask, bits);
    EXPECT_EQ(cls.attribute & 15, glyph->prior);
    EXPECT_EQ(prototype.boxClass, glyph->boxClass);
  }
  // The first writing of a glyph is the drawing itself.
  std::vector<kv4hdb::Stroke> strokes;
  bool raw = false;
  // Seed 0 leaves VariantDeformations without effect. Index 9 has to be U+4E2D, the character
  // whose first prototype is looked up below.
  const kv4hdb::Ink drawn = kv4hdb::WriteStrokes(glyphs[9].strokes, kv4hdb::VariantDeformations(), 0, {});
  ASSERT_EQ(kv4hdb::CodeInk(drawn, mask, &strokes, &raw), "");
  // find_if returns the earliest match, so this also fixes the order: the undeformed writing
  // precedes the seeded ones.
  const auto first = std::find_if(db.prototypes.begin(), db.prototypes.end(),
                                  [](const kv4hdb::Prototype &p) { return p.character == 0x4E2D; });
  ASSERT_NE(first, db.prototypes.end());
  ASSERT_EQ(first->strokes.size(), strokes.size());
  for (size_t s = 0; s < strokes.size(); ++s) EXPECT_EQ(first->strokes[s].codes, strokes[s].codes);
  EXPECT_EQ((db.classes[first->classIndex].attribute & HwrRawStyle) != 0, raw);

  // A category without mask bits cannot be written.
  StrokeSource bad = TenCharacters();
  bad.glyphs[0].category = 100;
  EXPECT_NE(Made(bad).error.find("category 100 of U+4E00 has no mask bits"), std::string::npos);
  bad = TenCharacters();
  bad.categories.push_back(999);
  EXPECT_NE(Made(bad).error.find("declared category 999 has no mask bits"), std::string::npos);
}

TEST(BuiltinDatabase, SplitTreesPutEveryWritingInALeafOfItsStyle) {
  kv4hdb::BuiltinOptions options;
  // Six writings of each of the twelve glyphs against a leaf size of 12 give the sparse tree
  // enough members to split, which type 2 confirms.
  options.variants = 6;
  options.trees.leafSize = 12;
  Made made(TenCharacters(), options);
  ASSERT_EQ(made.error, "");
  const kv4hdb::Database &db = made.db;
  EXPECT_EQ(db.sparse.type, 2);
  std::set<uint32_t> placed;
  for (const kv4hdb::ClusterTree *tree : {&db.dense, &db.sparse}) {
    // Raw-style writings belong in the dense tree and the others in the sparse one, so the tree's
    // address decides the style expected of its members.
    const bool dense = tree == &db.dense;
    const std::vector<bool> parent = Parents(*tree);
    std::vector<int> children(tree->clusters.size(), 0);
    for (const kv4hdb::Cluster &c : tree->clusters) {
      if (c.parent >= 0) ++children[(size_t)c.parent];
    }
    for (size_t n = 0; n < tree->clusters.size(); ++n) {
      const kv4hdb::Cluster &c = tree->clusters[n];
      if (tree->type == 2) {
        EXPECT_TRUE(c.computeStatistics);
      }
      if (!parent[n]) {
        for (uint32_t p : c.members) {
          placed.insert(p);
          EXPECT_EQ((db.classes[db.prototypes[p].classIndex].attribute & HwrRawStyle) != 0, dense) << p;
        }
        continue;
      }
      // A split node has two children, no members and a feature of its own choosing.
      EXPECT_EQ(children[n], 2);
      EXPECT_TRUE(c.members.empty());
      EXPECT_FALSE(c.chooseFeature);
      EXPECT_LT(c.chosenFeature, HwrFeatureCount);
    }
  }
  // The placeholder accounts for the one missing prototype. This count and the next check together
  // show that prototypes 1 and up all reached a leaf.
  EXPECT_EQ(placed.size(), db.prototypes.size() - 1);
  EXPECT_EQ(placed.count(0), 0u);

  // Too few to split, or no splits asked for: one cluster.
  for (size_t leafSize : {10000, 0}) {
    options.trees.leafSize = leafSize;
    Made whole(TenCharacters(), options);
    EXPECT_EQ(whole.db.sparse.type, 1);
    EXPECT_EQ(whole.db.sparse.clusters.size(), 1u);
  }
}

TEST(BuiltinDatabase, WritingsItWasNotMadeOfAreRecognisedFirstWithAndWithoutSplitTrees) {
  // One prior class for all, as the hosts recognise with the prior classes: the shapes alone
  // rank the characters.
  StrokeSource source = TenCharacters();
  for (SourceGlyph &glyph : source.glyphs) glyph.prior = 15;
  for (size_t leafSize : {24, 10000}) {
    kv4hdb::BuiltinOptions options;
    options.variants = 6;
    options.trees.leafSize = leafSize;
    Made made(source, options);
    ASSERT_EQ(made.error, "");
    EXPECT_EQ(made.db.sparse.type, leafSize < 10000 ? 2 : 1);
    // Declared before the session, so it is destroyed after it and the bytes the session was given
    // outlive it.
    ExactImage image(made.bytes);
    kv4hdb::InkSession session(image.bytes.get(), image.size, Simplified());
    ASSERT_EQ(session.status(), 0);
    std::vector<std::u16string> candidates;
    for (const SourceGlyph &glyph : TenCharacters().glyphs) {
      // Skips l and o, whose codes lie below U+4E00. Ten characters with three writings each make
      // 30 recognitions per leaf size.
      if (glyph.character < 0x4E00) continue;
      for (uint32_t w = 0; w < 3; ++w) {
        const uint64_t seed = kv4hdb::WritingSeed(glyph.character, w, kTestSalt);
        ASSERT_EQ(session.Recognise(kv4hdb::WriteStrokes(glyph.strokes, kv4hdb::WritingDeformations(), seed, {}),
                                    &candidates),
                  0);
        ASSERT_FALSE(candidates.empty()) << std::hex << glyph.character;
        EXPECT_EQ(candidates[0], std::u16string(1, (char16_t)glyph.character))
            << std::hex << glyph.character << " writing " << w << " leaf size " << std::dec << leafSize;
      }
    }
  }
}

TEST(BuiltinDatabase, GivenFeaturesGiveTheImageTheirMeasuringWould) {
  kv4hdb::BuiltinOptions options;
  options.variants = 6;
  options.trees.leafSize = 12;
  Made made(TenCharacters(), options);
  ASSERT_EQ(made.error, "");
  std::vector<uint8_t> measured;
  // Without a feature argument BuildImage measures the prototypes itself. Byte equality with the
  // image made from given features shows that the shortcut changes nothing.
  ASSERT_EQ(kv4hdb::BuildImage(made.db, &measured), "");
  EXPECT_EQ(measured, made.bytes);
  std::vector<std::vector<uint8_t>> one, three;
  // The last argument must not affect the result, so the vectors for 1 and 3 are compared with
  // each other and then with the features Made kept.
  ASSERT_EQ(kv4hdb::PrototypeFeatures(made.bytes, &one, 1), "");
  ASSERT_EQ(kv4hdb::PrototypeFeatures(made.bytes, &three, 3), "");
  EXPECT_EQ(one, three);
  EXPECT_EQ(one, made.features);
  std::vector<std::vector<uint8_t>> short_features(made.features.begin(), made.features.end() - 1);
  EXPECT_NE(kv4hdb::BuildImage(made.db, &measured, &short_features).find("feature vectors for"),
            std::string::npos);
}

TEST(HdbDataCli, BuildsAnImageFromAStrokeSourceAndNamesAFaultyLine) {
  std::string text = "kind S\nversion-text cli test\n";
  for (const InkCharacter &character : InkCharacters()) {
    char line[32];
    snprintf(line, sizeof(line), "glyph %04X 6001 15 0 0", character.unit);
    text += line;
    const StrokePaths paths = Paths(character);
    for (size_t s = 0; s < paths.size(); ++s) {
      if (s > 0) text += " /";
      // Coordinates are cut to whole numbers: 100 in the fixture scales to 341.33 and is written
      // as 341.
      for (const kv4hdb::PathPoint &p : paths[s]) text += " " + std::to_string((int)p.x) + "," + std::to_string((int)p.y);
    }
    text += "\n";
  }
  const std::string source = WriteTempFile("ten.strokes", text);
  const std::string out = ::testing::TempDir() + "/ten.hdb";
  CliRun run = RunProgram(KV4_HDB_DATA, "--source " + source + " --output " + out + " --variants 2 --threads 2");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.rfind(out + ": 10 glyphs, ", 0), 0u) << run.out;
  std::ifstream in(out, std::ios::binary);
  // The parentheses around the first iterator keep the line from being parsed as a function
  // declaration.
  const std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ExactImage exact(image);
  VarnekBoundDatabase bound;
  ASSERT_EQ(parseStaticDatabase(&bound, exact.bytes.get(), exact.size), 0);
  EXPECT_EQ(bound.kind, 'S');

  const std::string bad = WriteTempFile("bad.strokes", "kind S\nglyph 4E00 6001 15 0 0 1,2 / x\n");
  run = RunProgram(KV4_HDB_DATA, "--source " + bad + " --output " + out);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("bad.strokes: line 2: glyph strokes"), std::string::npos) << run.out;
  // The source is the good one again, so the zero variant count alone causes the failure and the
  // usage text.
  run = RunProgram(KV4_HDB_DATA, "--source " + source + " --output " + out + " --variants 0");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("usage"), std::string::npos) << run.out;
}
