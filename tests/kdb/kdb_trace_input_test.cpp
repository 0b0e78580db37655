// Trace input: short traces taken as taps, the point store and its overflow, trace symbols
// (ids, groups, pass-through keys, merging, multitap, a full buffer), a word traced through
// its keys, the anchor and debug queries and the auto-accept advice.
#include <string.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/lx5_core.h"
#include "kdb_trace_fixture.h"

namespace {

class KdbTraceInputTest : public KdbTraceTest {
 protected:
  LX5STATUS Trace(const Path &path, u16 *fk = nullptr, u8 lockIndex = 255) {
    u16 own = 0;
    return LX5KDB_ProcessTrace(kdb(), path.data(), (u32)path.size(), nullptr, lockIndex,
                               fk != nullptr ? fk : &own);
  }

  LX5STATUS Tap(u16 x, u16 y) {
    u16 fk = 0;
    return LX5KDB_ProcessTap(kdb(), x, y, 0, 255, &fk);
  }

  LX5STATUS Write(const std::vector<LX5KDBTracePoint> &points, f32 pathLength = 0.0f) {
    return _LX5KDB_WriteTraceSymbols(kdb(), points.data(), (u32)points.size(), 255, pathLength);
  }

  // The letter page with one more key of the given type right of "m" (id 26, 255..284).
  void StartWithKeyAfterM(u32 type, char16_t character) {
    host_.pages[{kKbd, 0}] = [=](LX5KDBInfo *k) {
      LX5STATUS s = LetterPage(kKbd)(k);
      if (s == 0) {
        s = LX5KDB_Load_AddKey(k, 0xFFFF, type, 255, 60, 284, 89, 1, (const u16 *)&character);
      }
      return s;
    };
    ASSERT_EQ(Init(kKbd), 0);
  }

  // Index of the first symbol with this trace id, -1 when none.
  int FirstOfTrace(u8 traceId) {
    for (u32 i = 0; i < buffer()->symbCount; ++i) {
      if (Symb(i).traceId == traceId) return (int)i;
    }
    return -1;
  }
};

// A straight stroke along the top row, from "w" to "t".
const Path kTopRow = {{40, 15}, {70, 15}, {100, 15}, {130, 15}};
// One along the middle row, from "s" to "h".
const Path kMiddleRow = {{50, 45}, {110, 45}, {170, 45}};

TEST_F(KdbTraceInputTest, ArgumentsAreChecked) {
  u16 fk = 0;
  EXPECT_EQ(LX5KDB_ProcessTrace(nullptr, kTopRow.data(), 4, nullptr, 255, &fk), 9);
  EXPECT_EQ(LX5KDB_ProcessTrace(kdb(), kTopRow.data(), 4, nullptr, 255, nullptr), 9);
  EXPECT_EQ(LX5KDB_ProcessTrace(kdb(), nullptr, 4, nullptr, 255, &fk), 9);
  const u32 uses = kdb()->workAreaUses;
  EXPECT_EQ(LX5KDB_ProcessTrace(kdb(), kTopRow.data(), 0, nullptr, 255, &fk), 0);
  EXPECT_EQ(kdb()->workAreaUses, uses);
  EXPECT_EQ(buffer()->symbCount, 0);
}

TEST_F(KdbTraceInputTest, ShortTraceIsATapAtTheCentreOfItsBox) {
  // The path is 3.2 units long, below a quarter of (30 + 30): a tap at (101, 40).
  ASSERT_EQ(Tap(101, 40), 0);
  const std::string tapped = Alts(Symb(0));
  ASSERT_EQ(LX5ClearAllSymbs(buffer()), 0);

  ASSERT_EQ(Trace(kTopRow), 0);
  const u32 stored = Store().pointCount;
  const u8 symbols = buffer()->symbCount;
  ASSERT_EQ(Trace({{100, 40}, {103, 41}}), 0);
  ASSERT_EQ(buffer()->symbCount, symbols + 1);
  EXPECT_EQ(Alts(Symb(symbols)), tapped);
  EXPECT_EQ(Symb(symbols).traceId, 0);
  EXPECT_EQ(Symb(symbols).tapX, 101);
  EXPECT_EQ(Store().pointCount, stored);
  EXPECT_EQ(buffer()->lastInputSource, 2u);

  // The anchors are those of the last trace of the input; a tap after it leaves none.
  u32 xy[128];
  u32 count = 99;
  EXPECT_EQ(_LX5KDB_GetLastTrace(kdb(), xy, 63, &count), 27);
  ASSERT_EQ(_LX5KDB_GetLastTrace(kdb(), xy, 64, &count), 0);
  EXPECT_EQ(count, 0u);
}

TEST_F(KdbTraceInputTest, ShortTraceOnAFunctionKeyGivesItsCharacter) {
  StartWithKeyAfterM(4, u'\b');
  u16 fk = 0;
  ASSERT_EQ(Trace({{268, 74}, {270, 75}}, &fk), 0);
  EXPECT_EQ(fk, u'\b');
  EXPECT_EQ(buffer()->symbCount, 0);
  EXPECT_EQ(buffer()->lastInputSource, 0u);
}

TEST_F(KdbTraceInputTest, TracesOfOneWordShareTheStore) {
  ASSERT_EQ(Trace(kTopRow), 0);
  const u32 first = Store().pointCount;
  ASSERT_EQ(first, 2u);  // the straight stroke keeps its two ends
  EXPECT_FLOAT_EQ(Store().points[0].x, 40.0f);
  EXPECT_FLOAT_EQ(Store().points[1].x, 130.0f);
  ASSERT_EQ(Trace(kMiddleRow), 0);
  EXPECT_EQ(Store().pointCount, first + 2);
  EXPECT_EQ(Store().countBeforeLatest, first);
  EXPECT_EQ(Store().overflow, 0);
  EXPECT_FLOAT_EQ(Store().points[first].y, 45.0f);

  const int one = FirstOfTrace(1);
  const int two = FirstOfTrace(2);
  ASSERT_EQ(one, 0);
  ASSERT_GT(two, 0);
  EXPECT_EQ(Symb(one).firstTracePoint, 0);
  EXPECT_EQ(Symb(two).firstTracePoint, first);
  EXPECT_EQ(Symb(one).keyGroup, 1);
  EXPECT_EQ(Symb(two).keyGroup, 2);
  EXPECT_EQ(Symb(buffer()->symbCount - 1).traceId, 2);
  EXPECT_EQ(buffer()->lastInputSource, 2u);

  // A new word typed first: its trace starts the store over.
  ASSERT_EQ(LX5ClearAllSymbs(buffer()), 0);
  ASSERT_EQ(Tap(15, 15), 0);
  ASSERT_EQ(Trace(kMiddleRow), 0);
  EXPECT_EQ(Store().pointCount, 2u);
  EXPECT_EQ(Store().countBeforeLatest, 0u);
  EXPECT_FLOAT_EQ(Store().points[0].y, 45.0f);
}

TEST_F(KdbTraceInputTest, FullStoreTakesWhatFitsAndSaysSo) {
  ASSERT_EQ(Trace(kTopRow), 0);
  Store().pointCount = 200;
  ASSERT_EQ(Trace(Zigzag(80)), LX5_ERR_FULL);
  EXPECT_EQ(Store().pointCount, 250u);
  EXPECT_EQ(Store().countBeforeLatest, 200u);
  EXPECT_EQ(Store().overflow, 1);
  EXPECT_EQ(Work().droppedPoints, 30u);
  // The first 50 of the 80 filtered points went in.
  EXPECT_FLOAT_EQ(Store().points[200].x, 10.0f);
  EXPECT_FLOAT_EQ(Store().points[249].x, 10.0f + 3 * 49);
  const int latest = FirstOfTrace(2);
  ASSERT_GE(latest, 0);
  EXPECT_EQ(Symb(latest).firstTracePoint, 200);
  EXPECT_EQ(buffer()->lastInputSource, 2u);
}

TEST_F(KdbTraceInputTest, TraceAfterAFullStoreWritesSymbolsWithoutPoints) {
  ASSERT_EQ(Trace(kTopRow), 0);
  Store().pointCount = 250;
  const u8 before = buffer()->symbCount;
  ASSERT_EQ(Trace(kMiddleRow), LX5_ERR_FULL);
  EXPECT_EQ(Store().pointCount, 250u);
  EXPECT_EQ(Store().overflow, 1);
  EXPECT_EQ(Work().droppedPoints, 2u);
  ASSERT_GT(buffer()->symbCount, before);
  EXPECT_EQ(Symb(before).firstTracePoint, 250);
}

TEST_F(KdbTraceInputTest, TraceStartingAboveTheKeyboardIsOrdinary) {
  // The keyboard lies from y = 100 down; the path starts 40 above it, at layout y -40.
  ASSERT_EQ(LX5KDB_SetKeyboardOffset(kdb(), 0, 100), 0);
  ASSERT_EQ(Trace({{45, 60}, {45, 115}, {105, 115}, {165, 115}}), 0);
  EXPECT_FLOAT_EQ(Store().points[0].y, -40.0f);
  ASSERT_GT(buffer()->symbCount, 0);

  // A point above the keyboard is entered at the keyboard's edge, not at a wrapped value.
  ASSERT_EQ(LX5ClearAllSymbs(buffer()), 0);
  ASSERT_EQ(Write({TracePoint(45, -40, kW, 1001)}), 0);
  ASSERT_EQ(buffer()->symbCount, 1);
  EXPECT_EQ(Symb(0).tapX, 45);
  EXPECT_EQ(Symb(0).tapY, 0);
  EXPECT_EQ(Symb(0).alts[0].lower[0], u'w');
}

TEST_F(KdbTraceInputTest, SymbolsOfATrace) {
  Store().countBeforeLatest = 17;
  // Anchors on "q" and "e", the path passing through "w" 500 thousandths of a key unit
  // from its core.
  ASSERT_EQ(Write({TracePoint(15, 15, kQ, 1001), TracePoint(45, 15, kW, 0, 500),
                   TracePoint(75, 15, kE, 1001)},
                  123.5f),
            0);
  ASSERT_EQ(buffer()->symbCount, 3);
  const LX5Symb &q = Symb(0), &w = Symb(1), &e = Symb(2);
  for (const LX5Symb *s : {&q, &w, &e}) {
    EXPECT_EQ(s->traceId, 1);
    EXPECT_EQ(s->keyGroup, 1);
  }
  // Only the trace's first symbol carries the path length and the store index.
  EXPECT_FLOAT_EQ(q.traceMeasure, 123.5f);
  EXPECT_EQ(q.firstTracePoint, 17);
  EXPECT_FLOAT_EQ(e.traceMeasure, 0.0f);
  EXPECT_EQ(e.firstTracePoint, 0);
  // Anchors keep their regional alternatives and a weight cut at 255.
  EXPECT_EQ(q.traceWeight, 255);
  EXPECT_EQ(q.inputMode, 1u);
  EXPECT_GT(q.altCount, 1);
  EXPECT_EQ(q.alts[0].lower[0], u'q');
  EXPECT_EQ(q.tapX, 15);
  // The pass-through key stands alone: 500 x 500 / 1,000,000 x 255 = 63.75.
  EXPECT_EQ(w.traceWeight, 0);
  EXPECT_EQ(w.inputMode, 0u);
  EXPECT_EQ(Alts(w), "w:254");
  EXPECT_EQ(w.alts[0].aux, 63);
  EXPECT_EQ(buffer()->reselReleasedNoKey, 0);
}

TEST_F(KdbTraceInputTest, GroupedPassThroughKeysJoinTheSymbolBefore) {
  ASSERT_EQ(Write({TracePoint(15, 15, kQ, 1001), TracePoint(45, 15, kW, 0),
                   TracePoint(75, 15, kE, 0, 0, 1)}),
            0);
  ASSERT_EQ(buffer()->symbCount, 2);
  EXPECT_EQ(Alts(Symb(1)), "w:254 e:254");
  // The record the merge freed is cleared like every freed record.
  const LX5Symb zero = {};
  EXPECT_EQ(memcmp(&buffer()->symbs[2], &zero, sizeof(zero)), 0);

  // A symbol that already holds 16 alternatives takes no more: the key stays a symbol.
  ASSERT_EQ(LX5ClearAllSymbs(buffer()), 0);
  ASSERT_EQ(Write({TracePoint(45, 15, kW, 0)}), 0);
  buffer()->symbs[0].altCount = 16;
  ASSERT_EQ(Write({TracePoint(75, 15, kE, 0, 0, 3)}), 0);
  EXPECT_EQ(buffer()->symbCount, 2);
}

TEST_F(KdbTraceInputTest, TraceIdsAreTheSmallestFree) {
  const std::vector<LX5KDBTracePoint> stroke = {TracePoint(15, 15, kQ, 1001),
                                                TracePoint(75, 15, kE, 1001)};
  ASSERT_EQ(Write(stroke), 0);
  ASSERT_EQ(Write(stroke), 0);
  ASSERT_EQ(Write(stroke), 0);
  EXPECT_EQ(Symb(0).traceId, 1);
  EXPECT_EQ(Symb(2).traceId, 2);
  EXPECT_EQ(Symb(4).traceId, 3);
  EXPECT_EQ(Symb(4).keyGroup, 3);
  // With the first trace deleted, its id is free again.
  ASSERT_EQ(LX5DeleteSymbs(buffer(), 0, 2), 0);
  ASSERT_EQ(Write(stroke), 0);
  EXPECT_EQ(Symb(4).traceId, 1);

  for (u8 i = 0; i < 6; ++i) buffer()->symbs[i].traceId = 0;
  for (u8 id = 1; id < 255; ++id) buffer()->symbs[id % 6].traceId = id;  // leaves 249..254
  EXPECT_EQ(_LX5KDB_NextTraceId(buffer()), 1);
}

// A request callback that uses the work area, as a nested trace or XML load would.
LX5STATUS ReuseWorkArea(LX5KDBInfo *kdb, LX5WordSymbInfo *, LX5KDB_Request *request) {
  if (request->type == LX5KDBRequestPage) ++kdb->workAreaUses;
  return 0;
}

TEST_F(KdbTraceInputTest, MultitapIsRestoredAfterATrace) {
  const std::vector<LX5KDBTracePoint> stroke = {TracePoint(15, 15, kQ, 1001),
                                                TracePoint(75, 15, kE, 1001)};
  ASSERT_EQ(LX5KDB_SetMultiTapMode(kdb(), 0, 0), 0);
  ASSERT_EQ(Write(stroke), 0);
  EXPECT_EQ(Symb(0).inputMode, 1u);  // ambiguous, with the neighbours of "q"
  EXPECT_GT(Symb(0).altCount, 1);
  EXPECT_EQ(kdb()->modeFlags & 3u, (u32)LX5KDBModeMultitap);

  // Also when a key press fails: a point off every key on a key the page lacks.
  EXPECT_EQ(Write({TracePoint(1000, 1000, 0xFFFF, 1001)}), LX5_ERR_RANGE);
  EXPECT_EQ(kdb()->modeFlags & 3u, (u32)LX5KDBModeMultitap);

  // And when the work area is reused meanwhile: a second keyboard makes every tap switch
  // pages, and the request callback reuses the area.
  host_.pages[{0x0701, 0}] = LetterPage(0x0701);
  ASSERT_EQ(LX5KDB_Init(kdb(), buffer(), kKbd, 0, 0x0701, 0, KdbHost::Load, ReuseWorkArea,
                        &host_),
            0);
  ASSERT_EQ(LX5KDB_SetMultiTapMode(kdb(), 0, 0), 0);
  ASSERT_EQ(LX5ClearAllSymbs(buffer()), 0);
  EXPECT_EQ(Write(stroke), LX5_ERR_TRACE_REPLACED);
  EXPECT_EQ(buffer()->symbCount, 1);  // the first symbol stays
  EXPECT_EQ(kdb()->modeFlags & 3u, (u32)LX5KDBModeMultitap);
}

TEST_F(KdbTraceInputTest, FullBufferEndsTheTraceWithStatus) {
  for (int i = 0; i < 63; ++i) ASSERT_EQ(Tap(15, 15), 0);
  ASSERT_EQ(Write({TracePoint(15, 15, kQ, 1001), TracePoint(45, 15, kW, 0),
                   TracePoint(75, 15, kE, 1001)}),
            LX5_ERR_FULL);
  EXPECT_EQ(buffer()->symbCount, 64);
  EXPECT_EQ(Symb(63).traceId, 1);
}

TEST_F(KdbTraceInputTest, AnchorsOfTheLastTraceInScreenUnits) {
  ASSERT_EQ(Write({TracePoint(15, 15, kQ, 1001)}), 0);
  ASSERT_EQ(Write({TracePoint(45, 45, kS, 1001), TracePoint(75, 15, kE, 0),
                   TracePoint(105, 15, kR, 1001)}),
            0);
  LX5Symb &last = buffer()->symbs[buffer()->symbCount - 1];
  last.tapX = LX5NoTapPos;  // as a key press leaves it: read from the key centre
  last.keyId = kR;
  ASSERT_EQ(LX5KDB_SetKeyboardSize(kdb(), 600, 180), 0);
  ASSERT_EQ(LX5KDB_SetKeyboardOffset(kdb(), 10, 20), 0);
  u32 xy[128];
  u32 count = 0;
  ASSERT_EQ(_LX5KDB_GetLastTrace(kdb(), xy, 64, &count), 0);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(xy[0], 45u * 2 + 10);
  EXPECT_EQ(xy[1], 45u * 2 + 20);
  EXPECT_EQ(xy[2], 104u * 2 + 10);  // "r" spans 90..119
  EXPECT_EQ(xy[3], 14u * 2 + 20);
}

TEST_F(KdbTraceInputTest, DebugPointsOfTheLatestTrace) {
  ASSERT_EQ(LX5KDB_SetKeyboardSize(kdb(), 600, 180), 0);
  ASSERT_EQ(LX5KDB_SetKeyboardOffset(kdb(), 10, 20), 0);
  Work().pointCount = 2;
  Work().points[0] = TracePoint(15.3f, 7.0f, kQ, 1001);
  Work().points[1] = TracePoint(-20.0f, 40.0f, kW, 0, 0, 4);
  LX5KDBTraceDbgPoint out[250];
  u32 count = 0;
  EXPECT_EQ(_LX5KDB_GetLastTraceDbg(kdb(), out, 249, &count), 27);
  ASSERT_EQ(_LX5KDB_GetLastTraceDbg(kdb(), out, 250, &count), 0);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(out[0].x, 41u);  // 15.3 x 2 + 10 + 0.5
  EXPECT_EQ(out[0].y, 34u);
  EXPECT_EQ(out[0].weight, 1001u);
  EXPECT_EQ(out[1].x, 0u);  // left of the screen's edge
  EXPECT_EQ(out[1].groupMarker, 4);
  // A work area that holds no trace (an XML load left it) reports no points.
  Work().pointCount = 251;
  EXPECT_EQ(_LX5KDB_GetLastTraceDbg(kdb(), out, 300, &count), 1);
}

TEST_F(KdbTraceInputTest, AutoAcceptAdvice) {
  const Path onLetter = kMiddleRow;
  const Path onTap = {{100, 40}, {102, 40}};
  const struct {
    const char *name;
    const char16_t *typed;  // explicit characters typed before
    Path path;
    u32 result;
    u8 answer;
  } cases[] = {
      {"after a letter", u"ab", onLetter, 1, 1},
      {"after a left parenthesis", u"(", onLetter, 1, 0},
      {"after a blank", u"a ", onLetter, 1, 0},
      {"after an at sign", u"a@", onLetter, 1, 0},
      {"a tap", u"ab", onTap, 0, 0},
      {"empty input", u"", onLetter, 0, 0},
      {"no points", u"ab", {}, 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(LX5ClearAllSymbs(buffer()), 0);
    buffer()->blanksRefused = 0;
    for (const char16_t *p = c.typed; *p != 0; ++p) {
      ASSERT_EQ(LX5AddExplicitSymb(buffer(), (u16)*p, 0, 0, 255), 0);
    }
    u8 answer = 7;
    EXPECT_EQ(LX5KDB_ShouldAutoAcceptBeforeTrace(kdb(), c.path.data(), (u32)c.path.size(),
                                                 &answer),
              c.result);
    EXPECT_EQ(answer, c.answer);
  }
  u8 answer = 7;
  EXPECT_EQ(LX5KDB_ShouldAutoAcceptBeforeTrace(kdb(), nullptr, 3, &answer), 0u);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(LX5KDB_ShouldAutoAcceptBeforeTrace(kdb(), onLetter.data(), 3, nullptr), 0u);
  // Input released by backspace with no key since: no advice.
  ASSERT_EQ(LX5AddExplicitSymb(buffer(), u'a', 0, 0, 255), 0);
  buffer()->reselReleasedNoKey = 1;
  EXPECT_EQ(LX5KDB_ShouldAutoAcceptBeforeTrace(kdb(), onLetter.data(), 3, &answer), 0u);
}

TEST_F(KdbTraceInputTest, NoAdviceForAPathFromAPunctuationKey) {
  StartWithKeyAfterM(1, u'.');
  ASSERT_EQ(Current().keys[26].kind, (u32)LX5SymbKindPunct);
  ASSERT_EQ(LX5AddExplicitSymb(buffer(), u'a', 0, 0, 255), 0);
  u8 answer = 7;
  EXPECT_EQ(LX5KDB_ShouldAutoAcceptBeforeTrace(kdb(), Path{{270, 75}, {150, 45}}.data(), 2,
                                               &answer),
            0u);
  EXPECT_EQ(answer, 0);
}

// Samples a few units apart along the straight lines between the given layout points.
Path Through(const std::vector<std::pair<f64, f64>> &corners, u32 stepsPerLine = 12) {
  Path path;
  for (size_t i = 0; i + 1 < corners.size(); ++i) {
    const auto &[x0, y0] = corners[i];
    const auto &[x1, y1] = corners[i + 1];
    for (u32 s = 0; s < stepsPerLine; ++s) {
      const f64 t = (f64)s / stepsPerLine;
      path.push_back({(u32)(x0 + t * (x1 - x0) + 0.5), (u32)(y0 + t * (y1 - y0) + 0.5)});
    }
  }
  path.push_back({(u32)corners.back().first, (u32)corners.back().second});
  return path;
}

TEST_F(KdbTraceInputTest, TraceThroughTheCentresOfAWordsKeys) {
  // "helo" on the letter page: the stroke starts on "h", turns on "e" and "l" and ends on
  // "o"; the keys passed on the way become pass-through symbols between them.
  ASSERT_EQ(LX5KDB_SetKeyboardSize(kdb(), 600, 180), 0);
  ASSERT_EQ(LX5KDB_SetKeyboardOffset(kdb(), 10, 20), 0);
  Path path = Through({{179, 44}, {74, 14}, {269, 44}, {254, 14}});
  for (LX5KDBTraceSample &sample : path) sample = {2 * sample.x + 10, 2 * sample.y + 20};
  ASSERT_EQ(Trace(path), 0);

  std::string anchors;
  std::string firsts;
  for (u32 i = 0; i < buffer()->symbCount; ++i) {
    const LX5Symb &symb = Symb(i);
    EXPECT_EQ(symb.traceId, 1);
    firsts += (char)symb.alts[0].lower[0];
    if (symb.traceWeight == 0) {
      for (u32 a = 0; a < symb.altCount; ++a) EXPECT_EQ(symb.alts[a].weight, 254);
      continue;
    }
    anchors += (char)symb.alts[0].lower[0];
    EXPECT_GT(symb.altCount, 1);  // with their neighbours
  }
  EXPECT_EQ(anchors, "helo");
  EXPECT_EQ(firsts.front(), 'h');
  EXPECT_EQ(firsts.back(), 'o');
  EXPECT_LT(buffer()->symbCount, 12);  // keys along the way are grouped
  // Somewhat below the 109 + 197 + 34 layout units through the centres: filtering cuts
  // the corners a little.
  EXPECT_GT(Symb(0).traceMeasure, 320.0f);
  EXPECT_LT(Symb(0).traceMeasure, 341.0f);

  // The anchors in screen units lie on their keys: "e" spans 60..89, "l" 255..284.
  u32 xy[128];
  u32 count = 0;
  ASSERT_EQ(_LX5KDB_GetLastTrace(kdb(), xy, 64, &count), 0);
  ASSERT_EQ(count, 4u);
  EXPECT_GE(xy[2], 2u * 60 + 10);
  EXPECT_LE(xy[2], 2u * 89 + 10);
  EXPECT_GE(xy[4], 2u * 255 + 10);
  EXPECT_LE(xy[4], 2u * 284 + 10);
}

// The same stroke sampled densely with a touch panel's noise of a sixth of the 30-unit key
// on every sample (fixed seed): it still reads as h, e, l, o with few keys between them,
// where the noise alone would turn every few samples into a corner or a key passed.
TEST_F(KdbTraceInputTest, ANoisyTraceReadsAsTheCleanOne) {
  Path path = Through({{179, 44}, {74, 14}, {269, 44}, {254, 14}}, 40);
  std::mt19937 random(72);
  std::normal_distribution<f64> noise(0.0, 4.5);
  for (LX5KDBTraceSample &sample : path) {
    sample.x = (u32)std::max(0.0, sample.x + noise(random) + 0.5);
    sample.y = (u32)std::max(0.0, sample.y + noise(random) + 0.5);
  }
  ASSERT_EQ(Trace(path), 0);
  std::string anchors;
  for (u32 i = 0; i < buffer()->symbCount; ++i) {
    if (Symb(i).traceWeight != 0) anchors += (char)Symb(i).alts[0].lower[0];
  }
  EXPECT_EQ(anchors, "helo");
  EXPECT_LT(buffer()->symbCount, 12);
}

}  // namespace
