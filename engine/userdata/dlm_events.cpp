// The learned model's change events as it sends them: the host's registration, whether events
// are wanted now, and one emitter per event family over the shared event record and buffer.
#include <string.h>

#include "userdata/dlm_events.h"
#include "userdata/dlm_store.h"

namespace {

// A fresh event record of the type, or null when no event is wanted now.
LX5SyncEvent *startEvent(LX5AWHandle *handle, u32 type) {
  // Nothing is written when events are off, so callers stop at null before filling in any field.
  if (!_LX5AWDLMEventsEnabled(handle)) return nullptr;
  // Each handle has one record for all events. Clearing it keeps fields of the previous event,
  // such as the tail of a longer word, out of the next one.
  LX5SyncEvent *event = &handle->pState->dlm.event;
  memset(event, 0, sizeof(*event));
  event->dwType = type;
  return event;
}

// Encodes the record and hands it to the host; an event that does not encode is not sent,
// and the host's answer changes nothing.
void sendEvent(LX5AWHandle *handle) {
  // Runs only after startEvent returned a record, which is what guarantees a callback here.
  LX5AWDLMRuntime &dlm = handle->pState->dlm;
  u32 length = 0;
  if (LX5_SYNC_ConvertStructToEvent(&dlm.event, dlm.bEventBuffer, LX5SyncMaxEventBytes,
                                    &length) != LX5_OK) {
    return;
  }
  // The host receives a pointer into the handle's own buffer, and the next event overwrites it. A
  // host that needs the bytes after its callback returns has to copy them.
  dlm.pEventCallback(dlm.pEventData, dlm.bEventBuffer, length);
}

// There is no limit check here, so callers compare the count with the record's room first.
void copyUnits(u16 *to, const u16 *from, u32 count) {
  for (u32 i = 0; i < count; ++i) to[i] = from[i];
}

// Serves the used, used-max and lowered events, which share one layout and differ in type and in
// how the count is meant.
void sendCount(LX5AWHandle *handle, u32 type, u8 order, u32 key, u32 hash, u16 category,
               u16 language, u16 count, u8 wordFlag) {
  LX5SyncEvent *event = startEvent(handle, type);
  if (event == nullptr) return;
  LX5SyncCountData &data = event->u.count;
  data.bOrder = order;
  data.dwContextHash = key;
  data.dwWordHash = hash;
  data.wCategory = category;
  data.wLanguage = language;
  data.wCount = count;
  data.bWordFlag = wordFlag;
  sendEvent(handle);
}

}  // namespace

// A nonzero bApplyingEvents silences the emitters even while a callback is registered. The handle
// is not checked, so callers pass one that is already valid.
bool _LX5AWDLMEventsEnabled(LX5AWHandle *handle) {
  const LX5AWDLMRuntime &dlm = handle->pState->dlm;
  return dlm.pEventCallback != nullptr && dlm.bApplyingEvents == 0;
}

// Registering again replaces the earlier callback, and null turns the events off. The user pointer
// is stored as given and passed back with each event, so it must stay usable while registered.
LX5STATUS LX5AWDLMRegisterForEvents(LX5AWHandle *handle, LX5AWDLMEventCallback callback,
                                    void *userData) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  handle->pState->dlm.pEventCallback = callback;
  handle->pState->dlm.pEventData = userData;
  return LX5_OK;
}

// This pair is kept apart from the event callback, so registering for requests does not switch
// change events on.
LX5STATUS LX5AWDLMRegisterForRequests(LX5AWHandle *handle, LX5AWDLMRequestCallback callback,
                                      void *userData) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  handle->pState->dlm.pRequestCallback = callback;
  handle->pState->dlm.pRequestData = userData;
  return LX5_OK;
}

// The add flag chooses between the two word event types, and the frequency is sent unchanged with
// either.
void _LX5AWDLMEmitWordEvent(LX5AWHandle *handle, u16 category, u16 language, u16 frequency,
                            u8 add, i8 wordClass, const u16 *units, u16 length) {
  // An overlong word is dropped, not cut, since a shortened one would name a different word. An
  // empty word passes this test.
  if (units == nullptr || length > LX5SyncMaxWordUnits) return;
  LX5SyncEvent *event = startEvent(handle, add ? LX5SyncAddWord : LX5SyncAddWordMax);
  if (event == nullptr) return;
  LX5SyncWordData &data = event->u.word;
  data.wCategory = category;
  data.wLanguage = language;
  data.wFrequency = frequency;
  data.iClass = wordClass;
  data.bLength = (u8)length;
  copyUnits(data.wUnits, units, length);
  sendEvent(handle);
}

// Names the word by hash, category and language, without its text. The tentative step-down sends
// it at each step, not only at the one that removes the word.
void _LX5AWDLMEmitDecayEvent(LX5AWHandle *handle, u32 hash, u16 category, u16 language) {
  LX5SyncEvent *event = startEvent(handle, LX5SyncRemoveEntry);
  if (event == nullptr) return;
  event->u.entry.dwWordHash = hash;
  event->u.entry.wCategory = category;
  event->u.entry.wLanguage = language;
  sendEvent(handle);
}

void _LX5AWDLMEmitCategoryEvent(LX5AWHandle *handle, u32 categoryIndex) {
  const u8 *image = _LX5AWDLMImageBytes(handle);
  // The index is checked against the table's capacity, not against the number of categories in
  // use, so choosing a filled entry is up to the caller.
  if (image == nullptr || categoryIndex >= DlmCategoryCapacity) return;
  u32 at = _LX5AWDLMCategoryAt(categoryIndex);
  u32 nameLength = _LX5AWDLMGet8(image, at + DlmCategoryNameLength);
  u32 descriptionLength = _LX5AWDLMGet8(image, at + DlmCategoryDescriptionLength);
  // The stored lengths are added before they are cut. Lengths 200 and 60 make 260 and send
  // nothing, while 100 and 64 make 164 and go out with the name cut to 32 units.
  if (nameLength + descriptionLength >= 256) return;
  LX5SyncEvent *event = startEvent(handle, LX5SyncCategory);
  if (event == nullptr) return;
  // The record holds at most 32 and 64 units; a damaged length is cut to what it holds.
  if (nameLength > DlmMaxCategoryName) nameLength = DlmMaxCategoryName;
  if (descriptionLength > DlmMaxCategoryDescription) descriptionLength = DlmMaxCategoryDescription;
  // Fields are fetched one by one at their image offsets, so the record's layout need not match
  // the image's.
  LX5SyncCategoryData &data = event->u.category;
  data.wId = _LX5AWDLMGet16(image, at + DlmCategoryId);
  data.fW = _LX5AWDLMGetFloat(image, at + DlmCategoryWeight);
  data.dwX = _LX5AWDLMGet32(image, at + DlmCategoryValue);
  data.fY = _LX5AWDLMGetFloat(image, at + DlmCategorySecondWeight);
  data.dwZ = _LX5AWDLMGet32(image, at + DlmCategorySecondValue);
  data.bState = _LX5AWDLMGet8(image, at + DlmCategoryState);
  data.bNameLength = (u8)nameLength;
  data.bDescriptionLength = (u8)descriptionLength;
  for (u32 i = 0; i < nameLength; ++i) {
    // Each unit takes two bytes in the image, so unit 3 of the name lies 6 bytes after its start.
    data.wName[i] = _LX5AWDLMGet16(image, at + DlmCategoryName + 2 * i);
  }
  for (u32 i = 0; i < descriptionLength; ++i) {
    data.wDescription[i] = _LX5AWDLMGet16(image, at + DlmCategoryDescription + 2 * i);
  }
  sendEvent(handle);
}

// Only the hash of the text leaves here, never the text itself.
void _LX5AWDLMEmitTextHashEvent(LX5AWHandle *handle, u32 hash) {
  LX5SyncEvent *event = startEvent(handle, LX5SyncScannedText);
  if (event == nullptr) return;
  event->u.text.dwHash = hash;
  sendEvent(handle);
}

// Unlike the decay event, this one carries the word's units and no category or language, so it
// does not say which entry of that spelling is meant.
void _LX5AWDLMEmitDeleteEvent(LX5AWHandle *handle, const u16 *units, u16 length) {
  if (units == nullptr || length > LX5SyncMaxWordUnits) return;
  LX5SyncEvent *event = startEvent(handle, LX5SyncDeleteWord);
  if (event == nullptr) return;
  event->u.deletion.bLength = (u8)length;
  copyUnits(event->u.deletion.wUnits, units, length);
  sendEvent(handle);
}

// The flag picks the event type alone; the amount is passed on as it is in both cases.
void _LX5AWDLMEmitCountEvent(LX5AWHandle *handle, u8 add, u8 order, u32 key, u32 hash,
                             u16 category, u16 language, u16 amount, u8 wordFlag) {
  sendCount(handle, add ? LX5SyncWordUsed : LX5SyncWordUsedMax, order, key, hash, category,
            language, amount, wordFlag);
}

// An amount of 3 goes out as 65533, and 0 stays 0. The receiver has to read the field as signed to
// get -3 back.
void _LX5AWDLMEmitLowerEvent(LX5AWHandle *handle, u8 order, u32 key, u32 hash, u16 category,
                             u16 language, u16 amount, u8 wordFlag) {
  // The event format carries the amount negated, as a 16-bit two's complement.
  sendCount(handle, LX5SyncLowerCount, order, key, hash, category, language,
            (u16)(0u - amount), wordFlag);
}

// Sends the class value itself, not a difference from the old one, so receiving it twice gives the
// same class.
void _LX5AWDLMEmitClassEvent(LX5AWHandle *handle, u32 hash, u16 category, u16 language,
                             i8 wordClass) {
  LX5SyncEvent *event = startEvent(handle, LX5SyncWordClass);
  if (event == nullptr) return;
  event->u.wordClass.dwWordHash = hash;
  event->u.wordClass.wCategory = category;
  event->u.wordClass.wLanguage = language;
  event->u.wordClass.iClass = wordClass;
  sendEvent(handle);
}
