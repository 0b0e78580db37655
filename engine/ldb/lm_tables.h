// The language model's records: the module parameters and per-order block descriptors read
// at activation, the model context (slots, ids, keys) and the next-word list.
#ifndef KV4_LM_TABLES_H
#define KV4_LM_TABLES_H

#include "core/lx5_types.h"

// Model ids that are no database word.
constexpr u32 kLMIdUnknown = 16500000;  // "<UNK>"
constexpr u32 kLMIdNumber = 16500001;   // "<NUM>"
constexpr u32 kLMIdEmpty = 16600000;    // an empty slot

enum {
  LMMaxOrders = 7,
  LMOrderTables = LMMaxOrders - 1,
  LMBlocksPerOrder = 4,
  LMContextSlots = 6,
  LMSlotUnits = 64,
  LMOffsetSegments = 16,
  LMBuckets = 256,
  LMNoKeyPosition = -51,
};

// One context slot, and equally one of the engine's context words.
struct LMContextSlot {
  u16 wLength;  // 0 = no word
  u16 wReserved;
  u16 wUnits[LMSlotUnits];
};

// One block of an order: its contexts' keys and back-offs and their successor lists.
struct LMBlock {
  u32 dwKeyOffset;  // image offsets of the arrays, in the order they are stored
  u32 dwEntryCount;
  u32 dwSuccessorCount;
  u32 dwBackOffOffset;
  u32 dwSuccessorStartOffset;  // F = 0 only
  u32 dwBit17Offset;           // X = 2 only
  u32 dwBit16Offset;           // X >= 1 only
  u32 dwSuccessorIdOffset;
  u32 dwProbabilityOffset;
  u32 dwEntryThresholds[LMOffsetSegments];
  u32 dwOffsetBases[LMOffsetSegments];
  u32 dwBucketStarts[LMBuckets];
  u32 dwFixedSuccessors;  // F; 0 = variable-length lists
};

// The contexts of one length, with the lookup cache of the last context searched.
struct LMOrderTable {
  f32 fProbStep;
  f32 fProbOffset;
  f32 fBackOffStep;
  f32 fBackOffOffset;
  u8 bBlockCount;
  LMBlock blocks[LMBlocksPerOrder];
  u32 dwCachedKey;
  u32 dwCachedEntry;
  i32 iCachedKeyPosition;  // LMNoKeyPosition: no context found
  u32 dwCachedBlock;
};

// What activation read of the class model and of the n-gram model.
// e to the power of the exponents met while scoring entries, kept by the exponent's bits in
// a fixed number of places; a new exponent replaces the one in its place. Each a value of
// its exponent alone, so it holds across contexts, builds and models; reading a model
// clears the marks.
enum { LMPowerPlaces = 1024 };
struct LMPowerCache {
  uint64_t qwUsed[LMPowerPlaces / 64];  // bit i of word j: place 64 j + i holds a power
  u32 dwBits[LMPowerPlaces];
  f32 fPower[LMPowerPlaces];
};

// The model's view of the context, slot 0 the newest word.
struct LdbLMContext {
  u16 wNewestClass;
  u32 dwKeys[LMContextSlots];  // key i covers slots 0 to i
  u32 dwIds[LMContextSlots];
  LMContextSlot contextSlots[LMContextSlots];
};

// The model context made last from the engine's context words and a list entry's leading
// word, with what its making reads besides the model: made again only when one of these
// changes. Reading a model drops it (its ids and keys are of that image).
struct LMContextMemo {
  u8 bKnown;
  u8 bNgramModel;  // the model's settings the context's making reads
  u8 bOrderCount;
  u8 bLowerCase;
  u16 wLeadingLength;  // 0: no leading word
  u32 dwLdbNumber;
  u32 dwActiveLanguage;
  u32 dwLocale;
  const u8 *pImage;
  LMContextSlot words[LMContextSlots];  // the engine's context words it was made from
  u16 wLeading[LMSlotUnits];
  LdbLMContext context;
};

// What next-word prediction left for the searches after one model context: the successor
// cursor of each context length it set and the lookup caches of the order tables it
// searched. Made again when the context keys, the usable length, the model's settings or
// the image change; reading a model drops it.
struct LMCursorSet {
  u8 bSet;
  u8 bBlock;
  f32 fBackOff;
  u32 dwFirst;
  u32 dwEnd;
  u32 dwCurrentId;
  u32 dwHighFrom[3];
};
struct LMTableCacheState {
  u8 bTouched;
  u32 dwCachedKey;
  u32 dwCachedEntry;
  i32 iCachedKeyPosition;
  u32 dwCachedBlock;
};
struct LMCursorMemo {
  u8 bKnown;
  u8 bOrderCount;  // the model's settings the prediction reads
  u8 bKeyWidth;
  u8 bExtraIdBits;
  u32 dwUsable;
  const u8 *pImage;
  u32 dwKeys[LMContextSlots];
  LMCursorSet cursors[LMContextSlots];      // by context length - 1
  LMTableCacheState tables[LMOrderTables];  // by order table
};

struct LdbLM {
  u8 bClassModel;  // a class model was read
  u8 bModelKind;   // 1 LM module, 2 embedded in the ALM module
  u32 dwVocabularySize;
  u16 wClassCount;
  u16 wWordValueWidth;
  u16 wTransitionWidth;
  f32 fDivisor;
  f32 fOffset;
  u32 dwClassTableOffset;
  u8 bNgramModel;  // an ALM module was read
  u8 bProbWidth;
  u8 bBackOffWidth;
  u8 bOrderCount;
  u8 bLowerCase;
  u8 bKeyWidth;
  u8 bExtraIdBits;
  LMOrderTable orders[LMOrderTables];  // table i: contexts of n - 1 - i words
  LMPowerCache powers;  // of the class model's terms and the log probabilities found
  LMContextMemo contextMemo;
  LMCursorMemo cursorMemo;
};

// The successors collected by one next-word prediction, most probable first, each word id
// once.
enum { LMNextWordCapacity = 256 };
struct LMNextWordList {
  u32 dwCount;
  u8 bOrder[LMNextWordCapacity];  // the n-gram order each was found at, 2 to 7
  u32 dwWordId[LMNextWordCapacity];
  f32 fP32[LMNextWordCapacity];
};

// Context keys: 32-bit FNV-1a over the words, each behind the separator 0xB7.
constexpr u32 kLMKeyBasis = 2166136261u;
constexpr u32 kLMKeyPrime = 16777619u;
constexpr u32 kLMKeySeparator = 0xB7;

inline u32 _LX5AWLdbLMHashWord(u32 h, const u16 *units, u32 length) {
  h = (h ^ kLMKeySeparator) * kLMKeyPrime;
  for (u32 i = 0; i < length; ++i) h = (h ^ units[i]) * kLMKeyPrime;
  return h;
}

#endif
