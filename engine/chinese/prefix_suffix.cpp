// Prefix groups and suffixes for the host: the phrasal prefixes grouped by their first
// syllable, a group made the fixed leading segment, and a suffix locked onto toned input.
#include <string.h>

#include "chinese/cp_internal.h"
#include "chinese/cp_spelling.h"
#include "chinese/methods/cs_matching.h"

namespace {

// Groups the phrasal prefixes by their first syllable, lets the host make a group the condition of
// the segmentation, and lets it lock a suffix onto the input after the last tone.
// LX5_CP_SortPrefixGrp fills the record's group array, its count and the active group; the prefix
// calls work from these, so an index from the host holds only until the next sort. Input with a
// trace takes a path of its own in the prefix calls and offers no suffixes. Where a call sets the
// condition or rebuilds the candidates, it does so between LX5_CP_NarrowAlternatives and
// LX5_CP_RestoreAlternatives.
const u8 kMaxGroups = LX5CPNoIndex;  // the group count is a byte and 255 means none

// Each mode has its own class of start codes; a mode other than bpmf and double pinyin falls
// through to the pinyin test.
bool IsSyllableStartCode(u32 mode, u8 c) {
  if (mode == LX5CPModeBpmf) return LX5_CP_IsBpmfStart(c);
  if (mode == LX5CPModeDoublePinyin) return LX5_CP_IsDpInitial(c);
  return LX5_CP_IsPinyinStart(c);
}

// A prefix symbol as a public unit: pinyin letters as they are, bpmf and double pinyin in
// their public ranges, anything else 0.
u16 PrefixUnit(u8 c) {
  // No mode is passed in, so the class of the code alone picks the unit, and the order of the
  // tests would settle a code that two classes claim.
  if (LX5_CP_IsPinyinStart(c) || LX5_CP_IsPinyinLetter(c)) return c;
  // The offset within the class is kept, so the third bpmf start becomes LX5CPUnitBpmfStart + 2.
  if (LX5_CP_IsBpmfStart(c)) return (u16)(LX5CPUnitBpmfStart + (c - LX5CPSymbBpmfStartFirst));
  if (LX5_CP_IsBpmfLetter(c)) return (u16)(LX5CPUnitBpmf + (c - LX5CPSymbBpmfFirst));
  if (LX5_CP_IsDpInitial(c) || LX5_CP_IsDpFinal(c)) return (u16)(LX5CPUnitDpBase + c);
  return 0;
}

// A suffix symbol as the character its input symbol is locked to.
u16 SuffixUnit(u32 mode, u8 c) {
  // Only bpmf codes move to the public ranges. Codes of the other modes, and a code in neither
  // bpmf class, are locked as they are.
  if (mode == LX5CPModeBpmf) {
    if (LX5_CP_IsBpmfStart(c)) return (u16)(LX5CPUnitBpmfStart + (c - LX5CPSymbBpmfStartFirst));
    if (LX5_CP_IsBpmfLetter(c)) return (u16)(LX5CPUnitBpmf + (c - LX5CPSymbBpmfFirst));
  }
  return c;
}

// The spelling length a group keeps: in double pinyin that of the pinyin form.
u16 GroupSpellingLength(const LX5CPEngineRecord *record, const LX5CSPrefix &prefix) {
  // Measuring the pinyin form makes double pinyin groups sort as pinyin ones do: two keys that
  // spell a five-letter syllable count as 5.
  if (record->inputMode != LX5CPModeDoublePinyin) return prefix.length;
  LX5CPSpelling internal;
  internal.length = prefix.length;
  memcpy(internal.codes, prefix.spelling, prefix.length);
  LX5CPSpelling pinyin;
  // A spelling that does not convert keeps its length in keys, so the group is still listed.
  if (!LX5_CP_DoublePinyinInternalSpellToPinyinSpell(&internal, &pinyin)) return prefix.length;
  return pinyin.length;
}

// The prefix is the condition's spelling, or one of the two has an apostrophe more at its end.
bool SameSpelling(const LX5CSPrefix &a, const LX5CSPrefix &b) {
  const LX5CSPrefix &shorter = a.length <= b.length ? a : b;
  const LX5CSPrefix &longer = a.length <= b.length ? b : a;
  if (memcmp(shorter.spelling, longer.spelling, shorter.length) != 0) return false;
  if (longer.length == shorter.length) return true;
  // Two codes match three only if the first two agree and the third is the apostrophe; a
  // difference of two or more codes never matches.
  return longer.length == shorter.length + 1 &&
         longer.spelling[shorter.length] == LX5CPSymbApostrophe;
}

// The checks every call makes: the record, then the list's staleness (34, 24).
LX5STATUS CheckCall(const LX5CPEngineRecord *record) {
  // The record may be null or uninitialised until this check passes, so nothing may be read from
  // it earlier.
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  return LX5_CP_CheckListStale(record);
}

// The count functions answer 0 for a bad record or a stale list (a pending trace aside).
bool CountReadable(const LX5CPEngineRecord *record) {
  if (_LX5_CP_CheckRecordFull(record) != LX5_OK) return false;
  LX5STATUS status = LX5_CP_CheckListStale(record);
  // LX5_ERR_REBUILD_FIRST still lets a count be read, while CheckCall hands it to the host as an
  // error. A count can therefore be nonzero when the matching get call refuses.
  return status == LX5_OK || status == LX5_ERR_REBUILD_FIRST;
}

bool IsTrace(const LX5CPEngineRecord *record) { return LX5_CP_InputContainsTrace(record); }

// The unselected input after its last tone symbol: its first symbol and count; false when
// everything is selected or the input ends in a tone.
bool SuffixRegion(const LX5CPEngineRecord *record, u8 *first, u8 *count) {
  const LX5WordSymbInfo *info = record->symbInfo.get();
  u8 total = info->symbCount < LX5MaxSymbs ? info->symbCount : (u8)LX5MaxSymbs;
  u8 u = LX5_CP_SelectionHistUnselectedStart(&record->selections);
  // The first test also guards the index: u < total means there is at least one symbol to look at.
  if (u >= total || _LX5_CS_IsToneSymb(info->symbs[total - 1])) return false;
  u8 s = u;
  // The scan runs backwards to find the last tone. With 6 symbols, 1 of them selected and a tone
  // at index 3, the region starts at 4 and holds 2 symbols; without a tone it starts at u. As the
  // last symbol is no tone, the count is at least 1.
  for (u8 p = total; p > u; --p) {
    if (_LX5_CS_IsToneSymb(info->symbs[p - 1])) {
      s = p;
      break;
    }
  }
  *first = s;
  *count = (u8)(total - s);
  return true;
}

// LX5CPSetActiveSuffix writes the remembered and the active copy together, so both are emptied
// together; resetting the lengths is enough and the codes stay behind.
void ForgetSuffix(LX5CPEngineRecord *record) {
  record->rememberedSuffix.spellingLength = 0;
  record->rememberedSuffix.inputLength = 0;
  record->cs.activeSuffixLength = 0;
  record->cs.activeSuffixInputLength = 0;
}

}  // namespace

// Works in three passes over the current prefix list: open the groups and count their members,
// sort them, then find the group that equals the condition. The active group and the count are
// reset first, so an early end leaves no old values.
void LX5_CP_SortPrefixGrp(LX5CPEngineRecord *record) {
  record->activePrefixGroup = LX5CPNoIndex;
  record->prefixGroupCount = 0;
  u16 n = LX5_CS_GetPrefixCount(record);
  // A prefix opens at most one group, so capping the prefixes read also keeps the groups inside
  // their array.
  if (n > LX5CPPrefixGroups) n = LX5CPPrefixGroups;
  LX5CPPrefixGroup *groups = record->prefixGroups;
  u8 count = 0;
  for (u16 i = 0; i < n; ++i) {
    LX5CSPrefix prefix;
    if (LX5_CS_GetPrefix(record, i, &prefix) != LX5_OK) break;
    u8 starts = 0;
    // Counting stops at two starts, since only one syllable or more than one matters.
    for (u8 k = 0; k < prefix.length && starts < 2; ++k) {
      if (IsSyllableStartCode(record->inputMode, prefix.spelling[k])) ++starts;
    }
    // A longer prefix is counted to the group opened last, so the list must give a one-syllable
    // prefix ahead of its longer ones. In the order A, AB, AC, D, group A gets 3 members and D
    // gets 1. Longer prefixes ahead of the first group are dropped.
    if (starts >= 2) {
      if (count != 0) ++groups[count - 1].memberCount;
      continue;
    }
    // The highest group index is thus 254, and LX5CPNoIndex stays free. The loop goes on, because
    // later longer prefixes still count as members.
    if (count == kMaxGroups) continue;
    LX5CPPrefixGroup &group = groups[count];
    // This is the order of discovery. It moves with the group in the sort, so it may later differ
    // from the group's position.
    group.groupNumber = count;
    group.firstPrefix = i;
    group.spellingLength = GroupSpellingLength(record, prefix);
    group.memberCount = 1;
    group.sortValue = (u32)(prefix.score + prefix.logScore);
    ++count;
  }
  // Longer first spellings first, then the higher sort value; equal groups keep their order.
  for (u8 i = 1; i < count; ++i) {
    // An insertion sort: groups with length and value (2, 9), (3, 1), (3, 5) end as (3, 5), (3,
    // 1), (2, 9). The strict comparisons stop at an equal group.
    LX5CPPrefixGroup moving = groups[i];
    u8 j = i;
    while (j > 0 && (groups[j - 1].spellingLength < moving.spellingLength ||
                     (groups[j - 1].spellingLength == moving.spellingLength &&
                      groups[j - 1].sortValue < moving.sortValue))) {
      groups[j] = groups[j - 1];
      --j;
    }
    groups[j] = moving;
  }
  // The count is stored before the condition is read, because having no condition ends the
  // function with the groups still valid.
  record->prefixGroupCount = count;

  LX5CSPrefix condition;
  if (LX5_CS_GetCondition(record, &condition) != LX5_OK) return;
  for (u8 g = 0; g < count; ++g) {
    LX5CSPrefix prefix;
    if (LX5_CS_GetPrefix(record, groups[g].firstPrefix, &prefix) != LX5_OK) continue;
    // The search runs over the sorted groups, so the index found is the one the host uses.
    if (SameSpelling(prefix, condition)) {
      record->activePrefixGroup = g;
      return;
    }
  }
}

u8 LX5CPGetPrefixCount(LX5CPEngineRecord *record) {
  // With a nonzero toneCount the answer is 0, and the calls that test an index against this count
  // then refuse every index with LX5_ERR_RANGE.
  if (!CountReadable(record) || !_LX5_CP_IsPhoneticMode(record) || record->toneCount != 0) {
    return 0;
  }
  if (IsTrace(record)) return LX5_CP_Trace_GetPrefixCount(record);
  return record->prefixGroupCount;
}

LX5STATUS LX5CPGetPrefix(LX5CPEngineRecord *record, u8 index, LX5CPSpell *spell) {
  LX5STATUS status = CheckCall(record);
  if (status != LX5_OK) return status;
  if (spell == nullptr) return LX5_ERR_PARAM;
  if (!_LX5_CP_IsPhoneticMode(record)) return LX5_ERR_MODE;
  // The count already follows the trace path for trace input, so this bound serves both branches
  // below.
  if (index >= LX5CPGetPrefixCount(record)) return LX5_ERR_RANGE;
  if (IsTrace(record)) return LX5_CP_Trace_GetPrefix(record, index, spell);
  LX5CSPrefix prefix;
  // The index counts sorted groups; firstPrefix leads back to the place in the prefix list.
  status = LX5_CS_GetPrefix(record, record->prefixGroups[index].firstPrefix, &prefix);
  if (status != LX5_OK) return LX5_ERR_MODE;
  for (u8 i = 0; i < prefix.length; ++i) spell->units[i] = PrefixUnit(prefix.spelling[i]);
  spell->length = prefix.length;
  return LX5_OK;
}

LX5STATUS LX5CPGetActivePrefixIndex(LX5CPEngineRecord *record, u8 *index) {
  LX5STATUS status = CheckCall(record);
  if (status != LX5_OK) return status;
  if (!_LX5_CP_IsPhoneticMode(record)) return LX5_ERR_MODE;
  if (index == nullptr) return LX5_ERR_PARAM;
  *index = LX5CPNoIndex;
  // LX5_ERR_FAIL means there are no groups at all, LX5_ERR_INPUT_EMPTY below that there are groups
  // but none is active. In both cases the index reads LX5CPNoIndex.
  if (LX5CPGetPrefixCount(record) == 0) return LX5_ERR_FAIL;
  if (IsTrace(record)) return LX5_CP_Trace_GetActivePrefixIndex(record, index);
  if (record->activePrefixGroup == LX5CPNoIndex) return LX5_ERR_INPUT_EMPTY;
  *index = record->activePrefixGroup;
  return LX5_OK;
}

LX5STATUS LX5CPSetActivePrefix(LX5CPEngineRecord *record, u8 index) {
  LX5STATUS status = CheckCall(record);
  if (status != LX5_OK) return status;
  if (!_LX5_CP_IsPhoneticMode(record)) return LX5_ERR_MODE;
  if (index >= LX5CPGetPrefixCount(record)) return LX5_ERR_RANGE;
  if (IsTrace(record)) return LX5_CP_Trace_SetActivePrefix(record, index);
  LX5CSPrefix prefix;
  if (LX5_CS_GetPrefix(record, record->prefixGroups[index].firstPrefix, &prefix) != LX5_OK) {
    return LX5_ERR_MODE;
  }
  LX5CPNarrowedAlts narrowed;
  LX5_CP_NarrowAlternatives(record, &narrowed);
  status = LX5_CS_SetCondition(record, prefix.spelling, prefix.length, prefix.score,
                               prefix.logScore);
  // Only an accepted condition renews the spelling, marks the group and drops the phrases listed
  // for the former segmentation; after a failure all three stay as they were.
  if (status == LX5_OK) {
    (void)LX5_CP_SegmentationToSpell(record);
    record->activePrefixGroup = index;
    LX5_CP_SelListClear(&record->phraseList);
  }
  // Runs after a failure too, which is why the status is returned only afterwards.
  LX5_CP_RestoreAlternatives(record, &narrowed);
  return status == LX5_ERR_NOT_INITIALISED ? LX5_ERR_MODE : status;
}

LX5STATUS LX5CPClearActivePrefix(LX5CPEngineRecord *record) {
  LX5STATUS status = CheckCall(record);
  if (status != LX5_OK) return status;
  if (!_LX5_CP_IsPhoneticMode(record)) return LX5_ERR_MODE;
  if (IsTrace(record)) return LX5_CP_Trace_ClearActivePrefix(record);
  LX5CPNarrowedAlts narrowed;
  LX5_CP_NarrowAlternatives(record, &narrowed);
  // A null spelling of length 0 removes the condition.
  status = LX5_CS_SetCondition(record, nullptr, 0, 0, 0);
  // This status counts as success: the prefixes are collected again, but the spelling and the
  // phrase list stay. LX5_ERR_PHRASE_INVALID renews all three and is still returned.
  if (status == LX5_ERR_REBUILD_FIRST) {
    _LX5_CS_CollectPrefixes(record);
    status = LX5_OK;
  } else if (status == LX5_OK || status == LX5_ERR_PHRASE_INVALID) {
    (void)LX5_CP_SegmentationToSpell(record);
    LX5_CP_SelListClear(&record->phraseList);
    _LX5_CS_CollectPrefixes(record);
  } else if (status == LX5_ERR_NOT_INITIALISED) {
    status = LX5_ERR_MODE;
  }
  LX5_CP_RestoreAlternatives(record, &narrowed);
  return status;
}

u8 LX5CPGetSuffixCount(LX5CPEngineRecord *record) {
  if (!CountReadable(record) || !_LX5_CP_IsPhoneticMode(record) || IsTrace(record)) return 0;
  u16 count = record->cs.suffixBuffer.entryCount;
  // The count stops at 255, so the highest index a caller can pass is 254 and LX5CPNoIndex never
  // names a suffix.
  return count < LX5CPNoIndex ? (u8)count : (u8)LX5CPNoIndex;
}

LX5STATUS LX5CPGetSuffix(LX5CPEngineRecord *record, u8 index, LX5CPSpell *spell) {
  LX5STATUS status = CheckCall(record);
  if (status != LX5_OK) return status;
  if (spell == nullptr) return LX5_ERR_PARAM;
  if (!_LX5_CP_IsPhoneticMode(record)) return LX5_ERR_MODE;
  if (index >= LX5CPGetSuffixCount(record)) return LX5_ERR_RANGE;
  if (IsTrace(record)) return LX5_ERR_MODE;
  LX5CPSpelling suffix;
  if (LX5_CS_GetSuffix(record, index, &suffix) != LX5_OK) return LX5_ERR_MODE;
  for (u8 i = 0; i < suffix.length; ++i) {
    spell->units[i] = LX5_CP_InternalSpellCodeToExternal(record, suffix.codes[i]);
  }
  spell->length = suffix.length;
  return LX5_OK;
}

LX5STATUS LX5CPGetActiveSuffixIndex(LX5CPEngineRecord *record, u8 *index) {
  LX5STATUS status = CheckCall(record);
  if (status != LX5_OK) return status;
  if (!_LX5_CP_IsPhoneticMode(record) || IsTrace(record)) return LX5_ERR_MODE;
  if (index == nullptr) return LX5_ERR_PARAM;
  *index = LX5CPNoIndex;
  if (LX5CPGetSuffixCount(record) == 0) return LX5_ERR_FAIL;
  if (record->activeSuffix == LX5CPNoIndex) return LX5_ERR_INPUT_EMPTY;
  *index = record->activeSuffix;
  return LX5_OK;
}

// Writes the suffix codes to three places: the locks of the input symbols, the two remembered
// copies, and the tail of the spelling. The candidates are rebuilt only if a lock really changed.
LX5STATUS LX5CPSetActiveSuffix(LX5CPEngineRecord *record, u8 index) {
  LX5STATUS status = CheckCall(record);
  if (status != LX5_OK) return status;
  if (!_LX5_CP_IsPhoneticMode(record)) return LX5_ERR_MODE;
  if (index >= LX5CPGetSuffixCount(record)) return LX5_ERR_RANGE;
  if (IsTrace(record)) return LX5_ERR_MODE;
  LX5CPSpelling suffix;
  if (LX5_CS_GetSuffix(record, index, &suffix) != LX5_OK) return LX5_ERR_MODE;
  u8 first = 0;
  u8 m = 0;
  // Having nothing to lock is no error; the record is left as it was.
  if (!SuffixRegion(record, &first, &m)) return LX5_OK;
  // A suffix longer than the region locks only its first m codes, and a shorter one leaves the end
  // of the region alone.
  if (m > suffix.length) m = suffix.length;
  // The codes go over the last m places of the spelling: with a length of 7 and m of 2, places 5
  // and 6.
  u8 offset = record->spellingLength > m ? (u8)(record->spellingLength - m) : 0;

  LX5WordSymbInfo *info = record->symbInfo.get();
  LX5CPRememberedSuffix &remembered = record->rememberedSuffix;
  LX5CSState &cs = record->cs;
  bool changed = false;
  for (u8 p = 0; p < m; ++p) {
    u8 code = suffix.codes[p];
    LX5Symb &symb = info->symbs[first + p];
    u16 unit = SuffixUnit(record->inputMode, code);
    if (symb.lockedChar != unit) {
      symb.lockedChar = unit;
      record->changeFlags.symbLocked[first + p] = 1;
      record->changeFlags.listRebuild = 1;
      changed = true;
    }
    if (p < LX5CSSuffixSpelling) {
      remembered.symbols[p] = code;
      cs.activeSuffixSpelling[p] = code;
    }
    if (offset + p < LX5CPMaxSpelling) record->spelling[offset + p] = code;
  }
  u8 kept = suffix.length < LX5CSSuffixSpelling ? suffix.length : (u8)LX5CSSuffixSpelling;
  remembered.spellingLength = kept;
  remembered.inputLength = info->symbCount;
  cs.activeSuffixLength = kept;
  cs.activeSuffixInputLength = info->symbCount;
  record->activeSuffix = index;
  LX5_CP_SelListClear(&record->phraseList);
  // With the same locks in place the candidates still fit, so choosing the same suffix again costs
  // no rebuild.
  if (!changed) return LX5_OK;

  LX5CPNarrowedAlts narrowed;
  LX5_CP_NarrowAlternatives(record, &narrowed);
  if (LX5_CS_BuildCandidates(record) != 0) {
    ValidateBuild(record);
    (void)LX5_CP_SegmentationToSpell(record);
    // The spelling was just derived again and its length may differ, so the place is worked out
    // afresh and the suffix codes are written over the tail once more.
    u8 at = record->spellingLength > m ? (u8)(record->spellingLength - m) : 0;
    for (u8 p = 0; p < m && at + p < LX5CPMaxSpelling; ++p) record->spelling[at + p] = suffix.codes[p];
  }
  LX5_CP_RestoreAlternatives(record, &narrowed);
  return LX5_OK;
}

LX5STATUS LX5CPClearActiveSuffix(LX5CPEngineRecord *record) {
  LX5STATUS status = CheckCall(record);
  if (status != LX5_OK) return status;
  if (!_LX5_CP_IsPhoneticMode(record) || IsTrace(record)) return LX5_ERR_MODE;
  u8 first = 0;
  u8 m = 0;
  if (!SuffixRegion(record, &first, &m)) return LX5_OK;
  LX5WordSymbInfo *info = record->symbInfo.get();
  // The whole region is unlocked, not only as many symbols as the suffix had.
  for (u8 p = 0; p < m; ++p) {
    LX5Symb &symb = info->symbs[first + p];
    // Symbols without a lock are passed over, so the change flags mark real changes only.
    if (symb.lockedChar == 0 && symb.lockEnd == 0) continue;
    symb.lockedChar = 0;
    symb.lockEnd = 0;
    record->changeFlags.symbLocked[first + p] = 1;
    // Unlike LX5CPSetActiveSuffix, this call only flags the rebuild and does not run it.
    record->changeFlags.listRebuild = 1;
  }
  ForgetSuffix(record);
  return LX5_OK;
}
