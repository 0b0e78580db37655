// What a build step writes into its entries around the final sort: the exact-input and best
// marks, the stem code of low rank classes, and each entry's public source and learnability.
#include "aw/aw_internal.h"
#include "aw/sellst_build.h"
#include "aw/sellst_codes.h"
#include "aw/sellst_store.h"
#include "core/lx5_text_classify.h"

namespace {

const u8 kStemRankClass = 2;

enum : u8 {
  PublicLearned = 1,
  PublicDatabase = 2,
  PublicHost = 3,
  PublicContext = 4,
  PublicSubstitution = 5,
  PublicStem = 6,
  PublicAppended = 7,
  PublicPunctuation = 8,
  PublicOther = 9,
  PublicExact = 10,
  PublicGdb = 11,
};

// The public source of a base code; wordSource: the code names a word source, which counts
// only for a segment that starts the input.
u8 publicSource(const SelLstWord &entry, bool *wordSource) {
  const u8 base = _LX5AWSourceBase(entry.bSourceCode);
  *wordSource = (base >= LX5AWSrcDlm && base <= LX5AWSrcPendingUser) || base == LX5AWSrcGdb;
  switch (base) {
    case LX5AWSrcExact:
    case LX5AWSrcExactAtSlot0:
      return PublicExact;
    case LX5AWSrcDlm:
    case LX5AWSrcPendingUser:
      return PublicLearned;
    case LX5AWSrcCdb:
      return PublicContext;
    case LX5AWSrcUdb:
      return entry.bUserWord ? PublicLearned : PublicDatabase;
    case LX5AWSrcMdb:
      return PublicHost;
    case LX5AWSrcUserAutoSubst:
    case LX5AWSrcLdbAutoSubst:
      return entry.info.wSubstitutionLen != 0 ? PublicSubstitution : PublicOther;
    case LX5AWSrcLdb:
      return PublicDatabase;
    case LX5AWSrcPunctAfterWord:
      return PublicPunctuation;
    case LX5AWSrcGdb:
      return PublicGdb;
    case LX5AWSrcStem:
    case LX5AWSrcStemEntry:
      return PublicStem;
    case LX5AWSrcAutoAppend:
      return PublicAppended;
    default:
      return PublicOther;
  }
}

// Whether the word needs its case ignored to spell the keys (a capital where the key was
// pressed without shift) and another entry outscores it: a rare "GP" or "Jer" that an
// unsteady finger spells on the way to "go" or "her" does not stand above them. An
// auto-substitution's capitals are its own ("im" stands for "I'm").
bool outscoredWithUntypedCapital(LX5AWHandle *handle, const SelLstWord &word) {
  if (_LX5AWSourceInGroup(word.bSourceCode, LX5AWSrcUserAutoSubst) ||
      _LX5AWSourceInGroup(word.bSourceCode, LX5AWSrcLdbAutoSubst)) {
    return false;
  }
  if (!_LX5AWWordHasUntypedCapital(handle, &word)) return false;
  const SelLstHeader *header = handle->pState->pActiveHeader;
  for (u32 i = 0; i < header->dwCount; ++i) {
    const SelLstWord &other = header->pEntries[i];
    if ((other.bSourceCode & LX5AWSourceExactFlag) == 0 && other.fScore > word.fScore) {
      return true;
    }
  }
  return false;
}

bool isRegular(u8 code) {
  const u8 base = _LX5AWSourceBase(code);
  return (base >= 1 && base <= 17) || base == LX5AWSrcGdb || base == LX5AWSrcShortTyped;
}

}  // namespace

LX5AWExactAndBest _LX5AWSelLstFindExactAndBest(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  SelLstHeader *header = state->pActiveHeader;
  LX5AWExactAndBest found = {nullptr, nullptr, false};
  for (u32 i = 0; i < header->dwCount; ++i) {
    SelLstWord *entry = &header->pEntries[i];
    if ((entry->bSourceCode & LX5AWSourceExactFlag) != 0) {
      if (found.exact == nullptr) found.exact = entry;
      continue;
    }
    if (!_LX5AWWordIsTypedExactly(handle, entry, 0)) {
      found.someNotTyped = true;
    } else if (found.best == nullptr || _LX5AWSelLstCompareWords(state, entry, found.best,
                                                                 LX5AWCompareExactChoice) > 0) {
      found.best = entry;
    }
  }
  return found;
}

void _LX5AWSelLstMarkExactAndBest(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  state->bExactAtLeastBest = 0;
  state->bExactBestFound = 0;
  const LX5AWExactAndBest found = _LX5AWSelLstFindExactAndBest(handle);
  SelLstWord *exact = found.exact;
  SelLstWord *best = found.best;
  const bool someNotTyped = found.someNotTyped;
  state->bExactBestFound = best != nullptr ? 1 : 0;
  if (exact != nullptr && isRegular(exact->bSourceCode)) {
    exact->bSourceCode = _LX5AWSourceBase(exact->bSourceCode);
    state->bExactAtLeastBest =
        best == nullptr ||
        _LX5AWSelLstCompareWords(state, exact, best, LX5AWCompareExactChoice) >= 0;
    exact->bSourceCode = (u8)(exact->bSourceCode | LX5AWSourceExactFlag);
  }
  if (someNotTyped && best != nullptr && !outscoredWithUntypedCapital(handle, *best)) {
    best->bSourceCode = (u8)(best->bSourceCode | LX5AWSourceBestFlag);
  }
}

void _LX5AWSelLstMarkStemClasses(LX5AWEngineState *state) {
  SelLstHeader *header = state->pActiveHeader;
  for (u32 i = 0; i < header->dwCount; ++i) {
    SelLstWord &entry = header->pEntries[i];
    if (entry.bRankClass <= kStemRankClass && entry.bSourceCode != LX5AWSrcStem) {
      entry.bSourceCode = LX5AWSrcStem;
    }
  }
}

void _LX5AWSelLstWritePublicCodes(LX5AWHandle *handle, u16 segmentStart) {
  LX5AWEngineState *state = handle->pState;
  SelLstHeader *header = state->pActiveHeader;
  const bool learnedModel = state->pDLMImage != nullptr && state->bDLMEnabled;
  // The entries shown, wherever their places: the trim keeps them in any of them.
  for (u32 p = 0; p < header->dwCount; ++p) {
    SelLstWord &entry = header->pEntries[header->pOrder[p]];
    bool wordSource = false;
    u8 code = publicSource(entry, &wordSource);
    if (wordSource && segmentStart != 0) code = PublicOther;
    if (entry.dwLdbWordNumber != 0 && code != PublicGdb) code = PublicDatabase;
    entry.info.bPublicSource = code;
    const bool valid = !_LX5_WordHasInvalidSymb(entry.info.wUnits, entry.info.wWordLen);
    entry.info.bLearnable = valid && (entry.bUserWord || learnedModel) ? 1 : 0;
  }
}
