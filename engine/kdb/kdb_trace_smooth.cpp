// Touch noise taken out of a trace's raw samples before they are filtered: the noise is
// measured on the samples themselves, each sample is replaced by a local fit of its
// neighbours within reach of that noise, and the result is resampled by distance.
#include "core/lx5_base.h"
#include "kdb/lx5_kdb_int.h"
#include "kdb/lx5_kdb_trace_int.h"

namespace {

// The noise is judged from how far each sample lies from the midpoint of its neighbours,
// axis by axis, where the neighbours lie within a key; a path needs this many such
// samples for that to mean anything, and other paths are left as they are.
const u32 kMinSamplesForNoise = 10;
const f32 kNearShare = 1.0f;
const f32 kMaxNoiseShare = 0.2f;
// Below a thirtieth of a key the deviations are the rounding of the panel's coordinates and
// the bends of the path, not noise: such a path is taken as it is.
const f32 kMinNoiseShare = 1.0f / 30.0f;
// Deviations are counted in eighths of a unit up to 32 units. Of a sample whose position
// carries normal noise of deviation s on each axis, the midpoint test deviates by
// s x sqrt(1.5), whose median magnitude is 0.6745 of that.
const u32 kNoiseBins = 256;
const f32 kBinsPerUnit = 8.0f;
const f32 kMedianToNoise = 1.0f / (0.6745f * 1.2247449f);
// The fit takes the neighbours within this many noise widths of the sample (at most a key
// away, at most this many samples on each side), and the resampling keeps samples this
// many noise widths apart (at most a fifth of a key).
const f32 kReachPerNoise = 6.5f;
const f32 kMaxReachShare = 1.0f;
const u32 kMaxNeighbours = 30;
const f32 kStepPerNoise = 3.0f;
const f32 kMaxStepShare = 0.2f;

f32 Dist2(const LX5KDBTraceSample &a, const LX5KDBTraceSample &b) {
  const f32 dx = (f32)a.x - (f32)b.x;
  const f32 dy = (f32)a.y - (f32)b.y;
  return dx * dx + dy * dy;
}

// The weight of the neighbour t samples away in a window reaching `span` samples to one
// side: 1 at the sample, falling towards the window's ends. It goes by the place in the
// path, not by the distance from the sample, whose own noise would otherwise pull the fit
// towards it.
f64 Weight(f64 t, f64 span) {
  const f64 q = 1.0 - (t * t) / ((span + 1.0) * (span + 1.0));
  return q * q;
}

f32 Deviation(u32 before, u32 at, u32 after) {
  const f64 d = 2.0 * (f64)at - (f64)before - (f64)after;
  return (f32)(d < 0.0 ? -d : d) / 2.0f;
}

// The noise of one sample in screen units, from the median deviation of the samples from
// the midpoints of their neighbours, over the samples whose neighbours lie near (a sparse
// path's deviations are its shape, not noise); 0 when too few samples tell or for a clean
// path, and at most a fifth of a key, beyond which no touch panel's noise lies.
f32 SampleNoise(const LX5KDBTraceSample *in, u32 n, f32 key) {
  u32 bins[kNoiseBins] = {};
  u32 total = 0;
  const f32 near2 = key * kNearShare * key * kNearShare;
  for (u32 i = 1; i + 1 < n; ++i) {
    if (Dist2(in[i - 1], in[i]) >= near2 || Dist2(in[i], in[i + 1]) >= near2) continue;
    const f32 axes[2] = {Deviation(in[i - 1].x, in[i].x, in[i + 1].x),
                         Deviation(in[i - 1].y, in[i].y, in[i + 1].y)};
    for (f32 d : axes) {
      const f32 bin = d * kBinsPerUnit;
      ++bins[bin < (f32)(kNoiseBins - 1) ? (u32)bin : kNoiseBins - 1];
      ++total;
    }
  }
  if (total < 2 * kMinSamplesForNoise) return 0.0f;
  u32 seen = 0, median = 0;
  while (median + 1 < kNoiseBins && 2 * (seen + bins[median]) < total) seen += bins[median++];
  const f32 noise = ((f32)median + 0.5f) / kBinsPerUnit * kMedianToNoise;
  if (noise < key * kMinNoiseShare) return 0.0f;
  return noise < key * kMaxNoiseShare ? noise : key * kMaxNoiseShare;
}

// The weights a0, a1, a2 with which the weighted least-squares polynomial in t of the given
// degree (1 or 2) takes its value at t = 0, m[k] being the sum of w t^k over the points:
// that value is the sum of w (a0 + a1 t + a2 t^2) v; false when the points do not
// determine it.
bool WeightsAtZero(const f64 m[5], u32 degree, f64 a[3]) {
  if (degree == 1) {
    const f64 det = m[0] * m[2] - m[1] * m[1];
    if (det <= 1e-9 * m[0] * m[0]) return false;
    a[0] = m[2] / det;
    a[1] = -m[1] / det;
    a[2] = 0.0;
    return true;
  }
  // The first column of the inverse of [m0 m1 m2; m1 m2 m3; m2 m3 m4] (it is symmetric).
  const f64 c0 = m[2] * m[4] - m[3] * m[3];
  const f64 c1 = m[3] * m[2] - m[1] * m[4];
  const f64 c2 = m[1] * m[3] - m[2] * m[2];
  const f64 det = m[0] * c0 + m[1] * c1 + m[2] * c2;
  if (det <= 1e-9 * m[0] * m[0] * m[0]) return false;
  a[0] = c0 / det;
  a[1] = c1 / det;
  a[2] = c2 / det;
  return true;
}

// Sample i as the value at i of a curve fitted to it and its neighbours within reach
// (squared), the nearer ones in the path weighing more: a parabola where the sample has
// neighbours on both sides, which follows the finger into a turn, and a straight line at
// the ends of the path. *spread: the noise of the fitted value over that of one sample (1
// when the sample stays as it is).
LX5KDBSmoothSample Fitted(const LX5KDBTraceSample *in, const i32 *times, u32 n, u32 i,
                          f32 reach2, f32 *spread) {
  LX5KDBSmoothSample s = {(f32)in[i].x, (f32)in[i].y, times != nullptr ? times[i] : 0};
  *spread = 1.0f;
  u32 first = i, last = i;
  while (first > 0 && i - first < kMaxNeighbours && Dist2(in[first - 1], in[i]) < reach2) {
    --first;
  }
  while (last + 1 < n && last - i < kMaxNeighbours && Dist2(in[last + 1], in[i]) < reach2) {
    ++last;
  }
  const u32 degree = first < i && last > i ? 2 : 1;
  if (last - first < degree + 1) return s;
  const f64 span = (f64)(i - first > last - i ? i - first : last - i);
  f64 m[5] = {};
  for (u32 j = first; j <= last; ++j) {
    const f64 t = (f64)j - (f64)i;
    f64 tk = Weight(t, span);
    for (u32 k = 0; k < 5; ++k, tk *= t) m[k] += tk;
  }
  f64 a[3];
  if (!WeightsAtZero(m, degree, a)) return s;
  f64 x = 0.0, y = 0.0, squares = 0.0;
  for (u32 j = first; j <= last; ++j) {
    const f64 t = (f64)j - (f64)i;
    const f64 c = Weight(t, span) * (a[0] + a[1] * t + a[2] * t * t);
    x += c * in[j].x;
    y += c * in[j].y;
    squares += c * c;
  }
  s.x = (f32)x;
  s.y = (f32)y;
  *spread = (f32)_LX5_SqrtD(squares);
  return s;
}

}  // namespace

u32 _LX5KDB_SmoothTrace(const LX5KDBInfo *kdb, const LX5KDBTraceSample *in, const i32 *times,
                        u32 n, LX5KDBSmoothSample *out, f32 *noise) {
  // *noise first holds the noise of one raw sample, at the end that left in the samples.
  *noise = 0.0f;
  if (n == 0) return 0;
  const f32 key = _LX5KDB_ScreenKeySize(kdb);
  *noise = SampleNoise(in, n, key);
  if (*noise == 0.0f && n <= LX5KDBSmoothCapacity) {
    // A clean path that fits is taken sample by sample.
    for (u32 i = 0; i < n; ++i) {
      out[i] = {(f32)in[i].x, (f32)in[i].y, times != nullptr ? times[i] : 0};
    }
    return n;
  }
  f32 reach = *noise * kReachPerNoise;
  if (reach > key * kMaxReachShare) reach = key * kMaxReachShare;
  f32 step = *noise * kStepPerNoise;
  if (step > key * kMaxStepShare) step = key * kMaxStepShare;
  // A long path takes a longer step, so that its samples fit the work array: every kept
  // sample lies a step from the one kept before, so about the path length over the step
  // are kept, with the first and the last (and should the array fill, the last sample
  // still takes the last place).
  f32 length = 0.0f;
  for (u32 i = 1; i < n; ++i) length += _LX5_Sqrt(Dist2(in[i - 1], in[i]));
  const f32 fitting = length / (f32)(LX5KDBSmoothCapacity - 2);
  if (step < fitting) step = fitting;
  const f32 reach2 = reach * reach;
  const f32 step2 = step * step;

  u32 count = 0;
  f64 spreads = 0.0;
  for (u32 i = 0; i < n; ++i) {
    f32 spread = 1.0f;
    const LX5KDBSmoothSample s = Fitted(in, times, n, i, reach2, &spread);
    spreads += spread;
    const bool last = i + 1 == n;
    if (count != 0) {
      const f32 dx = s.x - out[count - 1].x;
      const f32 dy = s.y - out[count - 1].y;
      const bool near = dx * dx + dy * dy < step2;
      // The last sample takes the place of a kept one within a step of it.
      if (near && !last) continue;
      if ((near && count > 1) || count == LX5KDBSmoothCapacity) --count;
    }
    out[count++] = s;
  }
  *noise = (f32)(*noise * spreads / (f64)n);
  return count;
}
