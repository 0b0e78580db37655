// Frequencies of phrases and their leading substrings, the public frequency query, word
// segmentation over the open databases, and ids turned back into text.
#include "cp_phrase_fixture.h"

namespace {

class CpPhraseFreqTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(e.Open(BuildImage(PhraseDatabase())), LX5_OK); }

  // The six results and the status for a text.
  std::pair<LX5STATUS, std::vector<i32>> SubStr(const std::u16string &text, bool prefix,
                                                bool mainOnly = true) {
    i32 results[LX5CPMaxDbPhrase];
    LX5STATUS status = LX5_CP_GetSubStrFreqs(e.rec(), (const u16 *)text.data(), (u8)text.size(),
                                             results, prefix, mainOnly);
    return {status, std::vector<i32>(results, results + LX5CPMaxDbPhrase)};
  }

  LX5STATUS Freq(const std::u16string &text, i32 *frequency) {
    LX5CPPhrase phrase = {};
    phrase.length = (u8)text.size();
    for (size_t i = 0; i < text.size() && i < LX5CPMaxPhraseLength; ++i) phrase.chars[i] = text[i];
    return LX5CPGetPhraseFreq(e.rec(), &phrase, frequency);
  }

  // The segmented text, or the status as text.
  std::u16string Segment(const std::u16string &text, u16 capacity) {
    std::vector<u16> out(capacity);
    LX5STATUS status = LX5CPSegmentPhrase(e.rec(), (const u16 *)text.data(), (u16)text.size(),
                                          out.data(), &capacity);
    if (status != LX5_OK)
      return u"status " + std::u16string(1, (char16_t)('0' + status / 10)) +
             (char16_t)('0' + status % 10);
    return std::u16string(out.begin(), out.begin() + capacity);
  }

  // A category database that holds one more phrase, 学生.
  void OpenCategoryWithXueSheng() {
    kv4cpldb::Database db = PhraseDatabase();
    db.categoryId = 300;
    db.phrases.push_back({u"学生", 75, {}});
    e.categories[{225, 300}] = BuildImage(db);
    ASSERT_EQ(LX5CPActivateCatDB(e.rec(), 225, 300), LX5_OK);
  }

  CpEngine e;
};

using Results = std::vector<i32>;

}  // namespace

TEST_F(CpPhraseFreqTest, SubstringFrequenciesOfLeadingParts) {
  // Prefix mode: every leading part the database holds.
  auto r = SubStr(u"中国人民", true);
  EXPECT_EQ(r.first, LX5_OK);
  EXPECT_EQ(r.second, (Results{200, 200, 150, 120, -1, -1}));
  r = SubStr(u"中学生们", true);
  EXPECT_EQ(r.second, (Results{200, 90, 80, -1, -1, -1}));
  // Otherwise only the whole phrase among the records; the pair and the character still.
  r = SubStr(u"中国人", false);
  EXPECT_EQ(r.first, LX5_OK);
  EXPECT_EQ(r.second, (Results{200, 200, 150, -1, -1, -1}));
  r = SubStr(u"中国民", false);
  EXPECT_EQ(r.first, LX5_ERR_CHANGED);
  // The first character decides in prefix mode.
  r = SubStr(u"国中", true);
  EXPECT_EQ(r.first, LX5_OK);
  EXPECT_EQ(r.second, (Results{180, -1, -1, -1, -1, -1}));
  EXPECT_EQ(SubStr(u"国中", false).first, LX5_ERR_CHANGED);
  EXPECT_EQ(SubStr(u"A中", true).first, LX5_ERR_CHANGED);
  // A phrase only a category database holds, over every open database.
  OpenCategoryWithXueSheng();
  EXPECT_EQ(SubStr(u"学生", false).first, LX5_ERR_CHANGED);
  r = SubStr(u"学生", false, false);
  EXPECT_EQ(r.first, LX5_OK);
  EXPECT_EQ(r.second[1], 75);
}

TEST_F(CpPhraseFreqTest, PhraseFrequencyOfTheMainDatabase) {
  i32 frequency = 0;
  EXPECT_EQ(Freq(u"中国人民", &frequency), LX5_OK);
  EXPECT_EQ(frequency, 120);
  EXPECT_EQ(Freq(u"你好", &frequency), LX5_OK);
  EXPECT_EQ(frequency, 100);
  // A character with two readings gives the higher frequency.
  EXPECT_EQ(Freq(u"行", &frequency), LX5_OK);
  EXPECT_EQ(frequency, 100);
  frequency = -7;
  for (const std::u16string &absent : {std::u16string(u"好人"), std::u16string(),
                                       std::u16string(u"中国人民中国人"), std::u16string(u"A")}) {
    EXPECT_EQ(Freq(absent, &frequency), LX5_ERR_PHRASE_INVALID);
  }
  EXPECT_EQ(frequency, -7);
  LX5CPPhrase phrase = {};
  EXPECT_EQ(LX5CPGetPhraseFreq(e.rec(), &phrase, nullptr), LX5_ERR_PARAM);
  EXPECT_EQ(LX5CPGetPhraseFreq(e.rec(), nullptr, &frequency), LX5_ERR_PARAM);
  OpenCategoryWithXueSheng();
  EXPECT_EQ(Freq(u"学生", &frequency), LX5_ERR_PHRASE_INVALID);

  CpEngine unopened;
  ASSERT_EQ(unopened.Start(), LX5_OK);
  EXPECT_EQ(LX5CPGetPhraseFreq(unopened.rec(), &phrase, &frequency), LX5_ERR_NOT_INITIALISED);
}

TEST_F(CpPhraseFreqTest, SegmentationTakesTheShortestWord) {
  EXPECT_EQ(Segment(u"中国人民你好", 8), u"中国_人民_你好");
  EXPECT_EQ(Segment(u"中国人民你好", 7), u"status 27");
  // A character without a word of its own stands alone; unknown characters stay together.
  EXPECT_EQ(Segment(u"人中", 3), u"人_中");
  EXPECT_EQ(Segment(u"AB中国C", 7), u"AB_中国_C");
  EXPECT_EQ(Segment(u"ABC", 3), u"ABC");
  // The shortest word may be longer than two characters.
  EXPECT_EQ(Segment(u"好人好事", 7), u"好人好事");
  // Words of an open category database count.
  EXPECT_EQ(Segment(u"大学生学生", 9), u"大学_生_学_生");
  OpenCategoryWithXueSheng();
  EXPECT_EQ(Segment(u"大学生学生", 9), u"大学_生_学生");

  // Bad arguments.
  std::u16string longest(256, u'中');
  EXPECT_EQ(Segment(longest, 510), u"status 27");  // 256 characters need 511 units
  EXPECT_EQ(Segment(longest, 511).size(), 511u);
  EXPECT_EQ(Segment(std::u16string(257, u'A'), 300), u"status 27");
  EXPECT_EQ(Segment(u"中国", 1), u"status 27");  // capacity below the length
  u16 capacity = 4;
  u16 out[4];
  const u16 text[] = {u'中'};
  EXPECT_EQ(LX5CPSegmentPhrase(e.rec(), text, 0, out, &capacity), LX5_ERR_PARAM);
  EXPECT_EQ(LX5CPSegmentPhrase(e.rec(), nullptr, 1, out, &capacity), LX5_ERR_PARAM);
  EXPECT_EQ(LX5CPSegmentPhrase(e.rec(), text, 1, nullptr, &capacity), LX5_ERR_PARAM);
  EXPECT_EQ(LX5CPSegmentPhrase(e.rec(), text, 1, out, nullptr), LX5_ERR_PARAM);
  EXPECT_EQ(LX5CPSegmentPhrase(nullptr, text, 1, out, &capacity), LX5_ERR_NOT_INITIALISED);
}

TEST_F(CpPhraseFreqTest, IdsTurnBackIntoText) {
  LX5CPPhrase phrase = {};
  phrase.length = 2;
  phrase.chars[0] = PidOf(e, u'中');
  phrase.chars[1] = PidOf(e, u'国');
  LX5CPPhrase pids = phrase;
  LX5_CP_ConvertPhraseToUnicode(e.rec(), e.main(), &phrase, 0);
  EXPECT_EQ(std::u16string(phrase.chars, phrase.chars + 2), u"中国");
  phrase.chars[0] = SidOf(e, u'你');
  phrase.chars[1] = SidOf(e, u'好');
  LX5_CP_ConvertPhraseToUnicode(e.rec(), e.main(), &phrase, 2);
  EXPECT_EQ(std::u16string(phrase.chars, phrase.chars + 2), u"你好");
  LX5_CP_ConvertPhraseToUnicode(e.rec(), e.main(), &pids, 3);
  EXPECT_EQ(pids.chars[0], PidOf(e, u'中'));
}
