// The keys a point may have meant: the keys around the point ranked by match, overlap or
// distance, each given a weight 1..255 from its share of the point.
#include <math.h>
#include <stdint.h>

#include "core/lx5_base.h"
#include "kdb/lx5_kdb_input_int.h"
#include "kdb/lx5_kdb_int.h"
#include "kdb/lx5_tapmemo_int.h"

namespace {

// Finds the keys a point may have meant and weighs them. Keys that hold the point, or overlap a
// tap box round it enough, go into a bounded sorted list; those that cannot stand beside the best
// one are dropped. Their overlaps, or in distance mode their distances, become shares of a sum,
// which the Tapmemo step works on before weights and final order are set. One extra entry behind
// the candidates stands for the area no key covers, so the list needs room for it.
const f32 kPi = 3.1415927f;
const f64 kNarrowing = 0.6;
const f32 kMinScore = 1e-5f;
const f32 kDistanceExponent = 2.5f;
const u32 kMaxSuitedChars = 16;

bool HasKind(u32 kind) {
  return kind == LX5KDBKindLetter || kind == LX5KDBKindPunct || kind == LX5KDBKindDigit ||
         kind == LX5KDBKindFunction || kind == LX5KDBKindSymbol;
}

// Whether a further candidate's characters can stand beside the best key's in one symbol.
bool Suits(const LX5KDBKey &best, const LX5KDBKey &other) {
  if (best.chars.count > kMaxSuitedChars || best.shiftedChars.count > kMaxSuitedChars ||
      other.chars.count > kMaxSuitedChars || other.shiftedChars.count > kMaxSuitedChars) {
    return false;
  }
  // At least one of the two keys must be regional without being a symbol key, and both must be of
  // a listed kind, which leaves out string keys.
  const bool regional = (best.regional != 0 && best.kind != LX5KDBKindSymbol) ||
                        (other.regional != 0 && other.kind != LX5KDBKindSymbol);
  return regional && HasKind(best.kind) && HasKind(other.kind);
}

// The tap box round the point. Its edges are worked out signed and cut at 0 before they
// become unsigned, so that a point near the layout's left or top edge keeps a proper box.
LX5KDBBox TapBox(u32 x, u32 y, u32 w, u32 h) {
  const int64_t left = (int64_t)x - (int64_t)(w / 2);
  const int64_t top = (int64_t)y - (int64_t)(h / 2);
  auto limit = [](int64_t v) { return (u16)(v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v); };
  return {limit(left), limit(top), limit(left + (int64_t)w - 1), limit(top + (int64_t)h - 1)};
}

// Whether the new candidate goes before the entry already in the list.
bool Before(const LX5KDBKeyCandidate &fresh, const LX5KDBKeyCandidate &held, bool distanceMode) {
  // The match class outranks overlap and distance. Equal candidates are not placed before each
  // other, so on a tie the key earlier on the page stays ahead.
  if (fresh.matchClass != held.matchClass) return fresh.matchClass > held.matchClass;
  return distanceMode ? held.distance > fresh.distance : held.overlap < fresh.overlap;
}

// Within a match class, function keys go behind the others whatever their score. Equal entries
// must not swap, or the sorting loop that uses this would never end.
bool SwapsInOrder(const LX5KDBKeyCandidate &a, const LX5KDBKeyCandidate &b) {
  if (a.matchClass != b.matchClass) return a.matchClass < b.matchClass;
  if (a.functionKey != b.functionKey) return a.functionKey && !b.functionKey;
  return a.orderScore < b.orderScore;
}

}  // namespace

// The distance is 0 inside the core rectangle. A point 3 left of it and 4 above it is at distance
// 5.
f32 _LX5KDB_CoreDistance(const LX5KDBKey &key, u32 x, u32 y) {
  const i32 px = (i32)(x & 0xFFFF);
  const i32 py = (i32)(y & 0xFFFF);
  const i32 dx = px < key.core.left ? key.core.left - px : px > key.core.right ? px - key.core.right : 0;
  const i32 dy = py < key.core.top ? key.core.top - py : py > key.core.bottom ? py - key.core.bottom : 0;
  return _LX5_Sqrt((f32)dx * (f32)dx + (f32)dy * (f32)dy);
}

LX5STATUS _LX5KDB_GetKeysAtPoint(LX5KDBInfo *kdb, const LX5KDBTapPoint *point,
                                 LX5KDBKeyCandidate *list, u32 capacity, u32 *count) {
  *count = 0;
  if (capacity < 2) return LX5_OK;
  const LX5KDBPage *page = kdb->currentPage;
  const bool trace = _LX5KDB_HasDirection(*point);
  const bool distanceMode = !point->trace && !trace && _LX5TapmemoIsActive(kdb->buffer);
  u32 w = page->tapBoxWidth;
  u32 h = page->tapBoxHeight;
  if (trace) {
    const f32 dx = (f32)((int64_t)point->direction[0] - (int64_t)point->direction[2]);
    const f32 dy = (f32)((int64_t)point->direction[1] - (int64_t)point->direction[3]);
    const f32 a = fabsf(_LX5_Atan2(-dy, -dx)) * 180.0f / kPi;
    // The angle is folded to 0 to 180 degrees. A nearly level stroke reduces the box height and a
    // nearly upright one its width, so 51 becomes 30; slanting strokes keep both.
    if (a <= 30.0f || a >= 150.0f) {
      h = (u32)trunc(h * kNarrowing);
    } else if (a >= 60.0f && a <= 120.0f) {
      w = (u32)trunc(w * kNarrowing);
    }
  }
  const LX5KDBBox box = TapBox(point->x, point->y, w, h);
  // The tap box of a very large layout holds more than 32 bits of area (2 x 65,535 wide
  // and high at most); the sum of overlaps and the remainder are kept as wide.
  const uint64_t area = (uint64_t)w * h;

  const u32 room = capacity - 1;
  u32 n = 0;
  for (u32 i = 0; i < page->keyCount; ++i) {
    const LX5KDBKey &key = page->keys[i];
    LX5KDBKeyCandidate c = {};
    c.key = &key;
    c.overlap = _LX5KDB_SharedArea(box, key.box);
    c.matchClass = key.keyId == point->assignedKeyId                   ? 2
                   : _LX5KDB_BoxHolds(key.hitBox, point->x, point->y) ? 1
                                                                       : 0;
    // A key assigned to the point or holding it in its hit box stays in, however small the
    // overlap.
    if (c.matchClass == 0 && c.overlap <= page->minOverlap) continue;
    c.functionKey = key.kind == LX5KDBKindFunction ? 1 : 0;
    if (distanceMode) c.distance = _LX5KDB_CoreDistance(key, point->x, point->y);
    u32 at = 0;
    while (at < n && !Before(c, list[at], distanceMode)) ++at;
    if (at >= room) continue;
    // The last place that may be written: the first free one, or the last entry of a full list,
    // which is then lost. With room for 3 and 3 held, inserting at 0 moves entries 0 and 1 up and
    // drops entry 2.
    const u32 end = n < room ? n : room - 1;
    for (u32 j = end; j > at; --j) list[j] = list[j - 1];
    list[at] = c;
    if (n < room) ++n;
  }

  if (n > 1) {
    // In these modes a point that is not part of a trace keeps only its best key.
    if (!point->trace && (kdb->modeFlags & (LX5KDBModeDiscrete | LX5KDBModeMultitap))) n = 1;
    const LX5KDBKey &best = *list[0].key;
    for (u32 i = 1; i < n;) {
      if (Suits(best, *list[i].key)) {
        list[i].kindDiffers = list[i].key->kind != best.kind ? 1 : 0;
        ++i;
      } else {
        // The last entry takes the place of the dropped one and i stays, so that entry is tested
        // too. This disturbs the order, which the sort further down restores.
        list[i] = list[--n];
      }
    }
  }

  f32 sum = 0.0f;
  uint64_t overlaps = 0;
  for (u32 i = 0; i < n; ++i) {
    LX5KDBKeyCandidate &c = list[i];
    f32 p;
    if (distanceMode) {
      // The score falls steeply towards the edge of the key spacing: with a spacing of 40, a
      // distance of 36 leaves 4 to the power 2.5 = 32. At or beyond the spacing it is 0 and gets
      // the minimum score instead.
      p = c.distance < page->keySpacing ? _LX5_Pow(page->keySpacing - c.distance, kDistanceExponent)
                                        : 0.0f;
    } else {
      p = (f32)c.overlap;
    }
    c.probability = p <= 0.0f ? kMinScore : p;
    sum += c.probability;
    overlaps += c.overlap;
  }
  LX5KDBKeyCandidate &rest = list[n];
  // The candidates were held to one less than the capacity, so this place exists.
  rest = {};
  // Key boxes that overlap each other can add up to more than the tap box; the test keeps the
  // unsigned difference from wrapping.
  const uint64_t restArea = !distanceMode && overlaps < area ? area - overlaps : 0;
  rest.overlap = restArea < 0xFFFFFFFFu ? (u32)restArea : 0xFFFFFFFFu;
  rest.probability = (f32)restArea;
  sum += rest.probability;
  // Each candidate adds at least the minimum score, so the sum is 0 only without candidates and
  // without uncovered area.
  if (sum == 0.0f) sum = 1.0f;
  for (u32 i = 0; i <= n; ++i) list[i].probability /= sum;

  _LX5TapmemoAdjust(kdb->buffer, trace ? 1 : 0, (kdb->modeFlags & LX5KDBModeMultitap) ? 1 : 0,
                    point->x, point->y, list, n + 1);
  f32 total = 0.0f;
  for (u32 i = 0; i <= n; ++i) {
    if (list[i].orderScore <= 0.0f) list[i].orderScore = kMinScore;
    if (list[i].weightScore <= 0.0f) list[i].weightScore = kMinScore;
    total += list[i].weightScore;
  }
  // The total includes the uncovered area's entry, so a point largely off the keys gives low
  // weights all round. A share of 0.5 becomes 128, and no candidate falls below 1.
  for (u32 i = 0; i < n; ++i) {
    const f32 share = list[i].weightScore / total;
    const f32 v = (f32)((f64)share * 255.0 + 0.5);
    list[i].weight = v <= 1.0f ? 1 : v >= 255.0f ? 255 : (u8)v;
  }

  for (bool swapped = true; swapped;) {
    swapped = false;
    for (u32 i = 0; i + 1 < n; ++i) {
      if (SwapsInOrder(list[i], list[i + 1])) {
        const LX5KDBKeyCandidate t = list[i];
        list[i] = list[i + 1];
        list[i + 1] = t;
        swapped = true;
      }
    }
  }

  const u32 px = point->x & 0xFFFF;
  const u32 py = point->y & 0xFFFF;
  // If the point lies outside the leading key's free area, the first candidate that is no function
  // key and whose free area holds the point changes places with it. The others keep their order.
  if (n > 1 && !_LX5KDB_BoxHolds(list[0].key->freeArea, px, py)) {
    for (u32 i = 1; i < n; ++i) {
      if (!list[i].functionKey && _LX5KDB_BoxHolds(list[i].key->freeArea, px, py)) {
        const LX5KDBKeyCandidate t = list[0];
        list[0] = list[i];
        list[i] = t;
        break;
      }
    }
  }
  *count = n;
  return LX5_OK;
}
