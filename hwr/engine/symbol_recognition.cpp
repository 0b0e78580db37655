// Per-symbol recognition: the shape features and flags of the input, the cluster-tree search
// over the database's prototypes, rescoring, the user's allographs and the post-rules.
#include <string.h>

#include "hwr_core.h"

namespace {

// View of a count-prefixed stroke: codes sit at stroke[1] to stroke[count]. First, Last and Count
// need a non-null stroke, and First and Last also a count of at least 1, since with 0 Last would
// return the count byte itself.
struct StrokeView {
  const u8 *stroke;  // count byte, or null when the shape has fewer strokes
  u8 First() const { return stroke[1]; }
  u8 Last() const { return stroke[stroke[0]]; }
  i32 Count() const { return stroke[0]; }
};

// The four yes/no features of the input's first strokes that the post-rules read.
void SetShapeFlags(VarnekShapeRecord *shape, VarnekRecognizerState *state) {
  // Cleared first because the early returns below leave the remaining flags as they are.
  memset(shape->shapeFlags, 0, sizeof(shape->shapeFlags));
  VarnekShapeReader readers[3];
  StrokeView strokes[3] = {};
  VarnekShapeReader reader;
  beginShapeReader(shape->shape, &reader, &state->db);
  for (i32 i = 0; i < 3 && reader.stroke != nullptr; ++i) {
    // Each reader is copied while it stands on its stroke, since countCurrentStrokeCrossings works
    // on the stroke its reader points at.
    readers[i] = reader;
    strokes[i].stroke = reader.stroke;
    nextShapeStroke(&reader, &state->db);
  }
  const StrokeView &s1 = strokes[0], &s2 = strokes[1], &s3 = strokes[2];
  if (s1.stroke == nullptr || s1.Count() == 0) return;
  // Set before the three-stroke test, so one- and two-stroke shapes get it too. A four-code stroke
  // whose ends are 4 columns apart in one row has a squared distance of 16 if plain Euclidean, and
  // passes.
  shape->shapeFlags[0] = s1.Count() <= 4 && squaredGridDistance(s1.First(), s1.Last()) < 20;
  if (shape->strokeCount < 3 || s3.stroke == nullptr || s2.Count() == 0 || s3.Count() == 0) return;

  const u8 f1 = s1.First(), f2 = s2.First(), f3 = s3.First();
  shape->shapeFlags[2] = pointCodeY(f3) < pointCodeY(f2) || pointCodeY(f2) < pointCodeY(f1) ||
                         pointCodeX(leftmostPoint(s3.stroke)) > 5;
  shape->shapeFlags[1] = pointCodeY(s2.Last()) < pointCodeY(f3);
  if (pointCodeX(f2) < 6 && pointCodeX(f1) < 6) {
    if (pointCodeX(f3) < 6) {
      shape->shapeFlags[3] =
          pointCodeY(bottommostPoint(s3.stroke)) < pointCodeY(bottommostPoint(s2.stroke));
    } else {
      const i32 rows = pointCodeY(s1.Last()) - pointCodeY(s1.First());
      // The ends of the first stroke may differ by at most 3 rows: from 5 to 8 goes on to the
      // crossing count, from 5 to 9 does not. The crossings are those within the second stroke
      // alone.
      shape->shapeFlags[3] = rows < 4 && rows > -4 && countCurrentStrokeCrossings(&readers[1], state) == 1;
    }
  } else if (pointCodeX(f2) > 5 && pointCodeX(f1) < 6 && pointCodeX(f3) > 5) {
    shape->shapeFlags[3] = countCurrentStrokeCrossings(&readers[0], state) == 2;
  }
}

// Scores the user's allographs of the input's style and categories into the list.
void AddAllographs(VarnekShapeRecord *input, VarnekRecognizerState *state) {
  // Works on the list the tree search has already filled, so allographs compete with database
  // prototypes for the same places. Entries that can't be read, share no category bit with the
  // session or differ in raw style are passed over.
  VarnekSymbolCandidateList *list = currentCandidateList(state);
  VarnekShapeRecord *prototype = &state->arcWork->candidateBuffer->scoring.prototype;
  const u32 count = allographCount(state);
  for (u32 u = 0; u < count; ++u) {
    VarnekAllographEntry entry;
    if (!readAllographEntry(state, u, &entry)) continue;
    if ((entry.categoryMask & state->sessionCategoryMask) == 0) continue;
    if (entry.styleFlags != (input->styleFlags & HwrRawStyle)) continue;
    // One scratch record serves every entry, so it is zeroed to drop the previous entry's values
    // before measureShape runs on the new shape.
    memset(prototype, 0, sizeof(*prototype));
    // Numbering starts at the limit, so entry 2 becomes HwrPrototypeIndexLimit + 2; the same
    // number goes into the candidate list.
    prototype->prototypeIndex = HwrPrototypeIndexLimit + u;
    prototype->styleFlags = input->styleFlags & HwrRawStyle;
    prototype->derotationMean = entry.writingAngle;
    prototype->rotation = entry.writingAngle;
    prototype->shape = entry.shape;
    prototype->character = entry.character;
    measureShape(prototype, &state->db);
    const u32 score = rescoreCandidate(input, prototype, state);
    insertRankedCandidate(list, entry.character, (i32)(HwrPrototypeIndexLimit + u), score, state);
  }
}

// Features and flags come first, then search, rescoring, allographs and post-rules; an error or
// interrupt ends the chain at once.
int Recognize(VarnekShapeRecord *shape, VarnekRecognizerState *state) {
  int status = fillShapeFeatures(shape, state);
  if (status != VARNEK_OK) return status;
  SetShapeFlags(shape, state);
  shape->featureVector = state->featureVector;
  shape->featuresFilled = 1;

  VarnekSymbolCandidateList *list = currentCandidateList(state);
  clearSymbolCandidates(list);
  const VarnekClusterTree *tree =
      (shape->styleFlags & HwrRawStyle) != 0 ? &state->db.dense : &state->db.sparse;
  state->core.membersExamined = 0;
  memset(state->core.scoredPrototypes, 0, sizeof(state->core.scoredPrototypes));
  if (interruptRequested(state)) return VARNEK_ERR_INTERRUPTED;
  status = searchClusterTree(tree, state, shape, state->arcWork->candidateBuffer);
  if (status != VARNEK_OK) return status;

  list->acceptDuplicates = 0;
  // An empty search result skips only the rescoring; allographs are still tried and can supply the
  // answer alone.
  if (list->character[0] != 0) {
    status = rescoreCandidateList(shape, state);
    if (status != VARNEK_OK) return status;
  }
  AddAllographs(shape, state);
  // Places left with the empty score lose their character, so the test of the first character
  // below tells whether anything was found.
  for (i32 i = 0; i < HwrSymbolCandidates; ++i) {
    if (list->score[i] == HwrEmptyScore) list->character[i] = 0;
  }
  // An empty list still returns VARNEK_OK, so callers must look at the list itself.
  if (list->character[0] == 0) return VARNEK_OK;
  applyPostRules(shape, state);
  return VARNEK_OK;
}

}  // namespace

int recognizeSymbol(VarnekShapeRecord *shape, VarnekRecognizerState *state) {
  if (shape == nullptr) return VARNEK_ERR_NULL_ARGUMENT;
  if (shape->strokeCount == 0) return VARNEK_NOTHING_RECOGNISED;
  if (shape->pointCount == 0) return VARNEK_ERR_NO_KEPT_POINTS;
  const int status = Recognize(shape, state);
  // Reset whether or not recognition succeeded, but left untouched by the early returns above.
  shape->layoutTag = 0;
  return status;
}
