// The symbol index of the trace keyboard model: every character of a trace key (plain,
// shifted and upper-cased) with the key that owns it, sorted for a binary search.
#include "core/lx5_char_services.h"
#include "trace/kq_context.h"

namespace {

const u16 kCapitalSigma = 0x03A3;
const u16 kSmallSigma = 0x03C3;
const u16 kSharedByLeftEdge = 0x0FE4;  // on two main-character keys, the left one keeps it

// Position of the first entry not below ch.
u32 lowerBound(const TraceContext *c, u16 ch) {
  u32 lo = 0, hi = c->dwSymbolCount;
  while (lo < hi) {
    const u32 mid = (lo + hi) / 2;
    if (c->wSymbol[mid] < ch) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

bool hasChars(const LX5KDBKey *key) { return key != nullptr && key->chars.count > 0; }

bool firstCharIs(const LX5KDBKey *key, u16 ch) { return hasChars(key) && key->chars.chars[0] == ch; }

// A key claims a shared character that is its main character or a case form of it.
bool claims(const TraceContext *c, const LX5KDBKey *key, u16 ch) {
  if (!hasChars(key)) return false;
  const u16 f = key->chars.chars[0];
  return f == ch || _LX5_SymToLowerLocale(ch, c->dwLanguage) == f ||
         _LX5_SymToLowerLocale(f, c->dwLanguage) == ch;
}

u32 addList(LX5AWEngineState *state, const LX5KDBCharList &list, u8 key) {
  u32 refused = 0;
  for (u32 i = 0; i < list.count; ++i) refused += !_KQCKeyboard_AddSymbol(state, list.chars[i], key);
  return refused;
}

}  // namespace

u8 _KQCKeyboard_AddSymbol(LX5AWEngineState *state, u16 ch, u8 k) {
  TraceContext *c = _KQContextOf(state);
  const u32 at = lowerBound(c, ch);
  if (at == c->dwSymbolCount || c->wSymbol[at] != ch) {
    if (c->dwSymbolCount >= KQMaxSymbols) return 0;
    for (u32 i = c->dwSymbolCount; i > at; --i) {
      c->wSymbol[i] = c->wSymbol[i - 1];
      c->bSymbolKey[i] = c->bSymbolKey[i - 1];
    }
    c->wSymbol[at] = ch;
    c->bSymbolKey[at] = k;
    ++c->dwSymbolCount;
    return 1;
  }
  const u8 e = c->bSymbolKey[at];
  if (e == k) return 1;
  const LX5KDBKey *keyK = _KQCKeyboard_PageKey(c, k);
  const LX5KDBKey *keyE = _KQCKeyboard_PageKey(c, e);
  if (!hasChars(keyE)) return 0;
  if (ch == kCapitalSigma) {
    // Both sigma keys shift to capital sigma: the key of the small sigma keeps it.
    const bool kSigma = firstCharIs(keyK, kSmallSigma);
    if (kSigma == firstCharIs(keyE, kSmallSigma)) return 0;
    if (kSigma) c->bSymbolKey[at] = k;
    return 1;
  }
  const bool kClaims = claims(c, keyK, ch);
  const bool eClaims = claims(c, keyE, ch);
  if (kClaims && eClaims) {
    if (ch != kSharedByLeftEdge) return 0;
    if (keyK->box.left < keyE->box.left) c->bSymbolKey[at] = k;
    return 1;
  }
  if (kClaims) c->bSymbolKey[at] = k;
  return 1;
}

u8 _KQCKeyboard_BuildSymbolIndex(LX5AWEngineState *state) {
  TraceContext *c = _KQContextOf(state);
  c->dwSymbolCount = 0;
  u32 refused = 0;
  for (u16 k = 0; k < c->wKeyCount; ++k) {
    const LX5KDBKey *key = _KQCKeyboard_PageKey(c, (u8)k);
    refused += addList(state, key->chars, (u8)k);
    refused += addList(state, key->shiftedChars, (u8)k);
  }
  // The upper-case forms as well, so that a capitalised list word finds its keys.
  for (u16 k = 0; k < c->wKeyCount; ++k) {
    const LX5KDBCharList &chars = _KQCKeyboard_PageKey(c, (u8)k)->chars;
    for (u32 i = 0; i < chars.count; ++i) {
      const u16 upper = _LX5_SymToUpperLocale(chars.chars[i], c->dwLanguage);
      if (upper != chars.chars[i]) refused += !_KQCKeyboard_AddSymbol(state, upper, (u8)k);
    }
  }
  return refused == 0;
}

u8 _KQCKeyboard_FindSymbolKey(LX5AWEngineState *state, u16 ch) {
  const TraceContext *c = _KQContextOf(state);
  u32 lo = 0, hi = c->dwSymbolCount;
  while (lo < hi) {
    const u32 mid = (lo + hi) / 2;
    if (ch > c->wSymbol[mid]) {
      lo = mid + 1;
    } else if (ch == c->wSymbol[mid]) {
      return c->bSymbolKey[mid];
    } else {
      hi = mid;
    }
  }
  return (u8)c->wKeyCount;
}
