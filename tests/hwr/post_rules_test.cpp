// Candidate list edits and the recognition post-rules: place, promote and demote, the rule
// character restriction, the post-rule sequence and the confusable-character stages.
#include <map>

#include "confusable_rules.h"
#include "hwr/hwr_fixture.h"

namespace {

const u32 kAllRuleBits = 0x0FFFFFFF;

// A database whose character set holds every character the tests place, beside one
// prototype; the session and database masks are set by each test.
kv4hdb::Database RuleDatabase(uint8_t kind, std::u16string characters) {
  kv4hdb::Database db = SmallDatabase();
  db.kind = kind;
  for (char16_t c : characters) db.extraUnicodes.push_back((uint16_t)c);
  return db;
}

struct Rules : Searcher {
  explicit Rules(uint8_t kind = 'S', std::u16string characters = u"")
      : Searcher(RuleDatabase(kind, characters)) {
    state()->sessionCategoryMask = kAllRuleBits;
    state()->db.categoryMask = kAllRuleBits;
  }
  // The list holds characters with scores 10, 20, ... and prototype indexes 1, 2, ...
  void SetList(std::u16string characters) {
    clearSymbolCandidates(&list());
    for (size_t i = 0; i < characters.size(); ++i) {
      list().character[i] = characters[i];
      list().score[i] = 10 * (u32)(i + 1);
      list().prototypeIndex[i] = (i32)i + 1;
    }
  }
  std::u16string List() {
    std::vector<u16> c = Characters(list());
    return std::u16string(c.begin(), c.end());
  }
  // No entry after the first empty one: readers stop there.
  bool WithoutGaps() {
    i32 i = 0;
    while (i < HwrListedCandidates && list().character[i] != 0) ++i;
    for (; i < HwrSymbolCandidates; ++i) {
      if (list().character[i] != 0) return false;
    }
    return true;
  }
  std::u16string Post(const Strokes &strokes, std::u16string characters) {
    SetList(characters);
    CodedInput input(strokes);
    input.record.inkMaxX = 100;
    input.record.inkMaxY = 100;
    applyPostRules(&input.record, state());
    return List();
  }
  std::u16string Confusable(const Strokes &strokes, std::u16string characters, i16 width = 100,
                            i16 height = 100) {
    SetList(characters);
    CodedInput input(strokes);
    input.record.inkMaxX = width;
    input.record.inkMaxY = height;
    state()->restrictAdditions = 1;
    applyConfusableRules(&input.record, state());
    state()->restrictAdditions = 0;
    return List();
  }
};

TEST(RuleCharacters, TheTableHoldsItsRowsByCategoryBits) {
  const std::map<u32, int> rows = {
      {0x1, 21},       {0x2, 23},       {0x4, 9},         {0x8, 33},        {0x10, 4},
      {0x20, 15},      {0x48, 2},       {0x60, 1},        {0x100, 42},      {0x280, 29},
      {0x500, 4},      {0x680, 4},      {0x800, 1},       {0x900, 2},       {0xA80, 6},
      {0x2100, 1},     {0x2400, 6},     {0x2500, 124},    {0x2680, 1},      {0x4400, 2},
      {0x4500, 15},    {0x4680, 9},     {0x4A80, 3},      {0x20000, 35},    {0x40000, 45},
      {0x80000, 12},   {0xA0000, 8},    {0x100000, 12},   {0x140000, 11},   {0x400000, 1},
      {0x8200000, 2},  {0x8200080, 2},  {0x8200100, 9},   {0x8202000, 2},   {0x8202100, 2},
      {0x8204080, 2},  {0x8204100, 2},  {0x20000000, 1},  {0x20002500, 3},  {0x68202100, 1}};
  std::map<u32, int> found;
  int total = 0;
  for (u32 c = 0; c <= 0xFFFF; ++c) {
    u32 bits;
    if (ruleCharacterBits((u16)c, &bits)) ++found[bits], ++total;
  }
  EXPECT_EQ(total, 507);
  EXPECT_EQ(ruleCharacterCount(), 507);
  EXPECT_EQ(found, rows);
  u32 bits = 0;
  ASSERT_TRUE(ruleCharacterBits(0x56FD, &bits));  // 国
  EXPECT_EQ(bits, 0x68202100u);
  EXPECT_FALSE(ruleCharacterBits('c', &bits));
  EXPECT_FALSE(ruleCharacterBits(0x300E, &bits));  // 『
}

TEST(CandidateEdits, PlaceMovesOrInsertsWithTheScoreOfTheEntryBefore) {
  Rules r;
  r.SetList(u"abcd");
  placeCandidate('c', 0, 0, r.state());
  EXPECT_EQ(r.List(), u"cabd");
  EXPECT_EQ(r.list().score[0], 10u);  // the previous top's
  EXPECT_EQ(r.list().prototypeIndex[0], 3);  // its own prototype is kept
  placeCandidate('x', 7, 2, r.state());
  EXPECT_EQ(r.List(), u"caxbd");
  EXPECT_EQ(r.list().score[2], r.list().score[1]);
  EXPECT_EQ(r.list().prototypeIndex[2], 7);
  // Already in place: nothing changes.
  EXPECT_EQ(placeCandidate('c', 0, 0, r.state()), -1);

  // A full list drops its 50th entry; the spare slot stays empty.
  std::u16string full;
  for (int i = 0; i < HwrListedCandidates; ++i) full += (char16_t)(0x4E00 + i);
  r.SetList(full);
  promoteCandidate('z', r.state());
  EXPECT_EQ(r.List().size(), (size_t)HwrListedCandidates);
  EXPECT_EQ(r.List()[0], u'z');
  EXPECT_EQ(r.List()[49], (char16_t)(0x4E00 + 48));
  EXPECT_EQ(r.list().character[HwrListedCandidates], 0);
}

TEST(CandidateEdits, APositionPastTheEndOfAShortListBecomesItsEnd) {
  Rules r;
  r.SetList(u"ab");
  placeCandidate('x', 0, 5, r.state());
  EXPECT_EQ(r.List(), u"abx");
  EXPECT_TRUE(r.WithoutGaps());
  placeCandidate('a', 0, 40, r.state());
  EXPECT_EQ(r.List(), u"bxa");
  EXPECT_TRUE(r.WithoutGaps());
}

TEST(CandidateEdits, PromoteStringDemoteAndListedPromotion) {
  Rules r;
  r.SetList(u"abKcd");
  promoteCandidateString((const u16 *)u"kK", r.state());
  EXPECT_EQ(r.List(), u"kKabcd");

  r.SetList(u"iabcde");
  demoteTopCandidate('i', r.state());
  EXPECT_EQ(r.List(), u"abcide");
  EXPECT_EQ(r.list().score[0], 20u);  // the followers keep their scores
  EXPECT_EQ(r.list().score[3], 40u);
  demoteTopCandidate('i', r.state());  // not on top: nothing happens
  EXPECT_EQ(r.List(), u"abcide");
  for (auto [before, after] : {std::pair<std::u16string, std::u16string>{u"ia", u"ai"},
                               {u"iab", u"abi"}, {u"i", u"i"}}) {
    r.SetList(before);
    demoteTopCandidate('i', r.state());
    EXPECT_EQ(r.List(), after);
    EXPECT_TRUE(r.WithoutGaps());
  }

  r.SetList(u"、A。B.");
  promoteListedCandidates((const u16 *)u"。.,、", r.state());
  EXPECT_EQ(r.List(), u"、。.AB");
}

TEST(CandidateEdits, WhileThePostRulesRunOnlyWhatTheSessionWritesIsAdded) {
  Rules r('S', u"-ぁ");
  r.state()->restrictAdditions = 1;
  r.SetList(u"ab");
  promoteCandidate('c', r.state());      // no entry in the rule table
  promoteCandidate(0x9A6C, r.state());   // 马: not in the database's set
  EXPECT_EQ(r.List(), u"ab");
  r.state()->sessionCategoryMask = 0x1;  // '-' is of bits 0x20
  promoteCandidate('-', r.state());
  EXPECT_EQ(r.List(), u"ab");
  r.state()->sessionCategoryMask = 0x20;
  promoteCandidate('-', r.state());
  EXPECT_EQ(r.List(), u"-ab");
  r.state()->sessionCategoryMask = 0x80000;
  promoteCandidate(0x3043, r.state());  // ぃ: a small kana needs no bit of the set
  EXPECT_EQ(r.List(), u"ぃ-ab");
  r.state()->restrictAdditions = 0;
  promoteCandidate('c', r.state());
  EXPECT_EQ(r.List(), u"cぃ-ab");
}

TEST(PostRules, TheSequenceByTopCharacter) {
  Rules r('S', u"kKiyY-“”\"");
  const Strokes one = {{0x81, 0x88, 0x8E}}, two = {{0x81, 0x88}, {0x11, 0x18}};
  EXPECT_EQ(r.Post(one, u"kab"), u"kKab");
  // Two strokes whose second lies above the first: the general stage's K, then k beside it.
  EXPECT_EQ(r.Post(two, u"kab"), u"Kkab");
  EXPECT_EQ(r.Post(two, u"Kab"), u"Kkab");
  EXPECT_EQ(r.Post(one, u"iabcd"), u"abcid");
  EXPECT_EQ(r.Post(two, u"iabcd"), u"iabcd");
  EXPECT_EQ(r.Post(one, u"一a"), u"一-a");
  EXPECT_EQ(r.Post(one, u"\"a"), u"\"”“a");
  r.state()->sessionCategoryMask = 0x100;  // without 0x20 '-' is refused
  EXPECT_EQ(r.Post(one, u"一a"), u"一a");

  Rules without('S', u"");  // '-' missing from the database's set
  EXPECT_EQ(without.Post(one, u"一a"), u"一a");
}

TEST(PostRules, BracketsAndTraditionalVariants) {
  Rules r('S', u"(「〈《");
  const Strokes one = {{0x81, 0x88, 0x8E}};
  r.state()->sessionCategoryMask = 0x6008;
  // 『 and 【 have no entry in the rule table and stay out, so that 〈 and 《 aimed at 3
  // and 4 land at the end of the list.
  EXPECT_EQ(r.Post(one, u"(a"), u"(「a〈《");

  Rules h('H', u"臺");
  h.state()->sessionCategoryMask = 0x400;
  EXPECT_EQ(h.Post(one, u"台a"), u"台臺a");
  h.state()->sessionCategoryMask = 0x500;  // simplified and traditional: no variants
  EXPECT_EQ(h.Post(one, u"台a"), u"台a");
}

TEST(PostRules, TheRadicalRuleTellsTheSpeechFromTheWaterRadical) {
  Rules r('S', u"话活");
  // 氵: two dots above the third stroke's start, the fourth stroke starting at the right.
  const Strokes water = {{0x22, 0x33}, {0x42, 0x45}, {0x82, 0xB3}, {0x37, 0x3E}};
  // 讠's hook drawn as one line: a second stroke of two points that runs down four rows.
  const Strokes speech = {{0x22, 0x33}, {0x42, 0x83}, {0x92, 0xB3}, {0x37, 0x3E}};
  const struct {
    const Strokes *ink;
    const char16_t *list, *expected;
  } cases[] = {
      {&water, u"话活a", u"活话a"},   // 讠 on top gives way to its 氵 partner
      {&water, u"活话a", u"活话a"},   // and 氵 on top stays
      {&speech, u"活话a", u"话活a"},  // 氵 on top gives way to 讠 for the long second stroke
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    EXPECT_EQ(r.Post(*cases[i].ink, cases[i].list), cases[i].expected) << "case " << i;
  // A first stroke of four codes keeps the list.
  const Strokes long1 = {{0x22, 0x33, 0x44, 0x55}, {0x42, 0x45}, {0x82, 0xB3}, {0x37, 0x3E}};
  EXPECT_EQ(r.Post(long1, u"话活a"), u"话活a");
  // Three strokes: the rule does not look.
  EXPECT_EQ(r.Post({{0x22, 0x33}, {0x42, 0x45}, {0x82, 0xB3}}, u"话活a"), u"话活a");
}

TEST(ConfusableRules, TheStageDispatch) {
  Rules s('S', u"kK");
  const Strokes up = {{0xE8, 0x18}};
  // Kind S with simplified bits: k belongs to B3, which acts only on a downward start.
  EXPECT_EQ(s.Confusable(up, u"ka"), u"ka");
  // Without them the one-stroke stage has no k, and the general stage writes kK.
  s.state()->db.categoryMask = 0x1;
  EXPECT_EQ(s.Confusable(up, u"ka"), u"kKa");
  // A top of no rule leaves the list as it is.
  EXPECT_EQ(s.Confusable(up, u"ab"), u"ab");
}

TEST(ConfusableRules, EachStageSeparatesAPairOfShapes) {
  struct Case {
    const char *rule;
    uint8_t kind;
    Strokes separated, kept;
    std::u16string list, changed;
  };
  const std::vector<u8> thirteen = {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17,
                                    0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D};
  std::vector<u8> fourteen = thirteen;
  fourteen.push_back(0x1E);
  const std::vector<Case> cases = {
      // 写 in one stroke of at most 13 codes is 马.
      {"B1", 'S', {thirteen}, {fourteen}, u"写a", u"马写a"},
      // ア whose stroke ends shallow is マ.
      {"C1", 'J', {{0x11, 0x1D, 0x8E}}, {{0x11, 0x1D, 0xE3}}, u"アa", u"マアa"},
      // h climbs back above its hump; n does not.
      {"D2", 'S', {{0x12, 0x72, 0xE2, 0xA2, 0x72, 0xA2, 0xE2}},
       {{0x42, 0x92, 0xE2, 0x92, 0x42, 0x92, 0xE2}}, u"na", u"hna"},
      // Y whose strokes do not meet is ソ.
      {"E9", 'J', {{0x33, 0x65}, {0x2C, 0xE6}}, {{0x22, 0x88}, {0x2E, 0x88, 0xE8}}, u"Ya", u"ソYa"},
      // 习 against 可: the second stroke starts across or down.
      {"F13", 'S', {{0x22, 0x2E}, {0x33, 0xE3}}, {{0x22, 0x2E}, {0x31, 0x3E}}, u"习a", u"可习a"},
      // 田 由 甲 申: the vertical reaching out above and below S1.
      {"G22", 'S', {{0x22, 0xB2, 0xBC}, {0x27, 0x2C}, {0x07, 0xF7}},
       {{0x22, 0xB2, 0xBC}, {0x27, 0x2C}, {0x47, 0xA7}}, u"田a", u"申由甲田a"},
  };
  for (const Case &c : cases) {
    Rules r(c.kind, u"马マhソ可申由甲田");
    EXPECT_EQ(r.Confusable(c.separated, c.list), c.changed) << c.rule;
    std::u16string kept = c.list;
    if (c.rule == std::string("G22")) kept = u"田由甲申a";
    EXPECT_EQ(r.Confusable(c.kept, c.list), kept) << c.rule;
  }
}

TEST(ConfusableRules, TheGeneralStageByInkBoxAndDots) {
  Rules r('J', u"日曰ばぱ0");
  const Strokes box = {{0x11, 0x1E}, {0x11, 0xE1, 0xEE}, {0x18, 0xE8}, {0x1E, 0xEE}};
  EXPECT_EQ(r.Confusable(box, u"曰a", 80, 100), u"日曰a");
  EXPECT_EQ(r.Confusable(box, u"日a", 100, 100), u"曰日a");
  // O in one stroke: exactly twice as high as wide stays, higher is 0.
  EXPECT_EQ(r.Confusable({{0x55, 0x5A, 0xAA, 0xA5}}, u"Oa", 50, 100), u"Oa");
  EXPECT_EQ(r.Confusable({{0x55, 0x5A, 0xAA, 0xA5}}, u"Oa", 49, 100), u"0Oa");
  // ぱ with two close dots at the upper right is ば; ば without them is ぱ.
  const Strokes body = {{0x31, 0x3E}, {0x15, 0x1A, 0xEA}, {0x38, 0xC8, 0xCE}};
  Strokes dotted = body, circled = body;
  dotted.push_back({0x1C});
  dotted.push_back({0x1E});
  circled.push_back({0x1D, 0x0E, 0x1F, 0x2E, 0x1D});
  EXPECT_EQ(r.Confusable(dotted, u"ぱa"), u"ばぱa");
  EXPECT_EQ(r.Confusable(circled, u"ばa"), u"ぱばa");
  EXPECT_EQ(r.Confusable(dotted, u"ばa"), u"ばa");
}

}  // namespace
