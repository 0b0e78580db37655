// The trace context that heads the trace pool, the keyboard-query object, the pool
// allocator, the preparation before every use and the trace keyboard model with its queries.
#ifndef KV4_KQ_CONTEXT_H
#define KV4_KQ_CONTEXT_H

#include "aw/aw_state.h"
#include "trace/kq_geometry.h"

struct LX5AWHandle;
struct KQCPath;
struct KQCIPTable;
struct KQCKeyboard;

enum {
  KQMaxKeys = 70,          // trace keys of one page
  KQMaxSymbols = 300,      // entries of the symbol index
  KQMaxRowTops = 9,        // row tops kept (rows 0 .. the row count)
  KQTraceWidth = 240,      // the key span across, in trace units
  KQHeightThreeRows = 120, // the key span down for three rows
  KQHeightMoreRows = 160,  // the key span down for four or five rows
};

// One ordered pair of trace keys: direction code, half the centre distance (truncated) and
// the direction normalised to length 115.
struct KQKeyPair {
  u8 direction;
  u8 halfDistance;
  i8 unitX;
  i8 unitY;
};
static_assert(sizeof(KQKeyPair) == 4, "a key-pair entry is byte-exact");

// The matcher's state of one engine state; carved first from the pool.
struct TraceContext {
  LX5AWEngineState *pArena;  // the state through which the pool is reached; 0 until carved
  KQCSearchDB *pSearchDB;
  KQCPath *pPath;
  KQCIPTable *pIPTableObj;
  KQCKeyboard *pKeyboard;
  KQKeyMetrics metrics;
  LX5AWHandle *pHandle;
  const LX5KDBPage *pKdbPage;  // the page copy in the symbol buffer, set by every build
  u32 dwLanguage;              // LDB number of the language being scored
  u32 dwLoadingLdb;            // ids as they were at the last keyboard-model build
  u32 dwPrimaryLdb;
  u32 dwSecondaryLdb;
  u32 dwKdbNumber;
  u16 wKdbPage;

  // Keyboard model, in trace units unless said otherwise.
  i16 wOriginY;  // smallest key top of the page (layout units)
  i16 wOriginX;  // smallest key left of the page (layout units)
  i16 wLayoutWidth;
  i16 wLayoutHeight;
  f32 fMinX;  // smallest left and top edge of the trace keys (layout units)
  f32 fMinY;
  f32 fScaleX;
  f32 fScaleY;
  i16 wMulX;
  i16 wDivX;
  i16 wMulY;
  i16 wDivY;
  u16 wTargetHeight;
  u16 wRowCount;
  u16 wRowPitch;  // layout units
  // Top of key row m (m = 0 .. wRowCount) in trace units: m x wRowPitch scaled by fScaleY
  // and rounded, counted from the top of the trace keys (trace y = 0), so that they compare
  // with path points; the entries after wRowCount are 0.
  i16 wRowY[KQMaxRowTops];
  u16 wKeyCount;
  u8 bKeyIndex[KQMaxKeys];  // page key number of each trace key
  KQKeyPair pairTable[KQMaxKeys * KQMaxKeys];  // row from key, column to key, row length wKeyCount
  u16 wSymbol[KQMaxSymbols];     // characters of the symbol index, ascending
  u8 bSymbolKey[KQMaxSymbols];   // trace key of each character
  u32 dwSymbolCount;

  u8 bPoolExhausted;
  u8 bRunFailed;
  u8 bModelInvalid;
};

// The small object through which the path, the IP table and the matcher ask about keys.
struct KQCKeyboard {
  TraceContext *pContext;
  u8 bFeatureWeights;  // the runs switch the matcher's feature weights on
};
static_assert(sizeof(void *) != 4 || sizeof(KQCKeyboard) == 8,
              "on a 32-bit target the keyboard-query object has its stated size");

// Every pool block is preceded by its header: u16 requested size (low 16 bits), u8 tag 10,
// u8 0. The blocks hold pointers, so on this target each starts on a pointer boundary: the
// header takes a pointer-sized slot (its 4 bytes, then zeros) and block lengths round up to
// a multiple of the pointer size (4 on a 32-bit target, where this is the plain layout).
constexpr u32 KQPoolAlign = sizeof(void *) > 4 ? (u32)sizeof(void *) : 4u;
constexpr u32 KQPoolHeaderBytes = KQPoolAlign;
constexpr u8 KQPoolBlockTag = 10;

// Pool bytes taken by a block of the requested size, header included.
constexpr uint64_t KQPoolBlockBytes(uint64_t size) {
  return (size + KQPoolAlign - 1) / KQPoolAlign * KQPoolAlign + KQPoolHeaderBytes;
}

// Carves one block from the trace pool; null (and bPoolExhausted set on the context, when
// there is one) when it would pass the pool's end. Reaching the end exactly is allowed.
void *_KQArena_Alloc(LX5AWEngineState *state, u32 size);

// The assertion hook: the text states an invariant; it is ignored and the answer is 0.
u8 _KQAssert(const char *text);

// Brings the context in line with the current languages and keyboard page; 1 when the trace
// objects are usable.
u8 _LX5AWTracePrepare(LX5AWHandle *handle, LX5AWEngineState *state);

// The context of an engine state (null before the system start).
inline TraceContext *_KQContextOf(LX5AWEngineState *state) {
  return static_cast<TraceContext *>(state->pTraceContext);
}

// Keyboard-model build and its steps; the steps reach the context through the state.
u8 _KQCKeyboard_Build(LX5AWHandle *handle, LX5AWEngineState *state);
void _KQCKeyboard_SetBounds(LX5AWEngineState *state);
u8 _KQCKeyboard_FindRows(LX5AWEngineState *state);
void _KQCKeyboard_SelectKeys(LX5AWEngineState *state);
u8 _KQCKeyboard_BuildSymbolIndex(LX5AWEngineState *state);
u8 _KQCKeyboard_AddSymbol(LX5AWEngineState *state, u16 character, u8 key);
void _KQCKeyboard_ComputeScale(LX5AWEngineState *state);
void _KQCKeyboard_SetRowTops(LX5AWEngineState *state);
void _KQCKeyboard_BuildPairTable(LX5AWEngineState *state);
void _KQCKeyboard_ComputeMetrics(LX5AWEngineState *state);
u8 _KQCKeyboard_FindSymbolKey(LX5AWEngineState *state, u16 character);

// Layout units to trace units: the integer conversion of key geometry (from the page's
// smallest key top and left) and the float conversion of stored trace points (from the
// trace keys' own box; coordinates beyond the 16-bit range stop at its ends).
i16 _KQCKeyboard_LayoutToTraceX(const TraceContext *context, i16 x);
i16 _KQCKeyboard_LayoutToTraceY(const TraceContext *context, i16 y);
KQPoint _KQCKeyboard_TracePointOf(const TraceContext *context, f32 x, f32 y);

// Queries of the keyboard model through the context's KQCKeyboard.
TraceContext *_KQCKeyboard_Context(const KQCKeyboard *keyboard);
u8 _KQCKeyboard_GetKeyCount(const KQCKeyboard *keyboard);
u8 _KQCKeyboard_GetRowCount(const KQCKeyboard *keyboard);
u16 _KQCKeyboard_GetTop(const KQCKeyboard *keyboard);
u16 _KQCKeyboard_GetHeight(const KQCKeyboard *keyboard);
u16 _KQCKeyboard_GetRowY(const KQCKeyboard *keyboard, u8 row);
u8 _KQCKeyboard_FindCharKey(const KQCKeyboard *keyboard, u8 character);
u16 _KQCKeyboard_GetKeyChar(const KQCKeyboard *keyboard, u8 key);
void _KQCKeyboard_GetKeyCentre(const KQCKeyboard *keyboard, u8 key, KQPoint *out);
void _KQCKeyboard_GetKeyPair(const KQCKeyboard *keyboard, u8 from, u8 to, KQVector *out);

// The keys of a page copy that may be read (at most the page's capacity).
inline u32 _KQCKeyboard_PageKeyCount(const LX5KDBPage *page) {
  return page->keyCount < (u32)LX5KDBMaxKeys ? page->keyCount : (u32)LX5KDBMaxKeys;
}

// The page key behind a trace key; null for a key out of range.
const LX5KDBKey *_KQCKeyboard_PageKey(const TraceContext *context, u8 key);

#endif
