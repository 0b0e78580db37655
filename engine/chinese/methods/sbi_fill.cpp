// The list of segmented input: the full sentence, the phrases of the first segment (frozen
// first), then those of every phrasal prefix; and the spelling comparisons the fill uses.
#include <string.h>

#include "chinese/cp_search.h"
#include "chinese/methods/cs_matching.h"
#include "chinese/methods/cs_walk.h"

namespace {

// Builds the phrase list in stages from the current spelling and the prefixes that the
// segmentation build left in the record. LX5_CP_SBIFillSelList gathers the shared inputs in a
// Fill, which its helpers read while they append to one list. The sentence goes in first, then the
// first segment's phrases, then those of the prefixes; the stable count is raised between stages
// so that a later sort can't move what is already placed. In double pinyin the searches use the
// pinyin form, while the typed form serves for lengths and comparisons.
const u8 kPrefixCapacity = LX5CPMaxSpelling - 1;
const u8 kVowels[3] = {'A', 'E', 'O'};  // a syllable without initial, typed in double pinyin

bool Skipped(u8 c) { return c == LX5CPSymbApostrophe || c == LX5CPSymbTilde || LX5_CP_IsToneSet(c); }
// Unlike Skipped, this counts resolved tones and leaves out the segment separator.
bool IsToneOrMark(u8 c) {
  return LX5_CP_IsResolvedTone(c) || LX5_CP_IsToneSet(c) || c == LX5CPSymbApostrophe;
}

void SortUnfrozen(LX5CPPhraseList *list) {
  u16 stable = list->stableCount;
  u16 count = LX5_CP_SelListGetItemCount(list);
  // The check keeps the u16 subtraction from wrapping when the stable count exceeds the items, as
  // after a first segment without phrases (1 against 0).
  if (count > stable) LX5_CP_SelListSort(list, stable, (u16)(count - stable));
}

// Sorted, and raised by the sentence model where it predicts a listed phrase.
void SortWithModel(LX5CPEngineRecord *record, LX5CPPhraseList *list) {
  SortUnfrozen(list);
  if ((record->featureSwitches & LX5CPFeatureALM) == 0 || record->nlm.present == 0) return;
  LX5_CP_NLM_ContextPrediction(record, list);
  SortUnfrozen(list);
}

// Up to the first delimiter, "~" or syllable start after the first symbol.
u8 FirstSyllableLength(u32 mode, const LX5CPSpelling &spelling) {
  u8 kind = _LX5_CS_ModeKind(mode);
  // Starts at 1 because the first symbol opens the syllable itself. Where H counts as a start,
  // NIHAO gives 2, and NI'HAO gives 2 through its apostrophe.
  for (u8 i = 1; i < spelling.length; ++i) {
    u8 c = spelling.codes[i];
    if (c == LX5CPSymbApostrophe || c == LX5CPSymbTilde || _LX5_CS_IsStart(kind, c)) return i;
  }
  return spelling.length;
}

// The reward for a spelling the segmentation also found as a phrasal prefix: by its length
// and how well it sits on the keys.
u32 PrefixBonus(i32 logScore, u8 length) {
  if (logScore == 0) return 0;
  // Length 4 with a log score of -1200 gives 192 - 100 + 512 = 604. A very low log score makes the
  // sum negative; the cast keeps its bits and LX5_CP_SBI_ScorePhrase casts it back to i32.
  i32 bonus = 48 * length + logScore / (length + 8) + 512;
  return (u32)bonus;
}

struct Fill {
  LX5CPEngineRecord *record;
  LX5CPPhraseList *list;
  const LX5Symb *first;  // the first unselected symbol
  u8 unselected;
  bool doublePinyin;
  bool groupActive;
  u16 rangeFirst;  // the prefixes searched
  u16 rangeCount;
};

// The pinyin form of a double-pinyin spelling, or the spelling itself.
bool SearchForm(const Fill &f, const LX5CPSpelling &spelling, LX5CPSpelling *out) {
  if (!f.doublePinyin) {
    *out = spelling;
    return true;
  }
  return LX5_CP_DoublePinyinInternalSpellToPinyinSpell(&spelling, out);
}

u32 BonusOf(const Fill &f, const LX5CPSpelling &spelling) {
  // The first prefix at distance 0 decides, so marks and tone sets don't matter, and the bonus
  // uses the prefix's own length without them.
  for (u16 i = f.rangeFirst; i < f.rangeFirst + f.rangeCount; ++i) {
    LX5CSPrefix prefix;
    if (LX5_CS_GetPrefix(f.record, i, &prefix) != LX5_OK) break;
    if (_LX5_CP_SpellDistance(prefix.spelling, prefix.length, spelling.codes, spelling.length) ==
        0) {
      return PrefixBonus(prefix.logScore, prefix.length);
    }
  }
  return 0;
}

// Searches the spelling (its pinyin form) once, or in double pinyin with its syllable
// without initial read as each vowel in turn.
void Search(const Fill &f, LX5CPSearchRequest *request, LX5CPSpelling *search, bool longer,
            bool partialLast, bool eachVowel) {
  u8 at = 0;
  if (eachVowel && LX5_CP_PinyinSpellContainsDoublePinyinToneless(search, &at)) {
    // The vowel is swapped in place and the placeholder put back afterwards, in the caller's
    // spelling and in the request's copy, so both leave here unchanged. All three searches add to
    // the same list, with both flags on whatever the caller passed.
    u8 placeholder = search->codes[at];
    for (u8 vowel : kVowels) {
      search->codes[at] = vowel;
      request->spelling = *search;
      LX5_CP_GetPhraseFromSpell(f.record, request, search->codes, search->length, f.list, true,
                                true);
    }
    search->codes[at] = placeholder;
    request->spelling = *search;
    return;
  }
  LX5_CP_GetPhraseFromSpell(f.record, request, search->codes, search->length, f.list, longer,
                            partialLast);
}

// The full sentence, first and frozen; true when the list then holds it.
bool AddSentence(const Fill &f, LX5CPSpelling *current, LX5CPSpelling *currentPinyin) {
  LX5CPEngineRecord *record = f.record;
  if (!f.doublePinyin) {
    LX5_CP_AddFullSentence(record, f.list, current, nullptr, true);
  } else {
    u8 at = 0;
    if (LX5_CP_PinyinSpellContainsDoublePinyinToneless(currentPinyin, &at)) {
      u8 placeholder = currentPinyin->codes[at];
      for (u8 vowel : kVowels) {
        currentPinyin->codes[at] = vowel;
        LX5_CP_AddFullSentence(record, f.list, currentPinyin, current, true);
      }
      currentPinyin->codes[at] = placeholder;
    } else {
      bool initial = LX5_CP_EndsWithInitial(record->inputMode, current->codes, current->length);
      LX5_CP_AddFullSentence(record, f.list, currentPinyin, current, initial);
    }
  }
  // The vowel readings may have added several sentences; only the first is frozen, and the others
  // are sorted with the rest later.
  if (LX5_CP_SelListGetItemCount(f.list) == 0) return false;
  LX5_CP_SelListSetStableCount(f.list, 1);
  return true;
}

}  // namespace

// Each differing position costs 1 and each code left over costs 16: NIHAO against NIHEO gives 1,
// NI against NI'HAO gives 48. Resolved tones are not skipped, so spellings should hold tone sets
// when they come here.
u32 _LX5_CP_SpellDistance(const u8 *a, u8 aLength, const u8 *b, u8 bLength) {
  u32 distance = 0;
  u8 i = 0;
  u8 j = 0;
  while (true) {
    while (i < aLength && Skipped(a[i])) ++i;
    while (j < bLength && Skipped(b[j])) ++j;
    if (i == aLength || j == bLength) break;
    if (a[i++] != b[j++]) ++distance;
  }
  if (i < aLength && (a[i] == LX5CPSymbApostrophe || a[i] == LX5CPSymbTilde)) ++i;
  if (j < bLength && (b[j] == LX5CPSymbApostrophe || b[j] == LX5CPSymbTilde)) ++j;
  return distance + 16u * (u32)((aLength - i) + (bLength - j));
}

// Walks back from the end to the mark before the last syllable. One trailing tone or mark is
// dropped from each side first, so the tone of the last syllable plays no part.
bool _LX5_CP_LastSyllableEqual(const u8 *a, u8 aLength, const u8 *b, u8 bLength) {
  u8 i = aLength;
  u8 j = bLength;
  if (i > 0 && IsToneOrMark(a[i - 1])) --i;
  if (j > 0 && IsToneOrMark(b[j - 1])) --j;
  while (i > 0 && j > 0) {
    if (IsToneOrMark(a[i - 1])) return true;
    if (a[i - 1] != b[j - 1]) return false;
    --i;
    --j;
  }
  // One side has run out, so the other must stand at a syllable boundary too: HAO matches the end
  // of NI'HAO but not that of NIHAO.
  if (i == 0) return j == 0 || IsToneOrMark(b[j - 1]);
  return IsToneOrMark(a[i - 1]);
}

// Needs the spelling and prefixes of the current input. The list is cleared first and both input
// checks come before the first search, so an error leaves it empty.
LX5STATUS LX5_CP_SBIFillSelList(LX5CPEngineRecord *record) {
  Fill f = {};
  f.record = record;
  f.list = &record->phraseList;
  LX5_CP_SelListClear(f.list);
  const LX5WordSymbInfo *info = record->symbInfo.get();
  u8 u = LX5_CP_SelectionHistUnselectedStart(&record->selections);
  u8 count = info->symbCount < LX5MaxSymbs ? info->symbCount : (u8)LX5MaxSymbs;
  f.first = info->symbs + u;
  f.unselected = count > u ? (u8)(count - u) : 0;
  u32 mode = record->inputMode;
  f.doublePinyin = mode == LX5CPModeDoublePinyin;
  f.groupActive = record->activePrefixGroup != LX5CPNoIndex;
  f.rangeFirst = 0;
  f.rangeCount = LX5_CS_GetPrefixCount(record);
  // An active group narrows both the bonus lookup and the prefix loop to its own members.
  if (f.groupActive && record->activePrefixGroup < record->prefixGroupCount) {
    const LX5CPPrefixGroup &group = record->prefixGroups[record->activePrefixGroup];
    f.rangeFirst = group.firstPrefix;
    f.rangeCount = group.memberCount;
  }

  // The current spelling with its tones as tone sets, and its first segment as typed.
  LX5CPSpelling current;
  current.length = record->spellingLength;
  for (u8 i = 0; i < current.length; ++i) {
    u8 c = record->spelling[i];
    // The build can leave resolved tones here, which _LX5_CP_SpellDistance would count as symbols.
    // The third tone, at offset 2, becomes 1 << 2 = 4.
    current.codes[i] = LX5_CP_IsResolvedTone(c) ? (u8)(1u << (c - LX5CPSymbToneFirst)) : c;
  }
  u8 segment = 0;
  while (segment < current.length && current.codes[segment] != LX5CPSymbTilde) ++segment;
  LX5CPSpelling whole;
  // Copied against the typed symbols so that the segment takes up a mark typed right after it; its
  // length can then be compared with the unselected count.
  whole.length = LX5_CP_CopyAddDelimiter(whole.codes, LX5CPMaxSpelling, current.codes, segment,
                                         f.first, f.unselected);

  LX5CPSpelling currentPinyin;
  LX5CPSpelling wholePinyin;
  if (!SearchForm(f, current, &currentPinyin) || !SearchForm(f, whole, &wholePinyin)) {
    return LX5_ERR_INPUT_INVALID;
  }
  u8 at = 0;
  // A syllable without initial is accepted only at the very start or end of the spelling; anywhere
  // between, the input is refused.
  if (f.doublePinyin && LX5_CP_PinyinSpellContainsDoublePinyinToneless(&currentPinyin, &at) &&
      at != 0 && at + 1 != currentPinyin.length) {
    return LX5_ERR_INPUT_INVALID;
  }

  bool sentence = false;
  // With nothing selected and a single segment, the search below already covers the whole input,
  // so no sentence is added.
  if ((record->featureSwitches & LX5CPFeatureFullSentence) != 0 &&
      (u != 0 || whole.length < current.length)) {
    sentence = AddSentence(f, &current, &currentPinyin);
  }

  // The first segment's phrases.
  bool endsWithInitial = LX5_CP_EndsWithInitial(mode, whole.codes, whole.length);
  u8 firstSyllable = FirstSyllableLength(mode, whole);
  bool isWhole = whole.length == current.length;
  u8 corrections =
      LX5_CP_RegionalCorrectedCount(record, whole.codes, whole.length, f.first, f.unselected, nullptr);
  LX5CPSearchRequest request;
  _LX5_CP_InitSearchRequest(&request, &wholePinyin, f.doublePinyin ? &whole : nullptr, 1,
                            whole.length == firstSyllable, whole.length == f.unselected,
                            f.groupActive, endsWithInitial, 1, BonusOf(f, whole), corrections);
  Search(f, &request, &wholePinyin, isWhole, f.doublePinyin ? endsWithInitial : isWhole,
         f.doublePinyin);
  SortWithModel(record, f.list);
  // This count includes the sentence: 1 after a sentence means the segment gave no phrase, so
  // there is no second item to freeze.
  u16 listed = LX5_CP_SelListGetItemCount(f.list);
  // Frozen even when empty: whatever comes first later keeps the first place.
  LX5_CP_SelListSetStableCount(f.list, sentence && listed > 1 ? 2 : 1);

  // The phrasal prefixes, last first.
  u8 kind = _LX5_CS_ModeKind(mode);
  bool toned = record->toneCount != 0;
  bool suffixActive = record->activeSuffix != LX5CPNoIndex;
  // The index is taken as i - 1 because an unsigned counter running down to 0 could never fall
  // below a rangeFirst of 0.
  for (u16 i = (u16)(f.rangeFirst + f.rangeCount); i > f.rangeFirst; --i) {
    u16 index = (u16)(i - 1);
    LX5CSPrefix prefix;
    if (LX5_CS_GetPrefix(record, index, &prefix) != LX5_OK) continue;
    u8 length = prefix.length;
    bool laterStart = false;
    for (u8 k = 1; k < length && !laterStart; ++k) laterStart = _LX5_CS_IsStart(kind, prefix.spelling[k]);
    // Only a prefix of several symbols without a later syllable start has to pass the key check,
    // unless it leads the active group.
    bool accepted = (f.groupActive && index == f.rangeFirst) || laterStart || length <= 1 ||
                    _LX5_CS_PrefixKeysPlausible(record, prefix.spelling, length, f.first,
                                                f.unselected);
    if (!accepted) continue;
    LX5CPSpelling typed;
    typed.length = LX5_CP_CopyAddDelimiter(typed.codes, kPrefixCapacity, prefix.spelling, length,
                                           f.first, f.unselected);
    // The first segment's own spelling was searched above; searching it again would repeat its
    // phrases.
    if (_LX5_CP_SpellDistance(typed.codes, typed.length, whole.codes, whole.length) == 0) continue;
    // A prefix over all the unselected toned input has to end in the same syllable as the current
    // spelling while a suffix is active, or it would go against that suffix.
    if (toned && suffixActive && typed.length == f.unselected &&
        !_LX5_CP_LastSyllableEqual(typed.codes, typed.length, current.codes, current.length)) {
      continue;
    }
    LX5CPSpelling search;
    if (!SearchForm(f, typed, &search)) continue;
    u8 typedCorrections =
        LX5_CP_RegionalCorrectedCount(record, typed.codes, typed.length, f.first, f.unselected, nullptr);
    _LX5_CP_InitSearchRequest(
        &request, &search, f.doublePinyin ? &typed : nullptr, typed.length == whole.length,
        typed.length == firstSyllable, typed.length == f.unselected, f.groupActive,
        LX5_CP_EndsWithInitial(mode, typed.codes, typed.length),
        LX5_CP_SyllablesAligned(typed.codes, typed.length, current.codes, current.length),
        PrefixBonus(prefix.logScore, length), typedCorrections);
    // Called directly and with both flags off, so prefixes get neither the vowel readings nor the
    // wider matching that the first segment can have.
    LX5_CP_GetPhraseFromSpell(record, &request, search.codes, search.length, f.list, false, false);
  }
  SortWithModel(record, f.list);
  return LX5_OK;
}
