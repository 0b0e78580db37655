// What the trace objects ask of the keyboard model: counts, rows, key characters, centres
// and pairs, the vowel test, and the two conversions from layout units into trace units.
#include "core/lx5_char_services.h"
#include "trace/kq_searchdb.h"

namespace {

// Half the divisor is added before the division to round: an offset of 11 with 600/400 gives (6600
// + 200) / 400 = 17. The product is formed in 32 bits, and the result is cut to 16.
i16 integerScale(i16 value, i16 origin, i16 mul, i16 div) {
  if (div == 0) return 0;  // no model built yet
  return (i16)(((i32)mul * ((i32)value - (i32)origin) + ((i32)div >> 1)) / (i32)div);
}

}  // namespace

i16 _KQCKeyboard_LayoutToTraceX(const TraceContext *c, i16 x) {
  return integerScale(x, c->wOriginX, c->wMulX, c->wDivX);
}

i16 _KQCKeyboard_LayoutToTraceY(const TraceContext *c, i16 y) {
  return integerScale(y, c->wOriginY, c->wMulY, c->wDivY);
}

// Converts through the float scale and subtracts the corner of the key boxes, whereas the integer
// conversions subtract the page origin. The two agree only where those corners coincide.
KQPoint _KQCKeyboard_TracePointOf(const TraceContext *c, f32 x, f32 y) {
  const f32 tx = (x - c->fMinX) * c->fScaleX + 0.5f;
  const f32 ty = (y - c->fMinY) * c->fScaleY + 0.5f;
  return KQPoint{_KQ_TruncToS16(tx), _KQ_TruncToS16(ty)};
}

// Turns a trace key number into its page key through the map of _KQCKeyboard_SelectKeys. The
// result is null without a page or for a number out of range, and it points into the page, so it
// is valid only as long as the page is.
const LX5KDBKey *_KQCKeyboard_PageKey(const TraceContext *c, u8 key) {
  if (c->pKdbPage == nullptr || key >= c->wKeyCount || key >= KQMaxKeys) return nullptr;
  return &c->pKdbPage->keys[c->bKeyIndex[key]];
}

TraceContext *_KQCKeyboard_Context(const KQCKeyboard *keyboard) {
  return _KQContextOf(keyboard->pContext->pArena);
}

u8 _KQCKeyboard_GetKeyCount(const KQCKeyboard *keyboard) {
  return (u8)_KQCKeyboard_Context(keyboard)->wKeyCount;
}

u8 _KQCKeyboard_GetRowCount(const KQCKeyboard *keyboard) {
  return (u8)_KQCKeyboard_Context(keyboard)->wRowCount;
}

u16 _KQCKeyboard_GetTop(const KQCKeyboard *keyboard) {
  (void)keyboard;
  return 0;
}

u16 _KQCKeyboard_GetHeight(const KQCKeyboard *keyboard) {
  return _KQCKeyboard_Context(keyboard)->wTargetHeight;
}

u16 _KQCKeyboard_GetRowY(const KQCKeyboard *keyboard, u8 row) {
  // Rows past the last edge also hold 0, so a result of 0 does not prove that the row is the
  // first.
  if (row >= KQMaxRowTops) return 0;
  return (u16)_KQCKeyboard_Context(keyboard)->wRowY[row];
}

// A character that no key owns gives the key count, so callers must compare the result with it
// before using it as a key.
u8 _KQCKeyboard_FindCharKey(const KQCKeyboard *keyboard, u8 character) {
  return _KQCKeyboard_FindSymbolKey(_KQCKeyboard_Context(keyboard)->pArena, character);
}

u16 _KQCKeyboard_GetKeyChar(const KQCKeyboard *keyboard, u8 key) {
  const LX5KDBKey *k = _KQCKeyboard_PageKey(_KQCKeyboard_Context(keyboard), key);
  if (k == nullptr || k->chars.count == 0) return '?';
  return k->chars.chars[0];
}

void _KQCKeyboard_GetKeyCentre(const KQCKeyboard *keyboard, u8 key, KQPoint *out) {
  const TraceContext *c = _KQCKeyboard_Context(keyboard);
  const LX5KDBKey *k = _KQCKeyboard_PageKey(c, key);
  if (k == nullptr) {
    _KQPoint_SetZero(out);
    return;
  }
  out->x = _KQCKeyboard_LayoutToTraceX(c, (i16)k->centreX);
  out->y = _KQCKeyboard_LayoutToTraceY(c, (i16)k->centreY);
}

void _KQCKeyboard_GetKeyPair(const KQCKeyboard *keyboard, u8 from, u8 to, KQVector *out) {
  const TraceContext *c = _KQCKeyboard_Context(keyboard);
  // The table is packed by key count, so a number out of range would read another pair's entry.
  if (from >= c->wKeyCount || to >= c->wKeyCount) {
    *out = KQVector{0, 0, 0, KQNoDirection};
    return;
  }
  const KQKeyPair &pair = c->pairTable[from * c->wKeyCount + to];
  *out = KQVector{pair.unitX, pair.unitY, (u16)(2 * pair.halfDistance), pair.direction};
}

// Only the key's first character counts, lower-cased for the current language; shifted or further
// characters do not make it a vowel key.
u8 _KQCSearchDB_isVowelKey(KQCSearchDB *searchDB, u8 key) {
  const TraceContext *c = searchDB->searchContext;
  const LX5KDBKey *k = _KQCKeyboard_PageKey(c, key);
  if (k == nullptr || k->chars.count == 0) return 0;
  switch (_LX5_SymToLowerLocale(k->chars.chars[0], c->dwLanguage)) {
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
      return 1;
    default:
      return 0;
  }
}
