// Engine-internal side of the candidate store: the ranking comparator, the identity and
// ranking trees over the active list with its sort, and candidate scoring, insertion and merge.
#ifndef KV4_AW_SELLST_STORE_H
#define KV4_AW_SELLST_STORE_H

#include <float.h>
#include <math.h>

#include "aw/lx5_aw.h"

// Modes of the ranking comparator: the exact-input choice, the final sort, the trees.
enum {
  LX5AWCompareExactChoice = 0,
  LX5AWCompareSort = 1,
  LX5AWCompareTree = 2,
};

// Bits of the header flags.
enum {
  LX5AWHeaderExactIsWord = 0x1,  // the exact input counts as a real word
  LX5AWHeaderKnownWord = 0x2,    // a merge confirmed the exact input as a known word
};

// Positive when a ranks higher, negative when b does, 0 when the criteria cannot tell.
int _LX5AWSelLstCompareWords(LX5AWEngineState *state, const SelLstWord *a, const SelLstWord *b,
                             u32 mode);

// Comparators over entries and over pool slots, and predicates over entries.
typedef int (*SelLstEntryCompare)(LX5AWEngineState *state, const SelLstWord *a,
                                  const SelLstWord *b);
typedef int (*SelLstSlotCompare)(LX5AWEngineState *state, u32 slotA, u32 slotB);
typedef bool (*SelLstEntryPredicate)(LX5AWEngineState *state, const SelLstWord *entry);

// Trees (AA trees whose empty subtrees are the state's sentinel node).
void _LX5AWSelLstTreeInit(LX5AWEngineState *state);
int _LX5AWSelLstCompareIdentity(LX5AWEngineState *state, const SelLstWord *a,
                                const SelLstWord *b);
int _LX5AWSelLstCompareRank(LX5AWEngineState *state, const SelLstWord *a, const SelLstWord *b);
SelLstTreeNode *_LX5AWSelLstTreeFind(LX5AWEngineState *state, const SelLstWord *entry,
                                     SelLstEntryCompare compare, SelLstTreeNode *root);
// The entry of the active list equal to the word by the identity comparator (its node), or
// the sentinel.
SelLstTreeNode *_LX5AWSelLstFindIdentity(LX5AWEngineState *state, const SelLstWord *entry);
// Empties the active list's identity index.
void _LX5AWSelLstClearIdentity(LX5AWEngineState *state);
SelLstTreeNode *_LX5AWSelLstTreeFindLowest(LX5AWEngineState *state, SelLstTreeNode *root,
                                           SelLstEntryPredicate predicate);
SelLstTreeNode *_LX5AWSelLstTreeInsert(LX5AWEngineState *state, SelLstWord *entry,
                                       SelLstTreeNode *freeNode, SelLstEntryCompare compare,
                                       SelLstTreeNode *root);
SelLstTreeNode *_LX5AWSelLstTreeRemove(LX5AWEngineState *state, const SelLstWord *entry,
                                       SelLstTreeNode **freed, SelLstEntryCompare compare,
                                       SelLstTreeNode *root);

// The case-blind key of a word: the same for every case form (in every language) of the
// same units; and whether an entry of the active header's identity tree may have it.
u32 _LX5AWSelLstWordKey(const u16 *units, u32 count);
// The same key built unit by unit: started with the count, each unit as the key sees it
// (_LX5AWSelLstKeyUnit) added in turn, then finished.
inline u32 _LX5AWSelLstKeyStep(u32 h, u32 keyUnit) { return keyUnit + 65599u * h; }
u32 _LX5AWSelLstKeyUnit(u16 unit);
u32 _LX5AWSelLstKeyFinish(u32 h);
// Inline: the index hand-out asks it of every word it may refuse.
inline bool _LX5AWSelLstMayHoldKey(const LX5AWEngineState *state, u32 key) {
  const uint64_t *held = state->qwWordKeysHeld[state->pActiveHeader == &state->headerB ? 1 : 0];
  return ((held[key / 64] >> (key % 64)) & 1) != 0;
}
void _LX5AWSelLstClearWordKeys(LX5AWEngineState *state);

// Notes that slots from..to-1 of the active header hold an entry or tree nodes that its
// next clear must wipe (whatever writes an entry of the pool notes it).
void _LX5AWSelLstNoteFilled(LX5AWEngineState *state, u32 from, u32 to);

// The trees of the active header. key is the entry's word key where the caller has it, else
// LX5AWNoWordKey.
enum : u32 { LX5AWNoWordKey = 0xFFFFFFFFu };
void _LX5AWSelLstIndexAdd(LX5AWEngineState *state, SelLstWord *entry, u32 key = LX5AWNoWordKey);
void _LX5AWSelLstIndexDetach(LX5AWEngineState *state, SelLstWord *entry, u8 identity,
                             u8 ranking);
void _LX5AWSelLstIndexAttach(LX5AWEngineState *state, SelLstWord *entry, u8 identity,
                             u8 ranking, u32 key = LX5AWNoWordKey);
SelLstWord *_LX5AWSelLstFindWeakest(LX5AWEngineState *state, SelLstEntryPredicate predicate);
bool _LX5AWSelLstIsOrdinaryEntry(LX5AWEngineState *state, const SelLstWord *entry);
bool _LX5AWSelLstHasCompletion(LX5AWEngineState *state, const SelLstWord *entry);
bool _LX5AWSelLstAnyEntry(LX5AWEngineState *state, const SelLstWord *entry);

// The order index of the active header: written from the ranking tree, highest first, and
// sorted between two positions (both included).
void _LX5AWSelLstWriteOrder(LX5AWEngineState *state);
int _LX5AWSelLstCompareByIndex(LX5AWEngineState *state, u32 slotA, u32 slotB);
void _LX5AWSelLstQuickSort(LX5AWEngineState *state, i32 first, i32 last, SelLstSlotCompare compare);
// The final sort of the whole active list: the quicksort with _LX5AWSelLstCompareByIndex,
// left out where it would change nothing.
void _LX5AWSelLstSortList(LX5AWEngineState *state);

// Candidate scoring and insertion: 0 stored or refused without an error, 20 merged into an
// entry that holds the same word, 1 refused by an internal limit. The word is changed in place.
LX5STATUS _LX5AWSelLstAddWord(LX5AWHandle *handle, SelLstWord *word, u16 inputLength,
                              u32 compoundType);
LX5STATUS _LX5AWSelLstInsertWord(LX5AWHandle *handle, SelLstWord *word, u32 compoundType,
                                 u8 internal);
// The insertion half of _LX5AWSelLstAddWord, for a word just scored by _LX5AWSelLstScoreWord.
LX5STATUS _LX5AWSelLstInsertScoredWord(LX5AWHandle *handle, SelLstWord *word, u32 compoundType);
// The scoring half of _LX5AWSelLstAddWord: the candidate's score from its match figures.
void _LX5AWSelLstScoreWord(const LX5AWEngineState *state, SelLstWord *word, u16 inputLength);
// For a plain database word of a segment from the input's start, offered as it stands
// (before the input's case, no compound): true when the full list refuses it and every
// candidate that ranks no higher than it, as _LX5AWSelLstAddWord would, with no merge, stem
// entry or displacement; the insertion counter and the header's database-word byte then move
// as the refusal moves them. The word is scored in place. key is the word's key when the
// caller has it, else LX5AWNoWordKey.
bool _LX5AWSelLstRefusesPlainWord(LX5AWHandle *handle, SelLstWord *word, u16 inputLength,
                                  u32 key = LX5AWNoWordKey);
// For refusals that outlast a change of the full list: a copy of its weakest entry as the
// insertion would use it next (false when it refuses nothing early), and whether the one it
// would use after the change ranks no lower than that copy. Neither keeps what it finds.
bool _LX5AWSelLstCopyWeakest(LX5AWHandle *handle, SelLstWord *copy);
bool _LX5AWSelLstWeakestRanksNoLower(LX5AWHandle *handle, const SelLstWord *before);
// The weakest entry a refusal measured the word against, kept as that refusal keeps it.
void _LX5AWSelLstKeepWeakest(LX5AWEngineState *state);
// The counter and byte moves of that refusal alone, and the weakest entry kept, for a word
// the caller knows it refuses (inline for the same hand-out).
inline void _LX5AWSelLstCountRefusedWord(LX5AWEngineState *state) {
  SelLstHeader *header = state->pActiveHeader;
  if (header->pWeakest == nullptr) _LX5AWSelLstKeepWeakest(state);
  if (header->iInsertionCounter != -1) ++header->iInsertionCounter;
  header->bLdbWordInserted = 1;
}
// Puts the first stemLength units of stemWord in front of word: 1 done, 0 stem unusable.
u8 _LX5AWSelLstPrefixStem(SelLstWord *word, const SelLstWord *stemWord, u16 stemLength);
// Classifies w and merges it into the entry that holds the same word: 0 none, 20 merged. key
// is w's word key (no entry holds the word while the list holds no entry of its key), or
// LX5AWNoWordKey.
LX5STATUS _LX5AWSelLstClassifyAndMerge(LX5AWHandle *handle, SelLstWord *w, u32 key);

// The ranking score of an entry from its own fields (finite, clamped to the float range).
f32 _LX5AWSelLstEntryScore(const LX5AWEngineState *state, const SelLstWord *entry);
// A score as the store keeps it: NaN becomes 0, infinities the largest finite values
// (inline: every candidate passes several scores through it).
inline f32 _LX5AWFiniteScore(f32 score) {
  if (isnan(score)) return 0.0f;
  if (score > FLT_MAX) return FLT_MAX;
  if (score < -FLT_MAX) return -FLT_MAX;
  return score;
}

// Services of the candidate store.
// Inline: every candidate's scoring asks it.
inline bool _LX5AWSelLstModeIs3or4(const LX5AWEngineState *state) {
  const SelLstHeader *header = state->pActiveHeader;
  return header->eListMode == 3 || header->eListMode == 4 || header->eSettingsListMode == 3;
}
void _LX5AWSelLstCompletionAsEdits(LX5AWHandle *handle, SelLstHeader *header, u32 position);
bool _LX5AWWordIsTypedExactly(LX5AWHandle *handle, const SelLstWord *word, u8 allowOtherLanguage);
// Whether the word has a capital where its key was pressed without shift or caps lock (the
// exact typing test ignores case).
bool _LX5AWWordHasUntypedCapital(LX5AWHandle *handle, const SelLstWord *word);
bool _LX5AWInputIsAllSingle(LX5AWHandle *handle);

#endif
