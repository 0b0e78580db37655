// The binary syllable codes that order a database's syllable tables: 24-bit pinyin codes
// (first letter, h-flags, three letter slots, final g) and 16-bit bopomofo codes (first
// symbol, one-hot medial, last symbol).
#include "cp_ldb_writer.h"

namespace kv4cpldb {
namespace {

const char16_t kFirstBpmf = 0x3105;
const uint32_t kBpmfLetters = 37;
const uint32_t kFirstMedial = 34;  // U+3127, U+3128, U+3129

}  // namespace

bool PinyinCode(const std::string &syllable, uint32_t *code) {
  size_t n = syllable.size();
  if (n == 0) return false;
  for (char c : syllable) {
    if (c < 'a' || c > 'z') return false;
  }
  auto letter = [&](size_t i) { return (uint32_t)(syllable[i] - 'a' + 1); };
  uint32_t value = letter(0) << 19;
  size_t slotsFrom = 1;
  if (n >= 2 && syllable[1] == 'h') {
    value |= 1u << 17;
    slotsFrom = 2;
  } else if (n >= 2 && syllable[1] > 'h') {
    value |= 1u << 18;
  }
  const int kSlotShifts[3] = {12, 7, 2};
  size_t i = slotsFrom;
  for (int slot = 0; slot < 3 && i < n; ++slot, ++i) value |= letter(i) << kSlotShifts[slot];
  if (i < n) {
    if (syllable[i] != 'g' || i + 1 < n) return false;
    value |= 1u << 1;
  }
  *code = value;
  return true;
}

bool BpmfCode(const std::u16string &syllable, uint32_t *code) {
  size_t n = syllable.size();
  if (n == 0 || n > 3) return false;
  uint32_t k[3] = {};
  for (size_t i = 0; i < n; ++i) {
    if (syllable[i] < kFirstBpmf || syllable[i] >= kFirstBpmf + kBpmfLetters) return false;
    k[i] = (uint32_t)(syllable[i] - kFirstBpmf);
  }
  uint32_t value = (k[0] + 1) << 10;
  if (n >= 2) {
    bool medial = k[1] >= kFirstMedial;
    if (medial) {
      value |= 1u << (7 + k[1] - kFirstMedial);
      if (n == 3) value |= (k[2] + 1) << 1;
    } else {
      // A second symbol that is no medial ends the syllable.
      if (n == 3) return false;
      value |= (k[1] + 1) << 1;
    }
  }
  *code = value;
  return true;
}

}  // namespace kv4cpldb
