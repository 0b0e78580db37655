// Page finalisation: key sizes, tap box, minimum overlap, core rectangles, touch factor,
// hit boxes, free areas, key spacing and the shift-gesture margin.
#include <string>

#include "kdb_fixture.h"

namespace {

LX5STATUS Props(LX5KDBInfo *k, u16 w, u16 h) {
  return LX5KDB_Load_SetProperties(k, 3, 0, 0x00, 0x07, w, h, 1);
}

LX5STATUS Key(LX5KDBInfo *k, u32 type, u16 l, u16 t, u16 r, u16 b, const std::u16string &c) {
  return LX5KDB_Load_AddKey(k, 0xFFFF, type, l, t, r, b, (u32)c.size(), (const u16 *)c.data());
}

void ExpectBox(const LX5KDBBox &box, u16 l, u16 t, u16 r, u16 b) {
  EXPECT_EQ(box.left, l);
  EXPECT_EQ(box.top, t);
  EXPECT_EQ(box.right, r);
  EXPECT_EQ(box.bottom, b);
}

TEST_F(KdbTest, FinalisedGeometryOfATwoByTwoGrid) {
  ASSERT_EQ(Describe([](LX5KDBInfo *k) {
              Props(k, 100, 100);
              Key(k, 0, 0, 0, 9, 9, u"a");
              Key(k, 0, 10, 0, 19, 9, u"b");
              Key(k, 0, 0, 10, 9, 19, u"c");
              return Key(k, 0, 10, 10, 19, 19, u"d");
            }),
            0);
  const LX5KDBPage &page = Current();
  EXPECT_EQ(page.smallestKeyWidth, 10u);
  EXPECT_EQ(page.medianKeyHeight, 10u);
  // Largest gap from a centre (4) to a neighbour's edge (10) is 6: trunc(2 x 6 x 1.3 + 1).
  EXPECT_EQ(page.tapBoxWidth, 16u);
  EXPECT_EQ(page.tapBoxHeight, 16u);
  // The 16 x 16 window round (4, 4) spans 0..11 and meets the diagonal key in 2 x 2.
  EXPECT_EQ(page.minOverlap, 2u);
  // All regional and densely packed: 0.6; the hit box loses 2 units on each side.
  EXPECT_FLOAT_EQ(page.touchFactor, 0.6f);
  ExpectBox(page.keys[0].hitBox, 2, 2, 7, 7);
  ExpectBox(page.keys[3].hitBox, 12, 12, 17, 17);
  // Keys no wider than twice the half median have a core of their centre.
  ExpectBox(page.keys[0].core, 4, 4, 4, 4);
  ExpectBox(page.keys[0].freeArea, 0, 0, 12, 12);
  ExpectBox(page.keys[3].freeArea, 7, 7, 0xFFFF, 0xFFFF);
  EXPECT_FLOAT_EQ(page.keySpacing, 14.142136f);
  EXPECT_EQ(page.keyboardTop, 0);
  EXPECT_EQ(page.shiftMarginHeight, 3);
  EXPECT_EQ(page.shiftMarginTop, 0);
}

TEST_F(KdbTest, FinalisedGeometryOfSmallAndSpecialPages) {
  // Only function keys: default sizes.
  ASSERT_EQ(Describe([](LX5KDBInfo *k) {
              Props(k, 100, 100);
              Key(k, 4, 0, 0, 29, 9, u"\b");
              return Key(k, 4, 30, 0, 49, 9, u"\r");
            }),
            0);
  EXPECT_EQ(Current().smallestKeyWidth, 10u);
  EXPECT_EQ(Current().medianKeyWidth, 10u);
  EXPECT_EQ(Current().tapBoxWidth, 19u);
  EXPECT_EQ(Current().tapBoxHeight, 19u);
  ExpectBox(Current().keys[0].hitBox, 0, 0, 29, 9);
  // A key wider than the median keeps a core of half a median in from each side.
  ExpectBox(Current().keys[0].core, 5, 4, 24, 4);

  // One key: no overlap, spacing 1, nothing around it.
  host_ = KdbHost{};
  ASSERT_EQ(Describe([](LX5KDBInfo *k) {
              Props(k, 100, 100);
              return Key(k, 0, 40, 40, 69, 69, u"a");
            }),
            0);
  EXPECT_EQ(Current().minOverlap, 0u);
  EXPECT_FLOAT_EQ(Current().keySpacing, 1.0f);
  ExpectBox(Current().keys[0].freeArea, 0, 0, 0xFFFF, 0xFFFF);
  // Core: half median 15 on each side of a 30-wide key leaves the centre.
  ExpectBox(Current().keys[0].core, 54, 54, 54, 54);
  // 30 x 0.3333333333333333 rounds to 10.0 in double precision.
  EXPECT_EQ(Current().shiftMarginHeight, 10);
  EXPECT_EQ(Current().shiftMarginTop, 30);
  EXPECT_EQ(Current().keyboardLeft, 40);

  // Few keys, half of them not regional: touch factor 1, hit boxes are the boxes.
  host_ = KdbHost{};
  ASSERT_EQ(Describe([](LX5KDBInfo *k) {
              Props(k, 100, 100);
              Key(k, 0, 0, 0, 19, 19, u"a");
              Key(k, 1, 30, 0, 49, 19, u"1");
              return Key(k, 3, 60, 0, 79, 19, u".com");
            }),
            0);
  EXPECT_FLOAT_EQ(Current().touchFactor, 1.0f);
  ExpectBox(Current().keys[0].hitBox, 0, 0, 19, 19);
  ExpectBox(Current().keys[0].core, 9, 9, 9, 9);

  // A given Tapmemo setting keeps its touch factor.
  host_ = KdbHost{};
  ASSERT_EQ(Describe([](LX5KDBInfo *k) {
              Props(k, 100, 100);
              LX5KDB_Load_SetTapmemo(k, 1, 0.5f);
              return Key(k, 0, 0, 0, 9, 19, u"a");
            }),
            0);
  EXPECT_EQ(Current().tapmemo, 1);
  EXPECT_FLOAT_EQ(Current().touchFactor, 0.5f);
  ExpectBox(Current().keys[0].hitBox, 2, 5, 7, 14);
}

}  // namespace
