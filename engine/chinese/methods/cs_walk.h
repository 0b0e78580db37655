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
  LX5CSSegmentSlot *segment;  // candidate mode: where readings are recorded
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

// The walk flags of a slot's section, the mask the walk applies, and the spelling kind.
u32 _LX5_CS_SectionFlags(const LX5CPLdbSlot *slot);
u8 _LX5_CS_WalkKind(u32 flags);

// Walks the node at that trie offset with input symbol s and r symbols remaining (s among
// them), recording the events of the walk's mode.
void _LX5_CS_WalkSyllableTrie(const LX5CSWalk &walk, u32 offset, u8 s, u8 r, LX5CSWalkState state);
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

// Of the segmentation lattice: keeps a candidate reading in the walk's segment slot, and
// puts the typed delimiters and tones back into a spelling (the length written).
void _LX5_CS_RecordSegment(const LX5CSWalk &walk, bool partial, bool complete, bool initialOnly,
                           u32 trieOffset, u32 score, const u8 *spelling, const u16 *weights,
                           u8 length, u8 startsLeft);
u8 LX5_CP_CopyAddDelimiter(u8 *out, u8 capacity, const u8 *spelling, u8 length,
                           const LX5Symb *first, u8 count);
// Of the spelling search: 2 when the spelling reads a phrase fully, 1 only partly, 0 not.
u8 LX5_CP_ValidateToneSpell(LX5CPEngineRecord *record, const u8 *spelling, u8 length,
                            bool longerPhrases, bool partialLastSyllable);

#endif
