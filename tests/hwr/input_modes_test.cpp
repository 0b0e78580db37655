// The hosts' input modes: exact names, their ids as the hosts select them, and the folder
// of the hdb files with its environment override.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <vector>

#include "hwr_input_modes.h"

// Checks the lookup of an input mode by name, the settings that selecting one writes, and the path
// built for a mode's database file. The first test selects two modes in turn into the same
// settings, so the second selection has to replace the lists and counts of the first. The second
// test changes the process environment step by step, and each expectation rests on the setenv or
// unsetenv call just before it.
TEST(HwrInputModes, NamesAreExactAndSelectTheirIds) {
  const HwrInputMode *simplified = findHwrInputMode("simplified");
  const HwrInputMode *traditional = findHwrInputMode("traditional");
  ASSERT_NE(simplified, nullptr);
  ASSERT_NE(traditional, nullptr);
  EXPECT_EQ(findHwrInputMode("Simplified"), nullptr);
  EXPECT_EQ(findHwrInputMode(""), nullptr);
  EXPECT_STREQ(simplified->fileName, "cjk_S_gb2312_std_le.hdb");
  EXPECT_STREQ(traditional->fileName, "cjk_HK_std_cts_le.hdb");

  VarnekSessionSettings settings = {};
  selectHwrInputMode(*traditional, &settings);
  // A reference, not a copy: the checks after the second selection read the lists it has just
  // written.
  const VarnekCategorySelection &s = settings.selection;
  EXPECT_EQ(std::vector<i32>(s.categories, s.categories + s.categoryCount),
            (std::vector<i32>{1101, 6004, 6005, 1001, 1000, 6000, 1250, 6022}));
  EXPECT_EQ(std::vector<i32>(s.languages, s.languages + s.languageCount), (std::vector<i32>{88, 3}));
  selectHwrInputMode(*simplified, &settings);
  EXPECT_EQ(std::vector<i32>(s.categories, s.categories + s.categoryCount),
            (std::vector<i32>{1101, 6001, 6003, 1001, 1000, 6000, 1250}));
  EXPECT_EQ(std::vector<i32>(s.languages, s.languages + s.languageCount), (std::vector<i32>{1, 3}));
}

TEST(HwrInputModes, TheFilesLieInTheSystemFolderUnlessTheVariableNamesAnother) {
  const HwrInputMode &mode = *findHwrInputMode("simplified");
  // A value inherited from the calling shell would replace the default folder.
  unsetenv(kHwrDatabaseFolderVariable);
  EXPECT_EQ(hwrDatabasePath(mode), "/usr/share/maliit/plugins/com/mervo/hdb/cjk_S_gb2312_std_le.hdb");
  // Set but empty counts as unset, so the path does not become "/cjk_S_gb2312_std_le.hdb".
  setenv(kHwrDatabaseFolderVariable, "", 1);
  EXPECT_EQ(hwrDatabasePath(mode), "/usr/share/maliit/plugins/com/mervo/hdb/cjk_S_gb2312_std_le.hdb");
  setenv(kHwrDatabaseFolderVariable, "/tmp/build/data/hdb", 1);
  EXPECT_EQ(hwrDatabasePath(mode), "/tmp/build/data/hdb/cjk_S_gb2312_std_le.hdb");
  // A slash at the end of the folder is not doubled.
  setenv(kHwrDatabaseFolderVariable, "/tmp/build/data/hdb/", 1);
  EXPECT_EQ(hwrDatabasePath(mode), "/tmp/build/data/hdb/cjk_S_gb2312_std_le.hdb");
  EXPECT_STREQ(kHwrDatabaseFolderVariable, "KV4_HDB_DIR");
}
