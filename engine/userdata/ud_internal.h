// Engine-internal calls of the learning layer that the word engine makes: text learning,
// user words and forgetting, the learned-word lookup, the host word lists' lookup, the
// learned model's readiness for prediction and the removal of a word from the context ring.
#ifndef KV4_UD_INTERNAL_H
#define KV4_UD_INTERNAL_H

#include "aw/lx5_aw.h"

// Learns every word of a short text (split at blanks and 0 units) with the words before it
// in the text as n-gram context: learn mode -1..1 (unlearn, record, count), the learn type,
// existing words only, punctuation learned as words and as context ends.
LX5STATUS _LX5AWDLMLearnText(LX5AWHandle *handle, const u16 *units, u16 length, i32 learnMode,
                             u8 type, u8 updateOnly, u8 punctuation);
// A word the user adds for every language; 0 whatever learning did.
LX5STATUS _LX5AWDLMAddUserWord(LX5AWHandle *handle, const u16 *units, u16 length);
// Removes a word the user rejected and leaves a negative entry of it.
LX5STATUS _LX5AWDLMForgetWord(LX5AWHandle *handle, const u16 *units, u16 length);
// 1 when a learned record of class 0 or above (2 and 3 only with includeKnown) for any or a
// current language holds the word (exactly, or in either case); 0 otherwise, 9 null units.
u8 _LX5AWDLMContainsWord(LX5AWHandle *handle, const u16 *units, u16 length, u8 includeKnown,
                         u8 exact);

// 20 when a host word list holds the word (exact or lower case), else 4.
LX5STATUS _LX5AWMDBFindWord(LX5AWHandle *handle, const u16 *units, u16 count, u8 mode);

// 1 when context-based prediction is on and the learned model holds at least 100 bigram
// contexts; reads the engine state without a handle check.
u8 _LX5AWDLMIsPredictionReady(LX5AWHandle *handle);

// Removes the word from the context ring; the ring's status.
LX5STATUS _LX5AWCDBDeleteWord(LX5AWHandle *handle, const u16 *units, u16 length);

#endif
