// The built-in Chinese databases 225 (simplified) and 226 (traditional) and the read
// callback that serves them to the Chinese engine, for the server.
#ifndef KV4_LX5_CP_LDB_DATA_H
#define KV4_LX5_CP_LDB_DATA_H

#include "chinese/lx5_cp.h"

// The CP LDB read callback: serves the image of the database number stored in the record
// (225 or 226; the category id is not read, only the two main databases exist), writes its
// start and size and answers 0. Any other number answers 10 and writes nothing; a null
// record or output answers 27.
LX5STATUS LX5CPLdbReadData(LX5CPEngineRecord *record, const void **base, u32 *size);

#endif
