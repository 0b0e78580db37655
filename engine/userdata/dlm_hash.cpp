// The learned model's word hashes (as stored, case-folded, over a long text) and its word
// comparison.
#include "core/lx5_base.h"
#include "core/lx5_char_services.h"
#include "core/lx5_hash_step.h"
#include "userdata/dlm_store.h"

u32 _LX5AWDLMHashWord(const u16 *units, u16 length) { return _LX5_HashSymbs(units, length); }

// Folds with locale 0 whatever the word's language, so one spelling has one folded hash; an empty
// word gives 0.
u32 _LX5AWDLMHashWordFolded(const u16 *units, u16 length) {
  u32 h = 0;
  for (u16 i = 0; i < length; ++i) h = lx5HashStep(h, _LX5_SymToLowerLocale(units[i], 0));
  return h;
}

u32 _LX5AWDLMHashText(const u16 *units, u32 length) { return _LX5_HashSymbs(units, length); }

// Both words must hold length units. The first differing unit decides: "Ab" against "ab" gives -1
// when exact (65 < 97), and 0 when folding makes them equal.
i32 _LX5AWDLMCompareWords(const u16 *a, const u16 *b, u16 length, u8 exact, u32 language) {
  for (u16 i = 0; i < length; ++i) {
    u16 x = exact ? a[i] : _LX5_SymToLowerLocale(a[i], language);
    u16 y = exact ? b[i] : _LX5_SymToLowerLocale(b[i], language);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}
