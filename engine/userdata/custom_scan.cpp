// Scanning a text for custom words: the next word that no word source knows, and the walk
// over a range that stores such words as pending user words and teaches them to the DLM.
#include "core/lx5_char_services.h"
#include "core/lx5_text_classify.h"
#include "userdata/asdb_sources.h"
#include "userdata/rudb_store.h"
#include "userdata/text_scan.h"
#include "userdata/ud_internal.h"

namespace {

constexpr u16 kWordRoom = 64;
constexpr u16 kLookBehind = 128;

bool inDatabase(LX5AWHandle *handle, u32 language, SelLstWord *word) {
  u8 exact = 0;
  u8 lower = 0;
  return _LX5AWLdbFindWordRecord(handle, language, 1, word, &exact, &lower, 0) == LX5_FOUND;
}

// The known-word test: a database of a current language, the host's word lists, the user
// dictionary (any case), the learned model, or a listed prefix.
bool isKnown(LX5AWHandle *handle, SelLstWord *word, u8 checkMDB, u8 allowPrefixes) {
  const LX5AWEngineState *state = handle->pState;
  const u16 *units = word->info.wUnits;
  u16 length = word->info.wWordLen;
  if (inDatabase(handle, state->dwPrimaryLdb, word)) return true;
  if (state->dwSecondaryLdb != 0 && inDatabase(handle, state->dwSecondaryLdb, word)) return true;
  if (checkMDB && _LX5AWMDBFindWord(handle, units, length, 0) == LX5_FOUND) return true;
  if (_LX5AWRUDBFindWord(handle, units, length, 0, RudbKindAny, 0, 0) != 0) return true;
  if (_LX5AWDLMContainsWord(handle, units, length, 1, 0) == 1) return true;
  return !allowPrefixes && _LX5_HasListedPrefix(units, length);
}

// Whether the collected word is new: known as it stands, or once its surrounding
// punctuation is stripped (a word of fewer than 2 units left is not offered).
bool isNewWord(LX5AWHandle *handle, SelLstWord *word, u8 checkMDB, u8 allowPrefixes) {
  if (isKnown(handle, word, checkMDB, allowPrefixes)) return false;
  if (_LX5AWWordStripPunct(word) != LX5_OK) return true;
  return word->info.wWordLen >= RudbMinLength && !isKnown(handle, word, checkMDB, allowPrefixes);
}

// A new word takes the stored form of an auto-substitution shortcut it equals.
void takeShortcutForm(LX5AWHandle *handle, LX5AWWordInfo *info) {
  const LX5AWEngineState *state = handle->pState;
  if (_LX5AWASDBMatchShortcut(handle, info->wUnits, info->wWordLen, 0, 1) != 0) return;
  if (_LX5AWLdbASMatchShortcut(handle, state->dwPrimaryLdb, info->wUnits, info->wWordLen, 0, 1) !=
      0) {
    return;
  }
  if (state->dwSecondaryLdb != 0) {
    (void)_LX5AWLdbASMatchShortcut(handle, state->dwSecondaryLdb, info->wUnits, info->wWordLen, 0,
                                   1);
  }
}

}  // namespace

LX5STATUS LX5AWScanBufForNextCustomWord(LX5AWHandle *handle, const u16 **position, u16 *remaining,
                                        u16 *word, u16 capacity, u16 *length, u8 checkMDB,
                                        u8 allowListedPrefixes) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (position == nullptr || remaining == nullptr || word == nullptr || length == nullptr) {
    return LX5_ERR_NULL;
  }
  if (*remaining == 0) return LX5_ERR_PARAM;
  const LX5AWEngineState *state = handle->pState;
  if (state->pRUDB == nullptr && state->pDLMImage == nullptr) return LX5_ERR_NO_UDB;
  if (capacity < kWordRoom) return LX5_ERR_OUTPUT_SMALL;
  if (*position == nullptr) return LX5_ERR_NULL;

  const u16 *text = *position;
  const u32 count = *remaining;
  LX5CountedWord none = {};
  SelLstWord collected;
  _LX5AWInitSelLstWord(&none, &collected);
  LX5AWWordInfo &info = collected.info;
  bool overflow = false;
  for (u32 i = 0; i < count; ++i) {
    u16 unit = text[i];
    bool separator = _LX5AWIsTextSeparator(unit);
    if (!separator) {
      if (info.wWordLen < kWordRoom) {
        info.wUnits[info.wWordLen++] = unit;
      } else {
        overflow = true;
      }
      // A word that ends the text is examined like any other.
      if (i + 1 < count) continue;
    }
    if (!overflow && info.wWordLen >= RudbMinLength &&
        isNewWord(handle, &collected, checkMDB, allowListedPrefixes)) {
      takeShortcutForm(handle, &info);
      for (u16 k = 0; k < info.wWordLen; ++k) word[k] = info.wUnits[k];
      *length = info.wWordLen;
      *position = text + i;
      *remaining = (u16)(count - i);
      return LX5_OK;
    }
    _LX5AWInitSelLstWord(&none, &collected);
    overflow = false;
  }
  *position = text + count;
  *remaining = 0;
  return LX5_ERR_NO_MORE_ENTRIES;
}

LX5STATUS LX5AWScanBufForCustomWords(LX5AWHandle *handle, const u16 *text, u16 textLength,
                                     u16 start, u16 end, u8 checkMDB, u8 allowListedPrefixes) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (text == nullptr) return LX5_ERR_NULL;
  if (textLength == 0 || start >= textLength || end < start) return LX5_ERR_PARAM;
  const LX5AWEngineState *state = handle->pState;
  if (state->pRUDB == nullptr && state->pDLMImage == nullptr) return LX5_ERR_NO_UDB_OR_DLM;

  // Scanning from before start lets a word running into it be seen whole.
  u16 first = start >= kLookBehind ? (u16)(start - kLookBehind) : 0;
  const u16 *position = text + first;
  u16 remaining = (u16)(textLength - first);
  LX5STATUS result = LX5_OK;
  while (remaining != 0) {
    u16 word[kWordRoom];
    u16 length = 0;
    if (LX5AWScanBufForNextCustomWord(handle, &position, &remaining, word, kWordRoom, &length,
                                      checkMDB, allowListedPrefixes) != LX5_OK) {
      break;
    }
    if (length == 0) continue;
    // The position is on the unit that ended the word: the separator after it, or its own
    // last unit when the word ends the text.
    u32 after = (u32)(position - text) + (_LX5AWIsTextSeparator(*position) ? 0u : 1u);
    u32 wordStart = after >= length ? after - length : 0;
    if (wordStart < start) continue;
    if (wordStart + length - 1 > end) break;

    if (state->pDLMImage != nullptr) {
      (void)LX5AWFillContextBuffer(handle, text, wordStart);
      (void)_LX5AWDLMLearnText(handle, word, length, 0, allowListedPrefixes ? 4 : 3, 0, 1);
    }
    status = _LX5AWRUDBAddUserWord(handle, word, length, RudbPendingFrequency);
    if (status != LX5_OK && status != LX5_ERR_NO_UDB) {
      result = status;
      break;
    }
  }
  (void)LX5AWFillContextBuffer(handle, nullptr, 0);
  return result;
}
