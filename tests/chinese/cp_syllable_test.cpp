// Syllable codes and the way from syllables to PID ranges: the code tables, prefix and
// exact searches, BID runs of a database with both blocks, fuzzy variants, the final rule
// and the double-pinyin split, and from PIDs back to syllables.
#include "cp_phonetic_fixture.h"

namespace {

// Returns the code and hands the mask back through the pointer. The code starts at 0, so a test
// that expects LX5CPInvalidCode shows that the encoder writes it on bad input instead of leaving
// the variable alone.
u32 PinyinCode(const std::string &text, u32 *mask) {
  std::vector<u8> s = Symbols(text);
  u32 code = 0;
  *mask = LX5_CP_PinyinSyllableToBIN(s.data(), (u8)s.size(), &code);
  return code;
}

// Gives an empty string when the PID has no syllable, so a failure can be compared like a normal
// result. Eight bytes are enough: the longest pinyin syllable, such as "Zhuang", has six letters.
std::string SyllableOf(const LX5CPLdbSlot *slot, u16 pid, bool bpmf = false) {
  u8 symbols[8];
  u8 length = 0;
  if (!LX5_CP_PidBidToSyllable(slot, pid, symbols, &length, bpmf)) return "";
  return std::string(symbols, symbols + length);
}

// The range of a syllable, or {} when it has none.
std::vector<u16> RangeOf(const LX5CPLdbSlot *slot, const std::vector<u8> &syllable, bool partial) {
  LX5CPIdRange range;
  if (!LX5_CP_SyllableToPidRange(slot, syllable.data(), (u8)syllable.size(), partial, &range)) {
    return {};
  }
  // The numbers are half-open bounds: exact matches lie in [start, partialStart) and longer
  // syllables with this prefix in [partialStart, end). With "Zhuan" as a prefix {36, 37, 38} means
  // zhuan is 36 and zhuang 37. An exact search puts partialStart and end at the same PID.
  return {range.start, range.partialStart, range.end};
}

// Builds the filter entry of one syllable and lists its ranges in the order the entry holds them.
// The mask selects the fuzzy pairs, while the input mode is read from the engine, so a test has to
// set the mode before it calls this.
std::vector<std::vector<u16>> FilterOf(CpEngine &e, const std::string &syllable, u16 mask,
                                       bool partial) {
  const LX5CPLdbSlot *slot = e.main();
  bool both = slot->pinyinBlock != 0 && slot->bpmfBlock != 0;
  LX5CPSyllableEntry entry;
  std::vector<u8> s = Symbols(syllable);
  // The result is not looked at here. A syllable without a match has to show up as an entry with
  // no ranges, as the exact search for "Zh" expects.
  LX5_CP_SylToFilter(e.rec(), s.data(), (u8)s.size(), slot, mask, true, both, partial, &entry);
  return Ranges(entry);
}

}  // namespace

// A code packs the letters from the top down: first letter at bit 19, the "h" flag at bit 17, the
// next letters at bits 12, 7 and 2, and the final "g" at bit 1. Letters count from a = 1, so
// "Zhuang" uses 26, h, 21, 1, 14, g. Bit 18 is set where the second letter comes after "h", as in
// "Zi" and "Guang".
TEST(CpSyllableCodes, PinyinCodesAndTheirMasks) {
  const struct {
    const char *syllable;
    u32 code;
    // The mask covers the fields from the first letter down to the last one given, so a masked
    // comparison finds the codes with that prefix. "Z" keeps bits 19 to 23 (0xF80000) and "Zh"
    // adds bits 17 and 18 (0xFE0000).
    u32 mask;
  } cases[] = {
      {"Z", 26u << 19, 0xF80000},
      {"Zh", 26u << 19 | 1u << 17, 0xFE0000},
      {"Za", 26u << 19 | 1u << 12, 0xFFF000},
      {"Zi", 26u << 19 | 1u << 18 | 9u << 12, 0xFFF000},
      {"zi", 26u << 19 | 1u << 18 | 9u << 12, 0xFFF000},
      {"Zhuan", 26u << 19 | 1u << 17 | 21u << 12 | 1u << 7 | 14u << 2, 0xFFFFFC},
      {"Zhuang", 26u << 19 | 1u << 17 | 21u << 12 | 1u << 7 | 14u << 2 | 2u, 0xFFFFFE},
      {"Guang", 7u << 19 | 1u << 18 | 21u << 12 | 1u << 7 | 14u << 2 | 2u, 0xFFFFFE},
      {"A", 1u << 19, 0xF80000},
  };
  for (const auto &c : cases) {
    u32 mask = 0;
    EXPECT_EQ(PinyinCode(c.syllable, &mask), c.code) << c.syllable;
    EXPECT_EQ(mask, c.mask) << c.syllable;
  }
  // Six letters need the "h"; a letter after the slots must be a final "g".
  for (const char *bad : {"", "Guanga", "Zhuanh", "Zhuangg", "ZH", "Z1", "Zi'"}) {
    // Starts at 1 so that the check for 0 below proves the failing call clears the mask.
    u32 mask = 1;
    EXPECT_EQ(PinyinCode(bad, &mask), LX5CPInvalidCode) << bad;
    EXPECT_EQ(mask, 0u) << bad;
  }
  // Every syllable decodes to itself, first letter upper-case; codes ascend with the text.
  u32 previous = 0;
  // Taken by value because the first letter is changed below. The input is lower-case, which
  // encodes like the upper-case form but does not decode to it.
  for (std::string syllable : PinyinSyllables()) {
    u32 mask = 0;
    u32 code = PinyinCode(syllable, &mask);
    u8 letters[8];
    u8 length = _LX5_CP_BINToPinyinSyllable(code, letters);
    syllable[0] = (char)(syllable[0] - 'a' + 'A');
    EXPECT_EQ(std::string(letters, letters + length), syllable);
    // This order lets a prefix search return one PID range. It depends on bit 18: without it "zi"
    // would have 9 << 12 below the "h" flag at 1 << 17 and would sort before "zha". The strict
    // comparison also rules out two neighbouring syllables with the same code.
    EXPECT_GT(code, previous) << syllable;
    previous = code;
  }
}

// Bpmf codes have three fields: the first symbol from bit 10, the medial in bits 7 to 9 (ㄧ is 1, ㄨ
// is 2) and the final in bits 1 to 6. A syllable that begins with a medial, such as ㄧㄣ, holds it
// in the first field and leaves the middle one 0.
TEST(CpSyllableCodes, BpmfCodesAndTheirMasks) {
  const struct {
    const char16_t *syllable;
    u32 code;
    // A final brings in the medial bits even when there is no medial. ㄓㄚ has the mask 0xFFFE, so
    // its empty medial must match too and a syllable with ㄨ in between is not taken for it.
    u32 mask;
  } cases[] = {
      {u"ㄓ", 15u << 10, 0xFC00},
      {u"ㄓㄨ", 15u << 10 | 1u << 8, 0xFF80},
      {u"ㄓㄚ", 15u << 10 | 22u << 1, 0xFFFE},
      {u"ㄓㄨㄥ", 15u << 10 | 1u << 8 | 33u << 1, 0xFFFE},
      {u"ㄧㄣ", 35u << 10 | 31u << 1, 0xFFFE},
      {u"ㄋㄧ", 7u << 10 | 1u << 7, 0xFF80},
      {u"ㄩㄥ", 37u << 10 | 33u << 1, 0xFFFE},
  };
  for (const auto &c : cases) {
    std::vector<u8> symbols = BpmfSymbols(c.syllable);
    u32 code = 0;
    EXPECT_EQ(LX5_CP_BpmfSyllableToBIN(symbols.data(), (u8)symbols.size(), &code), c.mask);
    EXPECT_EQ(code, c.code);
    // Decoding gives the start form first and the inner form after it.
    u8 decoded[4];
    u8 length = LX5_CP_BINToBpmfSyllable(code, decoded);
    EXPECT_EQ(std::vector<u8>(decoded, decoded + length), symbols);
    // The inner form counts as the first symbol as well.
    symbols[0] = (u8)(symbols[0] & ~0x40);
    EXPECT_EQ(LX5_CP_BpmfSyllableToBIN(symbols.data(), (u8)symbols.size(), &code), c.mask);
  }
  // The first string has two finals in a row, the second has one symbol more than the three fields
  // can hold.
  for (const char16_t *bad : {u"ㄖㄣㄥ", u"ㄓㄨㄥㄥ"}) {
    std::vector<u8> symbols = BpmfSymbols(bad);
    u32 code = 0;
    EXPECT_EQ(LX5_CP_BpmfSyllableToBIN(symbols.data(), (u8)symbols.size(), &code), 0u);
    EXPECT_EQ(code, LX5CPInvalidCode);
  }
  // A Latin letter is no bpmf symbol, so the encoder returns the empty mask.
  const u8 latin[] = {'Z'};
  u32 code = 0;
  EXPECT_EQ(LX5_CP_BpmfSyllableToBIN(latin, 1, &code), 0u);
}

TEST(CpSyllableRanges, PrefixesCoverTheSyllablesThatStartWithThem) {
  CpEngine e;
  ASSERT_EQ(e.Open(BuildImage(SyllableDatabase(PinyinSyllables()))), LX5_OK);
  const LX5CPLdbSlot *slot = e.main();
  // PIDs follow the pinyin order: za is 12, the 20 zh syllables 21-40, zuo 48.
  ASSERT_EQ(SyllableOf(slot, 12), "Za");
  // The expected ranges in the table are plain PIDs that count on the fixture's syllable list.
  // These anchors stop the test early if that list shifts.
  ASSERT_EQ(SyllableOf(slot, 48), "Zuo");
  const struct {
    const char *syllable;
    bool partial;
    std::vector<u16> range;
  } cases[] = {
      {"Z", true, {12, 12, 49}},   // 37 syllables, none of them "z" itself
      {"Zh", true, {21, 21, 41}},  // zha to zhuo
      {"Zhuan", true, {36, 37, 38}},
      {"Zhuan", false, {36, 37, 37}},
      {"Ang", false, {3, 4, 4}},
      {"A", true, {0, 1, 4}},
      {"Zh", false, {}},  // no syllable of its own
      {"Q", true, {}},
      {"Zhuangg", true, {}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(RangeOf(slot, Symbols(c.syllable), c.partial), c.range) << c.syllable;
  }
  for (u16 pid = 21; pid < 41; ++pid) EXPECT_EQ(SyllableOf(slot, pid).substr(0, 2), "Zh") << pid;
  // A database with bpmf orders its PIDs by bpmf: pinyin goes through its BID runs.
  CpEngine both;
  ASSERT_EQ(both.Open(BuildImage(BothBlocksDatabase())), LX5_OK);
  // The PIDs here do not follow pinyin order, so a direct pinyin search finds no range at all,
  // even for "Ba", which is PID 0.
  EXPECT_EQ(RangeOf(both.main(), Symbols("Ba"), false), std::vector<u16>());
  // Zi is written ㄗ alone in bpmf, so PID 5 is the exact match and 6 to 8 (za, ze, zu) are the
  // longer syllables.
  EXPECT_EQ(RangeOf(both.main(), BpmfSymbols(u"ㄗ"), true), std::vector<u16>({5, 6, 9}));
  EXPECT_EQ(RangeOf(both.main(), BpmfSymbols(u"ㄅㄚ"), false), std::vector<u16>({0, 1, 1}));
}

TEST(CpSyllableRanges, PinyinInADatabaseWithBothBlocksBecomesBidRuns) {
  CpEngine e;
  ASSERT_EQ(e.Open(BuildImage(BothBlocksDatabase())), LX5_OK);
  // A database with both blocks opens in bpmf mode, so pinyin has to be chosen before the pinyin
  // filters are built.
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModePinyin), LX5_OK);
  const struct {
    const char *syllable;
    bool partial;
    // Neighbouring PIDs join into one run. "Z" matches PIDs 1 to 8, which gives the single range
    // {1, 1, 9}. Its start and partialStart are equal because no syllable is just "z".
    std::vector<std::vector<u16>> ranges;
  } cases[] = {
      {"Ba", false, {{0, 1, 1}}}, {"Zha", false, {{2, 3, 3}}}, {"Zh", true, {{1, 1, 5}}},
      {"Z", true, {{1, 1, 9}}},  // za, ze, zha ... zu: bpmf 1-8
      {"Zi", true, {{5, 6, 6}}},  {"Zi", false, {{5, 6, 6}}},  {"Zh", false, {}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(FilterOf(e, c.syllable, 0, c.partial), c.ranges) << c.syllable;
  }
  // A trailing tone or apostrophe is not part of the syllable.
  LX5CPSyllableEntry entry = {};
  const u8 toned[] = {'B', 'a', 177};
  // The length of 3 includes the trailing code, yet the result must be the same single PID as for
  // plain "Ba".
  ASSERT_TRUE(LX5_CP_PinyinSylToBidRanges(e.rec(), e.main(), toned, 3, false, &entry));
  EXPECT_EQ(Ranges(entry), std::vector<std::vector<u16>>({{0, 1, 1}}));
  // In double pinyin a lone "z" leaves out the "zh" syllables.
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeDoublePinyin), LX5_OK);
  // Only zi, za, ze and zu (5 to 8) are left. The zh syllables 1 to 4 must be typed as "Zh", which
  // the next check covers.
  EXPECT_EQ(FilterOf(e, "Z", 0, true), std::vector<std::vector<u16>>({{5, 5, 9}}));
  EXPECT_EQ(FilterOf(e, "Zh", 0, true), std::vector<std::vector<u16>>({{1, 1, 5}}));
}

TEST(CpSyllableFilter, TheFinalRuleMatchesTheNgPartner) {
  CpEngine e;
  ASSERT_EQ(e.Open(BuildImage(SyllableDatabase(PinyinSyllables()))), LX5_OK);
  // an 2, ang 3, en 5, eng 6, zhan 23, zhang 24.
  const struct {
    const char *syllable;
    // A pair changes only the finals it names: the en/eng pair leaves "An" at {2, 3, 3}, while the
    // an/ang pair widens it to {2, 4, 4}, where both PIDs are exact matches.
    u16 mask;
    // Initial and final pairs combine. "Zhang" with both gives zan and zang (14, 15) as well as
    // zhan and zhang (23, 24), with the range of the variant initial first.
    std::vector<std::vector<u16>> ranges;
  } cases[] = {
      {"An", LX5CPMohuAnAng, {{2, 4, 4}}},  // both full without bpmf
      {"Ang", LX5CPMohuAnAng, {{2, 4, 4}}},
      {"An", 0, {{2, 3, 3}}},
      {"An", LX5CPMohuEnEng, {{2, 3, 3}}},
      {"Eng", LX5CPMohuEnEng, {{5, 7, 7}}},
      {"Zhang", LX5CPMohuAnAng, {{23, 25, 25}}},
      {"Zhang", LX5CPMohuAnAng | LX5CPMohuZZh, {{14, 16, 16}, {23, 25, 25}}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(FilterOf(e, c.syllable, c.mask, false), c.ranges) << c.syllable << " " << c.mask;
  }
  // With both blocks the partner stays a partial match.
  CpEngine both;
  ASSERT_EQ(both.Open(BuildImage(BothBlocksDatabase())), LX5_OK);
  // An is 9 and ang is 11, with en at 10 between them, so they cannot share a range. In {11, 11,
  // 12} start equals partialStart, which marks ang as a partial match only.
  EXPECT_EQ(FilterOf(both, "An", LX5CPMohuAnAng, false),
            std::vector<std::vector<u16>>({{9, 10, 10}, {11, 11, 12}}));
}

TEST(CpSyllableFilter, FuzzyInitialsAddTheirVariantsRanges) {
  CpEngine e;
  ASSERT_EQ(e.Open(BuildImage(SyllableDatabase(PinyinSyllables()))), LX5_OK);
  // zhong 31, zong 42, nan 10, lan 8, na 9, la 7.
  const struct {
    const char *syllable;
    u16 mask;
    // The variant's range comes before the syllable's own, and a pair works in both directions. A
    // variant without a PID adds no range: "La" under n/l and r/l gets "na" but nothing for "ra".
    std::vector<std::vector<u16>> ranges;
  } cases[] = {
      {"Zhong", LX5CPMohuZZh, {{42, 43, 43}, {31, 32, 32}}},
      {"Zong", LX5CPMohuZZh, {{31, 32, 32}, {42, 43, 43}}},
      {"Zong", LX5CPMohuCCh | LX5CPMohuSSh, {{42, 43, 43}}},
      {"Nan", LX5CPMohuNL, {{8, 9, 9}, {10, 11, 11}}},
      {"La", LX5CPMohuNL | LX5CPMohuRL, {{9, 10, 10}, {7, 8, 8}}},  // no "ra"
      {"Ne", LX5CPMohuNL, {{11, 12, 12}}},                          // no "le"
  };
  for (const auto &c : cases) {
    EXPECT_EQ(FilterOf(e, c.syllable, c.mask, false), c.ranges) << c.syllable << " " << c.mask;
  }
}

TEST(CpSyllableFilter, MohuVariantsByRule) {
  const struct {
    // Rules 0 to 5 are z/zh, c/ch, s/sh, n/l, r/l and f/h, tried from either side. Rule 9 hands
    // the syllable back unchanged, while 6 and 10 give no variant for the syllables shown.
    u8 rule;
    // A lone "Z" has no variant under rule 0, since as a prefix it already reaches the zh
    // syllables. A lone "L" does become "N", because neither prefix covers the other.
    const char *syllable;
    const char *variant;  // "" none
  } cases[] = {
      {0, "Zhong", "Zong"}, {0, "Zong", "Zhong"}, {0, "Z", ""},      {0, "Cong", ""},
      {1, "Chi", "Ci"},     {2, "San", "Shan"},   {3, "Nan", "Lan"}, {3, "L", "N"},
      {4, "Ri", "Li"},      {4, "Lu", "Ru"},      {5, "Fa", "Ha"},   {5, "Hu", "Fu"},
      {5, "Ba", ""},        {6, "An", ""},        {9, "Ba", "Ba"},   {10, "Ba", ""},
  };
  for (const auto &c : cases) {
    std::vector<u8> s = Symbols(c.syllable);
    u8 variant[8];
    // A length of 0 means no variant, which the comparison below sees as the empty string.
    u8 length = _LX5_CP_MohuSyllableVariant(c.rule, s.data(), (u8)s.size(), variant);
    EXPECT_EQ(std::string(variant, variant + length), c.variant) << c.rule << " " << c.syllable;
  }
}

TEST(CpSyllableFilter, DoublePinyinSplitsALoneZAroundZh) {
  CpEngine e;
  ASSERT_EQ(e.Open(BuildImage(SyllableDatabase(PinyinSyllables()))), LX5_OK);
  // This is the same request before the mode changes: full pinyin treats "Z" as a plain prefix and
  // keeps one range over all 37 syllables.
  EXPECT_EQ(FilterOf(e, "Z", 0, true), std::vector<std::vector<u16>>({{12, 12, 49}}));
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeDoublePinyin), LX5_OK);
  // za-zeng 12-20, zi-zuo 41-48; zha-zhuo (21-40) stay out.
  EXPECT_EQ(FilterOf(e, "Z", 0, true), std::vector<std::vector<u16>>({{12, 12, 21}, {41, 41, 49}}));
  EXPECT_EQ(FilterOf(e, "Zh", 0, true), std::vector<std::vector<u16>>({{21, 21, 41}}));
  // Only the lone "Z" is split. "Za" stays an ordinary prefix, with za at 12 as the exact match
  // and 13 to 16 as the longer syllables.
  EXPECT_EQ(FilterOf(e, "Za", 0, true), std::vector<std::vector<u16>>({{12, 13, 17}}));
}

TEST(CpSpellToFilter, SyllableBySyllableWithPartialLastAndInitials) {
  CpEngine e;
  ASSERT_EQ(e.Open(BuildImage(SyllableDatabase(PinyinSyllables()))), LX5_OK);
  const struct {
    // An upper-case letter starts a syllable, and the byte 1, "~" or an apostrophe may stand
    // between two. The escape \x01 ends before the "Z", which is no hex digit. A spelling that
    // begins with a lower-case letter or a delimiter gives no filter.
    const char *spelling;
    // Lets a bare initial match as a prefix before the last syllable too: "ZhZi" builds with it,
    // giving "Zh" the range {21, 21, 41}.
    bool partialInitials;
    // Lets only the last syllable be a prefix. It does not help the "Zh" in "ZhZi", and a
    // delimiter after the last syllable cancels it.
    bool partialLast;
    std::vector<std::vector<std::vector<u16>>> entries;  // none: no filter
  } cases[] = {
      {"Zhong\x01Zi", false, false, {{{31, 32, 32}}, {{41, 42, 42}}}},
      {"Zhong~Zi'", false, false, {{{31, 32, 32}}, {{41, 42, 42}}}},
      {"ZhongZ", false, false, {}},
      {"ZhongZ", false, true, {{{31, 32, 32}}, {{12, 12, 49}}}},
      {"ZhongZ'", false, true, {}},  // a delimited last syllable is complete
      {"ZhZi", true, false, {{{21, 21, 41}}, {{41, 42, 42}}}},
      {"ZhZi", false, true, {}},
      {"zhong", false, false, {}},
      {"'Zi", false, false, {}},
  };
  for (const auto &c : cases) {
    std::string spelling = c.spelling;
    LX5CPSyllableFilter filter;
    filter.longerPhrases = 1;
    bool built = LX5_CP_SpellToFilter(e.rec(), (const u8 *)spelling.data(), (u8)spelling.size(), 0,
                                      c.partialInitials, c.partialLast, &filter);
    EXPECT_EQ(built, !c.entries.empty()) << spelling;
    // This and the field checks below run for failed builds too: a refused spelling must leave a
    // count of 0 and cleared fields. The assertion also protects the loop, which indexes by the
    // expected entries.
    ASSERT_EQ(filter.syllableCount, c.entries.size()) << spelling;
    EXPECT_EQ(filter.contextLength, 0);
    EXPECT_EQ(filter.slot, 0);
    EXPECT_EQ(filter.sidFlag, 0);
    for (size_t i = 0; i < c.entries.size(); ++i) {
      EXPECT_EQ(Ranges(filter.entries[i]), c.entries[i]) << spelling << " " << i;
    }
  }
  // Sixteen syllables fit a filter, seventeen do not.
  std::string sixteen;
  // Each "Zi" is two bytes, hence the lengths of 32 and 34 passed below.
  for (int i = 0; i < 16; ++i) sixteen += "Zi";
  LX5CPSyllableFilter filter;
  EXPECT_TRUE(
      LX5_CP_SpellToFilter(e.rec(), (const u8 *)sixteen.data(), 32, 0, false, false, &filter));
  EXPECT_EQ(filter.syllableCount, 16);
  std::string seventeen = sixteen + "Zi";
  EXPECT_FALSE(
      LX5_CP_SpellToFilter(e.rec(), (const u8 *)seventeen.data(), 34, 0, false, false, &filter));
  // The same filter object held 16 entries a moment ago, so this shows that the failing call
  // resets the count.
  EXPECT_EQ(filter.syllableCount, 0);
}

TEST(CpSpellToFilter, FuzzyPairsApplyOnlyToTheSimplifiedDatabaseInPinyin) {
  const std::string spelling = "Zong";
  for (u32 number : {225u, 226u}) {
    kv4cpldb::Database db = SyllableDatabase(PinyinSyllables());
    // Only the language number differs between the two rounds. The syllables, the pair setting and
    // the spelling stay the same.
    db.languageId = (u16)number;
    CpEngine e;
    ASSERT_EQ(e.Open(BuildImage(db), number), LX5_OK);
    ASSERT_EQ(LX5CPSetMohuPairs(e.rec(), LX5CPMohuZZh), LX5_OK);
    LX5CPSyllableFilter filter;
    ASSERT_TRUE(
        LX5_CP_SpellToFilter(e.rec(), (const u8 *)spelling.data(), 4, 0, false, false, &filter));
    // With 225 the entry holds zhong and zong. With 226 the pair setting is accepted above but
    // adds nothing, so only zong is left.
    EXPECT_EQ(filter.entries[0].count, number == 225 ? 2 : 1) << number;
  }
}

TEST(CpPidSyllable, PidsGiveTheirSyllablesInEitherSystem) {
  CpEngine e;
  ASSERT_EQ(e.Open(BuildImage(BothBlocksDatabase())), LX5_OK);
  const LX5CPLdbSlot *slot = e.main();
  const char *pinyin[] = {"Ba", "Zhi", "Zha", "Zhe", "Zhu", "Zi", "Za",
                          "Ze", "Zu",  "An",  "En",  "Ang", "Eng"};
  // The index in the table is the PID. The order is that of bpmf, which is why zhi comes before
  // zha and the zh syllables before the z ones.
  for (u16 pid = 0; pid < 13; ++pid) EXPECT_EQ(SyllableOf(slot, pid), pinyin[pid]) << pid;
  std::vector<u8> zhu = BpmfSymbols(u"ㄓㄨ");
  EXPECT_EQ(SyllableOf(slot, 4, true), std::string(zhu.begin(), zhu.end()));
  EXPECT_EQ(SyllableOf(slot, 13), "");  // a symbol

  const u16 ids[] = {2, 5};
  LX5CPSpelling spelling;
  ASSERT_EQ(e.rec()->inputMode, LX5CPModeBpmf);
  // The spelling follows the input mode. PIDs 2 and 5 give ㄓㄚ and ㄗ now and "ZhaZi" after the
  // switch to pinyin, where the capitals alone mark the syllable boundaries.
  ASSERT_TRUE(LX5_CP_PidBidToSpelling(e.rec(), slot, ids, 2, &spelling));
  std::vector<u8> bpmf = BpmfSymbols(u"ㄓㄚ");
  std::vector<u8> zi = BpmfSymbols(u"ㄗ");
  bpmf.insert(bpmf.end(), zi.begin(), zi.end());
  EXPECT_EQ(std::vector<u8>(spelling.codes, spelling.codes + spelling.length), bpmf);
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModePinyin), LX5_OK);
  ASSERT_TRUE(LX5_CP_PidBidToSpelling(e.rec(), slot, ids, 2, &spelling));
  EXPECT_EQ(std::string(spelling.codes, spelling.codes + spelling.length), "ZhaZi");
  // The native spelling of a database with bpmf is bpmf in every mode.
  ASSERT_TRUE(LX5_CP_PidBidToNativeSpelling(e.rec(), ids, 2, &spelling));
  EXPECT_EQ(std::vector<u8>(spelling.codes, spelling.codes + spelling.length), bpmf);
  const u16 withSymbol[] = {2, 13};
  // One PID without a syllable fails the whole spelling. The length must be 0, although the first
  // PID could be spelled.
  EXPECT_FALSE(LX5_CP_PidBidToSpelling(e.rec(), slot, withSymbol, 2, &spelling));
  EXPECT_EQ(spelling.length, 0);
}

// The character 行 has two readings, hang and xing, so a lookup by character alone gives two PIDs
// and the syllable has to pick one. This must hold whether the PIDs are in pinyin or in bpmf
// order.
TEST(CpPidSyllable, ACharacterReadingFindsItsPid) {
  for (Spellings spellings : {Spellings::Pinyin, Spellings::Both}) {
    CpEngine e;
    ASSERT_EQ(e.Open(BuildImage(SampleDatabase(spellings))), LX5_OK);
    ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModePinyin), LX5_OK);
    LX5CPPidLookupCache hang;
    ASSERT_TRUE(LX5_CP_UnicodeToPID(e.rec(), e.main(), u'行', &hang));
    ASSERT_EQ(hang.count, 2);
    std::vector<u8> xing = Symbols("Xing");
    u16 pid = LX5_CP_UnicodeSylToPid(e.rec(), u'行', xing.data(), 4);
    ASSERT_NE(pid, 0xFFFF);
    EXPECT_EQ(SyllableOf(e.main(), pid), "Xing");
    std::vector<u8> hangSyllable = Symbols("Hang");
    u16 other = LX5_CP_UnicodeSylToPid(e.rec(), u'行', hangSyllable.data(), 4);
    EXPECT_NE(other, pid);
    EXPECT_EQ(SyllableOf(e.main(), other), "Hang");
    // Another character's reading, a prefix and an unknown character find nothing.
    std::vector<u8> zhong = Symbols("Zhong");
    EXPECT_EQ(LX5_CP_UnicodeSylToPid(e.rec(), u'行', zhong.data(), 5), 0xFFFF);
    EXPECT_EQ(LX5_CP_UnicodeSylToPid(e.rec(), u'行', xing.data(), 3), 0xFFFF);
    EXPECT_EQ(LX5_CP_UnicodeSylToPid(e.rec(), u'一', xing.data(), 4), 0xFFFF);
    // The engine is still in pinyin mode here, so a bpmf reading is recognised by its symbols and
    // not by the mode. It must lead to the same PID as "Hang".
    if (spellings == Spellings::Both) {
      std::vector<u8> bpmf = BpmfSymbols(u"ㄏㄤ");
      EXPECT_EQ(LX5_CP_UnicodeSylToPid(e.rec(), u'行', bpmf.data(), 2), other);
    }
  }
}

namespace {

// Tests type keys into the engine's symbol input and then read back the filter built from them.
// The typed symbols stay until they are cleared, so a test with several inputs clears them in
// between.
class CpJianpinTest : public ::testing::Test {
 protected:
  void Open(const kv4cpldb::Database &db) { ASSERT_EQ(e.Open(BuildImage(db)), LX5_OK); }
  void Type(const std::u16string &keys) {
    for (char16_t c : keys) ASSERT_EQ(LX5AddExplicitSymb(e.symb.get(), c, 0, 0, 255), LX5_OK);
  }
  // The entries of the filter, or nothing when it does not build.
  std::vector<std::vector<std::vector<u16>>> Filter() {
    LX5CPSyllableFilter filter;
    if (!LX5_CP_JianpinWSIToFilter(e.rec(), 0, &filter)) return {};
    EXPECT_EQ(filter.longerPhrases, 1);
    EXPECT_EQ(filter.contextLength, 0);
    EXPECT_EQ(filter.sidFlag, 0);
    std::vector<std::vector<std::vector<u16>>> entries;
    // Each entry stands for one typed key and may hold several ranges, hence the three levels of
    // nesting.
    for (u8 i = 0; i < filter.syllableCount; ++i) entries.push_back(Ranges(filter.entries[i]));
    return entries;
  }
  CpEngine e;
};

const std::vector<u16> kZ = {12, 12, 49};  // every "z" syllable
const std::vector<u16> kA = {0, 1, 4};     // "a" and the syllables after it

}  // namespace

TEST_F(CpJianpinTest, EveryKeyIsTheInitialOfOneSyllable) {
  Open(SyllableDatabase(PinyinSyllables()));
  const struct {
    // One apostrophe may follow a key, even the last one. A leading or a doubled apostrophe gives
    // no filter, and neither does a seventeenth key.
    const char16_t *keys;
    std::vector<std::vector<std::vector<u16>>> entries;
  } cases[] = {
      {u"zz", {{kZ}, {kZ}}},
      {u"z'a", {{kZ}, {kA}}},
      {u"za'", {{kZ}, {kA}}},
      {u"'z", {}},
      {u"z''z", {}},
      {u"zq", {}},  // no syllable starts with "q"
      {u"zzzzzzzzzzzzzzzz", std::vector<std::vector<std::vector<u16>>>(16, {kZ})},
      {u"zzzzzzzzzzzzzzzzz", {}},
      {u"z'z'z'z'z'z'z'z'z", {}},  // the ninth key is at position 16
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    ASSERT_EQ(LX5ClearAllSymbs(e.symb.get()), LX5_OK);
    Type(cases[i].keys);
    EXPECT_EQ(Filter(), cases[i].entries) << "case " << i;
  }
}

TEST_F(CpJianpinTest, OnlyTheFirstAlternativeGroupCountsWithItsFuzzyPartners) {
  Open(SyllableDatabase(PinyinSyllables()));
  const u16 keys[] = {'z', 'a'};
  // With unequal weights only the heavier "z" counts. The equal weights further down put both
  // letters into the same entry, so one syllable may then begin with either.
  const u8 heavier[] = {200, 100};
  ASSERT_EQ(LX5AddCustomSymbolSet(e.symb.get(), keys, heavier, 2, 0, 0, 255), LX5_OK);
  EXPECT_EQ(Filter(), (std::vector<std::vector<std::vector<u16>>>{{kZ}}));
  ASSERT_EQ(LX5ClearAllSymbs(e.symb.get()), LX5_OK);
  const u8 even[] = {100, 100};
  ASSERT_EQ(LX5AddCustomSymbolSet(e.symb.get(), keys, even, 2, 0, 0, 255), LX5_OK);
  EXPECT_EQ(Filter(), (std::vector<std::vector<std::vector<u16>>>{{kZ, kA}}));
  // "n" also stands for "l" under the n/l pair (na 9-11, la 7-8).
  ASSERT_EQ(LX5ClearAllSymbs(e.symb.get()), LX5_OK);
  Type(u"n");
  EXPECT_EQ(Filter(), (std::vector<std::vector<std::vector<u16>>>{{{9, 9, 12}}}));
  ASSERT_EQ(LX5CPSetMohuPairs(e.rec(), LX5CPMohuNL), LX5_OK);
  // The filter is built afresh from the symbols already typed, so the new pair applies without
  // typing again. Here the key's own range comes first and its partner's second, the reverse of
  // the syllable filter.
  EXPECT_EQ(Filter(), (std::vector<std::vector<std::vector<u16>>>{{{9, 9, 12}, {7, 7, 9}}}));
}

TEST_F(CpJianpinTest, BpmfKeysAreOneSymbolSyllables) {
  Open(BothBlocksDatabase());
  ASSERT_EQ(e.rec()->inputMode, LX5CPModeBpmf);
  // The second key is a private-use code that must act like ㄗ and give {5, 6, 9}. In both entries
  // the first PID is an exact match, since zhi and zi are single symbols in bpmf.
  Type(u"ㄓ\uF217");
  EXPECT_EQ(Filter(), (std::vector<std::vector<std::vector<u16>>>{{{1, 2, 5}}, {{5, 6, 9}}}));
  ASSERT_EQ(LX5ClearAllSymbs(e.symb.get()), LX5_OK);
  // A Latin key is no bpmf symbol, so in bpmf mode no filter is built.
  Type(u"z");
  EXPECT_TRUE(Filter().empty());
}
