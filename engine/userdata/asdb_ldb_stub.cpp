// The auto-substitution database's hook into database activation, until the ASDB is built.
// It records nothing about the image's AS module.
#include "aw/aw_internal.h"

// TODO(kv4): read the AS module header and set up the language's ASDB record.
void _LX5AWASDBSetupLdbSubstitutions(LX5AWHandle *handle, u32 ldbNumber, u8 refresh) {
  (void)handle;
  (void)ldbNumber;
  (void)refresh;
}
