// Cleaning of a word before the learned model learns it: punctuation stuck to the word is
// peeled off, strictly first and then leniently, while known words and odd shapes stay whole.
#include <string.h>

#include "core/lx5_char_services.h"
#include "core/lx5_text_classify.h"
#include "userdata/dlm_learn.h"

namespace {

struct Cleaning {
  LX5AWHandle *handle;
  u32 language;
  u16 *units;  // the word left so far starts at units + *leading
  u16 length;
  u16 leading;
  u16 trailing;

  const u16 *word() const { return units + leading; }
  u16 first() const { return units[leading]; }
  u16 last() const { return units[leading + length - 1]; }

  // The first or last unit is punctuation and the word is known as it stands.
  bool knownWithPunctuation() const {
    return (_LX5_IsPunctSymb(first()) || _LX5_IsPunctSymb(last())) &&
           _LX5AWDLMIsKnownWord(handle, language, word(), length);
  }

  void stripTrailing(u8 strict) {
    while (length > 0 && _LX5AWDLMIsStripPunct(handle, last(), language, strict)) {
      --length;
      ++trailing;
    }
  }

  void stripLeading(u8 strict) {
    while (length > 0 && _LX5AWDLMIsStripPunct(handle, first(), language, strict)) {
      --length;
      ++leading;
    }
  }

  // True when cleaning ends here: nothing left, or a lone punctuation unit, which stays only
  // as word punctuation.
  bool settled() {
    if (length == 0) return true;
    if (length == 1 && _LX5_IsPunctSymb(first())) {
      if (!_LX5AWDLMIsWordPunct(handle, language, first())) length = 0;
      return true;
    }
    return false;
  }

  // One round of peeling; true when cleaning ends.
  bool peel(u8 strict) {
    if (knownWithPunctuation()) return true;
    stripTrailing(strict);
    if (strict && _LX5_IsTagOrMentionWord(word(), length)) return true;
    stripLeading(strict);
    return settled();
  }
};

}  // namespace

void _LX5AWDLMCleanWord(LX5AWHandle *handle, u32 language, const u16 *units, u16 length,
                        u8 type, u16 *out, u16 *outLength, u16 *leading, u16 *trailing) {
  u16 copied = length <= DlmMaxWordLength ? length : (u16)DlmMaxWordLength;
  u16 work[DlmMaxWordLength];
  memcpy(work, units, sizeof(u16) * copied);
  Cleaning c = {handle, language, work, copied, 0, 0};

  bool ended = copied == 0;
  if (!ended && copied == 1 && _LX5AWDLMIsWordPunct(handle, language, work[0])) ended = true;
  if (!ended && (_LX5_IsEmoticon(work, copied) || _LX5_HasListedPrefix(work, copied) ||
                 _LX5_IsPhoneNumberWord(work, copied))) {
    ended = true;
  }
  if (!ended) ended = c.peel(1);
  if (!ended) ended = c.peel(0);
  if (!ended && type <= DlmLearnAccepted && _LX5AWDLMIsMarkupLike(c.word(), c.length) &&
      !_LX5AWDLMIsKnownWord(handle, language, c.word(), c.length)) {
    c.length = 0;
  }

  memcpy(out, c.word(), sizeof(u16) * c.length);
  *outLength = c.length;
  *leading = c.leading;
  *trailing = c.trailing;
}
