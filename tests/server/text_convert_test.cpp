// Tests of the UTF-8 to UTF-16 conversion of client texts: each length of sequence,
// surrogate pairs, and the malformed forms that are refused.
#include <gtest/gtest.h>

#include "text_convert.h"

TEST(TextConvert, SequencesOfEachLength) {
  EXPECT_EQ(utf8ToUtf16(""), std::vector<u16>{});
  EXPECT_EQ(utf8ToUtf16("aZ"), (std::vector<u16>{0x61, 0x5A}));
  EXPECT_EQ(utf8ToUtf16("\xC3\xA9\xC5\x82"), (std::vector<u16>{0xE9, 0x142}));
  EXPECT_EQ(utf8ToUtf16("\xE4\xB8\x80\xEF\xBF\xBF"), (std::vector<u16>{0x4E00, 0xFFFF}));
  EXPECT_EQ(utf8ToUtf16("\xF0\x9F\x98\x80"), (std::vector<u16>{0xD83D, 0xDE00}));
  EXPECT_EQ(utf8ToUtf16("\xF4\x8F\xBF\xBF"), (std::vector<u16>{0xDBFF, 0xDFFF}));
  EXPECT_EQ(utf8ToUtf16(std::string("a\0b", 3)), (std::vector<u16>{0x61, 0, 0x62}));
}

TEST(TextConvert, MalformedTextIsRefused) {
  const char *cases[] = {
      "\x80",              // a continuation byte alone
      "\xC3",              // cut short
      "\xE4\xB8",          // cut short
      "\xC3\x41",          // no continuation
      "\xC0\x80",          // overlong
      "\xE0\x80\x80",      // overlong
      "\xF0\x80\x80\x80",  // overlong
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xF8\x88\x80\x80\x80",
      "\xFF",
  };
  for (const char *text : cases) {
    EXPECT_THROW(utf8ToUtf16(std::string("ok") + text), TextConversionError) << text;
  }
}
