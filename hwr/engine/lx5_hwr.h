// Public interface of the handwriting recognition engine: status codes, the records a host
// exchanges with it, and the varnekCJK functions over a caller-allocated session block.
#ifndef KV4_LX5_HWR_H
#define KV4_LX5_HWR_H

#include <stddef.h>

#include "core/lx5_types.h"

typedef enum _tagVARNEK_STATUS {
  VARNEK_OK = 0,
  VARNEK_ERR_NO_SESSION = 1,
  VARNEK_ERR_SESSION_NULL = 2,
  VARNEK_ERR_NO_STATIC_DB = 3,
  VARNEK_ERR_NO_SETTINGS = 4,
  VARNEK_ERR_NO_RESULTS = 5,
  VARNEK_ERR_NO_POINTS_ARRAY = 6,
  VARNEK_ERR_NO_ARC_RECORDS = 7,
  VARNEK_ERR_NO_ARC_POINTS = 8,
  VARNEK_ERR_NO_SYMBOL_TEXT = 9,
  VARNEK_ERR_NULL_ARGUMENT = 10,
  VARNEK_ERR_BAD_STATIC_DB = 11,
  VARNEK_ERR_BAD_DYNAMIC_DB = 12,
  VARNEK_ERR_CATEGORY_UNKNOWN = 13,
  VARNEK_ERR_EMPTY_ARC = 14,
  VARNEK_NOTHING_RECOGNISED = 16,
  VARNEK_ERR_SPREAD = 18,  // coded ink too spread out, or a raw-style point total out of range
  VARNEK_ERR_BUFFER_SMALL = 19,
  VARNEK_ERR_POINT_COUNT_ZERO = 20,
  VARNEK_ERR_NOT_SUPPORTED = 21,
  VARNEK_ERR_ALLOCATION = 22,
  VARNEK_ERR_CANDIDATE_INDEX = 23,
  VARNEK_ERR_LANGUAGE_UNKNOWN = 26,
  VARNEK_ERR_NOTHING_TO_ACT_ON = 27,
  VARNEK_ERR_RECOGNITION_SETTINGS = 28,
  VARNEK_ERR_SESSION_BEGUN = 29,
  VARNEK_ERR_BAD_DICTIONARY = 30,
  VARNEK_ERR_NO_CATEGORIES = 31,
  VARNEK_ERR_NO_LANGUAGES = 32,
  VARNEK_ERR_TOO_LONG_ALLOGRAPH = 33,  // an allograph of more than one character
  VARNEK_ERR_PAGE_FULL = 34,
  VARNEK_ERR_CATEGORY_MASK = 35,
  VARNEK_ERR_NO_LOG_WRITER = 36,
  VARNEK_ERR_NO_RESULT_PENDING = 37,
  VARNEK_ERR_ARGUMENT_UNSUPPORTED = 40,
  VARNEK_ERR_SYMBOL_POINTS = 41,  // a symbol codes to more points or bytes than a shape holds
  VARNEK_ERR_TOO_MANY_SYMBOLS = 42,
  VARNEK_ERR_NO_KEPT_POINTS = 50,
  VARNEK_ERR_ARC_NOT_OPEN = 51,
  VARNEK_ERR_ARC_ALREADY_OPEN = 52,
  VARNEK_ERR_ARC_STILL_OPEN = 53,
  VARNEK_ERR_DYNAMIC_DB_VALID = 54,
  VARNEK_ERR_SYMBOL_TOO_LONG = 61,
  VARNEK_ERR_REFERENCE_LINES = 100,
  VARNEK_ERR_MODE_A_RANGE = 102,
  VARNEK_ERR_MODE_A_SET = 103,
  VARNEK_ERR_MODE_B_RANGE = 104,
  VARNEK_ERR_MODE_B_SET = 105,
  VARNEK_ERR_TOO_MANY_CATEGORIES = 108,
  VARNEK_ERR_TOO_MANY_LANGUAGES = 109,
  VARNEK_ERR_NO_DICTIONARY = 110,
  VARNEK_ERR_NO_PAGE = 111,
  VARNEK_ERR_PAGE_OPEN = 112,
  VARNEK_ERR_PAGE_ALREADY_OPEN = 113,
  VARNEK_ERR_PAGE_NOT_OPEN = 114,
  VARNEK_ERR_DICTIONARY_ATTACHED = 116,
  VARNEK_ERR_NOT_ATTACHED_DICTIONARY = 117,
  VARNEK_ERR_OTHER_DICTIONARY = 118,
  VARNEK_ERR_CONVERSION_ARGUMENTS = 119,
  VARNEK_ERR_NO_ALLOCATOR = 120,
  VARNEK_ERR_WRITING_MODE = 121,
  VARNEK_ERR_INCOMPLETE_CALLBACKS = 122,
  VARNEK_ERR_INTERRUPTED = 123,
  VARNEK_ERR_BOX_INDEX = 126,
  VARNEK_ERR_NO_BOXES = 127,
  VARNEK_ERR_BOX_COUNT_ZERO = 128,
  VARNEK_ERR_EMPTY_BOX = 129,
  VARNEK_ERR_REFERENCE_LINE_MODE = 130,
  VARNEK_ERR_ROTATION_MODE_1 = 150,
  VARNEK_ERR_ROTATION_MODE_3 = 151,
  VARNEK_ERR_ROTATION_RANGE = 152,
  VARNEK_ERR_FIRST_LINE = 160,
  VARNEK_ERR_MODE_3_RESERVED = 170,
  VARNEK_ERR_CATEGORY_UNUSABLE = 204,
  VARNEK_ERR_LANGUAGE_UNSUPPORTED = 205,
  VARNEK_ERR_SUBSET_EMPTY = 401,
  VARNEK_ERR_DB_VERSION = 1002,
  VARNEK_ERR_DICTIONARY_HEADER = 3000,
  VARNEK_ERR_DICTIONARY_MARK = 3001,
} VARNEK_STATUS;

enum {
  VarnekMaxBoxes = 6,
  VarnekMaxSelectionIds = 100,  // category ids, and language ids, of one selection
  VarnekVersionTextMin = 150,   // smallest buffer for a database version text
};

// Writing modes; only free and boxed writing run.
enum {
  VarnekWritingFree = 0,
  VarnekWritingOnLines = 1,
  VarnekWritingBoxed = 2,
  VarnekWritingOnLinesRotated = 3,
};

// A writing box: top-left corner and size.
typedef struct VarnekBox {
  i16 x;
  i16 y;
  u16 height;
  u16 width;
} VarnekBox;

// One pen point.
typedef struct VarnekPoint {
  i16 x;
  i16 y;
} VarnekPoint;

// The group of category and language ids that selects what may be recognised.
typedef struct VarnekCategorySelection {
  const i32 *categories;
  const i32 *languages;
  u8 categoryCount;
  u8 languageCount;
} VarnekCategorySelection;

// The settings of a session; the engine keeps its own copy. The host records take their
// natural size on the build target.
typedef struct VarnekSessionSettings {
  const void *staticDB;  // an hdb image read whole into memory
  const void *dynamicDB;
  u32 reservedModeA;
  u32 writingMode;
  u32 referenceLineKind;
  i32 baseline;
  i32 helpLine;
  i32 topLine;
  const VarnekBox *boxes;
  u32 boxCount;
  u32 reservedModeB;
  u32 maxRotation;
  i16 reservedLineA;
  i16 firstLineBaseline;
  VarnekCategorySelection selection;
  const u16 *symbolSubset;  // zero-terminated symbols, ended by an empty one
  u32 reservedLogValue;
  // Byte size of the staticDB image: the format carries none, and the reader checks every
  // offset against it.
  u32 staticDBSize;
  // Byte size of the dynamicDB block, which a host may have stored and read back: the
  // session checks every entry against it before recognition reads one.
  u32 dynamicDBSize;
} VarnekSessionSettings;

typedef struct VarnekRecognitionSettings {
  u32 boostLevel;
  u32 stringCompleteness;
  const u16 *startString;
  u16 stringStartMultiStepWordSeparator;
} VarnekRecognitionSettings;

// Asked at fixed points of a recognition; a non-zero answer stops it with 123.
typedef struct VarnekInterrupt {
  int (*shouldStop)(void *userData);
  void *userData;
} VarnekInterrupt;

// One result slot of a recognition; the caller gives the text buffer.
typedef struct VarnekCandidate {
  u16 *text;
  u16 length;
  u16 length2;
  u32 score;
  u32 rawScore;
  u32 dictionaryMatch;
  u16 reservedA;
  u16 reservedB;
  u16 symbolCount;
  u16 symbolCount2;
  u16 *unitsPerSymbol;
  u16 *arcsPerSymbol;
  u32 reservedC;
  u8 inCategory105;
  u8 reservedD;
} VarnekCandidate;

// The log writer a host may install; its result is ignored.
typedef int (*VarnekLogWriter)(void *userData, const char *bytes, i32 length);

// The session block: allocate varnekCJKGetSessionSize() bytes, aligned for pointers.
typedef struct VarnekSession VarnekSession;

const char *varnekCJKGetProductVersion(void);
const char *varnekCJKGetAPIVersion(void);
i32 varnekCJKGetSessionSize(void);

int varnekCJKBeginSession(VarnekSession *session, const VarnekSessionSettings *settings,
                          const void *reserved);
int varnekCJKVerifySession(VarnekSession *session);
int varnekCJKGetSessionSettings(VarnekSession *session, const VarnekSessionSettings **out);
int varnekCJKChangeSessionSettings(VarnekSession *session, const VarnekSessionSettings *settings);
int varnekCJKEndSession(VarnekSession *session);

int varnekCJKBeginArcAddition(VarnekSession *session);
int varnekCJKStartNewArc(VarnekSession *session, i32 arcId);
int varnekCJKStartNewSymbol(VarnekSession *session, u32 boxIndex);
int varnekCJKAddPoint(VarnekSession *session, i32 x, i32 y, i32 arcId);
int varnekCJKCancelArc(VarnekSession *session, i32 arcId);
int varnekCJKCommitArc(VarnekSession *session, i32 arcId);
int varnekCJKEndArcAddition(VarnekSession *session);
int varnekCJKIndicateInstantGesture(VarnekSession *session, i32 *isGesture,
                                    const void *gestureSettings);

int varnekCJKRecognize(VarnekSession *session, VarnekCandidate *results, u32 maxResults,
                       u16 *resultCount, u16 maxUnits, const VarnekRecognitionSettings *rs,
                       const VarnekInterrupt *interrupt);
int varnekCJKNoteSelectedCandidate(VarnekSession *session, i32 index);

// The memory functions the user allograph database calls take their blocks from.
typedef struct VarnekAllocator {
  void *(*allocate)(size_t size, void *userData);
  void *(*allocateZeroed)(size_t count, size_t size, void *userData);
  void (*release)(void *pointer, void *userData);
  void *userData;
} VarnekAllocator;

// One arc of a written sample; the points are the caller's.
typedef struct VarnekInkArc {
  i32 pointCount;
  const VarnekPoint *points;
} VarnekInkArc;

// A written sample: its arcs in writing order.
typedef struct VarnekInk {
  i32 arcCount;
  const VarnekInkArc *arcs;
} VarnekInk;

// The user allograph database: a block the engine makes and grows through the allocator.
typedef struct VarnekDynamicDatabase VarnekDynamicDatabase;

int varnekCJKDynamicDatabaseIsValid(const VarnekDynamicDatabase *db);
int varnekCJKGetDynamicDatabaseByteSize(const VarnekDynamicDatabase *db, i32 *size);
int varnekCJKCreateDynamicDatabase(VarnekDynamicDatabase **out, const VarnekAllocator *allocator);
int varnekCJKDestroyDynamicDatabase(VarnekDynamicDatabase **inOut, const VarnekAllocator *allocator);
// Adds the written sample as an allograph of symbol (one character) in the categories of
// selection; the block at *inOut is replaced by a larger one.
int varnekCJKAddAllograph(VarnekDynamicDatabase **inOut, const VarnekInk *ink, const u16 *symbol,
                          u32 symbolLength, const VarnekCategorySelection *selection,
                          i32 reservedA, i32 reservedB, i32 styleOption, i32 reservedC,
                          const VarnekAllocator *allocator);

// Word dictionaries: a source image is attached in place and must outlive the attachment.
typedef struct VarnekConversionSettings {
  u32 kind;
  u32 option;
  u16 length;
} VarnekConversionSettings;

int varnekCJKAttachSrcDictionary(VarnekSession *session, const void *image, u32 length);
int varnekCJKDetachDictionary(VarnekSession *session, const void *image);
int varnekCJKConvertDictionary(const void *source, const void *target, u32 targetLength,
                               const VarnekConversionSettings *settings, void **converted,
                               const VarnekAllocator *allocator);
int varnekCJKDestroyConvertedDictionary(void *dictionary, const VarnekAllocator *allocator);
int varnekCJKAttachConvertedDictionary(VarnekSession *session, const void *dictionary);

// The text log, written through writer while it is installed.
int varnekCJKStartLogging(VarnekSession *session, void *userData, VarnekLogWriter writer);
int varnekCJKStopLogging(VarnekSession *session);
int varnekCJKLogAcceptedResult(VarnekSession *session, const u16 *text, i32 length);

// Static database queries; dbSize is the byte size of the image at db.
int varnekCJKDatabaseGetVersion(const void *db, u32 dbSize, char *dst, i32 dstLength);
int varnekCJKDatabaseIsCategorySupported(const void *db, u32 dbSize, i32 category,
                                         i32 *supported);
int varnekCJKDatabaseIsLanguageSupported(const void *db, u32 dbSize, i32 language, i32 *mask);
int varnekCJKDatabaseIncludesSymbol(const void *db, u32 dbSize,
                                    const VarnekCategorySelection *selection, const u16 *symbol,
                                    i32 *included);

#endif
