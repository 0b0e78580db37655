// Confusable-character rules: the measures of the ink that tell look-alike characters
// apart, and the rules that reorder a fresh candidate list by them.
#include "hwr_core.h"

namespace {

const i32 kWholeShapeLimit = 1000;  // more points than any shape holds

// The point code of the stroke (count byte first) that ranks first by better, the earliest
// of equals; 0 for a stroke without codes.
template <typename Better>
u8 ExtremePoint(const u8 *stroke, Better better) {
  const i32 n = stroke[0];
  if (n == 0) return 0;
  u8 chosen = stroke[1];
  for (i32 i = 2; i <= n; ++i) {
    if (better(stroke[i], chosen)) chosen = stroke[i];
  }
  return chosen;
}

}  // namespace

u8 leftmostPoint(const u8 *stroke) {
  return ExtremePoint(stroke, [](u8 a, u8 b) { return pointCodeX(a) < pointCodeX(b); });
}

u8 bottommostPoint(const u8 *stroke) {
  return ExtremePoint(stroke, [](u8 a, u8 b) { return pointCodeY(a) > pointCodeY(b); });
}

i32 countWholeShapeCrossings(const u8 *shape, VarnekRecognizerState *state) {
  VarnekShapeReader reader;
  i32 count;
  u8 first;
  beginShapeStrokeReader(&reader, shape, &state->db, &count, &first);
  return countStrokeCrossings(&reader, kWholeShapeLimit, state);
}
