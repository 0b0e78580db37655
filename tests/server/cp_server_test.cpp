// Tests of the Chinese front-end in process, where the socket cannot reach: engine failures
// on demand, and "cp_pinyin.udb" held as descriptor 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "json_rpc_exception.h"
#include "kv4_cp_server.h"
#include "lx5_cp_ldb_data.h"

// The front-end's calls of the built-in databases' read callback and of the phrase count
// come to the failing stand-ins (the test links with --wrap of their names): each fails as
// often as asked first, then calls the real one.
#define KV4_READ_SYMBOL "_Z16LX5CPLdbReadDataP17LX5CPEngineRecordPPKvPj"
#define KV4_COUNT_SYMBOL "_Z19LX5CPGetPhraseCountP17LX5CPEngineRecordPt"
LX5STATUS realRead(LX5CPEngineRecord *, const void **, u32 *) __asm__("__real_" KV4_READ_SYMBOL);
LX5STATUS failingRead(LX5CPEngineRecord *, const void **, u32 *) __asm__("__wrap_" KV4_READ_SYMBOL);
LX5STATUS realCount(LX5CPEngineRecord *, u16 *) __asm__("__real_" KV4_COUNT_SYMBOL);
LX5STATUS failingCount(LX5CPEngineRecord *, u16 *) __asm__("__wrap_" KV4_COUNT_SYMBOL);

namespace {
int gFailingReads = 0;
int gFailingCounts = 0;
}

LX5STATUS failingRead(LX5CPEngineRecord *record, const void **base, u32 *size) {
  if (gFailingReads > 0) {
    --gFailingReads;
    return LX5_ERR_NOT_AVAILABLE;
  }
  return realRead(record, base, size);
}

LX5STATUS failingCount(LX5CPEngineRecord *record, u16 *count) {
  if (gFailingCounts > 0) {
    --gFailingCounts;
    return LX5_ERR_LIST_UNAVAILABLE;
  }
  return realCount(record, count);
}

namespace {

// A HOME of its own for each test.
class CpServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/kv4-cp-server-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    home_ = folder;
    setenv("HOME", home_.c_str(), 1);
    gFailingReads = 0;
    gFailingCounts = 0;
  }
  void TearDown() override {
    std::string command = "rm -rf '" + home_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  std::string udbPath() const { return home_ + "/.local/share/kv4/cp_pinyin.udb"; }

  // The descriptors of this process open on the file.
  std::vector<int> descriptorsOf(const std::string &path) const {
    struct stat file;
    std::vector<int> found;
    if (stat(path.c_str(), &file) != 0) return found;
    DIR *folder = opendir("/proc/self/fd");
    while (struct dirent *entry = readdir(folder)) {
      struct stat open;
      int descriptor = std::atoi(entry->d_name);
      if (entry->d_name[0] == '.' || descriptor == dirfd(folder)) continue;
      if (fstat(descriptor, &open) == 0 && open.st_ino == file.st_ino &&
          open.st_dev == file.st_dev) {
        found.push_back(descriptor);
      }
    }
    closedir(folder);
    return found;
  }

  static void typePinyin(Kv4CpServer &cp, const std::string &letters) {
    for (char letter : letters) ASSERT_EQ(cp.processSymbol(std::string(1, letter)), 0) << letter;
  }

  std::string home_;
};

TEST_F(CpServerTest, AFailedDatabaseOpenIsRetriedByTheSameMode) {
  Kv4CpServer cp;
  gFailingReads = 1;
  EXPECT_EQ(cp.setInputMode("simplified"), LX5_ERR_NOT_AVAILABLE);
  EXPECT_EQ(cp.setInputMode("simplified"), 0);
  typePinyin(cp, "zhongguo");
  std::pair<std::vector<std::string>, int> list = cp.getCandidates(1);
  ASSERT_EQ(list.first.size(), 1u);
  EXPECT_EQ(list.first[0], "\xE4\xB8\xAD\xE5\x9B\xBD");  // 中国

  // A failed switch leaves no database open: the mode it left is opened again too.
  gFailingReads = 1;
  EXPECT_EQ(cp.setInputMode("traditional"), LX5_ERR_NOT_AVAILABLE);
  EXPECT_EQ(cp.getCandidates(1).second, 0);
  EXPECT_EQ(cp.setInputMode("simplified"), 0);
  EXPECT_EQ(cp.getCandidates(1).first, list.first);
}

TEST_F(CpServerTest, APhraseCountTheEngineCannotGiveIsAnError) {
  Kv4CpServer cp;
  ASSERT_EQ(cp.setInputMode("simplified"), 0);
  typePinyin(cp, "zhongguo");
  gFailingCounts = 2;
  const std::function<void()> calls[] = {[&cp] { cp.getCandidates(5); },
                                         [&cp] { cp.phraseCandidates(""); }};
  for (const std::function<void()> &call : calls) {
    try {
      call();
      ADD_FAILURE() << "a phrase count was made up";
    } catch (const JsonRpcException &e) {
      EXPECT_EQ(e.code(), kJsonRpcEngineError);
      EXPECT_EQ(e.message(), "engine error: no phrase count, status 34");
    }
  }
  EXPECT_EQ(cp.getCandidates(1).first, std::vector<std::string>{"\xE4\xB8\xAD\xE5\x9B\xBD"});
}

TEST_F(CpServerTest, TheUserStoreHeldAsDescriptorZeroIsOpenedOnce) {
  const std::string learned = "\xE8\xAF\x95\xE9\xAA\x8C";  // 试验, second after 实验
  int input = dup(0);
  ASSERT_GE(input, 0);
  close(0);
  std::vector<int> first, again;
  std::vector<std::string> before, after;
  std::pair<int, int> accepted;
  {
    Kv4CpServer cp;
    EXPECT_EQ(cp.setInputMode("simplified"), 0);
    first = descriptorsOf(udbPath());
    EXPECT_EQ(cp.setInputMode("traditional"), 0);
    EXPECT_EQ(cp.setInputMode("simplified"), 0);
    again = descriptorsOf(udbPath());
    // Still attached: the phrase is learned into it.
    typePinyin(cp, "shiyan");
    before = cp.getCandidates(2).first;
    accepted = cp.acceptPhrase(1);
    typePinyin(cp, "shiyan");
    after = cp.getCandidates(1).first;
  }
  dup2(input, 0);
  close(input);
  EXPECT_EQ(first, std::vector<int>{0});
  EXPECT_EQ(again, std::vector<int>{0});
  ASSERT_EQ(before.size(), 2u);
  EXPECT_EQ(before[1], learned);
  EXPECT_EQ(accepted, std::make_pair(0, 6));
  EXPECT_EQ(after, std::vector<std::string>{learned});
}

}  // namespace
