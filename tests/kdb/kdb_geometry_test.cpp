// Screen and layout coordinates, keyboard size and offset, the shift-gesture margin and the
// key lookups by character and by point.
#include <string>

#include "kdb/lx5_kdb_int.h"
#include "kdb_fixture.h"

namespace {

// Checks the conversions between screen and layout units, then the calls built on them: keyboard
// size, offset, shift-gesture margin and key lookups. The conversion tests use bare numbers, while
// the others load a page through the fixture's host callback, so a page has to be registered in
// host_.pages before Init or LX5KDB_SetKdbNum asks for it. Size and offset persist in the keyboard
// record, and later expectations in a test build on the earlier calls. The low and high bytes of
// this number, 0x00 and 0x07, are the ids a page passes to LX5KDB_Load_SetProperties.
const u32 kKbd = 0x0700;

TEST(KdbCoordinates, IntegerConversions) {
  struct Case {
    u32 v, o, s, l, expected;
  };
  // The expected value is (v - o) * l / s, rounded up only when the remainder is above half of s,
  // so an exact half goes down. For the last row, 10 * 90 / 180 = 5. A screen size of 0 means no
  // scaling, and a value left of the offset gives the marker 0xF000 instead of wrapping round.
  const Case toLayout[] = {
      {99, 100, 0, 240, 0xF000},  // left of the keyboard
      {100, 100, 0, 240, 0},
      {130, 100, 0, 240, 30},
      {3, 0, 480, 240, 1},  // q = 720, remainder 240 is not above 240
      {2, 0, 360, 240, 1},
      {3, 0, 360, 240, 2},
      {4, 0, 360, 240, 3},  // q = 960, remainder 240 is above 180
      {50, 40, 180, 90, 5},
  };
  for (const Case &c : toLayout) {
    EXPECT_EQ(_LX5KDB_ScreenToLayout(c.v, c.o, c.s, c.l), c.expected) << c.v << " " << c.s;
  }
  // The inverse is v * s / l + o with the same rounding, now against half of l: 30 * 180 / 90 + 40
  // = 100. With s = 0 only the offset is added.
  const Case toScreen[] = {
      {30, 40, 180, 90, 100},
      {30, 40, 0, 90, 70},
      {1, 0, 360, 240, 1},  // q = 360, remainder 120 is not above 120
      {2, 0, 350, 240, 3},  // q = 700, remainder 220 is above 120
  };
  for (const Case &c : toScreen) {
    EXPECT_EQ(_LX5KDB_LayoutToScreen(c.v, c.o, c.s, c.l), c.expected) << c.v << " " << c.s;
  }
  // The float form has no 0xF000 marker: a point before the offset comes out negative.
  EXPECT_FLOAT_EQ(_LX5KDB_ScreenToLayoutF(99.0f, 100.0f, 0, 240), -1.0f);
  EXPECT_FLOAT_EQ(_LX5KDB_ScreenToLayoutF(3.0f, 0.0f, 360, 240), 2.0f);
  EXPECT_FLOAT_EQ(_LX5KDB_LayoutToScreenF(2.0f, 10.0f, 360, 240), 13.0f);
  EXPECT_FLOAT_EQ(_LX5KDB_LayoutToScreenF(2.0f, 10.0f, 0, 240), 12.0f);
}

class KdbGeometryTest : public KdbTest {
 protected:
  void SetUp() override {
    KdbTest::SetUp();
    host_.pages[{kKbd, 0}] = LetterPage(kKbd);
    ASSERT_EQ(Init(kKbd), 0);
    // Drops whatever requests the initial load made, so that tests count only their own.
    host_.requests.clear();
  }
};

TEST_F(KdbGeometryTest, SizeAndOffset) {
  u16 w = 0;
  u16 h = 0;
  ASSERT_EQ(LX5KDB_GetKeyboardSize(kdb(), &w, &h), 0);
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 90);
  EXPECT_EQ(LX5KDB_GetKeyboardSize(kdb(), &w, nullptr), 9);

  // One zero dimension is refused and sends no request; only both zero together mean a return to
  // the layout size.
  EXPECT_EQ(LX5KDB_SetKeyboardSize(kdb(), 480, 0), 1);
  EXPECT_TRUE(host_.requests.empty());
  ASSERT_EQ(LX5KDB_SetKeyboardSize(kdb(), 600, 180), 0);
  ASSERT_EQ(LX5KDB_GetKeyboardSize(kdb(), &w, &h), 0);
  EXPECT_EQ(w, 600);
  EXPECT_EQ(h, 180);
  EXPECT_EQ(buffer()->published.width, 600);
  EXPECT_EQ(buffer()->published.height, 180);
  ASSERT_EQ(LX5KDB_GetKeyboardDefaultSize(kdb(), &w, &h), 0);
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 90);
  ASSERT_EQ(LX5KDB_SetKeyboardSize(kdb(), 0, 0), 0);
  EXPECT_EQ(buffer()->published.width, 300) << "back to the layout size";

  ASSERT_EQ(LX5KDB_SetKeyboardOffset(kdb(), 10, 40), 0);
  EXPECT_EQ(kdb()->offsetX, 10);
  EXPECT_EQ(kdb()->offsetY, 40);
  // One request for each accepted call: two sizes and one offset. The refused 480 x 0 adds none.
  ASSERT_EQ(host_.requests.size(), 3u);
  for (const LX5KDB_Request &r : host_.requests) EXPECT_EQ(r.type, 3u);
}

TEST_F(KdbGeometryTest, SizeAndOffsetNeedACurrentPage) {
  LX5KDBInfo fresh = {};
  EXPECT_EQ(LX5KDB_SetKeyboardSize(&fresh, 10, 10), 2);
  // A zero marker alone makes the page count as absent, even though the currentPage pointer is
  // still set.
  kdb()->pageMarker = 0;
  EXPECT_EQ(LX5KDB_SetKeyboardOffset(kdb(), 1, 1), 41);
  u32 y = 0;
  EXPECT_EQ(LX5KDB_GetTopOfShiftGestureMargin(kdb(), &y), 41);
}

TEST_F(KdbGeometryTest, ShiftGestureMargin) {
  host_.pages[{0x0701, 0}] = [](LX5KDBInfo *k) {
    LX5KDB_Load_SetProperties(k, 3, 0, 0x01, 0x07, 300, 90, 1);
    // The row starts at y = 40, which leaves space above the keys. A third of the 30-unit key
    // height gives a margin of 10, so its default top is 40 - 10 = 30.
    return AddRow(k, 0, 40, 30, 30, Letters(u"asdf"));
  };
  ASSERT_EQ(LX5KDB_SetKdbNum(kdb(), 0x0701, 0, 0, 0), 0);
  ASSERT_EQ(LX5KDB_SetKeyboardSize(kdb(), 600, 180), 0);
  ASSERT_EQ(LX5KDB_SetKeyboardOffset(kdb(), 0, 40), 0);
  u32 y = 0;
  ASSERT_EQ(LX5KDB_GetTopOfShiftGestureMargin(kdb(), &y), 0);
  EXPECT_EQ(y, 40u + 2 * 30) << "default margin top 30 in layout units";
  EXPECT_EQ(LX5KDB_GetTopOfShiftGestureMargin(kdb(), nullptr), 9);

  // (90 - 40) * 90 / 180 = 25, and the height is what remains down to the keys' top edge: 40 - 25
  // = 15.
  ASSERT_EQ(LX5KDB_SetTopOfShiftGestureMargin(kdb(), 90), 0);  // layout 25
  EXPECT_EQ(Current().shiftMarginTop, 25);
  EXPECT_EQ(Current().shiftMarginHeight, 15);
  ASSERT_EQ(LX5KDB_GetTopOfShiftGestureMargin(kdb(), &y), 0);
  EXPECT_EQ(y, 90u);
  // Below the keyboard's top edge (layout 41), and above the offset (0xF000): refused.
  EXPECT_EQ(LX5KDB_SetTopOfShiftGestureMargin(kdb(), 122), 27);
  EXPECT_EQ(LX5KDB_SetTopOfShiftGestureMargin(kdb(), 39), 27);
  EXPECT_EQ(Current().shiftMarginTop, 25);
  // The top edge itself is still accepted and leaves a margin of no height.
  ASSERT_EQ(LX5KDB_SetTopOfShiftGestureMargin(kdb(), 120), 0);  // layout 40, the top itself
  EXPECT_EQ(Current().shiftMarginHeight, 0);
}

TEST_F(KdbTest, FindKeyByChar) {
  // Keys 0..3: "xa", "yb", "zb", "a".
  host_.pages[{kKbd, 0}] = [](LX5KDBInfo *k) {
    LX5KDB_Load_SetProperties(k, 3, 0, 0x00, 0x07, 300, 90, 1);
    // The last key has type 1, which the lookup reports as not regional; the others default to
    // type 0.
    return AddRow(k, 0, 0, 30, 30, {{u"xa", u""}, {u"yb", u""}, {u"zb", u""}, {u"a", u"", 1}});
  };
  ASSERT_EQ(Init(kKbd), 0);
  u8 regional = 9;
  u16 id = 0;
  u16 box[4] = {};
  // Key 0 also carries "a", but only as its second character, so the search goes on to key 3. Its
  // box runs from 3 * 30 = 90 to 119, both edges inclusive.
  ASSERT_EQ(_LX5KDB_FindKeyByChar(kdb(), 'a', &regional, &id, box, 0), 0);
  EXPECT_EQ(id, 3) << "the key whose main character it is";
  EXPECT_EQ(regional, 0);
  EXPECT_EQ(box[0], 90);
  EXPECT_EQ(box[2], 119);
  ASSERT_EQ(_LX5KDB_FindKeyByChar(kdb(), 'b', &regional, &id, box, 0), 0);
  EXPECT_EQ(id, 2) << "the last key that carries it elsewhere";
  EXPECT_EQ(regional, 1);
  EXPECT_EQ(_LX5KDB_FindKeyByChar(kdb(), 'q', &regional, &id, box, 0), 1);
  // Main characters only: "b" is nobody's main character; "x" is the main one of key 0.
  EXPECT_EQ(_LX5KDB_FindKeyByChar(kdb(), 'b', &regional, &id, box, 1), 1);
  ASSERT_EQ(_LX5KDB_FindKeyByChar(kdb(), 'x', &regional, &id, box, 1), 0);
  EXPECT_EQ(id, 0);

  // x = 45 falls in key 1 (30 to 59), whose first character is returned; x = 200 is past the row's
  // end at 119.
  const u32 inside[2] = {45, 10};
  const u32 outside[2] = {200, 10};
  u16 c = 0;
  EXPECT_EQ(_LX5KDB_KeyCharAtPoint(kdb(), inside, &c), 0);
  EXPECT_EQ(c, 'y');
  EXPECT_EQ(_LX5KDB_KeyCharAtPoint(kdb(), outside, &c), 1);
  // The earlier 'y' is overwritten with 0 on a miss.
  EXPECT_EQ(c, 0);
}

TEST_F(KdbTest, MainCharacterSearchPrefersKeysOfOneCharacter) {
  host_.pages[{kKbd, 0}] = [](LX5KDBInfo *k) {
    LX5KDB_Load_SetProperties(k, 3, 0, 0x00, 0x07, 300, 90, 1);
    // "a" is the first character of every key, so only the number of characters sets key 2 apart.
    return AddRow(k, 0, 0, 30, 30, {{u"ab", u""}, {u"ac", u""}, {u"a", u""}, {u"ad", u""}});
  };
  ASSERT_EQ(Init(kKbd), 0);
  u8 regional = 0;
  u16 id = 0;
  u16 box[4] = {};
  ASSERT_EQ(_LX5KDB_FindKeyByChar(kdb(), 'a', &regional, &id, box, 1), 0);
  EXPECT_EQ(id, 2);
  ASSERT_EQ(_LX5KDB_FindKeyByChar(kdb(), 'a', &regional, &id, box, 0), 0);
  EXPECT_EQ(id, 0) << "a full search stops at the first main character";
}

}  // namespace
