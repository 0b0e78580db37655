// Public interface of the engine foundation: version text, build-parameter check, the symbol
// input buffer and its editing, the change events (and, as they arrive, character services).
#ifndef KV4_LX5_CORE_H
#define KV4_LX5_CORE_H

#include "core/lx5_chars.h"
#include "core/lx5_symbinfo.h"
#include "core/lx5_sync.h"
#include "core/lx5_types.h"

enum { LX5BuildParamTypeCount = 14 };

// Compares the host's type sizes (14 pointers), symbol record size and symbol buffer size
// with the engine's, writes the engine's value where they differ and returns a mask of the
// differing positions (bit 14 symbol record, bit 15 buffer); -1 when a pointer is null.
i32 LX5_CheckCompileParameters(u8 *typeSizes[LX5BuildParamTypeCount], u16 *symbRecordSize,
                               u32 *symbInfoSize);

// Writes the engine's 42-unit version text (no terminator). 9 null pointer, 8 capacity < 100.
LX5STATUS LX5GetCodeVersion(u16 *buffer, u16 capacity, u16 *length);

// Sets up the symbol buffer. A set-up record is left as it is unless reset is non-zero; a
// reset is refused (1) while an engine is registered. 9 null, 46 float self-test failed.
LX5STATUS LX5WordSymbInit(LX5WordSymbInfo *info, u8 reset);

// Empties the input.
LX5STATUS LX5ClearAllSymbs(LX5WordSymbInfo *info);

// Backspace: removes the last symbol, or the last key group (string key, trace) at once.
// 6 on an empty input, 34 while a reselected word is loaded and unchanged.
LX5STATUS LX5ClearOneSymb(LX5WordSymbInfo *info);

// Removes count symbols from first on. 6 empty input, 27 range outside the input or
// cutting a key group, 34 part of an unchanged reselected word.
LX5STATUS LX5DeleteSymbs(LX5WordSymbInfo *info, u8 first, u8 count);

// Adds one explicit character. 5 full, 35 blank (while refused) or function-key symbol.
LX5STATUS LX5AddExplicitSymb(LX5WordSymbInfo *info, u16 character, u32 unused, u32 shiftState,
                             u8 lockIndex);

// Adds one symbol whose alternatives group the characters by weight, heaviest first.
// 9 null, 7 no characters, 5 full, 35 invalid character, 27 zero weight.
LX5STATUS LX5AddCustomSymbolSet(LX5WordSymbInfo *info, const u16 *characters, const u8 *weights,
                                u32 count, u32 unused, u32 shiftState, u8 lockIndex);

// Makes the input spell the word and fixes each of its characters.
LX5STATUS LX5LockWord(LX5WordSymbInfo *info, const LX5CountedWord *word);

// The exact typed word. 4 when nothing is typed or a position has no definite character.
LX5STATUS LX5GetExactWord(LX5WordSymbInfo *info, LX5CountedWord *word, ConvertSymb callback,
                          void *userData);

// Sentence-opening and sentence-ending punctuation.
LX5Bool LX5IsSentenceInitPunct(u16 character, LX5LanguageId language);
LX5Bool LX5IsSentenceTermPunct(u16 character, LX5LanguageId language);

// Writes at most capacity units of the text before the cursor and their number.
typedef LX5STATUS (*LX5AutoCapContextCallback)(u32 userValue, u16 capacity, u16 *text,
                                               u16 *length);

// Asks the host for the text before the cursor and tells whether it starts a sentence.
LX5STATUS LX5GetAutoCapSituation(LX5WordSymbInfo *info, u8 *autoCap,
                                 LX5AutoCapContextCallback callback, u32 userValue);

// Shift state of the input: unshifted, one-shot shift, caps lock. Each marks a context
// change only when the shift flags really change.
LX5STATUS LX5SetUnShift(LX5WordSymbInfo *info);
LX5STATUS LX5SetShift(LX5WordSymbInfo *info);
LX5STATUS LX5SetCapsLock(LX5WordSymbInfo *info);
// While next-locking is on, the word engine locks its chosen word before any next symbol.
LX5STATUS LX5SetNextLocking(LX5WordSymbInfo *info);
LX5STATUS LX5ClearNextLocking(LX5WordSymbInfo *info);

// Fixes the case-mapping locale for good: the engines' defaults are ignored from then on.
LX5STATUS LX5SetLocale(LX5WordSymbInfo *info, LX5LanguageId locale);
// 9 for a null output.
LX5STATUS LX5GetLocale(LX5WordSymbInfo *info, LX5LanguageId *locale);

// Input settings. Each answers 64 while a reselected word is loaded and typed; the free
// counts take 2..4 (else 27). A real change makes the engines rebuild their lists.
LX5STATUS LX5SetCapsGesture(LX5WordSymbInfo *info);
LX5STATUS LX5ClearCapsGesture(LX5WordSymbInfo *info);
LX5STATUS LX5SetShiftGesture(LX5WordSymbInfo *info);
LX5STATUS LX5ClearShiftGesture(LX5WordSymbInfo *info);
LX5STATUS LX5SetFreeSymbols(LX5WordSymbInfo *info, u32 count);
LX5STATUS LX5SetFreeDoubleLetters(LX5WordSymbInfo *info, u32 count);

#endif
