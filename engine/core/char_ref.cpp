// XML character references in keyboard descriptions: numeric ("&#65;", "&#x41;") and the
// named HTML entities a keyboard is likely to carry, matched by the hash of their names.
#include "core/lx5_base.h"
#include "core/lx5_hash_step.h"

namespace {

// A reference is decoded by finding the semicolon that closes it and then either accumulating its
// digits or hashing its name and scanning the table of name hashes. The table is built at compile
// time with lx5HashName and searched with the result of _LX5_Hash, so the two functions must agree
// on every name. A result of 0 in the output stands for no character.
struct NamedRef {
  u32 nameHash;
  u16 value;
};

// Only the hash of the name is kept in the table, not its text.
#define REF(name, value) {lx5HashName(name), value}

// The XML predefined entities, the printable Latin-1 entities (spacing diacritics, the
// soft hyphen and a few rare signs left out), and common typographic, arrow, mathematical
// and Greek entities of HTML 4, with the euro sign.
constexpr NamedRef kNamedRefs[] = {
    REF("quot", 0x22), REF("amp", 0x26), REF("apos", 0x27), REF("lt", 0x3C), REF("gt", 0x3E),
    REF("nbsp", 0xA0), REF("iexcl", 0xA1), REF("cent", 0xA2), REF("pound", 0xA3),
    REF("yen", 0xA5), REF("sect", 0xA7), REF("copy", 0xA9), REF("laquo", 0xAB),
    REF("not", 0xAC), REF("reg", 0xAE), REF("deg", 0xB0), REF("plusmn", 0xB1),
    REF("sup2", 0xB2), REF("sup3", 0xB3), REF("micro", 0xB5), REF("para", 0xB6),
    REF("middot", 0xB7), REF("raquo", 0xBB), REF("frac14", 0xBC), REF("frac12", 0xBD),
    REF("frac34", 0xBE), REF("iquest", 0xBF),
    REF("Agrave", 0xC0), REF("Aacute", 0xC1), REF("Acirc", 0xC2), REF("Atilde", 0xC3),
    REF("Auml", 0xC4), REF("Aring", 0xC5), REF("AElig", 0xC6), REF("Ccedil", 0xC7),
    REF("Egrave", 0xC8), REF("Eacute", 0xC9), REF("Ecirc", 0xCA), REF("Euml", 0xCB),
    REF("Igrave", 0xCC), REF("Iacute", 0xCD), REF("Icirc", 0xCE), REF("Iuml", 0xCF),
    REF("ETH", 0xD0), REF("Ntilde", 0xD1), REF("Ograve", 0xD2), REF("Oacute", 0xD3),
    REF("Ocirc", 0xD4), REF("Otilde", 0xD5), REF("Ouml", 0xD6), REF("times", 0xD7),
    REF("Oslash", 0xD8), REF("Ugrave", 0xD9), REF("Uacute", 0xDA), REF("Ucirc", 0xDB),
    REF("Uuml", 0xDC), REF("Yacute", 0xDD), REF("THORN", 0xDE), REF("szlig", 0xDF),
    REF("agrave", 0xE0), REF("aacute", 0xE1), REF("acirc", 0xE2), REF("atilde", 0xE3),
    REF("auml", 0xE4), REF("aring", 0xE5), REF("aelig", 0xE6), REF("ccedil", 0xE7),
    REF("egrave", 0xE8), REF("eacute", 0xE9), REF("ecirc", 0xEA), REF("euml", 0xEB),
    REF("igrave", 0xEC), REF("iacute", 0xED), REF("icirc", 0xEE), REF("iuml", 0xEF),
    REF("eth", 0xF0), REF("ntilde", 0xF1), REF("ograve", 0xF2), REF("oacute", 0xF3),
    REF("ocirc", 0xF4), REF("otilde", 0xF5), REF("ouml", 0xF6), REF("divide", 0xF7),
    REF("oslash", 0xF8), REF("ugrave", 0xF9), REF("uacute", 0xFA), REF("ucirc", 0xFB),
    REF("uuml", 0xFC), REF("yacute", 0xFD), REF("thorn", 0xFE), REF("yuml", 0xFF),
    REF("ndash", 0x2013), REF("mdash", 0x2014), REF("lsquo", 0x2018), REF("rsquo", 0x2019),
    REF("sbquo", 0x201A), REF("ldquo", 0x201C), REF("rdquo", 0x201D), REF("bdquo", 0x201E),
    REF("dagger", 0x2020), REF("Dagger", 0x2021), REF("bull", 0x2022), REF("hellip", 0x2026),
    REF("permil", 0x2030), REF("prime", 0x2032), REF("lsaquo", 0x2039), REF("rsaquo", 0x203A),
    REF("euro", 0x20AC), REF("trade", 0x2122),
    REF("larr", 0x2190), REF("uarr", 0x2191), REF("rarr", 0x2192), REF("darr", 0x2193),
    REF("harr", 0x2194),
    REF("minus", 0x2212), REF("radic", 0x221A), REF("infin", 0x221E), REF("asymp", 0x2248),
    REF("ne", 0x2260), REF("equiv", 0x2261), REF("le", 0x2264), REF("ge", 0x2265),
    REF("sum", 0x2211),
    REF("alpha", 0x3B1), REF("beta", 0x3B2), REF("gamma", 0x3B3), REF("delta", 0x3B4),
    REF("lambda", 0x3BB), REF("mu", 0x3BC), REF("pi", 0x3C0), REF("omega", 0x3C9),
};

#undef REF

// Adding or removing a reference means changing this number as well.
static_assert(sizeof(kNamedRefs) / sizeof(kNamedRefs[0]) == 131, "131 named references");

// The first entry with an equal hash wins. No entry has the value 0, so 0 can stand for an unknown
// name.
u16 lookupNamedRef(u32 nameHash) {
  for (const NamedRef &ref : kNamedRefs) {
    if (ref.nameHash == nameHash) return ref.value;
  }
  return 0;
}

int decimalDigitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

// Both letter cases are accepted, so 'b' and 'B' give 11. The -1 for other characters lets the
// caller tell them from the digit 0.
int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// A null end means the text is zero-terminated; otherwise end is exclusive and no byte at or after
// it is read. The output is cleared first, so the early returns leave it at 0.
u32 _LX5_DecodeCharRef(const char *p, const char *end, u16 *out) {
  *out = 0;
  // The bounds test has to come before the read of *p, since p may equal end.
  if (p == nullptr || (end != nullptr && p >= end) || *p != '&') return 0;
  const char *semicolon = p + 1;
  while ((end == nullptr || semicolon < end) && *semicolon != ';') {
    // Without an end pointer, the terminator is what stops the search for a missing semicolon.
    if (end == nullptr && *semicolon == '\0') return 0;
    ++semicolon;
  }
  if (end != nullptr && semicolon >= end) return 0;

  // Both the ampersand and the semicolon are counted, so "&#65;" has length 5.
  const u32 length = (u32)(semicolon - p + 1);
  if (p[1] == '#') {
    const char *digits = p + 2;
    // The test against semicolon covers "&#;", where there is no character to look at; its value
    // stays 0.
    const bool hex = digits < semicolon && (*digits == 'x' || *digits == 'X');
    if (hex) ++digits;
    u32 value = 0;
    for (; digits < semicolon; ++digits) {
      const int digit = hex ? hexDigitValue(*digits) : decimalDigitValue(*digits);
      // "&#6 5;" therefore still gives 65.
      if (digit < 0) continue;  // stray bytes inside a reference are passed over
      // For "&#x41;" the value goes from 4 to 4 * 16 + 1 = 65.
      value = value * (hex ? 16 : 10) + (u32)digit;
      // Checking after each digit keeps the value at 0xFFFF or less before the next
      // multiplication, so the 32-bit arithmetic cannot overflow however many digits follow.
      // "&#65536;" reaches 65536 at its last digit and yields 0.
      if (value > 0xFFFF) {
        // Beyond the engine's 16-bit units: refused, never wrapped into another character.
        value = 0;
        // Leaving the loop here ignores the remaining digits, which would otherwise start a new
        // number from 0.
        break;
      }
    }
    *out = (u16)value;
  } else {
    *out = lookupNamedRef(_LX5_Hash((const u8 *)(p + 1), (u32)(semicolon - p - 1)));
  }
  return (u8)length;
}
