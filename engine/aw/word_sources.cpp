// The word-source dispatcher of the list build: the user, learned, host, symbol and auto-
// substitution sources, deleted words and GDB of a segment in one search session.
#include "aw/aw_internal.h"
#include "aw/sellst_build.h"
#include "userdata/asdb_sources.h"
#include "userdata/ud_internal.h"

namespace {

const u8 kNoContextLanguage = 17;
const u8 kNoSymbolLanguageA = 17;
const u8 kNoSymbolLanguageB = 18;
const u8 kFirstNoSymbolLanguage = 224;
const u32 kMaxAdded = 255;

// Keeps the low 8 bits of a language value, so 0x0409 gives 0x09; the exclusions below compare
// that byte alone.
u8 lowByte(u32 language) { return (u8)(language & 0xFF); }

i32 insertionCounter(const LX5AWEngineState *state) {
  return state->pActiveHeader->iInsertionCounter;
}

// Refuses 17, 18 and everything from 224 up, so 223 is the highest value that still gets symbol
// candidates.
bool symbolCandidatesAllowed(u8 primary) {
  return primary != kNoSymbolLanguageA && primary != kNoSymbolLanguageB &&
         primary < kFirstNoSymbolLanguage;
}

}  // namespace

// Runs the sources picked by sourceMask in a fixed order. The status s chains them: after one
// fails, the later ones that test s are skipped. The caller never sees that failure, since the
// result is LX5_OK regardless; only *added tells whether the list grew.
LX5STATUS _LX5AWSearchUserDBs(LX5AWHandle *handle, u16 first, u16 length, u8 *added,
                              u32 compoundType, u32 sourceMask, u8 editAllowance) {
  LX5AWEngineState *state = handle->pState;
  const i32 before = insertionCounter(state);
  if (added != nullptr) *added = 0;
  LX5STATUS s = _LX5AWSearchSessionStart(handle, first, length, editAllowance,
                                         state->bBuildSearchFlags);
  const u8 primary = lowByte(state->dwPrimaryLdb);

  if ((sourceMask & LX5AWSourceUserAndLearned) != 0) {
    // A learned model stands in for the context database and the user dictionary.
    const bool dlmActive = state->pDLMImage != nullptr && state->bDLMEnabled;
    // Needs a preceding context word but no typed input, so unlike the user dictionary below it
    // also runs for a segment of length 0.
    if (primary != kNoContextLanguage && state->contextWords[0].wLength != 0 && s == LX5_OK &&
        !dlmActive) {
      s = _LX5AWCDBAddCandidates(handle, first, length, compoundType);
    }
    if (length != 0 && s == LX5_OK && !dlmActive) {
      s = _LX5AWUDBAddCandidates(handle, 0, first, length, compoundType);
    }
    if (s == LX5_OK) s = _LX5AWDLMAddCandidates(handle, first, length, compoundType);
    if (s == LX5_OK) s = _LX5AWMDBAddCandidates(handle, first, length, compoundType);
    if (symbolCandidatesAllowed(primary) && s == LX5_OK) {
      s = _LX5AWAddSymbolCandidates(handle, first, length, compoundType);
    }
  }
  // Substitutions are looked up only for a segment that starts at the first input position.
  if ((sourceMask & LX5AWSourceAutoSubstitutions) != 0 && first == 0) {
    if (length != 0 && state->bUserAutoSubstitution && s == LX5_OK) {
      s = _LX5AWASDBAddCandidates(handle, first, length, compoundType);
    }
    if (length != 0 && state->bLDBAutoSubstitution && s == LX5_OK) {
      s = _LX5AWLdbASAddCandidates(handle, state->dwActiveLanguage, first, length, compoundType);
    }
  }
  // The deleted words and the GDB run whatever became of the sources before them.
  if ((sourceMask & LX5AWSourceDeletedWords) != 0) {
    (void)_LX5AWDLMAddDeletedWords(handle, first, length, compoundType);
  }
  if ((sourceMask & LX5AWSourceGdb) != 0 && length != 0) {
    (void)_LX5AWGDBAddCandidates(handle, first, length, compoundType);
  }

  const i32 after = insertionCounter(state);
  // A counter that was negative or did not grow leaves *added at 0. Growth is capped before
  // narrowing: 300 insertions report 255, where a bare cast to u8 would give 44.
  if (added != nullptr && before >= 0 && after > before) {
    const u32 grown = (u32)(after - before);
    *added = (u8)(grown > kMaxAdded ? kMaxAdded : grown);
  }
  _LX5AWSearchSessionEnd(handle);
  return LX5_OK;
}
