// Tests of the built-in language databases: each image validates and activates for its own
// database number and no other, and the read callback serves exactly the 14 numbers.
#include <gtest/gtest.h>

#include <memory>

#include "ldb/lx5_ldb.h"
#include "lx5_ldb_data.h"

namespace {

const u32 kBuiltinNumbers[] = {0x106, 0x107, 0x109, 0x10A, 0x10B, 0x10C, 0x110,
                               0x113, 0x114, 0x115, 0x116, 0x119, 0x11D, 0x11F};

struct Engine {
  LX5AWHandle handle = {};
  std::unique_ptr<LX5AWEngineState> state = std::make_unique<LX5AWEngineState>();
  std::unique_ptr<LX5WordSymbInfo> symb = std::make_unique<LX5WordSymbInfo>();

  Engine() { EXPECT_EQ(LX5AWSysInit(&handle, state.get(), symb.get(), 1, 16, 0), LX5_OK); }
};

// One image served for whatever number the engine asks for.
const void *gServedImage = nullptr;
u32 gServedSize = 0;

LX5STATUS ServeOneImage(LX5AWHandle *, const void **data, u32 *size) {
  *data = gServedImage;
  *size = gServedSize;
  return LX5_OK;
}

TEST(BuiltinLdb, ReadDataServesEachBuiltinNumber) {
  Engine e;
  for (u32 number : kBuiltinNumbers) {
    SCOPED_TRACE(number);
    e.state->dwLdbNumberLoading = number;
    const void *data = nullptr;
    u32 size = 0;
    ASSERT_EQ(LX5AWLdbReadData(&e.handle, &data, &size), LX5_OK);
    ASSERT_NE(data, nullptr);
    ASSERT_GT(size, 65u);
    const u8 *bytes = static_cast<const u8 *>(data);
    EXPECT_EQ(bytes[57], number & 0xFF);  // the language id, stored low byte first
    EXPECT_EQ(bytes[58], 1);
  }
}

TEST(BuiltinLdb, ReadDataRefusesOtherNumbersAndLeavesOutputsAlone) {
  Engine e;
  for (u32 number : {0x000u, 0x108u, 0x120u, 0x009u, 0x209u, 0x1FFu}) {
    SCOPED_TRACE(number);
    e.state->dwLdbNumberLoading = number;
    const void *data = &e;
    u32 size = 1234;
    EXPECT_EQ(LX5AWLdbReadData(&e.handle, &data, &size), LX5_ERR_NOT_AVAILABLE);
    EXPECT_EQ(data, &e);
    EXPECT_EQ(size, 1234u);
  }
}

TEST(BuiltinLdb, ReadDataRefusesNullPointers) {
  Engine e;
  e.state->dwLdbNumberLoading = 0x109;
  const void *data = nullptr;
  u32 size = 0;
  EXPECT_EQ(LX5AWLdbReadData(nullptr, &data, &size), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWLdbReadData(&e.handle, nullptr, &size), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWLdbReadData(&e.handle, &data, nullptr), LX5_ERR_NULL);
  LX5AWHandle stateless = {};
  EXPECT_EQ(LX5AWLdbReadData(&stateless, &data, &size), LX5_ERR_NULL);
}

TEST(BuiltinLdb, EachImageValidatesAndActivatesForItsOwnNumber) {
  for (u32 number : kBuiltinNumbers) {
    SCOPED_TRACE(number);
    Engine e;
    EXPECT_EQ(LX5AWLdbValidate(&e.handle, number & 0xFF, LX5AWLdbReadData), LX5_OK);
    ASSERT_EQ(LX5AWLdbInit(&e.handle, LX5AWLdbReadData), LX5_OK);
    EXPECT_EQ(LX5AWLdbSetLanguage(&e.handle, number, 0), LX5_OK);
    EXPECT_EQ(e.handle.wLdbLoadedMarker, LX5InitMarker);
  }
}

TEST(BuiltinLdb, NoImageActivatesForAnotherNumber) {
  Engine e;
  ASSERT_EQ(LX5AWLdbInit(&e.handle, ServeOneImage), LX5_OK);
  for (u32 own : kBuiltinNumbers) {
    e.state->dwLdbNumberLoading = own;
    ASSERT_EQ(LX5AWLdbReadData(&e.handle, &gServedImage, &gServedSize), LX5_OK);
    for (u32 other : kBuiltinNumbers) {
      if (other == own) continue;
      SCOPED_TRACE(testing::Message() << own << " as " << other);
      EXPECT_EQ(LX5AWLdbSetLanguage(&e.handle, other, 0), LX5_ERR_LANGUAGE);
    }
  }
}

}  // namespace
