// Sharing items out to worker threads: each thread takes the next item until none is
// left, and the caller's thread works as the first of them.
#include "parallel.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace kv4hdb {

unsigned WorkerCount(unsigned threads, size_t count) {
  if (threads == 0) threads = std::thread::hardware_concurrency();
  return (unsigned)std::max<size_t>(1, std::min<size_t>(threads, count));
}

void ParallelFor(size_t count, unsigned threads, const std::function<void(size_t, unsigned)> &work) {
  std::atomic<size_t> next(0);
  auto run = [&](unsigned worker) {
    for (size_t item = next++; item < count; item = next++) work(item, worker);
  };
  std::vector<std::thread> workers;
  for (unsigned w = 1; w < WorkerCount(threads, count); ++w) workers.emplace_back(run, w);
  run(0);
  for (std::thread &worker : workers) worker.join();
}

}  // namespace kv4hdb
