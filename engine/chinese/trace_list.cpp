// The phrase list of trace input: the bound engine's list words read as spellings, the
// phrases of each, their scores, the first syllables offered as prefixes, and selection.
#include <string.h>

#include "aw/aw_internal.h"
#include "chinese/cp_search.h"
#include "chinese/cp_syllable.h"
#include "chinese/methods/cs_internal.h"
#include "core/lx5_base.h"
#include "core/lx5_symb_int.h"

namespace {

// Turns the word list of the bound alphabetic engine into Chinese phrases. A build checks the
// engine's words, then fills the phrase list by turning each word into a search request and
// sorting what the searches yield. The first item's spelling becomes the current one and is also
// kept as the trace's own spelling. Prefixes are not stored: they are worked out from the words
// and that kept spelling on each query, and choosing one refills the list through it. Scoring
// combines the engine's word score with the phrase's frequency and how completely it is spelled.
enum : u8 {
  kPublicDatabase = 2,
  kPublicHost = 3,
  kMaxBpmfSyllable = 3,
  kPrefixWindow = 5,
};
const f32 kLogScale = 20.0f;
const f32 kScoreBase = 8192.0f;
const u32 kWholeWordBonus = 180;
const u32 kSyllableEndBonus = 90;
const u32 kLastSyllableBonus = 12288;
const u32 kFullMatchBonus = 48;
const u16 kUdbFrequencyBase = 256;
const u16 kContextBonus = 64;

LX5AWHandle *Engine(const LX5CPEngineRecord *record) { return record->trace.engine.get(); }

// One unit of a list word as an internal spelling code.
u8 TraceCode(u16 unit) {
  // Bpmf letters and their syllable-start forms are moved to separate internal ranges by their low
  // byte; any other unit is simply cut to its low byte.
  if (unit >= LX5CPUnitBpmf && unit < LX5CPUnitBpmf + LX5CPBpmfLetters) {
    return (u8)((unit & 0xFF) + 123);
  }
  if (unit >= LX5CPUnitBpmfStart && unit < LX5CPUnitBpmfStart + LX5CPBpmfLetters) {
    return (u8)((unit & 0xFF) - 69);
  }
  return (u8)unit;
}

// The list word at position i of the bound engine, null when there is none.
const LX5AWWordInfo *Word(const LX5CPEngineRecord *record, u8 i) {
  LX5AWWordInfo *word = nullptr;
  if (LX5AWSelLstGetWord(Engine(record), &word, i) != LX5_OK) return nullptr;
  return word;
}

// The list entry behind a list word.
const SelLstWord *Entry(const LX5CPEngineRecord *record, u8 i) {
  const SelLstHeader *header = Engine(record)->pState->pActiveHeader;
  // The position is checked before it indexes pOrder, which maps the displayed order to the
  // entries.
  if (i >= header->dwCount) return nullptr;
  return &header->pEntries[header->pOrder[i]];
}

// The word's spelling as the search request of a trace word: in double pinyin its pinyin
// form, the double-pinyin codes kept beside it. False when the word spells nothing.
bool WordRequest(const LX5CPEngineRecord *record, const LX5AWWordInfo *word, u8 index,
                 LX5CPSearchRequest *request) {
  LX5CPSpelling spelling;
  spelling.length = 0;
  // The loop is held by the word's length, its unit array and the spelling's capacity, so a longer
  // word is cut rather than refused.
  for (u16 i = 0; i < word->wWordLen && i < LX5AWWordCapacity && i < LX5CPMaxSpelling; ++i) {
    spelling.codes[spelling.length++] = TraceCode(word->wUnits[i]);
  }
  if (spelling.length == 0) return false;
  bool doublePinyin = record->inputMode == LX5CPModeDoublePinyin;
  LX5CPSpelling pinyin;
  if (doublePinyin && !LX5_CP_DoublePinyinInternalSpellToPinyinSpell(&spelling, &pinyin)) {
    return false;
  }
  const LX5CPSpelling &searched = doublePinyin ? pinyin : spelling;
  // Whether the spelling ends in an initial is judged on the codes as typed, not on the pinyin
  // form that is searched.
  _LX5_CP_InitSearchRequest(request, &searched, doublePinyin ? &spelling : nullptr, 0, 0, 0, 0,
                            LX5_CP_EndsWithInitial(record->inputMode, spelling.codes,
                                                   spelling.length),
                            0, 0, 0);
  request->kind = LX5CPSearchTrace;
  // The word and its position travel with the request so that scoring can reach the completion
  // length and the engine's score.
  request->traceWord = word;
  request->traceIndex = index;
  return true;
}

bool IsStartCode(const LX5CPEngineRecord *record, u8 c) {
  if (record->inputMode == LX5CPModeDoublePinyin) return LX5_CP_IsDpInitial(c);
  return LX5_CP_IsSyllableStart(c);
}

// The first syllable of a spelling: the codes up to the next syllable start.
u8 FirstSyllableLength(const LX5CPEngineRecord *record, const u8 *codes, u8 length) {
  // The search starts at 1 because the first code belongs to the first syllable whatever it is; an
  // empty spelling gives 0.
  u8 i = length != 0 ? 1 : 0;
  while (i < length && !IsStartCode(record, codes[i])) ++i;
  return i;
}

// A first syllable and its length counted in pinyin codes.
struct Syllable {
  u8 codes[LX5CPMaxSpelling];
  u8 length;
  u8 pinyinLength;
};

// Keeps the codes as typed and measures them in pinyin: two double-pinyin codes that spell a
// six-letter syllable give length 2 and pinyinLength 6. An empty or unconvertible syllable gives
// false. The caller must keep length within LX5CPMaxSpelling.
bool CutSyllable(const LX5CPEngineRecord *record, const u8 *codes, u8 length, Syllable *out) {
  out->length = FirstSyllableLength(record, codes, length);
  memcpy(out->codes, codes, out->length);
  out->pinyinLength = out->length;
  if (record->inputMode != LX5CPModeDoublePinyin || out->length == 0) return out->length != 0;
  LX5CPSpelling keys;
  keys.length = out->length;
  memcpy(keys.codes, codes, out->length);
  LX5CPSpelling pinyin;
  if (!LX5_CP_DoublePinyinInternalSpellToPinyinSpell(&keys, &pinyin)) return false;
  out->pinyinLength = pinyin.length;
  return true;
}

bool SameSyllable(const Syllable &a, const Syllable &b) {
  return a.length == b.length && memcmp(a.codes, b.codes, a.length) == 0;
}

// The first syllable of list word k (in double pinyin its codes as typed).
bool WordSyllable(const LX5CPEngineRecord *record, u8 k, Syllable *out) {
  const LX5AWWordInfo *word = Word(record, k);
  if (word == nullptr) return false;
  u8 codes[LX5CPMaxSpelling];
  u8 length = 0;
  for (u16 i = 0; i < word->wWordLen && i < LX5AWWordCapacity && i < LX5CPMaxSpelling; ++i) {
    codes[length++] = TraceCode(word->wUnits[i]);
  }
  return CutSyllable(record, codes, length, out);
}

// Prefix i of the trace: the distinct first syllables, longest first (in pinyin codes), the
// trace spelling's own first among those of its length. False when there are fewer.
bool FindPrefix(const LX5CPEngineRecord *record, u8 wanted, Syllable *prefix) {
  const LX5CPTraceState &trace = record->trace;
  Syllable own;
  // The trace's own syllable takes part only while the engine has a first word and the kept
  // spelling is not empty.
  bool hasOwn = Word(record, 0) != nullptr &&
                CutSyllable(record, trace.spelling, trace.spellingLength, &own);
  u8 words = trace.wordCount;
  u8 found = 0;
  u32 window = kPrefixWindow;
  u8 longest = record->inputMode == LX5CPModeBpmf ? (u8)kMaxBpmfSyllable : (u8)LX5CPMaxSyllableLetters;
  // One pass for each length yields the longest-first order. Passes above length 1 look only at
  // the words inside the window, five at first, while the last pass looks at all words.
  for (u8 length = longest; length >= 1; --length) {
    if (hasOwn && own.pinyinLength == length) {
      // The count is compared before it is raised: for wanted 1 the first candidate only moves it
      // from 0 to 1, and the second is returned.
      if (found++ == wanted) {
        *prefix = own;
        return true;
      }
    }
    for (u32 k = 0; k < words && (length == 1 || k < window); ++k) {
      Syllable syllable;
      if (!WordSyllable(record, (u8)k, &syllable)) continue;
      // Repeats are sought among all earlier words, whatever their length, so a syllable is
      // offered once however many words begin with it.
      bool seen = hasOwn && SameSyllable(syllable, own);
      for (u32 j = 0; j < k && !seen; ++j) {
        Syllable earlier;
        seen = WordSyllable(record, (u8)j, &earlier) && SameSyllable(syllable, earlier);
      }
      if (seen) {
        // A completion that repeats a syllable makes room for one more word.
        const LX5AWWordInfo *word = Word(record, (u8)k);
        // Widening happens only in the first pass, or the same word would widen the window again
        // for each length. The wider window stays for the shorter lengths.
        if (length == longest && word != nullptr && word->wCompletionLen != 0) ++window;
        continue;
      }
      if (syllable.pinyinLength != length) continue;
      if (found++ == wanted) {
        *prefix = syllable;
        return true;
      }
    }
  }
  return false;
}

// The word's spelling begins with the syllable and a syllable start or its end follows.
bool BeginsWith(const LX5CPSpelling &spelling, const Syllable &prefix) {
  // "Xi" fits "XiAn", where a new syllable follows, but not "Xian", where the same syllable goes
  // on.
  if (spelling.length < prefix.length) return false;
  if (memcmp(spelling.codes, prefix.codes, prefix.length) != 0) return false;
  return spelling.length == prefix.length || LX5_CP_IsSyllableStart(spelling.codes[prefix.length]);
}

// The current spelling taken from the list's first item.
void TakeFirstSpelling(LX5CPEngineRecord *record) {
  const LX5CPPhraseItem *item = nullptr;
  // With an empty list the record keeps the spelling it had.
  if (!LX5_CP_SelListGetItemRef(&record->phraseList, &item, 0)) return;
  u8 length = item->spellingLength < LX5CPItemSpelling ? item->spellingLength
                                                       : (u8)LX5CPItemSpelling;
  memcpy(record->spelling, item->spelling, length);
  record->spellingLength = length;
}

// The prefix is set first because the refill reads it. The list is cleared here as well, since the
// refill returns before its own clearing when there is no engine or no word.
LX5STATUS ChangeActivePrefix(LX5CPEngineRecord *record, u8 index) {
  record->trace.activePrefix = index;
  LX5_CP_SelListClear(&record->phraseList);
  LX5_CP_Trace_FillSelList(record);
  TakeFirstSpelling(record);
  return LX5_OK;
}

}  // namespace

LX5STATUS LX5_CP_Trace_BuildSelectionList(LX5CPEngineRecord *record, i16 *pending) {
  if (pending != nullptr) *pending = 0;
  LX5CPTraceState &trace = record->trace;
  // The old prefix, words, tones and selections go before the engine builds, so a failed build
  // leaves an empty list and not results of the previous trace.
  trace.activePrefix = LX5CPNoIndex;
  trace.wordCount = 0;
  (void)_LX5ClearSymbShift(record->symbInfo.get());
  record->toneCount = 0;
  LX5_CS_ClearSuffixBuf(record);
  LX5_CS_ClearPrefixBuf(record);
  LX5_CP_SelListClear(&record->phraseList);
  LX5_CP_SelectionHistInit(&record->selections);
  u8 count = 0;
  u8 defaultIndex = 0;
  // The bound engine never asks for a further build: nothing is left pending.
  u16 gdb = 0;
  LX5STATUS status = LX5AWSelLstBuild(Engine(record), &count, &defaultIndex, &gdb);
  if (status != LX5_OK) return status;
  for (u8 i = 0; i < count; ++i) {
    const LX5AWWordInfo *word = Word(record, i);
    if (word == nullptr) return LX5_ERR_INPUT_INVALID;
    // A single word from any other source refuses the whole build; the word count is still 0 at
    // that point.
    if (word->bPublicSource != kPublicDatabase && word->bPublicSource != kPublicHost) {
      return LX5_ERR_INPUT_INVALID;
    }
  }
  // The count must be stored before the fill, which loops up to it.
  trace.wordCount = count;
  LX5_CP_Trace_FillSelList(record);
  TakeFirstSpelling(record);
  // This copy is not touched by a later prefix change, which may replace the record's spelling.
  // The prefix search reads the copy, so the prefixes keep their order while one is active.
  memcpy(trace.spelling, record->spelling, record->spellingLength);
  trace.spellingLength = record->spellingLength;
  return LX5_OK;
}

void LX5_CP_Trace_FillSelList(LX5CPEngineRecord *record) {
  if (Engine(record) == nullptr || Word(record, 0) == nullptr) return;
  LX5CPPhraseList *list = &record->phraseList;
  LX5_CP_SelListClear(list);
  Syllable prefix;
  // If the active index finds no prefix, the list is filled without a filter.
  bool filtered = record->trace.activePrefix != LX5CPNoIndex &&
                  FindPrefix(record, record->trace.activePrefix, &prefix);
  for (u8 i = 0; i < record->trace.wordCount; ++i) {
    const LX5AWWordInfo *word = Word(record, i);
    LX5CPSearchRequest request;
    if (word == nullptr || !WordRequest(record, word, i, &request)) continue;
    if (filtered) {
      if (record->inputMode == LX5CPModeDoublePinyin) {
        LX5CPSpelling keys;
        keys.length = prefix.length;
        memcpy(keys.codes, prefix.codes, prefix.length);
        Syllable pinyin;
        LX5CPSpelling converted;
        // The prefix holds typed double-pinyin codes but the request's spelling is pinyin, so the
        // prefix is converted before the two are compared.
        if (!LX5_CP_DoublePinyinInternalSpellToPinyinSpell(&keys, &converted)) continue;
        pinyin.length = converted.length;
        memcpy(pinyin.codes, converted.codes, converted.length);
        if (!BeginsWith(request.spelling, pinyin)) continue;
      } else if (!BeginsWith(request.spelling, prefix)) {
        continue;
      }
    }
    LX5_CP_GetPhraseFromSpell(record, &request, request.spelling.codes, request.spelling.length,
                              list, false, true);
    // This must happen before the second word's phrases arrive, or one of them could take the
    // first place. If the first word yields no phrase, nothing is fixed here.
    if (i == 0 && LX5_CP_SelListGetItemCount(list) != 0) {
      // The best phrase of the best trace word stays first.
      LX5_CP_SelListSort(list, 0, LX5_CP_SelListGetItemCount(list));
      LX5_CP_SelListSetStableCount(list, 1);
    }
  }
  u16 stable = list->stableCount;
  // Sorting starts behind the fixed items: with 1 fixed item out of 10, the other 9 are sorted
  // from index 1.
  LX5_CP_SelListSort(list, stable, (u16)(LX5_CP_SelListGetItemCount(list) - stable));
}

LX5STATUS LX5_CP_Trace_SelectPhrase(LX5CPEngineRecord *record, u16 index, LX5CPSpell *spell) {
  LX5CPPhraseItem item;
  if (!LX5_CP_SelListGetItem(&record->phraseList, &item, index)) return LX5_ERR_RANGE;
  // The full spelling is rebuilt from the item's ids and its own database slot. A failed rebuild
  // hands out an empty spelling and does not stop the selection.
  if (spell != nullptr) {
    const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, LX5_CP_SelListItemGetDbIndex(&item));
    LX5CPSpelling full;
    if (!LX5_CP_PidBidToSpelling(record, slot, item.ids, item.length, &full)) full.length = 0;
    LX5_CP_ToExternalSpellInfo(record, &full, spell);
  }
  const LX5WordSymbInfo *info = record->symbInfo.get();
  u8 count = info->symbCount < LX5MaxSymbs ? info->symbCount : (u8)LX5MaxSymbs;
  // The selection is recorded with the count of all input symbols, not with a part of them.
  return LX5_CP_SelectionHistAdd(record, &item, count);
}

// For a UDB phrase of frequency 100, f is 100 / 8 + 256 = 268. A list score of 1 has logarithm 0,
// so the base value is 8192 + 268 = 8460. A word without completion and with all syllables full
// adds 180, 12288 and 48, which gives 20976.
u16 LX5_CP_Trace_ScorePhrase(LX5CPEngineRecord *record, const LX5CPSyllableFilter *filter,
                             const LX5CPSearchRequest *request, const u16 *ids, u8 length,
                             u16 frequency, bool context, bool fromUdb, bool *skip) {
  *skip = false;
  u16 f = frequency;
  if (fromUdb) f = (u16)(f / 8 + kUdbFrequencyBase);
  if (context) f = (u16)(f + kContextBonus);
  u8 partly = 0;
  u8 lastPartly = 0;
  u8 longer = 0;
  LX5_CP_FindCompletionType(filter, ids, length, request->endsWithInitial != 0, &partly,
                            &lastPartly, &longer);
  const LX5AWWordInfo *word = request->traceWord;
  const SelLstWord *entry = Engine(record) != nullptr ? Entry(record, request->traceIndex) : nullptr;
  f32 listScore = entry != nullptr ? entry->fScore : 0.0f;
  // A missing entry or a score of 0 or less skips the logarithm, which is not defined there, and
  // leaves only the bonuses.
  f32 value = listScore > 0.0f ? _LX5_Log(listScore) * kLogScale + kScoreBase + f : 0.0f;
  // A negative value becomes 0 first, because converting it to an unsigned integer is undefined.
  u32 s = value > 0.0f ? (u32)value & 0xFFFF : 0;
  if (word != nullptr && word->wCompletionLen == 0) {
    s += kWholeWordBonus;
  } else if (word != nullptr && word->wWordLen > word->wCompletionLen) {
    // This is the last unit before the completion: with 6 units, 2 of them completed, index 3.
    // Ending on a syllable start, or on the "h" of "zh", "ch" or "sh", earns the smaller bonus.
    u16 last = word->wUnits[word->wWordLen - word->wCompletionLen - 1];
    bool start = (last >= 'A' && last <= 'Z') ||
                 (last >= LX5CPUnitBpmfStart && last < LX5CPUnitBpmfStart + LX5CPBpmfLetters) ||
                 (last >= LX5CPUnitDpBase + LX5CPDpInitialFirst &&
                  last <= LX5CPUnitDpBase + LX5CPDpNoInitial) ||
                 last == 'h';
    if (start) s += kSyllableEndBonus;
  }
  // This bonus is far larger than the other two, so a phrase whose last syllable is fully spelled
  // gains most.
  if (lastPartly == 0) s += kLastSyllableBonus;
  if (partly == 0) s += kFullMatchBonus;
  return (u16)s;
}

// Prefixes are counted by asking for index 0, 1, 2 and so on until one is missing. The count stops
// at LX5CPNoIndex, which is reserved for "no prefix".
u8 LX5_CP_Trace_GetPrefixCount(LX5CPEngineRecord *record) {
  u8 count = 0;
  Syllable prefix;
  while (count < LX5CPNoIndex && FindPrefix(record, count, &prefix)) ++count;
  return count;
}

LX5STATUS LX5_CP_Trace_GetPrefix(LX5CPEngineRecord *record, u8 index, LX5CPSpell *spell) {
  Syllable prefix;
  // The prefix search doubles as the range check, and the caller's spelling stays untouched when
  // it fails.
  if (!FindPrefix(record, index, &prefix)) return LX5_ERR_RANGE;
  LX5CPSpelling spelling;
  spelling.length = prefix.length;
  memcpy(spelling.codes, prefix.codes, prefix.length);
  LX5_CP_ToExternalSpellInfo(record, &spelling, spell);
  return LX5_OK;
}

LX5STATUS LX5_CP_Trace_GetActivePrefixIndex(LX5CPEngineRecord *record, u8 *index) {
  *index = record->trace.activePrefix;
  // The marker is written to the caller even when the status reports that no prefix is active.
  return *index == LX5CPNoIndex ? LX5_ERR_INPUT_EMPTY : LX5_OK;
}

LX5STATUS LX5_CP_Trace_SetActivePrefix(LX5CPEngineRecord *record, u8 index) {
  return ChangeActivePrefix(record, index);
}

LX5STATUS LX5_CP_Trace_ClearActivePrefix(LX5CPEngineRecord *record) {
  // The refill runs over all words again, and the current spelling follows the new first item.
  return ChangeActivePrefix(record, LX5CPNoIndex);
}
