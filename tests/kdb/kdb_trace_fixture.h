// Helpers for the trace tests: a letter keyboard, raw paths and analysed trace points.
#ifndef KV4_TESTS_KDB_TRACE_FIXTURE_H
#define KV4_TESTS_KDB_TRACE_FIXTURE_H

#include <vector>

#include "kdb/lx5_kdb_trace_int.h"
#include "kdb_input_fixture.h"

using Path = std::vector<LX5KDBTraceSample>;

// A path that turns back at every sample: x steps by 3 from x0, y alternates between 10
// and 80. Filtering keeps every sample.
inline Path Zigzag(u32 samples, u32 x0 = 10) {
  Path path;
  for (u32 i = 0; i < samples; ++i) path.push_back({x0 + 3 * (i % 80), i % 2 == 0 ? 10u : 80u});
  return path;
}

// An analysed point: position in layout units, key, weight, key distance and group marker.
inline LX5KDBTracePoint TracePoint(f32 x, f32 y, u16 keyId, u32 weight, u32 keyDistance = 0,
                                   u8 groupMarker = 0) {
  LX5KDBTracePoint p = {};
  p.x = x;
  p.y = y;
  p.keyId = keyId;
  p.weight = weight;
  p.keyDistance = keyDistance;
  p.groupMarker = groupMarker;
  return p;
}

// The letter page of kdb_fixture.h (300 x 90, keys 30 x 30, ids by index: q = 0 .. p = 9,
// a = 10 .. l = 18, z = 19 .. m = 25) as keyboard 0x0700.
class KdbTraceTest : public KdbTest {
 protected:
  static constexpr u32 kKbd = 0x0700;

  void SetUp() override {
    KdbTest::SetUp();
    host_.pages[{kKbd, 0}] = LetterPage(kKbd);
    ASSERT_EQ(Init(kKbd), 0);
  }

  LX5KDBTraceWork &Work() { return kdb()->workArea.trace; }
  LX5TracePointStore &Store() { return buffer()->traceStore; }
  const LX5Symb &Symb(u32 i) { return buffer()->symbs[i]; }
};

#endif
