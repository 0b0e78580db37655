// The learned model's change events as the store sends them: whether events are wanted now
// and one emitter per event family.
#ifndef KV4_DLM_EVENTS_H
#define KV4_DLM_EVENTS_H

#include "aw/aw_internal.h"

// An event callback is registered and no event is being applied.
bool _LX5AWDLMEventsEnabled(LX5AWHandle *handle);

void _LX5AWDLMEmitWordEvent(LX5AWHandle *handle, u16 category, u16 language, u16 frequency,
                            u8 add, i8 wordClass, const u16 *units, u16 length);
void _LX5AWDLMEmitDecayEvent(LX5AWHandle *handle, u32 hash, u16 category, u16 language);
void _LX5AWDLMEmitCategoryEvent(LX5AWHandle *handle, u32 categoryIndex);
void _LX5AWDLMEmitTextHashEvent(LX5AWHandle *handle, u32 hash);
void _LX5AWDLMEmitDeleteEvent(LX5AWHandle *handle, const u16 *units, u16 length);
// Order 0 (the word's own frequency, key 0, word flag 1), 2 bigram or 3 trigram (flag 0).
void _LX5AWDLMEmitCountEvent(LX5AWHandle *handle, u8 add, u8 order, u32 key, u32 hash,
                             u16 category, u16 language, u16 amount, u8 wordFlag);
void _LX5AWDLMEmitLowerEvent(LX5AWHandle *handle, u8 order, u32 key, u32 hash, u16 category,
                             u16 language, u16 amount, u8 wordFlag);
void _LX5AWDLMEmitClassEvent(LX5AWHandle *handle, u32 hash, u16 category, u16 language,
                             i8 wordClass);

#endif
