// Point and vector arithmetic of the trace matcher: the fixed-point distance family, the
// row-aware distance, direction codes, normalisation to length 115 and the signed turn.
#ifndef KV4_KQ_GEOMETRY_H
#define KV4_KQ_GEOMETRY_H

#include "trace/kq_precision.h"
#include "trace/lx5_trace.h"

enum {
  KQUnitLength = 115,  // length of a normalised vector
  KQNoDirection = 255,  // direction code of a key with itself
};

void _KQPoint_SetZero(KQPoint *p);
void _KQPoint_Set(KQPoint *p, i16 x, i16 y);
void _KQPoint_SetS8(KQPoint *p, i8 x, i8 y);
KQPoint _KQPoint_Make(i16 x, i16 y);
KQPoint _KQPoint_MakeS8(i8 x, i8 y);
u8 _KQPoint_Equal(const KQPoint *a, const KQPoint *b);
KQPoint _KQPoint_Add(const KQPoint *a, const KQPoint *b);  // 16-bit wrap

// Distances: whole units, as signed 16 bits, eighths (equal points give 1, at most 65,535),
// eighths from absolute deltas, and 1/2048 units (no cap).
u16 _KQPoint_distance(const KQPoint *a, const KQPoint *b);
i16 _KQPoint_distanceS16(const KQPoint *a, const KQPoint *b);
i16 _KQPoint_distanceS16(const KQVector *a, const KQVector *b);
u16 _KQPoint_distance8(const KQPoint *a, const KQPoint *b);
u16 _KQ_distance8FromDeltas(u32 dx, u32 dy);
u32 _KQPoint_distance2048(const KQPoint *a, const KQPoint *b);
u32 _KQPoint_distance2048Of(KQPoint a, KQPoint b);

// Eighths with vertical steps counted twice, except within the top or the bottom half row,
// and nothing counted below the keyboard's bottom edge.
u16 _KQPoint_rowDistance8(const KQKeyMetrics *metrics, const KQPoint *p1, const KQPoint *p2);

void _KQVector_FromPoints(KQVector *v, const KQPoint *a, const KQPoint *b);
KQVector _KQVector_MakeFromPoints(const KQPoint *a, const KQPoint *b);
void _KQVector_SetDirection(KQVector *v);
void _KQVector_Normalize(KQVector *v);
i16 _KQVector_SignedTurn(const KQVector *u, const KQVector *v);

#endif
