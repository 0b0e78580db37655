// The language model's context: the engine's context words turned into six model slots
// with their ids (database words, ".", "<NUM>", "<UNK>"), the context keys and the class of
// the newest word; a list entry's leading word goes in front.
#include <string.h>

#include "aw/aw_internal.h"
#include "core/lx5_char_services.h"
#include "core/lx5_text_classify.h"

namespace {

const u16 kDot = 46;
const u8 kPlainLookup = 2;  // module-8 mode: the word list alone, whose places are the ids
const char16_t kNumberText[] = u"<NUM>";
const char16_t kUnknownText[] = u"<UNK>";

// Clamps a stored length to the slot's array, so loops and lookups that take it stay inside wUnits
// even when wLength is larger.
u16 slotLength(const LMContextSlot &slot) {
  return slot.wLength <= LMSlotUnits ? slot.wLength : (u16)LMSlotUnits;
}

bool isDot(const LMContextSlot &slot) { return slot.wLength == 1 && slot.wUnits[0] == kDot; }

// Copies without a bound check: the caller must pass at most LMSlotUnits units. Units past the new
// length keep their old contents, so readers have to go by wLength.
void setText(LMContextSlot *slot, const u16 *units, u16 length) {
  slot->wLength = length;
  slot->wReserved = 0;
  for (u16 i = 0; i < length; ++i) slot->wUnits[i] = units[i];
}

void setToken(LMContextSlot *slot, const char16_t *token) {
  u16 units[LMSlotUnits];
  u16 length = 0;
  while (token[length] != 0) {
    units[length] = (u16)token[length];
    ++length;
  }
  setText(slot, units, length);
}

void setDot(LMContextSlot *slot) { setText(slot, &kDot, 1); }

// The ngram model's lower-case flag, else 0.
u8 lowerCaseFlag(const LdbLM &lm) { return lm.bNgramModel ? lm.bLowerCase : 0; }

// The highest slot count that takes context words, plus one.
u32 slotLimit(const LdbLM &lm) {
  // An ngram model of order 5 gives 5, so slots 0 to 3 can take words; a lower order or another
  // model gives 3, which leaves slots 0 and 1.
  return lm.bNgramModel && lm.bOrderCount >= 4 ? lm.bOrderCount : 3;
}

// Looks the slot up (rewrite on) and stores its id; true when found.
bool findInto(LX5AWHandle *handle, LMContextSlot *slot, u8 lowerCase, u32 *id) {
  u8 exact = 0;
  u8 lowerStored = 0;
  // The lookup may rewrite the slot's text even when it fails, whereas *id is set only on success.
  return _LX5AWLdbLMFindWord(handle, handle->pState->dwLdbNumberLoading, slot->wUnits,
                             slotLength(*slot), &exact, &lowerStored, id, lowerCase, 1) != 0;
}

// Places a word's head in the slot after s when the limit leaves room for it; true when the
// context ends there.
bool placeHead(LX5AWHandle *handle, u32 *s, const u16 *units, u16 length, u8 lowerCase,
               u32 limit) {
  // The same bound as in _LX5AWLdbLMBuildContext, applied to slot *s + 1. With a limit of 3, a
  // head fits after slot 0 but not after slot 1; it is then dropped and the context is not ended
  // here.
  if (*s + 2 >= limit) return false;
  // Advancing the caller's slot index makes the build loop continue behind the head instead of
  // overwriting it.
  LdbLMContext &context = handle->pState->lmContext;
  *s += 1;
  LMContextSlot &slot = context.contextSlots[*s];
  setText(&slot, units, length);
  context.dwIds[*s] = _LX5AWLdbLMTokenId(handle, &slot, lowerCase, 1);
  return isDot(slot) || context.dwIds[*s] == kLMIdUnknown;
}

// A context word the database lacks: its trailing punctuation, the rest after it or the
// head before it, or a token. Returns true when the context ends at slot *s.
bool splitUnknown(LX5AWHandle *handle, u32 *s, u8 lowerCase, u32 limit) {
  // Slot 0 is the newest, so the later part of a split word stays in slot *s and its head goes
  // into the older slot *s + 1. If '-' counts as punctuation, "well-known" is tried as "-known",
  // then as "known" with the head "well-".
  LdbLMContext &context = handle->pState->lmContext;
  LMContextSlot &slot = context.contextSlots[*s];
  u32 &id = context.dwIds[*s];
  const u16 length = slotLength(slot);
  // The split works on a copy because the slot is overwritten with the tail before the head is
  // read.
  u16 word[LMSlotUnits];
  for (u16 i = 0; i < length; ++i) word[i] = slot.wUnits[i];

  i32 p = -1;
  if (length >= 2) {
    // Scanning from the end finds the last punctuation character. A single character is not
    // scanned, as it has nothing to split off.
    for (i32 i = length - 1; i >= 0 && p < 0; --i) {
      if (_LX5_IsPunctSymb(word[i])) p = i;
    }
  }
  if (p >= 0) {
    LMContextSlot part = {};
    setText(&part, word + p, (u16)(length - p));
    u32 partId = kLMIdUnknown;
    if (findInto(handle, &part, lowerCase, &partId)) {
      slot = part;
      id = partId;
      // A dot closes the context, so the head before it is not placed: "end." leaves just "." when
      // the database holds it.
      if (isDot(slot)) return true;
      return placeHead(handle, s, word, (u16)p, lowerCase, limit);
    }
    // The punctuation is the last character and was not found, so there is no rest after it to
    // look up.
    if (p == length - 1) {
      setToken(&slot, kUnknownText);
      id = kLMIdUnknown;
      return true;
    }
    setText(&part, word + p + 1, (u16)(length - p - 1));
    if (findInto(handle, &part, lowerCase, &partId)) {
      slot = part;
      id = partId;
      if (isDot(slot)) return true;
      // This head keeps its punctuation character (p + 1 units), while the head above stops before
      // it, because there the character belongs to the tail.
      return placeHead(handle, s, word, (u16)(p + 1), lowerCase, limit);
    }
  }
  // Reached only after the split lookups failed, so a number with a known tail is split rather
  // than turned into the token. Unlike an unknown word, a number lets older words follow.
  if (_LX5_IsNumberWord(word, length)) {
    setToken(&slot, kNumberText);
    id = kLMIdNumber;
    return false;
  }
  setToken(&slot, kUnknownText);
  id = kLMIdUnknown;
  return true;
}

// The leading word the context is made with (an entry with a stem): its length, else 0.
u16 leadingLength(const SelLstWord *entry) {
  if (entry == nullptr || entry->wStemLen == 0) return 0;
  return entry->wStemLen <= LMSlotUnits ? entry->wStemLen : (u16)LMSlotUnits;
}

// Whether the memo holds the context that the engine's context words and the leading word
// make now.
bool memoHolds(const LX5AWHandle *handle, const SelLstWord *entry) {
  // Everything the context is made from has to be compared here and stored in remember(); an input
  // missing from either would let an outdated context be reused.
  const LX5AWEngineState *state = handle->pState;
  const LMContextMemo &memo = state->ldb.lm.contextMemo;
  const u16 leading = leadingLength(entry);
  const LdbLM &lm = state->ldb.lm;
  // The length test comes before the memcmp of the leading word, so both sides hold that many
  // units. Without an entry the length is 0 and the memo is compared with itself, which avoids
  // reading through null. The context words are compared as whole arrays, so leftover units past a
  // word's length can at worst cause a rebuild.
  return memo.bKnown && memo.pImage == handle->pLdbData && memo.bNgramModel == lm.bNgramModel &&
         memo.bOrderCount == lm.bOrderCount && memo.bLowerCase == lm.bLowerCase &&
         memo.dwLdbNumber == state->dwLdbNumberLoading &&
         memo.dwActiveLanguage == state->dwActiveLanguage &&
         memo.dwLocale == state->pSymbInfo->locale && memo.wLeadingLength == leading &&
         memcmp(memo.wLeading, entry != nullptr ? entry->info.wUnits : memo.wLeading,
                leading * sizeof(u16)) == 0 &&
         memcmp(memo.words, state->contextWords, sizeof(memo.words)) == 0;
}

// Call it once the slots, ids, keys and newest class are complete, since the whole lmContext is
// copied and later restored as it is.
void remember(LX5AWHandle *handle, const SelLstWord *entry) {
  LX5AWEngineState *state = handle->pState;
  LMContextMemo &memo = state->ldb.lm.contextMemo;
  const u16 leading = leadingLength(entry);
  memo.pImage = handle->pLdbData;
  memo.bNgramModel = state->ldb.lm.bNgramModel;
  memo.bOrderCount = state->ldb.lm.bOrderCount;
  memo.bLowerCase = state->ldb.lm.bLowerCase;
  memo.dwLdbNumber = state->dwLdbNumberLoading;
  memo.dwActiveLanguage = state->dwActiveLanguage;
  memo.dwLocale = state->pSymbInfo->locale;
  memo.wLeadingLength = leading;
  // A length of 0 also covers a null entry, which must not be read.
  if (leading != 0) memcpy(memo.wLeading, entry->info.wUnits, leading * sizeof(u16));
  memcpy(memo.words, state->contextWords, sizeof(memo.words));
  memo.context = state->lmContext;
  memo.bKnown = 1;
}

}  // namespace

static_assert(sizeof(LX5AWEngineState::contextWords) == sizeof(LMContextMemo::words),
              "the memo keeps every context word the model context is made from");

// Returns 1 and sets *id when the word is found, else returns 0 and leaves *id alone. Without
// rewrite it works on a copy, so the caller's units stay as they were. Units beyond LMSlotUnits
// are ignored.
u8 _LX5AWLdbLMFindWord(LX5AWHandle *handle, u32 ldbNumber, u16 *units, u16 count, u8 *exact,
                       u8 *lowerStored, u32 *id, u8 lowerCase, u8 rewrite) {
  if (count > LMSlotUnits) count = LMSlotUnits;
  u16 copy[LMSlotUnits];
  u16 *word = units;
  if (!rewrite) {
    for (u16 i = 0; i < count; ++i) copy[i] = units[i];
    word = copy;
  }
  u32 number = 0;
  if (lowerCase) {
    // Lowering happens before the lookup, so with rewrite on the caller's text stays lowered even
    // when the word is not found.
    _LX5_WordToLowerLocale(word, count, ldbNumber);
    if (_LX5AWLdbFindWord(handle, ldbNumber, kPlainLookup, word, count, &number, exact,
                          lowerStored) != LX5_FOUND) {
      return 0;
    }
    *id = number;
    return 1;
  }
  if (_LX5AWLdbFindWord(handle, ldbNumber, kPlainLookup, word, count, &number, exact,
                        lowerStored) != LX5_FOUND) {
    return 0;
  }
  if (*exact) {
    *id = number;
    return 1;
  }
  // The second lookup reports into its own variables, so *exact and *lowerStored still describe
  // the spelling that was asked for.
  u8 again = 0;
  u8 stored = 0;
  u32 reported = 0;
  // A word found in another spelling is looked up once more for its id: in lower case if it is
  // stored that way, otherwise as typed with the last argument set to 1. The number reported is
  // one above the id, hence the subtraction below.
  if (*lowerStored) {
    _LX5_WordToLowerLocale(word, count, ldbNumber);
    (void)_LX5AWLdbFindWordCached(handle, ldbNumber, kPlainLookup, word, count, &again, &stored,
                                  &reported, 0);
  } else {
    (void)_LX5AWLdbFindWordCached(handle, ldbNumber, kPlainLookup, word, count, &again, &stored,
                                  &reported, 1);
  }
  *id = reported - 1;
  return 1;
}

// The database is asked first, so a number listed there keeps its own id instead of the number
// token. With rewrite on, a word that is not found has its text replaced by the token, which keeps
// text and id in step.
u32 _LX5AWLdbLMTokenId(LX5AWHandle *handle, LMContextSlot *slot, u8 lowerCase, u8 rewrite) {
  const u16 length = slotLength(*slot);
  if (length == 0) return kLMIdEmpty;
  u8 exact = 0;
  u8 lowerStored = 0;
  u32 id = 0;
  if (_LX5AWLdbLMFindWord(handle, handle->pState->dwLdbNumberLoading, slot->wUnits, length,
                          &exact, &lowerStored, &id, lowerCase, rewrite)) {
    return id;
  }
  const bool number = _LX5_IsNumberWord(slot->wUnits, length);
  if (rewrite) setToken(slot, number ? kNumberText : kUnknownText);
  return number ? kLMIdNumber : kLMIdUnknown;
}

void _LX5AWLdbLMBuildContext(LX5AWHandle *handle, u8 lowerCase) {
  LX5AWEngineState *state = handle->pState;
  const LdbLM &lm = state->ldb.lm;
  const u32 limit = slotLimit(lm);
  u32 dotId = 0;
  u8 exact = 0;
  u8 lowerStored = 0;
  if (_LX5AWLdbFindWord(handle, state->dwLdbNumberLoading, kPlainLookup, &kDot, 1, &dotId, &exact,
                        &lowerStored) != LX5_FOUND) {
    // The dot fills the unused slots, so it needs an id even when the database does not list it.
    dotId = kLMIdUnknown;
  }
  if (handle->wLdbLoadedMarker != LX5InitMarker || !state->bContextPrediction ||
      !lm.bClassModel) {
    return;
  }

  LdbLMContext &context = state->lmContext;
  bool stop = false;
  // s counts slots and w context words. They part when splitUnknown spends two slots on one word,
  // so w cannot run ahead of s.
  for (u32 s = 0, w = 0; s < LMContextSlots; ++s, ++w) {
    LMContextSlot &slot = context.contextSlots[s];
    const LMContextSlot &word = state->contextWords[w];
    // With a limit of 3, slot 2 and those after it become dots whatever words remain; after a
    // stop, so do all the older slots.
    if (stop || word.wLength == 0 || s + 1 >= limit) {
      setDot(&slot);
      context.dwIds[s] = dotId;
      continue;
    }
    // The lookups rewrite the slot, so they get a copy; contextWords stays unchanged for the memo
    // to compare.
    slot = word;
    if (findInto(handle, &slot, lowerCase, &context.dwIds[s])) {
      stop = isDot(slot);
      continue;
    }
    stop = splitUnknown(handle, &s, lowerCase, limit);
  }
}

void _LX5AWLdbLMCacheNewestClass(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  LdbLMContext &context = state->lmContext;
  // Ids from kLMIdUnknown up are given class 0 without a table read. The id of slot 0 must be
  // final, so this runs after _LX5AWLdbLMUpdateContext.
  const bool known = state->bContextPrediction && state->ldb.lm.bClassModel &&
                     context.dwIds[0] < kLMIdUnknown;
  context.wNewestClass = known ? _LX5AWLdbLMWordClass(handle, context.dwIds[0]) : 0;
}

void _LX5AWLdbLMUpdateContext(LX5AWHandle *handle, const SelLstWord *entry) {
  LX5AWEngineState *state = handle->pState;
  const LdbLM &lm = state->ldb.lm;
  if (!state->bContextPrediction || !lm.bClassModel) return;
  const u8 lowerCase = lowerCaseFlag(lm);
  _LX5AWLdbLMBuildContext(handle, lowerCase);
  LdbLMContext &context = state->lmContext;
  if (entry != nullptr && entry->wStemLen != 0) {
    // Moving from the oldest slot down copies each slot before it is overwritten. The oldest one
    // drops out, and slot 0 becomes free for the leading word. The keys are made after this shift
    // so that they include it.
    for (u32 s = LMContextSlots - 1; s > 0; --s) {
      context.contextSlots[s] = context.contextSlots[s - 1];
      context.dwIds[s] = context.dwIds[s - 1];
    }
    u16 length = entry->wStemLen <= LMSlotUnits ? entry->wStemLen : (u16)LMSlotUnits;
    setText(&context.contextSlots[0], entry->info.wUnits, length);
    context.dwIds[0] = _LX5AWLdbLMTokenId(handle, &context.contextSlots[0], lowerCase, 1);
  }
  (void)_LX5AWLdbLMContextKeys(handle, LMContextSlots, context.dwKeys);
}

LX5STATUS _LX5AWLdbSetLMContext(LX5AWHandle *handle, u32 ldbNumber, const SelLstWord *entry) {
  // The image has to be active first: the memo test and the build both read its model and database
  // number.
  LX5STATUS status = _LX5AWEnsureLanguage(handle, ldbNumber);
  if (status != LX5_OK) return status;
  LX5AWEngineState *state = handle->pState;
  // Every key of a word asks for the same context: it is made once, from its own lookups.
  const bool whole = handle->wLdbLoadedMarker == LX5InitMarker && state->bContextPrediction &&
                     state->ldb.lm.bClassModel;
  if (whole && memoHolds(handle, entry)) {
    state->lmContext = state->ldb.lm.contextMemo.context;
    return LX5_OK;
  }
  _LX5AWLdbLMUpdateContext(handle, entry);
  _LX5AWLdbLMCacheNewestClass(handle);
  // With prediction or the class model off, the update returns early and lmContext still holds an
  // earlier context, which must not be stored as the answer for these words.
  if (whole) remember(handle, entry);
  return LX5_OK;
}
