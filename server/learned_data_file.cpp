// The learned-data file of the alphabetic front-end: "kv4.dlm" under HOME, created, locked,
// sized, mapped and attached to the engine at start, and flushed and let go at the end.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include "kv4_server.h"
#include "user_data_folder.h"
#include "userdata/lx5_userdata.h"

namespace {

const char kDlmName[] = "kv4.dlm";

}  // namespace

// The prediction plug-in maps the same file, and both engines write the image in place: the
// file is used only under an exclusive lock, held while it is open. Whoever cannot take it
// runs without learned data, and the file is let go whenever nothing is attached, so that
// its lock shuts no one else out.
void Kv4Server::loadUserDictionaries() {
  const std::string home = userDataHome();
  const u32 imageSize = LX5AWDLMGetDataSize();
  dlmPath = userDataPath(home, kDlmName);
  dlmFd = openUserDataFile(home, kDlmName);
  if (dlmFd < 0) {
    std::cout << "Failed to open dlm file " << dlmPath << std::endl;
    return;
  }
  if (flock(dlmFd, LOCK_EX | LOCK_NB) != 0) {
    std::cout << "Kv4: dlm file " << dlmPath
              << " is in use by another program, running without learned data" << std::endl;
    closeUserDictionaries();
    return;
  }
  if (!sizeUserDataFile(dlmFd, imageSize)) {
    std::cout << "Failed to size dlm file " << dlmPath << ": " << std::strerror(errno)
              << std::endl;
    closeUserDictionaries();
    return;
  }
  void *image = mmap(nullptr, imageSize, PROT_READ | PROT_WRITE, MAP_SHARED, dlmFd, 0);
  if (image == MAP_FAILED) {
    std::cout << "Failed to memory map dlm file " << dlmPath << std::endl;
    closeUserDictionaries();
    return;
  }
  dlmImage = image;
  LX5STATUS status = LX5AWDLMInit(&handle, static_cast<u8 *>(dlmImage), imageSize);
  if (status != LX5_OK) std::cout << "Error initializing DLM file: " << status << std::endl;
  if (engineState.pDLMImage == nullptr) closeUserDictionaries();
}

// Everything learned is in the mapping already; the flush puts it on the disk before the
// lock goes.
void Kv4Server::closeUserDictionaries() {
  if (dlmImage != nullptr) {
    const u32 imageSize = LX5AWDLMGetDataSize();
    if (engineState.pDLMImage != nullptr) LX5AWDLMInit(&handle, nullptr, 0);
    if (msync(dlmImage, imageSize, MS_SYNC) != 0) {
      std::cout << "Failed to flush dlm file " << dlmPath << ": " << std::strerror(errno)
                << std::endl;
    }
    munmap(dlmImage, imageSize);
    dlmImage = nullptr;
  }
  if (dlmFd >= 0) close(dlmFd);
  dlmFd = -1;
}
