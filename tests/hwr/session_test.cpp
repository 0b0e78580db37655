// The session life cycle and settings: begin, verify, end, reading and changing settings
// with a refused change rolled back, and the recognition calls' checks.
#include "hwr/hwr_fixture.h"

namespace {

// Drives a session block through its calls and compares each status and the state left in the
// block. A begin copies the settings into the first of two copies and binds the database; a change
// moves to the other copy, or leaves the old one in force when refused. A page opens with
// varnekCJKBeginArcAddition and takes arcs, and recognition needs an open page without an open
// arc. Ending the session makes the block invalid until the next begin. Some tests set state
// fields by hand in place of a recognition's results.
int Recognize(VarnekSession *s, u16 maxUnits = 141, const VarnekRecognitionSettings *rs = nullptr,
              const VarnekInterrupt *interrupt = nullptr, u16 *count = nullptr) {
  // A null rs stands for these zero settings, so the engine's own answer to null settings, 4, has
  // to be tested by a direct call.
  static const VarnekRecognitionSettings zero = {};
  VarnekCandidate results[50] = {};
  // The engine refuses a null count, so callers that pass none get this local, whose value is
  // dropped along with the results.
  u16 local = 7;
  return varnekCJKRecognize(s, results, 50, count != nullptr ? count : &local, maxUnits,
                            rs != nullptr ? rs : &zero, interrupt);
}

// Returning 0 lets the recognition run on to its end.
int NeverStop(void *) { return 0; }

}  // namespace

TEST(SessionSize, IsTheReportedConstant) {
  EXPECT_EQ(varnekCJKGetSessionSize(), 67932);
  // Callers reserve the reported 67932 bytes, so the struct may be smaller than that but not
  // larger.
  EXPECT_LE(sizeof(VarnekSession), 67932u);
  EXPECT_STREQ(varnekCJKGetProductVersion(), "STYLORA CJK V06.04.00.00");
  EXPECT_STREQ(varnekCJKGetAPIVersion(), "STYLORA API V17.01");
}

TEST(IntegerSquareRoot, IsTheFloorOfTheRoot) {
  // Steps of 7 from 1 end exactly on 65535, as 65534 is 7 times 9362, and that root's square,
  // 0xFFFE0001, still fits 32 bits. One less than a square must give the root below.
  for (u32 root = 1; root <= 65535; root += 7) {
    EXPECT_EQ(isqrt32(root * root), root);
    EXPECT_EQ(isqrt32(root * root - 1), root - 1);
  }
  EXPECT_EQ(isqrt32(0), 0u);
  // 65536 squared is 2 to the 32nd, so 65535 is the largest root a u32 can have.
  EXPECT_EQ(isqrt32(0xFFFFFFFF), 65535u);
  EXPECT_EQ(isqrt32(0xFFFE0001), 65535u);
  EXPECT_EQ(isqrt32(0xFFFE0000), 65534u);
  EXPECT_EQ(isqrt32(2), 1u);
}

using SessionLife = HwrTest;

TEST_F(SessionLife, BeginTwiceIsRefusedAndEndAllowsANewBegin) {
  EXPECT_EQ(varnekCJKVerifySession(session.s()), 1);  // a block never begun
  Begin();
  EXPECT_EQ(varnekCJKVerifySession(session.s()), 0);
  // The refused second begin must not disturb the running session, which still verifies as 0.
  EXPECT_EQ(varnekCJKBeginSession(session.s(), host.get(), nullptr), 29);
  EXPECT_EQ(varnekCJKVerifySession(session.s()), 0);
  EXPECT_EQ(varnekCJKEndSession(session.s()), 0);
  EXPECT_EQ(varnekCJKVerifySession(session.s()), 1);
  EXPECT_EQ(varnekCJKEndSession(session.s()), 1);
  Begin();
  EXPECT_EQ(varnekCJKBeginSession(nullptr, host.get(), nullptr), 2);
  EXPECT_EQ(varnekCJKVerifySession(nullptr), 2);
  EXPECT_EQ(varnekCJKEndSession(nullptr), 2);
}

TEST_F(SessionLife, AFailedBeginLeavesAClearedInvalidBlockThatMayBeRetried) {
  // The third argument must be null; a non-null pointer gives 40.
  int marker = 0;
  EXPECT_EQ(varnekCJKBeginSession(session.s(), host.get(), &marker), 40);
  EXPECT_EQ(varnekCJKVerifySession(session.s()), 1);
  EXPECT_EQ(session.state()->rotationLimit, 0u);  // cleared, not the junk it held
  host.settings.writingMode = 4;
  EXPECT_EQ(varnekCJKBeginSession(session.s(), host.get(), nullptr), 121);
  host.settings.writingMode = VarnekWritingBoxed;
  const uint8_t dynamic[8] = {0xEF, 0xBE, 0xAD, 0xDE, 0, 0, 0, 0};
  // validateSessionSettings passes a dynamic database alone, yet the begin gives 3, the status for
  // no database.
  host.settings.staticDB = nullptr;
  host.settings.dynamicDB = dynamic;
  host.settings.dynamicDBSize = sizeof(dynamic);
  EXPECT_EQ(varnekCJKBeginSession(session.s(), host.get(), nullptr), 3);
  // The good database is put back so that the next refusal comes from the subset.
  host.settings.dynamicDB = nullptr;
  host.settings.staticDB = image.bytes.get();
  const u16 missing[] = {'z', 0, 0};
  host.settings.symbolSubset = missing;
  EXPECT_EQ(varnekCJKBeginSession(session.s(), host.get(), nullptr), 401);
  EXPECT_EQ(varnekCJKBeginArcAddition(session.s()), 1);
  EXPECT_EQ(varnekCJKVerifySession(session.s()), 1);
  host.settings.symbolSubset = nullptr;
  Begin();
}

TEST_F(SessionLife, BeginCopiesTheSettingsAndTheBoxes) {
  Begin();
  const VarnekSessionSettings *copy = nullptr;
  EXPECT_EQ(varnekCJKGetSessionSettings(session.s(), nullptr), 10);
  ASSERT_EQ(varnekCJKGetSessionSettings(session.s(), &copy), 0);
  // The settings read back lie inside the session block, and their id pointers lead to arrays of
  // the same copy rather than the caller's.
  EXPECT_EQ(copy, &session.s()->copies[0].settings);
  EXPECT_EQ(copy->selection.categories, session.s()->copies[0].categories);
  EXPECT_EQ(copy->selection.languages, session.s()->copies[0].languages);
  // The caller's record and arrays may change afterwards.
  host.categories[0] = 1234;
  host.settings.maxRotation = 99;
  EXPECT_EQ(copy->selection.categories[0], 1101);
  EXPECT_EQ(copy->maxRotation, 0u);
  EXPECT_EQ(copy->selection.categoryCount, 7);
  const VarnekRecognizerState *state = session.state();
  EXPECT_EQ(state->boxCountInUse, 1);
  EXPECT_EQ(state->boxesInUse[0].width, 480);
  EXPECT_EQ(state->boxesInUse[0].height, 300);
  // The image is not copied: the state points at the caller's bytes, which must stay in place as
  // long as the session uses them.
  EXPECT_EQ(state->db.image, image.bytes.get());
  EXPECT_EQ(state->coreWords[0], -1);
  EXPECT_EQ(state->coreWords[2], -1);
  EXPECT_EQ(state->featureVector[152], 0xFF);
  EXPECT_EQ(*state->workPair, &state->workPairSlots[1]);
  EXPECT_EQ(varnekCJKGetSessionSettings(nullptr, &copy), 2);
}

TEST_F(SessionLife, AMaskOutsideTheDatabaseStopsEveryCallButEnd) {
  Begin();
  // Bit 31 is not in the database's mask. Verifying, opening a page and changing settings all find
  // this and give 35.
  session.state()->sessionCategoryMask |= 0x80000000;
  EXPECT_EQ(varnekCJKVerifySession(session.s()), 35);
  EXPECT_EQ(varnekCJKBeginArcAddition(session.s()), 35);
  EXPECT_EQ(varnekCJKChangeSessionSettings(session.s(), host.get()), 35);
  // End still works in this state, which gives the caller a way to reset the block.
  EXPECT_EQ(varnekCJKEndSession(session.s()), 0);
  EXPECT_EQ(varnekCJKVerifySession(session.s()), 1);
}

TEST_F(SessionLife, EndClosesAnOpenPage) {
  Begin();
  // The page and its arc are both left open, with one point stored, so the end has to clear them
  // itself.
  ASSERT_EQ(varnekCJKBeginArcAddition(session.s()), 0);
  ASSERT_EQ(varnekCJKStartNewArc(session.s(), 0), 0);
  ASSERT_EQ(varnekCJKAddPoint(session.s(), 1, 1, 0), 0);
  EXPECT_EQ(varnekCJKEndSession(session.s()), 0);
  EXPECT_EQ(session.s()->pageOpen, 0u);
  EXPECT_EQ(session.work()->pagePoints, 0);
  Begin();
  EXPECT_EQ(varnekCJKBeginArcAddition(session.s()), 0);
}

using SessionChange = HwrTest;

TEST_F(SessionChange, IsRefusedDuringAPageAndSwitchesTheCopyOtherwise) {
  Begin();
  ASSERT_EQ(varnekCJKBeginArcAddition(session.s()), 0);
  EXPECT_EQ(varnekCJKChangeSessionSettings(session.s(), host.get()), 112);
  ASSERT_EQ(varnekCJKEndArcAddition(session.s()), 0);

  // The last value of a box is its width, so the second box is 80 wide.
  VarnekBox boxes[2] = {{10, 20, 30, 40}, {50, 60, 70, 80}};
  host.settings.boxes = boxes;
  host.settings.boxCount = 2;
  // The change goes to copy 1, so copy 0 is still there to fall back on. The session and the
  // recognizer state must both point at the new copy.
  ASSERT_EQ(varnekCJKChangeSessionSettings(session.s(), host.get()), 0);
  EXPECT_EQ(session.s()->copySelector, 1u);
  EXPECT_EQ(session.s()->settings, &session.s()->copies[1].settings);
  EXPECT_EQ(session.state()->settings, session.s()->settings);
  EXPECT_EQ(session.state()->boxCountInUse, 2);
  EXPECT_EQ(session.state()->boxesInUse[1].width, 80);
  // The two copies take turns, so a second change goes back to copy 0.
  ASSERT_EQ(varnekCJKChangeSessionSettings(session.s(), host.get()), 0);
  EXPECT_EQ(session.s()->copySelector, 0u);
  EXPECT_EQ(varnekCJKChangeSessionSettings(session.s(), nullptr), 4);
  EXPECT_EQ(session.s()->copySelector, 0u);
  EXPECT_EQ(varnekCJKChangeSessionSettings(nullptr, host.get()), 2);
}

TEST_F(SessionChange, ANewRotationOrWritingModeResetsTheEstimates) {
  host.settings.writingMode = VarnekWritingFree;
  Begin();
  VarnekRecognizerState *state = session.state();
  const VarnekBox estimate = {5, 6, 7, 8};
  // Set by hand to stand for what earlier writing left, so that a reset shows up as zeros.
  state->estimatedBoxes[0] = estimate;
  state->rotationEstimate = 12;
  ASSERT_EQ(varnekCJKChangeSessionSettings(session.s(), host.get()), 0);
  EXPECT_EQ(state->estimatedBoxes[0].width, 8);  // nothing that matters changed
  EXPECT_EQ(state->rotationEstimate, 12);
  host.settings.maxRotation = 30;
  ASSERT_EQ(varnekCJKChangeSessionSettings(session.s(), host.get()), 0);
  EXPECT_EQ(state->estimatedBoxes[0].width, 0);
  EXPECT_EQ(state->rotationEstimate, 0);
  EXPECT_EQ(state->rotationLimit, 30u);
  // Needed again: the rotation change has just cleared it, and the check below would otherwise
  // pass on the old zeros.
  state->estimatedBoxes[0] = estimate;
  host.settings.writingMode = VarnekWritingBoxed;  // boxed writing starts from its boxes
  ASSERT_EQ(varnekCJKChangeSessionSettings(session.s(), host.get()), 0);
  EXPECT_EQ(state->estimatedBoxes[0].width, 0);
  EXPECT_EQ(state->boxesInUse[0].width, 480);
}

TEST_F(SessionChange, ARefusedChangeKeepsTheOldDatabaseSettingsAndMasks) {
  const u16 subset[] = {'a', 0, '.', 0, 0};
  host.settings.symbolSubset = subset;
  Begin();
  VarnekRecognizerState *state = session.state();
  // Taken by value, because state keeps pointing at the live session that the changes act on.
  const VarnekRecognizerState before = *state;

  // Another database, whose mask the categories do not fit; a damaged one; a subset of
  // nothing the database holds. Each fails after the new database was bound.
  kv4hdb::Database narrow = SmallDatabase();
  // The selected categories need more than these bits, which gives 204.
  narrow.constants["CATEGORYMASK"] = kBitsLatin;
  ExactImage narrowImage(Build(narrow));
  std::vector<uint8_t> cut = Build(SmallDatabase());
  // One byte short of its full size is enough to have the image refused with 11.
  ExactImage cutImage(cut, cut.size() - 1);
  HostSettings refused(narrowImage);
  const u16 missing[] = {'z', 0, 0};
  struct {
    const ExactImage *image;
    const u16 *subset;
    int status;
  } const cases[] = {{&narrowImage, nullptr, 204}, {&cutImage, nullptr, 11}, {&image, missing, 401}};
  for (const auto &c : cases) {
    refused.settings.staticDB = c.image->bytes.get();
    refused.settings.staticDBSize = c.image->size;
    refused.settings.symbolSubset = c.subset;
    // The refusals run in a row against one session, so each must restore everything the next one
    // is compared with.
    EXPECT_EQ(varnekCJKChangeSessionSettings(session.s(), refused.get()), c.status);
    EXPECT_EQ(session.s()->copySelector, 0u);
    EXPECT_EQ(session.s()->settings, &session.s()->copies[0].settings);
    EXPECT_EQ(state->db.image, image.bytes.get());
    // Compares the whole binding, since tables of the refused database could remain even with the
    // image pointer restored.
    EXPECT_EQ(memcmp(&state->db, &before.db, sizeof(state->db)), 0);
    EXPECT_EQ(state->sessionCategoryMask, before.sessionCategoryMask);
    // 2 counts the a and the dot. A leftover of a refused change would show as 1 for z, or as 0
    // where it had no subset.
    EXPECT_EQ(state->subsetEntries, 2);
    EXPECT_EQ(memcmp(state->subsetBitmap, before.subsetBitmap, sizeof(state->subsetBitmap)), 0);
    EXPECT_EQ(varnekCJKVerifySession(session.s()), 0);
  }

  // An accepted change binds the new database.
  kv4hdb::Database wide = SmallDatabase();
  wide.kind = 'T';
  ExactImage wideImage(Build(wide));
  refused.settings.staticDB = wideImage.bytes.get();
  refused.settings.staticDBSize = wideImage.size;
  // The running session has a subset, so the 0 entries below show that an accepted change also
  // removes it.
  refused.settings.symbolSubset = nullptr;
  ASSERT_EQ(varnekCJKChangeSessionSettings(session.s(), refused.get()), 0);
  EXPECT_EQ(state->db.image, wideImage.bytes.get());
  EXPECT_EQ(state->db.kind, 'T');
  EXPECT_EQ(state->subsetEntries, 0);
}

using SessionRecognize = HwrTest;

TEST_F(SessionRecognize, ChecksArgumentsThenThePage) {
  Begin();
  VarnekCandidate results[1];
  u16 count = 7;
  const VarnekRecognitionSettings zero = {};
  // No page is open yet, so 5 and 10 show that these pointers are checked before the page, whose
  // absence gives 111.
  EXPECT_EQ(varnekCJKRecognize(session.s(), nullptr, 1, &count, 141, &zero, nullptr), 5);
  EXPECT_EQ(varnekCJKRecognize(session.s(), results, 1, nullptr, 141, &zero, nullptr), 10);
  EXPECT_EQ(Recognize(session.s()), 111);
  ASSERT_EQ(varnekCJKBeginArcAddition(session.s()), 0);
  const VarnekInterrupt noFunction = {nullptr, nullptr};
  // The interrupt itself may be null, but one that is given must carry a function.
  EXPECT_EQ(Recognize(session.s(), 141, &zero, &noFunction), 122);
  EXPECT_EQ(varnekCJKRecognize(session.s(), results, 1, &count, 141, nullptr, nullptr), 4);
  // A first value of 4 or a second value of 2 gives 28. First values 1 and 2 get 110 instead, and
  // 3 passes even with no arc on the page.
  const struct {
    VarnekRecognitionSettings rs;
    int status;
  } cases[] = {{{4, 0, nullptr, 0}, 28}, {{0, 2, nullptr, 0}, 28}, {{0, 0, nullptr, ' '}, 40},
               {{1, 0, nullptr, 0}, 110}, {{2, 1, nullptr, 0}, 110}, {{3, 1, nullptr, 0}, 0}};
  for (const auto &c : cases) EXPECT_EQ(Recognize(session.s(), 141, &c.rs), c.status);

  // An open arc: 53, and the count is cleared.
  ASSERT_EQ(varnekCJKStartNewArc(session.s(), 0), 0);
  count = 7;
  EXPECT_EQ(Recognize(session.s(), 141, &zero, nullptr, &count), 53);
  EXPECT_EQ(count, 0);
  ASSERT_EQ(varnekCJKAddPoint(session.s(), 3, 4, 0), 0);
  ASSERT_EQ(varnekCJKCommitArc(session.s(), 0), 0);

  // Room for the start string, one unit per symbol and the zero unit.
  const u16 start[] = {'x', 'y', 0};
  const VarnekRecognitionSettings withStart = {0, 0, start, 0};
  EXPECT_EQ(Recognize(session.s(), 3, &withStart), 19);
  EXPECT_EQ(Recognize(session.s(), 1), 19);
  const VarnekInterrupt polled = {NeverStop, nullptr};
  count = 7;
  EXPECT_EQ(Recognize(session.s(), 4, &withStart, &polled, &count), 0);
  EXPECT_EQ(count, 0);  // the dense tree leads the dot to a cluster of no raw-style prototype
  // The state must not keep the caller's interrupt, a local here, once the call has returned.
  EXPECT_EQ(session.state()->interrupt, nullptr);
}

TEST_F(SessionRecognize, NoteSelectedCandidateNeedsResults) {
  host.settings.writingMode = VarnekWritingFree;
  host.settings.maxRotation = 20;
  Begin();
  // An index of -2 is refused with 23 even without results, while -1 and 0 get past the range
  // check and give 27.
  EXPECT_EQ(varnekCJKNoteSelectedCandidate(session.s(), 0), 27);
  EXPECT_EQ(varnekCJKNoteSelectedCandidate(session.s(), -1), 27);
  EXPECT_EQ(varnekCJKNoteSelectedCandidate(session.s(), -2), 23);
  EXPECT_EQ(varnekCJKNoteSelectedCandidate(nullptr, 0), 2);

  // As after a recognition of one symbol with two results: -1 falls back to the page-start
  // angle and the box in use.
  ASSERT_EQ(varnekCJKBeginArcAddition(session.s()), 0);
  VarnekRecognizerState *state = session.state();
  // Two results allow the indices 0 and 1, so 2 gives 23 below.
  state->candidateCount = 2;
  state->recognisedSymbols = 1;
  state->pageStartAngle = 15;
  // 40 differs from the page-start angle of 15, so the value read back shows that the estimate was
  // replaced.
  state->rotationEstimate = 40;
  state->boxesInUse[0] = {1, 2, 3, 4};
  EXPECT_EQ(varnekCJKNoteSelectedCandidate(session.s(), 2), 23);
  ASSERT_EQ(varnekCJKNoteSelectedCandidate(session.s(), -1), 0);
  EXPECT_EQ(state->rotationEstimate, 15);
  EXPECT_EQ(state->estimatedBoxes[0].width, 4);
  EXPECT_EQ(state->estimatedBoxes[0].x, 1);
}
