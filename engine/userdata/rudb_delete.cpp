// Removing words from the RUDB: a user word in either case under the current languages, a
// reorder word of a current language, and every user word at once.
#include "aw/aw_internal.h"
#include "core/lx5_char_services.h"
#include "core/lx5_text_classify.h"
#include "userdata/rudb_store.h"

namespace {

// The argument checks both deletions share, in their order.
LX5STATUS checkDeletion(LX5AWHandle *handle, const u16 *units, u16 length, u32 countField) {
  // The order decides which status wins when more than one check would fail. The zero-count exit
  // comes before the callers open their write scope, so such a call writes nothing and counts no
  // update.
  if (units == nullptr) return LX5_ERR_NULL;
  if (length == 0 || length > RudbMaxUserLength) return LX5_ERR_PARAM;
  const u8 *buffer = handle->pState->pRUDB;
  if (buffer == nullptr) return LX5_ERR_NO_UDB;
  if (_LX5AWRUDBGetField(buffer, countField) == 0) return LX5_ERR_NO_MORE_ENTRIES;
  return LX5_OK;
}

// Units equal once both are lower-cased under the primary language, or under the secondary
// one when it is set.
bool sameFolded(const LX5AWEngineState *state, u16 a, u16 b) {
  // Both units are folded under the same language, never one under each. The user-word search
  // tests unit by unit, so one unit may match through the primary language and the next through
  // the secondary.
  if (_LX5_SymToLowerLocale(a, state->dwPrimaryLdb) ==
      _LX5_SymToLowerLocale(b, state->dwPrimaryLdb)) {
    return true;
  }
  return state->dwSecondaryLdb != 0 && _LX5_SymToLowerLocale(a, state->dwSecondaryLdb) ==
                                           _LX5_SymToLowerLocale(b, state->dwSecondaryLdb);
}

// The first record of the kind in the word's region that the test accepts.
template <typename Accept>
u32 findInRegion(LX5AWHandle *handle, u16 length, u8 kind, Accept accept) {
  const u8 *buffer = handle->pState->pRUDB;
  RudbWalk walk = _LX5AWRUDBWalkRegion(handle, length);
  u32 at = 0;
  u8 recordKind = 0;
  u32 size = 0;
  while (_LX5AWRUDBWalkNext(&walk, &at, &recordKind, &size)) {
    // A region can hold several lengths (9 and 10 share one), so the length is compared too. The
    // kind test stands first because a free block's first byte carries no word length.
    if (recordKind != kind || _LX5AWRUDBWordLength(buffer, at) != length) continue;
    if (accept(buffer, at)) return at;
  }
  return RudbNoPosition;
}

LX5STATUS freeFound(LX5AWHandle *handle, u32 at) {
  if (at == RudbNoPosition) return LX5_ERR_NO_MORE_ENTRIES;
  _LX5AWRUDBFreeRecord(handle, at);
  return LX5_OK;
}

}  // namespace

LX5STATUS _LX5AWRUDBDeleteUserWord(LX5AWHandle *handle, const u16 *units, u16 length) {
  LX5STATUS status = checkDeletion(handle, units, length, RudbOffUserCount);
  if (status != LX5_OK) return status;
  if (_LX5_WordHasInvalidSymb(units, length)) return LX5_ERR_INVALID_CHAR;
  const LX5AWEngineState *state = handle->pState;
  RudbWriteScope scope(handle->pState);
  // Counted before the search, so a miss counts as well, and the position found below is not held
  // across the aging that the 1,000th update sets off.
  _LX5AWRUDBCountUpdate(handle, 1);
  u32 at = findInRegion(handle, length, RudbKindUser, [&](const u8 *buffer, u32 record) {
    for (u16 i = 0; i < length; ++i) {
      if (!sameFolded(state, _LX5AWRUDBWordUnit(buffer, record, i), units[i])) return false;
    }
    return true;
  });
  // A word not found keeps its own status; a failed write shows only when the removal itself gives
  // LX5_OK.
  return scope.Finish(freeFound(handle, at));
}

LX5STATUS _LX5AWRUDBDeleteReorderWord(LX5AWHandle *handle, const u16 *units, u16 length) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  status = checkDeletion(handle, units, length, RudbOffReorderCount);
  if (status != LX5_OK) return status;
  const LX5AWEngineState *state = handle->pState;
  u8 primary = (u8)state->dwPrimaryLdb;
  u8 secondary = (u8)state->dwSecondaryLdb;
  RudbWriteScope scope(handle->pState);
  _LX5AWRUDBCountUpdate(handle, 1);
  u32 at = findInRegion(handle, length, RudbKindReorder, [&](const u8 *buffer, u32 record) {
    u8 language = _LX5AWRUDBLanguageByte(buffer, record);
    // Without the test for 0, a record with language byte 0 would pass as a word of a secondary
    // language that is not set.
    if (language != primary && (secondary == 0 || language != secondary)) return false;
    for (u16 i = 0; i < length; ++i) {
      if (_LX5AWRUDBWordUnit(buffer, record, i) != units[i]) return false;
    }
    return true;
  });
  return scope.Finish(freeFound(handle, at));
}

LX5STATUS LX5AWUDBOnlyReset(LX5AWHandle *handle) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  const u8 *buffer = handle->pState->pRUDB;
  if (buffer == nullptr) return LX5_ERR_NO_UDB;
  if (_LX5AWRUDBGetField(buffer, RudbOffUserCount) == 0) return LX5_ERR_NO_MORE_ENTRIES;
  RudbWriteScope scope(handle->pState);
  _LX5AWRUDBCountUpdate(handle, 1);
  // Starts behind region 0's marker and spans one byte less than the area, so the walk goes round
  // once and ends before that marker. The other markers come up as free blocks and are passed
  // over.
  u32 first = _LX5AWRUDBAdvance(buffer, _LX5AWRUDBRegionStart(buffer, 0), 1);
  RudbWalk walk = _LX5AWRUDBWalkSpan(buffer, first, _LX5AWRUDBArea(buffer) - 1);
  u32 at = 0;
  u8 kind = 0;
  u32 size = 0;
  while (_LX5AWRUDBWalkNext(&walk, &at, &kind, &size)) {
    // Freeing during the walk works because the walk has already stepped past this record and the
    // free block keeps its size.
    if (kind == RudbKindUser) _LX5AWRUDBFreeRecord(handle, at);
  }
  return scope.Finish(LX5_OK);
}
