// Tests of the built-in Chinese databases: the read callback serves 225 and 226 only; each
// validates and opens for its own number, chooses its default input mode by its blocks, and
// gives the expected first phrases and simplified/traditional conversions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chinese/cp_build_fixture.h"
#include "chinese/lx5_cp.h"
#include "lx5_cp_ldb_data.h"

namespace {

// An engine started on the built-in database of that number.
void OpenBuiltin(CpEngine &e, u32 number) {
  // The engine must be started first: the init call fetches the image through the callback, which
  // is handed the engine's record.
  ASSERT_EQ(e.Start(), LX5_OK);
  ASSERT_EQ(LX5CPLdbInit(e.rec(), number, LX5CPLdbReadData), LX5_OK);
}

// The image of one built-in database, served for whatever number the engine asks for.
const void *gImage = nullptr;
// The test fills both globals before it passes ServeOne to an engine, and the image must stay in
// place while that engine uses it.
u32 gImageSize = 0;

// Ignoring the record's number lets a test offer an image under a number that is not its own.
LX5STATUS ServeOne(LX5CPEngineRecord *, const void **base, u32 *size) {
  *base = gImage;
  *size = gImageSize;
  return LX5_OK;
}

}  // namespace

TEST(BuiltinCp, ReadDataServesBothNumbersAndNoOther) {
  CpEngine host;
  ASSERT_EQ(host.Start(), LX5_OK);
  for (u32 number : {225u, 226u}) {
    SCOPED_TRACE(number);
    // The callback picks the image by the record's number, so setting the field is enough and no
    // database has to be opened.
    host.record->ldbNumber = number;
    const void *base = nullptr;
    u32 size = 0;
    ASSERT_EQ(LX5CPLdbReadData(host.rec(), &base, &size), LX5_OK);
    ASSERT_GT(size, 125u);
    const u8 *bytes = static_cast<const u8 *>(base);
    // 225 is 0xE1, so byte 40 holds 0xE1 and byte 41 holds 0.
    EXPECT_EQ(bytes[40] | bytes[41] << 8, (int)number);  // the language id, low byte first
  }
  for (u32 number : {0u, 224u, 227u, 0x109u}) {
    SCOPED_TRACE(number);
    host.record->ldbNumber = number;
    // Recognisable values show that a refused call leaves both outputs as they were.
    const void *base = &host;
    u32 size = 77;
    EXPECT_EQ(LX5CPLdbReadData(host.rec(), &base, &size), LX5_ERR_NOT_AVAILABLE);
    EXPECT_EQ(base, &host);
    EXPECT_EQ(size, 77u);
  }
  const void *base = nullptr;
  u32 size = 0;
  // The record still carries 0x109 from the loop, yet the null outputs below give the parameter
  // error and not "not available": pointers are checked before the number.
  EXPECT_EQ(LX5CPLdbReadData(nullptr, &base, &size), LX5_ERR_PARAM);
  EXPECT_EQ(LX5CPLdbReadData(host.rec(), nullptr, &size), LX5_ERR_PARAM);
  EXPECT_EQ(LX5CPLdbReadData(host.rec(), &base, nullptr), LX5_ERR_PARAM);
}

TEST(BuiltinCp, EachDatabaseValidatesAndOpensForItsOwnNumberOnly) {
  const struct {
    u32 number, other;
    u32 defaultMode;
  } cases[] = {{225, 226, LX5CPModePinyin}, {226, 225, LX5CPModeBpmf}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.number);
    CpEngine host;
    ASSERT_EQ(host.Start(), LX5_OK);
    EXPECT_EQ(LX5CPLdbValidate(host.rec(), c.number, LX5CPLdbReadData), LX5_OK);
    ASSERT_EQ(LX5CPLdbInit(host.rec(), c.number, LX5CPLdbReadData), LX5_OK);
    // No mode has been set on this engine, so this is the one the init call chose.
    EXPECT_EQ(host.record->inputMode, c.defaultMode);

    // The same image offered under the other number is refused by its language id.
    ASSERT_EQ(LX5CPLdbReadData(host.rec(), &gImage, &gImageSize), LX5_OK);
    CpEngine other;
    ASSERT_EQ(other.Start(), LX5_OK);
    // Validation accepts the image under the wrong number, so a passing result does not show that
    // the database will open; the language id is compared only on init.
    EXPECT_EQ(LX5CPLdbValidate(other.rec(), c.other, ServeOne), LX5_OK);  // the checksum only
    EXPECT_EQ(LX5CPLdbInit(other.rec(), c.other, ServeOne), LX5_ERR_LANGUAGE);
  }
  CpEngine host;
  ASSERT_EQ(host.Start(), LX5_OK);
  // The callback's own refusal comes back unchanged from both calls.
  EXPECT_EQ(LX5CPLdbValidate(host.rec(), 224, LX5CPLdbReadData), LX5_ERR_NOT_AVAILABLE);
  EXPECT_EQ(LX5CPLdbInit(host.rec(), 224, LX5CPLdbReadData), LX5_ERR_NOT_AVAILABLE);
}

// A mode whose block the database lacks is refused with LX5_ERR_MODE: 225 has neither Bopomofo nor
// Cangjie, while 226 takes every mode listed here.
TEST(BuiltinCp, EachDatabaseHoldsTheBlocksOfItsModes) {
  const struct {
    u32 number;
    u32 mode;
    LX5STATUS status;
  } cases[] = {
      {225, LX5CPModePinyin, LX5_OK},       {225, LX5CPModeDoublePinyin, LX5_OK},
      {225, LX5CPModeStroke, LX5_OK},       {225, LX5CPModeBpmf, LX5_ERR_MODE},
      {225, LX5CPModeCangjie, LX5_ERR_MODE}, {226, LX5CPModeBpmf, LX5_OK},
      {226, LX5CPModePinyin, LX5_OK},       {226, LX5CPModeDoublePinyin, LX5_OK},
      {226, LX5CPModeStroke, LX5_OK},       {226, LX5CPModeCangjie, LX5_OK},
      {226, LX5CPModeQuickCangjie, LX5_OK},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.number << " mode " << c.mode);
    // A new engine for each case keeps the mode set by one from affecting the next.
    CpEngine host;
    OpenBuiltin(host, c.number);
    EXPECT_EQ(LX5CPSetInputMode(host.rec(), c.mode), c.status);
  }
}

TEST(BuiltinCp, TypedSpellingsGiveTheirPhraseFirst) {
  const struct {
    u32 number;
    u32 mode;
    std::u16string keys;
    std::u16string first;
  } cases[] = {
      {225, LX5CPModePinyin, u"zhongguo", u"中国"},
      {225, LX5CPModePinyin, u"beijing", u"北京"},
      {226, LX5CPModeBpmf, u"ㄓㄨㄥㄍㄨㄛ", u"中國"},
      {226, LX5CPModePinyin, u"zhongguo", u"中國"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.number << " mode " << c.mode);
    CpEngine host;
    OpenBuiltin(host, c.number);
    // The mode is set each time because 226 opens in Bopomofo, and its pinyin case would otherwise
    // be typed in the wrong mode.
    ASSERT_EQ(LX5CPSetInputMode(host.rec(), c.mode), LX5_OK);
    ASSERT_EQ(TypeAndBuild(host, c.keys), LX5_OK);
    std::vector<std::u16string> phrases = Phrases(host);
    // Stops the test before phrases[0] is read from an empty list.
    ASSERT_FALSE(phrases.empty());
    EXPECT_TRUE(phrases[0] == c.first);
  }
}

TEST(BuiltinCp, SimplifiedAndTraditionalConvertEachOther) {
  for (u32 number : {225u, 226u}) {
    SCOPED_TRACE(number);
    CpEngine host;
    OpenBuiltin(host, number);
    // Both calls convert this buffer in place, and the second works on the first one's result. The
    // 國 at index 2 therefore ends as 国: going there and back does not restore mixed text.
    u16 text[] = {u'国', u'中', u'國', u'a'};
    ASSERT_EQ(LX5CPSimplifiedToTraditional(host.rec(), text, 4), LX5_OK);
    EXPECT_EQ(text[0], u'國');
    EXPECT_EQ(text[1], u'中');  // the same in both
    EXPECT_EQ(text[2], u'國');  // already traditional
    EXPECT_EQ(text[3], u'a');
    ASSERT_EQ(LX5CPTraditionalToSimplified(host.rec(), text, 4), LX5_OK);
    EXPECT_EQ(text[0], u'国');
    EXPECT_EQ(text[2], u'国');
  }
}

TEST(BuiltinCp, TheStrokesOfMuGiveItAmongTheFirstFive) {
  for (u32 number : {225u, 226u}) {
    SCOPED_TRACE(number);
    CpEngine host;
    OpenBuiltin(host, number);
    ASSERT_EQ(LX5CPSetInputMode(host.rec(), LX5CPModeStroke), LX5_OK);
    // In stroke mode the keys are the stroke numbers themselves, as the characters U+0001 to
    // U+0004.
    ASSERT_EQ(TypeAndBuild(host, u"\x01\x02\x03\x04"), LX5_OK);  // 一 丨 丿 丶
    std::vector<std::u16string> phrases = Phrases(host);
    // Taking the smaller size only ever shortens the list; a plain resize to 5 would pad a short
    // one with empty phrases.
    phrases.resize(std::min<size_t>(phrases.size(), 5));
    EXPECT_NE(std::find(phrases.begin(), phrases.end(), u"木"), phrases.end());
  }
}

TEST(BuiltinCp, AFourSyllableSentenceGetsAFullSentenceCandidate) {
  CpEngine e;
  OpenBuiltin(e, 225);
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModePinyin), LX5_OK);
  // 我们 / 今天: two segments of two syllables, joined into one sentence first in the list.
  ASSERT_EQ(Retype(e, u"womenjintian"), LX5_OK);
  LX5CPPhrase phrase;
  i32 source = 0;
  ASSERT_EQ(LX5CPGetPhrase(e.rec(), 0, &phrase, nullptr, &source), LX5_OK);
  // Only the low four bits are compared, so other bits set in the source do not matter here.
  EXPECT_EQ(source & 0x0F, LX5CPSourceJoined);
  // Two segments of two characters make four. Only the first character is checked besides, so
  // another choice of words later in the sentence would still pass.
  EXPECT_EQ(phrase.length, 4);
  EXPECT_EQ(phrase.chars[0], u'我');
}
