// Shifted and multitap characters attached to the key added last, with the merge that puts
// the lower-case form of every attached character into the key's own list.
#include <string.h>

#include "core/lx5_char_services.h"
#include "kdb/lx5_kdb_int.h"

namespace {

// Attaches further character lists to the last key of the page being loaded. An attach call first
// checks the load state and its input, then has the missing lower-case forms merged into the key's
// own list, and only then appends its characters at the end of the page's pool. All these lists
// are pointers into that one pool, so growing the key's own list shifts whatever lies behind it.
// The character set in the record must match the last key's own list on entry, since it decides
// which forms are missing.
enum { kMaxNotedPerList = 100 };

// One merge takes two lists and each may note up to 100 forms, so an array of twice that size
// cannot be overrun.
struct LowerForms {
  u16 units[2 * kMaxNotedPerList];
  u32 count;
};

// Notes the lower-case forms of one list that the set lacks, inserting them into the set.
LX5STATUS NoteLowerForms(LX5KDBInfo *kdb, u32 count, const u16 *characters, LowerForms *noted) {
  const LX5LanguageId locale = kdb->buffer->locale;
  u32 fromList = 0;
  for (u32 i = 0; i < count; ++i) {
    const u16 lower = _LX5_SymToLowerLocale(characters[i], locale);
    // This also skips repeats within the input: when two attached characters share a lower-case
    // form, the first one inserts it and the second finds it here.
    if (_LX5KDB_CharSetContains(kdb, lower)) continue;
    // A key whose characters fill the set has no room for another form either.
    if (fromList == kMaxNotedPerList || !_LX5KDB_CharSetInsert(kdb, lower)) {
      return LX5_ERR_TOO_MANY_PAGE_CHARS;
    }
    noted->units[noted->count++] = lower;
    ++fromList;
  }
  return LX5_OK;
}

// The page must hold at least one key, because a keyCount of 0 would make the unsigned index wrap.
LX5KDBKey &LastKey(LX5KDBInfo *kdb) {
  return kdb->currentPage->keys[kdb->currentPage->keyCount - 1];
}

bool AllValid(u32 count, const u16 *characters) {
  for (u32 i = 0; i < count; ++i) {
    if (!_LX5KDB_IsValidKeyChar(characters[i])) return false;
  }
  return true;
}

// There is no limit check here: the caller must have had the room confirmed through the reserve
// argument of _LX5KDB_MergeLowerForms. The list points straight into the page's pool and owns
// nothing.
void Append(LX5KDBPage *page, u32 count, const u16 *characters, LX5KDBCharList *list) {
  list->count = count;
  list->chars = page->pool + page->poolCount;
  memcpy(list->chars, characters, count * sizeof(u16));
  page->poolCount += count;
}

}  // namespace

// Adds the missing lower-case forms of both lists to the last key's own list. The reserve is the
// number of pool places the caller will append afterwards, counted here so that the whole
// attachment is refused or accepted at once.
LX5STATUS _LX5KDB_MergeLowerForms(LX5KDBInfo *kdb, u32 count, const u16 *characters,
                                  u32 secondCount, const u16 *secondCharacters, u32 reserve) {
  LX5KDBPage *page = kdb->currentPage;
  LowerForms noted;
  noted.count = 0;
  LX5STATUS status = NoteLowerForms(kdb, count, characters, &noted);
  if (status == LX5_OK) status = NoteLowerForms(kdb, secondCount, secondCharacters, &noted);
  // The limits are checked before the key's list changes, so that a refused attachment
  // leaves the key as it was.
  if (status == LX5_OK && (reserve > LX5KDBMaxPageChars - page->poolCount ||
                           noted.count > LX5KDBMaxPageChars - page->poolCount - reserve)) {
    status = LX5_ERR_TOO_MANY_PAGE_CHARS;
  }
  if (status != LX5_OK) {
    // The set may already hold forms noted before the failure, so it is rebuilt from the key's
    // unchanged list.
    _LX5KDB_CharSetOfLastKey(kdb);
    return status;
  }
  if (noted.count == 0) return LX5_OK;
  LX5KDBKey &key = LastKey(kdb);
  // Opens a gap right behind the key's own characters. If they start at place 20 and number 3, end
  // is 23; with 30 places used and 2 forms noted, the 7 units from 23 on move to 25.
  const u32 end = (u32)(key.chars.chars - page->pool) + key.chars.count;
  memmove(page->pool + end + noted.count, page->pool + end,
          (page->poolCount - end) * sizeof(u16));
  memcpy(page->pool + end, noted.units, noted.count * sizeof(u16));
  key.chars.count += noted.count;
  page->poolCount += noted.count;
  LX5KDBCharList *moved[] = {&key.shiftedChars, &key.multitapChars, &key.shiftedMultitapChars};
  // The key's other lists lie behind its own in the pool and have just moved with it, so their
  // pointers must follow. A null pointer marks a list not yet attached.
  for (LX5KDBCharList *list : moved) {
    if (list->chars != nullptr) list->chars += noted.count;
  }
  return LX5_OK;
}

LX5STATUS LX5KDB_Load_AttachShiftedChars(LX5KDBInfo *kdb, u32 count, const u16 *characters) {
  LX5STATUS status = _LX5KDB_CheckLoading(kdb);
  if (status != LX5_OK) return status;
  if (kdb->loadState != 2) return LX5_ERR_LOAD_ORDER;
  if (count == 0) return LX5_OK;
  if (characters == nullptr) return LX5_ERR_PARAM;
  if (!AllValid(count, characters)) return LX5_ERR_INVALID_CHAR;
  LX5KDBKey &key = LastKey(kdb);
  if (key.kind == LX5KDBKindFunction) return LX5_ERR_XML_ATTR_NOT_ALLOWED;
  if (key.shiftedChars.count != 0) return LX5_ERR_LOAD_TWICE;
  // Merging before appending means that a refusal returns with the shifted list still empty, so
  // the key does not count as attached.
  status = _LX5KDB_MergeLowerForms(kdb, count, characters, 0, nullptr, count);
  if (status != LX5_OK) return status;
  Append(kdb->currentPage, count, characters, &key.shiftedChars);
  return LX5_OK;
}

LX5STATUS LX5KDB_Load_AttachMultitapInfo(LX5KDBInfo *kdb, u32 count, const u16 *characters,
                                         u32 shiftedCount, const u16 *shiftedCharacters) {
  LX5STATUS status = _LX5KDB_CheckLoading(kdb);
  if (status != LX5_OK) return status;
  if (kdb->loadState != 2) return LX5_ERR_LOAD_ORDER;
  if (count == 0 && shiftedCount == 0) return LX5_OK;
  // Shifted multitap characters are accepted only together with plain ones; both lists empty is a
  // successful no-op.
  if (count == 0 || characters == nullptr || (shiftedCount != 0 && shiftedCharacters == nullptr)) {
    return LX5_ERR_PARAM;
  }
  if (!AllValid(count, characters) || !AllValid(shiftedCount, shiftedCharacters)) {
    return LX5_ERR_INVALID_CHAR;
  }
  LX5KDBKey &key = LastKey(kdb);
  if (key.kind == LX5KDBKindFunction) return LX5_ERR_XML_ATTR_NOT_ALLOWED;
  if (key.multitapChars.count != 0) return LX5_ERR_LOAD_TWICE;
  // Bounding each count by itself first keeps the sum passed as the reserve from wrapping to a
  // small number that would pass the limit check.
  if (shiftedCount > LX5KDBMaxPageChars || count > LX5KDBMaxPageChars) {
    return LX5_ERR_TOO_MANY_PAGE_CHARS;
  }
  status = _LX5KDB_MergeLowerForms(kdb, count, characters, shiftedCount, shiftedCharacters,
                                   count + shiftedCount);
  if (status != LX5_OK) return status;
  LX5KDBPage *page = kdb->currentPage;
  Append(page, count, characters, &key.multitapChars);
  if (shiftedCount != 0) Append(page, shiftedCount, shiftedCharacters, &key.shiftedMultitapChars);
  return LX5_OK;
}
