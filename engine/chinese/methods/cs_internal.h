// Engine-internal calls of the Chinese input methods that the engine core makes: the
// segmentation state and its phrasal prefixes, input checks, symbol matching, the phrase
// scorer of the segmentation, the n-gram model header and the stroke components.
#ifndef KV4_CS_INTERNAL_H
#define KV4_CS_INTERNAL_H

#include "chinese/cp_record.h"

struct LX5CPSyllableFilter;
struct LX5CPSearchRequest;

// Segmentation state: start, the trie section of a phonetic mode for one slot position,
// reset of the lattice, and the two spelling buffers.
LX5STATUS LX5_CS_SysInit(LX5CPEngineRecord *record);
LX5STATUS LX5_CS_SBIInit(LX5CPEngineRecord *record, u32 mode, u8 position);
void LX5_CS_ResetSBI(LX5CPEngineRecord *record);
void LX5_CS_ClearPrefixBuf(LX5CPEngineRecord *record);
void LX5_CS_ClearSuffixBuf(LX5CPEngineRecord *record);

// A prefix or condition as handed out: spelling length, score, log score, spelling.
struct LX5CSPrefix {
  u8 length;
  u32 score;
  i32 logScore;
  u8 spelling[LX5CPMaxSpelling];
};

// Phrasal prefixes: the readings of the slot at that position that spell a leading part of
// the unselected input, collected into the prefix buffer in spelling order.
void LX5_CS_PhrasalPrefix(LX5CPEngineRecord *record, u8 position);
u16 LX5_CS_GetPrefixCount(const LX5CPEngineRecord *record);
LX5STATUS LX5_CS_GetPrefix(const LX5CPEngineRecord *record, u16 index, LX5CSPrefix *prefix);
// The order of the spelling buffers for a spelling kind: 1 when a sorts after b.
LX5Bool LX5_CS_StringGreaterThan(u8 kind, const u8 *a, u8 aLength, const u8 *b, u8 bLength);

// The tones of the whole input stand where they may (the tone count goes out); the symbols
// after the last tone are unlocked. 0 when a tone is misplaced.
LX5Bool LX5_CP_IsValidWSITone(LX5WordSymbInfo *info, u8 *toneCount);

// The list score of a phrase found for a spelling of the segmentation; it may ask for the
// phrase to be dropped.
u16 LX5_CP_SBI_ScorePhrase(LX5CPEngineRecord *record, const LX5CPSyllableFilter *filter,
                           const LX5CPSearchRequest *request, const u16 *ids, u8 length,
                           u16 frequency, bool context, bool userPhrase, bool *drop);
// How a phrase's ids matched the filter: some syllable only partly, the last one only partly
// (unless the spelling ends in an initial), more characters than the filter has syllables.
void LX5_CP_FindCompletionType(const LX5CPSyllableFilter *filter, const u16 *ids, u8 length,
                               bool endsWithInitial, u8 *partly, u8 *lastPartly, u8 *longer);
// The spelling symbols not on the first alternative of their typed symbol; matched receives
// those that are.
u8 LX5_CP_RegionalCorrectedCount(const LX5CPEngineRecord *record, const u8 *spelling, u8 length,
                                 const LX5Symb *first, u8 count, u8 *matched);

// Two initial letters typed on keys are equal under the mohu pair mask.
LX5Bool LX5_CP_SymbMohuEqual(u16 mohuMask, u8 a, u8 b);

// Reads the n-gram model header of the main database: 1, or 0 for a bad width.
u8 LX5_CP_NLM_HeaderInit(LX5CPEngineRecord *record, u32 blockOffset);

// Stroke input: whether a code is a component with data in the slot, and the reset of the
// stores' incremental stroke search positions.
LX5Bool LX5_CP_IsComponent(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot, u16 code);
void LX5_CP_StrokeKeysChangeInit(LX5CPEngineRecord *record);

#endif
