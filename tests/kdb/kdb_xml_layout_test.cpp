// The XML layout step: widening of narrow rows, flexible spacer keys and spacer rows, the
// spare height given to gaps, and keys placed freely.
#include <string>

#include "kdb_reader_fixture.h"

namespace {

std::string Keyboard(const std::string &body, const std::string &attrs) {
  return "<keyboard primaryId=\"0\" secondaryId=\"7\" defaultLayoutWidth=\"240\" "
         "defaultLayoutHeight=\"90\" keyHeight=\"20dp\" " + attrs + ">" + body + "</keyboard>";
}

std::string Row(const std::string &keys, const std::string &attrs = "") {
  return "<row " + attrs + ">" + keys + "</row>";
}

std::string Key(const std::string &label, const std::string &width) {
  return "<key keyType=\"nonRegional\" keyLabel=\"" + label + "\" keyWidth=\"" + width + "\" />";
}

const std::string kSpacer = "<spacer />";

// Left edges of a laid-out row's keys, then the right edge of its last key.
std::string Edges(const LX5KDBXmlRowRecord &row) {
  std::string s;
  for (u32 k = 0; k < row.keyCount; ++k) s += std::to_string(row.keys[k].x) + " ";
  const LX5KDBXmlKey &last = row.keys[row.keyCount - 1];
  return s + "| " + std::to_string(last.x + last.width - 1);
}

TEST_F(KdbReaderTest, FlexibleSpacerKeysShareTheRoomInOrder) {
  // The full first row leaves no room to widen by; the second row's 11 free units go to
  // its two spacers, 5 and then 6.
  XmlRead read = ReadXml(Keyboard(
      Row(Key("a", "240dp")) +
          Row(Key("b", "71dp") + Key("c", "29dp") + kSpacer + Key("d", "25dp") + kSpacer + Key("e", "100dp")),
      "horizontalGap=\"4dp\" horizontalMargin=\"0dp\""));
  ASSERT_EQ(read.status, 0);
  ASSERT_EQ(read.copy->rowCount, 2u);
  EXPECT_EQ(read.copy->rows[1].keyCount, 4u) << "spacers leave the row";
  EXPECT_EQ(Edges(read.copy->rows[1]), "0 75 109 140 | 239");
  EXPECT_EQ(Current().keyCount, 5u);

  // One spacer takes all of the room.
  read = ReadXml(Keyboard(Row(Key("a", "240dp")) + Row(Key("b", "100dp") + kSpacer + Key("c", "100dp")),
                          "horizontalGap=\"0dp\" horizontalMargin=\"0dp\""));
  ASSERT_EQ(read.status, 0);
  EXPECT_EQ(Edges(read.copy->rows[1]), "0 140 | 239");
}

TEST_F(KdbReaderTest, NarrowRowsWidenOnlyKeysOfRelativeWidth) {
  XmlRead read = ReadXml(Keyboard(Row(Key("a", "50dp") + Key("b", "50dp")) +
                                      Row(Key("c", "10%") + Key("d", "10%")),
                                  "horizontalGap=\"0dp\" horizontalMargin=\"0dp\""));
  ASSERT_EQ(read.status, 0);
  EXPECT_EQ(Edges(read.copy->rows[0]), "0 50 | 99") << "layout-unit keys keep their width";
  // 24 wide at first; the room of 192 grows each by 19, then by 34.
  EXPECT_EQ(Edges(read.copy->rows[1]), "0 77 | 153");
}

TEST_F(KdbReaderTest, SpareHeightGoesToFlexibleSpacerRowsAndGaps) {
  XmlRead read = ReadXml(Keyboard(Row(Key("a", "20dp")) + kSpacer + Row(Key("b", "20dp")),
                                  "verticalGap=\"0dp\" verticalMargin=\"0dp\""));
  ASSERT_EQ(read.status, 0);
  ASSERT_EQ(read.copy->rowCount, 2u);
  EXPECT_EQ(read.copy->rows[1].keys[0].y, 70) << "the spacer row takes the 50 spare units";

  // Rows of layout-unit height do not grow; a gap between them does, on the side whose gap
  // is relative (here the lower row's top).
  read = ReadXml(Keyboard(Row(Key("a", "20dp"), "verticalGap=\"0dp\"") + Row(Key("b", "20dp")),
                          "verticalMargin=\"0dp\""));
  ASSERT_EQ(read.status, 0);
  EXPECT_EQ(read.copy->rows[0].keys[0].y, 0);
  EXPECT_EQ(read.copy->rows[1].topGap, 2);
  EXPECT_EQ(read.copy->rows[1].keys[0].y, 23);
  EXPECT_EQ(read.copy->rows[1].keys[0].height, 20);
}

TEST_F(KdbReaderTest, FreeRowKeysStandWhereTheySay) {
  const std::string freeKey =
      "<key keyType=\"nonRegional\" keyLabel=\"a\" keyTop=\"10%\" keyLeft=\"50%\" "
      "keyWidth=\"20dp\" />";
  XmlRead read = ReadXml(Keyboard("<freeRow>" + freeKey + "</freeRow>", ""), 0, 200, 100);
  ASSERT_EQ(read.status, 0);
  EXPECT_EQ(read.copy->freeLayout, 1);
  const LX5KDBKey &key = Current().keys[0];
  EXPECT_EQ(key.box.left, 100);
  EXPECT_EQ(key.box.top, 10);
  EXPECT_EQ(key.box.right, 119);
  EXPECT_EQ(key.box.bottom, 29);
  // Keys far beyond the layout are refused by the load call, not wrapped into it.
  const std::string farKey =
      "<key keyType=\"nonRegional\" keyLabel=\"a\" keyTop=\"0dp\" keyLeft=\"65536dp\" "
      "keyWidth=\"20dp\" />";
  EXPECT_EQ(ReadXml(Keyboard("<freeRow>" + farKey + "</freeRow>", "")).status, 69);
  const std::string thinKey =
      "<key keyType=\"nonRegional\" keyLabel=\"a\" keyTop=\"0dp\" keyLeft=\"0dp\" keyWidth=\"0dp\" />";
  EXPECT_EQ(ReadXml(Keyboard("<freeRow>" + thinKey + "</freeRow>", "")).status, 88);
}

}  // namespace
