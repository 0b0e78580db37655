// The hosts' session over hdb files in a folder of their own: defaults, modes and their
// database loads, what a failed load or a refused switch keeps, pages, arcs and coordinates.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "hwr/ink_fixture.h"
#include "hwr_input_modes.h"
#include "hwr_session_host.h"

namespace {

struct RecordingLog : HwrHostLog {
  void engineFailure(const char *text, int status) override {
    lines.push_back(text + std::to_string(status));
  }
  void databaseFailure(const char *text) override { lines.push_back(text); }
  bool Has(const std::string &line) const {
    for (const std::string &l : lines) {
      if (l == line) return true;
    }
    return false;
  }
  std::vector<std::string> lines;
};

std::vector<i32> Ids(const i32 *ids, u8 count) { return std::vector<i32>(ids, ids + count); }

// A session host whose database folder holds the files a test writes.
class SessionHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/kv4-hwr-host-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
    setenv(kHwrDatabaseFolderVariable, folder.c_str(), 1);
  }
  void TearDown() override {
    host.reset();
    for (const char *mode : {"simplified", "traditional"}) {
      const std::string path = Path(mode);
      if (unlink(path.c_str()) != 0) rmdir(path.c_str());
    }
    rmdir(folder.c_str());
    unsetenv(kHwrDatabaseFolderVariable);
  }
  std::string Path(const char *mode) { return hwrDatabasePath(*findHwrInputMode(mode)); }
  void Write(const char *mode, const std::vector<uint8_t> &bytes) {
    std::ofstream(Path(mode), std::ios::binary).write((const char *)bytes.data(), (std::streamsize)bytes.size());
  }
  HwrSessionHost &Host() {
    if (!host) host.reset(new HwrSessionHost(&log));
    return *host;
  }
  const VarnekCategorySelection &Selection() { return Host().settings().selection; }
  // The one stroke of 一 as point values.
  std::vector<i32> Stroke() {
    std::vector<i32> values;
    const Ink ink = Draw(InkCharacters()[0], 3);
    for (const kv4hdb::InkPoint &p : ink[0]) values.insert(values.end(), {p.x, p.y});
    return values;
  }

  std::string folder;
  RecordingLog log;
  std::unique_ptr<HwrSessionHost> host;
  const std::vector<uint8_t> image = Build(InkDatabase());
};

}  // namespace

TEST_F(SessionHostTest, StartsBoxedWithoutSessionOrPage) {
  HwrSessionHost &h = Host();
  EXPECT_FALSE(h.sessionOpen());
  EXPECT_EQ(h.settings().writingMode, (u32)VarnekWritingBoxed);
  EXPECT_EQ(h.settings().boxCount, 1u);
  EXPECT_EQ(h.settings().boxes, &h.box());
  EXPECT_EQ(h.box().width, 480);
  EXPECT_EQ(h.box().height, 300);
  EXPECT_EQ(h.settings().staticDB, nullptr);
  // Before a session: the box is only stored, the page cannot open.
  EXPECT_EQ(h.setBoxSize(400, 300), 0);
  EXPECT_EQ(h.box().width, 400);
  EXPECT_EQ(h.beginArcAddition(), VARNEK_ERR_SESSION_NULL);
  EXPECT_TRUE(log.Has("Stylora: varnekCJKBeginArcAddition failed with error code 2"));
  const std::vector<i32> stroke = Stroke();
  const HwrArcResult result = h.addArc(stroke.data(), stroke.size());
  EXPECT_EQ(result.status, VARNEK_ERR_PAGE_NOT_OPEN);
  EXPECT_EQ(result.candidates, 0);
  EXPECT_EQ(h.endArcAddition(), 0);
}

TEST_F(SessionHostTest, ModesLoadTheirFilesAndIds) {
  Write("simplified", image);
  EXPECT_EQ(Host().setInputMode("Simplified"), kHwrModeNoDatabase);
  EXPECT_EQ(Host().setInputMode("traditional"), kHwrModeNoDatabase);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Stylora: unable to open static database file."}));
  EXPECT_EQ(Selection().categories, nullptr);
  EXPECT_EQ(Host().settings().staticDB, nullptr);

  ASSERT_EQ(Host().setInputMode("simplified"), kHwrModeReady);
  EXPECT_TRUE(Host().sessionOpen());
  EXPECT_EQ(Host().settings().staticDBSize, image.size());
  EXPECT_EQ(memcmp(Host().settings().staticDB, image.data(), image.size()), 0);
  EXPECT_EQ(Ids(Selection().categories, Selection().categoryCount),
            (std::vector<i32>{1101, 6001, 6003, 1001, 1000, 6000, 1250}));
  EXPECT_EQ(Ids(Selection().languages, Selection().languageCount), (std::vector<i32>{1, 3}));
  // Again: the open session takes a fresh image of the same file.
  ASSERT_EQ(Host().setInputMode("simplified"), kHwrModeReady);
  EXPECT_EQ(Host().setBoxSize(300, 300), 0);
}

TEST_F(SessionHostTest, AFailedLoadKeepsTheDatabaseWithItsIds) {
  Write("simplified", image);
  ASSERT_EQ(Host().setInputMode("simplified"), kHwrModeReady);
  const void *database = Host().settings().staticDB;
  const VarnekCategorySelection before = Selection();
  // Not there, then a folder where the file should be: it opens but cannot be read.
  EXPECT_EQ(Host().setInputMode("traditional"), kHwrModeNoDatabase);
  ASSERT_EQ(mkdir(Path("traditional").c_str(), 0700), 0);
  EXPECT_EQ(Host().setInputMode("traditional"), kHwrModeNoDatabase);
  EXPECT_TRUE(log.Has("Stylora: unable to read database content."));
  EXPECT_EQ(Host().settings().staticDB, database);
  EXPECT_EQ(Selection().categories, before.categories);
  EXPECT_EQ(Selection().categoryCount, before.categoryCount);
  EXPECT_EQ(Selection().languages, before.languages);
  // So the next settings change is one the session takes.
  EXPECT_EQ(Host().setBoxSize(300, 300), 0);
}

TEST_F(SessionHostTest, ASwitchTheSessionRefusesKeepsThePreviousDatabase) {
  Write("simplified", image);
  Write("traditional", image);  // the traditional ids ask for categories it lacks
  ASSERT_EQ(Host().setInputMode("simplified"), kHwrModeReady);
  const void *database = Host().settings().staticDB;
  log.lines.clear();
  EXPECT_EQ(Host().setInputMode("traditional"), kHwrModeSessionFailed);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].rfind("Stylora: varnekCJKChangeSessionSettings failed with error code ", 0), 0u);
  EXPECT_EQ(Host().settings().staticDB, database);
  EXPECT_EQ(Ids(Selection().languages, Selection().languageCount), (std::vector<i32>{1, 3}));
  EXPECT_EQ(Host().setBoxSize(300, 300), 0);
  ASSERT_EQ(Host().beginArcAddition(), 0);
  const std::vector<i32> stroke = Stroke();
  EXPECT_EQ(Host().addArc(stroke.data(), stroke.size()).status, 0);
}

TEST_F(SessionHostTest, ASessionThatCannotBeginIsTriedAgainOnTheSameBlock) {
  Write("simplified", {1, 2, 3});
  EXPECT_EQ(Host().setInputMode("simplified"), kHwrModeSessionFailed);
  EXPECT_TRUE(log.Has("Stylora: engine initialization failed with error code 11"));
  EXPECT_FALSE(Host().sessionOpen());
  Write("simplified", image);
  EXPECT_EQ(Host().setInputMode("simplified"), kHwrModeReady);
  EXPECT_TRUE(Host().sessionOpen());
}

TEST_F(SessionHostTest, PagesAndArcs) {
  Write("simplified", image);
  ASSERT_EQ(Host().setInputMode("simplified"), kHwrModeReady);
  ASSERT_EQ(Host().beginArcAddition(), 0);
  EXPECT_EQ(Host().beginArcAddition(), VARNEK_ERR_PAGE_ALREADY_OPEN);
  EXPECT_TRUE(Host().arcAdding());
  EXPECT_EQ(Host().setBoxSize(300, 300), VARNEK_ERR_PAGE_OPEN);
  EXPECT_EQ(Host().box().width, 300);

  // An arc without points fails its commit; the page goes on with the next arc.
  const HwrArcResult empty = Host().addArc(nullptr, 0);
  EXPECT_EQ(empty.status, VARNEK_ERR_EMPTY_ARC);
  EXPECT_TRUE(log.Has("Stylora: varnekCJKCommitArc failed with error code 14"));
  log.lines.clear();
  std::vector<i32> stroke = Stroke();
  const HwrArcResult drawn = Host().addArc(stroke.data(), stroke.size());
  EXPECT_EQ(drawn.status, 0);
  EXPECT_EQ(log.lines, std::vector<std::string>{});
  ASSERT_GT(drawn.candidates, 0);
  u16 length = 0;
  const u16 *text = Host().candidate(0, &length);
  EXPECT_GT(length, 0);
  EXPECT_NE(text, nullptr);
  EXPECT_EQ(Host().endArcAddition(), 0);
  EXPECT_FALSE(Host().arcAdding());
  EXPECT_EQ(Host().endArcAddition(), 0);
  // The box stored during the page reaches the session with the next change.
  EXPECT_EQ(Host().setBoxSize(300, 300), 0);

  // A mode change closes the open page.
  ASSERT_EQ(Host().beginArcAddition(), 0);
  ASSERT_EQ(Host().setInputMode("simplified"), kHwrModeReady);
  EXPECT_FALSE(Host().arcAdding());
  EXPECT_EQ(Host().addArc(stroke.data(), stroke.size()).status, VARNEK_ERR_PAGE_NOT_OPEN);
}

TEST_F(SessionHostTest, CoordinatesBeyond16BitsAreRefusedNotCut) {
  Write("simplified", image);
  ASSERT_EQ(Host().setInputMode("simplified"), kHwrModeReady);
  const struct {
    std::vector<i32> values;
    int status;
  } cases[] = {
      {{40, 150, 260, 150, 7}, 0},  // the odd last value is ignored
      {{40, 150, 260, 150, 70000, 150}, kHwrCoordinateRefused},
      {{40, 150, 260, 150, 150, -32769}, kHwrCoordinateRefused},
      {{65536, 0, 40, 150}, VARNEK_ERR_EMPTY_ARC},  // refused at once: an arc without points
  };
  for (const auto &c : cases) {
    log.lines.clear();
    ASSERT_EQ(Host().beginArcAddition(), 0);
    const HwrArcResult result = Host().addArc(c.values.data(), c.values.size());
    EXPECT_EQ(result.status, c.status) << c.values[0] << " " << c.values[4];
    EXPECT_EQ(log.Has("Stylora: a point outside the 16-bit range was refused with error code 40"),
              c.status != 0);
    // The points before a refused one make the arc.
    EXPECT_EQ(result.candidates > 0, c.status != VARNEK_ERR_EMPTY_ARC);
    ASSERT_EQ(Host().endArcAddition(), 0);
  }
  // The ends of the range are the engine's to judge.
  ASSERT_EQ(Host().beginArcAddition(), 0);
  const std::vector<i32> ends = {-32768, 32767, 100, 150};
  log.lines.clear();
  Host().addArc(ends.data(), ends.size());
  EXPECT_FALSE(log.Has("Stylora: a point outside the 16-bit range was refused with error code 40"));
}
