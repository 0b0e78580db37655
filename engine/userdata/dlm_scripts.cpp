// The script check of n-gram learning: a word written in another script than the word before
// it (a Cyrillic word after a Latin one) gets no n-gram.
#include "core/lx5_char_services.h"
#include "userdata/dlm_learn.h"

// Tells whether a stored word is written in another script than the newest context token. Both
// texts are tallied the same way, with unassigned and common units kept apart from those of a
// definite script. A mismatch needs a context in exactly one script; in doubt the answer is 0.
void _LX5AWDLMCountScripts(const u16 *units, u16 length, DlmScriptCount *count) {
  *count = {0, 0, 0, LX5ScriptUnassigned, 0};
  for (u16 i = 0; i < length; ++i) {
    u8 script = _LX5_GetScript(units[i]);
    if (script == LX5ScriptUnassigned) {
      ++count->unassigned;
    } else if (script == LX5ScriptCommon) {
      ++count->common;
    } else {
      // Common units leave lastScript alone, so two scripts parted by one still count as mixed.
      if (count->other > 0 && script != count->lastScript) count->mixed = 1;
      ++count->other;
      count->lastScript = script;
    }
  }
}

u8 _LX5AWDLMIsScriptMismatch(LX5AWHandle *handle, u16 slot) {
  const u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr) return 0;
  const LX5AWDLMRuntime &dlm = handle->pState->dlm;
  const LX5AWContextWord &token = dlm.tokens[0];
  if (token.wLength == 0 || dlm.bTokenSpecial[0]) return 0;
  DlmScriptCount context;
  u16 tokenLength = token.wLength <= DlmMaxWordLength ? token.wLength : (u16)DlmMaxWordLength;
  _LX5AWDLMCountScripts(token.wUnits, tokenLength, &context);
  if (context.other == 0 || context.mixed) return 0;

  u16 position = _LX5AWDLMSlotPosition(image, slot);
  if (position == DlmNone) return 0;
  u16 units[DlmMaxWordLength];
  u16 length = _LX5AWDLMCopyWordText(image, position, units);
  DlmScriptCount word;
  _LX5AWDLMCountScripts(units, length, &word);
  if (word.other == 0) return 0;
  // A mixed word is a mismatch even when it contains the context's script.
  return word.mixed || word.lastScript != context.lastScript ? 1 : 0;
}
