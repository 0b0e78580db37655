// The learned-data files' way in and out: open, lock, length and mapping, and the flush
// before the lock goes; every failure is one log line.
#include "user_data_mapping.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "user_data_folder.h"

namespace {

// The file takes exactly the image: a longer one is cut, and the blocks are reserved, so
// that no write into the mapping can fault later for want of space. The length is looked
// at once set, since a mapping reaching past the end faults on first use.
bool sizeImageFile(int file, u32 size) {
  struct stat info;
  if (fstat(file, &info) != 0) return false;
  if (info.st_size > (off_t)size && ftruncate(file, (off_t)size) != 0) return false;
  int error = posix_fallocate(file, 0, (off_t)size);
  if (error != 0) {
    errno = error;
    return false;
  }
  return fstat(file, &info) == 0 && info.st_size == (off_t)size;
}

}  // namespace

// The engines write the images in place, so a file is used only under an exclusive lock,
// held while it is open: a second program on the same file runs without it.
bool mapUserDataFile(const char *name, const char *label, u32 size, int *file, void **image,
                     std::string *path) {
  const std::string home = userDataHome();
  *path = userDataPath(home, name);
  *image = nullptr;
  *file = openUserDataFile(home, name);
  if (*file < 0) {
    std::cout << "Failed to open " << label << " " << *path << std::endl;
    return false;
  }
  if (flock(*file, LOCK_EX | LOCK_NB) != 0) {
    std::cout << "Kv4: " << label << " " << *path
              << " is in use by another program, running without learned data" << std::endl;
  } else if (!sizeImageFile(*file, size)) {
    std::cout << "Failed to size " << label << " " << *path << ": " << std::strerror(errno)
              << std::endl;
  } else {
    void *mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, *file, 0);
    if (mapped != MAP_FAILED) {
      *image = mapped;
      return true;
    }
    std::cout << "Failed to memory map " << label << " " << *path << std::endl;
  }
  close(*file);
  *file = -1;
  return false;
}

void unmapUserDataFile(const char *label, u32 size, const std::string &path, int *file,
                       void **image) {
  if (*image != nullptr) {
    if (msync(*image, size, MS_SYNC) != 0) {
      std::cout << "Failed to flush " << label << " " << path << ": " << std::strerror(errno)
                << std::endl;
    }
    munmap(*image, size);
    *image = nullptr;
  }
  if (*file >= 0) close(*file);
  *file = -1;
}
