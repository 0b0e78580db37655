// Hex and decimal digits, and the 65599 hash over bytes and UTF-16 units.
#include <gtest/gtest.h>

#include <string>

#include "core/lx5_base.h"

// Compares digit output and hash values with fixed results. Numbers go through a helper that turns
// the written units into a string, with room for the ten digits of 4294967295.
static std::u16string digitsOf(u32 value) {
  u16 out[10];
  u32 count = 0;
  const u32 written = _LX5_NumberToDigits(value, out, &count);
  EXPECT_EQ(written, count);
  return std::u16string(out, out + count);
}

TEST(NumberToDigits, WritesMostSignificantFirst) {
  EXPECT_EQ(digitsOf(0), u"0");
  EXPECT_EQ(digitsOf(7), u"7");
  EXPECT_EQ(digitsOf(40110), u"40110");
  EXPECT_EQ(digitsOf(4294967295u), u"4294967295");
}

TEST(PutHexByte, WritesTwoUpperCaseDigits) {
  u16 out[2];
  _LX5_PutHexByte(0x9C, out);
  EXPECT_EQ(std::u16string(out, out + 2), u"9C");
  // A value below 0x10 keeps its leading zero.
  _LX5_PutHexByte(0x0A, out);
  EXPECT_EQ(std::u16string(out, out + 2), u"0A");
}

TEST(Hash65599, OverBytesAndUnits) {
  // Each step is hash * 65599 + unit, modulo 2^32: 97, then 6363201, then 417419622498, which
  // wraps to 807794786.
  EXPECT_EQ(_LX5_Hash(reinterpret_cast<const u8 *>("abc"), 3), 807794786u);
  EXPECT_EQ(_LX5_Hash(nullptr, 0), 0u);
  const u16 units[] = {'a', 'b', 'c'};
  EXPECT_EQ(_LX5_HashSymbs(units, 3), 807794786u);
  // Units above 0xFF take part whole, not as bytes.
  const u16 euro[] = {0x20AC};
  EXPECT_EQ(_LX5_HashSymbs(euro, 1), 0x20ACu);
  const u8 high[] = {0xFF, 0x01};
  // Bytes count as unsigned; a sign-extended 0xFF would enter as -1.
  EXPECT_EQ(_LX5_Hash(high, 2), 0xFFu * 65599u + 1u);
}
