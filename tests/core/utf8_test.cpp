// UTF-8 encoding and decoding of single UTF-16 units, including malformed input.
#include <gtest/gtest.h>

#include <vector>

#include "core/lx5_base.h"

TEST(Utf8Encode, UsesOneToThreeBytes) {
  struct Case {
    u16 unit;
    std::vector<u8> bytes;
  };
  const Case cases[] = {
      {0x41, {0x41}},
      {0x7F, {0x7F}},
      {0xE9, {0xC3, 0xA9}},
      {0x7FF, {0xDF, 0xBF}},
      {0x20AC, {0xE2, 0x82, 0xAC}},
      {0xD83D, {0xED, 0xA0, 0xBD}},  // a lone surrogate is encoded on its own
      {0xFFFF, {0xEF, 0xBF, 0xBF}},
  };
  for (const Case &c : cases) {
    u8 out[3] = {};
    const u32 n = _LX5_Utf8Encode(c.unit, out);
    EXPECT_EQ(std::vector<u8>(out, out + n), c.bytes) << std::hex << c.unit;
  }
}

TEST(Utf8Decode, RoundTripsEveryUnit) {
  for (u32 unit = 0; unit <= 0xFFFF; ++unit) {
    u8 bytes[3];
    const u32 n = _LX5_Utf8Encode((u16)unit, bytes);
    u16 out = 0xAAAA;
    ASSERT_EQ(_LX5_Utf8Decode(bytes, bytes + n, &out), n) << unit;
    ASSERT_EQ(out, unit);
  }
}

TEST(Utf8Decode, ValuesBeyondTheBmpAreRefusedAndLeaveOutUntouched) {
  const u8 bytes[] = {0xF0, 0x9F, 0x98, 0x80};  // U+1F600
  u16 out = 0x1234;
  EXPECT_EQ(_LX5_Utf8Decode(bytes, bytes + 4, &out), 0u);
  EXPECT_EQ(out, 0x1234);
}

TEST(Utf8Decode, MalformedSequencesAreInvalidAndStayWithinTheirEnd) {
  struct Case {
    const char *what;
    std::vector<u8> bytes;
    size_t endAt;  // where the given end lies
    u32 used;
  };
  const Case cases[] = {
      {"sequence cut by the end", {0xE2, 0x82, 0xAC}, 1, 1},
      {"two of three bytes before the end", {0xE2, 0x82, 0xAC}, 2, 2},
      {"stray continuation byte", {0x82, 0x41}, 2, 1},
      {"lead byte followed by ASCII", {0xC3, 0x41}, 2, 1},
      {"three-byte lead cut by a new lead", {0xE2, 0x82, 0xC3, 0xA9}, 4, 2},
  };
  for (const Case &c : cases) {
    // The bytes live in a buffer of exactly endAt bytes, so AddressSanitizer catches any
    // read past the end.
    std::vector<u8> buffer(c.bytes.begin(), c.bytes.begin() + c.endAt);
    u16 out = 0x1234;
    EXPECT_EQ(_LX5_Utf8Decode(buffer.data(), buffer.data() + buffer.size(), &out), c.used) << c.what;
    EXPECT_EQ(out, 0) << c.what;
  }
}

TEST(Utf8Decode, AtTheEndReadsNothing) {
  // A reader that loops until its pointer meets the end calls once more there: the byte
  // past a one-byte heap buffer must not be touched.
  std::vector<u8> buffer(1, 0x41);
  const u8 *end = buffer.data() + buffer.size();
  u16 out = 0x1234;
  EXPECT_EQ(_LX5_Utf8Decode(end, end, &out), 0u);
  EXPECT_EQ(out, 0);
}

TEST(Utf8Decode, StopsAtTheTerminatorWhenNoEndIsGiven) {
  const u8 text[] = {0xE2, 0x00};
  u16 out = 0x1234;
  EXPECT_EQ(_LX5_Utf8Decode(text, nullptr, &out), 1u);
  EXPECT_EQ(out, 0);
}
