// The database writer: the bytes it lays down, the limits it refuses with a message, and
// the reading of its word and substitution lists.
#include "ldb_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lx5_types.h"
#include "image_reads.h"

namespace {

using kv4ldb::BuildImage;
using kv4ldb::Image;
using kv4ldb::Options;
using kv4ldb::Word;

// Builds small images in memory and compares their bytes, at computed offsets, with the layout
// expected, then feeds the builder and the list parsers input they must refuse. Builder and
// parsers return an empty string on success and a message otherwise, so success is a comparison
// with "" and a refusal a search for part of the text. Build fills in language 12 when the id is
// 0, working on its own copy of the options; a test about the id itself has to call BuildImage
// directly.
std::string Build(const std::vector<Word> &words, Options options, Image *image) {
  if (options.languageId == 0) options.languageId = 12;
  return BuildImage(words, options, image);
}

}  // namespace

TEST(LdbWriter, LaysDownHeaderCharacterTableAndChecksum) {
  Options options;
  options.languageId = 12;
  options.version[0] = 0x2B;
  options.version[2] = 0x49;
  Image image;
  ASSERT_EQ(BuildImage({{u"ba", 5}, {u"abc", 9}}, options, &image), "");
  const std::vector<u8> &b = image.bytes;
  EXPECT_EQ(std::string(b.begin(), b.begin() + 21), "kv4 language database");
  EXPECT_EQ(b[32], 3);
  EXPECT_EQ(b[33], 2);
  EXPECT_EQ(b[35], 0);
  EXPECT_EQ(U16(b, 51), 1u);
  EXPECT_EQ(b[53], 0x2B);
  EXPECT_EQ(b[54], 0);
  EXPECT_EQ(b[55], 0x49);
  EXPECT_EQ(b[57], 12);
  EXPECT_EQ(b[58], 1);
  EXPECT_EQ(b[61], 0x9C);
  EXPECT_EQ(b[62], 0xAE);

  u32 h = 0;
  // Bytes 63 and 64 hold the checksum, so they are left out of their own sum. The sum wraps at 32
  // bits and its low 16 bits are stored.
  for (size_t i = 0; i < b.size(); ++i) {
    if (i != 63 && i != 64) h = b[i] + 65599u * h;
  }
  EXPECT_EQ(U16(b, 63), h & 0xFFFF);

  // Three streams (the longest word), order bytes 0..2, then 3 unread bytes per stream.
  EXPECT_EQ(b[65], 3);
  EXPECT_EQ((std::vector<u8>(b.begin() + 66, b.begin() + 69)), (std::vector<u8>{0, 1, 2}));
  // With three streams the order bytes end at 68 and the nine unread bytes at 77, which puts the
  // character count at 78. A different longest word would move everything from here on.
  size_t k = U16(b, 78);
  ASSERT_EQ(k, 7u);
  std::vector<u32> chars;
  for (size_t i = 0; i < k; ++i) chars.push_back(U16(b, 80 + 2 * i));
  EXPECT_EQ(chars, (std::vector<u32>{0, 'a', 'b', 'c', 5885, 5886, 5887}));
  EXPECT_EQ(image.words, 2u);
  EXPECT_EQ(image.characters, 7u);

  // Stream 0 begins right after the offsets and holds "a" (abc, the more frequent) then "b".
  size_t offsets = 80 + 2 * k + 510;
  u32 stream0 = U24(b, offsets);
  EXPECT_EQ(stream0, offsets + 12);
  EXPECT_EQ(U24(b, offsets + 9), b.size());  // no modules: the word list ends the image
  // A jump record over the two words (count 2, distance 8), then one code per run.
  EXPECT_EQ((std::vector<u8>(b.begin() + stream0, b.begin() + stream0 + 6)),
            (std::vector<u8>{255, 5, 0, 2, 0, 8}));
  // The codes are looked up through the two tables rather than compared with fixed values, so the
  // test holds whichever codes the writer assigns. The jump record's 6 bytes and these 2 codes add
  // up to its distance of 8, which lands on the end record.
  for (u32 i = 0; i < 2; ++i) {
    u8 code = b[stream0 + 6 + i];
    EXPECT_EQ(b[80 + 2 * k + code], 1 + i);    // code-to-index: 'a', then 'b'
    EXPECT_EQ(b[80 + 2 * k + 255 + code], 1);  // run length 1
  }
  EXPECT_EQ(b[stream0 + 8], 255);  // the end record
  EXPECT_EQ(b[stream0 + 9], 4);
}

TEST(LdbWriter, WritesTheSubstitutionModule) {
  Options options;
  options.substitutions = {{u"brb", u"be right back"}, {u"ty", u"thank you"}};
  Image image;
  ASSERT_EQ(Build({{u"the", 1}}, options, &image), "");
  const std::vector<u8> &b = image.bytes;
  // The module count sits above the two lowest bits, so 4 means one module.
  EXPECT_EQ(b[35], 4);
  // A 14-byte header, then per pair two length bytes and two bytes per letter: 3 and 13 letters
  // for "brb", 2 and 9 for "ty". That is 14 + 34 + 24 = 72 bytes, counted back from the image's
  // end.
  size_t m = b.size() - (14 + (2 + 6 + 26) + (2 + 4 + 18));
  EXPECT_EQ(b[m], 2);
  EXPECT_EQ(U24(b, m + 1), b.size() - m);
  EXPECT_EQ(b[m + 4], 1);
  EXPECT_EQ(b[m + 5], 12);
  EXPECT_EQ(U24(b, m + 6), m + 14);
  EXPECT_EQ(U24(b, m + 9), b.size());
  EXPECT_EQ(U16(b, m + 12), 2u);
  EXPECT_EQ(b[m + 14], 3);
  EXPECT_EQ(U16(b, m + 15), (u32)'b');
  EXPECT_EQ(b[m + 21], 13);
}

TEST(LdbWriter, RefusesWhatTheFormatCannotHold) {
  std::vector<Word> tooManyCharacters;
  // The zero entry and three markers count towards the limit of 136, so 132 different letters fit
  // and these 133 give 137.
  for (char16_t c = 0x100; c < 0x100 + 133; ++c)
    tooManyCharacters.push_back({std::u16string(1, c), 1});
  std::vector<Word> justEnough(tooManyCharacters.begin(), tooManyCharacters.end() - 1);
  struct Case {
    const char *name;
    std::vector<Word> words;
    Options options;
    std::string expectedPart;
  } cases[] = {
      {"33 letters", {{std::u16string(33, u'a'), 1}}, {}, "has 33 letters, more than 32"},
      {"137 characters", tooManyCharacters, {}, "137, more than 136"},
      {"empty list", {}, {}, "empty"},
      {"marker character", {{u"a\u16FDb", 1}}, {}, "U+16FD"},
      {"unassigned character", {{u"a\uFFFE", 1}}, {}, "U+FFFE"},
      {"long substitution", {{u"a", 1}}, {}, "1 to 64"},
  };
  // Tied to the table's order: index 5 must stay the long substitution case.
  cases[5].options.substitutions = {{u"x", std::u16string(65, u'y')}};
  for (Case &c : cases) {
    Image image;
    std::string error = Build(c.words, c.options, &image);
    EXPECT_NE(error.find(c.expectedPart), std::string::npos) << c.name << ": " << error;
    // A refused build must leave no partial image behind.
    EXPECT_TRUE(image.bytes.empty()) << c.name;
  }
  Image image;
  EXPECT_EQ(Build({{std::u16string(32, u'a'), 1}}, {}, &image), "");
  EXPECT_EQ(Build(justEnough, {}, &image), "");
  EXPECT_EQ(image.characters, 136u);
  Options noLanguage;
  EXPECT_NE(BuildImage({{u"a", 1}}, noLanguage, &image), "");
}

TEST(LdbWriter, ReadsWordListsAndDropsRepeatedWords) {
  std::vector<Word> words;
  size_t dropped = 9;
  // Covers a CRLF ending, a blank line that is skipped without counting as dropped, and a repeated
  // word whose first count, 100, stands: the later 7 is neither added nor substituted.
  std::string text = "the\t100\r\n\nof\t50\nthe\t7\nnaïve\t3\n";
  ASSERT_EQ(kv4ldb::ParseWordList(text, &words, &dropped), "");
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0].text, u"the");
  EXPECT_EQ(words[0].count, 100u);
  EXPECT_EQ(words[2].text, u"naïve");
  EXPECT_EQ(dropped, 1u);

  struct Bad {
    std::string text;
    std::string expectedPart;
  } bad[] = {
      {"the 100\n", "line 1: expected word<TAB>count"},
      {"ok\t1\nthe\t1x\n", "line 2: count \"1x\""},
      {"the\t\n", "line 1: count"},
      {"\t5\n", "line 1: expected"},
      {"a\xC3\t1\n", "line 1: invalid UTF-8"},
      {"\xF0\x9F\x98\x80\t1\n", "line 1: a character outside the Basic Multilingual Plane"},
  };
  for (const Bad &b : bad) {
    std::string error = kv4ldb::ParseWordList(b.text, &words, &dropped);
    EXPECT_NE(error.find(b.expectedPart), std::string::npos) << b.text << ": " << error;
  }
}

TEST(LdbWriter, ReadsSubstitutionLists) {
  std::vector<kv4ldb::Substitution> pairs;
  ASSERT_EQ(kv4ldb::ParseSubstitutions("brb\tbe right back\nty\tthank you\n", &pairs), "");
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].expansion, u"be right back");
  EXPECT_NE(kv4ldb::ParseSubstitutions("brb\n", &pairs).find("line 1"), std::string::npos);
  EXPECT_NE(kv4ldb::ParseSubstitutions("brb\t\n", &pairs).find("line 1"), std::string::npos);
}

TEST(LdbWriter, RefusesAnImageOverSixteenMebibytes) {
  Options options;
  // Each pair takes 2 + 128 + 128 = 258 bytes, so 65535 of them need 16,908,030, past the
  // 16,777,216 allowed, while their number still fits the module's two-byte count.
  options.substitutions.assign(65535, {std::u16string(64, u'x'), std::u16string(64, u'y')});
  Image image;
  std::string error = Build({{u"a", 1}}, options, &image);
  EXPECT_NE(error.find("more than the 16 MiB"), std::string::npos) << error;
  // One pair more overflows that count, and the message must then name the pair limit even though
  // the size is exceeded too.
  options.substitutions.resize(65536, options.substitutions[0]);
  EXPECT_NE(Build({{u"a", 1}}, options, &image).find("65535"), std::string::npos);
}
