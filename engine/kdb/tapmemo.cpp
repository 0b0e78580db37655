// The Tapmemo store: memory of where the user really taps for which key.
// Only the steps its callers need exist so far; without a store they change nothing.
#include "core/lx5_symb_int.h"
#include "kdb/lx5_kdb_input_int.h"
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

// TODO(kv4): a store attached and the published page's Tapmemo setting not 0.
bool _LX5TapmemoIsActive(const LX5WordSymbInfo *info) {
  (void)info;
  return false;
}

void _LX5TapmemoAdjust(LX5WordSymbInfo *info, u8 skip, u8 noHints, u32 x, u32 y,
                       LX5KDBKeyCandidate *candidates, u32 count) {
  if (_LX5CheckWordSymbInfo(info) != LX5_OK) return;
  for (u32 i = 0; i < count; ++i) {
    LX5KDBKeyCandidate &c = candidates[i];
    c.historyCount = 0;
    c.historyScore = 0.0f;
    c.hintScore = 0.0f;
    c.orderScore = c.probability;
    c.weightScore = c.probability;
  }
  // TODO(kv4): with an active store, bias the scores by the tap history and the hints.
  (void)skip;
  (void)noHints;
  (void)x;
  (void)y;
}
