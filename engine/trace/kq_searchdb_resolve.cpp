// Key-group resolution of pairs, swaps and removals in the word match; so far the letter
// offset that a group swapped with its neighbour gives the group's letters.
#include "trace/kq_searchdb.h"

namespace {

enum : u8 {
  kSwappedWithPrevious = 2,
  kSwappedWithNext = 3,
};

}  // namespace

i16 _KQCSearchDB_PairOffset(const KQCSearchDB *searchDB, i16 position, i16 count) {
  const i16 p = position;
  if (searchDB->pairRemovals == 0 || p < 0 || p >= KQMaxWordGroups) return 0;
  const u8 *marks = searchDB->letterPairMark;
  if (p > 0 && (marks[p - 1] == kSwappedWithNext || marks[p] == kSwappedWithPrevious)) {
    return (i16)-(searchDB->letterRepeat[p - 1] + 1);
  }
  if (p < count - 1 && p + 1 < KQMaxWordGroups &&
      (marks[p] == kSwappedWithNext || marks[p + 1] == kSwappedWithPrevious)) {
    return (i16)(searchDB->letterRepeat[p] + 1);
  }
  return 0;
}
