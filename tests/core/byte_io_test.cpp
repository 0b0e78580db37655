// Big-endian cursor I/O and the packed decimal float.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/lx5_byte_io.h"

// Checks a byte cursor and a five-byte float built on it. Each write and read returns the position
// behind its bytes, which feeds the next call, so a wrong width shows up in the final position.
// The float tests then look at the stored bytes, the value read back and the mantissa.
TEST(ByteIo, IntegersAreBigEndianAndChainPositions) {
  u8 buf[16] = {};
  u32 pos = _LX5_WriteU8(buf, 0, 0xAB);
  pos = _LX5_WriteU16(buf, pos, 0x1234);
  pos = _LX5_WriteU24(buf, pos, 0xFF010203);  // only the low 24 bits are written
  pos = _LX5_WriteU32(buf, pos, 0xDEADBEEF);
  ASSERT_EQ(pos, 10u);
  EXPECT_EQ(std::vector<u8>(buf, buf + 10),
            (std::vector<u8>{0xAB, 0x12, 0x34, 0x01, 0x02, 0x03, 0xDE, 0xAD, 0xBE, 0xEF}));

  u8 b8;
  u16 b16;
  u32 b24, b32;
  pos = _LX5_ReadU8(buf, 0, &b8);
  pos = _LX5_ReadU16(buf, pos, &b16);
  pos = _LX5_ReadU24(buf, pos, &b24);
  pos = _LX5_ReadU32(buf, pos, &b32);
  EXPECT_EQ(pos, 10u);
  EXPECT_EQ(b8, 0xAB);
  EXPECT_EQ(b16, 0x1234);
  EXPECT_EQ(b24, 66051u);
  EXPECT_EQ(b32, 0xDEADBEEFu);
}

TEST(PackedFloat, StatedEncodings) {
  struct Case {
    f32 value;
    std::vector<u8> bytes;
  };
  // Byte 0 is the sign, byte 1 a signed power of ten, bytes 2 to 4 the mantissa. For 1.0, 0x989680
  // is 10,000,000 and 0xF9 is -7.
  const Case cases[] = {
      {0.0f, {0x00, 0xC4, 0x00, 0x00, 0x00}},
      {1.0f, {0x00, 0xF9, 0x98, 0x96, 0x80}},   // 10,000,000 x 10^-7
      {-0.5f, {0x01, 0xF9, 0x4C, 0x4B, 0x40}},  // -5,000,000 x 10^-7
      {16777215.0f, {0x00, 0x00, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case &c : cases) {
    u8 buf[5];
    EXPECT_EQ(_LX5_WriteFloat(buf, 0, c.value), 5u);
    EXPECT_EQ(std::vector<u8>(buf, buf + 5), c.bytes) << c.value;
  }
}

TEST(PackedFloat, RoundTripsToSevenSignificantDigits) {
  const f32 values[] = {0.0f,     1.0f,     -0.5f,       3.1415927f, 1e-20f,  -2.5e-9f,
                        123456.7f, 4.2e30f, 1.0f / 3.0f, 65536.0f};
  for (f32 v : values) {
    u8 buf[5];
    _LX5_WriteFloat(buf, 0, v);
    f32 back = 1.0f;
    EXPECT_EQ(_LX5_ReadFloat(buf, 0, &back), 5u);
    // The tolerance is relative, so 0.0 must come back exactly.
    EXPECT_NEAR(back, v, std::fabs(v) * 1e-6) << v;
  }
}

TEST(PackedFloat, MantissaStaysWithinItsDigitRange) {
  for (f32 v : {1e-30f, 0.001f, 7.0f, 1e12f}) {
    u8 buf[5];
    _LX5_WriteFloat(buf, 0, v);
    u32 mantissa;
    _LX5_ReadU24(buf, 2, &mantissa);
    // 1677721 is 16777215 / 10 rounded down; a smaller mantissa could take another factor of ten
    // and still fit 24 bits. Zero cannot meet this bound and is not listed.
    EXPECT_GE(mantissa, 1677721u) << v;
    EXPECT_LE(mantissa, 16777215u) << v;
  }
}
