// Spellings between their internal symbols and public units, and double pinyin: the code
// texts, the conversions both ways, validity, and the public conversion to pinyin.
#include <cstring>

#include "cp_phonetic_fixture.h"

namespace {

// Feeds literal code lists through the converters and compares the results with hand-worked codes
// and units. The table, conversion and validity tests need no engine, while the public conversion
// refuses until a database is open. The last two tests open one and then write inputMode directly,
// because the same internal code stands for different units in different modes. Spelling and Codes
// go by the length byte, so results compare as plain vectors.
LX5CPSpelling Spelling(const std::vector<u8> &codes) {
  LX5CPSpelling spelling;
  spelling.length = (u8)codes.size();
  for (size_t i = 0; i < codes.size(); ++i) spelling.codes[i] = codes[i];
  return spelling;
}

// A temporary spelling as an argument.
const LX5CPSpelling *In(const LX5CPSpelling &spelling) { return &spelling; }

std::vector<u8> Codes(const LX5CPSpelling &spelling) {
  return std::vector<u8>(spelling.codes, spelling.codes + spelling.length);
}

// Double pinyin keys: U+F200 + code.
char16_t Key(u8 code) { return (char16_t)(0xF200 + code); }

}  // namespace

TEST(CpDoublePinyin, CodesNameTheirTextsInAscendingLists) {
  const struct {
    u8 code;
    const char *text;
  } named[] = {{48, "A"}, {51, "Ch"}, {67, "Sh"},   {73, "Zh"}, {74, "*"},
               {80, "a"}, {89, "er"}, {98, "iong"}, {112, "v"}, {113, "ve"}};
  for (const auto &n : named) {
    ASSERT_NE(LX5_CP_DoublePinyinInternalToPinyin(n.code), nullptr) << (int)n.code;
    EXPECT_STREQ(LX5_CP_DoublePinyinInternalToPinyin(n.code), n.text);
  }
  // These lie just outside the two ranges: 47 and 75 around 48 to 74, 79 and 114 around 80 to 113.
  // They must give null, not a neighbour's text.
  for (u8 code : {47, 75, 79, 114}) EXPECT_EQ(LX5_CP_DoublePinyinInternalToPinyin(code), nullptr);
  // The searches depend on the order: initials 48-73 ascend, then "*"; finals 80-113 ascend.
  for (u8 code = 49; code < 74; ++code) {
    // Strict less-than also rules out two codes with the same text. The loop stops at 73 because
    // "*" sorts before the letters in ASCII, so comparing "Zh" with code 74 would fail.
    EXPECT_LT(std::strcmp(LX5_CP_DoublePinyinInternalToPinyin(code - 1),
                          LX5_CP_DoublePinyinInternalToPinyin(code)),
              0)
        << (int)code;
  }
  for (u8 code = 81; code <= 113; ++code) {
    EXPECT_LT(std::strcmp(LX5_CP_DoublePinyinInternalToPinyin(code - 1),
                          LX5_CP_DoublePinyinInternalToPinyin(code)),
              0)
        << (int)code;
  }
}

TEST(CpDoublePinyin, PinyinSpellingsConvertBothWays) {
  const struct {
    const char *pinyin;
    // ZhongGuo splits into Zh 73, ong 101, G 55 and uo 111. A syllable without initial gets 74 in
    // front, so "Er" is 74 89 and the way back must restore the capital. Codes 1 and 39 pass
    // through unchanged.
    std::vector<u8> codes;
  } cases[] = {
      {"ZhongGuo", {73, 101, 55, 111}},
      {"Zhong\x01'Guo", {73, 101, 1, 39, 55, 111}},
      {"Er", {74, 89}},
      {"AnOu", {74, 82, 74, 102}},
      {"Zh", {73}},
      {"LveXi", {59, 113, 70, 90}},
  };
  for (const auto &c : cases) {
    LX5CPSpelling out;
    ASSERT_TRUE(LX5_CP_PinyinToDoublePinyinInternalSpell(In(Spelling(Symbols(c.pinyin))), &out))
        << c.pinyin;
    EXPECT_EQ(Codes(out), c.codes) << c.pinyin;
    ASSERT_TRUE(LX5_CP_DoublePinyinInternalSpellToPinyinSpell(In(Spelling(c.codes)), &out));
    EXPECT_EQ(Codes(out), Symbols(c.pinyin));
  }
  LX5CPSpelling out;
  for (const char *bad : {"Xyz", "Gx", "Iu"}) {
    EXPECT_FALSE(LX5_CP_PinyinToDoublePinyinInternalSpell(In(Spelling(Symbols(bad))), &out)) << bad;
  }
  // The syllable without initial: before a final it starts the syllable, at the end it is
  // "*", before anything else it is wrong.
  ASSERT_TRUE(LX5_CP_DoublePinyinInternalSpellToPinyinSpell(In(Spelling({73, 101, 74})), &out));
  EXPECT_EQ(Codes(out), Symbols("Zhong*"));
  u8 position = 0;
  ASSERT_TRUE(LX5_CP_PinyinSpellContainsDoublePinyinToneless(&out, &position));
  EXPECT_EQ(position, 5);
  EXPECT_FALSE(
      LX5_CP_PinyinSpellContainsDoublePinyinToneless(In(Spelling(Symbols("Zi"))), &position));
  EXPECT_FALSE(LX5_CP_DoublePinyinInternalSpellToPinyinSpell(In(Spelling({74, 73})), &out));
  // A pinyin spelling longer than 224 symbols does not fit.
  std::vector<u8> many;
  // 75 pairs are 150 codes, which fit a spelling, but each pair becomes five symbols, 375 in all,
  // so it is the output that is too long.
  for (int i = 0; i < 75; ++i) many.insert(many.end(), {73, 101});  // "Zhong" each
  EXPECT_FALSE(LX5_CP_DoublePinyinInternalSpellToPinyinSpell(In(Spelling(many)), &out));
}

// An initial followed directly by another has no final, so 73 55 111 is refused, while 73 126 55
// 111 passes because the delimiter separates the two. An empty spelling is invalid with either
// flag.
TEST(CpDoublePinyin, ValiditySeesInitialsInARow) {
  const struct {
    std::vector<u8> codes;
    bool valid;
    // Expected when the flag is true: 73 101 55 ends in the bare initial 55 and is refused only
    // then.
    bool validWithoutTrailingInitial;
  } cases[] = {
      {{}, false, false},           {{73, 101}, true, true},
      {{73, 101, 55}, true, false}, {{73, 55, 111}, false, false},
      {{80}, true, true},           {{73, 126, 55, 111}, true, true},
  };
  for (const auto &c : cases) {
    std::u16string external;
    for (u8 code : c.codes) external += code == 126 ? u'_' : Key(code);
    for (bool flag : {false, true}) {
      bool expected = flag ? c.validWithoutTrailingInitial : c.valid;
      EXPECT_EQ(LX5_CP_DoublePinyinIsValidInternalSpell(c.codes.data(), (u8)c.codes.size(), flag),
                expected);
      EXPECT_EQ(LX5_CP_DoublePinyinIsValidExternalSpell((const u16 *)external.data(),
                                                        (u8)external.size(), flag),
                expected);
    }
  }
}

TEST(CpDoublePinyin, ThePublicConversionChecksTheKeys) {
  CpEngine e;
  LX5CPSpell in = Spell({Key(73), Key(101)});
  LX5CPSpell out;
  EXPECT_EQ(LX5CPDoublePinyinToPinyin(e.rec(), &in, &out), LX5_ERR_NOT_INITIALISED);
  ASSERT_EQ(e.Open(BuildImage(SampleDatabase())), LX5_OK);
  // Keys 74 82 give "An", but final 80 alone gives a lower-case "a". A trailing 74 has no letters
  // and stays its own key, 0xF200 + 74 = 0xF24A. Refused are two finals or two initials in a row,
  // and a delimiter that is leading, doubled or set between an initial and its final.
  const struct {
    std::u16string keys;
    LX5STATUS status;
    std::u16string pinyin;
  } cases[] = {
      {{Key(73), Key(101)}, LX5_OK, u"Zhong"},
      {{Key(73), Key(101), u'_', Key(55), Key(111)}, LX5_OK, u"Zhong_Guo"},
      {{Key(80)}, LX5_OK, u"a"},
      {{Key(74), Key(82)}, LX5_OK, u"An"},
      {{Key(73), Key(101), Key(74)}, LX5_OK, {u'Z', u'h', u'o', u'n', u'g', 0xF24A}},
      {{Key(80), Key(81)}, LX5_ERR_INPUT_INVALID, u""},
      {{Key(73), Key(55)}, LX5_ERR_INPUT_INVALID, u""},
      {{u'_', Key(73), Key(101)}, LX5_ERR_INPUT_INVALID, u""},
      {{Key(73), u'_', Key(101)}, LX5_ERR_INPUT_INVALID, u""},
      {{Key(73), Key(101), u'_', u'_', Key(55)}, LX5_ERR_INPUT_INVALID, u""},
      {{Key(73), u'o'}, LX5_ERR_INPUT_INVALID, u""},
      {{Key(74), Key(55)}, LX5_ERR_INPUT_INVALID, u""},  // no final after "*"
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    in = Spell(cases[i].keys);
    out.length = 0;
    EXPECT_EQ(LX5CPDoublePinyinToPinyin(e.rec(), &in, &out), cases[i].status) << "case " << i;
    if (cases[i].status == LX5_OK) {
      EXPECT_EQ(Units(out), cases[i].pinyin) << "case " << i;
    }
  }
  in.length = 225;
  EXPECT_EQ(LX5CPDoublePinyinToPinyin(e.rec(), &in, &out), LX5_ERR_PARAM);
  EXPECT_EQ(LX5CPDoublePinyinToPinyin(e.rec(), nullptr, &out), LX5_ERR_PARAM);
  EXPECT_EQ(LX5CPDoublePinyinToPinyin(e.rec(), &in, nullptr), LX5_ERR_PARAM);
}

TEST(CpSpellCodes, SymbolsBecomeTheUnitsOfTheirModeAndBack) {
  CpEngine e;
  ASSERT_EQ(e.Open(BuildImage(SampleDatabase(Spellings::Both))), LX5_OK);
  // In Bpmf mode 128 to 164 and 192 to 228 each span 36, as do 0x3105 to 0x3129 and 0xF205 to
  // 0xF229. In double pinyin the unit is 0xF200 + code, which keeps final 95 apart from the public
  // "_", whose own value is 95.
  const struct {
    u32 mode;
    u8 code;
    u16 unit;
  } cases[] = {
      {LX5CPModePinyin, 'Z', 'Z'},
      {LX5CPModePinyin, 'h', 'h'},
      {LX5CPModePinyin, 39, 39},
      {LX5CPModePinyin, 3, 3},      // a tone set
      {LX5CPModePinyin, 179, 179},  // a resolved tone
      {LX5CPModePinyin, 126, '_'},
      {LX5CPModeBpmf, 128, 0x3105},
      {LX5CPModeBpmf, 164, 0x3129},
      {LX5CPModeBpmf, 192, 0xF205},
      {LX5CPModeBpmf, 228, 0xF229},
      {LX5CPModeBpmf, 126, '_'},
      {LX5CPModeDoublePinyin, 48, 0xF230},
      {LX5CPModeDoublePinyin, 74, 0xF24A},
      {LX5CPModeDoublePinyin, 95, 0xF25F},  // the final "ie", not the delimiter
      {LX5CPModeDoublePinyin, 113, 0xF271},
      {LX5CPModeDoublePinyin, 126, '_'},
  };
  for (const auto &c : cases) {
    // Both converters take the mode from the record, so writing the field is enough to switch
    // them.
    e.rec()->inputMode = c.mode;
    EXPECT_EQ(LX5_CP_InternalSpellCodeToExternal(e.rec(), c.code), c.unit) << (int)c.code;
    EXPECT_EQ(LX5_CP_ExternalSpellCodeToInternal(e.rec(), c.unit), c.code) << c.unit;
  }
  // "~" typed as such stays "~"; the stroke component shows as the current one.
  EXPECT_EQ(LX5_CP_ExternalSpellCodeToInternal(e.rec(), u'~'), 126);
  // Code 246 has no fixed unit: it is read from strokeKeys, here even with the mode left at double
  // pinyin by the loop.
  e.rec()->strokeKeys.componentCode = 0xE001;
  EXPECT_EQ(LX5_CP_InternalSpellCodeToExternal(e.rec(), 246), 0xE001);
}

TEST(CpSpellCodes, WholeSpellingsInTheirModes) {
  CpEngine e;
  ASSERT_EQ(e.Open(BuildImage(SampleDatabase(Spellings::Both))), LX5_OK);
  LX5CPSpell out;
  e.rec()->inputMode = LX5CPModePinyin;
  LX5_CP_ToExternalSpellInfo(e.rec(), In(Spelling(Symbols("Zhong~Guo\xB2"))), &out);
  EXPECT_EQ(Units(out), u"Zhong_Guo\u00B2");
  e.rec()->inputMode = LX5CPModeBpmf;
  // Only the first symbol moves to the other range: ㄓ is 0x3113, 14 past 0x3105, and becomes
  // 0xF213, 14 past 0xF205.
  LX5_CP_ToExternalSpellInfo(e.rec(), In(Spelling(BpmfSymbols(u"ㄓㄨㄥ"))), &out);
  EXPECT_EQ(Units(out), u"\uF213ㄨㄥ");
  // Two bytes starting with 0 come out as they are.
  LX5_CP_ToExternalSpellInfo(e.rec(), In(Spelling({0, 200})), &out);
  EXPECT_EQ(Units(out), std::u16string({0, 200}));
  // A stroke spelling: its header names the component, the keys follow its bytes.
  e.rec()->inputMode = LX5CPModeStroke;
  // The first byte counts the component's strokes and the next two hold its code, high byte first.
  // The keys start after the four-byte header and those strokes, so the count 2 skips both 9s. In
  // the next spelling the count is 0 and no component is named, so 3 and 4 follow the header
  // directly.
  LX5_CP_ToExternalSpellInfo(e.rec(), In(Spelling({2, 0xE0, 0x01, 0, 9, 9, 1, 2})), &out);
  EXPECT_EQ(Units(out), std::u16string({0xE001, 1, 2}));
  LX5_CP_ToExternalSpellInfo(e.rec(), In(Spelling({0, 0, 0, 0, 3, 4})), &out);
  EXPECT_EQ(Units(out), std::u16string({3, 4}));
  LX5_CP_ToExternalSpellInfo(e.rec(), In(Spelling({})), &out);
  EXPECT_EQ(out.length, 0);
}
