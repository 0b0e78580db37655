// The learned model's share of a selection: tentatively learned words that the list showed
// as whole, uncorrected words and the user passed over lose standing and are forgotten.
#include "aw/sellst_rules.h"
#include "userdata/dlm_store.h"
#include "userdata/ud_internal.h"

namespace {

// Edited or completed entries say little about the word as typed, so only a tentative entry shown
// in full counts, with a length that a record can hold.
bool passedOver(const SelLstWord *entry) {
  return entry->bDlmTentative && !entry->bHasEdits && entry->info.wCompletionLen == 0 &&
         entry->info.wWordLen != 0 && entry->info.wWordLen <= DlmMaxWordLength;
}

// Only a record with a count of at most 1, a tentative class, no integrator category and a
// language now in use may lose standing. The text comparison comes last, after the cheaper field
// tests.
bool demotable(const LX5AWEngineState *state, const u8 *image, u32 position, u32 folded,
               const SelLstWord *entry) {
  const u16 frequency = _LX5AWDLMWordField16(image, position, DlmWordFrequency);
  const i8 wordClass = _LX5AWDLMWordClassAt(image, position);
  const u16 category = _LX5AWDLMWordField16(image, position, DlmWordCategory);
  const u16 language = _LX5AWDLMWordField16(image, position, DlmWordLanguage);
  const bool current = language == DlmAnyLanguage || language == (u16)state->dwPrimaryLdb ||
                       ((state->dwSecondaryLdb & 0xFF) != 0 &&
                        language == (u16)state->dwSecondaryLdb);
  return frequency <= 1 && wordClass >= DlmClassTentativeLast && wordClass <= -1 &&
         category < DlmFirstIntegratorCategory && current &&
         _LX5AWDLMRecordHoldsWord(image, position, folded, entry->info.wUnits,
                                  entry->info.wWordLen, 0, state->dwPrimaryLdb);
}

}  // namespace

void _LX5AWDLMSelLstSelWord(LX5AWHandle *handle, u8 chosenPosition) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr) return;
  LX5AWEngineState *state = handle->pState;
  bool changed = false;
  bool removed = false;
  for (u32 p = 0; p < _LX5AWSelLstCount(state); ++p) {
    const SelLstWord *entry = _LX5AWSelLstEntryAt(state, p);
    if (p == chosenPosition || !passedOver(entry)) continue;
    const u32 folded = _LX5AWDLMHashWordFolded(entry->info.wUnits, entry->info.wWordLen);
    // The whole table is walked for each entry, since several records may hold the same word.
    for (u32 position = 0; position < _LX5AWDLMWordCount(image) && position < DlmWordCapacity;) {
      if (!demotable(state, image, position, folded, entry)) {
        ++position;
        continue;
      }
      // Set even if the record survives with a lower standing, so the change counter also rises
      // without a removal.
      changed = true;
      const u16 before = _LX5AWDLMWordCount(image);
      const u8 gone =
          _LX5AWDLMDecayTentativeWord(handle, _LX5AWDLMWordField16(image, position, DlmWordSlot));
      // A removal moves another record into this position, which is looked at next.
      if (gone && _LX5AWDLMWordCount(image) < before) {
        removed = true;
      } else {
        ++position;
      }
    }
  }
  // Contexts are checked once, after all entries, and only if a record has gone.
  if (removed) _LX5AWDLMCheckAllContexts(handle);
  if (changed) _LX5AWDLMRaiseChangeCounter(image);
}
