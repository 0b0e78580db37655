// Engine-internal calls of the Chinese engine shared between its files: record checks,
// byte routines, build-cache and selection clears, phrase list set-up, category slots.
#ifndef KV4_CP_INTERNAL_H
#define KV4_CP_INTERNAL_H

#include "chinese/cp_phrase_list.h"
#include "chinese/lx5_cp.h"

struct LX5CPSyllableFilter;
struct LX5CPSearchRequest;
struct LX5CPSpelling;

enum { LX5CPNoIndex = 255, LX5CPNoId = 0xFFFF, LX5CPPriorityCached = 3 };

// 2 for a null record or one without the system marker; the full check adds the LDB marker.
LX5STATUS _LX5_CP_CheckRecord(const LX5CPEngineRecord *record);
LX5STATUS _LX5_CP_CheckRecordFull(const LX5CPEngineRecord *record);

// The phonetic modes (pinyin, bpmf, double pinyin); false for a null record.
bool _LX5_CP_IsPhoneticMode(const LX5CPEngineRecord *record);

// Partial spelling is on for the current mode (never in double pinyin).
bool _LX5_CP_PartialSpellActive(const LX5CPEngineRecord *record);

// The character is among the first three alternatives of the symbol: an ASCII capital
// among their upper-case forms, any other character (a bpmf syllable start as its letter)
// among their lower-case forms.
bool LX5_CP_IsSymbInSymbInfo(u16 character, const LX5Symb *symbol);

// Byte routines: big-endian stores returning the buffer, an overlap-safe copy, an
// unsigned comparison answering 1, -1 or 0, and the test that no id is 0xFFFF.
u8 *LX5_CP_WriteU16(u8 *buffer, u16 value);
u8 *LX5_CP_WriteU32(u8 *buffer, u32 value);
void LX5_CP_ByteMove(void *destination, const void *source, u32 length);
i32 LX5_CP_MemCmp(const void *a, const void *b, u32 length);
LX5Bool _LX5_CP_AllIdsValid(const u16 *ids, u32 count);
// More than one input symbol, and one of them came from a trace.
bool LX5_CP_InputContainsTrace(const LX5CPEngineRecord *record);
// In pinyin with partial spelling off only the first alternative of each key is spelled:
// the segmentation runs between a narrowing to one alternative and the restore.
struct LX5CPNarrowedAlts {
  u8 saved[LX5MaxSymbs];
  u8 count;  // 0: nothing narrowed
};
void LX5_CP_NarrowAlternatives(LX5CPEngineRecord *record, LX5CPNarrowedAlts *narrowed);
void LX5_CP_RestoreAlternatives(LX5CPEngineRecord *record, const LX5CPNarrowedAlts *narrowed);

// Drops everything built for the current input.
void LX5_CP_ClearBuildCache(LX5CPEngineRecord *record);
void LX5_CP_SelectionHistInit(LX5CPSelectionHistory *history);
// The number of input symbols the selections consume together (0 without selections).
u8 LX5_CP_SelectionHistUnselectedStart(const LX5CPSelectionHistory *history);

// Whether the phrase list can be read: 34 when an attached phrase store changed since the
// last build or the list is marked stale, 24 while a trace rebuild is pending, else 0.
LX5STATUS LX5_CP_CheckListStale(const LX5CPEngineRecord *record);
// An attached store's update counter differs from the one the last build saw; a build takes
// over the counters of both stores.
bool LX5_CP_StoreChanged(const LX5CPUdbDescriptor &descriptor);
void LX5_CP_RememberStoreCounters(LX5CPEngineRecord *record);

// The build of the phrase list. The leading symbols unchanged and unlocked since the last
// build; the build marked valid (stale marks and the current symbols' change bytes cleared);
// the list filled when it is empty (1 when it then holds items).
u8 LX5_CP_WSIValidLen(const LX5CPEngineRecord *record, const LX5WordSymbInfo *info);
void ValidateBuild(LX5CPEngineRecord *record);
LX5Bool LX5_CP_FillSelList(LX5CPEngineRecord *record);
// List item i with its spelling (syllable markers in the phonetic modes) and phrase source;
// the caller checks the index.
void LX5_CP_GetPhrase(LX5CPEngineRecord *record, u16 index, LX5CPPhrase *phrase,
                      LX5CPSpell *spell, i32 *source);

// The selection history: a selection added (5 full: 32 selections or 32 characters; a
// phrase crossing the limit is cut and gets phrase source 5), the last one removed (6
// empty), and the selections joined (6 empty): phrase, ids, spelling.
LX5STATUS LX5_CP_SelectionHistAdd(LX5CPEngineRecord *record, const LX5CPPhraseItem *item,
                                  u8 consumed);
LX5STATUS LX5_CP_SelectionHistClear(LX5CPSelectionHistory *history);
LX5STATUS LX5_CP_SelectionHistGet(const LX5CPEngineRecord *record, LX5CPPhrase *phrase, u16 *ids,
                                  LX5CPSpell *spell);

// The initials of a phrase's ids aligned with the typed input (a typed apostrophe as "'").
void LX5_CP_MakeInternalJianpinSpell(const LX5CPEngineRecord *record, u8 position, const u16 *ids,
                                     u8 count, LX5CPSpelling *out);
// A selection of a category slot in ids of the main database: PIDs by reading, SIDs by
// character; false when a character does not convert.
bool LX5_CP_ConvertToLdbPID(const LX5CPEngineRecord *record, const LX5CPPhraseItem *item,
                            u16 *ids);
bool LX5_CP_ConvertToLdbSID(const LX5CPEngineRecord *record, const LX5CPPhraseItem *item,
                            u16 *ids);

// What a commit learns: each phrase with its main-database ids and phrase source.
struct LX5CPLearnedPhrase {
  u16 ids[LX5CPMaxPhraseLength];
  u8 length;
  u8 source;
};
// The phrases a commit of the current selections learns into the user phrase store, at most
// capacity of them; the count.
u8 _LX5_CP_CommitPhrases(const LX5CPEngineRecord *record, LX5CPLearnedPhrase *phrases,
                         u8 capacity);
// Learns one id sequence into a user phrase store (system 0 pinyin, 1 bpmf, 2 SIDs); false
// when nothing was learned.
bool LX5_CP_UdbUsePhrase_Base(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor,
                              const u16 *ids, u8 count, u8 system, u8 source, u16 frequency,
                              bool mdb);

// Prefix groups: the groups of the collected prefixes.
void LX5_CP_SortPrefixGrp(LX5CPEngineRecord *record);

// Common name characters for empty input while name input is on.
void LX5_CP_GetCommonNameChar(LX5CPEngineRecord *record, LX5CPPhraseList *list);

// Empties the context buffer and clears its host-set flag.
void LX5_CP_ClrContextBuf(LX5CPEngineRecord *record);

// The slot at position i of the slot order (0 = the main database).
inline LX5CPLdbSlot *_LX5_CP_Slot(LX5CPEngineRecord *record, u8 position) {
  return &record->slots[record->slotOrder[position]];
}
inline const LX5CPLdbSlot *_LX5_CP_Slot(const LX5CPEngineRecord *record, u8 position) {
  return &record->slots[record->slotOrder[position]];
}

// Category databases: close slots 1-8, find the position holding a category id (255 none),
// clear one slot.
void LX5_CP_FreeCategoryDBs(LX5CPEngineRecord *record);
u8 _LX5_CP_FindCatSlot(const LX5CPEngineRecord *record, u16 categoryId);
void _LX5_CP_ClearSlot(LX5CPLdbSlot *slot);

// Name input: the id is a common name character of the main database; the name-table
// characters of a one-syllable filter added to a list.
bool IsCommonNameCharacter(const LX5CPEngineRecord *record, u16 id);
// The name-table frequency of an id (the SID table when asked and present); 0 when absent.
u8 LX5_CP_GetNameCharFreq(const LX5CPEngineRecord *record, bool sidTable, u16 id);
void LX5_CP_FindNameMatch(LX5CPEngineRecord *record, const LX5CPSyllableFilter *filter,
                          const LX5CPSearchRequest *request, const u8 *tones,
                          LX5CPPhraseList *list);

// Phrase stores and trace input.
LX5STATUS LX5_CP_CheckUdbCompat(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor);
void LX5_CP_Trace_Clear(LX5CPEngineRecord *record);
// The trace branches of the build (the traced symbols replaced by taps after them: 0, 24 to
// build from the trace, 43), the trace build itself, the fill and the selection.
LX5STATUS LX5_CP_HandleTapAfterTrace(LX5CPEngineRecord *record);
LX5STATUS LX5_CP_Trace_BuildSelectionList(LX5CPEngineRecord *record, i16 *pending);
void LX5_CP_Trace_FillSelList(LX5CPEngineRecord *record);
LX5STATUS LX5_CP_Trace_SelectPhrase(LX5CPEngineRecord *record, u16 index, LX5CPSpell *spell);
// The prefix calls for trace input: the first syllables of the trace candidates.
u8 LX5_CP_Trace_GetPrefixCount(LX5CPEngineRecord *record);
LX5STATUS LX5_CP_Trace_GetPrefix(LX5CPEngineRecord *record, u8 index, LX5CPSpell *spell);
LX5STATUS LX5_CP_Trace_GetActivePrefixIndex(LX5CPEngineRecord *record, u8 *index);
LX5STATUS LX5_CP_Trace_SetActivePrefix(LX5CPEngineRecord *record, u8 index);
LX5STATUS LX5_CP_Trace_ClearActivePrefix(LX5CPEngineRecord *record);
LX5STATUS LX5_CP_Trace_LdbSync(LX5CPEngineRecord *record, u32 mode);
// The list score of a phrase found for a trace request; it may ask for it to be left out.
u16 LX5_CP_Trace_ScorePhrase(LX5CPEngineRecord *record, const LX5CPSyllableFilter *filter,
                             const LX5CPSearchRequest *request, const u16 *ids, u8 length,
                             u16 frequency, bool context, bool fromUdb, bool *skip);
// Replaces the first traced symbols by explicit symbols of the characters.
LX5STATUS LX5_CP_Trace_ReplaceByExplicitSymb(LX5WordSymbInfo *info, u8 tracedCount,
                                             const u16 *characters, u8 count);

#endif
