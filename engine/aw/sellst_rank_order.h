// The ranking comparator's steps, inline for the ranking tree's operations, the final sort
// and the entry points of the comparator, each with its mode fixed where it is compiled.
#ifndef KV4_AW_SELLST_RANK_ORDER_H
#define KV4_AW_SELLST_RANK_ORDER_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "aw/sellst_codes.h"
#include "aw/sellst_store.h"

namespace {

// Each helper answers +1 when a ranks first, -1 when b does, 0 when the criterion ties.
int higher(bool a, bool b) { return a == b ? 0 : (a ? 1 : -1); }
template <typename T>
int larger(T a, T b) {
  return a == b ? 0 : (a > b ? 1 : -1);
}
template <typename T>
int smaller(T a, T b) {
  return a == b ? 0 : (a < b ? 1 : -1);
}

u8 orderCode(u8 code) {
  if (code & LX5AWSourceExactFlag) return 1;
  if (code & LX5AWSourceBestFlag) return 2;
  return code;
}

bool completionFree(const SelLstWord *x) { return x->info.bNoCompletion != 0; }

bool isDoubtful(const SelLstWord *x) {
  return x->bDlmOtherLanguage || x->bDlmTentativeTyped || x->bDlmTentative;
}

u32 lmSum(const SelLstWord *x) { return (u32)x->wLMValueA + x->wLMValueB; }

u8 sevenAsThirteen(u8 code) { return code == LX5AWSrcDlm ? (u8)LX5AWSrcLdb : code; }

bool inWeakExactGroup(const SelLstWord *x) {
  return _LX5AWSourceBase(x->bSourceCode) == LX5AWSrcStem &&
         (x->bRankClass <= 1 || x->bHasEdits);
}

// After a non-letter the entry that used a flagged alternative ranks lower.
int flaggedRule(const LX5AWEngineState *state, const SelLstWord *a, const SelLstWord *b) {
  if (state->bLastSymbolNonLetter) {
    bool fa = a->bFlaggedMatchCount != 0;
    bool fb = b->bFlaggedMatchCount != 0;
    if (fa != fb) return fa ? -1 : 1;
  }
  return 0;
}

// The rules common to every list mode: flagged matches after a non-letter, punctuation after
// a lone symbol, weak typed words, special codes, typed-word entries (inline, as the steps
// below that every comparison of their kind takes).
inline __attribute__((always_inline)) int compareCommon(const LX5AWEngineState *state,
                                                        const SelLstWord *a, const SelLstWord *b) {
  const LX5WordSymbInfo *info = state->pSymbInfo;
  int flagged = flaggedRule(state, a, b);
  if (flagged != 0) return flagged;

  if (info->symbCount == 1 && info->symbs[0].kind == LX5SymbKindSymbol) {
    bool pa = _LX5AWSourceIsPunctAfterWord(a->bSourceCode);
    bool pb = _LX5AWSourceIsPunctAfterWord(b->bSourceCode);
    if (pa && !pb && !(b->bSourceCode & LX5AWSourceExactFlag)) return 1;
    if (pb && !pa && !(a->bSourceCode & LX5AWSourceExactFlag)) return -1;
  }

  bool wa = inWeakExactGroup(a);
  bool wb = inWeakExactGroup(b);
  if (wa != wb) return wa ? -1 : 1;
  if (wa) {
    int r = smaller(orderCode(a->bSourceCode), orderCode(b->bSourceCode));
    if (r == 0) r = larger(a->bRankClass, b->bRankClass);
    if (r == 0) r = larger(a->fScore, b->fScore);
    return r;
  }

  bool sa = _LX5AWSourceIsSpecial(a->bSourceCode);
  bool sb = _LX5AWSourceIsSpecial(b->bSourceCode);
  if (sa != sb) return sa ? -1 : 1;
  if (sa) {
    int r = smaller(orderCode(a->bSourceCode), orderCode(b->bSourceCode));
    if (r == 0) r = larger(a->fScore, b->fScore);
    if (r == 0) r = smaller(a->dwLdbWordNumber, b->dwLdbWordNumber);
    return r;
  }

  bool ea = a->bSourceCode == LX5AWSrcStem;
  bool eb = b->bSourceCode == LX5AWSrcStem;
  if (ea != eb) return ea ? -1 : 1;
  if (ea) {
    int r = larger(a->bRankClass, b->bRankClass);
    if (r == 0) r = larger(a->fScore, b->fScore);
    return r;
  }
  return 0;
}

int compareEmptyInput(const SelLstWord *a, const SelLstWord *b) {
  int r = higher(a->bLMOrder != 0, b->bLMOrder != 0);
  if (r == 0) {
    r = smaller(sevenAsThirteen(orderCode(a->bSourceCode)),
                sevenAsThirteen(orderCode(b->bSourceCode)));
  }
  if (r == 0) r = larger(a->fScore, b->fScore);
  if (r == 0) r = larger(a->fBaseScore, b->fBaseScore);
  if (r == 0) r = higher(a->bPreferred != 0, b->bPreferred != 0);
  if (r == 0) r = larger(a->info.wWordLen, b->info.wWordLen);
  if (r == 0) r = smaller(a->dwLdbWordNumber, b->dwLdbWordNumber);
  return r;
}

// The codes the steps of modes 1 to 3 compare, after the flag ranking.
struct WorkingCodes {
  u8 a;
  u8 b;
};

// Flag ranking: non-zero when the flags decide; else the working codes are filled in.
int rankFlags(const SelLstWord *a, const SelLstWord *b, WorkingCodes *codes) {
  u8 ra = orderCode(a->bSourceCode);
  u8 rb = orderCode(b->bSourceCode);
  for (u8 flagOrder = 1; flagOrder <= 2; ++flagOrder) {
    if ((ra == flagOrder) != (rb == flagOrder)) return ra == flagOrder ? 1 : -1;
  }
  if (ra == rb && (ra == 1 || ra == 2)) {
    codes->a = _LX5AWSourceBase(a->bSourceCode);
    codes->b = _LX5AWSourceBase(b->bSourceCode);
  } else {
    codes->a = ra;
    codes->b = rb;
  }
  return 0;
}

// Doubtful learned words compete as pending user words (modes 1 and 2).
void remapDlm(const SelLstWord *a, const SelLstWord *b, WorkingCodes *codes) {
  if (_LX5AWSourceInGroup(codes->a, LX5AWSrcDlm) && isDoubtful(a)) codes->a = LX5AWSrcPendingUser;
  if (_LX5AWSourceInGroup(codes->b, LX5AWSrcDlm) && isDoubtful(b)) codes->b = LX5AWSrcPendingUser;
}

int languageRule(const LX5AWEngineState *state, const SelLstWord *a, const SelLstWord *b) {
  bool otherA = a->info.bWordLanguage == state->bOtherSlot;
  bool otherB = b->info.bWordLanguage == state->bOtherSlot;
  if (otherB && !otherA) return 1;
  if (otherA && !otherB) return -1;
  return 0;
}

// The completion rule of modes 1 and 2 for the exact-input choice.
int completionRule(const SelLstWord *a, const SelLstWord *b, const WorkingCodes &codes) {
  bool pa = _LX5AWSourceIsPunctAfterWord(codes.a);
  bool pb = _LX5AWSourceIsPunctAfterWord(codes.b);
  if (pa && !completionFree(b)) return 1;
  if (pb && !completionFree(a)) return -1;

  if (completionFree(a) == completionFree(b)) return 0;
  // free: the completion-free entry; other: the one with a completion.
  bool aIsFree = completionFree(a);
  const SelLstWord *free = aIsFree ? a : b;
  const SelLstWord *other = aIsFree ? b : a;
  u8 freeCode = aIsFree ? codes.a : codes.b;
  u8 otherCode = aIsFree ? codes.b : codes.a;
  bool otherFirst;
  bool editTest = (u32)other->bEditCount + other->info.wCompletionLen < free->bEditCount;
  if (_LX5AWSourceIsOrdinary(freeCode)) {
    otherFirst = editTest;
  } else if (_LX5AWSourceIsOrdinary(otherCode)) {
    otherFirst = true;
  } else {
    otherFirst = editTest;
  }
  return (otherFirst == aIsFree) ? -1 : 1;
}

int lengthZeroRule(const SelLstWord *a, const SelLstWord *b) {
  if (a->info.wWordLen == 0) return -1;
  if (b->info.wWordLen == 0) return 1;
  return 0;
}

// The steps of mode 3 from the score on (inline: the ranking tree's and the sort's copies
// then have their mode fixed).
inline __attribute__((always_inline)) int closeMode3(const SelLstWord *a, const SelLstWord *b,
                                                     u32 mode, const WorkingCodes &codes) {
  int r;
  if ((r = larger(a->fScore, b->fScore)) != 0) return r;
  if ((r = smaller(a->fMatchExtra, b->fMatchExtra)) != 0) return r;
  if (mode == LX5AWCompareTree && (r = larger(a->bNextWordRank, b->bNextWordRank)) != 0) {
    return r;
  }
  if ((r = larger(a->fBaseScore, b->fBaseScore)) != 0) return r;
  if ((r = larger(lmSum(a), lmSum(b))) != 0) return r;
  if ((r = higher(completionFree(a), completionFree(b))) != 0) return r;
  if ((r = smaller(a->dwLdbWordNumber, b->dwLdbWordNumber)) != 0) return r;
  return smaller(codes.a, codes.b);
}

int compareMode3(const LX5AWEngineState *state, const SelLstWord *a, const SelLstWord *b,
                 u32 mode) {
  WorkingCodes codes;
  int r = rankFlags(a, b, &codes);
  if (r != 0) return r;
  if (mode == LX5AWCompareExactChoice) {
    if (_LX5AWSourceIsPunctAfterWord(codes.a) && !completionFree(b)) return 1;
    if (_LX5AWSourceIsPunctAfterWord(codes.b) && !completionFree(a)) return -1;
  }
  if (mode != LX5AWCompareTree && (r = languageRule(state, a, b)) != 0) return r;
  bool ra = _LX5AWSourceIsRegular(codes.a);
  bool rb = _LX5AWSourceIsRegular(codes.b);
  if (ra != rb) return ra ? 1 : -1;
  if (!ra && (r = smaller(codes.a, codes.b)) != 0) return r;
  return closeMode3(a, b, mode, codes);
}

// The first steps of modes 1 and 2: flags, the learned-word remap and empty words.
inline __attribute__((always_inline)) int openModes1And2(const SelLstWord *a, const SelLstWord *b,
                                                         WorkingCodes *codes) {
  int r = rankFlags(a, b, codes);
  if (r != 0) return r;
  remapDlm(a, b, codes);
  return lengthZeroRule(a, b);
}

// The last steps of modes 1 and 2.
int closeModes1And2(const SelLstWord *a, const SelLstWord *b) {
  int r = larger(a->fScore, b->fScore);
  if (r == 0) r = larger(a->fBaseScore, b->fBaseScore);
  if (r == 0) r = larger(lmSum(a), lmSum(b));
  if (r == 0) r = smaller(a->dwLdbWordNumber, b->dwLdbWordNumber);
  return r;
}

// Mode 1 after its first steps.
int restOfMode1(const LX5AWEngineState *state, const SelLstWord *a, const SelLstWord *b,
                u32 mode, const WorkingCodes &codes) {
  int r = mode == LX5AWCompareExactChoice ? completionRule(a, b, codes)
                                      : higher(completionFree(a), completionFree(b));
  if (r != 0) return r;
  if (mode != LX5AWCompareTree && (r = languageRule(state, a, b)) != 0) return r;
  if (state->pActiveHeader->eSettingsListMode == 3) {
    if ((r = smaller(sevenAsThirteen(codes.a), sevenAsThirteen(codes.b))) != 0) return r;
  } else {
    if ((r = smaller(codes.a, codes.b)) != 0) return r;
    if ((r = higher(a->bPreferred != 0, b->bPreferred != 0)) != 0) return r;
    if ((r = smaller(a->bEditCount, b->bEditCount)) != 0) return r;
    if (a->bEditCount != 0 && b->bEditCount != 0 &&
        (r = smaller(a->bStrictEditCount, b->bStrictEditCount)) != 0) {
      return r;
    }
  }
  if (mode != LX5AWCompareExactChoice &&
      (r = larger(a->bNextWordRank, b->bNextWordRank)) != 0) {
    return r;
  }
  return closeModes1And2(a, b);
}

// One swap of neighbours in a common word costs nothing.
u8 adjustedStrictEdits(const SelLstWord *x) {
  if (completionFree(x) && x->bLdbCommonWord && x->bStrictEditCount == 1 &&
      x->bEditCount == x->bTranspositionCount) {
    return 0;
  }
  return x->bStrictEditCount;
}

// Mode 2 after its first steps.
int restOfMode2(const LX5AWEngineState *state, const SelLstWord *a, const SelLstWord *b,
                u32 mode, const WorkingCodes &codes) {
  int r;
  if ((r = smaller(adjustedStrictEdits(a), adjustedStrictEdits(b))) != 0) return r;
  r = mode == LX5AWCompareExactChoice ? completionRule(a, b, codes)
                                      : higher(completionFree(a), completionFree(b));
  if (r != 0) return r;
  if ((r = smaller(a->bStrictEditCount, b->bStrictEditCount)) != 0) return r;
  if (mode != LX5AWCompareTree && (r = languageRule(state, a, b)) != 0) return r;
  if ((r = smaller(codes.a, codes.b)) != 0) return r;
  if ((r = higher(a->bPreferred != 0, b->bPreferred != 0)) != 0) return r;
  if ((r = smaller((u8)(a->bEditCount - a->bTranspositionCount),
                   (u8)(b->bEditCount - b->bTranspositionCount))) != 0) {
    return r;
  }
  return closeModes1And2(a, b);
}

int compareMode4(const SelLstWord *a, const SelLstWord *b) {
  int r = smaller(a->iRankCounter, b->iRankCounter);
  if (r == 0) r = larger(a->bHcRank, b->bHcRank);
  if (r == 0) r = larger(a->fScore, b->fScore);
  if (r == 0) r = smaller(a->dwLdbWordNumber, b->dwLdbWordNumber);
  return r;
}

// Codes 3 to 17 but punctuation: no flag bit, regular, and in none of the groups the common
// rules, the flag ranking or the regular-code step single out. Between two entries of plain
// codes, the pairs that fill a list, of the common rules only the flagged-match rule can
// decide, and the flag ranking leaves the codes as they are.
constexpr unsigned long long kPlainCodes = 0x3FFF8ull & ~(1ull << LX5AWSrcPunct);
bool arePlainCodes(u8 a, u8 b) {
  return (a | b) < 64 && ((kPlainCodes >> a) & (kPlainCodes >> b) & 1) != 0;
}

// The first steps of modes 1 and 2 for two plain codes.
int openPlainModes1And2(const SelLstWord *a, const SelLstWord *b, WorkingCodes *codes) {
  // Of the learned-word group a plain code is only the learned-word code itself.
  *codes = {a->bSourceCode, b->bSourceCode};
  if (codes->a == LX5AWSrcDlm && isDoubtful(a)) codes->a = LX5AWSrcPendingUser;
  if (codes->b == LX5AWSrcDlm && isDoubtful(b)) codes->b = LX5AWSrcPendingUser;
  return lengthZeroRule(a, b);
}

// Eight bytes of an entry from the given offset on, and the mask that keeps of them the bytes
// of the listed one-byte fields.
uint64_t eightBytesAt(const SelLstWord *x, size_t offset) {
  uint64_t bytes;
  memcpy(&bytes, reinterpret_cast<const unsigned char *>(x) + offset, sizeof bytes);
  return bytes;
}
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the masks count bytes from the low end");
template <size_t Window, size_t... Fields>
constexpr uint64_t fieldMask() {
  static_assert(((Fields >= Window && Fields < Window + 8) && ...), "a field outside its window");
  return ((0xFFull << (8 * (Fields - Window))) | ...);
}

constexpr size_t kInfoAt = offsetof(SelLstWord, info);
constexpr size_t kInfoWindow = kInfoAt + offsetof(LX5AWWordInfo, bNoCompletion);
constexpr uint64_t kInfoMask =
    fieldMask<kInfoWindow, kInfoWindow, kInfoAt + offsetof(LX5AWWordInfo, bWordLanguage)>();
constexpr size_t kCodeWindow = offsetof(SelLstWord, bSourceCode);
constexpr uint64_t kCodeMask =
    fieldMask<kCodeWindow, offsetof(SelLstWord, bSourceCode), offsetof(SelLstWord, bEditCount),
              offsetof(SelLstWord, bStrictEditCount)>();
constexpr size_t kFlagWindow = offsetof(SelLstWord, bFlaggedMatchCount);
constexpr uint64_t kFlagMask =
    fieldMask<kFlagWindow, offsetof(SelLstWord, bFlaggedMatchCount),
              offsetof(SelLstWord, bPreferred)>();
constexpr size_t kDoubtWindow = offsetof(SelLstWord, bDlmOtherLanguage);
constexpr uint64_t kDoubtMask =
    fieldMask<kDoubtWindow, offsetof(SelLstWord, bDlmOtherLanguage),
              offsetof(SelLstWord, bDlmTentativeTyped), offsetof(SelLstWord, bDlmTentative)>();

// Two non-empty entries of one plain code that agree on every field the rules of mode 1 read
// before the scores (flagged matches, completion, language, learned-word doubt, preference,
// edits, next-word rank): outside the exact-input choice every one of those rules ties, and
// only the last steps can decide. Most pairs of a typed list of mode 1 are such pairs.
bool tiesBeforeScores(const SelLstWord *a, const SelLstWord *b) {
  const uint64_t differ =
      ((eightBytesAt(a, kInfoWindow) ^ eightBytesAt(b, kInfoWindow)) & kInfoMask) |
      ((eightBytesAt(a, kCodeWindow) ^ eightBytesAt(b, kCodeWindow)) & kCodeMask) |
      ((eightBytesAt(a, kFlagWindow) ^ eightBytesAt(b, kFlagWindow)) & kFlagMask) |
      ((eightBytesAt(a, kDoubtWindow) ^ eightBytesAt(b, kDoubtWindow)) & kDoubtMask) |
      (uint64_t)(a->bNextWordRank ^ b->bNextWordRank);
  return differ == 0 && a->info.wWordLen != 0 && b->info.wWordLen != 0 &&
         a->bSourceCode < 64 && ((kPlainCodes >> a->bSourceCode) & 1) != 0;
}

// Inlined into both entry points: the ranking tree's copy has its mode fixed.
inline __attribute__((always_inline)) int compareWords(LX5AWEngineState *state,
                                                       const SelLstWord *a,
                                                       const SelLstWord *b, u32 mode) {
  if (mode != LX5AWCompareExactChoice && state->pActiveHeader->eListMode == 1 &&
      state->pSymbInfo->symbCount != 0 && tiesBeforeScores(a, b)) {
    return closeModes1And2(a, b);
  }
  const bool plain = arePlainCodes(a->bSourceCode, b->bSourceCode);
  int r = plain ? flaggedRule(state, a, b) : compareCommon(state, a, b);
  if (r != 0) return r;
  if (state->pSymbInfo->symbCount == 0) return compareEmptyInput(a, b);
  WorkingCodes codes;
  const u32 listMode = state->pActiveHeader->eListMode;
  switch (listMode) {
    case 1:
    case 2:
      r = plain ? openPlainModes1And2(a, b, &codes) : openModes1And2(a, b, &codes);
      if (r != 0) return r;
      return listMode == 1 ? restOfMode1(state, a, b, mode, codes)
                           : restOfMode2(state, a, b, mode, codes);
    case 3:
      if (!plain) return compareMode3(state, a, b, mode);
      if (mode != LX5AWCompareTree && (r = languageRule(state, a, b)) != 0) return r;
      return closeMode3(a, b, mode, {a->bSourceCode, b->bSourceCode});
    case 4:
      return compareMode4(a, b);
    default:
      return 0;
  }
}

// The ranking tree's order: the comparator with the tree's mode, its ties settled by the
// entries' places.
inline __attribute__((always_inline)) int compareRankOrder(LX5AWEngineState *state,
                                                           const SelLstWord *a,
                                                           const SelLstWord *b) {
  int r = compareWords(state, a, b, LX5AWCompareTree);
  if (r != 0) return r;
  if (a == b) return 0;
  return a < b ? -1 : 1;
}

// The final sort's order over pool slots: the comparator with the sort's mode, its ties
// settled by the slots.
inline __attribute__((always_inline)) int compareSlotOrder(LX5AWEngineState *state, u32 slotA,
                                                           u32 slotB) {
  const SelLstWord *entries = state->pActiveHeader->pEntries;
  int r = compareWords(state, &entries[slotA], &entries[slotB], LX5AWCompareSort);
  if (r != 0) return r;
  if (slotA == slotB) return 0;
  return slotA < slotB ? 1 : -1;
}

}  // namespace

#endif
