// The check every handwriting session settings record passes before a session uses it:
// databases, selection counts, writing mode, rotation, reference lines and boxes.
#include "hwr_internal.h"

namespace {

bool SubsetGiven(const VarnekSessionSettings *settings) {
  return settings->symbolSubset != nullptr && settings->symbolSubset[0] != 0;
}

int CheckReferenceLines(const VarnekSessionSettings *s) {
  if (s->referenceLineKind > 1) return VARNEK_ERR_REFERENCE_LINES;
  // Wide enough that no pair of i32 lines can overflow.
  int64_t lineHeight;
  if (s->referenceLineKind == 0) {
    if (s->baseline <= s->helpLine) return VARNEK_ERR_REFERENCE_LINES;
    lineHeight = (int64_t)s->baseline - s->helpLine;
  } else {
    if (s->baseline <= s->topLine) return VARNEK_ERR_REFERENCE_LINES;
    lineHeight = ((int64_t)s->baseline - s->topLine) / 2;
  }
  if (s->writingMode == VarnekWritingOnLinesRotated) {
    const int64_t d = (int64_t)s->baseline - s->firstLineBaseline;
    if (d < lineHeight / 2 || d > 3 * lineHeight / 2) return VARNEK_ERR_FIRST_LINE;
  }
  return VARNEK_OK;
}

int CheckBoxes(const VarnekSessionSettings *s) {
  if (s->boxes == nullptr) return VARNEK_ERR_NO_BOXES;
  if (s->boxCount == 0) return VARNEK_ERR_BOX_COUNT_ZERO;
  // The session keeps six boxes; a seventh could not be held, so more are refused.
  if (s->boxCount > VarnekMaxBoxes) return VARNEK_ERR_ARGUMENT_UNSUPPORTED;
  for (u32 i = 0; i < s->boxCount; ++i) {
    if (s->boxes[i].height == 0 || s->boxes[i].width == 0) return VARNEK_ERR_EMPTY_BOX;
  }
  return VARNEK_OK;
}

}  // namespace

bool isDynamicDatabase(const void *db, u32 size) {
  if (db == nullptr || size < 4) return false;
  const u8 *b = (const u8 *)db;
  return hdbU32(b, 0) == HwrDynamicDbMarker;
}

int validateSessionSettings(const VarnekSessionSettings *s) {
  if (s == nullptr) return VARNEK_ERR_NO_SETTINGS;
  if (s->staticDB != nullptr && checkDatabaseHeader(s->staticDB, s->staticDBSize) != VARNEK_OK)
    return VARNEK_ERR_BAD_STATIC_DB;
  // A user allograph database may have been stored and read back by the host: every entry
  // is checked against the block's size before recognition reads one.
  if (s->dynamicDB != nullptr && !dynamicDatabaseFits(s->dynamicDB, s->dynamicDBSize))
    return VARNEK_ERR_BAD_DYNAMIC_DB;
  if (s->staticDB == nullptr && s->dynamicDB == nullptr) return VARNEK_ERR_NO_STATIC_DB;

  const bool subset = SubsetGiven(s);
  const VarnekCategorySelection &sel = s->selection;
  if (!subset && sel.categoryCount == 0) return VARNEK_ERR_NO_CATEGORIES;
  if (sel.categoryCount > VarnekMaxSelectionIds) return VARNEK_ERR_TOO_MANY_CATEGORIES;
  if (!subset && sel.categories == nullptr) return VARNEK_ERR_NO_CATEGORIES;
  if (!subset && sel.languageCount == 0) return VARNEK_ERR_NO_LANGUAGES;
  if (sel.languageCount > VarnekMaxSelectionIds) return VARNEK_ERR_TOO_MANY_LANGUAGES;
  if (!subset && sel.languages == nullptr) return VARNEK_ERR_NO_LANGUAGES;

  if (s->writingMode > VarnekWritingOnLinesRotated) return VARNEK_ERR_WRITING_MODE;
  if (s->maxRotation > 180) return VARNEK_ERR_ROTATION_RANGE;
  if (s->writingMode == VarnekWritingOnLines && s->maxRotation != 0)
    return VARNEK_ERR_ROTATION_MODE_1;
  if (s->writingMode == VarnekWritingOnLinesRotated) {
    if (s->maxRotation == 0) return VARNEK_ERR_ROTATION_MODE_3;
    if (s->reservedModeA != 0 && s->reservedModeB != 2) return VARNEK_ERR_MODE_3_RESERVED;
  }
  const bool onLines =
      s->writingMode == VarnekWritingOnLines || s->writingMode == VarnekWritingOnLinesRotated;
  if (onLines) {
    int status = CheckReferenceLines(s);
    if (status != VARNEK_OK) return status;
  }
  if (s->writingMode == VarnekWritingBoxed) {
    int status = CheckBoxes(s);
    if (status != VARNEK_OK) return status;
  }

  if (s->reservedModeB > 3) return VARNEK_ERR_MODE_B_RANGE;
  if (s->reservedModeA > 2) return VARNEK_ERR_MODE_A_RANGE;
  if (s->reservedModeA != 0) return VARNEK_ERR_MODE_A_SET;
  if (onLines) return VARNEK_ERR_REFERENCE_LINE_MODE;
  if (s->reservedModeB != 0) return VARNEK_ERR_MODE_B_SET;
  return VARNEK_OK;
}
