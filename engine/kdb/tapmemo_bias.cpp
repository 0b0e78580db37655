// The bias of a tap's key candidates: toward keys that earlier taps near the point meant,
// away from keys whose symbols were erased there, and toward the hinted next characters.
#include "core/lx5_base.h"
#include "core/lx5_symb_int.h"
#include "core/lx5_symb_lookup.h"
#include "kdb/lx5_kdb_input_int.h"
#include "kdb/lx5_kdb_int.h"
#include "kdb/lx5_tapmemo_int.h"

namespace {

// Scores the key candidates of one tap by mixing three sources: the given probability, the
// recorded taps around the point and the next-character hints. _LX5TapmemoAdjust first resets the
// scores, then lets ApplyHistory and ApplyHints add theirs through a shared CandidateIndex, and
// finally weighs them together. The history part ends as shares of one, which makes it comparable
// with a probability. The last candidate must be the remainder entry, since the history writes the
// score for missing taps there.
const f32 kPi = 3.1415927f;
const f32 kExpectedPerArea = 1000.0f;  // the ring's taps spread over the layout
const f32 kRestWeight = 10.0f;
const f32 kRestReachShare = 0.75f;
const f32 kReachExponent = 4.0f;
const i32 kErasedWeight = -100;
const i32 kDefaultWeight = 10;
const i32 kChosenWeight = 100;
const u8 kNotFound = 0xFF;

// Which candidate holds a key id: a direct table while every key id is below 70, else the
// first candidate in order. The remainder entry (no key) is never found.
struct CandidateIndex {
  const LX5KDBKeyCandidate *candidates;
  u32 count;
  bool direct;
  u8 byKeyId[LX5KDBMaxKeys];

  CandidateIndex(const LX5KDBKeyCandidate *list, u32 n) : candidates(list), count(n), direct(true) {
    for (u8 &i : byKeyId) i = kNotFound;
    for (u32 i = 0; i < n; ++i) {
      if (list[i].key != nullptr && list[i].key->keyId >= LX5KDBMaxKeys) direct = false;
    }
    if (!direct) return;
    // Runs backward so that, of candidates sharing a key id, the lowest index is written last and
    // stays, which agrees with the forward search in Find.
    for (u32 i = n; i-- > 0;) {
      if (list[i].key != nullptr) byKeyId[list[i].key->keyId] = (u8)i;
    }
  }

  i32 Find(u16 keyId) const {
    if (direct) {
      return keyId < LX5KDBMaxKeys && byKeyId[keyId] != kNotFound ? byKeyId[keyId] : -1;
    }
    for (u32 i = 0; i < count; ++i) {
      if (candidates[i].key != nullptr && candidates[i].key->keyId == keyId) return (i32)i;
    }
    return -1;
  }
};

struct TapReach {
  i32 weight;
  f32 reach;
};

// Gives a recorded tap its signed weight and the distance within which it counts: d for accepted
// taps, e for erased ones. An unknown kind gets reach 0, which no distance is below, so it is
// neither counted nor scored.
TapReach ReachOf(u8 kind, f32 d, f32 e) {
  switch (kind) {
    case LX5TapErased:
    case LX5TapErasedProvisional:
      return {kErasedWeight, e};
    case LX5TapAcceptedDefault:
      return {kDefaultWeight, d};
    case LX5TapAcceptedChosen:
      return {kChosenWeight, d};
    default:
      return {0, 0.0f};
  }
}

// Window bounds round a coordinate: low end cut at 0, high end in 16 bits.
void Window(u32 v, u32 r, u32 *low, u32 *high) {
  *low = v < r ? 0 : v - r;
  *high = (u16)(v + r);
}

// The history scores of the slot's taps near the point, normalised to shares.
void ApplyHistory(const u8 *store, u32 slot, const LX5KDBPage &page, u32 x, u32 y,
                  LX5KDBKeyCandidate *candidates, u32 count, const CandidateIndex &index) {
  const f32 d = page.keySpacing > 0.0f ? page.keySpacing
                                       : (f32)(page.tapBoxWidth + page.tapBoxHeight) / 2.0f;
  // Two thirds of the mean key dimension: a median key of 30 by 42 gives 72 / 3 = 24.
  const f32 e = (f32)(page.medianKeyWidth + page.medianKeyHeight) / 3.0f;
  // The window uses the larger reach, as a tap's own reach is tested later. Tap offsets are whole
  // numbers, so rounding 32.4 down to 32 loses no tap within reach.
  const u32 r = (u32)((d > e ? d : e) + 0.5f);
  u32 left, right, top, bottom;
  Window(x, r, &left, &right);
  Window(y, r, &top, &bottom);
  u32 hits = 0;
  for (u32 i = 0; i < LX5TapmemoRingSize; ++i) {
    const LX5TapmemoTap tap = _LX5TapmemoReadTap(store, slot, i);
    if (tap.kind == LX5TapEmpty || tap.x < left || tap.x > right || tap.y < top ||
        tap.y > bottom) {
      continue;
    }
    const f32 dx = (f32)tap.x - (f32)x;
    const f32 dy = (f32)tap.y - (f32)y;
    const f32 dist = _LX5_Sqrt(dx * dx + dy * dy);
    const TapReach reach = ReachOf(tap.kind, d, e);
    if (!(dist < reach.reach)) continue;
    // Counted before the key lookup: a nearby tap whose key is not a candidate still lowers the
    // number of missing taps given to the remainder entry.
    ++hits;
    const i32 at = index.Find(tap.keyId);
    if (at < 0) continue;
    candidates[at].historyCount += 1;
    // The fourth power favours close taps strongly. With d = 40, a chosen tap 10 units away adds
    // 30^4 * 100 = 81,000,000 and a default one 8,100,000; with e = 30, an erased one there
    // subtracts 16,000,000.
    candidates[at].historyScore += _LX5_Pow(reach.reach - dist, kReachExponent) * (f32)reach.weight;
  }
  if (hits == 0) return;

  // The taps the ring would hold within reach on a keyboard tapped evenly; those missing
  // count for the remainder entry.
  const f32 area = (f32)page.layoutWidth * (f32)page.layoutHeight;
  // With d = 40 on a 1000 by 400 layout this is 3.14 * 1600 * 1000 / 400,000, about 12.6, so 12
  // taps are expected; 5 hits leave 7 for the remainder entry.
  const f32 spread = area > 0.0f ? d * kPi * d * kExpectedPerArea / area : 0.0f;
  // The limit is the largest float below 2^32; converting a larger value to u32 would be
  // undefined.
  const u32 expected = spread < 4294967040.0f ? (u32)spread : 0xFFFFFFFFu;
  if (expected > hits) {
    LX5KDBKeyCandidate &rest = candidates[count - 1];
    rest.historyCount = expected - hits;
    rest.historyScore = (f32)rest.historyCount * kRestWeight *
                        _LX5_Pow(kRestReachShare * d, kReachExponent);
    // The averaging below divides the count out again, so the remainder ends at 10 * (0.75 * d)^4
    // times the number of other candidates: for d = 40 and four candidates, 8,100,000 * 3.
    rest.historyScore *= (f32)(count - 1);
  }

  f32 lowest = 0.0f;
  for (u32 i = 0; i < count; ++i) {
    LX5KDBKeyCandidate &c = candidates[i];
    // A mean per tap, so a key does not win merely by having been tapped more often.
    if (c.historyCount != 0) c.historyScore /= (f32)c.historyCount;
    if (c.historyScore < lowest) lowest = c.historyScore;
  }
  f32 sum = 0.0f;
  for (u32 i = 0; i < count; ++i) {
    // Shifts the scores so that none is negative before shares are taken: -16, 0 and 48 become 0,
    // 16 and 64, then 0, 0.2 and 0.8. A key without history thus ranks above one with erased taps.
    // lowest starts at 0, so all-positive scores stay unshifted.
    candidates[i].historyScore -= lowest;
    sum += candidates[i].historyScore;
  }
  if (sum == 0.0f) return;
  for (u32 i = 0; i < count; ++i) {
    candidates[i].historyScore = sum < 1.0f ? 0.0f : candidates[i].historyScore / sum;
  }
}

void ApplyHints(LX5WordSymbInfo *info, u32 x, u32 y, LX5KDBKeyCandidate *candidates,
                const CandidateIndex &index) {
  const LX5TapmemoHints &hints = info->tapmemo.hints;
  // Hints made with 3 symbols carry length 4 and apply only while the input still has 3, so hints
  // of another input length are ignored.
  if (hints.inputLength != info->symbCount + 1) return;
  const u32 n = hints.count < LX5TapmemoHintCount ? hints.count : (u32)LX5TapmemoHintCount;
  for (u32 i = 0; i < n; ++i) {
    const LX5KDBKey *key = nullptr;
    if (_LX5FindKeyForSymb(info, hints.chars[i], &key, nullptr) != LX5_OK) continue;
    if (!_LX5KDB_BoxHolds(key->box, x, y)) continue;
    const i32 at = index.Find(key->keyId);
    // Added, not assigned, because several hinted characters may lie on one key.
    if (at >= 0) candidates[at].hintScore += hints.probabilities[i];
  }
}

}  // namespace

void _LX5TapmemoAdjust(LX5WordSymbInfo *info, u8 skip, u8 noHints, u32 x, u32 y,
                       LX5KDBKeyCandidate *candidates, u32 count) {
  if (_LX5CheckWordSymbInfo(info) != LX5_OK) return;
  // Runs before the early returns, so a skipped or inactive adjustment still leaves both final
  // scores equal to the plain probability.
  for (u32 i = 0; i < count; ++i) {
    LX5KDBKeyCandidate &c = candidates[i];
    c.historyCount = 0;
    c.historyScore = 0.0f;
    c.hintScore = 0.0f;
    c.orderScore = c.probability;
    c.weightScore = c.probability;
  }
  if (!_LX5TapmemoIsActive(info) || count < 2 || skip != 0) return;
  const CandidateIndex index(candidates, count);
  // This may claim a slot for a keyboard not seen before; its ring is then empty and the history
  // adds nothing.
  const i32 slot = _LX5TapmemoGetSlot(info);
  if (slot != LX5TapmemoNoSlot) {
    ApplyHistory(info->tapmemo.store, (u32)slot, info->published.page, x, y, candidates, count,
                 index);
  }
  if (!noHints) ApplyHints(info, x, y, candidates, index);

  const bool typed = info->symbCount > 0;
  // Each set of weights sums to 1, and probability to history stays at 5 to 11 in both; before any
  // input the hints just count half as much.
  const f32 probabilityWeight = typed ? 0.25f : 0.28125f;
  const f32 historyWeight = typed ? 0.55f : 0.61875f;
  const f32 hintWeight = typed ? 0.2f : 0.1f;
  for (u32 i = 0; i < count; ++i) {
    LX5KDBKeyCandidate &c = candidates[i];
    c.weightScore = c.probability * probabilityWeight + c.historyScore * historyWeight;
    // Only the order score includes the hints. With input present, probability 0.4, history 0.6
    // and hint 0.5 give a weight score of 0.1 + 0.33 = 0.43 and an order score of 0.53.
    c.orderScore = c.weightScore + c.hintScore * hintWeight;
  }
}
