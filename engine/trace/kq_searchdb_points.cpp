// The matcher's access to the path: point records by index, their positions and bends,
// path lengths between two points and the exit records.
#include "trace/kq_path.h"
#include "trace/kq_searchdb.h"

namespace {

const u32 kCoarseShift = 11;  // 1/2048 units to whole units
const u32 kFineShift = 8;     // 1/2048 units to eighths

u16 rounded(u32 length, u32 shift) { return (u16)((length + (1u << (shift - 1))) >> shift); }

}  // namespace

KQPathPoint *_KQCSearchDB_GetZ1FixedData(KQCSearchDB *searchDB, i16 i) {
  if (searchDB->points == nullptr || i < 0 || (u16)i >= (u16)searchDB->pointCount) return nullptr;
  return &searchDB->points[i];
}

i16 _KQCSearchDB_GetPointCount(const KQCSearchDB *searchDB) { return searchDB->pointCount; }

KQPoint _KQCSearchDB_GetPointPos(KQCSearchDB *searchDB, i16 i) {
  const KQPathPoint *p = _KQCSearchDB_GetZ1FixedData(searchDB, i);
  return p == nullptr ? KQPoint{0, 0} : KQPoint{p->x, p->y};
}

i32 _KQCSearchDB_GetPointBend(KQCSearchDB *searchDB, i16 i) {
  const KQPathPoint *p = _KQCSearchDB_GetZ1FixedData(searchDB, i);
  return p == nullptr ? 0 : p->bend;
}

u32 _KQCSearchDB_PathLength(KQCSearchDB *searchDB, i16 a, i16 b) {
  // No points to measure (nothing handed over, or an empty path) gives no length.
  if (searchDB->points == nullptr || searchDB->pointCount <= 0 || a == b) return 0;
  if (a > b) {
    const i16 t = a;
    a = b;
    b = t;
  }
  const i16 last = (i16)(searchDB->pointCount - 1);
  if (a > last) a = last;
  if (b > last) b = last;
  if (a < 0) a = 0;
  if (b < 0) b = 0;
  return (u32)searchDB->points[b].length - (u32)searchDB->points[a].length;
}

u16 _KQCSearchDB_PathLengthCoarse(KQCSearchDB *searchDB, i16 a, i16 b) {
  return rounded(_KQCSearchDB_PathLength(searchDB, a, b), kCoarseShift);
}

u16 _KQCSearchDB_PathLengthFine(KQCSearchDB *searchDB, i16 a, i16 b) {
  return rounded(_KQCSearchDB_PathLength(searchDB, a, b), kFineShift);
}

i16 _KQCSearchDB_FindExit(KQCSearchDB *searchDB, i16 from, i16 to, i16 *exitX, i16 *reentryIndex) {
  const i16 count = searchDB->exitRecordCount < KQMaxExits ? searchDB->exitRecordCount : (i16)KQMaxExits;
  for (i16 e = 0; e < count; ++e) {
    if (searchDB->exitPathIndex[e] >= from && searchDB->exitPathIndex[e] <= to) {
      *exitX = searchDB->exitPointX[e];
      *reentryIndex = searchDB->reentryPathIndex[e];
      return searchDB->reentryPointX[e];
    }
  }
  *exitX = 0;
  return 0;
}
