// Symbol matching and path scores of the segmentation: the log table, weight totals and the
// index of a match, fuzzy initials, the bpmf and double-pinyin forms, which symbols are
// phonetic, where tones may stand, and spellings against the typed symbols.
#include "chinese/methods/cs_matching.h"

#include <gtest/gtest.h>

#include "cs_fixture.h"

// Index 0 is a floor far below the rest, -5000 against -1380 at index 1. With those two values
// pinned, the loop can start at 2 and still prove that no entry falls below the one before it.
TEST(CsPathScore, LogTableEntries) {
  EXPECT_EQ(LX5_CS_LogTable[0], -5000);
  EXPECT_EQ(LX5_CS_LogTable[1], -1380);
  EXPECT_EQ(LX5_CS_LogTable[128], -171);
  EXPECT_EQ(LX5_CS_LogTable[254], 0);
  EXPECT_EQ(LX5_CS_LogTable[255], 0);
  for (int i = 2; i < 256; ++i) EXPECT_GE(LX5_CS_LogTable[i], LX5_CS_LogTable[i - 1]) << i;
}

// The order of calls matters: the totals are first written into the record by symbol position, and
// _LX5_CS_LogScore then divides the weight matched at each position by the total at that same
// position. The lower part of the test overwrites single totals to reach the special cases.
TEST(CsPathScore, WeightTotalsAndTheIndexOfAMatch) {
  CpEngine e;
  ASSERT_EQ(e.Start(), LX5_OK);
  LX5CPEngineRecord *rec = e.rec();
  // Alternative 0 of weight 10 counts 31, alternative 1 of weight 6 counts 6: total 37.
  LX5Symb twoAlts = Key({{u"a", 10}, {u"b", 6}});
  // A key spilling over 16 characters into an alternative of the same weight counts once;
  // a fourth alternative never counts.
  LX5Symb spilled = Key({{u"abcdefghijklmnop", 10}, {u"q", 10}});
  // The fourth weight is large so that counting it would show: the total wanted is 31 + 6 + 4 =
  // 41, not 241.
  LX5Symb four = Key({{u"a", 10}, {u"b", 6}, {u"c", 4}, {u"d", 200}});
  std::vector<LX5Symb> symbs = {twoAlts, spilled, four, DelimiterKey(), Key({{u"x", 5}}, 'x')};
  _LX5_CS_SetSymbolWeightTotals(rec->symbWeightTotals, symbs.data(), (u8)symbs.size());
  EXPECT_EQ(rec->symbWeightTotals[0], 37);
  EXPECT_EQ(rec->symbWeightTotals[1], 31);
  EXPECT_EQ(rec->symbWeightTotals[2], 31 + 6 + 4);
  // 255 as a total marks a position with nothing to weigh, and _LX5_CS_LogScore passes over it.
  // The locked x gets it too, although its only alternative has weight 5.
  EXPECT_EQ(rec->symbWeightTotals[3], 255);
  EXPECT_EQ(rec->symbWeightTotals[4], 255);

  // These weights are on the same scale as the totals: 31 for a and 6 for b add up to the 37
  // above. A character on no alternative gives 0, and a locked symbol gives 255 for its locked
  // character.
  EXPECT_EQ(_LX5_CS_AltWeight(twoAlts, 'b'), 6);
  EXPECT_EQ(_LX5_CS_AltWeight(twoAlts, 'a'), 31);
  EXPECT_EQ(_LX5_CS_AltWeight(twoAlts, 'z'), 0);
  EXPECT_EQ(_LX5_CS_AltWeight(symbs[4], 'x'), 255);

  // (6 x 255 + 18) / 37 = 41 and (31 x 255 + 18) / 37 = 214.
  u16 onAlt1 = 6, onAlt0 = 31;
  // Adding 18, half of 37, rounds to the nearest index: 31 x 255 / 37 is 213.6 and would be cut to
  // 213 without it. The table value is then multiplied by 4.
  EXPECT_EQ(_LX5_CS_LogScore(rec, &onAlt1, 1), 4 * LX5_CS_LogTable[41]);
  EXPECT_EQ(_LX5_CS_LogScore(rec, &onAlt0, 1), 4 * LX5_CS_LogTable[214]);
  // A delimiter or locked symbol adds nothing; index 0 counts as 1.
  rec->symbWeightTotals[1] = 255;
  u16 values[] = {31, 255, 0};
  rec->symbWeightTotals[2] = 1000;
  // Position 0 gives index 214, position 1 is passed over, and position 2 has 0 of 1000, which is
  // index 0 raised to 1. That costs 4 x -1380 = -5520; reading entry 0 would cost -20000 and drown
  // the rest of the path.
  EXPECT_EQ(_LX5_CS_LogScore(rec, values, 3), 4 * (LX5_CS_LogTable[214] + LX5_CS_LogTable[1]));
}

// Each pair has its own mask bit: 0x08 joins N and L, 0x10 joins R and L, 0x20 joins F and H.
// Pairs do not chain, so with 0x18 N and R stay apart although both equal L. A letter equals
// itself under any mask tried, while letters outside F to R find no partner.
TEST(CsMatching, FuzzyInitialsComeFromTheTableOfFToR) {
  const struct {
    u16 mask;
    u8 a, b;
    bool equal;
  } cases[] = {
      {0, 'N', 'L', false},    {0x08, 'N', 'L', true},  {0x08, 'L', 'N', true},
      {0x10, 'R', 'L', true},  {0x10, 'N', 'L', false}, {0x18, 'N', 'R', false},
      {0x20, 'F', 'H', true},  {0x20, 'H', 'F', true},  {0x38, 'N', 'N', true},
      {0x38, 'Z', 'Z', true},  {0x38, 'Z', 'C', false}, {0x38, 'E', 'F', false},
      {0x01, 'S', 'T', false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(LX5_CP_SymbMohuEqual(c.mask, c.a, c.b), c.equal) << c.mask << " " << c.a << c.b;
  }
}

TEST(CsMatching, SpellingSymbolsAgainstTypedSymbols) {
  // The two letters sit on one key so that the weight shows which alternative matched: l, the
  // first, would give 31, and n gives 6.
  const LX5Symb ln = Key({{u"l", 10}, {u"n", 6}});
  const struct {
    const char *what;
    u32 mode;
    u16 mask;
    // The spelling's code, not the key's character. In double pinyin the key holds 0xF200 plus the
    // code, so 0xF249 is 73 and 0xF265 is 101. In bpmf one key serves two codes, 128 as a letter
    // and 192 as a syllable start, until a lock settles which one it is.
    u8 symbol;
    LX5Symb symb;
    // The symbol actually found on the key, or 0 for no match. With a fuzzy pair it differs from
    // the one asked for: N on a key holding only l returns L, so the caller learns what was typed.
    u8 result;
    // The weight for the path score. 255 stands both for a locked symbol and for no match, so only
    // the result tells those two apart.
    u16 value;
  } cases[] = {
      {"pinyin initial on its key", LX5CPModePinyin, 0, 'N', ln, 'N', 6},
      {"n/l: N matches L and records it", LX5CPModePinyin, 0x08, 'N', Key({{u"l", 10}}), 'L', 31},
      {"n/l and r/l: N never matches R", LX5CPModePinyin, 0x18, 'N', Key({{u"r", 10}}), 0, 255},
      {"locked initial with a pair", LX5CPModePinyin, 0x08, 'N', Key({{u"l", 10}}, 'L'), 'L', 255},
      {"locked initial without pairs", LX5CPModePinyin, 0, 'N', Key({{u"l", 10}}, 'L'), 0, 255},
      {"a letter inside a syllable", LX5CPModePinyin, 0x08, 'n', ln, 'n', 6},
      {"no fuzzy letters inside a syllable", LX5CPModePinyin, 0x08, 'n', Key({{u"l", 10}}), 0, 255},
      {"bpmf letter on its key", LX5CPModeBpmf, 0, 128, Key({{u"\u3105", 10}}), 128, 31},
      {"bpmf start on the same key", LX5CPModeBpmf, 0, 192, Key({{u"\u3105", 10}}), 192, 31},
      {"bpmf locked as a letter", LX5CPModeBpmf, 0, 128, Key({}, 0x3105), 128, 255},
      {"bpmf locked as a letter is no start", LX5CPModeBpmf, 0, 192, Key({}, 0x3105), 0, 255},
      {"bpmf locked as a start", LX5CPModeBpmf, 0, 192, Key({}, 0xF205), 192, 255},
      {"bpmf locked as a start is no letter", LX5CPModeBpmf, 0, 128, Key({}, 0xF205), 0, 255},
      {"double-pinyin code on its key", LX5CPModeDoublePinyin, 0, 73, Key({{u"\uF249", 10}}), 73,
       31},
      {"double-pinyin locked key", LX5CPModeDoublePinyin, 0, 101, Key({}, 0xF265), 101, 255},
      {"double-pinyin other key", LX5CPModeDoublePinyin, 0, 101, Key({}, 0xF264), 0, 255},
      {"a delimiter", LX5CPModePinyin, 0, '\'', DelimiterKey(), '\'', 10},
  };
  for (const auto &c : cases) {
    // Starting at 0 shows that a failed match writes its 255 itself.
    u16 value = 0;
    EXPECT_EQ(_LX5_CS_MatchSymbol(c.mode, c.mask, c.symbol, c.symb, &value), c.result) << c.what;
    EXPECT_EQ(value, c.value) << c.what;
  }
}

TEST(CsMatching, PinyinInitialsOnDoublePinyinKeys) {
  // Code 73 is "Zh", code 74 the empty initial "*".
  u16 value = 0;
  // The letter is compared with the initial that the key's code stands for, not with the key's
  // character. Z therefore fits code 73, and the weight is taken from the alternative as usual, 31
  // for a first one of weight 10.
  EXPECT_EQ(_LX5_CS_MatchDoublePinyinLetter('Z', Key({{u"\uF249", 10}}), &value), 'Z');
  EXPECT_EQ(value, 31);
  EXPECT_EQ(_LX5_CS_MatchDoublePinyinLetter('A', Key({{u"\uF24A", 10}}), &value), 'A');
  EXPECT_EQ(_LX5_CS_MatchDoublePinyinLetter('A', Key({{u"\uF230", 10}}), &value), 0);
  // A plain z is no double-pinyin code, so it does not match even though the letter is the same.
  EXPECT_EQ(_LX5_CS_MatchDoublePinyinLetter('Z', Key({{u"z", 10}}), &value), 0);
  EXPECT_EQ(_LX5_CS_MatchDoublePinyinLetter('Z', Key({}, 0xF249), &value), 'Z');
  EXPECT_EQ(_LX5_CS_MatchDoublePinyinLetter('C', Key({}, 0xF249), &value), 0);
}

// One phonetic character among the first three alternatives is enough. A tone set is stricter: its
// bits and its characters must agree. 0x05 has bits 0 and 2 set, tones 1 and 3, so it needs
// exactly those two marks, together in a single alternative.
TEST(CsInputChecks, WhichSymbolsArePhonetic) {
  const struct {
    const char *what;
    LX5Symb symb;
    bool phonetic;
  } cases[] = {
      {"a letter", Key({{u"x", 3}}), true},
      {"a digit", Key({{u"7", 3}}), true},
      {"a bpmf letter", Key({{u"\u3110", 3}}), true},
      {"a double-pinyin key", Key({{u"\uF260", 3}}), true},
      {"a letter in the third alternative", Key({{u"，", 3}, {u"。", 2}, {u"q", 1}}), true},
      {"only in the fourth", Key({{u"，", 3}, {u"。", 2}, {u"！", 1}, {u"q", 1}}), false},
      {"punctuation", Key({{u"，", 3}}), false},
      {"a delimiter", DelimiterKey(), true},
      {"tones 1 and 3 with their two characters", ToneKey(0x05), true},
      {"tones 1 and 3 with one character", Key({{u"\u00B1", 100}}, 0x05), false},
      {"tones 1 and 3 with a third character", Key({{u"\u00B1\u00B3\u00B2", 100}}, 0x05), false},
      {"a tone in two alternatives", Key({{u"\u00B1", 100}, {u"\u00B3", 90}}, 0x05), false},
  };
  for (const auto &c : cases) EXPECT_EQ(_LX5_CS_SymbolIsPhonetic(c.symb), c.phonetic) << c.what;
  std::vector<LX5Symb> input = Keys("xi'an");
  EXPECT_TRUE(_LX5_CS_InputIsPhonetic(input.data(), (u8)input.size()));
  // A single symbol that is not phonetic spoils the whole input, even at its end after five good
  // ones.
  input.push_back(Key({{u"，", 3}}));
  EXPECT_FALSE(_LX5_CS_InputIsPhonetic(input.data(), (u8)input.size()));
}

// Every stretch that ends in a tone must hold exactly one syllable start. "Ni0Hao0" has N before
// the first tone and H before the second; "NiHao0" has two starts before its tone, and "Ni0ao0"
// has none before its second.
TEST(CsInputChecks, TonesStandAfterTheirSyllables) {
  CpEngine e;
  ASSERT_EQ(e.Start(), LX5_OK);
  LX5WordSymbInfo *info = e.symb.get();
  // Locked units; 0 is a tone set, upper case a syllable start; a plain symbol is unlocked.
  auto input = [&](std::u16string units, std::vector<u8> tones) {
    ASSERT_EQ(LX5ClearAllSymbs(info), LX5_OK);
    size_t tone = 0;
    for (char16_t u : units) {
      // A tone position is added as a plain x first, so that the symbol exists in the list, and is
      // then overwritten as a whole by the tone key. Tones are taken in the order of the zeros, so
      // a case needs one tone for each zero.
      ASSERT_EQ(LX5AddExplicitSymb(info, u == '0' ? u'x' : u, 0, 0, 255), LX5_OK);
      LX5Symb &symb = info->symbs[info->symbCount - 1];
      if (u == '0') {
        symb = ToneKey(tones[tone++]);
      } else if (u != 'q') {
        symb.lockedChar = u;
      }
    }
  };
  const struct {
    std::u16string units;
    std::vector<u8> tones;
    bool valid;
    u8 toneCount;
  } cases[] = {
      {u"Ni0Hao0", {0x04, 0x08}, true, 2},
      {u"NiHao0", {0x04}, false, 0},  // two syllable starts before the first tone
      {u"Ni0ao0", {0x04, 0x08}, false, 0},
      {u"Ni0q0", {0x04, 0x08}, false, 0},  // a tone after a symbol typed afresh
      {u"Ni0qq", {0x04}, true, 1},
      {u"qqq", {}, true, 0},
  };
  for (const auto &c : cases) {
    input(c.units, c.tones);
    // 99 is no count a case expects, so a valid input that leaves the count unwritten fails.
    u8 toneCount = 99;
    EXPECT_EQ(LX5_CP_IsValidWSITone(info, &toneCount), c.valid) << (int)c.units.size();
    if (c.valid) {
      EXPECT_EQ(toneCount, c.toneCount);
    }
  }

  // What follows the last tone loses its lock and is marked for the Chinese engine only.
  input(u"Ni0Ha", {0x04});
  // Set by hand so that the clearing can be seen. The flags of symbols 3 and 4, H and a, are
  // zeroed for the same reason: a 1 found afterwards comes from the check itself.
  info->symbs[4].lockEnd = 1;
  e.rec()->changeFlags.symbLocked[3] = 0;
  e.rec()->changeFlags.symbLocked[4] = 0;
  u8 toneCount = 0;
  // The check is not read-only: it changes the symbols and the record's change flags. Symbols up
  // to the last tone, here index 2, keep their locks.
  ASSERT_TRUE(LX5_CP_IsValidWSITone(info, &toneCount));
  EXPECT_EQ(info->symbs[2].lockedChar, 0x04);
  EXPECT_EQ(info->symbs[3].lockedChar, 0);
  EXPECT_EQ(info->symbs[4].lockedChar, 0);
  EXPECT_EQ(info->symbs[4].lockEnd, 0);
  EXPECT_EQ(e.rec()->changeFlags.symbLocked[3], 1);
  EXPECT_EQ(e.rec()->changeFlags.symbLocked[4], 1);
  EXPECT_EQ(e.rec()->changeFlags.symbLocked[1], 0);
}

TEST(CsInputChecks, SpellingsAgainstTheTypedSymbols) {
  std::vector<LX5Symb> xian = Keys("xian");
  std::vector<LX5Symb> delimited = Keys("xi'an");
  // A tone set holds tone t as bit t - 1, so 0x04 is tone 3. The spelling side writes one resolved
  // tone as 0xB0 plus the tone, hence 0xB3 fits and 0xB1 does not.
  std::vector<LX5Symb> toned = {Key({{u"x", 3}}), Key({{u"i", 3}}), ToneKey(0x04)};
  const struct {
    std::string spelling;
    const std::vector<LX5Symb> *input;
    // Seen from the input: "Xi" uses two of four symbols, so the input is longer; "XiAnX" wants a
    // fifth, so it is short. "~" uses up no symbol, which lets the five codes of "Xi~An" fit four
    // keys exactly.
    u8 fit;
  } cases[] = {
      {"Xi~An", &xian, LX5CSFitExact},     {"Xian", &xian, LX5CSFitExact},
      {"Xi", &xian, LX5CSFitLonger},       {"XiAnX", &xian, LX5CSFitShort},
      {"Xi~an", &xian, LX5CSFitNone},  // a segment starts with a syllable start
      {"Xa", &xian, LX5CSFitNone},         {"Xi'An", &delimited, LX5CSFitExact},
      {"Xi'an", &delimited, LX5CSFitNone}, {"XiAn", &delimited, LX5CSFitNone},
      {"Xi\xB3", &toned, LX5CSFitExact},  // tone mark 3 on a tone set holding 3
      {"Xi\xB1", &toned, LX5CSFitNone},
  };
  for (const auto &c : cases) {
    std::vector<u8> spelling = Symbols(c.spelling);
    EXPECT_EQ(_LX5_CS_SpellFitsInput(LX5CPModePinyin, spelling.data(), (u8)spelling.size(),
                                     c.input->data(), (u8)c.input->size()),
              c.fit)
        << c.spelling;
  }
}

TEST(CsInputChecks, CorrectedSymbolsAndWholeInputReadings) {
  CpEngine e;
  ASSERT_EQ(e.Start(), LX5_OK);
  e.rec()->inputMode = LX5CPModePinyin;
  // x typed on a key whose first alternative is x and second c.
  std::vector<LX5Symb> keys = {Key({{u"x", 10}, {u"c", 6}}), Key({{u"i", 10}}), Key({{u"a", 10}}),
                               Key({{u"n", 10}}), DelimiterKey()};
  auto count = [&](const std::string &text, u8 *matched) {
    std::vector<u8> spelling = Symbols(text);
    // The return value counts symbols that are not the first choice of their key, and matched
    // counts those that are. A delimiter read on a delimiter is in neither: "Xian'" gives 0 and 4
    // for five symbols.
    return LX5_CP_RegionalCorrectedCount(e.rec(), spelling.data(), (u8)spelling.size(), keys.data(),
                                         (u8)keys.size(), matched);
  };
  u8 matched = 0;
  EXPECT_EQ(count("Xian'", &matched), 0);
  EXPECT_EQ(matched, 4);
  EXPECT_EQ(count("Ci~An", &matched), 1);  // "~" takes no symbol
  EXPECT_EQ(matched, 3);
  EXPECT_EQ(count("Xia\x04", &matched), 1);  // a tone where no tone was typed
  EXPECT_EQ(count("CiAnX", &matched), 2);    // "X" on the delimiter

  auto plausible = [&](const std::string &text) {
    std::vector<u8> spelling = Symbols(text);
    return _LX5_CS_PrefixKeysPlausible(e.rec(), spelling.data(), (u8)spelling.size(), keys.data(),
                                       (u8)keys.size());
  };
  EXPECT_TRUE(plausible("C"));
  EXPECT_TRUE(plausible("Cian"));  // one syllable: kept whatever its keys
  EXPECT_TRUE(plausible("CiAn"));  // 3 on their keys, 1 corrected
  // The lambda holds the keys by reference, so the same spelling now gets another answer: i and A
  // have slipped to second alternatives, as C was before, and only n is still a first choice.
  keys[1] = Key({{u"u", 10}, {u"i", 6}});
  keys[2] = Key({{u"s", 10}, {u"a", 6}});
  EXPECT_FALSE(plausible("CiAn"));  // 1 on its key, 3 corrected

  // The whole buffer, a trailing delimiter aside, read without corrections.
  Type(e, u"xian");
  // No keys are passed here: the input is what Type has put into the record, not the vector used
  // above.
  auto whole = [&](const std::string &text) {
    std::vector<u8> spelling = Symbols(text);
    return _LX5_CS_WholeInputExact(e.rec(), spelling.data(), (u8)spelling.size());
  };
  EXPECT_TRUE(whole("Xian"));
  EXPECT_FALSE(whole("Xia"));
  Type(e, u"'");
  EXPECT_TRUE(whole("Xian"));
  EXPECT_FALSE(whole("Xiao"));
}

TEST(CsSpellingShape, StartsInitialsAndStrippedSpellings) {
  std::vector<u8> xian = Symbols("Xi'An");
  EXPECT_EQ(_LX5_CS_SyllableStartCount(LX5CPModePinyin, xian.data(), (u8)xian.size()), 2);
  EXPECT_EQ(_LX5_CS_FirstSyllableStart(LX5CPModePinyin, xian.data() + 1, 4), 2);
  // With no start in the range the length comes back, here 1, so a caller can take the result as
  // the end of the syllable. In the line before, the 2 is counted from the pointer passed in, not
  // from the start of the spelling.
  EXPECT_EQ(_LX5_CS_FirstSyllableStart(LX5CPModePinyin, xian.data() + 1, 1), 1);
  std::vector<u8> bpmf = BpmfSymbols(u"ㄒㄧㄢ");
  EXPECT_EQ(_LX5_CS_SyllableStartCount(LX5CPModeBpmf, bpmf.data(), (u8)bpmf.size()), 1);
  // Which codes are starts depends on the mode: the bpmf codes that hold one start hold none when
  // read as pinyin.
  EXPECT_EQ(_LX5_CS_SyllableStartCount(LX5CPModePinyin, bpmf.data(), (u8)bpmf.size()), 0);

  std::vector<u8> initials = Symbols("ZhX'\xB1");
  // "Zh" passes as one initial although h is lower case, and delimiters and tone marks are
  // ignored. The a of "Zha" is enough to fail.
  EXPECT_TRUE(_LX5_CS_IsInitialsOnly(LX5CPModePinyin, initials.data(), (u8)initials.size()));
  EXPECT_FALSE(_LX5_CS_IsInitialsOnly(LX5CPModeBpmf, initials.data(), (u8)initials.size()));
  std::vector<u8> zha = Symbols("Zha");
  EXPECT_FALSE(_LX5_CS_IsInitialsOnly(LX5CPModePinyin, zha.data(), 3));

  std::vector<u8> marked = Symbols("Ni\x04'Hao\xB3");
  u8 out[16];
  // Both forms of a tone go, the typed set 0x04 and the resolved mark 0xB3, along with the
  // delimiter. Case stays, so the syllable starts can still be found.
  u8 n = _LX5_CS_StripSpelling(out, marked.data(), (u8)marked.size());
  EXPECT_EQ(std::string(out, out + n), "NiHao");
}
