// The walk of the typed input through a syllable trie (prefix, suffix and candidate modes),
// its flags and state, the prefix checks, and the packed spelling buffers it fills.
#ifndef KV4_CS_WALK_H
#define KV4_CS_WALK_H

#include "chinese/methods/cs_internal.h"

// Walk flags.
enum : u32 {
  LX5CSWalkPartial = 0x0001,       // partial spelling allowed and the input has no tones
  LX5CSWalkFirst = 0x0002,         // a walk from the first unselected symbol (or a store walk)
  LX5CSWalkBpmf = 0x0004,          // the slot's section is bpmf
  LX5CSWalkTones = 0x0008,         // the input has tones
  LX5CSWalkUdbType1 = 0x0010,      // the store entry being mined is of type 1
  LX5CSWalkDoublePinyin = 0x0020,  // the slot's section is double pinyin
  LX5CSWalkCandidate = 0x1000,
  LX5CSWalkPrefix = 0x2000,
  LX5CSWalkSuffix = 0x4000,
};

enum {
  LX5CSAlignedCapacity = 64,
  LX5CSWalkSpelling = 33,
  LX5CSEntryHeaderBytes = 9,  // u8 length, u32 score, u32 log score
};

// A segment slot with the storage of its two lists (capacity 1 each): slot i of the lattice
// with complete and partial item i of the state, or the slot of one start position's walks.
struct LX5CSSlotLists {
  LX5CSSegmentSlot *slot;
  LX5CSSegmentItem *complete;
  LX5CSSegmentItem *partial;
};

// What stays the same along one walk.
struct LX5CSWalk {
  LX5CPEngineRecord *record;
  const LX5CPLdbSlot *slot;
  const LX5Symb *symbs;  // the symbol buffer's records; positions are absolute
  u8 first;              // the walk's first input symbol (its weight totals start there)
  u8 count;              // symbols from the first that the walk reads
  u32 flags;
  u16 mohuMask;
  u8 kind;                    // the spelling kind of the buffers' order
  LX5CSSlotLists segment;  // candidate mode: where readings are recorded
};

// The path so far: per trie position the symbol it was read as and whether an input symbol
// was consumed there; the spelling of what was typed, with the value of each symbol.
struct LX5CSWalkState {
  u8 aligned[LX5CSAlignedCapacity];
  u8 consumed[LX5CSAlignedCapacity];
  u8 position;
  u8 spelling[LX5CSWalkSpelling];
  u16 weights[LX5CSWalkSpelling];
  u8 length;
  u8 skip;     // this node is visited after passing over a trie symbol without input
  u8 partial;  // some trie symbol on the path was passed over
};

// The walk flags of a slot's section, the mask the walk applies, and the spelling kind; the
// flags of the input (tones, else partial spelling when it is on).
u32 _LX5_CS_SectionFlags(const LX5CPLdbSlot *slot);
u8 _LX5_CS_WalkKind(u32 flags);
u32 _LX5_CS_InputFlags(const LX5CPEngineRecord *record);

// Walks the node at that trie offset with input symbol s and r symbols remaining (s among
// them), recording the events of the walk's mode.
void _LX5_CS_WalkSyllableTrie(const LX5CSWalk &walk, u32 offset, u8 s, u8 r,
                              const LX5CSWalkState &state);
// The same walk from a node already read.
struct LX5CSNode;
void _LX5_CS_WalkTrieNode(const LX5CSWalk &walk, const LX5CSNode &node, u8 s, u8 r,
                          const LX5CSWalkState &state);
// Walks count symbols from the absolute first through the trie of the slot at that position,
// from every top-level node, with the flags and those of the slot's section; candidate
// readings go to the segment.
void _LX5_CS_WalkFromTop(LX5CPEngineRecord *record, u8 position, u8 first, u8 count, u32 flags,
                         LX5CSSlotLists segment);
// Matches text[index..] (with text[-1] and text[-2] readable: the two trie symbols before
// it) against the input from s; the text is a tail or a store phrase's spelling.
void _LX5_CS_MatchRest(const LX5CSWalk &walk, u32 offset, u16 score, const u8 *text, u8 length,
                       u8 index, u8 s, u8 r, LX5CSWalkState state);

// The z/zh and an/ang variants of a text symbol at index i that the typed symbol m matched.
void _LX5_CS_MatchRestMohu(const LX5CSWalk &walk, u32 offset, u16 score, const u8 *text, u8 length,
                           u8 i, u8 s, u8 r, const LX5CSWalkState &state, u8 m);
// A typed delimiter or tone may stand before the node (check-child: before its first child).
struct LX5CSNode;
bool _LX5_CS_BoundaryAllowed(const LX5CSWalk &walk, const LX5CSWalkState &state,
                             const LX5CSNode &node, bool checkChild);

// A prefix of that spelling length may start the phrase chain of the input.
bool _LX5_CS_IsPhraseStart(const LX5CPEngineRecord *record, u8 length);
// Adds a prefix reading that passes the phrase-start, tone and key checks.
void _LX5_CS_AddPrefix(const LX5CSWalk &walk, const LX5CSWalkState &state, u16 score);

// Spelling buffers: emptying, inserting or improving an entry, and finding an entry by its
// exact spelling (the byte offset of its entry, -1 when none).
void _LX5_CS_EmptySpellings(LX5CSSpellingBuffer *buffer);
void _LX5_CS_InsertSpelling(LX5CSSpellingBuffer *buffer, u8 kind, const u8 *spelling, u8 length,
                            u32 score, i32 logScore);
i32 _LX5_CS_FindSpelling(const LX5CSSpellingBuffer *buffer, const u8 *spelling, u8 length);

// Prefixes from the phrases of a user phrase store (CP UDB or CP MDB); 2 without both record
// markers, 32 without an attached image.
LX5STATUS _LX5_CS_MineUdbPrefixes(LX5CPEngineRecord *record, const LX5CPUdbDescriptor *descriptor,
                                  const LX5Symb *first, u8 count);

// The segmentation lattice. Slot i of the lattice with its lists; the kind of the last slot
// built (0 when none); the whole-input reading emptied.
LX5CSSlotLists _LX5_CS_LatticeSlot(LX5CSState *cs, u8 i);
u32 _LX5_CS_LastSlotKind(const LX5CSState &cs);
void _LX5_CS_EmptyWholeInput(LX5CSState *cs);
// Keeps a candidate reading of the walk in its segment slot when it beats the one there.
void _LX5_CS_RecordSegment(const LX5CSWalk &walk, bool partial, bool complete, bool initialOnly,
                           u32 trieOffset, u32 score, const u8 *spelling, const u16 *weights,
                           u8 length, u8 startsLeft);
// Keeps the reading (stripped of tones and delimiters) in the list of its kind when the list
// is empty or it has the larger sum (fewer syllables on a tie); false when it was not kept,
// among others for a spelling longer than an item's.
bool _LX5_CS_SlotListUpdate(const LX5CPEngineRecord *record, LX5CSSlotLists lists, u32 kind,
                            u32 trieOffset, i32 score, i32 logScore, const u8 *spelling,
                            u8 length);
// The readings of symbols k..i (one start position's walks) into lattice slot i: as they are
// from position 0, else after the complete reading of slot k - 1.
void _LX5_CS_JoinSegments(LX5CPEngineRecord *record, u8 k, LX5CSSlotLists readings, u8 i);
// The candidate walks of one slot over count symbols from the absolute first.
void _LX5_CS_StartCandidateWalk(LX5CPEngineRecord *record, u8 position, u8 first, u8 count,
                                LX5CSSlotLists readings, bool firstPosition);
// Candidate readings from a user phrase store; 2 without both record markers, 32 without an
// attached image.
LX5STATUS _LX5_CS_MineUdbSegments(LX5CPEngineRecord *record, const LX5CPUdbDescriptor *descriptor,
                                  u8 first, u8 count, LX5CSSlotLists readings);
// Builds the next lattice position from the absolute symbol s: 1 built, 0 refused (32
// positions) or a delimiter that ends the segmentation.
u8 _LX5_CS_BuildPosition(LX5CPEngineRecord *record, u8 s);
// Builds the positions of the symbols from..end - 1; with none to build, lets a whole-input
// reading set aside stand again when it still covers the input.
void _LX5_CS_ExtendLattice(LX5CPEngineRecord *record, u8 from, u8 end);
// Builds the lattice anew without condition: up to the input's end, or (not full) as far as
// it reached before; the kind of the last slot.
u32 _LX5_CS_RebuildLattice(LX5CPEngineRecord *record, bool full);
// The phrase-start marks of the lattice's positions.
void _LX5_CS_ComputePhraseStarts(LX5CPEngineRecord *record);
// The unselected input may be segmented: no delimiter or tone first, two in a row, or any
// in double pinyin.
bool _LX5_CS_InputSegmentable(const LX5CPEngineRecord *record);
// A first-position reading starts with the condition's spelling.
bool _LX5_CS_ConditionMatches(const LX5CPEngineRecord *record, const u8 *spelling, u8 length);
// The segmentation, its prefixes and suffixes for the current input: 0, 43 when the input
// cannot be segmented.
LX5STATUS _LX5_CS_BuildSpellings(LX5CPEngineRecord *record);

#endif
