// The learned model's learning layer over its store: word cleaning and context tokens, n-gram
// learning, word learning with its classes and explicit learning, and the direct store.
#ifndef KV4_DLM_LEARN_H
#define KV4_DLM_LEARN_H

#include "userdata/dlm_store.h"

// Learn types: where a word comes from.
enum : u8 {
  DlmLearnScanned = 3,         // scanned text, custom-word scan
  DlmLearnScannedRelaxed = 4,  // the same with its relaxed-filter flag
  DlmLearnAcceptedDelayed = 5, // accepted word while the delayed reorder applies
  DlmLearnAccepted = 6,        // accepted word
  DlmLearnChanged = 7,         // word changed by the user
  DlmLearnUserAdded = 8,       // user-added word, taken verbatim
};

// Classification found nothing.
constexpr i8 DlmClassNone = -99;
// The local context list of a text-learning run: its most recently learned words, newest first.
constexpr u32 DlmLocalContextSize = 2;

// The checks of the public word functions: the handle check's status, 91 without an image,
// 22 when the image's marker is damaged, else 0.
LX5STATUS _LX5AWDLMCheckWordCall(LX5AWHandle *handle);

// The active language L1 (the secondary LDB number while the symbol buffer marks the
// secondary language active, else the primary) and the other one, L2 (0 when none).
u32 _LX5AWDLMActiveLanguage(LX5AWHandle *handle);
u32 _LX5AWDLMOtherLanguage(LX5AWHandle *handle);
// Explicit learning applies to the learn type under the settings.
bool _LX5AWDLMExplicitLearningApplies(LX5AWHandle *handle, u8 type);

// Word shapes, each over units and a length.
bool _LX5AWDLMIsMarkupLike(const u16 *units, u16 length);
bool _LX5AWDLMIsNumberLike(const u16 *units, u16 length);
bool _LX5AWDLMIsWordPunct(LX5AWHandle *handle, u32 language, u16 unit);
bool _LX5AWDLMIsStripPunct(LX5AWHandle *handle, u16 unit, u32 language, u8 strict);
// The language's database or a learned record of that language (or of any) holds the word.
bool _LX5AWDLMIsKnownWord(LX5AWHandle *handle, u32 language, const u16 *units, u16 length);
bool _LX5AWDLMIsUnlearnable(LX5AWHandle *handle, u32 language, const u16 *units, u16 length,
                            u8 type, u8 explicitLearning);

// Copies the word into out (64 units) and peels punctuation off; leading and trailing tell
// how many units were taken from the front and from the end.
void _LX5AWDLMCleanWord(LX5AWHandle *handle, u32 language, const u16 *units, u16 length,
                        u8 type, u16 *out, u16 *outLength, u16 *leading, u16 *trailing);

// Fills the context tokens from the local list, then from the engine's context words;
// returns their number (0..6).
u32 _LX5AWDLMTokenizeContext(LX5AWHandle *handle, u32 language, u8 stopToken,
                             const LX5AWContextWord *local, u32 localCount);
// The key of tokens 0..n-1 (0 for n above 6).
u32 _LX5AWDLMContextKey(LX5AWHandle *handle, u32 n);

// N-gram learning of a learned word (delta > 0 counts, 0 records, < 0 unlearns; add: count +
// delta, else the larger of count and delta).
void _LX5AWDLMLearnWordNgrams(LX5AWHandle *handle, u16 slot, u32 language, i32 delta,
                              u8 stopToken, const LX5AWContextWord *local, u32 localCount);
void _LX5AWDLMLearnNgramOfOrder(LX5AWHandle *handle, u32 order, u16 slot, u32 language,
                                i32 delta, u8 add, const LX5AWContextWord *local,
                                u32 localCount);
void _LX5AWDLMLearnNgram(LX5AWHandle *handle, u32 table, u16 slot, i32 delta, u8 add);
void _LX5AWDLMUpdateNgram(LX5AWHandle *handle, u32 table, u32 key, u16 slot, i32 delta, u8 add);
// 1 when the update removed the context.
u8 _LX5AWDLMUpdateSuccessor(LX5AWHandle *handle, u32 table, u16 context, u16 slot, i32 delta,
                            u8 add);
void _LX5AWDLMMoveSuccessorFirst(LX5AWHandle *handle, u32 table, u16 context, u32 k);

// Scripts of a text: units of script 0 and 1, of the others, the last other script seen,
// and whether two different ones were seen.
struct DlmScriptCount {
  u32 unassigned;
  u32 common;
  u32 other;
  u8 lastScript;
  u8 mixed;
};
void _LX5AWDLMCountScripts(const u16 *units, u16 length, DlmScriptCount *count);
// 1 when the word of the slot is written in another script than context token 0.
u8 _LX5AWDLMIsScriptMismatch(LX5AWHandle *handle, u16 slot);

// Word learning.
LX5STATUS _LX5AWDLMLearnWordInContext(LX5AWHandle *handle, const u16 *units, u16 length,
                                      i32 delta, u8 type, u8 updateOnly, u8 punctuation,
                                      LX5AWContextWord *local, u32 *localCount);
u16 _LX5AWDLMLearnWord(LX5AWHandle *handle, const u16 *units, u16 length, i32 delta, u8 type,
                       u8 updateOnly, u8 languageGiven, u8 capital, u32 *language,
                       i8 *wordClass, u16 *leading, u16 *trailing);

struct DlmClassification {
  i8 wordClass;     // DlmClassNone when nothing matched
  u16 slot;         // the record the class came from, 0xFFFF none
  u8 userAdded;     // the word stands as a user-added record
  u8 negative;      // the word stands as a negative entry
  u16 highestCategory;
};
void _LX5AWDLMClassifyWord(LX5AWHandle *handle, const u16 *units, u16 length, u16 category,
                           u8 otherLanguages, u32 *language, DlmClassification *result);
i8 _LX5AWDLMNewWordClass(LX5AWHandle *handle, u8 verbatim, u8 userAdded, u8 type,
                         i8 classFound);

// Explicit learning: 1 learn now, 0 do not learn.
u8 _LX5AWDLMAskExplicitLearning(LX5AWHandle *handle, const u16 *units, u16 length,
                                u32 language);
bool _LX5AWDLMIsRecentlyHeld(LX5AWHandle *handle, const u16 *units, u16 length);
void _LX5AWDLMNoteHeld(LX5AWHandle *handle, const u16 *units, u16 length);

// Direct store of a word whose category, language and class are known.
u16 _LX5AWDLMStoreWord(LX5AWHandle *handle, const u16 *units, u16 length, u16 category,
                       u32 language, u16 frequency, u8 add, i8 wordClass);

bool _LX5AWDLMIsSentenceStart(const u16 *rawContext, u16 length, u32 language);
void _LX5AWDLMPushLocalContext(const u16 *units, u16 length, LX5AWContextWord *local,
                               u32 *count);

// Removes every record that holds the word (case folded in the primary language) and
// answers of the classes removed; the contexts are checked when any was removed.
struct DlmRemoval {
  u32 removed;
  u32 knownOrNegative;  // of class 3 or a negative entry
};
enum DlmRemovalFilter : u8 {
  DlmRemoveNegativeEntries,  // class -15 records of any category
  DlmRemoveOrdinaryWords,    // records of a category below 256
};
DlmRemoval _LX5AWDLMRemoveWordRecords(LX5AWHandle *handle, const u16 *units, u16 length,
                                      DlmRemovalFilter filter);

#endif
