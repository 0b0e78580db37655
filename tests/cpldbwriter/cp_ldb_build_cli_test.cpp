// The kv4-cpldb-build command line: a one-line summary and an image the engine opens, or a
// message and a non-zero exit.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "chinese/cp_fixture.h"
#include "support/cli_run.h"

namespace {

// Runs the database builder as a separate program on small tab-separated files and checks its exit
// status, its output and the image it writes. The first test gives most inputs at once, reads the
// image back and opens it with the engine, so writer and reader have to agree on the format. The
// second test varies one input or option at a time and expects a refusal.
CliRun Execute(const std::string &arguments) { return RunProgram(KV4_CPLDB_BUILD, arguments); }

}  // namespace

TEST(CpLdbBuildCli, BuildsAnImageTheEngineOpens) {
  std::string readings =
      WriteTempFile("cp_readings.tsv",
                    "中\tzhong\t-\t1\t200\n国\tguo\t-\t2\t180\n行\txing\t-\t2\t100\n"
                    "行\thang\t-\t2\t90\n");
  std::string symbols = WriteTempFile("cp_symbols.tsv", "，\t60\n。\t70\n");
  std::string strokes = WriteTempFile("cp_strokes.tsv", "中\t2512\n国\t25112141\n");
  // 行 has two readings above, so 中行 must spell out "zhong hang"; 中国 needs no syllables because
  // each of its characters has one reading.
  std::string phrases = WriteTempFile("cp_phrases.tsv", "中国\t220\n中行\t10\tzhong hang\n");
  std::string common = WriteTempFile("cp_common.txt", "中 国\n");
  std::string punct = WriteTempFile("cp_punct.tsv", "国\t。\t50\n");
  std::string st = WriteTempFile("cp_st.tsv", "国\t國\n");
  std::string out = ::testing::TempDir() + "/cp.ldb";
  CliRun run = Execute("--ldb 225 --readings " + readings + " --symbols " + symbols +
                       " --strokes " + strokes + " --phrases " + phrases + " --context-common " +
                       common + " --start-common " + common + " --smart-punct " + punct + " --st " +
                       st + " --output " + out);
  EXPECT_EQ(run.status, 0) << run.out;
  std::ifstream in(out, std::ios::binary);
  std::vector<u8> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The size in the summary is compared with the bytes read back from the file, so a short write
  // would show here as well as a wrong count. The four ids come from four reading lines, with 行
  // counted once per reading.
  EXPECT_EQ(run.out, "4 Chinese ids, 4 syllables, 4 stroke ids, 2 phrases, " +
                         std::to_string(image.size()) + " bytes\n");

  CpEngine e;
  ASSERT_EQ(e.Open(image), LX5_OK);
  EXPECT_EQ(LX5CPLdbValidate(e.rec(), 225, &CpEngine::Serve), LX5_OK);
  EXPECT_EQ(e.rec()->inputMode, LX5CPModePinyin);
  EXPECT_EQ(e.rec()->featureSwitches, 0xBB & ~0x04);
  EXPECT_EQ(e.rec()->stCache.s2tCount, 1);
  // Pinyin readings give the pinyin and double-pinyin tries.
  EXPECT_NE(e.main()->sbiBlock, 0u);
  EXPECT_EQ(e.rec()->cs.marker, LX5InitMarker);
  // The engine starts in pinyin mode, so this switch shows that the image can also serve a mode
  // other than its default.
  EXPECT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeDoublePinyin), LX5_OK);
}

TEST(CpLdbBuildCli, RefusesWithAMessageAndNonZeroExit) {
  std::string readings = WriteTempFile("cp_bad_readings.tsv", "中\tzhong\t-\t1\t200\n");
  std::string out = ::testing::TempDir() + "/cp_refused.ldb";
  // The readings hold 中 alone, so the phrase 中国 fails at its second character.
  CliRun badPhrase = Execute("--ldb 225 --readings " + readings + " --phrases " +
                             WriteTempFile("cp_bad_phrases.tsv", "中国\t1\n") + " --output " + out);
  EXPECT_NE(badPhrase.status, 0);
  EXPECT_NE(badPhrase.out.find("has no reading"), std::string::npos) << badPhrase.out;

  // The line has two fields where a reading needs five, and the message has to name the line.
  CliRun badLine = Execute("--ldb 225 --readings " +
                           WriteTempFile("cp_bad_line.tsv", "中\tzhong\n") + " --output " + out);
  EXPECT_NE(badLine.status, 0);
  EXPECT_NE(badLine.out.find("line 1"), std::string::npos) << badLine.out;

  // These four check the status alone: another database number, no output, an input that cannot be
  // opened, and an unknown option after an otherwise complete command.
  EXPECT_NE(Execute("--ldb 227 --readings " + readings + " --output " + out).status, 0);
  EXPECT_NE(Execute("--ldb 225 --readings " + readings).status, 0);
  EXPECT_NE(Execute("--ldb 225 --readings /nonexistent --output " + out).status, 0);
  EXPECT_NE(Execute("--ldb 225 --readings " + readings + " --output " + out + " --bogus x").status,
            0);
}
