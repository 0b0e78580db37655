// The text keyboard reader: header and page sections, keys with their entries, keywords in
// any case, its refusals with their error lines, and cut texts.
#include <string>
#include <vector>

#include "kdb_reader_fixture.h"

namespace {

std::string Header(int pages = 2, const std::string &more = "") {
  return "// two pages of letters\r\n"
         "[layout header]\n"
         "layout width = 240\n"
         "layout height = 90\n"
         "version major number = 3\n"
         "version minor number = 1\n"
         "primary id = 0\n"
         "secondary id = 0x07\n"
         "tertiary id = 9\n"
         "total pages = " + std::to_string(pages) + "\n"
         "check format = 2\n"
         "check marker = 15\n" + more;
}

// The entries of key i: a box of 20 x 20 at x, its type and characters (numbers or names).
std::string TextKey(int i, int x, const std::string &type, const std::vector<std::string> &chars) {
  const std::string k = "key " + std::to_string(i) + " ";
  // Edges are inclusive: a key at x = 20 runs to 39. Bottom comes before top here and after it in
  // the keyword test, so the reader has to take both orders.
  std::string s = k + "left = " + std::to_string(x) + "\n" + k + "bottom = 19\n" + k + "top = 0\n" +
                  k + "right = " + std::to_string(x + 19) + "\n" + k + "type = " + type + "\n" + k +
                  "total chars = " + std::to_string(chars.size()) + "\n";
  for (size_t j = 0; j < chars.size(); ++j) s += k + "char " + std::to_string(j) + " = " + chars[j] + "\n";
  return s;
}

// The key count is passed apart from the body and nothing here checks that the two agree, so a
// case can make them differ.
std::string Page(int n, int keys, const std::string &body) {
  return "[page " + std::to_string(n) + ".0]\ntotal keys = " + std::to_string(keys) + "\n" + body;
}

// Characters come in three spellings: hexadecimal, decimal (119 is "w") and a function-key name.
// The pages differ in key count and types, so loading the wrong one would show.
const std::string kTwoPages =
    Header() +
    Page(0, 3, TextKey(0, 0, "nonRegional", {"0x71", "0x51"}) + TextKey(1, 20, "regional", {"119"}) +
                   TextKey(2, 40, "function", {"backspace"})) +
    Page(1, 1, TextKey(0, 0, "symbol", {"0x2B"}));

TEST_F(KdbReaderTest, TextKeyboardOfTwoPages) {
  // Starts at -1, so the 0 expected after a good read must have been written by that read.
  i32 line = -1;
  ASSERT_EQ(ReadText(kTwoPages, 0, &line), 0);
  EXPECT_EQ(line, 0);
  ASSERT_EQ(Current().keyCount, 3u);
  EXPECT_EQ(Current().pageCount, 2);
  EXPECT_EQ(Current().version[6], 1);
  EXPECT_EQ(Units(Current().keys[0].chars), u"qQ");
  EXPECT_EQ(Current().keys[1].box.left, 20);
  EXPECT_EQ(Current().keys[1].box.right, 39);
  EXPECT_EQ(Current().keys[1].regional, 1u);
  EXPECT_EQ(Current().keys[2].kind, 5u);
  EXPECT_EQ(Units(Current().keys[2].chars), u"\b");

  ASSERT_EQ(ReadText(kTwoPages, 1), 0);
  ASSERT_EQ(Current().keyCount, 1u);
  EXPECT_EQ(Current().keys[0].kind, 6u);

  // Before the requested page a section is passed as raw text to the next "[" outside a
  // comment, so it may hold anything.
  const std::string junk = Header() + "[page 0 \xFF #$% // [ not a section\n ] ?? \n" +
                           Page(1, 1, TextKey(0, 0, "symbol", {"0x2B"}));
  EXPECT_EQ(ReadText(junk, 1), 0);
}

// This header has no minor version, tertiary id or check entries, so the test also holds that they
// may be absent. The prefix 0X and key names such as Enter ignore case too.
TEST_F(KdbReaderTest, TextKeywordsIgnoreCase) {
  const std::string shouting =
      "[LAYOUT Header]\nLayout WIDTH = 100\nlayout height = 50\nVERSION Major NUMBER = 3\n"
      "Primary Id = 0\nSECONDARY ID = 7\nTotal Pages = 1\n[PAGE 0.0]\nTOTAL KEYS = 2\n"
      "KEY 0 LEFT = 0\nKey 0 Top = 0\nkEY 0 rIGHT = 9\nKEY 0 BOTTOM = 9\nKEY 0 TYPE = NONREGIONAL\n"
      "KEY 0 TOTAL CHARS = 1\nKEY 0 CHAR 0 = 0X61\n"
      "KEY 1 LEFT = 10\nKEY 1 TOP = 0\nKEY 1 RIGHT = 19\nKEY 1 BOTTOM = 9\nKEY 1 TYPE = Function\n"
      "KEY 1 TOTAL CHARS = 1\nKEY 1 CHAR 0 = Enter\n";
  ASSERT_EQ(ReadText(shouting), 0);
  ASSERT_EQ(Current().keyCount, 2u);
  EXPECT_EQ(Units(Current().keys[0].chars), u"a");
  EXPECT_EQ(Units(Current().keys[1].chars), u"\r");
}

struct TextCase {
  const char *name;
  std::string text;
  u16 page;
  LX5STATUS expected;
  i32 line;  // -1: not checked; -7: left as it was
};

// Code 74 stands for text the grammar does not allow, including missing or misnumbered entries; 78
// for well-formed numbers that their entry does not take, though the version and a zero width have
// codes of their own; 85 for a page whose section has not come when the text ends or a higher page
// begins.
TEST_F(KdbReaderTest, TextRefusals) {
  const std::string key0 = TextKey(0, 0, "nonRegional", {"0x61"});
  const std::string page0 = Page(0, 1, key0);
  // After the 12 header lines, the page heading and key count take 13 and 14. Key 0 with one
  // character fills seven lines, so the overlapping key 1 starts at 22. Both box errors point to
  // the first entry of the offending key.
  const int keyLine = 15;  // the first entry of key 0 in a page after Header()
  const std::vector<TextCase> cases = {
      {"page not below the page count", Header(2) + page0, 2, 17, -1},
      {"a section above the requested page", Header(3) + page0 + Page(2, 1, key0), 1, 85, -1},
      {"no section for the page", Header(2) + page0, 1, 85, -1},
      {"lexical error", "[layout header] #\n", 0, 74, 1},
      {"first token unreadable", "#[layout header]", 0, 74, 0},
      {"word of 32 characters", Header(1, "abcdefghijabcdefghijabcdefghijab = 1\n") + page0, 0, 74, 13},
      {"unknown word", Header(1, "colour = 1\n") + page0, 0, 74, 13},
      {"no header section", page0, 0, 74, -1},
      {"entry without its value", Header(1, "layout width =\n") + page0, 0, 74, 14},
      {"left twice, bottom missing",
       Header(1) + Page(0, 1, "key 0 left = 0\nkey 0 left = 0\nkey 0 top = 0\nkey 0 right = 9\n"
                              "key 0 type = regional\nkey 0 total chars = 1\nkey 0 char 0 = 97\n"), 0, 74, -1},
      {"wrong key index", Header(1) + Page(0, 2, key0 + TextKey(2, 20, "regional", {"98"})), 0, 74, -1},
      {"wrong character index",
       Header(1) + Page(0, 1, "key 0 left = 0\nkey 0 top = 0\nkey 0 right = 9\nkey 0 bottom = 9\n"
                              "key 0 type = regional\nkey 0 total chars = 1\nkey 0 char 1 = 97\n"), 0, 74, -1},
      {"function-key name on a letter key", Header(1) + Page(0, 1, TextKey(0, 0, "regional", {"tab"})), 0, 74, -1},
      {"function-key name as key type", Header(1) + Page(0, 1, TextKey(0, 0, "space", {"32"})), 0, 74, -1},
      {"version major 4", Header(1, "version major number = 4\n") + page0, 0, 15, 14},
      {"check format 3", Header(1, "check format = 3\n") + page0, 0, 78, 14},
      {"check marker 14", Header(1, "check marker = 14\n") + page0, 0, 78, 14},
      {"edge beyond 16 bits", Header(1) + Page(0, 1, "key 0 left = 65536\n"), 0, 78, -1},
      {"character beyond 16 bits", Header(1) + Page(0, 1, TextKey(0, 0, "regional", {"0x10061"})), 0, 78, -1},
      {"tokens after the page", Header(1) + page0 + "key 1 left = 3\n", 0, 82, -1},
      {"key without characters", Header(1) + Page(0, 1, TextKey(0, 0, "regional", {})), 0, 60, -1},
      {"key of 101 characters", Header(1) + Page(0, 1, TextKey(0, 0, "regional", std::vector<std::string>(101, "97"))), 0, 61, -1},
      {"function key of two characters", Header(1) + Page(0, 1, TextKey(0, 0, "function", {"tab", "enter"})), 0, 61, -1},
      {"layout width 0", Header(1, "layout width = 0\n") + page0, 0, 86, -1},
      {"key outside the layout", Header(1) + Page(0, 1, TextKey(0, 230, "regional", {"97"})), 0, 69, keyLine},
      {"overlapping keys", Header(1) + Page(0, 2, key0 + TextKey(1, 10, "regional", {"98"})), 0, 70, keyLine + 7},
      {"UTF-16 text", "\xFF\xFE[\0", 0, 84, -7},
  };
  for (const TextCase &c : cases) {
    // Preset to a value that no reported line has, so the UTF-16 case can tell an untouched line
    // from a written 0.
    i32 line = -7;
    EXPECT_EQ(ReadText(c.text, c.page, &line), c.expected) << c.name;
    if (c.line != -1) {
      EXPECT_EQ(line, c.line) << c.name;
    }
  }
  // Version major 0x103: only its low 8 bits count.
  EXPECT_EQ(ReadText(Header(1, "version major number = 0x103\n") + page0), 0);
  EXPECT_EQ(Current().version[5], 3);
}

// Every cut of a valid text is refused or read, never read past its end.
TEST_F(KdbReaderTest, CutTextsStayWithinTheirLength) {
  // Page 0 is parsed at once, while page 1 is reached by skipping the section before it, so the
  // cuts fall into both paths.
  for (u16 page : {0, 1}) {
    Describe([&](LX5KDBInfo *k) {
      for (size_t n = 1; n <= kTwoPages.size(); ++n) {
        // All cuts load into the same keyboard, so what the previous one left has to be cleared
        // first.
        LX5KDB_Load_Reset(k);
        ExactText cut(kTwoPages, n);
        i32 line = 0;
        const LX5STATUS status = LX5KDB_Load_TextKDB(k, page, cut.data(), cut.length(), &line);
        // Just the whole text has a fixed outcome. A cut may lose no more than the last line
        // break, or for page 0 only the section of page 1, so the status of shorter texts is left
        // open.
        if (n == kTwoPages.size()) {
          EXPECT_EQ(status, 0);
        }
      }
      return 0;
    });
  }
}

}  // namespace
