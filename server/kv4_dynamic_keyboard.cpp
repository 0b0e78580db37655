// The alphabetic front-end's layout: "setLayout" binds the keyboard layer to the dynamic
// keyboard, which the load callback describes key by key from the client's buttons.
#include <iostream>

#include "kdb_request_log.h"
#include "kv4_server.h"
#include "text_convert.h"

namespace {

const u16 kNextKeyId = 0xFFFF;
const u32 kRegionalKey = 0;

// A key edge from a start and a length: the last unit inside, 0 when that is negative,
// cut to 16 bits as the keyboard layer takes it.
u16 lastUnit(int64_t start, int64_t length) {
  int64_t last = start + length - 1;
  return (u16)(last < 0 ? 0 : last);
}

}  // namespace

int Kv4Server::setLayout(int width, int height, const std::vector<Button> &layout) {
  leaveListToClient();
  // Converted before the engine is called: a text that cannot be converted changes nothing.
  std::vector<LayoutKey> keys;
  keys.reserve(layout.size());
  for (const Button &button : layout) {
    keys.push_back(LayoutKey{button, utf8ToUtf16(button.text), utf8ToUtf16(button.shiftText)});
  }
  layoutWidth = width;
  layoutHeight = height;
  buttons = std::move(keys);
  LX5STATUS status = LX5KDB_Init(&kdb, &symbols, kDynamicKdbNumber, 0, 0, 0, dynamicKeyboardCb,
                                 LX5Handle_KDB_Request, this);
  if (status != LX5_OK) {
    std::cout << "Error Initializing KDB: " << status << std::endl;
    return status;
  }
  status = LX5KDB_SetRegionalMode(&kdb);
  if (status != LX5_OK) std::cout << "Error setting regional mode: " << status << std::endl;
  return status;
}

LX5STATUS Kv4Server::dynamicKeyboardCb(LX5KDBInfo *kdb, u32 kdbNumber, u16) {
  return static_cast<Kv4Server *>(kdb->hostData)->loadDynamicKeyboard(kdbNumber);
}

// Every button is tried, so that each refused one is logged; the load then fails with the
// first refusal, since a keyboard missing keys would type the wrong words.
LX5STATUS Kv4Server::loadDynamicKeyboard(u32 kdbNumber) {
  u8 primaryId = (u8)(kdbNumber & 0xFF);
  u8 secondaryId = (u8)((kdbNumber >> 8) & 0xFF);
  std::cout << "Starting loading dynamic keyboard " << (int)primaryId << " " << (int)secondaryId
            << std::endl;
  LX5STATUS status = LX5KDB_Load_SetProperties(&kdb, 3, 0, primaryId, secondaryId, (u16)layoutWidth,
                                               (u16)layoutHeight, 1);
  if (status != LX5_OK) {
    std::cout << "Error with Load_SetProperties: " << status << std::endl;
    return status;
  }
  LX5STATUS firstRefusal = LX5_OK;
  for (const LayoutKey &key : buttons) {
    const Button &b = key.button;
    status = LX5KDB_Load_AddKey(&kdb, kNextKeyId, kRegionalKey, (u16)b.x, (u16)b.y,
                                lastUnit(b.x, b.width), lastUnit(b.y, b.height),
                                (u32)key.text.size(), key.text.data());
    if (status != LX5_OK) {
      std::cout << "Error adding a dynamic key: " << status << std::endl;
      std::cout << "coords: " << b.x << " " << b.y << " " << (int64_t)b.x + b.width << " "
                << (int64_t)b.y + b.height << std::endl;
      std::cout << "Content: " << b.text << std::endl;
      if (firstRefusal == LX5_OK) firstRefusal = status;
      continue;
    }
    status = LX5KDB_Load_AttachShiftedChars(&kdb, (u32)key.shiftText.size(), key.shiftText.data());
    if (status != LX5_OK) std::cout << "Error attaching shifted text: " << status << std::endl;
  }
  return firstRefusal;
}
