// The smart editor's records and engine-internal calls: candidates and window records, the
// best-path search over them, the text scanner and the fill of records from the list.
#ifndef KV4_AW_SMART_EDIT_H
#define KV4_AW_SMART_EDIT_H

#include "aw/aw_records.h"
#include "core/lx5_types.h"

struct LX5AWHandle;
struct LX5AWEngineState;

constexpr u8 SmartEditMaxCandidates = 5;
constexpr u8 SmartEditMaxWindowWords = 30;
constexpr u8 SmartEditWindowRecords = 32;
constexpr u8 SmartEditPathWords = 32;  // left context, at most 30 words, right context
constexpr u32 SmartEditNotInLdb = 16500000;
constexpr u32 SmartEditNoLdbWord = 0xFFFFFFFFu;

enum SmartEditCandidateKind : u8 {
  SmartEditPlainWord = 0,
  SmartEditCompletedWord = 2,
  SmartEditTypedWord = 3,
  SmartEditCorrectedWord = 4,
};

struct SmartEditCandidate {
  u8 bKind;  // SmartEditCandidateKind
  u16 wLength;
  u8 bSourceCode;  // the low six bits of the list entry's source code
  u8 bPublicSource;
  f32 fPrior;           // the list entry's rank (or trace) score; 1 for the typed word
  u32 dwLdbWordNumber;  // place + 1; 0 or 0xFFFFFFFF none; SmartEditNotInLdb not held
  u16 wUnits[LX5AWWordCapacity];
};

struct SmartEditWordRecord {
  u8 bCount;
  u8 bChanged;  // the search chose another candidate than the one first in the order
  u32 dwConfidence;
  SmartEditCandidate candidates[SmartEditMaxCandidates];
  u8 bOrder[SmartEditMaxCandidates];  // bOrder[0] is the current choice
};

// What scoring one word reports; probabilities are p x 2^32.
struct SmartEditLMDetail {
  f32 fLdbProbability;
  f32 fDlmProbability;
  u8 bLdbOrder;
  u8 bDlmOrder;
  u8 bMultiWord;
};

struct SmartEditPath {
  u8 bCount;
  f32 fScore;  // a sum of natural logarithms
  const SmartEditCandidate *candidates[SmartEditPathWords];
  u8 bLdbOrder[SmartEditPathWords];
  u8 bDlmOrder[SmartEditPathWords];
};

struct SmartEditBeam {
  u8 bCount;
  SmartEditPath paths[SmartEditMaxCandidates];
};

// The words of a run of text, handed out one per call.
struct SmartEditScanner {
  const u16 *pText;
  u32 dwLength;
  u32 dwScanPosition;
  u32 dwTokenStart;
  u16 wTokenLength;
  u16 wLeadingMarks;
  u32 dwNextOutput;
  u16 wWordLength;
  u16 wSplitLength;
};

// The words the best-path search runs over: a count and the records.
struct SmartEditWindowWords {
  u8 bCount;
  SmartEditWordRecord records[SmartEditWindowRecords];
};

// The smart-edit region of the engine state.
struct SmartEditWindow {
  SmartEditWindowWords window;
  i32 iOffsets[SmartEditWindowRecords];
  i16 iLengths[SmartEditWindowRecords];
  i32 iLastReported;  // over the whole text; -1 before the first report
  SmartEditScanner scanner;
  const u16 *pText;  // the host's text being checked; null before a check
  u32 dwTextLength;
  u16 wFirstIndex;  // text index of window record 0
  SmartEditCandidate leftContext;
};

// 1 when the smart editor cannot run (a language without spaces, a user dictionary or a
// CDB attached, the learned model switched off, no context prediction), else 0.
u8 _LX5AWSmartEditUnavailable(LX5AWHandle *handle);
bool _LX5AWSmartEditDLMUsable(const LX5AWEngineState *state);
// The language database the smart editor looks words up in.
u32 _LX5AWSmartEditLdb(const LX5AWEngineState *state);
// The place + 1 of a word in that database, SmartEditNotInLdb when it does not hold it.
u32 _LX5AWSmartEditFindLdbWord(LX5AWHandle *handle, const u16 *units, u16 length);

// Scoring: a word without blanks, a text (pieces at blanks scored one after another), one
// candidate of a record (the natural logarithm of prior x text score).
f32 _LX5AWSmartEditWordScore(LX5AWHandle *handle, const u16 *units, u16 length, u32 ldbWord,
                             u8 depth, SmartEditLMDetail *detail);
f32 _LX5AWSmartEditTextScore(LX5AWHandle *handle, const u16 *units, u16 length, u32 ldbWord,
                             u8 depth, SmartEditLMDetail *detail, u8 *multiWord);
f32 _LX5AWSmartEditCandidateScore(LX5AWHandle *handle, const SmartEditCandidate *candidate,
                                  u8 isFirstCandidate, u8 isFirstPath, u8 *ldbOrder,
                                  u8 *dlmOrder, u8 *multiWord);
// The natural logarithm of a positive score; a score that is not positive or not finite
// counts as the smallest or largest float, so that sums of them never become NaN.
f32 _LX5AWSmartEditLog(f32 value);
u32 _LX5AWSmartEditConfidence(LX5AWHandle *handle, const SmartEditPath *path, u8 position);
LX5STATUS _LX5AWSmartEditSetPathContext(LX5AWHandle *handle, const SmartEditPath *path);
LX5STATUS _LX5AWSmartEditFindBestPath(LX5AWHandle *handle, const SmartEditCandidate *left,
                                      const SmartEditCandidate *right,
                                      SmartEditWindowWords *window, u8 *changes);

// Context pushes in front of the six context words (the raw context is left alone).
void _LX5AWSmartEditPushContextWord(LX5AWHandle *handle, const u16 *units, u16 length,
                                    u16 completionLength);
void _LX5AWSmartEditPushContextText(LX5AWHandle *handle, const u16 *units, u16 length);
void _LX5AWSmartEditPushListWord(LX5AWHandle *handle, const SelLstWord *word);
// Rebuilds the language-model context of the smart editor's database from the context words.
LX5STATUS _LX5AWSmartEditRebuildLMContext(LX5AWHandle *handle);

// Paths and beams.
void _LX5AWSmartEditPathClear(SmartEditPath *path);
bool _LX5AWSmartEditPathIsEmpty(const SmartEditPath *path);
void _LX5AWSmartEditPathExtend(const SmartEditPath *from, const SmartEditCandidate *candidate,
                               f32 score, u8 ldbOrder, u8 dlmOrder, SmartEditPath *to);
void _LX5AWSmartEditBeamReset(SmartEditBeam *beam, u8 count);
void _LX5AWSmartEditCopyChosenCandidate(const SmartEditWordRecord *record,
                                        SmartEditCandidate *to);

// The text scanner: a text given starts it over, null continues. 0 with the next word's
// offset (from the start of the text given) and length, 6 at the end of the text.
void _LX5AWSmartEditScannerReset(SmartEditScanner *scanner);
LX5STATUS _LX5AWSmartEditNextWord(LX5AWHandle *handle, const u16 *text, u32 length,
                                  SmartEditScanner *scanner, i32 *offset, i16 *wordLength);
// 1 when the word splits at a mark inside it into two parts, the first *firstLength units.
u8 _LX5AWSmartEditSplitAtPunct(LX5AWHandle *handle, const u16 *word, u16 length,
                               u16 *firstLength);

// Records from the active list or from the typed word alone, and a candidate's public form.
void _LX5AWSmartEditPopulateSelLstFromCore(LX5AWHandle *handle, SmartEditWordRecord *record,
                                           u8 onlyFirst);
LX5STATUS _LX5AWSmartEditPopulateSelLstFromWord(LX5AWHandle *handle, const u16 *units,
                                                u16 length, u8 lookUp,
                                                SmartEditWordRecord *record);
void _LX5AWSmartEditInitTypedCandidate(const u16 *units, u16 length, SmartEditCandidate *to);
void _LX5AWSmartEditPopulateWordInfo(const SmartEditCandidate *candidate, LX5AWWordInfo *info);
// The full form of the next-error search, with the confidence of the reported change.
LX5STATUS _LX5AWSmartEditorFindNextError(LX5AWHandle *handle, struct LX5KDBInfo *kdb,
                                         i32 *offset, i16 *length, u8 *candidateCount,
                                         u32 *confidence, u8 *replaced);

// Smart reselect's parts: the text score of an entry or a context word, the sort of the
// entries after the default by descending score (equal scores keep their order), and the
// position of the highest score (the first of equals).
f32 _LX5AWSmartReselectTextScore(LX5AWHandle *handle, const u16 *units, u16 length,
                                 u32 ldbWord, u8 depth, u8 *multiWord);
void _LX5AWSmartReselectSortTail(LX5AWEngineState *state, u8 defaultIndex);
u8 _LX5AWSmartReselectBestIndex(LX5AWEngineState *state);

#endif
