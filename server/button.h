// One key of a layout sent by the client in "setLayout": its box in layout units, the text
// it types and the text it types shifted.
#ifndef KV4_SERVER_BUTTON_H
#define KV4_SERVER_BUTTON_H

#include <cstdint>
#include <string>

struct Button {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::string text;       // UTF-8
  std::string shiftText;  // UTF-8
};

#endif
