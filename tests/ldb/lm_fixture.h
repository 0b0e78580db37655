// An engine over an image whose language model the writer estimated from a small text, with
// the context words set as the learning code sets them and the model's own figures to
// compare with.
#ifndef KV4_TESTS_LDB_LM_FIXTURE_H
#define KV4_TESTS_LDB_LM_FIXTURE_H

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ldb_test_util.h"

// The running text of the fixture: sentences of one small vocabulary.
inline const char *LmFixtureText() {
  return "i live in new york . new york is big . i like new york city . "
         "the city is big . i like the city . the big city is new . "
         "i live in the city . you live in new york . you like the city . "
         "i would like to live in new york . i would like to see the city . "
         "you would like to see new york . i see the big city . "
         "new york is a city . a city is big . i like a big city .";
}

// 1- to 3-gram counts of whitespace-separated text, each sentence opened by ".".
inline std::vector<kv4ldb::NgramCount> CountText(const std::string &text) {
  std::vector<std::u16string> tokens = {u"."};
  std::istringstream in(text);
  std::string word;
  while (in >> word) tokens.push_back(std::u16string(word.begin(), word.end()));
  std::map<std::vector<std::u16string>, uint64_t> counts;
  for (size_t i = 0; i < tokens.size(); ++i) {
    for (size_t n = 1; n <= 3 && i + n <= tokens.size(); ++n) {
      ++counts[std::vector<std::u16string>(tokens.begin() + i, tokens.begin() + i + n)];
    }
  }
  std::vector<kv4ldb::NgramCount> out;
  for (const auto &entry : counts) out.push_back({entry.first, entry.second});
  return out;
}

// The word list of the text, most frequent first.
inline std::vector<kv4ldb::Word> WordsOf(const std::vector<kv4ldb::NgramCount> &counts) {
  std::vector<kv4ldb::Word> words;
  for (const kv4ldb::NgramCount &gram : counts) {
    if (gram.tokens.size() == 1 && gram.tokens[0] != u".") {
      words.push_back({gram.tokens[0], gram.count});
    }
  }
  std::stable_sort(words.begin(), words.end(),
                   [](const kv4ldb::Word &a, const kv4ldb::Word &b) { return a.count > b.count; });
  return words;
}

class LmTest : public ::testing::Test {
 protected:
  static constexpr u32 kEnglish = 0x109;

  void SetUp() override {
    ASSERT_EQ(engine_.Start(), LX5_OK);
    ASSERT_EQ(engine_.Bind(), LX5_OK);
  }

  // Writes and activates the image of the text's words and model (a class model alone
  // when classOnly); the list build's per-build flags are set as a build sets them.
  void Load(const std::string &text = LmFixtureText(), bool classOnly = false) {
    kv4ldb::Options options;
    options.languageId = 9;
    options.model.counts = CountText(text);
    options.model.classOnly = classOnly;
    ASSERT_EQ(kv4ldb::BuildImage(WordsOf(options.model.counts), options, &image_), "");
    engine_.images[kEnglish] = image_.bytes;
    ASSERT_EQ(LX5AWLdbSetLanguage(h(), 9, 0), LX5_OK);
    st()->bContextPrediction = 1;
    st()->bContextLM = _LX5AWLdbIsLMActive(h());
  }

  // Resets the successor cursors as a search does and leaves next-word prediction's
  // cursors after the current context, with no list words.
  void PredictCursors() {
    LMSuccessorCursors &cursors = st()->ldb.successors;
    cursors.iHighest = -2147483647 - 1;
    cursors.iLowest = 2147483647;
    for (LMSuccessorCursor &c : cursors.cursors) c.bValid = 0;
    _LX5AWLdbPredictNextWords(h(), kEnglish, 1);
    st()->dwListWordCount = 0;
    _LX5AWLdbMakeNextWordMarks(h());  // as a search does when it starts
  }

  LX5AWHandle *h() { return engine_.h(); }
  LX5AWEngineState *st() { return engine_.st(); }
  const LdbLM &lm() { return st()->ldb.lm; }

  // The place of a word in the image's list.
  u32 Id(const std::u16string &word) {
    u32 place = kLMIdUnknown;
    u8 exact = 0;
    u8 lowerCase = 0;
    EXPECT_EQ(_LX5AWLdbFindWord(h(), kEnglish, 2, (const u16 *)word.data(), (u16)word.size(),
                                &place, &exact, &lowerCase),
              LX5_FOUND)
        << std::string(word.begin(), word.end());
    return place;
  }

  static LMContextSlot Slot(const std::u16string &text) {
    LMContextSlot slot = {};
    slot.wLength = (u16)text.size();
    for (size_t i = 0; i < text.size(); ++i) slot.wUnits[i] = text[i];
    return slot;
  }

  // Sets the engine's context words (newest first) and rebuilds the model context.
  void Context(const std::vector<std::u16string> &newestFirst) {
    for (u32 i = 0; i < LX5AWContextWordCount; ++i) {
      st()->contextWords[i] = Slot(i < newestFirst.size() ? newestFirst[i] : u"");
    }
    ASSERT_EQ(_LX5AWLdbSetLMContext(h(), kEnglish, nullptr), LX5_OK);
  }

  std::vector<std::u16string> Slots() {
    std::vector<std::u16string> texts;
    for (const LMContextSlot &slot : st()->lmContext.contextSlots) {
      texts.push_back(Text(slot.wUnits, slot.wLength));
    }
    return texts;
  }

  // Spells the k newest words of a model context into the model's slots as the image does
  // and gives the key of those k words.
  u32 ModelContextKey(const kv4ldb::ModelContext &context, u32 k) {
    LdbLMContext &model = st()->lmContext;
    for (u32 i = 0; i < k; ++i) {
      const u32 word = context.words[i];
      model.contextSlots[i] = Slot(word == kv4ldb::kModelNumber ? u"<NUM>" : u"");
      if (word == kv4ldb::kModelNumber) continue;
      u32 ids[1] = {word};
      u8 orders[1] = {0};
      SelLstWord entry;
      _LX5AWLdbGetWordsByIndex(h(), kEnglish, ids, 1, orders, &entry);
      model.contextSlots[i] = Slot(Text(entry.info.wUnits, entry.info.wWordLen));
    }
    u32 keys[6] = {};
    _LX5AWLdbLMContextKeys(h(), k, keys);
    return keys[k - 1];
  }

  // The probability of the word after the current context, as a probability.
  double Probability(const std::u16string &word, u8 *order = nullptr) {
    f32 p32 = 0;
    u8 found = 0;
    _LX5AWLdbLMWordProbability(h(), kEnglish, Id(word), &p32, &found);
    if (order != nullptr) *order = found;
    return p32 / 4294967296.0;
  }

  // The offset of the image's model module (ALM, else LM).
  u32 ModelModule() {
    u32 at = _LX5AWLdbFindModule(h(), 5);
    return at != 0 ? at : _LX5AWLdbFindModule(h(), 3);
  }

  // Activates a changed copy of the image in a buffer of exactly its size.
  LX5STATUS Activate(const std::vector<u8> &image) {
    engine_.images[kEnglish] = image;
    return _LX5AWLdbActivate(h(), kEnglish);
  }

  AwEngine engine_;
  kv4ldb::Image image_;
};

#endif
