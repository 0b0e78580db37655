// The selection history: the phrases chosen so far for the current input, with the number
// of input symbols they consume together.
#include "chinese/cp_internal.h"

void LX5_CP_SelectionHistInit(LX5CPSelectionHistory *history) { history->count = 0; }

u8 LX5_CP_SelectionHistUnselectedStart(const LX5CPSelectionHistory *history) {
  if (history->count == 0 || history->count > LX5CPMaxSelections) return 0;
  return history->consumed[history->count - 1];
}
