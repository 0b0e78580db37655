// The selection history: the phrases chosen so far for the current input, with the number
// of input symbols they consume together.
#include "chinese/cp_internal.h"

void LX5_CP_SelectionHistInit(LX5CPSelectionHistory *history) { history->count = 0; }
