// The language model read from written images: context keys, the module parameters, the
// decoded n-gram values against the estimate, back-off and class fall-back, the class model
// alone, and the refusal of damaged modules.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "core/lx5_base.h"
#include "lm_fixture.h"

namespace {

// log p of a context's successor in the writer's estimate; false when not listed.
bool Written(const kv4ldb::ModelContext &context, u32 word, double *logProb) {
  for (const kv4ldb::ModelSuccessor &s : context.successors) {
    if (s.word == word) {
      *logProb = s.logProb;
      return true;
    }
  }
  return false;
}

}  // namespace

TEST_F(LmTest, ContextKeysAreFnvOverTheSlotsNewestFirst) {
  Load();
  st()->lmContext.contextSlots[0] = Slot(u"abc");
  st()->lmContext.contextSlots[1] = Slot(u"abc");
  u32 keys[6] = {};
  EXPECT_EQ(_LX5AWLdbLMContextKeys(h(), 2, keys), 0xE7C06E61u);
  EXPECT_EQ(keys[0], 0xA2F4A622u);
  EXPECT_EQ(keys[1], 0xE7C06E61u);
  EXPECT_EQ(_LX5AWLdbLMContextKeys(h(), 0, nullptr), 2166136261u);
  EXPECT_EQ(_LX5AWLdbLMContextKeys(h(), 7, keys), 0u);

  // Behind a leading word (lower-cased with the flag) the slots follow.
  const LMContextSlot leading = Slot(u"ABC");
  u32 pair[6] = {};
  EXPECT_EQ(_LX5AWLdbLMWordContextKeys(h(), 1, kEnglish, 1, &leading, pair), 0xE7C06E61u);
  EXPECT_EQ(pair[0], 0xA2F4A622u);
  EXPECT_EQ(_LX5AWLdbLMWordContextKeys(h(), 6, kEnglish, 1, &leading, pair), 0u);
}

TEST_F(LmTest, ActivationReadsTheNgramModelAndItsClassModel) {
  Load();
  EXPECT_EQ(lm().bNgramModel, 1);
  EXPECT_EQ(lm().bClassModel, 1);
  EXPECT_EQ(lm().bModelKind, 2);
  EXPECT_EQ(lm().bOrderCount, 3);
  EXPECT_EQ(lm().bProbWidth, 8);
  EXPECT_EQ(lm().bBackOffWidth, 8);
  EXPECT_EQ(lm().bKeyWidth, 3);
  EXPECT_EQ(lm().bExtraIdBits, 0);
  EXPECT_EQ(lm().wClassCount, 256);
  EXPECT_EQ(lm().dwVocabularySize, st()->ldb.charTable.dwWordCount);
  for (u32 t = 0; t < 2; ++t) {
    EXPECT_EQ(lm().orders[t].bBlockCount, 4);
    EXPECT_EQ(lm().orders[t].iCachedKeyPosition, LMNoKeyPosition);
  }
  EXPECT_EQ(_LX5AWLdbIsLMActive(h()), 1);
  EXPECT_TRUE(_LX5AWContextPredictionAvailable(h()));

  // Switched off, the next activation reads no model.
  ASSERT_EQ(LX5AWClearContextBasedPrediction(h()), LX5_OK);
  EXPECT_EQ(lm().bNgramModel, 0);
  EXPECT_EQ(lm().bClassModel, 0);
  EXPECT_EQ(_LX5AWLdbIsLMActive(h()), 0);
}

// Every n-gram and back-off the writer estimated reads back within half its quantisation
// step, found at its own order.
TEST_F(LmTest, DecodedValuesEqualTheWrittenEstimate) {
  Load();
  size_t checked = 0;
  for (u32 k = 1; k <= 2; ++k) {
    const LMOrderTable &table = lm().orders[lm().bOrderCount - 1 - k];
    const double probTolerance = 0.5 / table.fProbStep + 1e-4;
    const double backOffTolerance = 0.5 / table.fBackOffStep + 1e-4;
    for (const kv4ldb::ModelContext &context : image_.model.contexts[k - 1]) {
      const u32 key = ModelContextKey(context, k);
      for (const kv4ldb::ModelSuccessor &s : context.successors) {
        f32 logProb = 0;
        u8 found = 0;
        _LX5AWLdbLMNgramProb(h(), k, key, s.word, 0.0f, &logProb, &found);
        ASSERT_EQ(found, 1) << "order " << k + 1 << " word " << s.word;
        EXPECT_NEAR(logProb, s.logProb, probTolerance);
        ++checked;
      }
      EXPECT_NEAR(_LX5AWLdbLMCachedBackOff(h(), table, key), context.backOff,
                  backOffTolerance);
    }
  }
  EXPECT_GT(checked, 30u);
}

// Every word of the image is found after a context exactly when the context's successor
// list holds it, whatever the list's length (the fixture's short lists and one of 48).
TEST_F(LmTest, AContextHoldsExactlyItsSuccessors) {
  std::string many;
  for (char a = 'a'; a <= 'h'; ++a) {
    for (char b = 'a'; b <= 'f'; ++b) many += std::string("the ") + a + b + " . " + a + b + " . ";
  }
  for (const std::string &text : {std::string(LmFixtureText()), many}) {
    Load(text);
    const u32 words = st()->ldb.charTable.dwWordCount;
    size_t longest = 0;
    for (u32 k = 1; k <= 2; ++k) {
      for (const kv4ldb::ModelContext &context : image_.model.contexts[k - 1]) {
        const u32 key = ModelContextKey(context, k);
        std::vector<bool> held(words, false);
        for (const kv4ldb::ModelSuccessor &s : context.successors) {
          if (s.word < words) held[s.word] = true;
        }
        longest = std::max(longest, context.successors.size());
        for (u32 w = 0; w < words; ++w) {
          f32 logProb = 0;
          u8 found = 0;
          _LX5AWLdbLMNgramProb(h(), k, key, w, 0.0f, &logProb, &found);
          ASSERT_EQ(found == 1, held[w]) << "order " << k + 1 << " word " << w;
        }
      }
    }
    EXPECT_GE(longest, text == many ? 48u : 3u);
  }
}

// A word after a known trigram context, one that follows only the newest word, and one
// that follows neither: found, backed off once, and the class model times both back-offs.
TEST_F(LmTest, ProbabilityBacksOffToShorterContextsThenToTheClassModel) {
  Load();
  Context({u"like", u"would"});
  const auto &bigrams = image_.model.contexts[0];
  const auto &trigrams = image_.model.contexts[1];
  auto contextOf = [](const std::vector<kv4ldb::ModelContext> &order,
                      std::vector<u32> words) -> const kv4ldb::ModelContext * {
    for (const kv4ldb::ModelContext &c : order) {
      if (c.words == words) return &c;
    }
    return nullptr;
  };
  const kv4ldb::ModelContext *likeWould = contextOf(trigrams, {Id(u"like"), Id(u"would")});
  const kv4ldb::ModelContext *like = contextOf(bigrams, {Id(u"like")});
  ASSERT_NE(likeWould, nullptr);
  ASSERT_NE(like, nullptr);
  // Half a quantisation step of every stored value that takes part.
  double tolerance = 0.5 / image_.model.classes.divisor;
  for (const LMOrderTable &table : {lm().orders[0], lm().orders[1]}) {
    tolerance += 0.5 / table.fProbStep + 0.5 / table.fBackOffStep;
  }

  double written = 0;
  u8 order = 0;
  ASSERT_TRUE(Written(*likeWould, Id(u"to"), &written));
  EXPECT_NEAR(std::log(Probability(u"to", &order)), written, tolerance);
  EXPECT_EQ(order, 3);

  ASSERT_FALSE(Written(*likeWould, Id(u"the"), &written));
  ASSERT_TRUE(Written(*like, Id(u"the"), &written));
  EXPECT_NEAR(std::log(Probability(u"the", &order)), likeWould->backOff + written, tolerance);
  EXPECT_EQ(order, 2);

  const u32 is = Id(u"is");
  ASSERT_FALSE(Written(*like, is, &written));
  const double classLog = image_.model.classes.LogProb(is, image_.model.classes.wordClass[Id(u"like")]);
  EXPECT_NEAR(std::log(Probability(u"is", &order)),
              likeWould->backOff + like->backOff + classLog, tolerance);
  EXPECT_EQ(order, 0);
}

TEST_F(LmTest, ScoringAnEntryWritesItsScoreOrderAndClassValues) {
  Load();
  Context({u"like", u"would"});
  SelLstWord to = WordRecord(u"to");
  to.dwLdbWordNumber = Id(u"to") + 1;
  _LX5AWLdbLMScoreEntry(h(), kEnglish, &to);
  EXPECT_EQ(to.bLMOrder, 3);
  EXPECT_NEAR(to.fBaseScore / 4294967296.0, Probability(u"to"), 1e-6);

  SelLstWord is = WordRecord(u"is");
  is.dwLdbWordNumber = Id(u"is") + 1;
  _LX5AWLdbLMScoreEntry(h(), kEnglish, &is);
  EXPECT_EQ(is.bLMOrder, 0);
  EXPECT_NEAR(is.fBaseScore / 4294967296.0, Probability(u"is"), 1e-6);
  // 8-bit class values reverse to 512 less the value.
  const kv4ldb::ClassModel &classes = image_.model.classes;
  EXPECT_EQ(is.wLMValueB, 512 - classes.wordValue[Id(u"is")]);
  const u32 transition = classes.wordClass[Id(u"like")] * 256 + classes.wordClass[Id(u"is")];
  EXPECT_EQ(is.wLMValueA, 512 - classes.transitionValue[transition]);
}

// An unknown newest word leaves no order usable: the class model alone scores.
TEST_F(LmTest, UsableContextEndsAtUnknownWordsAndAfterASentenceStart) {
  Load();
  Context({u"zzz", u"like"});
  EXPECT_EQ(_LX5AWLdbLMUsableContextLength(h()), 1u);
  u8 order = 0;
  Probability(u"to", &order);
  EXPECT_EQ(order, 0);

  Context({u"like", u"."});
  EXPECT_EQ(_LX5AWLdbLMUsableContextLength(h()), 3u);
  Context({u"2023", u"in"});
  EXPECT_EQ(_LX5AWLdbLMUsableContextLength(h()), 3u);
  EXPECT_EQ(st()->lmContext.dwIds[0], kLMIdNumber);
}

TEST_F(LmTest, WithoutAModelAWordScoresByItsRank) {
  engine_.AddLanguage(9);
  ASSERT_EQ(LX5AWLdbSetLanguage(h(), 9, 0), LX5_OK);
  EXPECT_EQ(lm().bClassModel, 0);
  EXPECT_EQ(_LX5AWLdbIsLMActive(h()), 0);
  f32 p32 = 0;
  u8 order = 0;
  _LX5AWLdbLMWordProbability(h(), kEnglish, 3, &p32, &order);
  EXPECT_FLOAT_EQ(p32, 4294967296.0f / 4);
  EXPECT_EQ(order, 0);
}

// The class model alone (an LM module) scores words in context but is no n-gram model.
TEST_F(LmTest, AClassModelAloneIsNoNgramModel) {
  Load(LmFixtureText(), true);
  EXPECT_EQ(lm().bClassModel, 1);
  EXPECT_EQ(lm().bModelKind, 1);
  EXPECT_EQ(lm().bNgramModel, 0);
  EXPECT_EQ(_LX5AWLdbIsLMActive(h()), 0);
  EXPECT_TRUE(_LX5AWContextPredictionAvailable(h()));

  Context({u"like"});
  const kv4ldb::ClassModel &classes = image_.model.classes;
  const double expected = classes.LogProb(Id(u"to"), classes.wordClass[Id(u"like")]);
  EXPECT_NEAR(std::log(Probability(u"to")), expected, 1e-4);
}

// Damaged modules are refused at activation, the model left absent: zero quantisation
// steps with 14, tables outside the image with 22, and the header checks with 14.
TEST_F(LmTest, DamagedModulesAreRefused) {
  Load();
  const std::vector<u8> good = image_.bytes;
  const u32 m = ModelModule();
  ASSERT_NE(m, 0u);
  const u32 section = m + 60;
  const u32 block = section + 21;
  const u32 classModel = m + 60 + 2 * (21 + 4 * 874);
  struct Case {
    const char *name;
    u32 at;
    std::vector<u8> bytes;
    LX5STATUS status;
  } cases[] = {
      {"probability step 0", section, {0, 0, 0, 0, 0}, LX5_ERR_DB_KIND},
      {"back-off step 0", section + 10, {0, 0, 0, 0, 0}, LX5_ERR_DB_KIND},
      {"version 0", m + 4, {0, 0}, LX5_ERR_DB_KIND},
      {"version 2", m + 4, {2, 0}, LX5_ERR_DB_KIND},
      {"8 orders", m + 16, {8}, LX5_ERR_DB_KIND},
      {"key width 1", m + 25, {1}, LX5_ERR_DB_KIND},
      {"more than 4 blocks", section + 20, {5}, LX5_ERR_DB_KIND},
      {"embedded class model of kind 1", classModel + 4, {1}, LX5_ERR_DB_KIND},
      {"class divisor 0", classModel + 21, {0, 0, 0, 0, 0}, LX5_ERR_DB_KIND},
      {"key array past the end", block, {0xFF, 0xFF, 0xF0}, LX5_ERR_CORRUPT},
      {"more successors than the image holds", block + 6, {0x7F, 0xFF, 0xFF}, LX5_ERR_CORRUPT},
      {"a bucket start past the entries", block + 10 + 3 * 255, {0xFF, 0xFF, 0xFF},
       LX5_ERR_CORRUPT},
      {"class table past the end", classModel + 6, {0xFF, 0xFF, 0xF0}, LX5_ERR_CORRUPT},
      {"vocabulary past the end", classModel + 12, {0x7F, 0xFF, 0xFF}, LX5_ERR_CORRUPT},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<u8> image = good;
    for (size_t i = 0; i < c.bytes.size(); ++i) image[c.at + i] = c.bytes[i];
    EXPECT_EQ(Activate(image), c.status);
    EXPECT_EQ(lm().bNgramModel, 0);
    EXPECT_EQ(lm().bClassModel, 0);
  }
  EXPECT_EQ(Activate(good), LX5_OK);
  EXPECT_EQ(lm().bNgramModel, 1);
}

TEST_F(LmTest, AStandaloneClassModelOfTheEmbeddedKindIsRefused) {
  Load(LmFixtureText(), true);
  std::vector<u8> image = image_.bytes;
  const u32 m = ModelModule();
  image[m + 4] = 2;
  EXPECT_EQ(Activate(image), LX5_ERR_DB_KIND);
  EXPECT_EQ(lm().bClassModel, 0);
  image[m + 4] = 3;
  EXPECT_EQ(Activate(image), LX5_ERR_DB_KIND);
}

namespace {

// An LM module of V words and 256 classes with the given value widths; values[i] are the
// word values, every transition value is `transition`.
std::vector<u8> ClassModule(u32 moduleAt, u16 wordWidth, u16 transitionWidth,
                            const std::vector<u16> &values, u16 transition) {
  const u32 v = (u32)values.size();
  std::vector<u8> body(19, 0);  // module bytes 4 to 22
  body[0] = 1;                  // standalone
  const u32 tables = moduleAt + 23;
  body[2] = (u8)(tables >> 16);
  body[3] = (u8)(tables >> 8);
  body[4] = (u8)tables;
  body[8] = (u8)(v >> 16);
  body[9] = (u8)(v >> 8);
  body[10] = (u8)v;
  body[11] = 1;  // 256 classes
  body[14] = (u8)wordWidth;
  body[16] = (u8)transitionWidth;
  body[17] = 2;  // divisor t
  body[18] = 0;  // offset u
  for (u32 i = 0; i < v; ++i) body.push_back(0);  // every word in class 0
  auto pack = [&body](const std::vector<u16> &vals, u16 width) {
    if (width == 4) {
      for (size_t i = 0; i < vals.size(); i += 2) {
        body.push_back((u8)((vals[i] << 4) | (i + 1 < vals.size() ? vals[i + 1] : 0)));
      }
    } else {
      for (u16 x : vals) {
        if (width == 16) body.push_back((u8)(x >> 8));
        body.push_back((u8)x);
      }
    }
  };
  pack(values, wordWidth);
  pack(std::vector<u16>(256 * 256, transition), transitionWidth);
  return body;
}

}  // namespace

// Packed values as the class model reads them, and the reversal 2^(width + 1) less the
// value, which for 16-bit values needs more than 16 bits.
TEST_F(LmTest, ClassValuesUnpackAndReverseWithoutWrapping) {
  struct Case {
    const char *name;
    u16 wordWidth;
    u16 transitionWidth;
    std::vector<u16> values;
    u32 word;
    u32 reversedWord;       // the value shifted to the wider width, reversed
    u32 reversedTransition;
  } cases[] = {
      // 4-bit values: index 0 the high nibble; five values take three bytes.
      {"4-bit, first", 4, 4, {9, 1, 2, 3, 7}, 0, 32 - 9, 32 - 5},
      {"4-bit, odd last", 4, 4, {9, 1, 2, 3, 7}, 4, 32 - 7, 32 - 5},
      {"4-bit word values, 8-bit transitions", 4, 8, {9, 1, 2, 3, 7}, 1, 512 - (1 << 4), 512 - 5},
      {"16-bit", 16, 16, {0x8000, 3, 0xFFFF}, 0, 131072 - 0x8000, 131072 - 5},
      {"16-bit largest", 16, 16, {0x8000, 3, 0xFFFF}, 2, 131072 - 0xFFFF, 131072 - 5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::u16string> words;
    for (size_t i = 0; i < c.values.size(); ++i) words.push_back(std::u16string(i + 1, u'a'));
    std::vector<u8> image = AwEngine::BuildWords(9, words);
    AppendModule(image, 3, ClassModule((u32)image.size(), c.wordWidth, c.transitionWidth,
                                       c.values, 5));
    ASSERT_EQ(Activate(image), LX5_OK);
    st()->bContextPrediction = 1;
    f32 p32 = 0;
    u32 reversedWord = 0;
    u32 reversedTransition = 0;
    ASSERT_EQ(_LX5AWLdbLMClassProb(h(), c.word, 0, &p32, &reversedWord, &reversedTransition),
              LX5_OK);
    EXPECT_EQ(reversedWord, c.reversedWord);
    EXPECT_EQ(reversedTransition, c.reversedTransition);
  }
}

// The powers of the class model's terms kept for the entries of one context give its own
// answer bit for bit, also when the previous class changes under the cache.
TEST_F(LmTest, CachedClassPowersGiveTheClassModelsAnswer) {
  Load();
  const kv4ldb::ClassModel &classes = image_.model.classes;
  const std::u16string words[] = {u"is", u"to", u"is", u"like", u"would", u"to"};
  const u16 previousA = classes.wordClass[Id(u"like")];
  const u16 previousB = (u16)((previousA + 1) % 256);
  // The writer's transitions do not depend on the previous class: the row of the second
  // one is made to differ (8-bit values after the word values).
  ASSERT_EQ(lm().wClassCount, 256);
  ASSERT_EQ(lm().wWordValueWidth, 8);
  ASSERT_EQ(lm().wTransitionWidth, 8);
  u8 *row = const_cast<u8 *>(h()->pLdbData) + lm().dwClassTableOffset +
            2 * lm().dwVocabularySize + previousB * 256u;
  for (u32 c = 0; c < 256; ++c) row[c] = (u8)(row[c] / 2);
  LMPowerCache cache = {};
  bool transitionsDiffer = false;
  for (u16 previous : {previousA, previousB, previousA}) {
    for (const std::u16string &word : words) {
      SCOPED_TRACE(std::string(word.begin(), word.end()) + " after class " +
                   std::to_string(previous));
      f32 plain = 0;
      f32 cached = 0;
      u32 plainWord = 0;
      u32 plainTransition = 0;
      u32 cachedWord = 0;
      u32 cachedTransition = 0;
      ASSERT_EQ(_LX5AWLdbLMClassProb(h(), Id(word), previous, &plain, &plainWord,
                                     &plainTransition),
                LX5_OK);
      ASSERT_EQ(_LX5AWLdbLMClassProb(h(), Id(word), previous, &cached, &cachedWord,
                                     &cachedTransition, &cache),
                LX5_OK);
      EXPECT_EQ(std::memcmp(&plain, &cached, sizeof(f32)), 0) << plain << " " << cached;
      EXPECT_EQ(cachedWord, plainWord);
      EXPECT_EQ(cachedTransition, plainTransition);
      f32 other = 0;
      ASSERT_EQ(_LX5AWLdbLMClassProb(h(), Id(word), previous == previousA ? previousB : previousA,
                                     &other, &plainWord, &plainTransition),
                LX5_OK);
      if (other != plain) transitionsDiffer = true;
    }
  }
  EXPECT_TRUE(transitionsDiffer) << "the fixture's transitions do not tell the classes apart";
}

// Scoring the entries after one context with its cache gives each entry the score, order
// and class values it gets alone, whichever order or class model scores it; the powers the
// model keeps from the contexts scored before stay right after the next one.
TEST_F(LmTest, EntriesScoredWithTheContextCacheScoreAsAlone) {
  Load();
  std::set<u8> orders;
  const std::vector<std::vector<std::u16string>> contexts = {
      {u"like", u"would"}, {u"city", u"the"}, {u"york", u"new"}, {u"like", u"would"}};
  for (int round = 0; round < 2 * (int)contexts.size(); ++round) {
    if (round % 2 == 0) Context(contexts[round / 2]);
    LMScoreCache cache = {};
    for (const kv4ldb::Word &listed : WordsOf(CountText(LmFixtureText()))) {
      const std::u16string &word = listed.text;
      SCOPED_TRACE(std::string(word.begin(), word.end()));
      SelLstWord entry = WordRecord(word);
      entry.dwLdbWordNumber = Id(word) + 1;
      LMEntryScore alone;
      LMEntryScore cached;
      _LX5AWLdbLMScoreOf(h(), kEnglish, entry, nullptr, &alone);
      _LX5AWLdbLMScoreOf(h(), kEnglish, entry, &cache, &cached);
      EXPECT_EQ(std::memcmp(&alone.fBaseScore, &cached.fBaseScore, sizeof(f32)), 0)
          << alone.fBaseScore << " " << cached.fBaseScore;
      EXPECT_EQ(cached.bLMOrder, alone.bLMOrder);
      EXPECT_EQ(cached.wLMValueA, alone.wLMValueA);
      EXPECT_EQ(cached.wLMValueB, alone.wLMValueB);
      orders.insert(alone.bLMOrder);
    }
  }
  EXPECT_GE(orders.size(), 3u) << "the fixture should score by several orders and classes";
}

// The powers kept by their exponents' bits: exponents that share a place replace each other,
// and every answer is the power of the exponent asked, however often it comes back.
TEST(LmPowerCache, EveryExponentGetsItsOwnPower) {
  auto placeOf = [](f32 exponent) {
    u32 bits;
    std::memcpy(&bits, &exponent, sizeof(bits));
    return (bits * 2654435761u) >> 22;
  };
  // Quantised exponents as a model's steps give them, and two that share a place with the
  // first one.
  std::vector<f32> exponents;
  for (int q = 0; q < 300; ++q) exponents.push_back(-(f32)q / 13.0f);
  std::vector<f32> sharing;
  for (int q = 1; sharing.size() < 2 && q < 1000000; ++q) {
    const f32 e = -0.5f - (f32)q / 65536.0f;
    if (placeOf(e) == placeOf(exponents[5])) sharing.push_back(e);
  }
  ASSERT_EQ(sharing.size(), 2u);
  LMPowerCache cache = {};
  const std::vector<f32> asked = {exponents[5], sharing[0], exponents[5], sharing[1],
                                  sharing[0], exponents[5]};
  for (int pass = 0; pass < 2; ++pass) {
    for (f32 e : exponents) EXPECT_EQ(_LX5AWLdbLMPowerOf(&cache, e), _LX5_Pow(kLMLogBase, e)) << e;
    for (f32 e : asked) EXPECT_EQ(_LX5AWLdbLMPowerOf(&cache, e), _LX5_Pow(kLMLogBase, e)) << e;
  }
}
