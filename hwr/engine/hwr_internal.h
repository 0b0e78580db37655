// Engine-internal functions of the handwriting engine: session checks, settings and masks,
// the page steps, and the entry points of the recognition core and the log.
#ifndef KV4_HWR_HWR_INTERNAL_H
#define KV4_HWR_HWR_INTERNAL_H

#include "hwr_state.h"

enum : u32 { HwrDynamicDbMarker = 0xDEADBEEF };

// The user allograph database: a header of marker and count, then the entries, and room
// for one more entry after the last.
enum : u32 {
  HwrAllographHeaderBytes = 8,
  HwrAllographEntryBytes = 272,
  HwrAllographShapeOffset = 16,
  HwrAllographShapeBytes = 256,
  HwrDynamicDbEmptyBytes = HwrAllographHeaderBytes + HwrAllographEntryBytes,
};

// The byte size of a user allograph database block of count entries.
inline size_t dynamicDatabaseBytes(u32 count) {
  return HwrDynamicDbEmptyBytes + (size_t)HwrAllographEntryBytes * count;
}
inline void storeU16(u8 *at, u16 value) {
  at[0] = (u8)value;
  at[1] = (u8)(value >> 8);
}
inline void storeU32(u8 *at, u32 value) {
  for (i32 i = 0; i < 4; ++i) at[i] = (u8)(value >> (8 * i));
}

// True when the size bytes at db hold a user allograph database whose every entry the
// recognizer may read: the count within the block, and each entry's fields and coded shape
// well formed.
bool dynamicDatabaseFits(const void *db, u32 size);

// Codes one written sample, turned by angle (0 or 180) first, and appends it to *db; the
// step of varnekCJKAddAllograph after its pointer checks.
int addAllographCore(VarnekDynamicDatabase **db, const VarnekInk *ink, const u16 *text,
                     u32 textLength, const VarnekCategorySelection *selection, i32 reservedA,
                     i32 reservedB, i32 styleOption, i32 reservedC,
                     const VarnekAllocator *allocator, i32 angle);

// A rotation centre; wider than a point, since a box centre can lie beyond the i16 range.
typedef struct HwrCentre {
  i32 x;
  i32 y;
} HwrCentre;

// True when the image's first word is the marker of a user allograph database.
bool isDynamicDatabase(const void *db, u32 size);

// Session: 2 null, 1 not a valid session, 35 category mask outside the database's; else 0.
int checkSession(const VarnekSession *session);

// Copies settings into copy, with the id arrays moved into the copy.
void copySessionSettings(VarnekSession *session, VarnekSettingsCopy *copy,
                         const VarnekSessionSettings *settings);

// Settings, category and language masks, symbol subsets.
int validateSessionSettings(const VarnekSessionSettings *settings);
int addCategoryBits(i32 category, u32 *mask);
int buildSessionMasks(const VarnekCategorySelection *selection, u32 *categoryMask,
                      u32 *languageMask);
int setupSessionMasks(VarnekRecognizerState *state, const VarnekSessionSettings *settings);
int databaseHasCategory(const void *db, u32 size, i32 category, i32 *supported);
// True when subset (zero-terminated symbols, ended by an empty one) holds unit as a symbol
// of its own.
bool subsetHasSingleSymbol(const u16 *subset, u16 unit);
int databaseHasSymbol(const void *db, u32 size, const VarnekCategorySelection *selection,
                      const u16 *symbol, i32 *included);

// Category and language tables.
bool isKnownCategory(i32 category);
bool isKnownLanguage(i32 language);
// The mask of a language id; false for a language without one.
bool languageMask(i32 language, u32 *mask);

// The floor of the square root, bit by bit.
u32 isqrt32(u32 value);

// Pages and symbols.
i32 symbolKindFor(u32 sessionCategoryMask, i32 arcCount);
i32 openArcKind(u32 sessionCategoryMask);
void boxInUseAt(const VarnekBox *boxes, u32 index, VarnekBox *out);
// Adds point to an arc of count points by the point rules of a symbol of that kind (a
// repeat is dropped, a point going on in the same direction replaces the last one); the
// new count. The arc has room for one more point.
i32 appendArcPoint(VarnekPoint *arc, i32 count, VarnekPoint point, i32 symbolKind);
// Ends the open page: the page flag and the per-page counters.
void closePage(VarnekSession *session);
// Recognises the symbols from the recognised count up to (not including) end. 16 when a
// symbol yields nothing; 19 when the text room of a recognition runs out (maxUnits 0: no
// such check); 123 when the interrupt record (null: none) stops it.
int recognizePendingSymbols(VarnekSession *session, i32 end, u16 maxUnits, u32 startLength,
                            const VarnekInterrupt *interrupt);

// Arc coding (coded shapes of the written symbols).
int codeSymbolArcs(VarnekShapeRecord *shape, i32 arcCount, const VarnekArcRecord *arcs,
                   i32 symbolKind, VarnekArcWorkArea *work);
VarnekShapeRecord *symbolShape(VarnekArcWorkArea *work, i32 symbol);

// Per-symbol recognition into the symbol candidate list of the current symbol.
int recognizeSymbol(VarnekShapeRecord *shape, VarnekRecognizerState *state);

// Writing angle and rotation.
i32 estimateWritingAngle(VarnekPoint *points, const VarnekArcRecord *arcs, i32 arcCount,
                         i32 *histogram, VarnekPoint *centroid);
void symbolInkBox(const VarnekArcWorkArea *work, i32 symbol, const HwrCentre *centre,
                  i32 angle, VarnekBox *out);
i32 candidateRotationHint(const VarnekRecognizerState *state, const VarnekStringCandidate *list,
                          i32 index);

// Candidate strings and box estimation.
void estimateSymbolBox(VarnekRecognizerState *state, i32 symbol, i32 prototype, VarnekBox *out);

// Log lines, written while a log writer is installed.
// Writes value in base 10 or 16 (upper case) with a zero at the end; the length, or 0 and
// nothing written when the digits, a sign and the zero do not fit size bytes.
i32 formatInteger(i32 value, i32 base, char *buffer, i32 size);
void logText(VarnekSession *session, const char *text);
// The event text, the dictionary identifier in hexadecimal and a line end.
void logDictionaryEvent(VarnekSession *session, const char *event, u32 identifier);
void logSessionSettings(VarnekSession *session, const VarnekSessionSettings *settings);
void logPageStart(VarnekSession *session);
void logArcEvent(VarnekSession *session, const char *event, i32 arcId);
void logNewSymbol(VarnekSession *session);
void logPoint(VarnekSession *session, i32 arcId, i32 x, i32 y);
void logUnacceptedResult(VarnekSession *session);
void logRecognitionSettings(VarnekSession *session, const VarnekRecognitionSettings *rs);
void logRecognitionError(VarnekSession *session, int status);
void logRecognitionResult(VarnekSession *session, const VarnekCandidate *results, u16 count);

#endif
