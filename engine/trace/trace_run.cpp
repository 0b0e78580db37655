// One trace run: the stored trace points replayed into the path in trace units, the u-i-o
// stretch of the top row found, and the matcher prepared for one language's words.
#include "trace/trace_run.h"

#include "trace/kq_searchdb.h"

namespace {

const u8 kControl = 1;
const i32 kNoTime = -1;
const f32 kRunCostDivisor = 1.5f;
const f32 kMilli = 1000.0f;

// The u-i-o stretch: u, i and o side by side with one bottom edge, or none (-1).
void findUioStretch(TraceContext *c, KQCSearchDB *s) {
  // Reset first, so that each early return below leaves no stretch from an earlier run or keyboard
  // page.
  s->uioRowY = s->uioMinX = s->uioMaxX = -1;
  const KQCKeyboard *keyboard = c->pKeyboard;
  const u8 count = _KQCKeyboard_GetKeyCount(keyboard);
  const u8 u = _KQCKeyboard_FindCharKey(keyboard, 'u');
  // The key found for u must also report u as its own character; i and o are only checked for a
  // valid key index.
  if (u >= count || _KQCKeyboard_GetKeyChar(keyboard, u) != u'u') return;
  const u8 o = _KQCKeyboard_FindCharKey(keyboard, 'o');
  const u8 i = _KQCKeyboard_FindCharKey(keyboard, 'i');
  if (o >= count || i >= count) return;
  struct Box {
    i16 left, top, right, bottom;
  };
  auto boxOf = [c](u8 key) {
    const LX5KDBBox &b = _KQCKeyboard_PageKey(c, key)->box;
    return Box{_KQCKeyboard_LayoutToTraceX(c, (i16)b.left),
               _KQCKeyboard_LayoutToTraceY(c, (i16)b.top),
               _KQCKeyboard_LayoutToTraceX(c, (i16)b.right),
               _KQCKeyboard_LayoutToTraceY(c, (i16)b.bottom)};
  };
  const Box bu = boxOf(u), bi = boxOf(i), bo = boxOf(o);
  // Neighbours may be one trace unit apart: a right edge at 59 touches a left edge at 60, but not
  // one at 61. Overlapping boxes pass as well.
  if (bu.bottom == bi.bottom && bi.bottom == bo.bottom && bu.right + 1 >= bi.left &&
      bi.right + 1 >= bo.left) {
    s->uioRowY = bu.bottom;
    s->uioMinX = bu.left;
    s->uioMaxX = bo.right;
  }
}

}  // namespace

void _LX5AWTraceAddPoint(LX5AWEngineState *state, i16 x, i16 y, i32 time, u8 control) {
  TraceContext *c = _KQContextOf(state);
  // Once a run has failed, the remaining samples of the replay are dropped here, so the replay
  // loop needs no check of its own and _LX5AWTraceRun reports the failure at its end.
  if (c == nullptr || c->pPath == nullptr || c->bRunFailed) return;
  const KQPoint sample{x, y};
  KQCPath_AddSample(c->pPath, time, &sample, control);
}

u8 _LX5AWTraceRun(LX5AWHandle *handle, LX5AWEngineState *state) {
  (void)handle;
  TraceContext *c = _KQContextOf(state);
  const LX5TracePointStore &store = state->pSymbInfo->traceStore;
  // The count is capped at the store's capacity so that the replay cannot index past the points
  // array.
  const u32 n =
      store.pointCount < (u32)LX5MaxTracePoints ? store.pointCount : (u32)LX5MaxTracePoints;
  if (n < 2) return 0;
  KQCSearchDB *s = c->pSearchDB;
  s->multiplesMarked = 0;

  // Every point but the last, the end marker, then the last: the path closes on it.
  _LX5AWTraceAddPoint(state, 0, 0, kNoTime, kControl);
  // With four stored points this sends 0, 1 and 2; point 3 follows the end marker. At least two
  // points are needed so that one comes before the marker and one after it.
  for (u32 i = 0; i + 1 < n; ++i) {
    const KQPoint p = _KQCKeyboard_TracePointOf(c, store.points[i].x, store.points[i].y);
    _LX5AWTraceAddPoint(state, p.x, p.y, store.points[i].time, 0);
  }
  _LX5AWTraceAddPoint(state, 1, 1, kNoTime, kControl);
  const KQPoint last = _KQCKeyboard_TracePointOf(c, store.points[n - 1].x, store.points[n - 1].y);
  _LX5AWTraceAddPoint(state, last.x, last.y, store.points[n - 1].time, 0);

  findUioStretch(c, s);

  _KQCSearchDB_PrepareRun(s, 0, 0, 1, 1);
  // The limit grows with the path's point count: an ipCostLimit of 30 and 10 points give 30 * 10 /
  // 1.5 = 200, and 200000 in the milli form.
  s->wordCostLimit = s->ipCostLimit * (f32)s->pathIPCount / kRunCostDivisor;
  s->wordCostLimitMilli = s->wordCostLimit * kMilli;
  _KQCSearchDB_CollectIPs(s, 0, 1);
  s->secondPassOn = 1;

  // Chosen by _LX5AWTracePrepare, which must have succeeded before a run. Without weights the kind
  // 6 and 7 values are zero, but allowancePerMark stays at 0.15.
  const bool weights = c->pKeyboard->bFeatureWeights != 0;
  s->featureWeightsOn = weights ? 1 : 0;
  s->weightKind7 = weights ? 1.0f : 0.0f;
  s->weightKind6 = weights ? 0.7f : 0.0f;
  s->weightKind6TwoIPs = weights ? 0.25f : 0.0f;
  s->weightKind6ThreeIPs = weights ? 0.15f : 0.0f;
  s->weightKind6Multi = weights ? 0.25f : 0.0f;
  s->allowancePerMark = weights ? 1.0f : 0.15f;
  return c->bRunFailed ? 0 : 1;
}

void _LX5AWTraceSetTopMargin(LX5AWEngineState *state, i16 y) {
  TraceContext *c = _KQContextOf(state);
  if (c == nullptr || c->wDivY == 0) return;
  // Adding half the divisor rounds to nearest for y at or beyond the origin: with multiplier 2,
  // divisor 3 and origin 10, y = 41 gives (62 + 1) / 3 = 21, where plain truncation would give 20.
  const i32 v = ((i32)c->wMulY * ((i32)y - c->wOriginY) + c->wDivY / 2) / c->wDivY;
  c->metrics.topMarginY = (i16)v;
}
