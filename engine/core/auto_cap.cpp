// Automatic capitalisation: whether the text before the cursor starts a sentence, asked of
// the host through its context callback.
#include "core/lx5_char_services.h"
#include "core/lx5_core.h"
#include "core/lx5_symb_int.h"

namespace {

const u16 kContextCapacity = 20;

}  // namespace

bool _LX5IsAutoCapContext(const LX5WordSymbInfo *info, const u16 *text, u16 length) {
  if (length == 0) return true;
  const LX5LanguageId language = info->locale;
  u16 opening = 0;  // trailing opening punctuation
  u16 blanks = 0;
  u16 behind = 0;  // punctuation seen behind the blanks
  for (u16 k = length; k > 0; --k) {
    const u16 c = text[k - 1];
    switch (_LX5_GetSymbolClass(c)) {
      case LX5_SYMB_BLANK:
        if (behind > 0) return false;
        ++blanks;
        if (blanks + opening == length) return true;
        break;
      case LX5_SYMB_PUNCT:
        if (blanks == 0) {
          if (opening > 0 || !LX5IsSentenceInitPunct(c, language)) return false;
          if (length == 1) return true;
          ++opening;
        } else {
          if (LX5IsSentenceTermPunct(c, language)) return true;
          ++behind;
        }
        break;
      default:
        return false;
    }
  }
  return false;
}

LX5STATUS LX5GetAutoCapSituation(LX5WordSymbInfo *info, u8 *autoCap,
                                 LX5AutoCapContextCallback callback, u32 userValue) {
  LX5STATUS status = _LX5CheckWordSymbInfo(info);
  if (status != LX5_OK) return status;
  if (callback == nullptr || autoCap == nullptr) return LX5_ERR_NULL;
  *autoCap = 0;
  const bool capsLock = (info->flags & LX5SymbFlagCapsLock) != 0;
  u16 text[kContextCapacity] = {};
  u16 length = 0;
  LX5STATUS asked = LX5_OK;
  if (info->symbCount <= 1 && !capsLock) {
    asked = callback(userValue, kContextCapacity, text, &length);
    // A host that reports more than it may write must not make us read past the text.
    if (length > kContextCapacity) length = kContextCapacity;
    if (asked == LX5_OK && _LX5IsAutoCapContext(info, text, length)) {
      *autoCap = 1;
      info->autoCapState = 1;
    }
  }
  if (*autoCap == 0 && asked == LX5_OK && length != 0 && info->symbCount == 0 && !capsLock &&
      info->postShiftMode == LX5PostShiftNone) {
    info->lowerAfterContext = _LX5_GetSymbolClass(text[length - 1]) != LX5_SYMB_BLANK ? 1 : 0;
  }
  return asked;
}
