// The smart editor's best-path search: a beam of at most five paths over the candidates of a
// window of words, the context each path sets, and the confidence of a changed word.
#include <string.h>

#include "aw/aw_internal.h"
#include "aw/sellst_build.h"
#include "aw/smart_edit.h"
#include "userdata/lx5_userdata.h"

namespace {

// A later path replaces the stored one only when it stays better with the new candidate's
// log score shrunk by a thousandth.
const f32 kTieFactor = 0.999f;
// Limits the text rebuilt for a path to its last six candidates, which also sets the size of the
// buffer that holds it.
const u32 kContextCandidates = 6;
const u8 kMaxOrder = 3;

// Builds the full stop used where the window has no neighbour. The left one needs no real database
// number because it joins the path with a fixed score of 0; the right one is scored and therefore
// looked up.
void dotCandidate(u32 ldbWord, SmartEditCandidate *c) {
  memset(c, 0, sizeof(*c));
  c->bKind = SmartEditTypedWord;
  c->wLength = 1;
  c->wUnits[0] = '.';
  c->fPrior = 1.0f;
  c->dwLdbWordNumber = ldbWord;
}

// Keeps an order within 0 to 3, so that order + 1 never exceeds the 4 that the confidence divides
// by.
u32 clampedOrder(u8 order) { return order <= kMaxOrder ? order : kMaxOrder; }

// Scores candidate c after path i of the beam and keeps the extension in `to` when it is the
// first or the better one. Returns the candidate's multi-word flag.
u8 offer(LX5AWHandle *handle, const SmartEditPath &from, u8 i, const SmartEditCandidate *c,
         u8 isFirstCandidate, SmartEditPath *to) {
  u8 ldbOrder = 0;
  u8 dlmOrder = 0;
  u8 multiWord = 0;
  const f32 x = _LX5AWSmartEditCandidateScore(handle, c, isFirstCandidate, i == 0 ? 1 : 0,
                                              &ldbOrder, &dlmOrder, &multiWord);
  // With a stored score of 12.0, a path at 10.0 and x = 2.0, the comparison uses 11.998 and the
  // earlier path stays. A winner is still stored with its full x.
  if (_LX5AWSmartEditPathIsEmpty(to) || from.fScore + kTieFactor * x > to->fScore) {
    _LX5AWSmartEditPathExtend(&from, c, x, ldbOrder, dlmOrder, to);
  }
  return multiWord;
}

}  // namespace

void _LX5AWSmartEditPathClear(SmartEditPath *path) {
  path->bCount = 0;
  path->fScore = 0.0f;
}

// A started path holds at least the left context, so a score that happens to be 0 is not taken for
// an empty path.
bool _LX5AWSmartEditPathIsEmpty(const SmartEditPath *path) {
  return path == nullptr || (path->bCount == 0 && path->fScore == 0.0f);
}

void _LX5AWSmartEditPathExtend(const SmartEditPath *from, const SmartEditCandidate *candidate,
                               f32 score, u8 ldbOrder, u8 dlmOrder, SmartEditPath *to) {
  // Both arguments may be the same path, which is how the search adds the left context in place.
  if (to != from) *to = *from;
  // A full path stays as copied, with neither the candidate nor its score added.
  if (to->bCount >= SmartEditPathWords) return;
  // Only the pointer is kept, so the window's records and both context candidates must stay in
  // place while paths are in use.
  to->candidates[to->bCount] = candidate;
  to->bLdbOrder[to->bCount] = ldbOrder;
  to->bDlmOrder[to->bCount] = dlmOrder;
  ++to->bCount;
  to->fScore += score;
}

void _LX5AWSmartEditBeamReset(SmartEditBeam *beam, u8 count) {
  // Only the paths in use are cleared; those beyond bCount may hold old data.
  beam->bCount = count <= SmartEditMaxCandidates ? count : SmartEditMaxCandidates;
  for (u8 i = 0; i < beam->bCount; ++i) _LX5AWSmartEditPathClear(&beam->paths[i]);
}

void _LX5AWSmartEditCopyChosenCandidate(const SmartEditWordRecord *record,
                                        SmartEditCandidate *to) {
  // An empty record leaves the target as it was, so the caller keeps its earlier context.
  if (record->bCount == 0) return;
  const u8 chosen = record->bOrder[0] < record->bCount ? record->bOrder[0] : 0;
  *to = record->candidates[chosen];
}

LX5STATUS _LX5AWSmartEditSetPathContext(LX5AWHandle *handle, const SmartEditPath *path) {
  // Room for six words of full capacity with one blank each.
  u16 text[kContextCandidates * (LX5AWWordCapacity + 1)];
  u32 length = 0;
  // With 9 candidates on the path, the text is built from entries 3 to 8.
  const u32 first = path->bCount > kContextCandidates ? path->bCount - kContextCandidates : 0;
  for (u32 k = first; k < path->bCount; ++k) {
    const SmartEditCandidate *c = path->candidates[k];
    if (length != 0) text[length++] = ' ';
    const u16 n = c->wLength <= LX5AWWordCapacity ? c->wLength : LX5AWWordCapacity;
    memcpy(text + length, c->wUnits, n * sizeof(u16));
    length += n;
  }
  LX5STATUS status = LX5AWFillContextBuffer(handle, text, length);
  if (status != LX5_OK) return status;
  return _LX5AWSmartEditRebuildLMContext(handle);
}

// The result is the fraction e / g scaled to 32 bits. Each order counts as order + 1 out of 4, for
// the word and for its right neighbour. Without the DLM and without a neighbour, order 2 gives 3 /
// 4, or 3221225469.
u32 _LX5AWSmartEditConfidence(LX5AWHandle *handle, const SmartEditPath *path, u8 position) {
  const bool dlm = _LX5AWSmartEditDLMUsable(handle->pState);
  u32 e = clampedOrder(path->bLdbOrder[position]) + 1;
  u32 g = 4;
  if (dlm) {
    e *= clampedOrder(path->bDlmOrder[position]) + 1;
    g *= 4;
  }
  const u32 next = position + 1u;
  if (next < path->bCount) {
    e *= clampedOrder(path->bLdbOrder[next]) + 1;
    g *= 4;
    if (dlm) {
      // The divisor grows whatever the order, but only an order above 1 raises e, so a weaker
      // match of the neighbour lowers the confidence.
      g *= 4;
      if (path->bDlmOrder[next] > 1) e *= clampedOrder(path->bDlmOrder[next]) + 1;
    }
  }
  // Dividing first keeps the product within 32 bits, because e is at most g. With all four orders
  // at 3 it is 256 * 16777215 = 4294967040.
  return e * (0xFFFFFFFFu / g);
}

// Keeps one path for each candidate of the current word, the best one ending in it, and extends
// these word by word. The records are touched only at the end, so an error on the way leaves their
// order unchanged.
LX5STATUS _LX5AWSmartEditFindBestPath(LX5AWHandle *handle, const SmartEditCandidate *left,
                                      const SmartEditCandidate *right,
                                      SmartEditWindowWords *window, u8 *changes) {
  if (_LX5AWSmartEditUnavailable(handle)) return LX5_ERR_CONFLICT;
  *changes = 0;
  SmartEditCandidate leftDot;
  SmartEditCandidate rightDot;
  if (left == nullptr) {
    dotCandidate(SmartEditNotInLdb, &leftDot);
    left = &leftDot;
  }
  if (right == nullptr) {
    const u16 dot = '.';
    dotCandidate(_LX5AWSmartEditFindLdbWord(handle, &dot, 1), &rightDot);
    right = &rightDot;
  }
  _LX5AWSetMixWeights(handle, 0);

  SmartEditBeam beams[2];
  SmartEditBeam *current = &beams[0];
  SmartEditBeam *next = &beams[1];
  _LX5AWSmartEditBeamReset(current, 1);
  // The left context takes slot 0, which shifts the words by one: word w sits at slot w + 1 of a
  // path.
  _LX5AWSmartEditPathExtend(&current->paths[0], left, 0.0f, 0, 0, &current->paths[0]);

  const u8 words = window->bCount <= SmartEditMaxWindowWords ? window->bCount
                                                             : SmartEditMaxWindowWords;
  LX5STATUS status = LX5_OK;
  for (u8 w = 0; w < words; ++w) {
    const SmartEditWordRecord &record = window->records[w];
    const u8 count = record.bCount <= SmartEditMaxCandidates ? record.bCount
                                                              : SmartEditMaxCandidates;
    // A record without candidates leaves the beam with no paths, so the search ends with an empty
    // best path and no changes.
    _LX5AWSmartEditBeamReset(next, count);
    for (u8 i = 0; i < current->bCount; ++i) {
      const SmartEditPath &from = current->paths[i];
      // Scoring reads the context from the engine state, so it is set for each path before that
      // path's candidates are tried.
      if ((status = _LX5AWSmartEditSetPathContext(handle, &from)) != LX5_OK) return status;
      for (u8 c = 0; c < count; ++c) {
        const u8 multiWord =
            offer(handle, from, i, &record.candidates[c], c == 0 ? 1 : 0, &next->paths[c]);
        // The phrase's pieces went into the context: the next candidate needs it back.
        if (multiWord && c + 1 < count &&
            (status = _LX5AWSmartEditSetPathContext(handle, &from)) != LX5_OK) {
          return status;
        }
      }
    }
    SmartEditBeam *done = current;
    current = next;
    next = done;
  }

  // The closing round scores the right context after each surviving path. The last word is thus
  // also judged by what follows it, and a single path remains.
  _LX5AWSmartEditBeamReset(next, 1);
  for (u8 i = 0; i < current->bCount; ++i) {
    const SmartEditPath &from = current->paths[i];
    if ((status = _LX5AWSmartEditSetPathContext(handle, &from)) != LX5_OK) return status;
    (void)offer(handle, from, i, right, 0, &next->paths[0]);
  }
  const SmartEditPath &best = next->paths[0];

  for (u8 w = 0; w < words && w + 1u < best.bCount; ++w) {
    SmartEditWordRecord &record = window->records[w];
    const SmartEditCandidate *chosen = best.candidates[w + 1];
    const u8 count = record.bCount <= SmartEditMaxCandidates ? record.bCount
                                                              : SmartEditMaxCandidates;
    // Addresses are compared, so two candidates with equal text still count as different. A choice
    // already in first place leaves the record unmarked.
    if (count == 0 || chosen == &record.candidates[record.bOrder[0]]) continue;
    u8 at = 0;
    while (at < count && &record.candidates[record.bOrder[at]] != chosen) ++at;
    if (at == count) continue;
    const u8 moved = record.bOrder[at];
    // Moves the choice to the front and keeps the others in order: 0, 1, 2, 3 with at = 2 becomes
    // 2, 0, 1, 3.
    memmove(&record.bOrder[1], &record.bOrder[0], at);
    record.bOrder[0] = moved;
    record.bChanged = 1;
    record.dwConfidence = _LX5AWSmartEditConfidence(handle, &best, (u8)(w + 1));
    ++*changes;
  }
  return LX5_OK;
}
