// Candidate strings: the symbols' candidate lists combined into the 100 best strings, with
// the context and boost adjustments of their scores, and the strings written as results.
#include <string.h>

#include "hwr_core.h"

namespace {

// Lower scores are better throughout. A bonus v multiplies a score by (765 - v) / 765, so v must
// not exceed 765 or the unsigned difference wraps. The same-script bonus of 70 turns 1000 into
// 908.
const u32 kBoostScale = 765;
const u32 kSameScriptBonus = 70;
const u32 kPriorClassScale = 75;
const u32 kBestPriorClass = 15;
const u32 kCategory105Bit = 0x10;
const i32 kContextUnits = 5;
const u8 kEveryTail = 0xFF;
// Dictionary lookup modes: words longer than the string, or longer and whole words.
const i32 kLongerWords = 0;
const i32 kAnyWords = 2;

// Levels 1 and 2 both consult the dictionary, and level 2 also drops longer strings that lose
// their match. Level 3 uses the prior class of the prototype instead.
bool DictionaryBoost(u32 boostLevel) { return boostLevel == 1 || boostLevel == 2; }

bool IsHanLike(u16 c) {
  // Beside the ideographs this accepts the ideographic zero, the iteration mark and the white
  // circle.
  return (c >= 0x4E00 && c <= 0x9FA5) || c == 0x3007 || c == 0x3005 || c == 0x25CB;
}
bool IsKatakana(u16 c) { return c >= 0x30A1 && c <= 0x30FC; }
bool IsHiragana(u16 c) { return (c >= 0x3041 && c <= 0x3094) || c == 0x309E; }
bool IsDigit(u16 c) { return c >= '0' && c <= '9'; }
bool IsUpper(u16 c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(u16 c) { return c >= 'a' && c <= 'z'; }

// A character that continues the script of the one before it scores better.
u32 SameScriptBonus(u16 before, u16 c) {
  // The Latin rule depends on order: a small letter after a capital continues the script, a
  // capital after a small letter does not.
  const bool same = (IsKatakana(before) && IsKatakana(c)) || (IsHiragana(before) && IsHiragana(c)) ||
                    (IsDigit(before) && IsDigit(c)) || (IsUpper(before) && IsUpper(c)) ||
                    ((IsUpper(before) || IsLower(before)) && IsLower(c));
  return same ? kSameScriptBonus : 0;
}

// What the strings of this recognition are built after: the tail of the start string.
struct Context {
  u16 units[kContextUnits];
  i32 length;
  i32 start;  // first unit of the tail the dictionary knows, -1 for none
  // Set when a single symbol is recognised and no tail of the start string is known, so the
  // character is looked up on its own.
  bool singleCharacter;
  u32 boostLevel;
  i32 symbols;
};

u32 PriorClass(const VarnekRecognizerState *state, i32 prototype) {
  const VarnekBoundDatabase *db = &state->db;
  // An index outside the database's prototypes, such as that of an allograph entry, gets class 0,
  // which FirstSymbolScore penalises most.
  if (prototype < 0 || (u32)prototype >= db->prototypeCount) return 0;
  return hdbPrototypeAttribute(db, (u32)prototype) & 15;
}

// The units of the context tail followed by the entry's first length characters.
i32 ContextAndString(const Context &context, const VarnekStringCandidate &entry, i32 length,
                     u16 *units) {
  i32 n = 0;
  // Without a known tail the loop starts at its end and copies nothing, leaving only the string's
  // own characters. The units array must have room for kContextUnits plus length.
  for (i32 i = context.start < 0 ? context.length : context.start; i < context.length; ++i)
    units[n++] = context.units[i];
  for (i32 i = 0; i < length; ++i) units[n++] = entry.chars[i];
  return n;
}

u32 FirstSymbolScore(VarnekRecognizerState *state, const Context &context,
                     VarnekStringCandidate *entry) {
  const u16 c = entry->chars[0];
  u32 s = entry->score;
  // Only Han-like first characters are looked up. Any other keeps dictionaryMatch at 0, so at
  // level 2 ExtendStrings drops its extensions.
  if (IsHanLike(c)) {
    if (DictionaryBoost(context.boostLevel)) {
      // With one symbol the string may already be a complete word. With more to come, only words
      // that go on after this character are useful.
      const i32 mode = context.symbols == 1 ? kAnyWords : kLongerWords;
      i32 v;
      if (context.singleCharacter) {
        u32 kind;
        v = dictionaryMatchString(state, &c, 1, &kind, mode);
      } else {
        u16 units[kContextUnits + HwrMaxSymbols];
        const i32 n = ContextAndString(context, *entry, 1, units);
        v = dictionaryScore(state, entry, units, n - 1, n, mode);
      }
      // A result of 0 or below leaves the score alone. The entry arrives zeroed, so a nonzero
      // dictionaryMatchStart can only have been set by dictionaryScore.
      if (v > 0 && (context.singleCharacter || entry->dictionaryMatchStart != 0))
        s = s * (kBoostScale - (u32)v) / kBoostScale;
    } else if (context.boostLevel == 3) {
      const u32 f = PriorClass(state, entry->prototypes[0]);
      // Class 15 leaves the score as it is and each class below adds a fifteenth of a tenth. With
      // s = 300 and class 5 this is (22500 + 1500) / 75 = 320.
      s = (kPriorClassScale * s + (((kBestPriorClass - f) * s) >> 1)) / kPriorClassScale;
    }
  } else if (context.length > 0) {
    // This applies at every boost level, and compares only with the last unit of the start string.
    const u32 bonus = SameScriptBonus(context.units[context.length - 1], c);
    s = s * (kBoostScale - bonus) / kBoostScale;
  }
  return s;
}

void ClearStrings(VarnekStringCandidate *list) {
  // A length of 0 marks the end of a list, so zeroing makes it empty.
  memset(list, 0, HwrStringCandidates * sizeof(VarnekStringCandidate));
}

// Extends every string by every candidate of symbol m into the extension list.
void ExtendStrings(VarnekRecognizerState *state, const Context &context, i32 m) {
  const VarnekStringCandidate *built = state->stringLists->built;
  VarnekStringCandidate *extended = state->stringLists->extended;
  const VarnekSymbolCandidateList &symbol = state->symbolCandidates[m];
  ClearStrings(extended);
  for (i32 e = 0; e < HwrStringCandidates && built[e].length != 0; ++e) {
    for (i32 j = 0; j < HwrListedCandidates; ++j) {
      if (symbol.character[j] == 0) continue;
      // The copy carries over the characters, arc counts and prototypes of the earlier symbols;
      // only position m and the totals change.
      VarnekStringCandidate next = built[e];
      next.chars[m] = symbol.character[j];
      next.arcCounts[m] = state->symbolArcCounts[m];
      next.prototypes[m] = symbol.prototypeIndex[j];
      next.length = (u8)(m + 1);
      // The sum starts from the raw score of the shorter string, not its adjusted one, so
      // dictionary bonuses do not pile up from symbol to symbol.
      next.rawScore = next.score = built[e].rawScore + symbol.score[j];
      next.dictionaryMatch = 0;
      if (DictionaryBoost(context.boostLevel)) {
        const bool dropUnmatched = context.boostLevel == 2;
        // Once a string has lost its match, its extensions are not looked up again. Level 1 keeps
        // them at their raw score, level 2 drops them.
        if (built[e].dictionaryMatch == 0) {
          if (dropUnmatched) continue;
        } else {
          u16 units[kContextUnits + HwrMaxSymbols];
          const i32 n = ContextAndString(context, next, m + 1, units);
          // Until the last symbol the string must be the beginning of a longer word; at the last
          // symbol a whole word counts too.
          const i32 mode = m == context.symbols - 1 ? kAnyWords : kLongerWords;
          const i32 v = dictionaryScore(state, &next, units, n - 1, n, mode);
          if (v < 0) {
            if (dropUnmatched) continue;
            next.dictionaryMatch = 0;
          } else {
            // A result of 153 gives a factor of 612 / 765, so a raw score of 1000 becomes 800. A
            // result of 0 still counts as a match but leaves the score unchanged.
            next.score = next.rawScore * (kBoostScale - (u32)v) / kBoostScale;
          }
        }
      }
      insertStringCandidate(extended, &next);
    }
  }
}

u8 InCategory105(const VarnekRecognizerState *state, i32 prototype) {
  const VarnekBoundDatabase *db = &state->db;
  // Indexes below prototypeCount refer to the database; those from HwrPrototypeIndexLimit on refer
  // to allograph entries, whose user flag decides. An index in neither range, or an entry that
  // cannot be read, gives 0.
  if (prototype >= 0 && (u32)prototype < db->prototypeCount)
    return db->keysInDb > 0 && (hdbPrototypeCategory(db, (u32)prototype) & kCategory105Bit) != 0;
  VarnekAllographEntry entry;
  return prototype >= HwrPrototypeIndexLimit &&
         readAllographEntry(state, (u32)(prototype - HwrPrototypeIndexLimit), &entry) &&
         entry.userFlag != 0;
}

}  // namespace

// Keeps the list sorted by rising score without gaps. An entry goes behind those with an equal
// score, so the earlier one keeps its rank. The entry must not lie inside list, because the shift
// happens before it is copied.
bool insertStringCandidate(VarnekStringCandidate *list, const VarnekStringCandidate *entry) {
  const i32 last = HwrStringCandidates - 1;
  // A full list takes only a score strictly better than its last one.
  if (list[last].length != 0 && entry->score >= list[last].score) return false;
  i32 position = 0;
  while (position < HwrStringCandidates && list[position].length != 0 &&
         list[position].score <= entry->score)
    ++position;
  if (position == HwrStringCandidates) return false;
  // Shifts the worse entries down by one, which pushes the last one out of a full list.
  memmove(&list[position + 1], &list[position], (size_t)(last - position) * sizeof(*list));
  list[position] = *entry;
  return true;
}

int combineSymbolCandidates(VarnekRecognizerState *state, const VarnekRecognitionSettings *rs,
                            const u16 *startString, u32 startLength) {
  Context context = {};
  context.boostLevel = rs->boostLevel;
  context.symbols = state->recognisedSymbols;
  context.length = startLength < (u32)kContextUnits ? (i32)startLength : kContextUnits;
  // Takes the last units of the start string: with a length of 8 these are units 3 to 7.
  for (i32 i = 0; i < context.length; ++i)
    context.units[i] = startString[startLength - (u32)context.length + (u32)i];
  context.start = -1;
  if (DictionaryBoost(rs->boostLevel)) {
    // Tails are tried from the longest to the shortest, and the first one the dictionary accepts
    // as the beginning of a longer word is kept.
    for (i32 i = 0; i < context.length && context.start < 0; ++i) {
      u32 kind;
      if (dictionaryMatchString(state, context.units + i, context.length - i, &kind, kLongerWords) >= 0)
        context.start = i;
    }
  }
  context.singleCharacter = context.start < 0 && context.symbols == 1;

  VarnekStringCandidate *built = state->stringLists->built;
  // Cleared before the check for zero symbols, so that writeStringResults then finds an empty list
  // and not the strings of an earlier run.
  ClearStrings(built);
  if (context.symbols == 0) return VARNEK_OK;
  const VarnekSymbolCandidateList &first = state->symbolCandidates[0];
  for (i32 j = 0; j < HwrListedCandidates && first.character[j] != 0; ++j) {
    VarnekStringCandidate entry = {};
    entry.chars[0] = first.character[j];
    entry.arcCounts[0] = state->symbolArcCounts[0];
    entry.prototypes[0] = first.prototypeIndex[j];
    entry.length = 1;
    entry.dictionaryFlags = kEveryTail;
    entry.score = entry.rawScore = first.score[j];
    // Only score is adjusted. Longer strings are summed from rawScore, so for them this affects
    // just the order in which they are extended.
    entry.score = FirstSymbolScore(state, context, &entry);
    insertStringCandidate(built, &entry);
  }
  for (i32 m = 1; m < context.symbols; ++m) {
    ExtendStrings(state, context, m);
    // Each round reads built and writes extended, so the result is copied back for the next
    // symbol. If level 2 dropped everything, built is now empty, the later rounds add nothing and
    // the function still returns VARNEK_OK.
    memcpy(built, state->stringLists->extended, HwrStringCandidates * sizeof(*built));
    // After an interrupt built holds strings of only the first m + 1 symbols.
    if (interruptRequested(state)) return VARNEK_ERR_INTERRUPTED;
  }
  return VARNEK_OK;
}

// Writes the best strings in list order and returns how many. Null text, unitsPerSymbol and
// arcsPerSymbol pointers are skipped; the others need room for the start string as well, and text
// for a closing zero.
u16 writeStringResults(const VarnekRecognizerState *state, VarnekCandidate *results,
                       u32 maxResults, const u16 *startString, u32 startLength) {
  const VarnekStringCandidate *list = state->stringLists->built;
  const bool withStart = startLength > 0;
  u16 count = 0;
  for (u32 i = 0; i < maxResults && i < HwrStringCandidates && list[i].length != 0; ++i) {
    const VarnekStringCandidate &entry = list[i];
    VarnekCandidate &result = results[i];
    if (result.text != nullptr) {
      u16 *text = result.text;
      for (u32 k = 0; k < startLength; ++k) *text++ = startString[k];
      for (i32 k = 0; k < entry.length; ++k) *text++ = entry.chars[k];
      *text = 0;
    }
    result.length = result.length2 = (u16)(startLength + entry.length);
    // The whole start string counts as one symbol. Three start units and two characters give
    // length 5, symbolCount 3 and unitsPerSymbol 3, 1, 1.
    result.symbolCount = result.symbolCount2 = (u16)(entry.length + (withStart ? 1 : 0));
    u32 at = 0;
    if (result.unitsPerSymbol != nullptr) {
      if (withStart) result.unitsPerSymbol[at++] = (u16)startLength;
      for (i32 k = 0; k < entry.length; ++k) result.unitsPerSymbol[at++] = 1;
    }
    at = 0;
    if (result.arcsPerSymbol != nullptr) {
      // The start string was not written in this input, so its symbol has no arcs.
      if (withStart) result.arcsPerSymbol[at++] = 0;
      for (i32 k = 0; k < entry.length; ++k) result.arcsPerSymbol[at++] = entry.arcCounts[k];
    }
    result.score = entry.score;
    result.rawScore = entry.rawScore;
    result.dictionaryMatch = entry.dictionaryMatch;
    // The first recognised symbol's prototype alone decides this for the whole string.
    result.inCategory105 = InCategory105(state, entry.prototypes[0]);
    result.reservedB = 0;
    result.reservedD = 0;
    ++count;
  }
  return count;
}
