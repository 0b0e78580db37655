// The segmentation lattice: per end position the best complete and partial reading of the
// input up to there, from every start position's walks joined to the readings before them.
#include <string.h>

#include "chinese/methods/cs_matching.h"
#include "chinese/methods/cs_walk.h"
#include "chinese/methods/sbi_trie.h"

namespace {

const i32 kJoinCost = 5673;
const u8 kUnset = 255;
const u8 kDelimiterRow = LX5CPSymbApostrophe;
const u8 kToneRow = 0x80;
const u8 kNoStart = 255;  // a slot whose walks never start

int64_t Sum(i32 score, i32 logScore) { return (int64_t)score + logScore; }

// A reading's score scaled by the priority type of the slot it came from.
int64_t ByPriority(int64_t score, u32 priorityType) {
  switch (priorityType) {
    case 1:
      return score * 130 / 100;
    case 2:
      return score * 115 / 100;
    case 4:
      return score * 85 / 100;
    case 5:
      return score * 70 / 100;
    default:
      return score;
  }
}

bool HoldsToneSet(const u8 *spelling, u8 length) {
  for (u8 i = 0; i < length; ++i) {
    if (LX5_CP_IsToneSet(spelling[i])) return true;
  }
  return false;
}

// The row entry of a typed boundary symbol, 0 for any other symbol.
u8 BoundaryRow(const LX5Symb &symb) {
  if (_LX5_CS_IsDelimiterSymb(symb)) return kDelimiterRow;
  if (_LX5_CS_IsToneSymb(symb)) return (u8)(kToneRow | (symb.lockedChar & LX5CPToneMask));
  return 0;
}

void ClearLists(LX5CSSlotLists lists) {
  lists.slot->kind = 0;
  lists.slot->completeCount = 0;
  lists.slot->partialCount = 0;
  lists.slot->capacity = 1;
  memset(lists.slot->latticeRow, kUnset, sizeof(lists.slot->latticeRow));
}

// The best single-phrase reading of the whole buffer: one syllable wins over several, then
// the larger sum, then fewer syllables.
void OfferWholeInput(LX5CPEngineRecord *record, const u8 *spelling, u8 length, i32 score,
                     i32 logScore) {
  LX5CSState &cs = record->cs;
  u8 n = _LX5_CS_SyllableStartCount(record->inputMode, spelling, length);
  int64_t stored = Sum(cs.wholeInputScore, cs.wholeInputLogScore);
  int64_t offered = Sum(score, logScore);
  bool replace = cs.wholeInputLength == 0 || (n == 1 && cs.wholeInputSyllables > 1) ||
                 stored < offered || (stored == offered && cs.wholeInputSyllables > n);
  if (!replace) return;
  u8 stripped[LX5CSWalkSpelling];
  u8 kept = _LX5_CS_StripSpelling(stripped, spelling,
                                  length < LX5CSWalkSpelling ? length : (u8)LX5CSWalkSpelling);
  if (kept >= LX5CSWholeInputSpelling) return;
  memcpy(cs.wholeInputSpelling, stripped, kept);
  cs.wholeInputSpelling[kept] = 0;
  cs.wholeInputLength = kept;
  cs.wholeInputSyllables = n;
  cs.wholeInputScore = score;
  cs.wholeInputLogScore = logScore;
}

// The earliest start position whose walks in this slot can still reach position i: its
// longest spelling counted back over the symbols that are no delimiter or tone.
u8 EarliestStart(const LX5CPLdbSlot *slot, const LX5Symb *first, u8 i) {
  if (slot->sbiMaxSpelling == 0) return kNoStart;
  u8 counted = 0;
  for (u8 p = (u8)(i + 1); p > 0; --p) {
    if (_LX5_CS_IsBoundarySymb(first[p - 1])) continue;
    if (++counted == slot->sbiMaxSpelling) return (u8)(p - 1);
  }
  return 0;
}

bool IsPinyinVowel(u8 c) {
  switch (c | 0x20) {  // either case
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
    case 'v':
      return true;
    default:
      return false;
  }
}

// Whether a pinyin reading holds a syllable without a vowel: an initial typed alone, or a
// reading of an initial alone such as the "n" of 嗯.
bool HoldsLoneInitial(const u8 *spelling, u8 length) {
  bool vowel = true;
  for (u8 i = 0; i < length; ++i) {
    u8 c = spelling[i];
    if ((c >= 'A' && c <= 'Z') || c == LX5CPSymbTilde) {
      if (!vowel) return true;
      vowel = c != LX5CPSymbTilde ? IsPinyinVowel(c) : true;
    } else if (IsPinyinVowel(c)) {
      vowel = true;
    }
  }
  return !vowel;
}

}  // namespace

LX5CSSlotLists _LX5_CS_LatticeSlot(LX5CSState *cs, u8 i) {
  return {&cs->segmentSlots[i], &cs->completeItems[i], &cs->partialItems[i]};
}

u32 _LX5_CS_LastSlotKind(const LX5CSState &cs) {
  if (cs.latticeLength == 0 || cs.latticeLength > LX5CSSegmentSlots) return 0;
  return cs.segmentSlots[cs.latticeLength - 1].kind;
}

void _LX5_CS_EmptyWholeInput(LX5CSState *cs) {
  cs->wholeInputLength = 0;
  cs->wholeInputSpelling[0] = 0;
}

bool _LX5_CS_SlotListUpdate(const LX5CPEngineRecord *record, LX5CSSlotLists lists, u32 kind,
                            u32 trieOffset, i32 score, i32 logScore, const u8 *spelling,
                            u8 length) {
  u8 stripped[256];
  u8 n = _LX5_CS_StripSpelling(stripped, spelling, length);
  // A reading longer than an item's spelling is refused rather than cut.
  if (n > LX5CPItemSpelling) return false;
  bool complete = kind == 2;
  LX5CSSegmentItem *item = complete ? lists.complete : lists.partial;
  u8 *count = complete ? &lists.slot->completeCount : &lists.slot->partialCount;
  if (*count != 0) {
    int64_t stored = Sum(item->score, item->logScore);
    int64_t offered = Sum(score, logScore);
    u32 mode = record->inputMode;
    bool fewerStarts = _LX5_CS_SyllableStartCount(mode, stripped, n) <
                       _LX5_CS_SyllableStartCount(mode, item->spelling, item->spellingLength);
    bool better = stored < offered || (stored == offered && fewerStarts);
    // In pinyin a reading of full syllables wins over one with a syllable left at its
    // initial, whatever their scores: the phrase that the unfinished syllable begins is
    // scored by the best phrase below it, so "ganche" would read GanC~He (干脆和) and
    // "guojin" GuoJi~N (国际嗯) rather than Gan~Che and Guo~Jin.
    if (mode == LX5CPModePinyin) {
      bool offeredLone = HoldsLoneInitial(stripped, n);
      if (offeredLone != HoldsLoneInitial(item->spelling, item->spellingLength)) {
        better = !offeredLone;
      }
    }
    if (!better) return false;
  }
  item->trieOffset = trieOffset;
  item->score = score;
  item->logScore = logScore;
  item->spellingLength = n;
  memcpy(item->spelling, stripped, n);
  *count = 1;
  return true;
}

void _LX5_CS_RecordSegment(const LX5CSWalk &walk, bool partial, bool complete, bool initialOnly,
                           u32 trieOffset, u32 score, const u8 *spelling, const u16 *weights,
                           u8 length, u8 startsLeft) {
  LX5CPEngineRecord *record = walk.record;
  bool first = (walk.flags & LX5CSWalkFirst) != 0;
  if (walk.segment.slot == nullptr) return;
  if (first && !_LX5_CS_ConditionMatches(record, spelling, length)) return;
  u32 kind = complete || initialOnly ? 2 : 1;
  if ((walk.flags & LX5CSWalkTones) != 0 && HoldsToneSet(spelling, length)) {
    u8 validated = LX5_CP_ValidateToneSpell(record, spelling, length, true, true);
    if (validated < kind) kind = validated;
  }
  int64_t d = score;
  if (kind == 2) {
    if (partial) {
      d = _LX5_CS_IsInitialsOnly(record->inputMode, spelling, length) ? 2 * d / 3 : d / 2;
    } else if (!complete) {
      d = 3 * d / 4;
    }
  } else if (kind == 1) {
    // A stored phrase of type 1 is offered whole or not at all.
    if ((walk.flags & LX5CSWalkUdbType1) != 0 && startsLeft > 0) return;
    d /= 2;
  }
  if (record->inputMode == LX5CPModeDoublePinyin && kind == 2 && !complete) kind = 1;
  if (kind == 0) return;

  i32 f = _LX5_CS_LogScore(record, weights, length);
  d = ByPriority(d, walk.slot->priorityType);
  if (d < 0) d = 0;
  _LX5_CS_SlotListUpdate(record, walk.segment, kind, trieOffset, (i32)d, f, spelling, length);
  if (first && kind == 2 && complete && !partial &&
      _LX5_CS_WholeInputExact(record, spelling, length)) {
    OfferWholeInput(record, spelling, length, (i32)d, f);
  }
  if (walk.segment.slot->kind < kind) walk.segment.slot->kind = kind;
}

void _LX5_CS_JoinSegments(LX5CPEngineRecord *record, u8 k, LX5CSSlotLists readings, u8 i) {
  LX5CSState &cs = record->cs;
  const LX5CSSegmentSlot &local = *readings.slot;
  if (local.completeCount == 0 && local.partialCount == 0) return;
  LX5CSSlotLists target = _LX5_CS_LatticeSlot(&cs, i);
  const LX5CSSegmentItem *ends[2] = {local.completeCount != 0 ? readings.complete : nullptr,
                                     local.partialCount != 0 ? readings.partial : nullptr};
  const u32 kinds[2] = {2, 1};
  if (k == 0) {
    for (u8 e = 0; e < 2; ++e) {
      const LX5CSSegmentItem *y = ends[e];
      if (y == nullptr) continue;
      _LX5_CS_SlotListUpdate(record, target, kinds[e], y->trieOffset, y->score, y->logScore,
                             y->spelling, y->spellingLength);
    }
    return;
  }
  // Only a complete reading before the start can be extended.
  if (cs.segmentSlots[k - 1].completeCount == 0) return;
  const LX5CSSegmentItem &x = cs.completeItems[k - 1];
  for (u8 e = 0; e < 2; ++e) {
    const LX5CSSegmentItem *y = ends[e];
    if (y == nullptr) continue;
    u8 joined[2 * LX5CSItemSpelling + 1];
    memcpy(joined, x.spelling, x.spellingLength);
    u8 n = x.spellingLength;
    joined[n++] = LX5CPSymbTilde;
    memcpy(joined + n, y->spelling, y->spellingLength);
    n = (u8)(n + y->spellingLength);
    _LX5_CS_SlotListUpdate(record, target, kinds[e], y->trieOffset, x.score + y->score - kJoinCost,
                           x.logScore + y->logScore, joined, n);
  }
}

void _LX5_CS_StartCandidateWalk(LX5CPEngineRecord *record, u8 position, u8 first, u8 count,
                                LX5CSSlotLists readings, bool firstPosition) {
  const LX5WordSymbInfo *info = record->symbInfo.get();
  if (count == 0 || _LX5_CS_IsBoundarySymb(info->symbs[first])) return;
  u32 flags = LX5CSWalkCandidate | _LX5_CS_InputFlags(record);
  if (firstPosition) flags |= LX5CSWalkFirst;
  _LX5_CS_WalkFromTop(record, position, first, count, flags, readings);
}

u8 _LX5_CS_BuildPosition(LX5CPEngineRecord *record, u8 s) {
  LX5CSState &cs = record->cs;
  const LX5WordSymbInfo *info = record->symbInfo.get();
  u8 i = cs.latticeLength;
  if (i >= LX5CSSegmentSlots) return 0;
  u8 u = LX5_CP_SelectionHistUnselectedStart(&record->selections);
  const LX5Symb *symbs = info->symbs;
  LX5CSSlotLists target = _LX5_CS_LatticeSlot(&cs, i);
  ClearLists(target);
  bool tones = record->toneCount != 0;
  bool join = true;

  if (_LX5_CS_IsDelimiterSymb(symbs[s])) {
    bool afterBoundary = s > 0 && _LX5_CS_IsBoundarySymb(symbs[s - 1]);
    if (afterBoundary || i == 0 || cs.segmentSlots[i - 1].kind == 0 || tones) {
      ++cs.latticeLength;
      _LX5_CS_EmptyWholeInput(&cs);
      return 0;
    }
    if (cs.segmentSlots[i - 1].kind == 2) {
      // The complete reading before the delimiter carries over it.
      cs.segmentSlots[i] = cs.segmentSlots[i - 1];
      cs.completeItems[i] = cs.completeItems[i - 1];
      cs.segmentSlots[i].partialCount = 0;
      if (record->inputMode != LX5CPModeDoublePinyin && _LX5_CP_PartialSpellActive(record)) {
        cs.segmentSlots[i].latticeRow[i] = kDelimiterRow;
        ++cs.latticeLength;
        return 1;
      }
      join = false;
    }
  }

  cs.wholeInputLength = 0;
  u8 earliest[LX5CPSlotCount];
  for (u8 j = 0; j < record->activeSlotCount; ++j) {
    earliest[j] = EarliestStart(_LX5_CP_Slot(record, j), symbs + u, i);
  }
  LX5CSSegmentSlot localSlot;
  LX5CSSegmentItem localComplete;
  LX5CSSegmentItem localPartial;
  LX5CSSlotLists local = {&localSlot, &localComplete, &localPartial};
  for (u8 k = 0; k <= i; ++k) {
    if (k > 0 && cs.segmentSlots[k - 1].kind == 0) continue;
    ClearLists(local);
    u8 first = (u8)(u + k);
    u8 count = (u8)(i - k + 1);
    _LX5_CS_SetSymbolWeightTotals(record->symbWeightTotals, symbs + first, count);
    (void)_LX5_CS_MineUdbSegments(record, &record->udb, first, count, local);
    (void)_LX5_CS_MineUdbSegments(record, &record->mdb, first, count, local);
    for (u8 j = 0; j < record->activeSlotCount; ++j) {
      if (k < earliest[j]) continue;
      _LX5_CS_StartCandidateWalk(record, j, first, count, local, k == 0);
      if (k == 0 && cs.wholeInputLength == 0) cs.wholeInputSpelling[0] = 0;
    }
    if (join && (k == 0 || (!_LX5_CS_IsToneSymb(symbs[first]) &&
                            cs.segmentSlots[k - 1].kind == 2))) {
      _LX5_CS_JoinSegments(record, k, local, i);
    }
    u8 boundary = BoundaryRow(symbs[first]);
    target.slot->latticeRow[k] = boundary != 0 ? boundary : (u8)localSlot.kind;
  }
  target.slot->kind = target.slot->completeCount != 0 ? 2 : target.slot->partialCount != 0 ? 1 : 0;
  ++cs.latticeLength;
  return 1;
}

void _LX5_CS_ExtendLattice(LX5CPEngineRecord *record, u8 from, u8 end) {
  LX5CSState &cs = record->cs;
  if (from < end) {
    for (u8 s = from; s < end; ++s) (void)_LX5_CS_BuildPosition(record, s);
    return;
  }
  // Nothing to build: a whole-input reading set aside stands again if it still covers the
  // input.
  if (cs.wholeInputLength != 0 || cs.wholeInputSpelling[0] == 0) return;
  const LX5WordSymbInfo *info = record->symbInfo.get();
  u8 length = (u8)strnlen((const char *)cs.wholeInputSpelling, LX5CSWholeInputSpelling - 1);
  u8 count = info->symbCount < LX5MaxSymbs ? info->symbCount : (u8)LX5MaxSymbs;
  u8 boundaries = 0;
  for (u8 s = 1; s < count; ++s) boundaries = (u8)(boundaries + _LX5_CS_IsBoundarySymb(info->symbs[s]));
  cs.wholeInputLength = length < count - boundaries ? 0 : length;
}

u32 _LX5_CS_RebuildLattice(LX5CPEngineRecord *record, bool full) {
  LX5CSState &cs = record->cs;
  const LX5WordSymbInfo *info = record->symbInfo.get();
  u8 u = LX5_CP_SelectionHistUnselectedStart(&record->selections);
  u8 previous = cs.latticeLength;
  cs.conditionLength = 0;
  cs.latticeLength = 0;
  u8 end = info->symbCount;
  if (!full && u + previous < end) end = (u8)(u + previous);
  _LX5_CS_ExtendLattice(record, u, end);
  return _LX5_CS_LastSlotKind(cs);
}

void _LX5_CS_ComputePhraseStarts(LX5CPEngineRecord *record) {
  LX5CSState &cs = record->cs;
  u8 *marks = cs.phraseStartMarks;
  memset(marks, kUnset, LX5CSSegmentSlots);
  u8 n = cs.latticeLength;
  if (n == 0 || n > LX5CSSegmentSlots) return;
  u8 row[LX5CSSegmentSlots];
  memcpy(row, cs.segmentSlots[n - 1].latticeRow, sizeof(row));
  for (u8 b = 0; b < n; ++b) {
    u8 v = row[b];
    bool boundary = v == kDelimiterRow || (v != kUnset && (v & kToneRow) != 0);
    marks[b] = v == 1 || v == 2 ? 1 : boundary ? v : 0;
  }
  if (n < 2) return;
  // A position from which a phrase reaches a later phrase start starts a chain too.
  for (u8 v = (u8)(n - 1); v > 0; --v) {
    if (row[v] == 0 || row[v] == kDelimiterRow || row[v] == kUnset) continue;
    const u8 *before = cs.segmentSlots[v - 1].latticeRow;
    for (u8 pos = 0; pos < v; ++pos) {
      if (marks[pos] != 1 && before[pos] == 2) {
        row[pos] = 2;
        marks[pos] = 1;
      }
    }
  }
}
