// The learned model's self-check over the whole image in 23 fault classes, safe on any bytes,
// with the two repairs it knows: inflated frequencies and successors repeated in a context.
#include <string.h>

#include "core/lx5_text_classify.h"
#include "userdata/dlm_learn.h"

namespace {

// Checks the learned model's image and counts what it finds in one counter per fault class. The
// slot map is checked first, then each word, then the contexts of both tables with their successor
// chains, with a shared Check record carrying the image, the counters and the summed excess.
// Indexes read from the image are compared with their limits before they are followed. Repairs run
// only after the whole check, because the counters and the excess decide which are needed.
enum : u32 {
  kLanguageZero = 0,        // + 3 for categories 256 and above
  kAnyLanguageClass = 1,
  kInvalidLanguage = 2,
  kInvalidUnits = 6,
  kPoolRange = 7,
  kRepeatedSuccessor = 8,   // + 1 for categories 256 and above
  kInflatedCount = 10,      // + 1 for categories 256 and above
  kSlotFault = 12,
  kLengthFault = 13,
  kZeroFrequency = 14,
  kClassFault = 15,
  kTooManyContexts = 16,
  kTooManyChunks = 17,
  kInPlaceSuccessor = 18,
  kFirstChunk = 19,
  kNextChunk = 20,
  kSuccessorSlot = 21,
  kChunkTwice = 22,
};

// A successor count above this many times its word's frequency is inflated.
const u32 kInflation = 10;
// Compared with the sum of all amounts by which successor counts exceed their words' frequencies,
// so many small excesses can start a repair without one inflated count.
const u32 kExcessRepairAbove = 1000;
const u16 kMostFrequency = 0xFFFF;

// The bits are undefined until clear() runs, and testAndSet does not check its index, so callers
// test the range first.
struct Bitmap {
  u8 bits[(DlmChunkCapacity + 7) / 8];
  void clear() { memset(bits, 0, sizeof(bits)); }
  bool testAndSet(u32 i) {
    bool was = (bits[i / 8] >> (i % 8)) & 1;
    bits[i / 8] |= (u8)(1u << (i % 8));
    return was;
  }
};
static_assert(DlmChunkCapacity >= DlmWordCapacity, "one bitmap size serves chunks and slots");

// Judges the low and high bytes separately. 0x0109 passes, 0x019D fails because its low byte is
// 157, and 0x0009 fails because a high byte of 0 is not listed. The caller handles 0 and
// DlmAnyLanguage beforehand.
bool isInvalidLanguage(u16 language) {
  u8 id = (u8)language;
  u8 high = (u8)(language >> 8);
  bool knownHigh = high == 1 || high == 4 || high == 5 || high == 6 || high == 7 || high == 8 ||
                   high == 12 || high == 16;
  return (id >= 157 && id <= 191) || !knownHigh;
}

// The word count is already capped at the capacity here, so a position below it always lies inside
// the word table.
struct Check {
  const u8 *image;
  u32 *count;
  u32 words;
  u32 excess;

  // The word index a slot leads to, or none when the slot or its entry is out of range.
  u16 positionOf(u16 slot) const {
    if (slot >= DlmWordCapacity) return DlmNone;
    u16 position = _LX5AWDLMGet16(image, _LX5AWDLMSlotMapAt(slot));
    return position < words ? position : (u16)DlmNone;
  }
  // The result is added to a fault class that has a neighbour for integrator categories, such as 8
  // becoming 9. The position must come from positionOf and not be DlmNone.
  u32 kindOffset(u16 position) const {
    return _LX5AWDLMWordField16(image, position, DlmWordCategory) >= DlmFirstIntegratorCategory
               ? 1
               : 0;
  }
};

void checkSlotMap(Check &check) {
  for (u32 s = 0; s < DlmWordCapacity; ++s) {
    u16 position = _LX5AWDLMGet16(check.image, _LX5AWDLMSlotMapAt(s));
    // A slot is in order when it is free or leads to an existing word. That the word points back
    // is checked from the word's side.
    if (position != DlmFree && position >= check.words) ++check.count[kSlotFault];
  }
}

void checkWord(Check &check, u32 position) {
  const u8 *image = check.image;
  u32 *count = check.count;
  u32 at = _LX5AWDLMWordAt(position);
  u32 poolOffset = _LX5AWDLMGet16(image, at + DlmWordPoolOffset);
  u32 length = _LX5AWDLMGet8(image, at + DlmWordLength);
  // An offset beyond the pool usually fails both tests, so one damaged word can add 2 to this
  // class.
  if (poolOffset > DlmPoolUnits - 1) ++count[kPoolRange];
  if (poolOffset + length > DlmPoolUnits) ++count[kPoolRange];
  if (_LX5AWDLMGet16(image, at + DlmWordFrequency) == 0) ++count[kZeroFrequency];
  if (length == 0 || length > DlmMaxWordLength) ++count[kLengthFault];
  u16 slot = _LX5AWDLMGet16(image, at + DlmWordSlot);
  // Word and slot must name each other. The range is tested first because the slot is used as an
  // index into the slot map.
  if (slot >= DlmWordCapacity) {
    ++count[kSlotFault];
  } else if (_LX5AWDLMGet16(image, _LX5AWDLMSlotMapAt(slot)) != position) {
    ++count[kSlotFault];
  }
  i8 wordClass = (i8)_LX5AWDLMGet8(image, at + DlmWordClass);
  if (!_LX5AWDLMIsValidClass(wordClass)) ++count[kClassFault];

  // The three language classes have a second set 3 higher, so an invalid language counts under 2
  // for an ordinary word and under 5 for an integrator one.
  u32 base = _LX5AWDLMGet16(image, at + DlmWordCategory) >= DlmFirstIntegratorCategory ? 3 : 0;
  u16 language = _LX5AWDLMGet16(image, at + DlmWordLanguage);
  if (language == 0) {
    ++count[base + kLanguageZero];
  } else if (language == DlmAnyLanguage) {
    // The any-language value is accepted only on user-added and negative words.
    if (wordClass != DlmClassUserAdded && wordClass != DlmClassNegative) {
      ++count[base + kAnyLanguageClass];
    }
  } else if (isInvalidLanguage(language)) {
    ++count[base + kInvalidLanguage];
  }

  // These faults are already counted above. Going on would overrun the local buffer or read
  // outside the pool.
  if (length > DlmMaxWordLength || poolOffset + length > DlmPoolUnits) return;
  u16 units[DlmMaxWordLength];
  for (u32 i = 0; i < length; ++i) {
    units[i] = _LX5AWDLMGet16(image, _LX5AWDLMPoolAt(poolOffset + i));
  }
  if (_LX5_WordHasInvalidSymb(units, length)) ++count[kInvalidUnits];
}

void checkSuccessor(Check &check, u32 entry, Bitmap &slots) {
  u16 slot = _LX5AWDLMGet16(check.image, entry);
  u16 position = check.positionOf(slot);
  // A slot that leads nowhere has no category or frequency to compare with. Returning here also
  // keeps out-of-range slots away from the bitmap.
  if (position == DlmNone) {
    ++check.count[kSuccessorSlot];
    return;
  }
  u32 kind = check.kindOffset(position);
  if (slots.testAndSet(slot)) ++check.count[kRepeatedSuccessor + kind];
  u32 successorCount = _LX5AWDLMGet16(check.image, entry + 2);
  u32 frequency = _LX5AWDLMWordField16(check.image, position, DlmWordFrequency);
  // With a frequency of 3, a successor count of 30 is still accepted and 31 is inflated. The 31
  // also adds 28 to the excess.
  if (successorCount > kInflation * frequency) ++check.count[kInflatedCount + kind];
  if (successorCount > frequency) check.excess += successorCount - frequency;
}

// Follows the chain for as many entries as the context claims. The slot bitmap is new for each
// chain, since a word may follow several contexts, while the chunk bitmap covers the whole table.
void checkChain(Check &check, u32 table, u32 contextAt, u32 successors, Bitmap &chunks) {
  const u8 *image = check.image;
  u32 chunk = _LX5AWDLMGet16(image, contextAt + DlmContextLink);
  if (chunk >= DlmChunkCapacity) {
    ++check.count[kFirstChunk];
    return;
  }
  Bitmap slots;
  slots.clear();
  for (u32 k = 0; k < successors; ++k) {
    if (k % DlmChunkEntries == 0) {
      if (k > 0) {
        chunk = _LX5AWDLMGet16(image, _LX5AWDLMChunkAt(table, chunk) + DlmChunkNext);
        if (chunk >= DlmChunkCapacity) {
          ++check.count[kNextChunk];
          return;
        }
      }
      // A chunk met before belongs to another context or closes a loop in this chain. Stopping
      // here avoids judging the same entries again.
      if (chunks.testAndSet(chunk)) {
        ++check.count[kChunkTwice];
        return;
      }
    }
    u32 entry = _LX5AWDLMChunkAt(table, chunk) + DlmChunkEntryBytes * (k % DlmChunkEntries);
    checkSuccessor(check, entry, slots);
  }
}

void checkTable(Check &check, u32 table) {
  const u8 *image = check.image;
  u32 contexts = _LX5AWDLMContextCount(image, table);
  if (contexts > DlmContextCapacity) {
    ++check.count[kTooManyContexts];
    // The excess is counted once, then the walk is limited to the records the table has room for.
    contexts = DlmContextCapacity;
  }
  if (_LX5AWDLMChunksUsed(image, table) > DlmChunkCapacity) ++check.count[kTooManyChunks];
  Bitmap chunks;
  chunks.clear();
  for (u32 i = 0; i < contexts; ++i) {
    u32 at = _LX5AWDLMContextAt(table, i);
    u32 successors = _LX5AWDLMGet8(image, at + DlmContextCount);
    // A context without a count keeps its single successor's slot in the link field, so that slot
    // is checked directly.
    if (successors == 0) {
      if (check.positionOf(_LX5AWDLMGet16(image, at + DlmContextLink)) == DlmNone) {
        ++check.count[kInPlaceSuccessor];
      }
      continue;
    }
    checkChain(check, table, at, successors, chunks);
  }
}

// Calls visit(table, places, n) with the successor entries of every chained context.
template <typename Visit>
void forEachChain(const u8 *image, Visit visit) {
  for (u32 table = 0; table < 2; ++table) {
    u32 contexts = _LX5AWDLMContextCount(image, table);
    if (contexts > DlmContextCapacity) contexts = DlmContextCapacity;
    for (u32 i = 0; i < contexts; ++i) {
      u32 places[DlmMaxSuccessors];
      u32 n = _LX5AWDLMSuccessorPlaces(image, table, i, places);
      if (n > 0) visit(table, places, n);
    }
  }
}

// Every learned word's frequency starts again from the bigram entries it stands in, and every
// chained successor count of such a word from 1.
void repairFrequencies(u8 *image, u32 words) {
  // Frequencies are reset before any entry is visited, because the next pass counts up from 1.
  // Integrator words keep theirs.
  for (u32 p = 0; p < words; ++p) {
    if (_LX5AWDLMWordField16(image, p, DlmWordCategory) < DlmFirstIntegratorCategory) {
      _LX5AWDLMPut16(image, _LX5AWDLMWordAt(p) + DlmWordFrequency, 1);
    }
  }
  forEachChain(image, [image](u32 table, const u32 *places, u32 n) {
    for (u32 k = 0; k < n; ++k) {
      u16 position = _LX5AWDLMSlotPosition(image, _LX5AWDLMGet16(image, places[k]));
      if (position == DlmNone ||
          _LX5AWDLMWordField16(image, position, DlmWordCategory) >= DlmFirstIntegratorCategory) {
        continue;
      }
      _LX5AWDLMPut16(image, places[k] + 2, 1);
      u32 frequencyAt = _LX5AWDLMWordAt(position) + DlmWordFrequency;
      u16 frequency = _LX5AWDLMGet16(image, frequencyAt);
      // Only table 0 adds to the frequency, so a word standing in three of its chained entries
      // ends at 4. The limit keeps the 16-bit value from wrapping to 0.
      if (table == 0 && frequency < kMostFrequency) {
        _LX5AWDLMPut16(image, frequencyAt, (u16)(frequency + 1));
      }
    }
  });
}

// Later entries of a slot already seen in the same context are freed, then cleaned away.
void repairRepeatedSuccessors(LX5AWHandle *handle, u8 *image) {
  forEachChain(image, [image](u32, const u32 *places, u32 n) {
    Bitmap seen;
    seen.clear();
    for (u32 k = 0; k < n; ++k) {
      u16 slot = _LX5AWDLMGet16(image, places[k]);
      // The first entry keeps its count, and the counts of later ones are dropped, not added to
      // it. The range test comes first because the slot indexes the bitmap.
      if (slot < DlmWordCapacity && seen.testAndSet(slot)) {
        _LX5AWDLMPut16(image, places[k], DlmFree);
      }
    }
  });
  // The context check finds the freed slots dead and closes the gaps, which also corrects each
  // context's successor count.
  _LX5AWDLMCheckAllContexts(handle);
}

}  // namespace

// Returns the number of faults, or -1 when the check could not run. Both outputs are cleared
// before the tests, so they hold defined values even then.
i32 _LX5AW_DLM_ValidateAllContent(LX5AWHandle *handle, LX5AWDLMFaultCounts *counts, u8 repair,
                                  u8 *repaired) {
  if (counts != nullptr) memset(counts, 0, sizeof(*counts));
  if (repaired != nullptr) *repaired = 0;
  if (_LX5AWCheckHandle(handle) != LX5_OK) return -1;
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr || !handle->pState->bDLMEnabled || counts == nullptr ||
      (repair && repaired == nullptr)) {
    return -1;
  }
  u32 words = _LX5AWDLMWordCount(image);
  if (words > DlmWordCapacity) words = DlmWordCapacity;
  Check check = {image, counts->dwCount, words, 0};
  checkSlotMap(check);
  for (u32 p = 0; p < words; ++p) checkWord(check, p);
  for (u32 table = 0; table < 2; ++table) checkTable(check, table);

  u32 total = 0;
  for (u32 n : counts->dwCount) total += n;
  if (repair) {
    // Only inflated counts of ordinary words start this repair by themselves, as it leaves
    // integrator words untouched. The excess, however, sums both kinds.
    if (check.excess > kExcessRepairAbove || counts->dwCount[kInflatedCount] != 0) {
      repairFrequencies(image, words);
      *repaired = 1;
    }
    if (counts->dwCount[kRepeatedSuccessor] != 0) {
      repairRepeatedSuccessors(handle, image);
      *repaired = 1;
    }
    // A repaired image is a changed one for every reader that caches what it read.
    if (*repaired) _LX5AWDLMRaiseChangeCounter(image);
  }
  // The total and the counters describe the image before any repair, so a second call is needed to
  // see what remains.
  return (i32)total;
}
