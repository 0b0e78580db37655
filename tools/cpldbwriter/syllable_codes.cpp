// The binary syllable codes that order a database's syllable tables, as the engine encodes
// them: the writer only checks that the text is a syllable's letters or symbols.
#include "chinese/cp_syllable.h"
#include "cp_ldb_writer.h"

namespace kv4cpldb {
namespace {

const char16_t kFirstBpmf = 0x3105;
const uint32_t kBpmfLetters = 37;

}  // namespace

bool PinyinCode(const std::string &syllable, uint32_t *code) {
  if (syllable.empty() || syllable.size() > LX5CPMaxSyllableLetters) return false;
  u8 letters[LX5CPMaxSyllableLetters];
  for (size_t i = 0; i < syllable.size(); ++i) {
    if (syllable[i] < 'a' || syllable[i] > 'z') return false;
    letters[i] = (u8)syllable[i];
  }
  u32 value = 0;
  if (LX5_CP_PinyinSyllableToBIN(letters, (u8)syllable.size(), &value) == 0) return false;
  *code = value;
  return true;
}

bool BpmfCode(const std::u16string &syllable, uint32_t *code) {
  if (syllable.empty() || syllable.size() > 3) return false;
  // The engine's symbols: the first with its syllable-start bit, the others without.
  u8 symbols[3];
  for (size_t i = 0; i < syllable.size(); ++i) {
    if (syllable[i] < kFirstBpmf || syllable[i] >= kFirstBpmf + kBpmfLetters) return false;
    u8 k = (u8)(syllable[i] - kFirstBpmf);
    symbols[i] = (u8)((i == 0 ? LX5CPSymbBpmfStartFirst : LX5CPSymbBpmfFirst) + k);
  }
  u32 value = 0;
  if (LX5_CP_BpmfSyllableToBIN(symbols, (u8)syllable.size(), &value) == 0) return false;
  *code = value;
  return true;
}

}  // namespace kv4cpldb
