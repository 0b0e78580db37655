// Queries and rewrites on raw change events: which events must travel first, and the
// conversion of a whole stream between its additive and non-additive forms.
#include "core/lx5_byte_io.h"
#include "core/lx5_sync.h"

namespace {

// Walks the events by their length bytes, retyping `from` to `to`; an event that would run
// past the stream, or a length byte below 2, ends the walk untouched.
LX5STATUS retypeEvents(u8 *stream, u32 length, u8 fromAdd, u8 toAdd, u8 fromUse, u8 toUse) {
  if (stream == nullptr) return LX5_ERR_PARAM;
  u32 pos = 0;
  while (pos < length) {
    if (length - pos < 2) return LX5_ERR_FAIL;
    u32 size = stream[pos + 1];
    if (size < 2 || size > length - pos) return LX5_ERR_FAIL;
    if (stream[pos] == fromAdd) stream[pos] = toAdd;
    else if (stream[pos] == fromUse) stream[pos] = toUse;
    pos += size;
  }
  return LX5_OK;
}

}  // namespace

LX5Bool LX5_SYNC_IsHighPriorityEvent(const u8 *event, u32 length) {
  if (event == nullptr || length <= 1) return 0;
  u8 type = event[0];
  if (type == LX5SyncDeleteWord) return 1;
  if (type != LX5SyncAddWord && type != LX5SyncPhrase && type != LX5SyncWordClass) return 0;
  LX5SyncEvent decoded;
  if (LX5_SYNC_ConvertEventToStruct(event, length, &decoded) != LX5_OK) return 0;
  if (type == LX5SyncWordClass) return decoded.u.wordClass.wCategory == 0 ? 1 : 0;
  // The category of a word event; the first value of a phrase, which the decode proved is
  // there, as is the class byte at offset 8.
  u16 category;
  _LX5_ReadU16(event, 2, &category);
  u8 wordClass = event[8];
  return category == 0 && wordClass != 2 && wordClass != 3 ? 1 : 0;
}

LX5STATUS LX5_SYNC_ConvertEventsFromAdditiveToNonAdditive(u8 *stream, u32 length) {
  return retypeEvents(stream, length, LX5SyncAddWord, LX5SyncAddWordMax, LX5SyncWordUsed,
                      LX5SyncWordUsedMax);
}

LX5STATUS LX5_SYNC_ConvertEventsFromNonAdditiveToAdditive(u8 *stream, u32 length) {
  return retypeEvents(stream, length, LX5SyncAddWordMax, LX5SyncAddWord, LX5SyncWordUsedMax,
                      LX5SyncWordUsed);
}
