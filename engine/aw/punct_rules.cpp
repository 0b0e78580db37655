// Terminating and embedded punctuation per language with the engine-wide custom override,
// and the ConvertSymb pass an integrator may run over the characters of every list word.
#include <string.h>

#include "aw/aw_internal.h"

namespace {

// Picks the punctuation for a language from constant tables, unless the engine state holds a
// custom set, which then applies to every language. Terminating punctuation is resolved in one
// place, _LX5AWTermPunctList, and the count, index, membership and copy calls build on it, so they
// agree on the same list. A zero count or a zero character in the state means no override, which
// is why the setters reject zero and the reset calls simply store it. The conversion pass is
// separate: it runs a callback kept in the handle over a word's units in place.
const u8 kCustomTermPunctCapacity = 16;
// A caller buffer must hold any list, custom lists included.
const u8 kMinTermPunctBuffer = 16;

u8 lowByte(u32 language) { return (u8)(language & 0xFF); }

// Expands to ten initializers rather than an array, so a list can put its own units before or
// after them.
#define LX5_TEN_DEFAULT_PUNCTS \
  0x002E, 0x003F, 0x0021, 0x002C, 0x002D, 0x0027, 0x0022, 0x0040, 0x003A, 0x002F

const u16 kDefaultPuncts[] = {LX5_TEN_DEFAULT_PUNCTS};
const u16 kPuncts13[] = {LX5_TEN_DEFAULT_PUNCTS};
// Ten shared units plus two make 12. The longest built-in list, kPuncts3, has 13, which still fits
// the 16-unit minimum buffer.
const u16 kPunctsInvertedMarks[] = {LX5_TEN_DEFAULT_PUNCTS, 0x00BF, 0x00A1};
const u16 kPuncts3[] = {LX5_TEN_DEFAULT_PUNCTS, 0x00BF, 0x00A1, 0x00B7};
// U+003B and U+037E look alike but are different units, and membership is tested by unit value, so
// both are listed.
const u16 kPuncts8[] = {0x002E, 0x003B, 0x037E, 0x0021, 0x002C, 0x002D,
                        0x0027, 0x0022, 0x0040, 0x003A, 0x002F};
const u16 kPunctsArabic[] = {0x002E, 0x061F, 0x0021, 0x060C, 0x061B,
                             0x0022, 0x0040, 0x003A, 0x002F};
const u16 kPuncts41[] = {0x002E, 0x061F, 0x0021, 0x060C, 0x061B,
                         0x0022, 0x002D, 0x003A, 0x002F, 0x0040};
const u16 kPuncts117[] = {0x002E, 0x061F, 0x003A, 0x060C, 0x0021, 0x061B};
// The order matters: the first unit is also the answer for an index past the end, here a space.
const u16 kPunctsSpaceFirst[] = {0x0020, LX5_TEN_DEFAULT_PUNCTS};
const u16 kPuncts44[] = {0x0020, 0x17D4, 0x17D5, 0x17D6, 0x17D7, 0x002E, 0x17DB};
const u16 kPuncts68[] = {0x1362, 0x1363, 0x003F, 0x0021, 0x002F, 0x1364, 0x1365, 0x1366};
const u16 kPuncts90[] = {0x0589, 0x055E, 0x055D, 0x055B, 0x055C,
                         0x002E, 0x003F, 0x003A, 0x0021, 0x002C};
const u16 kPunctsDanda[] = {LX5_TEN_DEFAULT_PUNCTS, 0x0964, 0x0965};
const u16 kPunctsMyanmar[] = {0x104F, 0x104D};

#undef LX5_TEN_DEFAULT_PUNCTS

struct TermPunctRule {
  const u8 *ids;
  u8 idCount;
  const u16 *units;
  u8 count;
};

const u8 kIds13[] = {13};
const u8 kIdsInvertedMarks[] = {10, 85};
const u8 kIds3[] = {3};
const u8 kIds8[] = {8};
const u8 kIdsArabic[] = {1, 32};
const u8 kIds41[] = {41};
const u8 kIds117[] = {117};
const u8 kIdsSpaceFirst[] = {30, 43};
const u8 kIds44[] = {44};
const u8 kIds68[] = {68};
const u8 kIds90[] = {90};
const u8 kIdsDanda[] = {57, 69, 75, 87, 99, 106, 109, 112, 115, 116, 124, 132, 133};
const u8 kIdsMyanmar[] = {110, 196};

#define LX5_RULE(ids, units) \
  { ids, (u8)(sizeof(ids) / sizeof(ids[0])), units, (u8)(sizeof(units) / sizeof(units[0])) }

// The first rule containing the id wins, so an id belongs in one rule only. Ids found in no rule
// fall back to kDefaultPuncts.
const TermPunctRule kTermPunctRules[] = {
    LX5_RULE(kIds13, kPuncts13),
    LX5_RULE(kIdsInvertedMarks, kPunctsInvertedMarks),
    LX5_RULE(kIds3, kPuncts3),
    LX5_RULE(kIds8, kPuncts8),
    LX5_RULE(kIdsArabic, kPunctsArabic),
    LX5_RULE(kIds41, kPuncts41),
    LX5_RULE(kIds117, kPuncts117),
    LX5_RULE(kIdsSpaceFirst, kPunctsSpaceFirst),
    LX5_RULE(kIds44, kPuncts44),
    LX5_RULE(kIds68, kPuncts68),
    LX5_RULE(kIds90, kPuncts90),
    LX5_RULE(kIdsDanda, kPunctsDanda),
    LX5_RULE(kIdsMyanmar, kPunctsMyanmar),
};

#undef LX5_RULE

// The ids here, in kSpaceJoined and kArmenian do not overlap, so the order of the tests in
// languageEmbeddedPunct does not affect the result.
const u8 kHyphenJoined[] = {3,  8,  12, 21, 22, 24,  33,  35,  39,  45,  52,
                            53, 62, 84, 85, 95, 102, 107, 134, 136, 137, 153};
const u8 kSpaceJoined[] = {30, 43, 44, 68};
const u8 kArmenian = 90;
const u16 kArmenianEmbedded = 0x055E;

bool contains(const u8 *ids, u8 count, u8 id) {
  for (u8 i = 0; i < count; ++i) {
    if (ids[i] == id) return true;
  }
  return false;
}

// Always sets both outputs, and the list is never empty, so callers can read list[0] without a
// test.
void defaultTermPuncts(u8 id, const u16 **list, u8 *count) {
  for (const TermPunctRule &rule : kTermPunctRules) {
    if (contains(rule.ids, rule.idCount, id)) {
      *list = rule.units;
      *count = rule.count;
      return;
    }
  }
  *list = kDefaultPuncts;
  *count = (u8)(sizeof(kDefaultPuncts) / sizeof(kDefaultPuncts[0]));
}

// For example, id 12 gives a hyphen, 30 a space, 90 U+055E, and 9, being in no set, a full stop.
u16 languageEmbeddedPunct(u8 id) {
  if (contains(kHyphenJoined, sizeof(kHyphenJoined), id)) return 0x002D;
  if (contains(kSpaceJoined, sizeof(kSpaceJoined), id)) return 0x0020;
  if (id == kArmenian) return kArmenianEmbedded;
  return 0x002E;
}

// Runs the callback over count units; the first non-zero answer stops the walk.
LX5STATUS convertUnits(LX5AWHandle *handle, u16 *units, u16 count) {
  // Caps the walk at the word capacity, so an oversized length cannot carry it past that many
  // units.
  u16 bounded = count <= LX5AWWordCapacity ? count : LX5AWWordCapacity;
  for (u16 i = 0; i < bounded; ++i) {
    LX5STATUS status = handle->pConvertSymb(handle->pConvertSymbInfo, &units[i]);
    // Units already rewritten stay rewritten; a failure does not restore them.
    if (status != LX5_OK) return status;
  }
  return LX5_OK;
}

}  // namespace

// Reads handle->pState unchecked, so the handle must have been validated first. With a custom set,
// the returned pointer leads into the state itself and its contents change when another set is
// stored.
void _LX5AWTermPunctList(LX5AWHandle *handle, u32 language, const u16 **list, u8 *count) {
  const LX5AWEngineState *state = handle->pState;
  if (state->bCustomTermPunctCount != 0) {
    *list = state->wCustomTermPuncts;
    // Limits the count to 16, so the list stays within the size that LX5AWGetTermPuncts demands of
    // its caller's buffer.
    u8 custom = state->bCustomTermPunctCount;
    *count = custom <= kCustomTermPunctCapacity ? custom : kCustomTermPunctCapacity;
    return;
  }
  defaultTermPuncts(lowByte(language), list, count);
}

u8 _LX5AWTermPunctCount(LX5AWHandle *handle, u32 language) {
  const u16 *list;
  u8 count;
  _LX5AWTermPunctList(handle, language, &list, &count);
  return count;
}

u16 _LX5AWGetTermPunct(LX5AWHandle *handle, u32 language, u32 index) {
  const u16 *list;
  u8 count;
  _LX5AWTermPunctList(handle, language, &list, &count);
  // With a list of 10, index 9 gives the last unit and index 10 the first again, not 0.
  return index < count ? list[index] : list[0];
}

bool _LX5AWIsTermPunct(LX5AWHandle *handle, u32 language, u16 unit) {
  const u16 *list;
  u8 count;
  _LX5AWTermPunctList(handle, language, &list, &count);
  for (u8 i = 0; i < count; ++i) {
    if (list[i] == unit) return true;
  }
  return false;
}

u16 _LX5AWDefaultEmbeddedPunct(LX5AWHandle *handle, u32 language) {
  u16 custom = handle->pState->wCustomEmbeddedPunct;
  return custom != 0 ? custom : languageEmbeddedPunct(lowByte(language));
}

// The lengths stay as they are, since the callback replaces units one for one. If the word itself
// fails, its substitution is left untouched.
LX5STATUS _LX5AWApplyConvertSymb(LX5AWHandle *handle, SelLstWord *word) {
  if (handle->pConvertSymb == nullptr) return LX5_OK;
  LX5STATUS status = convertUnits(handle, word->info.wUnits, word->info.wWordLen);
  if (status != LX5_OK) return status;
  return convertUnits(handle, word->info.wSubstitutionUnits, word->info.wSubstitutionLen);
}

LX5STATUS LX5AWGetTermPuncts(LX5AWHandle *handle, u32 language, u16 *buffer, u8 bufferSize,
                             u8 *count, u8 *isDefault) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (buffer == nullptr || count == nullptr || isDefault == nullptr) return LX5_ERR_NULL;
  // The size counts units, not bytes, and is tested against the fixed minimum: a buffer of 8 is
  // refused even for language 110, whose list has 2.
  if (bufferSize < kMinTermPunctBuffer) return LX5_ERR_OUTPUT_SMALL;
  const u16 *list;
  u8 n;
  _LX5AWTermPunctList(handle, language, &list, &n);
  memcpy(buffer, list, n * sizeof(u16));
  *count = n;
  *isDefault = handle->pState->bCustomTermPunctCount == 0 ? 1 : 0;
  return LX5_OK;
}

LX5STATUS LX5AWSetCustomTermPuncts(LX5AWHandle *handle, const u16 *units, u8 count) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (units == nullptr) return LX5_ERR_NULL;
  if (count == 0 || count > kCustomTermPunctCapacity) return LX5_ERR_BUFFER_SIZE;
  // Every unit is checked before anything is copied, so a rejected set leaves the previous one in
  // force.
  for (u8 i = 0; i < count; ++i) {
    if (units[i] == 0) return LX5_ERR_PARAM;
  }
  LX5AWEngineState *state = handle->pState;
  memcpy(state->wCustomTermPuncts, units, count * sizeof(u16));
  state->bCustomTermPunctCount = count;
  return LX5_OK;
}

LX5STATUS LX5AWSetDefaultTermPuncts(LX5AWHandle *handle) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  // Clearing the count is enough: the old units remain in the state but are not read while it is
  // 0.
  handle->pState->bCustomTermPunctCount = 0;
  return LX5_OK;
}

LX5STATUS LX5AWGetEmbeddedPunct(LX5AWHandle *handle, u32 language, u16 *character, u8 *isDefault) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (character == nullptr || isDefault == nullptr) return LX5_ERR_NULL;
  *character = _LX5AWDefaultEmbeddedPunct(handle, language);
  *isDefault = handle->pState->wCustomEmbeddedPunct == 0 ? 1 : 0;
  return LX5_OK;
}

LX5STATUS LX5AWSetCustomEmbeddedPunct(LX5AWHandle *handle, u16 character) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (character == 0) return LX5_ERR_NULL;
  handle->pState->wCustomEmbeddedPunct = character;
  return LX5_OK;
}

LX5STATUS LX5AWSetDefaultEmbeddedPunct(LX5AWHandle *handle) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  handle->pState->wCustomEmbeddedPunct = 0;
  return LX5_OK;
}

LX5STATUS LX5AWSetConvertSymb(LX5AWHandle *handle, LX5AWConvertSymbCallback callback, void *data) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  // A null callback is accepted and switches conversion off.
  handle->pConvertSymb = callback;
  handle->pConvertSymbInfo = data;
  return LX5_OK;
}
