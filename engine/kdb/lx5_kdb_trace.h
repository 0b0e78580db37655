// The records of trace input: a host's raw path sample, the analysed trace point and the
// trace layout of the keyboard record's work area, and the debug view of a trace point.
#ifndef KV4_LX5_KDB_TRACE_H
#define KV4_LX5_KDB_TRACE_H

#include "core/lx5_symbinfo.h"
#include "core/lx5_types.h"

enum {
  LX5KDBTraceCapacity = 250,  // analysed points of one trace
  LX5KDBTraceAnchor = 1000,   // a weight from here on marks an anchor (end point or corner)
};

// One sample of a finger path as the host hands it over, in screen units.
struct LX5KDBTraceSample {
  u32 x;
  u32 y;
};
static_assert(sizeof(LX5KDBTraceSample) == 8, "a raw trace sample is byte-exact");

// One point of the analysed path. Screen units while the path is filtered, layout units
// from then on (points left of or above the keyboard have negative coordinates).
struct LX5KDBTracePoint {
  f32 x;
  f32 y;
  i32 time;           // the host's time of the sample, 0 when it gave none
  f32 turnAngle;      // signed deviation from a straight line, degrees
  f32 segmentLength;  // scratch: distance to the next point
  u16 keyId;          // key under the point; 0xFFFF none, 0xFFFE off the layout, 0xFFFD
                      // above the shift-gesture margin
  u16 reserved;
  u32 sequence;      // ordering key while points are inserted
  u32 weight;        // 0 pass-through, 1 initialised, LX5KDBTraceAnchor or more an anchor
  u32 keyDistance;   // from the key's core rectangle, thousandths of the key unit
  f32 cornerScore;
  u8 cornerId;       // 0 no corner
  u8 deleteMark;     // 1: removed by the next compaction
  u8 groupMarker;    // 0 starts a symbol, 1..15 joins the symbol before it
  u8 reserved2;
};
static_assert(sizeof(LX5KDBTracePoint) == 44, "a trace point is byte-exact");

// The keyboard record's work area while it holds a trace: the latest filtered and analysed
// path, and what of it found no room.
struct LX5KDBTraceWork {
  u32 pointCount;
  LX5KDBTracePoint points[LX5KDBTraceCapacity];
  u32 droppedSamples;  // raw samples left out once the points were full
  u32 droppedPoints;   // filtered points the symbol buffer's point store had no room for
};
static_assert(sizeof(LX5KDBTraceWork) == 4 + 250 * 44 + 8, "the trace work block is byte-exact");

// One analysed point of the latest trace as _LX5KDB_GetLastTraceDbg reports it.
struct LX5KDBTraceDbgPoint {
  u32 x;  // screen units
  u32 y;
  u32 weight;
  u8 groupMarker;
  u8 reserved[3];
};
static_assert(sizeof(LX5KDBTraceDbgPoint) == 16, "a debug trace point is byte-exact");

#endif
