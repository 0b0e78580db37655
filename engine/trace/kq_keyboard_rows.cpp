// Key rows of the trace keyboard model: the key tops clustered into rows, the row pitch
// as the most frequent distance between rows, and the row count it gives the layout.
#include "trace/kq_context.h"

namespace {

enum { kMaxRows = 16, kMaxDistances = kMaxRows * (kMaxRows - 1) / 2 };

struct Row {
  i32 top;
  u32 count;
};

struct Distance {
  u32 value;
  u32 weight;
};

struct Rows {
  Row rows[kMaxRows];
  u32 count = 0;

  void insertAt(u32 at, i32 top) {
    for (u32 i = count; i > at; --i) rows[i] = rows[i - 1];
    rows[at] = Row{top, 1};
    ++count;
  }
};

// Clusters the key tops: a key inside the window of the previous new key is skipped; any
// other key moves the window and counts for the first row in it, or starts a row.
void clusterTops(const LX5KDBPage *page, i32 tolerance, Rows *out) {
  i32 lo = -1, hi = -1;
  const u32 keys = _KQCKeyboard_PageKeyCount(page);
  for (u32 k = 0; k < keys && out->count < kMaxRows; ++k) {
    const i32 y = page->keys[k].box.top;
    if (lo <= y && y <= hi) continue;
    lo = y - tolerance / 2;
    hi = y + tolerance / 2;
    u32 r = 0;
    for (; r < out->count; ++r) {
      const i32 top = out->rows[r].top;
      if (lo <= top && top < hi) {
        ++out->rows[r].count;
        break;
      }
      if (top >= y) {
        out->insertAt(r, y);
        break;
      }
    }
    if (r == out->count) out->insertAt(r, y);
  }
}

// The distance between rows that the most row pairs share (weighted by their key counts on
// first sight); the smaller one on equal weights.
u32 mostCommonDistance(const Rows &rows) {
  Distance list[kMaxDistances];
  u32 n = 0;
  for (u32 k = 0; k < rows.count; ++k) {
    for (u32 p = k + 1; p < rows.count; ++p) {
      const i32 diff = rows.rows[k].top - rows.rows[p].top;
      const u32 d = (u32)(diff < 0 ? -diff : diff);
      u32 at = 0;
      while (at < n && list[at].value < d) ++at;
      if (at < n && list[at].value == d) {
        ++list[at].weight;
        continue;
      }
      for (u32 i = n; i > at; --i) list[i] = list[i - 1];
      list[at] = Distance{d, rows.rows[k].count * rows.rows[p].count};
      ++n;
    }
  }
  u32 best = 0;
  for (u32 i = 1; i < n; ++i) {
    if (list[i].weight > list[best].weight) best = i;
  }
  return list[best].value;
}

}  // namespace

u8 _KQCKeyboard_FindRows(LX5AWEngineState *state) {
  TraceContext *c = _KQContextOf(state);
  const LX5KDBPage *page = c->pKdbPage;
  Rows rows;
  clusterTops(page, (i32)page->medianKeyHeight, &rows);
  if (rows.count < 2) return 0;
  const u32 pitch = mostCommonDistance(rows);
  // Rows with one top (keys one unit high met again after another row) give no pitch.
  if (pitch == 0 || pitch > 0xFFFF) return 0;
  c->wRowPitch = (u16)pitch;
  const u32 rowCount = ((u32)(u16)c->wLayoutHeight + pitch / 2) / pitch;
  if (rowCount < 3 || rowCount > 5) return 0;
  c->wRowCount = (u16)rowCount;
  return 1;
}
