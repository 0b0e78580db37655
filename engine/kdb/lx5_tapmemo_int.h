// Engine-internal Tapmemo steps: those the symbol buffer runs when taps are erased or
// confirmed and when the input is emptied, and the bias of a tap's key candidates.
#ifndef KV4_LX5_TAPMEMO_INT_H
#define KV4_LX5_TAPMEMO_INT_H

#include "core/lx5_symbinfo.h"

void _LX5TapmemoNoteErasedTap(LX5WordSymbInfo *info, const LX5Symb *symbol);
void _LX5TapmemoConfirmErasedTap(LX5WordSymbInfo *info);
void _LX5TapmemoClearHints(LX5WordSymbInfo *info);

struct LX5KDBKeyCandidate;

// True when a store is attached and the published page allows Tapmemo.
bool _LX5TapmemoIsActive(const LX5WordSymbInfo *info);
// Sets each candidate's order and weight scores (count includes the remainder entry).
void _LX5TapmemoAdjust(LX5WordSymbInfo *info, u8 skip, u8 noHints, u32 x, u32 y,
                       LX5KDBKeyCandidate *candidates, u32 count);

#endif
