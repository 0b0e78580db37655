// Double-letter loops on the path: the direction reversals of the raw samples, the loop
// detector that turns a small scribble into a double-letter group, and the groups at pen-up.
#include "core/lx5_base.h"
#include "trace/kq_iptable.h"
#include "trace/kq_path.h"

namespace {

enum : i16 {
  kReasonRepeatFirst = 8,
  kReasonRepeatSecond = 9,
  kReasonDoubleLetter = 17,
};

// The stored list holds at most 8 events, because it folds at 9; two more make the 10 places
// needed here.
const i32 kEventRoom = KQLoopEventCapacity + 1;  // a sample adds up to two events before folding
const i32 kFoldKeep = 4;
const i32 kQuietPoints = 7;   // a loop ends after this many path points without an event
// The least distance that counts as back at the start; it decides alone while the loop radius is
// still 0.
const u16 kCloseRadius = 12;
const i16 kWideExtent = 11;

i16 minOf(i16 a, i16 b) { return a < b ? a : b; }
i16 maxOf(i16 a, i16 b) { return a > b ? a : b; }

void boxTake(KQCPath *path, const KQPoint &p) {
  path->wLoopMinX = minOf(path->wLoopMinX, p.x);
  path->wLoopMaxX = maxOf(path->wLoopMaxX, p.x);
  path->wLoopMinY = minOf(path->wLoopMinY, p.y);
  path->wLoopMaxY = maxOf(path->wLoopMaxY, p.y);
}

KQCIPTable *tableOf(const KQCPath *path) { return path->pContext->pIPTableObj; }

KQIPData *lastDouble(KQCIPTable *table) {
  const i16 count = KQCIPTable_GetDoubleCount(table);
  return count > 0 ? KQCIPTable_GetDouble(table, (i16)(count - 1)) : nullptr;
}

// Walks from a path index in a direction while the points stay within `s` of the centre;
// the last one within `t` is the answer (the index itself when none).
i16 reachOut(KQCPath *path, const KQPoint &centre, i16 from, i16 limit, i16 step, u16 s, u16 t) {
  // The limit itself is included. Points between t and s are crossed but not taken: with s = 30
  // and t = 20, distances of 18, 25, 19 and 31 end the walk at the fourth point and return the
  // third.
  i16 answer = from;
  for (i16 j = from; step < 0 ? j > limit : j < limit;) {
    j = (i16)(j + step);
    const KQPoint p = KQCPath_GetPointPos(path, j);
    const u16 d = _KQPoint_distance(&centre, &p);
    if (d >= s) break;
    if (d <= t) answer = j;
  }
  return answer;
}

// What the finishing of a loop needs of the sample that ended it.
struct LoopEnd {
  bool enough;
  bool high;
  bool final;
  i16 lastPoint;  // L
};

void recordDouble(KQCPath *path, const LoopEnd &end, f32 aspect, f32 score, u16 s) {
  KQCIPTable *table = tableOf(path);
  const KQPoint centre = path->ptLoopCentre;
  const i16 a = path->wLoopStartIndex;
  const i16 b = path->wLoopLastIndex;
  // The range may grow over points within two thirds of the loop's larger extent, and the walk
  // stops at the full extent.
  const u16 t = (u16)(2 * s / 3);
  i16 lo = a - 2 > 0 ? (i16)(a - 2) : 0;
  KQIPData *d = lastDouble(table);
  bool walkBack = true;
  if (d != nullptr && lo < d->m_PathEnd + 3) {
    // Close behind the last gesture: the range starts no earlier than between the two.
    if (a >= d->m_PathEnd) {
      // With a loop from 50 and the last record ending at 47, lo becomes 48. If the loop starts
      // inside that record, there is no walk back and the range starts at a.
      lo = (i16)((a + d->m_PathEnd) / 2);
    } else {
      walkBack = false;
    }
  }
  const i16 start = walkBack ? reachOut(path, centre, a, lo, -1, s, t) : a;
  const i16 finish = reachOut(path, centre, b, end.lastPoint, 1, s, t);
  // A range of fewer than six steps is dropped before any record is touched: 40 to 45 goes, 40 to
  // 46 stays.
  if (finish < start + 6) return;

  bool near = false;
  if (d != nullptr && _KQPoint_distance(&d->m_GroupPoint, &centre) <= 29) {
    i16 y = d->m_GroupPoint.y;
    // Besides lying in the same row, the two ranges must overlap or be at most 4 points apart:
    // after a record of 20 to 40, a loop starting at 44 joins it and one at 45 does not.
    near = KQCIPTable_SameRow(table, &y, centre.y, 0, 0) && !(start > d->m_PathEnd + 4) &&
           !(finish < d->m_PathStart - 4) && !(d->m_PathStart > finish + 4) &&
           !(d->m_PathEnd < start - 4);
  }
  KQIPData *record = nullptr;
  if (near) {
    // The same key looped again: the last record grows.
    d->m_PathEnd = finish;
    // Only the end, the middle and the group point follow the new loop; the measures and the box
    // stay those of the first one.
    d->m_PathCentre = (i16)((d->m_PathStart + finish) / 2);
    d->m_GroupPoint = KQPoint{(i16)((d->m_GroupPoint.x + centre.x) / 2),
                              (i16)((d->m_GroupPoint.y + centre.y) / 2)};
  } else {
    const KQPathPoint *first = KQCPath_GetPoint(path, start);
    record = KQCIPTable_AddIP(table, centre, KQIPDoubleLetter, (i16)(KQCIPTable_GetDoubleCount(table) + 1),
                              first != nullptr ? first->time : 0, start, finish, kReasonDoubleLetter, 0);
    record->m_GroupPoint = centre;
    record->m_DoubleMeasure1 = aspect;
    record->m_DoubleMeasure2 = score;
    record->m_DoubleSeen = 1;
    record->m_Box[0] = path->wLoopMinX;
    record->m_Box[1] = path->wLoopMaxX;
    record->m_Box[2] = path->wLoopMinY;
    record->m_Box[3] = path->wLoopMaxY;
    if (KQCIPTable_PushDouble(table, record) != 0) return;  // the loop is dropped
  }
  // Group numbers start at 1, so the count names the last record, whether new or grown. It becomes
  // the active group when the trace ends within one point of the loop.
  if (end.final && finish >= end.lastPoint - 1) table->wActiveGroup = KQCIPTable_GetDoubleCount(table);
  if (record == nullptr) return;

  // The corners, slow-downs and repeats around the loop, and a pen-down in it, join it.
  const i16 id = KQCIPTable_GetDoubleCount(table);
  const u16 reach = path->wLoopReach > 32 ? path->wLoopReach : (u16)32;
  KQIPData **ips = KQCIPTable_GetIPTable(table);
  for (i16 i = 0; i < KQCIPTable_GetIPTableSize(table); ++i) {
    KQIPData *ip = ips[i];
    // An IP belongs to one group at most; the group that took it first keeps it.
    if (ip->m_GroupId != 0) continue;
    const i32 kind = ip->m_IPType;
    const u16 distance = _KQPoint_distance(&ip->m_Point, &record->m_GroupPoint);
    bool joins = false;
    if (kind == KQIPPenDown) {
      joins = ip->m_PathStart > start - 3 && distance <= 35;
    } else if (kind == KQIPCorner || kind == KQIPSoftCorner || kind == KQIPRepeat || kind == KQIPSlowDown) {
      joins = ip->m_PathStart >= start - 2 && ip->m_PathEnd <= finish + 3 && distance <= reach;
    }
    if (!joins) continue;
    KQIPData_CopyGroup(record, ip);  // the record holds the loop's centre, range and measures
    // Members carry the negative group number, and 0 means no group. It is set after CopyGroup so
    // that this value is the one that stays.
    ip->m_GroupId = (i16)-id;
    KQCIPTable_AddToGroup(table, record, ip, 3);
  }
}

// The loop has ended: judge its shape and make the double letter or the caps gesture.
void finishLoop(KQCPath *path, const LoopEnd &end) {
  KQCIPTable *table = tableOf(path);
  const KQKeyMetrics &metrics = path->pContext->metrics;
  const i32 top = _KQCKeyboard_GetTop(path->pContext->pKeyboard);
  const i16 n = path->wLoopEventCount;
  if (path->wLoopFolds > 1 || (path->wLoopFolds > 0 && n > 1)) {
    i16 zero = 0;
    KQCIPTable_GetIP(table, &zero)->m_LoopSeen = 1;
  }
  const KQPoint centre = path->ptLoopCentre;
  // Above means a centre over the top margin, or both the centre and the loop's first path point
  // over the keyboard's top. Such a loop need not be closed or wide.
  const bool above = centre.y < metrics.topMarginY ||
                     (centre.y < top && KQCPath_GetPointPos(path, path->wLoopStartIndex).y < top);
  bool good = end.enough && ((path->bLoopClosed && path->bLoopWide) || above);
  // Cleared before any return, so DetectLoop finds no open loop afterwards. The sample count has
  // to wait, because LoopSpread still reads the samples.
  path->wLoopFolds = 0;
  path->wLoopEventCount = 0;
  path->wLoopDoubleEvents = 0;

  // An extent of at least 1 keeps the aspect from dividing by zero.
  const i16 ex = maxOf(1, (i16)(path->wLoopMaxX - path->wLoopMinX));
  const i16 ey = maxOf(1, (i16)(path->wLoopMaxY - path->wLoopMinY));
  // A flat stroke above the keyboard, more than 12 wide and at most 2 high, sets the caps gesture
  // even if the loop is not good.
  if (above && end.high && ex > 12 && ey <= 2) KQCIPTable_SetCapsGesture(table, 1);
  const u16 s = (u16)maxOf(ex, ey);
  f32 aspect = (f32)ey / (f32)ex;
  if (aspect > 1) aspect = 1 / aspect;
  f32 score = 0;
  if (good) {
    if (path->wLoopSampleCount > 2 && end.enough) {
      i32 mean = 0;
      f32 spread = 0;
      KQCPath_LoopSpread(path, &mean, &spread);
      if (8 * (i32)s > mean) {
        // Mean and spread are in 1/8 units. For s = 30, a mean of 120 is half the extent, so f2 is
        // 1; a spread of 12 gives f1 = 0.8, and an aspect of 0.5 then scores 0.5 x 0.8 x 1.75 =
        // 0.7.
        f32 f1 = 1 - 2 * spread / (f32)mean;
        if (f1 < 0.15f) f1 = 0.15f;
        f32 f2 = 1 - _LX5_Fabs(1 - 4 * (f32)s / (f32)mean);
        if (f2 < 0.5f) f2 = 0.5f;
        score = aspect * f1 * f2 * 1.75f;
        if (score > 1) score = 1;
      } else {
        good = false;  // the samples lie far out: a sweep, not a loop
      }
    } else {
      score = aspect * 0.25f;
    }
  }
  path->wLoopSampleCount = 0;
  if (!good) return;
  if (above) {
    KQCIPTable_SetCapsGesture(table, 1);
    return;
  }
  recordDouble(path, end, aspect, score, s);
}

}  // namespace

void KQCPath_DirectionEvents(KQCPath *path, KQRawSample *s, const KQRawSample *r, i16 *firstEvent,
                             i16 *secondEvent) {
  (void)path;
  // An axis without movement keeps the direction it had.
  s->dx = (i16)(s->point.x - r->point.x);
  // The kept direction is written into the ring sample, so it carries on to the next sample as
  // well.
  if (s->dx == 0) s->dx = r->dx;
  s->dy = (i16)(s->point.y - r->point.y);
  if (s->dy == 0) s->dy = r->dy;
  *secondEvent = 0;
  *firstEvent = 0;
  // Until both axes have moved at least once there is no direction to reverse.
  if (s->dx == 0 || s->dy == 0 || r->dx == 0 || r->dy == 0) return;
  const i16 fx = (i16)((s->dx > 0) - (r->dx > 0));
  const i16 fy = (i16)((s->dy > 0) - (r->dy > 0));
  // One number for both axes: 1 or -1 is x alone, 3 or -3 is y alone, and 2 or 4 of either sign is
  // both. The event codes are 1 for x and 2 for y, signed by the new direction, so parity names
  // the axis and opposite turns add up to 0.
  const i16 v = (i16)(fx + 3 * fy);
  if (v == 1 || v == -1) {
    *firstEvent = fx;
  } else if (v == 3 || v == -3) {
    *firstEvent = (i16)(2 * fy);
  } else if (v != 0) {
    // Both axes reversed: the axis the movement mostly ran along turns second.
    const i16 xEvent = fx;
    const i16 yEvent = (i16)(2 * fy);
    // The previous step decides: after (10, 3), a step of (-2, -4) gives -2 first and -1 second.
    const bool mostlyX = (r->dx < 0 ? -r->dx : r->dx) > (r->dy < 0 ? -r->dy : r->dy);
    *firstEvent = mostlyX ? yEvent : xEvent;
    *secondEvent = mostlyX ? xEvent : yEvent;
  }
}

// Runs for every raw sample, with or without an event. A reversal shows only one sample later, so
// the event belongs to pPrevRaw, and Resample must call this before moving that pointer on.
void KQCPath_DetectLoop(KQCPath *path, i16 e1, i16 e2, u8 final) {
  const KQKeyMetrics &metrics = path->pContext->metrics;
  const KQPoint p = path->pPrevRaw->point;
  const i32 pTime = path->pPrevRaw->time;
  const i32 top = _KQCKeyboard_GetTop(path->pContext->pKeyboard);
  const i16 lastPoint = (i16)(path->wPointCount - 1);
  i16 n = path->wLoopEventCount;

  if (n > 0 && !path->bLoopClosed) {
    // Back near the start: the loop is closed.
    const u16 d1 = _KQPoint_distance(&path->ptLoopFirst, &p);
    // Tested only while the path comes nearer to the first event. The distance starts at 0, so the
    // first pass just stores it; 30 followed by 11 then closes the loop.
    if (d1 < path->wLoopStartDist) {
      const u16 early = _KQPoint_distance(&path->ptLoopCentreEarly, &p);
      const u16 d2 = early < d1 ? early : d1;
      if (d2 <= (path->wLoopRadius > kCloseRadius ? path->wLoopRadius : kCloseRadius)) {
        path->bLoopClosed = 1;
        boxTake(path, p);
      }
    }
    path->wLoopStartDist = d1;
  }

  bool ok = true;
  bool stop = false;
  if (!final) {
    if (e1 == 0) {
      ok = path->bOffKeyboard ? p.y < top
                              : lastPoint - path->wLoopLastIndex <= kQuietPoints &&
                                    p.y >= top - metrics.keyHeight / 2;
      stop = !ok;
    } else {
      ok = path->bOffKeyboard ? p.y < top : p.y >= top - metrics.keyHeight / 2;
      if (ok && n > 0) {
        const bool onMinY = p.y == path->wLoopMinY;
        const i16 lastCode = path->wLoopEventCode[n - 1];
        // A loop turns on x and y in alternation, and each turn opposes the one two back: after 1
        // and 2 comes -1, not 1. A point at the top of the box is excused from this order.
        ok = ((e1 & 1) != (lastCode & 1)) || onMinY;
        if (ok && n > 1) {
          ok = path->wLoopEventCode[n - 2] + e1 == 0 || onMinY;
          if (ok && e2 != 0) ok = lastCode + e2 == 0 || onMinY;
        }
        if (ok && !path->bOffKeyboard) {
          bool near;
          const KQPoint c = path->ptLoopCentre;
          if (n > 2) {
            near = _KQPoint_distance(&c, &p) <= path->wLoopReach;
          } else if (n == 2) {
            // q is where the centre would move if p were the third event, so 30 from q means about
            // 45 from the present centre.
            const KQPoint q{(i16)((2 * c.x + p.x) / 3), (i16)((2 * c.y + p.y) / 3)};
            near = _KQPoint_distance(&q, &p) <= 30;
          } else {
            near = _KQPoint_distance(&c, &p) <= 59;
          }
          // Only stop is set, so an event that is in order but too far away ends the loop, whereas
          // one out of order starts the next.
          if (!near) stop = true;
        }
      }
    }
  }

  const bool accepted = ok && e1 != 0;
  LoopEnd end;
  // An accepted event counts although it is not stored: three stored events are then enough,
  // otherwise four. A fold is always enough.
  end.enough = accepted ? (n > 2 || path->wLoopFolds > 0) : (n > 3 || path->wLoopFolds > 0);
  // A loop well above the keyboard ends as soon as it has enough events, without waiting for a
  // break or a pause.
  end.high = end.enough && path->ptLoopCentre.y < metrics.topMarginY && p.y < top - 4;
  end.final = final != 0;
  end.lastPoint = lastPoint;
  if (final || !ok || end.high) stop = true;

  if (stop) {
    if (accepted) {
      // The event would have continued the loop: it ends it instead, unrecorded.
      path->wLoopLastIndex = lastPoint;
      ok = false;
    } else {
      ok = true;  // an event that broke the loop starts the next one
    }
    finishLoop(path, end);
    // finishLoop has set the count to 0, so an event that goes on from here becomes the first of a
    // new loop.
    n = path->wLoopEventCount;
  }
  if (e1 == 0 || !ok) return;

  if (n == 0) {
    path->wLoopStartIndex = lastPoint > 0 ? lastPoint : 0;
    path->ptLoopSum = KQPoint{0, 0};
    path->wLoopMinX = path->wLoopMaxX = p.x;
    path->wLoopMinY = path->wLoopMaxY = p.y;
    path->ptLoopFirst = p;
    path->wLoopStartDist = 0;
    path->bLoopClosed = 0;
    path->bLoopWide = 0;
    path->wLoopRadius = 0;
  } else {
    boxTake(path, p);
  }
  path->wLoopLastIndex = lastPoint;

  if (path->wLoopSampleCount >= KQLoopSampleCapacity) {
    path->pContext->bRunFailed = 1;  // the store is full: nothing more is recorded
    return;
  }
  // The events are gathered with room for the second event of a full list; the fold below
  // brings them back within the list.
  KQPoint points[kEventRoom];
  i16 codes[kEventRoom];
  for (i16 i = 0; i < n; ++i) {
    points[i] = path->ptLoopEvent[i];
    codes[i] = path->wLoopEventCode[i];
  }
  points[n] = p;
  codes[n] = e1;
  ++n;
  if (e2 != 0) {
    points[n] = p;
    codes[n] = e2;
    ++n;
    // Both events share one point, which enters the sum once. The centre is therefore divided by
    // samples, not events: three events from two samples give m = 2.
    ++path->wLoopDoubleEvents;
  }
  path->loopSamples[path->wLoopSampleCount].point = p;
  path->loopSamples[path->wLoopSampleCount].time = pTime;
  ++path->wLoopSampleCount;

  path->ptLoopSum = KQPoint{(i16)(path->ptLoopSum.x + p.x), (i16)(path->ptLoopSum.y + p.y)};
  const i32 h = n >> 1;
  const i32 m = n - path->wLoopDoubleEvents;
  path->ptLoopCentre = KQPoint{(i16)((path->ptLoopSum.x + h) / m), (i16)((path->ptLoopSum.y + h) / m)};
  if (m == 2 && path->wLoopFolds == 0) path->ptLoopCentreEarly = path->ptLoopCentre;
  // Radius, reach and width are fixed at the first fold; after that only the centre keeps moving.
  if (path->wLoopFolds == 0) {
    u16 sum = 0;
    for (i16 i = 0; i < n; ++i) sum = (u16)(sum + _KQPoint_distance8(&path->ptLoopCentre, &points[i]));
    path->wLoopRadius = (u16)(((u32)sum + 8) / (8 * (u32)n));
    if (n > 2) {
      // Four events 10 units from the centre sum to 320 eighths, so the radius is 328 / 32 = 10;
      // the reach of 22 is then raised to 24.
      path->wLoopReach = (u16)(i32)((f32)path->wLoopRadius * 2.25f);
    } else {
      path->wLoopReach = (u16)(i32)((f32)path->wLoopRadius * 2.5f);
      // With fewer than three events the radius serves only to set the reach; at 0 it leaves the
      // closing test to kCloseRadius.
      path->wLoopRadius = 0;
    }
    if (path->wLoopReach < 24) path->wLoopReach = 24;
    if (n > 2) {
      path->bLoopWide = path->wLoopMaxX - path->wLoopMinX > kWideExtent &&
                        path->wLoopMaxY - path->wLoopMinY > kWideExtent;
    }
  }
  if (n > KQLoopEventCapacity - 1) {
    // Fold: the last four events stay, standing for the loop so far.
    for (i32 i = 0; i < kFoldKeep; ++i) {
      points[i] = points[n - kFoldKeep + i];
      codes[i] = codes[n - kFoldKeep + i];
    }
    n = kFoldKeep;
    ++path->wLoopFolds;
    // The sum is set to match four points at the present centre, so the next event weighs one
    // fifth. The double count restarts because the sum now stands for four samples.
    path->ptLoopSum = KQPoint{(i16)(4 * path->ptLoopCentre.x), (i16)(4 * path->ptLoopCentre.y)};
    path->wLoopDoubleEvents = 0;
  }
  for (i16 i = 0; i < n; ++i) {
    path->ptLoopEvent[i] = points[i];
    path->wLoopEventCode[i] = codes[i];
  }
  path->wLoopEventCount = n;
}

// Each sample's time is overwritten by its distance, so the times are lost afterwards. Distances
// of 72, 88, 72 and 88 give a mean of 80 and a spread of 8; an empty loop gives zeros.
i32 KQCPath_LoopSpread(KQCPath *path, i32 *mean, f32 *spread) {
  const i32 k = path->wLoopSampleCount;
  *mean = 0;
  *spread = 0;
  if (k == 0) return 0;
  i32 sum = 0;
  for (i32 i = 0; i < k; ++i) {
    KQLoopSample &sample = path->loopSamples[i];
    sample.time = _KQPoint_distance8(&path->ptLoopCentre, &sample.point);
    sum += sample.time;
  }
  *mean = (sum + k / 2) / k;
  f64 squares = 0;
  for (i32 i = 0; i < k; ++i) {
    const f64 deviation = (f64)(path->loopSamples[i].time - *mean);
    squares += deviation * deviation;
  }
  *spread = (f32)_LX5_SqrtD(squares / k);
  return k;
}

void KQCPath_CompleteDoubles(KQCPath *path) {
  KQCIPTable *table = tableOf(path);
  i16 r = 0;
  while (r < KQCIPTable_GetDoubleCount(table)) {
    KQIPData *d = KQCIPTable_GetDouble(table, r);
    // A group should have two members. Each path division between its first and last member, and a
    // gestureIn of 0, raises that by one, so a group of one with neither gets one Repeat.
    i16 needed = (i16)(2 - d->m_GroupCount);
    if (d->m_GroupCount > 0 && d->m_GroupFirst >= 0) {
      i16 divisions = 0;
      for (i16 i = d->m_GroupFirst; i <= d->m_GroupLast; ++i) {
        i16 at = i;
        if (KQCIPTable_GetIP(table, &at)->m_IPType == KQIPPathDiv) ++divisions;
      }
      if (d->gestureIn == 0) ++needed;
      needed = (i16)(needed + divisions);
    }
    // Repeats inside the gesture stand for the doubled key's second press.
    auto makeRepeat = [&](i16 j, i16 reason, i16 groupReason) {
      const KQPathPoint *point = KQCPath_GetPoint(path, j);
      if (point == nullptr) return;
      KQIPData *ip = KQCIPTable_AddIP(table, KQPoint{point->x, point->y}, KQIPRepeat,
                                      KQCIPTable_GetIPTableSize(table), point->time, j, j, reason, 0);
      ip->m_GroupPoint = d->m_Point;
      ip->gestureIn = d->m_PathStart;
      ip->gestureOut = d->m_PathEnd;
      // A failed insertion, or an IP already in this group, adds no member.
      if (KQCIPTable_InsertIP(table, ip) != -1 && ip->m_GroupId != d->m_GroupId) {
        ip->m_GroupId = (i16)-d->m_GroupId;
        KQCIPTable_AddToGroup(table, d, ip, groupReason);
      }
    };
    if (needed > 1) makeRepeat((i16)(d->m_PathStart + 1), kReasonRepeatFirst, 1);
    if (needed > 0) {
      // These gaps are read only now, after a first Repeat may have joined the group.
      const i16 u = (i16)(d->gestureIn - d->m_PathStart);
      const i16 w = (i16)(d->m_PathEnd - d->gestureOut);
      i16 j;
      // For a gesture of 40 to 60 with members at 42 and 58, the Repeat goes midway, at 50. With
      // members at 42 and 48 the gap after them is the widest, so it goes to 59.
      if (d->m_GroupCount == 2 && d->gestureOut - d->gestureIn >= 2 * (maxOf(u, w) - 1)) {
        j = (i16)((d->gestureIn + d->gestureOut) / 2);
      } else {
        j = w > u ? (i16)(d->m_PathEnd - 1) : (i16)(d->m_PathStart + 1);
      }
      makeRepeat(j, kReasonRepeatSecond, 2);
    }

    if (d->m_GroupCount < (d->gestureIn == 0 ? 3 : 2)) {
      // Too few members: the group goes, its members leave it and later groups move down.
      const i16 g = d->m_GroupId;
      KQCIPTable_RemoveDouble(table, r);
      for (i16 i = r; i < KQCIPTable_GetDoubleCount(table); ++i) {
        KQIPData *e = KQCIPTable_GetDouble(table, i);
        // Group numbers follow the position in the list, so the groups behind the removed one move
        // down by one.
        if (e->m_GroupId >= g) --e->m_GroupId;
      }
      KQIPData **ips = KQCIPTable_GetIPTable(table);
      for (i16 i = 0; i < KQCIPTable_GetIPTableSize(table); ++i) {
        KQIPData *ip = ips[i];
        const i16 id = ip->m_GroupId;
        if (id == g || id == -g) {
          ip->m_GroupId = 0;
          ip->m_GroupCount = 0;
          ip->gestureIn = -1;
          ip->gestureOut = -1;
          ip->m_GroupFirst = -1;
          ip->m_GroupLast = -1;
        } else if (id > g) {
          --ip->m_GroupId;
        } else if (id < -g) {
          // Member numbers are negative and so move up towards 0: with group 2 gone, -3 becomes -2
          // and -1 stays.
          ++ip->m_GroupId;
        }
      }
      continue;  // the record now at this position is next
    }
    ++r;
  }
}
