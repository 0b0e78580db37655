// Candidate strings: the ordered string list, the combination of the symbols' candidates,
// the score adjustments, the result slots, and the boxes and rotation a recognition leaves.
#include "hwr/dictionary_fixture.h"
#include "hwr/hwr_fixture.h"

namespace {

// Feeds hand-made candidate lists to the recogniser and checks which strings, scores, boxes and
// angles come out, so the outcome doesn't depend on how well ink matches a database. The fixture
// opens a session, draws a page, writes candidates straight into the session state and then
// recognises. That order matters: host settings are changed before the session begins, and lists
// are written after the page is drawn. Lower scores are better throughout. Two tests need no
// session and call the ordered list insertion and the box arithmetic directly.
struct Candidate {
  u16 character;
  i32 prototype;
  u32 score;
};

// The small database with two more classes: Chinese characters of prior class 0, and
// category 105 (bit 0x10).
kv4hdb::Database WiderDatabase() {
  // The class number given to each new prototype is its position in db.classes, so the two classes
  // must be appended in this order, behind those of the small database.
  kv4hdb::Database db = SmallDatabase();
  db.classes.push_back({kBitsHanzi, 0});
  db.classes.push_back({0x10, 0});
  db.prototypes.push_back(Proto(0x4E09, 3, {Codes({0x41, 0x4E}), Codes({0x81, 0x8E}), Codes({0xC1, 0xCE})}));
  db.prototypes.push_back(Proto(0x2460, 4, {Codes({0x88})}));
  return db;
}

// Positions of the two prototypes appended by WiderDatabase. They hold only while the small
// database has exactly five prototypes, so one more there shifts both.
enum { kPriorClassZero = 5, kCategory105 = 6 };

// A page whose symbols hold candidate lists given by hand, as if recognised.
struct Strings : ::testing::Test {
  // Members are built in the order they are declared, not in the order written here: host takes
  // image, so image must stay declared before it.
  Strings() : image(Build(WiderDatabase())), host(image), results(new Recognition) {}
  // A failed ASSERT in a helper leaves only the helper, not the test that called it; the test then
  // runs on with a half-prepared session.
  void Begin() { ASSERT_EQ(varnekCJKBeginSession(session.s(), host.get(), nullptr), 0); }
  // Symbol 0 gets a diagonal stroke from (100, 100) to (160, 160), which the box and rotation
  // tests rely on. Every further symbol is a single point 100 units further right, with its index
  // as the arc's identifier.
  void Page(i32 symbols) {
    ASSERT_EQ(varnekCJKBeginArcAddition(session.s()), 0);
    DrawSymbol(session.s(), {{{100, 100}, {160, 160}}});
    for (i32 s = 1; s < symbols; ++s) {
      ASSERT_EQ(varnekCJKStartNewArc(session.s(), s), 0);
      ASSERT_EQ(varnekCJKStartNewSymbol(session.s(), 0), 0);
      ASSERT_EQ(varnekCJKAddPoint(session.s(), 100 + 100 * s, 100, s), 0);
      ASSERT_EQ(varnekCJKCommitArc(session.s(), s), 0);
    }
    // Marks the symbols as recognised, so that the lists written by List are what gets combined.
    session.state()->recognisedSymbols = (u16)symbols;
  }
  // Clears the old list first, so a shorter list leaves no entries of a longer one behind. Entries
  // are stored in the order given, without sorting or a bounds check: callers pass them best first
  // and at most HwrListedCandidates of them.
  void List(i32 symbol, const std::vector<Candidate> &candidates, u16 arcs = 1) {
    VarnekSymbolCandidateList &list = session.state()->symbolCandidates[symbol];
    clearSymbolCandidates(&list);
    for (size_t i = 0; i < candidates.size(); ++i) {
      list.character[i] = candidates[i].character;
      list.prototypeIndex[i] = candidates[i].prototype;
      list.score[i] = candidates[i].score;
    }
    session.state()->symbolArcCounts[symbol] = arcs;
  }
  // Fifty candidates of one symbol: characters from first on, scores step apart.
  std::vector<Candidate> Fifty(u16 first, u32 step) {
    std::vector<Candidate> candidates;
    for (u32 i = 0; i < HwrListedCandidates; ++i) candidates.push_back({(u16)(first + i), 0, 10 + step * i});
    return candidates;
  }
  int Run(const VarnekRecognitionSettings *rs = nullptr, u32 maxResults = 50) {
    return results->Run(session.s(), rs, maxResults);
  }
  ExactImage image;
  HostSettings host;
  HwrSession session;
  std::unique_ptr<Recognition> results;
};

VarnekStringCandidate Entry(u16 character, u32 score) {
  VarnekStringCandidate entry = {};
  entry.chars[0] = character;
  entry.length = 1;
  entry.score = score;
  return entry;
}

// Returns 0 on the first call and 1 from the second on, counting through the caller's pointer so
// that the test can see how often it was asked.
int StopOnSecondCall(void *calls) { return ++*(int *)calls >= 2; }

}  // namespace

TEST(StringList, EqualScoresKeepTheirOrderAndTheHundredAndFirstIsLost) {
  std::vector<VarnekStringCandidate> list(HwrStringCandidates);
  for (u16 i = 0; i < HwrStringCandidates; ++i) {
    const VarnekStringCandidate entry = Entry(i, 40);
    EXPECT_TRUE(insertStringCandidate(list.data(), &entry));
  }
  const VarnekStringCandidate extra = Entry(500, 40);
  // An equal score sorts behind the entries already there, and in a full list that place is past
  // the end.
  EXPECT_FALSE(insertStringCandidate(list.data(), &extra));
  for (u16 i = 0; i < HwrStringCandidates; ++i) EXPECT_EQ(list[i].chars[0], i);
  // A better one comes first and pushes the last one out.
  const VarnekStringCandidate better = Entry(501, 39);
  EXPECT_TRUE(insertStringCandidate(list.data(), &better));
  EXPECT_EQ(list[0].chars[0], 501);
  EXPECT_EQ(list[1].chars[0], 0);
  // Everything moved down one place: entry 0 is now at 1, entry 98 is last and entry 99 has
  // dropped out.
  EXPECT_EQ(list[HwrStringCandidates - 1].chars[0], 98);
}

TEST(StringList, AnEntryGoesAfterEveryEntryOfNoGreaterScore) {
  // The free entries are zeroed, so their score of 0 would beat every real one; an insertion must
  // not rank them by score. The list grows as a, ba, bca, bdca, bdcae.
  std::vector<VarnekStringCandidate> list(HwrStringCandidates);
  u16 character = 'a';
  for (u32 score : {30u, 10u, 20u, 10u, 30u}) {
    const VarnekStringCandidate entry = Entry(character++, score);
    insertStringCandidate(list.data(), &entry);
  }
  std::u16string order;
  for (const auto &entry : list)
    if (entry.length != 0) order += (char16_t)entry.chars[0];
  EXPECT_EQ(order, u"bdcae");
}

TEST_F(Strings, TheBestStringsFillAsManySlotsAsAsked) {
  Begin();
  Page(2);
  List(0, Fifty(0x4E00, 3));
  List(1, Fifty(0x5000, 5), 2);
  // A marker just past the three slots asked for, to show a write beyond the limit.
  results->texts[3][0] = 0xABCD;
  ASSERT_EQ(Run(nullptr, 3), 0);
  EXPECT_EQ(results->count, 3);
  EXPECT_EQ(results->texts[3][0], 0xABCD);  // slot 3 untouched
  EXPECT_EQ(results->Text(0), (std::u16string{0x4E00, 0x5000}));
  EXPECT_EQ(results->slots[0].score, 20u);
  EXPECT_EQ(results->slots[0].rawScore, 20u);
  EXPECT_EQ(results->Text(1), (std::u16string{0x4E01, 0x5000}));  // 23, before 25
  // The sums run 10 + 10 = 20, 13 + 10 = 23, 10 + 15 = 25, and the next would be 16 + 10 = 26.
  EXPECT_EQ(results->Text(2), (std::u16string{0x4E00, 0x5001}));
  EXPECT_EQ(results->slots[2].symbolCount, 2);
  EXPECT_EQ(results->arcs[2][1], 2);
  EXPECT_EQ(session.state()->candidateCount, 3);

  // Fifty by fifty candidates give 2500 strings, but the ordered list holds 100, so asking for 200
  // still yields 100.
  ASSERT_EQ(Run(nullptr, 200), 0);
  EXPECT_EQ(results->count, 100);
  for (u32 i = 1; i < 100; ++i) EXPECT_LE(results->slots[i - 1].score, results->slots[i].score);
  EXPECT_EQ(results->slots[100].length, 0);
}

TEST_F(Strings, AStartStringStandsBeforeEveryResult) {
  Begin();
  Page(1);
  List(0, {{0x4E00, 0, 100}, {0x4E8C, 1, 200}}, 3);
  // The final 0 ends the string. Its two characters come back as one leading unit of length 2 with
  // no arcs, which is why a single drawn symbol gives a symbolCount of 2 and a length of 3.
  const u16 start[] = {0x4F60, 0x597D, 0};
  const VarnekRecognitionSettings rs = {0, 0, start, 0};
  ASSERT_EQ(Run(&rs), 0);
  ASSERT_EQ(results->count, 2);
  for (u32 i = 0; i < 2; ++i) {
    const VarnekCandidate &slot = results->slots[i];
    EXPECT_EQ(slot.length, 3);
    EXPECT_EQ(slot.length2, 3);
    EXPECT_EQ(slot.symbolCount, 2);
    EXPECT_EQ(slot.symbolCount2, 2);
    EXPECT_EQ(results->units[i][0], 2);
    EXPECT_EQ(results->units[i][1], 1);
    EXPECT_EQ(results->arcs[i][0], 0);
    EXPECT_EQ(results->arcs[i][1], 3);
    EXPECT_EQ(results->texts[i][3], 0);
  }
  EXPECT_EQ(results->Text(0), (std::u16string{0x4F60, 0x597D, 0x4E00}));
  EXPECT_EQ(results->Text(1), (std::u16string{0x4F60, 0x597D, 0x4E8C}));

  // Without one: a unit and an arc count per symbol.
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(results->slots[0].length, 1);
  EXPECT_EQ(results->slots[0].symbolCount, 1);
  EXPECT_EQ(results->units[0][0], 1);
  EXPECT_EQ(results->arcs[0][0], 3);
}

TEST_F(Strings, ACharacterContinuingTheContextsScriptScoresBetter) {
  Begin();
  Page(1);
  const struct {
    std::vector<u16> context;
    u16 character;
    u32 score;
  } cases[] = {
      {{'x'}, 'a', 695},  {{'x'}, '1', 765},  {{'X'}, 'a', 695},   {{'X'}, 'B', 695},
      {{'x'}, 'B', 765},  {{'7'}, '1', 695},  {{0x30A2}, 0x30AB, 695}, {{0x3042}, 0x309E, 695},
      {{0x3042}, 0x30AB, 765}, {{}, 'a', 765}, {{'x'}, 0x4E00, 765},  // Chinese: boost levels only
  };
  for (const auto &c : cases) {
    // Every case uses prototype 3, so the differences can only come from the character codes and
    // the context. The better score agrees with 765 / 1.1 = 695.45, fraction dropped, while
    // rawScore keeps the 765.
    List(0, {{c.character, 3, 765}});
    std::vector<u16> start = c.context;
    // An empty context becomes a lone terminator, so the settings still carry a valid pointer. The
    // vector must live until Run returns, since rs holds only its address.
    start.push_back(0);
    const VarnekRecognitionSettings rs = {0, 0, start.data(), 0};
    ASSERT_EQ(Run(&rs), 0);
    ASSERT_EQ(results->count, 1);
    EXPECT_EQ(results->slots[0].score, c.score) << std::hex << c.character;
    EXPECT_EQ(results->slots[0].rawScore, 765u);
  }
}

TEST_F(Strings, BoostLevelThreeFavoursThePriorClass) {
  Begin();
  Page(1);
  // All three start at 750, so only the adjustment can separate them. The class 0 character ends
  // at 750 + 75 = 825; the other two stay tied and keep their list order.
  List(0, {{0x4E00, 0, 750}, {0x4E09, kPriorClassZero, 750}, {'a', 3, 750}});
  const VarnekRecognitionSettings rs = {3, 0, nullptr, 0};
  ASSERT_EQ(Run(&rs), 0);
  ASSERT_EQ(results->count, 3);
  EXPECT_EQ(results->Text(0), std::u16string(1, 0x4E00));  // class 15 keeps its score
  EXPECT_EQ(results->slots[0].score, 750u);
  EXPECT_EQ(results->Text(1), std::u16string(1, 'a'));  // not Chinese: unchanged
  EXPECT_EQ(results->Text(2), std::u16string(1, 0x4E09));  // class 0 loses 10 %
  EXPECT_EQ(results->slots[2].score, 825u);
}

TEST_F(Strings, DictionaryWordsRiseAndBoostLevelTwoKeepsOnlyThem) {
  // 人中 is the dictionary's word; 人口 and 人十 score better as written.
  ExactImage dictionary(DictionaryImage({{{0x4EBA, 0x4E2D}, 200}, {{0x5927, 0x4EBA}, 50}}));
  Begin();
  Page(2);
  List(0, {{0x4EBA, 0, 500}, {0x5927, 0, 520}});
  List(1, {{0x53E3, 0, 500}, {0x5341, 0, 510}, {0x4E2D, 0, 540}});
  const VarnekRecognitionSettings plain = {0, 0, nullptr, 0}, boost = {1, 0, nullptr, 0},
                                  only = {2, 0, nullptr, 0};
  // This has to run before the dictionary is attached below, as the error depends on there being
  // none.
  EXPECT_EQ(Run(&boost), 110);  // no dictionary attached
  ASSERT_EQ(Run(&plain), 0);
  EXPECT_EQ(results->Text(0), (std::u16string{0x4EBA, 0x53E3}));
  ASSERT_EQ(varnekCJKAttachSrcDictionary(session.s(), dictionary.bytes.get(), dictionary.size), 0);
  ASSERT_EQ(Run(&boost), 0);
  // Unboosted, this string has 500 + 540 = 1040 and stands behind 1000, 1010 and 1020, so the
  // boost must lift it past all three.
  EXPECT_EQ(results->Text(0), (std::u16string{0x4EBA, 0x4E2D}));
  EXPECT_EQ(results->slots[0].dictionaryMatch, 2u);
  EXPECT_LT(results->slots[0].score, results->slots[0].rawScore);
  EXPECT_EQ(results->slots[0].rawScore, 1040u);
  EXPECT_GT(results->count, 2);  // the other strings stay, unboosted
  ASSERT_EQ(Run(&only), 0);
  ASSERT_GE(results->count, 1);
  for (u16 i = 0; i < results->count; ++i) EXPECT_NE(results->slots[i].dictionaryMatch, 0u) << i;
  EXPECT_EQ(results->Text(0), (std::u16string{0x4EBA, 0x4E2D}));
}

TEST_F(Strings, ResultsTellCategory105) {
  Begin();
  Page(1);
  List(0, {{0x2460, kCategory105, 10}, {0x4E00, 0, 20}});
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(results->slots[0].inCategory105, 1);
  EXPECT_EQ(results->slots[1].inCategory105, 0);
}

TEST_F(Strings, AnInterruptedCombinationLeavesTheSlotsAndCountAlone) {
  Begin();
  Page(2);
  List(0, Fifty(0x4E00, 3));
  List(1, Fifty(0x5000, 5));
  // The 4 here, the 9 in count and the 77 in the slot are markers: after the interruption the
  // session's count and the slot must still hold theirs, while the caller's count must be reset to
  // 0.
  session.state()->candidateCount = 4;
  int calls = 0;
  const VarnekInterrupt interrupt = {StopOnSecondCall, &calls};
  static const VarnekRecognitionSettings zero = {};
  u16 count = 9;
  results->slots[0].length = 77;
  EXPECT_EQ(varnekCJKRecognize(session.s(), results->slots, 50, &count, 141, &zero, &interrupt), 123);
  // The combination stops at the first nonzero answer and does not ask again.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(results->slots[0].length, 77);
  EXPECT_EQ(session.state()->candidateCount, 4);
}

// The expected boxes fit a line enlarged by an eighth of its height on each side. For class 0 the
// line is the ink height, 60: the size is 60 * 5 / 4 = 75 and the top 50 - 7 = 43. For class 5 the
// ink is three quarters of the line, so 60 gives 80, then a size of 100 and a top of 80 - 10 = 70.
// Horizontally the box is centred on the ink: 130 - 37.5 gives 92.
TEST(BoxFromInk, ALineFollowsFromTheCharactersSizeClass) {
  const struct {
    u32 boxClass;
    i32 left, right, top, bottom;
    VarnekBox box;
  } cases[] = {
      {0, 100, 160, 50, 110, {92, 43, 75, 75}},
      {1, 100, 160, 50, 110, {55, 35, 150, 150}},
      {5, 100, 160, 100, 160, {80, 70, 100, 100}},
      {0, 0, 100, 0, 10, {-12, -57, 125, 125}},  // wide ink: its width is the size
      {0, 0, 2, 0, 1, {-2, -2, 6, 6}},           // tiny ink: the minimum height
      {7, 100, 160, 50, 110, {-20, -13, 300, 300}},  // no class: the line top stays
  };
  for (const auto &c : cases) {
    // The 17 is the earlier line top, which only the case without a class uses: its line is 240
    // high, so y is 17 - 30 = -13. The last argument below, 5, fits the minimum height: 5 * 5 / 4
    // gives 6.
    VarnekBox box = {0, 17, 0, 0};
    boxFromInk(c.boxClass, c.left, c.right, c.top, c.bottom, &box, 5);
    EXPECT_EQ(box.x, c.box.x) << c.boxClass << " " << c.right;
    EXPECT_EQ(box.y, c.box.y) << c.boxClass << " " << c.right;
    EXPECT_EQ(box.width, c.box.width) << c.boxClass << " " << c.right;
    EXPECT_EQ(box.height, c.box.height) << c.boxClass << " " << c.right;
  }
  i32 top = 99, height = 99;
  EXPECT_FALSE(classExtent(9, 40, 0, &top, &height));
  EXPECT_FALSE(classExtent(0, 0, 0, &top, &height));
  // A refused call leaves the caller's value as it was.
  EXPECT_EQ(top, 99);
  EXPECT_TRUE(classExtent(3, 40, 100, &top, &height));
  EXPECT_EQ(top, 70);
  EXPECT_EQ(height, 20);
}

TEST_F(Strings, FreeWritingEstimatesTheNextBoxFromTheBestCharacter) {
  host.settings.writingMode = VarnekWritingFree;
  Begin();
  Page(1);
  VarnekRecognizerState *state = session.state();
  // The fourth number is the width, as the check for 40 below shows; the square boxes of the
  // previous test cannot reveal that order.
  state->boxesInUse[0] = {10, 20, 30, 40};
  // 'a' is of size class 5: a line from its ink box 100..160.
  List(0, {{'a', 3, 10}, {'.', 4, 20}});
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(state->estimatedBoxes[0].x, 80);
  EXPECT_EQ(state->estimatedBoxes[0].y, 70);
  EXPECT_EQ(state->estimatedBoxes[0].width, 100);
  // A mark says nothing of the size: the box in use is kept.
  List(0, {{'.', 4, 10}, {'a', 3, 20}});
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(state->estimatedBoxes[0].x, 10);
  EXPECT_EQ(state->estimatedBoxes[0].width, 40);
  // So is a character of category 105.
  List(0, {{'a', 3, 30}});
  ASSERT_EQ(Run(), 0);
  List(0, {{0x2460, kCategory105, 10}});
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(state->estimatedBoxes[0].x, 10);

  // The caller's choice estimates from the chosen string's character, also after the next
  // symbol's first arc has been coded (the coder's scratch leaves the last strings alone).
  List(0, {{'a', 3, 10}, {'.', 4, 20}});
  ASSERT_EQ(Run(), 0);
  // Wiped so that the 80 expected below must come from the selection and not from the run before.
  state->estimatedBoxes[0] = {};
  ASSERT_EQ(varnekCJKStartNewArc(session.s(), 7), 0);
  ASSERT_EQ(varnekCJKStartNewSymbol(session.s(), 0), 0);
  const i32 zigzag[4] = {0, 100, 200, 100};
  for (i32 i = 0; i < 60; ++i) ASSERT_EQ(varnekCJKAddPoint(session.s(), 300 + i * 10, zigzag[i % 4], 7), 0);
  ASSERT_EQ(varnekCJKCommitArc(session.s(), 7), 0);
  // The index refers to the strings of the last Run: 0 is 'a', which gives a line box, and 1 is
  // the mark, which brings back the box in use.
  ASSERT_EQ(varnekCJKNoteSelectedCandidate(session.s(), 0), 0);
  EXPECT_EQ(state->estimatedBoxes[0].x, 80);
  ASSERT_EQ(varnekCJKNoteSelectedCandidate(session.s(), 1), 0);
  EXPECT_EQ(state->estimatedBoxes[0].x, 10);
}

TEST_F(Strings, BoxedWritingKeepsItsBoxesAndRotationFollowsTheBestString) {
  host.settings.maxRotation = 30;
  Begin();
  Page(1);
  VarnekRecognizerState *state = session.state();
  const VarnekBox before = state->estimatedBoxes[0];
  state->pageStartAngle = 7;
  List(0, {{'a', 3, 10}});
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(state->estimatedBoxes[0].width, before.width);
  // The diagonal stroke measured 45 degrees against the upright 'a': held to the 30 allowed.
  EXPECT_EQ(session.work()->rotationMeasures[0], 45);
  // The estimate is the prototype's angle minus the measured one, 0 - 45 = -45, cut to the limit
  // on the negative side.
  EXPECT_EQ(state->rotationEstimate, -30);
  // An empty list for the only symbol leaves no string to combine. Recognition still succeeds, and
  // 7 differs from the -30 before it, so a stale estimate would show.
  List(0, {});
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(results->count, 0);
  EXPECT_EQ(state->rotationEstimate, 7);  // no result: the page-start angle
}
