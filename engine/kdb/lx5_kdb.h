// Public interface of the keyboard layer: the keyboard record, the host's load and request
// callbacks, page loading inside a load callback, keyboard geometry and key input.
#ifndef KV4_LX5_KDB_H
#define KV4_LX5_KDB_H

#include "core/lx5_symbinfo.h"
#include "core/lx5_types.h"
#include "kdb/lx5_kdb_page.h"
#include "kdb/lx5_kdb_trace.h"
#include "kdb/lx5_kdb_xml.h"

enum {
  LX5KDBCachePages = 4,
  LX5KDBCharSetSlots = 1021,
  LX5KDBXmlTokenUnits = 1024,
  LX5KDBMultitapChars = 32,
  LX5KDBNoTapPoint = 0xFFFFFFFF,
  // Room for the XML reader's result block or a trace's filtered points, whichever a
  // reader lays over it.
  LX5KDBWorkAreaBytes = 15748,
};

// The work area: the XML reader's result block during an XML load, or a trace's filtered
// and analysed points.
union LX5KDBWorkArea {
  LX5KDBXmlResult xml;
  LX5KDBTraceWork trace;
  u8 bytes[LX5KDBWorkAreaBytes];
};
// With 32-bit pointers the result block fills the work area exactly.
static_assert(sizeof(void *) != 4 || sizeof(LX5KDBXmlResult) == LX5KDBWorkAreaBytes,
              "the XML result block fills the work area");
static_assert(sizeof(LX5KDBTraceWork) <= LX5KDBWorkAreaBytes, "a trace fits the work area");

// Keyboard numbers of the hosts: the keyboard built from their button list and the
// server's pinyin keyboard.
enum : u32 {
  kDynamicKdbNumber = 0x0700,
  kPinyinKdbNumber = 0x0D04,
};

// Bits of LX5KDBInfo::modeFlags.
enum {
  LX5KDBModeAmbiguous = 1,
  LX5KDBModeMultitap = 2,
  LX5KDBModeCycleRunning = 4,
  LX5KDBModeDiscrete = 8,
};

// Request types sent to the request callback.
enum {
  LX5KDBRequestTimeout = 1,     // a multitap cycle runs: the host should time it out
  LX5KDBRequestPage = 2,        // a page became current
  LX5KDBRequestGeometry = 3,    // keyboard size or offset set
};

// The record handed to the request callback.
struct LX5KDB_Request {
  u32 type;
  union {
    struct {
      u32 one;
      u32 key;  // multitap key + 1
    } timeout;
    struct {
      u32 kdbNumber;
      u16 page;
    } page;
  };
};
static_assert(sizeof(LX5KDB_Request) == 12, "the request record is byte-exact");

struct LX5KDBInfo;

// Describes the requested page through the LX5KDB_Load_ calls and returns 0; any other
// result aborts the load and is passed on.
typedef LX5STATUS (*LX5KDBLoadCallback)(LX5KDBInfo *kdb, u32 kdbNumber, u16 page);
// Receives notices; its result is ignored.
typedef LX5STATUS (*LX5KDBRequestCallback)(LX5KDBInfo *kdb, LX5WordSymbInfo *buffer,
                                           LX5KDB_Request *request);

struct LX5KDBLastPress {
  u8 kind;          // 1 key, 0 tap
  u8 shiftAtPress;  // the buffer's shift flag when the press arrived
  u8 lockIndex;
  u16 keyIdOrTapX;
  u16 tapY;
};

// The running multitap cycle.
struct LX5KDBMultitapState {
  u32 cycleShiftState;
  u8 position;
  u8 cycleLength;
  u8 sourceCount;
  u16 multitapKey;  // key id for key presses, first character for taps
  const LX5KDBKey *key;
  u16 cycle[LX5KDBMultitapChars];
  u16 sourceChars[LX5KDBMultitapChars];
  u16 mappedChars[LX5KDBMultitapChars];
  u8 symbolPosition;  // where the cycle's symbol stands: only that symbol is stepped
};

// Attribute values of the XML key being read.
struct LX5KDBXmlAttrBuffers {
  u16 caption[32];
  u16 label[16];
  u16 shiftedLabel[16];
  u16 codes[100];
  u16 shiftedCodes[100];
  u16 extra[32];
  u16 shiftedExtra[32];
  u16 multitap[32];
  u16 shiftedMultitap[32];
};
static_assert(sizeof(LX5KDBXmlAttrBuffers) == 784, "the attribute buffers are byte-exact");

struct LX5KDBXmlToken {
  u32 length;
  u16 text[LX5KDBXmlTokenUnits];
};
static_assert(sizeof(LX5KDBXmlToken) == 2052, "the token buffer is byte-exact");

// The keyboard layer's whole state, bound to one symbol buffer.
struct LX5KDBInfo {
  u32 modeFlags;
  u32 primaryKdb;
  u16 primaryPage;
  u32 secondaryKdb;  // 0 none
  u16 secondaryPage;
  u32 currentKdb;
  u16 currentPageCount;
  void *hostData;
  LX5KDBLoadCallback loadCallback;
  LX5KDBRequestCallback requestCallback;
  LX5WordSymbInfo *buffer;
  u8 loading;
  i32 loadState;  // 0 nothing described, 1 properties given, 2 a key added
  u16 currentPageNumber;
  u16 currentKeyCount;
  ConvertSymb convertSymb;
  void *convertSymbData;
  LX5KDBLastPress lastPress;
  u8 pageLoaded;
  u16 marker;
  u16 pageMarker;
  LX5KDBPage *currentPage;
  LX5KDBPage *lastLoaded;
  LX5KDBPage cache[LX5KDBCachePages];
  u16 offsetX;
  u16 offsetY;
  u16 keyboardWidth;  // screen units, 0 not set
  u16 keyboardHeight;
  LX5LanguageId localeCopy;
  u32 workAreaUses;
  LX5KDBWorkArea workArea;
  LX5KDBXmlAttrBuffers xmlAttrs;
  u16 charSet[LX5KDBCharSetSlots];  // 0 empty slot
  LX5KDBXmlToken xmlToken;
  u32 shiftSelector;  // 1 shift, 2 caps lock, 0 neither
  LX5KDBMultitapState multitap;
  u16 defaultWidth;
  u16 defaultHeight;
  u32 armedTapX;
  u32 armedTapY;
  f32 snapRadiusSquared;
};

// A key as the host sees it, in screen units; chars points into the cached page.
struct LX5KDBKeyPosition {
  u32 kind;
  u32 regional;
  u16 keyId;
  u16 firstChar;
  u32 charCount;
  const u16 *chars;
  u32 centreX;
  u32 centreY;
  u16 left;
  u16 top;
  u16 right;
  u16 bottom;
};

// Keyboard state and page selection.
LX5STATUS LX5KDB_Init(LX5KDBInfo *kdb, LX5WordSymbInfo *buffer, u32 primaryKdb, u16 primaryPage,
                      u32 secondaryKdb, u16 secondaryPage, LX5KDBLoadCallback loadCallback,
                      LX5KDBRequestCallback requestCallback, void *hostData);
LX5STATUS LX5KDB_SetKdbNum(LX5KDBInfo *kdb, u32 primaryKdb, u16 primaryPage, u32 secondaryKdb,
                           u16 secondaryPage);
LX5STATUS LX5KDB_GetKdbNum(LX5KDBInfo *kdb, u32 *primaryKdb, u32 *secondaryKdb);
LX5STATUS LX5KDB_SetPageNum(LX5KDBInfo *kdb, u16 primaryPage, u16 secondaryPage);
LX5STATUS LX5KDB_GetPageNum(LX5KDBInfo *kdb, u16 *primaryPage, u16 *secondaryPage);
// Loads every page of a keyboard through the given callback as a test of what it delivers.
LX5STATUS LX5KDB_Validate(LX5KDBInfo *kdb, u32 kdbNumber, LX5KDBLoadCallback loadCallback);
// "KV4 KDB Taa.bb Lcc.dd.ee Vff.gg ..." (31 units, 55 with a secondary keyboard).
LX5STATUS LX5KDB_GetKdbVersion(LX5KDBInfo *kdb, u16 *text, u16 capacity, u16 *length);

// Page description, only inside a load callback.
LX5STATUS LX5KDB_Load_Reset(LX5KDBInfo *kdb);
LX5STATUS LX5KDB_Load_SetProperties(LX5KDBInfo *kdb, u8 versionMajor, u8 versionMinor,
                                    u8 primaryId, u8 secondaryId, u16 layoutWidth,
                                    u16 layoutHeight, u16 pageCount);
LX5STATUS LX5KDB_Load_SetTapmemo(LX5KDBInfo *kdb, u8 enabled, f32 touchFactor);
// Key types: 0 regional, 1 non-regional, 2 symbol, 3 string, 4 function key. Id 0xFFFF
// stands for the key's index.
LX5STATUS LX5KDB_Load_AddKey(LX5KDBInfo *kdb, u16 keyId, u32 keyType, u16 left, u16 top,
                             u16 right, u16 bottom, u32 count, const u16 *characters);
LX5STATUS LX5KDB_Load_AttachShiftedChars(LX5KDBInfo *kdb, u32 count, const u16 *characters);
LX5STATUS LX5KDB_Load_AttachMultitapInfo(LX5KDBInfo *kdb, u32 count, const u16 *characters,
                                         u32 shiftedCount, const u16 *shiftedCharacters);

// Keyboard descriptions, read for one page inside a load callback. The XML reader takes the
// document's default layout size when width and height are both 0; copy receives the laid-out
// rows and keys. The error line tells where reading stopped (0 when nowhere in particular).
LX5STATUS LX5KDB_Load_XmlKDB(LX5KDBInfo *kdb, u16 layoutWidth, u16 layoutHeight, u32 page,
                             const char *text, u32 length, LX5KDBXmlResult *copy,
                             i32 *unrecognisedAttributes, i32 *errorLine);
LX5STATUS LX5KDB_Load_TextKDB(LX5KDBInfo *kdb, u16 page, const char *text, u32 length,
                              i32 *errorLine);

// Keyboard size and offset on the screen, and the shift-gesture margin.
LX5STATUS LX5KDB_SetKeyboardSize(LX5KDBInfo *kdb, u16 width, u16 height);
LX5STATUS LX5KDB_GetKeyboardSize(LX5KDBInfo *kdb, u16 *width, u16 *height);
LX5STATUS LX5KDB_GetKeyboardDefaultSize(LX5KDBInfo *kdb, u16 *width, u16 *height);
LX5STATUS LX5KDB_SetKeyboardOffset(LX5KDBInfo *kdb, u16 x, u16 y);
LX5STATUS LX5KDB_GetTopOfShiftGestureMargin(LX5KDBInfo *kdb, u32 *y);
LX5STATUS LX5KDB_SetTopOfShiftGestureMargin(LX5KDBInfo *kdb, u16 y);

// Key input. A press or tap adds one symbol (a string key one per character); a function
// key adds nothing and hands its character back (0 when a symbol was written). The lock
// index is the list index the word engine is to lock first, 255 none.
LX5STATUS LX5KDB_ProcessKey(LX5KDBInfo *kdb, u16 keyId, u32 reserved, u8 lockIndex,
                            u16 *functionKeyChar);
// Presses the key that carries the character (or its other case) on either keyboard.
LX5STATUS LX5KDB_ProcessKeyBySymbol(LX5KDBInfo *kdb, u16 character, u32 reserved, u8 lockIndex,
                                    u16 *functionKeyChar, u8 mainCharOnly);
// A tap at a screen point.
LX5STATUS LX5KDB_ProcessTap(LX5KDBInfo *kdb, u16 x, u16 y, u32 reserved, u8 lockIndex,
                            u16 *functionKeyChar);
// Regional mode (the default): neighbour keys become alternatives; discrete: only the best.
LX5STATUS LX5KDB_SetRegionalMode(LX5KDBInfo *kdb);
LX5STATUS LX5KDB_SetDiscreteMode(LX5KDBInfo *kdb);
// The current page's keys in screen units; 27 when capacity is below the key count.
LX5STATUS LX5KDB_GetKeyPositions(LX5KDBInfo *kdb, LX5KDBKeyPosition *records, u32 capacity,
                                 u32 *count);
// The key under a screen point; the next tap close to the point snaps to it.
LX5STATUS LX5KDB_GetKeyPositionByTap(LX5KDBInfo *kdb, u16 x, u16 y, LX5KDBKeyPosition *record);

// Multitap: each press of a key steps its symbol to the next character of the key's cycle
// until a timeout, another key or a mode change ends the cycle.
LX5STATUS LX5KDB_SetMultiTapMode(LX5KDBInfo *kdb, u16 primaryPage, u16 secondaryPage);
LX5STATUS LX5KDB_SetAmbigMode(LX5KDBInfo *kdb, u16 primaryPage, u16 secondaryPage);
// The host's answer to request type 1: the running cycle ends.
LX5STATUS LX5KDB_TimeOut(LX5KDBInfo *kdb);
// The last cycle built and its current position; 31 when capacity is below 32.
LX5STATUS LX5KDB_GetMultiTapSequence(LX5KDBInfo *kdb, u16 *buffer, u16 capacity, u16 *count,
                                     u8 *position);
// Maps each character of a multitap cycle in place (null removes the callback).
LX5STATUS LX5KDB_SetConvertSymb(LX5KDBInfo *kdb, ConvertSymb callback, void *userData);
// Ends the running cycle; 1 with input, as no diacritic variants are kept, 0 without.
LX5STATUS LX5KDB_NextDiacritic(LX5KDBInfo *kdb);

// Tapmemo: an optional caller block in which the keyboard layer keeps, per keyboard, where
// the user tapped for which key, and biases later taps by it. Little-endian, byte-exact.
u32 LX5TapmemoGetDataSize(void);
// Attaches a store of LX5TapmemoGetDataSize() bytes (null and 0 detach). A store of another
// version or without the marker is reset (0); one whose ring positions or use counts lie out
// of range is reset too and answers 22. 9 store without size or size without store, 28 a
// store already attached, 26 wrong size.
LX5STATUS LX5TapmemoInit(LX5WordSymbInfo *info, void *store, u32 size);
// Empties the attached store; 98 when none is attached.
LX5STATUS LX5TapmemoReset(LX5WordSymbInfo *info);

// Trace input: a finger path in screen units (times may be null) becomes symbols, one for
// each place where the finger started, turned or stopped and one for each key passed; its
// filtered points are kept in the buffer's trace point store. A path too short for a trace
// is taken as a tap. 5 when the store or the buffer had no room for all of it (what fitted
// is written).
LX5STATUS LX5KDB_ProcessTrace(LX5KDBInfo *kdb, const LX5KDBTraceSample *points, u32 count,
                              const i32 *times, u8 lockIndex, u16 *functionKeyChar);
// The anchors of the input's last trace as (x, y) pairs in screen units; capacity counts
// pairs and must be at least 64 (27).
LX5STATUS _LX5KDB_GetLastTrace(LX5KDBInfo *kdb, u32 *xy, u32 capacity, u32 *count);
// The analysed points of the latest trace in screen units; capacity at least 250 (27).
LX5STATUS _LX5KDB_GetLastTraceDbg(LX5KDBInfo *kdb, LX5KDBTraceDbgPoint *out, u32 capacity,
                                  u32 *count);
// Whether the word typed so far should be accepted before the new path is entered: the
// result is 1 when advice was given, *answer 1 when it says accept.
u32 LX5KDB_ShouldAutoAcceptBeforeTrace(LX5KDBInfo *kdb, const LX5KDBTraceSample *points,
                                       u32 count, u8 *answer);

#endif
