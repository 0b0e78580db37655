// The word index of an activated image: the key, tolerant and spelling walks over it find
// what the column streams find, for random word lists and inputs; the index is kept per
// image, built again for changed bytes and left out for word lists it cannot stand for.
#include <algorithm>
#include <random>
#include <set>

#include "ldb_list_fixture.h"
#include "ldb/word_index.h"
#include "ldb_test_util.h"
#include "word_index_check.h"

namespace {

using kv4test::IndexChecker;
using kv4test::SearchSettings;

const std::u16string kLetters = u"abcdefghijkl'\u00e9";

// count distinct words over the letters, many sharing a stem, some capitalised and some
// exactly `longest` letters long, in random frequency order.
std::vector<std::u16string> RandomWords(std::mt19937 &rng, size_t count, size_t longest) {
  auto pick = [&](size_t n) { return (size_t)(rng() % n); };
  std::vector<std::u16string> stems;
  for (size_t i = 0; i < count / 8 + 1; ++i) {
    std::u16string stem;
    size_t length = 1 + pick(longest < 5 ? longest : 5);
    for (size_t k = 0; k < length; ++k) stem += kLetters[pick(kLetters.size())];
    stems.push_back(stem);
  }
  std::set<std::u16string> seen;
  std::vector<std::u16string> words;
  while (words.size() < count) {
    std::u16string w = stems[pick(stems.size())];
    size_t target = pick(6) == 0 ? longest : w.size() + pick(longest - w.size() + 1);
    while (w.size() < target) w += kLetters[pick(kLetters.size())];
    if (pick(10) == 0 && w[0] >= u'a' && w[0] <= u'z') w[0] = (char16_t)(w[0] - 32);
    if (seen.insert(w).second) words.push_back(w);
  }
  return words;
}

class WordIndexTest : public LdbListTest {
 protected:
  // Writes the words with jump records every `spacing` stream bytes and activates them.
  void LoadWords(const std::vector<std::u16string> &words, size_t spacing, u8 id = 9) {
    kv4ldb::Options options;
    options.jumpSpacing = spacing;
    engine_.images[0x100u | id] = AwEngine::BuildWords(id, words, options);
    ASSERT_EQ(_LX5AWLdbActivate(h(), 0x100u | id), LX5_OK);
  }

  bool Indexed() { return st()->ldb.wordIndex.bActive != 0; }

  IndexChecker check_{engine_.h()};
};

}  // namespace

TEST_F(WordIndexTest, WalksAndScoresMatchTheStreamsForRandomListsAndInputs) {
  struct Image {
    u32 seed;
    size_t words;
    size_t longest;
    size_t spacing;
  } images[] = {{1, 3000, 12, 16}, {2, 400, 5, 8}, {3, 1500, 32, 64}, {4, 60, 3, 4}};
  for (const Image &image : images) {
    SCOPED_TRACE(image.seed);
    std::mt19937 rng(image.seed);
    const std::vector<std::u16string> words = RandomWords(rng, image.words, image.longest);
    LoadWords(words, image.spacing);
    ASSERT_TRUE(Indexed());
    kv4test::Tally key, tolerant, spelling, scored;
    for (int i = 0; i < 150; ++i) {
      const u16 length = (u16)(1 + rng() % 9);
      const std::u16string &word = words[rng() % words.size()];
      kv4test::RandomInput(info(), rng, kLetters, length, word);
      for (bool spell : {false, true}) {
        SearchSettings s = kv4test::RandomSettings(rng, spell);
        const bool correcting = !spell && s.correction != 0 && length >= 3;
        check_.ExpectSameWalk(length, s, spell, spell ? &spelling : correcting ? &tolerant : &key);
        check_.ExpectSameScores(length, s, spell, &scored);
        if (HasFatalFailure()) return;
      }
    }
    // Every walk that found words took the index, but for a few settings of the tolerant
    // walk that only the streams answer.
    EXPECT_GT(key.runs, 20u);
    EXPECT_EQ(key.indexed, key.runs);
    EXPECT_GT(tolerant.indexed, tolerant.runs / 2);
    EXPECT_EQ(spelling.indexed, spelling.runs);
    EXPECT_GT(scored.indexed, scored.runs / 2);
  }
}

// The scored tolerant walk leaves out prefixes that no alignment within the allowed edits
// can complete: each kind of edit, and two of them, must still reach the word it spoils, as
// the streams' walk (which leaves nothing out) finds it, among neighbours that share letters.
TEST_F(WordIndexTest, TolerantSearchKeepsWordsEachKindOfEditAway) {
  std::mt19937 rng(17);
  std::vector<std::u16string> words = {u"abcdefgh", u"abcdefghij", u"bcdefgh", u"hgfedcba"};
  for (const std::u16string &w : RandomWords(rng, 800, 10)) {
    if (std::find(words.begin(), words.end(), w) == words.end()) words.push_back(w);
  }
  LoadWords(words, 16);
  const struct {
    const char16_t *typed;
    const char16_t *kept;
  } cases[] = {
      {u"abcdefgh", u"abcdefgh"},     // as typed
      {u"bacdefgh", u"abcdefgh"},     // the first two letters swapped
      {u"abcdegfh", u"abcdefgh"},     // two inside swapped
      {u"abcdefhg", u"abcdefgh"},     // the last two swapped
      {u"abcdfgh", u"abcdefgh"},      // a letter left out
      {u"abcdeffgh", u"abcdefgh"},    // a letter too many
      {u"abcxefgh", u"abcdefgh"},     // a wrong letter
      {u"bacdefhg", u"abcdefgh"},     // two swaps
      {u"acbdfegh", u"abcdefgh"},     // two swaps inside
      {u"abdefgh", u"abcdefgh"},      // the third letter left out
      {u"abcdefghi", u"abcdefghij"},  // a longer word, its last letter left out
      {u"cbdefgh", u"bcdefgh"},       // a swap of the first two
  };
  kv4test::Tally scored;
  for (const auto &c : cases) {
    const std::u16string typed = c.typed;
    SCOPED_TRACE(std::string(typed.begin(), typed.end()));
    info()->symbCount = 0;
    for (char16_t letter : typed) {
      LX5Symb &symb = info()->symbs[info()->symbCount++];
      symb = LX5Symb{};
      symb.tapX = symb.tapY = LX5NoTapPos;
      symb.kind = LX5SymbKindLetter;
      symb.inputMode = LX5InputModeAmbiguous;
      LX5SymbAlt &alt = symb.alts[symb.altCount++];
      alt.lower[0] = letter;
      alt.upper[0] = LX5SymToUpper(letter, info()->locale);
      alt.charCount = 1;
      alt.weight = 200;
    }
    SearchSettings s;
    s.correction = 2;
    const u16 length = (u16)typed.size();
    check_.ExpectSameScores(length, s, false, &scored);
    bool indexed = false;
    const std::vector<SelLstWord> kept = check_.Scored(length, s, false, false, &indexed);
    EXPECT_TRUE(indexed);
    const u32 number = (u32)(std::find(words.begin(), words.end(), c.kept) - words.begin()) + 1;
    EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [&](const SelLstWord &hit) {
      return hit.dwLdbWordNumber == number;
    }));
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(scored.indexed, scored.runs);
}

// Once a plain start is past every letter its tests read, the tolerant walk decides its
// longer words by their lengths alone: among words that follow the typed start for a part
// of it and then leave it at any letter, with tails of every length, the walk must stop
// deciding so exactly where the start's words end.
TEST_F(WordIndexTest, TolerantWalkDecidesTheWordsOfAPlainStartByLengthOnlyUnderIt) {
  std::mt19937 rng(23);
  const std::u16string start = u"abcdefg";
  std::set<std::u16string> seen;
  std::vector<std::u16string> words;
  while (words.size() < 1500) {
    std::u16string w = start.substr(0, 1 + rng() % start.size());
    const size_t length = w.size() + rng() % 9;
    while (w.size() < length) w += kLetters[rng() % kLetters.size()];
    if (seen.insert(w).second) words.push_back(w);
  }
  LoadWords(words, 16);
  kv4test::Tally tolerant, scored;
  for (u16 length = 3; length <= 6; ++length) {
    for (int i = 0; i < 25; ++i) {
      kv4test::RandomInput(info(), rng, kLetters, length, start);
      SearchSettings s;
      s.correction = 2;
      check_.ExpectSameWalk(length, s, false, &tolerant);
      check_.ExpectSameScores(length, s, false, &scored);
      if (HasFatalFailure()) return;
    }
  }
  EXPECT_GT(tolerant.runs, 50u);
  EXPECT_GT(tolerant.indexed, tolerant.runs / 2);
}

TEST_F(WordIndexTest, ListSearchesMatchTheStreams) {
  std::mt19937 rng(7);
  const std::vector<std::u16string> words = RandomWords(rng, 2000, 10);
  LoadWords(words, 32);
  for (int i = 0; i < 60; ++i) {
    const u16 length = (u16)(1 + rng() % 8);
    kv4test::RandomInput(info(), rng, kLetters, length, words[rng() % words.size()]);
    const bool spell = i % 2 == 1;
    SearchSettings s = kv4test::RandomSettings(rng, spell);
    SCOPED_TRACE(kv4test::Describe(s, length));
    kv4test::ApplySettings(st(), s);
    std::vector<SelLstWord> lists[2];
    u8 added[2] = {};
    for (int streams = 0; streams < 2; ++streams) {
      st()->ldb.wordIndex.bStreamWalkOnly = (u8)streams;
      Search(s.correction, s.flags);
      added[streams] = added_;
      for (u32 e = 0; e < header()->dwCount; ++e) lists[streams].push_back(header()->pEntries[e]);
    }
    st()->ldb.wordIndex.bStreamWalkOnly = 0;
    EXPECT_EQ(added[0], added[1]);
    ASSERT_EQ(lists[0].size(), lists[1].size());
    for (size_t e = 0; e < lists[0].size(); ++e) {
      EXPECT_EQ(Text(lists[0][e]), Text(lists[1][e]));
      EXPECT_EQ(lists[0][e].dwLdbWordNumber, lists[1][e].dwLdbWordNumber);
      EXPECT_EQ(lists[0][e].fMatchScoreRaw, lists[1][e].fMatchScoreRaw);
      EXPECT_EQ(lists[0][e].bEditCount, lists[1][e].bEditCount);
      EXPECT_EQ(lists[0][e].info.wCompletionLen, lists[1][e].info.wCompletionLen);
    }
  }
}

// Once the list is full, the index's hand-out refuses most later words before it reads their
// letters, and counts each as offered: key and spelling searches of one to three letters
// over a large list count as many words as the streams' walk, far more than the list keeps.
TEST_F(WordIndexTest, WordsRefusedUnreadAreCountedAsTheStreamsCountThem) {
  std::mt19937 rng(23);
  const std::vector<std::u16string> words = RandomWords(rng, 4000, 10);
  LoadWords(words, 32);
  ASSERT_TRUE(Indexed());
  u32 pastTheList = 0;
  for (int i = 0; i < 60; ++i) {
    const u16 length = (u16)(1 + i % 3);
    kv4test::RandomInput(info(), rng, kLetters, length, words[rng() % words.size()]);
    SearchSettings s = kv4test::RandomSettings(rng, i % 2 == 1);
    SCOPED_TRACE(kv4test::Describe(s, length));
    kv4test::ApplySettings(st(), s);
    i32 counted[2] = {};
    u32 kept = 0;
    for (int streams = 0; streams < 2; ++streams) {
      st()->ldb.wordIndex.bStreamWalkOnly = (u8)streams;
      Search(s.correction, s.flags);
      counted[streams] = header()->iInsertionCounter;
      kept = header()->dwCount;
    }
    st()->ldb.wordIndex.bStreamWalkOnly = 0;
    EXPECT_EQ(counted[0], counted[1]);
    if (counted[1] > 2 * (i32)kept) ++pastTheList;
  }
  EXPECT_GT(pastTheList, 10u);
}

TEST_F(WordIndexTest, StemAndSuffixSearchesMatchTheStreams) {
  std::mt19937 rng(13);
  const std::vector<std::u16string> stems = RandomWords(rng, 1500, 8);
  kv4ldb::Options options;
  options.jumpSpacing = 32;
  std::set<std::u16string> suffixTexts;
  while (suffixTexts.size() < 40) {
    std::u16string suffix;
    for (size_t k = 1 + rng() % 3; k > 0; --k) suffix += kLetters[rng() % 12];
    suffixTexts.insert(suffix);
  }
  uint64_t count = 1000;
  for (const std::u16string &suffix : suffixTexts) {
    options.stemSuffix.suffixes.push_back({suffix, count--, {{(u16)(1 + rng() % 8)}}});
  }
  for (const std::u16string &stem : stems) {
    std::vector<kv4ldb::ClassLink> links;
    if (rng() % 3 == 0) links.push_back({kv4ldb::kAloneClass});
    links.push_back({(u16)(1 + rng() % 8)});
    options.stemSuffix.stems[stem] = links;
  }
  engine_.images[0x109] = AwEngine::BuildWords(9, stems, options);
  ASSERT_EQ(_LX5AWLdbActivate(h(), 0x109), LX5_OK);
  ASSERT_TRUE(Indexed());
  ASSERT_EQ(_LX5AWLdbIsHCInUse(h()), 1);
  u32 offered = 0;
  for (int i = 0; i < 40; ++i) {
    std::u16string typed = stems[rng() % stems.size()];
    typed += *std::next(suffixTexts.begin(), (long)(rng() % suffixTexts.size()));
    if (typed.size() > 12) typed.resize(12);
    kv4test::RandomInput(info(), rng, kLetters, (u16)typed.size(), typed);
    SearchSettings s = kv4test::RandomSettings(rng, true);
    SCOPED_TRACE(kv4test::Describe(s, (u16)typed.size()));
    kv4test::ApplySettings(st(), s);
    std::vector<SelLstWord> lists[2];
    for (int streams = 0; streams < 2; ++streams) {
      st()->ldb.wordIndex.bStreamWalkOnly = (u8)streams;
      _LX5AWSelLstSetupPool(h(), 0, 1);
      SetListMode(2);
      Search(s.correction, s.flags);
      for (u32 e = 0; e < header()->dwCount; ++e) lists[streams].push_back(header()->pEntries[e]);
    }
    st()->ldb.wordIndex.bStreamWalkOnly = 0;
    ASSERT_EQ(lists[0].size(), lists[1].size());
    offered += (u32)lists[0].size();
    for (size_t e = 0; e < lists[0].size(); ++e) {
      EXPECT_EQ(Text(lists[0][e]), Text(lists[1][e]));
      EXPECT_EQ(lists[0][e].dwLdbWordNumber, lists[1][e].dwLdbWordNumber);
      EXPECT_EQ(lists[0][e].wAuxCount, lists[1][e].wAuxCount);
      EXPECT_EQ(lists[0][e].fBaseScore, lists[1][e].fBaseScore);
      EXPECT_EQ(lists[0][e].fMatchScoreRaw, lists[1][e].fMatchScoreRaw);
      EXPECT_EQ(lists[0][e].bEditCount, lists[1][e].bEditCount);
      EXPECT_EQ(lists[0][e].bCoveredInputLen, lists[1][e].bCoveredInputLen);
    }
  }
  EXPECT_GT(offered, 40u);
}

TEST_F(WordIndexTest, LookupsMatchTheStreams) {
  std::mt19937 rng(11);
  const std::vector<std::u16string> words = RandomWords(rng, 1200, 9);
  LoadWords(words, 16);
  kv4test::Tally walks;
  for (int i = 0; i < 200; ++i) {
    std::u16string spelling = words[rng() % words.size()];
    switch (rng() % 4) {
      case 0:
        spelling[0] = (char16_t)LX5SymToUpper(spelling[0], 9);
        break;
      case 1:
        spelling[rng() % spelling.size()] = kLetters[rng() % kLetters.size()];
        break;
      case 2:
        spelling.resize(1 + rng() % spelling.size());
        break;
      default:
        break;
    }
    kv4test::RandomInput(info(), rng, kLetters, (u16)spelling.size(), spelling);
    check_.ExpectSameLookups(spelling, kEnglish);
    check_.ExpectSameLookupWalks(spelling, &walks);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(walks.runs, 100u);
  EXPECT_EQ(walks.indexed, walks.runs);
}

// The hand-out tests a match against the list by the key the index keeps for its word, so
// that key must be the list's key of the word's own spelling, for every word, and its mark
// must say whether the spelling holds a character that is not a letter (the apostrophe).
// Each word's key, and its record with the record's length: the record holds the word's
// number and is as long as the spelling the streams give.
TEST_F(WordIndexTest, EveryWordKeepsTheListKeyOfItsSpellingAndItsRecord) {
  std::mt19937 rng(17);
  LoadWords(RandomWords(rng, 1500, 12), 16);
  ASSERT_TRUE(Indexed());
  const LdbWordIndex &index = st()->ldb.wordIndex.slot[st()->ldb.wordIndex.bActive - 1];
  LdbAllowedSets &sets = st()->ldb.sets;
  sets.wSegmentLength = 0;
  sets.bPrepared = 0;
  sets.bCorrection = 0;
  st()->wMinWordLength = 0;
  st()->ldb.wordIndex.bStreamWalkOnly = 1;
  u16 letters[LdbMaxSegment] = {};
  u16 length = 0;
  u32 words = 0;
  _LX5AWLdbStartStreamSearch(h(), letters, &length, LdbMaxSegment, 0);
  u32 marked = 0;
  for (; !st()->ldb.output.bEnd; _LX5AWLdbNextMatch(h()), ++words) {
    const u32 w = st()->ldb.output.dwWordNumber;
    const std::u16string spelling((const char16_t *)letters, length);
    const bool apostrophe = spelling.find(u'\'') != std::u16string::npos;
    ASSERT_EQ(index.wWordKey[w] & (LdbKeyFreeBit - 1), _LX5AWSelLstWordKey(letters, length))
        << "word " << w;
    ASSERT_EQ((index.wWordKey[w] & LdbKeyFreeBit) != 0, apostrophe) << "word " << w;
    const u32 record = _LX5AWLdbIndexRecordOf(index, w);
    ASSERT_LT(record, index.dwWordCount) << "word " << w;
    ASSERT_EQ(_LX5AWLdbIndexWord(index, record), w);
    ASSERT_EQ(_LX5AWLdbIndexLengthOf(index, w), length) << "word " << w;
    ASSERT_EQ(_LX5AWLdbIndexLength(index, record), length) << "word " << w;
    if (apostrophe) ++marked;
  }
  st()->ldb.wordIndex.bStreamWalkOnly = 0;
  EXPECT_EQ(words, index.dwWordCount);
  EXPECT_GT(marked, 0u);
}

TEST_F(WordIndexTest, TwoLanguagesKeepTheirIndexesAndAThirdReplacesTheOlder) {
  std::mt19937 rng(5);
  engine_.AddLanguage(7, RandomWords(rng, 300, 8));
  engine_.AddLanguage(12, RandomWords(rng, 300, 8));
  LoadWords(RandomWords(rng, 300, 8), 16);
  ASSERT_EQ(_LX5AWLdbActivate(h(), 0x107), LX5_OK);
  auto numbers = [&]() {
    std::set<u32> held;
    for (const LdbWordIndex &index : st()->ldb.wordIndex.slot) held.insert(index.dwLdbNumber);
    return held;
  };
  EXPECT_EQ(numbers(), (std::set<u32>{0x109, 0x107}));
  // Going back finds the index again; the third language then replaces the older one.
  ASSERT_EQ(_LX5AWLdbActivate(h(), 0x109), LX5_OK);
  EXPECT_TRUE(Indexed());
  ASSERT_EQ(_LX5AWLdbActivate(h(), 0x10C), LX5_OK);
  EXPECT_EQ(numbers(), (std::set<u32>{0x109, 0x10C}));
  kv4test::Tally tally;
  Type(u"abc");
  check_.ExpectSameWalk(1, SearchSettings{}, false, &tally);
  EXPECT_EQ(tally.indexed, 1u);
}

TEST_F(WordIndexTest, ChangedBytesOfTheSameNumberBuildTheIndexAgain) {
  LoadWords({u"bad", u"bed", u"bid", u"cab"}, 16);
  ASSERT_TRUE(Indexed());
  // In place, the second letter of the first word becomes an i: stream 1 opens with its run.
  std::vector<u8> &image = engine_.images[0x109];
  TableLayout layout(image);
  u32 stream1 = layout.Stream(1, image);
  if (image[stream1] == 255) stream1 += 6;  // the jump record over the stream's first stretch
  const LdbCharTable &table = st()->ldb.charTable;
  const u8 codeA = image[stream1];
  ASSERT_EQ(table.wChars[table.bCodeToIndex[codeA]], u'a');
  u32 codeI = 255;
  for (u32 c = 0; c < 255; ++c) {
    if (table.wChars[table.bCodeToIndex[c]] == u'i' &&
        table.bCodeToRun[c] == table.bCodeToRun[codeA]) {
      codeI = c;
    }
  }
  ASSERT_NE(codeI, 255u);
  image[stream1] = (u8)codeI;
  ASSERT_EQ(_LX5AWLdbActivate(h(), 0x109), LX5_OK);
  ASSERT_TRUE(Indexed());
  Type(u"bi");
  kv4test::RunFacts facts;
  check_.Prepare(2, SearchSettings{}, false);
  std::vector<u32> numbers;
  for (const kv4test::Match &m : check_.Walk(0, false, &facts)) numbers.push_back(m.number);
  EXPECT_TRUE(facts.indexed);
  EXPECT_EQ(numbers, (std::vector<u32>{0, 2}));
}

// The hand-out moves over words of found bits that hold none several at a time, in the walk
// and in the loop that moves over the words a full list refuses: words found after gaps of
// every length around those steps, first and last in a 64-word stretch, and words found
// last in lists that end right after them or after empty stretches, are each handed out in
// order and each counted as offered, as the streams give them.
TEST_F(WordIndexTest, WordsFoundAfterEmptyStretchesOfEveryLengthAreHandedOut) {
  // The others spell only letters no key typed here allows.
  auto filler = [](u32 n) {
    std::u16string w = u"a";
    for (; n != 0 || w.size() < 4; n /= 6) w += (char16_t)(u'a' + n % 6);
    return w;
  };
  auto found = [](u32 n) {
    std::u16string w = u"k";
    for (u32 k = 0; k < 3; ++k, n /= 6) w += (char16_t)(u'a' + n % 6);
    return w;
  };
  // Gaps in 64-word stretches, and where within its stretch each found word lies.
  const u32 gaps[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 12, 0, 4};
  const u32 within[] = {0, 63, 1, 32, 62};
  // Word stretches after the last found word, and words past their last whole stretch.
  const struct {
    u32 stretches;
    u32 beyond;
  } tails[] = {{0, 0}, {0, 9}, {3, 63}, {4, 0}, {9, 17}};
  for (const auto &tail : tails) {
    SCOPED_TRACE(testing::Message() << tail.stretches << " stretches and " << tail.beyond);
    std::vector<u32> numbers;
    for (u32 i = 0, at = 0; i < 120; ++i) {
      const u32 stretch = i == 0 ? 0 : at / 64 + gaps[i % 12];
      const u32 n = stretch * 64 + within[i % 5];
      at = n > at || i == 0 ? n : at + 1;
      numbers.push_back(at);
    }
    const u32 count = numbers.back() + 1 + tail.stretches * 64 + tail.beyond;
    std::vector<std::u16string> words(count);
    for (u32 w = 0, f = 0, k = 0; w < count; ++w) {
      words[w] = k < numbers.size() && numbers[k] == w ? found(k++) : filler(f++);
    }
    LoadWords(words, 32);
    ASSERT_TRUE(Indexed());
    Type(u"k");
    kv4test::RunFacts facts;
    check_.Prepare(1, SearchSettings{}, false);
    std::vector<u32> handedOut;
    for (const kv4test::Match &m : check_.Walk(0, false, &facts)) handedOut.push_back(m.number);
    _LX5AWSearchSessionEnd(h());
    EXPECT_TRUE(facts.indexed);
    EXPECT_EQ(handedOut, numbers);
    // A list too short for them all refuses most of them unread.
    _LX5AWSelLstSetupPool(h(), 32, 0);
    i32 counted[2] = {};
    for (int streams = 0; streams < 2; ++streams) {
      st()->ldb.wordIndex.bStreamWalkOnly = (u8)streams;
      Search();
      counted[streams] = header()->iInsertionCounter;
    }
    st()->ldb.wordIndex.bStreamWalkOnly = 0;
    EXPECT_EQ(counted[0], counted[1]);
    EXPECT_EQ(counted[0], (i32)numbers.size());
    EXPECT_LT(header()->dwCount, numbers.size());
  }
}

// Points the first jump record of stream 0 one byte past the record at its limit.
bool MisdirectFirstJump(std::vector<u8> &image) {
  TableLayout layout(image);
  u32 jumpIndex = layout.k;
  for (u32 m = 0; m < layout.k; ++m) {
    if (((image[layout.charsAt + 2 * m] << 8) | image[layout.charsAt + 2 * m + 1]) == 5886) {
      jumpIndex = m;
    }
  }
  const u32 end = layout.Stream(1, image);
  for (u32 at = layout.Stream(0, image); at + 5 < end; ++at) {
    if (image[at] != 255) continue;
    if (image[at + 1] == jumpIndex) {
      PutU16(image, at + 4, (u16)(((image[at + 4] << 8) | image[at + 5]) + 1));
      return true;
    }
    ++at;  // the index byte of an escape is no record of its own
  }
  return false;
}

TEST_F(WordIndexTest, AListWhoseJumpsMisleadIsWalkedInItsStreams) {
  std::mt19937 rng(3);
  kv4ldb::Options options;
  options.jumpSpacing = 8;
  engine_.images[0x109] = AwEngine::BuildWords(9, RandomWords(rng, 400, 6), options);
  ASSERT_TRUE(MisdirectFirstJump(engine_.images[0x109]));
  ASSERT_EQ(_LX5AWLdbActivate(h(), 0x109), LX5_OK);
  EXPECT_FALSE(Indexed());
  Type(u"ab");
  kv4test::Tally tally;
  check_.ExpectSameWalk(1, SearchSettings{}, false, &tally);
  EXPECT_EQ(tally.runs, 1u);
  EXPECT_EQ(tally.indexed, 0u);
}

// The refused groups are asked of every found word as one bit per record: the bits must be
// the union of the groups' ranges (ranges within, across and ending on 64-record words,
// overlapping), cleared again when the groups are dropped, and clear after an index build,
// whose working room they share.
TEST_F(WordIndexTest, RefusedGroupsMarkTheUnionOfTheirRecordsUntilDropped) {
  std::mt19937 rng(11);
  LoadWords(RandomWords(rng, 300, 8), 16);
  LdbReaderState &ldb = st()->ldb;
  const std::vector<std::pair<u32, u32>> groups = {
      {0, 1},     {3, 130},   {64, 128}, {127, 129},
      {200, 392}, {390, 391}, {LdbIndexMaxWords - 5, LdbIndexMaxWords}};
  auto refused = [&](u32 record) {
    for (const auto &g : groups) {
      if (record >= g.first && record < g.second) return true;
    }
    return false;
  };
  std::vector<u32> probes;
  for (u32 r = 0; r < 520; ++r) probes.push_back(r);
  for (u32 r = LdbIndexMaxWords - 70; r < LdbIndexMaxWords; ++r) probes.push_back(r);
  for (u32 g = 0; g < groups.size(); ++g) {
    _LX5AWLdbIndexAddRefusedGroup(ldb, g, groups[g].first, groups[g].second);
  }
  for (u32 r : probes) EXPECT_EQ(_LX5AWLdbIndexRecordRefused(ldb, r), refused(r)) << r;
  _LX5AWLdbIndexDropRefusedGroups(ldb, (u32)groups.size());
  for (u32 r : probes) EXPECT_FALSE(_LX5AWLdbIndexRecordRefused(ldb, r)) << r;

  for (u32 g = 0; g < groups.size(); ++g) {
    _LX5AWLdbIndexAddRefusedGroup(ldb, g, groups[g].first, groups[g].second);
  }
  LoadWords(RandomWords(rng, 200, 6), 16, 10);
  ASSERT_TRUE(Indexed());
  for (u32 r : probes) EXPECT_FALSE(_LX5AWLdbIndexRecordRefused(ldb, r)) << r;
}
