// Ink prototypes of the hdb writer: pen strokes coded into point codes by the engine's own
// point rules and arc coder, so that prototypes and written input share one normalisation.
#include <limits>
#include <memory>

#include "hdb_writer.h"
#include "hwr_core.h"

namespace kv4hdb {

// Loads all the ink into a fresh work area as the arcs of one symbol, lets the engine code that
// symbol, and cuts the resulting shape string into strokes. The result is empty on success and
// otherwise says why the ink was refused; the outputs are written only after the coder has
// accepted it. Strokes are appended to what the caller's vector already holds, and writingAngle
// may be null.
std::string CodeInk(const std::vector<std::vector<InkPoint>> &ink, uint32_t categoryMask,
                    std::vector<Stroke> *strokes, bool *rawStyle, int32_t *writingAngle) {
  if (ink.empty()) return "no ink";
  if (ink.size() > HwrMaxPageArcs) return "more than 280 strokes of ink";
  auto work = std::make_unique<VarnekArcWorkArea>();
  auto buffer = std::make_unique<VarnekCandidateBuffer>();
  setUpCodingArea(work.get(), buffer.get());
  const i32 kind = openArcKind(categoryMask);
  for (const std::vector<InkPoint> &arc : ink) {
    if (arc.empty()) return "a stroke of ink without points";
    VarnekArcRecord &record = work->arcs[work->committedArcs++];
    record.firstPoint = (u32)work->pagePoints;
    record.pointCount = 0;
    for (const InkPoint &point : arc) {
      if (work->pagePoints >= HwrMaxPagePoints) return "more than 3,500 points of ink";
      if (point.x < std::numeric_limits<i16>::min() || point.x > std::numeric_limits<i16>::max() ||
          point.y < std::numeric_limits<i16>::min() || point.y > std::numeric_limits<i16>::max())
        return "a point outside the 16-bit range";
      const VarnekPoint p = {(i16)point.x, (i16)point.y};
      // The new count is the one the engine returns, and the page total is set from it rather than
      // stepped by one, so the next arc starts right behind the points this one really holds.
      record.pointCount = appendArcPoint(&work->points[record.firstPoint], record.pointCount, p, kind);
      work->pagePoints = (i32)record.firstPoint + record.pointCount;
    }
  }
  const i32 arcs = work->committedArcs;
  work->symbols[0].arcCount = arcs;
  work->symbols[0].firstArc = 0;
  const int status = codeSymbolArcs(work->shape, arcs, work->arcs, symbolKindFor(categoryMask, arcs),
                                    work.get());
  if (status != VARNEK_OK) return "the engine's coder refuses the ink with status " + std::to_string(status);

  *rawStyle = (work->shape->styleFlags & HwrRawStyle) != 0;
  const u8 *shape = work->shape->shape;
  // shape[0] is the length of the string with itself included, and each stroke is a length byte
  // followed by its codes. With bytes 6, 2, a, b, 1, c the strokes start at 1 and 4, and the next
  // position, 6, ends the loop.
  for (u32 pos = 1; pos < shape[0]; pos += 1u + shape[pos]) {
    Stroke stroke;
    stroke.codes.assign(shape + pos + 1, shape + pos + 1 + shape[pos]);
    strokes->push_back(stroke);
  }
  if (writingAngle != nullptr) {
    VarnekPoint centre;
    *writingAngle = estimateWritingAngle(work->points, work->arcs, arcs, work->angleHistogram, &centre);
  }
  return "";
}

}  // namespace kv4hdb
