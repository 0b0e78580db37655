// Layout of the learned-data image: the binding offsets, widths and capacities, and the
// little-endian field accessors through which every part of the learned model reads it.
#ifndef KV4_DLM_IMAGE_H
#define KV4_DLM_IMAGE_H

#include <string.h>

#include "core/lx5_byte_io.h"
#include "core/lx5_types.h"
#include "userdata/lx5_userdata.h"

enum : u32 {
  // Header.
  DlmOffVersion = 0,
  DlmOffMarker = 1,
  DlmOffSize = 3,
  DlmOffCategoryCapacity = 7,
  DlmOffWordCapacity = 9,
  DlmOffPoolCapacity = 11,
  DlmOffContextCapacity = 13,
  DlmOffChunkCapacity = 15,
  DlmOffChangeCounter = 17,
  DlmHeaderBytes = 21,
  DlmVersion = 3,

  // The two n-gram tables (0 bigram contexts, 1 trigram contexts).
  DlmOffTables = 21,
  DlmTableBytes = 452004,
  DlmTableContextCount = 0,
  DlmTableContexts = 2,
  DlmTableChunksUsed = 140002,
  DlmTableChunks = 140004,
  DlmContextBytes = 7,
  DlmContextKey = 0,
  DlmContextLink = 4,
  DlmContextCount = 6,
  DlmChunkBytes = 26,
  DlmChunkEntries = 6,
  DlmChunkEntryBytes = 4,
  DlmChunkNext = 24,
  DlmContextCapacity = 20000,
  DlmChunkCapacity = 12000,
  DlmMaxSuccessors = 120,
  DlmMaxChainChunks = 20,

  // Negative-entries flag, word pool.
  DlmOffNegativeFlag = 904029,
  DlmOffFreeUnits = 904030,
  DlmOffPool = 904032,
  DlmPoolUnits = 49000,

  // Word records and the slot map.
  DlmOffWordCount = 1002032,
  DlmOffWords = 1002034,
  DlmWordBytes = 21,
  DlmWordHash = 0,
  DlmWordFoldedHash = 4,
  DlmWordPoolOffset = 8,
  DlmWordFrequency = 10,
  DlmWordSlot = 12,
  DlmWordCategory = 14,
  DlmWordLanguage = 16,
  DlmWordLength = 18,
  DlmWordClass = 19,
  DlmWordCapital = 20,
  DlmWordCapacity = 7000,
  DlmMaxWordLength = 64,
  DlmOffSlotMap = 1149034,

  // Categories.
  DlmOffCategoryCount = 1163034,
  DlmOffCategories = 1163036,
  DlmCategoryBytes = 213,
  DlmCategoryId = 0,
  DlmCategoryNameLength = 2,
  DlmCategoryName = 3,
  DlmCategoryDescriptionLength = 67,
  DlmCategoryDescription = 68,
  DlmCategoryWeight = 196,
  DlmCategoryValue = 200,
  DlmCategorySecondWeight = 204,
  DlmCategorySecondValue = 208,
  DlmCategoryState = 212,
  DlmCategoryCapacity = 32,
  DlmMaxCategoryName = 32,
  DlmMaxCategoryDescription = 64,
  DlmFirstIntegratorCategory = 256,

  // Scanned-text ring.
  DlmOffRing = 1169852,
  DlmRingCount = 0,
  DlmRingNext = 2,
  DlmRingHashes = 4,
  DlmRingCapacity = 20000,

  // Link and slot values.
  DlmFree = 0xFFFE,      // free slot-map entry, record, context link or chunk
  DlmNone = 0xFFFF,      // no word slot, no context, end of a chunk chain
  DlmAnyLanguage = 0xFFFF,
};
static_assert(DlmOffRing + DlmRingHashes + 4 * DlmRingCapacity == LX5AWDLMImageSize,
              "the image ends with the text ring");

// Word classes with a meaning of their own.
enum : i8 {
  DlmClassUserAdded = 15,
  DlmClassKnown = 3,
  DlmClassOtherCase = 2,
  DlmClassConfirmed = 0,
  DlmClassTentativeLast = -11,
  DlmClassCapitalised = -13,
  DlmClassScanned = -14,
  DlmClassNegative = -15,
};

inline u8 _LX5AWDLMGet8(const u8 *image, u32 offset) { return image[offset]; }
// Read in place: the list build reads the word records many times a key press.
inline u16 _LX5AWDLMGet16(const u8 *image, u32 offset) {
  return (u16)(image[offset] | (image[offset + 1] << 8));
}
inline u32 _LX5AWDLMGet32(const u8 *image, u32 offset) {
  return image[offset] | ((u32)image[offset + 1] << 8) | ((u32)image[offset + 2] << 16) |
         ((u32)image[offset + 3] << 24);
}
inline void _LX5AWDLMPut8(u8 *image, u32 offset, u8 value) { image[offset] = value; }
inline void _LX5AWDLMPut16(u8 *image, u32 offset, u16 value) {
  _LX5_WriteU16LE(image, offset, value);
}
inline void _LX5AWDLMPut32(u8 *image, u32 offset, u32 value) {
  _LX5_WriteU32LE(image, offset, value);
}

// f32 fields (category weights) as their little-endian bit patterns.
inline f32 _LX5AWDLMGetFloat(const u8 *image, u32 offset) {
  u32 bits = _LX5AWDLMGet32(image, offset);
  f32 value;
  memcpy(&value, &bits, sizeof(value));
  return value;
}
inline void _LX5AWDLMPutFloat(u8 *image, u32 offset, f32 value) {
  u32 bits;
  memcpy(&bits, &value, sizeof(bits));
  _LX5AWDLMPut32(image, offset, bits);
}

// Places of the numbered parts; callers keep the numbers below their capacities.
inline u32 _LX5AWDLMTableAt(u32 table) { return DlmOffTables + DlmTableBytes * table; }
inline u32 _LX5AWDLMContextAt(u32 table, u32 index) {
  return _LX5AWDLMTableAt(table) + DlmTableContexts + DlmContextBytes * index;
}
inline u32 _LX5AWDLMChunkAt(u32 table, u32 chunk) {
  return _LX5AWDLMTableAt(table) + DlmTableChunks + DlmChunkBytes * chunk;
}
inline u32 _LX5AWDLMWordAt(u32 position) { return DlmOffWords + DlmWordBytes * position; }
inline u32 _LX5AWDLMSlotMapAt(u32 slot) { return DlmOffSlotMap + 2 * slot; }
inline u32 _LX5AWDLMPoolAt(u32 unit) { return DlmOffPool + 2 * unit; }
inline u32 _LX5AWDLMCategoryAt(u32 index) { return DlmOffCategories + DlmCategoryBytes * index; }
inline u32 _LX5AWDLMRingHashAt(u32 cell) { return DlmOffRing + DlmRingHashes + 4 * cell; }

// The counters of the image.
inline u16 _LX5AWDLMWordCount(const u8 *image) { return _LX5AWDLMGet16(image, DlmOffWordCount); }
inline u16 _LX5AWDLMFreeUnits(const u8 *image) { return _LX5AWDLMGet16(image, DlmOffFreeUnits); }
inline u16 _LX5AWDLMContextCount(const u8 *image, u32 table) {
  return _LX5AWDLMGet16(image, _LX5AWDLMTableAt(table) + DlmTableContextCount);
}
inline u16 _LX5AWDLMChunksUsed(const u8 *image, u32 table) {
  return _LX5AWDLMGet16(image, _LX5AWDLMTableAt(table) + DlmTableChunksUsed);
}
inline u16 _LX5AWDLMCategoryCount(const u8 *image) {
  return _LX5AWDLMGet16(image, DlmOffCategoryCount);
}

// Fields of word record p.
inline u16 _LX5AWDLMWordField16(const u8 *image, u32 position, u32 field) {
  return _LX5AWDLMGet16(image, _LX5AWDLMWordAt(position) + field);
}
inline u32 _LX5AWDLMWordHashAt(const u8 *image, u32 position) {
  return _LX5AWDLMGet32(image, _LX5AWDLMWordAt(position) + DlmWordHash);
}
inline u8 _LX5AWDLMWordLengthAt(const u8 *image, u32 position) {
  return image[_LX5AWDLMWordAt(position) + DlmWordLength];
}
inline i8 _LX5AWDLMWordClassAt(const u8 *image, u32 position) {
  return (i8)image[_LX5AWDLMWordAt(position) + DlmWordClass];
}

// The length of record p's text and where in the pool it starts; 0 when it does not fit.
inline u16 _LX5AWDLMWordText(const u8 *image, u32 position, u32 *poolOffset) {
  *poolOffset = _LX5AWDLMWordField16(image, position, DlmWordPoolOffset);
  const u16 length = _LX5AWDLMWordLengthAt(image, position);
  if (length > DlmMaxWordLength || *poolOffset + length > DlmPoolUnits) return 0;
  return length;
}

// Only these classes are stored; a record of another class is broken.
inline bool _LX5AWDLMIsValidClass(i8 wordClass) {
  return wordClass == DlmClassUserAdded || wordClass == DlmClassKnown ||
         wordClass == DlmClassOtherCase || wordClass == DlmClassConfirmed ||
         (wordClass <= -1 && wordClass >= DlmClassTentativeLast) ||
         wordClass == DlmClassCapitalised || wordClass == DlmClassScanned ||
         wordClass == DlmClassNegative;
}

// Class 15 and -15 records stand before the ordinary ones.
inline bool _LX5AWDLMIsSpecialClass(i8 wordClass) {
  return wordClass >= DlmClassUserAdded || wordClass <= DlmClassNegative;
}

#endif
