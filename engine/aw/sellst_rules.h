// Engine-internal side of the list rules: the three list-edit primitives that keep the
// default and exact-entry indexes on their entries, and the entry tests the rules share.
#ifndef KV4_AW_SELLST_RULES_H
#define KV4_AW_SELLST_RULES_H

#include "aw/lx5_aw.h"
#include "aw/sellst_codes.h"

// List-edit primitives on the positions of the active list.
// The entry at last + 1 moves to position to; the entries at to .. last move down one.
void _LX5AWSelLstMoveUp(LX5AWEngineState *state, u32 to, u32 last);
// The entry at from - 1 moves to position to; the entries at from .. to move up one.
void _LX5AWSelLstMoveDown(LX5AWEngineState *state, u32 from, u32 to);
// Removes the entry at the position from the list; its pool slot leaves the order's front.
void _LX5AWSelLstRemoveAt(LX5AWEngineState *state, u32 position);
// Moves the entry at position from up to position to (to below from).
inline void _LX5AWSelLstBringUp(LX5AWEngineState *state, u32 from, u32 to) {
  if (to < from) _LX5AWSelLstMoveUp(state, to, from - 1);
}

inline SelLstWord *_LX5AWSelLstEntryAt(LX5AWEngineState *state, u32 position) {
  SelLstHeader *header = state->pActiveHeader;
  return &header->pEntries[header->pOrder[position]];
}
inline u32 _LX5AWSelLstCount(const LX5AWEngineState *state) {
  return state->pActiveHeader->dwCount;
}

// Entry tests on the source code byte (code: its low six bits).
inline u8 _LX5AWEntryCode(const SelLstWord *entry) { return _LX5AWSourceBase(entry->bSourceCode); }
inline bool _LX5AWIsSpecialEntry(const SelLstWord *entry) {
  const u8 code = _LX5AWEntryCode(entry);
  return code == LX5AWSrcExact || code == LX5AWSrcDiagnostic || code == LX5AWSrcStemEntry ||
         code == LX5AWSrcTypedAfterWordAlt || code == LX5AWSrcAutoAppend ||
         code == LX5AWSrcExactAtSlot0;
}
inline bool _LX5AWIsWordEntry(const SelLstWord *entry) { return !_LX5AWIsSpecialEntry(entry); }
inline bool _LX5AWIsWordLike(const SelLstWord *entry) {
  return _LX5AWIsWordEntry(entry) &&
         (_LX5AWEntryCode(entry) < 18 || entry->bSourceCode == LX5AWSrcGdb ||
          entry->bSourceCode == LX5AWSrcShortTyped);
}
inline bool _LX5AWIsPlainEntry(const SelLstWord *entry) {
  return !entry->bDeleted && !entry->bDlmOtherLanguage && !entry->bDlmTentative &&
         entry->bSourceCode != LX5AWSrcPendingUser;
}
inline bool _LX5AWIsSymbolTail(const SelLstWord *entry) {
  return _LX5AWEntryCode(entry) == LX5AWSrcTraceSymbolTail;
}
inline bool _LX5AWHasExactFlag(const SelLstWord *entry) {
  return (entry->bSourceCode & LX5AWSourceExactFlag) != 0;
}
inline bool _LX5AWHasCompletion(const SelLstWord *entry) {
  return entry->info.wCompletionLen != 0;
}
inline bool _LX5AWHasSubstitution(const SelLstWord *entry) {
  return entry->info.wSubstitutionLen != 0;
}
// Equal length and equal units over it.
bool _LX5AWIsSameWord(const SelLstWord *a, const SelLstWord *b);
// The word equals the units (same length, same units).
bool _LX5AWWordEquals(const SelLstWord *word, const u16 *units, u16 length);
// The LDB number of the entry's language slot (the secondary for slot 2).
u32 _LX5AWEntryLanguage(const LX5AWEngineState *state, const SelLstWord *entry);

#endif
