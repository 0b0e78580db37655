// The user phrase store of the Chinese front-end: "cp_pinyin.udb" beside "kv4.dlm", opened,
// locked, sized and mapped once, attached while simplified Chinese is chosen.
#include <iostream>

#include "kv4_cp_server.h"
#include "user_data_mapping.h"

namespace {

const char kUdbName[] = "cp_pinyin.udb";
const char kUdbLabel[] = "kv4cp Udb file";
const u32 kUdbSize = 10240;

}  // namespace

// The engine writes the image in place, so a second server on the same HOME must not map it
// too: the file is held under the same exclusive lock as "kv4.dlm". A file that cannot be
// had is tried again on the next choice of simplified Chinese.
void Kv4CpServer::activateUserDictionary() {
  if (udbImage == nullptr &&
      !mapUserDataFile(kUdbName, kUdbLabel, kUdbSize, &udbFd, &udbImage, &udbPath)) {
    return;
  }
  LX5STATUS status = LX5CPUdbActivate(&record, nullptr, static_cast<u8 *>(udbImage), kUdbSize);
  if (status != LX5_OK) std::cout << "Error activating Udb file: " << status << std::endl;
}

// Everything learned is in the mapping already; the flush puts it on the disk before the
// lock goes. The record goes with the object, so nothing needs detaching.
void Kv4CpServer::closeUserDictionary() {
  unmapUserDataFile(kUdbLabel, kUdbSize, udbPath, &udbFd, &udbImage);
}
