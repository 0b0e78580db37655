// The settings check: each rule with its status, in the order the rules are applied.
#include "hwr/hwr_fixture.h"

namespace {

// Runs one table of settings through validateSessionSettings, giving each row a fresh copy of
// working host settings to edit and the status to expect. Rows that break two rules at once show
// which is applied first: mode B 4 with mode A 3 gives 104, not 102. Line writing ends in 130 even
// when its values are valid, so that status also tells that the line rules before it passed. The
// arrays at the top feed the rows, as the settings hold only pointers to them.
const u16 kSubset[] = {'a', 0, 0};
const uint8_t kDynamic[8] = {0xEF, 0xBE, 0xAD, 0xDE, 0, 0, 0, 0};
const uint8_t kNotDynamic[4] = {1, 2, 3, 4};
// The first box is valid and only the second has width 0, so the check has to look past the first.
const VarnekBox kTwoBoxes[] = {{0, 0, 100, 100}, {100, 0, 100, 0}};
// One array serves both sides of the limit: with boxCount 6 it passes, with 7 it gives 40.
const VarnekBox kSevenBoxes[7] = {{0, 0, 9, 9}, {0, 0, 9, 9}, {0, 0, 9, 9}, {0, 0, 9, 9},
                                  {0, 0, 9, 9}, {0, 0, 9, 9}, {0, 0, 9, 9}};

// Kind 0 puts the other line into helpLine and the remaining kinds into topLine; the field not
// chosen keeps its value.
void Lines(VarnekSessionSettings *s, u32 mode, u32 kind, i32 baseline, i32 other, i16 first) {
  s->writingMode = mode;
  s->referenceLineKind = kind;
  s->baseline = baseline;
  (kind == 0 ? s->helpLine : s->topLine) = other;
  // In mode 3, with the baseline at 100 and the help line at 60, a first baseline of 60 lies 40
  // away and passes, while 90 lies only 10 away and gives 160.
  s->firstLineBaseline = first;
  // Mode 3 needs a rotation and mode 1 must have none, so the rows that test 150 and 151 override
  // this after the call.
  s->maxRotation = mode == 3 ? 10 : 0;
}

}  // namespace

TEST(SettingsCheck, EachRuleGivesItsStatusInOrder) {
  ExactImage image(Build(SmallDatabase()));
  HostSettings host(image);
  // Apart from its version number this is the same database, so the 11 in its row comes from the
  // version.
  const std::vector<uint8_t> version56 = [] {
    kv4hdb::Database db = SmallDatabase();
    db.formatVersion = 56;
    return Build(db);
  }();
  ExactImage other(version56);
  struct Case {
    const char *what;
    // Lambdas without captures convert to this function pointer, so the second image has to come
    // in as a parameter.
    void (*edit)(VarnekSessionSettings *s, const ExactImage &other);
    int status;
  } const cases[] = {
      {"the hosts' settings", [](auto *, auto &) {}, 0},
      {"free writing needs no boxes", [](auto *s, auto &) { s->writingMode = 0, s->boxes = nullptr; }, 0},
      {"static database cut to 3 bytes", [](auto *s, auto &) { s->staticDBSize = 3; }, 11},
      {"static database of another version",
       [](auto *s, auto &o) { s->staticDB = o.bytes.get(), s->staticDBSize = o.size; }, 11},
      {"dynamic database without its marker", [](auto *s, auto &) { s->dynamicDB = kNotDynamic, s->dynamicDBSize = 4; }, 12},
      {"dynamic database alone", [](auto *s, auto &) { s->staticDB = nullptr, s->dynamicDB = kDynamic, s->dynamicDBSize = 8; }, 0},
      {"no database", [](auto *s, auto &) { s->staticDB = nullptr; }, 3},
      {"no categories", [](auto *s, auto &) { s->selection.categoryCount = 0; }, 31},
      {"101 categories", [](auto *s, auto &) { s->selection.categoryCount = 101; }, 108},
      {"101 categories with a subset",
       [](auto *s, auto &) { s->selection.categoryCount = 101, s->symbolSubset = kSubset; }, 108},
      {"no category array", [](auto *s, auto &) { s->selection.categories = nullptr; }, 31},
      {"no languages", [](auto *s, auto &) { s->selection.languageCount = 0; }, 32},
      {"101 languages", [](auto *s, auto &) { s->selection.languageCount = 101; }, 109},
      {"no language array", [](auto *s, auto &) { s->selection.languages = nullptr; }, 32},
      {"a subset stands for both lists",
       [](auto *s, auto &) {
         // A subset allows counts of 0 and null arrays in this check, though a begin with a null
         // category array still gives 10. It does not lift the upper limit: 101 categories give
         // 108 with a subset too.
         s->symbolSubset = kSubset, s->selection.categoryCount = 0, s->selection.languageCount = 0;
         s->selection.categories = nullptr, s->selection.languages = nullptr;
       },
       0},
      {"writing mode 4", [](auto *s, auto &) { s->writingMode = 4; }, 121},
      {"rotation of 181 degrees", [](auto *s, auto &) { s->maxRotation = 181; }, 152},
      {"lines without rotation and a rotation", [](auto *s, auto &) { Lines(s, 1, 0, 100, 60, 0), s->maxRotation = 5; }, 150},
      {"rotated lines without rotation",
       [](auto *s, auto &) { Lines(s, 3, 0, 100, 60, 60), s->maxRotation = 0; }, 151},
      {"rotated lines with mode A set and mode B not 2",
       [](auto *s, auto &) { Lines(s, 3, 0, 100, 60, 60), s->reservedModeA = 1; }, 170},
      {"line kind 2", [](auto *s, auto &) { Lines(s, 1, 2, 100, 60, 0); }, 100},
      {"baseline above the help line", [](auto *s, auto &) { Lines(s, 1, 0, 60, 60, 0); }, 100},
      {"baseline above the top line", [](auto *s, auto &) { Lines(s, 1, 1, 50, 60, 0); }, 100},
      {"first baseline too close", [](auto *s, auto &) { Lines(s, 3, 0, 100, 60, 90); }, 160},
      {"first baseline too far", [](auto *s, auto &) { Lines(s, 3, 1, 100, 20, 20); }, 160},
      {"valid lines are still not supported", [](auto *s, auto &) { Lines(s, 1, 1, 100, 20, 0); }, 130},
      {"valid rotated lines are still not supported",
       [](auto *s, auto &) { Lines(s, 3, 0, 100, 60, 60); }, 130},
      {"lines at the ends of the i32 range",
       [](auto *s, auto &) { Lines(s, 3, 0, 0x7FFFFFFF, -0x7FFFFFFF, 0); }, 130},
      {"boxed writing without boxes", [](auto *s, auto &) { s->boxes = nullptr; }, 127},
      {"boxed writing with no box", [](auto *s, auto &) { s->boxCount = 0; }, 128},
      {"a second box of width 0", [](auto *s, auto &) { s->boxes = kTwoBoxes, s->boxCount = 2; }, 129},
      {"seven boxes", [](auto *s, auto &) { s->boxes = kSevenBoxes, s->boxCount = 7; }, 40},
      {"six boxes", [](auto *s, auto &) { s->boxes = kSevenBoxes, s->boxCount = 6; }, 0},
      {"mode B 4 before mode A 3", [](auto *s, auto &) { s->reservedModeB = 4, s->reservedModeA = 3; }, 104},
      {"mode A 3", [](auto *s, auto &) { s->reservedModeA = 3; }, 102},
      {"mode A 2", [](auto *s, auto &) { s->reservedModeA = 2; }, 103},
      {"mode B 1", [](auto *s, auto &) { s->reservedModeB = 1; }, 105},
      {"mode A before the line mode", [](auto *s, auto &) { Lines(s, 1, 1, 100, 20, 0), s->reservedModeA = 1; }, 103},
  };
  for (const Case &c : cases) {
    // A copy for each row keeps one edit from reaching the next. The arrays behind its pointers
    // are still shared, so rows swap pointers rather than write through them.
    VarnekSessionSettings settings = *host.get();
    c.edit(&settings, other);
    EXPECT_EQ(validateSessionSettings(&settings), c.status) << c.what;
  }
  EXPECT_EQ(validateSessionSettings(nullptr), 4);
}
