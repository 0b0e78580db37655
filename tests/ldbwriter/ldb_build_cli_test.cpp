// The kv4-ldb-build command line: a one-line summary and a valid image on success, a
// message and a non-zero exit on what the format cannot hold.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/aw_fixture.h"
#include "support/cli_run.h"

namespace {

// Runs the builder as a separate program on word lists written to temporary files, then judges it
// by exit status, printed text and image. Each test writes its inputs first and passes their paths
// through Execute, which returns status and output together. One image is also read back and
// handed to an engine, so the writer and its reader are checked against each other. Refusals are
// matched on part of the message, leaving its wording free elsewhere.
CliRun Execute(const std::string &arguments) { return RunProgram(KV4_LDB_BUILD, arguments); }

}  // namespace

TEST(LdbBuildCli, BuildsAnImageAndPrintsOneSummaryLine) {
  std::string list = WriteTempFile("cli_words.tsv", "the\t10\nof\t8\nthe\t1\nand\t9\n");
  std::string as = WriteTempFile("cli_as.tsv", "brb\tbe right back\n");
  std::string out = ::testing::TempDir() + "/cli.ldb";
  CliRun run = Execute("--language 0x109 --input " + list + " --output " + out + " --as " + as);
  EXPECT_EQ(run.status, 0);
  // The second "the" is the dropped one, which leaves 3 words. Their 8 distinct letters (t, h, e,
  // o, f, a, n, d) plus the table's zero entry and three marker entries make 12 characters.
  EXPECT_EQ(run.out,
            "3 words, 12 characters, " +
                std::to_string(std::ifstream(out, std::ios::binary | std::ios::ate).tellg()) +
                " bytes, 1 dropped; 1 auto-substitutions\n");

  // The engine takes the image as it is written.
  std::ifstream in(out, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<u8> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  AwEngine engine;
  ASSERT_EQ(engine.Start(), LX5_OK);
  ASSERT_EQ(engine.Bind(), LX5_OK);
  // The image is stored under the full id 0x109, while the calls below pass the bare language
  // number 9.
  engine.images[0x109] = image;
  EXPECT_EQ(LX5AWLdbValidate(engine.h(), 9, &AwEngine::Serve), LX5_OK);
  EXPECT_EQ(LX5AWLdbSetLanguage(engine.h(), 9, 0), LX5_OK);
  EXPECT_EQ(engine.st()->ldb.charTable.dwWordCount, 3u);
}

TEST(LdbBuildCli, RefusesWithAMessageAndNonZeroExit) {
  std::string longWord = WriteTempFile("cli_long.tsv", "ok\t1\n" + std::string(33, 'a') + "\t2\n");
  std::string out = ::testing::TempDir() + "/cli_refused.ldb";
  CliRun run = Execute("--language 9 --input " + longWord + " --output " + out);
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.out.find("has 33 letters, more than 32"), std::string::npos) << run.out;

  CliRun badLine =
      Execute("--language 9 --input " + WriteTempFile("cli_bad.tsv", "word\n") + " --output " + out);
  EXPECT_NE(badLine.status, 0);
  EXPECT_NE(badLine.out.find("line 1"), std::string::npos) << badLine.out;

  EXPECT_NE(Execute("--language 0 --input " + longWord + " --output " + out).status, 0);
  EXPECT_NE(Execute("--language 0x209 --input " + longWord + " --output " + out).status, 0);
  EXPECT_NE(Execute("--input " + longWord).status, 0);
  EXPECT_NE(Execute("--language 9 --input /nonexistent --output " + out).status, 0);
}

// With --as-needed only the pairs the database needs are written; it asks for --as.
TEST(LdbBuildCli, KeepsTheNeededSubstitutions) {
  std::string list = WriteTempFile("cli_needed_words.tsv", "the\t10\nof\t8\nand\t9\n");
  std::string as = WriteTempFile("cli_needed_as.tsv", "th\tthe\nqqq\tand\n");
  std::string out = ::testing::TempDir() + "/cli_needed.ldb";
  CliRun run = Execute("--language 9 --input " + list + " --output " + out + " --as " + as +
                       " --as-needed");
  EXPECT_EQ(run.status, 0);
  // The summary's tail differs from a plain --as run: it gives the pairs kept, then the pairs
  // read. Only the count is checked here, not which pair stayed.
  EXPECT_NE(run.out.find("; 1 auto-substitutions needed of 2\n"), std::string::npos) << run.out;
  EXPECT_NE(Execute("--language 9 --input " + list + " --output " + out + " --as-needed").status,
            0);
}
