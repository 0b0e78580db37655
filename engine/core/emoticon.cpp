// Emoticon-like words: texts without blanks and with few letters, recognised outright when
// they hold no letter or digit, else by their hash in the stored emoticon list.
#include <stddef.h>

#include <algorithm>

#include "core/lx5_base.h"
#include "core/lx5_chars.h"
#include "core/lx5_emoticon_texts.h"
#include "core/lx5_hash_step.h"
#include "core/lx5_text_classify.h"

namespace {

// Decides whether a short text reads as an emoticon. At compile time the stored texts are reduced
// to 64-bit keys of length and hash, sorted in one constant table, so at run time an equal length
// and hash count as a match. _LX5_IsEmoticon first judges a text by the classes of its units and
// turns to a binary search of that table only when letters or digits are present. The match rests
// on textHash giving the same value as _LX5_HashSymbs for the same units.
constexpr size_t kEmoticonCount = sizeof(kLX5EmoticonTexts) / sizeof(kLX5EmoticonTexts[0]);

constexpr u32 textLength(const char16_t *text) {
  u32 n = 0;
  while (text[n] != 0) ++n;
  return n;
}

constexpr u32 textHash(const char16_t *text) {
  u32 h = 0;
  for (; *text != 0; ++text) h = lx5HashStep(h, (u16)*text);
  return h;
}

// The length is widened before the shift, since shifting a 32-bit value by 32 is undefined; length
// 2 and hash 5 give 0x200000005.
constexpr unsigned long long u64key(u32 length, u32 hash) {
  return ((unsigned long long)length << 32) | hash;
}

struct EmoticonKeys {
  unsigned long long key[kEmoticonCount];  // length in the high half, hash in the low half
};

constexpr EmoticonKeys buildKeys() {
  EmoticonKeys keys{};
  for (size_t n = 0; n < kEmoticonCount; ++n) {
    const char16_t *text = kLX5EmoticonTexts[n];
    const unsigned long long k = u64key(textLength(text), textHash(text));
    size_t i = n;
    // Insertion sort: larger keys move up one place until k fits. The binary search in isListed
    // depends on this order.
    while (i > 0 && keys.key[i - 1] > k) {
      keys.key[i] = keys.key[i - 1];
      --i;
    }
    keys.key[i] = k;
  }
  return keys;
}

constexpr EmoticonKeys kEmoticonKeys = buildKeys();

constexpr u32 countOfLength(u32 length) {
  u32 n = 0;
  for (size_t i = 0; i < kEmoticonCount; ++i)
    if ((kEmoticonKeys.key[i] >> 32) == length) ++n;
  return n;
}

// How many emoticons of each length the list holds.
static_assert(kEmoticonCount == 213, "");
static_assert(countOfLength(2) == 20 && countOfLength(3) == 94 && countOfLength(4) == 39 &&
                  countOfLength(5) == 23 && countOfLength(6) == 19 && countOfLength(7) == 6 &&
                  countOfLength(8) == 3 && countOfLength(9) == 3 && countOfLength(10) == 1 &&
                  countOfLength(11) == 3 && countOfLength(12) == 1 && countOfLength(14) == 1,
              "emoticons per length");

bool isListed(u32 length, u32 hash) {
  const unsigned long long k = u64key(length, hash);
  const unsigned long long *end = kEmoticonKeys.key + kEmoticonCount;
  const unsigned long long *at = std::lower_bound(kEmoticonKeys.key, end, k);
  return at != end && *at == k;
}

}  // namespace

LX5Bool _LX5_IsEmoticon(const u16 *units, u32 count) {
  if (units == nullptr) return false;
  u32 letters = 0, digits = 0;
  for (u32 i = 0; i < count; ++i) {
    const u8 c = LX5GetSymbolClass(units[i]);
    if (c == LX5_SYMB_BLANK || c == LX5_SYMB_UNASSIGNED) return false;
    if (c == LX5_SYMB_LETTER) ++letters;
    if (c == LX5_SYMB_DIGIT) ++digits;
  }
  // Exactly half letters still passes: one letter in two units goes on, two letters in three units
  // (4 > 3) do not.
  if (count < 2 || 2 * letters > count) return false;
  if (letters == 0 && digits == 0) return true;
  return isListed(count, _LX5_HashSymbs(units, count));
}
