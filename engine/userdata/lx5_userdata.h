// Public interface of the learning layer: the learned-data image "kv4.dlm" that the host
// maps and attaches, and the host callbacks of its change events and requests.
#ifndef KV4_LX5_USERDATA_H
#define KV4_LX5_USERDATA_H

#include "core/lx5_types.h"

struct LX5AWHandle;
struct LX5AWDLMRequest;

enum { LX5AWDLMImageSize = 1249856 };

// The learned-data image: a persistent, position-independent byte format that the engine
// reads and writes in place (little-endian fields at fixed offsets, no alignment).
struct LX5AWDLMImage {
  u8 bytes[LX5AWDLMImageSize];
};
static_assert(sizeof(LX5AWDLMImage) == LX5AWDLMImageSize, "the learned-data image is byte-exact");

// Receives one encoded change event; called inside the engine call that made the change.
typedef LX5STATUS (*LX5AWDLMEventCallback)(void *userData, const u8 *event, u32 length);
// Answers a request of the learned model; 0 means the host handled it.
typedef LX5STATUS (*LX5AWDLMRequestCallback)(void *userData, LX5AWDLMRequest *request);

// The byte size a host gives to LX5AWDLMInit.
u32 LX5AWDLMGetDataSize(void);

// Attaches the image (a null image with size 0 detaches). A header that does not match is
// reset to an empty image (0); an image whose counters or links are damaged beyond repair
// is reset too and answers 22, so that the host can log the loss.
LX5STATUS LX5AWDLMInit(LX5AWHandle *handle, u8 *image, u32 size);

// Empties the attached image; 91 when none is attached.
LX5STATUS LX5AWDLMReset(LX5AWHandle *handle);

#endif
