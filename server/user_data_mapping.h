// A learned-data file of the server held for an engine: opened in the user's data folder,
// locked, sized and mapped shared, and let go after a flush.
#ifndef KV4_SERVER_USER_DATA_MAPPING_H
#define KV4_SERVER_USER_DATA_MAPPING_H

#include <string>

#include "core/lx5_types.h"

// Opens "name" in the data folder under HOME, takes its exclusive lock, gives it exactly
// size bytes and maps them for reading and writing. *path receives the file's path. A step
// that fails is logged as one line naming the file as label (e.g. "dlm file") and leaves
// nothing open: *file is -1 and *image null. True when mapped.
bool mapUserDataFile(const char *name, const char *label, u32 size, int *file, void **image,
                     std::string *path);

// Flushes the mapping to the disk (a failure is logged), unmaps it and closes the file,
// which lets its lock go; either may be missing already.
void unmapUserDataFile(const char *label, u32 size, const std::string &path, int *file,
                       void **image);

#endif
