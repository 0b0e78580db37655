// Arc coding: the written symbol's arcs turned into the coded shape that the prototypes
// share, and the shape record of a symbol of the page.
#include <stdlib.h>
#include <string.h>

#include "hwr_core.h"

namespace {

const i32 kCodeBytesLimit = 507;  // the last offset of the code scratch that may be written
const u32 kLargestVariance = 0x7FFFFFE;
const u32 kSmallVariance = 30000;
const i32 kSmoothedOwnWeight = 4;

struct Point32 {
  i32 x;
  i32 y;
};

int Fail(VarnekShapeRecord *shape, int status) {
  shape->shape = nullptr;
  shape->strokeCount = 0;
  shape->pointCount = 0;
  shape->sumX = 0;
  shape->sumY = 0;
  shape->arcs = nullptr;
  shape->prototypeIndex = 0;
  shape->styleFlags = 0;
  return status;
}

// Point i of an arc of n points, smoothed with its neighbours when asked and it has both.
Point32 ArcPoint(const VarnekPoint *p, i32 i, i32 n, bool smoothing) {
  if (!smoothing || i <= 0 || i >= n - 1) return {p[i].x, p[i].y};
  const i32 sum = kSmoothedOwnWeight + 2;
  return {(p[i - 1].x + kSmoothedOwnWeight * p[i].x + p[i + 1].x) / sum,
          (p[i - 1].y + kSmoothedOwnWeight * p[i].y + p[i + 1].y) / sum};
}

// The sharpest corner's value: 1000 cos^2 of the turn, signed like the dot product.
int64_t CornerValue(int64_t dot, int64_t uu, int64_t vv) {
  const int64_t magnitude = dot < 0 ? -dot : dot;
  // Small dot products take the plain order; larger ones divide early so nothing overflows.
  int64_t value = magnitude <= 32766 ? 1000 * magnitude * magnitude / uu / vv
                                     : 1000 * magnitude / uu * magnitude / vv;
  return dot < 0 ? -value : value;
}

void SortAscending(i32 *values, i32 count) {
  for (i32 i = 1; i < count; ++i) {
    const i32 value = values[i];
    i32 j = i;
    for (; j > 0 && values[j - 1] > value; --j) values[j] = values[j - 1];
    values[j] = value;
  }
}

// The kept indexes of one arc in simplify mode: the lead-in dropped, then the split points
// of the rest with its two ends. Returns the count, or -41 when more than 120 would be kept.
i32 SimplifiedIndexes(const VarnekPoint *p, i32 n, bool smoothing, i32 minimumSegment,
                      VarnekCandidateBuffer *scratch) {
  i32 *kept = scratch->coding.kept;
  i32 first = 0;
  // A lead-in that goes up by at least twice its rightward step is the pen coming down.
  while (first + 1 < n && p[first].y >= p[first + 1].y &&
         p[first].y - p[first + 1].y >= 2 * (p[first + 1].x - p[first].x))
    ++first;
  if (first == n - 1) {
    kept[0] = first;
    return 1;
  }
  kept[0] = first;
  kept[1] = n - 1;
  i32 count = 2;
  if (n - first == 2) return count;
  i32 (*pending)[2] = scratch->coding.pendingSegments;
  i32 pendingCount = 0;
  pending[pendingCount][0] = first;
  pending[pendingCount][1] = n - 1;
  ++pendingCount;
  while (pendingCount > 0) {
    --pendingCount;
    const i32 a = pending[pendingCount][0], b = pending[pendingCount][1];
    const i32 split = findSplitPoint(p, a, b, n, smoothing, minimumSegment);
    if (split == 0) continue;
    if (count >= HwrMaxCodedPoints) return -VARNEK_ERR_SYMBOL_POINTS;
    kept[count++] = split;
    // Every pending segment ends at a kept point, so they never outnumber the kept points.
    pending[pendingCount][0] = split;
    pending[pendingCount][1] = b;
    ++pendingCount;
    pending[pendingCount][0] = a;
    pending[pendingCount][1] = split;
    ++pendingCount;
  }
  SortAscending(kept, count);
  return count;
}

// Lists the kept points of every arc as [n][x y]... in the point scratch; the number of
// values written, or a negative status.
i32 ListKeptPoints(const VarnekArcWorkArea *work, const VarnekArcRecord *arcs, i32 arcCount,
                   i32 mode, i32 rawTotal, i32 *keptTotal) {
  VarnekCandidateBuffer *scratch = work->candidateBuffer;
  i16 *values = scratch->coding.points;
  const bool simplify = (mode & (HwrModeSimplify | HwrModeSmooth)) != 0;
  const bool smoothing = (mode & HwrModeSmooth) != 0;
  const i32 minimumSegment = work->minInkHeight * work->minInkHeight / 5;
  i32 step = 1;
  if (rawTotal >= 246) step = 4;
  else if (rawTotal >= 123) step = 2;
  i32 used = 0;
  *keptTotal = 0;
  for (i32 a = 0; a < arcCount; ++a) {
    const VarnekPoint *p = &work->points[arcs[a].firstPoint];
    const i32 n = arcs[a].pointCount;
    i32 count;
    if (simplify) {
      count = SimplifiedIndexes(p, n, smoothing, minimumSegment, scratch);
      if (count < 0) return count;
      if (count == 0) return -VARNEK_ERR_NO_KEPT_POINTS;
    } else {
      count = (n + step - 1) / step;
    }
    if (used + 1 + 2 * count > HwrCodingPointValues) return -VARNEK_ERR_SYMBOL_POINTS;
    values[used++] = (i16)count;
    for (i32 k = 0; k < count; ++k) {
      const i32 index = simplify ? scratch->coding.kept[k] : k * step;
      const Point32 point = ArcPoint(p, index, n, smoothing);
      values[used++] = (i16)point.x;
      values[used++] = (i16)point.y;
    }
    *keptTotal += count;
  }
  return used;
}

// The scale of one axis: the standard deviation times 512 / 7.
u32 AxisScale(uint64_t variance) {
  if (variance >= kSmallVariance) return isqrt32((u32)variance) * 512 / 7;
  return isqrt32((u32)variance * 65536u) * 2 / 7;
}

i32 GridCell(i32 offset, i32 scale) {
  const i32 cell = ((32 * offset + scale) * 8) / scale;
  return cell < 0 ? 0 : cell > 15 ? 15 : cell;
}

u8 Code(i32 x, i32 y) { return (u8)(x | y << 4); }

// Simplify-mode clean-up of one stroke into out: repeats, spikes and codes within half a
// cell of the line between their neighbours go; a long end flick is shortened.
i32 CleanSimplifiedStroke(const u8 *in, i32 n, u8 *out) {
  i32 m = 0;
  out[m++] = in[0];
  for (i32 i = 1; i < n - 1; ++i) {
    const u8 current = in[i], next = in[i + 1], last = out[m - 1];
    if (current == next) continue;
    const i32 cx = pointCodeX(current), cy = pointCodeY(current);
    const i32 lx = pointCodeX(last), ly = pointCodeY(last);
    const i32 nx = pointCodeX(next), ny = pointCodeY(next);
    if (next == last) {
      // A spike out and back: both go when it is one cell long; the last code always stays.
      if (abs(cx - lx) <= 1 && abs(cy - ly) <= 1) {
        if (i + 1 < n - 1) ++i;
        continue;
      }
      out[m++] = current;
      continue;
    }
    if ((cx - lx) * (nx - cx) + (cy - ly) * (ny - cy) < 0) {
      out[m++] = current;
      continue;
    }
    const i32 cross = (nx - lx) * (cy - ly) - (ny - ly) * (cx - lx);
    const i32 length = (nx - lx) * (nx - lx) + (ny - ly) * (ny - ly);
    if (100 * cross * cross / length <= 24) continue;
    out[m++] = current;
  }
  if (n > 1) out[m++] = in[n - 1];
  if (m > 2) {
    const u8 before = out[m - 2], last = out[m - 1];
    const i32 rise = pointCodeY(before) - pointCodeY(last);
    const i32 dx = pointCodeX(last) - pointCodeX(before);
    if (rise > 3 && abs(dx) < rise)
      out[m - 1] = Code(pointCodeX(before) + dx * 4 / rise, pointCodeY(before) - 3);
  }
  return m;
}

// Raw-style merge of one stroke in place: codes closer than 3 to the anchor go.
i32 MergeRawStroke(u8 *codes, i32 n) {
  i32 m = 0;
  u8 anchor = codes[0];
  for (i32 i = 1; i < n; ++i) {
    if (squaredGridDistance(codes[i], anchor) < 3) continue;
    codes[m++] = anchor;
    anchor = codes[i];
  }
  codes[m++] = codes[n - 1];
  return m;
}

// Raw-style gap filling of one stroke into out: long straight moves along a row or column
// get codes every 3 cells (2 when 4 remain). A repeated code ends the stroke.
i32 FillRawStroke(const u8 *in, i32 n, u8 *out, i32 room) {
  i32 m = 0;
  out[m++] = in[0];
  for (i32 i = 1; i < n; ++i) {
    if (in[i] == in[i - 1]) break;
    i32 x = pointCodeX(in[i - 1]), y = pointCodeY(in[i - 1]);
    const i32 dx = pointCodeX(in[i]) - x, dy = pointCodeY(in[i]) - y;
    if ((dy == 0 && abs(dx) > 3) || (dx == 0 && abs(dy) > 3)) {
      i32 remaining = abs(dx + dy);
      const i32 sx = dx > 0 ? 1 : dx < 0 ? -1 : 0, sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
      while (remaining > 3) {
        const i32 stepLength = remaining == 4 ? 2 : 3;
        x += sx * stepLength;
        y += sy * stepLength;
        remaining -= stepLength;
        if (m >= room) return -1;
        out[m++] = Code(x, y);
      }
    }
    if (m >= room) return -1;
    out[m++] = in[i];
  }
  return m;
}

// Rewrites the strokes of the code list [L][n codes]...0 with clean, into a list of at most
// room bytes; the new end offset, or -1 when it would not fit.
template <typename Clean>
i32 RewriteStrokes(const u8 *in, u8 *out, i32 room, Clean clean) {
  i32 pos = 1, at = 1;
  while (in[pos] != 0) {
    const i32 n = in[pos];
    if (at + 1 >= room) return -1;
    const i32 m = clean(in + pos + 1, n, out + at + 1, room - at - 1);
    if (m < 0) return -1;
    out[at] = (u8)m;
    at += 1 + m;
    pos += 1 + n;
  }
  if (at >= room) return -1;
  out[at] = 0;
  return at;
}

}  // namespace

i32 findSplitPoint(const VarnekPoint *points, i32 first, i32 last, i32 pointTotal,
                   bool smoothing, i32 minimumSegment) {
  if (last - first < 3) return 0;
  const Point32 a = ArcPoint(points, first, pointTotal, smoothing);
  const Point32 b = ArcPoint(points, last, pointTotal, smoothing);
  // Products of i16 differences need more than 32 bits.
  int64_t largest = -1, smallest = 1;
  i32 largestAt = 0, smallestAt = 0;
  for (i32 i = first + 1; i < last; ++i) {
    const Point32 p = ArcPoint(points, i, pointTotal, smoothing);
    const int64_t k = (int64_t)(a.y - b.y) * (a.x - p.x) + (int64_t)(a.x - b.x) * (p.y - a.y);
    if (k > largest) {
      largest = k;
      largestAt = i;
    }
    if (k < smallest) {
      smallest = k;
      smallestAt = i;
    }
  }
  const i32 candidate = largest > -smallest ? largestAt : smallestAt;
  const int64_t chord = (int64_t)(a.x - b.x) * (a.x - b.x) + (int64_t)(a.y - b.y) * (a.y - b.y);
  if (4 * (largest - smallest) >= chord) return candidate;

  int64_t sharpest = 1000;
  i32 corner = 0;
  for (i32 i = first + 2; i <= last - 2; ++i) {
    const Point32 before = ArcPoint(points, i - 2, pointTotal, smoothing);
    const Point32 at = ArcPoint(points, i, pointTotal, smoothing);
    const Point32 after = ArcPoint(points, i + 2, pointTotal, smoothing);
    const int64_t ux = at.x - before.x, uy = at.y - before.y;
    const int64_t vx = after.x - at.x, vy = after.y - at.y;
    const int64_t uu = ux * ux + uy * uy, vv = vx * vx + vy * vy;
    if (uu <= minimumSegment || vv <= minimumSegment) continue;
    const int64_t value = CornerValue(ux * vx + uy * vy, uu, vv);
    if (value < sharpest) {
      sharpest = value;
      corner = i;
    }
  }
  return sharpest < 700 ? corner : 0;
}

int codeSymbolShape(VarnekShapeRecord *shape, const VarnekArcRecord *arcs, i32 arcCount,
                    i32 mode, VarnekArcWorkArea *work) {
  if (arcs == nullptr) return Fail(shape, VARNEK_ERR_NO_ARC_RECORDS);
  if (arcCount <= 0) return Fail(shape, VARNEK_NOTHING_RECOGNISED);
  i32 minX = 0x7FFF, minY = 0x7FFF, maxX = -32767, maxY = -32767;
  i32 rawTotal = 0;
  for (i32 a = 0; a < arcCount; ++a) {
    const VarnekArcRecord &arc = arcs[a];
    if ((uint64_t)arc.firstPoint + (u32)(arc.pointCount > 0 ? arc.pointCount : 0) > HwrMaxPagePoints)
      return Fail(shape, VARNEK_ERR_NO_ARC_POINTS);
    if (arc.pointCount < 1) return Fail(shape, VARNEK_ERR_EMPTY_ARC);
    for (i32 i = 0; i < arc.pointCount; ++i) {
      const VarnekPoint &p = work->points[arc.firstPoint + (u32)i];
      if (p.x < minX) minX = p.x;
      if (p.x > maxX) maxX = p.x;
      if (p.y < minY) minY = p.y;
      if (p.y > maxY) maxY = p.y;
    }
    rawTotal += arc.pointCount;
  }
  shape->inkMinX = (i16)minX;
  shape->inkMaxX = (i16)maxX;
  shape->inkMinY = (i16)minY;
  shape->inkMaxY = (i16)maxY;

  i32 kept;
  const i32 values = ListKeptPoints(work, arcs, arcCount, mode, rawTotal, &kept);
  if (values < 0) return Fail(shape, -values);
  if (kept == 0) return Fail(shape, VARNEK_ERR_NO_KEPT_POINTS);
  const i16 *list = work->candidateBuffer->coding.points;

  // Centroid and spread of the kept points, in 64 bits: i16 points can lie 65,535 apart.
  int64_t sumX = 0, sumY = 0;
  for (i32 pos = 0; pos < values; pos += 1 + 2 * list[pos]) {
    for (i32 k = 0; k < list[pos]; ++k) {
      sumX += list[pos + 1 + 2 * k];
      sumY += list[pos + 2 + 2 * k];
    }
  }
  const int64_t centreX = (kept + 2 * sumX) / (2 * kept);
  const int64_t centreY = (kept + 2 * sumY) / (2 * kept);
  uint64_t squaresX = 0, squaresY = 0;
  for (i32 pos = 0; pos < values; pos += 1 + 2 * list[pos]) {
    for (i32 k = 0; k < list[pos]; ++k) {
      const int64_t dx = list[pos + 1 + 2 * k] - centreX, dy = list[pos + 2 + 2 * k] - centreY;
      squaresX += (uint64_t)(dx * dx);
      squaresY += (uint64_t)(dy * dy);
    }
  }
  const uint64_t varianceX = squaresX / (u32)kept, varianceY = squaresY / (u32)kept;
  if (varianceX > kLargestVariance || varianceY > kLargestVariance)
    return Fail(shape, VARNEK_ERR_SPREAD);
  const bool simplify = (mode & (HwrModeSimplify | HwrModeSmooth)) != 0;
  const u32 fx = AxisScale(varianceX), fy = AxisScale(varianceY);
  u32 scaleX = fx > fy / 2 ? fx : fy / 2;
  u32 scaleY = fy > scaleX / 2 ? fy : scaleX / 2;
  if (!simplify) scaleX = scaleY = scaleX > scaleY ? scaleX : scaleY;
  if (scaleX == 0) scaleX = 1;
  if (scaleY == 0) scaleY = 1;

  // Grid codes as [L][n codes]...0 behind the length byte.
  u8 *codes = work->candidateBuffer->coding.codes;
  i32 at = 1;
  for (i32 pos = 0; pos < values; pos += 1 + 2 * list[pos]) {
    if (at + list[pos] >= kCodeBytesLimit) return Fail(shape, VARNEK_ERR_SYMBOL_POINTS);
    codes[at++] = (u8)list[pos];
    for (i32 k = 0; k < list[pos]; ++k) {
      const i32 dx = (i32)(list[pos + 1 + 2 * k] - centreX);
      const i32 dy = (i32)(list[pos + 2 + 2 * k] - centreY);
      codes[at++] = Code(GridCell(dx, (i32)scaleX), GridCell(dy, (i32)scaleY));
    }
  }
  codes[at] = 0;

  u8 cleaned[2 * HwrCodedInputBytes];
  i32 end;
  if (simplify) {
    end = RewriteStrokes(codes, cleaned, (i32)sizeof(cleaned),
                         [](const u8 *in, i32 n, u8 *out, i32) { return CleanSimplifiedStroke(in, n, out); });
  } else {
    if (kept >= 3) {
      i32 pos = 1, to = 1;
      while (codes[pos] != 0) {
        const i32 n = codes[pos];
        memmove(codes + to + 1, codes + pos + 1, (size_t)n);
        const i32 m = MergeRawStroke(codes + to + 1, n);
        codes[to] = (u8)m;
        to += 1 + m;
        pos += 1 + n;
      }
      memset(codes + to, 0, (size_t)(pos + 1 - to));
    }
    i32 total = 0;
    for (i32 pos = 1; codes[pos] != 0; pos += 1 + codes[pos]) total += codes[pos];
    if (total == 0 || total > HwrMaxCodedPoints) return Fail(shape, VARNEK_ERR_SPREAD);
    end = RewriteStrokes(codes, cleaned, (i32)sizeof(cleaned), FillRawStroke);
    total = 0;
    for (i32 pos = 1; end >= 0 && cleaned[pos] != 0; pos += 1 + cleaned[pos]) total += cleaned[pos];
    if (end < 0 || total > HwrMaxCodedPoints) return Fail(shape, VARNEK_ERR_SPREAD);
  }
  if (end < 0 || end >= HwrCodedInputBytes) return Fail(shape, VARNEK_ERR_SYMBOL_POINTS);

  memset(work->codedInput, 0, sizeof(work->codedInput));
  memcpy(work->codedInput, cleaned, (size_t)end + 1);
  work->codedInput[0] = (u8)end;
  shape->styleFlags = (mode & HwrModeRawStyle) != 0 ? HwrRawStyle : 0;
  shape->strokeCount = arcCount;
  shape->arcs = arcs;
  shape->shape = work->codedInput;
  shape->prototypeIndex = 0;
  measureShape(shape, nullptr);
  if (shape->pointCount > HwrMaxCodedPoints) return Fail(shape, VARNEK_ERR_SYMBOL_POINTS);
  shape->featuresFilled = 0;
  return VARNEK_OK;
}

int codeSymbolArcs(VarnekShapeRecord *shape, i32 arcCount, const VarnekArcRecord *arcs,
                   i32 symbolKind, VarnekArcWorkArea *work) {
  switch (symbolKind) {
    case HwrKindFewArcs:
      return codeSymbolShape(shape, arcs, arcCount, HwrModeRawStyle, work);
    case HwrKindFewArcsCjk: {
      // A short CJK symbol compares better point by point.
      int status = codeSymbolShape(shape, arcs, arcCount, HwrModeSimplify, work);
      if (status != VARNEK_OK || shape->pointCount > 10) return status;
      return codeSymbolShape(shape, arcs, arcCount, HwrModeRawStyle, work);
    }
    case HwrKindManyArcsHangul:
      return codeSymbolShape(shape, arcs, arcCount, HwrModeSmooth, work);
    default:
      return codeSymbolShape(shape, arcs, arcCount, HwrModeSimplify, work);
  }
}

VarnekShapeRecord *symbolShape(VarnekArcWorkArea *work, i32 symbol) {
  if (symbol > work->currentSymbol) return nullptr;
  // One shape record serves every symbol: an earlier one is coded into it again, and so is
  // the current one when the record last described another symbol.
  const VarnekSymbolArcs &arcs = work->symbols[symbol];
  const VarnekArcRecord *first = &work->arcs[arcs.firstArc];
  if (symbol != work->currentSymbol || work->shape->arcs != first)
    codeSymbolArcs(work->shape, arcs.arcCount, first, work->symbolKind[symbol], work);
  return work->shape;
}

void setUpCodingArea(VarnekArcWorkArea *work, VarnekCandidateBuffer *buffer) {
  memset(work, 0, sizeof(*work));
  work->shape = &work->inputShape;
  work->candidateBuffer = buffer;
  work->minInkHeight = 5;
}
