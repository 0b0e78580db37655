// The writer's worker threads: a count of items shared out to a number of threads, each
// taking the next item in turn.
#ifndef KV4_TOOLS_PARALLEL_H
#define KV4_TOOLS_PARALLEL_H

#include <cstddef>
#include <functional>

namespace kv4hdb {

// The threads that ParallelFor runs for count items when asked for threads (0: one per
// processor): at least 1, at most count.
unsigned WorkerCount(unsigned threads, size_t count);

// Runs work(item, worker) for every item below count, worker numbering the thread (below
// WorkerCount) so that each can keep state of its own; returns when all are done.
void ParallelFor(size_t count, unsigned threads, const std::function<void(size_t, unsigned)> &work);

}  // namespace kv4hdb

#endif
