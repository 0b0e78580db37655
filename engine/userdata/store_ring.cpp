// Moving bytes forward inside the circular record area of a user-data buffer.
#include "userdata/store_ring.h"

void _LX5AWRingCopyForward(LX5AWHandle *handle, u8 *area, u32 size, u32 destination, u32 source,
                           u32 n, LX5AWStoreWrite write) {
  for (u32 left = n; left > 0;) {
    u32 sourceLast = (source + left - 1) % size;
    u32 destinationLast = (destination + left - 1) % size;
    u32 piece = left;
    if (piece > sourceLast + 1) piece = sourceLast + 1;
    if (piece > destinationLast + 1) piece = destinationLast + 1;
    write(handle, area + destinationLast + 1 - piece, area + sourceLast + 1 - piece, piece);
    left -= piece;
  }
}
