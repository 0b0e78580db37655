// Engine-internal functions of the recognition core: coded shapes and their reader, the arc
// coder, angles, the symbol candidate lists, the cluster-tree search and the string lists.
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
void beginShapeReader(const u8 *shape, VarnekShapeReader *reader, const VarnekBoundDatabase *db);
void nextShapeStroke(VarnekShapeReader *reader, const VarnekBoundDatabase *db);
// beginShapeReader, then the current stroke's point count and first code (0 and 0 without).
void beginShapeStrokeReader(VarnekShapeReader *reader, const u8 *shape,
                            const VarnekBoundDatabase *db, i32 *count, u8 *firstCode);

inline i32 pointCodeX(u8 code) { return code & 15; }
inline i32 pointCodeY(u8 code) { return code >> 4; }

// The squared grid distance of two point codes, and the table entry of a 9-bit difference.
u8 squaredGridDistance(u8 a, u8 b);
u8 gridDistanceAt(u32 difference);

// Stroke and point counts and the sums of the x and y nibbles of a shape; layoutTag = 0.
void measureShape(VarnekShapeRecord *shape, const VarnekBoundDatabase *db);
// Fills the prototype work record for database prototype index (below the prototype count).
void loadPrototype(const VarnekRecognizerState *state, VarnekShapeRecord *record, u32 index);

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

// --- Shape distances, features, crossings and rules (built by their own steps) ------------

u32 scorePrototype(VarnekShapeRecord *input, VarnekShapeRecord *prototype, u32 limit,
                   VarnekRecognizerState *state);
u32 rescoreCandidate(VarnekShapeRecord *input, VarnekShapeRecord *prototype,
                     VarnekRecognizerState *state);
int rescoreCandidateList(VarnekShapeRecord *input, VarnekRecognizerState *state);
int computeShapeFeature(u8 *featureVector, i32 number, VarnekShapeRecord *shape,
                        VarnekRecognizerState *state, const i16 *area);
i32 countCurrentStrokeCrossings(const VarnekShapeReader *reader, VarnekRecognizerState *state);
u8 leftmostPoint(const u8 *stroke);
u8 bottommostPoint(const u8 *stroke);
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
