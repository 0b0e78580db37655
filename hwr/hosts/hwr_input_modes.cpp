// The handwriting input modes' constant tables, the database folder with its environment
// override and the hosts' recognition settings.
#include "hwr_input_modes.h"

#include <cstdlib>

namespace {

const i32 kSimplifiedCategories[] = {1101, 6001, 6003, 1001, 1000, 6000, 1250};
const i32 kSimplifiedLanguages[] = {1, 3};
const i32 kTraditionalCategories[] = {1101, 6004, 6005, 1001, 1000, 6000, 1250, 6022};
const i32 kTraditionalLanguages[] = {88, 3};

// Takes the length from the array's type, so a plain pointer does not compile. The result is a u8,
// which limits a table to 255 ids.
template <typename T, size_t N>
constexpr u8 Count(const T (&)[N]) {
  return (u8)N;
}

const HwrInputMode kModes[] = {
    {"simplified", "cjk_S_gb2312_std_le.hdb", kSimplifiedCategories, Count(kSimplifiedCategories),
     kSimplifiedLanguages, Count(kSimplifiedLanguages)},
    {"traditional", "cjk_HK_std_cts_le.hdb", kTraditionalCategories, Count(kTraditionalCategories),
     kTraditionalLanguages, Count(kTraditionalLanguages)},
};

}  // namespace

const VarnekRecognitionSettings kHwrRecognitionSettings = {3, 0, nullptr, 0};

const char kHwrDatabaseFolder[] = "/usr/share/maliit/plugins/com/mervo/hdb";
const char kHwrDatabaseFolderVariable[] = "KV4_HDB_DIR";

// The pointer leads into the constant table, so it stays valid and the caller must not free it.
const HwrInputMode *findHwrInputMode(const std::string &name) {
  for (const HwrInputMode &mode : kModes) {
    if (name == mode.name) return &mode;
  }
  return nullptr;
}

std::string hwrDatabasePath(const HwrInputMode &mode) {
  const char *folder = std::getenv(kHwrDatabaseFolderVariable);
  // An empty variable counts as unset. The path therefore has at least one character, which back()
  // below requires.
  std::string path = folder != nullptr && *folder != '\0' ? folder : kHwrDatabaseFolder;
  if (path.back() != '/') path += '/';
  return path + mode.fileName;
}

// Only pointers and counts are stored; the id tables are static, so they outlast any settings. The
// database image is the caller's to set along with them.
void selectHwrInputMode(const HwrInputMode &mode, VarnekSessionSettings *settings) {
  settings->selection.categories = mode.categories;
  settings->selection.categoryCount = mode.categoryCount;
  settings->selection.languages = mode.languages;
  settings->selection.languageCount = mode.languageCount;
}
