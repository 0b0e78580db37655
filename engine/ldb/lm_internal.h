// Engine-internal calls of the language model: packed values, keys and lookups, the class
// model and back-off, the model context, next-word prediction and word pairs.
#ifndef KV4_LM_INTERNAL_H
#define KV4_LM_INTERNAL_H

#include "aw/lx5_aw.h"

struct SelLstWord;

// Probabilities are in units of 2^-32 (P32); word ids are places in the word list.
constexpr f32 kLMFullProbability = 4294967296.0f;
constexpr f32 kLMLogBase = 2.7182817f;
// The id past every word: no successor (found) at this place.
constexpr u32 kLMNoSuccessor = 0xFFFFFF;

// A value of `width` bits at `index` of a packed array (4, 8, 16, 24 or 32 bits; any other
// width, or an index at or past count, reads 0).
u32 _LX5AWLdbLMValue(LX5AWHandle *handle, u32 offset, u32 count, u32 width, u32 index);
u16 _LX5AWLdbLMWordClass(LX5AWHandle *handle, u32 wordId);
// The keys of the first count context slots (0 and nothing written for a count above 6).
u32 _LX5AWLdbLMContextKeys(LX5AWHandle *handle, u32 count, u32 *keys);
// Keys of the leading word followed by the first count context slots.
u32 _LX5AWLdbLMWordContextKeys(LX5AWHandle *handle, u32 count, u32 ldbNumber, u8 lowerCase,
                               const LMContextSlot *leading, u32 *keys);
bool _LX5AWLdbLMFindKey(LX5AWHandle *handle, u32 firstKeyOffset, u32 key, u32 bucketSize,
                        u8 keyWidth, u32 *entryIndex, i32 *keyPosition);
bool _LX5AWLdbLMFindSuccessor(LX5AWHandle *handle, const LMBlock *block, u32 wordId, u32 first,
                              u32 count, u32 *index);
// The first successor of entry `entry` of a variable-list block.
u32 _LX5AWLdbLMSuccessorStart(LX5AWHandle *handle, const LMBlock *block, u32 entry);
// The successors of entry t of a block: [*first, *end); false when the stored offsets do
// not make a range inside the block's successors.
bool _LX5AWLdbLMSuccessorRange(LX5AWHandle *handle, const LMBlock &block, u32 t, u32 *first,
                               u32 *end);
// The full word id of successor `index` of a model block (0xFFFFFF past its successors).
u32 _LX5AWLdbLMSuccessorId(LX5AWHandle *handle, const LMBlock *block, u32 index);

// The successor ids of one block where they lie in the image, with the planes of the id's
// bits 16 and 17 where the model stores them (null where not); for walks that read many ids
// of one block and keep every index inside its successors themselves.
struct LMSuccessorIds {
  const u8 *low;
  const u8 *bit16;
  const u8 *bit17;
};

inline LMSuccessorIds _LX5AWLdbLMSuccessorIds(const LX5AWHandle *handle, const LMBlock &block) {
  const u8 *data = handle->pLdbData;
  const u8 extra = handle->pState->ldb.lm.bExtraIdBits;
  LMSuccessorIds ids;
  ids.low = data + block.dwSuccessorIdOffset;
  ids.bit16 = extra >= 1 ? data + block.dwBit16Offset : nullptr;
  ids.bit17 = extra == 2 ? data + block.dwBit17Offset : nullptr;
  return ids;
}

// The id of successor `index` (below the block's successor count) of a model that stores
// `extra` higher bits of each id (0 to 2, as the planes of ids are there).
template <int extra>
inline u32 _LX5AWLdbLMIdAt(const LMSuccessorIds &ids, u32 index) {
  const u8 *p = ids.low + 2 * index;
  u32 id = ((u32)p[0] << 8) | p[1];
  const u32 byte = index / 8;
  const u32 shift = 7 - index % 8;
  if (extra == 2 && ((ids.bit17[byte] >> shift) & 1) != 0) id += 0x20000;
  if (extra >= 1 && ((ids.bit16[byte] >> shift) & 1) != 0) id += 0x10000;
  return id;
}
// The places of [first, end) of a block's successors (one ascending list) from which the
// ids' higher bits, bits 17 and 16 as one number, reach 1, 2 and 3 (end where they do not).
void _LX5AWLdbLMHighIdPlaces(LX5AWHandle *handle, const LMBlock &block, u32 first, u32 end,
                             u32 *from);
// One order: the word after the k newest context words (key of that context).
void _LX5AWLdbLMNgramProb(LX5AWHandle *handle, u32 k, u32 key, u32 wordId, f32 backOff,
                          f32 *logProb, u8 *found);

// One context of the model as the lookups of its words use it: whether the model holds it,
// its successors [dwFirst, dwEnd) in its block (bRange 0 when the stored offsets make none)
// and, for the caller, the back-off term of the words it does not hold. Where the ids' bits
// 17 and 16 turn on is worked out with the first word looked up.
struct LMContextSuccessors {
  u8 bHeld;
  u8 bRange;
  u8 bSplitsKnown;
  const LMOrderTable *pTable;
  const LMBlock *pBlock;
  u32 dwFirst;
  u32 dwEnd;
  u32 dwSplit17;     // the first place with bit 17 (the end without that plane)
  u32 dwSplit16[2];  // the first place with bit 16 below dwSplit17, and from it
  f32 fBackOff;
};
// Finds the context of the k newest context words (its key) as _LX5AWLdbLMNgramProb does,
// leaving it in the order table's cache.
void _LX5AWLdbLMFindContext(LX5AWHandle *handle, u32 k, u32 key, LMContextSuccessors *context);
// The word in a found context: its log probability with the back-off of the longer contexts
// added, as _LX5AWLdbLMNgramProb gives it.
void _LX5AWLdbLMContextProb(LX5AWHandle *handle, LMContextSuccessors *context, u32 wordId,
                            f32 backOff, f32 *logProb, u8 *found);
// The back-off term of the context cached in an order table when it holds `key`; 0 else.
f32 _LX5AWLdbLMCachedBackOff(LX5AWHandle *handle, const LMOrderTable &table, u32 key);
// e to the power of the exponent, from the cache when it holds that exponent.
f32 _LX5AWLdbLMPowerOf(LMPowerCache *cache, f32 exponent);
// The class model; 41 unloaded, 1 for an unreadable value width. The reversed values are
// 2^(width + 1) less the word and transition values. With a cache (or none: nullptr) the
// powers of the two terms come from it.
LX5STATUS _LX5AWLdbLMClassProb(LX5AWHandle *handle, u32 wordId, u16 previousClass, f32 *p32,
                               u32 *reversedWord, u32 *reversedTransition,
                               LMPowerCache *powers = nullptr);
// Context words usable at the highest order, plus one (the order count when all are).
u32 _LX5AWLdbLMUsableContextLength(LX5AWHandle *handle);
void _LX5AWLdbLMWordProbability(LX5AWHandle *handle, u32 ldbNumber, u32 wordId, f32 *p32,
                                u8 *order);
void _LX5AWLdbLMScoreEntry(LX5AWHandle *handle, u32 ldbNumber, SelLstWord *entry);

// What scoring the entries after one model context finds once for all of them: the usable
// context length, each length's context and e to the power of the back-off of the entries
// none holds (the powers of the other exponents met stay in the model's cache). Valid while the model context and the
// active database stay as they are; cleared ({}) before the first entry after a new context.
struct LMScoreCache {
  u8 bUsableKnown;
  u32 dwUsable;
  u8 bContextKnown[LMContextSlots];
  LMContextSuccessors contexts[LMContextSlots];  // by context length - 1
  u8 bScaleKnown;
  f32 fScaleBackOff;
  f32 fScale;
};
// The fields _LX5AWLdbLMScoreEntry writes into an entry.
struct LMEntryScore {
  f32 fBaseScore;
  u8 bLMOrder;
  u16 wLMValueA;
  u16 wLMValueB;
};
// _LX5AWLdbLMScoreEntry without writing the entry, with a cache (or none: nullptr).
void _LX5AWLdbLMScoreOf(LX5AWHandle *handle, u32 ldbNumber, const SelLstWord &entry,
                        LMScoreCache *cache, LMEntryScore *score);

// The model context. A word is looked up as the model spells it: lower-cased with the
// flag, else in its stored spelling; with rewrite the changes land in units. 1 when found.
u8 _LX5AWLdbLMFindWord(LX5AWHandle *handle, u32 ldbNumber, u16 *units, u16 count, u8 *exact,
                       u8 *lowerStored, u32 *id, u8 lowerCase, u8 rewrite);
// The model id of a slot; with rewrite a number becomes "<NUM>" and an unknown word "<UNK>".
u32 _LX5AWLdbLMTokenId(LX5AWHandle *handle, LMContextSlot *slot, u8 lowerCase, u8 rewrite);
void _LX5AWLdbLMBuildContext(LX5AWHandle *handle, u8 lowerCase);
void _LX5AWLdbLMCacheNewestClass(LX5AWHandle *handle);
void _LX5AWLdbLMUpdateContext(LX5AWHandle *handle, const SelLstWord *entry);
// Activates the database and rebuilds the model context from the engine's context words,
// with the entry's leading word as the newest when it has one.
LX5STATUS _LX5AWLdbSetLMContext(LX5AWHandle *handle, u32 ldbNumber, const SelLstWord *entry);

// Next-word prediction: mode 0 adds the predictions, mode 1 leaves the successor cursors.
void _LX5AWLdbPredictNextWords(LX5AWHandle *handle, u32 ldbNumber, u8 mode);
// Sets a successor cursor on successors [first, end) of a block, before its first place.
void _LX5AWLdbLMSetCursor(LX5AWHandle *handle, LMSuccessorCursor &cursor, const LMBlock &block,
                          u32 first, u32 end, f32 backOff);
// Adds the successors of entry `entry` (mode 0) or sets the cursor of context length k on
// them (mode 1); true when it did.
bool _LX5AWLdbLMCollectSuccessors(LX5AWHandle *handle, u32 k, LMOrderTable &table, u32 entry,
                                  f32 backOff, u8 mode, LMNextWordList *list);
void _LX5AWLdbLMTopListInsert(LX5AWHandle *handle, LMNextWordList *list, u32 wordId, u32 k,
                              f32 p32);
// The probability of a word after a leading word and the current context; 1 when found.
u8 _LX5AWLdbIsLMEntriesByWord(LX5AWHandle *handle, const LMContextSlot *leading,
                              const LMContextSlot *word, f32 *p32, u8 *order);

#endif
