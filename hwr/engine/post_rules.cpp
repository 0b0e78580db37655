// Recognition post-rules: the fixed sequence of character rules run on a freshly ranked
// list, with the speech- and water-radical rule and the variants added beside a top.
#include "confusable_rules.h"

namespace {

const u32 kJapaneseBits = 0x6000;
const u32 kSimplifiedBits = 0x380;
const u32 kTraditionalBits = 0xC00;

u16 Top(VarnekRecognizerState *state) { return currentCandidateList(state)->character[0]; }
u16 Entry(VarnekRecognizerState *state, i32 i) { return currentCandidateList(state)->character[i]; }

void Place(u16 character, i32 position, VarnekRecognizerState *state) {
  placeCandidate(character, 0, position, state);
}

// Words written with the speech radical 讠 and with the water radical 氵 differ in the
// second and third strokes: the dot and hook of 讠 against the two dots and rising stroke.
// A second stroke of two points above a third that starts lower is 氵's: a top 讠 gives
// way to its 氵 partner; a top 氵 gives way to its 讠 partner only when that second
// stroke runs down more than three rows, as 讠's hook drawn as one line does, not a dot.
void ApplyRadicalRule(const VarnekShapeRecord *shape, VarnekRecognizerState *state) {
  if (shape->strokeCount <= 3) return;
  const u16 top = Top(state);
  i32 count;
  const HwrCharacterPair *pairs = radicalPairs(&count);
  const HwrCharacterPair *pair = nullptr;
  bool speechOnTop = false;
  for (i32 i = 0; i < count && pair == nullptr; ++i) {
    if (pairs[i].first == top || pairs[i].second == top) {
      pair = &pairs[i];
      speechOnTop = pairs[i].first == top;
    }
  }
  if (pair == nullptr) return;

  const u8 *s[4];
  VarnekShapeReader reader;
  beginShapeReader(shape->shape, &reader, &state->db);
  for (i32 i = 0; i < 4; ++i) {
    if (reader.stroke == nullptr || reader.stroke[0] == 0) return;
    s[i] = reader.stroke;
    nextShapeStroke(&reader, &state->db);
  }
  if (s[0][0] >= 4) return;
  const u8 *s2 = s[1];
  if (s2[0] <= 2) {
    if (pointCodeY(strokeCode(s2, 1)) < pointCodeY(strokeCode(s[2], 1))) {
      if (speechOnTop && pointCodeX(strokeCode(s[3], 1)) >= 6) {
        promoteCandidate(pair->second, state);
      } else if (!speechOnTop && pointCodeY(strokeCode(s2, s2[0])) - pointCodeY(strokeCode(s2, 1)) > 3) {
        promoteCandidate(pair->first, state);
      }
    }
  } else if (pointCodeX(strokeCode(s2, 1)) < pointCodeX(strokeCode(s2, 2)) && pointCodeY(strokeCode(s2, 3)) > 8 &&
             pointCodeY(strokeCode(s2, 2)) < 9 && !speechOnTop) {
    promoteCandidate(pair->first, state);
  }
}

// Latin look-alikes and straight quotes.
void ApplyLetterRules(const VarnekShapeRecord *shape, VarnekRecognizerState *state) {
  const u16 top = Top(state);
  if (top == 'k' || top == 'K') {
    static const u16 kLower[] = {'k', 'K', 0};
    if (shape->strokeCount == 1) promoteCandidateString(kLower, state);
    else Place(top == 'K' ? 'k' : 'K', 1, state);
  } else if ((top == 'y' || top == 'Y') && shape->strokeCount == 1) {
    static const u16 kLowerY[] = {'y', 'Y', 0};
    promoteCandidateString(kLowerY, state);
  } else {
    const u16 second = Entry(state, 1);
    if (top == 0x201C || top == 0x201D || second == 0x201C || second == 0x201D) return;
    for (i32 j = 0; j < HwrListedCandidates - 1; ++j) {
      if (Entry(state, j) != 0x0022) continue;
      Place(0x201C, j, state);
      Place(0x201D, j, state);
      Place(0x0022, j, state);
      break;
    }
  }
}

bool IsVoicedKana(u16 c) {
  return (c >= 0x3070 && c <= 0x307D && (c - 0x3070) % 3 == 0) ||
         (c >= 0x30D0 && c <= 0x30DD && (c - 0x30D0) % 3 == 0);
}

void ApplyTopRules(VarnekRecognizerState *state) {
  const u16 top = Top(state);
  switch (top) {
    case 'U': Place('v', 2, state); Place('V', 2, state); return;
    case 'V': Place('u', 2, state); Place('U', 2, state); return;
    case 'u': Place('V', 2, state); Place('v', 2, state); return;
    case 'v': Place('U', 2, state); Place('u', 2, state); return;
    default: break;
  }
  if (top == 'E' && Entry(state, 1) == 'z') {
    Place('Z', 1, state);
    return;
  }
  if (IsVoicedKana(top)) {
    Place((u16)(top + 1), 1, state);
    if (top == 0x3079) { Place(0x30D9, 2, state); Place(0x30DA, 3, state); }
    if (top == 0x30D9) { Place(0x3079, 2, state); Place(0x307A, 3, state); }
    return;
  }
  if (IsVoicedKana((u16)(top - 1))) {
    Place((u16)(top - 1), 1, state);
    if (top == 0x307A) { Place(0x30DA, 2, state); Place(0x30D9, 3, state); }
    if (top == 0x30DA) { Place(0x307A, 2, state); Place(0x3079, 3, state); }
    return;
  }
  static const HwrCharacterPair kSwaps[] = {
      {0x308A, 0x30EA}, {0x30EA, 0x308A}, {0x3078, 0x30D8}, {0x30D8, 0x3078},
      {0x5315, 0x4E03}, {0x4E03, 0x5315},  // り リ, へ ヘ, 匕 七
  };
  for (const HwrCharacterPair &swap : kSwaps) {
    if (swap.first == top) {
      Place(swap.second, 1, state);
      return;
    }
  }
  if ((state->sessionCategoryMask & kJapaneseBits) != 0) {
    // Opening and closing brackets: the other plain one, then 『〈《【 or 』〉》】.
    const bool opening = top == '(' || top == 0x300C, closing = top == ')' || top == 0x300D;
    if (opening || closing) {
      const u16 other = opening ? (top == '(' ? 0x300C : '(') : (top == ')' ? 0x300D : ')');
      const u16 opens[] = {0x300E, 0x3008, 0x300A, 0x3010}, closes[] = {0x300F, 0x3009, 0x300B, 0x3011};
      Place(other, 1, state);
      for (i32 i = 0; i < 4; ++i) Place(opening ? opens[i] : closes[i], 2 + i, state);
      return;
    }
  }
  if (top == 0x8FBA) Place(0x908A, 1, state);                      // 辺: 邊
  else if (top == 0x53E3 || top == 0x30ED) Place(0x56FD, 2, state);  // 口, ロ: 国
}

// Variants of the top in the writing the session keeps to, added after it.
void AddVariants(VarnekRecognizerState *state) {
  const u16 top = Top(state);
  const u32 mask = state->sessionCategoryMask;
  const u8 kind = state->db.kind;
  bool traditional;
  if (kind == 'S' && (mask & kSimplifiedBits) != 0 && (mask & kTraditionalBits) == 0) {
    traditional = false;
  } else if ((kind == 'T' || kind == 'H') && (mask & kTraditionalBits) != 0 &&
             (mask & kSimplifiedBits) == 0) {
    traditional = true;
  } else {
    return;
  }
  i32 count;
  const HwrCharacterPair *pairs = variantPairs(traditional, &count);
  for (i32 i = 0; i < count; ++i) {
    if (pairs[i].first == top) Place(pairs[i].second, 1, state);
  }
}

}  // namespace

void applyPostRules(VarnekShapeRecord *shape, VarnekRecognizerState *state) {
  state->restrictAdditions = 1;
  if (currentCandidateList(state)->prototypeIndex[0] < HwrPrototypeIndexLimit) {
    const u16 top = Top(state);
    if (shape->strokeCount != 2) {
      static const u16 kDotted[] = {'i', 'j', ':', ';', '!', '?'};
      for (u16 c : kDotted) demoteTopCandidate(c, state);
    }
    if (top == 0x50CD && (Entry(state, 1) == 0x4EC7 || Entry(state, 2) == 0x4EC7))  // 働, 仇
      demoteTopCandidate(0x50CD, state);
    if (state->settings != nullptr && state->settings->maxRotation == 0) {
      applyConfusableRules(shape, state);
      ApplyRadicalRule(shape, state);
    }
  }
  ApplyLetterRules(shape, state);
  if (Top(state) == 0x30FC || Top(state) == 0x4E00) Place('-', 1, state);  // ー, 一
  ApplyTopRules(state);
  state->restrictAdditions = 0;
  AddVariants(state);
}
