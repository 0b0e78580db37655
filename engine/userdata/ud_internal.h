// Engine-internal calls of the learning layer that the word engine makes: learning, lookups,
// the learned model's readiness and weight, the word sources, and the context words.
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

// List feedback of a selection: tentatively learned words shown and passed over are
// forgotten.
void _LX5AWDLMSelLstSelWord(LX5AWHandle *handle, u8 chosenPosition);

// 20 when the host's MDB callback delivers the word (with exact 0 also in the other case of
// each unit), else 4 (also while no callback is registered or the source is off).
LX5STATUS _LX5AWMDBFindWord(LX5AWHandle *handle, const u16 *units, u16 count, u8 exact);

// 1 when context-based prediction is on and the learned model holds at least 100 bigram
// contexts; reads the engine state without a handle check.
u8 _LX5AWDLMIsPredictionReady(LX5AWHandle *handle);
// The weight of learned-model scores against database scores in this build (0 without an
// attached and enabled image); force is set for an empty input.
f32 _LX5AWDLMGetMixWeight(LX5AWHandle *handle, u8 force);

// The learned model's probability (as a list score: p x 2^32, 1.0 for a deleted word) of a
// word after the context word and the engine's context words, and the order that gave it;
// 1 when found. With wantVariant a successor that differs only in case counts too and is
// written to variant (length 0 when the word itself was found).
u8 _LX5AWDLMGetNgramScore(LX5AWHandle *handle, const LX5AWContextWord *contextWord,
                          const LX5AWContextWord *word, f32 *score, u8 *order, u8 wantVariant,
                          LX5AWContextWord *variant);
// The same for units after the engine's context words alone, backed off to the word's own
// frequency; ownDepth leaves the word's own occurrence out of the orders below it. Score
// and order are always written (0 and 0 when nothing is found).
void _LX5AWDLMGetContextScore(LX5AWHandle *handle, const u16 *units, u16 length, f32 *score,
                              u8 *order, u8 ownDepth);

// Word sources that offer candidates inside the caller's open search session over the
// segment start .. start + length - 1; compoundType is passed through to the insertion.
// They answer 0 or the first failure of the insertion.
LX5STATUS _LX5AWCDBAddCandidates(LX5AWHandle *handle, u16 start, u16 length, u32 compoundType);
LX5STATUS _LX5AWUDBAddCandidates(LX5AWHandle *handle, u8 kindFilter, u16 start, u16 length,
                                 u32 compoundType);
LX5STATUS _LX5AWDLMAddCandidates(LX5AWHandle *handle, u16 start, u16 length, u32 compoundType);
LX5STATUS _LX5AWDLMAddDeletedWords(LX5AWHandle *handle, u16 start, u16 length,
                                   u32 compoundType);
LX5STATUS _LX5AWMDBAddCandidates(LX5AWHandle *handle, u16 start, u16 length, u32 compoundType);

// The context words and the context database. A finished word goes into the ring and
// becomes context word 0; a substitution note keeps the typed form beside the word before
// it; a deletion blanks every occurrence of a word (9 null, 27 length, 25 no buffer, 30 off).
void _LX5AWPushContextWord(LX5AWHandle *handle, const SelLstWord *word);
LX5STATUS _LX5AWCDBAddWord(LX5AWHandle *handle, const SelLstWord *word);
LX5STATUS _LX5AWCDBNoteWordDone(LX5AWHandle *handle, const SelLstWord *word);
LX5STATUS _LX5AWCDBNoteSubstitution(LX5AWHandle *handle, const SelLstWord *entry);
LX5STATUS _LX5AWCDBDeleteWord(LX5AWHandle *handle, const u16 *units, u16 length);

#endif
