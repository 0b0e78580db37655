// The key search of an input segment: the walk over the words the typed keys allow, each
// hit scored as a plain hit (completions included) or as a tolerant hit within the edits
// the search session allows, and handed to the selection list.
#include "aw/aw_internal.h"

namespace {

const u16 kMaxTapSegment = 32;

}  // namespace

LX5STATUS _LX5AWLdbScoreHit(LX5AWHandle *handle, SelLstWord *word, u16 first, u16 length) {
  u16 indices[LdbMaxStreams];
  if (!_LX5AWLdbHitIndices(handle, word, indices)) return LX5_ERR_PHRASE_INVALID;
  return _LX5AWWordTapMatchOnSets(handle, word, indices, first, length);
}

void _LX5AWLdbTapSearch(LX5AWHandle *handle, u16 first, u16 length, int compoundKind,
                        u8 correction) {
  LX5AWEngineState *state = handle->pState;
  LdbHitSearch search;
  SelLstWord record;
  _LX5AWLdbBeginHitSearch(handle, first, compoundKind, true, &search, &record);
  if (length == 0 || length > kMaxTapSegment) return;
  _LX5AWSearchSessionStart(handle, first, length, correction, 0);

  _LX5AWLdbPrepareAllowedSets(state, first, length, 0);
  _LX5AWLdbStartStreamSearch(handle, record.info.wUnits, &record.info.wWordLen,
                             LX5AWWordCapacity, 0);
  while (!state->ldb.output.bEnd) {
    record.bSourceCode = search.sourceCode;
    if (_LX5AWLdbScoreHit(handle, &record, first, length) == LX5_OK) {
      _LX5AWLdbAddHit(handle, search, record, first, length, compoundKind);
    }
    _LX5AWLdbNextMatch(handle);
  }
  _LX5AWSearchSessionEnd(handle);
}
