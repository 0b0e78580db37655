// Public interface of the learning layer: the learned-data image "kv4.dlm" that the host
// maps and attaches, its word functions, the text before the cursor, and the host callbacks
// of its change events and requests.
#ifndef KV4_LX5_USERDATA_H
#define KV4_LX5_USERDATA_H

#include "core/lx5_types.h"

struct LX5AWHandle;

// Optional writer through which every write into the user-data buffers passes: the last
// destination byte, the last source byte and the byte count; non-zero reports a failed write.
typedef LX5STATUS (*LX5AWDBWriteCallback)(LX5AWHandle *handle, u8 *lastDestination,
                                          const u8 *lastSource, u32 count);

enum { LX5AWDLMImageSize = 1249856 };

// The learned-data image: a persistent, position-independent byte format that the engine
// reads and writes in place (little-endian fields at fixed offsets, no alignment).
struct LX5AWDLMImage {
  u8 bytes[LX5AWDLMImageSize];
};
static_assert(sizeof(LX5AWDLMImage) == LX5AWDLMImageSize, "the learned-data image is byte-exact");

// A question of the learned model to the host, cleared before each request.
enum : u32 {
  LX5AWDLMRequestCategoryWordsFull = 0,  // category words fill their share of the word table
  LX5AWDLMRequestExplicitLearning = 1,   // may this word be learned now?
};
struct LX5AWDLMRequest {
  u32 dwType;
  u16 wCategory;  // request 0; 0 for request 1
  u16 wLanguage;  // LDB number
  u16 wLength;    // request 1
  u16 wUnits[64];
  u32 dwKey;      // request 1: the word's key in the explicit-learning list
  u8 bAnswer;     // request 1, written by the host: non-zero learns the word now
};
static_assert(sizeof(LX5AWDLMRequest) == 148, "the request record keeps its layout");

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

// The word functions answer 91 without an attached image and 22 when its marker is damaged.
// User words are the confirmed learned and user-added words of category 0 for any language
// or the current ones.

// Adds a user word for every language (2..64 units); 0 whether or not it was stored.
LX5STATUS LX5AWDLMAddWord(LX5AWHandle *handle, const u16 *units, u16 length);
// Forgets the word in every case and language and keeps it from being learned again.
LX5STATUS LX5AWDLMDeleteWord(LX5AWHandle *handle, const u16 *units, u16 length);
LX5STATUS LX5AWDLMGetWordCount(LX5AWHandle *handle, u16 *count);
// Walks the user words, one a call: *length 0 starts a walk, the length returned continues
// it; 33 restarts it after a change of the learned data, 4 after the last word.
LX5STATUS LX5AWDLMGetWord(LX5AWHandle *handle, u16 *units, u16 capacity, u16 *length,
                          u8 forward);
// Learns a word held back for the host's answer: by its key, or the newest one.
LX5STATUS LX5AWDLMExplicitLearningAddRecentWord(LX5AWHandle *handle, u32 key);
LX5STATUS LX5AWDLMExplicitLearningAddLastWord(LX5AWHandle *handle);
// 0 when the word stands as a user word in exactly this form, else 4.
LX5STATUS LX5AWDLMFindWord(LX5AWHandle *handle, const u16 *units, u16 length);
// Learns the words of text[start, end) in the language (0: the primary one); with
// skipScanned a text scanned before is not learned again.
LX5STATUS LX5AWDLMScanBuf(LX5AWHandle *handle, const u16 *text, u32 textLength, u32 start,
                          u32 end, u32 language, u8 relaxedFilter, u8 punctuation,
                          u8 skipScanned);
LX5STATUS LX5AWDLMScanBufValidate(LX5AWHandle *handle, const u16 *text, u32 textLength,
                                  u32 start, u32 end, u32 language, u8 relaxedFilter,
                                  u8 punctuation, u8 skipScanned, u8 unused);
// Remove the words of an integrator's category (id 256 and above), and its record.
LX5STATUS LX5AWDLMDeleteCategory(LX5AWHandle *handle, u16 id);
LX5STATUS LX5AWDLMDeleteCategoryLanguage(LX5AWHandle *handle, u16 id, u16 language);

// The text before the cursor: its last words become the six context words, its last 69 units
// the raw context; length 0 clears the context.
LX5STATUS LX5AWFillContextBuffer(LX5AWHandle *handle, const u16 *text, u32 length);

// The context database: a ring of recent text in a host buffer of at least 1,600 bytes (even
// size, 2-byte aligned, its fields in the machine's byte order). A null buffer with size 0
// detaches it; a buffer whose size or write index does not fit is reset. 26 bad size, 97 a
// learned-data image is attached, or the write callback's status.
LX5STATUS LX5AWCDBInit(LX5AWHandle *handle, u16 *buffer, u16 size, LX5AWDBWriteCallback callback);
// Empties the ring and writes the current context into it; 25 without a buffer.
LX5STATUS LX5AWCDBReset(LX5AWHandle *handle);

#endif
