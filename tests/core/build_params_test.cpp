// The build-parameter check and the code version text.
#include <gtest/gtest.h>

#include <string>

#include "core/lx5_core.h"
#include "support/host_params.h"

// An unmodified HostParams holds the sizes the library expects, so no difference bit is set.
TEST(CheckCompileParameters, AgreesWithMatchingHost) {
  HostParams host;
  EXPECT_EQ(host.check(), 0);
}

// The check also writes the expected size over each wrong one, which is why a second call returns
// 0.
TEST(CheckCompileParameters, ReportsAndCorrectsEachDifference) {
  HostParams host;
  host.symbRecordSize = 1000;
  // The symbol record size reports in bit 14, after the bits for sizes[0] to sizes[13]: 1 << 14 is
  // 0x4000.
  EXPECT_EQ(host.check(), 0x4000);
  EXPECT_EQ(host.symbRecordSize, sizeof(LX5Symb));
  EXPECT_EQ(host.check(), 0);

  host.sizes[0] = 2;
  host.sizes[13] = 8;
  host.symbInfoSize = 1;
  // Differences add up in one mask, here 0x1 + 0x2000 + 0x8000 = 0xA001.
  EXPECT_EQ(host.check(), (1 << 0) | (1 << 13) | (1 << 15));
  EXPECT_EQ(host.sizes[0], 1);
  EXPECT_EQ(host.sizes[13], 4);
  EXPECT_EQ(host.symbInfoSize, sizeof(LX5WordSymbInfo));
}

TEST(CheckCompileParameters, NullPointersGiveMinusOne) {
  HostParams host;
  host.pointers[5] = nullptr;
  EXPECT_EQ(host.check(), -1);
  HostParams other;
  EXPECT_EQ(LX5_CheckCompileParameters(other.pointers, nullptr, &other.symbInfoSize), -1);
  EXPECT_EQ(LX5_CheckCompileParameters(other.pointers, &other.symbRecordSize, nullptr), -1);
  EXPECT_EQ(LX5_CheckCompileParameters(nullptr, &other.symbRecordSize, &other.symbInfoSize), -1);
}

TEST(GetCodeVersion, WritesTheVersionText) {
  u16 buffer[100];
  u16 length = 0;
  ASSERT_EQ(LX5GetCodeVersion(buffer, 100, &length), 0);
  // Counts u16 units, without any terminator.
  EXPECT_EQ(length, 42);
  EXPECT_EQ(std::u16string(buffer, buffer + length), u"KV4 V09.05.00.03 14:11:29 Jul 10 2013 9CAE");
}

TEST(GetCodeVersion, RefusesSmallBuffersAndNulls) {
  u16 buffer[100];
  for (u16 &unit : buffer) unit = 0x5A5A;
  u16 length = 7;
  // 99 units are refused although the text needs only 42, and neither buffer nor length is
  // written.
  EXPECT_EQ(LX5GetCodeVersion(buffer, 99, &length), 8);
  EXPECT_EQ(buffer[0], 0x5A5A);
  EXPECT_EQ(length, 7);
  EXPECT_EQ(LX5GetCodeVersion(nullptr, 100, &length), 9);
  EXPECT_EQ(LX5GetCodeVersion(buffer, 100, nullptr), 9);
}
