// The learned-data folder under HOME, walked one folder at a time from HOME's descriptor, so
// that every check holds for the folder actually entered, and the owner-only data file in it.
#include "user_data_folder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const kFolders[] = {".local", "share", "kv4"};

// Closes the descriptor without losing the errno of the failure being reported.
int failWith(int descriptor, int error) {
  if (descriptor >= 0) close(descriptor);
  errno = error;
  return -1;
}

// A folder someone else owns could be swapped or watched by them; the user's own and
// root's folders are trusted, wherever a link of the user's leads to them.
bool trustedFolder(int folder) {
  struct stat info;
  if (fstat(folder, &info) != 0) return false;
  return info.st_uid == geteuid() || info.st_uid == 0;
}

// Takes over the parent descriptor: closed whatever the outcome.
int enterFolder(int parent, const char *name) {
  if (mkdirat(parent, name, 0700) != 0 && errno != EEXIST) return failWith(parent, errno);
  int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int error = errno;
  close(parent);
  if (folder < 0) return failWith(-1, error);
  if (!trustedFolder(folder)) return failWith(folder, EPERM);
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
  int file = openat(folder, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  int error = errno;
  close(folder);
  if (file < 0) return failWith(-1, error);
  struct stat info;
  if (fstat(file, &info) != 0) return failWith(file, errno);
  if (!S_ISREG(info.st_mode)) return failWith(file, EINVAL);
  if (info.st_uid != geteuid()) return failWith(file, EPERM);
  // The image holds what the user typed.
  if ((info.st_mode & 077) != 0 && fchmod(file, 0600) != 0) return failWith(file, errno);
  return file;
}
