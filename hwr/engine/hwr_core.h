// Engine-internal functions of the recognition core: coded shapes and their reader, the arc
// coder, angles, candidate lists and tree search, distances, features and the string lists.
#ifndef KV4_HWR_HWR_CORE_H
#define KV4_HWR_HWR_CORE_H

#include "hwr_internal.h"

enum : u32 {
  HwrNoMatchScore = 9999,      // a distance of this or more matches nothing
  HwrEmptyScore = 0xFFFFFFFF,  // the score of an empty candidate slot
};

enum { HwrListedCandidates = 50 };  // candidates of a symbol list, before its spare slot

// Coding modes of codeSymbolShape.
enum {
  HwrModeSimplify = 1,
  HwrModeRawStyle = 2,
  HwrModeSmooth = 4,  // simplified with smoothing
};

enum : u16 {
  HwrRawStyle = 0x10,   // input coded point by point; prototypes of that style
  HwrSmallMark = 0x20,  // attribute of characters whose size says nothing of the box
};

// --- Coded shapes -------------------------------------------------------------------------

// Walks a coded shape stroke by stroke, expanding component references into the database's
// COMPONENTS section (first alternative). stroke is null once the shape is read.
typedef struct VarnekShapeReader {
  const u8 *stroke;  // count byte of the current stroke
  const u8 *end;
  const u8 *resume;  // inside a component: where the parent shape goes on, else null
  const u8 *parentEnd;
} VarnekShapeReader;

// db may be null for shapes without component references (a coded input).
void startShapeReader(const u8 *shape, VarnekShapeReader *reader, const VarnekBoundDatabase *db);
// At once when the shape opens with a plain stroke, else through its component reference.
inline void beginShapeReader(const u8 *shape, VarnekShapeReader *reader, const VarnekBoundDatabase *db) {
  if (shape != nullptr && shape[0] > 1 && shape[1] < HdbFirstComponentCode) {
    reader->resume = nullptr;
    reader->parentEnd = nullptr;
    reader->stroke = shape + 1;
    reader->end = shape + shape[0];
    return;
  }
  startShapeReader(shape, reader, db);
}
void advanceShapeStroke(VarnekShapeReader *reader, const VarnekBoundDatabase *db);
// The next stroke: at once when it is a plain stroke of the same shape, else through the
// component references and the ends of components.
inline void nextShapeStroke(VarnekShapeReader *reader, const VarnekBoundDatabase *db) {
  if (reader->stroke != nullptr) {
    const u8 *next = reader->stroke + 1 + *reader->stroke;
    if (next < reader->end && *next < HdbFirstComponentCode) {
      reader->stroke = next;
      return;
    }
  }
  advanceShapeStroke(reader, db);
}
// beginShapeReader, then the current stroke's point count and first code (0 and 0 without).
void beginShapeStrokeReader(VarnekShapeReader *reader, const u8 *shape,
                            const VarnekBoundDatabase *db, i32 *count, u8 *firstCode);
// The component record (its first alternative's length byte) that the reference at
// reference names, or null for an unknown or empty one; after is set past the reference.
const u8 *componentRecord(const u8 *reference, const VarnekBoundDatabase *db, const u8 **after);

inline i32 pointCodeX(u8 code) { return code & 15; }
inline i32 pointCodeY(u8 code) { return code >> 4; }

// The squared grid distance of two point codes, and the table entry of a 9-bit difference:
// inline, as the distances look entries up for every pair of points they compare.
typedef struct HwrGridDistanceTable {
  u8 entries[512];
} HwrGridDistanceTable;
extern const HwrGridDistanceTable kGridDistance;
inline u8 squaredGridDistance(u8 a, u8 b) { return kGridDistance.entries[((u32)a - b) & 0x1FF]; }
inline u8 gridDistanceAt(u32 difference) { return kGridDistance.entries[difference & 0x1FF]; }

// Stroke and point counts and the sums of the x and y nibbles of a shape; layoutTag = 0.
void measureShape(VarnekShapeRecord *shape, const VarnekBoundDatabase *db);
// The strokes of a shape (component strokes counted), as measureShape counts them.
i32 shapeStrokeCount(const u8 *shape, const VarnekBoundDatabase *db);
// The coded shape of database prototype index (below the prototype count), null for none.
const u8 *prototypeShape(const VarnekBoundDatabase *db, u32 index);
// Fills the prototype work record for database prototype index (below the prototype count).
void loadPrototype(const VarnekRecognizerState *state, VarnekShapeRecord *record, u32 index);
// loadPrototype in two halves: the shape and its measures, then the rest of the record.
void loadPrototypeShape(const VarnekRecognizerState *state, VarnekShapeRecord *record, u32 index);
void loadPrototypeAttributes(const VarnekRecognizerState *state, VarnekShapeRecord *record, u32 index);
// Of the rest, what the first-pass score reads: the character and the index, the turn left
// at none (that score never turns a prototype). Box class and style stay as they were.
void loadPrototypeCharacter(const VarnekRecognizerState *state, VarnekShapeRecord *record, u32 index);

// --- Arc coding ---------------------------------------------------------------------------

int codeSymbolShape(VarnekShapeRecord *shape, const VarnekArcRecord *arcs, i32 arcCount,
                    i32 mode, VarnekArcWorkArea *work);
i32 findSplitPoint(const VarnekPoint *points, i32 first, i32 last, i32 pointTotal,
                   bool smoothing, i32 minimumSegment);
// Clears an arc work area and sets it up as for a new page with symbol 0 current, scale 5,
// the shape record in place and buffer as its candidate buffer: the coder of a sample drawn
// outside a session.
void setUpCodingArea(VarnekArcWorkArea *work, VarnekCandidateBuffer *buffer);

// --- Angles and rotation ------------------------------------------------------------------

i32 directionDegrees(i32 dx, i32 dy);
float sinDegrees(i32 angle);
inline float cosDegrees(i32 angle) { return sinDegrees(angle + 90); }
i32 angleDifference(i32 a, i32 b);
float axisAlignmentCost(i32 angle, const i32 *histogram, float bound);
u8 rotatePointCode(u8 code, i32 angle, u8 centre);

// --- Symbol candidate lists and the tree search -------------------------------------------

void clearSymbolCandidates(VarnekSymbolCandidateList *list);
i32 insertRankedCandidate(VarnekSymbolCandidateList *list, u16 character, i32 prototype,
                          u32 score, const VarnekRecognizerState *state);
u16 mapChineseVariant(u16 character, const VarnekRecognizerState *state);
// The list of the symbol being recognised.
VarnekSymbolCandidateList *currentCandidateList(VarnekRecognizerState *state);

// One entry of a descent list.
typedef struct VarnekWeightedNode {
  u16 node;
  double weight;
} VarnekWeightedNode;
// Larger weights first, equal weights by node number; and u16 values larger first.
bool compareWeightDescending(const VarnekWeightedNode &a, const VarnekWeightedNode &b);
bool compareCodeDescending(u16 a, u16 b);

int searchClusterTree(const VarnekClusterTree *tree, VarnekRecognizerState *state,
                      VarnekShapeRecord *shape, VarnekCandidateBuffer *work);
int scoreLeafAndAncestors(const VarnekClusterTree *tree, VarnekRecognizerState *state,
                          VarnekShapeRecord *shape, i32 leaf);
int scoreClusterMembers(const VarnekClusterTree *tree, VarnekRecognizerState *state,
                        VarnekShapeRecord *shape, u32 node);

// True while the interrupt record of the running recognition asks to stop.
bool interruptRequested(const VarnekRecognizerState *state);

// --- Shape distances -----------------------------------------------------------------------

// The rounded difference of the two shapes' mean points as a code difference dx + 16 dy.
i32 meanOffsetCode(const VarnekShapeRecord *a, const VarnekShapeRecord *b);
// The move from one point code to the next as a code on the border of a 5 x 5 square.
u8 directionCode(u8 from, u8 to);
// Banded time warping of all point codes, components with all their alternatives; with
// directions the moves between codes are compared instead. 9999 or more: no match.
u32 elasticShapeDistance(VarnekShapeRecord *input, const VarnekShapeRecord *prototype, i32 offset,
                         u32 bound, bool directions, bool strokePenalties, bool rotate,
                         VarnekRecognizerState *state);
// Stroke by stroke in writing order. With a bound, a sum that reaches it stops there and
// answers 9999: the caller has no use for it.
u32 matchStrokesInOrder(const VarnekShapeRecord *input, const VarnekShapeRecord *prototype,
                        i32 offset, bool rotate, const VarnekBoundDatabase *db,
                        u32 bound = HwrNoMatchScore);
// Strokes in any order, one input stroke covering one or more consecutive prototype strokes;
// order receives the 1-based input stroke of each prototype stroke. With onlyBelowBound a
// distance at or above the bound is of no use to the caller: the last stroke's pairings that
// cannot come below it are not made, and the answer is then 9999 or some such distance,
// with any order.
u32 matchStrokesAnyOrder(const VarnekShapeRecord *input, i32 inputStrokes,
                         const VarnekShapeRecord *prototype, i32 offset, u32 bound, u8 *order,
                         bool rotate, const VarnekBoundDatabase *db, bool onlyBelowBound = false);

u32 scorePrototype(VarnekShapeRecord *input, VarnekShapeRecord *prototype, u32 limit,
                   VarnekRecognizerState *state);
u32 rescoreCandidate(VarnekShapeRecord *input, VarnekShapeRecord *prototype,
                     VarnekRecognizerState *state);
int rescoreCandidateList(VarnekShapeRecord *input, VarnekRecognizerState *state);

// --- Stroke alignment ---------------------------------------------------------------------

enum { HwrStrokeRefused = -1 };

// One prototype stroke against one input stroke (count bytes first) inside a band of 9 or
// 18 cells, from input code start on (-1: the whole stroke; previousCode then stands before
// it). The full cost, or HwrStrokeRefused when the prototype stroke cannot fit the band;
// prefixCost and prefixEnd tell the best alignment with a beginning of the input.
i32 bandedStrokeAlignment(const u8 *prototypeStroke, const u8 *inputStroke, i32 offset,
                          u32 *prefixCost, u8 *prefixEnd, u8 previousCode, i32 start, i32 *done,
                          i32 band, bool rotate, i32 angle, u8 centre);
// The strokes of a, each paired with the cheapest still free stroke of b; 9999 when the
// stroke counts differ or are 0, or the sum reaches bound.
u32 shapeAlignmentCost(const VarnekShapeRecord *a, i32 strokesA, const VarnekShapeRecord *b,
                       i32 strokesB, i32 offset, u32 bound, const VarnekBoundDatabase *db);

// --- Crossings, part splits and features --------------------------------------------------

// The side of the directed line from point 1 to point 2 on which point 3 lies: -1, 0 or 1.
i32 orientationSign(i32 x1, i32 y1, i32 x2, i32 y2, i32 x3, i32 y3);
// Crossings of the pen path among its first limit points from the reader's current stroke on.
i32 countStrokeCrossings(const VarnekShapeReader *reader, i32 limit,
                         const VarnekRecognizerState *state);
i32 countCurrentStrokeCrossings(const VarnekShapeReader *reader, VarnekRecognizerState *state);
i32 countWholeShapeCrossings(const u8 *shape, VarnekRecognizerState *state);
enum { HwrSplitAxisY = 0, HwrSplitAxisX = 1 };
// Where the shape falls into a first-written part left of (axis x) or above (axis y) the
// rest: the split point goes to split, the value says how unclean the split is.
i32 findPartSplit(const VarnekShapeRecord *shape, i32 pointCount, i32 axis, i32 *split,
                  VarnekRecognizerState *state);

// A fresh feature state for the next symbol: no feature known, the part splits not computed,
// the scratch pointers set.
void beginShapeFeatures(VarnekRecognizerState *state);
int computeShapeFeature(u8 *featureVector, i32 number, VarnekShapeRecord *shape,
                        VarnekRecognizerState *state, const i16 *area);
// A fresh feature state, then every feature of the shape over the whole grid; 123 when the
// interrupt record stops it.
int fillShapeFeatures(VarnekShapeRecord *shape, VarnekRecognizerState *state);
// Banded alignment of the point codes (mode 0) or moves (mode 1) of two coded shapes; end
// receives the position of a where the best alignment ends.
u32 alignGroupStrokes(const VarnekShapeRecord *a, i32 countA, const VarnekShapeRecord *b,
                      i32 countB, i32 *end, i32 mode, const VarnekBoundDatabase *db);

// --- Candidate list edits and rules --------------------------------------------------------

typedef struct HwrCharacterPair {
  u16 first;
  u16 second;
} HwrCharacterPair;

// The category bits of character in the rule character table; false when it has no entry.
bool ruleCharacterBits(u16 character, u32 *bits);
i32 ruleCharacterCount();
// Speech-radical characters with their water-radical look-alikes.
const HwrCharacterPair *radicalPairs(i32 *count);
// The variants added beside a top: {from, added}, of simplified or traditional writing.
const HwrCharacterPair *variantPairs(bool traditional, i32 *count);

// True when a rule may add character now: always outside the post-rules, and while they
// run only a character the session may produce.
bool ruleMayAdd(u16 character, const VarnekRecognizerState *state);
// Puts character at position (bounded by the end of the list, so that it never leaves a
// gap) of the current list; its position, or -1 when it is refused or nothing changes.
i32 placeCandidate(u16 character, i32 prototype, i32 position, VarnekRecognizerState *state);
void promoteCandidate(u16 character, VarnekRecognizerState *state);
// The string's first unit ends on top, the others after it in order.
void promoteCandidateString(const u16 *units, VarnekRecognizerState *state);
// When character is on top it moves to position 3 (the last one of a shorter list).
void demoteTopCandidate(u16 character, VarnekRecognizerState *state);
// The listed characters present in the list move to its front in their relative order.
void promoteListedCandidates(const u16 *units, VarnekRecognizerState *state);

u8 leftmostPoint(const u8 *stroke);
u8 topmostPoint(const u8 *stroke);
u8 rightmostPoint(const u8 *stroke);
u8 bottommostPoint(const u8 *stroke);
i32 applyConfusableRules(VarnekShapeRecord *shape, VarnekRecognizerState *state);
void applyPostRules(VarnekShapeRecord *shape, VarnekRecognizerState *state);

// --- User allographs and dictionaries -----------------------------------------------------

typedef struct VarnekAllographEntry {
  u16 character;
  u16 styleFlags;
  u32 categoryMask;
  i32 writingAngle;
  i32 userFlag;
  const u8 *shape;
} VarnekAllographEntry;

u32 allographCount(const VarnekRecognizerState *state);
bool readAllographEntry(const VarnekRecognizerState *state, u32 index, VarnekAllographEntry *out);

i32 dictionaryMatchString(VarnekRecognizerState *state, const u16 *units, i32 count, u32 *kind,
                          i32 mode);
i32 dictionaryScore(VarnekRecognizerState *state, VarnekStringCandidate *entry, const u16 *units,
                    i32 count, i32 length, i32 mode);

// --- Candidate strings and boxes ----------------------------------------------------------

// Inserts entry after every entry of no greater score; false when it falls off the list.
bool insertStringCandidate(VarnekStringCandidate *list, const VarnekStringCandidate *entry);
// Builds the strings of the recognised symbols into the first string list; 0 or 123.
int combineSymbolCandidates(VarnekRecognizerState *state, const VarnekRecognitionSettings *rs,
                            const u16 *startString, u32 startLength);
// Writes the first string list to the result slots; the number written.
u16 writeStringResults(const VarnekRecognizerState *state, VarnekCandidate *results,
                       u32 maxResults, const u16 *startString, u32 startLength);

// Top and height of a size class's part of a line of height size about centre; false (and
// nothing written) for classes 6..15 or a size of 0.
bool classExtent(u32 boxClass, u32 size, i32 centre, i32 *top, i32 *height);
void boxFromInk(u32 boxClass, i32 left, i32 right, i32 top, i32 bottom, VarnekBox *out,
                i32 minimumHeight);

#endif
