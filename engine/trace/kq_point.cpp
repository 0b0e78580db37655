// Trace points and their distances: the octagon-style approximation in whole units,
// eighths and 1/2048 units, the row-aware distance and the double-precision variant.
#include "trace/kq_geometry.h"

namespace {

struct Deltas {
  u32 hi;
  u32 lo;
};

Deltas deltasOf(u32 dx, u32 dy) { return dx >= dy ? Deltas{dx, dy} : Deltas{dy, dx}; }

// The absolute difference of two coordinates, kept as an unsigned 16-bit value.
u32 absDelta(i16 a, i16 b) {
  const i32 d = (i32)b - (i32)a;
  return (u16)(d < 0 ? -d : d);
}

Deltas pointDeltas(const KQPoint *a, const KQPoint *b) {
  return deltasOf(absDelta(a->x, b->x), absDelta(a->y, b->y));
}

// The amount by which the distance exceeds hi, in 1/2048 units (lo > 0).
uint64_t correction(const Deltas &d) {
  const uint64_t hi = d.hi;
  const uint64_t lo = d.lo;
  return (lo * lo * (1083 * hi - 231 * lo) + (hi * hi) / 2) / (hi * hi);
}

u16 eighths(const Deltas &d) {
  if (d.hi == 0) return 1;
  uint64_t value = (uint64_t)d.hi * 8;
  if (d.lo != 0) value += correction(d) >> 8;
  return value > 65535 ? (u16)65535 : (u16)value;
}

}  // namespace

void _KQPoint_SetZero(KQPoint *p) { p->x = p->y = 0; }

void _KQPoint_Set(KQPoint *p, i16 x, i16 y) {
  p->x = x;
  p->y = y;
}

void _KQPoint_SetS8(KQPoint *p, i8 x, i8 y) {
  p->x = x;
  p->y = y;
}

KQPoint _KQPoint_Make(i16 x, i16 y) { return KQPoint{x, y}; }

KQPoint _KQPoint_MakeS8(i8 x, i8 y) { return KQPoint{x, y}; }

u8 _KQPoint_Equal(const KQPoint *a, const KQPoint *b) { return a->x == b->x && a->y == b->y; }

KQPoint _KQPoint_Add(const KQPoint *a, const KQPoint *b) {
  return KQPoint{(i16)(a->x + b->x), (i16)(a->y + b->y)};
}

u16 _KQPoint_distance(const KQPoint *a, const KQPoint *b) {
  const Deltas d = pointDeltas(a, b);
  if (d.lo == 0) return (u16)d.hi;
  return (u16)(d.hi + ((correction(d) + 1024) >> 11));
}

i16 _KQPoint_distanceS16(const KQPoint *a, const KQPoint *b) {
  return (i16)_KQPoint_distance(a, b);
}

i16 _KQPoint_distanceS16(const KQVector *a, const KQVector *b) {
  const KQPoint pa{a->x, a->y};
  const KQPoint pb{b->x, b->y};
  return (i16)_KQPoint_distance(&pa, &pb);
}

u16 _KQPoint_distance8(const KQPoint *a, const KQPoint *b) { return eighths(pointDeltas(a, b)); }

u16 _KQ_distance8FromDeltas(u32 dx, u32 dy) { return eighths(deltasOf(dx, dy)); }

u32 _KQPoint_distance2048(const KQPoint *a, const KQPoint *b) {
  const Deltas d = pointDeltas(a, b);
  if (d.lo == 0) return d.hi * 2048;
  return (u32)(d.hi * 2048 + correction(d));
}

u32 _KQPoint_distance2048Of(KQPoint a, KQPoint b) { return _KQPoint_distance2048(&a, &b); }

f64 _KQPoint_distanceF(const KQPoint *a, const KQPoint *b) {
  const Deltas d = pointDeltas(a, b);
  const f64 lo = d.lo;
  const f64 hi = d.hi;
  if (d.lo == 0) return hi;
  const f64 r = lo / hi;
  return hi + r * (0.52865 - 0.11303 * r) * lo;
}

u16 _KQPoint_rowDistance8(const KQKeyMetrics *m, const KQPoint *p1, const KQPoint *p2) {
  const u32 dx = absDelta(p1->x, p2->x);
  u32 dy = absDelta(p1->y, p2->y);
  if (p1->y >= m->lowerBandY && p2->y >= m->lowerBandY) {
    // Distance below the keyboard's bottom edge does not count; a step that lies wholly
    // below it has no vertical part left (never less than none).
    u32 below = 0;
    if (p2->y > m->keyboardHeight) {
      below = (u32)(p2->y - m->keyboardHeight);
    } else if (p1->y > m->keyboardHeight) {
      below = (u32)(p1->y - m->keyboardHeight);
    }
    dy = dy > below ? dy - below : 0;
  } else if (!(p1->y <= m->halfKeyHeight && p2->y <= m->halfKeyHeight)) {
    dy *= 2;
  }
  return _KQ_distance8FromDeltas(dx, dy);
}
