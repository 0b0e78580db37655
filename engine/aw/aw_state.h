// The alphabetic engine's whole working state, LX5AWEngineState, region by region in its
// fixed order; every region is declared here so that the record keeps its shape.
#ifndef KV4_AW_STATE_H
#define KV4_AW_STATE_H

#include <stdint.h>

#include "aw/aw_records.h"
#include "aw/smart_edit.h"
#include "core/lx5_symbinfo.h"
#include "core/lx5_sync.h"
#include "core/lx5_types.h"
#include "ldb/ldb_tables.h"
#include "userdata/lx5_userdata.h"

constexpr u32 LX5AWPoolSize = 256;
// Buckets of the case-blind word keys the list counts (a power of two).
constexpr u32 LX5AWWordKeyBuckets = 32768;
// Chains of the identity index of a list, by the low bits of an entry's word hash.
constexpr u32 LX5AWIdentityBuckets = 256;
constexpr u32 LX5AWContextWordCount = 6;
constexpr u32 LX5AWRawContextCapacity = 69;
constexpr u32 LX5AWListWordNumberCapacity = 32;
constexpr u32 LX5AWTracePoolBytes = 253952;
constexpr u32 LX5AWSessionTableSide = 65;

// The per-search frame, list-settings part.
struct LX5AWSearchSession {
  u8 bCompleteAfterEdits;
  u8 bFreeCharacters;
  u8 bDoubleLetters;
  u32 dwInputLength;
  u32 dwTraceSymbolCount;
  f32 fScoreNormaliser;
  u32 dwFirstPosition;
  const LX5Symb *pFirstSymbol;
  u8 bPositionClass[LX5AWSessionTableSide];
  u8 bWithinFirst15[LX5AWSessionTableSide];
  u8 bTraceKeyByte[LX5AWSessionTableSide];
  u16 wScreenColumnUnits[LX5AWSessionTableSide];
  u8 bScreenWeights[LX5AWSessionTableSide][LX5AWSessionTableSide];
  u16 wDetailColumnUnits[LX5AWSessionTableSide];
  u8 bDetailWeights[LX5AWSessionTableSide][LX5AWSessionTableSide];
  u8 bCompletionRun[LX5AWSessionTableSide];
  u8 bFreeCount[LX5AWSessionTableSide][LX5AWSessionTableSide];
  u8 bEditTable[LX5AWSessionTableSide][LX5AWSessionTableSide];
  u8 bUncertainCount[LX5AWSessionTableSide][LX5AWSessionTableSide];
  f32 fPathWeight[LX5AWSessionTableSide][LX5AWSessionTableSide];
  f32 fPathExtra[LX5AWSessionTableSide][LX5AWSessionTableSide];
  u8 bSubstitutionTable[LX5AWSessionTableSide][LX5AWSessionTableSide];
  u8 bTranspositionTable[LX5AWSessionTableSide][LX5AWSessionTableSide];
  u8 bInsertionTable[LX5AWSessionTableSide][LX5AWSessionTableSide];
  u8 bDeletionTable[LX5AWSessionTableSide][LX5AWSessionTableSide];
  u8 bFlaggedTable[LX5AWSessionTableSide][LX5AWSessionTableSide];
  u16 wLockedUnit[64];
  u16 wLockedUnitOtherCase[64];
};

struct LX5AWStemRingRecord {
  u8 bUsed;
  u16 wLength;
  u16 wCompletionLen;
  u16 wInputLength;
  u16 wUnits[LX5AWWordCapacity];
};

struct LX5AWStemUndoRecord {
  u8 bNewSlot;
  i8 iLengthChange;
  i8 iCompletionChange;
  u8 bInputLengthChange;
};

// The engine's context words share the layout of the language model's context slots.
using LX5AWContextWord = LMContextSlot;

// The learned model's lookup cache of one n-gram table: a hint that is trusted only while
// its stamp equals the generation, which every change of the table's context order raises.
struct LX5AWDLMContextCache {
  u32 dwIndex;  // low 16 bits used; 0xFFFF none
  u32 dwKey;
  u32 dwStamp;
  u32 dwGeneration;
};

// A word waiting for the host's answer to an explicit-learning request.
struct LX5AWDLMExplicitRecord {
  u8 bDone;  // 1: nothing pending
  u16 wCategory;
  u16 wLanguage;
  u32 dwKey;
  u16 wLength;
  u16 wUnits[LX5AWWordCapacity];
};

constexpr u32 LX5AWDLMRecentWords = 256;
constexpr u32 LX5AWDLMExplicitRecords = 16;
constexpr u32 LX5AWDLMSlotCacheSize = 4096;
constexpr u32 LX5AWDLMContextTokens = 6;
constexpr u32 LX5AWDLMRuntimeBytes = 49152;
constexpr u32 LX5AWDLMEventBufferBytes = 256;

// The learned model's run-time fields after its iteration stamps, in their order.
struct LX5AWDLMRuntime {
  LX5AWDLMContextCache contextCache[2];  // per n-gram table
  u8 bApplyingEvents;
  LX5AWDLMEventCallback pEventCallback;
  void *pEventData;
  LX5AWDLMRequestCallback pRequestCallback;
  void *pRequestData;
  u8 bEventBuffer[LX5AWDLMEventBufferBytes];  // the encoded event being sent
  LX5SyncEvent event;                         // the event being sent or applied
  u32 dwRecentIndex;  // the ring of words the host declined to learn
  u32 dwRecentHashes[LX5AWDLMRecentWords];
  u32 dwExplicitNewest;
  u32 dwExplicitKeyCounter;
  LX5AWDLMExplicitRecord explicitList[LX5AWDLMExplicitRecords];
  u16 wSlotCache[LX5AWDLMSlotCacheSize];  // word slot by hash & 0xFFF; 0xFFFF none; a hint
  LX5AWContextWord tokens[LX5AWDLMContextTokens];
  u8 bTokenSpecial[LX5AWDLMContextTokens];  // 1 for a class token
  // Word-change notes: the changed word with two words either side (record 2 is the word),
  // and one n-gram of them, its last word first.
  LX5AWContextWord changeWindow[5];
  LX5AWContextWord changeNgram[3];
};
static_assert(sizeof(LX5AWDLMRuntime) <= LX5AWDLMRuntimeBytes, "the DLM region keeps its size");

struct LX5AWEngineState {
  // 1. module change flags
  LX5ModuleChangeFlags changeFlags;

  // 2. binding fields
  LX5WordSymbInfo *pSymbInfo;
  u32 dwLdbNumberLoading;  // the number the LDB read callback is asked for
  u32 dwPrimaryLdb;
  u32 dwSecondaryLdb;  // 0 when none
  LX5AWDLMImage *pDLMImage;
  u8 *pRUDB;
  u8 *pCDB;
  u8 *pASDB;
  u16 wGdbCount;
  const void *pGdbEntries;
  u16 wMarker;
  const u8 *pRudbIterEntry;  // the user-dictionary listing's record, null when none
  u16 wRudbIterPos;
  LX5STATUS iRudbWriteStatus;  // the first failed RUDB write of the running operation
  const u8 *pAsdbIterEntry;
  u16 wAsdbIterPos;

  // 3. punctuation settings
  u8 bCustomTermPunctCount;
  u16 wCustomTermPuncts[16];
  u16 wCustomEmbeddedPunct;

  // 4. language-database reader state
  LdbReaderState ldb;

  // 5. list settings, the session kind, the build's search flags and the search session
  u8 bNextWordListSize;
  u8 bTopWordCount;
  u32 eForcedSelLstMode;
  u32 eSelectionListMode;
  u16 wWordStemsPoint;
  u16 wWordCompletionPoint;
  u8 bSessionKind;
  u8 bBuildSearchFlags;
  u32 eSpellCorrectionMode;
  u32 eSpellCorrectionSearchFilter;
  u32 eSpellCorrectionTraceSearchFilter;
  LX5AWSearchSession session;

  // 6. build state and settings block
  u8 bEditAllowance;
  u8 bAllowedEdits;
  u16 wMinWordLength;
  u16 wMaxWordLength;
  u8 bLastSymbolNonLetter;
  u8 bBuiltLength;
  u32 dwActiveLanguage;
  u32 dwCurrentLanguage;
  u32 dwPreviousLanguage;
  u32 dwBuiltPrimaryLdb;
  u32 dwBuiltSecondaryLdb;
  u8 bExactHasFunctionKey;
  u8 bEditsSeen;
  u8 bExpandSubstitutions;
  u8 bInputShrank;
  u16 wLockedPrefixLen;
  u8 bSpellCompletionStored;
  u8 bLdbCaseSearch;  // the searched character table counts both cases (set by the search)
  u8 bContextPrediction;
  u8 bContextLM;
  u8 bDlmPredictionReady;
  u8 bHcActive;
  u8 bAmbiguousInput;
  u8 bUnambiguousInput;
  u8 bTraceInput;
  u8 bAllShifted;
  u8 bStrictSpellMode;
  u8 bActiveSlot;
  u8 bOtherSlot;
  u8 bStemsAllowed;
  u16 wCompletionLimit;  // longest word the segment's sources accept; 64 no limit
  u8 bReselectedInList;
  u8 bExactAtLeastBest;  // the word-like exact input ranks with the best exactly typed entry
  u8 bExactBestFound;    // some entry other than the exact input spells the typed keys
  u8 bPerPosition[64];  // per-position bytes handed to the locked-symbol preparation
  u32 dwDefaultIndex;   // -1 after a clear
  u32 dwExactEntryIndex;
  u32 dwChosenIndex;
  SelLstWord stemWork;

  u8 bDelayedReorderInput;
  u8 bDelayedReorderOther;
  u8 bDBStems;
  u8 bDBCompletion;
  u8 bNextWordPrediction;
  u8 bNextWordNoTopWords;
  u8 bExactInList;
  u8 bExactLast;
  u8 bUserAutoSubstitution;
  u8 bLDBAutoSubstitution;
  u8 bAutoAppendInList;
  u8 bLDBEnabled;
  u8 bDLMEnabled;
  u8 bCDBEnabled;
  u8 bUDBEnabled;
  u8 bASDBEnabled;
  u8 bMDBEnabled;
  u8 bMDBSourceCode;  // the source code of the word the MDB callback just delivered
  u8 bGDBEnabled;
  u8 bSpaceSegmentation;
  u8 bDownshiftDefault;
  u8 bDownshiftAllLDBWords;
  u8 bExactDefault;
  u8 bActiveLanguageSwitch;
  u8 bSpellCorrectSecondaryLanguage;
  u8 bPostSort;
  u8 bContextBasedPrediction;
  u8 bExpandAutoSubstitutions;
  u8 bAutoSpace;
  u8 bIncrementalBuilds;
  u8 bContextPredictionManualMode;
  u8 bNiceLatency;
  u8 bExplicitLearningInput;
  u8 bExplicitLearningOther;
  u8 bFastAdaptation;
  u8 bNextWordPunctuation;
  u8 bSpmScoring;
  u32 dwWeakWordExponent;
  u8 bPrimaryFence;
  u8 bSecondaryFence;
  u32 eAltMode;
  u32 dwListSize;
  u32 dwTraceFlags;  // trace option bits; 0x4 spares trace words the completion penalty
  f32 fDlmMixWeight;
  f32 fLdbMixWeight;
  u8 bTraceRescored;  // the trace matcher rescored this build's list
  u32 dwTraceReplacedWords;
  u32 dwTraceCompletedWords;
  u8 bTraceCapsGesture;  // shift gesture matched: the matcher capitalised letters by an exit
  u8 bTraceShapeFlag;    // caps gesture matched: the path drew the caps loop
  f32 fBestPlainScore;  // the best base score of a database word without completion or edits

  // 7. DLM run-time state (the reserved blocks of this and the later regions are sized with
  // room so that the state keeps its shape; a field added to dlm takes from dlmReserve)
  u32 dwDlmIterPosition;
  u32 dwDlmIterSnapshot;  // -1 at system start
  u16 wDlmNegativeCount;  // negative entries of category 0, for the pruning
  u32 dwDlmReadyCache[4];
  LX5AWDLMRuntime dlm;
  u8 dlmReserve[LX5AWDLMRuntimeBytes - sizeof(LX5AWDLMRuntime)];

  // 8. stem state
  u8 bStemRingIndex;
  u8 bStemResetPending;
  u8 bSplitMark[64];
  u8 bSplitLen[64];
  u16 wStemOffset[64];
  u8 bStemLen[64];
  u8 bStemComplLen[64];
  u16 wSplitText[64];
  u16 wStemPool[512];
  LX5AWStemRingRecord stemRing[6];
  LX5AWStemUndoRecord stemUndo[64];

  // 9. language-model context and the DLM's text work area
  u32 dwLMContextWordNumbers[LX5AWContextWordCount];
  LdbLMContext lmContext;
  u8 lmContextReserve[8192 - sizeof(LdbLMContext)];
  u8 dlmTextWork[8192];

  // 10. context words
  u16 wRawContextLen;
  u16 wRawContext[LX5AWRawContextCapacity];
  LX5AWContextWord contextWords[LX5AWContextWordCount];

  // 11. list word numbers of the built list and the tree neighbourhood
  u32 dwListWordCount;
  u32 dwListWordNumbers[LX5AWListWordNumberCapacity];
  u32 dwListWordPosition;
  u32 dwListWordCurrent;
  SelLstTreeNode sentinel;
  SelLstTreeNode *pRemoveLast;
  SelLstTreeNode *pRemoveFound;
  SelLstTreeNode *pFreedIdentityNode;
  SelLstTreeNode *pFreedRankNode;

  // 12. list pool
  SelLstTreeNode identityNodes[LX5AWPoolSize];
  SelLstTreeNode rankNodes[LX5AWPoolSize];
  u32 dwOrder[LX5AWPoolSize];
  SelLstWord entries[LX5AWPoolSize];
  SelLstHeader headerA;
  SelLstHeader headerB;
  SelLstHeader *pActiveHeader;
  SelLstHeader *pHeaderB;
  // How many words of each header's identity tree have each case-blind key (saturating): a
  // candidate whose key counts none cannot merge into an entry.
  u8 bWordKeyCounts[2][LX5AWWordKeyBuckets];
  // The same as a bit a key, set while its count is not zero: the index hand-out asks it of
  // every word it may refuse, and a table this small stays in the cache.
  uint64_t qwWordKeysHeld[2][LX5AWWordKeyBuckets / 64];
  // Each header's identity index: every entry of the list, found by its identity (its
  // word hash, units and substitution class), in the chain of its word hash's low bits
  // (linked through the identity nodes' right links); null: an empty chain.
  SelLstTreeNode *pIdentityChains[2][LX5AWIdentityBuckets];
  // What a list clear has to wipe: the pool slots whose entry or tree nodes may hold
  // something (a bit each, over the whole pool), and for each header the 64-byte blocks of
  // its key counts that may be non-zero. Set when written, dropped when wiped.
  u32 dwPoolSlotsFilled[LX5AWPoolSize / 32];
  u32 dwWordKeyBlocksFilled[2][LX5AWWordKeyBuckets / 64 / 32];
  // Set: every database match is scored and offered to the list in full, none refused
  // before (the lists are the same; tests and benchmarks compare).
  u8 bNoEarlyRefusal;
  // The character hashes of the symbol buffer from this position on are empty, as far as
  // this state's searches know (they alone fill them while no other engine shares the
  // buffer).
  u8 bCharHashesEmptyFrom;

  // 13. shared work area of the database search, the DLM word scan and trace statistics
  u8 workArea[65536];

  // 14. trace pool (its blocks hold pointers, so it starts on a pointer boundary)
  alignas(void *) u8 tracePool[LX5AWTracePoolBytes];
  void *pTraceContext;
  u8 *pTracePoolNext;
  u8 bTraceModelReady;  // 1 while the trace keyboard model is usable

  // 15. smart-edit window
  SmartEditWindow smartEdit;
  u8 smartEditReserve[32768 - sizeof(SmartEditWindow)];
};

#endif
