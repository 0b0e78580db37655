// The full-sentence candidate: one phrase over every segment of the spelling, the best
// phrase of each segment joined, or with the n-gram model the cheapest path through the
// segments' candidates after the selections.
#include <string.h>

#include "chinese/cp_search.h"
#include "chinese/methods/cs_internal.h"
#include "chinese/methods/nlm_internal.h"

namespace {

// Builds one sentence candidate by searching a phrase for each "~"-separated segment of the
// spelling and joining the results. Without the model the top phrase of each segment is appended
// at once; with it the candidates are collected in a lattice behind the earlier selections, and
// the path is appended after the loop. A segment without any phrase ends the work with the list
// unchanged. The finished sentence competes only with the first item of the list.
const u8 kSentenceSpelling = LX5CPItemSpelling;

// The next "~"-separated segment from at: its start and length; false past the end.
bool NextSegment(const LX5CPSpelling *spelling, u8 *at, u8 *start, u8 *length) {
  // An empty spelling still yields one empty segment, while a position at the end of a non-empty
  // one yields none. For "ni~hao" the calls give start 0 length 2, then start 3 length 3, leaving
  // at on 3 and then 7.
  if (*at > spelling->length || (*at == spelling->length && *at != 0)) return false;
  u8 end = *at;
  while (end < spelling->length && spelling->codes[end] != LX5CPSymbTilde) ++end;
  *start = *at;
  *length = (u8)(end - *at);
  *at = (u8)(end + 1);
  return true;
}

// Valid only after NextSegment has moved at: it lands beyond the length just when the segment ran
// to the end without a tilde, as 7 does for the 6 symbols of "ni~hao".
bool IsLastSegment(const LX5CPSpelling *spelling, u8 at) { return at > spelling->length; }

void Slice(const LX5CPSpelling *spelling, u8 start, u8 length, LX5CPSpelling *out) {
  out->length = length;
  memcpy(out->codes, spelling->codes + start, length);
}

// The item's phrase, ids (of the main database) and spelling appended to the sentence.
void _LX5_CP_SentenceAppendItem(const LX5CPEngineRecord *record, LX5CPPhraseItem *sentence,
                                const LX5CPPhraseItem &item, bool last) {
  // The top four bits are merged by OR and the low twelve are added: 0x1005 with an item of 0x2010
  // gives 0x3015.
  sentence->score = (u16)((sentence->score | (item.score & 0xF000)) + (item.score & 0x0FFF));
  u16 ids[LX5CPMaxPhraseLength];
  u8 length = item.length < LX5CPMaxPhraseLength ? item.length : (u8)LX5CPMaxPhraseLength;
  memcpy(ids, item.ids, 2u * length);
  // Items from a database other than index 0 need their ids converted. If that fails the
  // characters are still appended, with LX5CPNoId for each id.
  if (LX5_CP_SelListItemGetDbIndex(&item) != 0 && !LX5_CP_ConvertToLdbPID(record, &item, ids)) {
    for (u8 i = 0; i < length; ++i) ids[i] = LX5CPNoId;
  }
  // Characters and ids advance together under one length, and whatever exceeds the sentence's
  // arrays is dropped.
  for (u8 i = 0; i < length && sentence->length < LX5CPMaxPhraseLength; ++i) {
    sentence->chars[sentence->length] = item.chars[i];
    sentence->ids[sentence->length++] = ids[i];
  }
  u8 spelled = item.spellingLength < LX5CPItemSpelling ? item.spellingLength
                                                       : (u8)LX5CPItemSpelling;
  for (u8 i = 0; i < spelled && sentence->spellingLength < kSentenceSpelling; ++i) {
    sentence->spelling[sentence->spellingLength++] = item.spelling[i];
  }
  if (!last && sentence->spellingLength < kSentenceSpelling) {
    sentence->spelling[sentence->spellingLength++] = LX5CPSymbTilde;
  }
}

// The chosen candidates of the segment slots, in order.
void _LX5_CP_SentenceAppendPath(const LX5CPEngineRecord *record, LX5CPPhraseItem *sentence,
                                const LX5NlmSausage &sausage, u8 firstSegment) {
  // Reads the chosen index of each slot, so LX5_CP_NLM_FindBestPath has to run before this.
  for (u8 s = firstSegment; s < sausage.count; ++s) {
    const LX5NlmSausageSlot &slot = sausage.slots[s];
    _LX5_CP_SentenceAppendItem(record, sentence, slot.items[slot.chosen], s + 1 == sausage.count);
  }
}

}  // namespace

void LX5_CP_AddFullSentence(LX5CPEngineRecord *record, LX5CPPhraseList *list,
                            const LX5CPSpelling *spelling, const LX5CPSpelling *internal,
                            bool partialLastSyllable) {
  bool model = (record->featureSwitches & LX5CPFeatureALM) != 0 && record->nlm.present != 0;
  bool doublePinyin = internal != nullptr && record->inputMode == LX5CPModeDoublePinyin;
  // In double pinyin with an internal spelling, the main spelling's segments are judged as pinyin,
  // and the internal spelling is stepped through in parallel.
  u32 segmentMode = doublePinyin ? (u32)LX5CPModePinyin : record->inputMode;
  LX5CPPhraseItem sentence;
  _LX5_CP_ClearItem(&sentence);
  // Appending ORs and adds onto this score, so it has to start at 0.
  sentence.score = 0;
  sentence.source = LX5_CP_MakeSelListItemPhraseSource(0, LX5CPSourceJoined);

  LX5CPPhraseList work;
  LX5_CP_SelListInit(&work, LX5NlmSlotCandidates);
  LX5NlmSausage sausage;
  LX5_CP_NLM_InitSausage(&sausage);
  if (model) (void)LX5_CP_NLM_AppendSelHistToSausage(record, &sausage, &record->selections);
  // Selections fill the first slots: they take part in the path search as context, but the
  // sentence text starts after them.
  u8 historySlots = sausage.count;

  u8 at = 0;
  u8 internalAt = 0;
  u8 start = 0;
  u8 length = 0;
  while (NextSegment(spelling, &at, &start, &length)) {
    bool last = IsLastSegment(spelling, at);
    LX5CPSpelling segment;
    Slice(spelling, start, length, &segment);
    LX5CPSpelling internalSegment;
    u8 internalStart = 0;
    u8 internalLength = 0;
    bool hasInternal =
        doublePinyin && NextSegment(internal, &internalAt, &internalStart, &internalLength);
    if (hasInternal) Slice(internal, internalStart, internalLength, &internalSegment);

    LX5_CP_SelListClear(&work);
    LX5CPSearchRequest request;
    // Passes the internal segment only when one was found; otherwise the request gets a null
    // pointer in its place.
    _LX5_CP_InitSearchRequest(&request, &segment, hasInternal ? &internalSegment : nullptr, 1, 1,
                              last, 0,
                              LX5_CP_EndsWithInitial(segmentMode, segment.codes, segment.length),
                              1, 0, 0);
    bool partial = last && partialLastSyllable;
    if (model) {
      LX5_CP_GetPhraseFromSpell(record, &request, segment.codes, segment.length, &work, false,
                                false);
      // With the model the last segment is first searched with both closing flags off. Only when
      // that finds nothing is it repeated with the flags that the branch without the model passes
      // straight away.
      if (last && LX5_CP_SelListGetItemCount(&work) == 0) {
        LX5_CP_GetPhraseFromSpell(record, &request, segment.codes, segment.length, &work, last,
                                  partial);
      }
    } else {
      LX5_CP_GetPhraseFromSpell(record, &request, segment.codes, segment.length, &work, last,
                                partial);
    }
    u16 found = LX5_CP_SelListGetItemCount(&work);
    // A sentence must cover every segment, so one gap abandons it, including what was already
    // joined.
    if (found == 0) return;
    // Sorting has to come before the use of index 0 below, which stands for the segment when there
    // is no model.
    LX5_CP_SelListSort(&work, 0, found);
    if (!model) {
      const LX5CPPhraseItem *best = nullptr;
      (void)LX5_CP_SelListGetItemRef(&work, &best, 0);
      _LX5_CP_SentenceAppendItem(record, &sentence, *best, last);
    } else if (LX5_CP_NLM_AppendSelListToSausage(record, &sausage, &work) == 0) {
      // More segments than the lattice holds: no sentence rather than a cut one.
      return;
    }
    if (last) break;
  }

  if (model) {
    LX5_CP_NLM_FindBestPath(record, &record->nlm, &sausage);
    _LX5_CP_SentenceAppendPath(record, &sentence, sausage, historySlots);
    // Replaces the sum that appending the items built up, so it has to follow the append.
    sentence.score = (u16)(sausage.totalCost & 0xFFFF);
  }
  if (sentence.length == 0) return;
  const LX5CPPhraseItem *first = nullptr;
  // An empty list receives the sentence as its first item. Otherwise it overwrites item 0 only
  // with a strictly higher score, so a tie keeps the existing item and the list does not grow.
  if (!LX5_CP_SelListGetItemRef(list, &first, 0)) {
    (void)LX5_CP_SelListAddItem(list, &sentence);
  } else if (first->score < sentence.score) {
    _LX5_CP_SelListReplaceItem(list, 0, &sentence);
  }
}
