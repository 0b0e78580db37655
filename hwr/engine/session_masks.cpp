// The session category mask and the symbol-subset bitmap that a session keeps for its
// settings: which categories may be recognised and which prototypes a subset allows.
#include <string.h>

#include "hwr_internal.h"

namespace {

bool SubsetGiven(const u16 *subset) { return subset != nullptr && subset[0] != 0; }

// The symbols of a subset, each ended by a zero unit, the list by an empty symbol.
const u16 *NextSymbol(const u16 *symbol) {
  while (*symbol != 0) ++symbol;
  return symbol + 1;
}

u32 CountSingleUnitSymbols(const u16 *subset) {
  u32 count = 0;
  for (const u16 *symbol = subset; symbol[0] != 0; symbol = NextSymbol(symbol)) {
    if (symbol[1] == 0) ++count;
  }
  return count;
}

}  // namespace

bool subsetHasSingleSymbol(const u16 *subset, u16 unit) {
  if (!SubsetGiven(subset)) return false;
  for (const u16 *symbol = subset; symbol[0] != 0; symbol = NextSymbol(symbol)) {
    if (symbol[0] == unit && symbol[1] == 0) return true;
  }
  return false;
}

int setupSessionMasks(VarnekRecognizerState *state, const VarnekSessionSettings *settings) {
  if (state == nullptr) return VARNEK_ERR_SESSION_NULL;
  if (state->self != state) return VARNEK_ERR_NO_SESSION;

  state->subsetEntries = 0;
  const u16 *subset = settings->symbolSubset;
  if (SubsetGiven(subset)) {
    state->subsetEntries = (i32)CountSingleUnitSymbols(subset);
    if (state->subsetEntries == 0) return VARNEK_ERR_SUBSET_EMPTY;
  }

  u32 categoryMask = 0;
  u32 languageMask = 0;
  int status = buildSessionMasks(&settings->selection, &categoryMask, &languageMask);
  if (status != VARNEK_OK) {
    // A subset of single symbols may stand instead of categories and languages.
    const bool subsetStands = state->subsetEntries > 0 && (status == VARNEK_ERR_NO_CATEGORIES ||
                                                           status == VARNEK_ERR_NO_LANGUAGES);
    if (!subsetStands) return status;
    categoryMask = 0;
    languageMask = 0;
  }
  if ((categoryMask & ~state->db.categoryMask) != 0) return VARNEK_ERR_CATEGORY_UNUSABLE;
  state->sessionCategoryMask = categoryMask & languageMask;
  if (settings->staticDB == nullptr || state->subsetEntries == 0) return VARNEK_OK;

  // One bit per prototype whose character is a single symbol of the subset; the bitmap
  // covers the first 63,200 prototypes and no index beyond the last one.
  memset(state->subsetBitmap, 0, sizeof(state->subsetBitmap));
  const VarnekBoundDatabase *db = &state->db;
  u32 prototypes = db->unicodesInDb == 0 ? 0 : db->prototypeCount;
  if (prototypes > HwrSubsetPrototypes) prototypes = HwrSubsetPrototypes;
  bool anySet = false;
  for (u32 i = 0; i < prototypes; ++i) {
    if (subsetHasSingleSymbol(subset, hdbPrototypeUnit(db, i))) {
      state->subsetBitmap[i / 8] |= (u8)(1u << (i % 8));
      anySet = true;
    }
  }
  return anySet ? VARNEK_OK : VARNEK_ERR_SUBSET_EMPTY;
}
