// The learned model's store layer, used by every other part of it: word records and their
// slots, the text pool, the n-gram tables and chunks, room making, categories and the ring.
#ifndef KV4_DLM_STORE_H
#define KV4_DLM_STORE_H

#include "aw/aw_internal.h"
#include "userdata/dlm_image.h"

// The attached image, or null. Every operation below does nothing (or answers "none")
// without one. Slots are u16, 0xFFFF none.
inline u8 *_LX5AWDLMImageBytes(LX5AWHandle *handle) {
  LX5AWDLMImage *image = handle->pState->pDLMImage;
  return image != nullptr ? image->bytes : nullptr;
}

// Hashes (65599, from 0, 32-bit wrap) and the word comparison.
u32 _LX5AWDLMHashWord(const u16 *units, u16 length);
u32 _LX5AWDLMHashWordFolded(const u16 *units, u16 length);  // lower case, case map of language 0
u32 _LX5AWDLMHashText(const u16 *units, u32 length);
// -1, 0 or 1 at the first difference; without exact, of the lower-case forms in the language.
i32 _LX5AWDLMCompareWords(const u16 *a, const u16 *b, u16 length, u8 exact, u32 language);

// Image and run-time reset.
void _LX5AWDLMResetImage(LX5AWHandle *handle);
void _LX5AWDLMResetRuntime(LX5AWHandle *handle);
void _LX5AWDLMRaiseChangeCounter(u8 *image);

// Word records.
u16 _LX5AWDLMAddWordRecord(LX5AWHandle *handle, const u16 *units, u16 length, u16 category,
                           u16 language, u16 frequency, u8 add, i8 wordClass, u8 capital);
void _LX5AWDLMRemoveWord(LX5AWHandle *handle, u16 slot);
void _LX5AWDLMMoveWord(LX5AWHandle *handle, u16 slot, u16 position);
void _LX5AWDLMRepositionWord(LX5AWHandle *handle, u16 slot);
// The position of the live record of a slot, 0xFFFF when the slot holds none.
u16 _LX5AWDLMSlotPosition(const u8 *image, u32 slot);
u16 _LX5AWDLMFirstFreeSlot(const u8 *image);
// Copies the text of record p (at most 64 units) and returns its length; 0 for a record
// whose text lies outside the pool.
u16 _LX5AWDLMCopyWordText(const u8 *image, u32 position, u16 *units);
// Record p holds the word: the same folded hash and length, and every stored unit equal to
// the word's unit or (unless exact) to its other-case form in the language.
bool _LX5AWDLMRecordHoldsWord(const u8 *image, u32 position, u32 folded, const u16 *units,
                              u16 length, u8 exact, u32 language);
u16 _LX5AWDLMFindWordSlot(LX5AWHandle *handle, const u16 *units, u16 length, u16 category,
                          u16 language, u8 exact);
u16 _LX5AWDLMFindWordByHash(LX5AWHandle *handle, u32 hash, u16 category, u16 language);
void _LX5AWDLMCompactPool(LX5AWHandle *handle);

// Counts and classes.
u8 _LX5AWDLMDecayTentativeWord(LX5AWHandle *handle, u16 slot);
void _LX5AWDLMHalveCounts(LX5AWHandle *handle);
// countOffset: the place of a u16 count in the image; reachedZero may be null.
void _LX5AWDLMAddToCount(LX5AWHandle *handle, u32 countOffset, i32 delta, u8 *reachedZero);

// Contexts and chunks of n-gram table 0 or 1.
u16 _LX5AWDLMFindContext(LX5AWHandle *handle, u32 table, u32 key);
void _LX5AWDLMRaiseGeneration(LX5AWHandle *handle, u32 table);
void _LX5AWDLMRemoveContext(LX5AWHandle *handle, u32 table, u16 index);
u8 _LX5AWDLMCheckContext(LX5AWHandle *handle, u32 table, u16 index);
void _LX5AWDLMCheckAllContexts(LX5AWHandle *handle);
u16 _LX5AWDLMAllocChunk(LX5AWHandle *handle, u32 table);
// Entries from firstEntry on get the free pattern {0xFFFE, 0}.
void _LX5AWDLMClearSuccessorEntries(u8 *image, u32 chunkAt, u32 firstEntry);
// linkOffset: the place of the u16 link that starts the chain; it is left at 0xFFFF.
void _LX5AWDLMFreeChunkChain(LX5AWHandle *handle, u32 table, u32 linkOffset);

// Walks the successors of a chained context in order, up to its count (at most 120); a link
// that leads outside the chunks ends the walk.
struct DlmSuccessorCursor {
  u32 table;
  u32 chunk;
  u32 index;
  u32 count;
};
void _LX5AWDLMStartSuccessors(const u8 *image, u32 table, u32 contextIndex,
                              DlmSuccessorCursor *cursor);
// The place of the next entry {u16 slot, u16 count}; 0 after the last.
u32 _LX5AWDLMNextSuccessor(const u8 *image, DlmSuccessorCursor *cursor);
// The places of a chained context's successor entries, in order (room for 120); their number.
u32 _LX5AWDLMSuccessorPlaces(const u8 *image, u32 table, u32 contextIndex, u32 *places);
// A successor's word is alive while its slot holds a record.
bool _LX5AWDLMIsLiveSlot(const u8 *image, u16 slot);

// Room making before n words are learned, and its evictions.
void _LX5AWDLMMakeRoom(LX5AWHandle *handle, u32 n);
void _LX5AWDLMEvictWords(LX5AWHandle *handle, u32 count);
void _LX5AWDLMMakePoolRoom(LX5AWHandle *handle, u32 units);
void _LX5AWDLMEvictContexts(LX5AWHandle *handle, u32 table, u32 count);
void _LX5AWDLMEvictChunks(LX5AWHandle *handle, u32 table, u32 chunks);
void _LX5AWDLMPruneNegativeEntries(LX5AWHandle *handle);

// Categories: the index of an id, 32 when absent.
u32 _LX5AWDLMFindCategory(LX5AWHandle *handle, u16 id);
bool _LX5AWDLMHasCategory(LX5AWHandle *handle, u16 id);
void _LX5AWDLMEnsureUserCategory(LX5AWHandle *handle);
// Writes category record `index` whole (name cut to 32 units, description to 64).
void _LX5AWDLMWriteCategory(u8 *image, u32 index, u16 id, u32 value, u32 secondValue, f32 weight,
                            f32 secondWeight, u8 state, const u16 *name, u32 nameLength,
                            const u16 *description, u32 descriptionLength);
LX5STATUS _LX5AWDLMSetCategoryRecord(LX5AWHandle *handle, u16 id, u32 value, u32 secondValue,
                                     f32 weight, f32 secondWeight, u8 state, const u16 *name,
                                     u16 nameLength, const u16 *description,
                                     u16 descriptionLength);
LX5STATUS _LX5AWDLMRemoveCategoryRecord(LX5AWHandle *handle, u16 id);

// Scanned-text ring: 1 when the hash is there already, else it is noted and 0.
u8 _LX5AWDLMNoteScannedText(LX5AWHandle *handle, u32 hash);

// Repair of the word table at attach and import.
void _LX5AWDLMRepairWords(LX5AWHandle *handle);
// The broken-record test of the repair.
bool _LX5AWDLMIsBrokenWord(const u8 *image, u32 position);

// The store's own consistency check over a whole image, safe on any bytes: 0 when every
// counter, link and record holds what the store relies on, else the first fault found.
// The link check covers the counters, categories and n-gram tables only.
enum DlmFault : u32 {
  DlmFaultNone = 0,
  DlmFaultHeader,
  DlmFaultCounter,
  DlmFaultCategory,
  DlmFaultChain,
  DlmFaultChunkCount,
  DlmFaultSlotMap,
  DlmFaultWord,
};
// The header a kept image carries; the category capacity is not compared.
bool _LX5AWDLMHeaderMatches(const u8 *image, u32 size);
u32 _LX5AWDLMFindLinkFault(const u8 *image);
u32 _LX5AWDLMFindStoreFault(const u8 *image);

#endif
