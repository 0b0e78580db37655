// The built-in language databases of the alphabetic hosts and the read callback that
// serves them to the engine; the prediction plug-in and the server both link it.
#ifndef KV4_LX5_LDB_DATA_H
#define KV4_LX5_LDB_DATA_H

#include "aw/lx5_aw.h"

// Serves the built-in database of the number the engine is loading (0x100 | language id
// of en, fi, da, de, es, fr, it, no, pl, ru, sv, pt, nl, tr): writes its start and size and
// answers 0. Any other number answers 10 and leaves both outputs untouched; a null handle,
// engine state or output answers 9.
LX5STATUS LX5AWLdbReadData(LX5AWHandle *handle, const void **data, u32 *size);

#endif
