// The phrase search of a user phrase store (CP UDB or CP MDB): the zones the filter's first
// syllable (or SID band) can reach are walked entry by entry; a stroke search resumes where
// the previous one of the same fill stopped.
#include <string.h>

#include "chinese/cp_ids.h"
#include "chinese/cp_search.h"
#include "chinese/cp_udb.h"

namespace {

// Candidates are gathered through one UdbSearch record that LX5_CP_GetUdbPhrases fills and the
// other functions share. OrdinarySearch or StrokeSearch turns the first syllable into a ring
// offset and a number of entries, Walk steps through the blocks from there, and Visit filters and
// matches each used entry. Visit then either answers the probe or scores the entry and adds an
// item to the list. A full match in a probe sets done, which ends the walk. StrokeSearch also
// leaves its position in the descriptor, so a later call continues there when its range starts at
// or after the previous end.
const u16 kNameBoost = 256;
const u16 kPriorityFrequency = 0xFF00;
const u8 kFullLevel = 3;

struct UdbSearch {
  LX5CPEngineRecord *record;
  LX5CPUdbDescriptor *descriptor;
  const LX5CPSyllableFilter *filter;
  const LX5CPSearchRequest *request;
  const u8 *tones;
  u8 *probe;
  LX5CPPhraseList *list;
  const LX5CPLdbSlot *slot;
  u8 system;
  bool fromUdb;
  bool done;
  u8 toneMatch[LX5CPFilterSyllables];
};

// The lookup result is ignored because pid starts as LX5CPNoId, which is what comes back if the
// lookup writes nothing.
u16 FirstPid(const LX5CPLdbSlot *slot, u16 sid) {
  u16 pid = LX5CPNoId;
  (void)LX5_CP_LookupID(slot, &pid, sid, 1, LX5CPMapSidToPid);
  return pid;
}

// 0 no match, 1 a partial or longer match, 2 a full one; level: the SID match level.
u8 _LX5_CP_UdbMatchEntry(UdbSearch &s, const LX5CPUdbEntryInfo &entry, u8 *level) {
  const LX5CPSyllableFilter *filter = s.filter;
  // Without typed syllables the filter entries are compared over the length of the context
  // instead.
  u8 k = filter->syllableCount != 0 ? filter->syllableCount : filter->contextLength;
  // toneMatch has LX5CPFilterSyllables places and is written at every i below k.
  if (k > LX5CPFilterSyllables) return 0;
  u32 fullBits = 0;
  u8 last = 0;
  for (u8 i = 0; i < k; ++i) {
    u8 wanted = s.tones != nullptr ? s.tones[i] : 0;
    last = LX5_CP_FilterID(s.slot, &filter->entries[i], wanted, &s.toneMatch[i], entry.ids[i]);
    if (last == 0) return 0;
    // Bit i stands for position i: full matches at positions 0 and 2 of three give fullBits 5.
    if (last == 2) fullBits |= 1u << i;
  }
  *level = 0;
  bool sid = filter->sidFlag != 0 && filter->syllableCount != 0;
  if (sid) *level = LX5_CP_FindMatchLevel(fullBits, k);
  // An entry with ids beyond the k compared is at most a partial match, even when each compared id
  // matched fully.
  if (entry.count > k) return 1;
  if (!sid) return last;
  return *level == kFullLevel ? 2 : 1;
}

u8 PhraseSource(const UdbSearch &s, const LX5CPUdbEntryInfo &entry) {
  bool userTyped = entry.type == 1 || entry.type == 2;
  // With a context, only type 1 and 2 entries of the UDB get the UDB source; the remaining ones
  // share the general partial source.
  if (s.filter->contextLength != 0) {
    return s.fromUdb && userTyped ? (u8)LX5CPSourceUdbPartial : (u8)LX5CPSourcePartial;
  }
  if (!s.fromUdb) return LX5CPSourceMdb;
  if (entry.type == 2) return LX5CPSourceUdbType2;
  return entry.type == 1 ? (u8)LX5CPSourceUdbType1 : (u8)LX5CPSourceUdb;
}

void Visit(UdbSearch &s, const LX5CPUdbEntryInfo &entry) {
  const LX5CPSyllableFilter *filter = s.filter;
  u8 n = entry.count;
  u8 context = filter->contextLength;
  u8 wanted = (u8)(filter->syllableCount + context);
  // Two syllables after one context id make wanted 3: an entry of 3 ids passes, one of 4 needs
  // longerPhrases. An entry no longer than its context would leave an empty item. The lower bound
  // also keeps the matcher from reading ids past the entry's count.
  if (n > LX5CPUdbMaxIds || n < wanted || n == context || (n > wanted && !filter->longerPhrases)) {
    return;
  }
  if (filter->sidFlag != 0 && LX5_CP_Is_Comp_Sid(s.slot, entry.ids[0]) &&
      !_LX5_CP_ComponentMatchActive(s.record)) {
    return;
  }
  u8 level = 0;
  u8 match = _LX5_CP_UdbMatchEntry(s, entry, &level);
  if (match == 0) return;
  // A probe adds nothing to the list. A partial match lets the walk go on, since a later entry may
  // match fully; a full one stops it, so it is never overwritten by a partial one.
  if (s.probe != nullptr) {
    if (match == 2) {
      *s.probe = LX5CPProbeFull;
      s.done = true;
    } else {
      *s.probe = LX5CPProbePartial;
    }
    return;
  }
  u32 frequency = entry.frequency;
  if (n == 1 && filter->syllableCount == 1 &&
      (s.record->featureSwitches & LX5CPFeatureNameInput) != 0 &&
      LX5_CP_GetNameCharFreq(s.record, filter->sidFlag != 0, entry.ids[0]) != 0) {
    frequency += kNameBoost;
  }
  // The high byte is replaced and the low one kept, so 0x0123 becomes 0xFF23. The name boost of
  // 256 touches only the high byte and therefore has no effect here.
  if (!s.fromUdb && s.record->mdbPriority != 0) frequency = kPriorityFrequency | (frequency & 0xFF);
  // The item holds only what follows the context, so ids, count and score all leave the context
  // ids out.
  const u16 *ids = entry.ids + context;
  u8 count = (u8)(n - context);
  u16 score = 0;
  if (s.request != nullptr) {
    bool skip = false;
    score = LX5_CP_EncodeFreq(s.record, filter, s.request, ids, count, (u16)frequency, context != 0,
                              s.fromUdb, &skip);
    if (skip) return;
  } else {
    score = LX5_CP_ScorePhrase((u16)frequency, filter->sidFlag != 0 ? level : 0, s.fromUdb, context,
                               count, filter->syllableCount, s.slot->priorityType);
  }
  LX5CPPhraseItem item;
  _LX5_CP_ClearItem(&item);
  item.score = score;
  for (u8 i = 0; i < count; ++i) {
    item.ids[i] = ids[i];
    // In SID mode the item keeps the SID as its id, but the character lookup takes a PID, so the
    // SID is mapped first.
    u16 pid = filter->sidFlag != 0 ? FirstPid(s.slot, ids[i]) : ids[i];
    item.chars[i] = LX5_CP_LookupUnicode(s.record, s.slot, pid);
  }
  item.length = count;
  item.source = LX5_CP_MakeSelListItemPhraseSource(0, PhraseSource(s, entry));
  _LX5_CP_SetItemSpelling(s.record, s.request, s.tones, s.toneMatch, filter->syllableCount, &item);
  LX5_CP_SelListAddItem(s.list, &item);
}

// Both zone bounds are inclusive.
u32 EntriesOfZones(const LX5CPUdbDescriptor *descriptor, u8 first, u8 last) {
  u32 total = 0;
  for (u8 z = first; z <= last; ++z) total += _LX5_CP_UdbZoneCount(descriptor, z);
  return total;
}

// Visits up to `entries` entries from a ring offset; stop(entry) ends the walk before an
// entry. Returns where the walk stopped and how many entries are left.
template <typename Stop>
u16 Walk(UdbSearch &s, u16 at, u32 *entries, Stop stop) {
  u16 stopped = at;
  bool ended = false;
  // A zero count must return here, because the decrement after Visit would wrap it.
  if (*entries == 0) return at;
  _LX5_CP_UdbEachBlock(s.descriptor, at, [&](u16 here, const LX5CPUdbEntryInfo &entry) {
    stopped = here;
    // Free blocks are passed over without using up the entry count.
    if (entry.type == LX5CPUdbTypeFree) return true;
    // The test comes before Visit and the decrement, so the entry that stops the walk stays
    // uncounted and is the first one seen on resuming.
    if (s.done || stop(entry)) {
      ended = true;
      return false;
    }
    Visit(s, entry);
    return --*entries > 0;
  });
  if (ended || *entries != 0) return stopped;
  // Every entry visited: the walk ends after the last one.
  LX5CPUdbEntryInfo last;
  (void)LX5_CP_GetEntryInfo(s.descriptor, stopped, &last, LX5CPUdbInfoType | LX5CPUdbInfoLength);
  // The last block may reach the ring end: offset 995 with length 9 in a ring of 1000 continues at
  // 4.
  return (u16)((stopped + last.length) % LX5_CP_UdbRingSize(s.descriptor));
}

void OrdinarySearch(UdbSearch &s) {
  const LX5CPSyllableEntry &first = s.filter->entries[0];
  // Zone numbers run up to LX5CPUdbZones - 1, so this start value equals no real zone and the
  // first usable range is not skipped.
  u8 lastFirst = LX5CPUdbZones;
  u8 lastLast = LX5CPUdbZones;
  for (u8 r = 0; r < _LX5_CP_RangeCount(&first) && !s.done; ++r) {
    const LX5CPIdRange &range = first.ranges[r];
    // The range end is exclusive. Dropping empty ranges also keeps end - 1 below from wrapping at
    // zero.
    if (range.end <= range.start) continue;
    u8 from = _LX5_CP_UdbZone(s.record, s.system, range.start);
    u8 to = _LX5_CP_UdbZone(s.record, s.system, (u16)(range.end - 1));
    // Zone numbers need not rise with the ids, while EntriesOfZones needs the lower zone first.
    if (to < from) {
      u8 swap = from;
      from = to;
      to = swap;
    }
    // Ranges of the same zones find the same entries.
    if (from == lastFirst && to == lastLast) continue;
    lastFirst = from;
    lastLast = to;
    u32 entries = EntriesOfZones(s.descriptor, from, to);
    (void)Walk(s, _LX5_CP_UdbZoneStart(s.descriptor, from), &entries,
               [](const LX5CPUdbEntryInfo &) { return false; });
  }
}

// Stroke input searches again after every key, with SID ranges that ascend within one fill.
void StrokeSearch(UdbSearch &s) {
  const LX5CPSyllableEntry &first = s.filter->entries[0];
  if (first.count == 0) return;
  const LX5CPIdRange &range = first.ranges[0];
  LX5CPUdbDescriptor *descriptor = s.descriptor;
  u16 at = 0;
  u32 entries = 0;
  // After a search that ended at SID 40, a range starting at 40 or above resumes, while one
  // starting at 30 begins again from its own zone. LX5CPNoId as the saved end means there is no
  // position to resume.
  if (descriptor->searchRangeEnd != LX5CPNoId && range.start >= descriptor->searchRangeEnd &&
      descriptor->searchEntriesLeft != 0) {
    at = descriptor->searchRingPos;
    entries = descriptor->searchEntriesLeft;
  } else {
    u8 zone = _LX5_CP_UdbZone(s.record, LX5CPUdbSystemShape, range.start);
    at = _LX5_CP_UdbZoneStart(descriptor, zone);
    // The count runs through the last zone, not just this range, so that what is left can serve
    // the following ranges.
    entries = EntriesOfZones(descriptor, zone, LX5CPUdbZones - 1);
  }
  u16 end = range.end;
  // Stopping at the first id at or past the end relies on the entries being met in ascending order
  // of first id.
  at = Walk(s, at, &entries, [end](const LX5CPUdbEntryInfo &entry) { return entry.ids[0] >= end; });
  descriptor->searchRingPos = at;
  descriptor->searchEntriesLeft = (u16)entries;
  descriptor->searchRangeEnd = end;
}

}  // namespace

void LX5_CP_GetUdbPhrases(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor,
                          const LX5CPSyllableFilter *filter, const LX5CPSearchRequest *request,
                          const u8 *tones, u8 *probe, LX5CPPhraseList *list) {
  if (probe != nullptr) *probe = LX5CPProbeNone;
  if (descriptor->image.get() == nullptr || filter == nullptr || filter->slot != 0) return;
  if (probe == nullptr && list == nullptr) return;
  UdbSearch s;
  // Clearing the record sets done to false and toneMatch to zero before the walk reads them.
  memset(&s, 0, sizeof(s));
  s.record = record;
  s.descriptor = descriptor;
  s.filter = filter;
  s.request = request;
  s.tones = tones;
  s.probe = probe;
  s.list = list;
  s.slot = _LX5_CP_Slot(record, 0);
  // The store is told apart by address: any descriptor other than the record's own udb is handled
  // as an MDB.
  s.fromUdb = descriptor == &record->udb;
  s.system = filter->sidFlag != 0     ? (u8)LX5CPUdbSystemShape
             : s.slot->bpmfBlock != 0 ? (u8)LX5CPUdbSystemBpmf
                                      : (u8)LX5CPUdbSystemPinyin;
  // SID input with a context takes the ordinary path and leaves the saved stroke position
  // untouched.
  if (filter->sidFlag != 0 && filter->contextLength == 0) {
    StrokeSearch(s);
  } else {
    OrdinarySearch(s);
  }
}
