// The XML keyboard reader: the built-in pinyin layout, the grammar and its refusals, value
// kinds and decoding, pages, character lists with their alternatives, and cut documents.
#include <string>
#include <vector>

#include "core/lx5_text_classify.h"
#include "kdb/lx5_kdb_desc_int.h"
#include "kdb_reader_fixture.h"
#include "lx5_kdb_layouts.h"

namespace {

// Keys are 20 by 20 units unless a test says otherwise. attrs goes after the built-in attributes
// with a blank in between, so it has to hold names that are not there yet: the reader refuses a
// repeated key attribute with 75.
std::string Keyboard(const std::string &body, const std::string &attrs = "") {
  return "<keyboard primaryId=\"0\" secondaryId=\"7\" defaultLayoutWidth=\"240\" "
         "defaultLayoutHeight=\"90\" keyWidth=\"20dp\" keyHeight=\"20dp\"" +
         (attrs.empty() ? "" : " " + attrs) + ">" + body + "</keyboard>";
}

std::string Row(const std::string &keys, const std::string &attrs = "") {
  return "<row" + (attrs.empty() ? "" : " " + attrs) + ">" + keys + "</row>";
}

std::string Key(const std::string &attrs, const std::string &type = "nonRegional") {
  return "<key keyType=\"" + type + "\" " + attrs + " />";
}

std::string Label(const std::string &label, const std::string &type = "nonRegional") {
  return Key("keyLabel=\"" + label + "\"", type);
}

// One row of one key whose attributes are given.
std::string OneKey(const std::string &attrs, const std::string &type = "nonRegional") {
  return Keyboard(Row(Key(attrs, type)));
}

// n distinct ideographs from first as a number list.
std::string CodeList(int first, int n) {
  std::string s;
  for (int c = 0; c < n; ++c) s += (c ? "," : "") + std::to_string(first + c);
  return s;
}

std::string Repeat(const std::string &s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// All four edges belong to the key: one with left 2 and right 26 is 25 units wide, and the next
// one starting at 29 leaves a gap of 2.
struct Box {
  u16 left, top, right, bottom;
};

// The built-in pinyin layout, served as the server serves it.
LX5STATUS PinyinLoad(LX5KDBInfo *kdb, u32 number, u16 page) {
  // Another number is refused before the text is fetched. The two zeros leave the layout size to
  // the document's own defaults, and the null pointers ask for neither a copy nor the count of
  // unrecognised attributes.
  if (number != kPinyinKdbNumber) return LX5_ERR_NOT_AVAILABLE;
  u32 length = 0;
  const char *text = LX5KDBPinyinLayout(&length);
  i32 line = -1;
  return LX5KDB_Load_XmlKDB(kdb, 0, 0, page, text, length, nullptr, nullptr, &line);
}

TEST_F(KdbReaderTest, BuiltInPinyinLayout) {
  u32 length = 0;
  const char *bytes = LX5KDBPinyinLayout(&length);
  const std::string doc(bytes, length);
  EXPECT_EQ(length, 1689u);
  // rfind from position 0 can match at the very beginning alone, so this is a starts-with test.
  // The check after it looks at the first line break.
  EXPECT_EQ(doc.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"", 0), 0u);
  EXPECT_EQ(doc.find('\n'), doc.find('\r') + 1) << "CRLF line ends";

  XmlRead read;
  // The loader captures by reference, so read, bytes and length have to outlive the Init call that
  // runs it. It keeps the count and the line in read, because Init hands back just a status.
  host_.pages[{kPinyinKdbNumber, 0}] = [&](LX5KDBInfo *k) {
    read.status = LX5KDB_Load_XmlKDB(k, 0, 0, 0, bytes, length, read.copy.get(),
                                     &read.unrecognised, &read.errorLine);
    return read.status;
  };
  ASSERT_EQ(Init(kPinyinKdbNumber), 0);
  EXPECT_EQ(read.unrecognised, 2) << "the two rowLeft attributes";
  EXPECT_EQ(read.errorLine, 0);
  EXPECT_EQ(Current().layoutWidth, 240);
  EXPECT_EQ(Current().layoutHeight, 90);
  EXPECT_EQ(Current().pageCount, 1);
  ASSERT_EQ(Current().keyCount, 27u);

  const std::u16string labels = u"qwertyuiopasdfghjkl'zxcvbnm";
  // Left and right edges of the keys. The first two rows share the ten pairs of wide; the third
  // row has its own seven. Neighbours are 2 units apart, and 2 units stay free at both sides: the
  // last edge is 237, which leaves 238 and 239.
  const u16 wide[10][2] = {{2, 26},    {29, 53},   {56, 80},   {83, 107},  {110, 134},
                           {137, 157}, {160, 177}, {180, 197}, {200, 217}, {220, 237}};
  const u16 third[7][2] = {{2, 36}, {39, 73}, {76, 110}, {113, 147}, {150, 183}, {186, 210}, {213, 237}};
  // The index picks the row: 0 to 9, 10 to 19 and 20 to 26 start at heights 2, 26 and 50, each 22
  // units tall. Key 13, the "f", therefore expects wide[3], 83 to 107, with top 26 and bottom 47.
  for (u32 i = 0; i < 27; ++i) {
    const LX5KDBKey &key = Current().keys[i];
    Box expected;
    if (i < 20) {
      const u16 top = i < 10 ? 2 : 26;
      expected = {wide[i % 10][0], top, wide[i % 10][1], (u16)(top + 21)};
    } else {
      expected = {third[i - 20][0], 50, third[i - 20][1], 71};
    }
    EXPECT_EQ(key.box.left, expected.left) << i;
    EXPECT_EQ(key.box.top, expected.top) << i;
    EXPECT_EQ(key.box.right, expected.right) << i;
    EXPECT_EQ(key.box.bottom, expected.bottom) << i;
    EXPECT_EQ(Units(key.chars), labels.substr(i, 1)) << "lower-cased label, no alternatives";
    EXPECT_EQ(key.shiftedChars.count, 0u) << i;
    EXPECT_EQ(key.regional, 0u) << i;
  }
  // The rows leave 16 units of the height empty below the last one.
  const LX5KDBXmlResult &copy = *read.copy;
  ASSERT_EQ(copy.rowCount, 3u);
  const LX5KDBXmlRowRecord &last = copy.rows[2];
  EXPECT_EQ(90 - (last.keys[0].y + last.height + last.bottomGap), 16);

  // The server binds and validates the keyboard the same way.
  ASSERT_EQ(LX5KDB_Init(kdb(), buffer(), kPinyinKdbNumber, 0, 0, 0, PinyinLoad, nullptr, nullptr), 0);
  EXPECT_EQ(LX5KDB_Validate(kdb(), kPinyinKdbNumber, PinyinLoad), 0);
  u16 fn = 1;
  EXPECT_EQ(LX5KDB_ProcessKeyBySymbol(kdb(), '\'', 0, 255, &fn, 0), 0);
  EXPECT_EQ(buffer()->symbCount, 1);
}

struct XmlCase {
  const char *name;
  std::string doc;
  LX5STATUS expected;
};

// The status tells the kind of refusal: 74 for syntax, 75 for a repeated attribute, 76 for one
// that does not belong there, 77 for a missing one and 78 for a value out of form or range. Codes
// 79 to 84 and 58 to 60 concern rows, limits, contents and the encoding.
TEST_F(KdbReaderTest, GrammarRefusals) {
  const std::string fine = Row(Label("a"));
  // Limit cases are built so that no other limit answers first. The 71 keys are 7 rows of 10 plus
  // 1, which keeps them to eight rows; the nine rows are 5 units high, 45 of the 90. The full pool
  // asks for 100 + 20 x 100 = 2,100 characters on 21 keys. A key's primaryId of "x" gives 78, not
  // 76, so the value is checked before the attribute's place.
  const std::vector<XmlCase> cases = {
      // Syntax.
      {"key with the slash after its name", Keyboard(Row("<key/>")), 74},
      {"blank between < and the name", Keyboard(Row("< key keyType=\"nonRegional\" keyLabel=\"a\" />")), 74},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBF<?xml version=\"1.0\"?>" + Keyboard(fine), 74},
      {"unknown tag", Keyboard("<column>" + fine), 74},
      {"unterminated value", Keyboard(Row("<key keyType=\"nonRegional\" keyLabel=\"a />")), 74},
      {"attribute without a value", Keyboard(Row("<key keyType keyLabel=\"a\" />")), 74},
      {"missing row close", Keyboard("<row>" + Label("a")), 74},
      {"keyboard closed empty", "<keyboard primaryId=\"0\" secondaryId=\"7\"/>", 74},
      {"name of 64 bytes", OneKey("keyLabel=\"a\" " + std::string(64, 'n') + "=\"1\""), 74},
      {"value of 1,024 units", OneKey("caption=\"" + std::string(1024, 'c') + "\" keyLabel=\"a\""), 74},
      // Malformed UTF-8 and references are refused, never turned into other characters.
      {"stray continuation byte", OneKey("keyLabel=\"\x80\""), 74},
      {"sequence cut by the quote", OneKey("keyLabel=\"\xC3\""), 74},
      {"sequence beyond U+FFFF", OneKey("keyLabel=\"\xF0\x9F\x98\x80\""), 74},
      {"overlong zero", OneKey("keyLabel=\"\xC0\x80\""), 74},
      {"unknown named reference", OneKey("keyLabel=\"&bogus;\""), 74},
      {"reference to 0", OneKey("keyLabel=\"&#0;\""), 74},
      {"reference beyond U+FFFF", OneKey("keyLabel=\"&#65601;\""), 74},
      {"reference without semicolon", OneKey("keyLabel=\"&amp\""), 74},
      {"reference longer than 255 bytes", OneKey("keyLabel=\"&#" + std::string(300, '0') + "97;\""), 74},
      {"NUL inside a value", OneKey(std::string("keyLabel=\"a\0\"", 13)), 74},
      // Attribute rules.
      {"attribute twice", OneKey("keyLabel=\"a\" keyLabel=\"b\""), 75},
      {"key top in a row", OneKey("keyLabel=\"a\" keyTop=\"1dp\""), 76},
      {"vertical gap on a key", OneKey("keyLabel=\"a\" verticalGap=\"1dp\""), 76},
      {"extra text and extra codes", OneKey("keyLabel=\"a\" extraChars=\"b\" extraCodes=\"99\""), 76},
      {"function code on a letter key", OneKey("keyLabel=\"a\" functionKey=\"backspace\""), 76},
      {"shifted label on a function key", OneKey("keyLabel=\"a\" shiftedKeyLabel=\"A\" functionKey=\"tab\"", "function"), 76},
      {"page on the keyboard", Keyboard(fine, "page=\"0\""), 76},
      {"primary id missing", "<keyboard secondaryId=\"7\">" + fine + "</keyboard>", 77},
      {"width without height", "<keyboard primaryId=\"0\" secondaryId=\"7\" defaultLayoutWidth=\"240\">" + fine + "</keyboard>", 77},
      {"Tapmemo switch without touch factor", Keyboard(fine, "tapmemo=\"true\""), 77},
      {"key type missing", Keyboard(Row("<key keyLabel=\"a\" />")), 77},
      {"shifted label without label", OneKey("shiftedKeyLabel=\"A\" codes=\"97\""), 77},
      {"shifted multitap without multitap", OneKey("keyLabel=\"a\" shiftedMultitap=\"A\""), 77},
      {"function key without its code", OneKey("keyLabel=\"a\"", "function"), 77},
      {"free-row key without its place", Keyboard("<freeRow>" + Label("a") + "</freeRow>"), 77},
      {"empty number", Keyboard(fine, "versionMajor=\"\""), 78},
      {"blank before the comma", OneKey("codes=\"65 ,66\""), 78},
      {"touch factor above 1", Keyboard(fine, "tapmemo=\"true\" touchFactor=\"1.5\""), 78},
      {"touch factor with a unit", Keyboard(fine, "tapmemo=\"true\" touchFactor=\"0.5%\""), 78},
      {"size without a unit", Keyboard(fine, "horizontalGap=\"12\""), 78},
      {"label of 17 units", OneKey("keyLabel=\"" + std::string(17, 'a') + "\""), 78},
      {"primary id of 256", "<keyboard primaryId=\"256\" secondaryId=\"7\">" + fine + "</keyboard>", 78},
      {"page 65,535", Keyboard(Row(Label("a"), "page=\"65535\"")), 78},
      {"unknown key type", OneKey("keyLabel=\"a\"", "letter"), 78},
      {"unknown boolean", Keyboard(fine, "addAltChars=\"no\""), 78},
      {"bad value before an unknown element check", OneKey("keyLabel=\"a\" primaryId=\"x\""), 78},
      // Rows and limits.
      {"rows only of another page", Keyboard(Row(Label("a"), "page=\"1\"")), 79},
      {"nine rows", Keyboard(Repeat(Row(Label("a"), "keyHeight=\"5dp\""), 9)), 80},
      {"71 keys", Keyboard(Repeat(Row(Repeat(Key("keyLabel=\"a\" keyWidth=\"1dp\""), 10)), 7) + Row(Label("b"))), 58},
      {"row without keys", Keyboard(fine + "<row></row>"), 81},
      {"content after the keyboard", Keyboard(fine) + "<row>", 82},
      {"free row beside a row", Keyboard(fine + "<freeRow>" + Key("keyLabel=\"b\" keyTop=\"50dp\" keyLeft=\"0dp\"") + "</freeRow>"), 82},
      {"key without main characters", OneKey("caption=\"x\""), 60},
      {"character pool full", Keyboard(Row(Key("codes=\"" + CodeList(0x4E00, 100) + "\" keyWidth=\"1dp\"")) +
                                       Row(Repeat(Key("codes=\"" + CodeList(0x5E00, 100) + "\" keyWidth=\"1dp\""), 20))),
       59},
      // UTF-16 text.
      {"FF FE", "\xFF\xFE<\0k\0", 84},
      {"FE FF", "\xFE\xFF\0<", 84},
  };
  for (const XmlCase &c : cases) {
    EXPECT_EQ(ReadXml(c.doc).status, c.expected) << c.name;
  }
}

TEST_F(KdbReaderTest, ErrorLinesAndTheCopyAfterAFailure) {
  // A parse error: the line where reading stopped; the copy shows no rows.
  XmlRead read = ReadXml(Keyboard(Row(Label("a"))));
  ASSERT_EQ(read.status, 0);
  // The copy has to hold a row from a good read first; otherwise the 0 rows after the failure
  // below would prove nothing.
  ASSERT_EQ(read.copy->rowCount, 1u);
  Describe([&](LX5KDBInfo *k) {
    const std::string doc = "<keyboard primaryId=\"0\" secondaryId=\"7\"\r\n>\r\n<row>\n\r<key\r"
                            "keyType=\"oops\" />";
    ExactText text(doc);
    return LX5KDB_Load_XmlKDB(k, 0, 0, 0, text.data(), text.length(), read.copy.get(),
                              &read.unrecognised, &read.errorLine);
  });
  EXPECT_EQ(read.errorLine, 5) << "CR LF, LF CR and a lone CR each count once";
  EXPECT_EQ(read.copy->rowCount, 0u);

  // A key the load call refuses: the line of its first attribute.
  read = ReadXml(Keyboard("<freeRow>\n" + Key("keyLabel=\"a\" keyTop=\"0dp\" keyLeft=\"0dp\"") +
                          "\n<key\nkeyType=\"nonRegional\" keyLabel=\"b\" keyTop=\"10dp\" keyLeft=\"10dp\" />"
                          "</freeRow>"));
  EXPECT_EQ(read.status, 70);
  EXPECT_EQ(read.errorLine, 4);

  // A refused header call: no line.
  read = ReadXml("<keyboard primaryId=\"0\" secondaryId=\"7\">" + Row(Label("a")) + "</keyboard>");
  EXPECT_EQ(read.status, 86) << "no layout size from caller or document";
  EXPECT_EQ(read.errorLine, 0);
  // Here the tag name is read before the text ends, so there is a line to report. In the document
  // after it even the first token is unknown, and the line stays 0.
  EXPECT_EQ(ReadXml("<keyboard", 0).errorLine, 1);
  EXPECT_EQ(ReadXml("<nothing>").errorLine, 0) << "the first token failed";
}

TEST_F(KdbReaderTest, ValueKindsAndDecoding) {
  struct Case {
    const char *name;
    std::string attrs;
    std::u16string chars;
  };
  // Blanks may stand before a number, although one before a comma is refused. Empty values add
  // nothing: the "q" comes from extraChars alone. The bytes C3 A9 give 0x3 x 64 + 0x29 = 0xE9, and
  // a CR LF inside a value stays two characters.
  const std::vector<Case> cases = {
      {"hex and decimal numbers", "codes=\"0x41, 65,66\"", u"AB"},
      {"blanks before numbers", "codes=\" 97,\t98\"", u"ab"},
      {"empty list and text", "keyLabel=\"\" codes=\"\" extraChars=\"q\"", u"q"},
      {"numeric references", "keyLabel=\"&#x41;&#98;\"", u"ab"},
      {"named reference", "keyLabel=\"&eacute;&amp;\"", u"\u00E9&"},
      {"UTF-8 sequences", "keyLabel=\"\xC3\xA9\xE4\xB8\x80\"", u"\u00E9\u4E00"},
      {"line break inside a value", "keyLabel=\"a\r\nb\"", u"a\r\nb"},
  };
  for (const Case &c : cases) {
    // With the alternatives off, the list holds just what the attributes gave; otherwise a
    // letter's family would be added and could hide a decoding error.
    XmlRead read = ReadXml(Keyboard(Row(Key(c.attrs)), "addAltChars=\"false\""));
    ASSERT_EQ(read.status, 0) << c.name;
    EXPECT_EQ(Units(Current().keys[0].chars), c.chars) << c.name;
  }
  // Touch factor 1 and the Tapmemo switch reach the page.
  ASSERT_EQ(ReadXml(Keyboard(Row(Label("a")), "tapmemo=\"true\" touchFactor=\"1\"")).status, 0);
  EXPECT_EQ(Current().tapmemo, 1);
  EXPECT_FLOAT_EQ(Current().touchFactor, 1.0f);
  // Comments and declarations anywhere a token may begin.
  const std::string commented =
      "<?xml version=\"1.0\"?><!-- a --><keyboard <!-- b --> primaryId=\"0\" secondaryId=\"7\" "
      "defaultLayoutWidth=\"240\" <?xml x?> defaultLayoutHeight=\"90\"><row><key keyType=\"symbol\" "
      "keyLabel=\"+\"/></row></keyboard><!-- end";
  // The last comment is never closed. After the keyboard's end that is no error, whereas an
  // unterminated value inside it is refused with 74.
  XmlRead read = ReadXml(commented);
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(Current().keys[0].kind, 6u);
}

TEST_F(KdbReaderTest, KeyListsAndAlternatives) {
  // Upper-case label under addAltChars "false": its lower-case form only.
  ASSERT_EQ(ReadXml(Keyboard(Row(Label("Q")), "addAltChars=\"false\"")).status, 0);
  EXPECT_EQ(Units(Current().keys[0].chars), u"q");
  EXPECT_EQ(Current().keys[0].shiftedChars.count, 0u);

  // Without addAltChars a regional "a" takes its family; the shifted list only expands what
  // it holds; "e" with its shifted "E" takes both families.
  ASSERT_EQ(ReadXml(Keyboard(Row(Label("a", "regional") +
                                 Key("keyLabel=\"e\" shiftedKeyLabel=\"E\"", "regional")))).status, 0);
  // The letter families are read as zero-terminated UTF-16 text, which the char16_t cast relies
  // on. Equality with the whole family also means that the label's own letter, which is part of
  // it, is not listed twice.
  const LX5KDBKey &a = Current().keys[0];
  EXPECT_EQ(Units(a.chars), std::u16string((const char16_t *)_LX5_GetLetterFamilyLower('a')));
  EXPECT_EQ(a.shiftedChars.count, 0u);
  const LX5KDBKey &e = Current().keys[1];
  EXPECT_EQ(Units(e.chars), std::u16string((const char16_t *)_LX5_GetLetterFamilyLower('e')));
  EXPECT_EQ(Units(e.shiftedChars), std::u16string((const char16_t *)_LX5_GetLetterFamilyUpper('E')));

  // An accented letter with a key of its own leaves the other keys' main lists; its own key
  // loses the base letter. A free row can switch the alternatives off for its keys.
  XmlRead read = ReadXml(Keyboard(Row(Label("a") + Label("&#xE4;") + Label("1"))));
  ASSERT_EQ(read.status, 0);
  // Both keys are in one row, so U+00E4 has to leave the family of the "a" key. The size check
  // shows that nothing else went: the list is exactly one shorter than the family.
  const std::u16string plainA = Units(Current().keys[0].chars);
  EXPECT_EQ(plainA.find(u'\u00E4'), std::u16string::npos);
  EXPECT_EQ(plainA.size() + 1, std::u16string((const char16_t *)_LX5_GetLetterFamilyLower('a')).size());
  const std::u16string umlaut = Units(Current().keys[1].chars);
  EXPECT_EQ(umlaut[0], u'\u00E4');
  EXPECT_EQ(umlaut.find(u'a'), std::u16string::npos);
  EXPECT_EQ(Units(Current().keys[2].chars), u"1");
  EXPECT_EQ(read.copy->altCharsAdded, 1);
  read = ReadXml(Keyboard("<freeRow addAltChars=\"false\">" +
                          Key("keyLabel=\"a\" keyTop=\"0dp\" keyLeft=\"0dp\"") + "</freeRow>"));
  ASSERT_EQ(read.status, 0);
  EXPECT_EQ(Units(Current().keys[0].chars), u"a");
  EXPECT_EQ(read.copy->altCharsAdded, 0);

  // Every list in its order: copies as given, main characters once each.
  read = ReadXml(Keyboard(Row(Key("caption=\"Cap\" keyLabel=\"X\" shiftedKeyLabel=\"Y\" multitap=\"xz\" "
                                  "shiftedMultitap=\"XZ\" codes=\"119\" shiftedCodes=\"87\" "
                                  "extraChars=\"x!\" shiftedExtraChars=\"?\"")),
                          "addAltChars=\"false\""));
  ASSERT_EQ(read.status, 0);
  const LX5KDBXmlKey &k = read.copy->rows[0].keys[0];
  EXPECT_EQ(Units(k.caption), u"Cap");
  EXPECT_EQ(Units(k.label), u"X");
  EXPECT_EQ(Units(k.multitap), u"xz");
  // Lower-cased and once each: X gives x, Y gives y, "xz" adds z, 119 is w, "x!" adds !, and ?
  // comes from the shifted extras. The shifted multitap and the shifted code 87 bring x, z and w,
  // which are already there.
  EXPECT_EQ(Units(k.chars), u"xyzw!?");
  // The shifted list keeps the case: Y from the shifted label, X and Z from the shifted multitap,
  // 87 for W, then ?.
  EXPECT_EQ(Units(k.shiftedChars), u"YXZW?");
  const LX5KDBKey &loaded = Current().keys[0];
  EXPECT_EQ(Units(loaded.multitapChars), u"xz");
  EXPECT_EQ(Units(loaded.shiftedMultitapChars), u"XZ");

  // A string key keeps its label's case; function keys come after all other keys.
  ASSERT_EQ(ReadXml(Keyboard(Row(Key("keyLabel=\"x\" functionKey=\"backspace\"", "function") +
                                 Label(".Com", "string")))).status, 0);
  // The function key is first in the row and takes 2 to 21, so the string key starts at 24 after a
  // gap of 2. In the page's key array the order is the reverse: an index there does not give the
  // place in the row.
  EXPECT_EQ(Units(Current().keys[0].chars), u".Com");
  EXPECT_EQ(Current().keys[0].box.left, 24);
  EXPECT_EQ(Units(Current().keys[1].chars), u"\b");
  EXPECT_EQ(Current().keys[1].box.left, 2) << "the function key keeps its place in the row";
}

TEST_F(KdbReaderTest, FunctionKeyNames) {
  struct Name {
    const char *name;
    u16 symbol;
  };
  const Name names[] = {{"backspace", 8}, {"tab", 9},         {"newline", 10},     {"enter", 13},
                        {"space", 32},    {"fn07b2", 0x07B2}, {"fn0ffa", 0x0FFA}, {"fnaa3f", 0xAA3F}};
  for (const Name &n : names) {
    ASSERT_EQ(ReadXml(OneKey(std::string("functionKey=\"") + n.name + "\"", "function")).status, 0) << n.name;
    EXPECT_EQ(Current().keys[0].chars.chars[0], n.symbol) << n.name;
  }
  EXPECT_EQ(ReadXml(OneKey("functionKey=\"Backspace\"", "function")).status, 78) << "names keep their case";
  EXPECT_EQ(ReadXml(OneKey("functionKey=\"fn0ffb\"", "function")).status, 78);
  // Every function-key symbol of the character services but U+0FFB has a name.
  u32 named = 0;
  // The counter is a u32 because a u16 would wrap from 0xFFFF to 0 and the loop would not end.
  for (u32 s = 0; s <= 0xFFFF; ++s) {
    u16 symbol = 0;
    const bool found = _LX5KDB_FunctionKeyByName(_LX5KDB_FunctionKeyNameHash((u16)s), &symbol);
    // A name counts when its hash leads back to the same symbol. A lookup that finds another
    // symbol's entry is passed over, so a shared hash cannot raise the count.
    if (found && symbol == s) {
      EXPECT_TRUE(LX5IsFunctionKeySymbol((u16)s)) << s;
      ++named;
    }
  }
  EXPECT_EQ(named, 79u);
}

TEST_F(KdbReaderTest, PagesSelectTheirRows) {
  // Without page attributes every page reads the same rows, and the keyboard has one page.
  for (u32 page : {0u, 3u}) {
    XmlRead read = ReadXml(Keyboard(Row(Label("a"))), page);
    ASSERT_EQ(read.status, 0);
    EXPECT_EQ(read.copy->rowCount, 1u);
    EXPECT_EQ(Current().pageCount, 1);
  }
  // Rows of other pages are checked but not stored or counted against the limits.
  const std::string nineOthers = Repeat(Row(Label("z"), "page=\"2\" keyHeight=\"5dp\""), 9);
  XmlRead read = ReadXml(Keyboard(Row(Label("a"), "page=\"0x1\"") + nineOthers), 1);
  ASSERT_EQ(read.status, 0);
  // Ten rows are in the document, more than one page may hold, and yet the read works because nine
  // of them belong to page 2.
  EXPECT_EQ(read.copy->rowCount, 1u);
  EXPECT_EQ(Current().keys[0].chars.chars[0], u'a');
  EXPECT_EQ(Current().pageCount, 3) << "the highest page number plus 1";
  EXPECT_EQ(ReadXml(Keyboard(Row(Label("a")) + Row(Key("keyLabel=\"a\" keyTop=\"1dp\""), "page=\"1\""))).status, 76);
}

TEST_F(KdbReaderTest, CallerSizeAndCopiedBlock) {
  XmlRead read = ReadXml(Keyboard(Row(Key("keyLabel=\"a\" keyWidth=\"50%\""), "horizontalGap=\"0dp\""),
                                  "horizontalMargin=\"0dp\" verticalMargin=\"0dp\""),
                         0, 100, 40);
  ASSERT_EQ(read.status, 0);
  EXPECT_EQ(Current().layoutWidth, 100);
  EXPECT_EQ(Current().layoutHeight, 40);
  const LX5KDBXmlResult &copy = *read.copy;
  EXPECT_EQ(copy.layoutWidth, 100);
  // The copy stands on its own: its pointers lead into itself.
  const char *begin = (const char *)&copy;
  const char *end = begin + sizeof(copy);
  EXPECT_TRUE((const char *)copy.rows >= begin && (const char *)copy.rows < end);
  const LX5KDBXmlKey &key = copy.rows[0].keys[0];
  EXPECT_TRUE((const char *)key.chars.chars >= begin && (const char *)key.chars.chars < end);
  // 50% of 100 is 50; with no gaps or margins the row has 50 left, and its one key of relative
  // width takes them.
  EXPECT_EQ(key.width, 100) << "widened to the whole row";
  EXPECT_EQ(Units(key.label), u"a");
  // After a successful load the work area is cleared for the next user.
  EXPECT_EQ(kdb()->workArea.xml.rowCount, 0u);
  // The use count tells an area that was filled and then cleared from one that was not touched,
  // which would show 0 rows too.
  EXPECT_GT(kdb()->workAreaUses, 0u);
}

// Every cut of a valid document is refused or read, never read past its end.
TEST_F(KdbReaderTest, CutDocumentsStayWithinTheirLength) {
  u32 length = 0;
  const char *bytes = LX5KDBPinyinLayout(&length);
  // Comment, references, raw UTF-8, code lists, both spacer kinds, a function key and a page
  // attribute share one text, so that cuts fall inside each of them.
  const std::string rich =
      "<?xml version=\"1.0\"?>\r\n<!-- spaced -->" +
      Keyboard(Row(Key("keyLabel=\"&eacute;\xC3\xA9&#x41;\" codes=\"0x42, 67\" multitap=\"ab\"") +
                   "<spacer />" + Label("b", "regional")) +
                   "<spacer spacerSize=\"5dp\"/>" +
                   Row(Key("functionKey=\"enter\"", "function"), "page=\"0\""),
               "tapmemo=\"false\" touchFactor=\"0.75\"");
  const std::vector<std::string> docs = {std::string(bytes, length), rich};
  for (const std::string &doc : docs) {
    Describe([&](LX5KDBInfo *k) {
      for (size_t n = 1; n <= doc.size(); ++n) {
        // The page is reset before each cut, since a cut document can leave it partly loaded and
        // the next load would start from that state.
        LX5KDB_Load_Reset(k);
        ExactText cut(doc, n);
        i32 unrecognised = 0;
        i32 line = 0;
        const LX5STATUS status = LX5KDB_Load_XmlKDB(k, 0, 0, 0, cut.data(), cut.length(), nullptr,
                                                    &unrecognised, &line);
        // Only the line break after the closing tag may be cut off.
        if (n < doc.rfind("</keyboard>") + 11) {
          // The closing tag is 11 bytes long, so every length below its end has to be refused,
          // even one that lacks just the final bracket.
          EXPECT_NE(status, 0) << n;
        } else {
          EXPECT_EQ(status, 0) << n;
        }
      }
      return 0;
    });
  }
}

}  // namespace
