// Pen ink from a character's stroke paths: a seeded, plausible deformation of the paths,
// written into a square writing box and sampled the way a pen reports its points.
#ifndef KV4_TOOLS_INK_WRITING_H
#define KV4_TOOLS_INK_WRITING_H

#include <cstdint>
#include <vector>

#include "hdb_writer.h"

namespace kv4hdb {

struct PathPoint {
  double x = 0.0;
  double y = 0.0;
};

// The strokes of a character in writing order, in a square of kPathUnits, y downwards.
using StrokePaths = std::vector<std::vector<PathPoint>>;
constexpr double kPathUnits = 1024.0;

using Ink = std::vector<std::vector<InkPoint>>;

// The ranges a writing's deformation is drawn from; 0 leaves that kind out.
struct DeformationRanges {
  double aspect = 0.0;         // x and y each scaled by 1 +- aspect
  double shear = 0.0;          // x moved by up to shear * (y - centre)
  double rotation = 0.0;       // the whole character turned by up to this many degrees
  double scale = 0.0;          // the whole character scaled by 1 - scale .. 1
  double strokeShift = 0.0;    // each stroke moved by up to this share of the square
  double strokeScale = 0.0;    // each stroke scaled about its middle by 1 +- strokeScale
  double warp = 0.0;           // a smooth displacement of up to this share of the square
  double lengthNoise = 0.0;    // each stroke's ends lengthened or cut by up to this share
  double jitter = 0.0;         // each sample moved by up to this many box units
};

// The prototypes' variants, and the benchmark's writings, which add rotation, scale and
// stroke-length noise to kinds of deformation of the variants.
DeformationRanges VariantDeformations();
DeformationRanges WritingDeformations();

struct WritingBox {
  int32_t x = 0;
  int32_t y = 0;
  int32_t size = 300;
};

// The paths written into the box, one arc per stroke. Seed 0 writes them as they are;
// any other seed draws one deformation from the ranges, the same for the same seed.
Ink WriteStrokes(const StrokePaths &paths, const DeformationRanges &ranges, uint64_t seed,
                 const WritingBox &box);

// A seed for writing number n of a character, apart for each purpose (salt).
uint64_t WritingSeed(uint16_t character, uint32_t n, uint64_t salt);

}  // namespace kv4hdb

#endif
