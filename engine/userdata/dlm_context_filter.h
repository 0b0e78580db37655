// The key filter of the n-gram tables' context lookup: a bit per key hash, so that a key the
// table does not hold is answered without reading every context.
#ifndef KV4_DLM_CONTEXT_FILTER_H
#define KV4_DLM_CONTEXT_FILTER_H

#include "aw/aw_internal.h"

// False only when table 0 or 1 of the attached image surely holds no context with the key.
// The filter is built from the table on first use and trusted while the table's generation
// and its context count are the ones it was built at; every new context raises the count,
// every removal and move the generation, and attaching or resetting an image forgets it.
bool _LX5AWDLMContextFilterMayHold(LX5AWHandle *handle, u32 table, u32 key);
void _LX5AWDLMForgetContextFilter(LX5AWHandle *handle);

#endif
