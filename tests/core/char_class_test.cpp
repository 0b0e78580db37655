// Tests of the character classes, the free-character, enclosing-character and script tables,
// the function-key set and the line breaks.
#include <gtest/gtest.h>

#include "core/lx5_char_services.h"
#include "core/lx5_char_tables.h"
#include "core/lx5_chars.h"
#include "core/lx5_core.h"

namespace {

// Compares the character lookups with hand-picked units and then, where a rule holds for the whole
// range, with all 65536 units. The symbol class is the base: the blank, punctuation and digit
// tests must agree with it, and the script table must call the same units unassigned. The
// free-character bitmap is checked by its total and by single bits. The tests only read constant
// tables, so their order does not matter.
struct ClassCase {
  u16 unit;
  u8 expected;
};

TEST(SymbolClass, KnownUnits) {
  const ClassCase cases[] = {
      {0x0000, 0}, {0x0001, 3}, {0x0006, 3}, {0x0007, 0}, {0x0019, 0}, {0x001A, 3},
      {0x001F, 3}, {0x0020, 0}, {0x007F, 0}, {0x00A0, 0}, {0x0041, 3}, {0x0030, 2},
      {0x002E, 1}, {0x00BD, 2}, {0x0300, 3}, {0x0903, 3}, {0x3007, 2}, {0x00AD, 3},
      {0xD800, 4}, {0xDFFF, 4}, {0xE000, 3}, {0xF8FF, 3}, {0x200B, 3}, {0x180E, 0},
      {0x2028, 0}, {0x2029, 0}, {0x20BA, 1}, {0xFFFD, 1}, {0xFFFE, 4}, {0xFFFF, 4},
      // Assigned only after Unicode 6.2: unassigned here.
      {0x20BB, 4}, {0x061C, 4}, {0x2066, 4}, {0x037F, 4}, {0x0378, 4},
  };
  for (const ClassCase &c : cases) {
    EXPECT_EQ(LX5GetSymbolClass(c.unit), c.expected) << std::hex << c.unit;
    EXPECT_EQ(_LX5_GetSymbolClass(c.unit), c.expected) << std::hex << c.unit;
  }
}

// Ties the class numbers to the tests: 0 is blank, 1 punctuation, 2 digit. Since each test must
// equal one comparison with the class, no unit can be both blank and punctuation, for example.
TEST(SymbolClass, TestsAgreeWithTheClassOverAllUnits) {
  // The counter is 32 bits wide because a u16 would wrap to 0 before reaching 0x10000 and the loop
  // would not end.
  for (u32 u = 0; u < 0x10000; ++u) {
    const u16 unit = (u16)u;
    const u8 c = LX5GetSymbolClass(unit);
    ASSERT_LE(c, 4) << std::hex << u;
    ASSERT_EQ(_LX5_IsBlankSymb(unit), c == 0) << std::hex << u;
    ASSERT_EQ(_LX5_IsPunctSymb(unit), c == 1) << std::hex << u;
    ASSERT_EQ(_LX5_IsDigitSymb(unit), c == 2) << std::hex << u;
    ASSERT_EQ(_LX5_IsPunctOrDigitSymb(unit), c == 1 || c == 2) << std::hex << u;
  }
}

TEST(SymbolClass, FullKeyAndClass) {
  const ClassCase cases[] = {{0x0041, 3}, {0x002C, 1}, {0x0035, 2}, {0x0020, 0}, {0xD800, 4}};
  for (const ClassCase &c : cases) {
    // The 0xAA fill shows that both outputs are written even when the function returns false, as
    // for the blank 0x0020 and the surrogate 0xD800.
    u8 key = 0xAA, symbClass = 0xAA;
    EXPECT_EQ(_LX5_GetFullSymbolKeyAndClass(c.unit, &key, &symbClass),
              c.expected != 0 && c.expected != 4)
        << std::hex << c.unit;
    EXPECT_EQ(key, 0);
    EXPECT_EQ(symbClass, c.expected);
  }
  // Both outputs are optional: with null pointers only the returned answer remains.
  EXPECT_TRUE(_LX5_GetFullSymbolKeyAndClass(0x0061, nullptr, nullptr));
  EXPECT_FALSE(_LX5_GetFullSymbolKeyAndClass(0x000A, nullptr, nullptr));
}

u32 freeCharCount() {
  u32 n = 0;
  // The table holds one bit per unit, so the sum of all bits is the number of free characters.
  for (u32 i = 0; i < sizeof(_LX5_pbFreeCharTable); ++i)
    for (u32 b = 0; b < 8; ++b) n += (_LX5_pbFreeCharTable[i] >> b) & 1;
  return n;
}

TEST(FreeCharTable, HoldsTheNonLettersOfUnicode62) {
  // The total catches a stray bit at a unit that the cases below do not name; the cases catch bits
  // that moved while the total stayed the same.
  EXPECT_EQ(freeCharCount(), 5871u);
  const struct {
    u16 unit;
    bool free;
  } cases[] = {
      {0x0020, true},  {0x0027, true},  {0x002E, true},  {0x0030, true},  {0x00A0, true},
      {0x0300, true},  {0x180E, true},  {0x2028, true},  {0x2029, true},  {0x20AC, true},
      {0x20BA, true},  {0x0061, false}, {0x00E9, false}, {0x0903, false}, {0x0000, false},
      {0x000A, false}, {0x200B, false}, {0xE000, false}, {0xFFFD, false}, {0x20BB, false},
      {0x1885, false}, {0x1A1B, false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(_LX5_IsFreeChar(c.unit), c.free) << std::hex << c.unit;
    // Reads the bit directly to fix the layout, lowest bit first: unit 0x0027 is 39, so it lies in
    // byte 4, bit 7.
    EXPECT_EQ(((_LX5_pbFreeCharTable[c.unit / 8] >> (c.unit % 8)) & 1) != 0, c.free);
  }
}

TEST(EnclosingCharTable, BracketsAndQuotesOnly) {
  const struct {
    u16 unit;
    bool enclosing;
  } cases[] = {
      {'(', true},     {')', true},     {'[', true},     {'}', true},     {'"', true},
      {0x00AB, true},  {0x00BB, true},  {0x2018, true},  {0x201C, true},  {0x201D, true},
      {0x300C, true},  {0xFF08, true},  {'\'', false},  {'.', false},    {',', false},
      {'-', false},    {'<', false},    {'a', false},    {0x20BB, false},
  };
  // Being half of a visual pair is not enough: '<' is refused, and so is the apostrophe, although
  // the curly quote 0x2018 is accepted.
  for (const auto &c : cases) EXPECT_EQ(_LX5_IsEnclosingChar(c.unit), c.enclosing) << std::hex << c.unit;
}

TEST(ScriptCharTable, CommonUnitsAndScripts) {
  // Punctuation, digits, symbols and combining marks are common to every script.
  for (u16 unit : {u16(' '), u16('.'), u16('7'), u16('@'), u16(0x0301), u16(0x3002)}) {
    EXPECT_EQ(_LX5_GetScript(unit), LX5ScriptCommon) << std::hex << unit;
  }
  EXPECT_EQ(_LX5_GetScript('a'), LX5ScriptLatin);
  EXPECT_EQ(_LX5_GetScript(0x00E9), LX5ScriptLatin);
  // Scripts without a named constant are compared with each other, so the test does not depend on
  // their numbers.
  EXPECT_EQ(_LX5_GetScript(0x0436), _LX5_GetScript(0x0410));  // Cyrillic
  EXPECT_NE(_LX5_GetScript(0x0436), LX5ScriptLatin);
  EXPECT_GT(_LX5_GetScript(0x0436), LX5ScriptCommon);
  EXPECT_NE(_LX5_GetScript(0x03B1), _LX5_GetScript(0x0436));  // Greek
  EXPECT_EQ(_LX5_GetScript(0x0378), LX5ScriptUnassigned);
  EXPECT_EQ(_LX5_GetScript(0x20BB), LX5ScriptUnassigned);     // after Unicode 6.2
  EXPECT_EQ(_LX5_GetScript(0xE000), LX5ScriptUnassigned);     // private use has no script
  // Other assigned units carry a script, unassigned ones none.
  for (u32 u = 0; u < 0x10000; ++u) {
    bool assigned = LX5GetSymbolClass((u16)u) != LX5_SYMB_UNASSIGNED;
    // Private-use units would break the equality below: 0xE000 has class 3, which counts as
    // assigned, but no script. Surrogates need no exception, being unassigned on both sides.
    if (u >= 0xE000 && u <= 0xF8FF) continue;
    ASSERT_EQ(_LX5_GetScript((u16)u) != LX5ScriptUnassigned, assigned) << std::hex << u;
  }
}

// Units on both sides of a border are listed, so a range that is off by one fails: 0x07B1 and
// 0x07B9 are refused while 0x07B2 and 0x07B8 are accepted.
TEST(FunctionKeySymbol, RangesAndTheirBorders) {
  const struct {
    u16 unit;
    bool function;
  } cases[] = {
      {0x0007, false}, {0x0008, true},  {0x0009, true},  {0x000A, true},  {0x000B, false},
      {0x000D, true},  {0x0020, true},  {0x0021, false}, {0x00A0, false}, {0x00FF, false},
      {0x07B1, false}, {0x07B2, true},  {0x07B8, true},  {0x07B9, false}, {0x0B50, true},
      {0x0B54, true},  {0x0B78, true},  {0x0B7F, true},  {0x0F6D, true},  {0x0F6F, true},
      {0x0FBD, true},  {0x0FCD, true},  {0x0FDA, false}, {0x0FDB, true},  {0x0FFB, true},
      {0x0FFC, false}, {0x191D, true},  {0x192C, true},  {0x193F, true},  {0xAA36, false},
      {0xAA37, true},  {0xAA3F, true},  {0xAA40, false}, {0xFFFF, false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(LX5IsFunctionKeySymbol(c.unit), c.function) << std::hex << c.unit;
  // Starts right behind the space, which is itself a function key symbol.
  for (u32 u = 0x21; u <= 0xFF; ++u) EXPECT_FALSE(LX5IsFunctionKeySymbol((u16)u)) << u;
}

TEST(LineBreak, OnlyTheFiveBreaks) {
  u32 found = 0;
  for (u32 u = 0; u < 0x10000; ++u)
    if (_LX5_IsLineBreakSymb((u16)u)) ++found;
  // The count and the five named units work together: five hits, all of them named below, leave no
  // room for a sixth break.
  EXPECT_EQ(found, 5u);
  for (u16 unit : {0x000A, 0x000D, 0x0085, 0x2028, 0x2029}) EXPECT_TRUE(_LX5_IsLineBreakSymb(unit));
}

}  // namespace
