// Sentence-opening and sentence-ending punctuation, and whether a place in a text stands at
// the start of a sentence.
#include <algorithm>
#include <iterator>

#include "core/lx5_char_services.h"
#include "core/lx5_core.h"
#include "core/lx5_symb_int.h"

namespace {

// Sorted, so that a lookup is a binary search.
const u16 kInitPunct[] = {
    0x0022, 0x0028, 0x005B, 0x007B, 0x00A1, 0x00A7, 0x00AB, 0x00B6, 0x00BF, 0x17D9, 0x201E,
    0x2022, 0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0x3014, 0x3016, 0x3018, 0x301A, 0x301D,
};

// Inclusive ranges, sorted, of the units that end a sentence in every language.
const struct {
  u16 first;
  u16 last;
} kTermPunct[] = {
    {0x0021, 0x0021}, {0x003F, 0x003F}, {0x037E, 0x037E}, {0x0589, 0x0589}, {0x061F, 0x061F},
    {0x06D4, 0x06D4}, {0x0700, 0x0702}, {0x0964, 0x0965}, {0x0DF4, 0x0DF4}, {0x0E5A, 0x0E5B},
    {0x0F0D, 0x0F0E}, {0x104A, 0x104B}, {0x10FB, 0x10FB}, {0x1362, 0x1362}, {0x1366, 0x1368},
    {0x166E, 0x166E}, {0x17D4, 0x17D5}, {0x17DA, 0x17DA}, {0x1803, 0x1803}, {0x1809, 0x1809},
    {0x203C, 0x203D}, {0x2047, 0x2049}, {0x3002, 0x3002}, {0xFE52, 0xFE52}, {0xFE57, 0xFE57},
    {0xFF01, 0xFF01}, {0xFF0E, 0xFF0E}, {0xFF1F, 0xFF1F}, {0xFF61, 0xFF61},
};

// Languages (low byte of the id) whose full stop, colon and semicolon differ.
const u8 kColonLanguage = 90;
const u8 kSemicolonLanguage = 8;

}  // namespace

LX5Bool LX5IsSentenceInitPunct(u16 character, LX5LanguageId language) {
  (void)language;
  return std::binary_search(std::begin(kInitPunct), std::end(kInitPunct), character);
}

LX5Bool LX5IsSentenceTermPunct(u16 character, LX5LanguageId language) {
  const u8 lang = (u8)(language & 0xFF);
  switch (character) {
    case 0x002E: return lang != kColonLanguage;
    case 0x003A: return lang == kColonLanguage;
    case 0x003B: return lang == kSemicolonLanguage;
    default: break;
  }
  for (const auto &range : kTermPunct) {
    if (character < range.first) return false;
    if (character <= range.last) return true;
  }
  return false;
}

bool _LX5IsAtSentenceBoundary(const u16 *text, u16 position, LX5LanguageId language) {
  for (u16 k = position; k > 0; --k) {
    const u16 c = text[k - 1];
    if (_LX5_IsLineBreakSymb(c)) return true;
    if (_LX5_IsBlankSymb(c)) continue;
    return LX5IsSentenceInitPunct(c, language) || LX5IsSentenceTermPunct(c, language);
  }
  return true;
}
