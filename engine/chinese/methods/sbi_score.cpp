// The list score of a phrase found for a spelling of the segmentation: covering the spelling,
// the segment and the whole input is rewarded; partly typed syllables, corrected keys and
// phrases longer than the spelling cost.
#include "chinese/cp_search.h"
#include "chinese/methods/cs_internal.h"

namespace {

// Starts from the phrase's frequency and adds rewards and costs in signed 32 bits, clamping to u16
// only at the end. The completion type and the request's flags pick at most one coverage reward;
// later steps may replace the sum, or drop the phrase through the out flag.
const i32 kUserPhrase = 224;
const i32 kAligned = 96;
const i32 kContext = 96;
const i32 kFrequentSingle = 928;
const i32 kWholeInputPartly = 16384;
const i32 kWholeInputCorrected = 9216;
const i32 kWholeInputCorrectedPartly = 8192;
const i32 kCovered = 8192;
const i32 kPerSymbol = 32;
const i32 kPartlyCovered = 4000;
// With 32 per symbol added, three symbols reach 8096 + 96 = 8192, the same as kCovered; longer
// spellings pass it.
const i32 kAlignedCovered = 8096;
const i32 kPerCorrection = 896;
const i32 kFitting = 2048;
const i32 kLongerUser = 2048;
const i32 kLongerDatabase = 80;
const i32 kTopBit = 0x8000;
const u16 kPartlyKeptFrequency = 223;
const u16 kPartlyCorrectedFrequency = 143;
const i32 kMaxScore = 65535;

}  // namespace

u16 LX5_CP_SBI_ScorePhrase(LX5CPEngineRecord *record, const LX5CPSyllableFilter *filter,
                           const LX5CPSearchRequest *request, const u16 *ids, u8 length,
                           u16 frequency, bool context, bool userPhrase, bool *drop) {
  *drop = false;
  u8 partly = 0;
  u8 lastPartly = 0;
  u8 longer = 0;
  LX5_CP_FindCompletionType(filter, ids, length, request->endsWithInitial != 0, &partly,
                            &lastPartly, &longer);
  // A partly typed last syllable is accepted only where the spelling reaches the end of the input.
  if (lastPartly && !request->wholeInput) {
    *drop = true;
    return 0;
  }
  i32 n = length;
  i32 syllables = filter->syllableCount;
  i32 spelled = request->spelling.length;
  i32 corrections = request->corrections;
  bool aligned = request->aligned != 0;
  bool wholeSpelling = request->wholeSpelling != 0;
  i32 s = frequency;
  if (n > 1) s = LX5_CP_AdjustFreq(s, _LX5_CP_Slot(record, filter->slot)->priorityType);
  if (userPhrase) s += kUserPhrase;
  if (!partly && aligned) s += kAligned;

  // What the phrase covers.
  if (n == syllables && !lastPartly) {
    if (request->wholeInput && (!partly || n > 1)) {
      if (n == 1 && !userPhrase && frequency >= record->frequentCharThreshold) {
        // The bit is set with OR, so a sum that already has it isn't raised twice. A sum of 1096
        // becomes 33864, then 34792 with the extra 928.
        s = (s | kTopBit) + kFrequentSingle;
      } else if (corrections == 0) {
        s = partly ? s + kWholeInputPartly : s | kTopBit;
      } else {
        s += partly ? kWholeInputCorrectedPartly : kWholeInputCorrected;
      }
    } else if (partly && !wholeSpelling) {
      if (corrections == 0) s += kPerSymbol * spelled + kPartlyCovered;
    } else if (!partly && corrections == 0) {
      s += kCovered;
    } else {
      s += kPerSymbol * spelled + (aligned && wholeSpelling ? kAlignedCovered : kPartlyCovered);
    }
  } else if (!partly && !lastPartly) {
    s += aligned && wholeSpelling ? kCovered : kPerSymbol * spelled + kPartlyCovered;
  } else if (request->wholeInput && !longer) {
    s += kCovered;
  }
  if (context) s += kContext;
  s -= kPerCorrection * corrections;

  // A partly typed single syllable keeps only frequent characters, at their frequency.
  if (partly && syllables == 1 && !request->prefixGroup && !wholeSpelling) {
    // At one symbol, frequency 200 is kept without corrections; with one correction it needs more
    // than 223, unless the request is for a single syllable.
    bool kept = (frequency > kPartlyKeptFrequency && spelled == 1 && corrections == 1) ||
                (frequency > kPartlyCorrectedFrequency &&
                 (request->singleSyllable || (spelled == 1 && corrections == 0)));
    if (!kept) {
      *drop = true;
      return 0;
    }
    // Discards the rewards and costs added so far; only the length step and the prefix bonus still
    // count.
    s = frequency;
  }
  if (n > syllables) {
    // A database phrase two syllables longer loses 160, a user phrase 4096.
    s += (syllables - n) * (userPhrase ? kLongerUser : kLongerDatabase);
  } else {
    s += kFitting;
  }
  s += (i32)request->prefixBonus;
  // A negative sum would wrap to a high u16; the phrase stays, at score 0.
  if (s < 0) return 0;
  return (u16)(s > kMaxScore ? kMaxScore : s);
}
