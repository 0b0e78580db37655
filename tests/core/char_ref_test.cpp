// XML character references: numeric, hexadecimal and named.
#include <gtest/gtest.h>

#include <cstring>

#include "core/lx5_base.h"

TEST(DecodeCharRef, TableOfReferences) {
  struct Case {
    const char *text;
    u32 length;
    u16 value;
  };
  const Case cases[] = {
      {"&#65;", 5, 0x41},
      {"&#x41;", 6, 0x41},  // hexadecimal reads as hexadecimal
      {"&#X20ac;", 8, 0x20AC},
      {"&#65535;", 8, 0xFFFF},
      {"&#65536;", 8, 0},  // beyond 16 bits: refused, not wrapped to U+0000
      {"&#x1F600;", 9, 0},
      {"&#4294967362;", 13, 0},  // would wrap to 'B' in 32 bits
      {"&;", 2, 0},
      {"&amp;", 5, 0x26},
      {"&apos;", 6, 0x27},
      {"&eacute;", 8, 0xE9},
      {"&Eacute;", 8, 0xC9},
      {"&euro;", 6, 0x20AC},
      {"&omega;", 7, 0x3C9},
      {"&nosuchname;", 12, 0},
      {"&amp", 0, 0},  // no closing ";"
      {"amp;", 0, 0},  // no "&"
  };
  for (const Case &c : cases) {
    u16 out = 0x5555;
    const char *end = c.text + std::strlen(c.text);
    EXPECT_EQ(_LX5_DecodeCharRef(c.text, end, &out), c.length) << c.text;
    EXPECT_EQ(out, c.value) << c.text;
  }
}

TEST(DecodeCharRef, TheSemicolonMustLieBeforeTheGivenEnd) {
  const char text[] = "&amp;";
  u16 out = 0x5555;
  EXPECT_EQ(_LX5_DecodeCharRef(text, text + 4, &out), 0u);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(_LX5_DecodeCharRef(text, text, &out), 0u);
}
