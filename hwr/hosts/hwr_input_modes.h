// What both handwriting hosts share: the two input modes with their hdb files, category
// and language ids, the folder the files are read from and the recognition settings.
#ifndef KV4_HWR_INPUT_MODES_H
#define KV4_HWR_INPUT_MODES_H

#include <string>

#include "lx5_hwr.h"

struct HwrInputMode {
  const char *name;      // "simplified" or "traditional"
  const char *fileName;  // the hdb file in the database folder
  const i32 *categories;
  u8 categoryCount;
  const i32 *languages;
  u8 languageCount;
};

// The mode of that exact (case-sensitive) name, or null.
const HwrInputMode *findHwrInputMode(const std::string &name);

// The folder the hosts read the hdb files from, where the system installs them.
extern const char kHwrDatabaseFolder[];

// Set to a folder, this environment variable names where the hdb files are read from
// instead (the tests and ./run.sh point it at the build tree's files).
extern const char kHwrDatabaseFolderVariable[];

// The path of the mode's hdb file.
std::string hwrDatabasePath(const HwrInputMode &mode);

// The mode's category and language ids in a session's settings.
void selectHwrInputMode(const HwrInputMode &mode, VarnekSessionSettings *settings);

// The recognition settings of every recognition of both hosts: no dictionary and no start
// string, and the characters' prior classes weighing in (boost level 3), so that of two
// characters written alike the more frequent comes first.
extern const VarnekRecognitionSettings kHwrRecognitionSettings;

#endif
