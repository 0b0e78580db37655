// The text before the cursor, until the context words and the context database are built.
// It leaves the context words as they are.
#include "userdata/lx5_userdata.h"

// TODO(kv4): cut the text into the six context words, keep the raw context, write the CDB.
LX5STATUS LX5AWFillContextBuffer(LX5AWHandle *handle, const u16 *text, u32 length) {
  (void)handle;
  (void)text;
  (void)length;
  return LX5_OK;
}
