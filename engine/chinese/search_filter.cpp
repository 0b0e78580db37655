// The tests a phrase search applies: an id against a syllable entry (with tones), the match
// level of a set of fully matched syllables, and the scoring through a search request.
#include <string.h>

#include "chinese/cp_ids.h"
#include "chinese/cp_search.h"
#include "chinese/methods/cs_internal.h"

namespace {

// Tests candidate ids against the typed syllables and hands phrases on to be scored. A search
// request holds capped copies of the spellings. Each id is checked against the ranges of its
// syllable entry, where ids from start up to partialStart match fully and those from there up to
// end match partly. The fully matched syllables, as bits, give one match level, and the request's
// kind picks the phonetic or the trace scorer. The functions keep no state between calls, and
// without a request no scoring is done and no spelling is set.
void CopySpelling(const LX5CPSpelling *from, LX5CPSpelling *to) {
  to->length = 0;
  if (from == nullptr) return;
  u8 length = from->length < LX5CPMaxSpelling ? from->length : (u8)LX5CPMaxSpelling;
  memcpy(to->codes, from->codes, length);
  to->length = length;
}

}  // namespace

// Both spellings are copied, so the request does not depend on the caller's, and a null one
// becomes empty. The kind is always phonetic here, with the trace fields cleared.
void _LX5_CP_InitSearchRequest(LX5CPSearchRequest *request, const LX5CPSpelling *spelling,
                               const LX5CPSpelling *internal, u8 wholeSpelling, u8 singleSyllable,
                               u8 wholeInput, u8 prefixGroup, u8 endsWithInitial, u8 aligned,
                               u32 prefixBonus, u8 corrections) {
  request->kind = LX5CPSearchPhonetic;
  CopySpelling(spelling, &request->spelling);
  CopySpelling(internal, &request->internal);
  request->wholeSpelling = wholeSpelling;
  request->singleSyllable = singleSyllable;
  request->wholeInput = wholeInput;
  request->prefixGroup = prefixGroup;
  request->endsWithInitial = endsWithInitial;
  request->aligned = aligned;
  request->prefixBonus = prefixBonus;
  request->corrections = corrections;
  request->traceWord = nullptr;
  request->traceIndex = 0;
}

// Answers 2 for a full match, 1 for a partial one and 0 for none. For a range with start 100,
// partialStart 110 and end 130, id 105 gives 2 and id 115 gives 1. If tones are wanted, id 115
// gives 0, and id 105 needs a matching tone, which is the only case that writes toneMatch.
u8 LX5_CP_FilterID(const LX5CPLdbSlot *slot, const LX5CPSyllableEntry *entry, u8 wantedTones,
                   u8 *toneMatch, u16 id) {
  u8 best = 0;
  for (u8 r = 0; r < _LX5_CP_RangeCount(entry); ++r) {
    const LX5CPIdRange &range = entry->ranges[r];
    if (id < range.start || id >= range.end) continue;
    if (id < range.partialStart) {
      if (wantedTones == 0) return 2;
      u8 tone = LX5_CP_GetBestToneMatch(wantedTones, LX5_CP_LookupTone(slot, id));
      if (tone == 0) continue;
      if (toneMatch != nullptr) *toneMatch = tone;
      return 2;
    }
    if (wantedTones == 0) best = 1;
  }
  return best;
}

// With 3 syllables the full mask is 7: bits 7 give level 3, bits 4 or 5 give 2 because the last
// syllable matched, bits 3 give 1, and no bits give 0.
u8 LX5_CP_FindMatchLevel(u32 fullMatchBits, u8 syllableCount) {
  if (syllableCount != 0 && syllableCount <= 32) {
    // Shifting a 32-bit value by 32 is undefined, so that mask is written out.
    u32 all = syllableCount == 32 ? 0xFFFFFFFFu : (1u << syllableCount) - 1;
    if (fullMatchBits == all) return 3;
    if (fullMatchBits & (1u << (syllableCount - 1))) return 2;
  }
  return fullMatchBits != 0 ? 1 : 0;
}

void _LX5_CP_FilterSylBounds(const LX5CPSyllableEntry *entry, u16 *lowest, u16 *highest) {
  *lowest = 0xFFFF;
  *highest = 0;
  // The highest bound is exclusive, like the end of a range. An entry without ranges leaves 0xFFFF
  // and 0, between which no id lies.
  for (u8 r = 0; r < _LX5_CP_RangeCount(entry); ++r) {
    if (entry->ranges[r].start < *lowest) *lowest = entry->ranges[r].start;
    if (entry->ranges[r].end > *highest) *highest = entry->ranges[r].end;
  }
}

bool _LX5_CP_FilterTailIds(const LX5CPLdbSlot *slot, const LX5CPSyllableFilter *filter,
                           const u16 *ids, u8 count, const u8 *tones, u8 *toneMatch) {
  // Starts at the third syllable, so the first two ids are for the caller to test. A partial match
  // passes, as only 0 rejects.
  for (u8 k = 2; k < count && k < LX5CPFilterSyllables; ++k) {
    u8 wanted = tones != nullptr ? tones[k] : 0;
    if (LX5_CP_FilterID(slot, &filter->entries[k], wanted, toneMatch + k, ids[k]) == 0) {
      return false;
    }
  }
  return true;
}

u16 LX5_CP_EncodeFreq(LX5CPEngineRecord *record, const LX5CPSyllableFilter *filter,
                      const LX5CPSearchRequest *request, const u16 *ids, u8 length, u16 frequency,
                      bool context, bool fromUdb, bool *skip) {
  *skip = false;
  // Without a request the stored frequency is the score and nothing is skipped.
  if (request == nullptr) return frequency;
  if (request->kind == LX5CPSearchPhonetic) {
    return LX5_CP_SBI_ScorePhrase(record, filter, request, ids, length, frequency, context, fromUdb,
                                  skip);
  }
  return LX5_CP_Trace_ScorePhrase(record, filter, request, ids, length, frequency, context, fromUdb,
                                  skip);
}

void _LX5_CP_SetItemSpelling(const LX5CPEngineRecord *record, const LX5CPSearchRequest *request,
                             const u8 *tones, const u8 *toneMatch, u8 syllables,
                             LX5CPPhraseItem *item) {
  if (request == nullptr || request->spelling.length == 0) return;
  u8 resolved[LX5CPMaxSpelling];
  const u8 *codes = resolved;
  u8 length = 0;
  if (record->inputMode == LX5CPModeDoublePinyin) {
    codes = request->internal.codes;
    length = request->internal.length;
  } else {
    length = request->spelling.length;
    if (length > LX5CPMaxSpelling) length = LX5CPMaxSpelling;
    // The resolved buffer is filled only when there are tones; otherwise codes points straight
    // into the request.
    if (tones != nullptr) {
      LX5_CP_ApplyToneMatch(request->spelling.codes, length, toneMatch, syllables, resolved);
    } else {
      codes = request->spelling.codes;
    }
  }
  if (length > LX5CPItemSpelling) length = LX5CPItemSpelling;
  memcpy(item->spelling, codes, length);
  item->spellingLength = length;
}
