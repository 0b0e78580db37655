// Trace input: a finger path is filtered, taken as a tap when it is short, and otherwise
// kept in the buffer's trace point store, analysed and written as trace symbols.
#include "core/lx5_base.h"
#include "core/lx5_symb_int.h"
#include "kdb/lx5_kdb_input_int.h"
#include "kdb/lx5_kdb_int.h"
#include "kdb/lx5_kdb_trace_int.h"

// Turns one finger path into either a single key press or trace symbols. The entry point filters
// the samples into the work area shared through kdb, then offers the result to the tap check. Only
// a path that is refused there is copied to the buffer's store, and that copy comes before the
// analysis, which rewrites the same work points in place. Room that runs out on the way does not
// stop the work but shows in the final status.
bool _LX5KDB_TraceIsTap(LX5KDBInfo *kdb, const LX5KDBTracePoint *points, u32 count,
                        f32 *centreX, f32 *centreY) {
  if (count == 0) return false;
  const LX5KDBPage *page = kdb->currentPage;
  // Half the mean of the median key width and height: keys of 40 by 60 give 25, and a path of
  // length 25 is already no tap.
  const f32 threshold = (f32)(page->medianKeyWidth + page->medianKeyHeight) / 2.0f / 2.0f;
  f32 length = 0.0f;
  f32 minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
  for (u32 i = 1; i < count; ++i) {
    const f32 dx = points[i].x - points[i - 1].x;
    const f32 dy = points[i].y - points[i - 1].y;
    length += _LX5_Sqrt(dx * dx + dy * dy);
    // The length only grows, so the first excess settles it; the centre outputs then stay
    // untouched.
    if (length >= threshold) return false;
    minX = points[i].x < minX ? points[i].x : minX;
    maxX = points[i].x > maxX ? points[i].x : maxX;
    minY = points[i].y < minY ? points[i].y : minY;
    maxY = points[i].y > maxY ? points[i].y : maxY;
  }
  // The centre is the middle of the bounding box, not the mean of the points: x values 10, 11 and
  // 18 give 14.
  if (centreX != nullptr) *centreX = (minX + maxX) / 2.0f;
  if (centreY != nullptr) *centreY = (minY + maxY) / 2.0f;
  return true;
}

// The return value says whether the path was a tap, and result how the press went; a failed press
// still returns true, so it is not retried as a trace.
bool _LX5KDB_ProcessTraceAsTap(LX5KDBInfo *kdb, u8 lockIndex, const LX5KDBTracePoint *points,
                               u32 count, LX5STATUS *result, u16 *functionKeyChar) {
  f32 x = 0.0f;
  f32 y = 0.0f;
  if (!_LX5KDB_TraceIsTap(kdb, points, count, &x, &y)) {
    *result = LX5_OK;
    return false;
  }
  LX5KDBTapPoint tap = _LX5KDB_TapAt(_LX5KDB_TraceToUnsigned(x), _LX5KDB_TraceToUnsigned(y));
  LX5STATUS status = _LX5KDB_ProcessTapPoint(kdb, &tap, lockIndex, functionKeyChar);
  if (status != LX5_OK) {
    // A tap that found no candidates may still lie on a key: press it.
    u32 keyId = LX5KDBNoKeyId;
    status = _LX5KDB_KeyAtPoint(kdb, x, y, &keyId)
                 ? LX5KDB_ProcessKey(kdb, (u16)keyId, 0, lockIndex, functionKeyChar)
                 : LX5_ERR_NO_KEY;
  }
  *result = status;
  return true;
}

LX5STATUS _LX5KDB_AnalyseTrace(LX5KDBInfo *kdb, LX5KDBTracePoint *points, u32 *count,
                               f32 *pathLength) {
  _LX5KDB_InitTracePoints(points, *count);
  // Keys come first because the crossing search compares the key ids of a segment's two ends.
  _LX5KDB_AssignTraceKeys(kdb, points, count);
  _LX5KDB_FillKeylessSegments(kdb, points, count);
  _LX5KDB_TrimTraceKeys(kdb, points, count);
  _LX5KDB_AnchorEndpoints(kdb, points, count);
  _LX5KDB_MeasureTraceTurns(kdb, points, count, pathLength);
  _LX5KDB_DetectCorners(kdb, points, count);
  _LX5KDB_ReduceCornerGroups(kdb, points, count);
  _LX5KDB_MergeCloseAnchors(kdb, points, count);
  _LX5KDB_DropAnchorsNearEnds(kdb, points, count);
  _LX5KDB_PruneWeakCorners(kdb, points, count);
  _LX5KDB_InsertAllKeyCrossings(kdb, points, count);
  // Anchors must be settled by now, since points with anchor weight are skipped here; the
  // distances recorded decide which point survives the merges below.
  _LX5KDB_InsertClosestApproaches(kdb, points, count);
  _LX5KDB_DropKeylessPoints(kdb, points, count);
  _LX5KDB_MergeNearbyPoints(kdb, points, count);
  _LX5KDB_MergeSameKeyRuns(kdb, points, count);
  _LX5KDB_MarkSymbolGroups(kdb, points, *count);
  return LX5_OK;
}

LX5STATUS LX5KDB_ProcessTrace(LX5KDBInfo *kdb, const LX5KDBTraceSample *points, u32 count,
                              const i32 *times, u8 lockIndex, u16 *functionKeyChar) {
  LX5STATUS status = _LX5KDB_CheckInfo(kdb, 1);
  if (status != LX5_OK) return status;
  if (functionKeyChar == nullptr) return LX5_ERR_NULL;
  if (kdb->currentPage->keyCount == 0) return LX5_ERR_TRACE_NO_KEYS;
  if (points == nullptr) return LX5_ERR_NULL;
  if (count == 0) return LX5_OK;
  ++kdb->workAreaUses;
  LX5WordSymbInfo *buffer = kdb->buffer;
  LX5TracePointStore &store = buffer->traceStore;
  // The traces of one word accumulate; the first trace of a new word starts over.
  if (!_LX5HasTraceInput(buffer)) store.pointCount = 0;
  *functionKeyChar = 0;

  LX5KDBTraceWork &work = kdb->workArea.trace;
  // Cleared here because a tap returns before the count is set.
  work.droppedPoints = 0;
  status = _LX5KDB_FilterTrace(kdb, work.points, &work.pointCount, LX5KDBTraceCapacity, points,
                               times, count, &work.droppedSamples);
  if (status != LX5_OK) return status;
  LX5STATUS tapStatus = LX5_OK;
  if (_LX5KDB_ProcessTraceAsTap(kdb, lockIndex, work.points, work.pointCount, &tapStatus,
                                functionKeyChar)) {
    if (tapStatus != LX5_OK) return tapStatus;
    if (*functionKeyChar == 0) _LX5NoteInputSource(buffer, LX5InputSourceAdded);
    return LX5_OK;
  }

  // Marks where this trace starts in the store: with 30 points held, its first point has index 30.
  store.countBeforeLatest = store.pointCount;
  store.overflow = store.pointCount + work.pointCount > LX5MaxTracePoints ? 1 : 0;
  u32 stored = 0;
  for (; stored < work.pointCount && store.pointCount < LX5MaxTracePoints; ++stored) {
    LX5TracePoint &point = store.points[store.pointCount++];
    point.x = work.points[stored].x;
    point.y = work.points[stored].y;
    point.time = work.points[stored].time;
  }
  // Taken before the analysis changes pointCount; if 5 of 12 points fitted, 7 were dropped.
  work.droppedPoints = work.pointCount - stored;
  const bool dropped = work.droppedSamples != 0 || work.droppedPoints != 0;

  f32 pathLength = 0.0f;
  _LX5KDB_AnalyseTrace(kdb, work.points, &work.pointCount, &pathLength);
  // Lets a full buffer that still took some symbols be told from one that took none.
  const u8 symbolsBefore = buffer->symbCount;
  status = _LX5KDB_WriteTraceSymbols(kdb, work.points, work.pointCount, lockIndex, pathLength);
  if (status != LX5_OK && status != LX5_ERR_FULL) return status;
  if (status == LX5_OK || buffer->symbCount != symbolsBefore) {
    _LX5NoteInputSource(buffer, LX5InputSourceAdded);
  }
  // What fitted is written; the caller learns that part of the trace found no room.
  return status == LX5_ERR_FULL || dropped ? LX5_ERR_FULL : LX5_OK;
}
