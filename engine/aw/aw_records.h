// The word records of the alphabetic engine: the public LX5AWWordInfo, the selection-list
// entry SelLstWord, the tree node, the list header and the counted word.
#ifndef KV4_AW_RECORDS_H
#define KV4_AW_RECORDS_H

#include "core/lx5_symbinfo.h"
#include "core/lx5_types.h"

constexpr u16 LX5AWWordCapacity = 64;

// The public part of a list word, handed to hosts.
struct LX5AWWordInfo {
  u16 wWordLen;
  u16 wCompletionLen;
  u16 wSubstitutionLen;
  u8 bNoCompletion;  // 12 in a fresh record
  u8 bSpellCorrected;
  u8 bLearnable;
  u8 bGdbPairSpace;  // 1 for the GDB's symbol-plus-space pairs
  u8 bPublicSource;  // LX5AWWordSourceCode
  u8 bWordLanguage;  // 1 primary, 2 secondary, 3 both; 204 until classified
  u16 wUnits[LX5AWWordCapacity];
  u16 wSubstitutionUnits[LX5AWWordCapacity];
};
static_assert(sizeof(LX5AWWordInfo) == 268, "LX5AWWordInfo is a host-visible record");

enum {
  LX5AWFreshNoCompletion = 12,
  LX5AWUnclassifiedLanguage = 204,
};

// One selection-list entry: the public part followed by the internal part.
struct SelLstWord {
  LX5AWWordInfo info;
  u32 dwWordHash;
  u32 dwLdbWordNumber;  // place in the word list + 1; 0 when not from the database
  i32 iRankCounter;
  f32 fScore;
  f32 fBaseScore;
  f32 fSourceScore;
  f32 fReorderScore;
  f32 fRankScore;
  f32 fTraceScore;
  f32 fMatchScore;
  f32 fMatchScoreRaw;
  f32 fMatchExtra;
  u16 wStemLen;
  u16 wLMValueA;
  u16 wLMValueB;
  u16 wFirstUnitBeforeCase;
  i16 wGdbValue;
  u16 wCategory;
  u16 wAuxCount;   // the module-8 search keeps the suffix number here
  u8 bSourceCode;  // SelLstSourceCode
  u8 bCompoundType;
  u8 bRankClass;
  u8 bEditCount;
  u8 bStrictEditCount;
  u8 bFreeMatchCount;
  u8 bSubstitutionCount;
  u8 bTranspositionCount;
  u8 bInsertionCount;
  u8 bDeletionCount;
  u8 bFlaggedMatchCount;
  u8 bHasEdits;
  u8 bUserWord;
  u8 bPreferred;
  u8 bSplitWord;
  u8 bGdbPairFlag;
  u8 bLdbCommonWord;
  u8 bDeleted;
  u8 bDlmOtherLanguage;
  u8 bDlmTentativeTyped;
  u8 bDlmTentative;
  u8 bDlmSourceFlag;
  u8 bExactWord;
  u8 bGroupMember;
  u8 bGroupCount;
  u8 bKeepsOwnCapitals;
  u8 bCapitalisedTypedLower;
  u8 bLdbCaseUnchanged;
  u8 bDlmCaseUnchanged;
  u8 bLMOrder;
  u8 bBestLMOrder;
  u8 bNextWordRank;
  u8 bHcRank;
  u8 bLanguageSlot;  // 1 primary, 2 secondary, 3 both
  u8 bCoveredInputLen;
  u8 bCoveredFirmCount;
  u8 bReserved[6];
};
static_assert(sizeof(SelLstWord) == 372, "SelLstWord keeps its stated size");

// One node of the identity or ranking tree (AA tree); the sentinel has level 0.
struct SelLstTreeNode {
  SelLstWord *pEntry;
  SelLstTreeNode *pLeft;
  SelLstTreeNode *pRight;
  u8 bLevel;
};

// One selection list over a share of the pool.
struct SelLstHeader {
  u32 dwCapacity;
  u32 eListMode;  // SelLstMode in force, 1..4
  u32 eSettingsListMode;
  u32 dwFlags;  // bit 0: the exact input counts as a word
  u8 bLdbWordInserted;
  u8 bCollecting;  // set while the module-8 search collects into this list
  u8 bLockByte;    // while set, the correction search takes no locked characters
  SelLstWord bLockedStemWord;
  i32 iInsertionCounter;  // -1: not counting
  u32 dwCount;
  SelLstWord *pWeakest;
  // Stays the sentinel: the entries are found by identity through the engine state's
  // identity chains (a tree in that order would only ever be asked for an equal entry).
  SelLstTreeNode *pIdentityRoot;
  SelLstTreeNode *pRankRoot;
  SelLstTreeNode *pIdentityNodes;
  SelLstTreeNode *pRankNodes;
  u32 *pOrder;
  SelLstWord *pEntries;
};

#endif
