// The lookup of a spelling in a language's word list: exact up to case, the stem-and-suffix
// form of module-8 images, the cached lookup and its two callers' forms.
#include <string.h>

#include "aw/aw_internal.h"
#include "core/lx5_base.h"
#include "core/lx5_char_services.h"

namespace {

// With this mode findUncached takes the whole-word walk even while a module-8 image is active.
const u8 kModuleEightIgnored = 2;
// The mode in which findModuleEight runs the suffix pass first. In other modes suffixCount stays
// 0, so a word must spell the whole input and be a stem that stands alone.
const u8 kStemWithSuffix = 1;
// Has to equal LdbHCNoTag, which the stem and pair lookups return when nothing joins.
const u8 kNoTag = 255;

// One lookup's input and the places for its results. The three result pointers are the caller's
// own and are written without a null check.
struct Lookup {
  LX5AWHandle *handle;
  const u16 *spelling;  // as the caller gave it, whatever copyBack writes
  u16 count;
  u16 *copyTo;  // the caller's spelling when copyBack is set, else null
  u8 *exact;
  u8 *lowerCase;
  u32 *wordNumber;
  // Stays false on a refusal, on a failure and after a damaged walk, and findCached then stores
  // nothing.
  bool answered;  // the answer came from a walk of the word list
};

bool hasUpperCase(const LX5AWEngineState *state, const u16 *units, u16 count) {
  for (u16 i = 0; i < count; ++i) {
    if (_LX5_SymIsUpperLocale(units[i], state->pSymbInfo->locale)) return true;
  }
  return false;
}

// The low byte of the number must not be 0, so 0x0100 is refused like 0. The upper limit on count
// also keeps the suffix table of findModuleEight, indexed by length, within its bounds.
bool refused(const LX5AWEngineState *state, u32 ldbNumber, u16 count) {
  return (ldbNumber & 0xFF) == 0 || !state->bLDBEnabled || count < 1 ||
         count > LdbMaxLookupLength;
}

void setLookupBounds(LX5AWEngineState *state) {
  state->wMinWordLength = 0;
  state->wMaxWordLength = LdbMaxLookupLength;
}

// Suffix pass of a module-8 lookup: entry L of the table gets the suffix-list item of the
// suffix of L letters that ends the spelling (0 none), *suffixCount the longest L found.
// The status is that of switching back to the main list.
LX5STATUS findSuffixes(Lookup &in, u32 *suffixes, u16 *suffixCount) {
  LX5AWHandle *handle = in.handle;
  *suffixCount = 0;
  // Leaving out the first letter keeps at least one for the stem: a spelling of 7 letters can have
  // a suffix of 6 at most. The caller guarantees a count above 1. When the sets cannot be prepared
  // the lookup goes on with no suffixes.
  if (_LX5AWLdbPrepareSpellingSets(handle, in.spelling + 1, (u16)(in.count - 1), 1, 1) != 0) {
    return LX5_OK;
  }
  // Without its suffix list the image offers whole words only.
  if (_LX5AWLdbSelectWordList(handle, 1) == LX5_OK) {
    _LX5AWLdbWalkWords(handle, [&](const u16 *letters, u16 length, u32 number) {
      u16 l = length < LdbMaxLookupLength ? length : (u16)LdbMaxLookupLength;
      while (l > 0 && letters[l - 1] == LdbCharTerminator) --l;
      bool ends = l < in.count;
      // Suffixes are stored last letter first, so letter 0 is compared with the end of the
      // spelling: for "walking", the entry "gni" matches g, n, i at positions 6, 5 and 4.
      for (u16 i = 0; i < l && ends; ++i) ends = letters[i] == in.spelling[in.count - 1 - i];
      if (ends && l > 0) {
        // Lengths jumped over get 0: going from a longest suffix of 1 to one of 4 clears entries 2
        // and 3.
        for (u16 k = (u16)(*suffixCount + 1); k < l; ++k) suffixes[k] = 0;
        if (l > *suffixCount) *suffixCount = l;
        // Item numbers start at 1 in the link tables, which leaves 0 free to mean no suffix.
        suffixes[l] = number + 1;
      }
      return false;
    });
  }
  // Runs even if the suffix list could not be selected. The caller gives up on an error, because
  // its stem walk needs the main list.
  return _LX5AWLdbSelectWordList(handle, 0);
}

// Walks the stems that begin the spelling and accepts one if it stands alone over the whole
// spelling or shares a class with the suffix that fills the rest.
LX5STATUS findModuleEight(Lookup &in, u8 mode) {
  LX5AWHandle *handle = in.handle;
  LX5AWEngineState *state = handle->pState;
  setLookupBounds(state);
  // One entry more than the longest spelling, since the index is the suffix length itself.
  u32 suffixes[LdbMaxLookupLength + 1] = {};
  u16 suffixCount = 0;
  if (mode == kStemWithSuffix && in.count > 1) {
    LX5STATUS status = findSuffixes(in, suffixes, &suffixCount);
    if (status != LX5_OK) return status;
  }
  if (_LX5AWLdbPrepareSpellingSets(handle, in.spelling, in.count, mode == kStemWithSuffix, 0) !=
      0) {
    return LX5_ERR_FAIL;
  }
  const bool hasCase = !_LX5AWActiveLangIsCaseless(handle);
  LX5STATUS result = LX5_ERR_NO_MORE_ENTRIES;
  _LX5AWLdbWalkWords(handle, [&](const u16 *letters, u16, u32 number) {
    u32 stem = number + 1;
    u16 l = 0;
    while (l < in.count && letters[l] != LdbCharTerminator) ++l;
    bool exact = memcmp(letters, in.spelling, l * sizeof(u16)) == 0;
    // The letters after the stem are judged in the caller's spelling, as the walked word does not
    // hold them.
    bool lower = !hasUpperCase(state, letters, l) &&
                 !hasUpperCase(state, in.spelling + l, (u16)(in.count - l));
    // Just the stem's letters are written back; the suffix part keeps the caller's letters.
    if (in.copyTo != nullptr) memcpy(in.copyTo, letters, l * sizeof(u16));
    // With "walking" and the stem "walk", l is 4 and d is 3, so suffixes[3] must hold "ing" and
    // pair with the stem. A length without a suffix holds 0, for which the pair lookup gives no
    // tag.
    u16 d = (u16)(in.count - l);
    bool joins = false;
    if (d == 0) {
      joins = _LX5AWLdbHCStemAlone(handle, stem) != kNoTag;
    } else if (d <= suffixCount) {
      joins = _LX5AWLdbHCPairTag(handle, stem, suffixes[d]) != kNoTag;
    }
    // A word that differs from the spelling counts only in a language with case.
    if (!joins || !(hasCase || exact)) return false;
    result = LX5_FOUND;
    *in.wordNumber = stem;
    if (exact) {
      *in.exact = 1;
      if (lower) *in.lowerCase = 1;
    }
    // An exact match ends the walk. A case variant lets it go on, so a later match replaces its
    // number.
    return exact;
  });
  in.answered = !state->ldb.output.bDamaged;
  return result;
}

// Sets the results to "not found" before the first return, so they are defined on refusals and
// failures too.
LX5STATUS findUncached(Lookup &in, u32 ldbNumber, u8 mode) {
  LX5AWHandle *handle = in.handle;
  LX5AWEngineState *state = handle->pState;
  *in.exact = 0;
  *in.lowerCase = 0;
  *in.wordNumber = LdbNoWordNumber;
  in.answered = false;
  if (refused(state, ldbNumber, in.count)) return LX5_ERR_NO_MORE_ENTRIES;
  // Has to come before the module-8 flag is read, since the flag belongs to the language that is
  // active.
  LX5STATUS status = _LX5AWEnsureLanguage(handle, ldbNumber);
  if (status != LX5_OK) return status;
  if (state->ldb.bModule8Active && mode != kModuleEightIgnored) return findModuleEight(in, mode);

  setLookupBounds(state);
  if (_LX5AWLdbPrepareSpellingSets(handle, in.spelling, in.count, 0, 0) != 0) {
    return LX5_ERR_FAIL;
  }
  const bool hasCase = !_LX5AWActiveLangIsCaseless(handle);
  LX5STATUS result = LX5_ERR_NO_MORE_ENTRIES;
  _LX5AWLdbWalkWords(handle, [&](const u16 *letters, u16, u32 number) {
    // Compared with the spelling as given: a copied-back variant must not hide the exact one.
    bool exact = memcmp(letters, in.spelling, in.count * sizeof(u16)) == 0;
    if (in.copyTo != nullptr) memcpy(in.copyTo, letters, in.count * sizeof(u16));
    // Set by any walked word without capitals, even one that is not accepted below, whereas the
    // module-8 walk sets it for exact matches alone.
    if (!hasUpperCase(state, letters, in.count)) *in.lowerCase = 1;
    if (!exact && !hasCase) return false;
    result = LX5_FOUND;
    *in.wordNumber = number + 1;
    if (exact) *in.exact = 1;
    return exact;
  });
  in.answered = !state->ldb.output.bDamaged;
  return result;
}

Lookup lookupOf(LX5AWHandle *handle, const u16 *spelling, u16 count, u8 *exact, u8 *lowerCase,
                u32 *wordNumber) {
  Lookup in;
  in.handle = handle;
  in.spelling = spelling;
  in.count = count;
  in.copyTo = nullptr;
  in.exact = exact;
  in.lowerCase = lowerCase;
  in.wordNumber = wordNumber;
  in.answered = false;
  return in;
}

// The uncached lookup on a copy of the spelling, so that copyBack may write the caller's.
LX5STATUS findWithCopy(Lookup &in, u32 ldbNumber, u8 mode, u16 *spelling) {
  u16 given[LdbMaxLookupLength];
  // A spelling too long for the buffer is passed on uncopied; findUncached refuses it by its count
  // before reading a letter.
  if (in.count > LdbMaxLookupLength) return findUncached(in, ldbNumber, mode);
  memcpy(given, spelling, in.count * sizeof(u16));
  // The copy lives on this stack frame, so in.spelling must not be used after the return.
  in.spelling = given;
  in.copyTo = spelling;
  return findUncached(in, ldbNumber, mode);
}

LX5STATUS findCached(Lookup &in, u32 ldbNumber, u8 mode) {
  *in.exact = 0;
  *in.lowerCase = 0;
  *in.wordNumber = LdbNoWordNumber;
  if (in.count == 0) return LX5_ERR_NO_MORE_ENTRIES;
  LX5AWEngineState *state = in.handle->pState;
  // The same hash serves the lookup and the later store.
  u32 hash = _LX5_HashSymbs(in.spelling, in.count);
  const LdbFindCacheEntry *hit =
      _LX5AWLdbFindCacheLookup(state, ldbNumber, mode, in.spelling, in.count, hash);
  if (hit != nullptr) {
    *in.wordNumber = hit->dwWordNumber;
    *in.exact = hit->bExact;
    *in.lowerCase = hit->bLowerCase;
    return (LX5STATUS)hit->dwStatus;
  }
  LX5STATUS status = findUncached(in, ldbNumber, mode);
  // Refusals and failures say nothing about the word list: they are asked again next time.
  if (in.answered) {
    LdbFindCacheEntry answer = {};
    answer.dwWordNumber = *in.wordNumber;
    // The status is stored with the answer, so a word that was not found is remembered as well.
    answer.dwStatus = (u32)status;
    answer.bExact = *in.exact;
    answer.bLowerCase = *in.lowerCase;
    _LX5AWLdbFindCacheStore(state, ldbNumber, mode, in.spelling, in.count, hash, answer);
  }
  return status;
}

}  // namespace

LX5STATUS _LX5AWLdbFindWordUncached(LX5AWHandle *handle, u32 ldbNumber, u8 mode, u16 *spelling,
                                    u16 count, u8 *exact, u8 *lowerCase, u32 *wordNumber,
                                    u8 copyBack) {
  Lookup in = lookupOf(handle, spelling, count, exact, lowerCase, wordNumber);
  if (copyBack) return findWithCopy(in, ldbNumber, mode, spelling);
  return findUncached(in, ldbNumber, mode);
}

LX5STATUS _LX5AWLdbFindWordCached(LX5AWHandle *handle, u32 ldbNumber, u8 mode, u16 *spelling,
                                  u16 count, u8 *exact, u8 *lowerCase, u32 *wordNumber,
                                  u8 copyBack) {
  Lookup in = lookupOf(handle, spelling, count, exact, lowerCase, wordNumber);
  if (count == 0) {
    *exact = 0;
    *lowerCase = 0;
    *wordNumber = LdbNoWordNumber;
    return LX5_ERR_NO_MORE_ENTRIES;
  }
  // Copying back goes round the cache, because a cached answer holds a number, a status and two
  // flags but no letters.
  if (copyBack) return findWithCopy(in, ldbNumber, mode, spelling);
  return findCached(in, ldbNumber, mode);
}

LX5STATUS _LX5AWLdbFindWordRecord(LX5AWHandle *handle, u32 ldbNumber, u8 mode, SelLstWord *word,
                                  u8 *exact, u8 *lowerCase, u8 copyBack) {
  u32 number = LdbNoWordNumber;
  // A recorded length beyond the unit array is cut to its capacity, so the lookup never reads past
  // it.
  u16 count = word->info.wWordLen <= LX5AWWordCapacity ? word->info.wWordLen : LX5AWWordCapacity;
  LX5STATUS status = _LX5AWLdbFindWordCached(handle, ldbNumber, mode, word->info.wUnits, count,
                                             exact, lowerCase, &number, copyBack);
  // The record keeps the number counted from 1, and keeps its old number when nothing is found.
  if (status == LX5_FOUND) word->dwLdbWordNumber = number;
  return status;
}

LX5STATUS _LX5AWLdbFindWord(LX5AWHandle *handle, u32 ldbNumber, u8 mode, const u16 *spelling,
                            u16 count, u32 *wordNumber, u8 *exact, u8 *lowerCase) {
  Lookup in = lookupOf(handle, spelling, count, exact, lowerCase, wordNumber);
  LX5STATUS status = findCached(in, ldbNumber, mode);
  // This form counts from 0, unlike the others: walk number 41 is cached as 42 and given out as
  // 41. On a miss LdbNoWordNumber is left as it is.
  if (status == LX5_FOUND) --*wordNumber;
  return status;
}
