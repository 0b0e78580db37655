// The user dictionary's queries: finding a user word, counting the confirmed ones and
// listing them one a call with a cursor that notices changes under it.
#include "aw/aw_internal.h"
#include "userdata/rudb_store.h"

namespace {

// A user record whose frequency is above RudbCeiling is not confirmed, so the count, the listing
// and the cursor check all pass over it.
bool isConfirmedUserWord(const u8 *buffer, u32 at, u8 kind) {
  return kind == RudbKindUser && _LX5AWRUDBGetFrequency(buffer, at) <= RudbCeiling;
}

// The first confirmed user word that begins in the span from first over bytes bytes.
u32 searchForward(const u8 *buffer, u32 first, u32 bytes) {
  RudbWalk walk = _LX5AWRUDBWalkSpan(buffer, first, bytes);
  u32 at = 0;
  u8 kind = 0;
  u32 size = 0;
  while (_LX5AWRUDBWalkNext(&walk, &at, &kind, &size)) {
    if (isConfirmedUserWord(buffer, at, kind)) return at;
  }
  return RudbNoPosition;
}

// The last confirmed user word before stop in the walk from the start of region 0 (the last
// one of the whole walk for RudbNoPosition); RudbNoPosition when none, or stop is not met.
u32 searchBackward(const u8 *buffer, u32 stop) {
  RudbWalk walk = _LX5AWRUDBWalkArea(buffer);
  u32 remembered = RudbNoPosition;
  u32 at = 0;
  u8 kind = 0;
  u32 size = 0;
  while (_LX5AWRUDBWalkNext(&walk, &at, &kind, &size)) {
    // Tested before the record is remembered, so the word at stop is never its own predecessor.
    if (at == stop) return remembered;
    if (isConfirmedUserWord(buffer, at, kind)) remembered = at;
  }
  return stop == RudbNoPosition ? remembered : RudbNoPosition;
}

// The cursor still stands on the caller's word.
bool cursorHolds(const u8 *buffer, u32 at, const u16 *word, u16 length) {
  // The offset comes from a saved pointer, so its range is checked before any record field is read
  // through it.
  if (at >= _LX5AWRUDBArea(buffer)) return false;
  if (!isConfirmedUserWord(buffer, at, _LX5AWRUDBRecordKind(buffer, at))) return false;
  if (_LX5AWRUDBWordLength(buffer, at) != length) return false;
  for (u16 i = 0; i < length; ++i) {
    if (_LX5AWRUDBWordUnit(buffer, at, i) != word[i]) return false;
  }
  return true;
}

}  // namespace

LX5STATUS LX5AWUDBFindWord(LX5AWHandle *handle, const u16 *word, u16 length) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (word == nullptr) return LX5_ERR_NULL;
  if (handle->pState->pRUDB == nullptr) return LX5_ERR_NO_UDB;
  if (length < RudbMinLength || length > RudbMaxUserLength) return LX5_ERR_PARAM;
  return _LX5AWRUDBFindWord(handle, word, length, 0, RudbKindUser, 0, 1) != 0
             ? LX5_OK
             : LX5_ERR_NO_MORE_ENTRIES;
}

// Counts by walking the whole area instead of reading the stored user count, since each record's
// frequency has to be tested. The caller's count is written only on success.
LX5STATUS LX5AWUDBGetWordCount(LX5AWHandle *handle, u16 *count) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (count == nullptr) return LX5_ERR_NULL;
  const u8 *buffer = handle->pState->pRUDB;
  if (buffer == nullptr) return LX5_ERR_NO_UDB;
  u16 n = 0;
  RudbWalk walk = _LX5AWRUDBWalkArea(buffer);
  u32 at = 0;
  u8 kind = 0;
  u32 size = 0;
  while (_LX5AWRUDBWalkNext(&walk, &at, &kind, &size)) {
    if (isConfirmedUserWord(buffer, at, kind)) ++n;
  }
  *count = n;
  return LX5_OK;
}

// On entry word and length carry the word the previous call gave; a length of 0 starts from the
// first word, or from the last when going backward. On success both are overwritten with the next
// word.
LX5STATUS LX5AWUDBGetWord(LX5AWHandle *handle, u16 *word, u16 capacity, u16 *length, u8 forward) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (word == nullptr || length == nullptr) return LX5_ERR_NULL;
  // Asked for whatever the word's real length, because the copy at the end does not look at
  // capacity.
  if (capacity < RudbMaxUserLength) return LX5_ERR_OUTPUT_SMALL;
  LX5AWEngineState *state = handle->pState;
  const u8 *buffer = state->pRUDB;
  if (buffer == nullptr) return LX5_ERR_NO_UDB;
  if (*length > RudbMaxUserLength) return LX5_ERR_PARAM;
  // This comes before the cursor check, so a stale cursor over a zero count gives
  // LX5_ERR_NO_MORE_ENTRIES, not LX5_ERR_CHANGED.
  if (_LX5AWRUDBGetField(buffer, RudbOffUserCount) == 0) return LX5_ERR_NO_MORE_ENTRIES;

  const u32 area = _LX5AWRUDBArea(buffer);
  const u32 regionStart = _LX5AWRUDBRegionStart(buffer, 0);
  u16 given = state->pRudbIterEntry == nullptr ? 0 : *length;
  u32 cursor = RudbNoPosition;
  if (given != 0) cursor = (u32)(state->pRudbIterEntry - (buffer + RudbHeaderBytes));

  LX5STATUS answer = LX5_OK;
  u32 chosen = RudbNoPosition;
  // On a mismatch the listing restarts at the first confirmed word in either direction. That word
  // is still delivered with LX5_ERR_CHANGED, so the caller can carry on from it.
  if (given != 0 && !cursorHolds(buffer, cursor, word, given)) {
    answer = LX5_ERR_CHANGED;
    chosen = searchForward(buffer, regionStart, area);
  } else if (forward) {
    if (given == 0) {
      chosen = searchForward(buffer, regionStart, area);
    } else {
      u32 next = _LX5AWRUDBAdvance(buffer, cursor, _LX5AWRUDBRecordSize(buffer, cursor));
      // Landing on the region start means the cursor stood on the walk's last record; chosen then
      // stays RudbNoPosition.
      if (next != regionStart) {
        chosen = searchForward(buffer, next, _LX5AWRUDBDistance(buffer, next, regionStart));
      }
    }
  } else {
    chosen = searchBackward(buffer, given == 0 ? RudbNoPosition : cursor);
  }
  // Returns before the cursor, word or length is touched, so the caller can still turn round from
  // the last word given.
  if (chosen == RudbNoPosition) return LX5_ERR_NO_MORE_ENTRIES;

  state->pRudbIterEntry = buffer + RudbHeaderBytes + chosen;
  u16 n = _LX5AWRUDBWordLength(buffer, chosen);
  for (u16 i = 0; i < n; ++i) word[i] = _LX5AWRUDBWordUnit(buffer, chosen, i);
  *length = n;
  return answer;
}
