// Tests of the accented-letter families of both cases.
#include <gtest/gtest.h>

#include "core/lx5_text_classify.h"

namespace {

using FamilyOf = const u16 *(*)(u16);

// The list ends at a zero unit, so 0 itself is never found. The family must not be null: the loop
// reads the first unit at once, which is why callers rule out null first.
bool contains(const u16 *family, u16 unit) {
  for (; *family != 0; ++family)
    if (*family == unit) return true;
  return false;
}

TEST(LetterFamily, MembersShareTheirBaseLettersList) {
  // This compares pointers: both letters must lead to the very same array, not to two arrays with
  // equal contents.
  EXPECT_EQ(_LX5_GetLetterFamilyLower(0x00E9), _LX5_GetLetterFamilyLower(0x0065));
  EXPECT_EQ(_LX5_GetLetterFamilyLower(0x00E9)[0], 0x0065);
  EXPECT_EQ(_LX5_GetLetterFamilyUpper(0x00C9), _LX5_GetLetterFamilyUpper(0x0045));
  EXPECT_EQ(_LX5_GetLetterFamilyUpper(0x00C9)[0], 0x0045);
  // The two lookups are split by case, so a capital has no lower family even though its upper
  // family exists.
  EXPECT_EQ(_LX5_GetLetterFamilyLower(0x00C9), nullptr);
  EXPECT_FALSE(contains(_LX5_GetLetterFamilyLower(0x0065), 0x00C9));
  EXPECT_NE(_LX5_GetLetterFamilyLower(0x0065), _LX5_GetLetterFamilyLower(0x0069));
  // Letters listed in both cases.
  EXPECT_EQ(_LX5_GetLetterFamilyLower(0x00DF)[0], 0x0073);
  // The same unit 0x00DF leads to a list that starts with s in one lookup and with S in the other.
  EXPECT_EQ(_LX5_GetLetterFamilyUpper(0x00DF)[0], 0x0053);
  EXPECT_EQ(_LX5_GetLetterFamilyLower(0x0138)[0], 0x006B);
  EXPECT_EQ(_LX5_GetLetterFamilyUpper(0x0138)[0], 0x004B);
  EXPECT_EQ(_LX5_GetLetterFamilyLower(0x0390)[0], 0x03B9);
  EXPECT_EQ(_LX5_GetLetterFamilyUpper(0x03AB)[0], 0x03A5);
  EXPECT_EQ(_LX5_GetLetterFamilyLower(0x0131)[0], 0x0069);
  EXPECT_EQ(_LX5_GetLetterFamilyUpper(0x0130), nullptr);
}

TEST(LetterFamily, DevanagariNuktaPairs) {
  // Each pair is a plain consonant and its nukta form. Devanagari has no case, so both lookups
  // must give the same answers.
  const u16 pairs[][2] = {{0x0915, 0x0958}, {0x0916, 0x0959}, {0x0917, 0x095A},
                          {0x091C, 0x095B}, {0x0921, 0x095C}, {0x0922, 0x095D},
                          {0x092B, 0x095E}, {0x092F, 0x095F}};
  for (FamilyOf family : {_LX5_GetLetterFamilyLower, _LX5_GetLetterFamilyUpper}) {
    for (const auto &p : pairs) {
      const u16 *f = family(p[1]);
      ASSERT_NE(f, nullptr) << std::hex << p[1];
      EXPECT_EQ(f, family(p[0]));
      EXPECT_EQ(f[0], p[0]);
      EXPECT_EQ(f[1], p[1]);
      // The terminator directly behind the pair shows that the family has no third member.
      EXPECT_EQ(f[2], 0);
    }
    EXPECT_NE(family(0x0915), family(0x0916));
  }
}

TEST(LetterFamily, LettersWithoutFamily) {
  // The list mixes letters of both cases with the zero unit, a digit, the multiplication sign and
  // a Devanagari letter that is in none of the pairs above.
  for (u16 unit : {0x006D, 0x0070, 0x0071, 0x0076, 0x0078, 0x004D, 0x0050, 0x0051, 0x0056,
                   0x0058, 0x0000, 0x0031, 0x00D7, 0x0918}) {
    EXPECT_EQ(_LX5_GetLetterFamilyLower(unit), nullptr) << std::hex << unit;
    EXPECT_EQ(_LX5_GetLetterFamilyUpper(unit), nullptr) << std::hex << unit;
  }
}

// Every unit that has a family is in it, and its family is its base letter's.
TEST(LetterFamily, IndexAgreesWithTheLists) {
  for (FamilyOf family : {_LX5_GetLetterFamilyLower, _LX5_GetLetterFamilyUpper}) {
    u32 members = 0;
    // The counter is wider than u16 because a 16-bit one would wrap from 0xFFFF to 0 and the loop
    // would never end.
    for (u32 u = 0; u < 0x10000; ++u) {
      const u16 *f = family((u16)u);
      if (f == nullptr) continue;
      ++members;
      ASSERT_TRUE(contains(f, (u16)u)) << std::hex << u;
      // The first entry of a list is its base letter, and looking that up must lead back to the
      // same array.
      ASSERT_EQ(family(f[0]), f) << std::hex << u;
    }
    // The totals are exact, so adding a unit to a list or taking one out means changing the number
    // here too.
    EXPECT_EQ(members, family == _LX5_GetLetterFamilyLower ? 169u : 165u);
  }
}

}  // namespace
