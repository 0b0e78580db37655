// The interesting-point table on the QWERTY test page with the matcher initialised: paths
// laid point by point, and IPs made at path points as the path's detectors make them.
#ifndef KV4_TESTS_IPTABLE_FIXTURE_H
#define KV4_TESTS_IPTABLE_FIXTURE_H

#include <vector>

#include "trace_fixture.h"
#include "trace/kq_iptable.h"

class IPTableTest : public TraceTest {
 protected:
  void SetUp() override { BindQwerty(); }

  KQCIPTable *table() { return ctx()->pIPTableObj; }
  KQCSearchDB *sdb() { return ctx()->pSearchDB; }
  i16 Count() { return KQCIPTable_GetIPTableSize(table()); }
  KQIPData *IP(i16 i) { return table()->pIPTable[i]; }

  // Empties the IP table and lays the path's points directly: each refers to the one
  // before (one-step differences and bends), point i at time 10 x i.
  void LayPath(const std::vector<KQPoint> &points) {
    KQCIPTable_Reset(table());
    KQCPath_ClearPoints(path());
    path()->bOnKeyboard = 1;
    path()->bOffKeyboard = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      KQCPath_AddPoint(path(), points[i].x, points[i].y, (i32)(10 * i), path()->pLastPoint, (i16)i);
    }
  }

  // n points from (x, y), step units apart along x.
  static std::vector<KQPoint> Line(int n, i16 x, i16 y, i16 step = 5) {
    std::vector<KQPoint> points;
    for (int i = 0; i < n; ++i) points.push_back({(i16)(x + step * i), y});
    return points;
  }

  // Makes an IP at path point j as the detectors do and hands it to the insertion.
  i16 Make(i32 kind, i16 j, i16 reason = 0, u8 divide = 0) {
    const KQPathPoint &p = path()->pathPoints[j];
    KQIPData *ip = KQCIPTable_AddIP(table(), KQPoint{p.x, p.y}, kind, Count(), p.time, j, j, reason,
                                    divide);
    last_ = ip;
    return KQCIPTable_InsertIP(table(), ip);
  }

  KQIPData *last_ = nullptr;  // the IP of the latest Make
};

#endif
