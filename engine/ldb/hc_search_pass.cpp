// One pass of the stem-and-suffix search: the spelling walk over the suffix list (reversed
// input) or the main list, each word scored by the input it covers best, and the stems
// joined with the found suffixes that share a class, scored by their link tags.
#include "aw/aw_internal.h"
#include "aw/input_case.h"
#include "aw/sellst_codes.h"
#include "aw/sellst_store.h"
#include "core/lx5_base.h"
#include "core/lx5_char_services.h"
#include "ldb/ldb_module8.h"

namespace {

const u8 kSpellWithFreeCharacters = LX5AWSearchSpell | LX5AWSearchFreeCharacters;
const u16 kMaxJoinedLetters = LdbMaxStreams;
const u32 kClassBatch = 40;
const int kAloneTagStep = 7;
const int kTopTag = 14;
const int kCommonTag = 10;
const f32 kTagUnit = 392.15686f;  // 100,000 / 255
const int kNoTag = -1;

struct Pass {
  LX5AWHandle *handle;
  LX5AWEngineState *state;
  u16 first;
  u16 length;
  int compoundKind;
  bool stems;  // the stem pass, else the suffix pass
  u8 sourceCode;
  bool lowerCasing;
  u32 ldbNumber;
  u8 firm;  // firm symbols of the segment
};

// The links of a stem: whether it stands alone, and its classes that some found suffix has,
// collected a batch at a time.
struct StemLinks {
  HCLinkIterator it;
  bool pending;  // it stands on a link not looked at yet
  int aloneTag;
  u32 count;
  u16 classes[kClassBatch];
  u8 tags[kClassBatch];
};

u8 sourceCodeOf(int compoundKind) {
  if (compoundKind == 2) return (u8)(LX5AWSrcLdb + LX5AWCompound2Offset);
  if (compoundKind == 3) return (u8)(LX5AWSrcLdb + LX5AWCompound3Offset);
  return LX5AWSrcLdb;
}

bool hasSuffixClass(const LdbModule8State &m8, u16 c) {
  return c < LdbHCClassBits && (m8.bClassBitmap[c >> 3] & (1u << (c & 7))) != 0;
}

void collectBatch(LX5AWHandle *handle, StemLinks *links) {
  const LdbModule8State &m8 = handle->pState->ldb.module8;
  links->count = 0;
  while (links->pending && links->count < kClassBatch) {
    if (hasSuffixClass(m8, links->it.wClass)) {
      links->classes[links->count] = links->it.wClass;
      links->tags[links->count] = links->it.bTag;
      ++links->count;
    }
    links->pending = _LX5AWLdbHCLinkNext(handle, &links->it) != 0;
  }
}

void startStemLinks(LX5AWHandle *handle, u32 item, StemLinks *links) {
  _LX5AWLdbHCLinkStart(handle, &links->it, item, LdbHCStemTable);
  links->aloneTag = kNoTag;
  links->pending = _LX5AWLdbHCLinkNext(handle, &links->it) != 0;
  if (links->pending && links->it.wClass == 0) {
    links->aloneTag = links->it.bTag + kAloneTagStep;
    links->pending = _LX5AWLdbHCLinkNext(handle, &links->it) != 0;
  }
  collectBatch(handle, links);
}

// The largest stem tag + suffix tag over the classes of the batch that the suffix has.
int batchPairTag(LX5AWHandle *handle, const StemLinks &links, u32 suffixItem) {
  HCLinkIterator suffix;
  _LX5AWLdbHCLinkStart(handle, &suffix, suffixItem, LdbHCSuffixTable);
  if (!_LX5AWLdbHCLinkNext(handle, &suffix)) return kNoTag;
  int best = kNoTag;
  u32 i = 0;
  while (i < links.count) {
    if (links.classes[i] < suffix.wClass) {
      ++i;
      continue;
    }
    if (links.classes[i] == suffix.wClass) {
      int sum = links.tags[i] + suffix.bTag;
      if (sum > best) best = sum;
    }
    if (!_LX5AWLdbHCLinkNext(handle, &suffix)) break;
  }
  return best;
}

// The frequency score of a tagged candidate: the tag sets its scale, the places of the stem
// (s) and the suffix (x, 0 for none) order the candidates within it.
f32 taggedScore(int tag, u32 s, u32 x) {
  f32 p = _LX5_Pow(2.0f, (f32)(kTopTag - tag)) * kTagUnit;
  f32 d = (p - kTagUnit) + 1.0f + (1.0f - (1.0f / (f32)(s + 1) + 0.5f / (f32)(x + 1))) * p;
  // Tags above the top one would bring the divisor to 0 or below.
  if (d < 1.0f) d = 1.0f;
  return kLMFullProbability / d;
}

void finishCandidate(const Pass &pass, SelLstWord *word, int tag) {
  LX5AWWordInfo &info = word->info;
  const u16 completion = info.wCompletionLen;
  if (pass.lowerCasing) {
    for (u16 i = 0; i < info.wWordLen && i < LX5AWWordCapacity; ++i) {
      info.wUnits[i] = _LX5_SymToLowerLocale(info.wUnits[i], pass.ldbNumber);
    }
  }
  if (pass.stems) _LX5AWWordApplyInputCase(pass.handle, word, pass.first, (u8)pass.length, 0);
  if (tag != kNoTag) {
    word->fBaseScore = taggedScore(tag, word->dwLdbWordNumber, word->wAuxCount);
    word->bLdbCommonWord = tag > kCommonTag ? 1 : 0;
  }
  info.wCompletionLen = completion;
  // Suffix numbers are no places of the main list: the model's marks would walk its
  // successor lists past the stems still to come.
  if (pass.stems) _LX5AWLdbMarkLMHit(pass.handle, word);
  (void)_LX5AWSelLstAddWord(pass.handle, word, pass.length, (u32)pass.compoundKind);
}

// The suffixes that may follow a stem covering `covered` symbols (firm of them): the range
// of the sorted suffixes, and whether the stem may stand alone. False when none may.
bool suffixRange(const Pass &pass, int covered, int firm, bool *alone, u32 *begin, u32 *end) {
  const LdbModule8State &m8 = pass.state->ldb.module8;
  const int length = pass.length;
  int lo = length - covered - 2;
  int hi = pass.firm - firm + 2;
  // Optional symbols after the stem need not be covered by the suffix.
  for (int j = covered; j <= length - lo && j < length; ++j) {
    if (_LX5AWLdbCountFirmSymbols(pass.state, (u16)(pass.first + j), 1) == 0) --lo;
  }
  if (lo < 0) lo = 0;
  if (lo > LdbMaxSegment + 1) lo = LdbMaxSegment + 1;
  if (lo > 1 && lo < LdbHCOptionalEntries) lo -= m8.bOptional[lo];
  if (hi > m8.bLargestFirmCount) hi = m8.bLargestFirmCount;
  if (lo > hi) return false;
  *alone = lo == 0;
  if (lo == 0) lo = 1;
  *begin = m8.wFirmIndex[lo - 1];
  *end = m8.wFirmIndex[hi];
  return true;
}

void addJoined(const Pass &pass, const SelLstWord &stem, u32 suffix, int tag) {
  const LdbModule8State &m8 = pass.state->ldb.module8;
  const u16 from = suffix == 0 ? 0 : m8.wSuffixEnd[suffix - 1];
  const u16 letters = (u16)(m8.wSuffixEnd[suffix] - from);
  const u16 joined = (u16)(stem.info.wWordLen + letters);
  if (joined > kMaxJoinedLetters) return;
  SelLstWord word = stem;
  word.wAuxCount = m8.wSuffixNumber[suffix];
  const u8 *indices = m8.bLetterPool + from;
  if (_LX5AWLdbHCScore(pass.handle, &word, indices, pass.first, pass.length, joined, 0) !=
      LX5_OK) {
    return;
  }
  _LX5AWLdbAppendSuffixChars(pass.state, &word, indices, joined);
  finishCandidate(pass, &word, tag);
}

// The stem alone when the range allows it, then every found suffix in the range that shares
// a class of the current batch, batch after batch.
void addStemCandidates(const Pass &pass, const SelLstWord &stem, StemLinks *links, bool joins) {
  bool alone = false;
  u32 begin = 0;
  u32 end = 0;
  if (!suffixRange(pass, stem.bCoveredInputLen, stem.bCoveredFirmCount, &alone, &begin, &end)) {
    return;
  }
  if (alone && links->aloneTag != kNoTag) {
    SelLstWord word = stem;
    // A stem scored at the input it covers must cover all of it to stand alone.
    if (!joins || _LX5AWLdbHCScore(pass.handle, &word, nullptr, pass.first, pass.length,
                                   word.info.wWordLen, 0) == LX5_OK) {
      finishCandidate(pass, &word, links->aloneTag);
    }
  }
  while (links->count > 0 && begin < end) {
    for (u32 s = begin; s < end; ++s) {
      int tag = batchPairTag(pass.handle, *links, pass.state->ldb.module8.wSuffixNumber[s]);
      if (tag != kNoTag) addJoined(pass, stem, s, tag);
    }
    collectBatch(pass.handle, links);
  }
}

void takeMatch(const Pass &pass, SelLstWord *record) {
  LX5AWEngineState *state = pass.state;
  const u32 w = state->ldb.output.dwWordNumber + 1;
  const u16 letters = record->info.wWordLen;
  // Judged at the input it covers best, a word fails whenever it fails at the whole input:
  // most words are left here, before their links are read.
  if (_LX5AWLdbHCScore(pass.handle, record, nullptr, pass.first, pass.length, letters, 1) !=
      LX5_OK) {
    return;
  }
  StemLinks links;
  if (pass.stems) {
    startStemLinks(pass.handle, w, &links);
    // A stem that joins no found suffix stands alone or not at all: over the whole input.
    if (links.count == 0 &&
        (links.aloneTag == kNoTag || letters < pass.firm ||
         _LX5AWLdbHCScore(pass.handle, record, nullptr, pass.first, pass.length, letters, 0) !=
             LX5_OK)) {
      return;
    }
  }
  const bool joins = !pass.stems || links.count > 0;
  record->bCoveredFirmCount =
      _LX5AWLdbCountFirmSymbols(state, pass.first, record->bCoveredInputLen);
  record->dwLdbWordNumber = w;
  record->bSourceCode = pass.sourceCode;
  record->wLMValueA = 0;
  record->wLMValueB = 0;
  record->wAuxCount = 0;
  if (!pass.stems) {
    SelLstWord word = *record;
    finishCandidate(pass, &word, kNoTag);
    return;
  }
  addStemCandidates(pass, *record, &links, joins);
}

}  // namespace

LX5STATUS _LX5AWLdbHCScore(LX5AWHandle *handle, SelLstWord *word, const u8 *suffix, u16 first,
                           u16 length, u16 letters, u8 bestLength) {
  (void)first;
  const LdbReaderState &ldb = handle->pState->ldb;
  const u16 stem = word->info.wWordLen;
  if (stem > ldb.charTable.bStreamCount || letters > LdbMaxStreams || letters < stem ||
      (suffix == nullptr && letters != stem)) {
    return LX5_ERR_PHRASE_INVALID;
  }
  u16 units[LdbMaxStreams];
  u16 indices[LdbMaxStreams];
  for (u16 k = 0; k < stem; ++k) {
    indices[k] = ldb.output.bMatchIndices[k];
    units[k] = word->info.wUnits[k];
  }
  for (u16 k = stem; k < letters; ++k) {
    indices[k] = suffix[k - stem];
    units[k] = indices[k] < ldb.charTable.wCharCount ? ldb.charTable.wChars[indices[k]] : 0;
  }
  return _LX5AWWordHCMatchOnSets(handle, word, units, indices, letters, length, bestLength);
}

void _LX5AWLdbHCSearchPass(LX5AWHandle *handle, u16 first, u16 length, int compoundKind,
                           u8 correction, u8 pass) {
  LX5AWEngineState *state = handle->pState;
  Pass p;
  p.handle = handle;
  p.state = state;
  p.first = first;
  p.length = length;
  p.compoundKind = compoundKind;
  p.stems = pass == 0;
  p.sourceCode = sourceCodeOf(compoundKind);
  p.ldbNumber = state->dwLdbNumberLoading;
  p.lowerCasing = (state->bDownshiftAllLDBWords || first != 0) &&
                  state->ldb.charTable.bUpperCount > 0 && _LX5AWWordLangHasCase(handle, nullptr);
  p.firm = _LX5AWLdbCountFirmSymbols(state, first, length);
  if (length == 0 || length > LdbMaxSegment || (u32)first + length > LdbMaxSegment) return;

  const u8 flags = state->bBuildSearchFlags != 0 ? state->bBuildSearchFlags
                                                 : kSpellWithFreeCharacters;
  if (_LX5AWSearchSessionStart(handle, first, length, correction, flags) != LX5_OK) return;
  SelLstWord record;
  LX5CountedWord empty = {};
  _LX5AWInitSelLstWord(&empty, &record);
  record.bLanguageSlot = p.ldbNumber == state->dwPrimaryLdb ? 1 : 2;
  _LX5AWLdbPrepareAllowedSets(state, first, length, 1);
  LdbAllowedSets &sets = state->ldb.sets;
  sets.bFirstLetterExact = p.stems ? 1 : 0;
  sets.bTraceFilter = p.stems ? 1 : 0;
  _LX5AWLdbStartStreamSearch(handle, record.info.wUnits, &record.info.wWordLen,
                             LX5AWWordCapacity, 1);
  while (!state->ldb.output.bEnd) {
    takeMatch(p, &record);
    _LX5AWLdbNextSpellMatch(handle);
  }
  _LX5AWSearchSessionEnd(handle);
}
