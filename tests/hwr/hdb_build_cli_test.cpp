// The kv4-hdb-build command line: a database's text form becomes an image the engine
// binds, with a one-line summary; a bad line is named and the exit is non-zero.
#include <fstream>
#include <iterator>
#include <string>

#include "hwr/hwr_fixture.h"
#include "support/cli_run.h"

namespace {

// Runs the builder program on text files written to the temporary directory and judges it by exit
// status, printed text and the image it leaves. The first two tests read the image back and bind
// it with the engine's own parser, so they cover the writer and the reader together. The last test
// feeds it bad input and needs only the status and the message.
CliRun Execute(const std::string &arguments) { return RunProgram(KV4_HDB_BUILD, arguments); }

// Numbers appear in both decimal and hex: the prototype 46 is the dot. The two class masks join to
// 0x420 in the database, and @0 refers to the single component by its position. A change here also
// changes the counts in the expected summary line.
const char kSource[] =
    "# two characters and a dot\n"
    "kind T\n"
    "version-text test database 7\n"
    "constant EARTH_L 12\n"
    "class 0x400 15\n"
    "class 0x20 0x20\n"
    "component 18 88 F8 | 81 88 8F\n"
    "prototype U+5341 0 3 0 0 81 8E / @0\n"
    "prototype U+842C 0 2 0 10 42 4D / B1 BE\n"
    "prototype 46 1 0 0 0 88\n"
    "map t2s U+842C U+4E07\n"
    "tree dense 2\n"
    "node dense - 0 0 0\n"
    "node dense 0 7 3/2 1/4 0 1\n"
    "node dense 0 7 5/2 1/4 2\n";

}  // namespace

TEST(HdbBuildCli, BuildsAnImageFromItsTextForm) {
  std::string source = WriteTempFile("hdb_source.txt", kSource);
  std::string out = ::testing::TempDir() + "/cli.hdb";
  CliRun run = Execute("--input " + source + " --output " + out);
  ASSERT_EQ(run.status, 0) << run.out;
  // Binary mode keeps the bytes as they are on platforms that translate line ends.
  std::ifstream in(out, std::ios::binary);
  std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The byte count is taken from the file itself, and the whole output is compared, so an extra
  // line of output fails too.
  EXPECT_EQ(run.out, "3 prototypes, 2 classes, 1 components, " + std::to_string(image.size()) +
                         " bytes\n");

  ExactImage exact(image);
  VarnekBoundDatabase db;
  ASSERT_EQ(parseStaticDatabase(&db, exact.bytes.get(), exact.size), 0);
  EXPECT_EQ(db.kind, 'T');
  EXPECT_EQ(db.prototypeCount, 3u);
  EXPECT_EQ(db.categoryMask, 0x420u);
  EXPECT_EQ(db.optionalConstants[HdbEarthL], 12);
  // Prototypes keep the order of the text, counted from 0.
  EXPECT_EQ(hdbPrototypeUnit(&db, 1), 0x842C);
  EXPECT_EQ(hdbPrototypeUnit(&db, 2), '.');
  EXPECT_EQ(db.dense.nodeCount, 3u);
  // The text describes no sparse tree, yet the image binds with one of type 1, a single cluster.
  EXPECT_EQ(db.sparse.type, 1u);
  char version[150];
  ASSERT_EQ(varnekCJKDatabaseGetVersion(exact.bytes.get(), exact.size, version, 150), 0);
  EXPECT_STREQ(version, "test database 7");
  i32 mask = 0;
  // The answer is limited to the bits the database has, so of 0x420 this language keeps 0x400.
  EXPECT_EQ(varnekCJKDatabaseIsLanguageSupported(exact.bytes.get(), exact.size, 87, &mask), 0);
  EXPECT_EQ((uint32_t)mask, 0x400u);
}

// The same points go through the builder and through CodeInk directly, and the stored shape must
// equal the directly coded strokes byte for byte.
TEST(HdbBuildCli, CodesInkWithTheEnginesCoder) {
  std::string source = WriteTempFile("hdb_ink.txt",
                                     "class 0x100 0x1F\n"
                                     "ink U+5341 0 0 0 0 40,140 150,140 260,140 / 150,40 150,270\n");
  std::string out = ::testing::TempDir() + "/ink.hdb";
  CliRun run = Execute("--input " + source + " --output " + out);
  ASSERT_EQ(run.status, 0) << run.out;
  std::ifstream in(out, std::ios::binary);
  std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ExactImage exact(image);
  VarnekBoundDatabase db;
  ASSERT_EQ(parseStaticDatabase(&db, exact.bytes.get(), exact.size), 0);
  std::vector<kv4hdb::Stroke> strokes;
  bool raw = false;
  // The points and the class mask must repeat those of the text above. An empty returned string
  // means success; otherwise it carries the message.
  ASSERT_EQ(kv4hdb::CodeInk({{{40, 140}, {150, 140}, {260, 140}}, {{150, 40}, {150, 270}}}, 0x100,
                            &strokes, &raw),
            "");
  EXPECT_TRUE(raw);
  // A stored shape starts with its total length, counting that byte itself, then holds a length
  // byte and the codes for each stroke. The first byte is a placeholder until the total is known:
  // strokes of 3 and 4 codes would make 1 + 4 + 5 = 10.
  std::vector<uint8_t> expected = {0};
  for (const kv4hdb::Stroke &stroke : strokes) {
    expected.push_back((uint8_t)stroke.codes.size());
    expected.insert(expected.end(), stroke.codes.begin(), stroke.codes.end());
  }
  expected[0] = (uint8_t)expected.size();
  // The character section begins with a count word, so the offset of the first shape stands 4
  // bytes in.
  const uint32_t shape = hdbU32(image.data(), db.sections[HdbCharacters] + 4);
  EXPECT_EQ(std::vector<uint8_t>(image.begin() + shape, image.begin() + shape + expected.size()), expected);
}

// The messages are matched as fragments, so their wording around them may change. Class and
// component numbers count from 0, which is why class 1 is refused when there is one class.
TEST(HdbBuildCli, NamesTheLineItCannotReadAndExitsNonZero) {
  std::string out = ::testing::TempDir() + "/cli_refused.hdb";
  const struct {
    const char *text;
    const char *message;
  } cases[] = {
      {"class 1 2\nprototype U+4E00 0 0 0 0 8G\n", "line 2: bad stroke code"},
      {"class 1 2\nfrobnicate\n", "line 2: unknown item \"frobnicate\""},
      {"class 1\n", "line 1: class takes"},
      {"prototype U+4E00 0 16 0 0 88\n", "line 1: prototype takes"},
      {"class 1 2\nprototype U+4E00 1 0 0 0 88\n", "names class 1, but there are 1"},
      {"class 1 2\nprototype U+4E00 0 0 0 0 @3\n", "reference to component 3 of 0"},
      {"class 1 2\nink U+4E00 0 0 0 0 40;150\n", "line 2: ink takes points"},
      {"class 0x100 15\nink U+4E00 0 0 0 0 40,150 260,150\n", "codes in the raw style"},
  };
  for (const auto &c : cases) {
    // The rows share one input file name, so a run has to finish before the next row writes its
    // text.
    CliRun run = Execute("--input " + WriteTempFile("hdb_bad.txt", c.text) + " --output " + out);
    EXPECT_NE(run.status, 0) << c.text;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
  }
  // An input that cannot be opened, a missing input option and an option without its value are
  // judged by exit status alone.
  EXPECT_NE(Execute("--input /nonexistent --output " + out).status, 0);
  EXPECT_NE(Execute("--output " + out).status, 0);
  EXPECT_NE(Execute("--input").status, 0);
}
