// The next-word marks of the searches: the successor lists of the model's cursors and the
// word numbers of the list built before, as a bit and a rank per word number for any hit.
#include <string.h>

#include "aw/aw_internal.h"

static_assert(LdbListMarks == LX5AWListWordNumberCapacity,
              "the marks take every word number the list build collects");

namespace {

const u8 kFirstCursorOrder = 2;

u32 listedWords(const LX5AWEngineState *state) {
  const u32 count = state->dwListWordCount;
  return count < (u32)LdbListMarks ? count : (u32)LdbListMarks;
}

// Takes the list's marks off again, the last laid first (a word listed twice covers its
// own list mark the second time).
void liftListMarks(LdbNextWordMarks &marks) {
  for (u32 i = marks.bListCount; i-- > 0;) {
    const u32 w = marks.dwListWords[i];
    const u8 covered = marks.bCovered[i];
    marks.bRank[w] = covered;
    if (covered == 0) marks.qwMarked[w / 64] &= ~(1ull << (w % 64));
  }
  marks.bListCount = 0;
}

// Clears every mark (the list's lifted before) and lets the marks cover `words` words: the
// ranks count only under their bits.
void clearCursorMarks(LdbNextWordMarks &marks, u32 words) {
  memset(marks.qwMarked, 0, (marks.dwWords + 63) / 64 * sizeof(uint64_t));
  for (u32 c = 0; c < LdbSuccessorCursors; ++c) marks.pListIds[c] = nullptr;
  marks.dwWords = words;
}

// Marks the words of one list of stored low 16 bits whose higher bits count the parts begun
// at the places `highFrom` with `order`, over any order a word had.
void markList(LdbNextWordMarks &marks, const u8 *lowIds, u32 count, const u32 *highFrom,
              u8 order) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the stored bits are read swapped");
  const u32 words = marks.dwWords;
  uint64_t *const marked = marks.qwMarked;
  u8 *const rank = marks.bRank;
  // Each id's stored bits, high byte first, as one load.
  auto idAt = [lowIds](u32 i, u32 part) {
    u16 stored;
    memcpy(&stored, lowIds + 2 * i, sizeof(stored));
    return part | __builtin_bswap16(stored);
  };
  u32 p = 0;
  for (u32 high = 0; high <= 3 && p < count; ++high) {
    const u32 end = high < 3 && highFrom[high] < count ? highFrom[high] : count;
    const u32 part = high << 16;
    if (end <= p) continue;
    auto mark = [&](u32 id) {
      marked[id / 64] |= 1ull << (id % 64);
      rank[id] = order;
    };
    // The ids ascend: a part whose last id is a word holds words only, its ids untested;
    // else the marks stop at the first id past the words.
    if (idAt(end - 1, part) < words) {
      for (u32 i = p; i < end; ++i) mark(idAt(i, part));
    } else {
      for (u32 i = p; i < end; ++i) {
        const u32 id = idAt(i, part);
        if (id >= words) return;
        mark(id);
      }
    }
    p = end;
  }
}

bool sameLists(const LMSuccessorCursors &successors, const LdbNextWordMarks &marks) {
  for (u32 c = 0; c < LdbSuccessorCursors; ++c) {
    const LMSuccessorCursor &cursor = successors.cursors[c];
    const u8 *ids = cursor.bValid ? cursor.pLowIds : nullptr;
    if (ids != marks.pListIds[c]) return false;
    if (ids != nullptr && cursor.dwSuccessorCount != marks.dwListCount[c]) return false;
  }
  return true;
}

// Marks each word of the cursors' lists with the order of the longest context holding it:
// the longer contexts' lists are marked last.
void markCursorLists(const LMSuccessorCursors &successors, LdbNextWordMarks &marks) {
  for (u32 c = 0; c < LdbSuccessorCursors; ++c) {
    const LMSuccessorCursor &cursor = successors.cursors[c];
    if (!cursor.bValid || cursor.pLowIds == nullptr) continue;
    marks.pListIds[c] = cursor.pLowIds;
    marks.dwListCount[c] = cursor.dwSuccessorCount;
    markList(marks, cursor.pLowIds, cursor.dwSuccessorCount, cursor.dwHighFrom,
             (u8)(c + kFirstCursorOrder));
  }
}

}  // namespace

void _LX5AWLdbMakeNextWordMarks(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  const LMSuccessorCursors &successors = state->ldb.successors;
  LdbNextWordMarks &marks = state->ldb.nextWordMarks;
  liftListMarks(marks);
  const u32 count = state->ldb.charTable.dwWordCount;
  const u32 words = count < (u32)LdbMarkedWords ? count : (u32)LdbMarkedWords;
  bool anyCursor = false;
  for (const LMSuccessorCursor &cursor : successors.cursors) {
    if (cursor.bValid && cursor.pLowIds != nullptr) anyCursor = true;
  }
  // Without cursors the marks made before stay for the lists that made them (none of them
  // is read); the list's words are marked in any case.
  if (words != marks.dwWords) {
    clearCursorMarks(marks, words);
    if (anyCursor) markCursorLists(successors, marks);
  } else if (anyCursor && !sameLists(successors, marks)) {
    clearCursorMarks(marks, words);
    markCursorLists(successors, marks);
  }
  marks.bLive = anyCursor ? 1 : 0;
  const u32 listed = listedWords(state);
  for (u32 i = 0; i < listed; ++i) {
    const u32 w = state->dwListWordNumbers[i];
    if (w >= marks.dwWords) continue;
    const u32 n = marks.bListCount++;
    uint64_t &bits = marks.qwMarked[w / 64];
    const uint64_t bit = 1ull << (w % 64);
    marks.dwListWords[n] = w;
    marks.bCovered[n] = (bits & bit) != 0 ? marks.bRank[w] : 0;
    marks.bRank[w] = LdbListWordOrder;
    bits |= bit;
  }
  marks.bStale = 0;
}

void _LX5AWLdbForgetNextWordMarks(LX5AWEngineState *state) {
  LdbNextWordMarks &marks = state->ldb.nextWordMarks;
  liftListMarks(marks);
  clearCursorMarks(marks, 0);
  marks.bLive = 0;
  marks.bStale = 1;
}

bool _LX5AWLdbListHoldsWord(const LX5AWEngineState *state, u32 w) {
  const u32 listed = listedWords(state);
  for (u32 i = 0; i < listed; ++i) {
    if (state->dwListWordNumbers[i] == w) return true;
  }
  return false;
}
