// The learned model as a word source, until it is built: neither learned words nor the
// words the user deleted are offered, and no list feedback is taken.
#include "userdata/ud_internal.h"

// TODO(kv4): offer the matching learned words of every active category.
LX5STATUS _LX5AWDLMAddCandidates(LX5AWHandle *handle, u16 start, u16 length, u32 compoundType) {
  (void)handle;
  (void)start;
  (void)length;
  (void)compoundType;
  return LX5_OK;
}

// TODO(kv4): hand the negative entries to the insertion with the deleted flag set.
LX5STATUS _LX5AWDLMAddDeletedWords(LX5AWHandle *handle, u16 start, u16 length,
                                   u32 compoundType) {
  (void)handle;
  (void)start;
  (void)length;
  (void)compoundType;
  return LX5_OK;
}

// TODO(kv4): forget the tentatively learned words that stood in the list and were not chosen.
void _LX5AWDLMSelLstSelWord(LX5AWHandle *handle, u8 chosenPosition) {
  (void)handle;
  (void)chosenPosition;
}
