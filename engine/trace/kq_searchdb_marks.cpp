// The word's letter marks (the key groups whose key repeats), the allowance they give the
// word, and the test for two adjacent vowel keys that may be paired.
#include "trace/kq_searchdb.h"

namespace {

const i16 kMaxMarks = 15;  // the mark list keeps room for its end marker
const i16 kEndOfMarks = -2;
const i32 kFreeMarks = 2;

}  // namespace

// Only the indices of groups with a non-zero mark are kept, in ascending order. The allowance
// starts from letterAllowanceBase, so the match level must have been applied before.
void _KQCSearchDB_SetLetterMarks(KQCSearchDB *searchDB, const u8 *marks, i32 count) {
  searchDB->letterMarkCount = 0;
  for (i32 i = 0; i < count && searchDB->letterMarkCount < kMaxMarks; ++i) {
    if (marks[i] != 0) searchDB->letterMarks[searchDB->letterMarkCount++] = (i16)i;
  }
  searchDB->letterAllowance = searchDB->letterAllowanceBase;
  // The first two marks are free: four marks add twice allowancePerMark to the base.
  if (searchDB->letterMarkCount > kFreeMarks) {
    searchDB->letterAllowance =
        searchDB->letterAllowanceBase +
        (f32)(searchDB->letterMarkCount - kFreeMarks) * searchDB->allowancePerMark;
  }
  searchDB->letterMarks[searchDB->letterMarkCount] = kEndOfMarks;
  searchDB->markCursor = 0;
}

// Puts the cursor on the first mark at or after the position: with marks 1 and 4, position 2 gives
// cursor 1. Past the last mark it equals letterMarkCount, where the end marker stands.
void _KQCSearchDB_SeekLetterMark(KQCSearchDB *searchDB, i16 position) {
  searchDB->markCursor = 0;
  while (searchDB->markCursor < searchDB->letterMarkCount &&
         searchDB->letterMarks[searchDB->markCursor] < position) {
    ++searchDB->markCursor;
  }
}

u8 _KQCSearchDB_VowelPairCheck(KQCSearchDB *searchDB, i16 position, i16 length, u8 *withPrevious,
                               u8 *withNext, u8 *evaluated) {
  *withPrevious = 0;
  *withNext = 0;
  *evaluated = 0;
  const i16 p = position;
  if (p <= 0 || p >= length || p >= KQMaxWordGroups) return 0;
  const u8 none = _KQCSearchDB_KeyCount(searchDB);
  const u8 *keys = searchDB->letterKey;
  const u8 *repeats = searchDB->letterRepeat;
  // Missing neighbours become the key count, which is no real key. At position 1 this rules out
  // pairing with the previous key, as that pairing needs a key before it.
  const u8 prev2 = p == 1 ? none : keys[p - 2];
  const u8 prev = keys[p - 1];
  const u8 cur = keys[p];
  const bool hasNext = p + 1 < length;
  const u8 next = hasNext ? keys[p + 1] : none;
  const u8 next2 = p + 2 < length ? keys[p + 2] : none;
  const bool prevSingle = repeats[p - 1] == 0;
  const bool curSingle = repeats[p] == 0;
  const bool nextSingle = !hasNext || repeats[p + 1] == 0;
  *evaluated = 1;

  // Repeated groups take no part in either mode. The comparisons after the switch refuse a pair
  // that, with its two keys exchanged, would put equal keys side by side: keys a, b, a at position
  // 1 give neither pairing. The current key pairs with the next only if there is one.
  bool before, after;
  switch (searchDB->segmentMode) {
    case 1: {
      const bool curVowel = curSingle && _KQCSearchDB_isVowelKey(searchDB, cur);
      before = curVowel && prevSingle && _KQCSearchDB_isVowelKey(searchDB, prev);
      after = curVowel && nextSingle && _KQCSearchDB_isVowelKey(searchDB, next);
      break;
    }
    case 2:
      before = prevSingle && curSingle;
      after = curSingle && nextSingle;
      break;
    default:
      return 0;
  }
  *withPrevious = before && prev2 != cur && prev2 != none && prev != next;
  *withNext = after && prev != next && cur != next2 && next != none;
  return *withPrevious || *withNext;
}
