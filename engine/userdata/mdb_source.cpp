// Outside word sources (MDB): registering the host's word callback, offering the words it
// delivers as candidates ranked by their place in its walk, and looking a word up in them.
#include "aw/aw_internal.h"
#include "aw/input_case.h"
#include "aw/sellst_codes.h"
#include "core/lx5_char_services.h"
#include "userdata/ud_internal.h"

namespace {

constexpr u16 kMaxLength = 64;
constexpr u8 kBoostedSourceCode = 6;
// Base scores fall from 2^30 with the cursor; worked in double so that neighbouring cursors
// keep their order until the score is stored.
constexpr f64 kScoreCeiling = 1073741824.0;
// A host that never ends its walk is stopped after this many words.
constexpr u32 kMaxDeliveries = 65536;

bool sourceReady(const LX5AWHandle *handle) {
  return handle->pMDBCallback != nullptr && (handle->wMDBFlags & 1) != 0 &&
         handle->pState->bMDBEnabled;
}

f32 baseScore(u32 cursor, u8 sourceCode) {
  f64 score = (f64)cursor < kScoreCeiling ? kScoreCeiling - (f64)cursor : 1.0;
  if (sourceCode == kBoostedSourceCode) score *= 10.0;
  if (sourceCode == LX5AWSrcMdb) {
    score /= 10.0;
    if (score < 1.0) score = 1.0;
  }
  return (f32)score;
}

}  // namespace

LX5STATUS LX5AWRegisterMDB(LX5AWHandle *handle, LX5AWMDBCallback callback) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (callback == nullptr) return LX5_ERR_NULL;
  handle->pMDBCallback = callback;
  handle->wMDBFlags = 1;
  handle->pState->bMDBEnabled = 1;
  return LX5_OK;
}

LX5STATUS LX5AWUnregisterMDB(LX5AWHandle *handle) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  handle->pMDBCallback = nullptr;
  handle->wMDBFlags = 0;
  handle->pState->bMDBEnabled = 0;
  return LX5_OK;
}

LX5STATUS _LX5AWMDBAddCandidates(LX5AWHandle *handle, u16 segmentStart, u16 segmentLength,
                                 u32 option) {
  if (segmentLength == 0 || !sourceReady(handle)) return LX5_OK;
  LX5AWEngineState *state = handle->pState;
  u32 cursor = 0;
  for (u32 delivered = 0; delivered < kMaxDeliveries; ++delivered) {
    LX5CountedWord none = {};
    SelLstWord word;
    _LX5AWInitSelLstWord(&none, &word);
    state->bMDBSourceCode = LX5AWSrcMdb;
    u16 length = 0;
    if (handle->pMDBCallback(handle, LX5AWMDBRequestLengthRange, state->wMinWordLength, kMaxLength,
                             word.info.wUnits, &length, &cursor) != LX5_OK) {
      return LX5_OK;
    }
    // A length beyond the word's room is not taken on trust.
    if (length < state->wMinWordLength || length == 0 || length > kMaxLength) continue;
    word.info.wWordLen = length;
    word.bSourceCode = state->bMDBSourceCode;
    word.fBaseScore = baseScore(cursor, state->bMDBSourceCode);
    word.fMatchScore = 1.0f;
    word.bLanguageSlot = (state->dwSecondaryLdb & 0xFF) != 0 ? 3 : 1;
    if (segmentStart != 0) {
      _LX5_WordToLowerLocale(word.info.wUnits, length, state->dwActiveLanguage);
    }
    LX5STATUS status =
        _LX5AWSelLstCheckAndAddWord(handle, &word, segmentStart, (u8)segmentLength, option);
    if (status != LX5_OK) return status;
  }
  return LX5_OK;
}

LX5STATUS _LX5AWMDBFindWord(LX5AWHandle *handle, const u16 *units, u16 count, u8 exact) {
  if (!sourceReady(handle) || units == nullptr || count == 0 || count > kMaxLength) {
    return LX5_ERR_NO_MORE_ENTRIES;
  }
  u16 other[kMaxLength];
  for (u16 i = 0; i < count; ++i) other[i] = exact ? units[i] : _LX5_SymToOtherLocale(units[i], 0);
  u32 cursor = 0;
  for (u32 delivered = 0; delivered < kMaxDeliveries; ++delivered) {
    u16 word[kMaxLength];
    u16 length = 0;
    handle->pState->bMDBSourceCode = LX5AWSrcMdb;
    if (handle->pMDBCallback(handle, LX5AWMDBRequestLengthRange, count, kMaxLength, word, &length,
                             &cursor) != LX5_OK) {
      return LX5_ERR_NO_MORE_ENTRIES;
    }
    if (length != count) continue;
    bool same = true;
    for (u16 i = 0; i < count && same; ++i) same = word[i] == units[i] || word[i] == other[i];
    if (same) return LX5_FOUND;
  }
  return LX5_ERR_NO_MORE_ENTRIES;
}
