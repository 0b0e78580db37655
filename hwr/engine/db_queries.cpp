// Queries a host can make of a static database without a session: its version text,
// whether it serves a category or a language, and whether it holds a symbol.
#include <string.h>

#include "hwr_internal.h"

namespace {

// sizeof counts the closing zero, so the copy below writes 19 bytes; the VarnekVersionTextMin
// check is the only bound on it, and that constant must not drop below 19.
const char kDynamicVersionText[] = "Unknown DB version";

const i32 kCategoryOnlySimplified = 6032;
const i32 kCategoryOnlyTraditional = 6031;

}  // namespace

int varnekCJKDatabaseGetVersion(const void *db, u32 dbSize, char *dst, i32 dstLength) {
  if (db == nullptr) return VARNEK_ERR_NO_STATIC_DB;
  if (dst == nullptr) return VARNEK_ERR_NULL_ARGUMENT;
  if (dstLength < VarnekVersionTextMin) return VARNEK_ERR_BUFFER_SMALL;
  if (isDynamicDatabase(db, dbSize)) {
    memcpy(dst, kDynamicVersionText, sizeof(kDynamicVersionText));
    return VARNEK_OK;
  }
  VarnekBoundDatabase bound;
  int status = parseStaticDatabase(&bound, db, dbSize);
  if (status != VARNEK_OK) return status;
  // The reader found the text's zero byte inside the image.
  const char *text = (const char *)bound.image + bound.sections[HdbVersionStr];
  size_t length = strlen(text);
  // A text longer than dstLength - 1 bytes is cut to leave room for the zero, and the caller still
  // gets VARNEK_OK.
  if (length > (size_t)dstLength - 1) length = (size_t)dstLength - 1;
  memcpy(dst, text, length);
  dst[length] = 0;
  return VARNEK_OK;
}

int databaseHasCategory(const void *db, u32 size, i32 category, i32 *supported) {
  *supported = 0;
  if (isDynamicDatabase(db, size)) return VARNEK_ERR_NOT_SUPPORTED;
  // The kind letter needs only the header, which parsing checks below.
  const i32 language = size >= 1 ? hdbKindLanguage(((const u8 *)db)[0]) : 0;
  // These two categories are first tested against the kind letter, so a mismatch answers VARNEK_OK
  // with 0 before the image is parsed. An empty image counts as language 0 and matches neither.
  if (category == kCategoryOnlySimplified && language != 1) return VARNEK_OK;
  if (category == kCategoryOnlyTraditional && language != 87 && language != 88) return VARNEK_OK;
  // The category must be covered whole: bits 0x6 against a mask of 0x2 leave 0x4 and give 0. A
  // category that addCategoryBits refuses is answered as unsupported, not as an error.
  u32 bits = 0;
  if (addCategoryBits(category, &bits) != VARNEK_OK) return VARNEK_OK;
  VarnekBoundDatabase bound;
  int status = parseStaticDatabase(&bound, db, size);
  if (status != VARNEK_OK) return status;
  *supported = (bits & ~bound.categoryMask) == 0 ? 1 : 0;
  return VARNEK_OK;
}

int varnekCJKDatabaseIsCategorySupported(const void *db, u32 dbSize, i32 category,
                                         i32 *supported) {
  if (db == nullptr) return VARNEK_ERR_NO_STATIC_DB;
  if (supported == nullptr) return VARNEK_ERR_NULL_ARGUMENT;
  return databaseHasCategory(db, dbSize, category, supported);
}

int varnekCJKDatabaseIsLanguageSupported(const void *db, u32 dbSize, i32 language, i32 *mask) {
  if (db == nullptr) return VARNEK_ERR_NO_STATIC_DB;
  if (mask == nullptr) return VARNEK_ERR_NULL_ARGUMENT;
  *mask = 0;
  if (isDynamicDatabase(db, dbSize)) return VARNEK_ERR_NOT_SUPPORTED;
  VarnekBoundDatabase bound;
  int status = parseStaticDatabase(&bound, db, dbSize);
  if (status != VARNEK_OK) return status;

  // These languages are tied to the kind letter: a database of another kind answers VARNEK_OK with
  // an empty mask, while a letter that maps to no language makes the database bad. Other languages
  // are decided by the category mask alone.
  const bool kindBound = language == 1 || language == 16 || language == 18 || language == 87 ||
                         language == 88;
  if (kindBound) {
    const i32 served = hdbKindLanguage(bound.kind);
    if (served == 0) return VARNEK_ERR_BAD_STATIC_DB;
    if (served != language) return VARNEK_OK;
  }
  u32 languageBits;
  if (!languageMask(language, &languageBits)) return VARNEK_OK;
  *mask = (i32)(languageBits & bound.categoryMask);
  return VARNEK_OK;
}

int databaseHasSymbol(const void *db, u32 size, const VarnekCategorySelection *selection,
                      const u16 *symbol, i32 *included) {
  *included = 0;
  if (isDynamicDatabase(db, size)) return VARNEK_ERR_NOT_SUPPORTED;
  VarnekBoundDatabase bound;
  int status = parseStaticDatabase(&bound, db, size);
  if (status != VARNEK_OK) return status;
  // Only a single unit followed by zero can match. symbol[1] is read only after symbol[0] proved
  // nonzero, so an empty string needs just its terminator.
  if (symbol[0] == 0 || symbol[1] != 0) return VARNEK_OK;

  // prototypeCount serves as the not-found mark. The scan stops at the first prototype with this
  // unit, so that one's categories alone decide the answer below.
  u32 found = bound.prototypeCount;
  for (u32 i = 0; i < bound.prototypeCount; ++i) {
    if (hdbPrototypeUnit(&bound, i) == symbol[0]) {
      found = i;
      break;
    }
  }
  if (found == bound.prototypeCount) return VARNEK_OK;
  if (selection == nullptr) {
    *included = 1;
    return VARNEK_OK;
  }
  u32 categoryMask = 0;
  u32 languageBits = 0;
  // The three masks must share a bit: category 0x3 and language 0x6 meet in 0x2, so a prototype of
  // category 0x2 is included and one of 0x4 is not.
  status = buildSessionMasks(selection, &categoryMask, &languageBits);
  if (status != VARNEK_OK) return status;
  *included = (categoryMask & languageBits & hdbPrototypeCategory(&bound, found)) != 0 ? 1 : 0;
  return VARNEK_OK;
}

int varnekCJKDatabaseIncludesSymbol(const void *db, u32 dbSize,
                                    const VarnekCategorySelection *selection, const u16 *symbol,
                                    i32 *included) {
  if (db == nullptr) return VARNEK_ERR_NO_STATIC_DB;
  if (included == nullptr) return VARNEK_ERR_NULL_ARGUMENT;
  if (symbol == nullptr) return VARNEK_ERR_NO_SYMBOL_TEXT;
  return databaseHasSymbol(db, dbSize, selection, symbol, included);
}
