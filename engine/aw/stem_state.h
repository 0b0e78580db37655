// Engine-internal side of the per-position stem state: the stem of every typed position in a
// shared text pool, the split marks of word boundaries, and the ring of recent stem words.
#ifndef KV4_AW_STEM_STATE_H
#define KV4_AW_STEM_STATE_H

#include "aw/lx5_aw.h"

// Positions are 1-based input positions; "indexes" are the 0-based array indexes (p - 1).
void _LX5AWStemResetAll(LX5AWHandle *handle);
void _LX5AWStemClearPositions(LX5AWHandle *handle, u16 first, u16 last);
void _LX5AWStemDropMarks(LX5AWHandle *handle, u16 above, u16 last);
void _LX5AWStemSyncLength(LX5AWHandle *handle);

// Stores the word as the stem of position i, with builtLength the length last built.
void _LX5AWStemSetWord(LX5AWHandle *handle, const SelLstWord *word, u16 position,
                       u16 builtLength);
// 1 and the stem word of the position (locked characters and typed shift applied), or 0.
u8 _LX5AWStemGetWord(LX5AWHandle *handle, SelLstWord *out, u16 position);
u16 _LX5AWStemWordLength(LX5AWHandle *handle, u16 position);
void _LX5AWStemClampToWord(LX5AWHandle *handle, const SelLstWord *word);

// Split marks: a word boundary recorded inside the input.
void _LX5AWStemSaveSplitText(LX5AWHandle *handle, u16 position, const SelLstWord *word);
bool _LX5AWStemIsInside(LX5AWHandle *handle, u16 position);
u16 _LX5AWStemStartFor(LX5AWHandle *handle, u16 position);
u16 _LX5AWStemFindSegmentStart(LX5AWHandle *handle, i32 offset);
u16 _LX5AWStemSegmentStart(LX5AWHandle *handle);
u16 _LX5AWStemLockedLength(LX5AWHandle *handle, u8 strict);

// Locked characters of symbols first, first + 1, ... over the word's first units, and the
// typed shift over its units beyond the locked prefix.
void _LX5AWStemCopyLockedChars(LX5AWHandle *handle, SelLstWord *word, u16 first);
void _LX5AWStemApplyShift(LX5AWHandle *handle, SelLstWord *word);

// The stem ring: a push per built length, rewound when symbols are removed.
void _LX5AWStemRingPush(LX5AWHandle *handle, const SelLstWord *word, u16 inputLength);
void _LX5AWStemRingRewind(LX5AWHandle *handle);
// 1 and the rest of the ring word beyond the locked part and positions first .. first + count.
u8 _LX5AWStemRingGetRest(LX5AWHandle *handle, SelLstWord *out, u16 first, u16 count,
                         u8 completionAllowed);

#endif
