// What the circular record areas of the user-data buffers (ASDB, RUDB) share: moving bytes
// forward inside an area through the buffer's own write path.
#ifndef KV4_STORE_RING_H
#define KV4_STORE_RING_H

#include "aw/lx5_aw.h"

// A buffer's write path: count bytes from source to destination, from the last byte down.
typedef void (*LX5AWStoreWrite)(LX5AWHandle *handle, u8 *destination, const u8 *source, u32 count);

// Moves n bytes of the area (size bytes) from source to destination further along it; the
// ranges may overlap and wrap. The copy runs from the last byte down in pieces that stop at
// the area's end on either side, so a byte is only overwritten once it has been copied.
void _LX5AWRingCopyForward(LX5AWHandle *handle, u8 *area, u32 size, u32 destination, u32 source,
                           u32 n, LX5AWStoreWrite write);

#endif
