// General-stage character rules of the confusable-character pass: the look-alikes of three
// and more strokes (and the tops the one- and two-stroke stages left), keyed by the top.
#include "confusable_rules.h"

namespace {

const u32 kHiraganaBit = 0x20000;
const u32 kKatakanaBit = 0x40000;
// Two bits, 0x4000 and 0x2000. The rule tests for a nonzero result, so either one is enough.
const u32 kJapaneseBits = 0x6000;

// Gives 0 for a missing view, so a test such as Count(s) == 2 also proves that the stroke is
// there.
i32 Count(const u8 *s) { return s != nullptr ? s[0] : 0; }
// Smaller y is higher and smaller x is further left. These coordinate helpers do no null check of
// their own; Present or Count does that for views that may be missing.
i32 TopY(const u8 *s) { return pointCodeY(topmostPoint(s)); }
i32 BottomY(const u8 *s) { return pointCodeY(bottommostPoint(s)); }
i32 LeftX(const u8 *s) { return pointCodeX(leftmostPoint(s)); }
i32 RightX(const u8 *s) { return pointCodeX(rightmostPoint(s)); }
i32 FirstX(const u8 *s) { return codeX(s, 1); }
i32 FirstY(const u8 *s) { return codeY(s, 1); }

// Every stroke view that the rule reads must be there.
bool Present(std::initializer_list<const u8 *> strokes) {
  // A view with no codes is refused like a missing one, because the rules go on to read its first
  // code.
  for (const u8 *s : strokes) {
    if (s == nullptr || s[0] == 0) return false;
  }
  return true;
}

// K and k, O and o against 0.
bool LetterRules(HwrRuleInk *ink) {
  const u16 t = ink->top;
  const i32 n = ink->n;
  const u8 *s1 = ink->s[0], *s2 = ink->s[1];
  if (isRuleKey(t, {'K', 'k'})) {
    if (n == 1) {
      promoteRuleString(ink, u"kK");
    } else if (n == 2) {
      if (!Present({s1, s2})) return true;
      const i32 f1 = FirstY(s1), e1 = lastY(s1), dy1 = e1 - f1;
      // Takes the higher of the stroke's two ends, not its topmost point.
      const i32 top2 = FirstY(s2) < lastY(s2) ? FirstY(s2) : lastY(s2);
      const i32 dy2 = lastY(s2) - FirstY(s2);
      // If the second stroke lies below the first one's end, a first stroke with little rise or
      // fall gives K. Otherwise a long drop of the second stroke gives K, or a start high on the
      // first: with the first running from y 2 to 12, a top at 5 passes (10 >= 9) and one at 6
      // fails (10 < 12).
      const bool upper = top2 > e1 ? (dy1 <= 3 && dy1 >= -3) : dy2 > 7 || dy1 >= 3 * (top2 - f1);
      promoteRuleString(ink, upper ? u"Kk" : u"kK");
    } else {
      placeCandidate(t == 'K' ? 'k' : 'K', 0, 1, ink->state);
    }
    // True means that the top belongs to this group, even if the list was left alone, and it keeps
    // the later groups from running.
    return true;
  }
  if (isRuleKey(t, {'O', 'o'})) {
    const VarnekShapeRecord *shape = ink->shape;
    const i32 width = shape->inkMaxX - shape->inkMinX, height = shape->inkMaxY - shape->inkMinY;
    // One stroke has to be more than twice as high as wide: at width 20, a height of 41 gives 0,
    // while 40 leaves the letter.
    if (n == 2 || (n == 1 && height > 2 * width)) promoteRuleCharacter(ink, '0');
    return true;
  }
  return false;
}

// Rules of Chinese characters written with many strokes.
bool HanRules(HwrRuleInk *ink) {
  const u16 t = ink->top;
  const i32 n = ink->n;
  const u8 *const *s = ink->s;
  const u8 *const *l = ink->last;
  if (t == 0x6A5F) {  // 機: 杆
    if (n == 7 && Present({l[0], l[2]}) && FirstY(l[0]) >= lastY(l[2])) promoteRuleCharacter(ink, 0x6746);
  } else if (isRuleKey(t, {0x7EAB, 0x7EA8})) {  // 纫, 纨
    if (n < 5 || Count(l[2]) < 4) return true;
    const u8 *s3 = l[2];
    const i32 m = s3[0];
    const u8 e = strokeCode(s3, m), p = strokeCode(s3, m - 1);
    if (pointCodeY(e) <= 8 || pointCodeY(p) <= 8) return true;
    // Looks at the stroke's last step. Rightward or straight up gives 纨; leftward gives 纫, but
    // only with exactly four codes. Other endings leave the ranking alone.
    if (pointCodeX(p) < pointCodeX(e) || (pointCodeX(p) == pointCodeX(e) && pointCodeY(e) < pointCodeY(p)))
      promoteRuleCharacter(ink, 0x7EA8);
    else if (pointCodeX(p) > pointCodeX(e) && m == 4)
      promoteRuleCharacter(ink, 0x7EAB);
  } else if (isRuleKey(t, {0x8F66, 0x5728})) {  // 车, 在
    if (n != 4 || !Present({s[2], s[3]}) || s[3][0] > 3) return true;
    const i32 dx3 = lastX(s[2]) - FirstX(s[2]), dy3 = lastY(s[2]) - FirstY(s[2]);
    // The two strokes may come in either order: v is the third if it falls further than it runs to
    // the right, otherwise the fourth, and h is the other one.
    const u8 *v = dx3 < dy3 ? s[2] : s[3], *h = dx3 < dy3 ? s[3] : s[2];
    // Doubling avoids halving the midpoint of h. The end of v must lie more than one unit below
    // it: with h level at y 10, an end at 12 gives 24 > 22 and puts 车 first, while 11 gives 22 and
    // does not.
    promoteRuleString(ink, 2 * lastY(v) > FirstY(h) + lastY(h) + 2 ? u"车在" : u"在车");
  } else if (isRuleKey(t, {0x6C40, 0x6C41, 0x8BA2, 0x8BA1, 0x8A02, 0x8A08})) {  // 汀汁 订计 訂計
    if (n < 4 || !Present({l[0], l[1]})) return true;
    if (l[0][0] < 2 || l[0][0] > 3 || l[1][0] < 2 || l[1][0] > 3) return true;
    u16 plain, crossed;  // 汀 订 訂, and 汁 计 計
    if (t == 0x6C40 || t == 0x6C41) plain = 0x6C40, crossed = 0x6C41;
    else if (t == 0x8BA2 || t == 0x8BA1) plain = 0x8BA2, crossed = 0x8BA1;
    else plain = 0x8A02, crossed = 0x8A08;
    // The higher top decides between the two forms. Both are promoted in either case, and the one
    // favoured by the strokes is promoted last.
    const bool crossedOnTop = TopY(l[0]) < TopY(l[1]);
    promoteRuleCharacter(ink, crossedOnTop ? plain : crossed);
    promoteRuleCharacter(ink, crossedOnTop ? crossed : plain);
  } else if (t == 0x8BCA) {  // 诊: 珍
    if (s[0][0] >= 5) promoteRuleCharacter(ink, 0x73CD);
  } else if (isRuleKey(t, {0x8C9D, 0x898B})) {  // 貝 見
    // A final step that goes down selects 貝; a level or rising one, or a missing stroke, selects
    // 見.
    promoteRuleCharacter(ink, Count(l[0]) > 0 && lastStepDy(l[0]) > 0 ? 0x8C9D : 0x898B);
  } else if (isRuleKey(t, {0x80B2, 0x97F3, 0x9AD8, 0x9999})) {  // 育 音 高 香
    if (n < 3) return true;
    // A first stroke of two codes running to the left is enough for 香. 育 needs the code counts of
    // the first four strokes to fit.
    if (s[0][0] == 2 && codeX(s[0], 1) > codeX(s[0], 2)) promoteRuleCharacter(ink, 0x9999);
    else if (n >= 4 && s[0][0] <= 2 && Count(s[1]) == 2 && Count(s[2]) >= 3 && Count(s[3]) == 2)
      promoteRuleCharacter(ink, 0x80B2);
  } else if (t == 0x958C) {  // 閌: 開
    if (Count(l[0]) == 2) promoteRuleCharacter(ink, 0x958B);
  } else if (isRuleKey(t, {0x95EE, 0x5411, 0x4F55})) {  // 问 向 何
    if (n < 3 || !Present({s[1], s[2]})) return true;
    const i32 m1 = s[0][0], m2 = s[1][0], m3 = s[2][0];
    const u16 ask = 0x95EE, toward = 0x5411, what = 0x4F55;
    // The code counts of the first two strokes choose the branch, and positions settle the rest.
    // Combinations without a branch, such as m1 = 2 with m2 = 3, keep the ranking.
    if (m1 == 3) {
      if (lastX(s[1]) <= 8) promoteRuleCharacter(ink, what);
      else if (m2 == 2 || m2 == 4) promoteRuleCharacter(ink, what);
      else if (m2 == 3) promoteRuleCharacter(ink, toward);
    } else if (m1 == 2 && m2 == 2) {
      if (codeY(s[0], 2) > 8) promoteRuleCharacter(ink, codeY(s[1], 2) <= 7 ? ask : what);
      else if (codeX(s[0], 1) <= codeX(s[0], 2)) promoteRuleCharacter(ink, ask);
      else if (m3 > 2) promoteRuleCharacter(ink, toward);
      else if (m3 == 2) promoteRuleCharacter(ink, what);
    } else if (m1 == 2 && m2 >= 4) {
      if (lastX(s[1]) > 6) promoteRuleCharacter(ink, toward);
    }
  } else if (t == 0x9091) {  // 邑: 色
    i32 highest = TopY(s[0]);
    if (n >= 2 && Count(s[1]) > 0 && TopY(s[1]) < highest) highest = TopY(s[1]);
    // 色 needs a first stroke that sets off to the left from the highest point of the first two
    // strokes.
    if (codeX(s[0], 2) < codeX(s[0], 1) && FirstY(s[0]) == highest) promoteRuleCharacter(ink, 0x8272);
  } else if (isRuleKey(t, {0x9CB4, 0x9CB7})) {  // 鲴 鲷: the last stroke reaches the bottom
    i32 lowest = -1, last = -1;
    VarnekShapeReader reader;
    // Walks the whole shape, so last ends as the bottom of the final stroke and lowest as that of
    // the deepest one. Being one unit short of the lowest still counts as reaching it.
    for (beginShapeReader(ink->shape->shape, &reader, &ink->state->db); reader.stroke != nullptr;
         nextShapeStroke(&reader, &ink->state->db)) {
      last = reader.stroke[0] > 0 ? BottomY(reader.stroke) : 0;
      if (last > lowest) lowest = last;
    }
    if (last + 1 >= lowest) promoteRuleCharacter(ink, 0x9CB4);
  } else if (t == 0x76E5) {  // 盥: 學
    if (n >= 2 && Count(l[0]) == 2 && Present({l[1]}) && BottomY(l[0]) < BottomY(l[1])) promoteRuleCharacter(ink, 0x5B78);
  } else if (isRuleKey(t, {0x754C, 0x6613})) {  // 界 易
    if ((n == 7 || n == 8) && Present({s[3], s[4]}) && codeX(s[3], 2) - codeX(s[3], 1) > codeY(s[3], 2) - codeY(s[3], 1) &&
        lastY(s[0]) <= FirstY(s[4]))
      promoteRuleCharacter(ink, 0x6613);
  } else if (isRuleKey(t, {0x76BF, 0x56DA, 0x56DB})) {  // 皿 囚 四
    if (n == 5 && Present({s[1], s[2], s[3], s[4]})) {
      // A fifth stroke that sticks out on both sides is the base line of 皿.
      if (FirstX(s[4]) < codeX(s[0], 2) && lastX(s[4]) > lastX(s[1])) {
        promoteRuleCharacter(ink, 0x76BF);
      } else {
        // Compares where the two inner strokes begin. A fourth stroke starting 3 to the right and
        // 1 down gives 四; 1 to the right and 3 down, or to the left, gives 囚.
        const i32 dx = FirstX(s[3]) - FirstX(s[2]), dy = FirstY(s[3]) - FirstY(s[2]);
        promoteRuleCharacter(ink, dx < 0 || dy > dx ? 0x56DA : 0x56DB);
      }
    } else if (t == 0x56DB && (n == 3 || n == 4)) {
      // Takes the last two strokes of a three- or four-stroke form: a closing stroke of two codes
      // after one of more than four gives 回.
      const u8 *a = n == 3 ? s[1] : s[2], *b = n == 3 ? s[2] : s[3];
      if (Count(b) == 2 && Count(a) > 4) promoteRuleCharacter(ink, 0x56DE);
    }
  } else if (isRuleKey(t, {0x7535, 0x7529})) {  // 电 甩
    if (n == 5 && Present({s[1], s[4]})) promoteRuleCharacter(ink, codeY(s[1], 2) > FirstY(s[4]) ? 0x7535 : 0x7529);
  } else if (isRuleKey(t, {0x7530, 0x7531, 0x7532, 0x7533})) {  // 田 由 甲 申
    if (n < 3 || n > 5) return true;
    const u8 *v = nullptr;
    i32 longest = 0;
    // Finds the upright as the stroke with the largest drop from start to end. The first stroke is
    // left out, and with five strokes the second as well; strokes that do not end lower than they
    // start cannot win.
    for (i32 i = n == 5 ? 2 : 1; i < n && i < HwrStrokeViews; ++i) {
      if (Count(s[i]) == 0) continue;
      const i32 drop = lastY(s[i]) - FirstY(s[i]);
      if (drop > longest) longest = drop, v = s[i];
    }
    if (v == nullptr) return true;
    // The upright must pass the first stroke's extent by more than one unit. With that stroke from
    // y 4 to 12, an upright from 2 to 12 is above but not below, so 由 is listed first.
    const bool above = FirstY(v) < TopY(s[0]) - 1, below = lastY(v) > BottomY(s[0]) + 1;
    promoteRuleString(ink, above ? (below ? u"申由甲田" : u"由田申甲") : (below ? u"甲田申由" : u"田由甲申"));
  } else if (t == 0x6E16) {  // 渖: 涌
    if (n < 8 || !Present({s[2], s[3]})) return true;
    // The stroke whose codes are counted is the third if it starts higher than the first,
    // otherwise the fourth.
    const u8 *counted = FirstY(s[2]) < FirstY(s[0]) ? s[2] : s[3];
    if (counted[0] >= 3) promoteRuleCharacter(ink, 0x6D8C);
  } else if (isRuleKey(t, {0x7279, 0x6301})) {  // 特 持
    promoteRuleCharacter(ink, s[0][0] >= 2 && codeX(s[0], 1) < codeX(s[0], 2) ? 0x6301 : 0x7279);
  } else if (isRuleKey(t, {0x725B, 0x5348})) {  // 牛 午
    if (n >= 4 && Present({s[1], s[2], s[3]})) {
      const i32 f2 = FirstY(s[1]), f3 = FirstY(s[2]), f4 = FirstY(s[3]);
      // A second stroke that starts no lower than the third and fourth gives 午; ties count for 午.
      promoteRuleCharacter(ink, f2 <= f3 && f2 <= f4 ? 0x5348 : 0x725B);
    } else if (t == 0x725B && n <= 3 && codeX(s[0], 2) >= codeX(s[0], 1) && codeX(s[0], 3) >= codeX(s[0], 1)) {
      promoteRuleCharacter(ink, 0x4E2D);
    }
  } else if (t == 0x6C49) {  // 汉: 漠 when it is ranked next
    // 漠 is only moved up from the next two ranks; it is not brought in when it is absent there.
    if (candidateAt(ink, 1) == 0x6F20 || candidateAt(ink, 2) == 0x6F20) promoteRuleCharacter(ink, 0x6F20);
  } else if (t == 0x6CEA) {  // 泪: 诅, 沮
    if (n < 4) return true;
    if (ink->shape->shapeFlags[2] != 0) {
      // This flag settles the matter before the stroke geometry for 沮 is looked at.
      promoteRuleCharacter(ink, 0x8BC5);
      return true;
    }
    if (n < 7) return true;
    i32 tall = 0, x1 = 0, x2 = 0;
    VarnekShapeReader reader;
    for (beginShapeReader(ink->shape->shape, &reader, &ink->state->db); reader.stroke != nullptr;
         nextShapeStroke(&reader, &ink->state->db)) {
      const u8 *st = reader.stroke;
      // Keeps strokes whose last step starts at y 5 or higher and ends below 9, that is, long
      // falls at the end.
      if (st[0] == 0 || codeY(st, st[0] - 1) > 5 || lastY(st) <= 9) continue;
      if (++tall == 1) x1 = lastX(st);
      else x2 = lastX(st);
    }
    // The count must be exactly two, since x2 is overwritten by later finds. The two-code stroke
    // then has to reach past both uprights, left of the first and right of the second.
    if (tall == 2 && Count(l[0]) == 2 && codeX(l[0], 1) < x1 && codeX(l[0], 2) > x2) promoteRuleCharacter(ink, 0x6CAE);
  } else if (isRuleKey(t, {0x6362, 0x633D})) {  // 换 挽
    VarnekShapeReader reader;
    lastStrokeReader(ink->shape->shape, &reader, ink->state);
    // Two codes or fewer in the final stroke give 换; a longer one, or no stroke, gives 挽.
    promoteRuleCharacter(ink, reader.stroke != nullptr && reader.stroke[0] <= 2 ? 0x6362 : 0x633D);
  } else if (t == 0x63A8) {  // 推: 堆
    if (s[0][0] >= 5 && s[0][0] <= 7 && countCurrentStrokeCrossings(&ink->readers[0], ink->state) == 1)
      promoteRuleCharacter(ink, 0x5806);
  } else if (isRuleKey(t, {0x5143, 0x65E0})) {  // 元 无
    promoteRuleCharacter(ink, shapeCrossings(ink) > 0 ? 0x65E0 : 0x5143);
  } else if (isRuleKey(t, {0x65E5, 0x66F0})) {  // 日 曰
    const VarnekShapeRecord *shape = ink->shape;
    const i32 width = shape->inkMaxX - shape->inkMinX, height = shape->inkMaxY - shape->inkMinY;
    // Equal width and height count as 曰 unless the character is a single stroke.
    promoteRuleCharacter(ink, n == 1 || height > width ? 0x65E5 : 0x66F0);
  } else if (isRuleKey(t, {0x6821, 0x59E3})) {  // 校 姣
    // The replacement keeps the left-hand part of the top: 校 becomes 桥 and 姣 becomes 娇.
    if (n >= 6 && Present({l[0], l[1]}) && l[0][0] <= 3 && l[1][0] <= 3 && FirstX(l[0]) >= FirstX(l[1]))
      promoteRuleCharacter(ink, t == 0x6821 ? 0x6865 : 0x5A07);
  } else if (isRuleKey(t, {0x5F71, 0x5F62})) {  // 影 形
    if (n == 7 && Present({s[3]})) promoteRuleCharacter(ink, lastY(s[0]) > FirstY(s[3]) ? 0x5F71 : 0x5F62);
  } else if (isRuleKey(t, {0x6237, 0x5C38, 0x5362})) {  // 户 尸 卢
    const u8 *s1 = s[0], *s2 = s[1];
    if (!Present({s2})) return true;
    const i32 m1 = s1[0], m2 = s2[0];
    if (n == 2 && m2 <= 3) {
      u16 pick;
      // The one-code case has to come first, because the next test reads the stroke's second code.
      if (m1 == 1) pick = 0x5C38;
      else if (codeX(s1, 2) < codeX(s1, 1)) pick = 0x6237;
      else if (m1 <= 5) pick = 0x5C38;
      else if (LeftX(s1) >= FirstX(s1) || pointCodeY(leftmostPoint(s1)) > FirstY(s2)) pick = 0x5C38;
      else pick = 0x6237;
      promoteRuleCharacter(ink, pick);
    } else if (n >= 3) {
      if (m1 == 2) {
        if (FirstX(s2) < FirstX(s1)) {
          if (m2 > 2) promoteRuleCharacter(ink, 0x6237);
        } else if (m2 > 4) {
          promoteRuleCharacter(ink, 0x5362);
        }
      } else if (m1 == 3 && codeX(s1, 2) <= codeX(s1, 1) && codeX(s1, 3) > codeX(s1, 1) && m2 > 3) {
        promoteRuleCharacter(ink, 0x5362);
      }
    }
  } else if (isRuleKey(t, {0x5C22, 0x5140})) {  // 尢 兀
    if (n != 3 || !Present({s[1]})) return true;
    const i32 y1 = FirstY(s[0]), yl = lastY(s[0]);
    // The limit is one unit above the middle of the first stroke. For a level stroke at y 8, a
    // second stroke starting at 6 gives 尢 and one starting at 7 gives 兀.
    promoteRuleCharacter(ink, FirstY(s[1]) < y1 - 1 - (y1 - yl) / 2 ? 0x5C22 : 0x5140);
  } else if (t == 0x5BB9) {  // 容: 客
    if (n == 9 && Count(s[4]) >= 3) promoteRuleCharacter(ink, 0x5BA2);
  } else if (isRuleKey(t, {0x53E8, 0x53FB})) {  // 叨 叻
    if (n < 3 || !Present({l[0], l[1]})) return true;
    const bool firstRight = lastX(l[0]) > lastX(l[1]);
    // Sorts the two strokes by where they end, so the writing order does not matter: a ends
    // further right, or is l[1] on a tie.
    const u8 *a = firstRight ? l[0] : l[1], *b = firstRight ? l[1] : l[0];
    // Compares the middle of a's first step with b's start. With that step level at y 5, b
    // starting at 5 gives 10 < 12 and 叨; b starting at 4 gives 10 < 10, which fails, and 叻.
    promoteRuleCharacter(ink, codeY(a, 1) + codeY(a, 2) < 2 * (FirstY(b) + 1) ? 0x53E8 : 0x53FB);
  } else if (isRuleKey(t, {0x5DF2, 0x5DF1, 0x5DF3})) {  // 已 己 巳
    const u16 already = 0x5DF2, self = 0x5DF1, snake = 0x5DF3;
    if (n == 2 && Present({s[1]})) {
      const i32 d = FirstY(s[1]) - FirstY(s[0]), e = BottomY(s[0]) - FirstY(s[1]);
      // d is how far the second stroke starts below the first, e how far the first reaches below
      // that start. d = 0 with e = 5 gives 巳, d = 4 with e = 1 gives 己, and d = 2 gives 已.
      promoteRuleCharacter(ink, d <= 1 && e > 1 ? snake : d > 2 && e <= 1 ? self : already);
    } else if (n == 3 && Present({s[1], s[2]})) {
      const i32 d = FirstY(s[2]) - FirstY(s[0]), g = FirstY(s[1]) - FirstY(s[2]);
      promoteRuleCharacter(ink, d <= 1 ? snake : g <= 0 || (g <= 1 && d > 3) ? self : already);
    }
  } else if (t == 0x4E0B) {  // 下 written as F
    if (n == 3 && Present({s[1], s[2]}) && FirstY(s[2]) >= lastY(s[2]) && codeX(s[1], 2) <= FirstX(s[0]) + 2)
      promoteRuleCharacter(ink, 'F');
  } else if (isRuleKey(t, {0x4E38, 0x51E1})) {  // 丸 凡
    if (n != 3 || !Present({s[1]})) return true;
    const i32 a = FirstX(s[0]), b = FirstX(s[1]);
    // The side on which the first stroke ends tells which of the two strokes it is, so the
    // comparison of starting points is swapped to suit both writing orders.
    promoteRuleCharacter(ink, (lastX(s[0]) <= 7 ? a > b + 1 : b > a + 1) ? 0x4E38 : 0x51E1);
  } else if (t == 0x535C) {  // 卜: ト
    promoteRuleCharacter(ink, 0x30C8);
  } else if (t == 0x53CB) {  // 友: 反
    if (n >= 2 && Present({s[1]}) && s[0][0] == 2 && BottomY(s[0]) <= FirstY(s[1])) promoteRuleCharacter(ink, 0x53CD);
  } else if (isRuleKey(t, {0x514D, 0x5151})) {  // 免 兑
    if (n < 7) return true;
    // Eight strokes give 免 whatever the geometry; the position test counts only for seven, or for
    // more than eight.
    promoteRuleCharacter(ink, n != 8 && lastY(l[2]) <= FirstY(l[1]) ? 0x5151 : 0x514D);
  } else if (t == 0x6324) {  // 挤: 挢
    if (n < 6 || !Present({l[0], l[1], l[2], l[3]}) || l[0][0] > 2 || l[1][0] > 2 || l[2][0] > 2) return true;
    const u8 p = strokeCode(l[3], l[3][0] - 1), e = strokeCode(l[3], l[3][0]), q = strokeCode(l[2], 1);
    // A cross product tells on which side of the last step p to e the point q lies, without a
    // division that would fail on a vertical step. For p (5, 5) and e (5, 9) the test holds when q
    // has x >= 5.
    if ((pointCodeY(q) - pointCodeY(p)) * (pointCodeX(e) - pointCodeX(p)) <=
        (pointCodeX(q) - pointCodeX(p)) * (pointCodeY(e) - pointCodeY(p)))
      promoteRuleCharacter(ink, 0x6322);
  } else if (isRuleKey(t, {0x53E4, 0x5360, 0x81EA, 0x95EB, 0x76EE, 0x4E14, 0x65E6, 0x77F3, 0x53F3, 0x6587,
                    0x4E91, 0x4E4B, 0x4E3B, 0x5F00, 0x4E93, 0x4E95, '#', 0x5E72, 0x4E8D, 0x4E8E, 0x5343,
                    0x58EB, 0x571F, 0x5DE5, 0x4E8C, 0x4E0A, 0x4E59, 'I', '=', 0x5929, 0x5927, 0x592B,
                    0x59B2, 0x4E08, 0x5408, 0x5168, 0x4F65, 0x4F1A, 0x4F58, 0x4F59, 0x4EEC, 0x4ED9,
                    0x4EC7, 0x4EC9, 0x5374, 0x52AB})) {
    // G3, G10, G17, G31, G36, G37 (its Chinese keys), G41, G43, G45, G47, G53: the list
    // stays as ranked.
  } else {
    return false;
  }
  // Also reached when a key matched but its conditions did not, so KanaRules is not tried for a
  // top that is listed here.
  return true;
}

// ば-row kana: a pair of close dots at the upper right marks the voiced form.
bool HasDakuten(const HwrRuleInk *ink) {
  bool marked[HwrStrokeViews] = {};
  for (i32 i = 0; i < HwrStrokeViews; ++i) {
    const u8 *st = ink->s[i];
    if (st == nullptr || st[0] == 0) continue;
    // The first stroke has to lie further into the corner than the later ones to count as a dot.
    const i32 minX = i == 0 ? 8 : 7, maxY = i == 0 ? 6 : 7;
    marked[i] = isDotStroke(st) && LeftX(st) >= minX && BottomY(st) <= maxY;
  }
  for (i32 i = 0; i + 1 < HwrStrokeViews; ++i) {
    // Only neighbouring strokes pair up: dots at views 1 and 3 with another stroke between them do
    // not count.
    if (marked[i] && marked[i + 1] && strokeExtremesClose(ink->s[i], ink->s[i + 1])) return true;
  }
  return false;
}

bool KanaRules(HwrRuleInk *ink) {
  const u16 t = ink->top;
  const i32 n = ink->n;
  const u8 *const *s = ink->s;
  const u32 mask = ink->sessionMask;
  if (t == 0x793A) {  // 示: ふ
    if (n == 3) promoteRuleCharacter(ink, 0x3075);
  } else if (isRuleKey(t, {0x30E2, 0x304D})) {  // モ き
    if (n != 3 || (t == 0x304D && s[0][0] == 2) || !Present({s[2]})) return true;
    // A crossing on the third stroke gives ま for both tops. Without one, only モ can change, to も,
    // when that stroke starts above the first.
    if (countCurrentStrokeCrossings(&ink->readers[2], ink->state) > 0) promoteRuleCharacter(ink, 0x307E);
    else if (t == 0x30E2 && FirstY(s[2]) < TopY(s[0])) promoteRuleCharacter(ink, 0x3082);
  } else if (isRuleKey(t, {0x624D, 0x30AA})) {  // 才 オ
    if (n == 3 && (mask & kKatakanaBit) != 0 && Present({s[1], s[2]}))
      promoteRuleString(ink, RightX(s[2]) > RightX(s[1]) ? u"才オ" : u"オ才");
  } else if (t == 0x30F1) {  // ヱ in two strokes
    if (n == 2) demoteTopCandidate(0x30F1, ink->state);
  } else if (isRuleKey(t, {0x30B1, 0x30B2})) {  // ケ ゲ
    // A third stroke starting above the second one's end points to the hiragana: け at three
    // strokes, げ at five.
    if (n >= 3 && Present({s[1], s[2]}) && FirstY(s[2]) < lastY(s[1])) {
      if (t == 0x30B1 && n == 3) promoteRuleCharacter(ink, 0x3051);
      if (t == 0x30B2 && n == 5) promoteRuleCharacter(ink, 0x3052);
    }
  } else if (t == 0x30C2) {  // ヂ
    // Doubled midpoint test: the third stroke may start at most one unit above the middle of the
    // second. With that level at y 6, a start at 5 gives -2 and passes, while 4 gives -4 and
    // fails.
    if (n == 5 && Present({s[1], s[2]}) && 2 * FirstY(s[2]) - FirstY(s[1]) - lastY(s[1]) >= -2) promoteRuleCharacter(ink, 0x30C7);
    else if (n == 4 && shapeCrossings(ink) == 0) promoteRuleCharacter(ink, 0x30B2);
  } else if (isRuleKey(t, {0x30C9, 0x30D0, 0x30D1})) {  // ド バ パ written as 心
    if ((mask & kKatakanaBit) != 0 && (mask & kJapaneseBits) != 0 && n == 4 && Count(s[1]) >= 3)
      promoteRuleCharacter(ink, 0x5FC3);
  } else if (t == 0x30BC) {  // ゼ
    if ((n == 3 || n == 4) && Present({s[1]}) && FirstY(s[1]) < FirstY(s[0]) && lastStepDx(s[0]) > 0 &&
        lastStepDy(s[0]) <= 0)
      promoteRuleCharacter(ink, n == 3 ? 0x30D4 : 0x30D3);
  } else if (t == 0x3012) {  // 〒
    if (n != 3 || !Present({s[1], s[2]})) return true;
    // With the second stroke level at y 6 this asks for 11 <= 2 * start, so the third stroke must
    // start at 6 or lower. Both 〒 and テ are then promoted, テ last.
    if (ink->kind == 'J' && (FirstY(s[1]) - 1) + lastY(s[1]) <= 2 * FirstY(s[2])) {
      promoteRuleCharacter(ink, 0x3012);
      promoteRuleCharacter(ink, 0x30C6);
    } else {
      promoteRuleCharacter(ink, thirdArcEndsInLeftHook(ink, s[2]) ? 0x4E8E : 0x5E72);
    }
  } else if (isRuleKey(t, {0x4E86, '3', 0x308D, '7', 0x305D, 0x308B})) {  // 了 3 ろ 7 そ る
    if (n == 1 && t != '7') {
      // For そ and る the stroke must end with a step to the left, or the list stays as it is.
      if ((t == 0x305D || t == 0x308B) && lastStepDx(s[0]) >= 0) return true;
      promoteRuleCharacter(ink, '3');
      promoteRuleCharacter(ink, 0x4E86);
      // The promotions are cumulative and ordered: 3, then 了, then ろ, the last only for kind J
      // with the hiragana bit set.
      if (ink->kind == 'J' && (mask & kHiraganaBit) != 0) promoteRuleCharacter(ink, 0x308D);
    } else if (n == 1) {
      if ((mask & kHiraganaBit) != 0 && lastStepDx(s[0]) > 0) promoteRuleCharacter(ink, 0x3066);
    } else if (n == 2 && t == 0x4E86 && lastStepDx(s[0]) > 0) {
      promoteRuleCharacter(ink, 0x4E01);
    }
  } else if (t >= 0x3070 && t <= 0x307D && (t - 0x3070) % 3 != 2) {  // ば ぱ … ぼ ぽ
    // The codes run in threes of voiced, half-voiced and plain, and the plain ones are excluded
    // above. For び, 0x3073, the remainder is 0; without the dots it gives way to 0x3074, ぴ, and
    // with them ぴ goes back to び.
    const bool voiced = (t - 0x3070) % 3 == 0, dots = HasDakuten(ink);
    if (voiced && !dots) promoteRuleCharacter(ink, (u16)(t + 1));
    else if (!voiced && dots) promoteRuleCharacter(ink, (u16)(t - 1));
  } else if (isRuleKey(t, {0x30AD, 0x30C6, 0x30C1, 'H', 0x3051, 0x3064, 0x3065, 0x30D5, 0x30D6})) {
    // G37 (its kana keys), G59, G62: the list stays as ranked.
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool applyGeneralRules(HwrRuleInk *ink) {
  // The first group that claims the top ends the chain, so a key listed in two groups is handled
  // by the earlier one. False means that no group knows the top.
  return LetterRules(ink) || HanRules(ink) || KanaRules(ink);
}
