// Float wrappers over the maths library and the self-test that every symbol buffer set-up
// runs, so a broken libm is caught before any key probability is computed with it.
#include <math.h>

#include "core/lx5_base.h"

f32 _LX5_Acos(f32 x) { return (f32)acos((f64)x); }
f32 _LX5_Atan2(f32 y, f32 x) { return (f32)atan2((f64)y, (f64)x); }
f32 _LX5_Sqrt(f32 x) { return (f32)sqrt((f64)x); }
f32 _LX5_Fabs(f32 x) { return x < 0.0f ? -x : x; }
f64 _LX5_SqrtD(f64 x) { return sqrt(x); }
f32 _LX5_Log(f32 x) { return (f32)log((f64)x); }
f32 _LX5_Pow(f32 base, f32 exponent) { return (f32)pow((f64)base, (f64)exponent); }

static bool within(f32 value, f64 low, f64 high) {
  return (f64)value >= low && (f64)value <= high;
}

LX5STATUS _LX5_CheckMath(void) {
  if (!within(_LX5_Acos(0.5f), 1.047, 1.048)) return LX5_ERR_MATH;
  if (!within(_LX5_Acos(-0.5f), 2.094, 2.095)) return LX5_ERR_MATH;
  if (!within(_LX5_Sqrt(2.0f), 1.414, 1.415)) return LX5_ERR_MATH;
  if (_LX5_Pow(2.0f, 16.0f) != 65536.0f) return LX5_ERR_MATH;
  return LX5_OK;
}
