// Whether the module-8 (stem and suffix) search serves the active or the other language,
// until that search is built: it serves neither.
#include "aw/aw_internal.h"

// TODO(kv4): the module-8 flag of the active language's database.
u8 _LX5AWLdbIsHCActive(LX5AWHandle *handle) {
  (void)handle;
  return 0;
}

// TODO(kv4): the module-8 flag of the active or, with two languages, the other database.
u8 _LX5AWLdbIsHCInUse(LX5AWHandle *handle) {
  (void)handle;
  return 0;
}
