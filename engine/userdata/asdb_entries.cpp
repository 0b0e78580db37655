// The public auto-substitution entry functions over the ASDB and the loaded database's
// list: adding, finding, deleting, counting and listing entries, and the shortcut test.
#include <stdint.h>

#include "core/lx5_char_services.h"
#include "core/lx5_text_classify.h"
#include "userdata/asdb_store.h"
#include "userdata/rudb_calls.h"

namespace {

// One listed entry: a user entry at a ring position, or a database substitution.
struct ListedEntry {
  // False means that nothing was listed, and the other fields then carry no information.
  bool found;
  // Selects which of the two fields below counts: position when set, index when clear.
  bool user;
  u32 position;  // user entry
  u16 index;     // database substitution
};

constexpr ListedEntry kNoEntry = {false, false, 0, 0};

ListedEntry userEntry(u32 position) { return ListedEntry{true, true, position, 0}; }
ListedEntry ldbEntry(u16 index) { return ListedEntry{true, false, 0, index}; }

// Tests the low byte alone, so a value such as 0x0100 counts as no secondary language.
bool secondaryIsSet(const LX5AWEngineState *state) { return (state->dwSecondaryLdb & 0xFF) != 0; }

// The loaded language, 0 when no database is loaded.
u32 loadedLanguage(LX5AWHandle *handle) {
  // The number in the state counts only while the marker says that a database is loaded. The 0
  // given otherwise makes ldbListUsable fail and _LX5AWASDBFindLanguage find no record.
  return handle->wLdbLoadedMarker == LX5InitMarker ? handle->pState->dwLdbNumberLoading : 0;
}

// The loaded database holds a list of its own language with at least one substitution.
bool ldbListUsable(LX5AWHandle *handle) {
  const LdbAsHeader &list = handle->pState->ldb.asHeader;
  u32 language = loadedLanguage(handle);
  // The list header was filled when its database was set up, so its language byte is compared with
  // the loaded language to keep one language's list from being used under another.
  return (language & 0xFF) != 0 && list.bPresent && list.bLanguage == (u8)language &&
         list.wEntryCount > 0;
}

// The entry count in the ASDB header decides, so the ring does not have to be walked.
bool userKindAvailable(LX5AWHandle *handle) {
  const LX5AWEngineState *state = handle->pState;
  return state->pASDB != nullptr && state->bUserAutoSubstitution &&
         _LX5AWASDBGet16(state->pASDB, AsdbOffEntryCount) > 0;
}

// Enable bits are not looked at here: a list whose substitutions are all switched off still counts
// as available, and the listing then finds nothing in it.
bool ldbKindAvailable(LX5AWHandle *handle) {
  return handle->pState->bLDBAutoSubstitution && ldbListUsable(handle);
}

// Header bytes 2 and 3 hold lengths in units: which 0 gives the shortcut's and which 1 the
// substitution's. A larger value would read past the header.
u8 entryLength(const u8 *buffer, u32 position, u32 which) {
  u8 header[4];
  _LX5AWASDBReadHeader(buffer, position, header);
  return header[2 + which];
}

// Walks the entries of the bucket of a shortcut length, after its separator.
struct BucketEntries {
  AsdbWalk walk;
  u32 start;
};

// Keeps the bucket's start beside the walk, because nextOfLength has to recognize the separator
// standing there.
BucketEntries bucketEntries(LX5AWHandle *handle, u16 length) {
  u8 bucket = 0;
  u32 start = 0;
  u32 end = 0;
  _LX5AWASDBBucket(handle, length, 0, &bucket, &start, &end);
  return BucketEntries{_LX5AWASDBWalkFrom(handle->pState->pASDB, start, end), start};
}

// The next entry of the bucket whose shortcut has the length; false at the bucket's end.
bool nextOfLength(BucketEntries *entries, u16 length, u32 *position) {
  u8 kind = 0;
  u32 size = 0;
  // The walk inside entries moves on past the record returned, so another call continues the
  // search. The entry's own length byte is compared, which lets callers compare units without
  // checking lengths again.
  while (_LX5AWASDBWalkNext(&entries->walk, position, &kind, &size)) {
    if (*position == entries->start || kind != AsdbKindEntry) continue;
    if (entryLength(entries->walk.buffer, *position, 0) == length) return true;
  }
  return false;
}

// The user entry holding exactly these units (mapped by lower when lower is set).
u32 findUserEntry(LX5AWHandle *handle, const u16 *shortcut, u16 length, bool lower) {
  const u8 *buffer = handle->pState->pASDB;
  LX5LanguageId locale = handle->pState->pSymbInfo->locale;
  BucketEntries entries = bucketEntries(handle, length);
  u32 at = 0;
  // The first match in storage order wins. The answer is the position of its record in the ring,
  // not a pointer.
  while (nextOfLength(&entries, length, &at)) {
    u16 i = 0;
    for (; i < length; ++i) {
      u16 stored = _LX5AWASDBEntryUnit(buffer, at, i);
      if (stored == shortcut[i]) continue;
      // Both sides are mapped, so either may hold the upper-case form. With lower clear, one
      // differing unit rejects the entry, which is how LX5AWASDBDeleteEntry leaves alone an entry
      // that differs just in case.
      if (lower &&
          _LX5_SymToLowerLocale(stored, locale) == _LX5_SymToLowerLocale(shortcut[i], locale)) {
        continue;
      }
      break;
    }
    if (i == length) return at;
  }
  return AsdbNoPosition;
}

// No terminator is written and no capacity is checked: the buffer must have room for the stored
// length, which callers ensure by asking for AsdbMaxUnits units.
void copyEntryText(const u8 *buffer, u32 position, u32 which, u16 *units, u16 *length) {
  u8 a = entryLength(buffer, position, 0);
  u8 n = entryLength(buffer, position, which);
  // Units are numbered through both texts, the substitution following the shortcut. With a
  // shortcut of 3 units and a substitution of 10, the substitution is units 3 to 12.
  u32 first = which == 0 ? 0 : a;
  for (u16 i = 0; i < n; ++i) units[i] = _LX5AWASDBEntryUnit(buffer, position, first + i);
  *length = n;
}

// User entries in storage order, from the start of bucket 0 around the ring.
u32 firstUserEntry(const u8 *buffer, bool last, u32 before) {
  // With last clear this gives the first entry; with last set, the last one in front of before.
  // For entries at 10, 40 and 90, before 90 gives 40, while AsdbNoPosition matches no record and
  // gives 90.
  AsdbWalk walk = _LX5AWASDBWalkRing(buffer);
  u32 at = 0;
  u8 kind = 0;
  u32 size = 0;
  u32 found = AsdbNoPosition;
  while (_LX5AWASDBWalkNext(&walk, &at, &kind, &size)) {
    // Tested before found is updated, so the entry at before is not itself the answer.
    if (at == before) break;
    if (kind != AsdbKindEntry) continue;
    found = at;
    if (!last) break;
  }
  return found;
}

// The walk ends at the start of bucket 0, where storage order ends, so the search does not wrap
// round to the first entries again.
u32 userEntryAfter(const u8 *buffer, u32 position) {
  u32 start = _LX5AWASDBBucketStart(buffer, 0);
  AsdbWalk walk = _LX5AWASDBWalkFrom(buffer, position, start);
  u32 at = 0;
  u8 kind = 0;
  u32 size = 0;
  while (_LX5AWASDBWalkNext(&walk, &at, &kind, &size)) {
    // The walk begins with the current record itself, which has to be passed over.
    if (at != position && kind == AsdbKindEntry) return at;
  }
  return AsdbNoPosition;
}

// Database substitutions are listed while switched on, all of them for a language
// without a record.
bool ldbListed(LX5AWHandle *handle, u32 index) {
  const u8 *buffer = handle->pState->pASDB;
  u32 language = loadedLanguage(handle);
  // The record is looked for first because _LX5AWASDBLdbEntryEnabled answers 0 for a language
  // without one, which would hide the whole list.
  if (buffer == nullptr || _LX5AWASDBFindLanguage(buffer, language) == 0) return true;
  return _LX5AWASDBLdbEntryEnabled(handle, language, index) != 0;
}

// The next listed substitution from index on (forward) or down from it (backward).
ListedEntry ldbFrom(LX5AWHandle *handle, i32 index, bool forward) {
  if (!ldbKindAvailable(handle)) return kNoEntry;
  i32 count = handle->pState->ldb.asHeader.wEntryCount;
  // The index is signed so that a backward search can run down to -1 and stop. A start just
  // outside the list, -1 or the count, gives kNoEntry, so callers may step past either end.
  for (i32 i = index; i >= 0 && i < count; i += forward ? 1 : -1) {
    if (ldbListed(handle, (u32)i)) return ldbEntry((u16)i);
  }
  return kNoEntry;
}

// Turns the result of a walk into a listing step. With the user switch off it gives kNoEntry, and
// a forward listing then goes straight on to the database's substitutions.
ListedEntry userFrom(LX5AWHandle *handle, u32 position) {
  const LX5AWEngineState *state = handle->pState;
  if (state->pASDB == nullptr || !state->bUserAutoSubstitution || position == AsdbNoPosition) {
    return kNoEntry;
  }
  return userEntry(position);
}

// The list runs through the user entries in storage order, then the database substitutions by
// rising index. Forward begins at the first user entry; backward begins at the highest listed
// index and turns to the last user entry when the database gives none.
ListedEntry firstListed(LX5AWHandle *handle, bool forward) {
  const u8 *buffer = handle->pState->pASDB;
  if (forward) {
    ListedEntry entry = buffer != nullptr
                            ? userFrom(handle, firstUserEntry(buffer, false, AsdbNoPosition))
                            : kNoEntry;
    return entry.found ? entry : ldbFrom(handle, 0, true);
  }
  ListedEntry entry = ldbFrom(handle, (i32)handle->pState->ldb.asHeader.wEntryCount - 1, false);
  if (entry.found || buffer == nullptr) return entry;
  return userFrom(handle, firstUserEntry(buffer, true, AsdbNoPosition));
}

// Steps on from the cursor in the order that firstListed sets. A set pAsdbIterEntry means that the
// last answer was a user entry; otherwise wAsdbIterPos tells which database substitution it was.
ListedEntry nextListed(LX5AWHandle *handle, bool forward) {
  const LX5AWEngineState *state = handle->pState;
  const u8 *buffer = state->pASDB;
  if (state->pAsdbIterEntry != nullptr) {
    // The cursor is a pointer into the buffer, while the walks take offsets from the first byte of
    // the ring, just after the header.
    u32 at = (u32)(state->pAsdbIterEntry - (buffer + AsdbHeaderBytes));
    if (forward) {
      ListedEntry entry = userFrom(handle, userEntryAfter(buffer, at));
      return entry.found ? entry : ldbFrom(handle, 0, true);
    }
    // User entries stand at the front of the list, so going back past the first of them ends the
    // listing without turning to the database.
    return userFrom(handle, firstUserEntry(buffer, true, at));
  }
  // wAsdbIterPos holds the index plus one, which leaves 0 free to mean no cursor. After index 4 it
  // is 5, so last is 4 and the search goes on from 5 forward or from 3 backward.
  i32 last = (i32)state->wAsdbIterPos - 1;
  if (forward) return ldbFrom(handle, last + 1, true);
  ListedEntry entry = ldbFrom(handle, last - 1, false);
  if (entry.found || buffer == nullptr) return entry;
  return userFrom(handle, firstUserEntry(buffer, true, AsdbNoPosition));
}

// The cursor still stands on a user entry holding exactly the shortcut returned last.
bool cursorHolds(LX5AWHandle *handle, const u16 *shortcut, u16 length) {
  const LX5AWEngineState *state = handle->pState;
  const u8 *buffer = state->pASDB;
  if (buffer == nullptr) return false;
  uintptr_t area = (uintptr_t)(buffer + AsdbHeaderBytes);
  uintptr_t cursor = (uintptr_t)state->pAsdbIterEntry;
  // The range is checked on integers before the record is read, and a null cursor fails as well.
  // The comparison with area comes first because the unsigned subtraction would wrap for a smaller
  // cursor.
  if (cursor < area || cursor - area >= _LX5AWASDBAreaSize(buffer)) return false;
  u32 at = (u32)(cursor - area);
  if (_LX5AWASDBRecordType(buffer, at) != AsdbKindEntry || entryLength(buffer, at, 0) != length) {
    return false;
  }
  for (u16 i = 0; i < length; ++i) {
    // LX5AWASDBGetEntry hands out stored units unchanged, so they are compared without case
    // mapping.
    if (_LX5AWASDBEntryUnit(buffer, at, i) != shortcut[i]) return false;
  }
  return true;
}

// The lookups read whichever database is loaded, so the primary language must be the loaded one
// before they start.
LX5STATUS makePrimaryCurrent(LX5AWHandle *handle) {
  return _LX5AWEnsureLanguage(handle, handle->pState->dwPrimaryLdb);
}

// The first checks of the lookups (the handle checked before): 9 for a missing argument,
// 38 with neither an ASDB nor LDB auto-substitution, then the primary language is made
// current. Without an ASDB the database's substitutions all count as switched on, so they
// are searched as they are with one.
LX5STATUS lookupReady(LX5AWHandle *handle, bool argumentsPresent) {
  if (!argumentsPresent) return LX5_ERR_NULL;
  const LX5AWEngineState *state = handle->pState;
  if (state->pASDB == nullptr && !state->bLDBAutoSubstitution) return LX5_ERR_NO_ASDB;
  return makePrimaryCurrent(handle);
}

}  // namespace

// Gives back the length on a match and 0 for none. With exact clear, a unit may also match in its
// other case, by the primary language or, when one is set, the secondary. The user switch is not
// tested here, so a caller that depends on it must test it.
u16 _LX5AWASDBMatchShortcut(LX5AWHandle *handle, u16 *word, u16 length, u8 exact, u8 copy) {
  const LX5AWEngineState *state = handle->pState;
  const u8 *buffer = state->pASDB;
  if (buffer == nullptr || length == 0 || length > AsdbMaxUnits) return 0;
  BucketEntries entries = bucketEntries(handle, length);
  u32 at = 0;
  while (nextOfLength(&entries, length, &at)) {
    u16 i = 0;
    for (; i < length; ++i) {
      u16 stored = _LX5AWASDBEntryUnit(buffer, at, i);
      // The conversion works on a local copy of the unit, so the ring stays unchanged and the word
      // is compared with the converted form.
      if (handle->pConvertSymb != nullptr)
        (void)handle->pConvertSymb(handle->pConvertSymbInfo, &stored);
      if (stored == word[i]) continue;
      if (!exact && (stored == _LX5_SymToOtherLocale(word[i], state->dwPrimaryLdb) ||
                     (secondaryIsSet(state) &&
                      stored == _LX5_SymToOtherLocale(word[i], state->dwSecondaryLdb)))) {
        continue;
      }
      break;
    }
    if (i < length) continue;
    if (copy) {
      // Copies the units as stored, without the conversion used for comparing, so the word takes
      // on the entry's own case.
      for (u16 k = 0; k < length; ++k) word[k] = _LX5AWASDBEntryUnit(buffer, at, k);
    }
    return length;
  }
  return 0;
}

// Reserves a free run of exactly the entry's size, writes the record over it, then brings count,
// free bytes and checksum into line. The checks before the allocation write nothing to the ASDB,
// so a refused call leaves it as it was.
LX5STATUS LX5AWASDBAddEntry(LX5AWHandle *handle, const u16 *shortcut, const u16 *substitution,
                            u16 shortcutLength, u16 substitutionLength) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  LX5AWEngineState *state = handle->pState;
  if (shortcut == nullptr || substitution == nullptr) return LX5_ERR_NULL;
  u8 *buffer = state->pASDB;
  if (buffer == nullptr) return LX5_ERR_NO_ASDB;
  if (!state->bUserAutoSubstitution) return LX5_ERR_FEATURE_OFF;
  if (shortcutLength == 0 || shortcutLength > AsdbMaxUnits || substitutionLength == 0 ||
      substitutionLength > AsdbMaxUnits) {
    return LX5_ERR_PARAM;
  }
  if (_LX5_WordHasInvalidSymb(shortcut, shortcutLength)) return LX5_ERR_INVALID_CHAR;
  for (u16 i = 0; i < substitutionLength; ++i) {
    if (substitution[i] == 0) return LX5_ERR_INVALID_CHAR;
  }

  u16 probe[AsdbMaxUnits];
  // The match takes a writable word, so the const shortcut is copied. With exact 0 a shortcut
  // differing just in case is a duplicate: BTW is refused while btw is stored.
  for (u16 i = 0; i < shortcutLength; ++i) probe[i] = shortcut[i];
  if (_LX5AWASDBMatchShortcut(handle, probe, shortcutLength, 0, 0) != 0) {
    return LX5_ERR_ALREADY_PRESENT;
  }
  // Allocating may move other entries and bucket starts, so ring positions found earlier cannot be
  // used after this call.
  u32 place = _LX5AWASDBAllocate(handle, shortcutLength, substitutionLength);
  if (place == AsdbNoPosition) return LX5_ERR_ASDB_FULL;

  u8 bytes[AsdbEntryHeaderBytes + 4 * AsdbMaxUnits];
  u32 size = AsdbEntryHeaderBytes + 2u * (shortcutLength + substitutionLength);
  bytes[0] = 0x80;
  bytes[1] = 0x00;
  bytes[2] = (u8)shortcutLength;
  bytes[3] = (u8)substitutionLength;
  u32 n = AsdbEntryHeaderBytes;
  for (u16 i = 0; i < shortcutLength; ++i) {
    bytes[n++] = (u8)(shortcut[i] >> 8);
    bytes[n++] = (u8)shortcut[i];
  }
  for (u16 i = 0; i < substitutionLength; ++i) {
    bytes[n++] = (u8)(substitution[i] >> 8);
    bytes[n++] = (u8)substitution[i];
  }
  // The free run's sum has to be taken off before the record is written over it. The checksum is
  // kept modulo 65536, so wrapping in these steps is harmless.
  u16 sum = (u16)(_LX5AWASDBGet16(buffer, AsdbOffChecksum) - _LX5AWASDBRecordSum(buffer, place));
  _LX5AWASDBPutBytes(handle, place, bytes, size);
  for (u32 i = 0; i < size; ++i) sum = (u16)(sum + bytes[i]);
  u16 count = _LX5AWASDBGet16(buffer, AsdbOffEntryCount);
  u16 free = _LX5AWASDBGet16(buffer, AsdbOffFree);
  // The count and free-byte fields are part of the checksum too. For texts of 3 and 10 units, size
  // is 30, so this step lowers the sum by 29.
  sum = (u16)(sum + 1 - size);
  _LX5AWASDBPut16(handle, AsdbOffEntryCount, (u16)(count + 1));
  _LX5AWASDBPut16(handle, AsdbOffFree, (u16)(free - size));
  _LX5AWASDBPut16(handle, AsdbOffChecksum, sum);

  u32 language = loadedLanguage(handle);
  u16 index = 0;
  // If the loaded database has the same shortcut, its substitution is switched off in favour of
  // the user's. Languages loaded later get the same treatment in _LX5AWASDBSetupLdbSubstitutions.
  if (language != 0 && _LX5AWLdbASFindEntry(handle, language, shortcut, shortcutLength, nullptr,
                                            nullptr, &index) == LX5_OK) {
    _LX5AWASDBDisableLdbEntry(handle, language, index);
  }
  return LX5_OK;
}

// User entries are searched first, so they win over a database substitution with the same
// shortcut. A null substitution turns the call into a test of whether the shortcut exists.
LX5STATUS LX5AWASDBFindEntry(LX5AWHandle *handle, const u16 *shortcut, u16 length,
                             u16 *substitution, u16 substitutionCapacity, u16 *substitutionLength) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  status = lookupReady(handle, shortcut != nullptr);
  if (status != LX5_OK) return status;
  LX5AWEngineState *state = handle->pState;
  const u8 *buffer = state->pASDB;
  if (length == 0 || length > AsdbMaxUnits) return LX5_ERR_PARAM;
  // Room for the longest text is demanded whatever the entry's real length, because copyEntryText
  // checks no capacity.
  if (substitution != nullptr && substitutionCapacity < AsdbMaxUnits) return LX5_ERR_OUTPUT_SMALL;

  if (buffer != nullptr && state->bUserAutoSubstitution) {
    u32 at = findUserEntry(handle, shortcut, length, true);
    if (at != AsdbNoPosition) {
      if (substitution != nullptr && substitutionLength != nullptr) {
        copyEntryText(buffer, at, 1, substitution, substitutionLength);
      }
      return LX5_OK;
    }
  }
  if (!state->bLDBAutoSubstitution) return LX5_ERR_NO_MORE_ENTRIES;
  u32 language = loadedLanguage(handle);
  u16 index = 0;
  status = _LX5AWLdbASFindEntry(handle, language, shortcut, length, substitution,
                                substitutionLength, &index);
  if (status != LX5_OK) return status;
  if (_LX5AWASDBLdbEntryEnabled(handle, language, index)) return LX5_OK;
  // The search was given the caller's outputs before the enable bit was known, so they are emptied
  // for a substitution that is switched off.
  if (substitution != nullptr) substitution[0] = 0;
  if (substitutionLength != nullptr) *substitutionLength = 0;
  return LX5_ERR_NO_MORE_ENTRIES;
}

// A user entry is removed by turning its record into a free run; a database substitution is hidden
// by clearing its enable bit. When both have the shortcut, the user entry goes and the database's
// bit stays as it is.
LX5STATUS LX5AWASDBDeleteEntry(LX5AWHandle *handle, const u16 *shortcut, u16 length) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  LX5AWEngineState *state = handle->pState;
  if (shortcut == nullptr) return LX5_ERR_NULL;
  if (length == 0 || length > AsdbMaxUnits) return LX5_ERR_PARAM;
  u8 *buffer = state->pASDB;
  if (buffer == nullptr) return LX5_ERR_NO_ASDB;
  status = makePrimaryCurrent(handle);
  if (status != LX5_OK) return status;
  if (!userKindAvailable(handle) && !ldbKindAvailable(handle)) return LX5_ERR_NO_MORE_ENTRIES;

  u32 at = state->bUserAutoSubstitution ? findUserEntry(handle, shortcut, length, false)
                                        : AsdbNoPosition;
  if (at != AsdbNoPosition) {
    u32 size = _LX5AWASDBRecordSize(buffer, at);
    u16 sum = (u16)(_LX5AWASDBGet16(buffer, AsdbOffChecksum) - _LX5AWASDBRecordSum(buffer, at));
    // The free run takes the record's exact size, so neighbouring records keep their places.
    // Joining it with other free space is left to _LX5AWASDBGatherFree.
    sum = _LX5AWASDBWriteFree(handle, at, size, sum);
    u16 count = _LX5AWASDBGet16(buffer, AsdbOffEntryCount);
    u16 free = _LX5AWASDBGet16(buffer, AsdbOffFree);
    sum = (u16)(sum - 1 + size);
    _LX5AWASDBPut16(handle, AsdbOffEntryCount, (u16)(count - 1));
    _LX5AWASDBPut16(handle, AsdbOffFree, (u16)(free + size));
    _LX5AWASDBPut16(handle, AsdbOffChecksum, sum);
  } else {
    u32 language = loadedLanguage(handle);
    u16 index = 0;
    // A substitution already switched off counts as absent, so deleting the same one twice gives
    // LX5_ERR_NO_MORE_ENTRIES the second time.
    if (!state->bLDBAutoSubstitution ||
        _LX5AWLdbASFindEntry(handle, language, shortcut, length, nullptr, nullptr, &index) !=
            LX5_OK ||
        !_LX5AWASDBLdbEntryEnabled(handle, language, index)) {
      return LX5_ERR_NO_MORE_ENTRIES;
    }
    _LX5AWASDBDisableLdbEntry(handle, language, index);
  }
  (void)_LX5AWRUDBDeleteReorderWord(handle, shortcut, length);
  return LX5_OK;
}

// With an ASDB the total is the user entries plus the enabled count of the language's record: 5
// user entries and a list of 20 with 2 switched off give 23.
LX5STATUS LX5AWASDBGetEntryCount(LX5AWHandle *handle, u16 *count) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  status = lookupReady(handle, count != nullptr);
  if (status != LX5_OK) return status;
  LX5AWEngineState *state = handle->pState;
  const u8 *buffer = state->pASDB;
  u32 total = 0;
  if (buffer != nullptr) {
    if (state->bUserAutoSubstitution) total += _LX5AWASDBGet16(buffer, AsdbOffEntryCount);
    u32 record = _LX5AWASDBFindLanguage(buffer, loadedLanguage(handle));
    if (state->bLDBAutoSubstitution && record != 0 && ldbListUsable(handle)) {
      total += _LX5AWASDBGet16(buffer, record + AsdbRecordEnabled);
    }
  } else if (ldbListUsable(handle)) {
    // lookupReady lets a missing ASDB through only with bLDBAutoSubstitution on, so the switch is
    // not tested again.
    total = state->ldb.asHeader.wEntryCount;
  }
  *count = total <= 0xFFFF ? (u16)total : (u16)0xFFFF;
  return LX5_OK;
}

// The shortcut buffer is input as well as output: the caller passes back the last shortcut to
// continue, or length 0 to start over. One call gives one entry and leaves a cursor for the next.
LX5STATUS LX5AWASDBGetEntry(LX5AWHandle *handle, u16 *shortcut, u16 shortcutCapacity,
                            u16 *shortcutLength, u16 *substitution, u16 substitutionCapacity,
                            u16 *substitutionLength, u8 forward) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (shortcut == nullptr || shortcutLength == nullptr || substitution == nullptr ||
      substitutionLength == nullptr) {
    return LX5_ERR_NULL;
  }
  if (shortcutCapacity < AsdbMaxUnits || substitutionCapacity < AsdbMaxUnits) {
    return LX5_ERR_OUTPUT_SMALL;
  }
  status = lookupReady(handle, true);
  if (status != LX5_OK) return status;
  LX5AWEngineState *state = handle->pState;
  u8 *buffer = state->pASDB;
  if (*shortcutLength > AsdbMaxUnits) return LX5_ERR_PARAM;
  if (!userKindAvailable(handle) && !ldbKindAvailable(handle)) return LX5_ERR_NO_MORE_ENTRIES;

  bool ahead = forward != 0;
  LX5STATUS answer = LX5_OK;
  ListedEntry entry;
  // With neither cursor set there is nothing to step from, so the listing starts over even if a
  // shortcut was passed.
  if (*shortcutLength == 0 || (state->pAsdbIterEntry == nullptr && state->wAsdbIterPos == 0)) {
    entry = firstListed(handle, ahead);
  } else if (state->pAsdbIterEntry != nullptr && !cursorHolds(handle, shortcut, *shortcutLength)) {
    // The first entry is still delivered with this status, so the caller gets usable texts and
    // learns that the listing began again.
    answer = LX5_ERR_CHANGED;
    entry = firstListed(handle, ahead);
  } else {
    entry = nextListed(handle, ahead);
  }

  // Cleared before the outcome is known, so reaching the end or failing to read a substitution
  // leaves no old cursor behind. Just one of the two cursors is set below.
  _LX5AWASDBClearCursor(state);
  if (!entry.found) return LX5_ERR_NO_MORE_ENTRIES;
  if (entry.user) {
    copyEntryText(buffer, entry.position, 0, shortcut, shortcutLength);
    copyEntryText(buffer, entry.position, 1, substitution, substitutionLength);
    state->pAsdbIterEntry = buffer + AsdbHeaderBytes + entry.position;
  } else {
    *shortcutLength = 0;
    *substitutionLength = 0;
    status = _LX5AWLdbASGetEntry(handle, loadedLanguage(handle), entry.index, shortcut,
                                 shortcutLength, substitution, substitutionLength);
    if (status != LX5_OK) return status;
    // Stored plus one, so that index 0 differs from having no cursor.
    state->wAsdbIterPos = (u16)(entry.index + 1);
  }
  return answer;
}
