// The host's text scan: the words of a text the user wrote elsewhere are learned as scanned
// words in a chosen language, and a text scanned before can be skipped by its hash.
#include "core/lx5_char_services.h"
#include "userdata/dlm_learn.h"
#include "userdata/ud_internal.h"

namespace {

// What the scan changes while it runs and gives back afterwards.
struct ScanSettings {
  u32 primary;
  u32 secondary;
  u8 secondaryActive;
  u8 cdbEnabled;
};

}  // namespace

LX5STATUS LX5AWDLMScanBuf(LX5AWHandle *handle, const u16 *text, u32 textLength, u32 start,
                          u32 end, u32 language, u8 relaxedFilter, u8 punctuation,
                          u8 skipScanned) {
  return LX5AWDLMScanBufValidate(handle, text, textLength, start, end, language, relaxedFilter,
                                 punctuation, skipScanned, 0);
}

LX5STATUS LX5AWDLMScanBufValidate(LX5AWHandle *handle, const u16 *text, u32 textLength,
                                  u32 start, u32 end, u32 language, u8 relaxedFilter,
                                  u8 punctuation, u8 skipScanned, u8 unused) {
  (void)unused;
  LX5STATUS status = _LX5AWDLMCheckWordCall(handle);
  if (status != LX5_OK) return status;
  if (text == nullptr) return LX5_ERR_NULL;
  if (textLength == 0 || start >= textLength || end < start) return LX5_ERR_PARAM;

  LX5AWEngineState *state = handle->pState;
  u32 scanLanguage = state->dwPrimaryLdb;
  if ((language & 0xFF) != 0) scanLanguage = language < 0x100 ? 0x100 + language : language;
  if (!_LX5AWIsLangLearnable(scanLanguage)) return LX5_OK;

  u32 stop = end < textLength ? end : textLength;
  u32 hash = _LX5AWDLMHashText(text + start, stop - start);
  if (_LX5AWDLMNoteScannedText(handle, hash) && skipScanned) return LX5_OK;

  ScanSettings saved = {state->dwPrimaryLdb, state->dwSecondaryLdb,
                        state->pSymbInfo->secondaryLangCurrent, state->bCDBEnabled};
  if (scanLanguage != state->dwPrimaryLdb) {
    state->dwPrimaryLdb = scanLanguage;
    state->dwSecondaryLdb = 0;
    state->pSymbInfo->secondaryLangCurrent = 0;
  }
  state->bCDBEnabled = 0;
  u8 type = relaxedFilter && (state->dwPrimaryLdb & 0xFF) != 0 ? DlmLearnScannedRelaxed
                                                               : DlmLearnScanned;

  u32 i = start;
  while (i < stop) {
    while (i < stop && _LX5_IsBlankSymb(text[i])) ++i;
    u32 runStart = i;
    while (i < stop && !_LX5_IsBlankSymb(text[i])) ++i;
    u32 runLength = i - runStart;
    // A run longer than any word is no word; text learning would refuse it too.
    if (runLength == 0 || runLength > DlmMaxWordLength) continue;
    if (LX5AWFillContextBuffer(handle, text, runStart) != LX5_OK) continue;
    _LX5AWDLMLearnText(handle, text + runStart, (u16)runLength, 1, type, 0, punctuation);
  }

  state->dwPrimaryLdb = saved.primary;
  state->dwSecondaryLdb = saved.secondary;
  state->pSymbInfo->secondaryLangCurrent = saved.secondaryActive;
  state->bCDBEnabled = saved.cdbEnabled;
  LX5AWFillContextBuffer(handle, nullptr, 0);
  return LX5_OK;
}
