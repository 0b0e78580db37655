// Learning into a user phrase store: the entry type and frequency of a learned phrase, its
// place in its zone (a binary search in id order), the update of an entry found there, the
// insertion of a new one, the learn counter that triggers aging, and the lue/lve variants.
#include "chinese/cp_ids.h"
#include "chinese/cp_ldb.h"
#include "chinese/cp_search.h"
#include "chinese/cp_syllable.h"
#include "chinese/cp_udb.h"

namespace {

const u16 kRelearnGain = 22;
const u16 kLearnsBeforeAging = 1000;
const u16 kFoundLearnsBeforeAging = 500;
const u16 kMdbFrequency = 60;
const u8 kMaxVariedChars = 3;

u8 EntryType(u8 source) {
  switch (source) {
    case LX5CPSourceUdbType1:
    case LX5CPSourceUdbPartial:
    case LX5CPSourcePartial:
    case LX5CPSourceJoined:
      return 1;
    case LX5CPSourceUdbType2:
      return 2;
    default:
      return 0;
  }
}

u16 DefaultFrequency(u8 type) {
  static const u16 kDefaults[3] = {64, 60, 400};
  return type < 3 ? kDefaults[type] : kDefaults[0];
}

bool _LX5_CP_UdbIsLdbPhrase(LX5CPEngineRecord *record, u8 system, const u16 *ids, u8 count) {
  if (count == 1) return true;
  if (count > LX5CPMaxDbPhrase) return false;
  LX5CPSyllableFilter filter;
  _LX5_CP_StartFilter(&filter, 0, false);
  filter.syllableCount = count;
  filter.sidFlag = system == LX5CPUdbSystemShape ? 1 : 0;
  for (u8 i = 0; i < count; ++i) {
    filter.entries[i].count = 0;
    (void)_LX5_CP_AddRange(&filter.entries[i], ids[i], (u16)(ids[i] + 1), (u16)(ids[i] + 1));
  }
  u8 probe = LX5CPProbeNone;
  LX5_CP_GetLdbPhrases(record, &filter, nullptr, nullptr, &probe, nullptr);
  return probe == LX5CPProbeFull;
}

bool _LX5_CP_UdbHasFurtherChar(const LX5CPEngineRecord *record, const u16 *ids, u8 count) {
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, 0);
  for (u8 i = 0; i < count; ++i) {
    if (ids[i] >= slot->firstFurtherId && ids[i] < slot->idSpaceEnd) return true;
  }
  return false;
}

// Walks from a block at or before entry index `from` to entry index `to` (free blocks
// skipped); the entry's address, decoded into info.
u16 _LX5_CP_UdbMiddleEntry(const LX5CPUdbDescriptor *descriptor, u16 at, u16 from, u16 to,
                           LX5CPUdbEntryInfo *info) {
  u16 index = from;
  u16 found = at;
  _LX5_CP_UdbEachBlock(descriptor, at, [&](u16 here, const LX5CPUdbEntryInfo &block) {
    if (block.type == LX5CPUdbTypeFree) return true;
    found = here;
    *info = block;
    return index++ != to;
  });
  return found;
}

void _LX5_CP_UdbUpdateEntry(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor,
                            const LX5CPUdbEntryInfo *wanted, u16 frequency, u16 offset) {
  LX5CPUdbEntryInfo stored;
  (void)LX5_CP_GetEntryInfo(descriptor, offset, &stored, LX5CPUdbInfoAll);
  u32 raised = frequency != 0 ? (frequency > stored.frequency ? frequency : stored.frequency)
                              : (u32)stored.frequency + kRelearnGain;
  stored.frequency = raised > LX5CPUdbMaxFreq ? (u16)LX5CPUdbMaxFreq : (u16)raised;
  if (stored.type == 1 && wanted->type == 2) stored.type = 2;
  (void)_LX5_CP_UdbWriteBlock(record, descriptor, &stored, offset);
  _LX5_CP_UdbSealChecksum(record, descriptor);
}

void _LX5_CP_UdbCountLearning(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor,
                              bool found) {
  u16 learned = (u16)(_LX5_CP_UdbReadU16(descriptor, LX5CPUdbLearnAt) + 1);
  if (learned >= kLearnsBeforeAging || (found && learned >= kFoundLearnsBeforeAging)) {
    _LX5_CP_UdbAgeAll(record, descriptor);
    learned = 0;
  }
  _LX5_CP_UdbWriteU16(record, descriptor, LX5CPUdbLearnAt, learned);
}

// The PID of the same character under the other spelling of the pair (lue/lve, nue/nve);
// 0xFFFF when it has none.
u16 VariantPid(const LX5CPEngineRecord *record, u16 pid) {
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, 0);
  u8 syllable[LX5CPMaxSyllableLetters + 1];
  u8 length = 0;
  if (!LX5_CP_PidBidToSyllable(slot, pid, syllable, &length, false) || length != 3) {
    return LX5CPNoId;
  }
  if ((syllable[0] != 'L' && syllable[0] != 'N') || syllable[2] != 'e') return LX5CPNoId;
  if (syllable[1] == 'u') {
    syllable[1] = 'v';
  } else if (syllable[1] == 'v') {
    syllable[1] = 'u';
  } else {
    return LX5CPNoId;
  }
  u16 unit = LX5_CP_LookupUnicode(record, slot, pid);
  return LX5_CP_UnicodeSylToPid(record, unit, syllable, length);
}

}  // namespace

u8 _LX5_CP_UdbCompareEntry(const LX5CPUdbEntryInfo *stored, const LX5CPUdbEntryInfo *wanted) {
  u8 storedCount = stored->count < LX5CPUdbMaxIds ? stored->count : (u8)LX5CPUdbMaxIds;
  u8 shorter = storedCount < wanted->count ? storedCount : wanted->count;
  for (u8 i = 0; i < shorter; ++i) {
    if (stored->ids[i] != wanted->ids[i]) return stored->ids[i] > wanted->ids[i] ? 1 : 2;
  }
  if (stored->count == wanted->count) return 0;
  return stored->count > wanted->count ? 1 : 2;
}

bool _LX5_CP_UdbFindEntry(const LX5CPEngineRecord *record, const LX5CPUdbDescriptor *descriptor,
                          const LX5CPUdbEntryInfo *entry, u8 system, u8 *zone, u16 *offset) {
  *zone = _LX5_CP_UdbZone(record, system, entry->ids[0]);
  u16 low = 0;
  u16 high = _LX5_CP_UdbZoneCount(descriptor, *zone);
  u16 lowAt = _LX5_CP_UdbZoneStart(descriptor, *zone);
  u32 ring = LX5_CP_UdbRingSize(descriptor);
  while (low < high) {
    u16 middle = (u16)((low + high) / 2);
    LX5CPUdbEntryInfo stored;
    u16 at = _LX5_CP_UdbMiddleEntry(descriptor, lowAt, low, middle, &stored);
    u8 order = _LX5_CP_UdbCompareEntry(&stored, entry);
    if (order == 0) {
      *offset = at;
      return true;
    }
    if (order == 2) {
      low = (u16)(middle + 1);
      lowAt = (u16)((at + stored.length) % ring);
    } else {
      high = middle;
    }
  }
  *offset = lowAt;
  return false;
}

bool LX5_CP_UdbUsePhrase_Base(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor,
                              const u16 *ids, u8 count, u8 system, u8 source, u16 frequency,
                              bool mdb) {
  if (descriptor->image.get() == nullptr || count == 0 || count > LX5CPUdbMaxIds) return false;
  if (system != LX5CPUdbSystemShape && _LX5_CP_UdbHasFurtherChar(record, ids, count)) return false;
  LX5CPUdbEntryInfo entry;
  bool ldbPhrase = _LX5_CP_UdbIsLdbPhrase(record, system, ids, count);
  entry.type = ldbPhrase ? 0 : EntryType(source);
  if (descriptor == &record->mdb) {
    if ((ldbPhrase && !mdb) || 2u * count + 3 >= _LX5_CP_UdbReadU16(descriptor, LX5CPUdbFreeAt)) {
      return false;
    }
    frequency = kMdbFrequency;
  } else if (frequency > LX5CPUdbMaxFreq) {
    frequency = LX5CPUdbMaxFreq;
  }
  u16 given = frequency;
  _LX5_CP_UdbMakeEntry(ids, count, frequency != 0 ? frequency : DefaultFrequency((u8)entry.type),
                       &entry);

  u8 zone = 0;
  u16 offset = 0;
  bool found = _LX5_CP_UdbFindEntry(record, descriptor, &entry, system, &zone, &offset);
  if (!found) {
    _LX5_CP_UdbInsertEntry(record, descriptor, &entry, offset, zone);
    _LX5_CP_UdbWriteU32(record, descriptor, LX5CPUdbUpdateAt,
                        _LX5_CP_UdbReadU32(descriptor, LX5CPUdbUpdateAt) + 1);
  } else if (descriptor == &record->udb) {
    _LX5_CP_UdbUpdateEntry(record, descriptor, &entry, given, offset);
  }
  _LX5_CP_UdbCountLearning(record, descriptor, found);
  return true;
}

bool LX5_CP_UdbUsePhrase(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor, const u16 *ids,
                         u8 count, u8 system, u8 source, u16 frequency, bool mdb) {
  u8 varied[kMaxVariedChars];
  u16 variants[kMaxVariedChars];
  u8 k = 0;
  if (source == LX5CPSourceUdbType2 && system == LX5CPUdbSystemPinyin &&
      record->ldbNumber == LX5CPLdbSimplified && count <= LX5CPUdbMaxIds) {
    for (u8 i = 0; i < count && k < kMaxVariedChars; ++i) {
      u16 variant = VariantPid(record, ids[i]);
      if (variant == LX5CPNoId) continue;
      varied[k] = i;
      variants[k++] = variant;
    }
  }
  if (k == 0) {
    return LX5_CP_UdbUsePhrase_Base(record, descriptor, ids, count, system, source, frequency, mdb);
  }
  for (u8 combination = 0; combination < (1u << k); ++combination) {
    u16 spelled[LX5CPUdbMaxIds];
    for (u8 i = 0; i < count; ++i) spelled[i] = ids[i];
    for (u8 j = 0; j < k; ++j) {
      if ((combination >> j) & 1) spelled[varied[j]] = variants[j];
    }
    u8 as = combination == 0 ? source : (u8)LX5CPSourceUdbType1;
    if (!LX5_CP_UdbUsePhrase_Base(record, descriptor, spelled, count, system, as, frequency, mdb)) {
      return false;
    }
  }
  return true;
}
