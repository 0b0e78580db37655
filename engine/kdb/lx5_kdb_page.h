// One keyboard page as the keyboard layer caches it and publishes it into the symbol buffer:
// page header, geometry derived at load time, up to 70 keys and their shared character pool.
#ifndef KV4_LX5_KDB_PAGE_H
#define KV4_LX5_KDB_PAGE_H

#include "core/lx5_types.h"

struct LX5KDBInfo;

enum {
  LX5KDBMaxKeys = 70,
  LX5KDBMaxPageChars = 2240,
  LX5KDBVersionBytes = 7,
};

// Inclusive box in layout units (also used for the free area, whose edges are limits).
struct LX5KDBBox {
  u16 left;
  u16 top;
  u16 right;
  u16 bottom;
};

// A counted list of characters inside the character pool of the page that holds the key.
struct LX5KDBCharList {
  u32 count;
  u16 *chars;
};

// The `key record`.
struct LX5KDBKey {
  u16 keyId;
  u32 kind;      // 1 letter .. 6 symbol key: the symbol kinds of the symbol buffer
  u32 regional;   // 1 for regional keys and function keys
  u32 centreX;
  u32 centreY;
  LX5KDBBox box;
  LX5KDBBox hitBox;
  LX5KDBBox freeArea;  // nearest hit box edges: left, above, right (0xFFFF none), below
  LX5KDBBox core;
  LX5KDBCharList chars;           // first character is the key's main character
  LX5KDBCharList shiftedChars;
  LX5KDBCharList multitapChars;
  LX5KDBCharList shiftedMultitapChars;
};

// The `KDB page`.
struct LX5KDBPage {
  u8 valid;
  u8 inUse;
  u32 kdbNumber;
  u16 pageNumber;
  u8 version[LX5KDBVersionBytes];  // 0, 0, primary id, secondary id, 15, major, minor
  u16 pageCount;
  u16 layoutWidth;
  u16 layoutHeight;
  u8 tapmemo;  // 0 off, 1 on, 2 not given
  f32 touchFactor;
  u16 keyboardTop;
  u16 keyboardLeft;
  u16 shiftMarginHeight;
  u16 shiftMarginTop;
  u32 minOverlap;
  u32 smallestKeyWidth;
  u32 smallestKeyHeight;
  u32 medianKeyWidth;
  u32 medianKeyHeight;
  u32 tapBoxWidth;
  u32 tapBoxHeight;
  f32 keySpacing;
  u32 keyCount;
  LX5KDBKey keys[LX5KDBMaxKeys];
  u32 poolCount;
  u16 pool[LX5KDBMaxPageChars];
};

#endif
