// Public interface of the alphabetic word engine: the handle and engine state records, system
// start, the build-parameter check, settings, languages, punctuation, word lock and queries.
#ifndef KV4_LX5_AW_H
#define KV4_LX5_AW_H

#include "aw/aw_records.h"
#include "aw/aw_state.h"
#include "core/lx5_core.h"
#include "core/lx5_types.h"
#include "userdata/lx5_userdata.h"

struct LX5AWHandle;

// Host function that serves the image of the LDB number in the state's number being loaded.
typedef LX5STATUS (*LX5AWLdbReadCallback)(LX5AWHandle *handle, const void **data, u32 *size);
// Rewrites one character of a list word in place.
typedef LX5STATUS (*LX5AWConvertSymbCallback)(void *data, u16 *unit);

struct LX5AWHandle {
  u32 dwIntegratorValue;
  u16 wMDBFlags;  // bit 0: an MDB callback is registered
  LX5AWMDBCallback pMDBCallback;
  LX5AWLdbReadCallback pLdbReadCallback;
  LX5AWDBWriteCallback pRUDBWriteCallback;
  LX5AWDBWriteCallback pCDBWriteCallback;
  LX5AWDBWriteCallback pASDBWriteCallback;
  LX5AWEngineState *pState;
  LX5AWConvertSymbCallback pConvertSymb;
  void *pConvertSymbInfo;
  const u8 *pLdbData;
  u32 dwLdbSize;
  u16 wMarker;
  u16 wLdbLoadedMarker;
};

// System start.
LX5STATUS LX5AWSysInit(LX5AWHandle *handle, LX5AWEngineState *state, LX5WordSymbInfo *symbInfo,
                       u8 reset, u8 listSize, u32 integratorValue);

// Build-parameter check: the core check's values, then the two word capacities and the
// engine's record sizes. Returns the mask of differences (-1 for a null pointer).
i32 LX5AWCheckCompileParameters(u8 *typeSizes[LX5BuildParamTypeCount], u16 *symbRecordSize,
                                u32 *symbInfoSize, u8 *firstWordCapacity, u8 *secondWordCapacity,
                                u16 *wordInfoSize, u16 *handleSize, u32 *stateSize);

// Settings.
LX5STATUS LX5AWSetWordStemsPoint(LX5AWHandle *handle, u16 point);
LX5STATUS LX5AWSetWordCompletionPoint(LX5AWHandle *handle, u16 point);
LX5STATUS LX5AWSetDBStems(LX5AWHandle *handle);
LX5STATUS LX5AWClearDBStems(LX5AWHandle *handle);
LX5STATUS LX5AWSetDBCompletion(LX5AWHandle *handle);
LX5STATUS LX5AWClearDBCompletion(LX5AWHandle *handle);
LX5STATUS LX5AWSetNextWordPrediction(LX5AWHandle *handle, u8 punctuation, u8 noTopWords);
LX5STATUS LX5AWClearNextWordPrediction(LX5AWHandle *handle);
LX5STATUS LX5AWSetUDBDelayedReorder(LX5AWHandle *handle, u8 first, u8 second);
LX5STATUS LX5AWGetUDBDelayedReorder(LX5AWHandle *handle, u8 *first, u8 *second);
LX5STATUS LX5AWSetSpellCorrectionMode(LX5AWHandle *handle, u32 mode, u8 flag);
LX5STATUS LX5AWSetSpellCorrectionSearchFilter(LX5AWHandle *handle, u32 filter);
LX5STATUS LX5AWSetSpellCorrectionTraceSearchFilter(LX5AWHandle *handle, u32 filter);
LX5STATUS LX5AWSetSelectionListMode(LX5AWHandle *handle, u32 mode);
LX5STATUS _LX5AWSetSelectionListMode(LX5AWHandle *handle, u32 mode);
LX5STATUS LX5AWSetAltMode(LX5AWHandle *handle, u32 mode);
LX5STATUS LX5AWSetPostSort(LX5AWHandle *handle);
LX5STATUS LX5AWClearPostSort(LX5AWHandle *handle);
LX5STATUS LX5AWSetContextBasedPrediction(LX5AWHandle *handle);
LX5STATUS LX5AWClearContextBasedPrediction(LX5AWHandle *handle);
LX5STATUS LX5AWSetUserDefinedAutoSubstitution(LX5AWHandle *handle);
LX5STATUS LX5AWClearUserDefinedAutoSubstitution(LX5AWHandle *handle);
LX5STATUS LX5AWSetLDBAutoSubstitution(LX5AWHandle *handle);
LX5STATUS LX5AWClearLDBAutoSubstitution(LX5AWHandle *handle);
LX5STATUS LX5AWSetExpandAutoSubstitutions(LX5AWHandle *handle);
LX5STATUS LX5AWClearExpandAutoSubstitutions(LX5AWHandle *handle);
LX5STATUS LX5AWSetAutoSpace(LX5AWHandle *handle);
LX5STATUS LX5AWClearAutoSpace(LX5AWHandle *handle);
LX5STATUS LX5AWSetIncrementalBuilds(LX5AWHandle *handle);
LX5STATUS LX5AWClearIncrementalBuilds(LX5AWHandle *handle);
LX5STATUS LX5AWSetContextBasedPredictionManualMode(LX5AWHandle *handle);
LX5STATUS LX5AWClearContextBasedPredictionManualMode(LX5AWHandle *handle);
LX5STATUS LX5AWSetNiceLatency(LX5AWHandle *handle);
LX5STATUS LX5AWClearNiceLatency(LX5AWHandle *handle);
LX5STATUS LX5AWSetExplicitLearning(LX5AWHandle *handle, u8 first, u8 second);
LX5STATUS LX5AWGetExplicitLearning(LX5AWHandle *handle, u8 *first, u8 *second);
LX5STATUS LX5AWSetFastAdaptation(LX5AWHandle *handle);
LX5STATUS LX5AWClearFastAdaptation(LX5AWHandle *handle);
LX5STATUS LX5AWSetSpmScoring(LX5AWHandle *handle);
LX5STATUS LX5AWClearSpmScoring(LX5AWHandle *handle);
LX5STATUS LX5AWEnableDBs(LX5AWHandle *handle, u32 mask);
LX5STATUS LX5AWDisableDBs(LX5AWHandle *handle, u32 mask);
LX5STATUS LX5AWSetPrimaryFence(LX5AWHandle *handle, u8 fence);
LX5STATUS LX5AWSetSecondaryFence(LX5AWHandle *handle, u8 fence);
LX5STATUS LX5AWSetActiveLanguageSwitch(LX5AWHandle *handle);
LX5STATUS LX5AWClearActiveLanguageSwitch(LX5AWHandle *handle);
LX5STATUS LX5SetDownshiftDefault(LX5AWHandle *handle);
LX5STATUS LX5ClearDownshiftDefault(LX5AWHandle *handle);
LX5STATUS LX5SetDownshiftAllLDBWords(LX5AWHandle *handle);
LX5STATUS LX5ClearDownshiftAllLDBWords(LX5AWHandle *handle);
LX5STATUS LX5AWSetSpaceSegmentation(LX5AWHandle *handle);
LX5STATUS LX5AWClearSpaceSegmentation(LX5AWHandle *handle);
LX5STATUS _LX5AWSetWeakWordExponent(LX5AWHandle *handle, u32 exponent);

// Languages: each argument an LDB number (0x100 | id) or a bare id; 0 for none.
LX5STATUS LX5AWLdbSetLanguage(LX5AWHandle *handle, u32 primary, u32 secondary);
LX5STATUS LX5AWLdbGetLanguage(LX5AWHandle *handle, u32 *primary, u32 *secondary);
LX5STATUS LX5AWLdbGetActiveLanguage(LX5AWHandle *handle, u32 *language);

// Punctuation rules; language arguments are LDB numbers or bare ids.
LX5STATUS LX5AWGetTermPuncts(LX5AWHandle *handle, u32 language, u16 *buffer, u8 bufferSize,
                             u8 *count, u8 *isDefault);
LX5STATUS LX5AWSetCustomTermPuncts(LX5AWHandle *handle, const u16 *units, u8 count);
LX5STATUS LX5AWSetDefaultTermPuncts(LX5AWHandle *handle);
LX5STATUS LX5AWGetEmbeddedPunct(LX5AWHandle *handle, u32 language, u16 *character, u8 *isDefault);
LX5STATUS LX5AWSetCustomEmbeddedPunct(LX5AWHandle *handle, u16 character);
LX5STATUS LX5AWSetDefaultEmbeddedPunct(LX5AWHandle *handle);
LX5STATUS LX5AWSetConvertSymb(LX5AWHandle *handle, LX5AWConvertSymbCallback callback, void *data);

// Builds the selection list for the typed input: *count the words the host may read,
// *defaultIndex the default word's position (255 none), *gdbValue non-zero when a traced
// input was taken as a GDB entry instead. 4 when the list is empty, 1 above 64 symbols.
LX5STATUS LX5AWSelLstBuild(LX5AWHandle *handle, u8 *count, u8 *defaultIndex, u16 *gdbValue);
// The word at a list position (0 holds the exact input), valid until the next build; 34 while
// a rebuild is pending, 7 past the list.
LX5STATUS LX5AWSelLstGetWord(LX5AWHandle *handle, LX5AWWordInfo **word, u8 position);
// The word to show inline in the text (the default word after a reselection or for a number,
// else the exact input); *notDefault 1 when that is not the default word. 34 while a rebuild
// is pending; an empty word for an empty list.
LX5STATUS LX5AWSelLstGetInlineWord(LX5AWHandle *handle, LX5CountedWord *word, u8 *notDefault);
// The user chose list word `position` (explicitSelection non-zero for an explicit choice):
// the shown list is saved for reselection and the word is learned. 34 while a rebuild is
// pending, 7 past the list, else the learning's status (92 without user dictionary and
// learned model).
LX5STATUS LX5AWSelLstSelWord(LX5AWHandle *handle, u8 position, u8 explicitSelection);
// The user finished a word by typing: text is the text up to and beyond the cursor (length
// units), cursor the cursor position. The last word before the cursor is learned and the
// context becomes the text before the cursor (left alone when the text is that word alone).
// 7 for an empty text or a cursor past it, 27 for a cursor inside a word.
LX5STATUS LX5AWNoteWordDone(LX5AWHandle *handle, const u16 *text, u32 length, u32 cursor);

struct LX5KDBInfo;
// Reactivates a word already in the text (1..64 units): the keyboard layer rebuilds its input,
// and the list becomes the one shown when the word was chosen, with the word moved in front
// (behind the exact input) as the default; the word alone when the history has no list for
// it. *shownAsChosen (optional): 1 when the word was the default and taken without an explicit
// choice, or stands alone; *foundInHistory (optional): 1 when its saved input was replayed.
// 9 null output, else the keyboard layer's status (9 null word, 7 bad length, ...).
LX5STATUS LX5AWReselectWord(LX5AWHandle *handle, LX5KDBInfo *kdb, const u16 *word, u16 length,
                            u8 *listCount, u8 *defaultIndex, u8 *shownAsChosen,
                            u8 *foundInHistory);

// Post-shift: every list word re-cased (0 all lower, 1 first letter upper, 2 all upper, 3 as
// typed, by rebuilding the list; 4 the next of 0, 1, 2, 3 that changes the list), duplicates
// removed, and the mode kept for the next key presses. *selectedIndex is the word the host
// shows as selected, on return that word's new position. 9 null output, 34 while the list is
// being rebuilt or empty, 27 mode above 4.
LX5STATUS LX5AWSelLstPostShift(LX5AWHandle *handle, u32 mode, u8 *listCount, u8 *selectedIndex);
// The recorded post-shift mode, written even when the answer is 34 (list being rebuilt or
// empty).
LX5STATUS LX5AWGetPostShiftMode(LX5AWHandle *handle, u32 *mode);

// Where the exact input stands: 0 not in the list, 1 in the list, 2 entered last, 3 the
// default word; 27 for another value.
LX5STATUS LX5AWSetExactInList(LX5AWHandle *handle, u32 value);
LX5STATUS LX5AWGetExactInList(LX5AWHandle *handle, u32 *value);
// The last key's characters offered after the typed stem.
LX5STATUS LX5AWSetAutoAppendInList(LX5AWHandle *handle);
LX5STATUS LX5AWClearAutoAppendInList(LX5AWHandle *handle);

// 1 when list word `index` attaches to the word before the cursor without a space; 0 also
// for a bad handle, a pending rebuild or an index past the list.
u8 LX5AWShouldRemoveSpaceBeforeWord(LX5AWHandle *handle, u8 index);

// Locks list word entryIndex into the input.
LX5STATUS LX5AWLockWord(LX5AWHandle *handle, u8 entryIndex);

// The smart editor: checks finished text word by word against the lists the words had when
// typed. Every call answers 97 while it cannot run (a language without spaces, a user
// dictionary or a CDB attached, the learned model switched off, or no context prediction).
// The text stays the host's and must stay unchanged until another text is checked.
LX5STATUS LX5AWSmartEditorCheckText(LX5AWHandle *handle, LX5KDBInfo *kdb, const u16 *text,
                                    u32 length);
// The next suspected error in text order: its offset and length in the text, how many
// candidates it has, and *replaced 1 when the best candidate is not the word as written.
// 2 before a text is set, 9 for a null output, 7 when no error is left (or for a word of
// more than 64 units). The input of the keyboard record's symbol buffer is emptied.
LX5STATUS LX5AWSmartEditorFindNextError(LX5AWHandle *handle, LX5KDBInfo *kdb, i32 *offset,
                                        i16 *length, u8 *candidateCount, u8 *replaced);
// Candidate `index` of the reported word, 0 the suggested replacement; 1 before a report,
// 7 past its candidates.
LX5STATUS LX5AWSmartEditorSelListGetWord(LX5AWHandle *handle, u8 index, LX5AWWordInfo *word);
// Reselects the word at wordStart (wordLength units) of the text, as LX5AWReselectWord does,
// and orders the list entries after the default by how well each fits between the text
// before the word and up to six words after it; *bestIndex the best-fitting position (the
// default while the smart editor cannot run). 9 null pointer, 7 a word past the text, 1 a
// word of more than 64 units.
LX5STATUS LX5AWSmartReselect(LX5AWHandle *handle, LX5KDBInfo *kdb, const u16 *text,
                             u32 textLength, u32 wordStart, u16 wordLength, u8 *listCount,
                             u8 *defaultIndex, u8 *bestIndex, u8 *shownAsChosen,
                             u8 *foundInHistory);

// A GDB: the host's table of words, each tied to a non-zero value that a traced build
// reports when the entry wins (68 bytes per entry, native byte order).
constexpr u8 LX5AWGDBMaxWordLength = 32;
struct LX5AWGDBEntry {
  u8 bLength;  // units, 1..32
  u8 bUnused;
  u16 wValue;
  u16 wUnits[LX5AWGDBMaxWordLength];
};
static_assert(sizeof(LX5AWGDBEntry) == 68, "a GDB entry is 68 bytes");
// Registers the table (kept, not copied; the host keeps it alive and unchanged). 9 null
// table, 27 count 0, 22 an entry of length 0 or above 32 or of value 0 (nothing registered).
LX5STATUS LX5AWGDBInit(LX5AWHandle *handle, const LX5AWGDBEntry *entries, u16 count);
// Empties the registered table; 96 when none was ever registered.
LX5STATUS LX5AWGDBReset(LX5AWHandle *handle);

// Readiness queries, answering 1 or 0.
u8 LX5AWSys_Init_OK(LX5AWHandle *handle);
u8 LX5AWSys_LDB_OK(LX5AWHandle *handle);
u8 LX5AWIsNextWordPredictionSupported(LX5AWHandle *handle);

#endif
