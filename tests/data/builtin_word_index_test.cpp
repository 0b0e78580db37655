// The word index of the built-in English and German databases: each is built at activation,
// and its key, tolerant and spelling walks and scored searches find what the column streams
// find for inputs typed around the databases' own common words.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ldb/lx5_ldb.h"
#include "ldb/word_index_check.h"
#include "lx5_ldb_data.h"

namespace {

// The letters are the alphabet handed to the random input generator, so each language is also
// tried with its own extra characters.
struct Builtin {
  u32 number;
  std::u16string letters;
};

const Builtin kLanguages[] = {{0x109, u"abcdefghijklmnopqrstuvwxyz'"},
                              {0x107, u"abcdefghijklmnopqrstuvwxyz\u00e4\u00f6\u00fc\u00df"}};

// The handle is initialised with pointers into state and symb, so the three are kept together for
// the length of a test.
struct Engine {
  LX5AWHandle handle = {};
  std::unique_ptr<LX5AWEngineState> state = std::make_unique<LX5AWEngineState>();
  std::unique_ptr<LX5WordSymbInfo> symb = std::make_unique<LX5WordSymbInfo>();

  void Start(u32 number) {
    ASSERT_EQ(LX5AWSysInit(&handle, state.get(), symb.get(), 1, 16, 0), LX5_OK);
    ASSERT_EQ(LX5AWLdbInit(&handle, LX5AWLdbReadData), LX5_OK);
    ASSERT_EQ(LX5AWEnableDBs(&handle, 0x01), LX5_OK);
    ASSERT_EQ(_LX5AWEnsureLanguage(&handle, number), LX5_OK);
    state->dwPrimaryLdb = number;
    state->dwActiveLanguage = number;
  }

  // The database's first words, in frequency order.
  std::vector<std::u16string> CommonWords(u32 count) {
    // With a zero segment length and no minimum word length, the stream search has no input to
    // match and runs through the word list itself.
    LdbAllowedSets &sets = state->ldb.sets;
    sets.wSegmentLength = 0;
    sets.bPrepared = 0;
    sets.bCorrection = 0;
    state->wMinWordLength = 0;
    u16 letters[LdbMaxSegment] = {};
    u16 length = 0;
    std::vector<std::u16string> words;
    _LX5AWLdbStartStreamSearch(&handle, letters, &length, LdbMaxSegment, 0);
    // The search already stands on a match when it starts, so each word is copied before the next
    // match overwrites the shared buffer. A list that ends early gives fewer words than asked.
    while (!state->ldb.output.bEnd && words.size() < count) {
      words.emplace_back((const char16_t *)letters, length);
      _LX5AWLdbNextMatch(&handle);
    }
    return words;
  }
};

}  // namespace

TEST(BuiltinWordIndex, WalksAndScoresMatchTheStreams) {
  for (const Builtin &language : kLanguages) {
    SCOPED_TRACE(language.number);
    Engine e;
    e.Start(language.number);
    ASSERT_NE(e.state->ldb.wordIndex.bActive, 0);
    const std::vector<std::u16string> words = e.CommonWords(3000);
    ASSERT_EQ(words.size(), 3000u);
    kv4test::IndexChecker check(&e.handle);
    kv4test::Tally walks, scored, lookups;
    // A fixed seed per language repeats the same inputs on every run.
    std::mt19937 rng(language.number);
    for (int i = 0; i < 24; ++i) {
      const std::u16string &word = words[rng() % words.size()];
      // Lengths run from one letter to two past the word: 1 to 7 for a five-letter word.
      const u16 length = (u16)(1 + rng() % (word.size() + 2));
      kv4test::RandomInput(e.symb.get(), rng, language.letters, length, word);
      for (bool spell : {false, true}) {
        kv4test::SearchSettings s = kv4test::RandomSettings(rng, spell);
        check.ExpectSameWalk(length, s, spell, &walks);
        check.ExpectSameScores(length, s, spell, &scored);
        // A fatal failure inside a checker returns only from the checker, so the loop has to stop
        // here itself.
        if (::testing::Test::HasFatalFailure()) return;
      }
      check.ExpectSameLookupWalks(word, &lookups);
    }
    EXPECT_GT(walks.runs, 30u);
    // Multiplying first keeps the integer bound tight: 48 runs give 43, so at least 44 must be
    // indexed.
    EXPECT_GT(walks.indexed, walks.runs * 9 / 10);
    EXPECT_GT(scored.indexed, scored.runs * 9 / 10);
    EXPECT_EQ(lookups.indexed, lookups.runs);
  }
}
