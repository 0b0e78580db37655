// Engine-internal phrase search of a database slot: the search request that steers scoring,
// the filter tests, the phrase-block readers, the searches themselves, substring
// frequencies, the context buffer, smart punctuation, common characters and id-to-text.
#ifndef KV4_CP_SEARCH_H
#define KV4_CP_SEARCH_H

#include "chinese/cp_filter.h"
#include "chinese/cp_spelling.h"

enum {
  LX5CPSearchPhonetic = 1,    // the request kind scored by the segmentation's scorer
  LX5CPSearchTrace = 2,       // scored against a word of the bound trace engine
  LX5CPMaxDbPhrase = 6,       // characters of the longest database phrase
  LX5CPMaxContextSearch = 5,  // context characters a database search follows
};

// Probe results: nothing found, only partial matches, a full match.
enum : u8 { LX5CPProbeNone = 0, LX5CPProbePartial = 1, LX5CPProbeFull = 2 };

// What a search is for, when a fill gives it: each phrase found is then scored by the
// request's scorer and carries the searched spelling.
struct LX5CPSearchRequest {
  u32 kind;                // 1 phonetic, else trace
  LX5CPSpelling spelling;  // in double pinyin its pinyin form
  LX5CPSpelling internal;  // double pinyin only: the same in double-pinyin codes
  u8 wholeSpelling;        // as long as the whole first segment
  u8 singleSyllable;       // as long as its first syllable
  u8 wholeInput;           // as long as the unselected input
  u8 prefixGroup;          // a prefix group is active
  u8 endsWithInitial;      // ends in a bare initial
  u8 aligned;              // syllable starts coincide with the current spelling's
  u32 prefixBonus;         // of the phrasal prefix with the same spelling
  u8 corrections;          // spelling symbols not on their typed key
  const struct LX5AWWordInfo *traceWord;  // trace requests: the engine's list word
  u8 traceIndex;                          // and its list position
};

// A phonetic request with the given flags and numbers; a null spelling gives length 0.
void _LX5_CP_InitSearchRequest(LX5CPSearchRequest *request, const LX5CPSpelling *spelling,
                               const LX5CPSpelling *internal, u8 wholeSpelling, u8 singleSyllable,
                               u8 wholeInput, u8 prefixGroup, u8 endsWithInitial, u8 aligned,
                               u32 prefixBonus, u8 corrections);

// An id against one syllable entry: 2 full, 1 partial, 0 none. With a wanted tone set only
// full parts count and the id's tones must take it; the resolved tone goes to toneMatch.
u8 LX5_CP_FilterID(const LX5CPLdbSlot *slot, const LX5CPSyllableEntry *entry, u8 wantedTones,
                   u8 *toneMatch, u16 id);
// 3 when exactly the first n syllables matched fully, 2 when the last did, 1 when any did.
u8 LX5_CP_FindMatchLevel(u32 fullMatchBits, u8 syllableCount);
// The lowest start and the highest end over an entry's ranges (65,535 and 0 when empty).
void _LX5_CP_FilterSylBounds(const LX5CPSyllableEntry *entry, u16 *lowest, u16 *highest);
// Ids 3 to n of a phrase against entries 2 to n - 1; the resolved tones go to toneMatch.
bool _LX5_CP_FilterTailIds(const LX5CPLdbSlot *slot, const LX5CPSyllableFilter *filter,
                           const u16 *ids, u8 count, const u8 *tones, u8 *toneMatch);

// The score of a found phrase: its frequency without a request, else the request's scorer,
// which may ask for the phrase to be left out.
u16 LX5_CP_EncodeFreq(LX5CPEngineRecord *record, const LX5CPSyllableFilter *filter,
                      const LX5CPSearchRequest *request, const u16 *ids, u8 length, u16 frequency,
                      bool context, bool fromUdb, bool *skip);

// The searched spelling a found item carries: the double-pinyin codes in double pinyin,
// else the spelling with its tone sets resolved to the tones matched.
void _LX5_CP_SetItemSpelling(const LX5CPEngineRecord *record, const LX5CPSearchRequest *request,
                             const u8 *tones, const u8 *toneMatch, u8 syllables,
                             LX5CPPhraseItem *item);

// One group of a phrase list: the second PID and the phrases that continue with it. Every
// read stays inside the list's range; a group that runs past it ends the list.
struct LX5CPPhraseGroup {
  u16 second;
  u8 hasPair;  // the two-character phrase exists
  u8 pairFrequency;
  u8 lengthMask;   // bit k: phrases of 3 + k characters follow
  u32 at;          // where the group's record counts start
  u8 counts[4];    // records of lengths 3 to 6
  u32 records[4];  // where they start
  u32 next;        // the next group
};
bool _LX5_CP_ReadPhraseGroupHead(const LX5CPLdbSlot *slot, u32 at, u32 end,
                                 LX5CPPhraseGroup *group);
bool _LX5_CP_ReadPhraseGroupCounts(const LX5CPLdbSlot *slot, u32 end, LX5CPPhraseGroup *group);
// Record k of length 3-6: its ids from the third character on, and its frequency.
void _LX5_CP_ReadPhraseRecord(const LX5CPLdbSlot *slot, const LX5CPPhraseGroup *group, u8 length,
                              u8 k, u16 *ids, u8 *frequency);

// Components join a stroke-id search only while the stroke input matches components.
bool _LX5_CP_ComponentMatchActive(const LX5CPEngineRecord *record);

// Adds every phrase of the filter's slot that matches it. With a probe nothing is added and
// the probe tells what would be (stopping at the first full match).
void LX5_CP_GetLdbPhrases(LX5CPEngineRecord *record, const LX5CPSyllableFilter *filter,
                          const LX5CPSearchRequest *request, const u8 *tones, u8 *probe,
                          LX5CPPhraseList *list);

// The same over an attached user phrase store (CP UDB or CP MDB); only filters of the main
// slot are searched, since the stores hold the main database's ids.
void LX5_CP_GetUdbPhrases(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor,
                          const LX5CPSyllableFilter *filter, const LX5CPSearchRequest *request,
                          const u8 *tones, u8 *probe, LX5CPPhraseList *list);

// The frequencies of a phrase's leading substrings (result i for i + 1 characters, -1 not
// held), over the main database or every open one. 33 when the result looked at (the first
// character's in prefix mode, else the whole phrase's) is not held.
LX5STATUS LX5_CP_GetSubStrFreqs(const LX5CPEngineRecord *record, const u16 *units, u8 length,
                                i32 frequencies[LX5CPMaxDbPhrase], bool prefixMode, bool mainOnly);

// The context buffer takes a committed piece of text.
void LX5_CP_UpdateContextBuf(LX5CPEngineRecord *record, const u16 *units, u32 count);
// A context is set while it holds a piece.
inline bool LX5_CP_HasContext(const LX5CPEngineRecord *record) {
  return record->context.lengths[0] != 0;
}

// A one-character item of an id of the main database (its first SID in the shape modes),
// without spelling.
void _LX5_CP_MainCharItem(const LX5CPEngineRecord *record, u16 id, u16 score, u8 source,
                          LX5CPPhraseItem *item);

// The symbols that follow the last context character, and the database's common
// characters, added to the list.
void LX5_CP_GetSmartPuncts(LX5CPEngineRecord *record, LX5CPPhraseList *list);
void LX5_CP_GetCommonChar(LX5CPEngineRecord *record, LX5CPPhraseList *list);

// Ids of a slot to their text in place: systems 0 and 1 hold PIDs, 2 SIDs; any other
// system leaves the phrase as it is.
void LX5_CP_ConvertPhraseToUnicode(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot,
                                   LX5CPPhrase *phrase, u8 system);

#endif
