// The writer's language model: reading n-gram counts, the words they add to the list, the
// estimate (normalised distributions, counts left to the back-off) and the module bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ldb_writer.h"
#include "support/cli_run.h"

namespace {

using kv4ldb::NgramCount;

std::vector<NgramCount> Counts(const std::string &text) {
  std::vector<NgramCount> counts;
  EXPECT_EQ(kv4ldb::ParseNgramCounts(text, &counts), "");
  return counts;
}

const char kCounts[] =
    "the\t40\ncat\t10\ndog\t10\nsat\t8\nran\t6\n.\t20\n"
    "the\tcat\t8\nthe\tdog\t9\ncat\tsat\t5\ncat\tran\t2\ndog\tran\t4\ndog\tsat\t1\n"
    "sat\t.\t7\nran\t.\t5\n.\tthe\t15\n"
    "the\tcat\tsat\t5\nthe\tdog\tran\t4\nthe\tcat\tran\t1\n.\tthe\tcat\t6\n.\tthe\tdog\t7\n"
    "cat\tsat\t.\t4\n";

std::vector<kv4ldb::Word> ListWords() {
  return {{u"the", 400}, {u"cat", 100}, {u"dog", 90}, {u"sat", 80}, {u"ran", 60}, {u"mat", 5}};
}

// The image of the list and counts above, for language 9.
void BuildWithModel(kv4ldb::Image *image) {
  kv4ldb::Options options;
  options.languageId = 9;
  options.model.counts = Counts(kCounts);
  ASSERT_EQ(kv4ldb::BuildImage(ListWords(), options, image), "");
}

}  // namespace

TEST(LmWriter, ReadsNgramCounts) {
  std::vector<NgramCount> counts = Counts("the\t4\nthe\tcat\t2\n<NUM>\tcat\tsat\t1\n");
  ASSERT_EQ(counts.size(), 3u);
  EXPECT_EQ(counts[2].tokens, (std::vector<std::u16string>{u"<NUM>", u"cat", u"sat"}));
  EXPECT_EQ(counts[2].count, 1u);

  struct Bad {
    std::string text;
    std::string expectedPart;
  } bad[] = {
      {"the\n", "line 1: expected 1 to 3 tokens"},
      {"a\tb\tc\td\t1\n", "line 1: expected 1 to 3 tokens"},
      {"ok\t1\nthe\tcat\tx\n", "line 2: count \"x\""},
      {"the\t\t1\n", "line 1: an empty token"},
      {"a\xC3\t1\n", "line 1: invalid UTF-8"},
  };
  for (const Bad &b : bad) {
    std::string error = kv4ldb::ParseNgramCounts(b.text, &counts);
    EXPECT_NE(error.find(b.expectedPart), std::string::npos) << b.text << ": " << error;
  }
}

// Tokens the list lacks join it where their text count, scaled to the list's counts, puts
// them; a number token never does.
TEST(LmWriter, TokensTheListLacksJoinIt) {
  std::vector<kv4ldb::Word> words = kv4ldb::WithModelWords(ListWords(), Counts(kCounts));
  std::vector<std::u16string> texts;
  for (const kv4ldb::Word &w : words) texts.push_back(w.text);
  // The list's counts are 730 / 74 times the text's: "." (20) counts 197.
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"the", u".", u"cat", u"dog", u"sat", u"ran",
                                                u"mat"}));
  EXPECT_EQ(words[1].count, 197u);
  words = kv4ldb::WithModelWords(ListWords(), Counts("<NUM>\tcat\t3\n"));
  EXPECT_EQ(words.size(), ListWords().size());
}

// Every context's distribution over the whole vocabulary, read back as the engine reads
// it (kept successors, else the back-off times the class model), sums to one within the
// class model's own rounding.
TEST(LmWriter, EstimatedDistributionsSumToOne) {
  kv4ldb::Image image;
  BuildWithModel(&image);
  const kv4ldb::LanguageModel &model = image.model;
  ASSERT_EQ(model.orders, 3u);
  const size_t v = model.classes.wordClass.size();
  ASSERT_EQ(v, 7u);
  auto lower = [&](uint32_t w, uint32_t previous) {
    return std::exp(model.classes.LogProb(w, model.classes.wordClass[previous]));
  };
  for (const kv4ldb::ModelContext &context : model.contexts[0]) {
    const uint32_t previous = context.words[0];
    double classTotal = 0;
    double total = 0;
    for (uint32_t w = 0; w < v; ++w) {
      classTotal += lower(w, previous);
      double p = std::exp(context.backOff) * lower(w, previous);
      for (const kv4ldb::ModelSuccessor &s : context.successors) {
        if (s.word == w) p = std::exp(s.logProb);
      }
      total += p;
    }
    EXPECT_NEAR(total, 1.0, std::fabs(classTotal - 1.0) + 1e-6) << "after word " << previous;
  }
  // Ids: the 0, "." 1, cat 2, dog 3, sat 4, ran 5, mat 6. A trigram seen once is left to
  // the back-off, and "." is only ever a context's oldest word.
  const std::vector<uint32_t> catThe = {2, 0};
  bool catTheKept = false;
  for (const kv4ldb::ModelContext &context : model.contexts[1]) {
    ASSERT_EQ(context.words.size(), 2u);
    EXPECT_NE(context.words[0], 1u);
    if (context.words != catThe) continue;
    catTheKept = true;
    ASSERT_EQ(context.successors.size(), 1u);
    EXPECT_EQ(context.successors[0].word, 4u);  // "the cat sat", not "the cat ran"
  }
  EXPECT_TRUE(catTheKept);
}

// The engine reads no trigram whose newest context word is ".": after a sentence start the
// bigram is the highest order, estimated from the counts seen, not from the number of words
// before the ".". "cat" opens 30 sentences, all after "sat"; "dog" 9, after three words.
TEST(LmWriter, ASentenceStartKeepsTheCountsSeen) {
  kv4ldb::Options options;
  options.languageId = 9;
  const std::vector<NgramCount> counts = Counts(
      "the\t40\ncat\t10\ndog\t10\n.\t40\n"
      "the\tcat\t8\nthe\tdog\t9\ncat\tsat\t5\ndog\tran\t4\nsat\t.\t30\nran\t.\t3\n"
      "the\t.\t3\nmat\t.\t3\n.\tcat\t30\n.\tdog\t9\n"
      "sat\t.\tcat\t30\nran\t.\tdog\t3\nthe\t.\tdog\t3\nmat\t.\tdog\t3\n"
      "the\tcat\tsat\t5\nthe\tdog\tran\t4\n");
  options.model.counts = counts;
  std::map<std::u16string, uint32_t> ids;
  for (const kv4ldb::Word &w : kv4ldb::WithModelWords(ListWords(), counts)) {
    ids.emplace(w.text, (uint32_t)ids.size());
  }
  kv4ldb::Image image;
  ASSERT_EQ(kv4ldb::BuildImage(ListWords(), options, &image), "");
  const kv4ldb::LanguageModel &model = image.model;
  ASSERT_EQ(model.orders, 3u);
  std::map<uint32_t, double> afterDot;
  for (const kv4ldb::ModelContext &context : model.contexts[0]) {
    if (context.words != std::vector<uint32_t>{ids[u"."]}) continue;
    for (const kv4ldb::ModelSuccessor &s : context.successors) afterDot[s.word] = s.logProb;
  }
  ASSERT_EQ(afterDot.count(ids[u"cat"]), 1u);
  ASSERT_EQ(afterDot.count(ids[u"dog"]), 1u);
  EXPECT_GT(afterDot[ids[u"cat"]], afterDot[ids[u"dog"]] + 1.0);
}

// A word the n-grams leave to the class fall-back is as likely as its count says, whatever
// the register of the counted text: this text speaks of dairies, never of "daily", yet after
// every context "daily" (count 200) stays above "milk" (100) and "dairy" (20). No n-gram is
// kept, so every word after every context is a fall-back.
TEST(LmWriter, TheClassFallBackKeepsTheOrderOfTheCounts) {
  const std::vector<kv4ldb::Word> list = {
      {u"the", 1000}, {u"daily", 200}, {u"milk", 100}, {u"dairy", 20}};
  const std::vector<NgramCount> counts = Counts(
      "the\tdairy\t30\nthe\tmilk\t40\ndairy\tmilk\t30\n.\tthe\t40\nmilk\t.\t40\n"
      ".\tthe\tdairy\t30\nthe\tdairy\tmilk\t30\n");
  for (bool classOnly : {false, true}) {
    SCOPED_TRACE(classOnly ? "class model alone" : "with the n-gram model");
    kv4ldb::Options options;
    options.languageId = 9;
    options.model.counts = counts;
    options.model.classOnly = classOnly;
    options.model.minCount[2] = options.model.minCount[3] = 1000;
    kv4ldb::Image image;
    ASSERT_EQ(kv4ldb::BuildImage(list, options, &image), "");
    const kv4ldb::ClassModel &classes = image.model.classes;
    // Ids: the 0, daily 1, milk 2, dairy 3, "." 4 (taken in from the counts).
    ASSERT_EQ(classes.wordClass.size(), 5u);
    for (uint32_t previous = 0; previous < 5; ++previous) {
      const uint16_t c = classes.wordClass[previous];
      EXPECT_GT(classes.LogProb(1, c), classes.LogProb(2, c)) << "after word " << previous;
      EXPECT_GT(classes.LogProb(2, c), classes.LogProb(3, c)) << "after word " << previous;
    }
  }
}

TEST(LmWriter, LaysDownTheModuleHeader) {
  kv4ldb::Image image;
  BuildWithModel(&image);
  const std::vector<uint8_t> &b = image.bytes;
  EXPECT_EQ(b[35] >> 2, 1);  // one module
  // The module follows the last stream: its length reaches the image's end.
  const size_t m = b.size() - image.modelBytes;
  EXPECT_EQ(b[m], 5);
  EXPECT_EQ((size_t)((b[m + 1] << 16) | (b[m + 2] << 8) | b[m + 3]), image.modelBytes);
  EXPECT_EQ(b[m + 4], 1);  // version, little-endian
  EXPECT_EQ(b[m + 5], 0);
  EXPECT_EQ(b[m + 6], 9);  // 0x100 + language id, little-endian
  EXPECT_EQ(b[m + 7], 1);
  EXPECT_EQ(b[m + 14], 8);
  EXPECT_EQ(b[m + 15], 8);
  EXPECT_EQ(b[m + 16], 3);
  EXPECT_EQ((b[m + 17] << 8) | b[m + 18], 3);
  EXPECT_EQ(b[m + 22], 4);
  EXPECT_EQ(b[m + 25], 3);
  EXPECT_EQ(b[m + 26], 0);
  const size_t classModel = m + 60 + 2 * (21 + 4 * 874);
  EXPECT_EQ(b[classModel], 3);
  EXPECT_EQ(b[classModel + 4], 2);
}

TEST(LmWriter, TheBuilderTakesNgramCounts) {
  const std::string list = WriteTempFile("lm_words.tsv", "the\t400\ncat\t100\ndog\t90\n");
  const std::string counts = WriteTempFile("lm_counts.tsv", "the\tcat\t4\nthe\tdog\t3\n.\tthe\t2\n");
  const std::string out = ::testing::TempDir() + "/lm.ldb";
  CliRun run = RunProgram(KV4_LDB_BUILD, "--language 9 --input " + list + " --ngrams " + counts +
                                             " --output " + out);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("; language model: 2 orders, "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(", 1 words added"), std::string::npos) << run.out;

  run = RunProgram(KV4_LDB_BUILD, "--language 9 --input " + list + " --ngrams " + counts +
                                      " --class-only --output " + out);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("language model: 0 orders"), std::string::npos) << run.out;

  EXPECT_NE(RunProgram(KV4_LDB_BUILD, "--language 9 --input " + list + " --class-only --output " +
                                          out).status,
            0);
  run = RunProgram(KV4_LDB_BUILD, "--language 9 --input " + list + " --ngrams " +
                                      WriteTempFile("lm_bad.tsv", "the\n") + " --output " + out);
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.out.find("line 1"), std::string::npos) << run.out;
}
