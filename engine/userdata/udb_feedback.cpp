// List feedback of the user dictionary: a pending user word that the user passes over in a
// list (offered whole and without edits, another entry chosen) loses one from its frequency
// and leaves the dictionary after ten such lists.
#include "aw/sellst_codes.h"
#include "userdata/rudb_store.h"

namespace {

// The pending user word spelled exactly as the entry, or RudbNoPosition.
u32 findPending(LX5AWHandle *handle, const SelLstWord &entry) {
  const u8 *buffer = handle->pState->pRUDB;
  u16 length = entry.info.wWordLen;
  if (length < RudbMinLength || length > RudbMaxUserLength) return RudbNoPosition;
  RudbWalk walk = _LX5AWRUDBWalkRegion(handle, length);
  u32 at = 0;
  u8 kind = 0;
  u32 size = 0;
  while (_LX5AWRUDBWalkNext(&walk, &at, &kind, &size)) {
    if (kind != RudbKindUser || _LX5AWRUDBWordLength(buffer, at) != length ||
        _LX5AWRUDBGetFrequency(buffer, at) <= RudbCeiling) {
      continue;
    }
    bool same = true;
    for (u16 i = 0; i < length && same; ++i) {
      same = _LX5AWRUDBWordUnit(buffer, at, i) == entry.info.wUnits[i];
    }
    if (same) return at;
  }
  return RudbNoPosition;
}

}  // namespace

void _LX5AWUDBSelLstSelWord(LX5AWHandle *handle, u8 selected) {
  LX5AWEngineState *state = handle->pState;
  const u8 *buffer = state->pRUDB;
  if (buffer == nullptr || !state->bUDBEnabled) return;
  const SelLstHeader *header = state->pActiveHeader;
  for (u32 p = 0; p < header->dwCount; ++p) {
    if (p == selected) continue;
    const SelLstWord &entry = header->pEntries[header->pOrder[p]];
    if (!_LX5AWSourceInGroup(entry.bSourceCode, LX5AWSrcPendingUser) ||
        entry.info.bSpellCorrected != 0 || entry.info.wCompletionLen != 0) {
      continue;
    }
    u32 at = findPending(handle, entry);
    if (at == RudbNoPosition) continue;
    u16 faded = (u16)(_LX5AWRUDBGetFrequency(buffer, at) - 1);
    if (faded == RudbCeiling) {
      _LX5AWRUDBFreeRecord(handle, at);
    } else {
      _LX5AWRUDBSetFrequency(handle, at, faded);
    }
  }
}
