// Special phrases: the unselected input as it was typed (exact letters, key digits, the
// symbols of a single key) and the words of the linked alphabetic engine, read and chosen.
#include "aw/aw_internal.h"
#include "chinese/cp_internal.h"
#include "chinese/methods/cs_internal.h"
#include "core/lx5_chars.h"

namespace {

// Reads and commits special phrases for one record. Both public calls validate the record and the
// input first, then dispatch on the type: the typed forms are rebuilt from the symbols after the
// last selection, while word types go to the linked engine's selection list. That list keeps state
// between calls, and the record remembers which shift mode it is in, so reading and selecting with
// the same type and index refer to the same entry.
enum : u32 {
  kExact = 1,
  kNumber = 2,
  kSymbol = 3,
  kWordsLower = 4,
  kWordsUpper = 6,
};
// The linked engine takes the index as a u8, so 256 is the first value that would wrap round to
// entry 0.
const u16 kMaxWordIndex = 256;

u8 SymbolCount(const LX5WordSymbInfo *info) {
  return info->symbCount < LX5MaxSymbs ? info->symbCount : (u8)LX5MaxSymbs;
}

// The checks both calls share: valid tones, none typed, no trace, a known type.
LX5STATUS CheckInput(LX5CPEngineRecord *record, u32 type) {
  LX5WordSymbInfo *info = record->symbInfo.get();
  // The tone count is handed to the validity check by address and read straight after it, so the
  // order of these tests matters.
  if (!LX5_CP_IsValidWSITone(info, &record->toneCount) || record->toneCount != 0 ||
      LX5_CP_InputContainsTrace(record)) {
    return LX5_ERR_INPUT_INVALID;
  }
  // Type 5 has no name here but passes, and reaches the linked engine as shift mode 1.
  if (type < kExact || type > kWordsUpper) return LX5_ERR_PARAM;
  return LX5_OK;
}

// Units beyond the capacity are dropped silently; the caller gets a shortened phrase and no error.
void Append(LX5CPPhrase *phrase, u16 character) {
  if (phrase->length < LX5CPMaxPhraseLength) phrase->chars[phrase->length++] = character;
}

LX5STATUS ExactPhrase(LX5CPEngineRecord *record, LX5CPPhrase *phrase) {
  LX5WordSymbInfo *info = record->symbInfo.get();
  u8 first = LX5_CP_SelectionHistUnselectedStart(&record->selections);
  if (first >= SymbolCount(info)) return LX5_ERR_NO_MORE_ENTRIES;
  LX5CountedWord word;
  LX5STATUS status = LX5GetExactWord(info, &word, nullptr, nullptr);
  if (status != LX5_OK) return status;
  // The exact word covers the whole input, so starting at the first unselected symbol skips what
  // is already selected.
  for (u16 i = first; i < word.length && i < LX5MaxWordLength; ++i) Append(phrase, word.units[i]);
  return LX5_OK;
}

LX5STATUS NumberPhrase(LX5CPEngineRecord *record, LX5CPPhrase *phrase) {
  const LX5WordSymbInfo *info = record->symbInfo.get();
  u8 first = LX5_CP_SelectionHistUnselectedStart(&record->selections);
  u8 count = SymbolCount(info);
  if (first >= count) return LX5_ERR_NO_MORE_ENTRIES;
  for (u8 s = first; s < count && phrase->length < LX5CPMaxPhraseLength; ++s) {
    const LX5Symb &symbol = info->symbs[s];
    u16 digit = 0;
    for (u8 a = 0; a < symbol.altCount && a < LX5MaxAlts && digit == 0; ++a) {
      const LX5SymbAlt &alt = symbol.alts[a];
      if (alt.charCount != 0 && _LX5_GetSymbolClass(alt.lower[0]) == LX5_SYMB_DIGIT) {
        digit = alt.lower[0];
      }
    }
    // One key without a digit rejects the whole number form.
    if (digit == 0) return LX5_ERR_NO_MORE_ENTRIES;
    Append(phrase, digit);
  }
  return LX5_OK;
}

LX5STATUS SymbolPhrase(LX5CPEngineRecord *record, u16 index, LX5CPPhrase *phrase) {
  const LX5WordSymbInfo *info = record->symbInfo.get();
  u8 first = LX5_CP_SelectionHistUnselectedStart(&record->selections);
  // Exactly one symbol may be left: with two selected, the input must hold three. This also keeps
  // the index below within the symbol array.
  if (SymbolCount(info) != first + 1) return LX5_ERR_NO_MORE_ENTRIES;
  const LX5Symb &symbol = info->symbs[first];
  u16 seen = 0;
  for (u8 a = 0; a < symbol.altCount && a < LX5MaxAlts; ++a) {
    const LX5SymbAlt &alt = symbol.alts[a];
    for (u8 c = 0; c < alt.charCount && c < LX5MaxAltChars; ++c) {
      LX5SymbClass kind = _LX5_GetSymbolClass(alt.lower[c]);
      if (kind != LX5_SYMB_BLANK && kind != LX5_SYMB_PUNCT) continue;
      // Only blanks and punctuation are counted, across all alternatives of the key, so index 2
      // returns the third one found.
      if (seen++ == index) {
        Append(phrase, alt.lower[c]);
        return LX5_OK;
      }
    }
  }
  return LX5_ERR_RANGE;
}

// Word index of the linked engine's list with the post-shift mode of the type applied once.
LX5STATUS WordPhrase(LX5CPEngineRecord *record, u32 type, u16 index, LX5CPPhrase *phrase) {
  LX5AWHandle *engine = record->specialPhraseEngine.get();
  if (engine == nullptr) return LX5_ERR_NOT_INITIALISED;
  if (index >= kMaxWordIndex) return LX5_ERR_RANGE;
  LX5AWWordInfo *word = nullptr;
  // Entry 0 is fetched only to learn whether a list exists; the word itself is read again after
  // the shift.
  LX5STATUS status = LX5AWSelLstGetWord(engine, &word, 0);
  if (status == LX5_ERR_LIST_UNAVAILABLE) {
    u8 count = 0;
    u8 defaultIndex = 0;
    u16 gdb = 0;
    status = LX5AWSelLstBuild(engine, &count, &defaultIndex, &gdb);
    // A new list has had no shift applied, and 0 equals none of the word types, so the step below
    // is sure to run.
    record->specialPhraseShiftMode = 0;
  }
  if (status != LX5_OK) return status;
  if (record->specialPhraseShiftMode != type) {
    u8 count = 0;
    u8 selected = 0;
    status = LX5AWSelLstPostShift(engine, type - kWordsLower, &count, &selected);
    if (status != LX5_OK) return status;
    // Stored only after the shift succeeded, so a failed one is tried again on the next call.
    record->specialPhraseShiftMode = type;
  }
  status = LX5AWSelLstGetWord(engine, &word, (u8)index);
  if (status != LX5_OK) return status;
  for (u16 i = 0; i < word->wWordLen && i < LX5AWWordCapacity; ++i) Append(phrase, word->wUnits[i]);
  return LX5_OK;
}

}  // namespace

LX5STATUS LX5CPGetSpecialPhrase(LX5CPEngineRecord *record, u32 type, u16 index,
                                LX5CPPhrase *phrase) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  if (phrase == nullptr) return LX5_ERR_PARAM;
  status = CheckInput(record, type);
  if (status != LX5_OK) return status;
  if ((type == kExact || type == kNumber) && index != 0) return LX5_ERR_RANGE;
  // Cleared only once the arguments have passed, so a rejected call leaves the caller's phrase as
  // it was.
  phrase->length = 0;
  if (type == kExact) {
    status = ExactPhrase(record, phrase);
  } else if (type == kNumber) {
    status = NumberPhrase(record, phrase);
  } else if (type == kSymbol) {
    status = SymbolPhrase(record, index, phrase);
  } else {
    status = WordPhrase(record, type, index, phrase);
  }
  // Nothing left to convert and an index past the end look the same to the host.
  return status == LX5_ERR_NO_MORE_ENTRIES ? LX5_ERR_RANGE : status;
}

LX5STATUS LX5CPSelectSpecialPhrase(LX5CPEngineRecord *record, u32 type, u16 index) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  status = CheckInput(record, type);
  if (status != LX5_OK) return status;
  // The host commits the typed forms itself.
  if (type < kWordsLower) return LX5_CP_INPUT_SELECTED;
  LX5AWHandle *engine = record->specialPhraseEngine.get();
  if (engine == nullptr) return LX5_ERR_NOT_INITIALISED;
  if (index >= kMaxWordIndex) return LX5_ERR_RANGE;
  LX5CPPhrase word;
  word.length = 0;
  // Besides fetching the units, this builds a missing list and applies the type's shift, which the
  // selection by index below relies on.
  if (WordPhrase(record, type, index, &word) != LX5_OK) word.length = 0;
  (void)LX5AWSelLstSelWord(engine, (u8)index, 1);
  status = LX5AWNoteWordDone(engine, word.chars, word.length, word.length);
  return status == LX5_OK ? LX5_CP_INPUT_SELECTED : status;
}
