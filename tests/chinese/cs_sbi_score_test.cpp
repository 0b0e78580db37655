// The segmentation's phrase scores: the completion classes of a phrase against its filter,
// and the score table: whole-input single characters, longer phrases from the database and
// the user store, partly typed syllables kept or dropped, corrections, context and clamping.
#include <gtest/gtest.h>

#include "chinese/cp_search.h"
#include "cs_fixture.h"

namespace {

// Ids 0-9 match syllable i fully, 10-19 partly.
LX5CPSyllableFilter Filter(u8 syllables) {
  LX5CPSyllableFilter filter = {};
  filter.syllableCount = syllables;
  for (u8 i = 0; i < syllables; ++i) {
    // Three bounds, each end exclusive: from 0, full below 10, partly below 20. An id such as 25
    // matches neither way. All syllables share these ranges, so an id means the same at any
    // position of a phrase.
    filter.entries[i].ranges[0] = {0, 10, 20};
    filter.entries[i].count = 1;
  }
  return filter;
}

// Everything is off by default, so a case sets only what it is about and the terms of its expected
// score can be traced to those settings.
struct Flags {
  u8 wholeSpelling = 0, singleSyllable = 0, wholeInput = 0, prefixGroup = 0;
  u8 endsWithInitial = 0, aligned = 0;
  u32 bonus = 0;
  u8 corrections = 0;
  u8 spelled = 1;  // the request's spelling length
};

LX5CPSearchRequest Request(const Flags &f) {
  LX5CPSpelling spelling = {};
  spelling.length = f.spelled;
  LX5CPSearchRequest request;
  _LX5_CP_InitSearchRequest(&request, &spelling, nullptr, f.wholeSpelling, f.singleSyllable,
                            f.wholeInput, f.prefixGroup, f.endsWithInitial, f.aligned, f.bonus,
                            f.corrections);
  return request;
}

}  // namespace

// The last syllable is the filter's, not the phrase's: in {11, 12, 3} it is 12, and the third id
// only makes the phrase longer than the two syllables asked for.
TEST(CsCompletion, PartlyLastPartlyAndLongerPhrases) {
  LX5CPSyllableFilter filter = Filter(2);
  const struct {
    std::vector<u16> ids;
    bool endsWithInitial;
    u8 partly, lastPartly, longer;
  } cases[] = {
      {{1, 2}, false, 0, 0, 0},      {{11, 2}, false, 1, 0, 0}, {{1, 12}, false, 0, 1, 0},
      {{1, 12}, true, 1, 0, 0},  // a last syllable typed as its initial is wanted partly
      {{11, 12, 3}, false, 1, 1, 1}, {{1, 25}, false, 0, 0, 0},
  };
  for (const auto &c : cases) {
    // 9 is no possible answer, so a class left unwritten shows up as a failure.
    u8 partly = 9, lastPartly = 9, longer = 9;
    LX5_CP_FindCompletionType(&filter, c.ids.data(), (u8)c.ids.size(), c.endsWithInitial, &partly,
                              &lastPartly, &longer);
    EXPECT_EQ(partly, c.partly) << c.ids[0] << " " << c.ids[1];
    EXPECT_EQ(lastPartly, c.lastPartly) << c.ids[0] << " " << c.ids[1];
    EXPECT_EQ(longer, c.longer) << c.ids.size();
  }
  u8 partly = 9, lastPartly = 9, longer = 9;
  // Without ids nothing is classified: even longer stays 0, although 3 is more than the filter's
  // two syllables.
  LX5_CP_FindCompletionType(&filter, nullptr, 3, false, &partly, &lastPartly, &longer);
  EXPECT_EQ(partly + lastPartly + longer, 0);
}

TEST(CsSbiScore, TheScoreTable) {
  CpEngine e;
  ASSERT_EQ(e.Open(BuildImage(SampleDatabase())), LX5_OK);
  // Puts frequency 150 above the limit and 50 below it, which is what separates the first two
  // rows: only the first gets the extra 928.
  e.rec()->frequentCharThreshold = 100;
  const u16 one[] = {5}, two[] = {5, 6}, three[] = {5, 6, 7}, partOne[] = {15},
            lastPart[] = {5, 16};
  Flags whole;
  whole.wholeSpelling = whole.wholeInput = whole.aligned = 1;
  whole.bonus = 7;
  Flags partlyOne;
  partlyOne.endsWithInitial = 1;
  partlyOne.corrections = 1;
  partlyOne.bonus = 7;
  // A copy of the full reading, so the 96 and the bonus of 7 stay in the sum and the rows with
  // corrections differ by 896 for each one: 9,533 with one, 8,637 with two.
  Flags corrected = whole;
  corrected.wholeInput = 0;
  corrected.corrections = 1;
  Flags twice = corrected;
  twice.corrections = 2;
  // Differs from the plain Flags() of the row before it by wholeInput alone, and that decides
  // whether a partly typed last syllable is kept.
  Flags lastPartlyAlone;
  lastPartlyAlone.wholeInput = 1;

  // The 0x8000 lifts a single character that reads the whole input above longer phrases: the first
  // row comes to 35,997, the two-character phrase to 8,365. The 2048 is added in each kept row
  // whose phrase is no longer than the filter. A partly typed character has a limit of its own,
  // since 200 is dropped and 224 kept though both exceed 100.
  const struct {
    const char *what;
    u8 syllables;
    const u16 *ids;
    u8 length;
    u16 frequency;
    bool context, user;
    Flags flags;
    bool drop;
    u16 score;
  } cases[] = {
      {"a frequent single character reading the whole input", 1, one, 1, 150, false, false, whole,
       false, (u16)(((150 + 96) | 0x8000) + 928 + 2048 + 7)},
      {"a rarer one", 1, one, 1, 50, false, false, whole, false,
       (u16)(((50 + 96) | 0x8000) + 2048 + 7)},
      {"a store phrase never counts as frequent", 1, one, 1, 150, false, true, whole, false,
       (u16)(((150 + 224 + 96) | 0x8000) + 2048 + 7)},
      {"a database phrase longer than the spelling", 1, two, 2, 150, false, false, whole, false,
       (u16)(150 + 96 + 8192 - 80 + 7)},
      {"two characters longer", 1, three, 3, 150, false, false, whole, false,
       (u16)(150 + 96 + 8192 - 160 + 7)},
      {"a store phrase longer than the spelling", 1, two, 2, 150, false, true, whole, false,
       (u16)(150 + 224 + 96 + 8192 - 2048 + 7)},
      {"a partly typed rare character", 1, partOne, 1, 200, false, false, partlyOne, true, 0},
      {"a partly typed frequent character", 1, partOne, 1, 224, false, false, partlyOne, false,
       (u16)(224 + 2048 + 7)},
      {"one correction", 2, two, 2, 150, false, false, corrected, false,
       (u16)(150 + 96 + 32 + 8096 - 896 + 2048 + 7)},
      {"two corrections", 2, two, 2, 150, false, false, twice, false,
       (u16)(150 + 96 + 32 + 8096 - 2 * 896 + 2048 + 7)},
      {"with context", 2, two, 2, 150, true, false, twice, false,
       (u16)(150 + 96 + 32 + 8096 - 2 * 896 + 96 + 2048 + 7)},
      {"a last syllable typed partly without the whole input", 2, lastPart, 2, 150, false, false,
       Flags(), true, 0},
      {"a last syllable typed partly reading the whole input", 2, lastPart, 2, 150, false, false,
       lastPartlyAlone, false, (u16)(150 + 8192 + 2048)},
  };
  for (const auto &c : cases) {
    LX5CPSyllableFilter filter = Filter(c.syllables);
    LX5CPSearchRequest request = Request(c.flags);
    // Starts as the opposite of what is expected, so the call must write it in every row. A
    // dropped phrase also has to return 0.
    bool drop = !c.drop;
    u16 score = LX5_CP_SBI_ScorePhrase(e.rec(), &filter, &request, c.ids, c.length, c.frequency,
                                       c.context, c.user, &drop);
    EXPECT_EQ(drop, c.drop) << c.what;
    EXPECT_EQ(score, c.score) << c.what;
  }
}

// The sum must be clamped before it is cut to 16 bits. The bonus of 40,000 pushes it past 65,535,
// where wrapping would rank the best phrase low; 30 corrections at 896 take off 26,880 and push it
// below 0, where wrapping would rank the worst one high.
TEST(CsSbiScore, ScoresStayWithin16Bits) {
  CpEngine e;
  ASSERT_EQ(e.Open(BuildImage(SampleDatabase())), LX5_OK);
  LX5CPSyllableFilter filter = Filter(1);
  const u16 one[] = {5};
  Flags high;
  high.wholeInput = 1;
  high.bonus = 40000;
  Flags low;
  low.corrections = 30;
  low.wholeSpelling = 1;
  for (const auto &c : {std::pair<Flags, u16>(high, 65535), std::pair<Flags, u16>(low, 0)}) {
    LX5CPSearchRequest request = Request(c.first);
    bool drop = true;
    EXPECT_EQ(LX5_CP_SBI_ScorePhrase(e.rec(), &filter, &request, one, 1, 10, false, false, &drop),
              c.second);
    // A score clamped to 0 is still a kept phrase; only the flag says that one is dropped.
    EXPECT_FALSE(drop);
  }
  // The database search scores by it for a phonetic request.
  LX5CPSearchRequest request = Request(high);
  bool skip = true;
  // Same filter, phrase and request as the high case, so 65,535 shows that the clamped score comes
  // through unchanged.
  EXPECT_EQ(LX5_CP_EncodeFreq(e.rec(), &filter, &request, one, 1, 10, false, false, &skip), 65535);
}
