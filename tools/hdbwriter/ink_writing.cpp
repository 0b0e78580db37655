// Writing stroke paths as pen ink: stroke ends lengthened or cut, strokes moved and scaled,
// a smooth warp, an affine change of the whole character, then samples along each stroke.
#include "ink_writing.h"

#include <cmath>

namespace kv4hdb {
namespace {

// Turns stroke paths into pen points, with one Random stream supplying each variation.
// WriteStrokes works on a copy of the paths: Deform changes the strokes one by one and then the
// character as a whole, and Sample maps points from the path square into the box. The order of the
// draws is part of the result, so adding, removing or moving one changes the ink that a given seed
// produces.
const double kPi = 3.14159265358979323846;
const double kCentre = kPathUnits / 2;
const double kSamplesPerSide = 60.0;  // pen samples over one side of the box, at mean speed
const double kLeastKept = 0.3;        // a cut stroke keeps this share of its length

// splitmix64: small, fast and the same everywhere.
struct Random {
  explicit Random(uint64_t seed) : state(seed) {}
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // The top 53 bits divided by 2^53 fit a double exactly, so the result cannot round up to 1.
  double Unit() { return (double)(Next() >> 11) / 9007199254740992.0; }  // [0, 1)
  // A number is drawn even when range is 0, so setting such a range to 0 leaves the later draws as
  // they were.
  double Symmetric(double range) { return range * (2.0 * Unit() - 1.0); }
  uint64_t state;
};

double Length(const std::vector<PathPoint> &stroke) {
  double length = 0.0;
  for (size_t i = 1; i < stroke.size(); ++i)
    length += std::hypot(stroke[i].x - stroke[i - 1].x, stroke[i].y - stroke[i - 1].y);
  return length;
}

// The stroke without its first `cut` units of length.
void CutStart(std::vector<PathPoint> *stroke, double cut) {
  // Segments no longer than the remaining cut are dropped whole, and the next one is shortened.
  // Cutting 5 from segments of 3 and 10 drops the first and moves the start 2 along the second.
  while (stroke->size() >= 2 && cut > 0.0) {
    PathPoint &a = (*stroke)[0];
    const PathPoint &b = (*stroke)[1];
    const double segment = std::hypot(b.x - a.x, b.y - a.y);
    if (segment > cut) {
      a.x += (b.x - a.x) * cut / segment;
      a.y += (b.y - a.y) * cut / segment;
      return;
    }
    cut -= segment;
    stroke->erase(stroke->begin());
  }
}

// The stroke's start moved back by `extension` along its first segment.
void ExtendStart(std::vector<PathPoint> *stroke, double extension) {
  // Needs at least two points, which ChangeEnds checks. If the first two coincide there is no
  // direction to extend in, and the stroke stays as it is.
  PathPoint &a = (*stroke)[0];
  const PathPoint &b = (*stroke)[1];
  const double segment = std::hypot(b.x - a.x, b.y - a.y);
  if (segment <= 0.0) return;
  a.x -= (b.x - a.x) * extension / segment;
  a.y -= (b.y - a.y) * extension / segment;
}

// Only starts are ever changed: each round works on the start and then reverses the stroke, so the
// second round reaches the other end and its reversal restores the writing order.
void ChangeEnds(std::vector<PathPoint> *stroke, double range, Random *random) {
  const double length = Length(*stroke);
  for (int end = 0; end < 2; ++end) {
    const double share = random->Symmetric(range);
    if (stroke->size() >= 2 && length > 0.0) {
      if (share < 0.0) {
        const double kept = Length(*stroke);
        // The cut stops where kLeastKept of the original length remains. With length 100 and both
        // shares at -0.6, the first end loses 60 and the second only 10, leaving 30.
        const double cut = std::fmin(-share * length, kept - kLeastKept * length);
        if (cut > 0.0) CutStart(stroke, cut);
      } else {
        ExtendStart(stroke, share * length);
      }
    }
    std::vector<PathPoint> reversed(stroke->rbegin(), stroke->rend());
    *stroke = reversed;
  }
}

void Deform(StrokePaths *paths, const DeformationRanges &r, Random *random) {
  for (std::vector<PathPoint> &stroke : *paths) {
    // Unlike the other ranges, a lengthNoise of 0 takes no draws, so turning it on shifts all the
    // numbers that follow.
    if (r.lengthNoise > 0.0) ChangeEnds(&stroke, r.lengthNoise, random);
    const double dx = random->Symmetric(r.strokeShift * kPathUnits);
    const double dy = random->Symmetric(r.strokeShift * kPathUnits);
    const double factor = 1.0 + random->Symmetric(r.strokeScale);
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (const PathPoint &p : stroke) {
      minX = std::fmin(minX, p.x), maxX = std::fmax(maxX, p.x);
      minY = std::fmin(minY, p.y), maxY = std::fmax(maxY, p.y);
    }
    const double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
    for (PathPoint &p : stroke) {
      p.x = cx + (p.x - cx) * factor + dx;
      p.y = cy + (p.y - cy) * factor + dy;
    }
  }
  // A smooth warp: each axis displaced by a slow wave along the other.
  const double ax = random->Symmetric(r.warp * kPathUnits), ay = random->Symmetric(r.warp * kPathUnits);
  // A wavelength of one to two sides puts at most one full wave across the square, which keeps the
  // warp smooth.
  const double wx = kPathUnits * (1.0 + random->Unit()), wy = kPathUnits * (1.0 + random->Unit());
  const double px = 2 * kPi * random->Unit(), py = 2 * kPi * random->Unit();
  const double size = 1.0 - r.scale * random->Unit();
  const double sx = (1.0 + random->Symmetric(r.aspect)) * size;
  const double sy = (1.0 + random->Symmetric(r.aspect)) * size;
  const double shear = random->Symmetric(r.shear);
  const double angle = random->Symmetric(r.rotation) * kPi / 180.0;
  const double c = std::cos(angle), s = std::sin(angle);
  for (std::vector<PathPoint> &stroke : *paths) {
    for (PathPoint &p : stroke) {
      // Both coordinates are worked out from the old point before either is stored, and are taken
      // relative to the centre so that shear, scaling and rotation leave the middle in place.
      double x = p.x + ax * std::sin(2 * kPi * p.y / wx + px) - kCentre;
      double y = p.y + ay * std::sin(2 * kPi * p.x / wy + py) - kCentre;
      // The shear uses y before its own scaling, so this line must come before the next.
      x = (x + shear * y) * sx;
      y *= sy;
      p.x = kCentre + x * c - y * s;
      p.y = kCentre + x * s + y * c;
    }
  }
}

InkPoint Sample(const PathPoint &p, const WritingBox &box, double jitter, Random *random) {
  const double unit = box.size / kPathUnits;
  // Braced values are evaluated left to right, so x takes its jitter before y. In a box of size
  // 300 at 0, path unit 512 lands on 150 before jitter.
  return {(int32_t)std::lround(box.x + p.x * unit + random->Symmetric(jitter)),
          (int32_t)std::lround(box.y + p.y * unit + random->Symmetric(jitter))};
}

}  // namespace

DeformationRanges VariantDeformations() {
  DeformationRanges r;
  r.aspect = 0.10;
  r.shear = 0.12;
  r.strokeShift = 0.025;
  r.strokeScale = 0.10;
  r.warp = 0.025;
  r.jitter = 0.6;
  return r;
}

DeformationRanges WritingDeformations() {
  DeformationRanges r = VariantDeformations();
  r.rotation = 8.0;
  r.scale = 0.35;
  r.lengthNoise = 0.12;
  return r;
}

Ink WriteStrokes(const StrokePaths &paths, const DeformationRanges &ranges, uint64_t seed,
                 const WritingBox &box) {
  StrokePaths deformed = paths;
  Random random(seed);
  const DeformationRanges plain;
  // Seed 0 skips Deform, and the plain ranges also give Sample a jitter of 0.
  const DeformationRanges &r = seed == 0 ? plain : ranges;
  if (seed != 0) Deform(&deformed, r, &random);
  // Pen speed, and so the sample spacing, changes from one writing to the next.
  const double spacing = kPathUnits / kSamplesPerSide * (seed == 0 ? 1.0 : 0.7 + 0.6 * random.Unit());
  Ink ink;
  for (const std::vector<PathPoint> &stroke : deformed) {
    std::vector<InkPoint> arc;
    if (stroke.empty()) continue;
    arc.push_back(Sample(stroke[0], box, r.jitter, &random));
    for (size_t i = 1; i < stroke.size(); ++i) {
      const PathPoint &a = stroke[i - 1], &b = stroke[i];
      const double segment = std::hypot(b.x - a.x, b.y - a.y);
      // Spacing restarts at each vertex and stops short of the next, which is added below. At
      // 17.07 units (1024 / 60), a segment of 50 is sampled at 17.07 and 34.13, then at its end. A
      // segment of zero length skips the loop, and with it the division.
      for (double at = spacing; at < segment; at += spacing) {
        const PathPoint p = {a.x + (b.x - a.x) * at / segment, a.y + (b.y - a.y) * at / segment};
        arc.push_back(Sample(p, box, r.jitter, &random));
      }
      // The pen slows down at the path's corners: every vertex is a sample.
      arc.push_back(Sample(b, box, r.jitter, &random));
    }
    ink.push_back(arc);
  }
  return ink;
}

uint64_t WritingSeed(uint16_t character, uint32_t n, uint64_t salt) {
  // The character sits above the 32 bits of n, so no two pairs share a value under one salt.
  Random random(salt ^ ((uint64_t)character << 32 | n));
  const uint64_t seed = random.Next();
  // 0 would mean undeformed writing to WriteStrokes, so it is replaced by 1.
  return seed != 0 ? seed : 1;
}

}  // namespace kv4hdb
