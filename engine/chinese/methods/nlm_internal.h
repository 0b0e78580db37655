// Engine-internal parts of the n-gram sentence model: its block header and readers, word ids
// of phrases and back, the cost of a word after its history, and the full-sentence lattice.
#ifndef KV4_NLM_INTERNAL_H
#define KV4_NLM_INTERNAL_H

#include "chinese/cp_internal.h"

enum : u32 {
  LX5NlmSentenceStart = 0x2E0000,
  LX5NlmSentenceEnd = 0x2F0000,
  LX5NlmNoWord = 0x8000,  // a phrase the lexicon does not hold
};

enum {
  LX5NlmHeaderBytes = 21,
  LX5NlmMaxWordLength = 6,
  LX5NlmSausageSlots = 32,
  LX5NlmSlotCandidates = 15,
};

// Reads the block header and the section headers into the cache and checks that every
// section, array and record list lies inside the image: 0; 12 a width other than 8, 16, 24
// or 32; 22 a block the image does not hold or whose counts and indexes disagree.
LX5STATUS _LX5_CP_NLM_ReadHeader(const LX5CPLdbSlot *slot, u32 block, LX5CPNlmCache *cache);

// An index, class or cost field of bits/8 bytes, big-endian.
u32 _LX5_CP_NLM_ReadField(const LX5CPLdbSlot *slot, u32 offset, u8 bits);
// The largest cost: 2 to the cost width, minus 1.
u32 _LX5_CP_NLM_MaxCost(const LX5CPNlmCache *cache);

// The word id of a phrase of 1 to 6 characters; false when the model has no such word.
bool _LX5_CP_NLM_PhraseToWord(const LX5CPEngineRecord *record, const u16 *chars, u8 length,
                              u32 *word);
// The characters (at most 6), class and cost of a word id; false for an id the model lacks.
bool _LX5_CP_NLM_WordToPhrase(const LX5CPEngineRecord *record, u32 word, u16 *chars, u8 *length,
                              u32 *wordClass, u32 *cost);

// The cost of the last of count word ids after the ones before it.
u32 LX5_CP_NLM_GetProb(const LX5CPEngineRecord *record, const LX5CPNlmCache *cache,
                       const u32 *words, u8 count);

// The words that follow a history in the trigram (the last two words) or bigram (the last
// word) section: visit(word, cost) for each, in stored order.
template <typename Visit>
void _LX5_CP_NLM_EachFollower(const LX5CPEngineRecord *record, const u32 *words, u8 count,
                              bool trigram, Visit visit);
// The run [first, end) of the followers of a history, false when it has none.
bool _LX5_CP_NLM_FollowerRun(const LX5CPEngineRecord *record, const u32 *words, u8 count,
                             bool trigram, u32 *first, u32 *end);
// Word id and cost of follower i of a run.
u32 _LX5_CP_NLM_FollowerWord(const LX5CPEngineRecord *record, bool trigram, u32 i);
u32 _LX5_CP_NLM_FollowerCost(const LX5CPEngineRecord *record, bool trigram, u32 i);

template <typename Visit>
void _LX5_CP_NLM_EachFollower(const LX5CPEngineRecord *record, const u32 *words, u8 count,
                              bool trigram, Visit visit) {
  u32 first = 0;
  u32 end = 0;
  if (!_LX5_CP_NLM_FollowerRun(record, words, count, trigram, &first, &end)) return;
  for (u32 i = first; i < end; ++i) {
    visit(_LX5_CP_NLM_FollowerWord(record, trigram, i), _LX5_CP_NLM_FollowerCost(record, trigram, i));
  }
}

// The score a predicted word of that cost earns: 16 x D - 8 x cost, brought into 16 bits
// (for cost widths above 12 bits by dropping the low bits beyond them).
u16 _LX5_CP_NLM_PredictionScore(const LX5CPNlmCache *cache, u32 cost);

// The context words of the committed context or of the selections: with one phrase the
// sentence start first, then the ids of the last two phrases; a phrase that is no word
// empties what was found. The number of words (at most 3).
u8 _LX5_CP_NLM_ContextWords(const LX5CPEngineRecord *record, u32 *words);
u8 _LX5_CP_NLM_SelectionWords(const LX5CPEngineRecord *record, u32 *words);

// The full-sentence lattice: per slot up to 15 candidates with their word ids, the chosen one.
struct LX5NlmSausageSlot {
  u8 count;
  u8 chosen;
  u32 words[LX5NlmSlotCandidates];
  LX5CPPhraseItem items[LX5NlmSlotCandidates];
};
struct LX5NlmSausage {
  u8 count;
  u32 totalCost;
  LX5NlmSausageSlot slots[LX5NlmSausageSlots];
};

void LX5_CP_NLM_InitSausage(LX5NlmSausage *sausage);
// The list's candidates (at most 15) as a new slot: 1, or 0 when it gave none or the
// sausage is full.
u8 LX5_CP_NLM_AppendSelListToSausage(const LX5CPEngineRecord *record, LX5NlmSausage *sausage,
                                     const LX5CPPhraseList *list);
// One slot per selection, the selection its only candidate: 1.
u8 LX5_CP_NLM_AppendSelHistToSausage(const LX5CPEngineRecord *record, LX5NlmSausage *sausage,
                                     const LX5CPSelectionHistory *history);
// The cheapest path through the slots: the chosen candidates and the total cost.
void LX5_CP_NLM_FindBestPath(const LX5CPEngineRecord *record, const LX5CPNlmCache *cache,
                             LX5NlmSausage *sausage);

#endif
