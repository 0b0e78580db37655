// The path's feature detectors: the pen-down and pen-up IPs, the exit and re-entry check,
// the corner detector with its settlement at pen-up and the slow-down detector.
#include "trace/kq_iptable.h"
#include "trace/kq_path.h"

namespace {

// Detector codes kept in m_Reason.
enum : i16 {
  kReasonExit = 1,
  kReasonReentry = 2,
  kReasonPenDown = 3,
  kReasonCornerAtPenUp = 5,
  kReasonPenUp = 6,
  kReasonCornerHalf = 10,
  kReasonCornerOff = 11,
  kReasonSlowHalf = 13,
  kReasonSlowOff = 14,
};

KQCIPTable *tableOf(const KQCPath *path) { return path->pContext->pIPTableObj; }

// Makes an IP at path point j and hands it to the insertion.
i16 makeIP(KQCPath *path, i16 j, i32 kind, i16 reason, u8 divide) {
  // Index j serves as both ends of the new IP's path range, and the current table size as its
  // index. The result is that of the insertion, or -1 when j is not on the path.
  KQCIPTable *table = tableOf(path);
  const KQPathPoint *p = KQCPath_GetPoint(path, j);
  if (p == nullptr) return -1;
  KQIPData *ip = KQCIPTable_AddIP(table, KQPoint{p->x, p->y}, kind, KQCIPTable_GetIPTableSize(table),
                                  p->time, j, j, reason, divide);
  return KQCIPTable_InsertIP(table, ip);
}

// The squared second difference of the path at point j (neighbours as 16-bit steps).
i32 sharpness(KQCPath *path, i16 j) {
  // A neighbour off the path reads as (0, 0), so j needs a point on both sides. Steps of (5, 0)
  // and then (0, 5) give -5 and 5, a sharpness of 50.
  const KQPoint before = KQCPath_GetPointPos(path, (i16)(j - 1));
  const KQPoint here = KQCPath_GetPointPos(path, j);
  const KQPoint after = KQCPath_GetPointPos(path, (i16)(j + 1));
  const i16 ddx = (i16)((i16)(after.x - here.x) - (i16)(here.x - before.x));
  const i16 ddy = (i16)((i16)(after.y - here.y) - (i16)(here.y - before.y));
  return KQPathPoint_BendOf(ddx, ddy);
}

}  // namespace

u8 KQCPath_MakePenDownIP(KQCPath *path) {
  KQCIPTable *table = tableOf(path);
  KQIPData *ip = KQCIPTable_AddIP(table, path->ptStart, KQIPPenDown, KQCIPTable_GetIPTableSize(table),
                                  path->dwStartTime, 0, 0, kReasonPenDown, 0);
  // The pen-down must land in slot 0. Otherwise the detectors keep their old state and startPath
  // drops the trace until the next begin marker.
  if (KQCIPTable_InsertIP(table, ip) != 0) return 0;
  ip->m_LoopSeen = 0;
  path->bCornerActive = 0;
  path->wCornerLastMade = 0;
  path->bSlowActive = 0;
  path->wCornerLastFed = -1;
  path->wLoopEventCount = 0;
  path->wLoopFolds = 0;
  path->wLoopDoubleEvents = 0;
  path->wLoopSampleCount = 0;
  return 1;
}

// AddPoint calls this once the point is counted, so n - 1 is its index and n > 1 ensures an
// earlier point for the exit to fall back on.
void KQCPath_CheckExit(KQCPath *path, KQPathPoint *point) {
  const i32 n = path->wPointCount;
  if (path->bOnKeyboard && point->y < path->pContext->metrics.topMarginY && n > 1) {
    path->bOnKeyboard = 0;
    path->bOffKeyboard = 1;
    // The exit lies at the last point on or below the keyboard's top edge.
    i16 j = (i16)(n - 2);
    while (j > 0 && path->pathPoints[j].y < 0) --j;
    makeIP(path, j, KQIPExit, kReasonExit, 1);
  } else if (path->bOffKeyboard && point->y >= 0) {
    path->bOnKeyboard = 1;
    path->bOffKeyboard = 0;
    KQCIPTable *table = tableOf(path);
    if (KQCIPTable_GetIPTableSize(table) > 0) {
      i16 last = (i16)(KQCIPTable_GetIPTableSize(table) - 1);
      KQIPData *exit = KQCIPTable_GetIP(table, &last);
      // A re-entry is recorded only while the exit is still the last IP; its path range is then
      // stretched to the point of return. In other cases only the two keyboard flags change.
      if (exit->m_IPType == KQIPExit) {
        exit->m_PathEnd = (i16)(n - 1);
        makeIP(path, (i16)(n - 1), KQIPReentry, kReasonReentry, 0);
      }
    }
  }
}

void KQCPath_DetectCorner(KQCPath *path, i16 bend, i16 index, u8 last) {
  (void)last;
  if (index <= path->wCornerLastFed) {
    path->wCornerLastFed = index;
    return;
  }
  path->wCornerLastFed = index;
  if (!path->bCornerActive) {
    // The opening bend only starts a candidate. Bends of 300, 400, 180 and 40 open it, move the
    // peak to 400 (half 200), make the corner at the 400 and close without a second one.
    if (bend >= path->wCornerOn) {
      path->bCornerActive = 1;
      path->wCornerIndex = index;
      path->wCornerPeak = bend;
      path->wCornerHalf = (i16)(bend >> 1);
    }
    return;
  }
  if (bend > path->wCornerPeak) {
    path->wCornerIndex = index;
    path->wCornerPeak = bend;
    path->wCornerHalf = (i16)(bend >> 1);
  } else if (bend >= path->wCornerOff && bend < path->wCornerHalf &&
             path->wCornerIndex != path->wCornerLastMade) {
    // Below half the peak: a corner, and the candidate stays open for a sharper one.
    makeIP(path, path->wCornerIndex, KQIPCorner, kReasonCornerHalf, 1);
    path->wCornerLastMade = path->wCornerIndex;
    // The peak drops to the opening threshold, so a later bend above 225 can become a new
    // candidate without the detector closing first.
    path->wCornerPeak = path->wCornerOn;
  } else if (bend < path->wCornerOff) {
    path->bCornerActive = 0;
    if (path->wCornerIndex != path->wCornerLastMade) {
      makeIP(path, path->wCornerIndex, KQIPCorner, kReasonCornerOff, 1);
      path->wCornerLastMade = path->wCornerIndex;
      path->wCornerHalf = 0;
    }
  }
}

void KQCPath_DetectSlowDown(KQCPath *path, u32 twoStepTime, i16 index) {
  const u32 s = twoStepTime;
  if (!path->bSlowActive) {
    // Spans of 300, 700, 300 and 200 open a candidate, move the peak to 700 (half 350), make the
    // IP at the 700 and close. As the half branch also needs 250 or more, it takes a peak above
    // 500.
    if (s >= path->dwSlowOn) {
      path->bSlowActive = 1;
      path->wSlowIndex = index;
      path->dwSlowPeak = s;
      path->dwSlowHalf = s >> 1;
      path->wSlowLastMade = 0;
    }
    return;
  }
  if (s > path->dwSlowPeak) {
    path->wSlowIndex = index;
    path->dwSlowPeak = s;
    path->dwPauseTime += path->dwStepTime;
    path->dwSlowHalf = s >> 1;
  } else if (s >= path->dwSlowOn && s < path->dwSlowHalf && path->wSlowIndex != path->wSlowLastMade) {
    makeIP(path, path->wSlowIndex, KQIPSlowDown, kReasonSlowHalf, 1);
    // The full peak is charged as pause before it is halved on the next line. The halved peak lets
    // a new rise move the candidate on.
    path->dwPauseTime += (i32)path->dwSlowPeak;
    path->dwSlowPeak = path->dwSlowHalf;
    path->wSlowLastMade = path->wSlowIndex;
  } else if (s < path->dwSlowOn) {
    path->bSlowActive = 0;
    if (path->wSlowLastMade != path->wSlowIndex) {
      makeIP(path, path->wSlowIndex, KQIPSlowDown, kReasonSlowOff, 1);
      path->dwPauseTime += (i32)path->dwSlowPeak;
      path->dwSlowHalf = 0;
    }
  }
}

// Runs after the final point is added, for a corner still open when the pen lifts. One already
// made at this index is closed without a second IP.
void KQCPath_SettleCorner(KQCPath *path) {
  if (!path->bCornerActive) return;
  path->bCornerActive = 0;
  if (path->wCornerIndex == path->wCornerLastMade) return;
  const i32 n = path->wPointCount;
  if (path->wCornerIndex < n - 1) {
    // The corner goes to the sharpest turn between the candidate and the end.
    i16 best = path->wCornerIndex;
    i32 bestSharpness = -1;
    for (i16 j = path->wCornerIndex; j <= n - 2; ++j) {
      const i32 value = sharpness(path, j);
      // Equal values move the choice on, so the later point wins a tie. The comparison uses direct
      // neighbours, not the three-point lag of the detector.
      if (value >= bestSharpness) {
        bestSharpness = value;
        best = j;
      }
    }
    if (best > 0 && best != path->wCornerIndex) path->wCornerIndex = best;
  }
  makeIP(path, path->wCornerIndex, KQIPCorner, kReasonCornerAtPenUp, 1);
  path->wCornerLastMade = path->wCornerIndex;
}

void KQCPath_MakePenUpIP(KQCPath *path, const KQPoint *sample, i32 time) {
  KQCIPTable *table = tableOf(path);
  const i16 n = (i16)path->wPointCount;
  KQIPData *ip = KQCIPTable_AddIP(table, *sample, KQIPPenUp, KQCIPTable_GetIPTableSize(table), time,
                                  (i16)(n - 1), (i16)(n - 1), kReasonPenUp, 1);
  ip->m_Box[0] = path->wMinX;
  ip->m_Box[1] = path->wMaxX;
  ip->m_Box[2] = path->wMinY;
  ip->m_Box[3] = path->wMaxY;
  KQCPath_CompleteDoubles(path);
  // CompleteDoubles may have inserted Repeats since the record was made, so the index is read
  // again just before the pen-up goes in.
  ip->m_IPIndex = KQCIPTable_GetIPTableSize(table);
  KQCIPTable_InsertIP(table, ip);
}
