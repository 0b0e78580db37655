// Engine-internal calls of the alphabetic engine shared between its files: handle check,
// state initialisation, list pool, word copies, word lock and the readiness queries.
#ifndef KV4_AW_INTERNAL_H
#define KV4_AW_INTERNAL_H

#include "aw/aw_lang_rules.h"
#include "aw/aw_search.h"
#include "aw/lx5_aw.h"
#include "core/lx5_symb_int.h"
#include "ldb/ldb_internal.h"
#include "trace/lx5_trace_int.h"

constexpr int LX5AWPrimarySlot = 0;
constexpr int LX5AWSecondarySlot = 1;
constexpr u32 LX5AWDefaultIndexNone = 0xFFFFFFFFu;
// The longest input a list is built for.
constexpr u16 kMaxInput = 64;
// The tap matcher multiplies the weights of so many keys; later keys score nothing.
constexpr int kScoredPositions = 15;
// 2^30: the mark of user and reorder words, added to their scores.
constexpr f32 kUserScoreMark = 1073741824.0f;

// 9 for a null handle, state or symbol buffer, 2 for a missing marker, else 0.
LX5STATUS _LX5AWCheckHandle(LX5AWHandle *handle);

LX5STATUS _LX5AWEngineStateInit(LX5AWEngineState *state, LX5WordSymbInfo *symbInfo, u8 reset,
                                u8 listSize);

// Makes sure the image of the LDB number is the active one.
LX5STATUS _LX5AWEnsureLanguage(LX5AWHandle *handle, u32 ldbNumber);

// Context hash of the first n context words (0 for n above 6).
u32 _LX5AWHashContextWords(LX5AWHandle *handle, u32 n);

// List pool.
void _LX5AWSelLstSetupPool(LX5AWHandle *handle, u32 capacityA, u8 split);
LX5STATUS _LX5AWSelLstUseSecondaryHeader(LX5AWHandle *handle);
LX5STATUS _LX5AWSelLstUsePrimaryHeader(LX5AWHandle *handle);
void _LX5AWSelLstClear(LX5AWHandle *handle);

// Word copies.
void _LX5AWInitSelLstWord(const LX5CountedWord *word, SelLstWord *entry);
// A new record of an empty word.
inline void _LX5AWInitEmptySelLstWord(SelLstWord *entry) {
  const LX5CountedWord empty = {};
  _LX5AWInitSelLstWord(&empty, entry);
}
void _LX5AWCopyWordInfoToWord(const LX5AWWordInfo *info, LX5CountedWord *word);
LX5STATUS _LX5AWWordStripPunct(SelLstWord *entry);

// Word lock: 34 while a rebuild is pending, 7 for an index at or past the list count, the
// symbol buffer's status when it refuses the word, else 0.
LX5STATUS _LX5AWLockWordIntoInput(LX5AWEngineState *state, u8 index);

// The one-pass list of corrections of the whole input that the spell scan of a text reads:
// 0 with the list's count and default index; 1 above 64 symbols; 4 when the list is empty.
LX5STATUS _LX5AWSelLstBuildForSpellScan(LX5AWHandle *handle, u32 language, u8 *listCount,
                                        u8 *defaultIndex);
// The list of that scan, the language searched first: always 0, with the list's count.
LX5STATUS _LX5AWSpellCorrectionBuild(LX5AWHandle *handle, u32 language, u8 *listCount);

// Context-based prediction is on and the primary language's database carries a language
// model (LM or ALM module).
bool _LX5AWContextPredictionAvailable(LX5AWHandle *handle);

#endif
