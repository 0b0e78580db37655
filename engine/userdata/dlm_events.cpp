// The learned model's change events: the events-wanted test and the emitters, which send
// nothing until the event codec and the host callback path are built.
#include "userdata/dlm_events.h"

bool _LX5AWDLMEventsEnabled(LX5AWHandle *handle) {
  const LX5AWDLMRuntime &dlm = handle->pState->dlm;
  return dlm.pEventCallback != nullptr && dlm.bApplyingEvents == 0;
}

// TODO(kv4): encode event 21 (add flag) or 27 and hand it to the event callback.
void _LX5AWDLMEmitWordEvent(LX5AWHandle *handle, u16 category, u16 language, u16 frequency,
                            u8 add, i8 wordClass, const u16 *units, u16 length) {
  (void)handle;
  (void)category;
  (void)language;
  (void)frequency;
  (void)add;
  (void)wordClass;
  (void)units;
  (void)length;
}

// TODO(kv4): encode event 25 and hand it to the event callback.
void _LX5AWDLMEmitDecayEvent(LX5AWHandle *handle, u32 hash, u16 category, u16 language) {
  (void)handle;
  (void)hash;
  (void)category;
  (void)language;
}

// TODO(kv4): encode event 20 from the category record and hand it to the event callback.
void _LX5AWDLMEmitCategoryEvent(LX5AWHandle *handle, u32 categoryIndex) {
  (void)handle;
  (void)categoryIndex;
}

// TODO(kv4): encode event 80 and hand it to the event callback.
void _LX5AWDLMEmitTextHashEvent(LX5AWHandle *handle, u32 hash) {
  (void)handle;
  (void)hash;
}

// TODO(kv4): encode event 22 and hand it to the event callback.
void _LX5AWDLMEmitDeleteEvent(LX5AWHandle *handle, const u16 *units, u16 length) {
  (void)handle;
  (void)units;
  (void)length;
}

// TODO(kv4): encode event 23 (add flag) or 28 and hand it to the event callback.
void _LX5AWDLMEmitCountEvent(LX5AWHandle *handle, u8 add, u8 order, u32 key, u32 hash,
                             u16 category, u16 language, u16 amount, u8 wordFlag) {
  (void)handle;
  (void)add;
  (void)order;
  (void)key;
  (void)hash;
  (void)category;
  (void)language;
  (void)amount;
  (void)wordFlag;
}

// TODO(kv4): encode event 24 and hand it to the event callback.
void _LX5AWDLMEmitLowerEvent(LX5AWHandle *handle, u8 order, u32 key, u32 hash, u16 category,
                             u16 language, u16 amount, u8 wordFlag) {
  (void)handle;
  (void)order;
  (void)key;
  (void)hash;
  (void)category;
  (void)language;
  (void)amount;
  (void)wordFlag;
}

// TODO(kv4): encode event 26 and hand it to the event callback.
void _LX5AWDLMEmitClassEvent(LX5AWHandle *handle, u32 hash, u16 category, u16 language,
                             i8 wordClass) {
  (void)handle;
  (void)hash;
  (void)category;
  (void)language;
  (void)wordClass;
}
