// The built-in keyboard layouts the hosts hand to the keyboard layer: the server's pinyin
// keyboard (kPinyinKdbNumber, one page) as an XML keyboard description.
#ifndef KV4_LX5_KDB_LAYOUTS_H
#define KV4_LX5_KDB_LAYOUTS_H

#include "core/lx5_types.h"

// The XML text of the pinyin keyboard, not terminated; its length in bytes in *length.
const char *LX5KDBPinyinLayout(u32 *length);

#endif
