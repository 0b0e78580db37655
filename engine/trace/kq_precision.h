// The floating-point contract of the trace matcher: its scores are defined in single
// precision as written, so fast-math builds are refused and value conversions are guarded.
#ifndef KV4_KQ_PRECISION_H
#define KV4_KQ_PRECISION_H

#include "core/lx5_types.h"

#ifdef __FAST_MATH__
#error "the trace matcher must be built without fast-math: its single-precision results are its behaviour"
#endif

// A float or double truncated toward zero into the 16-bit range: values beyond it (points
// far outside the keyboard) stop at its ends, NaN gives the lower end.
inline i16 _KQ_TruncToS16(f64 value) {
  if (!(value >= -32768.0)) return -32768;
  if (value > 32767.0) return 32767;
  return (i16)(i32)value;
}

#endif
