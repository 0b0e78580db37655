// Words that start like an address ("www", "http", "ftp:"), which the learning code leaves
// alone; the prefixes are kept only as hashes of their lower-case units.
#include "core/lx5_base.h"
#include "core/lx5_char_services.h"
#include "core/lx5_hash_step.h"
#include "core/lx5_text_classify.h"

namespace {

constexpr u32 kPrefix3Hash = lx5HashName("www");
constexpr u32 kPrefix4Hashes[] = {lx5HashName("http"), lx5HashName("ftp:")};

}  // namespace

LX5Bool _LX5_HasListedPrefix(const u16 *units, u32 count) {
  if (units == nullptr || count < 3) return false;
  u16 lower[4];
  const u32 n = count < 4 ? count : 4;
  for (u32 i = 0; i < n; ++i) lower[i] = _LX5_SymToLowerLocale(units[i], 0);
  if (_LX5_HashSymbs(lower, 3) == kPrefix3Hash) return true;
  if (n < 4) return false;
  const u32 h = _LX5_HashSymbs(lower, 4);
  return h == kPrefix4Hashes[0] || h == kPrefix4Hashes[1];
}
