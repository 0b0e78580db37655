// Shape distances and rescoring: mean offsets and move codes, the elastic band with its
// window, penalties, pruning and component alternatives, both stroke matchers, the first-pass
// rules and the second-pass size, position and rotation terms.
#include <algorithm>
#include <random>

#include "hwr/hwr_fixture.h"

namespace {

const u32 kNone = HwrNoMatchScore;

// A session over the small database, with the recognizer state at hand.
struct Distances : HwrTest {
  void SetUp() override { Begin(); }
  VarnekRecognizerState *state() { return session.state(); }
  u32 Elastic(CodedInput &input, const VarnekShapeRecord &prototype, i32 offset = 0, u32 bound = kNone,
              bool directions = false, bool penalties = false) {
    return elasticShapeDistance(&input.record, &prototype, offset, bound, directions, penalties, false,
                                state());
  }
  // A box 100 high and the ink 20 high at rows 40 .. 60 in it: a fifth of the box is
  // expected at the top, and the class's height.
  void InkInBox() {
    state()->boxesInUse[0] = {0, 0, 100, 100};
    state()->arcWork->inkBoxes[0] = {20, 40, 20, 10};
  }
};

// A hand-made prototype of a Chinese character.
struct Prototype : CodedInput {
  explicit Prototype(const Strokes &strokes, u16 character = 0x4E00) : CodedInput(strokes) {
    record.character = character;
    record.prototypeIndex = 1;
  }
};

const Strokes kBar = {{0x81, 0x84, 0x88, 0x8E}};

int StopOnSecondCall(void *calls) { return ++*(int *)calls >= 2; }

// The band over plain strokes as its rows are written, cell by cell in 32 bits: cells whose
// input code lies outside the input hold 9999, the last cell has 9999 for the cell beyond
// it, and after the fourth row the band gives up once its least cell exceeds
// bound (m + j + 1) / m / 2. With the strokes' starts given, a cell whose input point (not
// the first) starts a stroke takes the step across 40 dearer unless that point lies near the
// one before it, and the diagonal step 40 dearer unless the prototype code starts a stroke.
u32 BandAsWritten(const std::vector<u8> &input, const std::vector<u8> &prototype, i32 offset, u32 bound,
                  const std::vector<bool> *inputStarts = nullptr, const std::vector<bool> *prototypeStarts = nullptr) {
  const i32 n = (i32)input.size(), m = (i32)prototype.size(), d = n - m, shift = 4 - d / 2;
  auto cost = [&](i32 i, i32 j) { return (u32)gridDistanceAt((u32)input[i] - (u32)offset - prototype[j]); };
  u32 cells[9], old[9], sum = 0;
  for (i32 k = 0; k < 9; ++k) {
    const i32 i = k - shift;
    cells[k] = i < 0 || i >= n ? kNone : (sum += cost(i, 0));
  }
  for (i32 j = 1; j < m; ++j) {
    memcpy(old, cells, sizeof(old));
    for (i32 k = 0; k < 9; ++k) {
      const i32 i = j + k - shift;
      if (i < 0 || i >= n) {
        cells[k] = kNone;
        continue;
      }
      u32 diagonal = old[k], across = k > 0 ? cells[k - 1] : kNone;
      if (inputStarts != nullptr && k > 0 && i > 0 && (*inputStarts)[(size_t)i]) {
        if (squaredGridDistance(input[(size_t)i], input[(size_t)i - 1]) >= 3) across += 40;
        if (!(*prototypeStarts)[(size_t)j]) diagonal += 40;
      }
      cells[k] = std::min({diagonal, k < 8 ? old[k + 1] : kNone, across}) + cost(i, j);
    }
    if (j > 3 && *std::min_element(cells, cells + 9) > bound * (u32)(m + j + 1) / (u32)m / 2) return kNone;
  }
  return cells[shift + d];
}

bool SameList(const VarnekSymbolCandidateList &a, const VarnekSymbolCandidateList &b) {
  return memcmp(a.prototypeIndex, b.prototypeIndex, sizeof(a.prototypeIndex)) == 0 &&
         memcmp(a.score, b.score, sizeof(a.score)) == 0 &&
         memcmp(a.character, b.character, sizeof(a.character)) == 0;
}

}  // namespace

TEST(ShapeDistance, MeanOffsetsAndMoveCodes) {
  CodedInput a({{0x11, 0x33}}), b(Strokes{{0x55}}), none(Strokes{{}});
  EXPECT_EQ(meanOffsetCode(&a.record, &b.record), -3 + 16 * -3);
  EXPECT_EQ(meanOffsetCode(&b.record, &a.record), 3 + 16 * 3);
  // A shape without points has no mean: no offset rather than a division by zero.
  EXPECT_EQ(meanOffsetCode(&a.record, &none.record), 0);

  const struct {
    u8 to;
    u8 code;
  } moves[] = {
      {0x88, 0x22}, {0x89, 0x23}, {0x77, 0x31},  // within one cell: the centre's neighbours
      {0x28, 0x42}, {0x8E, 0x24}, {0xE8, 0x02}, {0x82, 0x20},  // up, right, down, left
      {0x49, 0x42}, {0x5A, 0x43}, {0x6B, 0x34},  // up and right: nearly vertical, steep, shallow
      {0xA5, 0x10}, {0xBA, 0x03},                // down and left shallow, down and right steep
  };
  for (const auto &m : moves) EXPECT_EQ(directionCode(0x88, m.to), m.code) << std::hex << (int)m.to;
}

TEST_F(Distances, TheElasticBandLooksOnlyWithinEightPoints) {
  Prototype four(kBar);
  CodedInput far({{0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D}});
  EXPECT_EQ(Elastic(far, four.record), kNone);
  EXPECT_EQ(far.record.layoutTag, 0);  // refused before anything was laid out
  CodedInput near({{0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C}});
  EXPECT_LT(Elastic(near, four.record), kNone);
  EXPECT_NE(near.record.layoutTag, 0);  // the input stays laid out for the next prototype
}

TEST_F(Distances, EqualShapesAreAtNoDistanceAndTheOffsetCentresThem) {
  Prototype bar(kBar);
  CodedInput same(kBar), lower({{0x92, 0x95, 0x99, 0x9F}});
  EXPECT_EQ(Elastic(same, bar.record), 0u);
  const i32 offset = meanOffsetCode(&lower.record, &bar.record);
  EXPECT_EQ(offset, 0x11);
  EXPECT_EQ(Elastic(lower, bar.record, offset), 0u);
  EXPECT_EQ(Elastic(lower, bar.record), 4 * 2u);
  // The moves of a shape do not change when it is moved.
  EXPECT_EQ(Elastic(lower, bar.record, 0, kNone, true), 0u);
}

TEST_F(Distances, AStrokeStartCostsMoreUnlessThePrototypeStartsOneThere) {
  Prototype one({{0x81, 0x84, 0x88, 0x8C}}), two({{0x81, 0x84}, {0x88, 0x8C}});
  CodedInput input({{0x81, 0x84}, {0x88, 0x8C}});
  EXPECT_EQ(Elastic(input, one.record), 0u);
  EXPECT_EQ(Elastic(input, one.record, 0, kNone, false, true), 40u);
  EXPECT_EQ(Elastic(input, two.record, 0, kNone, false, true), 0u);
  // A new stroke that begins next to where the last one ended is free.
  CodedInput joined({{0x81, 0x84}, {0x85, 0x8C}});
  EXPECT_EQ(Elastic(joined, two.record, 0, kNone, false, true), Elastic(joined, two.record));
}

TEST_F(Distances, TheBandGivesUpOnceItsCellsPassTheBound) {
  // Thirteen rows apart: 169 a point along the diagonal, 1014 in all.
  Prototype low({{0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6}});
  CodedInput high({{0x11, 0x12, 0x13, 0x14, 0x15, 0x16}});
  EXPECT_EQ(Elastic(high, low.record), 1014u);
  EXPECT_EQ(Elastic(high, low.record, 0, 1014), 1014u);
  EXPECT_EQ(Elastic(high, low.record, 0, 1013), kNone);
}

TEST_F(Distances, TheBandOverPlainStrokesGivesWhatItsRowsAsWrittenGive) {
  // Inputs and prototypes of plain strokes up to 120 codes, far apart and near, against
  // bounds that stop the band early or never, without stroke penalties (the first pass) and
  // with them, where any distance of 9999 or more is no match; and their moves.
  std::mt19937 random(71);
  auto below = [&](u32 n) { return (u32)(random() % n); };
  for (i32 trial = 0; trial < 3000; ++trial) {
    const i32 n = 1 + (i32)below(trial % 10 == 0 ? 120 : 40);
    const i32 lowest = std::max(1, n - 8), highest = std::min(120, n + 8);
    const i32 m = lowest + (i32)below((u32)(highest - lowest + 1));
    const bool near = trial % 2 == 0;
    std::vector<u8> codes[2];
    for (i32 s = 0; s < 2; ++s) {
      u8 code = (u8)below(256);
      for (i32 i = 0; i < (s == 0 ? n : m); ++i) {
        code = near ? (u8)((code + below(3) - 1 + 16 * (below(3) - 1)) & 0xFF) : (u8)below(256);
        codes[s].push_back(code);
      }
    }
    // Strokes of a few codes each, as written, and where they start.
    std::vector<bool> starts[2];
    auto strokes = [&](const std::vector<u8> &all, std::vector<bool> *start) {
      Strokes out;
      start->assign(all.size(), false);
      for (size_t i = 0; i < all.size();) {
        const size_t size = std::min(all.size() - i, (size_t)(1 + below(12)));
        out.emplace_back(all.begin() + (long)i, all.begin() + (long)(i + size));
        (*start)[i] = true;
        i += size;
      }
      return out;
    };
    CodedInput input(strokes(codes[0], &starts[0]));
    Prototype prototype(strokes(codes[1], &starts[1]));
    const i32 offset = (i32)below(273) - 136;
    const u32 bound = trial % 3 == 0 ? kNone : below(near ? 400 : 6000);
    for (bool penalties : {false, true}) {
      const u32 wanted = penalties ? BandAsWritten(codes[0], codes[1], offset, bound, &starts[0], &starts[1])
                                   : BandAsWritten(codes[0], codes[1], offset, bound);
      const u32 got = Elastic(input, prototype.record, offset, bound, false, penalties);
      EXPECT_EQ(std::min(got, kNone), std::min(wanted, kNone))
          << "n " << n << " m " << m << " trial " << trial << " penalties " << penalties;
    }
    // The moves between the codes with penalties, each move keeping the start flag of the
    // code it leaves: exactly, 9999 and beyond too, as the rescoring adds half of them.
    std::vector<u8> moves[2];
    std::vector<bool> moveStarts[2];
    for (i32 s = 0; s < 2; ++s) {
      for (size_t i = 0; i + 1 < codes[s].size(); ++i) {
        moves[s].push_back(directionCode(codes[s][i], codes[s][i + 1]));
        moveStarts[s].push_back(starts[s][i]);
      }
    }
    if (n > 1 && m > 1) {
      EXPECT_EQ(Elastic(input, prototype.record, offset, kNone, true, true),
                BandAsWritten(moves[0], moves[1], offset, kNone, &moveStarts[0], &moveStarts[1]))
          << "n " << n << " m " << m << " trial " << trial << " moves";
    }
  }
}

TEST_F(Distances, ASinglePointHasNoMoves) {
  Prototype dot(Strokes{{0x55}}), bar({{0x55, 0x58}});
  CodedInput input(Strokes{{0x88}});
  EXPECT_EQ(Elastic(input, dot.record, 0, kNone, true, true), 0u);
  EXPECT_EQ(Elastic(input, bar.record, 0, kNone, true, true), kNone);
  EXPECT_EQ(Elastic(input, dot.record), (u32)squaredGridDistance(0x88, 0x55));
  // A prototype without a shape matches nothing.
  VarnekShapeRecord empty = {};
  EXPECT_EQ(Elastic(input, empty), kNone);
}

TEST(ShapeDistance, AComponentScoresAsItsBetterAlternative) {
  // Prototype 2 is 十 with the component {vertical | horizontal}; 5 and 6 spell each
  // alternative out.
  kv4hdb::Database db = SmallDatabase();
  db.prototypes.push_back(Proto(0x5341, 0, {Codes({0x81, 0x8E}), Codes({0x18, 0x88, 0xF8})}));
  db.prototypes.push_back(Proto(0x5341, 0, {Codes({0x81, 0x8E}), Codes({0x81, 0x88, 0x8F})}));
  ExactImage image(Build(db));
  HostSettings host(image);
  HwrSession session;
  ASSERT_EQ(varnekCJKBeginSession(session.s(), host.get(), nullptr), 0);
  VarnekRecognizerState *state = session.state();
  VarnekShapeRecord component = {}, vertical = {}, horizontal = {};
  loadPrototype(state, &component, 2);
  loadPrototype(state, &vertical, 5);
  loadPrototype(state, &horizontal, 6);
  ASSERT_EQ(component.pointCount, 5);
  const Strokes inputs[] = {{{0x81, 0x8E}, {0x28, 0x88, 0xE8}}, {{0x81, 0x8E}, {0x82, 0x89, 0x8E}},
                            {{0x81, 0x8D}, {0x81, 0x98, 0x8F}}};
  for (const Strokes &strokes : inputs) {
    CodedInput input(strokes);
    for (bool directions : {false, true}) {
      for (bool penalties : {false, true}) {
        auto distance = [&](const VarnekShapeRecord &p) {
          return elasticShapeDistance(&input.record, &p, 0, kNone, directions, penalties, false, state);
        };
        const u32 a = distance(vertical), b = distance(horizontal);
        EXPECT_EQ(distance(component), a < b ? a : b) << directions << penalties;
        EXPECT_NE(a, b);
      }
    }
  }
}

TEST(StrokeMatch, InWritingOrder) {
  Prototype cross({{0x81, 0x8E}, {0x18, 0xE8}});
  CodedInput same({{0x81, 0x8E}, {0x18, 0xE8}}), one({{0x81, 0x8E}}), none({});
  EXPECT_EQ(matchStrokesInOrder(&same.record, &cross.record, 0, false, nullptr), 0u);
  EXPECT_EQ(matchStrokesInOrder(&one.record, &cross.record, 0, false, nullptr), kNone);
  EXPECT_EQ(matchStrokesInOrder(&none.record, &none.record, 0, false, nullptr), 0u);
  // Each stroke pair adds its cost: two codes one column off.
  CodedInput shifted({{0x81, 0x8E}, {0x19, 0xE9}});
  EXPECT_EQ(matchStrokesInOrder(&shifted.record, &cross.record, 0, false, nullptr), 2u);
}

TEST(StrokeMatch, InWritingOrderWithABoundGivesTheSumBelowItAndNoMatchFromIt) {
  // Random strokes of a few codes, refused pairs (one stroke far longer than the other)
  // among them, against bounds below, at and above the sum.
  std::mt19937 random(113);
  auto below = [&](u32 n) { return (u32)(random() % n); };
  for (i32 trial = 0; trial < 2000; ++trial) {
    const i32 strokes = 1 + (i32)below(6);
    Strokes shapes[2];
    for (Strokes &shape : shapes) {
      for (i32 k = 0; k < strokes; ++k) {
        std::vector<u8> stroke(1 + below(trial % 7 == 0 ? 16 : 5));
        for (u8 &code : stroke) code = (u8)below(256);
        shape.push_back(stroke);
      }
    }
    CodedInput input(shapes[0]);
    Prototype prototype(shapes[1]);
    const i32 offset = (i32)below(33) - 16;
    const u32 sum = matchStrokesInOrder(&input.record, &prototype.record, offset, false, nullptr);
    for (u32 bound : {sum / 2, sum, sum + 1, below(2 * sum + 2), kNone}) {
      const u32 wanted = bound < kNone && sum >= bound ? kNone : sum;
      EXPECT_EQ(matchStrokesInOrder(&input.record, &prototype.record, offset, false, nullptr, bound), wanted)
          << "trial " << trial << " bound " << bound;
    }
  }
}

TEST(StrokeMatch, InAnyOrderWithOneInputStrokeForSeveral) {
  Prototype cross({{0x81, 0x8E}, {0x18, 0xE8}});
  CodedInput reversed({{0x18, 0xE8}, {0x81, 0x8E}});
  u8 order[55] = {};
  EXPECT_EQ(matchStrokesAnyOrder(&reversed.record, 2, &cross.record, 0, kNone, order, false, nullptr), 0u);
  EXPECT_EQ(order[0], 2);
  EXPECT_EQ(order[1], 1);

  // One input stroke drawn through both prototype strokes.
  Prototype halves({{0x81, 0x84}, {0x88, 0x8C}});
  CodedInput whole({{0x81, 0x84, 0x88, 0x8C}});
  EXPECT_EQ(matchStrokesAnyOrder(&whole.record, 1, &halves.record, 0, kNone, order, false, nullptr), 0u);
  EXPECT_EQ(order[0], 1);
  EXPECT_EQ(order[1], 1);

  // The best prefix after the first prototype stroke costs 1: a bound below it ends the match.
  CodedInput off({{0x18, 0xE9}, {0x81, 0x8F}});
  EXPECT_EQ(matchStrokesAnyOrder(&off.record, 2, &cross.record, 0, kNone, order, false, nullptr), 2u);
  EXPECT_EQ(matchStrokesAnyOrder(&off.record, 2, &cross.record, 0, 1, order, false, nullptr), 2u);
  EXPECT_EQ(matchStrokesAnyOrder(&off.record, 2, &cross.record, 0, 0, order, false, nullptr), kNone);
  EXPECT_EQ(matchStrokesAnyOrder(&off.record, 64, &cross.record, 0, kNone, order, false, nullptr), kNone);
}

TEST_F(Distances, TheFirstPassPenalisesStrokesOutOfOrderAndExtraPoints) {
  Prototype cross({{0x81, 0x8E}, {0x18, 0xE8}}, 0x5341);
  CodedInput inOrder({{0x81, 0x8E}, {0x18, 0xE8}}), reversed({{0x18, 0xE8}, {0x81, 0x8E}});
  EXPECT_EQ(scorePrototype(&inOrder.record, &cross.record, kNone, state()), 0u);
  // The first prototype stroke is not input stroke 1 (20), and the second steps back (20).
  EXPECT_EQ(scorePrototype(&reversed.record, &cross.record, kNone, state()), 40u);

  // One input stroke more than the prototype has: 20, and 8 for each extra point, which
  // a limit of 28 or less leaves no room for.
  Prototype bar(kBar);
  CodedInput barAndDot({{0x81, 0x84, 0x88, 0x8E}, {0x22}});
  const u32 score = scorePrototype(&barAndDot.record, &bar.record, kNone, state());
  EXPECT_GE(score, 28u);
  EXPECT_LT(score, kNone);
  EXPECT_EQ(scorePrototype(&barAndDot.record, &bar.record, 28, state()), kNone);
  // A prototype without points is never scored (and divides nothing by zero).
  VarnekShapeRecord empty = {};
  empty.character = 0x4E00;
  EXPECT_EQ(scorePrototype(&barAndDot.record, &empty, kNone, state()), kNone);
}

TEST_F(Distances, TheSecondPassAddsThePositionAndSizeInTheBox) {
  VarnekRecognizerState *s = state();
  VarnekArcWorkArea *work = s->arcWork;
  Prototype bar(kBar);
  CodedInput input(kBar);
  InkInBox();
  const struct {
    u32 boxClass;
    u16 attribute;
    u32 prototypeIndex;
    u32 score;
  } cases[] = {
      {0, 0, 1, 2304 * 100 / 4},            // 48 away, size as expected: 48^2
      {2, 0, 1, (2304 + 32) * 100 / 4},     // 10 high expected: + (10^2 * 64 / 20^2) * 2
      {2, 0x20, 1, 2304 * 100 / 4},         // a small mark written small has no size term
      {7, 0, 1, 0},                         // a class without an extent
      {0, 0, HwrPrototypeIndexLimit + 2, 0},  // a user allograph
  };
  for (const auto &c : cases) {
    bar.record.boxClass = c.boxClass;
    bar.record.styleFlags = c.attribute;
    bar.record.prototypeIndex = c.prototypeIndex;
    EXPECT_EQ(rescoreCandidate(&input.record, &bar.record, s), c.score) << c.boxClass;
  }
  // Written large (the input's ink half the box across), a small mark has the size term of
  // any character: a long line is no small mark.
  input.record.inkMinX = 20, input.record.inkMaxX = 70;
  bar.record.boxClass = 2;
  bar.record.styleFlags = 0x20;
  bar.record.prototypeIndex = 1;
  EXPECT_EQ(rescoreCandidate(&input.record, &bar.record, s), (2304 + 32) * 100 / 4u);
  input.record.inkMinX = input.record.inkMaxX = 0;
  bar.record.boxClass = 0;
  bar.record.styleFlags = 0;
  bar.record.prototypeIndex = 1;
  work->inkBoxes[0] = {-5, 40, 20, 10};  // ink outside the box
  EXPECT_EQ(rescoreCandidate(&input.record, &bar.record, s), 0u);
  // A box too low for a fifth of it to be a size leaves the term at 0.
  work->inkBoxes[0] = {0, 0, 2, 2};
  s->boxesInUse[0] = {0, 0, 3, 100};
  EXPECT_EQ(rescoreCandidate(&input.record, &bar.record, s), 0u);
  // A large box: the squared size difference passes 32 bits before it is divided.
  work->inkBoxes[0] = {0, 0, 30000, 100};
  s->boxesInUse[0] = {0, 0, 30000, 30000};
  EXPECT_EQ(rescoreCandidate(&input.record, &bar.record, s), (2304 + 2048) * 100 / 4u);
}

TEST_F(Distances, SmallMarksCountATenthOfTheirDistance) {
  VarnekRecognizerState *s = state();
  s->boxesInUse[0] = {0, 0, 0, 0};  // no position term
  Prototype mark({{0x81, 0x84, 0x88, 0x8B}});
  CodedInput input(kBar);
  const u32 plain = rescoreCandidate(&input.record, &mark.record, s);
  ASSERT_GT(plain, 0u);
  mark.record.styleFlags = HwrSmallMark;
  // The input's ink is tiny (no extent at all): a tenth of the distance.
  EXPECT_EQ(rescoreCandidate(&input.record, &mark.record, s), plain / 25 / 10 * 25);
  input.record.inkMaxX = 200;
  EXPECT_EQ(rescoreCandidate(&input.record, &mark.record, s), plain);
}

TEST_F(Distances, WritingTurnedFromThePrototypesAngleCostsPerMille) {
  VarnekRecognizerState *s = state();
  VarnekArcWorkArea *work = s->arcWork;
  Prototype bar(kBar);
  CodedInput input(kBar);
  InkInBox();
  const u32 upright = rescoreCandidate(&input.record, &bar.record, s);
  ASSERT_EQ(upright, 57600u);
  work->rotationMeasures[0] = 100;
  s->rotationLimit = 180;
  EXPECT_EQ(rescoreCandidate(&input.record, &bar.record, s), upright + upright * 888 / 1000);
  // Beyond the limit: 8,000,000 / score per mille.
  s->rotationLimit = 90;
  EXPECT_EQ(rescoreCandidate(&input.record, &bar.record, s), upright + upright * (8000000 / upright) / 1000);
  // A score below 20 grows by a fiftieth of the weight instead.
  s->boxesInUse[0] = {0, 0, 0, 0};
  EXPECT_EQ(rescoreCandidate(&input.record, &bar.record, s), 400000u / 50);
  s->rotationLimit = 180;
  EXPECT_EQ(rescoreCandidate(&input.record, &bar.record, s), 888u / 50);
  work->rotationMeasures[0] = 12;
  EXPECT_EQ(rescoreCandidate(&input.record, &bar.record, s), 0u);
}

TEST_F(Distances, ARawStyleDotSmallInItsBoxIsNotComparedByItsMoves) {
  VarnekRecognizerState *s = state();
  CodedInput dot(Strokes{{0x88}}, HwrRawStyle);
  Prototype prototype(Strokes{{0x88}}, '.');
  prototype.record.styleFlags = HwrRawStyle;
  dot.record.layoutTag = 77;
  rescoreCandidate(&dot.record, &prototype.record, s);
  EXPECT_EQ(dot.record.layoutTag, 77);  // the elastic distance never laid it out
  dot.record.inkMaxX = dot.record.inkMaxY = 100;  // wide in the 480 x 300 box
  rescoreCandidate(&dot.record, &prototype.record, s);
  EXPECT_EQ(dot.record.layoutTag, 0);
  // Different stroke counts do not match in the raw style.
  CodedInput two({{0x88}, {0x99}}, HwrRawStyle);
  s->boxesInUse[0] = {0, 0, 0, 0};
  EXPECT_EQ(rescoreCandidate(&two.record, &prototype.record, s), kNone * 100 / 2);
}

TEST_F(Distances, AnInterruptedRescoringLeavesTheListAsItWas) {
  VarnekRecognizerState *s = state();
  VarnekSymbolCandidateList &list = s->symbolCandidates[0];
  clearSymbolCandidates(&list);
  for (i32 i = 0; i < 7; ++i) insertRankedCandidate(&list, (u16)(0x4E00 + i), i % 5, (u32)(10 * i), s);
  const VarnekSymbolCandidateList before = list;
  int calls = 0;
  const VarnekInterrupt stop = {StopOnSecondCall, &calls};
  s->interrupt = &stop;
  CodedInput input(kBar);
  EXPECT_EQ(rescoreCandidateList(&input.record, s), 123);
  EXPECT_EQ(calls, 2);  // after the first and the sixth rescoring
  EXPECT_TRUE(SameList(before, list));
  s->interrupt = nullptr;
  EXPECT_EQ(rescoreCandidateList(&input.record, s), 0);
  EXPECT_FALSE(SameList(before, list));
}
