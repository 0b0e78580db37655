// The Chinese database writer: syllable codes, the text inputs, the byte layout of the
// tables the engine does not decode itself yet, and what the format (the syllable tries'
// 14-bit indexes among it) cannot hold.
#include <gtest/gtest.h>

#include "chinese/cp_fixture.h"
#include "chinese/cp_ldb.h"
#include "syllable_tries.h"

namespace {

// Checks the Chinese database writer from its inputs to its bytes: syllables packed into integers,
// text lines parsed into records, and whole images or single trie blocks built from them. Parsers
// and builders answer with a string that is empty on success and otherwise says what was wrong, so
// the tests compare with "" or search for a phrase. Layout checks follow offsets stored in the
// image header and read big-endian words from there. The refusal tests start from a valid database
// and break one thing at a time.
u16 Word(const std::vector<u8> &image, size_t at) { return (u16)(image[at] << 8 | image[at + 1]); }

}  // namespace

TEST(CpSyllableCodes, PinyinCodesOrderSyllablesAlphabetically) {
  const char *ordered[] = {"a",  "ai",    "ba",    "ca", "cang",  "cha",    "chuang",
                           "ci", "guang", "jiong", "ng", "zhong", "zhuang", "zi"};
  uint32_t previous = 0;
  for (const char *syllable : ordered) {
    uint32_t code = 0;
    ASSERT_TRUE(kv4cpldb::PinyinCode(syllable, &code)) << syllable;
    // Strictly greater, so equal codes fail too, and since the comparison starts from 0 the first
    // syllable must have a non-zero code.
    EXPECT_GT(code, previous) << syllable;
    EXPECT_EQ(code & 1, 0u);
    previous = code;
  }
  // Letters count from a = 1, with the first one at bit 19. An h in second place is bit 17, while
  // "ci" has bit 18 set, which puts it after "chuang". In "guang" u is 21 << 12, a is 1 << 7 and n
  // is 14 << 2, and the closing g is the single bit 1.
  const struct {
    const char *syllable;
    uint32_t code;
  } exact[] = {
      {"a", 1u << 19},
      {"zhi", 26u << 19 | 1u << 17 | 9u << 12},
      {"ci", 3u << 19 | 1u << 18 | 9u << 12},
      {"guang", 7u << 19 | 1u << 18 | 21u << 12 | 1u << 7 | 14u << 2 | 1u << 1},
      {"zhuang", 26u << 19 | 1u << 17 | 21u << 12 | 1u << 7 | 14u << 2 | 1u << 1},
  };
  for (const auto &e : exact) {
    uint32_t code = 0;
    ASSERT_TRUE(kv4cpldb::PinyinCode(e.syllable, &code));
    EXPECT_EQ(code, e.code) << e.syllable;
  }
  uint32_t code = 0;
  // The fifth letter after the initial part has just one flag bit, which means g, so "guanh" has
  // no code and "zhuangg" has a letter too many. Capitals and ü are outside the alphabet of the
  // codes.
  for (const char *bad : {"", "guanh", "zhuangg", "abcdef", "Zhong", "ü"}) {
    EXPECT_FALSE(kv4cpldb::PinyinCode(bad, &code)) << bad;
  }
}

TEST(CpSyllableCodes, BpmfCodesHoldFirstSymbolMedialAndLast) {
  uint32_t code = 0;
  ASSERT_TRUE(kv4cpldb::BpmfCode(u"ㄓㄨㄥ", &code));
  // The first symbol is its number in the Unicode block counted from ㄅ = 1, so ㄓ is 15 and ㄥ is
  // 33. The medial has a flag bit instead of a number: bit 8 for ㄨ here, bit 7 for ㄧ in the next
  // syllable.
  EXPECT_EQ(code, 15u << 10 | 1u << 8 | 33u << 1);
  ASSERT_TRUE(kv4cpldb::BpmfCode(u"ㄋㄧ", &code));
  EXPECT_EQ(code, 7u << 10 | 1u << 7);
  ASSERT_TRUE(kv4cpldb::BpmfCode(u"ㄧㄣ", &code));
  // A leading ㄧ is stored as the first symbol, number 35, and its medial flag stays clear.
  EXPECT_EQ(code, 35u << 10 | 31u << 1);
  // The refused spellings are an empty one, one with two finals, one with a symbol too many and
  // one with a Latin letter.
  for (const char16_t *bad : {u"", u"ㄖㄣㄥ", u"ㄓㄨㄥㄥ", u"a"}) {
    EXPECT_FALSE(kv4cpldb::BpmfCode(bad, &code));
  }
}

TEST(CpTextInputs, ReadEachFormat) {
  std::vector<kv4cpldb::Reading> readings;
  ASSERT_EQ(
      kv4cpldb::ParseReadings("中\tzhong\tㄓㄨㄥ\t1\t200\r\n\n行\thang\t-\t5/35\t9\n", &readings),
      "");
  // Two records from three lines: the blank line is skipped, and the carriage return before it
  // does not spoil the frequency of 200.
  ASSERT_EQ(readings.size(), 2u);
  EXPECT_EQ(readings[0].character, u'中');
  EXPECT_EQ(readings[0].bpmf, u"ㄓㄨㄥ");
  EXPECT_EQ(readings[0].frequency, 200);
  EXPECT_EQ(readings[1].bpmf, u"");
  EXPECT_EQ(readings[1].tone, 5);
  // "5/35" gives the default tone and then all tones. The set has bit tone - 1 for each, so tones
  // 3 and 5 make 0x04 | 0x10 = 0x14.
  EXPECT_EQ(readings[1].tones, 0x14);

  std::vector<kv4cpldb::Phrase> phrases;
  ASSERT_EQ(kv4cpldb::ParsePhrases("银行\t160\tyin  hang\n中国\t5\n", &phrases), "");
  // Two spaces between the syllables count as one separator and leave no empty syllable, which
  // would break the rule of one syllable per character.
  EXPECT_EQ(phrases[0].syllables, (std::vector<std::u16string>{u"yin", u"hang"}));
  EXPECT_TRUE(phrases[1].syllables.empty());

  std::vector<kv4cpldb::SmartPunct> punct;
  ASSERT_EQ(kv4cpldb::ParseSmartPunct("好\t！\t90\t。\t40\n", &punct), "");
  EXPECT_EQ(punct[0].symbols.size(), 2u);

  std::vector<kv4cpldb::Pair> s2t, t2s;
  ASSERT_EQ(kv4cpldb::ParsePairs("国\t國\n发\t發\ts2t\n髮\t发\tt2s\n", &s2t, &t2s), "");
  // A line without a direction goes into both lists, so each holds that pair and one of its own.
  EXPECT_EQ(s2t.size(), 2u);
  ASSERT_EQ(t2s.size(), 2u);
  // For t2s the second column is the source: the line with 髮 first and 发 second maps 发 to 髮.
  EXPECT_EQ(t2s[1].source, u'发');
  EXPECT_EQ(t2s[1].target, u'髮');

  std::u16string common;
  ASSERT_EQ(kv4cpldb::ParseCommon("的 一\n是\t", &common), "");
  EXPECT_EQ(common, u"的一是");
}

TEST(CpTextInputs, BadLinesAreNamed) {
  std::vector<kv4cpldb::Reading> readings;
  std::vector<kv4cpldb::Character> characters;
  std::vector<kv4cpldb::Strokes> strokes;
  std::vector<kv4cpldb::Phrase> phrases;
  std::vector<kv4cpldb::SmartPunct> punct;
  std::vector<kv4cpldb::Pair> s2t, t2s;
  const struct {
    std::string error;
    const char *line;
  } cases[] = {
      {kv4cpldb::ParseReadings("中\tzhong\t-\t1\n", &readings), "line 1"},
      {kv4cpldb::ParseReadings("中\tzhong\t-\t1\t1\n中国\tzhong\t-\t1\t1\n", &readings), "line 2"},
      {kv4cpldb::ParseReadings("中\tzhong\t-\t6\t1\n", &readings), "line 1"},
      {kv4cpldb::ParseReadings("中\tzhong\t-\t1/\t1\n", &readings), "line 1"},
      {kv4cpldb::ParseReadings("中\tzhong\t-\t1\t256\n", &readings), "line 1"},
      {kv4cpldb::ParseCharacters("\n\n，\n", &characters), "line 3"},
      {kv4cpldb::ParseStrokes("木\n", &strokes), "line 1"},
      {kv4cpldb::ParsePhrases("中国\n", &phrases), "line 1"},
      {kv4cpldb::ParseSmartPunct("好\t！\n", &punct), "line 1"},
      {kv4cpldb::ParsePairs("国\t國\tboth\n", &s2t, &t2s), "line 1"},
      {kv4cpldb::ParseCharacters("\xFF\t1\n", &characters), "line 1"},
  };
  // A search from position 0 backwards can match just at the start, so the message has to begin
  // with the line number.
  for (const auto &c : cases) EXPECT_EQ(c.error.rfind(c.line, 0), 0u) << c.error;
}

TEST(CpLdbWriter, TablesAreLaidOutAsStated) {
  kv4cpldb::Image image;
  ASSERT_EQ(kv4cpldb::BuildImage(FullDatabase(Spellings::Both), &image), "");
  const std::vector<u8> &m = image.bytes;
  EXPECT_EQ(image.chineseIds, 9u);
  EXPECT_EQ(image.syllables, 9u);
  EXPECT_EQ(image.sids, 9u + 4u);
  EXPECT_EQ(image.phrases, 4u);
  EXPECT_EQ(std::string(m.begin(), m.begin() + 20), "kv4 Chinese database");
  EXPECT_EQ(m[33], 10);
  EXPECT_EQ(Word(m, 34), 6);
  EXPECT_EQ(Word(m, 36), 40110);
  EXPECT_EQ(m[40], 225);
  EXPECT_EQ(m[41], 0);
  EXPECT_EQ(m[46], 2);
  EXPECT_EQ(Word(m, 48), 125);
  // The word at 48 holds the same 125, so the tries follow the header without a gap.
  EXPECT_EQ(HeaderOffset(m, 105), 125u);  // the syllable tries first

  // The SID-to-PID map: 行 has two readings, so its entry starts a list.
  u32 map = HeaderOffset(m, 70);
  EXPECT_EQ(Word(m, map), 13);
  u16 count = Word(m, map);
  bool listed = false;
  for (u16 sid = 0; sid < count; ++sid) {
    u16 entry = Word(m, map + 2 + 2 * sid);
    if ((entry & 0x8000) == 0) continue;
    // A set top bit marks the entry as a reference. Its low 15 bits count words from the end of
    // the entry table, which lies behind the count and its 2 * count bytes.
    size_t at = map + 2 + 2 * count + 2 * (entry & 0x7FFF);
    EXPECT_EQ(Word(m, at) & 0x8000, 0);
    // The last id of a list carries the top bit. With two readings the first word must have it
    // clear and the second set; without the end mark a reader would run on into the next list.
    EXPECT_EQ(Word(m, at + 2) & 0x8000, 0x8000);
    listed = true;
  }
  EXPECT_TRUE(listed);

  // Smart punctuation: symbol indexes from the high nibble, 15 ends them.
  u32 punct = HeaderOffset(m, 94);
  EXPECT_EQ(Word(m, punct), 2);
  EXPECT_EQ(Word(m, punct + 2), u'好');
  // Read by nibbles, 0x21FF is symbol 2, symbol 1 and the end mark, and the two bytes after it are
  // their frequencies in the same order. With a single symbol the word is 0x1FFF. As 15 is the end
  // mark, indexes stop at 14, hence the limit to the first 15 symbols.
  EXPECT_EQ(Word(m, punct + 6), 0x21FF);
  EXPECT_EQ(m[punct + 8], 90);
  EXPECT_EQ(m[punct + 9], 40);
  EXPECT_EQ(Word(m, punct + 12), 0x1FFF);

  // The Unicode index lists the Chinese characters (行 twice) by unit, no symbols.
  u32 index = HeaderOffset(m, 78);
  u32 unicode = HeaderOffset(m, 74);
  u16 previous = 0;
  for (u16 i = 0; i < 10; ++i) {
    // Each index entry is a position in the Unicode table, whose units begin 6 bytes in.
    u16 unit = Word(m, unicode + 6 + 2 * Word(m, index + 2 * i));
    // Equal neighbours are allowed because 行 stands once for each of its readings.
    EXPECT_GE(unit, previous);
    previous = unit;
  }
}

TEST(CpLdbWriter, RefusesWhatTheFormatCannotHold) {
  using Edit = void (*)(kv4cpldb::Database &);
  const struct {
    const char *expected;
    Edit edit;
  } cases[] = {
      {"no readings", [](auto &db) { db.readings.clear(); }},
      {"same spellings", [](auto &db) { db.readings[1].bpmf = u"ㄍㄨㄛ"; }},
      {"no pinyin syllable", [](auto &db) { db.readings[0].pinyin = "zhongx"; }},
      {"tones are 1 to 5", [](auto &db) { db.readings[0].tone = 0; }},
      {"this reading twice", [](auto &db) { db.readings.push_back(db.readings[0]); }},
      {"given twice", [](auto &db) { db.symbols.push_back(db.symbols[0]); }},
      {"listed elsewhere",
       [](auto &db) {
         db.further = {{u'中', 1}};
       }},
      {"consecutive",
       [](auto &db) {
         // 0xE001 is left out, so the two components do not follow each other.
         db.components = {{0xE000, 1}, {0xE002, 1}};
       }},
      {"digits 1 to 5", [](auto &db) { db.strokes[0].strokes = "126"; }},
      {"has no id",
       [](auto &db) {
         db.strokes.push_back({u'木', "1234"});
       }},
      {"2 to 6 characters",
       [](auto &db) {
         db.phrases.push_back({u"中", 1, {}});
       }},
      {"has no reading",
       [](auto &db) {
         db.phrases.push_back({u"中木", 1, {}});
       }},
      {"several readings",
       [](auto &db) {
         // 行 has two readings and the phrase names neither; the two cases after this one give a
         // syllable 行 does not have, and one syllable for two characters.
         db.phrases.push_back({u"行人", 1, {}});
       }},
      {"no reading \"hong\"",
       [](auto &db) {
         db.phrases.push_back({u"行人", 1, {u"hong", u"ren"}});
       }},
      {"one syllable per character",
       [](auto &db) {
         db.phrases.push_back({u"行人", 1, {u"hang"}});
       }},
      {"is given twice", [](auto &db) { db.phrases.push_back(db.phrases[0]); }},
      {"first 15 symbols",
       [](auto &db) {
         db.smartPunct = {{u'好', {{u'中', 1}}}};
       }},
      {"twice in one direction",
       [](auto &db) {
         // Two targets for the same source, which leaves the lookup without a single answer.
         db.simplifiedToTraditional = {{u'国', u'國'}, {u'国', u'囯'}};
       }},
      {"at least 105", [](auto &db) { db.headerSize = 100; }},
      {"cuts the field at 109", [](auto &db) { db.headerSize = 111; }},
      {"no field at 109",
       [](auto &db) {
         // A header of 109 bytes ends just before the field at 109, so the block has nowhere to
         // put its offset. The case with 111 differs: there the field begins inside the header and
         // its four bytes do not fit.
         db.headerSize = 109;
         db.cangjieBlock = {1};
       }},
      {"at most 31 bytes", [](auto &db) { db.text = std::string(32, 'x'); }},
      {"kind 3 is unknown", [](auto &db) { db.syllableTries = {3}; }},
      {"kind is given twice",
       [](auto &db) {
         // The repeated kind is not next to its first use, so comparing neighbours would miss it.
         db.syllableTries = {2, 0, 2};
       }},
      {"bopomofo syllable trie needs", [](auto &db) { db.syllableTries = {1}; }},
      {"no field at 105", [](auto &db) { db.headerSize = 105; }},
      {"more than 8 ids",
       [](auto &db) {
         // Adds eight more readings with the spellings a to h to a character that already has one,
         // which takes it past eight ids.
         for (int i = 0; i < 8; ++i) {
           db.readings.push_back(db.readings[7]);
           db.readings.back().pinyin = std::string(1, (char)('a' + i));
         }
       }},
  };
  for (const auto &c : cases) {
    // Built anew for each case, so edits do not add up and the message stems from one change.
    kv4cpldb::Database db = SampleDatabase(Spellings::Pinyin);
    c.edit(db);
    kv4cpldb::Image image;
    std::string error = kv4cpldb::BuildImage(db, &image);
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.expected << ": " << error;
  }
}

TEST(CpLdbWriter, LimitsOfSyllablesAndPhrasesPerGroup) {
  kv4cpldb::Database db;
  // 420 syllables: every initial with three further letters is too many for the tables.
  for (int i = 0; i < 420; ++i) {
    kv4cpldb::Reading reading;
    reading.character = (char16_t)(0x4E00 + i);
    // The two letters run through 26 * 26 pairs, so the 420 spellings are all different: number 0
    // is "aa" and number 419 is "dq". Each reading therefore adds a syllable.
    reading.pinyin = std::string(1, (char)('a' + i % 26)) + (char)('a' + i / 26 % 26);
    db.readings.push_back(reading);
  }
  kv4cpldb::Image image;
  EXPECT_NE(kv4cpldb::BuildImage(db, &image).find("more than 419"), std::string::npos);

  // Exactly 419 must still build. That also shows the failure below comes from the phrases and not
  // from the syllables.
  db.readings.resize(419);
  ASSERT_EQ(kv4cpldb::BuildImage(db, &image), "");
  for (int i = 0; i < 256; ++i) {
    std::u16string text = {0x4E00, 0x4E01, (char16_t)(0x4E00 + i % 400), 0x4E02};
    // The third character alone varies, so the 256 four-character phrases are distinct but begin
    // with the same two. Each character has one reading, so no syllables need to be given.
    text[2] = (char16_t)(0x4E00 + i);
    db.phrases.push_back({text, 1, {}});
  }
  EXPECT_NE(kv4cpldb::BuildImage(db, &image).find("more than 255 phrases of 4"), std::string::npos);
}

TEST(CpLdbWriter, SyllableTriesRefuseWhatTheirIndexesCannotHold) {
  // Under each "A" + two letters, that spelling and 26 three-letter tails of its own.
  auto spellings = [](char lastFirst) {
    kv4cpldb::TrieSpellings out;
    for (char p1 = 'a'; p1 <= lastFirst; ++p1) {
      for (char p2 = 'a'; p2 <= 'z'; ++p2) {
        out[{'A', (u8)p1, (u8)p2}] = 100;
        // The tail repeats p1 and p2 after its first letter. This makes the tails of different
        // groups different strings, and as all have three letters none begins another, so no
        // sharing lowers their number.
        for (char t = 'a'; t <= 'z'; ++t) out[{'A', (u8)p1, (u8)p2, (u8)t, (u8)p1, (u8)p2}] = 200;
      }
    }
    return out;
  };
  std::vector<u8> block;
  // 24 x 26 x 26 = 16,224 tails fit the 14-bit tail index; 26 x 26 x 26 = 17,576 do not.
  EXPECT_EQ(kv4cpldb::WriteSyllableTries({{0, spellings('x')}}, &block), "");
  EXPECT_NE(kv4cpldb::WriteSyllableTries({{0, spellings('z')}}, &block).find("more tails"),
            std::string::npos);

  // Each row breaks one rule. The spelling "A" is valid for kind 0 and fails for kind 1, and
  // 0x1000 is the first score that needs a 13th bit.
  const struct {
    u8 kind;
    std::vector<u8> spelling;
    u16 score;
    const char *expected;
  } cases[] = {
      {1, {'A'}, 1, "no storage code"},  // a pinyin letter in a bopomofo trie
      {0, {200}, 1, "no storage code"},  // beyond 7 bits
      {0, {'A'}, 0x1000, "12 bits"},
      {0, {}, 1, "empty spelling"},
  };
  for (const auto &c : cases) {
    EXPECT_NE(
        kv4cpldb::WriteSyllableTries({{c.kind, {{c.spelling, c.score}}}}, &block).find(c.expected),
        std::string::npos)
        << c.expected;
  }
}

TEST(CpLdbWriter, TailsThatBeginLongerTailsShareTheirBytes) {
  // Below "A" the endings "bcd" and "bc" (after "Ax" and "Ay"): one tail string.
  kv4cpldb::TrieSpellings spellings = {{{'A', 'x', 'b', 'c', 'd'}, 10},
                                       {{'A', 'y', 'b', 'c'}, 20},
                                       {{'A', 'x'}, 30},
                                       {{'A', 'y'}, 40}};
  std::vector<u8> block;
  ASSERT_EQ(kv4cpldb::WriteSyllableTries({{0, spellings}}, &block), "");
  u32 section = 6;
  // The lengths of the first part and of the tail strings are read from the section's fields at 8
  // and 12. The data starts 20 bytes into the section, with the tails directly behind the first
  // part.
  u32 trie = HeaderOffset(block, section + 8);
  u32 tails = HeaderOffset(block, section + 12);
  // "bc" begins "bcd" and reuses its first bytes, so three bytes are stored in place of five.
  EXPECT_EQ(tails, 3u);
  EXPECT_EQ(
      std::string(block.begin() + section + 20 + trie, block.begin() + section + 20 + trie + tails),
      "bcd");
  u32 subtree = section + 20 + trie + tails;
  // The subtree part opens with a count and that many four-byte values, which are skipped here.
  // The word behind them must be 1, as both endings start at the same byte.
  u32 offsets = subtree + 4 + 4 * HeaderOffset(block, subtree);
  EXPECT_EQ(HeaderOffset(block, offsets), 1u);
}
