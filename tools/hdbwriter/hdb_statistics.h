// Internal to the hdb writer: the linked-tree statistics computed from the prototypes' shape
// features, measured on a first image of the database.
#ifndef KV4_TOOLS_HDB_STATISTICS_H
#define KV4_TOOLS_HDB_STATISTICS_H

#include <cstdint>
#include <string>
#include <vector>

#include "hdb_writer.h"

namespace kv4hdb {

// True when a linked tree of the database has a node whose statistics are to be computed.
bool NeedsTreeStatistics(const Database &db);

// Fills the chosen features, means and deviations of those nodes from the image built of db,
// or from the prototypes' feature vectors.
std::string ComputeTreeStatistics(Database *db, const std::vector<uint8_t> &image);
void ApplyTreeStatistics(Database *db, const std::vector<std::vector<uint8_t>> &features);

}  // namespace kv4hdb

#endif
