// The Tapmemo store: memory of where the user really taps for which key.
// Only the steps the symbol buffer calls exist so far; they change nothing.
#include "kdb/lx5_tapmemo_int.h"

// TODO(kv4): record the erased symbol's tap as a provisional erased tap.
void _LX5TapmemoNoteErasedTap(LX5WordSymbInfo *info, const LX5Symb *symbol) {
  (void)info;
  (void)symbol;
}

// TODO(kv4): turn a provisional erased tap into a confirmed one.
void _LX5TapmemoConfirmErasedTap(LX5WordSymbInfo *info) { (void)info; }

// TODO(kv4): clear the next-character hints.
void _LX5TapmemoClearHints(LX5WordSymbInfo *info) { (void)info; }
