// The direct store: a word whose category, language and class are known is raised in place
// or added, a conflicting negative entry gives way, and category words keep to their share.
#include <string.h>

#include "core/lx5_text_classify.h"
#include "userdata/dlm_learn.h"

namespace {

// Category words (ids 256 and above) may fill half of the word table.
const u32 kMostCategoryWords = DlmWordCapacity / 2;

// Asks the host to make room for category words; true when it removed some.
bool hostMadeRoom(LX5AWHandle *handle, u8 *image, u16 category, u32 language) {
  LX5AWDLMRuntime &dlm = handle->pState->dlm;
  if (dlm.pRequestCallback == nullptr) return false;
  LX5AWDLMRequest request;
  memset(&request, 0, sizeof(request));
  request.dwType = LX5AWDLMRequestCategoryWordsFull;
  request.wCategory = category;
  request.wLanguage = (u16)language;
  u16 before = _LX5AWDLMWordCount(image);
  if (dlm.pRequestCallback(dlm.pRequestData, &request) != LX5_OK) return false;
  return _LX5AWDLMWordCount(image) < before;
}

}  // namespace

u16 _LX5AWDLMStoreWord(LX5AWHandle *handle, const u16 *units, u16 length, u16 category,
                       u32 language, u16 frequency, u8 add, i8 wordClass) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr || units == nullptr || length == 0 || length > DlmMaxWordLength ||
      _LX5_WordHasInvalidSymb(units, length)) {
    return DlmNone;
  }
  if (wordClass == DlmClassNegative) _LX5AWDLMPut8(image, DlmOffNegativeFlag, 1);
  u32 hash = _LX5AWDLMHashWord(units, length);
  u32 folded = _LX5AWDLMHashWordFolded(units, length);

  for (bool asked = false;; asked = true) {
    u32 categoryWords = 0;
    u32 p = 0;
    while (p < _LX5AWDLMWordCount(image) && p < DlmWordCapacity) {
      u32 at = _LX5AWDLMWordAt(p);
      u16 recordCategory = _LX5AWDLMGet16(image, at + DlmWordCategory);
      i8 current = _LX5AWDLMWordClassAt(image, p);
      // A negative entry and a word of it cannot stand side by side.
      bool conflict = (current == DlmClassNegative || wordClass == DlmClassNegative) &&
                      current != wordClass;
      bool candidate =
          recordCategory == category &&
          (conflict || (_LX5AWDLMGet32(image, at + DlmWordHash) == hash &&
                        _LX5AWDLMGet16(image, at + DlmWordLanguage) == language)) &&
          _LX5AWDLMRecordHoldsWord(image, p, folded, units, length, conflict ? 0 : 1, language);
      if (!candidate) {
        if (recordCategory >= DlmFirstIntegratorCategory) ++categoryWords;
        ++p;
        continue;
      }
      u16 slot = _LX5AWDLMGet16(image, at + DlmWordSlot);
      if (conflict) {
        // The next record moves into this position; a record that cannot go is passed.
        u16 before = _LX5AWDLMWordCount(image);
        _LX5AWDLMRemoveWord(handle, slot);
        _LX5AWDLMCheckAllContexts(handle);
        if (_LX5AWDLMWordCount(image) == before) ++p;
        continue;
      }
      i8 raised = current > wordClass ? current : wordClass;
      _LX5AWDLMPut8(image, at + DlmWordClass, (u8)raised);
      u32 frequencyAt = at + DlmWordFrequency;
      if (add && category < DlmFirstIntegratorCategory) {
        _LX5AWDLMAddToCount(handle, frequencyAt, frequency, nullptr);
      } else if (_LX5AWDLMGet16(image, frequencyAt) < frequency) {
        _LX5AWDLMPut16(image, frequencyAt, frequency);
      }
      if (_LX5AWDLMIsSpecialClass(current) || _LX5AWDLMIsSpecialClass(raised)) {
        _LX5AWDLMRepositionWord(handle, slot);
      }
      _LX5AWDLMRaiseChangeCounter(image);
      return slot;
    }
    if (category < DlmFirstIntegratorCategory || categoryWords < kMostCategoryWords) break;
    if (asked || !hostMadeRoom(handle, image, category, language)) return DlmNone;
  }
  return _LX5AWDLMAddWordRecord(handle, units, length, category, (u16)language, frequency, add,
                                wordClass, 0);
}
