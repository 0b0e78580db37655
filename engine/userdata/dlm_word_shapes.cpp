// The shapes the learned model tests before it learns a word: markup and number shapes, word
// and strip punctuation, known words and the unlearnable test.
#include "core/lx5_char_services.h"
#include "core/lx5_core.h"
#include "core/lx5_text_classify.h"
#include "userdata/dlm_learn.h"
#include "userdata/ud_internal.h"

namespace {

// One such unit anywhere in a text is enough for _LX5AWDLMIsMarkupLike to call it markup.
bool isMarkupUnit(u16 unit) {
  switch (unit) {
    case '#': case '$': case '%': case '*': case '+': case '/': case '<': case '=': case '>':
    case '[': case '\\': case ']': case '{': case '|': case '}':
      return true;
    default:
      return false;
  }
}

// Units that word punctuation never is, even where the language ends words with them.
bool isNeverWordPunct(u16 unit) {
  switch (unit) {
    case ' ': case '"': case '\'': case '-': case '/': case ':': case ';': case '@': case 0x00B7:
      return true;
    default:
      return false;
  }
}

// These are stripped whatever the language; _LX5AWDLMIsStripPunct adds the language-dependent
// ones.
bool isPlainStripPunct(u16 unit) {
  switch (unit) {
    case '.': case '!': case '?': case '"': case ',': case ';': case '~':
      return true;
    default:
      return false;
  }
}

// Unlike a slot lookup, this accepts a record of any category and ignores case, because the
// question is only whether the word exists.
bool isKnownToLearnedModel(LX5AWHandle *handle, u32 language, const u16 *units, u16 length) {
  const u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr) return false;
  u32 folded = _LX5AWDLMHashWordFolded(units, length);
  u16 count = _LX5AWDLMWordCount(image);
  for (u32 p = 0; p < count && p < DlmWordCapacity; ++p) {
    u16 recordLanguage = _LX5AWDLMWordField16(image, p, DlmWordLanguage);
    // Records stored for any language count for each language asked about.
    if (recordLanguage != language && recordLanguage != DlmAnyLanguage) continue;
    if (_LX5AWDLMRecordHoldsWord(image, p, folded, units, length, 0, language)) return true;
  }
  return false;
}

}  // namespace

bool _LX5AWDLMIsMarkupLike(const u16 *units, u16 length) {
  bool at = false;
  for (u16 i = 0; i < length; ++i) {
    u16 unit = units[i];
    if (isMarkupUnit(unit)) return true;
    // The test of i comes first so that a leading dot does not read the unit before the array.
    if (unit == '.' && i > 0 && units[i - 1] == '.') return true;
    if (unit == '@') {
      if (at) return true;
      at = true;
    }
  }
  return false;
}

// The text may hold only digits and punctuation, and at least one digit: "42" qualifies, "42nd"
// stops at the 'n'. Empty text and punctuation alone answer false.
bool _LX5AWDLMIsNumberLike(const u16 *units, u16 length) {
  bool digit = false;
  for (u16 i = 0; i < length; ++i) {
    if (_LX5_IsDigitSymb(units[i])) {
      digit = true;
    } else if (!_LX5_IsPunctSymb(units[i])) {
      return false;
    }
  }
  return digit;
}

// The exclusions come first because they hold even for units the language lists as terminal.
bool _LX5AWDLMIsWordPunct(LX5AWHandle *handle, u32 language, u16 unit) {
  return !isNeverWordPunct(unit) && _LX5AWIsTermPunct(handle, language, unit);
}

bool _LX5AWDLMIsStripPunct(LX5AWHandle *handle, u16 unit, u32 language, u8 strict) {
  u16 embedded = _LX5AWDefaultEmbeddedPunct(handle, language);
  // Strict mode must refuse these before the tests below, since the embedded unit is accepted
  // there by name and ':' may be accepted as terminal punctuation.
  if (strict && (unit == embedded || unit == ':')) return false;
  return isPlainStripPunct(unit) || unit == embedded || _LX5_IsEnclosingChar(unit) ||
         _LX5AWIsTermPunct(handle, language, unit) || LX5IsSentenceInitPunct(unit, language) ||
         LX5IsSentenceTermPunct(unit, language);
}

bool _LX5AWDLMIsKnownWord(LX5AWHandle *handle, u32 language, const u16 *units, u16 length) {
  // Overlong text is refused before any lookup, as no learned record can hold it.
  if (length == 0 || length > DlmMaxWordLength) return false;
  u32 wordNumber = 0;
  u8 exact = 0;
  u8 lowerCase = 0;
  // Any hit counts, in whatever case form: the exact and lower-case outputs are required by the
  // call but not used. The learned model is scanned only when the database has no such word.
  if (_LX5AWLdbFindWord(handle, language, 1, units, length, &wordNumber, &exact, &lowerCase) ==
      LX5_FOUND) {
    return true;
  }
  return isKnownToLearnedModel(handle, language, units, length);
}

bool _LX5AWDLMIsUnlearnable(LX5AWHandle *handle, u32 language, const u16 *units, u16 length,
                            u8 type, u8 explicitLearning) {
  // This must precede the next test, which refuses single punctuation units: a unit that serves as
  // word punctuation in this language stays learnable.
  if (length == 1 && _LX5AWDLMIsWordPunct(handle, language, units[0])) return false;
  if (length == 1 && _LX5_IsPunctSymb(units[0])) return true;
  // Invalid units refuse the word in every mode, even when the host confirmed it.
  if (_LX5_WordHasInvalidSymb(units, length)) return true;
  // Changed, user-added and relaxed-filter words, and words the host confirms, skip them.
  bool shapeFiltersOn =
      type <= DlmLearnAccepted && type != DlmLearnScannedRelaxed && !explicitLearning;
  // Each of these shapes alone is enough to refuse; with the filters off none of them is
  // evaluated.
  if (shapeFiltersOn && (_LX5_HasRepeatedSymbRun(units, length) ||
                         _LX5AWDLMIsNumberLike(units, length) ||
                         _LX5_HasListedPrefix(units, length))) {
    return true;
  }
  return false;
}
