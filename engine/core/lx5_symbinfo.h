// The symbol input buffer shared by the keyboard layer, the word engines and the hosts,
// the record of one typed position, and the change flags of the engines registered in it.
#ifndef KV4_LX5_SYMBINFO_H
#define KV4_LX5_SYMBINFO_H

#include "core/lx5_types.h"
#include "kdb/lx5_kdb_page.h"

enum {
  LX5MaxSymbs = 64,
  LX5MaxAlts = 16,
  LX5MaxAltChars = 16,
  LX5MaxWordLength = 64,
  LX5ModuleSlots = 6,
  LX5MaxTracePoints = 250,
  LX5HistoryEntries = 64,
  LX5HistoryRecords = 512,
  LX5HistoryEntrySize = 22,
  LX5HistoryRecordSize = 46,
  LX5FinishedWordRing = 5,
  LX5DiagTextCapacity = 100,
  LX5KeyCacheSize = 256,
  LX5TapmemoHintCount = 10,
  LX5SymbCharHashSlots = 514,
  LX5NoLockIndex = 255,
};

// Bits of LX5WordSymbInfo::flags.
enum {
  LX5SymbFlagNextLocking = 1,
  LX5SymbFlagShift = 2,
  LX5SymbFlagCapsLock = 4,
};

// Input modes of a symbol.
enum {
  LX5InputModeKey = 0,        // key without regional alternatives, custom set of one weight
  LX5InputModeAmbiguous = 1,  // regional key, custom set of several weights
  LX5InputModeMultitap = 3,
  LX5InputModeExplicit = 5,
  LX5InputModeStringChar = 6,  // one character of a string key
};

// Symbol kinds (key symbols take the kind of their key).
enum {
  LX5SymbKindLetter = 1,
  LX5SymbKindPunct = 2,
  LX5SymbKindDigit = 3,
  LX5SymbKindString = 4,
  LX5SymbKindFunction = 5,
  LX5SymbKindSymbol = 6,
  LX5SymbKindUnassigned = 7,
};

// Post-shift modes: case applied to the existing symbols before the next change.
enum {
  LX5PostShiftLower = 0,
  LX5PostShiftFirstUpper = 1,
  LX5PostShiftUpper = 2,
  LX5PostShiftNone = 3,
};

// The word format of word locking, exact-word output and the stored reselected word.
struct LX5CountedWord {
  u16 length;            // at most 64
  u16 completionLength;  // trailing units that complete the typed stem
  u16 units[LX5MaxWordLength];
};
static_assert(sizeof(LX5CountedWord) == 132, "LX5CountedWord is byte-exact");

// One alternative of a symbol: the same character positions in both cases.
struct LX5SymbAlt {
  u16 lower[LX5MaxAltChars];
  u16 upper[LX5MaxAltChars];
  u8 weight;         // 1..255
  u8 aux;            // carried to the word search with the weight
  u8 charCount;      // 0..16
  u8 undefinedMark;  // 255 in alternative 0: no defined character, no typed text
  u8 flag;           // ignored by the ambiguity tests, excludable from lookups
  u8 reserved;
};
static_assert(sizeof(LX5SymbAlt) == 70, "an alternative is byte-exact");

enum { LX5UndefinedMark = 255, LX5NoTapPos = 0xFFFF };

// The symbol record: one typed position.
struct LX5Symb {
  LX5SymbAlt alts[LX5MaxAlts];
  u16 lockedChar;
  u32 inputMode;
  u32 shiftState;
  u16 keyGroup;            // non-zero for symbols written together (string key, trace)
  u8 exact;
  u8 altCount;             // 1..16
  u8 kind;
  u8 lockEnd;              // 1 end of a locked word or its stem, 2 default list word locked
  u8 loweredByContext;
  u8 lowerCaseRequested;
  u8 fresh;
  u8 inLockedWord;
  u8 lockedPunctAllowed;
  u8 traceWeight;
  u8 traceId;
  u8 wasTraced;
  u16 firstTracePoint;
  f32 traceMeasure;
  const LX5KDBKey *key;
  u16 tapX;
  u16 tapY;
  u16 keyId;
  u32 kdbNumber;
  u16 page;
  u32 secondaryKdbNumber;
  u16 secondaryPage;
};

// The first 131 bytes of every engine state registered in the module table. The symbol
// buffer only sets them; the owning engine reads and clears them when it rebuilds.
struct LX5ModuleChangeFlags {
  u8 inputReplaced;
  u8 contextChanged;
  u8 listRebuild;
  u8 symbChanged[LX5MaxSymbs];
  u8 symbLocked[LX5MaxSymbs];
};
static_assert(sizeof(LX5ModuleChangeFlags) == 131, "module change flags are byte-exact");

// Reselection history entries and records: little-endian, unaligned, accessed byte by byte.
struct SelLstHistoryEntry {
  u8 bytes[LX5HistoryEntrySize];
};
struct SelLstHistoryRecord {
  u8 bytes[LX5HistoryRecordSize];
};
static_assert(sizeof(SelLstHistoryEntry) == 22, "history entries are byte-exact");
static_assert(sizeof(SelLstHistoryRecord) == 46, "history records are byte-exact");

struct SelLstHistory {
  u8 newEntry;  // 1: the next saved word starts a new entry
  u16 head;     // index of the newest entry
  SelLstHistoryEntry ring[LX5HistoryEntries];
  SelLstHistoryRecord pool[LX5HistoryRecords];
};
static_assert(sizeof(SelLstHistory) == 4 + 64 * 22 + 512 * 46, "the history is byte-exact");

// One stored point of a trace path, in layout units.
struct LX5TracePoint {
  f32 x;
  f32 y;
  i32 time;
};
static_assert(sizeof(LX5TracePoint) == 12, "a stored trace point is byte-exact");

// The filtered paths of the current input's traces, one after the other.
struct LX5TracePointStore {
  u32 pointCount;
  u32 countBeforeLatest;  // index of the latest trace's first point
  u8 overflow;
  LX5TracePoint points[LX5MaxTracePoints];
};
static_assert(sizeof(LX5TracePointStore) == 3012, "the trace point store is byte-exact");

// The current keyboard page as the keyboard record that owns it published it; the key
// lists of the copy point into the copy. page.valid is 0 while nothing is published.
struct LX5PublishedKdb {
  LX5KDBInfo *owner;
  u16 width;
  u16 height;
  LX5KDBPage page;
};

// Which key carries a character, by the character's low byte.
struct LX5KeyCache {
  u16 chars[LX5KeyCacheSize];
  u8 freeKind[LX5KeyCacheSize];
  const LX5KDBKey *keys[LX5KeyCacheSize];
};

struct LX5TapmemoHints {
  u8 inputLength;  // 255 none
  u32 count;
  u16 chars[LX5TapmemoHintCount];
  f32 probabilities[LX5TapmemoHintCount];
};
static_assert(sizeof(LX5TapmemoHints) == 68, "the Tapmemo hints are byte-exact");

struct LX5TapmemoBlock {
  u8 *store;  // the attached Tapmemo store, null when none
  LX5TapmemoHints hints;
  i32 erasedTapSlot;  // -1 none
  u8 unused;
};

// Open hash from character to alternative for one position.
struct LX5SymbCharHash {
  u8 value[LX5SymbCharHashSlots];
  u16 key[LX5SymbCharHashSlots];
};
static_assert(sizeof(LX5SymbCharHash) == 1542, "a character hash is byte-exact");

struct LX5WordSymbInfo {
  u16 marker;
  u32 flags;
  u8 symbCount;
  LX5Symb symbs[LX5MaxSymbs];
  u32 shiftState;
  u32 postShiftMode;
  u8 traceResultFlags[2];
  u8 symbsEdited;
  LX5LanguageId locale;
  u8 localeFixed;
  u8 lockIndex;
  u8 lowerAfterContext;
  u32 autoCapState;  // 0 none, 1 pending, 2 pending and shift pressed
  u8 secondaryLangCurrent;
  LX5CountedWord reselectedWord;
  u8 reselLoaded;
  u8 reselUnchanged;
  u8 reselReleased;
  u8 reselReleasedNoKey;
  u8 reselInputAmbiguous;
  u32 reselShiftState;
  SelLstHistory history;
  u8 blanksRefused;
  u8 capsGesture;
  u8 shiftGesture;
  u32 freeSymbols;
  u32 freeDoubleLetters;
  u32 lastInputSource;  // 0 none, 1 backspace, 2 added input
  u8 sourceSwitches;
  u8 finishedRingIndex;
  u32 finishedRing[LX5FinishedWordRing];  // 2 the cleared input held a trace, else 1
  u16 diagTextLength;
  u16 diagText[LX5DiagTextCapacity];
  void *moduleTable[LX5ModuleSlots];  // engine states, each beginning with its change flags
  LX5TracePointStore traceStore;
  LX5PublishedKdb published;
  LX5KeyCache keyCache;
  u8 lookupAltLimit;
  u8 lookupExcludeFlagged;
  u8 lookupModes[LX5MaxSymbs];
  u16 lockedChars[LX5MaxSymbs];
  u16 lockedCharsOther[LX5MaxSymbs];
  LX5TapmemoBlock tapmemo;
  LX5SymbCharHash charHashes[LX5MaxSymbs];
};

// Converts one UTF-16 unit in place (result ignored); given to the exact-word reader and
// installed in the keyboard layer for multitap characters.
typedef LX5STATUS (*ConvertSymb)(void *userData, u16 *unit);

// Module table slots: alphabetic engine states in 0 and 1, the Chinese engine record in 2.
enum {
  LX5ModuleSlotAlpha0 = 0,
  LX5ModuleSlotAlpha1 = 1,
  LX5ModuleSlotChinese = 2,
};

#endif
