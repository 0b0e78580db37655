// Insertion of a new IP into the table: double-letter groups, path order, the kind's bits
// and weights, merging with or dropping beside close neighbours, and its place in the table.
#include "trace/kq_path.h"
#include "trace/kq_searchdb.h"

namespace {

const f32 kSoftenFactor = 0.67f;
const f32 kSoftWeight2Cap = 0.2f;
const u8 kSoftBits = 0x26;
const i32 kSwitchSoftenPair = 21;   // on: a close corner pair is softened, not merged
const i32 kSwitchDropWeakPair = 23;
const i32 kSwitchSoftenAfterPenDown = 25;  // on: a corner at the pen-down is softened, not merged

bool isCorner(const KQIPData *ip) {
  return ip->m_IPType == KQIPCorner || ip->m_IPType == KQIPSoftCorner;
}
bool isSlowDown(const KQIPData *ip) { return ip->m_IPType == KQIPSlowDown; }
bool hasGroup(const KQIPData *ip) { return ip != nullptr && ip->m_GroupId != 0; }

void soften(KQIPData *ip) {
  if (ip->m_IPType == KQIPCorner) KQIPData_Soften(ip, kSoftenFactor);
}

// A corner and a slow-down at one place: the corner softened and marked, the other goes.
bool cornerMeetsSlowDown(const KQIPData *a, const KQIPData *b) {
  return (isSlowDown(a) && isCorner(b)) || (isSlowDown(b) && isCorner(a));
}
void softenAndMark(KQIPData *ip) {
  soften(ip);
  ip->m_FeatureBits = kSoftBits;
}

// The kinds that are placed in path order rather than at the end.
bool isOrdered(i32 kind) {
  return kind == KQIPPenUp || kind == KQIPCorner || kind == KQIPPenUpMerged || kind == KQIPSlowDown ||
         kind == KQIPSoftCorner || kind == KQIPRepeat || kind == KQIPPathDiv;
}

// Two corners become one: place and centre averaged by their merge counts, full weight,
// every distance to be made again. The caller sets the survivor's time and path range.
void mergeInto(KQIPData *survivor, const KQIPData *other) {
  const i32 a = survivor->m_MergeCount, b = other->m_MergeCount;
  survivor->m_Point.x = (i16)((a * survivor->m_Point.x + b * other->m_Point.x + 1) / (a + b));
  survivor->m_Point.y = (i16)((a * survivor->m_Point.y + b * other->m_Point.y + 1) / (a + b));
  survivor->m_PathCentre = (i16)((a * survivor->m_PathCentre + b * other->m_PathCentre + 1) / (a + b));
  survivor->m_MergeCount = (u8)(a + b);
  survivor->m_Weight = 7;
  survivor->m_Weight2 = 0;
  survivor->m_DistFlags = 0;
}

void setBits(KQIPData *ip, u8 bits, f32 weight, f32 weight2) {
  ip->m_FeatureBits = bits;
  ip->m_Weight = weight;
  ip->m_Weight2 = weight2;
}

u16 pointDistance(const KQIPData *a, const KQIPData *b) {
  return _KQPoint_distance(&a->m_Point, &b->m_Point);
}

// The insertion of one IP: N, its neighbours P (before) and Q (before P), F (after, when N
// goes before IPs already there) and D, the last DoubleLetter record.
struct Insertion {
  KQCIPTable *table;
  KQIPData *n;
  KQIPData *p = nullptr;
  KQIPData *q = nullptr;
  KQIPData *f = nullptr;
  KQIPData *d = nullptr;
  i16 pIndex = -1;
  i16 followIndex = -1;
  i16 skipped = 0;
  bool joined = false;

  KQIPData *at(i16 i) const {
    return i >= 0 && i < table->wIPCount ? table->pIPTable[i] : nullptr;
  }
  u8 featureSwitch(i32 i) const {
    const KQCSearchDB *sdb = table->pContext->pSearchDB;
    return sdb != nullptr ? sdb->featureSwitch[i] : 0;
  }

  // Deletes P; the IP before it becomes P.
  void deletePrevious() {
    KQCIPTable_DeleteIP(table, p, 1, 0);
    --n->m_IPIndex;
    --pIndex;
    p = at(pIndex);
    if (p != nullptr && p->m_IPType == KQIPReentry) n->m_ExitRef = p->m_ExitRef;
    q = at((i16)(pIndex - 1));
    if (followIndex > 0) --followIndex;
  }

  // The stretch from `from`'s last path point to `to`'s first: chord, length, curvature.
  void measureSegment(const KQIPData *from, KQIPData *to) {
    KQCPath *path = table->pContext->pPath;
    to->m_SegmentScale = 1;
    to->m_Curvature = 1;
    if (from->m_PathEnd >= to->m_PathStart) return;
    const KQPoint a = KQCPath_GetPointPos(path, from->m_PathEnd);
    const KQPoint b = KQCPath_GetPointPos(path, to->m_PathStart);
    const u16 chord = _KQPoint_distance8(&a, &b);
    const u16 length = KQCPath_Length8(path, from->m_PathEnd, to->m_PathStart);
    to->m_Chord = (i16)chord;
    to->m_PathLength = (i16)length;
    if (chord < length) {
      to->m_Curvature = (f32)length / (f32)chord;
      to->m_SegmentScale = to->m_Curvature < 2.5f ? to->m_Curvature : 2.5f;
    }
  }

  // Walks the IPs from `from` in a direction and takes into D's group those that may join.
  void gather(i16 from, i16 step, i16 reason) {
    for (i16 i = from; i >= 0 && i < table->wIPCount; i = (i16)(i + step)) {
      KQIPData *ip = table->pIPTable[i];
      if (ip->m_GroupId == d->m_GroupId) continue;
      if (!KQCIPTable_CanJoinDouble(table, d, ip)) break;
      KQCIPTable_AddToGroup(table, d, ip, reason);
    }
  }

  void setKind();
  bool mergeOrDrop();  // false: N is dropped
  void finalValues();
  void place();
};

void Insertion::setKind() {
  KQCIPTable *t = table;
  switch (n->m_IPType) {
    case KQIPPenDown:
      t->bStraightExit = 0;
      setBits(n, 0x23, 6, 3);
      break;
    case KQIPPenUp: {
      setBits(n, 0x33, 4.5f, 1.6f);
      if (t->wActiveGroup == 0 && d != nullptr && p != nullptr && p->m_GroupId == d->m_GroupId &&
          pointDistance(n, d) <= 31) {
        i16 y = n->m_Point.y;
        const i16 reach = d->gestureOut > d->m_PathEnd ? d->gestureOut : d->m_PathEnd;
        if (KQCIPTable_SameRow(t, &y, d->m_Point.y, 0, 0) && n->m_PathStart <= reach + 3) {
          t->wActiveGroup = d->m_GroupId;
        }
      }
      if (t->wActiveGroup != 0 && d != nullptr && t->wActiveGroup == d->m_GroupId) {
        // The trace ends inside a double-letter gesture: the end joins its group.
        n->m_GroupPoint = d->m_Point;
        n->gestureIn = d->m_PathStart;
        n->gestureOut = d->m_PathEnd;
        n->m_IPType = KQIPPenUpMerged;
        n->m_GroupId = (i16)-t->wActiveGroup;
        joined = true;
        if (d->m_DoubleSeen) {
          setBits(n, 0, 3, 0.5f);
        } else {
          n->m_Weight *= kSoftenFactor;
          n->m_Weight2 *= kSoftenFactor;
        }
      } else {
        t->wActiveGroup = 0;
      }
      break;
    }
    case KQIPCorner:
    case KQIPSoftCorner: {
      const i32 bend = KQCIPTable_PointBend(t, n->m_PathStart, KQLevelInsertion);
      const f32 sharpness = (f32)(bend - 225) / 675.0f;
      n->m_Weight = 3 * sharpness + 4;
      if (n->m_IPType == KQIPCorner) {
        n->m_FeatureBits = 0x23;
        n->m_Weight2 = (n->m_Weight - 4) / 3 * 0.65f + 0.35f;
      } else {
        n->m_FeatureBits = kSoftBits;
        n->m_Weight *= kSoftenFactor;
        n->m_Weight2 = (n->m_Weight - 2.68f) / 2.01f * 0.4355f + 0.35f;
      }
      break;
    }
    case KQIPSlowDown:
      setBits(n, 0x24, 3, 0.25f);
      break;
    case KQIPExit:
      t->pPrevExit = t->pLastExit;
      t->pLastExit = n;
      setBits(n, 0x80, 0, 0);
      if (t->wExitCount <= KQMaxExits - 1) {
        const i16 r = t->wExitCount++;
        t->wExitX[r] = n->m_Point.x > 0 ? n->m_Point.x : 1;
        t->wReentryX[r] = 0;
        t->wReentryIndex[r] = 0;
        t->wExitIndex[r] = n->m_PathStart;
      }
      if (pIndex > 0 && p != nullptr && p->m_IPType == KQIPReentry && t->pPrevExit != nullptr) {
        n->m_ExitRef = t->pPrevExit->m_IPIndex;
      }
      break;
    case KQIPReentry:
      if (t->wExitCount >= 1 && t->wExitCount <= KQMaxExits) {
        const i16 r = (i16)(t->wExitCount - 1);
        t->wReentryX[r] = n->m_Point.x > 0 ? n->m_Point.x : 1;
        t->wReentryIndex[r] = n->m_PathEnd;
      }
      setBits(n, 0, 0, 0);
      n->m_ExitRef = t->pLastExit != nullptr ? t->pLastExit->m_IPIndex : (i16)-1;
      break;
    case KQIPRepeat:
      setBits(n, 0x24, 0, 0);
      break;
    case KQIPPathDiv:
      setBits(n, 0, 0, 0);
      break;
    case KQIPTap:
      n->m_Weight = 0;
      n->m_Weight2 = 0;
      break;
    default:
      break;
  }
}

// Steps against the neighbours; false when N is dropped or merged away.
bool Insertion::mergeOrDrop() {
  KQCIPTable *t = table;
  const KQKeyMetrics &metrics = t->pContext->metrics;

  // Off the keys: IPs above the top margin, and anything right after an Exit.
  if ((n->m_Point.y < metrics.topMarginY && n->m_IPType <= 8) ||
      (p->m_IPType == KQIPExit && (n->m_IPType <= 8 || n->m_IPType == KQIPPathDiv))) {
    if (n->m_IPType == KQIPPenUp && p->m_IPType == KQIPExit && t->wIPCount > 1) {
      // The path ended above the keyboard: the Exit becomes the path's end.
      for (i16 i = (i16)(t->wIPCount - 1); i > pIndex; --i) {
        KQCIPTable_DeleteIP(t, t->pIPTable[i], 1, 0);
      }
      p->m_IPType = KQIPPenUpMerged;
      setBits(p, 0, 0.75f, 0);
      p->m_PathEnd = p->m_PathStart;
      p->m_Box[0] = n->m_Box[0];
      p->m_Box[1] = n->m_Box[1];
      p->m_Box[2] = 0;
      p->m_Box[3] = n->m_Box[3];
      p->m_DistFlags &= (u8)(KQDistKeys | KQDistSegments);
      KQCIPTable_UpdateIP(t, p->m_IPIndex);
      return false;
    }
    if (n->m_IPType != KQIPPenUp) return false;
  }

  const bool g = hasGroup(n);
  const bool gp = hasGroup(p);
  const bool gf = hasGroup(f);

  // A corner just above the keys between two IPs on the top row is an overshoot.
  if (q != nullptr && p->m_IPType == KQIPCorner && -metrics.keyHeight < p->m_Point.y &&
      p->m_Point.y < 0 && q->m_Point.y >= 0 && q->m_Point.y < metrics.keyHeight &&
      n->m_Point.y >= 0 && n->m_Point.y < metrics.keyHeight) {
    KQCIPTable_DeleteIP(t, p, 1, 0);
    --n->m_IPIndex;
    --pIndex;
    p = q;
    if (q->m_IPType == KQIPReentry) n->m_ExitRef = q->m_ExitRef;
    q = at((i16)(pIndex - 1));
    if (followIndex > 0) --followIndex;
  }

  const u16 distance = pointDistance(n, p);
  const bool nearPenDown = p->m_IPType == KQIPPenDown && n->m_PathStart - p->m_PathEnd <= 3 && distance <= 18;
  if (!g && n->m_IPType == KQIPSlowDown && nearPenDown) return false;
  if (!g && n->m_IPType == KQIPCorner && nearPenDown) {
    if (!featureSwitch(kSwitchSoftenAfterPenDown)) {
      // The pen-down takes the corner in: weighted mean of place and time.
      const i32 c = p->m_MergeCount;
      p->m_Point.x = (i16)((c * p->m_Point.x + n->m_Point.x + c) / (c + 1));
      p->m_Point.y = (i16)((c * p->m_Point.y + n->m_Point.y + c) / (c + 1));
      p->m_Time += (n->m_Time - p->m_Time) / (c + 1);
      p->m_MergeCount = (u8)(c + 1);
      p->m_PathEnd = n->m_PathEnd;
      p->m_DistFlags = 0;
      p->m_PathCentre = (i16)((p->m_PathStart + p->m_PathEnd) / 2);
      KQCIPTable_UpdateAll(t);
      return false;
    }
    soften(n);
  }

  if (n->m_IPType == KQIPPenUp && (isCorner(p) || isSlowDown(p)) && !g && !gp &&
      n->m_PathStart - p->m_PathEnd <= 4 && distance <= 20) {
    // The end lies on the last corner: it carries the weight of neither twice.
    n->m_IPType = KQIPPenUpMerged;
    n->m_FeatureBits = 0x22;
    const f32 j = distance < 2 ? 0.05f : (f32)distance / 20.0f;
    n->m_Weight *= j * 0.5f;
    n->m_Weight2 *= j * 0.2f;
  }

  if (cornerMeetsSlowDown(n, p) && !g && !gp && pointDistance(n, p) <= 15) {
    if (isCorner(p)) {
      softenAndMark(p);
      return false;
    }
    softenAndMark(n);
    if (pIndex > 0) deletePrevious();
  }
  if (p == nullptr) return true;

  if (p->m_IPType == KQIPReentry && (isCorner(n) || isSlowDown(n)) && !g && n->m_Point.y <= 11) {
    return false;
  }

  if (!g && !gp && isCorner(n) && isCorner(p)) {
    const i32 dx = n->m_Point.x - p->m_Point.x;
    const i32 dy = n->m_Point.y - p->m_Point.y;
    if ((dx < 0 ? -dx : dx) <= 2 * metrics.keyWidth / 3 && (dy < 0 ? -dy : dy) <= 3 * metrics.keyHeight / 4 &&
        n->m_PathCentre - p->m_PathCentre < 9) {
      const bool previousStronger = p->m_Weight > n->m_Weight;
      if (featureSwitch(kSwitchSoftenPair)) {
        soften(previousStronger ? n : p);
      } else if (featureSwitch(kSwitchDropWeakPair)) {
        const KQIPData *weaker = previousStronger ? n : p;
        if (weaker->m_Weight < 5) {
          if (previousStronger) return false;
          if (pIndex > 0) deletePrevious();
        }
      } else {
        const i32 a = p->m_MergeCount, b = n->m_MergeCount;
        if (a != 0 && b != 0) {
          p->m_Time += b * ((n->m_Time - p->m_Time) / (a + b));
          p->m_PathEnd = n->m_PathEnd;
          mergeInto(p, n);
          KQCIPTable_UpdateAll(t);
          return false;
        }
      }
    }
  }

  if (f != nullptr && skipped > 0 && !g && !gf) {
    const u16 toFollow = pointDistance(n, f);
    if (cornerMeetsSlowDown(n, f) && toFollow <= 15) {
      if (isCorner(f)) {
        softenAndMark(f);
        return false;
      }
      softenAndMark(n);
      if (pIndex > 0) {
        KQCIPTable_DeleteIP(t, f, 1, 0);
        f = at(followIndex);
        if (f == nullptr) followIndex = 0;
      }
    } else if (isCorner(n) && isCorner(f) && f->m_PathStart - n->m_PathEnd <= 1 && toFollow <= 7) {
      if (featureSwitch(kSwitchSoftenPair)) {
        soften(n);
        soften(f);
      } else if (f->m_MergeCount != 0 && n->m_MergeCount != 0) {
        const i32 a = f->m_MergeCount, b = n->m_MergeCount;
        f->m_Time = n->m_Time + a * ((f->m_Time - n->m_Time) / (a + b));
        f->m_PathStart = n->m_PathStart;
        mergeInto(f, n);
        KQCIPTable_UpdateAll(t);
        return false;
      }
    }
  }
  return true;
}

void Insertion::finalValues() {
  KQCIPTable *t = table;
  KQCPath *path = t->pContext->pPath;
  n->m_PathCentre = n->m_IPType == KQIPExit ? n->m_PathStart : (i16)((n->m_PathStart + n->m_PathEnd) / 2);

  const i32 height = _KQCKeyboard_GetHeight(t->pContext->pKeyboard);
  if (n->m_Point.y > height) {
    // Keys of the bottom band see the point where the path went below the keyboard.
    n->m_BelowKeys = 1;
    i16 k = n->m_PathStart;
    while (k >= 1 && KQCPath_GetPointPos(path, k).y > height) --k;
    if (k < n->m_PathStart && KQCPath_GetPointPos(path, k).y <= height) ++k;
    n->m_LowPoint = KQCPath_GetPointPos(path, k);
  }

  measureSegment(p, n);
  if (t->wExitCount == 1 && n->m_IPType == KQIPExit && p->m_IPType == KQIPPenDown &&
      n->m_Curvature < 1.05f) {
    t->bStraightExit = 1;
  }
  if (p->m_IPType == KQIPReentry) {
    n->m_ExitRef = t->pLastExit != nullptr && n->m_IPType != KQIPExit && skipped == 0
                       ? t->pLastExit->m_IPIndex
                       : p->m_ExitRef;
  }
  if (skipped > 0) {
    n->m_IPIndex = (i16)(n->m_IPIndex - skipped);
    if (f != nullptr) {
      f->m_DistFlags = 0;
      measureSegment(n, f);
      f->m_ExitRef = n->m_IPType == KQIPReentry ? n->m_ExitRef : (i16)-1;
    }
  }
}

void Insertion::place() {
  KQCIPTable *t = table;
  const i16 index = n->m_IPIndex;
  if (index >= 0 && index < t->wIPCount) {
    const i16 before = t->wIPCount;
    KQPtrArray_InsertAt(t->pContext, t->pIPTable, index, &t->wIPCount, KQMaxIPs, n);
    if (t->wIPCount == before) return;  // the table is full
    for (i16 i = (i16)(index + 1); i < t->wIPCount; ++i) {
      KQIPData *ip = t->pIPTable[i];
      ++ip->m_IPIndex;
      if (ip->m_ExitRef >= index) ++ip->m_ExitRef;
    }
    for (i16 r = 0; r < t->wDoubleCount; ++r) {
      KQIPData *e = t->pDoubleTable[r];
      if (joined && e == d) continue;
      if (e->m_GroupFirst >= index) ++e->m_GroupFirst;
      if (e->m_GroupLast >= index) ++e->m_GroupLast;
    }
  } else {
    KQPtrArray_Append(t->pContext, t->pIPTable, &t->wIPCount, KQMaxIPs, n);
  }
}

}  // namespace

void KQIPData_Soften(KQIPData *ip, f32 factor) {
  if (ip->m_IPType != KQIPCorner) return;  // only corners soften
  ip->m_Weight *= factor;
  ip->m_Weight2 *= factor;
  if (ip->m_Weight2 > kSoftWeight2Cap) ip->m_Weight2 = kSoftWeight2Cap;
  ip->m_IPType = KQIPSoftCorner;
  ip->m_FeatureBits = kSoftBits;
}

i16 KQCIPTable_InsertIP(KQCIPTable *table, KQIPData *ip) {
  if (ip == nullptr || ip == &table->ipOverflow) return -1;
  Insertion s{table, ip};
  KQIPData *n = ip;
  const i32 kind = n->m_IPType;
  s.d = table->wDoubleCount > 0 ? table->pDoubleTable[table->wDoubleCount - 1] : nullptr;
  s.pIndex = (i16)(n->m_IPIndex - 1);
  if (kind != KQIPPenDown && kind != KQIPTap && kind != 14) s.p = s.at(s.pIndex);

  // Groups: N and the IPs before it may belong to the last double-letter gesture.
  if (kind != KQIPPenDown && kind <= 8 && s.d != nullptr) {
    s.joined = KQCIPTable_CanJoinDouble(table, s.d, n);
    if (s.p != nullptr) s.gather(s.pIndex, -1, 4);
  }

  // Order: N goes before the IPs that lie later on the path.
  if (isOrdered(kind) && s.p != nullptr) {
    while (n->m_PathStart <= s.p->m_PathStart && s.pIndex > 0) {
      if (n->m_PathStart == s.p->m_PathStart && n->m_Time == s.p->m_Time && s.p->m_IPType != KQIPExit) {
        const bool weak = kind == KQIPSlowDown || kind == KQIPSoftCorner;
        const bool previousWeak = s.p->m_IPType == KQIPSlowDown || s.p->m_IPType == KQIPSoftCorner;
        if (weak && !previousWeak) return -1;
        KQCIPTable_DeleteIP(table, s.p, 1, 0);
        --n->m_IPIndex;
      } else {
        ++s.skipped;
      }
      --s.pIndex;
      s.p = s.at(s.pIndex);
      if (s.p == nullptr) break;
    }
  }
  if (s.p != nullptr) {
    s.q = s.at((i16)(s.pIndex - 1));
    if (s.skipped > 0 && s.pIndex < table->wIPCount - 1) {
      s.followIndex = (i16)(s.pIndex + 1);
      s.f = s.at(s.followIndex);
    }
    if (s.p->m_IPType == KQIPReentry) {
      n->m_ExitRef = s.skipped == 0 && table->pLastExit != nullptr ? table->pLastExit->m_IPIndex
                                                                   : s.p->m_ExitRef;
    }
    if (s.f != nullptr && s.d != nullptr) s.gather(s.followIndex, 1, 5);
  }

  s.setKind();

  if (n->m_IPType == KQIPPenUp && table->wIPCount > 0) {
    // The whole path's curvature goes to the first IP.
    KQIPData *first = table->pIPTable[0];
    KQCPath *path = table->pContext->pPath;
    first->m_Curvature = 1;
    const KQPoint a = KQCPath_GetPointPos(path, 0);
    const KQPoint b = KQCPath_GetPointPos(path, n->m_PathStart);
    const u16 chord = _KQPoint_distance8(&a, &b);
    const u16 length = KQCPath_Length8(path, 0, n->m_PathStart);
    if (length > chord && chord > 0) first->m_Curvature = (f32)length / (f32)chord;
  }

  n->m_BelowKeys = 0;
  if (s.p != nullptr) {
    if (!s.mergeOrDrop()) return -1;
    if (s.p != nullptr) s.finalValues();
  }
  s.place();
  if (s.joined) {
    n->m_GroupId = (i16)-s.d->m_GroupId;
    KQCIPTable_AddToGroup(table, s.d, n, 7);
  }
  KQCIPTable_UpdateAll(table);
  return 0;
}
