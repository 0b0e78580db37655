// Questions about traces: the anchors of the input's last trace, the analysed points of the
// latest one, and whether the word typed so far should be accepted before a new path.
#include "core/lx5_chars.h"
#include "kdb/lx5_kdb_input_int.h"
#include "kdb/lx5_kdb_int.h"
#include "kdb/lx5_kdb_trace_int.h"

namespace {

const u32 kMinAnchorCapacity = 64;

// Characters after which a new word starts without accepting the one before: opening
// marks and joiners.
bool OpensWord(u16 c) {
  switch (c) {
    case 0x0022:  // quotation mark
    case 0x0028:  // left parenthesis
    case 0x002D:  // hyphen-minus
    case 0x002F:  // solidus
    case 0x0040:  // commercial at
    case 0x00A1:  // inverted exclamation mark
    case 0x00BF:  // inverted question mark
    case 0x201C:  // left double quotation mark
      return true;
    default:
      return false;
  }
}

}  // namespace

LX5STATUS _LX5KDB_GetLastTrace(LX5KDBInfo *kdb, u32 *xy, u32 capacity, u32 *count) {
  LX5STATUS status = _LX5KDB_CheckInfo(kdb, 1);
  if (status != LX5_OK) return status;
  if (xy == nullptr || count == nullptr) return LX5_ERR_NULL;
  if (capacity < kMinAnchorCapacity) return LX5_ERR_PARAM;
  const LX5WordSymbInfo *buffer = kdb->buffer;
  *count = 0;
  u8 current = 0;
  for (u8 i = 0; i < buffer->symbCount; ++i) {
    const LX5Symb &symb = buffer->symbs[i];
    if (symb.traceId != current) {
      current = symb.traceId;
      *count = 0;
    }
    if (symb.traceId == 0 || symb.traceWeight == 0) continue;
    u32 x = symb.tapX;
    u32 y = symb.tapY;
    if (x == LX5NoTapPos || y == LX5NoTapPos) _LX5KDB_GetKeyCentre(kdb, symb.keyId, &x, &y);
    xy[2 * *count] = _LX5KDB_LayoutToScreenX(kdb, x);
    xy[2 * *count + 1] = _LX5KDB_LayoutToScreenY(kdb, y);
    ++*count;
  }
  return LX5_OK;
}

LX5STATUS _LX5KDB_GetLastTraceDbg(LX5KDBInfo *kdb, LX5KDBTraceDbgPoint *out, u32 capacity,
                                  u32 *count) {
  LX5STATUS status = _LX5KDB_CheckInfo(kdb, 1);
  if (status != LX5_OK) return status;
  if (out == nullptr || count == nullptr) return LX5_ERR_NULL;
  if (capacity < LX5KDBTraceCapacity) return LX5_ERR_PARAM;
  const LX5KDBTraceWork &work = kdb->workArea.trace;
  // After a failed XML load the work area holds no trace, and its count may be anything.
  if (capacity < work.pointCount || work.pointCount > LX5KDBTraceCapacity) return LX5_ERR_FAIL;
  const LX5KDBPage *page = kdb->currentPage;
  *count = work.pointCount;
  for (u32 i = 0; i < work.pointCount; ++i) {
    const LX5KDBTracePoint &point = work.points[i];
    const f32 x = _LX5KDB_LayoutToScreenF(point.x, kdb->offsetX, kdb->keyboardWidth,
                                          page->layoutWidth);
    const f32 y = _LX5KDB_LayoutToScreenF(point.y, kdb->offsetY, kdb->keyboardHeight,
                                          page->layoutHeight);
    out[i] = {};
    out[i].x = _LX5KDB_TraceToUnsigned(x + 0.5f);
    out[i].y = _LX5KDB_TraceToUnsigned(y + 0.5f);
    out[i].weight = point.weight;
    out[i].groupMarker = point.groupMarker;
  }
  return LX5_OK;
}

u32 LX5KDB_ShouldAutoAcceptBeforeTrace(LX5KDBInfo *kdb, const LX5KDBTraceSample *points,
                                       u32 count, u8 *answer) {
  if (_LX5KDB_CheckInfo(kdb, 1) != LX5_OK || answer == nullptr) return 0;
  *answer = 0;
  if (points == nullptr) return 0;
  const LX5WordSymbInfo *buffer = kdb->buffer;
  if (buffer->symbCount == 0 || buffer->reselReleasedNoKey) return 0;
  const u16 last = buffer->symbs[buffer->symbCount - 1].alts[0].lower[0];
  if (_LX5_GetSymbolClass(last) == LX5_SYMB_BLANK || OpensWord(last)) return 1;

  LX5KDBTraceWork &work = kdb->workArea.trace;
  work.droppedPoints = 0;
  _LX5KDB_FilterTrace(kdb, work.points, &work.pointCount, LX5KDBTraceCapacity, points, nullptr,
                      count, &work.droppedSamples);
  if (work.pointCount == 0) return 0;
  if (_LX5KDB_TraceIsTap(kdb, work.points, work.pointCount, nullptr, nullptr)) return 0;
  // A path that starts on a punctuation or symbol key gets no advice.
  u32 keyId = LX5KDBNoKeyId;
  if (_LX5KDB_KeyAtPoint(kdb, work.points[0].x, work.points[0].y, &keyId)) {
    const LX5KDBKey *key = _LX5KDB_KeyById(kdb, (u16)keyId);
    if (key != nullptr && (key->kind == LX5KDBKindPunct || key->kind == LX5KDBKindSymbol)) {
      return 0;
    }
  }
  *answer = 1;
  return 1;
}
