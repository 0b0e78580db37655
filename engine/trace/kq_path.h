// The path object of one gesture trace: its point, raw-sample and loop-sample records, the
// sample intake that resamples the trace every 5 units, its accessors and its detectors.
#ifndef KV4_KQ_PATH_H
#define KV4_KQ_PATH_H

#include "trace/kq_context.h"

enum {
  KQMaxPathPoints = 3072,  // path points of one trace; one more record takes the overflow
  KQLoopSampleCapacity = 384,
  KQRawRingSize = 5,
  KQTimeRingSize = 8,
  KQLoopEventCapacity = 9,
};

// One resampled point.
struct KQPathPoint {
  i16 x;
  i16 y;
  i32 time;    // interpolated between the raw samples
  i32 length;  // path length from point 0, 1/2048 units
  i16 dx;      // this point minus its reference point
  i16 dy;
  i16 ddx;     // second difference, written when a later point takes this one as reference
  i16 ddy;
  i32 bend;    // ddx x ddx + ddy x ddy
  i16 index;   // position in the path
  u16 flags;   // marks of path division
};
static_assert(sizeof(KQPathPoint) == 28, "a path point is byte-exact");

// One entry of the raw-sample ring.
struct KQRawSample {
  KQPoint point;
  i32 time;
  i16 dx;  // to the previous sample, kept per axis while it does not move
  i16 dy;
};

// A raw sample of the open double-letter loop.
struct KQLoopSample {
  KQPoint point;
  i32 time;  // replaced by the distance from the loop centre (1/8 units) when scored
};

struct KQCPath {
  i32 dwRawCount;    // raw samples since the pen-down (1 at the pen-down)
  i32 dwStartTime;
  i32 dwPauseTime;   // time charged to slow-downs
  i32 dwActiveTime;  // at pen-up: pen-up time - start time - pause time
  KQPoint ptStart;
  u32 dwSpeed;       // at pen-up: path length x 100 / active time
  u32 dwSpeedClass;  // at pen-up: 50 to 175, 100 without active time
  i16 wMinX;         // bounding box of the path points
  i16 wMaxX;
  i16 wMinY;
  i16 wMaxY;
  u8 bOnKeyboard;
  u8 bOffKeyboard;
  u8 bSaturated;  // more points than dwPointLimit: samples ignored up to the end marker
  KQPathPoint pathPoints[KQMaxPathPoints + 1];  // the last record takes the overflow
  u16 wPointCount;
  KQLoopSample loopSamples[KQLoopSampleCapacity];
  u16 wLoopSampleCount;
  KQPoint ptRaw;  // copy of the raw sample being resampled
  i32 dwRawTime;
  KQRawSample *pPrevRaw;
  KQRawSample *pCurRaw;
  KQPathPoint *pLagPoint;   // reference point of the latest point made in the steady phase
  KQPathPoint *pLastPoint;  // null when there is none
  KQRawSample rawRing[KQRawRingSize];
  i16 wRawIndex;
  i16 wPrevRawIndex;
  i32 dwTimeRing[KQTimeRingSize];
  i32 dwStepTime;
  i16 wTimeWrite;
  i16 wTimeOld;
  i16 wTimeNew;
  u32 dwResampleAcc;   // path length since the last path point, 1/2048 units
  u32 dwResampleStep;  // 10240: path points 5 units apart
  i16 wLag;            // 3
  i16 wCornerOn;       // 225
  i16 wCornerOff;      // 60
  i16 wCornerIndex;
  i16 wCornerLastFed;
  i16 wCornerLastMade;
  i16 wCornerPeak;
  i16 wCornerHalf;
  u8 bCornerActive;
  u32 dwSlowOn;  // 250
  i16 wSlowIndex;
  i16 wSlowLastMade;
  u32 dwSlowPeak;
  u32 dwSlowHalf;
  u32 dwPointLimit;  // at the pen-down: keyboardWidth / 5 x 64
  u8 bSlowActive;
  u8 bBeginSeen;  // the next sample is the pen-down
  u8 bActive;     // a trace is being taken
  u8 bEndSeen;    // the next sample is the pen-up
  i16 wLoopEventCount;
  i16 wLoopFolds;
  i16 wLoopDoubleEvents;
  KQPoint ptLoopEvent[KQLoopEventCapacity];
  KQPoint ptLoopSum;
  KQPoint ptLoopCentre;
  KQPoint ptLoopFirst;
  KQPoint ptLoopCentreEarly;
  i16 wLoopEventCode[KQLoopEventCapacity];
  i16 wLoopStartIndex;
  i16 wLoopLastIndex;
  i16 wLoopMinX;
  i16 wLoopMaxX;
  i16 wLoopMinY;
  i16 wLoopMaxY;
  u16 wLoopRadius;
  u16 wLoopReach;
  u16 wLoopStartDist;
  u8 bLoopClosed;
  u8 bLoopWide;
  TraceContext *pContext;
};

// Lifecycle and intake.
void KQCPath_Init(KQCPath *path);
void KQCPath_AddSample(KQCPath *path, i32 time, const KQPoint *sample, u8 control);
void KQCPath_Resample(KQCPath *path);
KQPathPoint *KQCPath_AddPoint(KQCPath *path, i16 x, i16 y, i32 time, KQPathPoint *reference,
                              i16 index);
KQPathPoint *KQCPath_NextPoint(KQCPath *path);
void KQCPath_ClearPoints(KQCPath *path);
void KQCPath_PushTime(KQCPath *path, i32 time, u8 restart);
u32 KQCPath_PushTimeSpan(KQCPath *path, i32 time);
u32 KQCPath_SpeedClass(const KQCPath *path, u16 speed);
void KQCPath_HandToMatcher(KQCPath *path);

// Accessors.
KQPathPoint *KQCPath_GetPoint(KQCPath *path, i16 i);
KQPoint KQCPath_GetPointPos(KQCPath *path, i16 i);
i32 KQCPath_GetPointBend(KQCPath *path, i16 i);
i16 KQCPath_GetPointCount(const KQCPath *path);
u16 KQCPath_Length8(KQCPath *path, i16 a, i16 b);
u16 KQCPath_Length(KQCPath *path, i16 a, i16 b);

// The bend of a second difference: ddx x ddx + ddy x ddy in 32 bits.
inline i32 KQPathPoint_BendOf(i16 ddx, i16 ddy) { return (i32)ddx * ddx + (i32)ddy * ddy; }

// The path point constructor: position, time, index and, with a reference, the difference
// to it and the reference's second difference and bend.
KQPathPoint *KQPathPoint_Init(KQPathPoint *point, i16 x, i16 y, i32 time,
                              KQPathPoint *reference, i16 index);

// Detectors of the path's features (ends, exits, corners, slow-downs, loops).
u8 KQCPath_MakePenDownIP(KQCPath *path);
void KQCPath_CheckExit(KQCPath *path, KQPathPoint *point);
void KQCPath_DetectCorner(KQCPath *path, i16 bend, i16 index, u8 last);
void KQCPath_DetectSlowDown(KQCPath *path, u32 twoStepTime, i16 index);
void KQCPath_SettleCorner(KQCPath *path);
void KQCPath_MakePenUpIP(KQCPath *path, const KQPoint *sample, i32 time);
void KQCPath_DirectionEvents(KQCPath *path, KQRawSample *current, const KQRawSample *previous,
                             i16 *firstEvent, i16 *secondEvent);
void KQCPath_DetectLoop(KQCPath *path, i16 firstEvent, i16 secondEvent, u8 final);
i32 KQCPath_LoopSpread(KQCPath *path, i32 *mean, f32 *spread);
// At pen-up: every double-letter group gets its Repeat IPs; groups left too small go.
void KQCPath_CompleteDoubles(KQCPath *path);

#endif
