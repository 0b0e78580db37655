// Confusable-character rules: the pass that settles look-alike characters on top of a fresh
// candidate list by a direct look at the ink, with its punctuation, one- and two-stroke stages.
#include "confusable_rules.h"

namespace {

const u32 kPunctuationBits = 0x08 | 0x40;
const u32 kSimplifiedBits = 0x380;
const u32 kHiraganaBit = 0x20000;
const u32 kKatakanaBit = 0x40000;



// y growing down: a step from code a to code b of a stroke.
i32 StepDx(const u8 *s, i32 a, i32 b) { return codeX(s, b) - codeX(s, a); }
i32 StepDy(const u8 *s, i32 a, i32 b) { return codeY(s, b) - codeY(s, a); }

// ア against マ: the stroke's last part falls less steeply than three rows a column.
bool EndsShallow(const u8 *s) {
  const i32 m = s[0];
  const i32 r = m <= 2 ? 1 : m - 2;
  return lastY(s) - codeY(s, r) < 3 * (lastX(s) - codeX(s, r));
}

// --- Punctuation stage ----------------------------------------------------------------------

bool PunctuationStage(HwrRuleInk *ink) {
  const u16 t = ink->top;
  if (isRuleKey(t, {0x3001, 0x3002, ',', '.'})) {
    promoteListedCandidates((const u16 *)u"。.,、", ink->state);
  } else if (isRuleKey(t, {0x30FB, 0x2022})) {
    promoteListedCandidates((const u16 *)u"・•", ink->state);
  } else if (isRuleKey(t, {'^', '"', '\'', '`', 0x2019, 0x2018, 0xFF9F})) {
    promoteListedCandidates((const u16 *)u"^\"'`\u2019\u2018\uFF9F", ink->state);
  } else {
    return false;
  }
  return true;
}

// --- One-stroke stages ----------------------------------------------------------------------

bool SimplifiedOneStroke(HwrRuleInk *ink) {
  const u16 t = ink->top;
  const u8 *s1 = ink->s[0];
  if (t == 0x5199) {  // 写 against 马
    if (s1[0] <= 13) promoteRuleCharacter(ink, 0x9A6C);
  } else if (isRuleKey(t, {0x751F, 0x91CC})) {  // 生, 里
    promoteRuleCharacter(ink, shapeCrossings(ink) <= 1 ? 0x91CC : 0x751F);
  } else if (isRuleKey(t, {'k', 0x4EC5, 0x53CD})) {  // k, 仅, 反
    const i32 down = codeY(s1, 2) - codeY(s1, 1);
    if (down > 0) promoteRuleCharacter(ink, codeX(s1, 1) - codeX(s1, 2) >= down ? 0x53CD : 'k');
  } else {
    return false;
  }
  return true;
}

bool JapaneseOneStroke(HwrRuleInk *ink) {
  const u16 t = ink->top;
  if (t == 0x30A2) {  // ア against マ
    if (EndsShallow(ink->s[0])) promoteRuleCharacter(ink, 0x30DE);
  } else if (t == 0x30EA) {  // リ in one stroke is り
    promoteRuleCharacter(ink, 0x308A);
  } else if (t == 0x3089) {  // ら in one stroke is ろ
    promoteRuleCharacter(ink, 0x308D);
  } else {
    return false;
  }
  return true;
}

bool OneStroke(HwrRuleInk *ink) {
  const u16 t = ink->top;
  const u8 *s1 = ink->s[0];
  const i32 m = s1[0];
  if (isRuleKey(t, {0x304F, 0x3093, 0x3057, 0x30EC, 0x30E0, 'c', 'u', 'v', 'L', 'C', 'U', 'V'})) {
    // D1: the list stays as ranked.
  } else if (isRuleKey(t, {'h', 'n'})) {
    if (codeY(s1, 2) <= codeY(s1, 1)) return true;
    // How high the stroke climbs again after its first descent.
    i32 v = lastY(s1);
    if (m > 5) {
      v = codeY(s1, 5);
      for (i32 k = 6; k <= m - 1; ++k) {
        if (codeY(s1, k) < v) {
          v = codeY(s1, k);
          if (codeY(s1, k + 1) > codeY(s1, k)) break;
        }
      }
    }
    promoteRuleCharacter(ink, v - codeY(s1, 1) > 2 ? 'h' : 'n');
  } else if (t == 0x4E94) {  // 五 in one stroke is 王
    promoteRuleCharacter(ink, 0x738B);
  } else if (isRuleKey(t, {0x5B51, 0x5B53})) {  // 孑, 孓: 子
    promoteRuleCharacter(ink, 0x5B50);
  } else if (isRuleKey(t, {0x53C8, 0x4E59, 0x3066, 0x30B3, 0x30A8, 0x30E6, 'Z', '2', 'z'})) {
    // D5: the list stays as ranked.
  } else {
    return false;
  }
  return true;
}

// --- Two-stroke stages ----------------------------------------------------------------------

bool JapaneseTwoStroke(HwrRuleInk *ink) {
  const u16 t = ink->top;
  const u8 *s1 = ink->s[0], *s2 = ink->s[1];
  if (isRuleKey(t, {0x308C, 0x308F, 0x5C0F, 0x5C71})) {
    // E1: the list stays as ranked.
  } else if (isRuleKey(t, {0x30E4, 0x3008})) {  // ヤ, 〈
    if (t == 0x3008 && (ink->sessionMask & kHiraganaBit) != 0) promoteRuleCharacter(ink, 0x304F);
    if (shapeCrossings(ink) > 1) promoteRuleCharacter(ink, 0x3084);
    else if (lastStepDy(s2) < lastStepDx(s2)) promoteRuleCharacter(ink, 0x30BB);
  } else if (t == 0x597D) {  // 好: ぬ
    promoteRuleCharacter(ink, 0x306C);
  } else if (isRuleKey(t, {0x30EA, 0x308A})) {  // リ, り against ソ
    const i32 dx1 = lastX(s1) - codeX(s1, 1);
    const i32 w2 = pointCodeX(rightmostPoint(s2)) - codeX(s2, 1);
    if (dx1 > w2 + 1 && codeX(s2, 1) - lastX(s1) >= 3 - w2) promoteRuleCharacter(ink, 0x30BD);
  } else if (isRuleKey(t, {0x516B, 0x30CF, 0x3044})) {  // 八, ハ, い
    const i32 s = codeX(s1, 1) + (lastX(s2) - codeX(s2, 1)) - lastX(s1);
    if (lastStepDy(s2) <= 0) promoteRuleCharacter(ink, 0x30EB);
    else if (s > 2) promoteRuleCharacter(ink, 0x516B);
    else if (s == 2) promoteRuleCharacter(ink, 0x3044);
    else promoteRuleCharacter(ink, lastStepDy(s1) > 0 && s < -3 ? 0x30BD : 0x3044);
  } else if (t == 0x30A2) {  // ア against ヤ and マ
    i32 k = 1;
    while (k <= s1[0] && codeX(s1, k) < codeX(s2, 1)) ++k;
    if (k > s1[0]) return true;
    if (codeY(s2, 1) <= codeY(s1, k)) promoteRuleCharacter(ink, 0x30E4);
    else if (EndsShallow(s2)) promoteRuleCharacter(ink, 0x30DE);
  } else if (isRuleKey(t, {0x30B1, 0x3051})) {  // ケ, け crossed twice: み
    if (shapeCrossings(ink) >= 2) promoteRuleCharacter(ink, 0x307F);
  } else if (t == '4') {
    if (shapeCrossings(ink) == 0 && (ink->sessionMask & 0x08266F80) != 0) demoteTopCandidate('4', ink->state);
  } else if (isRuleKey(t, {'Y', 'y'})) {  // strokes that do not meet: ソ
    bool meets = false;
    for (i32 i = 1; i <= s2[0] && !meets; ++i) meets = squaredGridDistance(s2[i], strokeCode(s1, s1[0])) <= 4;
    if (!meets) promoteRuleCharacter(ink, 0x30BD);
  } else if (t == 0x3061) {  // ち against す: the loop of す goes down, left, up and down
    HwrRawArcSpan span;
    if (!beginRawArcSpan(ink, 1, &span)) return true;
    const i32 length = rawSpanLength(&span);
    if (rawSpanMonotoneRun(&span, -1, 0) == 0) return true;
    const i32 left = rawSpanMonotoneRun(&span, 0, -1);
    if (length < 20 * left && rawSpanMonotoneRun(&span, 1, 0) != 0 && rawSpanMonotoneRun(&span, -1, 0) != 0)
      promoteRuleCharacter(ink, 0x3059);
  } else {
    return false;
  }
  return true;
}

// ヒ against セ: a first stroke starting left and ending without a turn to the right.
void KatakanaHiTest(HwrRuleInk *ink) {
  const u8 *s1 = ink->s[0];
  if (codeX(s1, 1) <= 7 && lastStepDx(s1) <= 0) promoteRuleCharacter(ink, 0x30BB);
}

// i and j written with their dot: the body's runs tell which of the two it is.
bool DottedLetter(HwrRuleInk *ink) {
  const u8 k = ink->kind;
  if (k != 'S' && k != 'H' && k != 'T') return false;
  HwrRawArcSpan a, b;
  if (!beginRawArcSpan(ink, 0, &a) || !beginRawArcSpan(ink, 1, &b)) return false;
  HwrRawArcSpan span = rawSpanLength(&a) > rawSpanLength(&b) ? a : b;
  const u16 d = candidateAt(ink, 1);
  bool chosen = false;
  if (d == 'i') {
    chosen = rawSpanMonotoneRun(&span, 1, 1) != 0 && rawSpanMonotoneRun(&span, -1, 0) != 0 &&
             rawSpanMonotoneRun(&span, 1, 1) != 0;
  } else if (d == 'j') {
    chosen = rawSpanMonotoneRun(&span, 1, 1) != 0 && rawSpanMonotoneRun(&span, -1, 0) != 0 &&
             rawSpanMonotoneRun(&span, 0, 1) == 0;
  }
  if (!chosen) return false;
  const u16 before = candidateAt(ink, 0);
  promoteRuleCharacter(ink, d);
  return candidateAt(ink, 0) != before;
}

bool TwoStroke(HwrRuleInk *ink) {
  const u16 t = ink->top;
  const u8 *s1 = ink->s[0], *s2 = ink->s[1];
  if (isRuleKey(t, {'i', 'j'}) && DottedLetter(ink)) return true;
  if (isRuleKey(t, {0x30A6, 0x30E9, 0x3046, ':', ';', 'i', 'j'})) {
    // F1 (and F10 when it chooses nothing): the list stays as ranked.
  } else if (isRuleKey(t, {'X', 'x', 0x30E1})) {  // the stroke starting further right falls steeper: メ
    const i32 dy1 = lastY(s1) - codeY(s1, 1), dy2 = lastY(s2) - codeY(s2, 1);
    const bool secondRight = codeX(s2, 1) >= codeX(s1, 1);
    if ((secondRight ? dy2 - dy1 : dy1 - dy2) > 4) promoteRuleCharacter(ink, 0x30E1);
  } else if (isRuleKey(t, {0x004A, 0x0054, 0x4E01, 0x30A4, 0x30CA})) {
    // F3: the list stays as ranked.
  } else if (isRuleKey(t, {'P', 'D', 'p', 'b'})) {
    const i32 dl = lastY(s1) - lastY(s2), df = codeY(s1, 1) - codeY(s2, 1);
    if (dl > 3 || dl < -3) {
      const i32 dx = lastX(s1) - lastX(s2);
      if (t == 'D' && dx <= 3 && dx >= -3) promoteRuleCharacter(ink, 'P');
    } else if (df > 3 || df < -3) {
      promoteRuleCharacter(ink, 'b');
    } else if (s2[0] <= 7) {
      promoteRuleCharacter(ink, 'D');
    } else {
      // Two bows in the second stroke make a B.
      bool bend = false;
      for (i32 k = 4; k <= s2[0] - 4 && !bend; ++k)
        bend = codeX(s2, k - 2) + codeX(s2, k + 2) - 2 * codeX(s2, k) > 2;
      promoteRuleCharacter(ink, bend ? 'B' : 'D');
    }
  } else if (isRuleKey(t, {'E', 'z'})) {
    if (ink->kind != 'S') return false;
    promoteRuleCharacter(ink, lastY(s2) - codeY(s2, 1) > 1 ? 'z' : 'E');
  } else if (isRuleKey(t, {0x5341, '+', 't'})) {  // 十 against ナ
    if (ink->kind != 'J') return false;
    if (t == 't') return true;
    const i32 s = 325 * codeX(s2, 1) - 550 * pointCodeX(rightmostPoint(s2)) + 470 * lastX(s2) +
                  609 * lastY(s1);
    if (s <= 4552) promoteRuleCharacter(ink, 0x30CA);
  } else if (isRuleKey(t, {'1', '!', 0x300D})) {
    if (codeY(s1, 2) < codeY(s1, 1)) promoteRuleCharacter(ink, '1');
    else promoteRuleCharacter(ink, lastX(s2) - codeX(s2, 1) > 2 ? 0x300D : '!');
  } else if (t == 0x300C) {  // 「 with a wide first stroke is a 5
    if (pointCodeX(rightmostPoint(s1)) - pointCodeX(leftmostPoint(s1)) >= 2) promoteRuleCharacter(ink, '5');
  } else if (isRuleKey(t, {'7', 0x30EF, 0x30AF})) {
    // F9: the list stays as ranked.
  } else if (isRuleKey(t, {0x51E0, 0x513F, 0x5200, 0x529B, 0x4E5D, 0x30AB})) {
    // F11: the list stays as ranked.
  } else if (isRuleKey(t, {0x5315, 0x4E03, 0x30D2})) {  // 匕, 七, ヒ
    if (t != 0x30D2) {
      const i32 h1 = pointCodeY(bottommostPoint(s1)) - pointCodeY(topmostPoint(s1));
      const i32 h2 = pointCodeY(bottommostPoint(s2)) - pointCodeY(topmostPoint(s2));
      const u8 *flat = h1 < h2 ? s1 : s2, *tall = h1 < h2 ? s2 : s1;
      if (pointCodeX(leftmostPoint(flat)) < pointCodeX(leftmostPoint(tall)) - 1) {
        promoteRuleCharacter(ink, 0x4E03);
        return true;
      }
      if ((ink->sessionMask & kKatakanaBit) == 0) {
        promoteRuleCharacter(ink, 0x5315);
        return true;
      }
      promoteRuleCharacter(ink, 0x30D2);
    }
    KatakanaHiTest(ink);
  } else if (isRuleKey(t, {0x53EF, 0x4E60})) {  // 可 against 习: the second stroke starts downwards
    promoteRuleCharacter(ink, StepDy(s2, 1, 2) >= StepDx(s2, 1, 2) ? 0x53EF : 0x4E60);
  } else if (isRuleKey(t, {0x5DE5, 0x30E6})) {  // 工, ユ
    if (codeY(s1, 1) - codeY(s1, 2) < codeX(s1, 2) - codeX(s1, 1)) promoteRuleCharacter(ink, 0x30E6);
    else promoteRuleCharacter(ink, lastX(s2) - codeX(s2, 1) > 8 ? 0x30E6 : '1');
  } else if (isRuleKey(t, {0x4E0B, 0x30F2, 0x30B9, 0x30CC})) {  // 下, ヲ, ス, ヌ
    if ((ink->sessionMask & kKatakanaBit) == 0) return true;
    demoteTopCandidate(0x4E0B, ink->state);
    demoteTopCandidate('7', ink->state);
    const u16 now = candidateAt(ink, 0);
    if ((now != 0x30CC && now != 0x30B9) || s1[0] < 3) return true;
    i32 k = 3;
    while (k <= s1[0] && codeY(s1, k) < codeY(s2, 1)) ++k;
    if (k > s1[0]) return true;
    promoteRuleCharacter(ink, codeX(s2, 1) >= codeX(s1, k) - 1 ? 0x30B9 : 0x30CC);
  } else {
    return false;
  }
  return true;
}

void ReadStrokeViews(HwrRuleInk *ink) {
  const VarnekBoundDatabase *db = &ink->state->db;
  const u8 *ring[HwrLastStrokeViews] = {};
  i32 count = 0;
  VarnekShapeReader reader;
  for (beginShapeReader(ink->shape->shape, &reader, db); reader.stroke != nullptr; nextShapeStroke(&reader, db)) {
    if (count < HwrStrokeViews) {
      ink->s[count] = reader.stroke;
      ink->readers[count] = reader;
    }
    ring[count % HwrLastStrokeViews] = reader.stroke;
    ++count;
  }
  for (i32 i = 0; i < HwrLastStrokeViews && i < count; ++i)
    ink->last[i] = ring[(count - 1 - i) % HwrLastStrokeViews];
}

}  // namespace

i32 applyConfusableRules(VarnekShapeRecord *shape, VarnekRecognizerState *state) {
  HwrRuleInk ink = {};
  ink.shape = shape;
  ink.state = state;
  ink.n = shape->strokeCount;
  ink.kind = state->db.kind;
  ink.databaseMask = state->db.categoryMask;
  ink.sessionMask = state->sessionCategoryMask;
  ink.top = currentCandidateList(state)->character[0];
  ReadStrokeViews(&ink);
  if (ink.s[0] == nullptr || ink.s[0][0] == 0) return 0;
  if (ink.n == 2 && (ink.s[1] == nullptr || ink.s[1][0] == 0)) return 0;

  if (ink.n == 1) {
    if ((ink.databaseMask & kPunctuationBits) != 0 && PunctuationStage(&ink)) return 0;
    if (ink.kind == 'S' && (ink.databaseMask & kSimplifiedBits) != 0 && SimplifiedOneStroke(&ink)) return 0;
    if (ink.kind == 'J' && JapaneseOneStroke(&ink)) return 0;
    if (OneStroke(&ink)) return 0;
  } else if (ink.n == 2) {
    if (ink.kind == 'J' && JapaneseTwoStroke(&ink)) return 0;
    if (TwoStroke(&ink)) return 0;
  }
  applyGeneralRules(&ink);
  return 0;
}
