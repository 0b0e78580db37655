// Tests of the case mapping: simple Unicode 6.2 pairs, characters without another case,
// the Turkic i forms and the bopomofo pairs of the Chinese languages.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "core/lx5_char_services.h"
#include "core/lx5_char_tables.h"
#include "core/lx5_chars.h"

namespace {

enum : LX5LanguageId { kEnglish = 9, kTurkish = 31, kAzeri = 71, kChinese = 225 };

struct CaseCase {
  u16 unit;
  LX5LanguageId language;
  u16 lower;
  u16 upper;
};

TEST(CaseMap, Forms) {
  const CaseCase cases[] = {
      {0x0041, kEnglish, 0x0061, 0x0041},
      {0x0061, kEnglish, 0x0061, 0x0041},
      {0x0031, kEnglish, 0x0031, 0x0031},
      // Turkic dotted and dotless i.
      {0x0049, kEnglish, 0x0069, 0x0049},
      {0x0049, kTurkish, 0x0131, 0x0049},
      {0x0049, kAzeri, 0x0131, 0x0049},
      {0x0049, 0x0A1F, 0x0131, 0x0049},  // only the low byte names the language
      {0x0069, kEnglish, 0x0069, 0x0049},
      {0x0069, kTurkish, 0x0069, 0x0130},
      {0x0130, kEnglish, 0x0069, 0x0130},
      {0x0130, kTurkish, 0x0069, 0x0130},
      {0x0131, kEnglish, 0x0131, 0x0049},
      {0x0131, kTurkish, 0x0131, 0x0049},
      // No simple other case.
      {0x00DF, kEnglish, 0x00DF, 0x00DF},
      {0x0149, kEnglish, 0x0149, 0x0149},
      {0x0390, kEnglish, 0x0390, 0x03AA},
      {0x03B0, kEnglish, 0x03B0, 0x03AB},
      // Other pairs with large or odd deltas.
      {0x00B5, kEnglish, 0x00B5, 0x039C},
      {0x00FF, kEnglish, 0x00FF, 0x0178},
      {0x1E9E, kEnglish, 0x00DF, 0x1E9E},
      {0x01C5, kEnglish, 0x01C6, 0x01C4},
      {0x0265, kEnglish, 0x0265, 0xA78D},
      {0xA7AA, kEnglish, 0x0266, 0xA7AA},
      {0x2126, kEnglish, 0x03C9, 0x2126},
      {0xFF21, kEnglish, 0xFF41, 0xFF21},
      // Pairs whose other half came after Unicode 6.2.
      {0x10D0, kEnglish, 0x10D0, 0x10D0},
      {0x13A0, kEnglish, 0x13A0, 0x13A0},
      {0x03F3, kEnglish, 0x03F3, 0x03F3},
      // Bopomofo and their private-use twins.
      {0xF205, kChinese, 0x3105, 0xF205},
      {0xF205, kEnglish, 0xF205, 0xF205},
      {0xF205, 224, 0x3105, 0xF205},
      {0xF205, 223, 0xF205, 0xF205},
      {0xF22A, kChinese, 0x312A, 0xF22A},
      {0xF22B, kChinese, 0xF22B, 0xF22B},
      {0x3105, kChinese, 0x3105, 0xF205},
      {0x312A, kChinese, 0x312A, 0xF22A},
      {0x3105, kEnglish, 0x3105, 0x3105},
      {0x312B, kChinese, 0x312B, 0x312B},
  };
  for (const CaseCase &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.unit << " language " << std::dec
                                    << c.language);
    EXPECT_EQ(LX5SymToLower(c.unit, c.language), c.lower);
    EXPECT_EQ(LX5SymToUpper(c.unit, c.language), c.upper);
    EXPECT_EQ(_LX5_SymToLowerLocale(c.unit, c.language), c.lower);
    EXPECT_EQ(_LX5_SymToUpperLocale(c.unit, c.language), c.upper);
    EXPECT_EQ(LX5SymIsUpper(c.unit, c.language), c.lower != c.unit);
    EXPECT_EQ(LX5SymIsLower(c.unit, c.language), c.upper != c.unit);
    EXPECT_EQ(_LX5_SymIsUpperLocale(c.unit, c.language), c.lower != c.unit);
    EXPECT_EQ(_LX5_SymIsLowerLocale(c.unit, c.language), c.upper != c.unit);
    const u16 other = c.lower != c.unit ? c.lower : c.upper;
    EXPECT_EQ(LX5SymToOther(c.unit, c.language), other);
    EXPECT_EQ(_LX5_SymToOtherLocale(c.unit, c.language), other);
  }
}

TEST(CaseMap, WordToLower) {
  u16 word[] = {0x0049, 0x0053, 0x0054, 0x0041, 0x004E, 0x0042, 0x0055, 0x004C};
  u16 copy[8];
  for (int i = 0; i < 8; ++i) copy[i] = word[i];
  _LX5_WordToLowerLocale(word, 8, kTurkish);
  const u16 turkish[] = {0x0131, 0x0073, 0x0074, 0x0061, 0x006E, 0x0062, 0x0075, 0x006C};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(word[i], turkish[i]) << i;
  _LX5_WordToLowerLocale(copy, 3, kEnglish);
  EXPECT_EQ(copy[0], 0x0069);
  EXPECT_EQ(copy[2], 0x0074);
  EXPECT_EQ(copy[3], 0x0041);  // beyond the count: untouched
}

// The table keeps one record per distinct pair of mapping halves; the identity is record 0
// and every unit without another case uses it.
TEST(CaseTable, DistinctRecordsAndIdentityFirst) {
  EXPECT_EQ(_LX5_nCaseRecords, 145u);
  const LX5CaseRecord &identity = _LX5_aCaseRecords[0];
  EXPECT_EQ(identity.lower.delta, 0);
  EXPECT_EQ(identity.upper.delta, 0);
  EXPECT_EQ(identity.lower.special | identity.upper.special, 0u);
  auto key = [](const LX5CaseHalf &h) {
    return std::make_tuple(h.special, h.delta, h.turkicDelta, h.chineseDelta);
  };
  std::set<decltype(std::tuple_cat(key(identity.lower), key(identity.upper)))> seen;
  for (u32 i = 0; i < _LX5_nCaseRecords; ++i) {
    const LX5CaseRecord &r = _LX5_aCaseRecords[i];
    EXPECT_TRUE(seen.insert(std::tuple_cat(key(r.lower), key(r.upper))).second) << i;
  }
  u32 special = 0;
  for (u32 u = 0; u < 0x10000; ++u) {
    ASSERT_LT(_LX5_abCaseIndex[u], _LX5_nCaseRecords);
    const LX5CaseRecord &r = _LX5_aCaseRecords[_LX5_abCaseIndex[u]];
    if (r.lower.special || r.upper.special) ++special;
  }
  EXPECT_EQ(special, 2u + 2u * 38u);  // I, i and the 38 bopomofo letters with their twins
  EXPECT_EQ(_LX5_abCaseIndex[0xD800], 0);
  EXPECT_EQ(_LX5_abCaseIndex[0x00DF], 0);
}

}  // namespace
