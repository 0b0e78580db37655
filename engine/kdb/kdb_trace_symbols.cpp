// Trace symbol writing: each analysed point is entered like a tap on its key; pass-through
// points are reduced to their key, and all symbols of a trace share a key group and trace id.
#include <string.h>

#include "core/lx5_symb_int.h"
#include "kdb/lx5_kdb_input_int.h"
#include "kdb/lx5_kdb_int.h"
#include "kdb/lx5_kdb_trace_int.h"

namespace {

const u8 kPassThroughWeight = 254;
const u8 kMaxTraceWeight = 255;

u32 Rounded(f32 v) { return _LX5KDB_TraceToUnsigned(v + 0.5f); }

// The tap of one point: towards the next point while the trace's first symbol is still to
// be written, else coming from the previous point; the first symbol of a one-point walk has
// no direction.
LX5KDBTapPoint TapOfPoint(const LX5KDBTracePoint *points, u32 count, u32 i, bool first) {
  const LX5KDBTracePoint &point = points[i];
  LX5KDBTapPoint tap = _LX5KDB_TapAt(Rounded(point.x), Rounded(point.y));
  tap.trace = 1;
  tap.assignedKeyId = point.keyId;
  const LX5KDBTracePoint *from = nullptr;
  const LX5KDBTracePoint *to = nullptr;
  if (first && i + 1 < count) {
    from = &point;
    to = &points[i + 1];
  } else if (!first) {
    from = &points[i - 1];
    to = &point;
  }
  if (from != nullptr) {
    tap.direction[0] = Rounded(from->x);
    tap.direction[1] = Rounded(from->y);
    tap.direction[2] = Rounded(to->x);
    tap.direction[3] = Rounded(to->y);
  }
  return tap;
}

// The walk over the points; the caller restores the keyboard mode whatever it returns.
LX5STATUS WritePoints(LX5KDBInfo *kdb, const LX5KDBTracePoint *points, u32 count, u8 lockIndex,
                      f32 pathLength) {
  LX5WordSymbInfo *buffer = kdb->buffer;
  const u16 group = buffer->symbCount > 0
                        ? (u16)(buffer->symbs[buffer->symbCount - 1].keyGroup + 1)
                        : (u16)1;
  const u8 traceId = _LX5KDB_NextTraceId(buffer);
  const u32 uses = kdb->workAreaUses;
  _LX5BeginSymbChange(buffer, lockIndex, 0, 1);
  bool first = true;
  bool full = false;
  for (u32 i = 0; i < count; ++i) {
    const u8 n = buffer->symbCount;
    if (n >= LX5MaxSymbs) {
      full = true;
      break;
    }
    const LX5KDBTracePoint &point = points[i];
    const u8 lock = first ? lockIndex : (u8)LX5NoLockIndex;
    LX5KDBTapPoint tap = TapOfPoint(points, count, i, first);
    u16 functionKeyChar = 0;
    LX5STATUS status = _LX5KDB_ProcessTapPoint(kdb, &tap, lock, &functionKeyChar);
    if (functionKeyChar != 0) continue;
    if (kdb->workAreaUses != uses) return LX5_ERR_TRACE_REPLACED;
    if (status != LX5_OK) {
      status = LX5KDB_ProcessKey(kdb, point.keyId, 0, lock, &functionKeyChar);
      if (functionKeyChar != 0) continue;
      if (status != LX5_OK) return status;
      if (kdb->workAreaUses != uses) return LX5_ERR_TRACE_REPLACED;
    }
    if (buffer->symbCount == n) continue;
    if (first) {
      buffer->symbs[n].traceMeasure = pathLength;
      buffer->symbs[n].firstTracePoint = (u16)buffer->traceStore.countBeforeLatest;
    }
    first = false;
    for (u8 s = n; s < buffer->symbCount; ++s) {
      LX5Symb &symb = buffer->symbs[s];
      symb.keyGroup = group;
      symb.traceId = traceId;
      symb.traceWeight = point.weight < kMaxTraceWeight ? (u8)point.weight : kMaxTraceWeight;
      if (symb.tapX == LX5NoTapPos && symb.tapY == LX5NoTapPos) {
        symb.tapX = (u16)_LX5KDB_TraceToUnsigned(point.x);
        symb.tapY = (u16)_LX5KDB_TraceToUnsigned(point.y);
      }
    }
    _LX5KDB_FinishTraceSymbol(buffer, &point);
  }
  buffer->reselReleasedNoKey = 0;
  // A full buffer ends the trace early: the caller learns that its end found no room.
  return full ? LX5_ERR_FULL : LX5_OK;
}

}  // namespace

void _LX5KDB_SetAmbiguousMode(LX5KDBInfo *kdb) {
  kdb->modeFlags = (kdb->modeFlags & ~(u32)LX5KDBModeMultitap) | LX5KDBModeAmbiguous;
}

void _LX5KDB_SetMultitapMode(LX5KDBInfo *kdb) {
  kdb->modeFlags = (kdb->modeFlags & ~(u32)LX5KDBModeAmbiguous) | LX5KDBModeMultitap;
}

u8 _LX5KDB_NextTraceId(const LX5WordSymbInfo *info) {
  for (u32 id = 1; id <= 255; ++id) {
    bool taken = false;
    for (u8 i = 0; i < info->symbCount && !taken; ++i) taken = info->symbs[i].traceId == id;
    if (!taken) return (u8)id;
  }
  return 1;
}

void _LX5KDB_FinishTraceSymbol(LX5WordSymbInfo *info, const LX5KDBTracePoint *point) {
  if (info->symbCount == 0) return;
  LX5Symb &last = info->symbs[info->symbCount - 1];
  if (point->weight != 0 || last.traceId == 0 || last.traceWeight != 0 ||
      last.inputMode == LX5InputModeKey || last.inputMode == LX5InputModeMultitap ||
      last.kind == LX5SymbKindSymbol) {
    return;
  }
  // A key the path only passes through stands for that key alone.
  last.inputMode = LX5InputModeKey;
  last.altCount = 1;
  last.alts[0].weight = kPassThroughWeight;
  const u32 d2 = point->keyDistance * point->keyDistance;
  const f32 q = (f32)d2 / 1000000.0f * 255.0f;
  last.alts[0].aux = q >= 255.0f ? (u8)255 : (u8)q;
  if (point->groupMarker == 0 || info->symbCount < 2) return;
  LX5Symb &previous = info->symbs[info->symbCount - 2];
  if (previous.altCount > LX5MaxAlts - 1) return;
  previous.alts[previous.altCount++] = last.alts[0];
  // The merged record is freed, and cleared like every freed record.
  memset(&last, 0, sizeof(last));
  --info->symbCount;
}

LX5STATUS _LX5KDB_WriteTraceSymbols(LX5KDBInfo *kdb, const LX5KDBTracePoint *points, u32 count,
                                    u8 lockIndex, f32 pathLength) {
  const bool multitap = (kdb->modeFlags & LX5KDBModeMultitap) != 0;
  if (multitap) _LX5KDB_SetAmbiguousMode(kdb);
  const LX5STATUS status = WritePoints(kdb, points, count, lockIndex, pathLength);
  if (multitap) _LX5KDB_SetMultitapMode(kdb);
  return status;
}
