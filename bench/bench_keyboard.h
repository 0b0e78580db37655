// The keyboard of the benchmarks: a 33-key QWERTY letter page (letters, shift, backspace,
// symbols switch, comma, space, full stop, enter) served by a load callback.
#ifndef KV4_BENCH_KEYBOARD_H
#define KV4_BENCH_KEYBOARD_H

#include "kdb/lx5_kdb.h"

namespace kv4bench {

const u32 kKeyboardNumber = 0x0700;
const u16 kLayoutWidth = 300;
const u16 kLayoutHeight = 120;
const u16 kRowHeight = 30;

// Shift and the switch to the symbols page, in the range keyboards use for function keys.
const char16_t kShift[] = u"\u0FDB";
const char16_t kSymbols[] = u"\u0FDC";

// A key of a row: its characters, type (0 regional, 1 non-regional, 2 symbol, 4 function)
// and width; letters also get their upper-case form as shifted character.
struct BenchKey {
  const char16_t *chars;
  u32 type;
  u16 width;
};

inline u32 Length(const char16_t *s) {
  u32 n = 0;
  while (s[n] != 0) ++n;
  return n;
}

inline LX5STATUS AddKeys(LX5KDBInfo *kdb, u16 x, u16 y, const BenchKey *keys, u32 count) {
  for (u32 i = 0; i < count; ++i) {
    const BenchKey &key = keys[i];
    const u32 n = Length(key.chars);
    LX5STATUS s = LX5KDB_Load_AddKey(kdb, 0xFFFF, key.type, x, y, (u16)(x + key.width - 1),
                                     (u16)(y + kRowHeight - 1), n, (const u16 *)key.chars);
    if (s != 0) return s;
    const char16_t c = key.chars[0];
    if (key.type == 0 && n == 1 && c >= u'a' && c <= u'z') {
      const u16 upper = (u16)(c - 32);
      s = LX5KDB_Load_AttachShiftedChars(kdb, 1, &upper);
      if (s != 0) return s;
    }
    x = (u16)(x + key.width);
  }
  return 0;
}

// The load callback: page 0 of the one keyboard, 10 + 9 + 9 + 5 keys of 30 x 30 units
// (shift, backspace, the switch and enter 45 wide, space 150); space is a function key.
inline LX5STATUS LoadQwerty(LX5KDBInfo *kdb, u32 number, u16 page) {
  if (number != kKeyboardNumber || page != 0) return LX5_ERR_NOT_AVAILABLE;
  static const BenchKey row1[] = {{u"q", 0, 30}, {u"w", 0, 30}, {u"e", 0, 30}, {u"r", 0, 30},
                                  {u"t", 0, 30}, {u"y", 0, 30}, {u"u", 0, 30}, {u"i", 0, 30},
                                  {u"o", 0, 30}, {u"p", 0, 30}};
  static const BenchKey row2[] = {{u"a", 0, 30}, {u"s", 0, 30}, {u"d", 0, 30},
                                  {u"f", 0, 30}, {u"g", 0, 30}, {u"h", 0, 30},
                                  {u"j", 0, 30}, {u"k", 0, 30}, {u"l", 0, 30}};
  static const BenchKey row3[] = {{kShift, 4, 45}, {u"z", 0, 30}, {u"x", 0, 30},
                                  {u"c", 0, 30},      {u"v", 0, 30}, {u"b", 0, 30},
                                  {u"n", 0, 30},      {u"m", 0, 30}, {u"\b", 4, 45}};
  static const BenchKey row4[] = {
      {kSymbols, 4, 45}, {u",", 2, 30}, {u" ", 4, 150}, {u".", 2, 30}, {u"\r", 4, 45}};
  LX5STATUS s = LX5KDB_Load_SetProperties(kdb, 3, 0, (u8)number, (u8)(number >> 8),
                                          kLayoutWidth, kLayoutHeight, 1);
  if (s == 0) s = AddKeys(kdb, 0, 0, row1, 10);
  if (s == 0) s = AddKeys(kdb, 15, 30, row2, 9);
  if (s == 0) s = AddKeys(kdb, 0, 60, row3, 9);
  if (s == 0) s = AddKeys(kdb, 0, 90, row4, 5);
  return s;
}

}  // namespace kv4bench

#endif
