// The phrase search by spelling over the user phrase stores and every slot: adding what it
// finds to a list, or only telling how well the best phrase reads the spelling.
#include "chinese/cp_search.h"
#include "chinese/methods/cs_internal.h"

namespace {

// Partial syllables anywhere in the spelling: without tones, for trace input or while
// partial spelling is on in pinyin or bpmf; never in double pinyin.
bool PartialEverywhere(const LX5CPEngineRecord *record, bool toned) {
  if (toned) return false;
  u32 mode = record->inputMode;
  u8 switches = record->featureSwitches;
  if (mode == LX5CPModeDoublePinyin) return false;
  if (LX5_CP_InputContainsTrace(record)) return true;
  if (mode == LX5CPModeBpmf) return (switches & LX5CPFeaturePartialSpellBpmf) != 0;
  return mode == LX5CPModePinyin && (switches & LX5CPFeaturePartialSpell) != 0;
}

// With a validation result nothing is added: it receives the best of 0 (nothing), 1 (only
// partial matches) and 2 (a full match), and the search stops at the first full match.
void SpellPhraseSearch(LX5CPEngineRecord *record, const u8 *spelling, u8 length,
                       const LX5CPSearchRequest *request, LX5CPPhraseList *list, bool longer,
                       bool partialLast, u8 *validation) {
  if (length == 0) return;
  u8 tones[LX5CPFilterSyllables] = {};
  bool toned = LX5_CP_GetSpellTones(spelling, length, tones, LX5CPFilterSyllables) != 0;
  const u8 *wanted = toned ? tones : nullptr;
  bool partial = PartialEverywhere(record, toned);
  for (u8 position = 0; position < record->activeSlotCount; ++position) {
    LX5CPSyllableFilter filter;
    if (!LX5_CP_SpellToFilter(record, spelling, length, position, partial, partialLast, &filter)) {
      continue;
    }
    filter.longerPhrases = longer ? 1 : 0;
    u8 probe = LX5CPProbeNone;
    u8 *found = validation != nullptr ? &probe : nullptr;
    if (position == 0) {
      LX5CPUdbDescriptor *stores[2] = {&record->udb, &record->mdb};
      for (LX5CPUdbDescriptor *store : stores) {
        LX5_CP_GetUdbPhrases(record, store, &filter, request, wanted, found, list);
        if (validation == nullptr) continue;
        if (probe > *validation) *validation = probe;
        if (*validation == LX5CPProbeFull) return;
      }
    }
    LX5_CP_GetLdbPhrases(record, &filter, request, wanted, found, list);
    if (validation == nullptr) continue;
    if (probe > *validation) *validation = probe;
    if (*validation == LX5CPProbeFull) return;
    if (probe != LX5CPProbeNone && filter.syllableCount == 1) return;
  }
}

}  // namespace

void LX5_CP_GetPhraseFromSpell(LX5CPEngineRecord *record, const LX5CPSearchRequest *request,
                               const u8 *spelling, u8 length, LX5CPPhraseList *list,
                               bool longerPhrases, bool partialLastSyllable) {
  SpellPhraseSearch(record, spelling, length, request, list, longerPhrases, partialLastSyllable,
                    nullptr);
}

u8 LX5_CP_ValidateToneSpell(LX5CPEngineRecord *record, const u8 *spelling, u8 length,
                            bool longerPhrases, bool partialLastSyllable) {
  u8 result = LX5CPProbeNone;
  SpellPhraseSearch(record, spelling, length, nullptr, nullptr, longerPhrases, partialLastSyllable,
                    &result);
  return result;
}
