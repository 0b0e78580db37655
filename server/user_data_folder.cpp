// The learned-data folder under HOME, walked one folder at a time from HOME's descriptor, so
// that every check holds for the folder actually entered, and the owner-only data file in it.
#include "user_data_folder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "private_data_file.h"

namespace {

const char *const kFolders[] = {".local", "share", "kv4"};

// Closes the descriptor without losing the errno of the failure being reported.
int failWith(int descriptor, int error) {
  if (descriptor >= 0) close(descriptor);
  errno = error;
  return -1;
}

// Takes over the parent descriptor: closed whatever the outcome.
int enterFolder(int parent, const char *name) {
  if (mkdirat(parent, name, 0700) != 0 && errno != EEXIST) return failWith(parent, errno);
  int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int error = errno;
  close(parent);
  if (folder < 0) return failWith(-1, error);
  // The user's own and root's folders are trusted, wherever a link of the user's leads.
  if (!folderOfTheUser(folder)) return failWith(folder, EPERM);
  return folder;
}

}  // namespace

std::string userDataHome() {
  const char *home = std::getenv("HOME");
  return home != nullptr && *home != '\0' ? std::string(home) : std::string(".");
}

std::string userDataPath(const std::string &home, const std::string &name) {
  std::string path = home;
  if (!path.empty() && path.back() != '/') path += '/';
  for (const char *folder : kFolders) path += std::string(folder) + "/";
  return path + name;
}

int openUserDataFile(const std::string &home, const std::string &name) {
  int folder = open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return -1;
  for (const char *child : kFolders) {
    folder = enterFolder(folder, child);
    if (folder < 0) return -1;
  }
  if (!privateDataFolder(folder)) return failWith(folder, EPERM);
  int file = openPrivateDataFile(folder, name.c_str());
  int error = errno;
  close(folder);
  return file >= 0 ? file : failWith(-1, error);
}
