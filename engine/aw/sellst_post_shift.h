// Engine-internal steps of the post-shift: the list checksum that tells whether a mode
// changed the list, one mode applied to the list and to one word, and the duplicate removal.
#ifndef KV4_AW_SELLST_POST_SHIFT_H
#define KV4_AW_SELLST_POST_SHIFT_H

#include "aw/lx5_aw.h"

// The 65599 hash over every readable entry in list order: its units, then its substitution.
u32 _LX5AWSelLstChecksum(LX5AWHandle *handle);
// Applies mode 0..3 to the list and keeps the selected word selected; the list reader's or
// the build step's status.
LX5STATUS _LX5AWSelLstApplyPostShift(LX5AWHandle *handle, u32 mode, u8 *listCount,
                                     u8 *selectedIndex);
// Re-cases one entry for mode 0..2 in its language and runs the ConvertSymb pass over it; an
// entry the pass refuses (1 or 40) gets length 0. The status of the pass.
LX5STATUS _LX5AWWordApplyPostShift(LX5AWHandle *handle, u32 mode, SelLstWord *word);
// Removes the entries of length 0 and the later copies of a word (the first copy takes over a
// copy's substitution when it has none).
void _LX5AWSelLstRemoveDuplicates(LX5AWHandle *handle);

#endif
