// Engine-internal side of the per-language rules: punctuation, the ConvertSymb pass, language
// predicates, space removal, one-letter words and two search inputs.
#ifndef KV4_AW_LANG_RULES_H
#define KV4_AW_LANG_RULES_H

#include "aw/lx5_aw.h"

// Every language test looks at the low byte only, so an LDB number and a bare id agree.

// A secondary language is set (its number names a language).
inline bool _LX5AWSecondaryIsSet(u32 secondary) { return (secondary & 0xFF) != 0; }

// The language of the keyboard in use: the secondary one while the symbol buffer marks it
// active, else the primary one.
inline u32 _LX5AWActiveKeyboardLanguage(const LX5AWEngineState *state) {
  return state->pSymbInfo->secondaryLangCurrent ? state->dwSecondaryLdb : state->dwPrimaryLdb;
}

// Terminating punctuation: the custom list while one is set, else the language's default.
void _LX5AWTermPunctList(LX5AWHandle *handle, u32 language, const u16 **list, u8 *count);
u8 _LX5AWTermPunctCount(LX5AWHandle *handle, u32 language);
// The unit at index; an index at or past the count gives the first unit.
u16 _LX5AWGetTermPunct(LX5AWHandle *handle, u32 language, u32 index);
bool _LX5AWIsTermPunct(LX5AWHandle *handle, u32 language, u16 unit);

// The custom embedded punctuation character while one is set, else the language's default.
u16 _LX5AWDefaultEmbeddedPunct(LX5AWHandle *handle, u32 language);

// Passes every unit of the word's text, then of its substitution, through the handle's
// ConvertSymb callback; 0 without a callback, else the first non-zero answer.
LX5STATUS _LX5AWApplyConvertSymb(LX5AWHandle *handle, SelLstWord *word);

// Word predicates: the word's language is the secondary LDB number for language slot 2,
// else the primary; for a null word it is the active language.
bool _LX5AWWordLangHasCase(LX5AWHandle *handle, const SelLstWord *word);
bool _LX5AWWordLangHasCaseAlt(LX5AWHandle *handle, const SelLstWord *word);
bool _LX5AWWordLangIsNot17(LX5AWHandle *handle, const SelLstWord *word);
bool _LX5AWWordLangIsNot17Alt(LX5AWHandle *handle, const SelLstWord *word);
bool _LX5AWWordLangAllowsDownshift(LX5AWHandle *handle, const SelLstWord *word);

// Active-language predicates (the LDB number the build step stored).
bool _LX5AWActiveLangHasCase(LX5AWHandle *handle);
bool _LX5AWActiveLangIsCaseless(LX5AWHandle *handle);
bool _LX5AWActiveLangSkipsSpaceRules(LX5AWHandle *handle);
bool _LX5AWActiveLangIsUnspaced(LX5AWHandle *handle);
bool _LX5AWActiveLangUsesNbsp(LX5AWHandle *handle);
bool _LX5AWActiveLangIsNot18(LX5AWHandle *handle);

// Primary-language predicates.
bool _LX5AWPrimaryLangHasCase(LX5AWHandle *handle);
bool _LX5AWPrimaryLangIsNot17(LX5AWHandle *handle);
bool _LX5AWPrimaryLangIsNot17Alt(LX5AWHandle *handle);
bool _LX5AWStatePrimaryLangIsNot17(const LX5AWEngineState *state);
bool _LX5AWPrimaryLangIsAlphabetic(LX5AWHandle *handle);
bool _LX5AWStatePrimaryLangIsAlphabetic(const LX5AWEngineState *state);
bool _LX5AWPrimaryLangIsEnFr(LX5AWHandle *handle);

// Predicates on a language argument.
bool _LX5AWIsLangLearnable(u32 language);
bool _LX5AWIsLangSupported(u32 language);
bool _LX5AWIsTraceAltWeightLang(u32 language);

// The space-removal rule: 1 when the word attaches to the previous word without a space,
// by the rules of the primary language.
u8 _LX5AWShouldRemoveSpaceTest(LX5AWHandle *handle, const u16 *previous, u16 previousLength,
                               const u16 *word, u16 wordLength);
u8 _LX5AWShouldRemoveSpaceForSplit(LX5AWHandle *handle, const u16 *previous,
                                   u16 previousLength, const u16 *word, u16 wordLength);
// 65599 hashes of a word as it is and lower-cased in the language.
u32 _LX5AWHashWord(const u16 *units, u16 count);
u32 _LX5AWHashWordLower(const u16 *units, u16 count, u32 language);
// Digits only, with at most one slash that is neither first nor last.
u8 _LX5AWIsNumberOrFractionWord(const u16 *units, u32 count);

// The language's legal one-letter words: their count, unit index (the first one for an
// index past the count, 0 without a list) and whether a unit is one of them (exact case).
u32 _LX5AWOneLetterWordCount(LX5AWHandle *handle, u32 language);
u16 _LX5AWGetOneLetterWord(LX5AWHandle *handle, u32 language, u32 index);
u8 _LX5AWIsOneLetterWord(LX5AWHandle *handle, u32 language, u16 unit);

// Alternatives looked up per ambiguous key for a segment: 2 for short untraced input of
// language 18, else 255 (no limit).
u8 _LX5AWKeyLookupOption(LX5AWHandle *handle, u16 segmentLength);
// Sets bLastSymbolNonLetter for the symbol at position (255 none).
void _LX5AWNoteLastSymbolKind(LX5AWHandle *handle, u8 position);

#endif
