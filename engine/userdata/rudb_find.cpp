// Looking words up in the RUDB: the record of a word in its length region (with either case
// of each unit and the accepted languages of reorder words), the bump of a word found, and
// the merge of imported frequencies.
#include "core/lx5_char_services.h"
#include "userdata/rudb_store.h"

namespace {

// A language choice that accepts reorder words of every language.
constexpr u8 kAnyLanguage = 0xFF;

bool languageAccepted(const LX5AWEngineState *state, u8 choice, u8 language) {
  if (choice == kAnyLanguage) return true;
  u8 primary = (u8)state->dwPrimaryLdb;
  u8 secondary = (u8)state->dwSecondaryLdb;
  switch (choice) {
    case 1:
      return language == primary;
    case 2:
      return secondary != 0 && language == secondary;
    case 3:
      return language == primary || (secondary != 0 && language == secondary);
    default:
      return language == 0;
  }
}

bool unitsMatch(const u8 *buffer, u32 record, const u16 *word, const u16 *other, u16 length) {
  for (u16 i = 0; i < length; ++i) {
    u16 stored = _LX5AWRUDBWordUnit(buffer, record, i);
    if (stored != word[i] && stored != other[i]) return false;
  }
  return true;
}

}  // namespace

u32 _LX5AWRUDBFindRecord(LX5AWHandle *handle, const u16 *word, u16 length, u8 choice, u8 kind,
                         u8 exact, bool ignoreSwitch) {
  const LX5AWEngineState *state = handle->pState;
  const u8 *buffer = state->pRUDB;
  if (buffer == nullptr || word == nullptr || (!ignoreSwitch && !state->bUDBEnabled)) {
    return RudbNoPosition;
  }
  if ((kind == RudbKindReorder && _LX5AWRUDBGetField(buffer, RudbOffReorderCount) == 0) ||
      (kind == RudbKindUser && _LX5AWRUDBGetField(buffer, RudbOffUserCount) == 0) ||
      length < RudbMinLength || length > RudbMaxUserLength) {
    return RudbNoPosition;
  }
  u16 other[RudbMaxUserLength];
  for (u16 i = 0; i < length; ++i) other[i] = exact ? word[i] : _LX5_SymToOtherLocale(word[i], 0);

  RudbWalk walk = _LX5AWRUDBWalkRegion(handle, length);
  u32 at = 0;
  u8 recordKind = 0;
  u32 size = 0;
  while (_LX5AWRUDBWalkNext(&walk, &at, &recordKind, &size)) {
    if (recordKind == RudbKindFree || (kind != RudbKindAny && kind != recordKind)) continue;
    if (_LX5AWRUDBWordLength(buffer, at) != length) continue;
    if (!unitsMatch(buffer, at, word, other, length)) continue;
    if (recordKind == RudbKindReorder &&
        !languageAccepted(state, choice, _LX5AWRUDBLanguageByte(buffer, at))) {
      continue;
    }
    return at;
  }
  return RudbNoPosition;
}

u16 _LX5AWRUDBFindWord(LX5AWHandle *handle, const u16 *units, u16 length, u8 choice, u8 kind,
                       u8 bump, u8 exact) {
  u32 at = _LX5AWRUDBFindRecord(handle, units, length, choice, kind, exact, false);
  if (at == RudbNoPosition) return 0;
  if (bump) _LX5AWRUDBSetFrequency(handle, at, 0);
  return length;
}

// An import finds its word whether or not the user dictionary is switched on, so that the
// add that follows a miss never stores it twice.
u16 _LX5AWRUDBMergeUserWord(LX5AWHandle *handle, const u16 *word, u16 length, u16 frequency) {
  u32 at = _LX5AWRUDBFindRecord(handle, word, length, 0, RudbKindUser, 1, true);
  if (at == RudbNoPosition) return 0;
  u16 existing = _LX5AWRUDBGetFrequency(handle->pState->pRUDB, at);
  bool replace = existing > RudbCeiling ? !(frequency > RudbCeiling && frequency < existing)
                                        : frequency <= RudbCeiling && frequency >= existing;
  if (replace && frequency != existing) _LX5AWRUDBSetFrequency(handle, at, frequency);
  return length;
}

u16 _LX5AWRUDBRaiseReorderWord(LX5AWHandle *handle, const SelLstWord *word, u16 frequency) {
  u16 length = word->info.wWordLen;
  u32 at = _LX5AWRUDBFindRecord(handle, word->info.wUnits, length, kAnyLanguage, RudbKindReorder, 1,
                                true);
  if (at == RudbNoPosition) return 0;
  if (_LX5AWRUDBGetFrequency(handle->pState->pRUDB, at) < frequency) {
    _LX5AWRUDBSetFrequency(handle, at, frequency);
  }
  return length;
}
