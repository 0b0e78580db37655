// The learned model's search record, successor collection and learned-context count: what
// the learned-word source, the n-gram scores and the readiness share about the image.
#ifndef KV4_DLM_SOURCE_H
#define KV4_DLM_SOURCE_H

#include "ldb/lm_internal.h"
#include "userdata/dlm_store.h"
#include "userdata/tap_screen.h"

// The n-gram orders, highest first: trigram contexts are the newest two tokens.
constexpr u32 LX5AWDLMTrigramOrder = 2;

constexpr u32 LX5AWDLMFirstUnitPlaces = 64;

// One search over the image for one input segment and one category record.
struct LX5AWDLMSearch {
  u16 wStart;            // first input position of the segment
  u16 wLength;           // its symbol count; 0 predicts without input
  u32 dwPartKind;        // compound-part kind, passed to the list
  u16 wPrimary;          // low 16 bits of the primary language number
  u16 wSecond;           // the secondary language when one is set, else the primary
  u8 bSharedSlot;        // list slot of a word of any language: 3 with a secondary, else 1
  u32 dwCategoryAt;      // image offset of the category record searched
  u8 bCategoryFlag;      // bit 0 of the record's flags word
  u32 dwOffered;         // words handed to the list
  u32 dwTried;           // words matched against the input
  u8 bUnshiftedStart;    // the segment's first symbol has shift state 0
  u8 bOtherLanguages;    // learned words of other languages may be offered
  SelLstWord candidate;  // the entry being built
  // The first units judged against the segment so far, by place: the unit + 1 (0 none) and
  // what the input says of a word that starts with it.
  u32 dwFirstUnitTag[LX5AWDLMFirstUnitPlaces];
  u8 bFirstUnitAnswer[LX5AWDLMFirstUnitPlaces];
  TapWordScreen screen;  // the tap matcher's refusals for the segment
};

// One successor as a chunk holds it.
struct LX5AWDLMSuccessor {
  u16 wSlot;
  u16 wCount;
};

void _LX5AWDLMInitSearch(LX5AWHandle *handle, LX5AWDLMSearch *search, u16 start, u16 length,
                         u32 partKind);
// Points the search at category record index.
void _LX5AWDLMSetSearchCategory(LX5AWHandle *handle, LX5AWDLMSearch *search, u32 index);
inline u16 _LX5AWDLMSearchCategoryId(const u8 *image, const LX5AWDLMSearch *search) {
  return _LX5AWDLMGet16(image, search->dwCategoryAt + DlmCategoryId);
}
// The language of a word record is one the search takes (any, primary or second).
inline bool _LX5AWDLMSearchTakesLanguage(const LX5AWDLMSearch *search, u16 language) {
  return language == DlmAnyLanguage || language == search->wPrimary ||
         language == search->wSecond;
}

// The successors of a context that belong to the search's category and languages (without
// input only learned ones and negative entries), at most 120, and the total of their counts.
void _LX5AWDLMCollectSuccessors(LX5AWHandle *handle, u32 table, u16 context, u32 *count,
                                LX5AWDLMSuccessor *successors, u32 *total,
                                const LX5AWDLMSearch *search);

// The same for the context with the key in table 0 or 1: the number collected, 0 when the
// table does not hold the key.
u32 _LX5AWDLMKeySuccessors(LX5AWHandle *handle, u32 table, u32 key, const LX5AWDLMSearch *search,
                           LX5AWDLMSuccessor *successors, u32 *total);
// The total frequency of the search category's words of the search languages, negative
// entries left out: the unigram stage's total.
u32 _LX5AWDLMCategoryTotal(LX5AWHandle *handle, const LX5AWDLMSearch *search);

// The learned bigram contexts (their successors of the current languages total 2 or more),
// counted up to 1,000 and cached until the languages change or, below 1,000, more than ten
// changes of the image; forgetting the cache makes the next question recount.
u8 _LX5AWDLMContextIsLearned(LX5AWHandle *handle, u32 table, u16 context);
u32 _LX5AWDLMCountContexts(LX5AWHandle *handle);
void _LX5AWDLMForgetContextCount(LX5AWHandle *handle);

#endif
