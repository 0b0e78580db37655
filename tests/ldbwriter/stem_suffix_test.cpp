// The writer's stem and suffix modules: the APP and HC modules it lays down, the tags it
// takes from counts, what it refuses, and the reading of its stem and suffix lists.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "image_reads.h"
#include "ldb_writer.h"
#include "stem_suffix.h"
#include "support/aw_fixture.h"
#include "support/cli_run.h"

namespace {

using kv4ldb::ClassLink;
using kv4ldb::Image;
using kv4ldb::Options;
using kv4ldb::Suffix;
using kv4ldb::Word;

// Where the module chain starts: the end of the main word list.
size_t ChainStart(const std::vector<u8> &b) {
  // The byte at 65 sizes the tables that follow. 513 is that byte, a two-byte count k and 510
  // fixed bytes, with 4 * n and 2 * k bytes of tables between them. Three-byte offsets come next,
  // and entry n, the one read here, is where the word list ends.
  size_t n = b[65];
  size_t k = U16(b, 66 + 4 * n);
  return U24(b, 65 + 513 + 4 * n + 2 * k + 3 * n);
}

// Returns the writer's error text, which is empty on success. The language is forced to 31 after
// the copy, so a test cannot choose another one; the engine tests rely on it, since they serve the
// image under 0x11F, which is 0x100 + 31.
std::string Build(const std::vector<Word> &words, const Options &given, Image *image) {
  Options options = given;
  options.languageId = 31;
  return kv4ldb::BuildImage(words, options, image);
}

// Links are {class, tag}: "ler" takes class 1 with tag 4, "ü" takes classes 1 and 3, and "kitab"
// takes class 2. "ev" is left out on purpose, so that a word without a stem entry gets written
// too.
Options Lists() {
  Options options;
  options.stemSuffix.suffixes = {{u"ler", 4, {{1, 4}}}, {u"\u00fc", 9, {{1, 2}, {3, 1}}}};
  options.stemSuffix.stems = {{u"kitab", {{2, 3}}}};
  return options;
}

}  // namespace

TEST(StemSuffixWriter, WritesTheAppAndHCModulesAfterTheWordList) {
  Image image;
  ASSERT_EQ(Build({{u"ev", 9}, {u"kitab", 5}}, Lists(), &image), "");
  const std::vector<u8> &b = image.bytes;
  EXPECT_EQ(b[35], 8);  // two modules
  // The suffix letters are listed too: the terminator, a b e i k l r t v ü, three markers.
  EXPECT_EQ(image.characters, 14u);

  // Each module holds its own length in the three bytes after its type, counted from its first
  // byte, so adding it to the module's start gives the next module.
  size_t app = ChainStart(b);
  EXPECT_EQ(b[app], 7);
  EXPECT_EQ(b[app + 4], 1);
  size_t m = b[app + 10];
  EXPECT_EQ(m, 3u);  // the longest suffix
  size_t offsets = app + 10 + 1 + 4 * m + 510;
  // The table has m + 1 offsets, here 4 in 12 bytes, and the first one points just past the table.
  EXPECT_EQ(U24(b, offsets), offsets + 3 * (m + 1));
  size_t hc = app + U24(b, app + 1);
  EXPECT_EQ(U24(b, offsets + 3 * m), hc);  // the suffix list ends where the HC module begins

  EXPECT_EQ(b[hc], 8);
  // The length of the last module must reach exactly the end of the image.
  EXPECT_EQ(hc + U24(b, hc + 1), b.size());
  EXPECT_EQ(b[hc + 4], 1);
  EXPECT_EQ(b[hc + 14], 3);
  EXPECT_EQ(b[hc + 15], 15);
  EXPECT_EQ(U16(b, hc + 18), 4u);  // classes 0 to 3
  // Suffix table: "ü" (the more frequent) first, then "ler"; one byte a link.
  size_t at = hc + 20;
  // A table is a three-byte count, count + 1 offsets of three bytes, then the links. Offsets 0, 2,
  // 3 give "ü" links 0 and 1, and "ler" link 2.
  EXPECT_EQ(U24(b, at), 2u);
  EXPECT_EQ(U24(b, at + 3), 0u);
  EXPECT_EQ(U24(b, at + 6), 2u);
  EXPECT_EQ(U24(b, at + 9), 3u);
  // A link byte is the step from the previous class of the same entry, shifted by 3, with the tag
  // in the low bits. Class 3 of "ü" follows class 1 and is written as step 2; "ler" counts from 0
  // again.
  EXPECT_EQ((std::vector<u8>(b.begin() + at + 12, b.begin() + at + 15)),
            (std::vector<u8>{(1 << 3) | 2, (2 << 3) | 1, (1 << 3) | 4}));
  // Stem table: "ev" stands alone with the top tag, "kitab" takes class 2 only.
  at += 15;
  // The suffix table took 3 + 9 bytes and 3 links, hence the 15 added above. Standing alone is
  // class 0, so the byte for "ev" is its bare tag 7, and comparing up to the end shows that
  // nothing follows this table.
  EXPECT_EQ(U24(b, at), 2u);
  EXPECT_EQ(U24(b, at + 9), 2u);
  EXPECT_EQ((std::vector<u8>(b.begin() + at + 12, b.end())),
            (std::vector<u8>{7, (2 << 3) | 3}));

  // The byte checks above only compare the writer with this test; loading the image shows that the
  // engine reads the layout the same way.
  AwEngine engine;
  ASSERT_EQ(engine.Start(), LX5_OK);
  ASSERT_EQ(engine.Bind(), LX5_OK);
  engine.images[0x11F] = b;
  EXPECT_EQ(LX5AWLdbValidate(engine.h(), 31, &AwEngine::Serve), LX5_OK);
  EXPECT_EQ(LX5AWLdbSetLanguage(engine.h(), 31, 0), LX5_OK);
  EXPECT_EQ(engine.st()->ldb.bModule8Active, 1);
}

// No stems are listed, so all four words stand alone and each link byte equals its tag. Only whole
// halvings count: 10 is more than three halvings below 100 but fewer than four, so it takes 7 - 3
// = 4.
TEST(StemSuffixWriter, TagsNotGivenComeFromTheCounts) {
  Options options;
  options.stemSuffix.suffixes = {{u"s", 8, {{1}}}, {u"z", 1, {{1}}}};
  Image image;
  ASSERT_EQ(Build({{u"a", 100}, {u"b", 50}, {u"c", 10}, {u"d", 0}}, options, &image), "");
  const std::vector<u8> &b = image.bytes;
  size_t hc = ChainStart(b);
  hc += U24(b, hc + 1);
  // Each halving of the count takes one off the top tag of the list; a count of 0 takes 0.
  EXPECT_EQ((std::vector<u8>(b.end() - 4, b.end())), (std::vector<u8>{7, 6, 4, 0}));
  // Suffixes are scaled by their own highest count, 8, and not by that of the words. A count of 1
  // is three halvings down, which gives 4.
  EXPECT_EQ(b[hc + 20 + 12], (1 << 3) | 7);
  EXPECT_EQ(b[hc + 20 + 13], (1 << 3) | 4);
}

TEST(StemSuffixWriter, RefusesWhatTheModulesCannotHold) {
  struct Case {
    const char *name;
    void (*change)(Options *options);
    std::string expectedPart;
  } cases[] = {
      {"alone class", [](Options *o) { o->stemSuffix.suffixes[0].links = {{0}}; },
       "class of stems alone"},
      {"no class", [](Options *o) { o->stemSuffix.suffixes[0].links.clear(); }, "has no class"},
      {"unknown stem", [](Options *o) { o->stemSuffix.stems[u"kedi"] = {{1}}; },
       "not in the word list"},
      {"twice", [](Options *o) { o->stemSuffix.suffixes.push_back(o->stemSuffix.suffixes[0]); },
       "given twice"},
      {"empty", [](Options *o) { o->stemSuffix.suffixes[0].text.clear(); }, "empty suffix"},
      {"long", [](Options *o) { o->stemSuffix.suffixes[0].text = std::u16string(33, u'a'); },
       "more than 32"},
      {"marker", [](Options *o) { o->stemSuffix.suffixes[0].text = u"a\u16FD"; }, "U+16FD"},
      {"tag", [](Options *o) { o->stemSuffix.stems[u"kitab"] = {{2, 8}}; }, "more than 7"},
      {"tag bits", [](Options *o) { o->stemSuffix.tagBits = 8; }, "tag bits"},
      {"delta limit", [](Options *o) { o->stemSuffix.deltaLimit = 32; }, "delta limit"},
      {"step", [](Options *o) { o->stemSuffix.suffixes[0].links = {{4367}}; },
       "more than 4366 classes"},
      {"stems alone", [](Options *o) { o->stemSuffix.suffixes.clear(); }, "no suffix"},
  };
  // Each case spoils one thing in a fresh copy of a valid list, so its error can come from nothing
  // else. A refusal must also leave the image without bytes, so a caller cannot write out half a
  // database.
  for (const Case &c : cases) {
    Options options = Lists();
    c.change(&options);
    Image image;
    std::string error = Build({{u"ev", 9}, {u"kitab", 5}}, options, &image);
    EXPECT_NE(error.find(c.expectedPart), std::string::npos) << c.name << ": " << error;
    EXPECT_TRUE(image.bytes.empty()) << c.name;
  }
  // The largest step allowed, one below the refused 4367, so the limit is pinned from both sides.
  Options options = Lists();
  options.stemSuffix.suffixes[0].links = {{4366}};
  Image image;
  EXPECT_EQ(Build({{u"ev", 9}, {u"kitab", 5}}, options, &image), "");
}

TEST(StemSuffixWriter, ReadsStemAndSuffixLists) {
  kv4ldb::ClassNames names;
  std::vector<Suffix> suffixes;
  // The blank line and the double space between classes must be skipped without creating an entry
  // or an empty class name.
  ASSERT_EQ(kv4ldb::ParseSuffixes("ler\t400\tnoun:4\n\nde\t300\tnoun  verb:2\n", &names,
                                  &suffixes),
            "");
  std::map<std::u16string, std::vector<ClassLink>> stems;
  // Both parsers share the name map, which is what makes "noun" the same class in both lists.
  // Numbers are given from 1 in order of first use, because 0 is the class of stems alone, written
  // "*". The carriage return must not become part of the tag 3.
  ASSERT_EQ(kv4ldb::ParseStemLinks("ev\t* noun:3\r\ngel\tverb\n", &names, &stems), "");
  EXPECT_EQ(names, (kv4ldb::ClassNames{{"noun", 1}, {"verb", 2}}));
  ASSERT_EQ(suffixes.size(), 2u);
  EXPECT_EQ(suffixes[1].text, u"de");
  EXPECT_EQ(suffixes[1].count, 300u);
  ASSERT_EQ(suffixes[1].links.size(), 2u);
  EXPECT_EQ(suffixes[1].links[0].klass, 1);
  EXPECT_EQ(suffixes[1].links[0].tag, kv4ldb::kCountTag);
  EXPECT_EQ(suffixes[1].links[1].klass, 2);
  EXPECT_EQ(suffixes[1].links[1].tag, 2);
  ASSERT_EQ(stems[u"ev"].size(), 2u);
  EXPECT_EQ(stems[u"ev"][0].klass, kv4ldb::kAloneClass);
  EXPECT_EQ(stems[u"ev"][1].tag, 3);

  struct Bad {
    const char *text;
    bool stems;
    const char *part;
  } bad[] = {
      {"ler\tmany\tnoun\n", false, "line 1: count \"many\""},
      {"ler\t4\n", false, "line 1: expected suffix<TAB>count<TAB>classes"},
      {"ler\t4\t \n", false, "no class given"},
      {"ler\t4\tnoun:x\n", false, "tag \"x\""},
      {"ler\t4\t:2\n", false, "without a name"},
      {"ev\tnoun\nev\tverb\n", true, "line 2: the stem is given twice"},
      {"ev\n", true, "expected stem<TAB>classes"},
  };
  for (const Bad &b : bad) {
    std::string error = b.stems ? kv4ldb::ParseStemLinks(b.text, &names, &stems)
                                : kv4ldb::ParseSuffixes(b.text, &names, &suffixes);
    EXPECT_NE(error.find(b.part), std::string::npos) << b.text << ": " << error;
  }
}

TEST(StemSuffixWriter, TheCommandLineTakesTheLists) {
  std::string words = WriteTempFile("hc_words.tsv", "ev\t9\nkitab\t5\n");
  std::string suffixes = WriteTempFile("hc_suffixes.tsv", "ler\t4\tnoun\ni\t3\tbuffer\n");
  std::string stems = WriteTempFile("hc_stems.tsv", "ev\t* noun\nkitab\tbuffer\n");
  std::string out = ::testing::TempDir() + "/hc.ldb";
  CliRun run = RunProgram(KV4_LDB_BUILD, "--language 31 --input " + words + " --output " + out +
                                             " --suffixes " + suffixes + " --stems " + stems);
  ASSERT_EQ(run.status, 0) << run.out;
  std::ifstream in(out, std::ios::binary);
  std::vector<u8> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  AwEngine engine;
  ASSERT_EQ(engine.Start(), LX5_OK);
  ASSERT_EQ(engine.Bind(), LX5_OK);
  engine.images[0x11F] = image;
  ASSERT_EQ(LX5AWLdbSetLanguage(engine.h(), 31, 0), LX5_OK);
  EXPECT_EQ(engine.st()->ldb.bModule8Active, 1);
  // Positions count from 1 in each list. The count of "kitab", 5, is less than one halving below
  // 9, and that of "i", 3, less than one below 4, so both tags are 7 and the pair's is their sum.
  EXPECT_EQ(_LX5AWLdbHCPairTag(engine.h(), 2, 2), 14);  // kitab + i, both tags from counts

  // Stems without suffixes, and a stem the word list lacks.
  EXPECT_NE(RunProgram(KV4_LDB_BUILD,
                       "--language 31 --input " + words + " --output " + out + " --stems " + stems)
                .status,
            0);
  // The suffix list is valid here, so the unknown stem is the only reason left for the program to
  // fail.
  std::string unknown = WriteTempFile("hc_unknown.tsv", "kedi\tnoun\n");
  run = RunProgram(KV4_LDB_BUILD, "--language 31 --input " + words + " --output " + out +
                                      " --suffixes " + suffixes + " --stems " + unknown);
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.out.find("\"kedi\" is not in the word list"), std::string::npos) << run.out;
}
