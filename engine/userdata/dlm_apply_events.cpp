// Applying a stream of change events made elsewhere to the learned model: each event is
// decoded and applied by its type while events are held back, so that nothing is echoed.
#include "userdata/dlm_learn.h"
#include "userdata/ud_internal.h"

namespace {

u32 frequencyAt(u16 position) { return _LX5AWDLMWordAt(position) + DlmWordFrequency; }

void applyCategory(LX5AWHandle *handle, const LX5SyncCategoryData &data) {
  // Refusals (an id below 256, a weight not above 0, a full table) leave the model as it is.
  _LX5AWDLMSetCategoryRecord(handle, data.wId, data.dwX, data.dwZ, data.fW, data.fY, data.bState,
                             data.wName, data.bNameLength, data.wDescription,
                             data.bDescriptionLength);
}

// A record that the store would hold as broken (a class it does not know, language 0, any
// language for a word that is neither user-added nor deleted) is not made from an event.
bool isStorable(i8 wordClass, u16 language) {
  return _LX5AWDLMIsValidClass(wordClass) && language != 0 &&
         (language != DlmAnyLanguage || wordClass == DlmClassUserAdded ||
          wordClass == DlmClassNegative);
}

void applyWord(LX5AWHandle *handle, const LX5SyncWordData &data, u8 add) {
  if (data.bLength == 0 || data.bLength > DlmMaxWordLength) return;
  i8 wordClass = data.iClass;
  // A category word is never a user-added word or a negative entry.
  if (data.wCategory >= DlmFirstIntegratorCategory) {
    if (wordClass > DlmClassKnown) wordClass = DlmClassKnown;
    if (wordClass <= DlmClassNegative) wordClass = DlmClassScanned;
  }
  if (!isStorable(wordClass, data.wLanguage)) return;
  _LX5AWDLMStoreWord(handle, data.wUnits, data.bLength, data.wCategory, data.wLanguage,
                     data.wFrequency, add, wordClass);
}

void applyDelete(LX5AWHandle *handle, const LX5SyncDeleteData &data) {
  if (data.bLength == 0 || data.bLength > DlmMaxWordLength) return;
  _LX5AWDLMForgetWord(handle, data.wUnits, data.bLength);
}

bool isNgramOrder(u8 order) { return order == 2 || order == 3; }

void applyCount(LX5AWHandle *handle, const LX5SyncCountData &data, u8 add) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  u16 slot = _LX5AWDLMFindWordByHash(handle, data.dwWordHash, data.wCategory, data.wLanguage);
  u16 position = _LX5AWDLMSlotPosition(image, slot);
  if (position == DlmNone) return;
  if (data.bWordFlag) {
    if (add && data.wCategory < DlmFirstIntegratorCategory) {
      _LX5AWDLMAddToCount(handle, frequencyAt(position), data.wCount, nullptr);
      _LX5AWDLMRepositionWord(handle, slot);
    } else if (_LX5AWDLMGet16(image, frequencyAt(position)) < data.wCount) {
      _LX5AWDLMPut16(image, frequencyAt(position), data.wCount);
    }
  }
  if (isNgramOrder(data.bOrder)) {
    _LX5AWDLMUpdateNgram(handle, data.bOrder - 2u, data.dwContextHash, slot, data.wCount, add);
  }
}

void applyLower(LX5AWHandle *handle, const LX5SyncCountData &data) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  u16 slot = _LX5AWDLMFindWordByHash(handle, data.dwWordHash, data.wCategory, data.wLanguage);
  u16 position = _LX5AWDLMSlotPosition(image, slot);
  if (position == DlmNone || data.wCategory >= DlmFirstIntegratorCategory) return;
  // The event carries the amount negated.
  i32 delta = -(i32)(u16)(0u - data.wCount);
  if (data.bWordFlag) {
    u8 reachedZero = 0;
    _LX5AWDLMAddToCount(handle, frequencyAt(position), delta, &reachedZero);
    if (reachedZero) {
      _LX5AWDLMRemoveWord(handle, slot);
      _LX5AWDLMCheckAllContexts(handle);
    }
  }
  if (isNgramOrder(data.bOrder)) {
    _LX5AWDLMUpdateNgram(handle, data.bOrder - 2u, data.dwContextHash, slot, delta, 1);
  }
}

void applyDecay(LX5AWHandle *handle, const LX5SyncEntryData &data) {
  if (data.wCategory >= DlmFirstIntegratorCategory) return;
  u16 slot = _LX5AWDLMFindWordByHash(handle, data.dwWordHash, data.wCategory, data.wLanguage);
  if (slot == DlmNone) return;
  if (_LX5AWDLMDecayTentativeWord(handle, slot)) _LX5AWDLMCheckAllContexts(handle);
}

void applyClass(LX5AWHandle *handle, const LX5SyncClassData &data) {
  if (data.iClass < DlmClassNegative || data.iClass > DlmClassUserAdded) return;
  u8 *image = _LX5AWDLMImageBytes(handle);
  u16 slot = _LX5AWDLMFindWordByHash(handle, data.dwWordHash, data.wCategory, data.wLanguage);
  u16 position = _LX5AWDLMSlotPosition(image, slot);
  u16 language = data.wLanguage;
  bool comesBack = false;
  if (position == DlmNone) {
    // A word the user deleted for every language comes back in this one.
    slot = _LX5AWDLMFindWordByHash(handle, data.dwWordHash, data.wCategory, DlmAnyLanguage);
    position = _LX5AWDLMSlotPosition(image, slot);
    if (position == DlmNone || _LX5AWDLMWordClassAt(image, position) != DlmClassNegative ||
        data.iClass < DlmClassScanned) {
      return;
    }
    comesBack = true;
  }
  i8 current = _LX5AWDLMWordClassAt(image, position);
  if (data.iClass <= current || !isStorable(data.iClass, language)) return;
  u32 at = _LX5AWDLMWordAt(position);
  if (comesBack) _LX5AWDLMPut16(image, at + DlmWordLanguage, language);
  _LX5AWDLMPut8(image, at + DlmWordClass, (u8)data.iClass);
  // A record that leaves or joins the front block must stand where its class belongs.
  if (_LX5AWDLMIsSpecialClass(current) != _LX5AWDLMIsSpecialClass(data.iClass)) {
    _LX5AWDLMRepositionWord(handle, slot);
  }
}

void applyDeleteLanguage(LX5AWHandle *handle, u16 language) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  bool removed = false;
  for (u32 p = _LX5AWDLMWordCount(image); p > 0; --p) {
    u32 position = p - 1;
    if (position >= DlmWordCapacity || position >= _LX5AWDLMWordCount(image)) continue;
    if (_LX5AWDLMWordField16(image, position, DlmWordCategory) < DlmFirstIntegratorCategory ||
        _LX5AWDLMWordField16(image, position, DlmWordLanguage) != language) {
      continue;
    }
    u16 before = _LX5AWDLMWordCount(image);
    _LX5AWDLMRemoveWord(handle, _LX5AWDLMWordField16(image, position, DlmWordSlot));
    if (_LX5AWDLMWordCount(image) != before) removed = true;
  }
  if (removed) _LX5AWDLMCheckAllContexts(handle);
}

LX5STATUS applyStream(LX5AWHandle *handle, const u8 *events, u32 length);

// Applies the decoded event (in the shared record); only a nested stream and a reset answer
// a status of their own.
LX5STATUS applyEvent(LX5AWHandle *handle, const u8 *event, u32 size) {
  const LX5SyncEvent &decoded = handle->pState->dlm.event;
  switch (decoded.dwType) {
    case LX5SyncNested:
      // From the payload as it stands in the stream: the shared record is reused below.
      return applyStream(handle, event + 2, size - 2);
    case LX5SyncCategory:
      applyCategory(handle, decoded.u.category);
      break;
    case LX5SyncAddWord:
    case LX5SyncAddWordMax:
      applyWord(handle, decoded.u.word, decoded.dwType == LX5SyncAddWord ? 1 : 0);
      break;
    case LX5SyncDeleteWord:
      applyDelete(handle, decoded.u.deletion);
      break;
    case LX5SyncWordUsed:
    case LX5SyncWordUsedMax:
      applyCount(handle, decoded.u.count, decoded.dwType == LX5SyncWordUsed ? 1 : 0);
      break;
    case LX5SyncLowerCount:
      applyLower(handle, decoded.u.count);
      break;
    case LX5SyncRemoveEntry:
      applyDecay(handle, decoded.u.entry);
      break;
    case LX5SyncWordClass:
      applyClass(handle, decoded.u.wordClass);
      break;
    case LX5SyncReset:
      _LX5AWDLMResetImage(handle);
      break;
    case LX5SyncDeleteCategory:
      LX5AWDLMDeleteCategory(handle, decoded.u.categoryId.wCategory);
      break;
    case LX5SyncDeleteLanguage:
      applyDeleteLanguage(handle, decoded.u.language.wLanguage);
      break;
    case LX5SyncDeleteCategoryLanguage:
      LX5AWDLMDeleteCategoryLanguage(handle, decoded.u.categoryLanguage.wCategory,
                                     decoded.u.categoryLanguage.wLanguage);
      break;
    case LX5SyncScannedText:
      _LX5AWDLMNoteScannedText(handle, decoded.u.text.dwHash);
      break;
    default:
      break;  // decodable but not the model's (a Chinese phrase)
  }
  return LX5_OK;
}

LX5STATUS applyStream(LX5AWHandle *handle, const u8 *events, u32 length) {
  LX5AWDLMRuntime &dlm = handle->pState->dlm;
  u32 pos = 0;
  while (pos < length) {
    u32 left = length - pos;
    if (left < 2) return LX5_ERR_PARAM;
    u32 size = events[pos + 1];
    if (size < 2 || size > left) return LX5_ERR_PARAM;
    const u8 *event = events + pos;
    pos += size;
    if (LX5_SYNC_ConvertEventToStruct(event, size, &dlm.event) != LX5_OK) continue;
    u8 wasApplying = dlm.bApplyingEvents;
    dlm.bApplyingEvents = 1;
    _LX5AWDLMMakeRoom(handle, 1);
    LX5STATUS status = applyEvent(handle, event, size);
    _LX5AWDLMRaiseChangeCounter(_LX5AWDLMImageBytes(handle));
    dlm.bApplyingEvents = wasApplying;
    if (status != LX5_OK) return status;
  }
  return LX5_OK;
}

}  // namespace

LX5STATUS LX5AWDLMHandleEvents(LX5AWHandle *handle, const u8 *events, u32 length) {
  LX5STATUS status = _LX5AWDLMCheckWordCall(handle);
  if (status != LX5_OK) return status;
  if (events == nullptr) return LX5_ERR_NULL;
  return applyStream(handle, events, length);
}
