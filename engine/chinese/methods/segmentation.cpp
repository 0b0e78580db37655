// The phonetic build of the segmentation: input checks, the incremental lattice build, the
// readings of the whole input, the current spelling and the prefixes and suffixes after it.
#include <string.h>

#include "chinese/cp_internal.h"
#include "chinese/methods/cs_matching.h"
#include "chinese/methods/cs_walk.h"

namespace {

// Turns the typed symbols after the selections into the record's current spelling, prefixes and
// suffixes. LX5_CP_BuildSBISpellings checks the input and counts its tones, then
// _LX5_CS_BuildSpellings extends the lattice, reads the best candidate into the spelling and
// collects the rest, in that order, as each step uses what the one before left in the record. The
// lattice state in record->cs outlives a call, so unchanged leading symbols needn't be built
// again. Lattice lengths count from the first unselected symbol, not from the start of the input.
const u8 kMaxLattice = LX5CSSegmentSlots;
const i32 kPartialPreference = 1000;  // a partial reading must beat a complete one by this

u8 SymbolCount(const LX5WordSymbInfo *info) {
  return info->symbCount < LX5MaxSymbs ? info->symbCount : (u8)LX5MaxSymbs;
}

void CopyItem(const LX5CSSegmentItem &item, LX5CSPrefix *out) {
  out->length = item.spellingLength;
  out->score = item.score;
  out->logScore = item.logScore;
  memcpy(out->spelling, item.spelling, item.spellingLength);
}

// The typed mark of a boundary symbol: "'" or its tone set.
u8 Mark(const LX5Symb &symb) {
  if (_LX5_CS_IsDelimiterSymb(symb)) return LX5CPSymbApostrophe;
  return (u8)(symb.lockedChar & LX5CPToneMask);
}

// Resolved tones and the segment separator are not marks here: neither stands for a typed boundary
// symbol.
bool IsMark(u8 c) { return c == LX5CPSymbApostrophe || LX5_CP_IsToneSet(c); }

}  // namespace

bool _LX5_CS_InputSegmentable(const LX5CPEngineRecord *record) {
  const LX5WordSymbInfo *info = record->symbInfo.get();
  if (info == nullptr) return false;
  u8 u = LX5_CP_SelectionHistUnselectedStart(&record->selections);
  u8 count = SymbolCount(info);
  bool doublePinyin = record->inputMode == LX5CPModeDoublePinyin;
  for (u8 s = u; s < count; ++s) {
    if (!_LX5_CS_IsBoundarySymb(info->symbs[s])) continue;
    // Double pinyin takes no boundary symbols at all; elsewhere one may neither come first nor
    // follow another. Testing s == u first also keeps s - 1 from reaching before the array.
    if (doublePinyin || s == u || _LX5_CS_IsBoundarySymb(info->symbs[s - 1])) return false;
  }
  return true;
}

u32 LX5_CS_BuildCandidates(LX5CPEngineRecord *record) {
  LX5CSState &cs = record->cs;
  const LX5WordSymbInfo *info = record->symbInfo.get();
  if (cs.marker != LX5InitMarker || info == nullptr || info->symbCount > kMaxLattice ||
      !_LX5_CS_InputSegmentable(record)) {
    return 0;
  }
  u8 count = info->symbCount;
  u8 u = LX5_CP_SelectionHistUnselectedStart(&record->selections);
  u8 b = LX5_CP_WSIValidLen(record, info);
  // The lattice covers less than the part of the input still valid, so there is nothing to extend
  // from and it is rebuilt whole.
  if (u + cs.latticeLength < b) return _LX5_CS_RebuildLattice(record, true);
  // A change inside the condition drops it and restarts at u. This also keeps b from falling below
  // u, which the subtraction for latticeLength relies on.
  if (b < u + cs.conditionLength) {
    cs.conditionLength = 0;
    b = u;
  }
  if (u != 0) {
    // The reading of the whole input holds only while nothing is selected.
    _LX5_CS_EmptyWholeInput(&cs);
  } else if (cs.wholeInputLength > b) {
    cs.wholeInputLength = 0;
    b = (u8)(u + cs.conditionLength);
  }
  // A rebuild asked for on unchanged input builds the last position again.
  if (b != 0 && b == count && record->changeFlags.listRebuild != 0 &&
      u + cs.conditionLength < b) {
    --b;
  }
  // Cut back before extending, so that positions from b on are no longer taken as built.
  cs.latticeLength = (u8)(b - u);
  _LX5_CS_ExtendLattice(record, b, count);
  return _LX5_CS_LastSlotKind(cs);
}

u16 LX5_CS_GetCandidateCount(const LX5CPEngineRecord *record) {
  const LX5CSState &cs = record->cs;
  if (cs.latticeLength == 0 || cs.latticeLength > kMaxLattice) return 0;
  const LX5CSSegmentSlot &last = cs.segmentSlots[cs.latticeLength - 1];
  // A last slot of kind 2 offers its complete readings only; otherwise both sorts count, up to the
  // slot's capacity.
  if (last.kind == 2) return last.completeCount;
  u16 both = (u16)(last.completeCount + last.partialCount);
  return both < last.capacity ? both : last.capacity;
}

// Returns 2 for a complete reading, 1 for a partial one, and 0 when there is none, with the
// candidate left unwritten. A stored reading of the whole input goes before the lattice's own.
u8 LX5_CS_GetCandidate(const LX5CPEngineRecord *record, i32 index, LX5CSPrefix *candidate) {
  if (index < 0 || index >= LX5_CS_GetCandidateCount(record)) return 0;
  const LX5CSState &cs = record->cs;
  if (cs.wholeInputLength != 0) {
    candidate->length = cs.wholeInputLength;
    candidate->score = cs.wholeInputScore;
    candidate->logScore = cs.wholeInputLogScore;
    memcpy(candidate->spelling, cs.wholeInputSpelling, cs.wholeInputLength);
    return 2;
  }
  u8 last = (u8)(cs.latticeLength - 1);
  const LX5CSSegmentSlot &slot = cs.segmentSlots[last];
  const LX5CSSegmentItem &complete = cs.completeItems[last];
  const LX5CSSegmentItem &partial = cs.partialItems[last];
  bool usePartial = slot.completeCount == 0;
  if (slot.completeCount != 0 && slot.partialCount != 0) {
    // Against a complete total of 5000, a partial one wins from 6000 on and loses at 5999. The
    // sums are 64 bits wide so that they can't overflow.
    usePartial = (int64_t)partial.score + partial.logScore - kPartialPreference >=
                 (int64_t)complete.score + complete.logScore;
  }
  CopyItem(usePartial ? partial : complete, candidate);
  return usePartial ? 1 : 2;
}

// Walks the spelling and the typed symbols side by side, and the typed marks win: NIHAO typed as
// NI'HAO comes out as NI'HAO. Copying stops at the capacity, and the return value is the length
// written.
u8 LX5_CP_CopyAddDelimiter(u8 *out, u8 capacity, const u8 *spelling, u8 length,
                           const LX5Symb *first, u8 count) {
  u8 i = 0;
  u8 s = 0;
  u8 n = 0;
  while (i < length && s < count && n < capacity) {
    const LX5Symb &symb = first[s];
    if (_LX5_CS_IsBoundarySymb(symb)) {
      out[n++] = Mark(symb);
      ++s;
      // The spelling's own mark at this place is replaced by the typed one, not doubled.
      if (IsMark(spelling[i])) ++i;
      continue;
    }
    out[n++] = spelling[i];
    // The segment separator stands for no typed symbol.
    if (spelling[i++] != LX5CPSymbTilde) ++s;
  }
  // A mark typed right after the spelling belongs to it: NI typed as NI' gives length 3, so it
  // still counts as covering all the input.
  if (s < count && n < capacity && _LX5_CS_IsBoundarySymb(first[s])) out[n++] = Mark(first[s]);
  return n;
}

u8 LX5_CP_SegmentationToSpell(LX5CPEngineRecord *record) {
  LX5CSPrefix candidate;
  u8 kind = LX5_CS_GetCandidate(record, 0, &candidate);
  if (kind == 0) {
    record->spellingLength = 0;
    return 0;
  }
  const LX5WordSymbInfo *info = record->symbInfo.get();
  u8 u = LX5_CP_SelectionHistUnselectedStart(&record->selections);
  u8 count = SymbolCount(info);
  record->spellingLength =
      LX5_CP_CopyAddDelimiter(record->spelling, LX5CPMaxSpelling, candidate.spelling,
                              candidate.length, info->symbs + u, count > u ? (u8)(count - u) : 0);
  if (record->toneCount != 0) {
    // Toned input reads as the best sentence of its spelling, tones resolved.
    LX5CPPhraseList *list = &record->phraseList;
    // The phrase list serves as scratch space here, so whatever it held is lost.
    LX5_CP_SelListClear(list);
    LX5CPSpelling spelling;
    spelling.length = record->spellingLength;
    memcpy(spelling.codes, record->spelling, spelling.length);
    LX5_CP_AddFullSentence(record, list, &spelling, nullptr, true);
    const LX5CPPhraseItem *best = nullptr;
    if (LX5_CP_SelListGetItemCount(list) != 0) {
      LX5_CP_SelListSort(list, 0, LX5_CP_SelListGetItemCount(list));
      // The spelling is copied out before the list is cleared, as best refers to an item of it.
      // Without a usable sentence the spelling with its typed tone sets stays.
      if (LX5_CP_SelListGetItemRef(list, &best, 0) && best->spellingLength != 0) {
        memcpy(record->spelling, best->spelling, best->spellingLength);
        record->spellingLength = best->spellingLength;
      }
    }
    LX5_CP_SelListClear(list);
  }
  return kind;
}

void _LX5_CS_CollectPrefixes(LX5CPEngineRecord *record) {
  LX5_CS_ClearPrefixBuf(record);
  _LX5_CS_ComputePhraseStarts(record);
  for (u8 position = 0; position < record->activeSlotCount; ++position) {
    LX5_CS_PhrasalPrefix(record, position);
  }
  // Groups are sorted once, after each active slot has added its prefixes.
  LX5_CP_SortPrefixGrp(record);
}

LX5STATUS _LX5_CS_BuildSpellings(LX5CPEngineRecord *record) {
  if (LX5_CS_BuildCandidates(record) == 0) {
    record->spellingLength = 0;
    return LX5_ERR_INPUT_INVALID;
  }
  ValidateBuild(record);
  (void)LX5_CP_SegmentationToSpell(record);

  _LX5_CS_CollectPrefixes(record);

  // Cleared before the tone check, so toneless input doesn't keep the suffixes of an earlier one.
  LX5_CS_ClearSuffixBuf(record);
  if (record->toneCount == 0) return LX5_OK;
  for (u8 position = 0; position < record->activeSlotCount; ++position) {
    LX5_CS_PhrasalSuffix(record, position);
  }
  // The suffix the user chose stays active while the input it was chosen for stands.
  const LX5CSState &cs = record->cs;
  const LX5WordSymbInfo *info = record->symbInfo.get();
  // The symbol count stands for the input here: once it differs, the choice is not restored.
  if (cs.activeSuffixLength == 0 || cs.activeSuffixInputLength != info->symbCount) return LX5_OK;
  for (u16 j = 0; j < cs.suffixBuffer.entryCount; ++j) {
    LX5CPSpelling suffix;
    if (LX5_CS_GetSuffix(record, j, &suffix) != LX5_OK) break;
    // Matched by its text, since the suffix may have another index after being collected again.
    if (suffix.length == cs.activeSuffixLength &&
        memcmp(suffix.codes, cs.activeSuffixSpelling, suffix.length) == 0) {
      (void)LX5CPSetActiveSuffix(record, (u8)j);
      break;
    }
  }
  return LX5_OK;
}

LX5STATUS LX5_CP_BuildSBISpellings(LX5CPEngineRecord *record) {
  if (record->cs.marker != LX5InitMarker) return LX5_ERR_NOT_INITIALISED;
  LX5WordSymbInfo *info = record->symbInfo.get();
  if (info == nullptr || info->symbCount > kMaxLattice) return LX5_ERR_INPUT_INVALID;
  LX5STATUS status = LX5_ERR_INPUT_INVALID;
  u8 u = LX5_CP_SelectionHistUnselectedStart(&record->selections);
  u8 count = SymbolCount(info);
  u8 unselected = count > u ? (u8)(count - u) : 0;
  // The tone count is set by the second check, so it is current before the double pinyin test and
  // the build read it.
  if (_LX5_CS_InputIsPhonetic(info->symbs + u, unselected) &&
      LX5_CP_IsValidWSITone(info, &record->toneCount)) {
    bool tonedDoublePinyin =
        record->inputMode == LX5CPModeDoublePinyin && record->toneCount != 0;
    if (!tonedDoublePinyin) status = _LX5_CS_BuildSpellings(record);
  }
  // Runs whether the build worked or not, so phrases of an earlier input don't remain; only the
  // two early returns leave the list alone.
  LX5_CP_SelListClear(&record->phraseList);
  return status;
}
