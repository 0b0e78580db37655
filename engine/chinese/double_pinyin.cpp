// Double pinyin: the 27 initial and 34 final codes with their texts, the conversions between
// pinyin spellings and internal double-pinyin spellings, their validity, and the public
// conversion of a double-pinyin spelling into a pinyin one.
#include <string.h>

#include "chinese/cp_spelling.h"

namespace {

// Ascending by text; the initials' list ends with "*", the syllable without initial.
const char *const kInitials[] = {"A", "B",  "C", "Ch", "D", "E", "F", "G",  "H",
                                 "J", "K",  "L", "M",  "N", "O", "P", "Q",  "R",
                                 "S", "Sh", "T", "W",  "X", "Y", "Z", "Zh", "*"};
// A final's code is LX5CPDpFinalFirst plus its index here, so "a" is offset 0 and "ve" offset 33.
// Moving an entry changes its code, and Find needs the ascending byte order.
const char *const kFinals[] = {"a",    "ai", "an", "ang", "ao",   "e",   "ei", "en",  "eng",
                               "er",   "i",  "ia", "ian", "iang", "iao", "ie", "in",  "ing",
                               "iong", "iu", "o",  "ong", "ou",   "u",   "ua", "uai", "uan",
                               "uang", "ue", "ui", "un",  "uo",   "v",   "ve"};
const u8 kInitialCount = sizeof(kInitials) / sizeof(kInitials[0]);
// "*" sorts before "A" in ASCII but stands last, so searching it too would break the ascending
// order that Find relies on.
const u8 kSearchedInitials = kInitialCount - 1;  // "*" is not looked up
const u8 kFinalCount = sizeof(kFinals) / sizeof(kFinals[0]);
// Ties the lists to the code ranges: a text added or removed without moving the range ends stops
// the build.
static_assert(kInitialCount == LX5CPDpNoInitial - LX5CPDpInitialFirst + 1, "27 initials");
static_assert(kFinalCount == LX5CPDpFinalLast - LX5CPDpFinalFirst + 1, "34 finals");

const u16 kNoInitialUnit = LX5CPUnitDpBase + LX5CPDpNoInitial;

// Compares a text with length bytes; like strcmp on the text and those bytes.
int Compare(const char *text, const u8 *bytes, u8 length) {
  for (u8 i = 0; i < length; ++i) {
    u8 t = (u8)text[i];
    // The text ended first, so it sorts before the bytes: "a" against "an" gives -1. Stopping here
    // also keeps the loop from reading past the terminator.
    if (t == 0) return -1;
    if (t != bytes[i]) return t < bytes[i] ? -1 : 1;
  }
  // All bytes matched; a text that still goes on sorts after them, as "ang" does against "an".
  return text[length] == 0 ? 0 : 1;
}

// Binary search over an ascending text list; the index or -1.
int Find(const char *const *list, u8 count, const u8 *bytes, u8 length) {
  // Signed, because hi becomes -1 when the bytes sort before the first entry. Looking up "ong"
  // among the finals probes 16 "in", 25 "uai", 20 "o", 22 "ou" and then 21, the match.
  int lo = 0;
  int hi = count - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int order = Compare(list[mid], bytes, length);
    if (order == 0) return mid;
    if (order < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return -1;
}

// Refuses a code once LX5CPMaxSpelling is reached and leaves the spelling as it was; the
// conversions pass that failure on, with the codes appended so far still in out.
bool Append(LX5CPSpelling *out, u8 code) {
  if (out->length >= LX5CPMaxSpelling) return false;
  out->codes[out->length++] = code;
  return true;
}

// Codes (internal, or public units mapped to them) are invalid when empty, when two
// initials follow each other, or, with the flag, when they end in an initial.
template <typename IsInitial>
bool ValidSequence(u8 length, bool noTrailingInitial, IsInitial isInitial) {
  // Must come first: with length 0, the index length - 1 below would wrap when passed as u8.
  if (length == 0) return false;
  // Only neighbouring initials are refused. A final after a final passes here, whereas
  // LX5CPDoublePinyinToPinyin rejects it.
  for (u8 i = 1; i < length; ++i) {
    if (isInitial(i - 1) && isInitial(i)) return false;
  }
  return !(noTrailingInitial && isInitial(length - 1));
}

}  // namespace

// The returned text lives in the static lists and must not be freed; a code that is neither
// initial nor final gives nullptr, which callers use to tell other symbols apart.
const char *LX5_CP_DoublePinyinInternalToPinyin(u8 code) {
  if (LX5_CP_IsDpInitial(code)) return kInitials[code - LX5CPDpInitialFirst];
  if (LX5_CP_IsDpFinal(code)) return kFinals[code - LX5CPDpFinalFirst];
  return nullptr;
}

// Splits one syllable into at most two codes, so codes needs room for two. "Zhang" gives initial
// offset 25 ("Zh") and final offset 3 ("ang"). Only the return value tells success: count is
// already 1 when an initial was found but its final was not.
bool _LX5_CP_PinyinSyllableToDoublePinyin(const u8 *syllable, u8 length, u8 *codes, u8 *count) {
  *count = 0;
  if (length == 0) return false;
  u8 first = syllable[0];
  if (first == 'A' || first == 'E' || first == 'O') {
    // A syllable without initial: the placeholder, then the whole syllable as a final.
    u8 lowered[LX5CPMaxSyllableLetters];
    // Bounds the copy into the fixed buffer below.
    if (length > LX5CPMaxSyllableLetters) return false;
    memcpy(lowered, syllable, length);
    // The finals are listed in lower case, so 'A' (0x41) becomes 'a' (0x61) and "An" is found as
    // "an".
    lowered[0] = (u8)(first | 0x20);
    int final = Find(kFinals, kFinalCount, lowered, length);
    if (final < 0) return false;
    codes[0] = LX5CPDpNoInitial;
    codes[1] = (u8)(LX5CPDpFinalFirst + final);
    *count = 2;
    return true;
  }
  // An 'h' in second place belongs to the initial, as in "Zh", "Ch" and "Sh"; a pair such as "Bh"
  // is not listed and fails in the search.
  u8 initialLength = length >= 2 && syllable[1] == 'h' ? 2 : 1;
  int initial = Find(kInitials, kSearchedInitials, syllable, initialLength);
  if (initial < 0) return false;
  codes[0] = (u8)(LX5CPDpInitialFirst + initial);
  *count = 1;
  // A bare initial is accepted and yields one code, so abbreviated syllables convert too.
  if (length == initialLength) return true;
  int final = Find(kFinals, kFinalCount, syllable + initialLength, (u8)(length - initialLength));
  if (final < 0) return false;
  codes[1] = (u8)(LX5CPDpFinalFirst + final);
  *count = 2;
  return true;
}

// Cuts the spelling into syllables, each a start letter with the pinyin letters after it, and
// converts them one by one; other codes are copied unchanged. out must not be the input object,
// since its length is reset before the input is read.
bool LX5_CP_PinyinToDoublePinyinInternalSpell(const LX5CPSpelling *pinyin, LX5CPSpelling *out) {
  out->length = 0;
  u8 i = 0;
  while (i < pinyin->length) {
    u8 c = pinyin->codes[i];
    if (!LX5_CP_IsPinyinStart(c)) {
      if (!Append(out, c)) return false;
      ++i;
      continue;
    }
    u8 start = i++;
    while (i < pinyin->length && LX5_CP_IsPinyinLetter(pinyin->codes[i])) ++i;
    u8 codes[2];
    u8 count = 0;
    if (!_LX5_CP_PinyinSyllableToDoublePinyin(pinyin->codes + start, (u8)(i - start), codes,
                                              &count)) {
      return false;
    }
    for (u8 k = 0; k < count; ++k) {
      if (!Append(out, codes[k])) return false;
    }
  }
  return true;
}

// The reverse direction: initial and final texts are joined, so "Zh" and "ang" become "Zhang". As
// above, out must be a separate object.
bool LX5_CP_DoublePinyinInternalSpellToPinyinSpell(const LX5CPSpelling *spelling,
                                                   LX5CPSpelling *out) {
  out->length = 0;
  for (u8 i = 0; i < spelling->length; ++i) {
    u8 code = spelling->codes[i];
    // Handled before the general lookup, because the list text for this code is "*", which is not
    // a pinyin letter.
    if (code == LX5CPDpNoInitial) {
      // With no final typed yet, the placeholder symbol keeps the open syllable visible; the
      // public conversion turns it back into a unit.
      if (i + 1 == spelling->length) return Append(out, LX5CPSymbPlaceholder);
      if (!LX5_CP_IsDpFinal(spelling->codes[i + 1])) return false;
      // The final starts the syllable: its first letter becomes upper-case.
      const char *final = LX5_CP_DoublePinyinInternalToPinyin(spelling->codes[++i]);
      for (u8 k = 0; final[k] != 0; ++k) {
        if (!Append(out, k == 0 ? (u8)(final[k] & ~0x20) : (u8) final[k])) return false;
      }
      continue;
    }
    const char *text = LX5_CP_DoublePinyinInternalToPinyin(code);
    // Neither initial nor final, such as the tilde that stands for a delimiter: it passes through
    // as it is.
    if (text == nullptr) {
      if (!Append(out, code)) return false;
      continue;
    }
    for (u8 k = 0; text[k] != 0; ++k) {
      if (!Append(out, (u8)text[k])) return false;
    }
  }
  return true;
}

bool LX5_CP_DoublePinyinIsValidInternalSpell(const u8 *codes, u8 length, bool noTrailingInitial) {
  return ValidSequence(length, noTrailingInitial,
                       [codes](u8 i) { return LX5_CP_IsDpInitial(codes[i]); });
}

bool LX5_CP_DoublePinyinIsValidExternalSpell(const u16 *units, u8 length, bool noTrailingInitial) {
  return ValidSequence(length, noTrailingInitial,
                       [units](u8 i) { return LX5_CP_IsDpInitialUnit(units[i]); });
}

// Searches from the end, so position receives the last placeholder; it is left unwritten when
// there is none. Counting i down to 1 and reading i - 1 avoids wrapping the unsigned index.
bool LX5_CP_PinyinSpellContainsDoublePinyinToneless(const LX5CPSpelling *spelling, u8 *position) {
  for (u8 i = spelling->length; i > 0; --i) {
    if (spelling->codes[i - 1] == LX5CPSymbPlaceholder) {
      *position = (u8)(i - 1);
      return true;
    }
  }
  return false;
}

// Checks the units while mapping them to internal codes, expands those to letters, then maps the
// letters to public units. pinyin is written only after everything succeeded, so it stays
// untouched on an error.
LX5STATUS LX5CPDoublePinyinToPinyin(LX5CPEngineRecord *record, const LX5CPSpell *doublePinyin,
                                    LX5CPSpell *pinyin) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  if (doublePinyin == nullptr || pinyin == nullptr || doublePinyin->length > LX5CPMaxSpelling) {
    return LX5_ERR_PARAM;
  }
  LX5CPSpelling codes;
  codes.length = doublePinyin->length;
  for (u8 i = 0; i < doublePinyin->length; ++i) {
    u16 unit = doublePinyin->units[i];
    // 0 stands for "nothing before", so a final that opens a longer spelling is refused.
    u16 previous = i > 0 ? doublePinyin->units[i - 1] : 0;
    if (LX5_CP_IsDpInitialUnit(unit)) {
      if (LX5_CP_IsDpInitialUnit(previous)) return LX5_ERR_INPUT_INVALID;
      codes.codes[i] = (u8)(unit - LX5CPUnitDpBase);
    } else if (LX5_CP_IsDpFinalUnit(unit)) {
      // A final follows its initial, unless it is the whole spelling.
      if (!LX5_CP_IsDpInitialUnit(previous) && doublePinyin->length != 1)
        return LX5_ERR_INPUT_INVALID;
      codes.codes[i] = (u8)(unit - LX5CPUnitDpBase);
    } else if (unit == LX5CPUnitDpDelimiter) {
      // A delimiter must close a syllable: it may not open the spelling, follow an initial or
      // repeat. One at the very end is accepted.
      if (i == 0 || LX5_CP_IsDpInitialUnit(previous) || previous == LX5CPUnitDpDelimiter) {
        return LX5_ERR_INPUT_INVALID;
      }
      codes.codes[i] = LX5CPSymbTilde;
    } else {
      return LX5_ERR_INPUT_INVALID;
    }
  }
  LX5CPSpelling letters;
  // Letters can outnumber units, "Zh" and "uang" being two units but six letters, so a spelling of
  // permitted length may still overflow here.
  if (!LX5_CP_DoublePinyinInternalSpellToPinyinSpell(&codes, &letters)) {
    return LX5_ERR_INPUT_INVALID;
  }
  pinyin->length = letters.length;
  for (u8 i = 0; i < letters.length; ++i) {
    u8 c = letters.codes[i];
    // Letters keep their value as units; only the placeholder and the tilde need mapping back.
    u16 unit = c;
    if (c == LX5CPSymbPlaceholder) unit = kNoInitialUnit;
    if (c == LX5CPSymbTilde) unit = LX5CPUnitDpDelimiter;
    pinyin->units[i] = unit;
  }
  return LX5_OK;
}
