// The view of a symbol's ink that the confusable-character rules share: its stroke views,
// the measures of coded strokes and raw arcs, and the entry of the general stage.
#ifndef KV4_HWR_CONFUSABLE_RULES_H
#define KV4_HWR_CONFUSABLE_RULES_H

#include <initializer_list>

#include "hwr_core.h"

enum { HwrStrokeViews = 7, HwrLastStrokeViews = 4 };

// What the rules read of the symbol under recognition. s[0] .. s[6] are S1 .. S7 and
// last[0] .. last[3] are L1 .. L4 (count byte first, null past the shape).
typedef struct HwrRuleInk {
  VarnekShapeRecord *shape;
  VarnekRecognizerState *state;
  const u8 *s[HwrStrokeViews];
  VarnekShapeReader readers[HwrStrokeViews];
  const u8 *last[HwrLastStrokeViews];
  i32 n;
  u8 kind;
  u32 databaseMask;
  u32 sessionMask;
  u16 top;
} HwrRuleInk;

// Code i (1-based, clamped into the stroke) of a coded stroke; its x and y.
inline u8 strokeCode(const u8 *stroke, i32 i) {
  const i32 m = stroke[0];
  if (i > m) i = m;
  if (i < 1) i = 1;
  return stroke[i];
}
inline i32 codeX(const u8 *stroke, i32 i) { return pointCodeX(strokeCode(stroke, i)); }
inline i32 codeY(const u8 *stroke, i32 i) { return pointCodeY(strokeCode(stroke, i)); }
inline i32 lastX(const u8 *stroke) { return codeX(stroke, stroke[0]); }
inline i32 lastY(const u8 *stroke) { return codeY(stroke, stroke[0]); }

// True when the top t is one of a rule's keys.
inline bool isRuleKey(u16 t, std::initializer_list<u16> keys) {
  for (u16 k : keys) {
    if (k == t) return true;
  }
  return false;
}

inline void promoteRuleCharacter(const HwrRuleInk *ink, u16 c) { promoteCandidate(c, ink->state); }
inline void promoteRuleString(const HwrRuleInk *ink, const char16_t *units) {
  promoteCandidateString((const u16 *)units, ink->state);
}
inline u16 candidateAt(const HwrRuleInk *ink, i32 i) {
  return currentCandidateList(ink->state)->character[i];
}
inline i32 shapeCrossings(const HwrRuleInk *ink) {
  return countWholeShapeCrossings(ink->shape->shape, ink->state);
}
// The last step of a stroke, from its second-last code (the first of a one-code stroke).
inline i32 lastStepDx(const u8 *s) { return lastX(s) - codeX(s, s[0] - 1); }
inline i32 lastStepDy(const u8 *s) { return lastY(s) - codeY(s, s[0] - 1); }

bool isDotStroke(const u8 *stroke);
bool strokeExtremesClose(const u8 *a, const u8 *b);
void lastStrokeReader(const u8 *shape, VarnekShapeReader *reader, VarnekRecognizerState *state);

// A stretch of one raw arc of the symbol, narrowed in place by the measures.
typedef struct HwrRawArcSpan {
  i32 pointCount;
  i32 first;
  i32 last;
  i32 length;
  const VarnekPoint *points;
} HwrRawArcSpan;

// The raw arcs of the symbol: false (span untouched) when it has fewer than i + 1.
bool beginRawArcSpan(const HwrRuleInk *ink, i32 i, HwrRawArcSpan *span);
i32 rawSpanLength(HwrRawArcSpan *span);
bool trimRawSpanHooks(HwrRawArcSpan *span);
i32 sharpestRawCorner(const HwrRawArcSpan *span);
i32 rawSpanSignedArea(const HwrRawArcSpan *span);
i32 rawSpanMonotoneRun(HwrRawArcSpan *span, i32 ydir, i32 xdir);
i32 rawPointExtents(i32 count, const VarnekPoint *points, i32 *maxX, i32 *minX, i32 *maxY,
                    i32 *minY);
bool thirdArcEndsInLeftHook(const HwrRuleInk *ink, const u8 *stroke);

// The general stage: true when a rule took the top character.
bool applyGeneralRules(HwrRuleInk *ink);

#endif
