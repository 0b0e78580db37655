// The language database's auto-substitution list, until it is built: activation records
// nothing about the image's AS module, no shortcut matches and no substitution is offered.
#include "aw/aw_internal.h"
#include "userdata/ud_internal.h"

// TODO(kv4): read the AS module header and set up the language's ASDB record.
void _LX5AWASDBSetupLdbSubstitutions(LX5AWHandle *handle, u32 ldbNumber, u8 refresh) {
  (void)handle;
  (void)ldbNumber;
  (void)refresh;
}

// TODO(kv4): compare the word with the shortcuts of the language's list, copying the stored one.
u16 _LX5AWLdbASMatchShortcut(LX5AWHandle *handle, u32 language, u16 *word, u16 length, u8 exact,
                             u8 copy) {
  (void)handle;
  (void)language;
  (void)word;
  (void)length;
  (void)exact;
  (void)copy;
  return 0;
}

// TODO(kv4): offer the enabled substitutions whose shortcut matches the input.
LX5STATUS _LX5AWLdbASAddCandidates(LX5AWHandle *handle, u32 language, u16 start, u16 length,
                                   u32 compoundType) {
  (void)handle;
  (void)language;
  (void)start;
  (void)length;
  (void)compoundType;
  return LX5_OK;
}

// TODO(kv4): the first substitution of the language's list whose shortcut equals the text.
LX5STATUS _LX5AWLdbASFindEntry(LX5AWHandle *handle, u32 language, const u16 *shortcut,
                               u16 length, u16 *substitution, u16 *substitutionLength,
                               u16 *index) {
  (void)handle;
  (void)language;
  (void)shortcut;
  (void)length;
  (void)substitution;
  (void)substitutionLength;
  (void)index;
  return LX5_ERR_NO_MORE_ENTRIES;
}
