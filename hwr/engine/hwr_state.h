// Engine-internal layout of the handwriting session block: the settings copies, the
// recognizer state with its bound database, and the per-page arc work area.
#ifndef KV4_HWR_HWR_STATE_H
#define KV4_HWR_HWR_STATE_H

#include "hdb_format.h"
#include "lx5_hwr.h"

enum {
  HwrSessionBytes = 67932,
  HwrMaxPagePoints = 3500,
  HwrMaxPageArcs = 280,
  HwrMaxSymbols = VarnekMaxBoxes,
  HwrSubsetBitmapBytes = 7900,
  HwrSubsetPrototypes = HwrSubsetBitmapBytes * 8,
  HwrFeatureCount = 153,
  HwrSymbolCandidates = 51,  // 50 and a spare slot that insertions leave empty
  HwrStringCandidates = 100,
  HwrCodedInputBytes = 255,
  HwrAngleHistogramWords = 390,  // 360 bins, 15 peak angles, 15 peak weights
  HwrPrototypeIndexLimit = 100000,  // from here on, prototype indexes name user allographs
  HwrCandidateBufferBytes = 4208,
  HwrCodingPointValues = 512,  // i16 values of the coding's point lists
  HwrCodingIndexes = 255,      // kept indexes of one arc, and split segments pending
  HwrMaxCodedPoints = 120,
  HwrSearchListEntries = 100,
  HwrSearchLists = 3,  // the descent's current level, next level and children found
  HwrDistanceRows = 8,  // alternatives of a component laid out side by side
  HwrDistanceMarkers = 130,
  HwrDistanceInputCodes = 154,
  HwrLineFitSums = 7,  // x, y, g, x^2, y^2, g y and g^2 over the point number g
};

// Symbol kinds: they choose the coding and recognition path and switch the point rules off.
enum {
  HwrKindFewArcs = 0,
  HwrKindFewArcsCjk = 1,
  HwrKindManyArcs = 2,
  HwrKindManyArcsHangul = 3,
};

// The core words: each part split's value (-1 = not computed yet) and split point.
enum { HwrSplitValueX = 0, HwrSplitPointX = 1, HwrSplitValueY = 2, HwrSplitPointY = 3 };

// Log states of a session.
enum { HwrLogIdle = 0, HwrLogResultPending = 1, HwrLogResultAccepted = 2 };

static_assert(sizeof(VarnekPoint) == 4, "points are stored as two i16");
static_assert(sizeof(VarnekBox) == 8, "a box is four 16-bit values");

// A committed arc: its points stand in the page's point array from firstPoint on. Indexes
// rather than pointers keep the per-page tables at their 32-bit size on a 64-bit target.
typedef struct VarnekArcRecord {
  i32 pointCount;
  u32 firstPoint;
} VarnekArcRecord;

// The arcs of one symbol: arcCount arc records from firstArc on.
typedef struct VarnekSymbolArcs {
  i32 arcCount;
  u32 firstArc;
  i32 coreWord;
} VarnekSymbolArcs;

// One coded shape being matched: the input symbol's, or a prototype's.
typedef struct VarnekShapeRecord {
  const u8 *shape;
  i32 strokeCount;
  i32 pointCount;
  i32 sumX;
  i32 sumY;
  i16 inkMinX;
  i16 inkMaxX;
  i16 inkMinY;
  i16 inkMaxY;
  u32 prototypeIndex;
  u16 styleFlags;
  u8 layoutTag;
  u8 *featureVector;
  u8 featuresFilled;
  u16 character;
  i32 derotationMean;
  i32 rotation;
  u32 boxClass;
  const VarnekArcRecord *arcs;
  u8 shapeFlags[4];
} VarnekShapeRecord;

// The ranked characters of one symbol, best first; the list ends at the first character 0.
typedef struct VarnekSymbolCandidateList {
  i32 prototypeIndex[HwrSymbolCandidates];
  u32 score[HwrSymbolCandidates];
  u16 character[HwrSymbolCandidates];
  i32 acceptDuplicates;
} VarnekSymbolCandidateList;

// A string being built from the symbols' candidates; a length of 0 ends a list.
typedef struct VarnekStringCandidate {
  u16 chars[HwrMaxSymbols];
  u16 arcCounts[HwrMaxSymbols];
  i32 prototypes[HwrMaxSymbols];
  u8 length;
  u8 dictionaryFlags;
  u8 dictionaryMatchStart;
  u32 score;
  u32 rawScore;
  u32 dictionaryMatch;
} VarnekStringCandidate;
static_assert(sizeof(VarnekStringCandidate) == 64, "string candidates pack to 64 bytes");

// Prefix sums over the point codes of a shape, for the two-piece line fit of its features.
typedef struct VarnekLineFitSums {
  i32 sums[HwrLineFitSums][HwrMaxCodedPoints + 1];
} VarnekLineFitSums;

// The segments (or lone points) of a shape and its points, for the part split.
typedef struct VarnekSplitScratch {
  u8 lo[HwrMaxCodedPoints];
  u8 hi[HwrMaxCodedPoints];
  u8 key[HwrMaxCodedPoints];
  u8 firstPoint[HwrMaxCodedPoints];
  u8 group[HwrMaxCodedPoints];
  u8 previousGroup[HwrMaxCodedPoints];
  u8 code[HwrMaxCodedPoints];
  u8 strokeStart[HwrMaxCodedPoints];
} VarnekSplitScratch;

// The scratch of the recognition core: each step lays its own view over the same bytes, and
// no two of them are alive at once. Coding: the kept points of all arcs as [n][x y]..., the
// kept indexes of one arc (later the code bytes) and the pending segments of the split
// search. Shape features: line-fit sums or part-split arrays. Tree descent: three lists of
// {node, weight}. Prototype scoring: the prototype work record and the distance buffer, in
// which the elastic distance lays out the prototype (a component's alternatives row by row,
// a marker where each run of plain strokes or component begins) and the input.
typedef union VarnekCandidateBuffer {
  u8 bytes[HwrCandidateBufferBytes];
  struct {
    i16 points[HwrCodingPointValues];
    union {
      i32 kept[HwrCodingIndexes];
      u8 codes[HwrCodingIndexes * 4];
    };
    i32 pendingSegments[HwrCodingIndexes][2];
  } coding;
  struct {
    u16 nodes[HwrSearchLists][HwrSearchListEntries];
    double weights[HwrSearchLists][HwrSearchListEntries];
  } search;
  VarnekLineFitSums lineFit;
  VarnekSplitScratch split;
  struct {
    VarnekShapeRecord prototype;
    u8 prototypeCodes[HwrDistanceRows][HwrMaxCodedPoints];
    u8 prototypeStarts[HwrDistanceRows][HwrMaxCodedPoints];
    u8 markers[HwrDistanceMarkers];
    u8 inputCodes[HwrDistanceInputCodes];
    u8 inputStarts[HwrDistanceInputCodes];
  } scoring;
} VarnekCandidateBuffer;
static_assert(sizeof(VarnekCandidateBuffer) == HwrCandidateBufferBytes,
              "the candidate buffer is 4,208 bytes");

// The two string lists: the strings built so far (the last output), and the extensions by
// the next symbol. The second list is free outside the combination, so the recognition
// core's scratch lies over it and the last output survives later commits.
typedef struct VarnekStringLists {
  VarnekStringCandidate built[HwrStringCandidates];
  union {
    VarnekStringCandidate extended[HwrStringCandidates];
    VarnekCandidateBuffer scratch;
  };
} VarnekStringLists;

// The ink of one page.
typedef struct VarnekArcWorkArea {
  i32 symbolKind[HwrMaxSymbols];
  VarnekShapeRecord *shape;
  VarnekCandidateBuffer *candidateBuffer;
  VarnekPoint points[HwrMaxPagePoints];
  i32 pagePoints;
  VarnekArcRecord arcs[HwrMaxPageArcs];
  VarnekSymbolArcs symbols[HwrMaxSymbols];
  i32 boxIndex[HwrMaxSymbols];
  i32 currentSymbol;
  i32 arcIds[HwrMaxPageArcs];
  i32 committedArcs;
  i32 openArcPoints;
  u32 openArcFirstPoint;  // index into points
  i32 startedArcs;
  i32 pageAngle;
  i32 rotationRemoval;
  i32 rotationMeasures[HwrMaxSymbols];
  VarnekPoint unrotatedPoints[HwrMaxPagePoints];
  i32 savedPoints;
  i32 minInkHeight;
  VarnekBox inkBoxes[HwrMaxSymbols];
  const VarnekBox *boxes;
  // Owned by the arc coding and the writing-angle estimate.
  VarnekShapeRecord inputShape;
  u8 codedInput[HwrCodedInputBytes];
  VarnekPoint rotationCentres[HwrMaxSymbols];
  i32 angleHistogram[HwrAngleHistogramWords];
} VarnekArcWorkArea;

// The attached word dictionary: its image, bound in place, and what its header says. The
// block boundaries stay in the image and are read where a group's offset needs them.
typedef struct VarnekDictionaryState {
  const u8 *image;
  u32 length;
  u32 marker;  // 5160 once a dictionary has been attached
  u32 kind;    // 225 while an image is bound
  u32 codeCount;         // X: every code
  u32 wordCodeCount;     // X - b
  u32 firstCodeCount;    // X - b - a: codes that may begin a word
  u32 rangeBlock;        // I
  u32 unitTable;         // U
  u32 codeList;          // L
  u32 sections[5];       // the header's further section offsets
  u32 indexTables[2];    // the two word-list index tables, as image offsets
  u32 blockCount;        // k
  u32 word105;
  u32 extraTable;        // T, 0 when absent
  u16 extraCount;        // n
  u16 extraWidth;        // m
  i32 searchWords[3];
} VarnekDictionaryState;

// Room of the recognition core: the scored-prototype bitmap and the counter of the tree
// search, the feature scratch in the candidate buffer (the line-fit sums and the part-split
// arrays, never used at once), and the dictionary state.
enum { HwrCoreAreaBytes = 8024 };

typedef struct VarnekCoreArea {
  u8 scoredPrototypes[HwrSubsetBitmapBytes];
  i32 membersExamined;
  VarnekLineFitSums *lineFitSums;
  VarnekSplitScratch *splitScratch;
  VarnekDictionaryState dictionary;
} VarnekCoreArea;
static_assert(sizeof(VarnekCoreArea) == HwrCoreAreaBytes, "the core area keeps its size");

typedef struct VarnekRecognizerState VarnekRecognizerState;

struct VarnekRecognizerState {
  VarnekBoundDatabase db;
  i32 pageWord;
  const VarnekSessionSettings *settings;
  const VarnekInterrupt *interrupt;
  u32 sessionCategoryMask;
  VarnekBox estimatedBoxes[HwrMaxSymbols];
  VarnekBox boxesInUse[HwrMaxSymbols];
  i32 boxCountInUse;
  i32 candidateCount;
  i32 pageStartAngle;
  i32 rotationEstimate;
  u32 rotationLimit;
  VarnekArcWorkArea *arcWork;
  i32 subsetEntries;
  u8 subsetBitmap[HwrSubsetBitmapBytes];
  VarnekRecognizerState *self;
  u8 featureVector[HwrFeatureCount];
  i32 coreWords[4];  // the cached part splits: x value and point, y value and point
  void **workPair;
  u16 recognisedSymbols;
  u16 symbolArcCounts[HwrMaxSymbols];
  VarnekSymbolCandidateList symbolCandidates[HwrMaxSymbols];
  u16 dictionaryCount;
  i32 restrictAdditions;  // 1 while the post-rules run: rules add only what the session writes
  alignas(8) VarnekCoreArea core;
  void *workPairSlots[2];  // the first points to the second
  VarnekStringLists *stringLists;
  VarnekArcWorkArea arcWorkArea;
  VarnekStringLists stringListArea;
};

// A settings copy with room for its id arrays; its selection points into them.
typedef struct VarnekSettingsCopy {
  VarnekSessionSettings settings;
  i32 categories[VarnekMaxSelectionIds];
  i32 languages[VarnekMaxSelectionIds];
} VarnekSettingsCopy;

struct VarnekSession {
  const VarnekSessionSettings *settings;  // the copy in use
  u32 copySelector;                       // 0 copy A, 1 copy B
  VarnekSettingsCopy copies[2];
  u32 pageOpen;
  VarnekLogWriter logWriter;
  void *logUserData;
  u32 logState;
  u32 arcsBeforePage;
  u32 arcsOfPage;
  u32 lastResultFirstArc;
  u32 lastResultArcCount;
  VarnekRecognizerState *state;  // &recognizer while the session is valid
  VarnekRecognizerState recognizer;
};

// The reported size is not a multiple of the block's 8-byte alignment: the layout fills it
// up to the last whole word.
static_assert(sizeof(VarnekSession) <= HwrSessionBytes &&
                  sizeof(VarnekSession) > HwrSessionBytes - alignof(VarnekSession),
              "the session block fits the size varnekCJKGetSessionSize reports");

#endif
