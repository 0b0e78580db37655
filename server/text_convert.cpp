// Strict UTF-8 decoding into UTF-16 units for the texts that reach the engines (a text the
// engine would misread is refused whole), and UTF-8 of the engines' words.
#include "text_convert.h"

namespace {

// The offset counts bytes from 0 and names the start of the bad sequence, not the byte that
// failed: for 61 C3 28 it is 1. As this never returns, the decoder goes on only with its length,
// code and minimum set.
[[noreturn]] void refuse(size_t offset) {
  throw TextConversionError("text is not valid UTF-8 at byte " + std::to_string(offset));
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

bool isHighSurrogate(u16 unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(u16 unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Expects a code up to U+10FFFF that is no surrogate, and checks neither. U+20AC takes the
// three-byte branch and gives E2 82 AC.
void appendCode(std::string *out, u32 code) {
  if (code < 0x80) {
    out->push_back((char)code);
  } else if (code < 0x800) {
    out->push_back((char)(0xC0 | (code >> 6)));
    out->push_back((char)(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out->push_back((char)(0xE0 | (code >> 12)));
    out->push_back((char)(0x80 | ((code >> 6) & 0x3F)));
    out->push_back((char)(0x80 | (code & 0x3F)));
  } else {
    out->push_back((char)(0xF0 | (code >> 18)));
    out->push_back((char)(0x80 | ((code >> 12) & 0x3F)));
    out->push_back((char)(0x80 | ((code >> 6) & 0x3F)));
    out->push_back((char)(0x80 | (code & 0x3F)));
  }
}

}  // namespace

std::vector<u16> utf8ToUtf16(const std::string &text) {
  std::vector<u16> units;
  // Enough for any input: one to three bytes make one unit, four bytes make two.
  units.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    unsigned char lead = (unsigned char)text[i];
    size_t length;
    u32 code;
    u32 smallest;
    if (lead < 0x80) {
      units.push_back(lead);
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, code = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, code = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, code = lead & 0x07, smallest = 0x10000;
    } else {
      refuse(i);
    }
    if (text.size() - i < length) refuse(i);
    for (size_t k = 1; k < length; ++k) {
      unsigned char next = (unsigned char)text[i + k];
      if (!isContinuation(next)) refuse(i);
      code = (code << 6) | (next & 0x3F);
    }
    // The minimum catches overlong forms: C0 AF decodes to 0x2F, below 0x80. The upper limit is
    // needed because four bytes can hold values up to 0x1FFFFF.
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) refuse(i);
    if (code < 0x10000) {
      units.push_back((u16)code);
    } else {
      // U+1F600 leaves 0xF600: the top ten bits give D83D, the low ten DE00.
      code -= 0x10000;
      units.push_back((u16)(0xD800 | (code >> 10)));
      units.push_back((u16)(0xDC00 | (code & 0x3FF)));
    }
    i += length;
  }
  return units;
}

std::string utf16ToUtf8(const u16 *units, size_t count) {
  const u32 kReplacement = 0xFFFD;
  std::string text;
  text.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const u16 unit = units[i];
    // The bound check comes before the look at the next unit, so a high surrogate at the very end
    // counts as unpaired.
    if (isHighSurrogate(unit) && i + 1 < count && isLowSurrogate(units[i + 1])) {
      appendCode(&text, 0x10000 + (((u32)unit - 0xD800) << 10) + ((u32)units[i + 1] - 0xDC00));
      ++i;
    } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
      // Only this unit is replaced; the next one is judged afresh and keeps its own character.
      appendCode(&text, kReplacement);
    } else {
      appendCode(&text, unit);
    }
  }
  return text;
}
