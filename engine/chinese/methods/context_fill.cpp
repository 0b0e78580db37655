// The list for empty input: what follows the committed context (its longest tail first),
// smart punctuation, next-word predictions and the common characters.
#include "chinese/cp_ids.h"
#include "chinese/cp_search.h"
#include "chinese/methods/cs_internal.h"

namespace {

bool ShapeMode(const LX5CPEngineRecord *record) {
  u32 mode = record->inputMode;
  return mode == LX5CPModeStroke || mode == LX5CPModeCangjie || mode == LX5CPModeQuickCangjie;
}

// One position per context character, one exact range per id: the character's PIDs, or with
// the SID flag the SIDs of its first PID (which may then be a further character).
bool ContextFilter(const LX5CPEngineRecord *record, const u16 *chars, u8 count, u8 position,
                   bool sid, LX5CPSyllableFilter *filter) {
  _LX5_CP_StartFilter(filter, position, true);
  filter->contextLength = count;
  filter->sidFlag = sid ? 1 : 0;
  // The filter has one entry per character, so a longer context cannot be expressed and is
  // refused.
  if (count == 0 || count > LX5CPFilterSyllables) return false;
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, position);
  u16 ids[LX5CPMaxIdsPerUnit];
  u8 idCount = 0;
  for (u8 i = 0; i < count; ++i) {
    // A repeated character reuses the ids of the one before it: for A, A, B the lookup runs twice,
    // not three times.
    if (i == 0 || chars[i] != chars[i - 1]) {
      LX5CPPidLookupCache cache;
      if (!LX5_CP_UnicodeToPID(record, slot, chars[i], &cache) || cache.count == 0) return false;
      u16 pid = cache.ids[0];
      bool further = pid >= slot->firstFurtherId && pid < slot->idSpaceEnd;
      // Ids from firstSymbolId up are refused, and with them the whole context. The one exception
      // is a further character when SIDs are wanted.
      if (pid >= slot->firstSymbolId && !(sid && further)) return false;
      if (sid) {
        idCount = LX5_CP_LookupID(slot, ids, pid, LX5CPMaxIdsPerUnit, LX5CPMapPidToSid);
      } else {
        idCount = cache.count < LX5CPMaxIdsPerUnit ? cache.count : (u8)LX5CPMaxIdsPerUnit;
        for (u8 k = 0; k < idCount; ++k) ids[k] = cache.ids[k];
      }
    }
    LX5CPSyllableEntry &entry = filter->entries[i];
    entry.count = 0;
    for (u8 k = 0; k < idCount; ++k) {
      (void)_LX5_CP_AddRange(&entry, ids[k], (u16)(ids[k] + 1), (u16)(ids[k] + 1));
    }
  }
  return true;
}

// The whole context first, then without its oldest piece, down to the last piece alone.
void GetContextPhrases(LX5CPEngineRecord *record, LX5CPPhraseList *list) {
  const LX5CPContextBuffer &context = record->context;
  u32 remaining = 0;
  u8 pieces = 0;
  while (pieces < LX5CPContextPieces && context.lengths[pieces] != 0) {
    remaining += context.lengths[pieces++];
  }
  // Protects the reads below: a sum beyond the buffer would let chars + remaining run past its
  // end.
  if (remaining > LX5CPContextChars) return;
  u32 start = 0;
  // With pieces of 2, 1 and 3 characters, the passes search 6 characters from 0, 4 from 2 and 3
  // from 3.
  for (u8 piece = 0; piece < pieces && remaining != 0; ++piece) {
    const u16 *chars = context.chars + start;
    LX5CPSyllableFilter filter;
    // Both user stores share one filter made with the ids of slot 0, by SID in the shape modes.
    if (ContextFilter(record, chars, (u8)remaining, 0, ShapeMode(record), &filter)) {
      LX5_CP_GetUdbPhrases(record, &record->udb, &filter, nullptr, nullptr, nullptr, list);
      LX5_CP_GetUdbPhrases(record, &record->mdb, &filter, nullptr, nullptr, nullptr, list);
    }
    // Each slot gets its own filter, because the ids are looked up in that slot; the databases are
    // searched by PID in every mode.
    for (u8 position = 0; position < record->activeSlotCount; ++position) {
      if (ContextFilter(record, chars, (u8)remaining, position, false, &filter)) {
        LX5_CP_GetLdbPhrases(record, &filter, nullptr, nullptr, nullptr, list);
      }
    }
    remaining -= context.lengths[piece];
    start += context.lengths[piece];
  }
}

}  // namespace

void LX5_CP_ContextFillSelList(LX5CPEngineRecord *record) {
  LX5CPPhraseList *list = &record->phraseList;
  LX5_CP_SelListClear(list);
  GetContextPhrases(record, list);
  LX5_CP_GetSmartPuncts(record, list);
  u16 count = LX5_CP_SelListGetItemCount(list);
  LX5_CP_SelListSort(list, 0, count);
  // Fixing the count after the sort keeps these entries in front of whatever the later steps add.
  LX5_CP_SelListSetStableCount(list, count);

  if ((record->featureSwitches & LX5CPFeatureALM) != 0 && record->nlm.present != 0) {
    LX5_CP_NLM_GetNWP(record, list);
    u16 now = LX5_CP_SelListGetItemCount(list);
    // Only the new entries are sorted: after 12 context entries and 5 predictions, the sort covers
    // 5 from position 12, and the stable count becomes 17.
    LX5_CP_SelListSort(list, count, (u16)(now - count));
    LX5_CP_SelListSetStableCount(list, now);
  }

  // The common characters merely fill up the list, so a full one is done here.
  if (LX5_CP_SelListGetItemCount(list) >= list->capacity) return;
  if ((record->featureSwitches & LX5CPFeatureNameInput) != 0) {
    LX5_CP_GetCommonNameChar(record, list);
  } else {
    LX5_CP_GetCommonChar(record, list);
  }
  u16 stable = list->stableCount;
  // Sorts just the part behind the stable entries, so a common character cannot overtake a context
  // phrase or a prediction.
  LX5_CP_SelListSort(list, stable, (u16)(LX5_CP_SelListGetItemCount(list) - stable));
}
