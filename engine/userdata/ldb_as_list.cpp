// The language database's own auto-substitution list, read in place from the loaded image:
// entries by index or shortcut, the shortcut test and the list's candidate source.
#include "aw/input_case.h"
#include "aw/sellst_codes.h"
#include "aw/sellst_store.h"
#include "core/lx5_char_services.h"
#include "userdata/asdb_store.h"
#include "userdata/tap_screen.h"

namespace {

constexpr f32 kBaseScore = 16383.0f;

// Positions are byte offsets into the database image, lengths are in 16-bit units, and next is
// where the following entry starts.
struct ListEntry {
  u32 shortcutAt;
  u16 shortcutLength;
  u32 expansionAt;
  u16 expansionLength;
  u32 next;
};

// Walks the entries of the loaded list: it stops at the entry count, at an entry that would
// start after the end offset, and at one that does not lie wholly inside the image or is
// longer than 64 units on either side (a damaged image).
struct ListWalk {
  LX5AWHandle *handle;
  // Byte offset of the entry to read next.
  u32 position;
  // Entries read so far, so the entry just returned has index - 1 as its number.
  u16 index;
};

ListWalk listStart(LX5AWHandle *handle) {
  return ListWalk{handle, handle->pState->ldb.asHeader.dwFirstEntry, 0};
}

// An entry is a length byte and the shortcut's units, then a length byte and the expansion's
// units. At offset 100 with lengths 3 and 5, the shortcut is at 101, the second length at 107, the
// expansion at 108 and the next entry at 118.
bool listNext(ListWalk *walk, ListEntry *entry) {
  LX5AWHandle *handle = walk->handle;
  const LdbAsHeader &list = handle->pState->ldb.asHeader;
  u32 size = handle->dwLdbSize;
  u32 p = walk->position;
  if (walk->index >= list.wEntryCount || p > list.dwEnd || p >= size) return false;
  u16 n = _LX5AWLdbReadU8(handle, p);
  // The bytes left after the first length must hold the shortcut and the second length byte. The
  // subtraction cannot wrap because p is below size, and passing here gives the same guarantee for
  // the expansion check.
  if (n > AsdbMaxUnits || size - p - 1 < 2u * n + 1) return false;
  u32 expansion = p + 1 + 2u * n;
  u16 m = _LX5AWLdbReadU8(handle, expansion);
  if (m > AsdbMaxUnits || size - expansion - 1 < 2u * m) return false;
  *entry = ListEntry{p + 1, n, expansion + 1, m, expansion + 1 + 2u * m};
  // The walk advances only on success, so a walk that has stopped stays stopped.
  walk->position = entry->next;
  ++walk->index;
  return true;
}

// A number without a high byte is a bare language id and gets the database base added; a full
// database number passes unchanged.
u32 ldbNumberOf(u32 language) {
  return (language & 0xFF00) == 0 ? language + LX5LdbNumberBase : language;
}

// Only the low byte is compared, so bare ids and full database numbers both match.
bool listBelongsTo(const LX5AWEngineState *state, u32 language) {
  const LdbAsHeader &list = state->ldb.asHeader;
  return list.bPresent && list.bLanguage == (u8)language;
}

// The common first steps: 4 for language 0, the status of making it current, 4 when the
// loaded list is missing or another language's.
LX5STATUS makeListCurrent(LX5AWHandle *handle, u32 language) {
  if ((language & 0xFF) == 0) return LX5_ERR_NO_MORE_ENTRIES;
  // Must run before a walk is started, because the walk takes its start and limits from the list
  // loaded at that moment.
  LX5STATUS status = _LX5AWLdbASEnsureLanguage(handle, language);
  if (status != LX5_OK) return status;
  return listBelongsTo(handle->pState, language) ? LX5_OK : LX5_ERR_NO_MORE_ENTRIES;
}

// The callback changes the local copy in place. Its status is ignored, so a unit it leaves alone
// is used as stored.
u16 convertedUnit(LX5AWHandle *handle, u16 unit) {
  if (handle->pConvertSymb != nullptr) (void)handle->pConvertSymb(handle->pConvertSymbInfo, &unit);
  return unit;
}

}  // namespace

LX5STATUS _LX5AWLdbASEnsureLanguage(LX5AWHandle *handle, u32 language) {
  return _LX5AWEnsureLanguage(handle, ldbNumberOf(language));
}

// Does no range check of its own; the entry offsets passed here were already proven to lie inside
// the image by listNext.
LX5STATUS _LX5AWLdbReadUnits(LX5AWHandle *handle, u16 *out, u32 offset, u16 count) {
  for (u16 i = 0; i < count; ++i) out[i] = _LX5AWLdbReadU16(handle, offset + 2u * i);
  return LX5_OK;
}

// Both buffers need room for AsdbMaxUnits units. An index past the last readable entry leaves the
// outputs untouched and still answers LX5_OK, so the caller must preset the lengths to tell the
// two apart.
LX5STATUS _LX5AWLdbASGetEntry(LX5AWHandle *handle, u32 language, u16 index, u16 *shortcut,
                              u16 *shortcutLength, u16 *expansion, u16 *expansionLength) {
  LX5STATUS status = makeListCurrent(handle, language);
  if (status != LX5_OK) return status;
  ListWalk walk = listStart(handle);
  ListEntry entry;
  while (listNext(&walk, &entry)) {
    if (walk.index - 1 != index) continue;
    _LX5AWLdbReadUnits(handle, shortcut, entry.shortcutAt, entry.shortcutLength);
    *shortcutLength = entry.shortcutLength;
    _LX5AWLdbReadUnits(handle, expansion, entry.expansionAt, entry.expansionLength);
    *expansionLength = entry.expansionLength;
    break;
  }
  return LX5_OK;
}

// Counts by walking, so a damaged list gives the entries that can really be read, which may be
// fewer than its header states. It takes whatever list is loaded and switches nothing.
u16 _LX5AWLdbASReadableCount(LX5AWHandle *handle) {
  ListWalk walk = listStart(handle);
  ListEntry entry;
  while (listNext(&walk, &entry)) {
  }
  return walk.index;
}

// Searches the loaded list without checking whose it is, so the right language must be current
// already. Both sides are lower-cased, and the first matching entry wins.
LX5STATUS _LX5AWLdbASFindLoaded(LX5AWHandle *handle, u32 language, const u16 *shortcut, u16 length,
                                u16 *expansion, u16 *expansionLength, u16 *index) {
  ListWalk walk = listStart(handle);
  ListEntry entry;
  while (listNext(&walk, &entry)) {
    if (entry.shortcutLength != length) continue;
    u16 i = 0;
    while (i < length &&
           _LX5_SymToLowerLocale(_LX5AWLdbReadU16(handle, entry.shortcutAt + 2u * i), language) ==
               _LX5_SymToLowerLocale(shortcut[i], language)) {
      ++i;
    }
    if (i < length) continue;
    *index = (u16)(walk.index - 1);
    // The expansion is optional and needs both pointers; the index is written either way.
    if (expansion != nullptr && expansionLength != nullptr) {
      _LX5AWLdbReadUnits(handle, expansion, entry.expansionAt, entry.expansionLength);
      *expansionLength = entry.expansionLength;
    }
    return LX5_OK;
  }
  return LX5_ERR_NO_MORE_ENTRIES;
}

LX5STATUS _LX5AWLdbASFindEntry(LX5AWHandle *handle, u32 language, const u16 *shortcut, u16 length,
                               u16 *expansion, u16 *expansionLength, u16 *index) {
  LX5STATUS status = makeListCurrent(handle, language);
  if (status != LX5_OK) return status;
  return _LX5AWLdbASFindLoaded(handle, language, shortcut, length, expansion, expansionLength,
                               index);
}

// The word is both input and output: with copy set, a match replaces it with the list's spelling.
// The result is the matched length, or 0 for no match.
u16 _LX5AWLdbASMatchShortcut(LX5AWHandle *handle, u32 language, u16 *word, u16 length, u8 exact,
                             u8 copy) {
  const LX5AWEngineState *state = handle->pState;
  if (!state->bLDBAutoSubstitution || !state->bASDBEnabled || length == 0 ||
      length > AsdbMaxUnits) {
    return 0;
  }
  if (makeListCurrent(handle, language) != LX5_OK) return 0;
  ListWalk walk = listStart(handle);
  ListEntry entry;
  while (listNext(&walk, &entry)) {
    if (entry.shortcutLength != length) continue;
    u16 i = 0;
    for (; i < length; ++i) {
      u16 stored = convertedUnit(handle, _LX5AWLdbReadU16(handle, entry.shortcutAt + 2u * i));
      if (stored == word[i]) continue;
      // Case may differ unit by unit unless exact is asked.
      if (!exact && stored == _LX5_SymToOtherLocale(word[i], language)) continue;
      break;
    }
    if (i < length) continue;
    // The comparison used converted units, but the text handed back is the stored one. The lengths
    // are equal, so it fits where the word was.
    if (copy) _LX5AWLdbReadUnits(handle, word, entry.shortcutAt, length);
    return length;
  }
  return 0;
}

// Offers each enabled entry whose shortcut fits the input segment, carrying its expansion along as
// the substitution.
LX5STATUS _LX5AWLdbASAddCandidates(LX5AWHandle *handle, u32 language, u16 segmentStart,
                                   u16 segmentLength, u32 option) {
  LX5AWEngineState *state = handle->pState;
  if (!state->bASDBEnabled) return LX5_ERR_NO_MORE_ENTRIES;
  if (segmentLength == 0) return LX5_OK;
  LX5STATUS status = makeListCurrent(handle, language);
  if (status != LX5_OK) return status;

  u8 slot = 1;
  // Slot 2 is used only when the language is the secondary one and differs from the primary; a
  // language set as both counts as primary.
  if ((state->dwSecondaryLdb & 0xFF) != 0 && (u8)language == (u8)state->dwSecondaryLdb &&
      (u8)language != (u8)state->dwPrimaryLdb) {
    slot = 2;
  }
  // The screen depends only on the segment, so it is built once for the whole walk.
  const TapWordScreen screen = _LX5AWTapWordScreenFor(state, segmentStart, segmentLength);
  ListWalk walk = listStart(handle);
  ListEntry entry;
  while (listNext(&walk, &entry)) {
    if (!_LX5AWASDBLdbEntryEnabled(handle, language, walk.index - 1u)) continue;
    if (entry.shortcutLength < state->wMinWordLength) continue;
    // The entry as matched below: lower case after the segment start.
    auto unitAt = [&](u16 i) {
      const u16 unit = _LX5AWLdbReadU16(handle, entry.shortcutAt + 2u * i);
      return segmentStart != 0 ? _LX5_SymToLowerLocale(unit, language) : unit;
    };
    // Refuses hopeless entries before a word is built. It must see the same units as the matcher,
    // or it could drop an entry that would fit.
    if (_LX5AWTapWordScreenRefuses(screen, entry.shortcutLength, unitAt)) continue;
    LX5CountedWord text = {};
    SelLstWord word;
    _LX5AWInitSelLstWord(&text, &word);
    word.bSourceCode = LX5AWSrcLdbAutoSubst;
    word.fBaseScore = kBaseScore;
    word.fMatchScore = 1.0f;
    word.bLanguageSlot = slot;
    _LX5AWLdbReadUnits(handle, word.info.wUnits, entry.shortcutAt, entry.shortcutLength);
    word.info.wWordLen = entry.shortcutLength;
    _LX5AWLdbReadUnits(handle, word.info.wSubstitutionUnits, entry.expansionAt,
                       entry.expansionLength);
    word.info.wSubstitutionLen = entry.expansionLength;
    // The same lower-casing as in unitAt, so that screen and matcher agree.
    if (segmentStart != 0) _LX5_WordToLowerLocale(word.info.wUnits, word.info.wWordLen, language);

    bool fits = false;
    status = _LX5AWWordMatchInput(handle, &word, segmentStart, (u8)segmentLength, &fits, option);
    // An error ends the walk, but candidates added before it stay in the list.
    if (status != LX5_OK) return status;
    if (!fits) continue;
    // A shortcut reached only through edits keeps a quarter of the score, 4095.75 instead of
    // 16383, and so ranks lower on base score than an unedited one.
    if (word.bEditCount > 0) word.fBaseScore /= 4.0f;
    (void)_LX5AWSelLstAddWord(handle, &word, segmentLength, option);
  }
  return LX5_OK;
}
