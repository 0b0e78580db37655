// Removal of an integrator's category words: all of one category with its record, or those of
// one category in one language.
#include "userdata/dlm_learn.h"

namespace {

// Removes, from the last record backwards, the words of the category (and of the language
// unless it is 0); the contexts are checked when any went.
void removeCategoryWords(LX5AWHandle *handle, u16 category, u32 language) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  bool removed = false;
  for (u32 p = _LX5AWDLMWordCount(image); p > 0; --p) {
    u32 position = p - 1;
    if (position >= DlmWordCapacity || position >= _LX5AWDLMWordCount(image)) continue;
    if (_LX5AWDLMWordField16(image, position, DlmWordCategory) != category) continue;
    if (language != 0 && _LX5AWDLMWordField16(image, position, DlmWordLanguage) != language) {
      continue;
    }
    u16 before = _LX5AWDLMWordCount(image);
    _LX5AWDLMRemoveWord(handle, _LX5AWDLMWordField16(image, position, DlmWordSlot));
    if (_LX5AWDLMWordCount(image) != before) removed = true;
  }
  if (removed) _LX5AWDLMCheckAllContexts(handle);
}

}  // namespace

LX5STATUS LX5AWDLMDeleteCategory(LX5AWHandle *handle, u16 id) {
  LX5STATUS status = _LX5AWDLMCheckWordCall(handle);
  if (status != LX5_OK) return status;
  if (id < DlmFirstIntegratorCategory) return LX5_ERR_NO_CATEGORY;
  removeCategoryWords(handle, id, 0);
  _LX5AWDLMRemoveCategoryRecord(handle, id);
  return LX5_OK;
}

LX5STATUS LX5AWDLMDeleteCategoryLanguage(LX5AWHandle *handle, u16 id, u16 language) {
  LX5STATUS status = _LX5AWDLMCheckWordCall(handle);
  if (status != LX5_OK) return status;
  if (id < DlmFirstIntegratorCategory) return LX5_ERR_NO_CATEGORY;
  u32 ldbNumber = language < 0x100 ? 0x100u + language : language;
  removeCategoryWords(handle, id, ldbNumber);
  return LX5_OK;
}
