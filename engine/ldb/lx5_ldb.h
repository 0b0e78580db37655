// Public interface of the language-database reader: binding the read callback, validating
// an image's checksum and the version text of the databases in use.
#ifndef KV4_LX5_LDB_H
#define KV4_LX5_LDB_H

#include "aw/lx5_aw.h"

// The database number of a language: 0x100 | id.
enum { LX5LdbNumberBase = 0x100 };

// Binds the callback every later activation uses. 27 for a null callback.
LX5STATUS LX5AWLdbInit(LX5AWHandle *handle, LX5AWLdbReadCallback callback);

// Fetches a language's image through the callback and tests its checksum without
// activating it: 0 intact, 22 damaged, 16 language id 0, or the callback's status.
LX5STATUS LX5AWLdbValidate(LX5AWHandle *handle, LX5LanguageId language,
                           LX5AWLdbReadCallback callback);

// Writes "KV4 LDB" and the parts of the primary and secondary images. 8 capacity < 100.
LX5STATUS LX5AWLdbGetVersion(LX5AWHandle *handle, u16 *buffer, u16 capacity, u16 *length);

#endif
