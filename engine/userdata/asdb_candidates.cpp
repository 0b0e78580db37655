// The ASDB word source: the user's shortcuts offered as selection-list candidates that carry
// their substitution, ranked by their place in the ring.
#include "aw/input_case.h"
#include "aw/sellst_codes.h"
#include "aw/sellst_store.h"
#include "userdata/asdb_store.h"
#include "userdata/tap_screen.h"

namespace {

// Base scores far above the database's words, falling with the entry's place in the walk.
constexpr u32 kBaseScoreFloor = 1073741823u;
constexpr f32 kListMode3BaseScore = 1073741824.0f;

}  // namespace

LX5STATUS _LX5AWASDBAddCandidates(LX5AWHandle *handle, u16 inputStart, u16 inputLength,
                                  u32 option) {
  LX5AWEngineState *state = handle->pState;
  const u8 *buffer = state->pASDB;
  if (inputLength == 0 || buffer == nullptr || !state->bASDBEnabled) return LX5_OK;

  u8 bucket = 0;
  u32 start = 0;
  u32 end = 0;
  _LX5AWASDBBucket(handle, state->wMinWordLength, 1, &bucket, &start, &end);
  u32 count = _LX5AWASDBGet16(buffer, AsdbOffEntryCount);
  u8 slot = (state->dwSecondaryLdb & 0xFF) != 0 ? 3 : 1;

  const TapWordScreen screen = _LX5AWTapWordScreenFor(state, inputStart, inputLength);
  AsdbWalk walk = _LX5AWASDBWalkFrom(buffer, start, end);
  u32 at = 0;
  u8 kind = 0;
  u32 size = 0;
  u32 k = 0;
  while (_LX5AWASDBWalkNext(&walk, &at, &kind, &size)) {
    if (kind != AsdbKindEntry) continue;
    u8 header[4];
    _LX5AWASDBReadHeader(buffer, at, header);
    if (header[2] > AsdbMaxUnits || header[3] > AsdbMaxUnits) continue;
    // The entry's place in the walk scores it, refused or not.
    const u32 place = k++;
    if (header[2] < state->wMinWordLength ||
        _LX5AWTapWordScreenRefuses(screen, header[2],
                                   [&](u16 i) { return _LX5AWASDBEntryUnit(buffer, at, i); })) {
      continue;
    }
    LX5CountedWord none = {};
    SelLstWord word;
    _LX5AWInitSelLstWord(&none, &word);
    for (u16 i = 0; i < header[2]; ++i) word.info.wUnits[i] = _LX5AWASDBEntryUnit(buffer, at, i);
    word.info.wWordLen = header[2];
    for (u16 i = 0; i < header[3]; ++i) {
      word.info.wSubstitutionUnits[i] = _LX5AWASDBEntryUnit(buffer, at, header[2] + i);
    }
    word.info.wSubstitutionLen = header[3];
    word.bSourceCode = LX5AWSrcUserAutoSubst;
    word.bLanguageSlot = slot;
    word.fMatchScore = 1.0f;
    word.fBaseScore = (f32)(u32)(count - place + kBaseScoreFloor);

    bool fits = false;
    LX5STATUS status =
        _LX5AWWordMatchInput(handle, &word, inputStart, (u8)inputLength, &fits, option);
    if (status != LX5_OK) return status;
    if (!fits) continue;
    if (_LX5AWSelLstModeIs3or4(state)) word.fBaseScore = kListMode3BaseScore;
    (void)_LX5AWSelLstAddWord(handle, &word, inputLength, option);
  }
  return LX5_OK;
}
