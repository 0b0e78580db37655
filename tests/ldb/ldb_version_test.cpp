// The version text of the databases in use: header and module fragments, two languages,
// no language, and the capacity.
#include "ldb_test_util.h"

namespace {

class LdbVersionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(engine_.Start(), LX5_OK);
    ASSERT_EQ(engine_.Bind(), LX5_OK);
    // The model modules here are version fragments, not models: keep the model reader off.
    ASSERT_EQ(LX5AWClearContextBasedPrediction(engine_.h()), LX5_OK);
  }
  std::u16string Version(LX5STATUS expected = LX5_OK, u16 capacity = 100) {
    std::vector<u16> buffer(capacity, 0xEEEE);
    u16 length = 0;
    EXPECT_EQ(LX5AWLdbGetVersion(engine_.h(), buffer.data(), capacity, &length), expected);
    if (length < capacity) last_ = buffer[length];
    return Text(buffer.data(), length);
  }
  AwEngine engine_;
  u16 last_ = 0;
};

std::vector<u8> AlmBody(u16 n) {
  std::vector<u8> body(20, 0);
  body[0] = 1;              // module byte 4: version
  body[1] = 0;              // module byte 5
  body[13] = (u8)(n >> 8);  // module bytes 17-18
  body[14] = (u8)n;
  return body;
}

}  // namespace

TEST_F(LdbVersionTest, OneImageWithoutModules) {
  kv4ldb::Options options;
  options.version[0] = 0x30;
  options.version[2] = 0x49;
  engine_.images[0x109] = AwEngine::BuildWords(9, {u"the"}, options);
  ASSERT_EQ(LX5AWLdbSetLanguage(engine_.h(), 9, 0), LX5_OK);
  EXPECT_EQ(Version(), u"KV4 LDB T02.03 L09.01 V30.00.49.00");
  EXPECT_EQ(last_, 0);
}

TEST_F(LdbVersionTest, ModuleFragmentsInChainOrder) {
  kv4ldb::Options options;
  options.substitutions = {{u"brb", u"be right back"}};
  options.stemSuffix.suffixes = {{u"s", 1, {{1}}}};  // the APP and HC modules
  std::vector<u8> image = AwEngine::BuildWords(9, {u"the"}, options);
  AppendModule(image, 5, AlmBody(3));
  AppendModule(image, 4, {1, 2, 3});
  AppendModule(image, 5, AlmBody(0x0A10));
  AppendModule(image, 5, AlmBody(0));
  AppendModule(image, 3, {2});
  engine_.images[0x109] = image;
  ASSERT_EQ(LX5AWLdbSetLanguage(engine_.h(), 9, 0), LX5_OK);
  EXPECT_EQ(Version(),
            u"KV4 LDB T02.03 L09.01 V01.00.00.00 ASv01 APPv01 HCv01 ALM3v01.00 ALMA10v01.00 "
            u"ALM0v01.00 LMv02");
}

TEST_F(LdbVersionTest, PrimaryThenSecondary) {
  engine_.AddLanguage(9);
  engine_.AddLanguage(12);
  ASSERT_EQ(LX5AWLdbSetLanguage(engine_.h(), 9, 12), LX5_OK);
  EXPECT_EQ(Version(), u"KV4 LDB T02.03 L09.01 V01.00.00.00 T02.03 L0C.01 V01.00.00.00");
  EXPECT_EQ(engine_.st()->dwLdbNumberLoading, 0x10Cu);  // the secondary stays active
}

TEST_F(LdbVersionTest, NoLanguageAndRefusals) {
  ASSERT_EQ(LX5AWEnableDBs(engine_.h(), 0x01), LX5_OK);
  std::u16string none = Version();
  EXPECT_EQ(none, u"KV4 LDB none");
  EXPECT_EQ(none.size(), 12u);
  EXPECT_EQ(last_, 0xEEEE);  // no closing 0 after " none"

  u16 buffer[100];
  u16 length = 0;
  EXPECT_EQ(LX5AWLdbGetVersion(engine_.h(), buffer, 99, &length), LX5_ERR_VERSION_BUFFER_SMALL);
  EXPECT_EQ(LX5AWLdbGetVersion(engine_.h(), nullptr, 100, &length), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWLdbGetVersion(engine_.h(), buffer, 100, nullptr), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWLdbGetVersion(nullptr, buffer, 100, &length), LX5_ERR_NULL);

  // With the database switched off the prefix stays and the status is returned.
  ASSERT_EQ(LX5AWDisableDBs(engine_.h(), 0x01), LX5_OK);
  EXPECT_EQ(Version(LX5_ERR_NOT_INITIALISED), u"KV4 LDB");
}

TEST_F(LdbVersionTest, LongTextStaysInsideTheBuffer) {
  std::vector<u8> image = AwEngine::BuildWords(9, {u"the"});
  for (int i = 0; i < 30; ++i) AppendModule(image, 5, AlmBody(0xFFFF));
  engine_.images[0x109] = image;
  ASSERT_EQ(LX5AWLdbSetLanguage(engine_.h(), 9, 0), LX5_OK);
  std::u16string text = Version();
  EXPECT_LT(text.size(), 100u);
  EXPECT_EQ(last_, 0);
  EXPECT_EQ(text.substr(text.size() - 14), u" ALMFFFFv01.00");
}

TEST_F(LdbVersionTest, TextReachingTheCapacityStaysInsideIt) {
  // "KV4 LDB" and a header part take 34 units, each AS module " ASv01" 6 more; a second
  // language without modules 27.
  const struct {
    u32 modules;
    u8 secondary;
    u16 capacity;
    u16 length;
  } cases[] = {
      {10, 0, 100, 94},   // 94 units and the closing 0
      {11, 0, 100, 94},   // 100 units would leave no room for the 0: the last module goes
      {11, 0, 101, 100},  // the 0 in the last unit
      {11, 12, 101, 100}, // the secondary part finds room for its 0 alone
      {10, 12, 122, 121},
      {10, 12, 121, 94},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.modules << " modules, secondary " << (int)c.secondary
                                    << ", capacity " << c.capacity);
    std::vector<u8> image = AwEngine::BuildWords(9, {u"the"});
    for (u32 i = 0; i < c.modules; ++i) AppendModule(image, 2, {1});
    engine_.images[0x109] = image;
    engine_.AddLanguage(12);
    ASSERT_EQ(LX5AWLdbSetLanguage(engine_.h(), 9, c.secondary), LX5_OK);
    const u16 kGuard = 16;
    std::vector<u16> buffer(c.capacity + kGuard, 0xEEEE);
    u16 length = 0;
    ASSERT_EQ(LX5AWLdbGetVersion(engine_.h(), buffer.data(), c.capacity, &length), LX5_OK);
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(buffer[length], 0);
    for (u16 i = c.capacity; i < c.capacity + kGuard; ++i) EXPECT_EQ(buffer[i], 0xEEEE) << i;
  }
}
