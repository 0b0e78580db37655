// Engine-internal lookups served from caches in the symbol buffer: which key of the published
// page carries a character, and how well a character matches the symbol typed at a position.
#ifndef KV4_LX5_SYMB_LOOKUP_H
#define KV4_LX5_SYMB_LOOKUP_H

#include "core/lx5_symbinfo.h"

// Free kinds of the key cache: characters marked in the free-character table are free.
enum { LX5FreeKindLetter = 1, LX5FreeKindFree = 2 };

// Lookup modes per position.
enum { LX5LookupOrdinary = 0, LX5LookupCertain = 1, LX5LookupLocked = 2 };

// Alternatives limit of the lookup options meaning no limit.
enum { LX5LookupNoAltLimit = 255 };

// A symbol that stands for its own character: explicit or string-key input, a definite
// character outside multitap, or an untraced punctuation or kind-6 key.
inline bool _LX5IsExactSymb(const LX5Symb &symb) {
  if (symb.inputMode == LX5InputModeExplicit || symb.inputMode == LX5InputModeStringChar) {
    return true;
  }
  if (symb.exact != 0 && symb.inputMode != LX5InputModeMultitap) return true;
  return (symb.kind == LX5SymbKindPunct || symb.kind == LX5SymbKindSymbol) && symb.traceId == 0;
}

// The key of the published page that carries the character (or its lower-case form), cached
// by the character's low byte. 0 found, 1 none or no page published (outputs untouched).
LX5STATUS _LX5FindKeyForSymb(LX5WordSymbInfo *info, u16 character, const LX5KDBKey **key,
                             u32 *freeKind);

// True when any character of any alternative of the symbol at the position is a space.
bool _LX5SymbHasSpace(const LX5WordSymbInfo *info, u8 position);

// Marks the symbols that lie in a locked word and records each one's locked character and
// its other case; bytes (may be null) are the word engine's per-position bytes.
void _LX5PrepareLockedSymbs(LX5WordSymbInfo *info, const u8 *bytes, LX5LanguageId language);

// Lookup modes and character hashes of positions first .. first + count - 1 (the hashes of
// the other positions cleared).
void _LX5PrepareSymbLookup(LX5WordSymbInfo *info, u16 first, u16 count, u8 ignoreCertainty,
                           u8 ignoreLocking);
void _LX5BuildSymbCharHashes(LX5WordSymbInfo *info, u16 first, u16 count, u8 ignoreCertainty,
                             u8 ignoreLocking);
// The same for a caller that knows the hashes of positions emptyFrom and later to be empty
// already: only those before are cleared.
void _LX5PrepareSymbLookupFrom(LX5WordSymbInfo *info, u16 first, u16 count, u8 ignoreCertainty,
                               u8 ignoreLocking, u8 emptyFrom);

// The weight with which the position's symbol offers the character, 0 when it does not;
// each output may be null. Positions of 64 and more answer 0.
u8 _LX5GetSymbCharWeight(const LX5WordSymbInfo *info, u32 position, u16 character, u8 *aux,
                         u8 *isMain, u8 *flag);

#endif
