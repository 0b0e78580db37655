// The small word copies every source uses: a fresh list entry from a counted word, the
// reverse copy, and the strip of surrounding punctuation.
#include <string.h>

#include "aw/aw_internal.h"
#include "core/lx5_char_services.h"
#include "core/lx5_pending.h"

// The entry is zeroed first, so the fields not set here start at 0. A longer word is cut to
// LX5AWWordCapacity units, while the completion length is copied without a clamp.
void _LX5AWInitSelLstWord(const LX5CountedWord *word, SelLstWord *entry) {
  memset(entry, 0, sizeof(*entry));
  entry->info.bNoCompletion = LX5AWFreshNoCompletion;
  entry->info.bWordLanguage = LX5AWUnclassifiedLanguage;
  u16 length = word->length <= LX5AWWordCapacity ? word->length : LX5AWWordCapacity;
  if (length != 0) memcpy(entry->info.wUnits, word->units, length * sizeof(u16));
  entry->info.wWordLen = length;
  entry->info.wCompletionLen = word->completionLength;
}

// Clamps in the same way, but writes only the units and the two lengths, so units of word past the
// new length keep their old content.
void _LX5AWCopyWordInfoToWord(const LX5AWWordInfo *info, LX5CountedWord *word) {
  u16 length = info->wWordLen <= LX5AWWordCapacity ? info->wWordLen : LX5AWWordCapacity;
  if (length != 0) memcpy(word->units, info->wUnits, length * sizeof(u16));
  word->length = length;
  word->completionLength = info->wCompletionLen;
}

LX5STATUS _LX5AWWordStripPunct(SelLstWord *entry) {
  LX5AWWordInfo *info = &entry->info;
  u16 length = info->wWordLen <= LX5AWWordCapacity ? info->wWordLen : LX5AWWordCapacity;
  u32 digits = 0;
  u32 puncts = 0;
  for (u16 i = 0; i < length; ++i) {
    u8 cls = _LX5_GetSymbolClass(info->wUnits[i]);
    if (cls == LX5_SYMB_DIGIT) ++digits;
    if (cls == LX5_SYMB_PUNCT) ++puncts;
  }
  u32 others = length - digits - puncts;
  // Stripping needs some punctuation, and digits plus punctuation must be fewer than the other
  // units or more than five. Two marks around three letters pass (2 < 3); around two letters they
  // do not (2 < 2 fails), and the entry stays untouched.
  if (puncts == 0 || !(digits + puncts < others || digits + puncts > 5)) {
    return LX5_ERR_REBUILD_FIRST;
  }

  u16 original = length;
  u16 lead = 0;
  while (lead < length && _LX5_GetSymbolClass(info->wUnits[lead]) == LX5_SYMB_PUNCT) ++lead;
  if (lead != 0) {
    memmove(info->wUnits, info->wUnits + lead, (length - lead) * sizeof(u16));
    length = (u16)(length - lead);
  }
  // Only units cut from the end shorten the completion length, which stops at 0.
  while (length != 0 && _LX5_GetSymbolClass(info->wUnits[length - 1]) == LX5_SYMB_PUNCT) {
    --length;
    if (info->wCompletionLen != 0) --info->wCompletionLen;
  }
  info->wWordLen = length;
  return length != original ? LX5_OK : LX5_ERR_REBUILD_FIRST;
}
