// The matcher's access to the path: point records by index, their positions and bends,
// path lengths between two points and the exit records.
#include "trace/kq_searchdb.h"

// TODO(kv4): the position of point i of the handed-over path; (0, 0) out of range.
KQPoint _KQCSearchDB_GetPointPos(KQCSearchDB *searchDB, i16 i) {
  (void)searchDB;
  (void)i;
  return KQPoint{0, 0};
}

// TODO(kv4): the bend of point i of the handed-over path; 0 out of range.
i32 _KQCSearchDB_GetPointBend(KQCSearchDB *searchDB, i16 i) {
  (void)searchDB;
  (void)i;
  return 0;
}

// TODO(kv4): the path length between points a and b in whole units, rounded.
u16 _KQCSearchDB_PathLengthCoarse(KQCSearchDB *searchDB, i16 a, i16 b) {
  (void)searchDB;
  (void)a;
  (void)b;
  return 0;
}
