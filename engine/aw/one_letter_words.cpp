// The languages' legal one-letter words: their count, the unit at an index, and whether a
// unit is one of them.
#include "aw/aw_lang_rules.h"

// TODO(kv4): the per-language lists of one-letter words; none is known yet.
u8 _LX5AWIsOneLetterWord(LX5AWHandle *handle, u32 language, u16 unit) {
  (void)handle;
  (void)language;
  (void)unit;
  return 0;
}
