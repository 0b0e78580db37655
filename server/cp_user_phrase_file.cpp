// The user phrase store of the Chinese front-end: "cp_pinyin.udb" beside "kv4.dlm", opened,
// locked, sized and mapped once, attached while simplified Chinese is chosen.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include "kv4_cp_server.h"
#include "user_data_folder.h"

namespace {

const char kUdbName[] = "cp_pinyin.udb";
const u32 kUdbSize = 10240;

}  // namespace

// The engine writes the image in place, so a second server on the same HOME must not map it
// too: the file is used only under an exclusive lock, held while it is open, as "kv4.dlm" is.
// A file that cannot be had is tried again on the next choice of simplified Chinese.
void Kv4CpServer::activateUserDictionary() {
  if (udbImage == nullptr) {
    const std::string home = userDataHome();
    udbPath = userDataPath(home, kUdbName);
    udbFd = openUserDataFile(home, kUdbName);
    if (udbFd < 0) {
      std::cout << "Failed to open kv4cp Udb file " << udbPath << std::endl;
      return;
    }
    if (flock(udbFd, LOCK_EX | LOCK_NB) != 0) {
      std::cout << "Kv4: kv4cp Udb file " << udbPath
                << " is in use by another program, running without learned phrases" << std::endl;
      closeUserDictionary();
      return;
    }
    if (!sizeUserDataFile(udbFd, kUdbSize)) {
      std::cout << "Failed to size kv4cp Udb file " << udbPath << ": " << std::strerror(errno)
                << std::endl;
      closeUserDictionary();
      return;
    }
    void *image = mmap(nullptr, kUdbSize, PROT_READ | PROT_WRITE, MAP_SHARED, udbFd, 0);
    if (image == MAP_FAILED) {
      std::cout << "Failed to memory map kv4cp Udb file " << udbPath << std::endl;
      closeUserDictionary();
      return;
    }
    udbImage = image;
  }
  LX5STATUS status = LX5CPUdbActivate(&record, nullptr, static_cast<u8 *>(udbImage), kUdbSize);
  if (status != LX5_OK) std::cout << "Error activating Udb file: " << status << std::endl;
}

// Everything learned is in the mapping already; the flush puts it on the disk before the
// lock goes.
void Kv4CpServer::closeUserDictionary() {
  if (udbImage != nullptr) {
    if (msync(udbImage, kUdbSize, MS_SYNC) != 0) {
      std::cout << "Failed to flush kv4cp Udb file " << udbPath << ": " << std::strerror(errno)
                << std::endl;
    }
    munmap(udbImage, kUdbSize);
    udbImage = nullptr;
  }
  if (udbFd >= 0) close(udbFd);
  udbFd = -1;
}
