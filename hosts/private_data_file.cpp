// The checks of the learned-data folders and file, made with fstat on what was actually
// opened, so that nothing can be swapped in between the check and the use.
#include "private_data_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool ownedByTheUserOrRoot(const struct stat &info) {
  return info.st_uid == geteuid() || info.st_uid == 0;
}

// Closes the descriptor without losing the errno of the failure being reported.
int failWith(int descriptor, int error) {
  close(descriptor);
  errno = error;
  return -1;
}

}  // namespace

bool folderOfTheUser(int folder) {
  struct stat info;
  return fstat(folder, &info) == 0 && ownedByTheUserOrRoot(info);
}

bool privateDataFolder(int folder) {
  struct stat info;
  return fstat(folder, &info) == 0 && S_ISDIR(info.st_mode) && ownedByTheUserOrRoot(info) &&
         (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

int openPrivateDataFile(int folder, const char *name) {
  int file = openat(folder, name, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (file < 0) return -1;
  struct stat info;
  if (fstat(file, &info) != 0) return failWith(file, errno);
  if (!S_ISREG(info.st_mode)) return failWith(file, EINVAL);
  if (info.st_uid != geteuid()) return failWith(file, EPERM);
  if (info.st_nlink != 1) return failWith(file, EMLINK);
  // The image holds what the user typed.
  if ((info.st_mode & 077) != 0 && fchmod(file, 0600) != 0) return failWith(file, errno);
  return file;
}
