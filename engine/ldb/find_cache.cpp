// The find-word caches of the word lookups: emptied when a database is bound or the
// current one is activated again.
#include <string.h>

#include "aw/aw_internal.h"

void _LX5AWLdbClearFindCaches(LX5AWHandle *handle) {
  memset(handle->pState->ldb.findCaches, 0, sizeof(handle->pState->ldb.findCaches));
}
