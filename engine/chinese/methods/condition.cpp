// The condition of the segmentation (a leading segment the user fixed, which every reading
// starts with) and the selection of a segment of the input.
#include <string.h>

#include "chinese/cp_internal.h"
#include "chinese/methods/cs_matching.h"
#include "chinese/methods/cs_walk.h"

namespace {

u8 UnselectedCount(const LX5CPEngineRecord *record, u8 u) {
  const LX5WordSymbInfo *info = record->symbInfo.get();
  // Stops at 0 where a plain u8 subtraction would wrap round to a large count.
  return info->symbCount > u ? (u8)(info->symbCount - u) : 0;
}

const LX5Symb *Unselected(const LX5CPEngineRecord *record, u8 u) {
  return record->symbInfo.get()->symbs + u;
}

}  // namespace

bool _LX5_CS_ConditionMatches(const LX5CPEngineRecord *record, const u8 *spelling, u8 length) {
  const LX5CSState &cs = record->cs;
  // Without a condition every reading passes. A length beyond the slots is treated the same way,
  // which keeps the index below inside the items.
  if (cs.conditionLength == 0 || cs.conditionLength > LX5CSSegmentSlots) return true;
  const LX5CSSegmentItem &condition = cs.completeItems[cs.conditionLength - 1];
  u8 n = condition.spellingLength;
  if (length < n || memcmp(spelling, condition.spelling, n) != 0) return false;
  if (length == n) return true;
  // The condition must end where a syllable ends.
  u8 next = spelling[n];
  return LX5_CP_IsToneSet(next) || next == LX5CPSymbApostrophe ||
         _LX5_CS_IsStart(_LX5_CS_ModeKind(record->inputMode), next);
}

LX5STATUS LX5_CS_GetCondition(const LX5CPEngineRecord *record, LX5CSPrefix *condition) {
  const LX5CSState &cs = record->cs;
  // The caller's condition is left unwritten in this case.
  if (cs.conditionLength == 0 || cs.conditionLength > LX5CSSegmentSlots) return LX5_ERR_INPUT_EMPTY;
  const LX5CSSegmentItem &item = cs.completeItems[cs.conditionLength - 1];
  condition->length = item.spellingLength;
  condition->score = item.score;
  condition->logScore = item.logScore;
  memcpy(condition->spelling, item.spelling, item.spellingLength);
  return LX5_OK;
}

LX5STATUS LX5_CS_SetCondition(LX5CPEngineRecord *record, const u8 *spelling, u8 length,
                              i32 score, i32 logScore) {
  LX5CSState &cs = record->cs;
  if (cs.marker != LX5InitMarker) return LX5_ERR_NOT_INITIALISED;
  u8 u = LX5_CP_SelectionHistUnselectedStart(&record->selections);
  // No spelling means release: every lattice slot is emptied so that the rebuild cannot pick up
  // readings made under the condition.
  if (spelling == nullptr || length == 0) {
    if (cs.conditionLength == 0) return LX5_ERR_REBUILD_FIRST;
    for (u8 i = 0; i < cs.latticeLength && i < LX5CSSegmentSlots; ++i) {
      LX5CSSegmentSlot &slot = cs.segmentSlots[i];
      slot.kind = 0;
      slot.completeCount = 0;
      slot.partialCount = 0;
    }
    _LX5_CS_EmptyWholeInput(&cs);
    return _LX5_CS_RebuildLattice(record, false) != 0 ? LX5_OK : LX5_ERR_PHRASE_INVALID;
  }

  // One symbol per spelling symbol: the condition covers as many symbols as it is long.
  u8 lattice = cs.latticeLength;
  // Both this test and the fit test come before the first change, so a refused condition leaves
  // the segmentation as it was. The length limit also bounds the copy into the item.
  if (length > lattice || length > LX5CSItemSpelling) return LX5_ERR_INPUT_INVALID;
  u8 fit = _LX5_CS_SpellFitsInput(record->inputMode, spelling, length, Unselected(record, u),
                                  lattice);
  if (fit != LX5CSFitLonger && fit != LX5CSFitExact) return LX5_ERR_INPUT_INVALID;
  _LX5_CS_EmptyWholeInput(&cs);
  // The slots inside the condition lose their readings, and only its last one gets a new one, so
  // no other split of these symbols remains.
  for (u8 i = 0; i < length; ++i) {
    LX5CSSegmentSlot &slot = cs.segmentSlots[i];
    slot.kind = 0;
    slot.completeCount = 0;
    slot.partialCount = 0;
  }
  LX5CSSegmentSlot &fixed = cs.segmentSlots[length - 1];
  // Stored at length - 1, where _LX5_CS_ConditionMatches and LX5_CS_GetCondition look it up
  // through conditionLength.
  LX5CSSegmentItem &item = cs.completeItems[length - 1];
  fixed.kind = 2;
  fixed.completeCount = 1;
  item.trieOffset = 0;
  item.score = score;
  item.logScore = logScore;
  item.spellingLength = length;
  memcpy(item.spelling, spelling, length);
  cs.conditionLength = length;
  // The lattice is cut back to the condition and then grown again to its former length, kept in
  // the local variable. With u = 2, length 4 and a lattice of 10, the call below extends from
  // symbol 6 to symbol 12.
  cs.latticeLength = length;
  _LX5_CS_ExtendLattice(record, (u8)(u + length), (u8)(u + lattice));
  return LX5_OK;
}

LX5STATUS LX5_CS_SelectSegment(LX5CPEngineRecord *record, const LX5CPPhraseItem *item) {
  LX5CSState &cs = record->cs;
  u8 u = LX5_CP_SelectionHistUnselectedStart(&record->selections);
  u8 length = item->spellingLength < LX5CPItemSpelling ? item->spellingLength
                                                       : (u8)LX5CPItemSpelling;
  u8 fit = _LX5_CS_SpellFitsInput(record->inputMode, item->spelling, length,
                                  Unselected(record, u), cs.latticeLength);
  if (fit != LX5CSFitLonger && fit != LX5CSFitExact) return LX5_ERR_INPUT_INVALID;
  u8 consumed = 0;
  // Tildes join segments and were not typed, so they use up no input: "ni~hao" has six spelling
  // symbols but consumes five.
  for (u8 i = 0; i < length; ++i) consumed = (u8)(consumed + (item->spelling[i] != LX5CPSymbTilde));
  // A delimiter or tone typed right after the segment goes with it.
  u8 unselected = UnselectedCount(record, u);
  // The count is tested first, so no symbol past the end of the input is read.
  if (consumed < unselected && _LX5_CS_IsBoundarySymb(Unselected(record, u)[consumed])) ++consumed;
  LX5STATUS status = LX5_CP_SelectionHistAdd(record, item, consumed);
  if (status != LX5_OK) return status;
  // Reset only after the history has taken the item. The lattice counted from the old start of the
  // unselected input, so it no longer fits what remains.
  cs.conditionLength = 0;
  cs.latticeLength = 0;
  return LX5_OK;
}
