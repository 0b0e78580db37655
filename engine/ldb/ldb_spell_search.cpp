// The spelling-correction search of an input segment: every word whose first letter the
// input allows and that is long enough is scored by the weighted edit distance of the
// search session's tables, the rows of a shared prefix kept from the word before.
#include "aw/aw_internal.h"

namespace {

const u16 kMaxSpellSegment = 64;

}  // namespace

LX5STATUS _LX5AWLdbSpellScore(LX5AWHandle *handle, SelLstWord *word, u16 first, u16 length) {
  u16 indices[LdbMaxStreams];
  if (!_LX5AWLdbHitIndices(handle, word, indices)) return LX5_ERR_PHRASE_INVALID;
  return _LX5AWWordSpellMatchOnSets(handle, word, indices, first, length);
}

void _LX5AWLdbSpellSearch(LX5AWHandle *handle, u16 first, u16 length, int compoundKind,
                          u8 correction) {
  LX5AWEngineState *state = handle->pState;
  LdbHitSearch search;
  SelLstWord record;
  _LX5AWLdbBeginHitSearch(handle, first, compoundKind, false, &search, &record);
  if (length == 0 || length > kMaxSpellSegment) return;
  // The session is of the spelling-correction kind whatever flags the build left.
  u8 flags = state->bBuildSearchFlags != 0 ? state->bBuildSearchFlags : (u8)LX5AWSearchSpell;
  _LX5AWSearchSessionStart(handle, first, length, correction, flags);

  _LX5AWLdbPrepareAllowedSets(state, first, length, 1);
  _LX5AWLdbStartStreamSearch(handle, record.info.wUnits, &record.info.wWordLen,
                             LX5AWWordCapacity, 1);
  while (!state->ldb.output.bEnd) {
    record.bSourceCode = search.sourceCode;
    if (_LX5AWLdbSpellScore(handle, &record, first, length) == LX5_OK) {
      _LX5AWLdbAddHit(handle, search, record, first, length, compoundKind);
    }
    _LX5AWLdbNextSpellMatch(handle);
  }
  _LX5AWSearchSessionEnd(handle);
}
