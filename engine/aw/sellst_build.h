// Engine-internal side of the selection-list build: the build step with its word sources,
// the trace scoring pass, text learning, and the list rules and sources the step calls.
#ifndef KV4_AW_SELLST_BUILD_H
#define KV4_AW_SELLST_BUILD_H

#include "aw/lx5_aw.h"

// The build step: one step for the symbol buffer's current length; a light step keeps the
// stem state current and leaves the list empty. *count gets the entries the host may read.
LX5STATUS _LX5AWSelLstBuildStep(LX5AWHandle *handle, u8 *count, u8 light, u16 *gdbValue);
// The entries the host may read: the list's count, at most the next-word list size for an
// empty input, at most 255.
u8 _LX5AWSelLstReadableCount(const LX5AWEngineState *state);
// After a context change or a reselection: the next build starts from the stem state.
void _LX5AWSelLstResetForRebuild(LX5AWHandle *handle);
// The exact input counts as a list word.
bool _LX5AWSelLstExactIsWord(LX5AWHandle *handle);

// The stem of the step for input length n after a build of length b, stored for position n
// with the stem ring brought up to date: true when a stem was found.
bool _LX5AWSelLstPrepareStem(LX5AWHandle *handle, u16 n, u16 b);

// Boundary kinds of the segment-boundary search.
enum {
  LX5AWBoundaryNone = 0,
  LX5AWBoundaryPunctKey = 1,   // a symbol of kind 2
  LX5AWBoundarySymbolKey = 2,  // a symbol of kind 6
  LX5AWBoundaryLoneMark = 3,   // a lone punctuation-or-digit key
  LX5AWBoundaryLocked = 4,     // a symbol with a lock marker
};

// The last word boundary at or after position first: *length its distance from first
// (1-based, 0 none) and *kind.
void _LX5AWFindSegmentBoundary(LX5AWHandle *handle, u16 first, u16 *length, u32 *kind);
// A symbol that stands for one punctuation or digit character.
bool _LX5AWIsLoneMarkKey(const LX5Symb &symb);

// The word sources of a full step in their order, with the step's spell mode and whether the
// step found a stem; true when segment-boundary candidates applied.
bool _LX5AWSelLstGatherCandidates(LX5AWHandle *handle, u8 spellMode, bool stemFound);
// The candidates at the word boundaries of the segment from s, and after a word; true when
// a boundary was found.
bool _LX5AWAddBoundaryCandidates(LX5AWHandle *handle, u16 s, u8 spellMode, bool stemFound);
// bStemsAllowed and wCompletionLimit for a segment of length d.
void _LX5AWSetSegmentLimits(LX5AWHandle *handle, u16 d);
// A one-unit candidate of the build step with its code, base score and language slot.
SelLstWord _LX5AWUnitCandidate(u16 unit, u8 code, f32 baseScore, u8 slot);
// Offers a candidate matched against the segment first .. first + length - 1 in a session of
// its own.
LX5STATUS _LX5AWOfferCandidate(LX5AWHandle *handle, const SelLstWord &candidate, u16 first,
                          u16 length, u8 editAllowance);

// Bits of the source mask of the dispatcher.
enum {
  LX5AWSourceAutoSubstitutions = 0x01,
  LX5AWSourceUserAndLearned = 0x02,
  LX5AWSourceGdb = 0x04,
  LX5AWSourceDeletedWords = 0x08,
};

// Runs the sources of the mask over the segment inside one search session; *added gets the
// words inserted (at most 255). Always 0.
LX5STATUS _LX5AWSearchUserDBs(LX5AWHandle *handle, u16 first, u16 length, u8 *added,
                              u32 compoundType, u32 sourceMask, u8 editAllowance);
// Digits and the key's own letter of a one-symbol segment, and the domain endings.
LX5STATUS _LX5AWAddSymbolCandidates(LX5AWHandle *handle, u16 first, u16 length,
                                    u32 compoundType);
LX5STATUS _LX5AWAddStringCandidate(LX5AWHandle *handle, const char *text, u8 baseCode,
                                   u16 first, f32 score, u16 length, u32 compoundType);

// Text learning of a finished text (learning type 1 selected, 2 finished and seen in the
// history, 3 finished); the status of the last word handled.
LX5STATUS _LX5AWLearnTextBuffer(LX5AWHandle *handle, const u16 *text, u16 length, u8 sourceCode,
                                u8 languageChoice, u32 learningType, u8 traced);
LX5STATUS _LX5AWLearnTextWordReorder(LX5AWHandle *handle, SelLstWord *word, u8 primary,
                                     u8 secondPass);

// Trace scoring of every build step: mixing weights, rank scores with the shape check, and
// the hook into the trace matcher.
struct TraceTrend {
  u32 dwXTurns;
  u32 dwYTurns;
  i32 iFirstXDirection;
  i32 iXDirection;
  i32 iFirstYDirection;
  i32 iYDirection;
};
void _LX5AWTraceTrendReset(TraceTrend *trend);
void _LX5AWTraceTrendStep(TraceTrend *trend, const u32 newPoint[2], const u32 oldPoint[2]);
void _LX5AWSetMixWeights(LX5AWHandle *handle, u8 inputEmpty);
void _LX5AWNormaliseScores(LX5AWHandle *handle);
LX5STATUS _LX5AWTraceShapePenalty(LX5AWHandle *handle);
void _LX5AWTraceScoreList(LX5AWHandle *handle);
bool _LX5AWSelLstTraceRescore(LX5AWHandle *handle);

// Around the final sort: the exact-input and best marks (with bExactAtLeastBest), the stem
// code of rank classes 1 and 2, and the public source code and learnability of each entry.
void _LX5AWSelLstMarkExactAndBest(LX5AWHandle *handle);
// The exact-input entry (the first with flag 0x40), the best of the other entries that spell
// the typed keys (the first wins a tie) and whether some other entry does not spell them.
struct LX5AWExactAndBest {
  SelLstWord *exact;
  SelLstWord *best;
  bool someNotTyped;
};
LX5AWExactAndBest _LX5AWSelLstFindExactAndBest(LX5AWHandle *handle);
void _LX5AWSelLstMarkStemClasses(LX5AWEngineState *state);
void _LX5AWSelLstWritePublicCodes(LX5AWHandle *handle, u16 segmentStart);

// Rescoring before the final sort.
void _LX5AWSelLstLMRescore(LX5AWHandle *handle);
// With nothing typed, a word that repeats a context word loses a tenth of its match.
void _LX5AWSelLstDampContextWord(LX5AWEngineState *state, SelLstWord *entry);
void _LX5AWSelLstNormaliseScores(LX5AWHandle *handle);
void _LX5AWSelLstFinalScores(LX5AWHandle *handle);

// Order rules after the sort and after the default word.
void _LX5AWSelLstOrderPunct(LX5AWEngineState *state);
void _LX5AWSelLstMarkExact(LX5AWEngineState *state);
void _LX5AWSelLstDropDuplicates(LX5AWHandle *handle);
void _LX5AWSelLstOneKeyOrder(LX5AWHandle *handle);
void _LX5AWSelLstOrderRules(LX5AWHandle *handle);
void _LX5AWSelLstApplyFences(LX5AWHandle *handle);
void _LX5AWSelLstPlaceSymbolTail(LX5AWHandle *handle);
void _LX5AWSelLstRankSubstitutions(LX5AWHandle *handle);
// Groups the completions that share the typed stem (run by the order rules with bPostSort).
void _LX5AWSelLstPostSort(LX5AWHandle *handle, LX5WordSymbInfo *info);

// The default word and its promotions.
void _LX5AWSelLstChooseDefault(LX5AWHandle *handle);
void _LX5AWSelLstDefaultRules(LX5AWHandle *handle);
void _LX5AWSelLstFindReselected(LX5AWHandle *handle, u16 segmentStart);

// Predicates of the default word. P1 is the entry at list position 1, n the input length.
bool _LX5AWSameWordLanguage(const SelLstWord *a, const SelLstWord *b);
// A user, learned, host or doubtful entry without a database word number.
bool _LX5AWIsUserSourceEntry(const SelLstWord *entry);
// The candidate spells the default word loosely (free characters, case, letter families and,
// for a trace, doubled letters aside).
bool _LX5AWWordsMatchLoosely(LX5AWHandle *handle, const SelLstWord *defaultWord,
                             const SelLstWord *candidate);
bool _LX5AWInputLooksLikeText(LX5AWEngineState *state);
bool _LX5AWCapitalisedMidSentence(LX5AWEngineState *state);
bool _LX5AWSecondWordTooFar(LX5AWEngineState *state);
bool _LX5AWExactIsNumber(LX5AWEngineState *state, const u16 *units, u32 length);
bool _LX5AWWordStartsNonLetter(const u16 *units, u32 length);

// List end: the GDB value of a traced input (1 when it emptied the list), trim, weak drops,
// the word numbers of the list and the Tapmemo hints.
u8 _LX5AWSelLstTakeGdbValue(LX5AWHandle *handle, u16 *gdbValue);
bool _LX5AWSelLstTopHasGdbPair(LX5AWEngineState *state);
// The trim keeps the entry whatever the list size.
bool _LX5AWSelLstIsTrimProtected(LX5AWHandle *handle, const SelLstWord *entry);
void _LX5AWSelLstTrim(LX5AWHandle *handle);
void _LX5AWSelLstDropWeak(LX5AWHandle *handle);
void _LX5AWSelLstCollectWordNumbers(LX5AWHandle *handle);
void _LX5AWSelLstTapmemoHints(LX5AWHandle *handle);

// Compounds and the small word builders of the build step: the first part of the input
// fixed in front of words searched for the rest (1 when candidates were added), a fixed word
// scored against a segment, a word cut to the stem of a position (1 when it was long enough),
// and the locked-stem word rebuilt from the saved split text.
u8 _LX5AWSelLstCompound(LX5AWHandle *handle, u16 segmentStart, u16 distance, u32 kind,
                        SelLstWord *work, const SelLstWord *stem, u32 type, u16 unit,
                        u8 editAllowance);
void _LX5AWSelLstScoreSegment(LX5AWHandle *handle, SelLstWord *word, u16 first, u16 length,
                              u8 editAllowance);
u8 _LX5AWStemClipWord(LX5AWHandle *handle, u8 position, SelLstWord *out, const SelLstWord *word);
void _LX5AWStemMakeLockedWord(LX5AWHandle *handle, SelLstWord *out);

// The missing-space split: at most one two-word candidate.
void _LX5AWSelLstTwoWordSplit(LX5AWHandle *handle, u8 spellMode, u16 segmentStart);

// Diagnostic words of the hidden version and learned-model requests; a text goes into the
// list in pieces of 64 units, the last padded with spaces to 32 (the last argument unused).
void _LX5AWSelLstAddInfoText(LX5AWHandle *handle, const u16 *text, u16 length, u16 *reserved);
void _LX5AWSelLstInfoWords(LX5AWHandle *handle);
void _LX5AWSelLstDlmInfoWords(LX5AWHandle *handle);

// The GDB word source of a traced input: the symbol-plus-space pairs after a trailing space,
// then the registered entries; the status of the entries pass.
LX5STATUS _LX5AWGDBAddCandidates(LX5AWHandle *handle, u16 first, u16 length, u32 compoundType);
LX5STATUS _LX5AWGDBSpacePairs(LX5AWHandle *handle, u16 first, u16 length, u32 compoundType);
LX5STATUS _LX5AWGDBSearch(LX5AWHandle *handle, u16 first, u16 length, u32 compoundType);

#endif
