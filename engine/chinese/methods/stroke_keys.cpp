// The keys of stroke input: read from the unselected input symbols (a component restarting
// them), checked, the component expanded to its strokes; the components of a slot and
// their data blocks; the characters of a key sequence.
#include "chinese/cp_ids.h"
#include "chinese/cp_ldb.h"
#include "chinese/methods/stroke_internal.h"

namespace {

const u32 kComponentHeaderBytes = 4;

// Every key 1-6 (246 first only); a delimiter after a stroke or component; no wildcard
// after the first delimiter; no character longer than the key state holds.
bool _LX5_CP_StrokeKeysValid(const u8 *keys, u8 count) {
  // An empty sequence passes, and so does a trailing delimiter. Two delimiters in a row do not,
  // because inCharacter is back at 0 when the second one arrives.
  bool delimited = false;
  u8 inCharacter = 0;
  for (u8 i = 0; i < count; ++i) {
    u8 key = keys[i];
    // The marker stands for the whole component, so it counts as one key and a delimiter may
    // follow it directly. Anywhere but first it fails the 1 to 6 test below.
    if (key == LX5CPStrokeMarker && i == 0) {
      inCharacter = 1;
      continue;
    }
    if (key == LX5CPStrokeDelimiter) {
      if (inCharacter == 0) return false;
      delimited = true;
      inCharacter = 0;
      continue;
    }
    if (key < 1 || key > LX5CPStrokeWildcard) return false;
    if (key == LX5CPStrokeWildcard && delimited) return false;
    ++inCharacter;
  }
  return true;
}

}  // namespace

bool LX5_CP_GetCompDataBlockOffset(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot,
                                   u16 code, u32 *start, u32 *end) {
  (void)record;
  if (slot->strokeBlock == 0 || code < slot->firstComponent || code > slot->lastComponent) {
    return false;
  }
  u32 section = slot->componentSection;
  // After the header comes a table of word offsets, counted from the section start. A block ends
  // where the next entry's block starts, so even the last component needs an entry behind it. With
  // code - firstComponent = 2, the words at section + 8 and section + 10 are read.
  u32 entry = section + kComponentHeaderBytes + 2u * (u32)(code - slot->firstComponent);
  *start = section + LX5_CP_LdbReadWord(slot, entry);
  *end = section + LX5_CP_LdbReadWord(slot, entry + 2);
  return *end > *start;
}

LX5Bool LX5_CP_IsComponent(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot, u16 code) {
  u32 start = 0;
  u32 end = 0;
  return LX5_CP_GetCompDataBlockOffset(record, slot, code, &start, &end) ? 1 : 0;
}

// Keys 1 2 39 3 give 2 characters, firstDelimiter 2 and afterLastDelimiter 3. A trailing delimiter
// opens an empty character: 1 39 also gives 2, with afterLastDelimiter equal to count.
u8 LX5_CP_StrokeCountChars(const u8 *keys, u8 count, u8 *firstDelimiter, u8 *afterLastDelimiter) {
  *firstDelimiter = count;
  *afterLastDelimiter = 0;
  if (count == 0) return 0;
  u8 characters = 1;
  for (u8 i = 0; i < count; ++i) {
    if (keys[i] != LX5CPStrokeDelimiter) continue;
    if (characters == 1) *firstDelimiter = i;
    *afterLastDelimiter = (u8)(i + 1);
    ++characters;
  }
  return characters;
}

LX5STATUS _LX5_CP_StrokeReadKeys(LX5CPEngineRecord *record, u8 *componentAt) {
  const LX5WordSymbInfo *info = record->symbInfo.get();
  LX5CPStrokeKeyState &state = record->strokeKeys;
  u8 total = info->symbCount < LX5MaxSymbs ? info->symbCount : (u8)LX5MaxSymbs;
  u8 unselected = LX5_CP_SelectionHistUnselectedStart(&record->selections);
  u8 keys[LX5CPStrokeKeyBytes];
  u8 count = 0;
  state.componentCode = 0;
  state.componentStrokes = 0;
  *componentAt = 0;
  for (u8 i = unselected; i < total; ++i) {
    const LX5SymbAlt &alt = info->symbs[i].alts[0];
    // A symbol without characters yields 0, which is neither key nor component and so rejects the
    // input.
    u16 c = alt.charCount != 0 ? alt.lower[0] : 0;
    if (LX5_CP_IsStrokeKey(c) || c == LX5CPStrokeDelimiter) {
      keys[count++] = (u8)c;
    } else if (c != 0 && LX5CPIsComponent(record, c)) {
      // A component starts the key sequence again.
      count = 0;
      keys[count++] = LX5CPStrokeMarker;
      state.componentCode = c;
      *componentAt = (u8)(i - unselected);
    } else {
      return LX5_ERR_INPUT_INVALID;
    }
  }
  if (!_LX5_CP_StrokeKeysValid(keys, count)) return LX5_ERR_INPUT_INVALID;

  u8 expanded[LX5CPStrokeKeyBytes];
  u8 length = 0;
  u8 from = 0;
  if (count != 0 && keys[0] == LX5CPStrokeMarker) {
    from = 1;
    u8 strokes[LX5CPStrokeMaxComponentStrokes];
    u8 n = 0;
    // The first active slot that yields strokes for the component supplies them; an empty lookup
    // moves on to the next slot.
    for (u8 position = 0; position < record->activeSlotCount && n == 0; ++position) {
      const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, position);
      if (!LX5_CP_IsComponent(record, slot, state.componentCode)) continue;
      // Component ids follow the slot's other ids: the second component has id idSpaceEnd + 1. The
      // stroke tree is numbered by SID, so the id is mapped before the lookup.
      u16 id = (u16)(state.componentCode - slot->firstComponent + slot->idSpaceEnd);
      u16 sid = LX5CPNoId;
      if (LX5_CP_LookupID(slot, &sid, id, 1, LX5CPMapPidToSid) == 0) return LX5_ERR_INPUT_INVALID;
      n = LX5_CP_StrokeLookup(record, slot, sid, strokes, LX5CPStrokeMaxComponentStrokes);
    }
    if (n == 0) return LX5_ERR_INPUT_INVALID;
    // The marker is replaced by the strokes, hence count - 1: 10 strokes with 55 further keys make
    // 65 and are refused.
    if ((u32)n + (count - 1) > LX5CPStrokeMaxKeys) return LX5_ERR_FULL;
    for (u8 k = 0; k < n; ++k) expanded[length++] = strokes[k];
    state.componentStrokes = n;
  }
  if ((u32)length + (count - from) > LX5CPStrokeMaxKeys) return LX5_ERR_FULL;
  for (u8 k = from; k < count; ++k) expanded[length++] = keys[k];
  // The record's sequence is replaced only after every check has passed, so a failed call leaves
  // the previous keys and their count in place, though the component fields have already been
  // reset.
  for (u8 k = 0; k < length; ++k) record->strokeKeySeq[k] = expanded[k];
  record->strokeKeyCount = length;
  return LX5_OK;
}
