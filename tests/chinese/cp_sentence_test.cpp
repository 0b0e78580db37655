// The full-sentence candidate and the n-gram model on written databases: segments joined
// without a model, the best path with one, the model's costs at each width, next-word
// predictions after committed context, and refused or damaged model blocks.
#include "chinese/methods/nlm_internal.h"
#include "cp_build_fixture.h"
#include "nlm_block.h"

namespace {

// 我 wo; 是 事 十 shi (是 the most frequent); 你 ni, 好 hao and the phrase 你好.
kv4cpldb::Database SentenceDatabase() {
  kv4cpldb::Database db = SyllableDatabase({});
  const struct {
    char16_t c;
    const char *pinyin;
    u8 frequency;
  } rows[] = {{u'我', "wo", 200}, {u'是', "shi", 250}, {u'事', "shi", 100}, {u'十', "shi", 90},
              {u'你', "ni", 170}, {u'好', "hao", 120}};
  for (const auto &row : rows) {
    kv4cpldb::Reading reading;
    reading.character = row.c;
    reading.pinyin = row.pinyin;
    reading.frequency = row.frequency;
    db.readings.push_back(reading);
  }
  db.phrases = {{u"你好", 150, {}}};
  db.syllableTries = SyllableTries(Spellings::Pinyin);
  return db;
}

// After the sentence start and 我 the model prefers 事, then 十, and 是 least; after 我
// alone 是.
kv4cpldb::NgramModel SentenceModel(u8 costWidth = 8) {
  kv4cpldb::NgramModel m;
  m.costWidth = costWidth;
  m.words = {{u".", 0, 20}, {u"/", 0, 20}, {u"我", 0, 60}, {u"是", 0, 50}, {u"事", 0, 90},
             {u"十", 0, 95}, {u"你", 0, 70}, {u"好", 0, 70}, {u"你好", 0, 40}};
  m.trigrams = {{{u".", u"我", u"事"}, 1}, {{u".", u"我", u"十"}, 30}, {{u".", u"我", u"是"}, 250}};
  m.bigrams = {{{u"我", u"是"}, 40}, {{u"我", u"/"}, 60}, {{u".", u"我"}, 15}};
  m.backoffs = {{{u"我"}, 5}, {{u".", u"我"}, 7}};
  return m;
}

std::vector<u8> ModelImage(const kv4cpldb::NgramModel &model) {
  kv4cpldb::Database db = SentenceDatabase();
  db.nlm = model;
  return BuildImage(db);
}

LX5CPSpelling Internal(const std::string &text) {
  LX5CPSpelling s;
  s.length = (u8)text.size();
  for (size_t i = 0; i < text.size(); ++i) s.codes[i] = text[i] == '~' ? (u8)LX5CPSymbTilde : (u8)text[i];
  return s;
}

class CpSentenceTest : public ::testing::Test {
 protected:
  void Open(const std::vector<u8> &image) {
    ASSERT_EQ(e.Open(image), LX5_OK);
    ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModePinyin), LX5_OK);
  }
  // The sentence of a spelling, added to an empty list ("" when there is none).
  std::u16string Sentence(const std::string &spelling, LX5CPPhraseItem *out = nullptr) {
    std::unique_ptr<LX5CPPhraseList> list = NewList();
    LX5CPSpelling s = Internal(spelling);
    LX5_CP_AddFullSentence(e.rec(), list.get(), &s, nullptr, true);
    if (list->count == 0) return u"";
    if (out != nullptr) *out = list->items[list->index[0] & 0x1FF];
    return Text(list->items[list->index[0] & 0x1FF]);
  }
  u32 Cost(const std::vector<std::u16string> &words) {
    std::vector<u32> ids;
    for (const std::u16string &w : words) {
      u32 id = LX5NlmNoWord;
      if (w != u"?") {
        EXPECT_TRUE(_LX5_CP_NLM_PhraseToWord(e.rec(), (const u16 *)w.data(), (u8)w.size(), &id));
      }
      ids.push_back(id);
    }
    return LX5_CP_NLM_GetProb(e.rec(), &e.rec()->nlm, ids.data(), (u8)ids.size());
  }

  CpEngine e;
};

TEST_F(CpSentenceTest, WithoutAModelTheSegmentsBestPhrasesAreJoined) {
  Open(BuildImage(SentenceDatabase()));
  LX5CPPhraseItem item;
  EXPECT_EQ(Sentence("Wo~Shi~NiHao", &item), u"我是你好");
  EXPECT_EQ(Text(item.spelling, item.spellingLength), "Wo~Shi~NiHao");
  EXPECT_EQ(LX5_CP_SelListItemGetPhraseSource(&item), LX5CPSourceJoined);
  EXPECT_EQ(item.ids[1], PidOf(e, u'是'));
  // A segment no phrase reads: no sentence at all.
  EXPECT_EQ(Sentence("Wo~Guo"), u"");
  // The model switch (on by default) changes nothing without a model block.
  ASSERT_NE(e.rec()->featureSwitches & LX5CPFeatureALM, 0);
  EXPECT_EQ(Sentence("Wo~Shi"), u"我是");
}

TEST_F(CpSentenceTest, TheModelChoosesThePathAfterTheSentenceStart) {
  Open(ModelImage(SentenceModel()));
  ASSERT_EQ(e.rec()->nlm.present, 1);
  ASSERT_EQ(LX5CPClearALM(e.rec()), LX5_OK);
  EXPECT_EQ(Sentence("Wo~Shi"), u"我是");  // the most frequent phrases
  ASSERT_EQ(LX5CPSetALM(e.rec()), LX5_OK);
  EXPECT_EQ(Sentence("Wo~Shi"), u"我事");

  // Word ids: characters alone, phrases by their ordinal under the first character.
  u32 id = 0;
  ASSERT_TRUE(_LX5_CP_NLM_PhraseToWord(e.rec(), (const u16 *)u"你好", 2, &id));
  EXPECT_EQ(id, (u32)u'你' << 16 | 1);
  u16 chars[6];
  u8 length = 0;
  u32 cls = 0, cost = 0;
  ASSERT_TRUE(_LX5_CP_NLM_WordToPhrase(e.rec(), id, chars, &length, &cls, &cost));
  EXPECT_EQ(std::u16string(chars, chars + length), u"你好");
  EXPECT_EQ(cost, 40u);
  EXPECT_FALSE(_LX5_CP_NLM_PhraseToWord(e.rec(), (const u16 *)u"好你", 2, &id));
}

TEST_F(CpSentenceTest, CostsBackOffFromTrigramsToBigramsToSingleWords) {
  Open(ModelImage(SentenceModel()));
  EXPECT_EQ(Cost({u".", u"我", u"事"}), 1u);       // trigram
  EXPECT_EQ(Cost({u".", u"我", u"好"}), 7u + 5 + 70);  // the pair's, the word's back-off
  EXPECT_EQ(Cost({u"你", u"我", u"是"}), 3u + 40);  // no such pair: 3, then the bigram
  EXPECT_EQ(Cost({u"你", u"我", u"是"}), 3u + 40);  // no such pair: 3
  EXPECT_EQ(Cost({u"我", u"好"}), 3u + 5 + 70);    // the word's back-off, then its own cost
  EXPECT_EQ(Cost({u"我", u"?"}), 3u + 5 + 255);    // a phrase the model lacks costs D
  EXPECT_EQ(Cost({u"好"}), 255u);                  // no history at all
}

TEST_F(CpSentenceTest, WidthsAreReadAsTheirBytes) {
  kv4cpldb::NgramModel m = SentenceModel(24);
  m.trigrams[0].cost = 70000;
  Open(ModelImage(m));
  EXPECT_EQ(Cost({u".", u"我", u"事"}), 70000u);
  EXPECT_EQ(Cost({u"好"}), (1u << 24) - 1);
  // A prediction of a 24-bit cost keeps 16 bits.
  EXPECT_EQ(_LX5_CP_NLM_PredictionScore(&e.rec()->nlm, 0), 0xFFFF);
}

TEST_F(CpSentenceTest, CommittedContextPredictsTheNextWords) {
  Open(ModelImage(SentenceModel()));
  LX5_CP_UpdateContextBuf(e.rec(), (const u16 *)u"我", 1);
  ASSERT_EQ(Retype(e, u""), LX5_OK);
  std::vector<std::u16string> listed = Phrases(e);
  // The trigram followers of (start, 我) first, by cost; then the bigram follower 是; the
  // sentence end is never offered.
  ASSERT_GE(listed.size(), 3u);
  EXPECT_EQ(listed[0], u"事");
  EXPECT_EQ(listed[1], u"十");
  EXPECT_EQ(listed[2], u"是");
  EXPECT_EQ(std::count(listed.begin(), listed.end(), u"/"), 0);
  // Context set by the host predicts nothing.
  ASSERT_EQ(LX5CPSetContext(e.rec(), (const u16 *)u"我", 1), LX5_OK);
  ASSERT_EQ(Retype(e, u""), LX5_OK);
  listed = Phrases(e);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), u"十"), 0);
}

TEST(CpNlmBlock, BadWidthsAndDamagedBlocksAreRefused) {
  std::vector<u8> good = ModelImage(SentenceModel());
  u32 block = HeaderOffset(good, 121);
  ASSERT_NE(block, 0u);
  const struct {
    const char *what;
    u32 at;
    u8 value;
    LX5STATUS status;
  } cases[] = {
      {"a cost width of 12", block + 4, 12, LX5_ERR_DB_INVALID},
      {"an index width of 0", block + 2, 0, LX5_ERR_DB_INVALID},
      {"a lexicon past the image", block + 5, 0x7F, LX5_ERR_CORRUPT},
      {"bigram counts past the image", HeaderOffset(good, block + 13) + block + 5, 0x40,
       LX5_ERR_CORRUPT},
      {"trigram counts past the image", HeaderOffset(good, block + 17) + block + 21, 0x40,
       LX5_ERR_CORRUPT},
  };
  for (const auto &c : cases) {
    std::vector<u8> image = good;
    image[c.at] = c.value;
    kv4cpldb::SealChecksum(&image);
    CpEngine e;
    EXPECT_EQ(e.Open(image), c.status) << c.what;
  }
  // A start index beyond the second words.
  std::vector<u8> image = good;
  u32 bigrams = block + HeaderOffset(good, block + 13);
  u32 firstWords = bigrams + HeaderOffset(good, bigrams + 1);
  u32 firstCount = HeaderOffset(good, bigrams + 5);
  u32 lastStart = firstWords + 4 * firstCount + 4 * firstCount;
  image[lastStart] = 0x10;
  kv4cpldb::SealChecksum(&image);
  CpEngine e;
  EXPECT_EQ(e.Open(image), LX5_ERR_CORRUPT);
}

}  // namespace
