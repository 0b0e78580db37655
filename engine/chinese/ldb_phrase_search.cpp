// The phrase search of one database slot: a syllable filter chooses the character, phonetic,
// stroke-id or context search, which walks the slot's phrase lists in place and adds every
// matching phrase, scored, to a phrase list (or only reports what it would add).
#include <string.h>

#include "chinese/cp_ids.h"
#include "chinese/cp_search.h"

namespace {

const u8 kFullLevel = 3;
const u8 kFirstRecordLength = 3;
const u8 kStrokeDelimiter = '\'';

struct Search {
  LX5CPEngineRecord *record;
  const LX5CPSyllableFilter *filter;
  const LX5CPSearchRequest *request;
  const u8 *tones;  // one wanted set per syllable, or null
  u8 *probe;        // null: add to the list
  LX5CPPhraseList *list;
  const LX5CPLdbSlot *slot;
  u8 syllables;
  u8 longest;  // the longest phrase wanted
  u8 source;   // the phrase source of what is found
  u8 toneMatch[LX5CPFilterSyllables];
  bool done;  // a probe found a full match
};

u8 WantedTone(const Search &s, u8 syllable) { return s.tones != nullptr ? s.tones[syllable] : 0; }

u16 FirstSid(const LX5CPLdbSlot *slot, u16 pid) {
  u16 sid = LX5CPNoId;
  if (LX5_CP_LookupID(slot, &sid, pid, 1, LX5CPMapPidToSid) == 0) return LX5CPNoId;
  return sid;
}

// Reports a candidate to the probe: true when probing (nothing is added).
bool Probed(Search &s, bool full) {
  if (s.probe == nullptr) return false;
  if (full) {
    *s.probe = LX5CPProbeFull;
    s.done = true;
  } else if (*s.probe == LX5CPProbeNone) {
    *s.probe = LX5CPProbePartial;
  }
  return true;
}

// Adds a found phrase: ids as the item keeps them (PIDs, or SIDs), pids for its characters.
void Add(Search &s, const u16 *ids, const u16 *pids, u8 length, u8 frequency, u16 score) {
  bool skip = false;
  if (s.request != nullptr) {
    score = LX5_CP_EncodeFreq(s.record, s.filter, s.request, ids, length, frequency,
                              s.filter->contextLength != 0, false, &skip);
    if (skip) return;
  }
  LX5CPPhraseItem item;
  _LX5_CP_ClearItem(&item);
  item.score = score;
  for (u8 i = 0; i < length; ++i) {
    item.ids[i] = ids[i];
    item.chars[i] = LX5_CP_LookupUnicode(s.record, s.slot, pids[i]);
  }
  item.length = length;
  item.source = LX5_CP_MakeSelListItemPhraseSource(s.filter->slot, s.source);
  _LX5_CP_SetItemSpelling(s.record, s.request, s.tones, s.toneMatch, s.syllables, &item);
  LX5_CP_SelListAddItem(s.list, &item);
}

// A phrase of length characters found for the typed syllables at a match level.
void Found(Search &s, const u16 *ids, const u16 *pids, u8 length, u8 frequency, u8 level) {
  if (Probed(s, level == kFullLevel)) return;
  u16 score = LX5_CP_ScorePhrase(frequency, level, false, s.filter->contextLength, length,
                                 s.syllables, s.slot->priorityType);
  Add(s, ids, pids, length, frequency, score);
}

// Walks the phrase list of a PID group by group; visit answers false to stop the list.
template <typename Visit>
void WalkPhraseList(const Search &s, u16 pid, Visit visit) {
  u32 at = 0;
  u32 end = 0;
  if (!_LX5_CP_GetPhraseListRange(s.slot, pid, &at, &end)) return;
  LX5CPPhraseGroup group;
  while (!s.done && _LX5_CP_ReadPhraseGroupHead(s.slot, at, end, &group) &&
         _LX5_CP_ReadPhraseGroupCounts(s.slot, end, &group)) {
    at = group.next;
    if (!visit(group)) return;
  }
}

// --- one syllable ---

// True when the id is a candidate (added, or reported to the probe).
bool TryCharacter(Search &s, u16 id, u8 level) {
  u16 pid = id;
  if (s.filter->sidFlag) {
    if (LX5_CP_LookupID(s.slot, &pid, id, 1, LX5CPMapSidToPid) == 0) return false;
    if (pid >= s.slot->idSpaceEnd && !_LX5_CP_ComponentMatchActive(s.record)) return false;
  } else if (level == kFullLevel && s.tones != nullptr) {
    u8 tone = LX5_CP_GetBestToneMatch(s.tones[0], LX5_CP_LookupTone(s.slot, pid));
    if (tone == 0) return false;
    s.toneMatch[0] = tone;
  }
  Found(s, &id, &pid, 1, LX5_CP_FreqLookup(s.slot, pid), level);
  return true;
}

void CharacterSearch(Search &s) {
  const LX5CPSyllableEntry &entry = s.filter->entries[0];
  for (u8 r = 0; r < _LX5_CP_RangeCount(&entry) && !s.done; ++r) {
    const LX5CPIdRange &range = entry.ranges[r];
    for (u32 id = range.start; id < range.partialStart && !s.done; ++id) {
      TryCharacter(s, (u16)id, kFullLevel);
    }
    // A tone is typed on complete syllables only.
    if (s.tones != nullptr) continue;
    // A probe needs one partial match only; a later range may still match fully.
    for (u32 id = range.partialStart; id < range.end && !s.done; ++id) {
      if (TryCharacter(s, (u16)id, 0) && s.probe != nullptr) break;
    }
  }
}

// --- two to six syllables over PIDs ---

// The phrases of lengths from..to of a group; ids[0..1] are set, each record fills the rest.
template <typename Take>
void EachRecord(const Search &s, const LX5CPPhraseGroup &group, u8 from, u8 to, u16 *ids,
                Take take) {
  if (from < kFirstRecordLength) from = kFirstRecordLength;
  for (u8 length = from; length <= to && !s.done; ++length) {
    u8 k = (u8)(length - kFirstRecordLength);
    for (u8 i = 0; i < group.counts[k] && !s.done; ++i) {
      u8 frequency = 0;
      _LX5_CP_ReadPhraseRecord(s.slot, &group, length, i, ids + 2, &frequency);
      take(length, frequency);
    }
  }
}

void PhoneticList(Search &s, u16 pid, u16 bound) {
  const LX5CPSyllableFilter *filter = s.filter;
  u16 ids[LX5CPMaxDbPhrase];
  ids[0] = pid;
  WalkPhraseList(s, pid, [&](const LX5CPPhraseGroup &group) {
    // Groups ascend by their second PID.
    if (group.second >= bound) return false;
    u8 second = LX5_CP_FilterID(s.slot, &filter->entries[1], WantedTone(s, 1), &s.toneMatch[1],
                                group.second);
    if (second == 0) return true;
    ids[1] = group.second;
    if (group.hasPair && s.syllables == 2) {
      Found(s, ids, ids, 2, group.pairFrequency, second == 2 ? kFullLevel : 0);
      return true;
    }
    EachRecord(s, group, s.syllables, s.longest, ids, [&](u8 length, u8 frequency) {
      if (!_LX5_CP_FilterTailIds(s.slot, filter, ids, s.syllables, s.tones, s.toneMatch)) return;
      Found(s, ids, ids, length, frequency, length == s.syllables ? kFullLevel : 0);
    });
    return true;
  });
}

void PhoneticSearch(Search &s) {
  u16 lowest = 0;
  u16 bound = 0;
  _LX5_CP_FilterSylBounds(&s.filter->entries[1], &lowest, &bound);
  u8 wanted = WantedTone(s, 0);
  const LX5CPSyllableEntry &entry = s.filter->entries[0];
  for (u8 r = 0; r < _LX5_CP_RangeCount(&entry) && !s.done; ++r) {
    const LX5CPIdRange &range = entry.ranges[r];
    u32 end = wanted != 0 ? range.partialStart : range.end;
    for (u32 pid = range.start; pid < end && !s.done; ++pid) {
      if (wanted != 0) {
        u8 tone = LX5_CP_GetBestToneMatch(wanted, LX5_CP_LookupTone(s.slot, (u16)pid));
        if (tone == 0) continue;
        s.toneMatch[0] = tone;
      }
      PhoneticList(s, (u16)pid, bound);
    }
  }
}

// --- two to six syllables over SIDs ---

// The first SID of a PID that passes the syllable's entry, and how well (0 none).
u8 MatchPidAsSid(const Search &s, u8 syllable, u16 pid, u16 *sid) {
  u16 sids[LX5CPMaxIdsPerUnit];
  u8 count = LX5_CP_LookupID(s.slot, sids, pid, LX5CPMaxIdsPerUnit, LX5CPMapPidToSid);
  for (u8 i = 0; i < count; ++i) {
    u8 match = LX5_CP_FilterID(s.slot, &s.filter->entries[syllable], 0, nullptr, sids[i]);
    if (match != 0) {
      *sid = sids[i];
      return match;
    }
  }
  return 0;
}

void SidList(Search &s, u16 firstSid, u16 pid, u32 firstFull) {
  u16 pids[LX5CPMaxDbPhrase];
  u16 sids[LX5CPMaxDbPhrase];
  pids[0] = pid;
  sids[0] = firstSid;
  WalkPhraseList(s, pid, [&](const LX5CPPhraseGroup &group) {
    u8 second = MatchPidAsSid(s, 1, group.second, &sids[1]);
    if (second == 0) return true;
    pids[1] = group.second;
    u32 bits = firstFull | (second == 2 ? 2u : 0u);
    if (group.hasPair && s.syllables == 2) {
      Found(s, sids, pids, 2, group.pairFrequency, LX5_CP_FindMatchLevel(bits, 2));
      return true;
    }
    EachRecord(s, group, s.syllables, s.longest, pids, [&](u8 length, u8 frequency) {
      u32 full = bits;
      for (u8 k = 2; k < length; ++k) {
        if (k >= s.syllables) {
          sids[k] = FirstSid(s.slot, pids[k]);
          continue;
        }
        u8 match = MatchPidAsSid(s, k, pids[k], &sids[k]);
        if (match == 0) return;
        if (match == 2) full |= 1u << k;
      }
      u8 level = LX5_CP_FindMatchLevel(full, s.syllables);
      if (Probed(s, level == kFullLevel)) return;
      u16 score =
          LX5_CP_ScorePhrase(frequency, level, false, 0, length, s.syllables, s.slot->priorityType);
      Add(s, sids, pids, length, frequency, score);
    });
    return true;
  });
}

void SidSearch(Search &s) {
  const LX5CPSyllableEntry &entry = s.filter->entries[0];
  for (u8 r = 0; r < _LX5_CP_RangeCount(&entry) && !s.done; ++r) {
    const LX5CPIdRange &range = entry.ranges[r];
    for (u32 sid = range.start; sid < range.end && !s.done; ++sid) {
      u16 pids[LX5CPMaxIdsPerUnit];
      u8 count = LX5_CP_LookupID(s.slot, pids, (u16)sid, LX5CPMaxIdsPerUnit, LX5CPMapSidToPid);
      for (u8 i = 0; i < count && !s.done; ++i) {
        if (pids[i] >= s.slot->idSpaceEnd) continue;  // a component has no phrases
        SidList(s, (u16)sid, pids[i], sid < range.partialStart ? 1u : 0u);
      }
    }
  }
}

// --- what follows the context ---

// A prediction: the characters after the m context characters of a phrase.
void Predict(Search &s, const u16 *ids, u8 length, u8 frequency) {
  u8 m = s.filter->contextLength;
  u8 count = (u8)(length - m);
  if (Probed(s, true)) return;
  u16 predicted[LX5CPMaxDbPhrase];
  for (u8 i = 0; i < count; ++i) predicted[i] = ids[m + i];
  u16 kept[LX5CPMaxDbPhrase];
  const u16 *itemIds = predicted;
  if (!_LX5_CP_IsPhoneticMode(s.record)) {
    for (u8 i = 0; i < count; ++i) kept[i] = FirstSid(s.slot, predicted[i]);
    itemIds = kept;
  }
  u16 score = LX5_CP_ScorePhrase(frequency, 0, false, m, count, 0, s.slot->priorityType);
  Add(s, itemIds, predicted, count, frequency, score);
}

void ContextList(Search &s, u16 pid, u16 bound) {
  const LX5CPSyllableFilter *filter = s.filter;
  u8 m = filter->contextLength;
  u16 ids[LX5CPMaxDbPhrase];
  ids[0] = pid;
  WalkPhraseList(s, pid, [&](const LX5CPPhraseGroup &group) {
    if (m > 1) {
      if (group.second >= bound) return false;
      if (LX5_CP_FilterID(s.slot, &filter->entries[1], 0, nullptr, group.second) == 0) return true;
    }
    ids[1] = group.second;
    if (m == 1 && group.hasPair) {
      Predict(s, ids, 2, group.pairFrequency);
      return true;
    }
    EachRecord(s, group, (u8)(m + 1), LX5CPMaxDbPhrase, ids, [&](u8 length, u8 frequency) {
      if (!_LX5_CP_FilterTailIds(s.slot, filter, ids, m, nullptr, s.toneMatch)) return;
      Predict(s, ids, length, frequency);
    });
    return true;
  });
}

void ContextSearch(Search &s) {
  u16 lowest = 0;
  u16 bound = 0xFFFF;
  if (s.filter->contextLength > 1) _LX5_CP_FilterSylBounds(&s.filter->entries[1], &lowest, &bound);
  const LX5CPSyllableEntry &entry = s.filter->entries[0];
  for (u8 r = 0; r < _LX5_CP_RangeCount(&entry) && !s.done; ++r) {
    const LX5CPIdRange &range = entry.ranges[r];
    for (u32 pid = range.start; pid < range.end && !s.done; ++pid) ContextList(s, (u16)pid, bound);
  }
}

}  // namespace

bool _LX5_CP_ComponentMatchActive(const LX5CPEngineRecord *record) {
  u8 keys = record->strokeKeyCount;
  return record->inputMode == LX5CPModeStroke &&
         (record->featureSwitches & LX5CPFeatureComponent) != 0 && keys >= 2 &&
         keys <= LX5CPStrokeKeyBytes && record->strokeKeySeq[keys - 1] != kStrokeDelimiter;
}

void LX5_CP_GetLdbPhrases(LX5CPEngineRecord *record, const LX5CPSyllableFilter *filter,
                          const LX5CPSearchRequest *request, const u8 *tones, u8 *probe,
                          LX5CPPhraseList *list) {
  if (probe != nullptr) *probe = LX5CPProbeNone;
  if (filter == nullptr || (probe == nullptr && list == nullptr)) return;
  u8 n = filter->syllableCount;
  if (filter->contextLength > LX5CPMaxContextSearch || n > LX5CPMaxDbPhrase) return;
  if (filter->slot >= record->activeSlotCount) return;

  Search s;
  memset(&s, 0, sizeof(s));
  s.record = record;
  s.filter = filter;
  s.request = request;
  s.tones = tones;
  s.probe = probe;
  s.list = list;
  s.slot = _LX5_CP_Slot(record, filter->slot);
  s.syllables = n;
  s.longest = filter->longerPhrases ? (u8)LX5CPMaxDbPhrase : n;
  s.source = filter->slot == 0 ? LX5CPSourceMain : LX5CPSourceCategory;

  if (n == 1) {
    if (probe == nullptr && filter->slot == 0 &&
        (record->featureSwitches & LX5CPFeatureNameInput) != 0) {
      LX5_CP_FindNameMatch(record, filter, request, tones, list);
    }
    CharacterSearch(s);
  } else if (filter->contextLength != 0) {
    s.source = LX5CPSourcePartial;
    ContextSearch(s);
  } else if (n >= 2) {
    if (filter->sidFlag) {
      SidSearch(s);
    } else {
      PhoneticSearch(s);
    }
  }
}
