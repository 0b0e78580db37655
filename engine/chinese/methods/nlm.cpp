// The n-gram sentence model of the main database: the backed-off cost of a word after its
// history, the followers of a history, next-word candidates after the committed context and
// the raise of listed phrases that the model predicts after the selections.
#include "chinese/cp_ids.h"
#include "chinese/cp_ldb.h"
#include "chinese/cp_search.h"
#include "chinese/methods/cs_internal.h"
#include "chinese/methods/nlm_internal.h"

namespace {

const u32 kWordBytes = 4;
const u32 kMissingHistory = 3;  // the back-off of a history the model lacks
const u16 kStableLimit = 100;   // list positions the context prediction looks at

const LX5CPLdbSlot *MainSlot(const LX5CPEngineRecord *record) { return _LX5_CP_Slot(record, 0); }

// Widths are held in bits, so a width of 16 gives entries 2 bytes apart.
u32 CostBytes(const LX5CPNlmCache &c) { return c.costWidth / 8u; }
u32 IndexBytes(const LX5CPNlmCache &c) { return c.indexWidth / 8u; }

// The position of a word id in [first, end) of a sorted id array, or -1.
i32 FindWord(const LX5CPLdbSlot *slot, u32 array, u32 first, u32 end, u32 word) {
  // Binary search over a half-open range, so an empty run gives -1 at once. Only the run itself
  // has to be ascending, which lets the followers of different histories lie one after another in
  // the same array.
  u32 lo = first;
  u32 hi = end;
  while (lo < hi) {
    u32 mid = lo + (hi - lo) / 2;
    u32 value = LX5_CP_LdbReadDWord(slot, array + kWordBytes * mid);
    if (value == word) return (i32)mid;
    if (value < word) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return -1;
}

// Run i spans Start(i) up to, but not including, Start(i + 1). Callers therefore read index k + 1
// even for the last run, and the starts array needs one entry more than there are runs.
u32 Start(const LX5CPLdbSlot *slot, const LX5CPNlmCache &c, u32 starts, u32 i) {
  return _LX5_CP_NLM_ReadField(slot, starts + i * IndexBytes(c), c.indexWidth);
}
u32 Cost(const LX5CPLdbSlot *slot, const LX5CPNlmCache &c, u32 costs, u32 i) {
  return _LX5_CP_NLM_ReadField(slot, costs + i * CostBytes(c), c.costWidth);
}

// The word pair (w1, w2) of the trigram section: its index among the second words.
bool TrigramPair(const LX5CPEngineRecord *record, const LX5CPNlmCache &c, u32 w1, u32 w2,
                 u32 *pair) {
  // Two searches: w1 gives k, and the run of k bounds the search for w2. The resulting index
  // counts from the start of the whole second-word array, so it also selects the entry in
  // trigramSecondStarts and trigramBackoffs. *pair is written only on success.
  if (c.sections[3] == 0) return false;
  const LX5CPLdbSlot *slot = MainSlot(record);
  i32 k = FindWord(slot, c.trigramFirstWords, 0, c.trigramFirstCount, w1);
  if (k < 0) return false;
  u32 first = Start(slot, c, c.trigramFirstStarts, (u32)k);
  u32 end = Start(slot, c, c.trigramFirstStarts, (u32)k + 1);
  i32 j = FindWord(slot, c.trigramSecondWords, first, end, w2);
  if (j < 0) return false;
  *pair = (u32)j;
  return true;
}

// The index found for w serves both bigramStarts and bigramBackoffs.
bool BigramFirst(const LX5CPEngineRecord *record, const LX5CPNlmCache &c, u32 w, u32 *first) {
  if (c.sections[2] == 0) return false;
  i32 k = FindWord(MainSlot(record), c.bigramFirstWords, 0, c.bigramFirstCount, w);
  if (k < 0) return false;
  *first = (u32)k;
  return true;
}

// Class and cost of a word; 0x8000 has class 0 and the largest cost.
bool ClassAndCost(const LX5CPEngineRecord *record, const LX5CPNlmCache &c, u32 word, u32 *cls,
                  u32 *cost) {
  if (word == LX5NlmNoWord) {
    *cls = 0;
    *cost = _LX5_CP_NLM_MaxCost(&c);
    return true;
  }
  u16 chars[LX5NlmMaxWordLength];
  u8 length = 0;
  return _LX5_CP_NLM_WordToPhrase(record, word, chars, &length, cls, cost);
}

// The context phrases (oldest first) as word ids, the history rule applied.
u8 HistoryOf(const u32 *phrases, const bool *isWord, u8 count, u32 *words) {
  u8 n = 0;
  u8 from = count > 2 ? (u8)(count - 2) : 0;
  // A lone phrase is preceded by the sentence start, which gives the trigram level the two history
  // words it needs.
  if (count == 1) words[n++] = LX5NlmSentenceStart;
  for (u8 i = from; i < count; ++i) {
    if (!isWord[i]) {
      // An unknown phrase breaks the history, so everything before it goes, the sentence start
      // included. A word followed by an unknown phrase gives 0 words, the reverse order gives 1,
      // and the result never exceeds 2.
      n = 0;
      continue;
    }
    words[n++] = phrases[i];
  }
  return n;
}

// An item of a predicted word: its characters with their first PID in the main database
// (SID in the shape modes).
bool PredictedItem(const LX5CPEngineRecord *record, u32 word, u16 score, LX5CPPhraseItem *item) {
  u32 cls = 0;
  u32 cost = 0;
  _LX5_CP_ClearItem(item);
  if (!_LX5_CP_NLM_WordToPhrase(record, word, item->chars, &item->length, &cls, &cost)) {
    return false;
  }
  const LX5CPLdbSlot *slot = MainSlot(record);
  bool shape = !_LX5_CP_IsPhoneticMode(record);
  for (u8 i = 0; i < item->length; ++i) {
    LX5CPPidLookupCache cache;
    // A character without a PID in slot 0 keeps LX5CPNoId, and the word is still offered.
    u16 id = LX5CPNoId;
    if (LX5_CP_UnicodeToPID(record, slot, item->chars[i], &cache) && cache.count != 0) {
      id = cache.ids[0];
      if (shape) {
        u16 sid = LX5CPNoId;
        (void)LX5_CP_LookupID(slot, &sid, id, 1, LX5CPMapPidToSid);
        id = sid;
      }
    }
    item->ids[i] = id;
  }
  item->score = score;
  item->source = LX5_CP_MakeSelListItemPhraseSource(0, LX5CPSourceMain);
  return true;
}

}  // namespace

// Finds the followers of the last two words (trigram) or of the last word alone (bigram). The
// range [*first, *end) holds indices for _LX5_CP_NLM_FollowerWord and _LX5_CP_NLM_FollowerCost,
// which must be called with the same trigram flag because each level has its own arrays. On false
// both outputs are left as they were.
bool _LX5_CP_NLM_FollowerRun(const LX5CPEngineRecord *record, const u32 *words, u8 count,
                             bool trigram, u32 *first, u32 *end) {
  const LX5CPNlmCache &c = record->nlm;
  const LX5CPLdbSlot *slot = MainSlot(record);
  if (trigram) {
    u32 pair = 0;
    if (count < 2 || !TrigramPair(record, c, words[count - 2], words[count - 1], &pair)) {
      return false;
    }
    *first = Start(slot, c, c.trigramSecondStarts, pair);
    *end = Start(slot, c, c.trigramSecondStarts, pair + 1);
    return true;
  }
  u32 k = 0;
  if (count < 1 || !BigramFirst(record, c, words[count - 1], &k)) return false;
  *first = Start(slot, c, c.bigramStarts, k);
  *end = Start(slot, c, c.bigramStarts, k + 1);
  return true;
}

u32 _LX5_CP_NLM_FollowerWord(const LX5CPEngineRecord *record, bool trigram, u32 i) {
  const LX5CPNlmCache &c = record->nlm;
  u32 array = trigram ? c.trigramThirdWords : c.bigramSecondWords;
  return LX5_CP_LdbReadDWord(MainSlot(record), array + kWordBytes * i);
}

u32 _LX5_CP_NLM_FollowerCost(const LX5CPEngineRecord *record, bool trigram, u32 i) {
  const LX5CPNlmCache &c = record->nlm;
  return Cost(MainSlot(record), c, trigram ? c.trigramCosts : c.bigramCosts, i);
}

// Gives the cost of the last word after the words before it. It tries the trigram, then the
// bigram, then the class pair, and each level that fails adds its back-off to the cost found lower
// down. When neither history is known, the class level starts with 3 + 3 = 6 added.
u32 LX5_CP_NLM_GetProb(const LX5CPEngineRecord *record, const LX5CPNlmCache *cache,
                       const u32 *words, u8 count) {
  const LX5CPNlmCache &c = *cache;
  const LX5CPLdbSlot *slot = MainSlot(record);
  u32 backoff = 0;
  // With fewer than two words no level can answer, so the call ends at the largest cost.
  u32 w3 = count >= 1 ? words[count - 1] : LX5NlmNoWord;
  if (c.sections[3] != 0) {
    u32 pair = 0;
    if (count >= 3 && TrigramPair(record, c, words[count - 3], words[count - 2], &pair)) {
      u32 first = Start(slot, c, c.trigramSecondStarts, pair);
      u32 end = Start(slot, c, c.trigramSecondStarts, pair + 1);
      i32 i = FindWord(slot, c.trigramThirdWords, first, end, w3);
      if (i >= 0) return Cost(slot, c, c.trigramCosts, (u32)i) + backoff;
      // The pair is known but w3 does not follow it, so the pair's own back-off is charged instead
      // of the fixed one.
      backoff += Cost(slot, c, c.trigramBackoffs, pair);
    } else {
      backoff += kMissingHistory;
    }
  }
  if (c.sections[2] != 0) {
    u32 k = 0;
    if (count >= 2 && BigramFirst(record, c, words[count - 2], &k)) {
      u32 first = Start(slot, c, c.bigramStarts, k);
      u32 end = Start(slot, c, c.bigramStarts, k + 1);
      i32 i = FindWord(slot, c.bigramSecondWords, first, end, w3);
      if (i >= 0) return Cost(slot, c, c.bigramCosts, (u32)i) + backoff;
      backoff += Cost(slot, c, c.bigramBackoffs, k);
    } else {
      backoff += kMissingHistory;
    }
  }
  if (c.sections[1] != 0 && count >= 2) {
    u32 previousClass = 0;
    u32 unused = 0;
    u32 cls = 0;
    u32 cost = 0;
    if (ClassAndCost(record, c, words[count - 2], &previousClass, &unused) &&
        ClassAndCost(record, c, w3, &cls, &cost)) {
      // The table has one row per previous class, with 1 << classWidth entries in each. With a
      // classWidth of 8, classes 2 and 5 give (2 << 8) | 5 = 517.
      uint64_t pairIndex = ((uint64_t)previousClass << c.classWidth) | cls;
      return cost + Cost(slot, c, c.singlePairCosts, (u32)pairIndex) + backoff;
    }
  }
  // The back-off gathered so far is not added to this fallback.
  return _LX5_CP_NLM_MaxCost(&c);
}

u16 _LX5_CP_NLM_PredictionScore(const LX5CPNlmCache *cache, u32 cost) {
  uint64_t d = _LX5_CP_NLM_MaxCost(cache);
  // Without this clamp the unsigned subtraction could wrap. Scores run from 8 * d at the largest
  // cost to 16 * d at cost 0.
  if (cost > d) cost = (u32)d;
  uint64_t score = 16 * d - 8 * (uint64_t)cost;
  // Wider costs are scaled down to the range of 12-bit ones. With d = 4095 and a width of 12
  // nothing is shifted, and cost 0 scores 65520 while cost 4095 scores 32760.
  if (cache->costWidth > 12) score >>= cache->costWidth - 12;
  return (u16)(score > 0xFFFF ? 0xFFFF : score);
}

u8 _LX5_CP_NLM_ContextWords(const LX5CPEngineRecord *record, u32 *words) {
  const LX5CPContextBuffer &context = record->context;
  u32 phrases[LX5CPContextPieces];
  bool isWord[LX5CPContextPieces];
  u8 count = 0;
  u32 start = 0;
  // A length of 0 ends the pieces. Their characters lie back to back in context.chars, so start is
  // the sum of the lengths already read.
  while (count < LX5CPContextPieces && context.lengths[count] != 0) {
    u8 length = context.lengths[count];
    // A piece that would run past the buffer ends the walk, and the pieces before it still count.
    if (start + length > LX5CPContextChars) break;
    isWord[count] = _LX5_CP_NLM_PhraseToWord(record, context.chars + start, length, &phrases[count]);
    start += length;
    ++count;
  }
  return HistoryOf(phrases, isWord, count, words);
}

u8 _LX5_CP_NLM_SelectionWords(const LX5CPEngineRecord *record, u32 *words) {
  const LX5CPSelectionHistory &history = record->selections;
  u8 count = history.count < LX5CPMaxSelections ? history.count : (u8)LX5CPMaxSelections;
  // Only the last two selections are converted, as the local arrays hold two. HistoryOf sees a
  // count of 1, and adds the sentence start, only when exactly one selection was made.
  u8 from = count > 2 ? (u8)(count - 2) : 0;
  u32 phrases[2];
  bool isWord[2];
  u8 n = 0;
  for (u8 i = from; i < count; ++i, ++n) {
    const LX5CPPhraseItem &item = history.items[i];
    isWord[n] = _LX5_CP_NLM_PhraseToWord(record, item.chars, item.length, &phrases[n]);
  }
  return HistoryOf(phrases, isWord, n, words);
}

void LX5_CP_NLM_GetNWP(LX5CPEngineRecord *record, LX5CPPhraseList *list) {
  if (record->nlm.present == 0 || record->context.hostSet != 0) return;
  u32 words[3];
  u8 count = _LX5_CP_NLM_ContextWords(record, words);
  if (count == 0) return;
  const LX5CPNlmCache *cache = &record->nlm;
  auto add = [&](u32 word, u32 cost) {
    // The sentence end is a marker in the model with no text to offer.
    if (word == LX5NlmSentenceEnd) return;
    LX5CPPhraseItem item;
    if (PredictedItem(record, word, _LX5_CP_NLM_PredictionScore(cache, cost), &item)) {
      (void)LX5_CP_SelListAddItem(list, &item);
    }
  };
  if (cache->sections[3] != 0 && count >= 2) {
    u16 before = LX5_CP_SelListGetItemCount(list);
    _LX5_CP_NLM_EachFollower(record, words, count, true, add);
    u16 now = LX5_CP_SelListGetItemCount(list);
    // Sorts only the followers just added, so earlier items keep their places: with before = 3 and
    // now = 8, the five from position 3 are sorted.
    LX5_CP_SelListSort(list, before, (u16)(now - before));
    LX5_CP_SelListSetStableCount(list, now);
  }
  // The bigram followers come after the stable count was set, so it does not cover them.
  if (cache->sections[2] != 0) _LX5_CP_NLM_EachFollower(record, words, count, false, add);
}

void LX5_CP_NLM_ContextPrediction(LX5CPEngineRecord *record, LX5CPPhraseList *list) {
  if (record->nlm.present == 0) return;
  u32 words[3];
  u8 count = _LX5_CP_NLM_SelectionWords(record, words);
  if (count == 0) return;
  const LX5CPNlmCache *cache = &record->nlm;
  u16 end = LX5_CP_SelListGetItemCount(list);
  if (end > kStableLimit) end = kStableLimit;
  u32 runs[2][2] = {};
  bool has[2] = {false, false};  // trigram, bigram
  // The history is the same for every listed phrase, so both runs are looked up once and the loop
  // only searches inside them.
  has[0] = count >= 2 && _LX5_CP_NLM_FollowerRun(record, words, count, true, &runs[0][0], &runs[0][1]);
  has[1] = _LX5_CP_NLM_FollowerRun(record, words, count, false, &runs[1][0], &runs[1][1]);
  if (!has[0] && !has[1]) return;
  const LX5CPLdbSlot *slot = MainSlot(record);
  // The order must match runs and has: trigram at 0, bigram at 1.
  u32 arrays[2] = {cache->trigramThirdWords, cache->bigramSecondWords};
  // Stable items are passed over, and nothing happens when stableCount has already reached end.
  // Scores change in place and the list is not sorted again here.
  for (u16 p = list->stableCount; p < end; ++p) {
    LX5CPPhraseItem *item = _LX5_CP_SelListItemAt(list, p);
    u32 word = 0;
    if (item == nullptr || !_LX5_CP_NLM_PhraseToWord(record, item->chars, item->length, &word)) {
      continue;
    }
    // The trigram follower first; a phrase it raised is not raised again by the bigram one.
    for (u32 level = 0; level < 2; ++level) {
      if (!has[level]) continue;
      i32 i = FindWord(slot, arrays[level], runs[level][0], runs[level][1], word);
      if (i < 0) continue;
      u32 cost = _LX5_CP_NLM_FollowerCost(record, level == 0, (u32)i);
      u32 boost = _LX5_CP_NLM_PredictionScore(cache, cost);
      // A missing spelling on either side counts as aligned.
      bool aligned = item->spellingLength == 0 || record->spellingLength == 0 ||
                     LX5_CP_SyllablesAligned(item->spelling, item->spellingLength,
                                             record->spelling, record->spellingLength);
      // A prediction score of 32760 adds 2047 when the syllables align and 255 when they do not.
      boost >>= aligned ? 4 : 7;
      u32 raised = item->score + boost;
      // The sum is formed in 32 bits and capped, so 65000 + 2047 becomes 65535 instead of wrapping
      // to a low score.
      item->score = (u16)(raised > 0xFFFF ? 0xFFFF : raised);
      break;
    }
  }
}
