// The context tokens of the learned model: the words before a learned word, with numbers and
// odd shapes replaced by class tokens, and the key of the first tokens that names a context.
#include <string.h>

#include "core/lx5_char_services.h"
#include "core/lx5_core.h"
#include "core/lx5_hash_step.h"
#include "core/lx5_text_classify.h"
#include "userdata/dlm_learn.h"

namespace {

// Reduces the words before a learned word to a short token list in the engine state and hashes the
// first n tokens into a context key. Words come from the caller's list first and then from the
// engine's context words; each is stripped of outer quotes and brackets, then kept, replaced by a
// class token, or taken as the end of the sentence, which stops the scan. The key function reads
// the stored tokens, so tokenizing has to come first, and a later call overwrites them.
const u8 kEnglish = 9;
// Every token of a key is preceded by this unit, so that "a" "b" and "ab" differ.
const u16 kTokenSeparator = 0x00B7;

// None of these arrays ends in a zero; putToken takes the length from the array type.
const u16 kNumber[] = {'<', 'N', 'U', 'M', '>'};
const u16 kNumberSt[] = {'<', 'N', 'U', 'M', '-', 'S', 'T', '>'};
const u16 kNumberNd[] = {'<', 'N', 'U', 'M', '-', 'N', 'D', '>'};
const u16 kNumberRd[] = {'<', 'N', 'U', 'M', '-', 'R', 'D', '>'};
const u16 kNumberTh[] = {'<', 'N', 'U', 'M', '-', 'T', 'H', '>'};
const u16 kNumberPunct[] = {'<', 'N', 'U', 'M', 'P', 'U', 'N', 'C', 'T', '>'};
const u16 kUnknown[] = {'<', 'U', 'N', 'K', '>'};

template <size_t N>
void putToken(LX5AWContextWord *token, const u16 (&text)[N]) {
  token->wLength = (u16)N;
  memcpy(token->wUnits, text, sizeof(text));
}

// Brackets and quotes that a context word sheds at either end.
bool isShedUnit(u16 unit) {
  switch (unit) {
    case '"': case ',': case '~': case '<': case '>': case '(': case ')':
      return true;
    default:
      return false;
  }
}

bool endsSentence(LX5AWHandle *handle, u32 language, u16 unit) {
  switch (unit) {
    // Colon and semicolon close a context in every language, whatever the two language tests say.
    case '.': case '!': case '?': case ':': case ';':
      return true;
    default:
      return _LX5AWIsTermPunct(handle, language, unit) || LX5IsSentenceTermPunct(unit, language);
  }
}

void putNumberToken(LX5AWContextWord *token, u32 language, const u16 *digits, u16 length) {
  // The low byte is the primary language, so regional kinds of English all pass.
  if ((language & 0xFF) != kEnglish) {
    putToken(token, kNumber);
    return;
  }
  u16 last = digits[length - 1];
  // The ending follows the last digit except after a 1 in the tens place: 21 gives <NUM-ST>, but
  // 11 and 112 give <NUM-TH>. A lone digit has no tens place. The length must be at least 1.
  bool teen = length >= 2 && digits[length - 2] == '1';
  if (last == '1' && !teen) {
    putToken(token, kNumberSt);
  } else if (last == '2' && !teen) {
    putToken(token, kNumberNd);
  } else if (last == '3' && !teen) {
    putToken(token, kNumberRd);
  } else {
    putToken(token, kNumberTh);
  }
}

bool ldbHolds(LX5AWHandle *handle, u32 language, const u16 *units, u16 length) {
  u32 wordNumber = 0;
  u8 exact = 0;
  u8 lowerCase = 0;
  return _LX5AWLdbFindWord(handle, language, 1, units, length, &wordNumber, &exact,
                           &lowerCase) == LX5_FOUND;
}

// The words before the learned word: the local list first, then the engine's context words.
struct WordFeed {
  const LX5AWContextWord *local;
  u32 localCount;
  const LX5AWContextWord *context;
  u32 next;

  const LX5AWContextWord *take() {
    // With two local words the third call has i = 2, which becomes context word 0. The position
    // moves on even when a word is later skipped.
    u32 i = next++;
    if (i < localCount) return &local[i];
    i -= localCount;
    return i < LX5AWContextWordCount ? &context[i] : nullptr;
  }
};

}  // namespace

u32 _LX5AWDLMTokenizeContext(LX5AWHandle *handle, u32 language, u8 stopToken,
                             const LX5AWContextWord *local, u32 localCount) {
  LX5AWEngineState *state = handle->pState;
  LX5AWContextWord *tokens = state->dlm.tokens;
  // Clearing makes unused tokens empty. The local list must not lie in this array, or it would be
  // wiped before it is read.
  memset(tokens, 0, sizeof(state->dlm.tokens));
  memset(state->dlm.bTokenSpecial, 0, sizeof(state->dlm.bTokenSpecial));
  WordFeed feed = {local, localCount < DlmLocalContextSize ? localCount : DlmLocalContextSize,
                   state->contextWords, 0};

  u32 t = 0;
  while (t < LX5AWDLMContextTokens) {
    const LX5AWContextWord *word = feed.take();
    if (word == nullptr) return t;
    // A longer stored length is cut so that no read or copy passes the 64 units of a record.
    u16 length = word->wLength <= DlmMaxWordLength ? word->wLength : (u16)DlmMaxWordLength;
    // An empty word: the text starts here.
    if (length == 0) {
      // With a stop token wanted, the start of the text counts as a sentence end and yields a full
      // stop; otherwise the list just ends.
      if (!stopToken) return t;
      tokens[t].wLength = 1;
      tokens[t].wUnits[0] = '.';
      return t + 1;
    }

    const u16 *units = word->wUnits;
    // A trailing unit that is word punctuation in this language stays. So ("hello", becomes hello
    // as long as the language does not count the quote or comma as part of words.
    while (length > 0 && isShedUnit(units[length - 1]) &&
           !_LX5AWDLMIsWordPunct(handle, language, units[length - 1])) {
      --length;
    }
    // At the front such a unit is kept only when it is all that is left of the word.
    while (length > 0 && isShedUnit(units[0]) &&
           !(length == 1 && _LX5AWDLMIsWordPunct(handle, language, units[0]))) {
      ++units;
      --length;
    }
    // The word leaves no token and t stays, so the next word of the feed takes its place.
    if (length == 0 || (length == 1 && units[0] == '-')) continue;

    LX5AWContextWord *token = &tokens[t];
    u16 last = units[length - 1];
    // This comes before the sentence test so that a database word ending in a full stop, such as
    // an abbreviation, is kept whole and does not end the context.
    if (length > 1 && (_LX5_IsPunctSymb(units[0]) || _LX5_IsPunctSymb(last)) &&
        ldbHolds(handle, language, units, length)) {
      token->wLength = length;
      memcpy(token->wUnits, units, sizeof(u16) * length);
      ++t;
      continue;
    }
    if (length == 1 && (units[0] == '#' || units[0] == '@')) {
      token->wLength = 1;
      token->wUnits[0] = units[0];
      ++t;
      continue;
    }
    if (endsSentence(handle, language, last)) {
      if (!stopToken) return t;
      token->wLength = 1;
      // Only the closing mark becomes a token; the word it is attached to is dropped, as it
      // belongs to the earlier sentence.
      token->wUnits[0] = last;
      return t + 1;
    }
    if (_LX5_IsTagOrMentionWord(units, length)) {
      token->wLength = length;
      memcpy(token->wUnits, units, sizeof(u16) * length);
      // The copy is lowered, not the source word, so differently cased forms of a tag share a
      // context.
      _LX5_WordToLowerLocale(token->wUnits, length, language);
    } else if (_LX5_IsNumberWord(units, length)) {
      putNumberToken(token, language, units, length);
      // The flag has the same index as the token and marks one that stands for a class of words.
      // The first matching class wins, so plain numbers are tested before number-like shapes.
      state->dlm.bTokenSpecial[t] = 1;
    } else if (_LX5AWDLMIsNumberLike(units, length)) {
      putToken(token, kNumberPunct);
      state->dlm.bTokenSpecial[t] = 1;
    } else if (_LX5AWDLMIsMarkupLike(units, length)) {
      putToken(token, kUnknown);
      state->dlm.bTokenSpecial[t] = 1;
    } else {
      token->wLength = length;
      memcpy(token->wUnits, units, sizeof(u16) * length);
    }
    ++t;
  }
  return t;
}

// The key for n tokens is the key for n - 1 hashed on with one more token. Asking for more tokens
// than were filled adds a separator for each empty one.
u32 _LX5AWDLMContextKey(LX5AWHandle *handle, u32 n) {
  // Too large an n and an n of 0 both give 0.
  if (n > LX5AWDLMContextTokens) return 0;
  const LX5AWContextWord *tokens = handle->pState->dlm.tokens;
  u32 h = 0;
  for (u32 i = 0; i < n; ++i) {
    h = lx5HashStep(h, kTokenSeparator);
    u16 length = tokens[i].wLength <= DlmMaxWordLength ? tokens[i].wLength : (u16)DlmMaxWordLength;
    for (u16 k = 0; k < length; ++k) h = lx5HashStep(h, tokens[i].wUnits[k]);
  }
  return h;
}
