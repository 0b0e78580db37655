// The shape of a segmentation spelling: its syllable starts, whether it holds initials only,
// the spelling without tones and delimiters, and the order the spelling buffers keep.
#include "chinese/methods/cs_matching.h"
#include "chinese/methods/cs_walk.h"

u8 _LX5_CS_SyllableStartCount(u32 mode, const u8 *spelling, u8 length) {
  u8 kind = _LX5_CS_ModeKind(mode);
  u8 count = 0;
  for (u8 i = 0; i < length; ++i) count = (u8)(count + _LX5_CS_IsStart(kind, spelling[i]));
  return count;
}

u8 _LX5_CS_FirstSyllableStart(u32 mode, const u8 *spelling, u8 length) {
  u8 kind = _LX5_CS_ModeKind(mode);
  for (u8 i = 0; i < length; ++i) {
    if (_LX5_CS_IsStart(kind, spelling[i])) return i;
  }
  return length;
}

bool _LX5_CS_IsInitialsOnly(u32 mode, const u8 *spelling, u8 length) {
  u8 kind = _LX5_CS_ModeKind(mode);
  for (u8 i = 0; i < length; ++i) {
    u8 c = spelling[i];
    bool pinyinH = kind == LX5CSKindPinyin && c == 'h';
    if (!_LX5_CS_IsStart(kind, c) && !pinyinH && !LX5_CP_IsResolvedTone(c) &&
        c != LX5CPSymbApostrophe) {
      return false;
    }
  }
  return true;
}

u8 _LX5_CS_StripSpelling(u8 *out, const u8 *spelling, u8 length) {
  u8 kept = 0;
  for (u8 i = 0; i < length; ++i) {
    u8 c = spelling[i];
    if (!LX5_CP_IsResolvedTone(c) && !_LX5_CS_IsBoundary(c)) out[kept++] = c;
  }
  return kept;
}

// A syllable start sorts before a non-start symbol, a prefix before its extensions.
LX5Bool LX5_CS_StringGreaterThan(u8 kind, const u8 *a, u8 aLength, const u8 *b, u8 bLength) {
  u8 shorter = aLength < bLength ? aLength : bLength;
  for (u8 i = 0; i < shorter; ++i) {
    if (_LX5_CS_IsNonStart(kind, a[i]) && _LX5_CS_IsStart(kind, b[i])) return 1;
    if (_LX5_CS_IsStart(kind, a[i]) && _LX5_CS_IsNonStart(kind, b[i])) return 0;
    if (a[i] != b[i]) return a[i] > b[i];
  }
  return aLength > bLength;
}
