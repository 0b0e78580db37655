// Engine-internal side of the input case transfer and of the candidate check through which
// the whole-word sources hand their candidates to the list.
#ifndef KV4_AW_INPUT_CASE_H
#define KV4_AW_INPUT_CASE_H

#include "aw/lx5_aw.h"

// Gives the candidate the case of input symbols first .. first + n - 1; a non-zero skip names
// a word position without a symbol of its own (positions above it take the symbol one
// earlier). Sets the completion length. Always 0.
LX5STATUS _LX5AWWordApplyInputCase(LX5AWHandle *handle, SelLstWord *word, u16 first, u8 n,
                                   u8 skip);

// Matches the candidate against the segment, retries its substitution as a plain word when
// the shortcut needed edits, and gives it the input's case. Always 0; fits tells the outcome.
LX5STATUS _LX5AWWordMatchWithSubstitution(LX5AWHandle *handle, SelLstWord *word, u16 first,
                                          u8 length, bool *fits, u32 passThrough);
// The same after the shortest-candidate check of the open search session.
LX5STATUS _LX5AWWordMatchInput(LX5AWHandle *handle, SelLstWord *word, u16 first, u8 length,
                               bool *fits, u32 passThrough);
// Matches the candidate and, when it fits, adds it with the segment length and compoundType.
LX5STATUS _LX5AWSelLstCheckAndAddWord(LX5AWHandle *handle, SelLstWord *word, u16 first,
                                      u8 length, u32 compoundType);

#endif
