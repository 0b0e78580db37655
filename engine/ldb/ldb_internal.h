// Engine-internal calls of the language-database reader: activation and its steps, image
// access primitives, the module chain, the character index and the column-stream walks.
#ifndef KV4_LDB_INTERNAL_H
#define KV4_LDB_INTERNAL_H

#include "ldb/lx5_ldb.h"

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
LX5STATUS _LX5AWLdbCountWords(LX5AWHandle *handle);
void _LX5AWLdbSetWordCount(LX5AWEngineState *state, u32 count);
LX5STATUS _LX5AWLdbCheckContext(LX5AWHandle *handle);
void _LX5AWLdbClearFindCaches(LX5AWHandle *handle);

// Big-endian reads of the active image; callers stay inside it.
u8 _LX5AWLdbReadU8(LX5AWHandle *handle, u32 offset);
u16 _LX5AWLdbReadU16(LX5AWHandle *handle, u32 offset);
u32 _LX5AWLdbReadU24(LX5AWHandle *handle, u32 offset);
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

// Word lookup by spelling: 20 when the database of the LDB number holds the word, with its
// word number, whether the stored form is exactly these units and whether it is lower case.
LX5STATUS _LX5AWLdbFindWord(LX5AWHandle *handle, u32 ldbNumber, u8 mode, const u16 *units,
                            u16 length, u32 *wordNumber, u8 *exact, u8 *lowerCase);

// Steps of activation that other files own.
LX5STATUS _LX5AWLdbParseLM(LX5AWHandle *handle, u32 ldbNumber);
LX5STATUS _LX5AWLdbSetupHC(LX5AWHandle *handle, u32 ldbNumber);
void _LX5AWASDBSetupLdbSubstitutions(LX5AWHandle *handle, u32 ldbNumber, u8 refresh);

// Column streams.
void _LX5AWLdbStreamSeek(LX5AWHandle *handle, LdbStreamCursor *cursor, u16 stream, u32 word);
void _LX5AWLdbStartStreamSearch(LX5AWHandle *handle, u16 *letters, u16 *length, u16 capacity,
                                u8 kind);
void _LX5AWLdbNextMatch(LX5AWHandle *handle);
void _LX5AWLdbNextSpellMatch(LX5AWHandle *handle);

// Allowed-character sets of the input segment.
void _LX5AWLdbPrepareAllowedSets(LX5AWEngineState *state, u16 first, u16 length, u8 spell);
void _LX5AWLdbBuildPositionSets(LX5AWEngineState *state, u16 first, u16 count);
void _LX5AWLdbAddPositionChars(LX5AWEngineState *state, u16 symbPosition, u8 *lock,
                               u16 segmentPosition);
void _LX5AWLdbBuildShiftedSets(LX5AWEngineState *state, u8 correction, u8 *differs);
void _LX5AWLdbBuildFirstLetterSets(LX5AWEngineState *state);

inline bool _LX5AWLdbSetHas(const u8 *set, u16 index) {
  return index < LdbMaxChars && (set[index >> 3] & (1u << (index & 7))) != 0;
}
inline void _LX5AWLdbSetAdd(u8 *set, u16 index) {
  if (index < LdbMaxChars) set[index >> 3] = (u8)(set[index >> 3] | (1u << (index & 7)));
}

#endif
