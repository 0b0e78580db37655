// Engine-internal calls of the language-database reader: activation and its steps, image
// access primitives, the module chain, the character index, the column-stream walks, the
// word lookups with their caches and the database searches of an input segment.
#ifndef KV4_LDB_INTERNAL_H
#define KV4_LDB_INTERNAL_H

#include "ldb/lx5_ldb.h"
#include "ldb/lm_internal.h"

// Fixed places of the image header.
enum {
  LdbOffFormat = 32,
  LdbOffType = 33,
  LdbOffModuleCount = 35,
  LdbOffKind = 51,
  LdbOffVersion = 53,
  LdbOffLanguage = 57,
  LdbOffMagic = 61,
  LdbOffChecksum = 63,
  LdbOffCharTable = 65,
  LdbFormat = 3,
  LdbType = 2,
  LdbMagicHigh = 0x9C,
  LdbMagicLow = 0xAE,
  LdbCharTerminator = 0,
  LdbCharEnd = 5885,
  LdbCharJump = 5886,
  LdbCharHighRun = 5887,
  LdbModuleHeaderBytes = 4,
};

// Module types of the chain.
enum {
  LdbModuleAS = 2,
  LdbModuleLM = 3,
  LdbModuleALM = 5,
  LdbModuleAPP = 7,
  LdbModuleHC = 8,
};

LX5STATUS _LX5AWLdbActivate(LX5AWHandle *handle, u32 ldbNumber);
LX5STATUS _LX5AWLdbCheckHeader(LX5AWHandle *handle);
LX5STATUS _LX5AWLdbLoadCharTable(LX5AWHandle *handle, u32 offset, u8 load, u8 skip);
// The streams of the character table loaded from tableOffset (with its character list when
// characters is set) begin after the table, hold their end records and end by listEnd.
LX5STATUS _LX5AWLdbCheckStreams(LX5AWHandle *handle, u32 tableOffset, u8 characters,
                                u32 listEnd);
LX5STATUS _LX5AWLdbCountWords(LX5AWHandle *handle);
void _LX5AWLdbSetWordCount(LX5AWEngineState *state, u32 count);
LX5STATUS _LX5AWLdbCheckContext(LX5AWHandle *handle);
void _LX5AWLdbClearFindCaches(LX5AWHandle *handle);

// Big-endian reads of the active image; callers stay inside it. Inline: the language
// model's lookups read successor ids this way many times a key press.
inline u8 _LX5AWLdbReadU8(LX5AWHandle *handle, u32 offset) { return handle->pLdbData[offset]; }
inline u16 _LX5AWLdbReadU16(LX5AWHandle *handle, u32 offset) {
  const u8 *p = handle->pLdbData + offset;
  return (u16)((p[0] << 8) | p[1]);
}
inline u32 _LX5AWLdbReadU24(LX5AWHandle *handle, u32 offset) {
  const u8 *p = handle->pLdbData + offset;
  return ((u32)p[0] << 16) | ((u32)p[1] << 8) | p[2];
}
f32 _LX5AWLdbReadDecimal(LX5AWHandle *handle, u32 offset, u8 digits);
void _LX5AWLdbHashRange(LX5AWHandle *handle, u32 *hash, u32 start, u32 count);

u16 _LX5AWLdbCharIndex(const LX5AWEngineState *state, u16 character);
u16 _LX5AWLdbFindCharLinear(const LX5AWEngineState *state, u16 character);
bool _LX5AWLdbHasChar(LX5AWHandle *handle, u32 ldbNumber, u16 character);

u8 _LX5AWLdbModuleCount(LX5AWHandle *handle);
u32 _LX5AWLdbModuleLength(LX5AWHandle *handle, u32 moduleOffset);
u32 _LX5AWLdbFindModule(LX5AWHandle *handle, u8 type);
u8 _LX5AWLdbIsLMActive(LX5AWHandle *handle);
// The module-8 search serves the active language (Active), or one of the two (InUse).
u8 _LX5AWLdbIsHCActive(LX5AWHandle *handle);
u8 _LX5AWLdbIsHCInUse(LX5AWHandle *handle);
// Rebuilds the words of the ids (sorted in place, orders permuted alike) and adds them, or
// copies them into entries when given.
void _LX5AWLdbGetWordsByIndex(LX5AWHandle *handle, u32 ldbNumber, u32 *ids, u32 count,
                              u8 *orders, SelLstWord *entries);

// Writes the version part of the active image; *count its units (closing 0 not counted).
LX5STATUS _LX5AWLdbVersionText(LX5AWHandle *handle, u16 *out, u16 *count);

// Steps of activation that other files own.
LX5STATUS _LX5AWLdbParseLM(LX5AWHandle *handle, u32 ldbNumber);
LX5STATUS _LX5AWLdbSetupHC(LX5AWHandle *handle, u32 ldbNumber);
void _LX5AWASDBSetupLdbSubstitutions(LX5AWHandle *handle, u32 ldbNumber, u8 refresh);

// Column streams. The walk kinds: 0 the key walk, 1 the spelling walk, either with
// LdbWalkScored added when the search scores every match with its own scorer (the tap
// matcher after the key walk, the spelling-correction scorer after the spelling walk): then
// a walk over the word index may leave out the words that scorer's first tests turn away.
// The match's character indices are in the output's bMatchIndices; a walk over the word
// index leaves the stream cursors where they are.
constexpr u8 LdbWalkScored = 0x80;
void _LX5AWLdbStreamSeek(LX5AWHandle *handle, LdbStreamCursor *cursor, u16 stream, u32 word);
void _LX5AWLdbStartStreamSearch(LX5AWHandle *handle, u16 *letters, u16 *length, u16 capacity,
                                u8 kind);
void _LX5AWLdbNextMatch(LX5AWHandle *handle);
void _LX5AWLdbNextSpellMatch(LX5AWHandle *handle);

// The word index of the active image: bound (found again or built) at activation, refresh
// set when the number activated is already the one loaded. A walk takes it when it starts
// (true) and then hands out its matches one by one.
void _LX5AWLdbBindWordIndex(LX5AWHandle *handle, u8 refresh);
bool _LX5AWLdbIndexStart(LX5AWHandle *handle, u8 kind, bool scored);
void _LX5AWLdbIndexNextMatch(LX5AWHandle *handle);
// The list key (without the free-character bit) of word w that the index walk handed out,
// when the walk is active and the word has `count` letters: true and *key set.
bool _LX5AWLdbIndexWordKey(const LdbReaderState &ldb, u32 w, u32 count, u32 *key);
// Whether word w of `count` letters that the index walk handed out may hold a character of
// the table's free mask: its key's free-character bit, true when the walk cannot tell.
bool _LX5AWLdbIndexMayHoldFree(const LdbReaderState &ldb, u32 w, u32 count);
// The record of word w when the index walk is active and found it: true and *record set.
bool _LX5AWLdbIndexFoundRecord(const LdbReaderState &ldb, u32 w, u32 *record);
// The records (first, end) sharing the first `count` letters of the record that the index
// walk found for word w, when the walk is active and found it: true and the range set.
bool _LX5AWLdbIndexSharingRecords(const LdbReaderState &ldb, u32 w, u32 count, u32 *first,
                                  u32 *end);
// The walk's refused groups: group g (the next one) becomes the records first up to end,
// all of the first `count` are dropped, and whether a record lies in one of them.
void _LX5AWLdbIndexAddRefusedGroup(LdbReaderState &ldb, u32 g, u32 first, u32 end);
void _LX5AWLdbIndexDropRefusedGroups(LdbReaderState &ldb, u32 count);
bool _LX5AWLdbIndexRecordRefused(const LdbReaderState &ldb, u32 record);
// Asked by the hand-out while the walk's bRefusing is set (or the match's record lies in
// one of its refused groups), of word w with `count` letters and list key `key` (with the
// index's free-character bit), their character indices in `letters` when read (null when
// not: then the walk took the word only by an exact first letter where one key asks for
// one): true when the key search counts it as refused unseen.
bool _LX5AWLdbRefusedUndecoded(LX5AWHandle *handle, u32 w, u32 count, u32 key,
                               const u8 *letters);

// Allowed-character sets of the input segment.
void _LX5AWLdbPrepareAllowedSets(LX5AWEngineState *state, u16 first, u16 length, u8 spell);
void _LX5AWLdbBuildPositionSets(LX5AWEngineState *state, u16 first, u16 count);
void _LX5AWLdbAddPositionChars(LX5AWEngineState *state, u16 symbPosition, u8 *lock,
                               u16 segmentPosition);
void _LX5AWLdbBuildShiftedSets(LX5AWEngineState *state, u8 correction, u8 *differs);
void _LX5AWLdbBuildFirstLetterSets(LX5AWEngineState *state);

// Word lookups by spelling. Word numbers are reported as place + 1, LdbNoWordNumber for
// none; 20 found, 4 not found or refused, 1 a spelling longer than the stream count, else
// the status of the language's activation. copyBack writes the stored spelling over the
// caller's and bypasses the cache.
constexpr u32 LdbNoWordNumber = 16500000;
LX5STATUS _LX5AWLdbFindWordCached(LX5AWHandle *handle, u32 ldbNumber, u8 mode, u16 *spelling,
                                  u16 count, u8 *exact, u8 *lowerCase, u32 *wordNumber,
                                  u8 copyBack);
LX5STATUS _LX5AWLdbFindWordUncached(LX5AWHandle *handle, u32 ldbNumber, u8 mode, u16 *spelling,
                                    u16 count, u8 *exact, u8 *lowerCase, u32 *wordNumber,
                                    u8 copyBack);
// Looks the word's units up and, when found, stores the reported number in the word.
LX5STATUS _LX5AWLdbFindWordRecord(LX5AWHandle *handle, u32 ldbNumber, u8 mode, SelLstWord *word,
                                  u8 *exact, u8 *lowerCase, u8 copyBack);
// The cached lookup; on 20 the word number is the 0-based place.
LX5STATUS _LX5AWLdbFindWord(LX5AWHandle *handle, u32 ldbNumber, u8 mode, const u16 *spelling,
                            u16 count, u32 *wordNumber, u8 *exact, u8 *lowerCase);

// Close words: up to 10 words of the spelling's length with at most one mismatch per three
// letters (any case), the letters allowed by the input symbols from firstPosition on.
// words holds 10 records of LdbCloseWordUnits units (length, unused, letters).
LX5STATUS _LX5AWLdbFindCloseWords(LX5AWHandle *handle, u32 ldbNumber, const u16 *spelling,
                                  u16 count, u16 firstPosition, u16 *words, u8 *exactFound,
                                  u32 *wordNumbers, u8 *found, u8 *exactIndex);
LX5STATUS _LX5AWLdbFindCloseWordsUncached(LX5AWHandle *handle, u32 ldbNumber,
                                          const u16 *spelling, u16 count, u16 firstPosition,
                                          u16 *words, u8 *exactFound, u32 *wordNumbers,
                                          u8 *found, u8 *exactIndex);

// The allowed sets of a lookup: 0, or 1 when the spelling is longer than the stream count.
u8 _LX5AWLdbPrepareSpellingSets(LX5AWHandle *handle, const u16 *spelling, u16 count,
                                u8 allowEarlyEnd, u8 reversed);
u8 _LX5AWLdbPrepareCloseWordSets(LX5AWHandle *handle, const u16 *spelling, u16 firstPosition,
                                 u16 count, u8 allowEarlyEnd, u8 reversed);

// The caches behind the lookups.
const LdbFindCacheEntry *_LX5AWLdbFindCacheLookup(const LX5AWEngineState *state, u32 ldbNumber,
                                                  u8 mode, const u16 *spelling, u16 count,
                                                  u32 hash);
void _LX5AWLdbFindCacheStore(LX5AWEngineState *state, u32 ldbNumber, u8 mode,
                             const u16 *spelling, u16 count, u32 hash,
                             const LdbFindCacheEntry &answer);
struct LdbCloseAnswer {
  u16 *words;        // LdbMaxCloseWords records of LdbCloseWordUnits units
  u32 *wordNumbers;  // reported word numbers
  LX5STATUS status;
  u8 exactFound;
  u8 exactIndex;
  u8 found;
};
bool _LX5AWLdbCloseCacheLookup(const LX5AWEngineState *state, u32 ldbNumber, u32 hash, u16 count,
                               u16 firstPosition, LdbCloseAnswer *answer);
void _LX5AWLdbCloseCacheStore(LX5AWEngineState *state, u32 ldbNumber, u32 hash, u16 count,
                              u16 firstPosition, const LdbCloseAnswer &answer);

// The database search of one input segment for the list build: *added gets the number of
// words the list took from it (at most 255).
void _LX5AWLdbSearch(LX5AWHandle *handle, u32 ldbNumber, u16 first, u16 length, u8 *added,
                     u8 compoundKind, u8 correction, u8 nextWord);
void _LX5AWLdbTapSearch(LX5AWHandle *handle, u16 first, u16 length, int compoundKind,
                        u8 correction);
void _LX5AWLdbSpellSearch(LX5AWHandle *handle, u16 first, u16 length, int compoundKind,
                          u8 correction);
// Scorers of the current match (letters in the record, character indices in the cursors):
// 0 keeps it with its scoring fields written, 21 drops it.
LX5STATUS _LX5AWLdbScoreHit(LX5AWHandle *handle, SelLstWord *word, u16 first, u16 length);
LX5STATUS _LX5AWLdbSpellScore(LX5AWHandle *handle, SelLstWord *word, u16 first, u16 length);
// Marks a hit the language model predicts or the built list already holds.
void _LX5AWLdbMarkLMHit(LX5AWHandle *handle, SelLstWord *word);

// The next-word marks (state->ldb.nextWordMarks) of the cursors and the list built before
// as they stand: made again where they changed since (a search makes them when it starts,
// a change of the cursors leaves them stale).
void _LX5AWLdbMakeNextWordMarks(LX5AWHandle *handle);
// Drops every mark, for an image activated: the cursors' lists of the next search are read
// from it.
void _LX5AWLdbForgetNextWordMarks(LX5AWEngineState *state);
// Whether the list built before holds word number w.
bool _LX5AWLdbListHoldsWord(const LX5AWEngineState *state, u32 w);

// Whether word number w may carry a next-word mark; true where the marks do not reach.
inline bool _LX5AWLdbMayBeMarked(const LdbNextWordMarks &marks, u32 w) {
  return w >= marks.dwWords || ((marks.qwMarked[w / 64] >> (w % 64)) & 1) != 0;
}

// The words of a lookup's sets in word order: visit(letters, length, word number) answers
// true to stop the walk.
template <typename Visit>
void _LX5AWLdbWalkWords(LX5AWHandle *handle, Visit visit) {
  u16 letters[LdbMaxSegment] = {};
  u16 length = 0;
  const LdbSearchOutput &out = handle->pState->ldb.output;
  _LX5AWLdbStartStreamSearch(handle, letters, &length, LdbMaxSegment, 0);
  while (!out.bEnd && !visit(letters, length, out.dwWordNumber)) _LX5AWLdbNextMatch(handle);
}

// The module-8 path (stems and suffixes).
void _LX5AWLdbHCSearch(LX5AWHandle *handle, u16 first, u16 length, int compoundKind,
                       u8 correction);
LX5STATUS _LX5AWLdbSelectWordList(LX5AWHandle *handle, u8 list);  // 0 main, 1 suffixes
// Items count from 1 (word number + 1); 255 stands for none.
u8 _LX5AWLdbHCStemAlone(LX5AWHandle *handle, u32 stemItem);
u8 _LX5AWLdbHCPairTag(LX5AWHandle *handle, u32 stemItem, u32 suffixItem);

inline bool _LX5AWLdbSetHas(const u8 *set, u16 index) {
  return index < LdbMaxChars && (set[index >> 3] & (1u << (index & 7))) != 0;
}
inline void _LX5AWLdbSetAdd(u8 *set, u16 index) {
  if (index < LdbMaxChars) set[index >> 3] = (u8)(set[index >> 3] | (1u << (index & 7)));
}

// The letter masks of the sets for their first `rows` positions (at most LdbMaxSegment).
void _LX5AWLdbPrepareLetterMasks(LdbAllowedSets &sets, u16 rows);
// Clears the per-position exact, flagged, weight, auxiliary and kind rows ahead of a
// preparation that writes rows below `rows` only.
void _LX5AWLdbClearSetRows(LdbAllowedSets &sets, u16 rows);

#endif
