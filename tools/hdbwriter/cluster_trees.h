// Cluster trees for a database of many writings per character: linked binary trees that
// split the characters by one shape feature per node, undecided ones going both ways.
#ifndef KV4_TOOLS_CLUSTER_TREES_H
#define KV4_TOOLS_CLUSTER_TREES_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hdb_writer.h"

namespace kv4hdb {

struct TreeOptions {
  // A node of more prototypes than this is split; 0 leaves each tree one cluster. Splits
  // measured from the database's own writings send writings of other hands astray, so the
  // built-in databases are not split.
  size_t leafSize = 0;
  // A character whose mean feature value lies within this many of its writings' spreads of
  // a node's split value goes to both children.
  double keepWithin = 4.0;
  double largestChild = 0.8;  // a split whose larger child keeps more of the node is not made
  uint32_t depth = 12;        // nodes at this depth are not split
};

// Replaces db's trees with linked trees over its prototypes, the raw-style ones (class
// attribute 0x10) in the dense tree and the others in the sparse one; prototypes without
// a shape are left out. features are the prototypes' shape feature vectors. Each node
// names the feature it splits by; the writer measures the statistics. threads (0: one per
// processor) share the measuring of the features at a node.
void BuildClusterTrees(Database *db, const std::vector<std::vector<uint8_t>> &features,
                       const TreeOptions &options, unsigned threads = 0);

}  // namespace kv4hdb

#endif
