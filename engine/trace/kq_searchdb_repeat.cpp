// The doubled key of a step: merging a run of IPs into one placement, and deciding how many
// of the IPs after the current one the doubled key absorbs before the next keys take over.
#include "trace/kq_searchdb.h"

namespace {

const i16 kMaxSpan = 11;
const i16 kMaxReach = 10;

// Where a run of n that meets a key first and last, and how long its first stretch is.
struct Seen {
  i16 first = 0;
  i16 last = 0;
  i16 run = 0;
  bool running = false;

  void note(i16 n, bool met) {
    if (met) {
      if (first == 0) {
        first = n;
        running = true;
      }
      last = n;
      if (running) ++run;
    } else if (first != 0) {
      running = false;
    }
  }
  bool met() const { return first != 0; }
};

// The run of IPs met by a key that carry a repeated-key run (or follow an IP that does),
// counted from the first IP that meets the key.
struct RepeatRun {
  i16 run = 0;
  bool started = false;
  bool ended = false;

  void note(bool met, bool inRepeat) {
    if (ended) return;
    if (!started) {
      if (!met) return;
      started = true;
    }
    if (met && inRepeat) {
      ++run;
    } else {
      ended = true;
    }
  }
};

// A cost of the key the doubled key competes with, or of the doubled key itself.
u8 closer(u16 own, u16 other, u8 ownClass, u8 otherClass) {
  if (other != 0 && (own == 0 || other < own)) return otherClass;
  return own != 0 ? ownClass : 0;
}

}  // namespace

i16 _KQCSearchDB_MergeIPRun(KQCSearchDB *s, u8 key, i16 firstIP, i16 count, i16 minimum) {
  if (firstIP < 0 || firstIP >= s->pathIPCount) return 0;
  if (minimum == 0) minimum = (i16)(count + 1);
  KQStepPlacement &step = s->step;
  KQIPData *ip = s->pathIPs[firstIP];
  i16 answer;
  if (ip->m_GroupId > 0) {
    // A double-letter group: its gesture range and centre, copied into each member.
    step.first = ip->gestureIn;
    step.last = ip->gestureOut;
    step.pos = ip->m_GroupPoint;
    answer = (i16)(count + 1);
  } else {
    if (count <= 0) return 0;
    i32 sumX = 0, sumY = 0, weight = 0;
    i16 merged = 0;
    step.pos = KQPoint{0, 0};
    step.first = KQIPData_RangeFirst(ip);
    step.last = KQIPData_RangeLast(ip);
    auto average = [&]() {
      if (weight <= 0) return;
      step.pos.x = (i16)((sumX + s->absorbedIPCount) / weight);
      step.pos.y = (i16)((sumY + s->absorbedIPCount) / weight);
    };
    const KQIPData *read = ip;
    // The run ends at the last IP of the list as well.
    for (i16 j = 0; j <= count && firstIP + j < s->pathIPCount; ++j) {
      read = s->pathIPs[firstIP + j];
      if (_KQCSearchDB_IPKeyCost(s, read, key) == 0) {
        if (merged >= minimum) break;
        if (merged == 0) return 0;
        step.last = KQIPData_RangeLast(s->pathIPs[firstIP + j - 1]);
        average();
        return 0;
      }
      sumX += (i32)read->m_Point.x * read->m_MergeCount;
      sumY += (i32)read->m_Point.y * read->m_MergeCount;
      weight += read->m_MergeCount;
      ++merged;
    }
    step.last = KQIPData_RangeLast(read);
    average();
    answer = merged;
  }
  if (answer == 0) return 0;
  step.index = (i16)((step.first + step.last) / 2);
  step.firstPos = _KQCSearchDB_GetPointPos(s, step.first);
  KQPoint centre;
  _KQCKeyboard_GetKeyCentre(s->searchContext->pKeyboard, key, &centre);
  s->stepKeyDist = _KQPoint_distance8(&centre, &step.pos);
  s->stepKeyRowDist = _KQPoint_rowDistance8(&s->searchContext->metrics, &centre, &step.pos);
  s->stepKeyRowDist7 = _KQ_TruncToS16(7.0 * s->stepKeyRowDist);
  return answer;
}

u8 _KQCSearchDB_FindRepeatRun(KQCSearchDB *s, i16 segmentLimit) {
  const KQStepTable &t = s->stepTable;
  s->absorbedIPCount = 0;
  if (t.nearCostNext[0] == 0) return 0;
  const u8 noKey = _KQCSearchDB_KeyCount(s);
  const u8 k0 = s->stepKey0, k1 = s->stepKey1, k2 = s->stepKey2;
  const bool next1 = k1 != noKey && s->groupTargetBound >= s->matchStep;
  const bool next2 = k2 != noKey && s->groupTargetBound >= s->matchStep + 1;
  const KQIPData *current = s->currentIP;
  const i16 at = s->ipIndex;

  i16 span = current->m_ForwardMultipleCount;
  const i16 end =
      s->ipTarget > 0 && s->ipTarget < s->pathIPCount ? s->ipTarget : (i16)(s->pathIPCount - 1);
  bool cut = false;
  if (end < at + span) {
    span = (i16)(end - at);
    cut = true;
  }
  if (span <= 0) return 0;
  if (span > kMaxSpan) span = kMaxSpan;
  const i16 reach = end - at < kMaxReach ? (i16)(end - at) : kMaxReach;

  // First scan: the IPs of the repeated-key run, each given to k0, k1 or k2.
  u16 a0[kMaxSpan + 1] = {}, a1[kMaxSpan + 1] = {}, a2[kMaxSpan + 1] = {};
  u8 cls[kMaxSpan + 1] = {};
  Seen near1, near2, seg1, seg2;
  i16 grouped = 0;
  if (next1) {
    bool groupRun = current->m_GroupId != 0;
    for (i16 n = 1; n <= span; ++n) {
      const KQIPData *ip = s->pathIPs[at + n];
      if (groupRun && ip->m_GroupId == current->m_GroupId) {
        ++grouped;
      } else {
        groupRun = false;
      }
      if (ip->m_ForwardMultipleCount == 0 && n < span) span = n;
      if (ip->m_IPType != KQIPPathDiv) {
        a0[n] = _KQCSearchDB_IPKeyCost(s, ip, k0);
        a1[n] = _KQCSearchDB_IPKeyCost(s, ip, k1);
        if (next2) a2[n] = _KQCSearchDB_IPKeyCost(s, ip, k2);
        if ((a1[n] == 0 && a0[n] != 0) || (a0[n] != 0 && a0[n] <= a1[n])) {
          cls[n] = 1;
        } else if (a1[n] != 0) {
          cls[n] = 2;
        }
        if (a2[n] != 0 && ((cls[n] == 1 && a2[n] < a0[n]) || (cls[n] == 2 && a2[n] < a1[n]) || cls[n] == 0)) {
          cls[n] = 3;
        }
      }
      near1.note(n, a1[n] != 0);
      near2.note(n, a2[n] != 0);
      seg1.note(n, _KQCSearchDB_IPSegCost(s, ip, k1, segmentLimit) != 0);
      seg2.note(n, _KQCSearchDB_IPSegCost(s, ip, k2, segmentLimit) != 0);
    }
  }

  // The doubled key's own double-letter group.
  if (grouped > 0 && at + grouped < end && _KQCSearchDB_MergeIPRun(s, k0, at, grouped, 0) > 0) {
    s->absorbedIPCount = grouped;
    return 1;
  }

  bool take1 = false, take2 = false;
  if (next1) {
    // Second scan: where k1 and k2 turn up after the run.
    Seen later1, later2, laterSeg1, laterSeg2;
    RepeatRun repeat1, repeat2;
    for (i16 n = (i16)(span + 1); n <= reach; ++n) {
      const KQIPData *ip = s->pathIPs[at + n];
      const KQIPData *before = s->pathIPs[at + n - 1];
      const bool inRepeat = ip->m_ForwardMultipleCount > 0 || before->m_ForwardMultipleCount > 0;
      u16 b1 = 0, b2 = 0;
      if (ip->m_IPType != KQIPPathDiv) {
        b1 = _KQCSearchDB_IPKeyCost(s, ip, k1);
        if (next2) b2 = _KQCSearchDB_IPKeyCost(s, ip, k2);
      }
      later1.note(n, b1 != 0);
      later2.note(n, b2 != 0);
      laterSeg1.note(n, _KQCSearchDB_IPSegCost(s, ip, k1, segmentLimit) != 0);
      laterSeg2.note(n, _KQCSearchDB_IPSegCost(s, ip, k2, segmentLimit) != 0);
      repeat1.note(b1 != 0, inRepeat);
      repeat2.note(b2 != 0, inRepeat);
    }

    take1 = s->keyDoubled[1] && cut && near1.met();
    take2 = next2 && s->keyDoubled[2] && cut && near2.met();
    if (!cut) {
      // Whether k2's doubled run is the one in view, with the span it needs.
      auto takeSecond = [&](i16 minSpan) {
        if (!later2.met()) {
          take2 = true;
        } else if (repeat2.run > 1) {
          take2 = false;
        } else if (span > minSpan) {
          take2 = near2.run > 1;
        }
      };
      if (s->keyDoubled[1] && near1.met()) {
        if (!later1.met()) {
          take1 = true;
        } else if (repeat1.run >= 2) {
          take1 = false;
        } else if (span > 2) {
          take1 = near1.run > 1;
        } else if (next2) {
          if (later1.first < later2.last || later1.first < laterSeg2.last) {
            take1 = false;
          } else if (!later2.met() && !laterSeg2.met()) {
            take1 = take2 = near2.met() || seg2.met();
          }
        }
        if (next2 && s->keyDoubled[2] && take1 && near2.met()) takeSecond(4);
      } else if (next2 && s->keyDoubled[2]) {
        if (near2.met()) takeSecond(2);
        if (take2 && (near1.met() || seg1.met())) take1 = true;
      } else {
        const i16 lastA = near1.last > seg1.last ? near1.last : seg1.last;
        const i16 lastB = near2.last > seg2.last ? near2.last : seg2.last;
        take1 = !(later1.met() || laterSeg1.met()) && (near1.met() || seg1.met());
        take2 = take1 && next2 && !(later2.met() || laterSeg2.met()) && (near2.met() || seg2.met());
        if (take2 && lastA > 1 && lastB > 1) {
          s->absorbedIPCount = (i16)((lastA < lastB ? lastA : lastB) - 1);
          take2 = false;
        } else if (take1 && lastA > 1) {
          s->absorbedIPCount = (i16)(lastA - 1);
          take1 = false;
        }
        if (s->absorbedIPCount > 0) span = s->absorbedIPCount;
      }
    }
  }

  if (!take1 && !take2) {
    // The run grows while the doubled key still meets each IP, unless the next key lies
    // closer to the IP where k1 was last seen than the doubled key to the one before.
    s->absorbedIPCount = 0;
    KQPoint c0, c1;
    _KQCKeyboard_GetKeyCentre(s->searchContext->pKeyboard, k0, &c0);
    _KQCKeyboard_GetKeyCentre(s->searchContext->pKeyboard, k1, &c1);
    for (i16 n = 1; n <= span; ++n) {
      if (_KQCSearchDB_MergeIPRun(s, k0, at, n, 0) <= 0) break;
      if (n == near1.last && (!s->featureWeightsOn || n > 1) &&
          _KQPoint_distance8(&c1, &s->pathIPs[at + n]->m_Point) < s->stepKeyDist &&
          _KQPoint_distance8(&c0, &s->pathIPs[at + n - 1]->m_Point) < s->stepKeyDist) {
        // The placement stays that of the run absorbed so far.
        if (s->absorbedIPCount > 0) _KQCSearchDB_MergeIPRun(s, k0, at, s->absorbedIPCount, 0);
        break;
      }
      s->absorbedIPCount = n;
    }
    return s->absorbedIPCount > 0;
  }

  // The IPs the competing key does not take go to the closer of the other two keys; the
  // classes must then run k0, k1, k2 along the path.
  i16 firstOwn = 0, ownRun = 0;
  bool ordered = true;
  for (i16 n = 1; n <= span; ++n) {
    if (!take1 && cls[n] == 2) cls[n] = closer(a0[n], a2[n], 1, 3);
    if (!take2 && cls[n] == 3) cls[n] = closer(a0[n], a1[n], 1, 2);
    if (n > 1 && cls[n] < cls[n - 1]) ordered = false;
  }
  if (!ordered) return 0;
  for (i16 n = 1; n <= span; ++n) {
    if (cls[n] == 1) {
      if (firstOwn == 0) firstOwn = n;
      if (n == firstOwn + ownRun) ++ownRun;
    }
  }
  if (firstOwn == 0 || _KQCSearchDB_MergeIPRun(s, k0, at, ownRun, 0) <= 0) return 0;
  s->absorbedIPCount = ownRun;
  return 1;
}
