// The read callback that the model's library takes from whoever links it, served in the
// tests from small databases made in code: English and French sound, German damaged.
#ifndef KV4_TESTS_PLUGIN_TEST_LDB_DATA_H
#define KV4_TESTS_PLUGIN_TEST_LDB_DATA_H

#include <vector>

#include "core/lx5_types.h"

// The database numbers the callback was asked for, oldest first.
std::vector<u32> &LdbRequests();

#endif
