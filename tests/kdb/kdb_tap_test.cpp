// Taps: the candidate ranking and weights, snapping, function keys, points outside the
// keyboard, trace directions, the key at a point and the key positions.
#include <string>
#include <vector>

#include "kdb/lx5_kdb_input_int.h"
#include "kdb_input_fixture.h"

namespace {

const u32 kKbd = 0x0700;

class KdbTapTest : public KdbTest {
 protected:
  void Start(PageWriter page) {
    host_.pages[{kKbd, 0}] = page;
    ASSERT_EQ(Init(kKbd), 0);
  }

  LX5STATUS Tap(u16 x, u16 y, u16 *fk = nullptr) {
    u16 own = 0;
    return LX5KDB_ProcessTap(kdb(), x, y, 0, 255, fk != nullptr ? fk : &own);
  }

  const LX5Symb &Symb(u32 i) { return buffer()->symbs[i]; }
};

// Two keys side by side: "a" 45 wide, "b" 10 wide. The tap box comes out 60 wide.
LX5STATUS TwoKeys(LX5KDBInfo *k) {
  LX5STATUS s = LX5KDB_Load_SetProperties(k, 3, 0, 0x00, 0x07, 100, 40, 1);
  if (s == 0) s = LX5KDB_Load_AddKey(k, 0xFFFF, 0, 10, 0, 54, 39, 1, (const u16 *)u"a");
  if (s == 0) s = LX5KDB_Load_AddKey(k, 0xFFFF, 0, 55, 0, 64, 39, 1, (const u16 *)u"b");
  return s;
}

TEST_F(KdbTapTest, WorkedCaseOfTwoKeysAndTheRemainder) {
  Start(TwoKeys);
  ASSERT_EQ(Current().tapBoxWidth, 60u);
  // A box of 60 x 20 = 1,200 round (35, 20) shares 900 with "a" and 200 with "b"; 100
  // lie beside both: probabilities 0.75, 1/6 and the remainder 1/12.
  kdb()->currentPage->tapBoxHeight = 20;
  ASSERT_GT(200u, Current().minOverlap);
  ASSERT_EQ(Tap(35, 20), 0);
  ASSERT_EQ(buffer()->symbCount, 1);
  const LX5Symb &s = Symb(0);
  EXPECT_EQ(Alts(s), "a:191 b:43");
  EXPECT_EQ(s.inputMode, 1u);
  EXPECT_EQ(s.tapX, 35);
  EXPECT_EQ(s.tapY, 20);
  EXPECT_EQ(s.keyId, 0xFFFF);
  EXPECT_EQ(s.kdbNumber, kKbd);
  EXPECT_EQ(buffer()->lastInputSource, 2u);
  EXPECT_EQ(kdb()->lastPress.kind, 0);
  EXPECT_EQ(kdb()->lastPress.keyIdOrTapX, 35);
  EXPECT_EQ(kdb()->lastPress.tapY, 20);

  // In discrete mode only the best key stays.
  ASSERT_EQ(LX5KDB_SetDiscreteMode(kdb()), 0);
  ASSERT_EQ(Tap(35, 20), 0);
  EXPECT_EQ(Alts(Symb(1)), "a:191");
  EXPECT_EQ(Symb(1).inputMode, 0u);
}

// A key of a hand-laid page: characters, type and box.
struct LaidKey {
  const char16_t *chars;
  u32 type;
  u16 left, top, right, bottom;
};

// A page of the given keys, hit boxes equal to the boxes (touch factor 1).
PageWriter LaidPage(u16 width, u16 height, std::vector<LaidKey> keys) {
  return [=](LX5KDBInfo *k) {
    LX5STATUS s = LX5KDB_Load_SetProperties(k, 3, 0, 0x00, 0x07, width, height, 1);
    if (s == 0) s = LX5KDB_Load_SetTapmemo(k, 0, 1.0f);
    for (const LaidKey &key : keys) {
      const std::u16string chars = key.chars;
      if (s == 0) {
        s = LX5KDB_Load_AddKey(k, 0xFFFF, key.type, key.left, key.top, key.right, key.bottom,
                               (u32)chars.size(), (const u16 *)chars.data());
      }
    }
    return s;
  };
}

TEST_F(KdbTapTest, FunctionKeyNeverTakesALettersPlace) {
  const LaidKey a = {u"a", 0, 0, 0, 29, 29};
  const struct {
    const char *name;
    std::vector<LaidKey> keys;
    u16 x, y;
    char16_t best;
  } cases[] = {
      // In the gap between the two keys, beside both hit boxes: both of match class 0, and
      // backspace shares more of the tap box.
      {"gap, backspace overlaps more", {a, {u"\b", 4, 40, 0, 89, 29}}, 37, 15, 'a'},
      // Right of the free area of "a", inside that of backspace (lower down the next column).
      {"outside the letter's free area", {a, {u"\b", 4, 30, 20, 59, 49}}, 35, 5, 'a'},
      // There the swap passes over backspace to the letter whose free area holds the point.
      {"swap to the next letter",
       {a, {u"\b", 4, 30, 20, 59, 49}, {u"s", 0, 60, 0, 89, 19}}, 35, 5, 's'},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    host_.pages.clear();
    Start(LaidPage(100, 50, c.keys));
    u16 fk = 0;
    ASSERT_EQ(Tap(c.x, c.y, &fk), 0);
    EXPECT_EQ(fk, 0);
    ASSERT_EQ(buffer()->symbCount, 1);
    EXPECT_EQ(Symb(0).alts[0].lower[0], c.best);
    ASSERT_EQ(LX5ClearAllSymbs(buffer()), 0);
  }
}

TEST_F(KdbTapTest, WeightsOfAVeryLargeTapBox) {
  // Keys of 26,002 x 60,000 give a tap box of 52,003 x 119,999, whose area of 6,240,308,003
  // passes 32 bits. Pressing a key, it shares 1,560,120,000 of the box, its neighbour half
  // as much.
  const struct {
    u16 keyId;
    const char *alts;
  } cases[] = {{0, "a:64 .:32"}, {1, ".:64 a:32"}};
  Start(LaidPage(52004, 60000, {{u"a", 0, 0, 0, 26001, 59999}, {u".", 1, 26002, 0, 52003, 59999}}));
  ASSERT_EQ(Current().tapBoxWidth, 52003u);
  ASSERT_EQ(Current().tapBoxHeight, 119999u);
  for (const auto &c : cases) {
    u16 fk = 0;
    ASSERT_EQ(LX5KDB_ProcessKey(kdb(), c.keyId, 0, 255, &fk), 0);
    EXPECT_EQ(Alts(Symb(buffer()->symbCount - 1)), c.alts);
  }
}

TEST_F(KdbTapTest, CandidatesOfAPointInOrder) {
  Start(TwoKeys);
  kdb()->currentPage->tapBoxHeight = 20;
  LX5KDBKeyCandidate list[LX5KDBCandidateCapacity];
  u32 n = 0;
  const LX5KDBTapPoint point = _LX5KDB_TapAt(35, 20);
  ASSERT_EQ(_LX5KDB_GetKeysAtPoint(kdb(), &point, list, LX5KDBCandidateCapacity, &n), 0);
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(list[0].matchClass, 1);
  EXPECT_EQ(list[0].overlap, 900u);
  EXPECT_FLOAT_EQ(list[0].probability, 0.75f);
  EXPECT_EQ(list[1].matchClass, 0);
  EXPECT_EQ(list[1].overlap, 200u);
  EXPECT_FLOAT_EQ(list[1].probability, 1.0f / 6);
  EXPECT_FLOAT_EQ(list[2].probability, 1.0f / 12) << "the remainder entry";
  EXPECT_EQ(list[2].key, nullptr);

  // Between the hit boxes at (50, 20) "a" shares more of the box; an assigned "b" ranks
  // above it.
  const LX5KDBTapPoint between = _LX5KDB_TapAt(50, 20);
  ASSERT_EQ(_LX5KDB_GetKeysAtPoint(kdb(), &between, list, LX5KDBCandidateCapacity, &n), 0);
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(list[0].key->chars.chars[0], 'a');
  EXPECT_EQ(list[0].matchClass, 0);
  LX5KDBTapPoint traced = _LX5KDB_TapAt(50, 20);
  traced.trace = 1;
  traced.assignedKeyId = 1;
  ASSERT_EQ(_LX5KDB_GetKeysAtPoint(kdb(), &traced, list, LX5KDBCandidateCapacity, &n), 0);
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(list[0].matchClass, 2);
  EXPECT_EQ(list[0].key->chars.chars[0], 'b');
}

TEST_F(KdbTapTest, TraceDirectionNarrowsTheTapBox) {
  Start(LetterPage(kKbd));
  ASSERT_EQ(Current().tapBoxWidth, 42u);
  ASSERT_EQ(Current().tapBoxHeight, 42u);
  // The area a neighbour of "s" shares with the box round the centre of "s" (59, 44).
  auto share = [&](char16_t neighbour, u32 dx, u32 dy) {
    LX5KDBTapPoint point = _LX5KDB_TapAt(59, 44);
    point.trace = 1;
    point.direction[0] = 100 + dx;
    point.direction[1] = 100 + dy;
    point.direction[2] = 100;
    point.direction[3] = 100;
    LX5KDBKeyCandidate list[LX5KDBCandidateCapacity];
    u32 n = 0;
    _LX5KDB_GetKeysAtPoint(kdb(), &point, list, LX5KDBCandidateCapacity, &n);
    for (u32 i = 0; i < n; ++i) {
      if (list[i].key->chars.chars[0] == neighbour) return list[i].overlap;
    }
    return 0u;
  };
  // 42 x 42 spans 38..79 x 23..64; "a" (15..44 x 30..59) shares 7 x 30.
  EXPECT_EQ(share('a', 10, 10), 7u * 30) << "45 degrees: unchanged";
  // Along the row the box is 42 x 25 (rows 32..56).
  EXPECT_EQ(share('a', 10, 0), 7u * 25);
  EXPECT_EQ(share('a', 0, 10), 0u) << "across the rows the box is 25 wide (47..71)";
  EXPECT_EQ(share('w', 0, 10), 13u * 7);
}

TEST_F(KdbTapTest, TapNearTheLeftEdgeKeepsItsTapBox) {
  Start(LetterPage(kKbd));
  // The 42 x 42 box round (2, 15) would begin left of and above the layout; cut at 0 it
  // spans 0..22 x 0..35: "q" shares 23 x 30 of 1,764, "a" 8 x 6.
  ASSERT_EQ(Tap(2, 15), 0);
  EXPECT_EQ(Alts(Symb(0)), "q:100 a:7");
}

TEST_F(KdbTapTest, TapsOutsideTheKeysAndOnFunctionKeys) {
  Start([](LX5KDBInfo *k) {
    LX5STATUS s = LetterPage(kKbd)(k);
    if (s == 0) s = LX5KDB_Load_AddKey(k, 40, 4, 255, 60, 299, 89, 1, (const u16 *)u"\b");
    return s;
  });
  ASSERT_EQ(LX5KDB_SetKeyboardOffset(kdb(), 100, 50), 0);
  // Left of and above the keyboard's offset: 0xF000, which no key is near.
  EXPECT_EQ(Tap(99, 60), 19);
  EXPECT_EQ(Tap(150, 49), 19);
  EXPECT_EQ(buffer()->symbCount, 0);
  buffer()->flags |= LX5SymbFlagShift;
  u16 fk = 0;
  ASSERT_EQ(Tap(100 + 270, 50 + 75, &fk), 0);
  EXPECT_EQ(fk, '\b');
  EXPECT_EQ(buffer()->symbCount, 0);
  EXPECT_NE(buffer()->flags & LX5SymbFlagShift, 0u);
  EXPECT_EQ(LX5KDB_ProcessTap(kdb(), 1, 1, 0, 255, nullptr), 9);
}

TEST_F(KdbTapTest, ScaledKeyboardTaps) {
  Start(LetterPage(kKbd));
  ASSERT_EQ(LX5KDB_SetKeyboardSize(kdb(), 600, 180), 0);
  ASSERT_EQ(LX5KDB_SetKeyboardOffset(kdb(), 0, 100), 0);
  ASSERT_EQ(Tap(118, 188), 0);  // layout (59, 44): the centre of "s"
  EXPECT_EQ(Symb(0).tapX, 59);
  EXPECT_EQ(Symb(0).tapY, 44);
  EXPECT_EQ(Alts(Symb(0)), "s:130 a:30 w:22 d:22 z:22 e:20 x:4");
}

TEST_F(KdbTapTest, KeyPositionByTapArmsSnapping) {
  Start(LetterPage(kKbd));
  LX5KDBKeyPosition pos = {};
  ASSERT_EQ(LX5KDB_GetKeyPositionByTap(kdb(), 50, 40, &pos), 0);
  EXPECT_EQ(pos.firstChar, 's');
  EXPECT_EQ(pos.keyId, 11);
  EXPECT_EQ(pos.left, 45);
  EXPECT_EQ(pos.centreX, 59u);
  EXPECT_EQ(pos.charCount, 1u);
  EXPECT_EQ(pos.chars[0], 's');
  // Within half a median key diagonal (30 x 30: radius squared 450) the tap lands there.
  ASSERT_EQ(Tap(60, 50), 0);
  EXPECT_EQ(Symb(0).tapX, 50);
  EXPECT_EQ(Symb(0).tapY, 40);
  ASSERT_EQ(Tap(60, 50), 0);
  EXPECT_EQ(Symb(1).tapX, 60) << "only one tap snaps";
  ASSERT_EQ(LX5KDB_GetKeyPositionByTap(kdb(), 50, 40, &pos), 0);
  ASSERT_EQ(Tap(50 + 22, 40), 0);
  EXPECT_EQ(Symb(2).tapX, 72) << "too far away to snap";
  EXPECT_EQ(LX5KDB_GetKeyPositionByTap(kdb(), 299, 80, &pos), 19);
  EXPECT_EQ(LX5KDB_GetKeyPositionByTap(kdb(), 1, 1, nullptr), 9);
}

TEST_F(KdbTapTest, KeyPositionsInScreenUnits) {
  Start(LetterPage(kKbd));
  ASSERT_EQ(LX5KDB_SetKeyboardSize(kdb(), 600, 180), 0);
  ASSERT_EQ(LX5KDB_SetKeyboardOffset(kdb(), 10, 100), 0);
  LX5KDBKeyPosition positions[26];
  u32 count = 5;
  EXPECT_EQ(LX5KDB_GetKeyPositions(kdb(), positions, 0, &count), 27);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(LX5KDB_GetKeyPositions(kdb(), nullptr, 26, &count), 9);
  ASSERT_EQ(LX5KDB_GetKeyPositions(kdb(), positions, 26, &count), 0);
  ASSERT_EQ(count, 26u);
  const LX5KDBKeyPosition &a = positions[10];
  EXPECT_EQ(a.firstChar, 'a');
  EXPECT_EQ(a.kind, 1u);
  EXPECT_EQ(a.regional, 1u);
  EXPECT_EQ(a.left, 10 + 30);
  EXPECT_EQ(a.right, 10 + 88);
  EXPECT_EQ(a.top, 100 + 60);
  EXPECT_EQ(a.bottom, 100 + 118);
  EXPECT_EQ(a.centreX, 10u + 58);
}

TEST_F(KdbTapTest, KeyAtAPointForTraces) {
  Start([](LX5KDBInfo *k) {
    LX5STATUS s = LX5KDB_Load_SetProperties(k, 3, 0, 0x00, 0x07, 300, 90, 1);
    // Two keys 40 apart with a gap of 10 between them, below a margin.
    if (s == 0) s = LX5KDB_Load_AddKey(k, 7, 0, 0, 40, 29, 69, 1, (const u16 *)u"a");
    if (s == 0) s = LX5KDB_Load_AddKey(k, 8, 0, 40, 40, 69, 69, 1, (const u16 *)u"b");
    return s;
  });
  ASSERT_EQ(Current().shiftMarginTop, 30);
  u32 id = 0;
  EXPECT_EQ(_LX5KDB_KeyAtPoint(kdb(), 10.0f, 50.0f, &id), 1);
  EXPECT_EQ(id, 7u);
  // In the gap the smallest-key box round (37, 50) spans 22..51: more of "b" than of "a".
  EXPECT_EQ(_LX5KDB_KeyAtPoint(kdb(), 36.6f, 50.0f, &id), 1);
  EXPECT_EQ(id, 8u);
  EXPECT_EQ(_LX5KDB_KeyAtPoint(kdb(), 10.0f, 29.0f, &id), 0);
  EXPECT_EQ(id, 0xFFFDu);
  EXPECT_EQ(_LX5KDB_KeyAtPoint(kdb(), 300.0f, 50.0f, &id), 0);
  EXPECT_EQ(id, 0xFFFEu);
  EXPECT_EQ(_LX5KDB_KeyAtPoint(kdb(), 150.0f, 50.0f, &id), 0);
  EXPECT_EQ(id, 0xFFFFu);
  // Left of the layout the point is cut at 0 and finds the key at the edge.
  EXPECT_EQ(_LX5KDB_KeyAtPoint(kdb(), -12.0f, 50.0f, &id), 1);
  EXPECT_EQ(id, 7u);
  u32 x = 9;
  u32 y = 9;
  _LX5KDB_GetKeyCentre(kdb(), 8, &x, &y);
  EXPECT_EQ(x, 54u);
  EXPECT_EQ(y, 54u);
  _LX5KDB_GetKeyCentre(kdb(), 9, &x, &y);
  EXPECT_EQ(x, 0u);
}

}  // namespace
