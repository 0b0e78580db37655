// Engine-internal Tapmemo steps that the symbol buffer runs when taps are erased or
// confirmed and when the input is emptied.
#ifndef KV4_LX5_TAPMEMO_INT_H
#define KV4_LX5_TAPMEMO_INT_H

#include "core/lx5_symbinfo.h"

void _LX5TapmemoNoteErasedTap(LX5WordSymbInfo *info, const LX5Symb *symbol);
void _LX5TapmemoConfirmErasedTap(LX5WordSymbInfo *info);
void _LX5TapmemoClearHints(LX5WordSymbInfo *info);

#endif
