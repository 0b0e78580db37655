// Whether a list word attaches to the word before it without a space: the punctuation forms,
// the hash sets of the word and of the word before it, and the query hosts make per entry.
#include "aw/aw_internal.h"
#include "aw/space_rules.h"
#include "core/lx5_char_services.h"

namespace {

const u16 kBlank = 0x0020;
const u16 kSlash = 0x002F;
const u8 kFrench = 12;
const u8 kBasque = 45;

// The language id sits in the low byte, so comparisons with 12 and 45 must be made on that byte
// alone.
u8 lowByte(u32 language) { return (u8)(language & 0xFF); }

// Marks that end the word before them in every language.
bool isAttachingMark(u16 unit) {
  switch (unit) {
    case 0x0021: case 0x0027: case 0x0029: case 0x002C: case 0x002D: case 0x002E:
    case 0x003A: case 0x003B: case 0x003F: case 0x0964: case 0x0965: case 0x201D:
      return true;
    default:
      return false;
  }
}

// French sets a space before these marks.
bool isSpacedFrenchMark(u16 unit) {
  return unit == 0x0021 || unit == 0x003A || unit == 0x003B || unit == 0x003F;
}

// Null sets, which a language without sets of its own has, count as no match. The after-number set
// is consulted just when the previous word passed the number test.
bool inWordSets(const SpaceRuleSets *sets, u32 hash, bool afterNumber) {
  if (sets == nullptr) return false;
  return _LX5AWHashInSet(sets->words, sets->wordCount, hash) ||
         (afterNumber && _LX5AWHashInSet(sets->afterNumber, sets->afterNumberCount, hash));
}

bool inPreviousSets(const SpaceRuleSets *sets, u32 hash) {
  return sets != nullptr && _LX5AWHashInSet(sets->previous, sets->previousCount, hash);
}

}  // namespace

u32 _LX5AWHashWord(const u16 *units, u16 count) {
  u32 h = 0;
  for (u16 i = 0; i < count; ++i) h = lx5HashStep(h, units[i]);
  return h;
}

// The start value 0 and the step must stay the same as in hashOf of space_sets.cpp, or no table
// text would match. The table texts are lower case, so units are lowered first: "'S" then finds
// "'s".
u32 _LX5AWHashWordLower(const u16 *units, u16 count, u32 language) {
  u32 h = 0;
  for (u16 i = 0; i < count; ++i) h = lx5HashStep(h, _LX5_SymToLowerLocale(units[i], language));
  return h;
}

u8 _LX5AWIsNumberOrFractionWord(const u16 *units, u32 count) {
  if (count == 0) return 0;
  u32 slashes = 0;
  for (u32 i = 0; i < count; ++i) {
    if (_LX5_IsDigitSymb(units[i])) continue;
    // One slash is allowed, with something on both sides: "1/2" passes, while "/2", "1/" and
    // "1/2/3" fail.
    if (units[i] != kSlash || i == 0 || i + 1 == count || ++slashes > 1) return 0;
  }
  return 1;
}

u8 _LX5AWShouldRemoveSpaceTest(LX5AWHandle *handle, const u16 *previous, u16 previousLength,
                               const u16 *word, u16 wordLength) {
  const u32 language = lowByte(handle->pState->dwPrimaryLdb);
  const SpaceRuleSets *global = _LX5AWSpaceRuleGlobalSets();
  const SpaceRuleSets *own = _LX5AWSpaceRuleSets(language);
  const bool afterNumber = _LX5AWIsNumberOrFractionWord(previous, previousLength) != 0;
  const u16 n = wordLength;

  // Both forms keep the mark at word[n - 2]: index 0 for mark and blank, index 1 for blank, mark,
  // blank.
  const bool punctuationForm =
      (n == 2 && word[1] == kBlank) || (n == 3 && word[0] == kBlank && word[2] == kBlank);
  if (punctuationForm && _LX5AWIsTermPunct(handle, language, word[n - 2])) return 1;

  if (n > 1) {
    const u32 h = _LX5AWHashWordLower(word, n, language);
    if (inWordSets(global, h, false) || inWordSets(own, h, afterNumber)) return 1;
  }
  if (n == 1) {
    const u16 u = word[0];
    // This has to come before isAttachingMark, which holds the same four marks and would answer 1
    // for them.
    if (language == kFrench && isSpacedFrenchMark(u)) return 0;
    // The one-letter endings "a" and "n" are tested here because the hash lookup above takes words
    // of two or more units: "5" followed by "a" attaches.
    if (language == kBasque && afterNumber) {
      const u16 lower = _LX5_SymToLowerLocale(u, language);
      if (lower == 0x0061 || lower == 0x006E) return 1;
    }
    if (isAttachingMark(u)) return 1;
  }
  if (previousLength > 1) {
    const u32 g = _LX5AWHashWordLower(previous, previousLength, language);
    if (inPreviousSets(global, g) || inPreviousSets(own, g)) return 1;
  }
  return 0;
}

u8 _LX5AWShouldRemoveSpaceForSplit(LX5AWHandle *handle, const u16 *previous,
                                   u16 previousLength, const u16 *word, u16 wordLength) {
  return _LX5AWShouldRemoveSpaceTest(handle, previous, previousLength, word, wordLength);
}

u8 LX5AWShouldRemoveSpaceBeforeWord(LX5AWHandle *handle, u8 index) {
  if (_LX5AWCheckHandle(handle) != LX5_OK) return 0;
  const LX5AWEngineState *state = handle->pState;
  // While a rebuild is pending the entries may not belong to the current input, so the answer is
  // 0, keep the space.
  if (state->changeFlags.listRebuild) return 0;
  const SelLstHeader *header = state->pActiveHeader;
  // The index counts in display order and goes through pOrder to reach the stored entry; this
  // check also covers an empty list.
  if (index >= header->dwCount) return 0;
  const LX5AWWordInfo &entry = header->pEntries[header->pOrder[index]].info;
  const LX5AWContextWord &previous = state->contextWords[0];
  return _LX5AWShouldRemoveSpaceTest(handle, previous.wUnits, previous.wLength, entry.wUnits,
                                     entry.wWordLen);
}
