// Helpers for the trace tests: a letter keyboard, raw paths and analysed trace points.
#ifndef KV4_TESTS_KDB_TRACE_FIXTURE_H
#define KV4_TESTS_KDB_TRACE_FIXTURE_H

#include <initializer_list>
#include <utility>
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

// An analysed point array with the room the insertion steps need.
struct TracePoints {
  LX5KDBTracePoint at[LX5KDBTraceCapacity] = {};
  u32 count = 0;

  TracePoints() = default;
  TracePoints(std::initializer_list<LX5KDBTracePoint> points) {
    for (const LX5KDBTracePoint &p : points) at[count++] = p;
  }
  std::vector<u16> Keys() const {
    std::vector<u16> keys;
    for (u32 i = 0; i < count; ++i) keys.push_back(at[i].keyId);
    return keys;
  }
  std::vector<u32> Weights() const {
    std::vector<u32> weights;
    for (u32 i = 0; i < count; ++i) weights.push_back(at[i].weight);
    return weights;
  }
  std::vector<u8> Groups() const {
    std::vector<u8> groups;
    for (u32 i = 0; i < count; ++i) groups.push_back(at[i].groupMarker);
    return groups;
  }
};

// Keys of the letter page below by id.
enum LetterKey : u16 {
  kQ, kW, kE, kR, kT, kY, kU, kI, kO, kP,
  kA, kS, kD, kF, kG, kH, kJ, kK, kL,
  kZ, kX, kC, kV, kB, kN, kM,
};
const u16 kNoKey = 0xFFFF, kOffLayout = 0xFFFE, kAboveMargin = 0xFFFD;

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

  // Points at layout positions as the analysis starts with them: fields set up, keys
  // assigned from the page.
  TracePoints At(std::initializer_list<std::pair<f32, f32>> positions) {
    TracePoints points;
    for (const auto &xy : positions) points.at[points.count++] = TracePoint(xy.first, xy.second, 0, 0);
    _LX5KDB_InitTracePoints(points.at, points.count);
    _LX5KDB_AssignTraceKeys(kdb(), points.at, &points.count);
    return points;
  }
};

#endif
