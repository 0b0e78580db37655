// The trace matcher's exported calls: the point and vector value types, the keyboard sizes
// in trace units that the intersection test reads, and the exported geometry and key tests.
#ifndef KV4_LX5_TRACE_H
#define KV4_LX5_TRACE_H

#include "core/lx5_types.h"

// A position in trace units (the keys span 240 units across, y grows downward).
struct KQPoint {
  i16 x;
  i16 y;
};
static_assert(sizeof(KQPoint) == 4, "a trace point is byte-exact");

// A direction: x and y scaled to length 115 when made from two points, the length before
// the scaling and the eight-sector direction code.
struct KQVector {
  i16 x;
  i16 y;
  u16 length;
  u8 direction;
};

// Keyboard sizes in trace units (keyHeight8 and keyWidth8 in eighths of a unit).
struct KQKeyMetrics {
  i32 keyHeight8;
  i32 keyHeight;
  i32 keyWidth8;
  i32 keyWidth;
  i32 halfKeyWidth;
  i32 keyboardHeight;
  i32 keyboardWidth;
  i32 halfKeyHeight;
  i32 lowerBandY;
  i32 topMarginY;
};
static_assert(sizeof(KQKeyMetrics) == 40, "the key metrics are ten 32-bit values");

struct KQCSearchDB;

// Distance of two points in double precision (an approximation of the Euclidean one).
f64 _KQPoint_distanceF(const KQPoint *a, const KQPoint *b);

// Where segment a1a2 meets segment b1b2: 0 none (or too little bend), 1 or 2 on b only
// (nearer b1 or b2 end of a), 3 or 4 on a only, 5 on both; out holds the crossing.
i16 _KQPoint_intersectionPoint(const KQKeyMetrics *metrics, KQPoint *out, const KQPoint *a1,
                               const KQPoint *a2, const KQPoint *b1, const KQPoint *b2);

// The vector with x and y negated; its length and direction describe the new x and y.
KQVector _KQVector_Sub(const KQVector *v);

// The vector with x and y divided (truncating; divisor not 0); its length and direction
// describe the new x and y.
KQVector _KQVector_Div_SB2(const KQVector *v, i16 divisor);

// 1 when the trace key's first character, lower-cased in the language being scored, is one
// of a, e, i, o, u; 0 otherwise, for a key without characters and for a key out of range.
u8 _KQCSearchDB_isVowelKey(KQCSearchDB *searchDB, u8 key);

#endif
