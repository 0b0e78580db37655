// Filling the phrase list from stroke keys: per slot a filter of SID ranges (one position
// per character), the first character searched directly, by enumerating its wildcards or
// through its component, then the fallbacks (no trailing delimiter, the first character
// alone) and the stroke spelling.
#include "chinese/cp_ids.h"
#include "chinese/cp_ldb.h"
#include "chinese/cp_search.h"
#include "chinese/methods/stroke_internal.h"

namespace {

// Passed to the scoring of a sub-component that the keys match in full; a partial match passes 0.
const u8 kFullShift = 3;

bool ComponentSwitch(const LX5CPEngineRecord *record) {
  return (record->featureSwitches & LX5CPFeatureComponent) != 0;
}

// Counted from the record at each call, so that a caller can narrow the search by lowering
// strokeKeyCount for a while.
u8 FirstCharacterKeys(const LX5CPEngineRecord *record) {
  u8 first = 0;
  u8 after = 0;
  (void)LX5_CP_StrokeCountChars(record->strokeKeySeq, record->strokeKeyCount, &first, &after);
  return first;
}

// Position 0 takes the range; the stores (the CP MDB for phrases only) and the slot are
// searched with the filter.
void SearchRange(LX5CPEngineRecord *record, LX5CPSyllableFilter *filter, const LX5CPIdRange &range,
                 LX5CPPhraseList *list) {
  LX5CPSyllableEntry &entry = filter->entries[0];
  // The same filter is searched many times, so the range of the previous search must go first. The
  // later positions are left as they are.
  entry.count = 0;
  (void)_LX5_CP_AddRange(&entry, range.start, range.partialStart, range.end);
  LX5_CP_GetUdbPhrases(record, &record->udb, filter, nullptr, nullptr, nullptr, list);
  if (filter->syllableCount >= 2) {
    LX5_CP_GetUdbPhrases(record, &record->mdb, filter, nullptr, nullptr, nullptr, list);
  }
  LX5_CP_GetLdbPhrases(record, filter, nullptr, nullptr, nullptr, list);
}

// The long characters of the fifth-stroke node joined into runs of full matches followed by
// longer ones; each run searched as a range.
void SearchLongRuns(LX5CPEngineRecord *record, LX5CPLdbSlot *slot, LX5CPSyllableFilter *filter,
                    u8 keys, LX5CPPhraseList *list) {
  // One range has a single border between full and longer matches, so a full match after a longer
  // one must open a new run. With 40 and 41 full, 42 longer and 43 full, the first run is 40, 42,
  // 43 (start, partialStart, end) and 43 starts the second. A gap in the SIDs also closes a run.
  bool open = false;
  LX5CPIdRange run = {0, 0, 0};
  bool longerSeen = false;
  _LX5_CP_StrokeScanLong(record, slot, keys, [&](u16 sid, bool full) {
    if (open && (sid != run.end || (full && longerSeen))) {
      SearchRange(record, filter, run, list);
      open = false;
    }
    if (!open) {
      run = {sid, sid, sid};
      longerSeen = false;
      open = true;
    }
    run.end = (u16)(sid + 1);
    if (full) {
      run.partialStart = run.end;
    } else {
      longerSeen = true;
    }
  });
  // The scan closes a run when the next one begins, so the last is still open here.
  if (open) SearchRange(record, filter, run, list);
}

// Every stroke a wildcard of the first character can stand for, in stroke order.
void _LX5_CP_StrokeEnumerate(LX5CPEngineRecord *record, LX5CPLdbSlot *slot,
                             LX5CPSyllableFilter *filter, const u8 *keys, u8 count, u8 level,
                             LX5CPPhraseList *list) {
  // The tree has nodes for its first levels only; longer input walks that far and leaves the
  // remaining keys to the scan of the long characters.
  u8 depth = count < LX5CPStrokeTreeLevels ? count : (u8)LX5CPStrokeTreeLevels;
  if (level == depth) {
    if (count > LX5CPStrokeTreeLevels) {
      SearchLongRuns(record, slot, filter, count, list);
    } else {
      SearchRange(record, filter, _LX5_CP_StrokeNodeRange(slot, level), list);
    }
    return;
  }
  if (keys[level] != LX5CPStrokeWildcard) {
    // A typed stroke has one way down; when that child is missing, the whole branch ends without a
    // search.
    if (_LX5_CP_StrokeWalkLevel(slot, level, keys[level], nullptr) == LX5_OK) {
      _LX5_CP_StrokeEnumerate(record, slot, filter, keys, count, (u8)(level + 1), list);
    }
    return;
  }
  // Each wildcard multiplies the branches by up to five, so two of them can lead to 25 searches.
  for (u8 stroke = 1; stroke <= 5; ++stroke) {
    LX5CPStrokeNode node;
    // Bit stroke - 1 of the mask tells whether the child exists: stroke 3 tests 0x04.
    if (!_LX5_CP_StrokeReadNode(slot, slot->strokeNodePos[level], &node) ||
        (node.childMask & (1u << (stroke - 1))) == 0) {
      continue;
    }
    if (_LX5_CP_StrokeWalkLevel(slot, level, stroke, nullptr) != LX5_OK) continue;
    // The path holds the tried stroke while the deeper levels run, and gets its wildcard back
    // after the loop.
    record->strokeKeys.levelPath[level] = stroke;
    _LX5_CP_StrokeEnumerate(record, slot, filter, keys, count, (u8)(level + 1), list);
  }
  record->strokeKeys.levelPath[level] = LX5CPStrokeWildcard;
}

// A sub-component offered as a candidate: the first of its own forms that fits the keys.
void _LX5_CP_StrokeAddSubComponent(LX5CPEngineRecord *record, const LX5CPLdbSlot *slot, u8 position,
                                   u16 code, const u8 *keys, u8 count, LX5CPPhraseList *list) {
  u32 at = 0;
  u32 end = 0;
  if (!LX5_CP_GetCompDataBlockOffset(record, slot, code, &at, &end)) return;
  u8 forms = _LX5_CP_StrokeTreeByte(slot, at);
  // The count byte is followed by two bytes per form, so form i ends at at + 3 + 2 * i, which must
  // not pass the end of the block.
  for (u8 i = 0; i < forms && at + 3 + 2u * i <= end; ++i) {
    // SIDs are stored high byte first: 0x12, 0x34 is 0x1234.
    u16 sid = (u16)(_LX5_CP_StrokeTreeByte(slot, at + 1 + 2u * i) << 8 |
                    _LX5_CP_StrokeTreeByte(slot, at + 2 + 2u * i));
    u8 match = _LX5_CP_StrokeMatchSid(record, slot, sid, keys, count);
    u16 pid = LX5CPNoId;
    // A form that does not fit, or that has no PID, is passed over and the next one tried.
    if (match == 0 || LX5_CP_LookupID(slot, &pid, sid, 1, LX5CPMapSidToPid) == 0) continue;
    LX5CPPhraseItem item;
    _LX5_CP_ClearItem(&item);
    item.ids[0] = sid;
    item.chars[0] = LX5_CP_LookupUnicode(record, slot, pid);
    item.length = 1;
    item.score = LX5_CP_ScorePhrase(LX5_CP_FreqLookup(slot, pid), match == 1 ? kFullShift : 0,
                                    false, 0, 1, 1, slot->priorityType);
    item.source = LX5_CP_MakeSelListItemPhraseSource(
        position, position == 0 ? LX5CPSourceMain : LX5CPSourceCategory);
    LX5_CP_SelListAddItem(list, &item);
    // One form is enough; going on would offer the same component again.
    return;
  }
}

// The characters that contain the component and fit the keys, each searched alone at
// position 0 (outside component-prefix mode Chinese characters only).
void SearchComponentSid(LX5CPEngineRecord *record, const LX5CPLdbSlot *slot,
                        LX5CPSyllableFilter *filter, u16 sid, const u8 *keys, u8 count,
                        LX5CPPhraseList *list) {
  // 0 is no match and 1 a full one; other values are treated as partial.
  u8 match = _LX5_CP_StrokeMatchSid(record, slot, sid, keys, count);
  if (match == 0) return;
  if (record->strokeKeys.componentPrefix == 0) {
    u16 pid = LX5CPNoId;
    if (LX5_CP_LookupID(slot, &pid, sid, 1, LX5CPMapSidToPid) == 0 || pid >= slot->firstSymbolId) {
      return;
    }
  }
  // The border decides how the single SID counts: 500 in full gives 500, 501, 501, and in part
  // 500, 500, 501.
  LX5CPIdRange range = {sid, (u16)(match == 1 ? sid + 1 : sid), (u16)(sid + 1)};
  SearchRange(record, filter, range, list);
}

void _LX5_CP_StrokeFillComponent(LX5CPEngineRecord *record, const LX5CPLdbSlot *slot,
                                 LX5CPSyllableFilter *filter, const u8 *keys, u8 count,
                                 LX5CPPhraseList *list) {
  // The block holds, in order, its own forms and its sub-components (each list behind a count
  // byte), the single SIDs behind a two-byte count, then pairs of run length and first SID. Each
  // part is found by stepping over the one before, so the order of these steps is fixed.
  u32 at = 0;
  u32 end = 0;
  if (!LX5_CP_GetCompDataBlockOffset(record, slot, record->strokeKeys.componentCode, &at, &end)) {
    return;
  }
  // Each search below overwrites position 0, so the caller's range is kept here and put back at
  // the end.
  LX5CPSyllableEntry saved = filter->entries[0];
  auto word = [&](u32 offset) {
    return (u16)(_LX5_CP_StrokeTreeByte(slot, offset) << 8 |
                 _LX5_CP_StrokeTreeByte(slot, offset + 1));
  };
  // Three forms, for example, take 1 + 2 * 3 = 7 bytes.
  at += 1 + 2u * _LX5_CP_StrokeTreeByte(slot, at);  // its own forms
  u8 subComponents = _LX5_CP_StrokeTreeByte(slot, at);
  if (record->strokeKeys.componentPrefix != 0) {
    for (u8 i = 0; i < subComponents && at + 3 + 2u * i <= end; ++i) {
      _LX5_CP_StrokeAddSubComponent(record, slot, filter->slot, word(at + 1 + 2u * i), keys, count,
                                    list);
    }
  }
  // The sub-components are stepped over even when they were not offered.
  at += 1 + 2u * subComponents;
  u16 singles = word(at);
  at += 2;
  for (u16 i = 0; i < singles && at + 2 <= end; ++i, at += 2) {
    SearchComponentSid(record, slot, filter, word(at), keys, count, list);
  }
  for (; at + 4 <= end; at += 4) {
    u16 length = word(at);
    // A run of length 0 ends the list before the end of the block.
    if (length == 0) break;
    u16 first = word(at + 2);
    // The wider counter lets a run reach SID 65535 without wrapping round to 0.
    for (u32 sid = first; sid < (u32)first + length; ++sid) {
      SearchComponentSid(record, slot, filter, (u16)sid, keys, count, list);
    }
  }
  filter->entries[0] = saved;
}

// Characters 2 onwards, one range each; with two or more characters each must be able to
// stand for a character (in component mode the last one may still be growing).
bool LX5_CP_SetTrailingSIDRanges(LX5CPEngineRecord *record, LX5CPLdbSlot *slot,
                                 LX5CPSyllableFilter *filter, u8 positions, bool componentMode) {
  const u8 *keys = record->strokeKeySeq;
  u8 count = record->strokeKeyCount;
  // This is also the index of the first delimiter. For the keys 1 2 | 3 | 4 it is 2, so the second
  // character spans index 3 up to 4 and the third 5 up to 6.
  u8 start = FirstCharacterKeys(record);
  for (u8 position = 1; position < positions; ++position) {
    start = (u8)(start + 1);  // past the delimiter
    u8 end = start;
    while (end < count && keys[end] != LX5CPStrokeDelimiter) ++end;
    LX5CPSyllableEntry &entry = filter->entries[position];
    entry.count = 0;
    LX5CPIdRange range;
    // The last character may be the beginning of a component, so it need not stand for a character
    // yet.
    bool exempt = componentMode && position + 1 == positions;
    bool found = _LX5_CP_StrokeCharRange(record, slot, keys + start, (u8)(end - start), &range);
    bool character = false;
    // One SID with a PID inside the id space is enough, so the scan stops there.
    for (u32 sid = range.start; found && sid < range.end && !character; ++sid) {
      u16 pid = LX5CPNoId;
      character =
          LX5_CP_LookupID(slot, &pid, (u16)sid, 1, LX5CPMapSidToPid) != 0 && pid < slot->idSpaceEnd;
    }
    if (found) (void)_LX5_CP_AddRange(&entry, range.start, range.partialStart, range.end);
    // One position that cannot be a character rules out the whole slot, as the phrase could not
    // match.
    if (!character && !exempt) return false;
    start = end;
  }
  return true;
}

bool FillSlot(LX5CPEngineRecord *record, u8 position, u8 positions, bool longer,
              bool delimiterPosition, bool componentPrefix, LX5CPPhraseList *list) {
  LX5CPLdbSlot *slot = _LX5_CP_Slot(record, position);
  // Nothing is searched in a slot without stroke data, or for more characters than the filter has
  // positions.
  if (slot->strokeBlock == 0 || positions == 0 || positions > LX5CPFilterSyllables) return false;
  u8 keysCount = record->strokeKeyCount;
  bool trailingDelimiter =
      keysCount != 0 && record->strokeKeySeq[keysCount - 1] == LX5CPStrokeDelimiter;
  // A closing delimiter says that the last character is finished, so nothing is still growing.
  bool componentMode = ComponentSwitch(record) && !trailingDelimiter;
  LX5CPSyllableFilter filter;
  _LX5_CP_StartFilter(&filter, position, longer);
  filter.sidFlag = 1;
  filter.syllableCount = positions;
  // The stores remember how far their last search came; that belongs to another filter and must be
  // cleared before this one is used.
  LX5_CP_StrokeKeysChangeInit(record);
  if (!LX5_CP_SetTrailingSIDRanges(record, slot, &filter, positions, componentMode)) return false;
  // After a closing delimiter one more character is asked for, and any SID will do. As
  // partialStart is 0, each of them counts as a partial match.
  if (delimiterPosition && filter.syllableCount < LX5CPFilterSyllables) {
    LX5CPSyllableEntry &any = filter.entries[filter.syllableCount++];
    any.count = 0;
    (void)_LX5_CP_AddRange(&any, 0, 0, slot->strokeSidCount);
  }
  // Must be set before the fill, which reads it from the record and not from the filter.
  record->strokeKeys.componentPrefix = componentPrefix ? 1 : 0;
  return LX5_CP_StrokeFillSelList(record, &filter, list) != 0;
}

// Items below the stable count keep their places, whatever the scores of the later ones.
void SortUnfrozen(LX5CPPhraseList *list) {
  u16 stable = list->stableCount;
  u16 count = LX5_CP_SelListGetItemCount(list);
  if (count > stable) LX5_CP_SelListSort(list, stable, (u16)(count - stable));
}

// Every slot; after the main one the sentence model raises what it predicts.
bool FillSlots(LX5CPEngineRecord *record, u8 positions, bool longer, bool delimiterPosition,
               bool componentPrefix) {
  LX5CPPhraseList *list = &record->phraseList;
  bool matched = false;
  for (u8 position = 0; position < record->activeSlotCount; ++position) {
    // The prediction runs only if the main slot has added something.
    u16 before = LX5_CP_SelListGetItemCount(list);
    // A match means that the keys fit the slot's data, even when no item came of it.
    if (FillSlot(record, position, positions, longer, delimiterPosition, componentPrefix, list)) {
      matched = true;
    }
    if (position == 0 && (record->featureSwitches & LX5CPFeatureALM) != 0 &&
        record->nlm.present != 0 && LX5_CP_SelListGetItemCount(list) > before) {
      SortUnfrozen(list);
      LX5_CP_NLM_ContextPrediction(record, list);
    }
  }
  return matched;
}

}  // namespace

LX5Bool LX5_CP_StrokeFillSelList(LX5CPEngineRecord *record, LX5CPSyllableFilter *filter,
                                 LX5CPPhraseList *list) {
  // Returns 0 when the first character's keys have no range in this slot or the component does not
  // belong to it. A 1 does not promise an added item, so callers check the list count themselves.
  LX5CPLdbSlot *slot = _LX5_CP_Slot(record, filter->slot);
  const u8 *keys = record->strokeKeySeq;
  u8 count = FirstCharacterKeys(record);
  LX5CPIdRange range;
  if (!_LX5_CP_StrokeCharRange(record, slot, keys, count, &range)) return 0;
  filter->entries[0].count = 0;
  (void)_LX5_CP_AddRange(&filter->entries[0], range.start, range.partialStart, range.end);
  u16 code = record->strokeKeys.componentCode;
  // A component takes precedence over wildcards; its own matching deals with the keys.
  if (code != 0) {
    if (!LX5_CP_IsComponent(record, slot, code)) return 0;
    _LX5_CP_StrokeFillComponent(record, slot, filter, keys, count, list);
  } else if (record->strokeKeys.noWildcard != 0) {
    SearchRange(record, filter, range, list);
  } else {
    // The enumeration starts from the root and leaves the walk wherever its last branch ended. The
    // keys are therefore set up again afterwards, so that later steps find the typed path.
    _LX5_CP_StrokeWalkRoot(slot);
    _LX5_CP_StrokeEnumerate(record, slot, filter, keys, count, 0, list);
    (void)LX5_CP_StrokeSetupKeys(record, keys, count);
  }
  return 1;
}

LX5STATUS _LX5_CP_StrokeFillAll(LX5CPEngineRecord *record, u8 componentAt) {
  LX5CPPhraseList *list = &record->phraseList;
  LX5_CP_SelListClear(list);
  const u8 *keys = record->strokeKeySeq;
  u8 count = record->strokeKeyCount;
  u8 firstDelimiter = 0;
  u8 afterLast = 0;
  u8 characters = LX5_CP_StrokeCountChars(keys, count, &firstDelimiter, &afterLast);
  if (characters == 0) return LX5_ERR_INPUT_INVALID;
  bool trailingDelimiter = keys[count - 1] == LX5CPStrokeDelimiter;
  // A closing delimiter makes the count include a character not yet begun, which is taken off here
  // and asked for through the extra position instead.
  u8 positions = trailingDelimiter ? (u8)(characters - 1) : characters;
  bool delimiterPosition = trailingDelimiter && positions < LX5CPFilterSyllables;

  bool matched = FillSlots(record, positions, true, delimiterPosition,
                           ComponentSwitch(record) && positions == 1);
  // When no slot can read the keys, the fallbacks are not tried.
  if (!matched) return LX5_ERR_INPUT_INVALID;
  // The keys were readable but no phrase goes on after the delimiter, so the search is repeated
  // for exactly the typed characters.
  if (delimiterPosition && LX5_CP_SelListGetItemCount(list) == 0) {
    (void)FillSlots(record, positions, false, false, false);
  }
  u16 items = LX5_CP_SelListGetItemCount(list);
  LX5_CP_SelListSort(list, 0, items);
  const LX5CPPhraseItem *lowest = nullptr;
  // The list has just been sorted, so its last item is the lowest; if that is a phrase, single
  // characters may still be missing.
  bool shortLast = items != 0 && LX5_CP_SelListGetItemRef(list, &lowest, (u16)(items - 1)) &&
                   lowest->length >= 2;
  if (items == 0 || (items < list->capacity && shortLast)) {
    // Freezes the phrases found so far, so that the single characters are sorted behind them and
    // not among them.
    LX5_CP_SelListSetStableCount(list, items);
    // The first character alone.
    u8 saved = record->strokeKeyCount;
    // With the count cut to the first delimiter, the fill sees neither the delimiter nor the later
    // characters. The full count must come back afterwards, since the record's keys are still the
    // whole input.
    record->strokeKeyCount = firstDelimiter;
    (void)FillSlots(record, 1, false, false, false);
    record->strokeKeyCount = saved;
    SortUnfrozen(list);
  }
  // The mode belongs to this fill and must not carry over to later searches.
  record->strokeKeys.componentPrefix = 0;
  if (LX5_CP_SelListGetItemCount(list) == 0) return LX5_ERR_INPUT_INVALID;
  // The stroke spelling: the component, where it was typed, then the keys.
  u16 code = record->strokeKeys.componentCode;
  // The header is what LX5_CP_StrokeSelectPhrase reads back: the number of component strokes, the
  // code with its high byte first (0x0102 as 1, 2), and the place where the component was typed. A
  // code of 0 means that there was none.
  record->spelling[0] = record->strokeKeys.componentStrokes;
  record->spelling[1] = (u8)(code >> 8);
  record->spelling[2] = (u8)(code & 0xFF);
  record->spelling[3] = componentAt;
  // The delimiters are copied too, because the cut to a selected phrase counts characters by them.
  for (u8 k = 0; k < count; ++k) record->spelling[LX5CPStrokeSpellHeader + k] = keys[k];
  record->spellingLength = (u8)(count + LX5CPStrokeSpellHeader);
  return LX5_OK;
}
