// The user-dictionary word source: user words, pending user words and reorder words of the
// current languages offered as candidates scored by their frequency.
#include "aw/input_case.h"
#include "aw/sellst_codes.h"
#include "aw/sellst_store.h"
#include "core/lx5_char_services.h"
#include "userdata/rudb_store.h"
#include "userdata/ud_internal.h"

namespace {

// List modes 3 and 4 put confirmed words far above the database's words.
constexpr f32 kModeScoreScale = 1048576.0f;
constexpr f32 kModeScoreBase = 1073741824.0f;
// In list modes 3 and 4, every 64 of frequency adds one kModeScoreScale to the score.
constexpr f32 kFrequencyUnit = 64.0f;

// Fills the candidate of a record; false for a reorder word of another language.
bool buildCandidate(const LX5AWEngineState *state, const u8 *buffer, u32 at, u8 kind,
                    SelLstWord *word, u32 *language) {
  LX5CountedWord none = {};
  _LX5AWInitSelLstWord(&none, word);
  u16 frequency = _LX5AWRUDBGetFrequency(buffer, at);
  u8 primary = (u8)state->dwPrimaryLdb;
  u8 secondary = (u8)state->dwSecondaryLdb;
  if (kind == RudbKindUser) {
    // A frequency above RudbCeiling marks a user word as pending; the source code set from it
    // decides the scoring in list modes 3 and 4.
    bool pending = frequency > RudbCeiling;
    word->bSourceCode = pending ? LX5AWSrcPendingUser : LX5AWSrcUdb;
    word->bUserWord = 1;
    // User words count for both current languages, so the slot is 3, the values 1 and 2 combined,
    // or 1 when there is no secondary language.
    word->bLanguageSlot = secondary != 0 ? 3 : 1;
    *language = state->dwPrimaryLdb;
  } else {
    u8 byte = _LX5AWRUDBLanguageByte(buffer, at);
    // The primary language is tested first, so it wins when both languages have the same byte.
    if (byte == primary) {
      word->bLanguageSlot = 1;
    } else if (secondary != 0 && byte == secondary) {
      word->bLanguageSlot = 2;
    } else {
      return false;
    }
    word->bSourceCode = LX5AWSrcUdb;
    *language = byte;
  }
  u16 length = _LX5AWRUDBWordLength(buffer, at);
  for (u16 i = 0; i < length; ++i) word->info.wUnits[i] = _LX5AWRUDBWordUnit(buffer, at, i);
  word->info.wWordLen = length;
  word->fBaseScore = (f32)frequency;
  word->fMatchScore = 1.0f;
  return true;
}

}  // namespace

LX5STATUS _LX5AWUDBAddCandidates(LX5AWHandle *handle, u8 kindFilter, u16 segmentStart,
                                 u16 segmentLength, u32 option) {
  LX5AWEngineState *state = handle->pState;
  const u8 *buffer = state->pRUDB;
  if (segmentLength == 0 || buffer == nullptr || !state->bUDBEnabled) return LX5_OK;

  u8 region = 0;
  u32 start = 0;
  u32 end = 0;
  _LX5AWRUDBRegion(handle, state->wMinWordLength, 1, &region, &start, &end);
  // Equal ends stand for the whole area; their distance would otherwise make the walk empty.
  u32 span = start == end ? _LX5AWRUDBArea(buffer) : _LX5AWRUDBDistance(buffer, start, end);
  RudbWalk walk = _LX5AWRUDBWalkSpan(buffer, start, span);
  u32 at = 0;
  u8 kind = 0;
  u32 size = 0;
  while (_LX5AWRUDBWalkNext(&walk, &at, &kind, &size)) {
    // Free records are left out even under RudbKindAny, which lets every other kind through.
    if (kind == RudbKindFree || (kindFilter != RudbKindAny && kindFilter != kind)) continue;
    SelLstWord word;
    u32 language = 0;
    if (!buildCandidate(state, buffer, at, kind, &word, &language)) continue;
    LX5AWWordInfo &info = word.info;
    if (kind == RudbKindReorder && state->bDownshiftAllLDBWords) {
      _LX5_WordToLowerLocale(info.wUnits, info.wWordLen, language);
    }
    // A candidate for a segment that does not begin the input is lowered whatever its kind. Both
    // lowerings come before the match, so the match sees the spelling that will be listed.
    if (segmentStart != 0) _LX5_WordToLowerLocale(info.wUnits, info.wWordLen, language);

    bool fits = false;
    // Matching comes before scoring, because the score depends on bEditCount, which buildCandidate
    // does not fill in.
    LX5STATUS status =
        _LX5AWWordMatchInput(handle, &word, segmentStart, (u8)segmentLength, &fits, option);
    if (status != LX5_OK) return status;
    if (!fits) continue;
    if (_LX5AWSelLstModeIs3or4(state)) {
      if (word.bSourceCode == LX5AWSrcPendingUser) {
        // Pending words get the lowest score here, far below the confirmed words' base of
        // 1073741824.
        word.fBaseScore = 1.0f;
      } else {
        // A frequency of 128 gives 2 x 1048576 + 1073741824 = 1075838976. A word matched with
        // edits loses its frequency part and gets the base alone, so it ranks below unedited words
        // with a frequency above 0.
        f32 base = word.bEditCount != 0 ? 0.0f : word.fBaseScore / kFrequencyUnit;
        word.fBaseScore = base * kModeScoreScale + kModeScoreBase;
      }
    }
    (void)_LX5AWSelLstAddWord(handle, &word, segmentLength, option);
  }
  return LX5_OK;
}
