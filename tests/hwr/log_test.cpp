// The text log of a session: the number format, the writer's installation and the lines a
// session writes for its settings, pages, arcs, recognitions and accepted results.
#include <limits.h>

#include <sstream>

#include "hwr/ink_fixture.h"

namespace {

// Checks the text log that a session sends through a writer callback. The callback here appends
// each piece to a string, taking the length it is given, and the test later splits the whole text
// into lines. The fixture begins a session over a small ink database; a test then starts logging,
// draws and recognises pages, and stops logging before it compares the lines. A recognised result
// stays pending until it is accepted, and the log records one that is replaced or cut off by
// stopping as not accepted.
int Collect(void *userData, const char *bytes, i32 length) {
  static_cast<std::string *>(userData)->append(bytes, (size_t)length);
  return 0;
}

// The line ends are dropped, and a newline at the very end of the text adds no empty last line.
std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The order of the members matters: host is built from image, so image must be initialised first,
// and the session is destroyed before both.
struct Logging : ::testing::Test {
  Logging() : image(Build(InkDatabase())), host(image) {}
  // ASSERT_EQ returns from the function it stands in, which a constructor does not allow, so the
  // session begins here.
  void SetUp() override { ASSERT_EQ(varnekCJKBeginSession(session.s(), host.get(), nullptr), 0); }
  // One page of ink recognised; the results' first text.
  void Page(const Ink &ink, i32 firstArc, const VarnekRecognitionSettings *rs = nullptr) {
    // Recognition runs while the page is still open; its output stays readable in results after
    // the page is closed. A failed assertion leaves this helper only, and the calling test goes
    // on.
    ASSERT_EQ(varnekCJKBeginArcAddition(session.s()), 0);
    ASSERT_EQ(DrawSymbol(session.s(), ink, firstArc), 0);
    ASSERT_EQ(results.Run(session.s(), rs), 0);
    ASSERT_EQ(varnekCJKEndArcAddition(session.s()), 0);
  }
  ExactImage image;
  HostSettings host;
  HwrSession session;
  Recognition results;
  std::string log;
};

}  // namespace

// The size counts the terminating zero: "1234" fits in 5 bytes, "12345" does not, and "-1" needs
// 3. A refused number gives an empty text and length 0. Negative numbers are written as a sign and
// a magnitude in either base, so -255 is "-FF"; INT_MIN is the edge case, as its magnitude does
// not fit in an i32.
TEST(LogNumbers, AreWrittenWithoutPaddingAndRefusedWhenTheBufferIsTooSmall) {
  struct Case {
    i32 value, base, size;
    const char *text;
  } const cases[] = {
      {0, 10, 12, "0"},       {-5, 10, 12, "-5"},   {0x4E00, 16, 12, "4E00"},
      {INT_MIN, 10, 12, "-2147483648"}, {INT_MAX, 16, 12, "7FFFFFFF"}, {-255, 16, 12, "-FF"},
      {1234, 10, 5, "1234"},  {12345, 10, 5, ""},   {-1, 10, 2, ""},
  };
  for (const Case &c : cases) {
    char buffer[20] = {};
    const i32 length = formatInteger(c.value, c.base, buffer, c.size);
    EXPECT_STREQ(buffer, c.text) << c.value;
    EXPECT_EQ(length, (i32)strlen(c.text)) << c.value;
  }
}

// The codes follow the state of the session: 36 without a writer, 37 with a writer but no pending
// result, and 112 for starting or stopping while a page is open.
TEST_F(Logging, TheWriterCallsCheckTheSessionThePageAndThePendingResult) {
  EXPECT_EQ(varnekCJKStopLogging(session.s()), 36);
  EXPECT_EQ(varnekCJKLogAcceptedResult(session.s(), nullptr, 0), 36);
  EXPECT_EQ(varnekCJKStartLogging(session.s(), &log, nullptr), 10);
  EXPECT_EQ(varnekCJKStartLogging(nullptr, &log, Collect), 2);
  // A session that was never begun is told apart from a null one: 1 against 2.
  HwrSession never;
  EXPECT_EQ(varnekCJKStartLogging(never.s(), &log, Collect), 1);
  ASSERT_EQ(varnekCJKStartLogging(session.s(), &log, Collect), 0);
  EXPECT_EQ(varnekCJKLogAcceptedResult(session.s(), nullptr, 0), 37);
  ASSERT_EQ(varnekCJKBeginArcAddition(session.s()), 0);
  EXPECT_EQ(varnekCJKStopLogging(session.s()), 112);
  EXPECT_EQ(varnekCJKStartLogging(session.s(), &log, Collect), 112);
  ASSERT_EQ(DrawSymbol(session.s(), Draw(InkCharacters()[0], 0)), 0);
  ASSERT_EQ(results.Run(session.s()), 0);
  // A null text with a length of 1 is refused, and the refusal does not use up the pending result:
  // it is still there to be logged as not accepted below.
  EXPECT_EQ(varnekCJKLogAcceptedResult(session.s(), nullptr, 1), 10);
  ASSERT_EQ(varnekCJKEndArcAddition(session.s()), 0);
  // Starting again stops the first writer, the pending result logged as not accepted.
  std::string second;
  ASSERT_EQ(varnekCJKStartLogging(session.s(), &second, Collect), 0);
  const std::vector<std::string> lines = Lines(log);
  // Guards the index size() - 2 below.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "F| #'<Not accepted>' ; 0");
  EXPECT_EQ(lines.back(), "C| LOGGING STOPPED");
  EXPECT_EQ(Lines(second)[0], "C| LOGGING STARTED");
  EXPECT_EQ(varnekCJKStopLogging(session.s()), 0);
  EXPECT_EQ(varnekCJKStopLogging(session.s()), 36);
}

TEST_F(Logging, ASessionWritesItsSettingsPagesArcsRecognitionsAndAcceptedResults) {
  // One zero separates groups and two in a row end the list, which the log shows as "4E00 0 4E8C
  // 4E09 0".
  const u16 subset[] = {0x4E00, 0, 0x4E8C, 0x4E09, 0, 0};
  // Starting writes the current settings, and each of the two changes below writes them again,
  // which makes three SESSION_SETTINGS lines.
  ASSERT_EQ(varnekCJKStartLogging(session.s(), &log, Collect), 0);
  char version[VarnekVersionTextMin];
  ASSERT_EQ(varnekCJKDatabaseGetVersion(image.bytes.get(), image.size, version, sizeof(version)), 0);
  host.settings.symbolSubset = subset;
  host.settings.reservedLogValue = 7;
  ASSERT_EQ(varnekCJKChangeSessionSettings(session.s(), host.get()), 0);
  // Only the subset is taken back, so the third settings line keeps the 7 but lists no characters.
  host.settings.symbolSubset = nullptr;
  ASSERT_EQ(varnekCJKChangeSessionSettings(session.s(), host.get()), 0);

  const Ink one = Draw(InkCharacters()[0], 0), ten = Draw(InkCharacters()[3], 0);
  Page(one, 5);
  // Kept now, because the later pages overwrite results.
  const u32 score = results.slots[0].score;
  ASSERT_EQ(results.texts[0][0], 0x4E00);
  const u16 accepted[] = {0x4E00};
  ASSERT_EQ(varnekCJKLogAcceptedResult(session.s(), accepted, 1), 0);
  // The second page: its arcs are numbered on from the first page's, and its result is
  // recognised again without being accepted. A new page forgets a pending result.
  const u16 start[] = {0x4E00, 0};
  VarnekRecognitionSettings rs = {0, 1, start, 0};
  ASSERT_EQ(varnekCJKBeginArcAddition(session.s()), 0);
  ASSERT_EQ(DrawSymbol(session.s(), ten, 0), 0);
  // The second run finds the first one's result still pending and logs it as not accepted before
  // its own settings lines. The second result is dropped by the new page, so this page gives two
  // result lines but a single not-accepted line.
  ASSERT_EQ(results.Run(session.s(), &rs), 0);
  ASSERT_EQ(results.Run(session.s(), &rs), 0);
  ASSERT_EQ(varnekCJKEndArcAddition(session.s()), 0);
  // Left pending on purpose: stopping the log has to write its not-accepted line. The arc is
  // logged with its id 2, but the result names it 3, the running number over all pages: 0 on the
  // first page, 1 and 2 on the second.
  Page(one, 2);
  ASSERT_EQ(varnekCJKStopLogging(session.s()), 0);

  const std::vector<std::string> lines = Lines(log);
  std::vector<std::string> points;
  std::vector<std::string> rest;
  // Point lines vary in number with the ink, so they are counted apart; the remaining lines keep
  // their order.
  for (const std::string &line : lines) (line.rfind("A| PT ", 0) == 0 ? points : rest).push_back(line);
  // The first character, of one stroke, is drawn on two pages, and the other, of two strokes, on
  // one.
  EXPECT_EQ(points.size(), one[0].size() * 2 + ten[0].size() + ten[1].size());
  EXPECT_EQ(points[0], "A| PT 5 " + std::to_string(one[0][0].x) + " " + std::to_string(one[0][0].y));
  const std::string settings = "0, 2, 0, 0, 0, 0, 0, 0, 1, 0, 0, ";
  const std::string ids = "1 3 , 1101 6001 6003 1001 1000 6000 1250 , ";
  const std::string first =
      "I| '\\x4E00' (m" + std::to_string(score) + "t0c0) ";
  const std::vector<std::string> expected = {
      "C| LOGGING STARTED",
      "C| PRODUCT VERSION: STYLORA CJK V06.04.00.00",
      "C| API VERSION: STYLORA API V17.01",
      std::string("C| DATABASE VERSION: ") + version,
      "S| SESSION_SETTINGS { " + settings + "0, " + ids + "}",
      "S| SESSION_SETTINGS { " + settings + "7, " + ids + "4E00 0 4E8C 4E09 0 }",
      "S| SESSION_SETTINGS { " + settings + "7, " + ids + "}",
      "A| # NEWPAGE", "I| % NEWPAGE", "F| % NEWPAGE",
      "A| NEWARC 5", "A| COMMITARC 5",
      "S| # RECOGNITION_SETTINGS boostLevel 0",
      "S| # RECOGNITION_SETTINGS stringCompleteness 0",
      "A| 0 # NO_STARTSTRING_ARC_ID_START",
      "S| # RECOGNITION_SETTINGS stringStartMultiStepWordSeparator \\x0",
      "F| '\\x4E00' ; 0",
      "A| # NEWPAGE", "I| % NEWPAGE", "F| % NEWPAGE",
      "A| NEWARC 0", "A| COMMITARC 0", "A| NEWARC 1", "A| COMMITARC 1",
      "S| # RECOGNITION_SETTINGS boostLevel 0",
      "S| # RECOGNITION_SETTINGS stringCompleteness 1",
      "A| 1 # STARTSTRING '\\x4E00'",
      "S| # RECOGNITION_SETTINGS stringStartMultiStepWordSeparator \\x0",
      "F| #'<Not accepted>' ; 1 2",
      "S| # RECOGNITION_SETTINGS boostLevel 0",
      "S| # RECOGNITION_SETTINGS stringCompleteness 1",
      "A| 1 # STARTSTRING '\\x4E00'",
      "S| # RECOGNITION_SETTINGS stringStartMultiStepWordSeparator \\x0",
      "A| # NEWPAGE", "I| % NEWPAGE", "F| % NEWPAGE",
      "A| NEWARC 2", "A| COMMITARC 2",
      "S| # RECOGNITION_SETTINGS boostLevel 0",
      "S| # RECOGNITION_SETTINGS stringCompleteness 0",
      "A| 1 # NO_STARTSTRING_ARC_ID_START",
      "S| # RECOGNITION_SETTINGS stringStartMultiStepWordSeparator \\x0",
      "F| #'<Not accepted>' ; 3",
      "C| LOGGING STOPPED",
  };
  // The result lines, checked apart: their scores come from the recognizer.
  std::vector<std::string> results;
  std::vector<std::string> others;
  // This results is the local list of lines, which hides the fixture's member of the same name.
  for (const std::string &line : rest) (line.rfind("I| '", 0) == 0 ? results : others).push_back(line);
  // Runs to the longer of the two lists, so that a missing or surplus line is reported with its
  // index.
  for (size_t i = 0; i < std::max(others.size(), expected.size()); ++i)
    EXPECT_EQ(i < others.size() ? others[i] : "", i < expected.size() ? expected[i] : "") << i;
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[0].rfind(first, 0), 0u) << results[0];
  EXPECT_EQ(results[0].substr(results[0].size() - 3), "; 0");
  // The start string comes first in the result's text, followed by the character recognised from
  // the ink.
  EXPECT_EQ(results[1].rfind("I| '\\x4E00\\x5341' (m", 0), 0u) << results[1];
  EXPECT_EQ(results[1].substr(results[1].size() - 5), "; 1 2");
  // The same ink with the same settings gives the same line, scores included.
  EXPECT_EQ(results[2], results[1]);
  EXPECT_EQ(results[3].substr(results[3].size() - 3), "; 3");
}
