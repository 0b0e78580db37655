// The full-sentence lattice of the n-gram model: slots of candidate phrases with their word
// ids (the selections first), and the cheapest path through them by the model's costs.
#include "chinese/methods/nlm_internal.h"

namespace {

typedef uint64_t u64;

// choices[s] is the index of the candidate taken in slot s, valid for s below length.
struct Path {
  u8 length;  // 0: not set
  u8 choices[LX5NlmSausageSlots];
  u64 cost;
};

// While the search runs, paths[x] is the cheapest path found so far that ends in candidate x of
// the latest slot.
struct PathSet {
  u8 count;
  Path paths[LX5NlmSlotCandidates];
};

u32 WordOf(const LX5CPEngineRecord *record, const LX5CPPhraseItem &item) {
  u32 word = LX5NlmNoWord;
  // A phrase the model lacks still gets an id, so the candidate stays in the lattice and its slot
  // keeps its index.
  if (!_LX5_CP_NLM_PhraseToWord(record, item.chars, item.length, &word)) word = LX5NlmNoWord;
  return word;
}

// The last two words of a path and the next one: the sentence start stands in for a word
// the path has not yet chosen.
u8 History(const LX5NlmSausage &sausage, const Path &path, u32 next, u32 *words) {
  u8 n = 0;
  // An empty path gives start and next, a path of one gives start, its word and next, and longer
  // ones give two words and next. That is never more than the three entries the callers provide.
  if (path.length < 2) words[n++] = LX5NlmSentenceStart;
  u8 from = path.length >= 2 ? (u8)(path.length - 2) : 0;
  for (u8 s = from; s < path.length; ++s) {
    words[n++] = sausage.slots[s].words[path.choices[s]];
  }
  words[n++] = next;
  return n;
}

u64 Capped(u64 cost) { return cost > 0xFFFFFFFFu ? 0xFFFFFFFFu : cost; }

}  // namespace

void LX5_CP_NLM_InitSausage(LX5NlmSausage *sausage) {
  sausage->count = 0;
  sausage->totalCost = 0;
}

u8 LX5_CP_NLM_AppendSelListToSausage(const LX5CPEngineRecord *record, LX5NlmSausage *sausage,
                                     const LX5CPPhraseList *list) {
  u16 count = LX5_CP_SelListGetItemCount(list);
  // Tested before a slot is taken, so a refused list leaves the sausage unchanged.
  if (count == 0 || sausage->count >= LX5NlmSausageSlots) return 0;
  if (count > LX5NlmSlotCandidates) count = LX5NlmSlotCandidates;
  LX5NlmSausageSlot &slot = sausage->slots[sausage->count++];
  slot.count = (u8)count;
  slot.chosen = 0;
  for (u16 i = 0; i < count; ++i) {
    (void)LX5_CP_SelListGetItem(list, &slot.items[i], i);
    slot.words[i] = WordOf(record, slot.items[i]);
  }
  return 1;
}

u8 LX5_CP_NLM_AppendSelHistToSausage(const LX5CPEngineRecord *record, LX5NlmSausage *sausage,
                                     const LX5CPSelectionHistory *history) {
  for (u8 i = 0; i < history->count && i < LX5CPMaxSelections; ++i) {
    // Selections beyond the last free slot are dropped, and the result is still 1.
    if (sausage->count >= LX5NlmSausageSlots) break;
    LX5NlmSausageSlot &slot = sausage->slots[sausage->count++];
    slot.count = 1;
    slot.chosen = 0;
    slot.items[0] = history->items[i];
    slot.words[0] = WordOf(record, history->items[i]);
  }
  return 1;
}

// Goes slot by slot and keeps one path per candidate, the cheapest that ends there. The model
// looks two words back, but the earlier word is the one that path chose, so other pairs with the
// same last word are not carried on.
void LX5_CP_NLM_FindBestPath(const LX5CPEngineRecord *record, const LX5CPNlmCache *cache,
                             LX5NlmSausage *sausage) {
  const u64 d = _LX5_CP_NLM_MaxCost(cache);
  PathSet sets[2];
  PathSet *old = &sets[0];
  PathSet *next = &sets[1];
  // The empty path has length 0, which matches slot 0 and starts the search. With no slots at all
  // it also wins, and the total is the cost of the end right after the start.
  old->count = 1;
  old->paths[0].length = 0;
  old->paths[0].cost = 0;
  for (u8 s = 0; s < sausage->count; ++s) {
    const LX5NlmSausageSlot &slot = sausage->slots[s];
    next->count = slot.count;
    // The buffer still holds paths of an older slot, so their lengths are cleared before it is
    // filled.
    for (u8 x = 0; x < slot.count; ++x) next->paths[x].length = 0;
    for (u8 p = 0; p < old->count; ++p) {
      const Path &path = old->paths[p];
      if (path.length != s) continue;  // a candidate no path reached
      for (u8 x = 0; x < slot.count; ++x) {
        u32 words[3];
        u8 n = History(*sausage, path, slot.words[x], words);
        // The candidate's own score adds a penalty of up to d: 65535 adds nothing and 0 adds all
        // of d. With d = 255, a score of 32768 adds 127.
        u64 cost = LX5_CP_NLM_GetProb(record, cache, words, n) +
                   d * (65535u - slot.items[x].score) / 65535u;
        u64 total = Capped(path.cost + cost);
        Path &candidate = next->paths[x];
        // On equal totals the path found first stays.
        if (candidate.length == 0 || total < candidate.cost) {
          candidate = path;
          candidate.choices[s] = x;
          candidate.length = (u8)(s + 1);
          candidate.cost = total;
        }
      }
    }
    // Reading from one set and writing to the other keeps the paths being extended intact until
    // the slot is done.
    PathSet *swap = old;
    old = next;
    next = swap;
  }
  // The sentence end after the last two words decides.
  const Path *best = nullptr;
  u64 bestCost = 0;
  for (u8 p = 0; p < old->count; ++p) {
    const Path &path = old->paths[p];
    if (path.length != sausage->count) continue;
    u32 words[3];
    u8 n = History(*sausage, path, LX5NlmSentenceEnd, words);
    u64 total = Capped(path.cost + LX5_CP_NLM_GetProb(record, cache, words, n));
    if (best == nullptr || total < bestCost) {
      best = &path;
      bestCost = total;
    }
  }
  // A slot without candidates breaks every path; the choices and the total then stay as they were.
  if (best == nullptr) return;
  for (u8 s = 0; s < sausage->count; ++s) sausage->slots[s].chosen = best->choices[s];
  sausage->totalCost = (u32)bestCost;
}
