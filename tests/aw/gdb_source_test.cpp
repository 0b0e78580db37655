// The GDB word source: registering and emptying the host's table, its entries and the
// symbol-plus-space pairs as candidates of traced input, and a traced GDB word taking the list.
#include <string>
#include <vector>

#include "build_fixture.h"

namespace {

LX5AWGDBEntry GdbEntry(const std::u16string &word, u16 value) {
  LX5AWGDBEntry entry = {};
  entry.bLength = (u8)word.size();
  entry.wValue = value;
  for (size_t i = 0; i < word.size() && i < LX5AWGDBMaxWordLength; ++i) {
    entry.wUnits[i] = word[i];
  }
  return entry;
}

class GdbTest : public BuildTest {
 protected:
  void SetUp() override {
    BuildTest::SetUp();
    Load({u"the", u"and", u"of"});
  }

  // Keys of one letter each, all from one trace.
  void Traced(const std::u16string &letters) {
    Clear();
    for (char16_t c : letters) Key(std::u16string(1, c));
    for (u8 i = 0; i < info()->symbCount; ++i) info()->symbs[i].traceId = 1;
  }

  // Runs the GDB source over the whole input into an empty list, as the dispatcher does
  // for a traced build.
  void RunSource() {
    _LX5AWSelLstClear(h());
    header()->iInsertionCounter = 0;
    const u16 n = info()->symbCount;
    st()->bTraceInput = 1;
    _LX5AWSetSegmentLimits(h(), n);
    _LX5AWSearchSessionStart(h(), 0, n, 0, 0);
    EXPECT_EQ(_LX5AWGDBAddCandidates(h(), 0, n, 0), LX5_OK);
    _LX5AWSearchSessionEnd(h());
  }

  std::vector<const SelLstWord *> Stored() {
    std::vector<const SelLstWord *> words;
    for (u32 i = 0; i < header()->dwCount; ++i) words.push_back(&header()->pEntries[i]);
    return words;
  }
};

}  // namespace

TEST_F(GdbTest, InitChecksEveryEntryAndResetEmptiesTheTable) {
  EXPECT_EQ(LX5AWGDBReset(h()), LX5_ERR_NO_GDB);  // nothing registered yet

  const LX5AWGDBEntry good[] = {GdbEntry(u"wo", 7), GdbEntry(u"we", 8)};
  LX5AWGDBEntry tooLong = GdbEntry(u"wo", 7);
  tooLong.bLength = 33;
  LX5AWGDBEntry empty = GdbEntry(u"", 7);
  const LX5AWGDBEntry valueZero[] = {GdbEntry(u"wo", 7), GdbEntry(u"we", 0)};
  EXPECT_EQ(LX5AWGDBInit(h(), nullptr, 1), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWGDBInit(h(), good, 0), LX5_ERR_PARAM);
  EXPECT_EQ(LX5AWGDBInit(h(), &tooLong, 1), LX5_ERR_CORRUPT);
  EXPECT_EQ(LX5AWGDBInit(h(), &empty, 1), LX5_ERR_CORRUPT);
  EXPECT_EQ(LX5AWGDBInit(h(), valueZero, 2), LX5_ERR_CORRUPT);
  EXPECT_EQ(st()->pGdbEntries, nullptr);  // a refused table registers nothing

  ASSERT_EQ(LX5AWGDBInit(h(), good, 2), LX5_OK);
  EXPECT_EQ(st()->wGdbCount, 2);
  // A bad table leaves the registration in place.
  EXPECT_EQ(LX5AWGDBInit(h(), &tooLong, 1), LX5_ERR_CORRUPT);
  EXPECT_EQ(st()->wGdbCount, 2);
  EXPECT_EQ(st()->pGdbEntries, good);

  Traced(u"wo");
  RunSource();
  EXPECT_EQ(header()->dwCount, 1u);  // "we" does not fit the keys
  EXPECT_EQ(LX5AWGDBReset(h()), LX5_OK);
  EXPECT_EQ(LX5AWGDBReset(h()), LX5_OK);
  RunSource();
  EXPECT_EQ(header()->dwCount, 0u);

  EXPECT_EQ(LX5AWGDBInit(nullptr, good, 2), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWGDBReset(nullptr), LX5_ERR_NULL);
}

TEST_F(GdbTest, EntriesComeOnlyForTracedInputOfTwoSymbolsOrMore) {
  const LX5AWGDBEntry table[] = {GdbEntry(u"wo", 7), GdbEntry(u"xy", 9)};
  ASSERT_EQ(LX5AWGDBInit(h(), table, 2), LX5_OK);

  Traced(u"wo");
  RunSource();
  ASSERT_EQ(header()->dwCount, 1u);  // "xy" does not fit the keys
  const SelLstWord &word = header()->pEntries[0];
  EXPECT_EQ(Text(word.info), u"wo");
  EXPECT_EQ(word.wGdbValue, 7);
  EXPECT_EQ(word.bSourceCode, LX5AWSrcGdb);
  EXPECT_EQ(word.bGdbPairFlag, 0);

  Traced(u"w");
  RunSource();
  EXPECT_EQ(header()->dwCount, 0u);

  // Tapped keys: nothing, and the switch of the settings block turns the source off.
  Traced(u"wo");
  for (u8 i = 0; i < 2; ++i) info()->symbs[i].traceId = 0;
  _LX5AWSelLstClear(h());
  st()->bTraceInput = 0;
  EXPECT_EQ(_LX5AWGDBAddCandidates(h(), 0, 2, 0), LX5_OK);
  EXPECT_EQ(header()->dwCount, 0u);
  Traced(u"wo");
  st()->bGDBEnabled = 0;
  RunSource();
  EXPECT_EQ(header()->dwCount, 0u);
}

// An entry the host changed after registering it is passed over, not read past its units.
TEST_F(GdbTest, AnEntryChangedAfterRegistrationIsPassedOver) {
  LX5AWGDBEntry table[] = {GdbEntry(u"wo", 7), GdbEntry(u"wo", 8)};
  ASSERT_EQ(LX5AWGDBInit(h(), table, 2), LX5_OK);
  table[0].bLength = 200;
  Traced(u"wo");
  RunSource();
  ASSERT_EQ(header()->dwCount, 1u);
  EXPECT_EQ(header()->pEntries[0].wGdbValue, 8);
}

TEST_F(GdbTest, ATrailingSpaceOffersOneLetterWordsThenPunctuationPairs) {
  const u32 puncts = _LX5AWTermPunctCount(h(), kEnglish);
  ASSERT_GT(_LX5AWOneLetterWordCount(h(), kEnglish), 0u);
  ASSERT_GT(puncts, 1u);
  const char16_t letter = (char16_t)_LX5AWGetOneLetterWord(h(), kEnglish, 0);
  const char16_t firstPunct = (char16_t)_LX5AWGetTermPunct(h(), kEnglish, 0);
  const char16_t secondPunct = (char16_t)_LX5AWGetTermPunct(h(), kEnglish, 1);
  // The stored pair for typed characters followed by a space, or null.
  info()->blanksRefused = 0;  // as the keyboard layer types a space
  auto pairFor = [this](const std::u16string &typed) -> const SelLstWord * {
    Clear();
    for (char16_t c : typed) Explicit(c);
    for (u8 i = 0; i < info()->symbCount; ++i) info()->symbs[i].traceId = 1;
    RunSource();
    for (const SelLstWord *w : Stored()) {
      if (Text(w->info) == typed) return w;
    }
    return nullptr;
  };
  const SelLstWord *one = pairFor(std::u16string{letter, u' '});
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->bGdbPairFlag, 1);
  EXPECT_EQ(one->info.bGdbPairSpace, 1);
  EXPECT_EQ(one->wGdbValue, 0);
  EXPECT_EQ(one->dwLdbWordNumber, 0u);
  EXPECT_EQ(one->bSourceCode, LX5AWSrcGdb);
  const f32 letterScore = one->fBaseScore;
  const SelLstWord *first = pairFor(std::u16string{firstPunct, u' '});
  ASSERT_NE(first, nullptr);
  const f32 firstScore = first->fBaseScore;
  const SelLstWord *second = pairFor(std::u16string{secondPunct, u' '});
  ASSERT_NE(second, nullptr);
  // One-letter words score above punctuation, which scores by its place in the list.
  EXPECT_FLOAT_EQ(letterScore, 3435973888.0f);
  EXPECT_FLOAT_EQ(firstScore, (f32)puncts * 100.0f + 2576980480.0f);
  EXPECT_GE(firstScore, second->fBaseScore);  // 100 apart, in single precision

  // Input that starts with a space also gets the spaced variant.
  EXPECT_NE(pairFor(std::u16string{u' ', firstPunct, u' '}), nullptr);
  // No pairs without the trailing space.
  EXPECT_EQ(pairFor(std::u16string{letter, letter}), nullptr);
}

// A traced word that the GDB holds and that ranks first takes the list: the build reports
// its value instead of words.
TEST_F(GdbTest, ATracedGdbEntryTakesTheListWithItsValue) {
  const LX5AWGDBEntry table[] = {GdbEntry(u"wo", 7)};
  ASSERT_EQ(LX5AWGDBInit(h(), table, 1), LX5_OK);
  Traced(u"wo");
  RunSource();
  ASSERT_EQ(header()->dwCount, 1u);
  header()->pEntries[0].fRankScore = 1.0f;
  st()->bTraceRescored = 0;
  u16 value = 0;
  EXPECT_EQ(_LX5AWSelLstTakeGdbValue(h(), &value), 1);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(header()->dwCount, 0u);
}
