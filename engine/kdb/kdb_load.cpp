// The page description calls a load callback makes: page header, Tapmemo setting and keys,
// each key checked against the page's limits and the keys already there, and classified.
#include <string.h>

#include "core/lx5_chars.h"
#include "kdb/lx5_kdb_int.h"

namespace {

// Fills kdb->currentPage from a load callback's calls and refuses input that breaks the page's
// rules. loadState keeps the order: LX5KDB_Load_Reset sets 0, LX5KDB_Load_SetProperties moves it
// to 1, and the first accepted key moves it to 2. The Tapmemo setting is optional and may come at
// any point after the properties. A key is checked, copied to the free end of the page's character
// pool and classified, and only then counted, so a refused key leaves the page's keys as they
// were.
enum {
  kTypeRegional = 0,
  kTypeNonRegional = 1,
  kTypeSymbol = 2,
  kTypeString = 3,
  kTypeFunction = 4,
  kMaxKeyChars = 1021,
  kClassifiedChars = 5,
  kVersionFixed = 15,
};

// This value holds for a page whose callback does not set the Tapmemo properties.
const f32 kDefaultTouchFactor = 0.8f;

bool IsBopomofo(u16 c) { return c >= 0x3105 && c <= 0x312D; }

// Sets kind and regional flag from the key type and its characters; false when the
// characters do not fit the type.
bool Classify(LX5KDBKey *key, u32 type) {
  // Only the first five characters decide the class, so a long tail of further characters cannot
  // change the key's kind.
  const u32 n = key->chars.count < (u32)kClassifiedChars ? key->chars.count : (u32)kClassifiedChars;
  u32 counts[LX5_SYMB_UNASSIGNED + 1] = {};
  bool bopomofo = false;
  for (u32 i = 0; i < n; ++i) {
    const u16 c = key->chars.chars[i];
    ++counts[LX5GetSymbolClass(c)];
    if (IsBopomofo(c)) bopomofo = true;
  }
  u32 dominant = 0;
  for (u32 cls = 1; cls <= LX5_SYMB_UNASSIGNED; ++cls) {
    // On a tie the class with the lower number stays dominant, because only a larger count
    // replaces it.
    if (counts[cls] > counts[dominant]) dominant = cls;
  }
  switch (type) {
    case kTypeRegional: {
      const bool firstIsLetter = LX5GetSymbolClass(key->chars.chars[0]) == LX5_SYMB_LETTER;
      // A leading letter saves a regional key that is mostly digits or punctuation: a, 1, 2 is
      // accepted while 1, 2, a is refused. One Bopomofo character among those counted also lifts
      // the refusal for digits.
      const bool refused =
          dominant == LX5_SYMB_PUNCT || (dominant == LX5_SYMB_DIGIT && !bopomofo);
      if (refused && !firstIsLetter) return false;
      key->kind = LX5KDBKindLetter;
      key->regional = 1;
      return true;
    }
    case kTypeNonRegional:
      // This type is not refused: whatever is neither mostly punctuation nor mostly digits becomes
      // a letter key.
      key->kind = dominant == LX5_SYMB_PUNCT   ? LX5KDBKindPunct
                  : dominant == LX5_SYMB_DIGIT ? LX5KDBKindDigit
                                               : LX5KDBKindLetter;
      key->regional = 0;
      return true;
    case kTypeSymbol:
      if (dominant != LX5_SYMB_PUNCT && dominant != LX5_SYMB_DIGIT && !bopomofo) return false;
      key->kind = LX5KDBKindSymbol;
      key->regional = 0;
      return true;
    case kTypeString:
      key->kind = LX5KDBKindString;
      key->regional = 0;
      return true;
    // Only kTypeFunction gets here, since LX5KDB_Load_AddKey refuses larger type values.
    default:
      key->kind = LX5KDBKindFunction;
      key->regional = 1;
      return true;
  }
}

}  // namespace

bool _LX5KDB_IsValidKeyChar(u16 character) {
  // Codes from 1 to 0x20 pass without the function key test; above that, function key symbols are
  // refused, as they belong to function keys alone.
  return character != 0 && (character <= 0x20 || !LX5IsFunctionKeySymbol(character));
}

LX5STATUS LX5KDB_Load_Reset(LX5KDBInfo *kdb) {
  LX5STATUS status = _LX5KDB_CheckLoading(kdb);
  if (status != LX5_OK) return status;
  LX5KDBPage *page = kdb->currentPage;
  kdb->currentPageCount = 0;
  kdb->loadState = 0;
  page->layoutWidth = 0;
  page->layoutHeight = 0;
  memset(page->version, 0, sizeof(page->version));
  page->version[4] = kVersionFixed;
  page->tapBoxWidth = 0;
  page->tapBoxHeight = 0;
  page->smallestKeyWidth = 0;
  page->smallestKeyHeight = 0;
  page->medianKeyWidth = 0;
  page->medianKeyHeight = 0;
  page->keyCount = 0;
  page->poolCount = 0;
  // The value 2 means not set yet, which is how LX5KDB_Load_SetTapmemo recognises a second call.
  page->tapmemo = 2;
  page->touchFactor = kDefaultTouchFactor;
  return LX5_OK;
}

LX5STATUS LX5KDB_Load_SetProperties(LX5KDBInfo *kdb, u8 versionMajor, u8 versionMinor,
                                    u8 primaryId, u8 secondaryId, u16 layoutWidth,
                                    u16 layoutHeight, u16 pageCount) {
  LX5STATUS status = _LX5KDB_CheckLoading(kdb);
  if (status != LX5_OK) return status;
  // The properties are taken once per reset, because keys are checked against the layout size and
  // a later change could leave them outside it.
  if (kdb->loadState != 0) return LX5_ERR_LOAD_ORDER;
  if (layoutWidth == 0 || layoutHeight == 0) return LX5_ERR_LAYOUT_ZERO;
  if (pageCount == 0) return LX5_ERR_PAGE_COUNT_ZERO;
  LX5KDBPage *page = kdb->currentPage;
  page->version[2] = primaryId;
  page->version[3] = secondaryId;
  page->version[5] = versionMajor;
  page->version[6] = versionMinor;
  page->layoutWidth = layoutWidth;
  page->layoutHeight = layoutHeight;
  page->pageCount = pageCount;
  kdb->loadState = 1;
  return LX5_OK;
}

LX5STATUS LX5KDB_Load_SetTapmemo(LX5KDBInfo *kdb, u8 enabled, f32 touchFactor) {
  LX5STATUS status = _LX5KDB_CheckLoading(kdb);
  if (status != LX5_OK) return status;
  if (kdb->loadState != 1 && kdb->loadState != 2) return LX5_ERR_LOAD_ORDER;
  // Written so that a NaN factor is refused too: the hit boxes are cut by it.
  if (!(touchFactor >= 0.0f && touchFactor <= 1.0f)) return LX5_ERR_PARAM;
  LX5KDBPage *page = kdb->currentPage;
  if (page->tapmemo != 2) return LX5_ERR_LOAD_TWICE;
  page->tapmemo = enabled != 0 ? 1 : 0;
  page->touchFactor = touchFactor;
  return LX5_OK;
}

LX5STATUS LX5KDB_Load_AddKey(LX5KDBInfo *kdb, u16 keyId, u32 keyType, u16 left, u16 top,
                             u16 right, u16 bottom, u32 count, const u16 *characters) {
  LX5STATUS status = _LX5KDB_CheckLoading(kdb);
  if (status != LX5_OK) return status;
  if (kdb->loadState != 1 && kdb->loadState != 2) return LX5_ERR_LOAD_ORDER;
  if (right < left || bottom < top) return LX5_ERR_KEY_BOX_INVERTED;
  if (keyType > kTypeFunction || count == 0 || characters == nullptr ||
      (keyType == kTypeFunction && count > 1)) {
    return LX5_ERR_PARAM;
  }
  if (keyType == kTypeFunction && !LX5IsFunctionKeySymbol(characters[0])) {
    return LX5_ERR_INVALID_CHAR;
  }
  LX5KDBPage *page = kdb->currentPage;
  // Right and bottom edges belong to the key, so in a layout 100 wide the largest right edge is
  // 99.
  if (right >= page->layoutWidth || bottom >= page->layoutHeight) return LX5_ERR_KEY_OUTSIDE;
  if (keyType != kTypeFunction) {
    for (u32 i = 0; i < count; ++i) {
      if (!_LX5KDB_IsValidKeyChar(characters[i])) return LX5_ERR_INVALID_CHAR;
    }
  }
  if (page->keyCount >= LX5KDBMaxKeys) return LX5_ERR_TOO_MANY_KEYS;
  if (count > kMaxKeyChars) return LX5_ERR_TOO_MANY_KEY_CHARS;
  // Comparing with the room left avoids a sum that could overflow; this same check keeps poolCount
  // within the limit, so the subtraction cannot wrap.
  if (count > LX5KDBMaxPageChars - page->poolCount) return LX5_ERR_TOO_MANY_PAGE_CHARS;
  // The automatic id is the key's index and can meet one given explicitly: if the first key was
  // given id 1, a second key without an id also gets 1 and is refused below.
  if (keyId == LX5KDBNoKeyId) keyId = (u16)page->keyCount;
  const LX5KDBBox box = {left, top, right, bottom};
  for (u32 i = 0; i < page->keyCount; ++i) {
    if (page->keys[i].keyId == keyId) return LX5_ERR_KEY_ID_USED;
  }
  for (u32 i = 0; i < page->keyCount; ++i) {
    if (_LX5KDB_BoxesMeet(page->keys[i].box, box)) return LX5_ERR_KEYS_OVERLAP;
  }
  _LX5KDB_CharSetClear(kdb);
  for (u32 i = 0; i < count; ++i) {
    if (_LX5KDB_CharSetContains(kdb, characters[i])) {
      // Attachments still go to the last key, so the set goes back to its characters.
      _LX5KDB_CharSetOfLastKey(kdb);
      return LX5_ERR_KEY_CHAR_TWICE;
    }
    _LX5KDB_CharSetInsert(kdb, characters[i]);
  }
  LX5KDBKey key = {};
  key.keyId = keyId;
  key.box = box;
  // The halves are rounded down: edges 10 and 19 give a centre of 14.
  key.centreX = ((u32)left + right) / 2;
  key.centreY = ((u32)top + bottom) / 2;
  key.chars.count = count;
  key.chars.chars = page->pool + page->poolCount;
  memcpy(key.chars.chars, characters, count * sizeof(u16));
  if (!Classify(&key, keyType)) {
    // The set already holds the refused key's characters, so it is rebuilt from the last key that
    // was accepted.
    _LX5KDB_CharSetOfLastKey(kdb);
    return LX5_ERR_KEY_TYPE_CHARS;
  }
  // Raising the two counts is what makes the key part of the page; until then its characters lie
  // in unclaimed pool space that the next key overwrites.
  page->poolCount += count;
  page->keys[page->keyCount++] = key;
  kdb->loadState = 2;
  return LX5_OK;
}
