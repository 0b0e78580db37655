// The language pair of the engine: choosing it (secondary first, primary last), reading it
// back, and the active language.
#include "aw/aw_internal.h"
#include "core/lx5_symb_int.h"
#include "ldb/ldb_internal.h"

namespace {

// Stores the language pair in the engine state as two LDB numbers, a low byte of zero meaning no
// secondary. Setting a pair activates the languages and copies the number found in
// dwLdbNumberLoading after each activation; the getters read the stored numbers back. Which
// language is active depends on secondaryLangCurrent in the symbol info, which setting a pair
// clears, so a new pair starts in its primary.
const u8 kNoSecondaryMarker = 0xFF;

u8 lowByte(u32 language) { return (u8)(language & 0xFF); }

bool secondaryIsSet(u32 secondary) { return secondary != 0 && lowByte(secondary) != 0; }

}  // namespace

LX5STATUS LX5AWLdbSetLanguage(LX5AWHandle *handle, u32 primary, u32 secondary) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (lowByte(primary) == 0 && lowByte(secondary) != 0) return LX5_ERR_NO_PRIMARY;
  if (secondary != 0 && secondary == primary && lowByte(primary) != 0) {
    return LX5_ERR_SAME_LANGUAGE;
  }

  LX5AWEngineState *state = handle->pState;
  _LX5MarkContextChanged(state->pSymbInfo);
  state->pSymbInfo->secondaryLangCurrent = 0;

  u32 previousSecondary = state->dwSecondaryLdb;
  // Low byte 0xFF counts as no secondary, just like 0: 0x1FF stores 0, while 0x109 is activated.
  if (secondary != 0 && lowByte(secondary) != 0 && lowByte(secondary) != kNoSecondaryMarker) {
    status = _LX5AWLdbActivate(handle, secondary);
    if (status != LX5_OK) return status;
    // Taken now, because the primary's number is read from the same field after the next
    // activation.
    state->dwSecondaryLdb = state->dwLdbNumberLoading;
  } else {
    state->dwSecondaryLdb = 0;
  }

  status = _LX5AWLdbActivate(handle, primary);
  if (status != LX5_OK) {
    // A pair is taken whole or not at all: a refused primary keeps the old secondary.
    state->dwSecondaryLdb = previousSecondary;
    return status;
  }
  state->dwPrimaryLdb = state->dwLdbNumberLoading;
  state->dwCurrentLanguage = state->dwPrimaryLdb;
  state->dwPreviousLanguage = state->dwCurrentLanguage;
  return LX5_OK;
}

LX5STATUS LX5AWLdbGetLanguage(LX5AWHandle *handle, u32 *primary, u32 *secondary) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  const LX5AWEngineState *state = handle->pState;
  if (primary == nullptr) return LX5_ERR_NULL;
  bool hasSecondary = secondaryIsSet(state->dwSecondaryLdb);
  // The secondary pointer may be null only while no secondary is set; otherwise the call fails
  // before writing either output.
  if (hasSecondary && secondary == nullptr) return LX5_ERR_NULL;
  *primary = state->dwPrimaryLdb;
  if (secondary != nullptr) *secondary = hasSecondary ? state->dwSecondaryLdb : 0;
  return LX5_OK;
}

LX5STATUS LX5AWLdbGetActiveLanguage(LX5AWHandle *handle, u32 *language) {
  if (language != nullptr) *language = 0;
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (language == nullptr) return LX5_ERR_NULL;
  LX5AWEngineState *state = handle->pState;
  bool hasSecondary = secondaryIsSet(state->dwSecondaryLdb);
  // This query also writes: a flag left over from a removed secondary or disabled switching is
  // cleared before it can select the secondary below.
  if (!state->bActiveLanguageSwitch || !hasSecondary) state->pSymbInfo->secondaryLangCurrent = 0;
  *language = hasSecondary && state->pSymbInfo->secondaryLangCurrent ? state->dwSecondaryLdb
                                                                     : state->dwPrimaryLdb;
  return LX5_OK;
}
