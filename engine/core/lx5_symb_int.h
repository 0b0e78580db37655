// Engine-internal operations on the symbol input buffer: set-up and check, change
// announcements to the registered engines, editing steps shared by the engines, input queries.
#ifndef KV4_LX5_SYMB_INT_H
#define KV4_LX5_SYMB_INT_H

#include "core/lx5_symbinfo.h"

// Sets up a record that does not carry the marker (0 at once when it does); 46 when the
// float self-test fails, the record then stays zeroed and without marker.
LX5STATUS _LX5WordSymbSetup(LX5WordSymbInfo *info);

// 9 null, 2 marker other than 5160, else 0: the first step of every operation on the record.
LX5STATUS _LX5CheckWordSymbInfo(const LX5WordSymbInfo *info);

// The change flags of a registered engine state (which begins with them).
inline LX5ModuleChangeFlags *_LX5ModuleFlags(void *state) {
  return static_cast<LX5ModuleChangeFlags *>(state);
}

// Run before a symbol is added (adding 1) or the input is cleared or shortened (adding 0):
// lets the word engines lock their chosen word, applies a pending post-shift mode.
void _LX5BeginSymbChange(LX5WordSymbInfo *info, u8 lockIndex, u8 punctuation, u8 adding);

// Change announcements to every registered engine state.
void _LX5MarkSymbChanged(LX5WordSymbInfo *info, u8 position);
void _LX5MarkSymbLocked(LX5WordSymbInfo *info, u8 position);
void _LX5MarkListRebuild(LX5WordSymbInfo *info);
void _LX5MarkContextChanged(LX5WordSymbInfo *info);
void _LX5MarkInputReplaced(LX5WordSymbInfo *info);
void _LX5EndReselection(LX5WordSymbInfo *info);

// The diagnostic input sequences: 32 symbols, n of one letter, then 32 - n of another.
bool _LX5IsDiagSequence(const LX5WordSymbInfo *info, u8 n);
bool _LX5IsVersionRequest(const LX5WordSymbInfo *info);
bool _LX5IsDlmInfoRequest(const LX5WordSymbInfo *info);

// Editing steps used by the keyboard layer and the engines.
void _LX5NoteInputSource(LX5WordSymbInfo *info, u32 source);
void _LX5ResetWordState(LX5WordSymbInfo *info, u8 dropReselection);
LX5STATUS _LX5ClearSymbs(LX5WordSymbInfo *info, u8 dropReselection);
// Backspace (byUser 1) and the removal of symbols that word locking does (byUser 0), which
// counts no source switch and records no erased tap.
LX5STATUS _LX5RemoveLastSymbs(LX5WordSymbInfo *info, u8 byUser);
LX5STATUS _LX5MoveSymbs(LX5WordSymbInfo *info, u8 from, u8 to, u8 count);
LX5STATUS _LX5LockWordSymbs(LX5WordSymbInfo *info, LX5CountedWord *word);
void _LX5SetInputFromWord(LX5WordSymbInfo *info, const LX5CountedWord *word);
void _LX5AppendExplicitSymbs(LX5WordSymbInfo *info, const u16 *units, u32 count);

// Input sources noted by _LX5NoteInputSource.
enum { LX5InputSourceBackspace = 1, LX5InputSourceAdded = 2 };

// Sentence tests on the text before the cursor.
bool _LX5IsAutoCapContext(const LX5WordSymbInfo *info, const u16 *text, u16 length);
bool _LX5IsAtSentenceBoundary(const u16 *text, u16 position, LX5LanguageId language);

// Queries about the kind of input typed (false for a record that fails its check).
bool _LX5HasTraceInput(const LX5WordSymbInfo *info);
bool _LX5HasAmbiguousInput(const LX5WordSymbInfo *info);
bool _LX5IsUnambiguousInput(const LX5WordSymbInfo *info);
bool _LX5IsAllTraceInput(const LX5WordSymbInfo *info);
bool _LX5IsAllShiftedInput(const LX5WordSymbInfo *info);
bool _LX5IsDigitInput(const LX5WordSymbInfo *info);
// The last two cleared inputs were traced and the current one holds no trace.
bool _LX5FollowsTracedWords(const LX5WordSymbInfo *info);
// A veto of the delayed reorder of learned words; the input never calls for it.
bool _LX5IsReorderSuppressed(const LX5WordSymbInfo *info);

// Locale and shift state set by the engines rather than the host.
// The engine's default case-mapping locale; ignored once the host fixed one.
LX5STATUS _LX5SetDefaultLocale(LX5WordSymbInfo *info, LX5LanguageId locale);
LX5STATUS _LX5ResetLocale(LX5WordSymbInfo *info);
// Every symbol unshifted, its case bytes cleared.
LX5STATUS _LX5ClearSymbShift(LX5WordSymbInfo *info);

// A symbol's alternative count and an alternative's character count, bounded by their
// arrays so that a stray count never reads past them.
inline u8 _LX5SymbAltCount(const LX5Symb &symb) {
  return symb.altCount < LX5MaxAlts ? symb.altCount : static_cast<u8>(LX5MaxAlts);
}
inline u8 _LX5AltCharCount(const LX5SymbAlt &alt) {
  return alt.charCount < LX5MaxAltChars ? alt.charCount : static_cast<u8>(LX5MaxAltChars);
}

// Busy test of the setters: the check status, else 64 while a reselected word is loaded
// and the input is not empty, else 0.
LX5STATUS _LX5CheckInputIdle(const LX5WordSymbInfo *info);

#endif
