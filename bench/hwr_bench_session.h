// What the handwriting benchmarks share: a mode's database image read whole, a session over
// it begun as the hosts begin theirs, and the thread's processor time.
#ifndef KV4_BENCH_HWR_BENCH_SESSION_H
#define KV4_BENCH_HWR_BENCH_SESSION_H

#include <time.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "hwr_input_modes.h"
#include "ink_session.h"

struct HwrBenchSession {
  std::string path;
  std::vector<uint8_t> image;
  std::unique_ptr<kv4hdb::InkSession> session;
};

// Reads the database (the mode's file in the hosts' folder when path is empty) and begins a
// session over it with the mode's categories; an empty string or what failed.
inline std::string OpenHwrBenchSession(const HwrInputMode &mode, const std::string &path, HwrBenchSession *out) {
  out->path = path.empty() ? hwrDatabasePath(mode) : path;
  std::ifstream in(out->path, std::ios::binary);
  out->image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (out->image.empty()) return "cannot read " + out->path;
  VarnekSessionSettings selection = {};
  selectHwrInputMode(mode, &selection);
  out->session = std::make_unique<kv4hdb::InkSession>(out->image.data(), (uint32_t)out->image.size(),
                                                       selection.selection);
  if (out->session->status() != VARNEK_OK) return "session start: " + std::to_string(out->session->status());
  return "";
}

// The thread's processor time: on a shared machine, what the recognition itself took.
inline double CpuMilliseconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

#endif
