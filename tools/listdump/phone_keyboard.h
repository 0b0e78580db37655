// The letter rows of a phone keyboard in pixels, as the hosts' tests send them: keys of 108
// by 160 in a 1080 by 480 layout, the rows set off by half a key and by a key and a half.
#ifndef KV4_LISTDUMP_PHONE_KEYBOARD_H
#define KV4_LISTDUMP_PHONE_KEYBOARD_H

#include "kdb/lx5_kdb.h"

const u32 kPhoneKeyboardNumber = 0x0700;

// The load callback of the one page: regional letter keys with their capitals shifted.
inline LX5STATUS LoadPhoneQwerty(LX5KDBInfo *kdb, u32 number, u16 page) {
  if (number != kPhoneKeyboardNumber || page != 0) return LX5_ERR_NOT_AVAILABLE;
  static const char *const rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static const u16 offsets[] = {0, 54, 162};
  LX5STATUS s = LX5KDB_Load_SetProperties(kdb, 3, 0, (u8)number, (u8)(number >> 8), 1080, 480, 1);
  for (u16 row = 0; row < 3 && s == 0; ++row) {
    for (u16 column = 0; rows[row][column] != 0 && s == 0; ++column) {
      const u16 letter = (u16)rows[row][column];
      const u16 capital = (u16)(letter - 32);
      const u16 left = (u16)(offsets[row] + 108 * column);
      const u16 top = (u16)(160 * row);
      s = LX5KDB_Load_AddKey(kdb, 0xFFFF, 0, left, top, (u16)(left + 107), (u16)(top + 159), 1,
                             &letter);
      if (s == 0) s = LX5KDB_Load_AttachShiftedChars(kdb, 1, &capital);
    }
  }
  return s;
}

#endif
