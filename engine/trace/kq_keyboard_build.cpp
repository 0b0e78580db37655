// The trace keyboard model's build from the current page copy: bounds, trace keys, scale,
// row tops, the key-pair table and the key metrics, each step on the engine state.
#include "trace/kq_context.h"

namespace {

TraceContext *contextOf(LX5AWEngineState *state) { return _KQContextOf(state); }

const u16 kCarriageReturn = 13;

bool isCarriageReturnKey(const LX5KDBKey &key) {
  return key.kind == LX5SymbKindFunction && key.chars.count > 0 &&
         key.chars.chars[0] == kCarriageReturn;
}

// Multiplied in single precision, 0.5 added, truncated toward zero, 16 bits kept.
i32 scaleRound(f32 value, f32 scale) { return (i16)(i32)(value * scale + 0.5f); }

// Raises the invalid flag, drops the ready flag and returns 0, so that a failed build step can
// return this call directly.
u8 invalid(LX5AWEngineState *state) {
  contextOf(state)->bModelInvalid = 1;
  state->bTraceModelReady = 0;
  return 0;
}

// The scale as an integer fraction: the quotient alone when it is exact.
void integerFraction(u32 target, u32 span, i16 *mul, i16 *div) {
  // A target of 600 over a span of 200 gives 3/1; over 400 it stays 600/400. The span must not be
  // 0.
  if ((target / span) * span == target) {
    *mul = (i16)(target / span);
    *div = 1;
  } else {
    *mul = (i16)target;
    *div = (i16)span;
  }
}

}  // namespace

// Width and height are measured from the origin, so the origin is set first. _KQCKeyboard_FindRows
// divides this height by the row pitch and needs it in place.
void _KQCKeyboard_SetBounds(LX5AWEngineState *state) {
  TraceContext *c = contextOf(state);
  const LX5KDBPage *page = c->pKdbPage;
  c->wOriginY = (i16)page->keyboardTop;
  c->wOriginX = (i16)page->keyboardLeft;
  c->wLayoutWidth = (i16)(page->layoutWidth - c->wOriginX);
  c->wLayoutHeight = (i16)(page->layoutHeight - c->wOriginY);
}

// Fills the map from trace key numbers to page key indexes in two passes. Page keys A, carriage
// return, B give the map 0, 2, 1. String keys get no number, and everything indexed by trace key
// relies on this order.
void _KQCKeyboard_SelectKeys(LX5AWEngineState *state) {
  TraceContext *c = contextOf(state);
  const LX5KDBPage *page = c->pKdbPage;
  const u32 n = _KQCKeyboard_PageKeyCount(page);
  u16 count = 0;
  // Carriage-return keys come last, so that the letters keep the low numbers.
  for (u32 i = 0; i < n; ++i) {
    const LX5KDBKey &key = page->keys[i];
    if (key.kind != LX5SymbKindString && !isCarriageReturnKey(key)) c->bKeyIndex[count++] = (u8)i;
  }
  for (u32 i = 0; i < n; ++i) {
    if (isCarriageReturnKey(page->keys[i])) c->bKeyIndex[count++] = (u8)i;
  }
  c->wKeyCount = count;
}

// Fits the box around the selected keys to the trace area. It needs at least one key, which
// _KQCKeyboard_Build checks beforehand.
void _KQCKeyboard_ComputeScale(LX5AWEngineState *state) {
  TraceContext *c = contextOf(state);
  const LX5KDBPage *page = c->pKdbPage;
  u32 left = 0xFFFF, top = 0xFFFF, right = 0, bottom = 0;
  for (u16 k = 0; k < c->wKeyCount; ++k) {
    const LX5KDBBox &box = page->keys[c->bKeyIndex[k]].box;
    if (box.left < left) left = box.left;
    if (box.top < top) top = box.top;
    if (box.right > right) right = box.right;
    if (box.bottom > bottom) bottom = box.bottom;
  }
  // Box edges are inclusive: left 0 and right 319 make a width of 320.
  const u32 w = right + 1 - left;
  const u32 h = bottom + 1 - top;
  c->fMinX = (f32)left;
  c->fMinY = (f32)top;
  c->fScaleX = (f32)KQTraceWidth / (f32)w;
  c->fScaleY = (f32)c->wTargetHeight / (f32)h;
  // The same ratio is kept twice: as a float for touch points and metrics, and as an integer
  // fraction for key centres.
  integerFraction(KQTraceWidth, w, &c->wMulX, &c->wDivX);
  integerFraction(c->wTargetHeight, h, &c->wMulY, &c->wDivY);
}

void _KQCKeyboard_SetRowTops(LX5AWEngineState *state) {
  TraceContext *c = contextOf(state);
  for (u16 m = 0; m < KQMaxRowTops; ++m) {
    // The entry at wRowCount is the lower edge of the last row. Three rows with a pitch of 50 and
    // a scale of 1.5 give 0, 75, 150, 225, then zeros.
    c->wRowY[m] = m <= c->wRowCount ? (i16)scaleRound((f32)(m * c->wRowPitch), c->fScaleY) : 0;
  }
}

// Stores direction, distance and vector for each ordered key pair, with the row length equal to
// the key count. A changed key count or scale makes the table stale, so it has to be built after
// both.
void _KQCKeyboard_BuildPairTable(LX5AWEngineState *state) {
  TraceContext *c = contextOf(state);
  const u16 n = c->wKeyCount;
  for (u16 i = 0; i < n; ++i) {
    const LX5KDBKey &from = *_KQCKeyboard_PageKey(c, (u8)i);
    const KQPoint a{_KQCKeyboard_LayoutToTraceX(c, (i16)from.centreX),
                    _KQCKeyboard_LayoutToTraceY(c, (i16)from.centreY)};
    for (u16 j = 0; j < n; ++j) {
      KQKeyPair &entry = c->pairTable[i * n + j];
      if (i == j) {
        entry = KQKeyPair{KQNoDirection, 0, 0, 0};
        continue;
      }
      const LX5KDBKey &to = *_KQCKeyboard_PageKey(c, (u8)j);
      const KQPoint b{_KQCKeyboard_LayoutToTraceX(c, (i16)to.centreX),
                      _KQCKeyboard_LayoutToTraceY(c, (i16)to.centreY)};
      const KQVector v = _KQVector_MakeFromPoints(&a, &b);
      const u16 d = _KQPoint_distance(&a, &b);
      // The distance is halved to fit a byte: 301 is stored as 150 and read back as 300.
      entry = KQKeyPair{v.direction, (u8)(d / 2), (i8)v.x, (i8)v.y};
    }
  }
}

// Sizes are scaled at eight times their value and divided afterwards, which keeps the fraction
// until the last step. The scaled value must still fit in 16 bits.
void _KQCKeyboard_ComputeMetrics(LX5AWEngineState *state) {
  TraceContext *c = contextOf(state);
  const LX5KDBPage *page = c->pKdbPage;
  KQKeyMetrics &m = c->metrics;
  const u32 halfPitch = c->wRowPitch / 2;
  m.keyHeight8 = scaleRound((f32)(8 * (u32)c->wRowPitch), c->fScaleY);
  m.keyHeight = (m.keyHeight8 + 3) / 8;
  m.keyWidth8 = scaleRound((f32)(8 * page->medianKeyWidth), c->fScaleX);
  // Rounds to the nearest unit with an exact half going down: 244 (30.5) gives 30, 245 gives 31.
  m.keyWidth = (m.keyWidth8 + 3) / 8;
  m.halfKeyWidth = (m.keyWidth8 + 7) / 16;
  m.keyboardHeight = scaleRound((f32)c->wLayoutHeight, c->fScaleY);
  m.keyboardWidth = scaleRound((f32)c->wLayoutWidth, c->fScaleX);
  m.halfKeyHeight = scaleRound((f32)halfPitch, c->fScaleY);
  // The line half a row pitch above the bottom of the layout.
  m.lowerBandY = scaleRound((f32)((i32)c->wLayoutHeight - (i32)halfPitch), c->fScaleY);
  m.topMarginY = 0;
}

// The order matters: bounds feed the row search, the row count picks the target height, the
// selected keys feed the symbol index and the scale, and the scale feeds all that follows. A
// failed step ends the build with 0; success returns 1 and leaves both state flags as they were.
u8 _KQCKeyboard_Build(LX5AWHandle *handle, LX5AWEngineState *state) {
  (void)handle;
  TraceContext *c = contextOf(state);
  c->pKdbPage = &state->pSymbInfo->published.page;
  if (c->pKdbPage->layoutHeight == 0) return invalid(state);
  _KQCKeyboard_SetBounds(state);
  if (!_KQCKeyboard_FindRows(state)) return invalid(state);
  c->wTargetHeight = c->wRowCount == 3 ? KQHeightThreeRows : KQHeightMoreRows;
  _KQCKeyboard_SelectKeys(state);
  if (c->wKeyCount == 0) return invalid(state);
  if (!_KQCKeyboard_BuildSymbolIndex(state)) return invalid(state);
  _KQCKeyboard_ComputeScale(state);
  // The row tops are kept in trace units, so they wait for the scale.
  _KQCKeyboard_SetRowTops(state);
  _KQCKeyboard_BuildPairTable(state);
  _KQCKeyboard_ComputeMetrics(state);
  return 1;
}
