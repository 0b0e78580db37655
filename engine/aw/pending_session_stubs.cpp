// Stand-ins for the language rules and the candidate matchers that the candidate store and
// the case transfer call, until those are built.
#include "aw/aw_internal.h"
#include "aw/pending_session.h"
#include "core/lx5_symb_lookup.h"

// TODO(kv4): the language's terminating-punctuation list; the first default unit meanwhile.
u16 _LX5AWGetTermPunct(LX5AWHandle *handle, u32 language, u32 index) {
  (void)language;
  const LX5AWEngineState *state = handle->pState;
  if (state->bCustomTermPunctCount != 0) {
    return state->wCustomTermPuncts[index < state->bCustomTermPunctCount ? index : 0];
  }
  return u'.';
}

// TODO(kv4): pass the word through the ConvertSymb callback; nothing is converted meanwhile.
LX5STATUS _LX5AWApplyConvertSymb(LX5AWHandle *handle, SelLstWord *word) {
  (void)handle;
  (void)word;
  return LX5_OK;
}

// TODO(kv4): the language-class predicate of the language rules.
bool _LX5AWWordLangIsNot17(LX5AWHandle *handle, const SelLstWord *word) {
  const LX5AWEngineState *state = handle->pState;
  u32 language = word->bLanguageSlot == 2 ? state->dwSecondaryLdb : state->dwPrimaryLdb;
  u8 id = (u8)(language & 0xFF);
  return id != 17 && id < 224;
}

// TODO(kv4): the tap and spell-correction matchers. Meanwhile a word fits when it is at
// least the segment long and its first units differ from the keys in at most the allowed
// number of positions, each counted as a substitution.
LX5STATUS _LX5AWWordMatchDispatch(LX5AWHandle *handle, SelLstWord *word, u16 first, u16 length) {
  if (first + length > 64) return LX5_ERR_FAIL;
  const LX5AWEngineState *state = handle->pState;
  if (word->info.wWordLen < length) return LX5_ERR_PHRASE_INVALID;
  u8 mismatches = 0;
  f32 score = 1.0f;
  for (u16 i = 0; i < length; ++i) {
    u8 weight = _LX5GetSymbCharWeight(state->pSymbInfo, first + i, word->info.wUnits[i], nullptr,
                                      nullptr, nullptr);
    if (weight == 0) {
      ++mismatches;
    } else if (i < 15) {
      score *= weight / 10.0f;
    }
  }
  if (mismatches > state->bAllowedEdits) return LX5_ERR_PHRASE_INVALID;
  word->bEditCount = mismatches;
  word->bStrictEditCount = mismatches;
  word->bSubstitutionCount = mismatches;
  word->info.wCompletionLen = (u16)(word->info.wWordLen - length);
  word->fMatchScore = score;
  return LX5_OK;
}
