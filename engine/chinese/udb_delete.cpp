// Deleting a phrase from a user phrase store: every entry that spells it, in the phonetic
// system and in the shape system, becomes a free block of its length.
#include "chinese/cp_ids.h"
#include "chinese/cp_udb.h"

namespace {

// Bit n stands for type n, so an entry of type 3 would be left in place.
const u8 kDeletedTypes = 7;  // types 0, 1 and 2

// The character of a stored id: SIDs through their first PID.
u16 IdCharacter(const LX5CPEngineRecord *record, u8 system, u16 id) {
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, 0);
  u16 pid = id;
  // A shape id without a PID gives character 0, which makes the comparison with a real character
  // fail.
  if (system == LX5CPUdbSystemShape && LX5_CP_LookupID(slot, &pid, id, 1, LX5CPMapSidToPid) == 0) {
    return 0;
  }
  return LX5_CP_LookupUnicode(record, slot, pid);
}

// Compares characters and not ids, so entries that store another reading of the later characters
// match too.
bool Spells(const LX5CPEngineRecord *record, const LX5CPUdbEntryInfo &entry,
            const LX5CPPhrase *phrase, u8 system) {
  if (entry.count != phrase->length) return false;
  // Starts at 1 because the caller has already compared the first id.
  for (u8 i = 1; i < entry.count; ++i) {
    if (IdCharacter(record, system, entry.ids[i]) != phrase->chars[i]) return false;
  }
  return true;
}

}  // namespace

// Searches one zone per first id, as the zone of an entry follows from its first id. Matching
// entries become free blocks in place, and the zone count, the free bytes and the update counter
// are brought along each time. An id given twice does no harm: the second pass finds the entry
// gone.
bool LX5_CP_UdbDeleteUIDMatch(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor,
                              const LX5CPPhrase *phrase, u8 system, const u16 *firstIds, u8 idCount,
                              u8 typeSet) {
  // A longer phrase can't be stored in one entry, so there is nothing to look for.
  if (phrase->length == 0 || phrase->length > LX5CPUdbMaxIds) return false;
  bool deleted = false;
  for (u8 k = 0; k < idCount; ++k) {
    u8 zone = _LX5_CP_UdbZone(record, system, firstIds[k]);
    _LX5_CP_UdbEachZoneEntry(descriptor, zone, [&](u16 at, const LX5CPUdbEntryInfo &entry) {
      // With typeSet 7, type 1 gives (7 >> 1) & 1 = 1 and passes; type 3 gives 0 and is skipped.
      if (((typeSet >> entry.type) & 1) == 0 || entry.ids[0] != firstIds[k] ||
          !Spells(record, entry, phrase, system)) {
        return true;
      }
      LX5CPUdbEntryInfo block;
      // The free block keeps the length of the entry, so the blocks behind it stay where they are
      // and the walk can go on.
      _LX5_CP_UdbMakeFree(entry.length, &block);
      (void)_LX5_CP_UdbWriteBlock(record, descriptor, &block, at);
      _LX5_CP_UdbSetZoneCount(record, descriptor, zone,
                              (u16)(_LX5_CP_UdbZoneCount(descriptor, zone) - 1));
      // Deleting an entry of 11 bytes with 100 free leaves 111 free.
      _LX5_CP_UdbWriteU16(record, descriptor, LX5CPUdbFreeAt,
                          (u16)(_LX5_CP_UdbReadU16(descriptor, LX5CPUdbFreeAt) + entry.length));
      // LX5CPUdbGetPhrase compares this counter to warn a host that is in the middle of reading
      // the list.
      _LX5_CP_UdbWriteU32(record, descriptor, LX5CPUdbUpdateAt,
                          _LX5_CP_UdbReadU32(descriptor, LX5CPUdbUpdateAt) + 1);
      deleted = true;
      return true;
    });
  }
  // Sealed once after all the changes; without a match nothing is written at all.
  if (deleted) _LX5_CP_UdbSealChecksum(record, descriptor);
  return deleted;
}

// Deletes in the phonetic and the shape system, since adding may have stored the phrase in both.
// LX5_ERR_CHANGED means that nothing was deleted, also when the first character is unknown to the
// database.
LX5STATUS LX5_CP_UdbDeletePhrase(LX5CPEngineRecord *record, LX5CPUdbDescriptor *descriptor,
                                 const LX5CPPhrase *phrase) {
  if (descriptor->image.get() == nullptr) return LX5_ERR_NO_UDB;
  if (phrase == nullptr || phrase->length == 0) return LX5_ERR_PARAM;
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, 0);
  LX5CPPidLookupCache cache;
  if (!LX5_CP_UnicodeToPID(record, slot, phrase->chars[0], &cache) || cache.count == 0) {
    return LX5_ERR_CHANGED;
  }
  bool deleted = false;
  u16 pid = cache.ids[0];
  if (pid < slot->firstSymbolId && (slot->pinyinBlock != 0 || slot->bpmfBlock != 0)) {
    u8 system = slot->bpmfBlock != 0 ? (u8)LX5CPUdbSystemBpmf : (u8)LX5CPUdbSystemPinyin;
    // All ids of the first character are passed, so the phrase goes whichever reading it was
    // stored with.
    deleted |= LX5_CP_UdbDeleteUIDMatch(record, descriptor, phrase, system, cache.ids, cache.count,
                                        kDeletedTypes);
  }
  if (slot->strokeBlock != 0) {
    u16 sids[LX5CPMaxIdsPerUnit];
    // A character without shape ids gives a count of 0, and the call below then does nothing.
    u8 count = LX5_CP_LookupID(slot, sids, pid, LX5CPMaxIdsPerUnit, LX5CPMapPidToSid);
    deleted |= LX5_CP_UdbDeleteUIDMatch(record, descriptor, phrase, LX5CPUdbSystemShape, sids,
                                        count, kDeletedTypes);
  }
  return deleted ? LX5_OK : LX5_ERR_CHANGED;
}

LX5STATUS LX5CPUdbDeletePhrase(LX5CPEngineRecord *record, const LX5CPPhrase *phrase) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  return status != LX5_OK ? status : LX5_CP_UdbDeletePhrase(record, &record->udb, phrase);
}

LX5STATUS LX5CPMdbDeletePhrase(LX5CPEngineRecord *record, const LX5CPPhrase *phrase) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  return status != LX5_OK ? status : LX5_CP_UdbDeletePhrase(record, &record->mdb, phrase);
}
