// Direction vectors of the trace matcher: made from two points, their eight-sector code,
// normalisation to length 115, the signed turn between two vectors and the exported helpers.
#include "trace/kq_geometry.h"

namespace {

u16 lengthOf(i16 x, i16 y) {
  const KQPoint origin{0, 0};
  const KQPoint end{x, y};
  return _KQPoint_distance(&origin, &end);
}

// A vector whose length and direction describe its own x and y.
KQVector describing(i32 x, i32 y) {
  KQVector v{(i16)x, (i16)y, 0, 0};
  v.length = lengthOf(v.x, v.y);
  _KQVector_SetDirection(&v);
  return v;
}

}  // namespace

void _KQVector_SetDirection(KQVector *v) {
  const i32 x = v->x;
  const i32 y = v->y;
  const bool xPos = x >= 0;
  const bool yPos = y >= 0;
  const bool flat = (x < 0 ? -x : x) >= (y < 0 ? -y : y);
  // Sectors of 45 degrees from +x toward +y (y grows downward).
  static const u8 kCode[2][2][2] = {
      // [x >= 0][y >= 0][|x| >= |y|]
      {{5, 4}, {2, 3}},
      {{6, 7}, {1, 0}},
  };
  v->direction = kCode[xPos][yPos][flat];
}

void _KQVector_Normalize(KQVector *v) {
  v->length = lengthOf(v->x, v->y);
  if (v->length == 0) return;
  v->x = (i16)((i32)v->x * KQUnitLength / (i32)v->length);
  v->y = (i16)((i32)v->y * KQUnitLength / (i32)v->length);
}

void _KQVector_FromPoints(KQVector *v, const KQPoint *a, const KQPoint *b) {
  v->x = (i16)(b->x - a->x);
  v->y = (i16)(b->y - a->y);
  _KQVector_SetDirection(v);
  _KQVector_Normalize(v);
}

KQVector _KQVector_MakeFromPoints(const KQPoint *a, const KQPoint *b) {
  KQVector v;
  _KQVector_FromPoints(&v, a, b);
  return v;
}

i16 _KQVector_SignedTurn(const KQVector *u, const KQVector *v) {
  const i16 d = _KQPoint_distanceS16(u, v);
  const u8 cu = u->direction & 7;
  const u8 cv = v->direction & 7;
  const bool lowHalf = cu <= 3;
  bool positive;
  if (cv == cu) {
    positive = lowHalf ? v->x > u->x : v->x < u->x;
  } else if (cv == ((cu + 4) & 7)) {
    positive = lowHalf ? v->x > -u->x : v->x < -u->x;
  } else {
    positive = cv == ((cu + 7) & 7) || cv == ((cu + 6) & 7) || cv == ((cu + 5) & 7);
  }
  return positive ? d : (i16)-d;
}

KQVector _KQVector_Sub(const KQVector *v) { return describing(-(i32)v->x, -(i32)v->y); }

KQVector _KQVector_Div_SB2(const KQVector *v, i16 divisor) {
  return describing((i32)v->x / divisor, (i32)v->y / divisor);
}
