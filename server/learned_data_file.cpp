// The learned-data file of the alphabetic front-end: "kv4.dlm" under HOME, created, locked,
// sized, mapped and attached to the engine at start, and flushed and let go at the end.
#include <iostream>

#include "kv4_server.h"
#include "user_data_mapping.h"
#include "userdata/lx5_userdata.h"

namespace {

const char kDlmName[] = "kv4.dlm";
const char kDlmLabel[] = "dlm file";

}  // namespace

// The prediction plug-in maps the same file, and both engines write the image in place: the
// file is used only under an exclusive lock, held while it is open. Whoever cannot take it
// runs without learned data, and the file is let go whenever nothing is attached, so that
// its lock shuts no one else out.
void Kv4Server::loadUserDictionaries() {
  const u32 imageSize = LX5AWDLMGetDataSize();
  if (!mapUserDataFile(kDlmName, kDlmLabel, imageSize, &dlmFd, &dlmImage, &dlmPath)) return;
  LX5STATUS status = LX5AWDLMInit(&handle, static_cast<u8 *>(dlmImage), imageSize);
  if (status != LX5_OK) std::cout << "Error initializing DLM file: " << status << std::endl;
  if (engineState.pDLMImage == nullptr) closeUserDictionaries();
}

// Everything learned is in the mapping already; the flush puts it on the disk before the
// lock goes.
void Kv4Server::closeUserDictionaries() {
  if (dlmImage != nullptr && engineState.pDLMImage != nullptr) LX5AWDLMInit(&handle, nullptr, 0);
  unmapUserDataFile(kDlmLabel, LX5AWDLMGetDataSize(), dlmPath, &dlmFd, &dlmImage);
}
