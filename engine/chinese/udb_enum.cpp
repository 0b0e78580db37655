// Counting and reading the phrases of the CP UDB that the user added or the engine learned,
// zone by zone, with the warning that the store changed between two reads.
#include "chinese/cp_ids.h"
#include "chinese/cp_syllable.h"
#include "chinese/cp_udb.h"

namespace {

const u8 kLastPhoneticZone = 36;

// Shared by the count and the read, hence the untyped output pointer. Flags that name neither list
// are an error and not an empty result.
LX5STATUS CheckEnumeration(const LX5CPEngineRecord *record, u16 typeFlags, const void *output) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  if (record->udb.image.get() == nullptr) return LX5_ERR_NO_UDB;
  if ((typeFlags & (LX5CPUdbListAdded | LX5CPUdbListLearned)) == 0 || output == nullptr) {
    return LX5_ERR_PARAM;
  }
  return LX5_OK;
}

// Entries of type 0 fit neither flag and stay out of the count and the list.
bool Listed(u16 typeFlags, i32 type) {
  return ((typeFlags & LX5CPUdbListAdded) != 0 && type == 2) ||
         ((typeFlags & LX5CPUdbListLearned) != 0 && type == 1);
}

// Visits the listed entries in zone order until visit answers true; the number visited.
template <typename Visit>
u16 EachListed(const LX5CPEngineRecord *record, u16 typeFlags, Visit visit) {
  const LX5CPUdbDescriptor *descriptor = &record->udb;
  // Only the zones of the current input mode are walked, so an index found in a phonetic mode
  // means another phrase, or none, in a shape mode.
  bool phonetic = _LX5_CP_IsPhoneticMode(record);
  u8 first = phonetic ? 0 : (u8)LX5CPUdbShapeZone;
  u8 last = phonetic ? kLastPhoneticZone : (u8)(LX5CPUdbZones - 1);
  u16 listed = 0;
  bool done = false;
  for (u8 zone = first; zone <= last && !done; ++zone) {
    _LX5_CP_UdbEachZoneEntry(descriptor, zone, [&](u16, const LX5CPUdbEntryInfo &entry) {
      // Skipped entries don't raise listed. Count and read both pass through here, which keeps
      // their numbering the same.
      if (!Listed(typeFlags, entry.type) || entry.count > LX5CPUdbMaxIds) return true;
      // The visitor gets the number of entries listed before this one, its index from zero; the
      // entry that stops the walk isn't counted.
      done = visit(entry, listed);
      if (!done) ++listed;
      return !done;
    });
  }
  return listed;
}

}  // namespace

LX5STATUS LX5CPUdbGetPhraseCount(LX5CPEngineRecord *record, u16 typeFlags, u16 *count) {
  LX5STATUS status = CheckEnumeration(record, typeFlags, count);
  if (status != LX5_OK) return status;
  *count = EachListed(record, typeFlags, [](const LX5CPUdbEntryInfo &, u16) { return false; });
  return LX5_OK;
}

// Walks from the first zone on each call, as no position is kept between calls. The host reads
// upwards from index 0 until LX5_ERR_RANGE marks the end.
LX5STATUS LX5CPUdbGetPhrase(LX5CPEngineRecord *record, u16 typeFlags, u16 index,
                            LX5CPPhrase *phrase, LX5CPSpell *spell) {
  LX5STATUS status = CheckEnumeration(record, typeFlags, phrase);
  if (status != LX5_OK) return status;
  LX5CPUdbDescriptor *descriptor = &record->udb;
  LX5CPUdbEntryInfo found;
  bool have = false;
  (void)EachListed(record, typeFlags, [&](const LX5CPUdbEntryInfo &entry, u16 listed) {
    if (listed != index) return false;
    found = entry;
    have = true;
    return true;
  });
  if (!have) return LX5_ERR_RANGE;

  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, 0);
  bool phonetic = _LX5_CP_IsPhoneticMode(record);
  phrase->length = found.count;
  for (u8 i = 0; i < found.count; ++i) {
    u16 pid = found.ids[i];
    // Shape entries store SIDs, while the character lookup takes a PID.
    if (!phonetic) (void)LX5_CP_LookupID(slot, &pid, found.ids[i], 1, LX5CPMapSidToPid);
    phrase->chars[i] = LX5_CP_LookupUnicode(record, slot, pid);
  }
  if (spell != nullptr) {
    LX5CPSpelling spelling;
    spelling.length = 0;
    if (phonetic && LX5_CP_PidBidToSpelling(record, slot, found.ids, found.count, &spelling) &&
        record->inputMode == LX5CPModeDoublePinyin) {
      LX5CPSpelling keys;
      // A spelling that has no double-pinyin keys comes out empty, and the phrase is still
      // returned.
      if (!LX5_CP_PinyinToDoublePinyinInternalSpell(&spelling, &keys)) keys.length = 0;
      spelling = keys;
    }
    LX5_CP_ToExternalSpellInfo(record, &spelling, spell);
  }
  u32 counter = _LX5_CP_UdbReadU32(descriptor, LX5CPUdbUpdateAt);
  // Index 0 opens a new reading and can't be late. If the counter is 7 then and a phrase is
  // deleted, index 1 finds 8 and reports the change, with the phrase filled in; 8 is now
  // remembered, so index 2 is quiet again.
  bool changed = index != 0 && counter != descriptor->enumSeenCounter;
  descriptor->enumSeenCounter = counter;
  return changed ? (LX5STATUS)LX5_CP_UDB_CHANGED : LX5_OK;
}
