// Engine-internal calls of the Chinese input methods that the engine core makes: the
// segmentation state and its phrasal prefixes, input checks, symbol matching, the phrase
// scorer of the segmentation, the n-gram model header and the stroke components.
#ifndef KV4_CS_INTERNAL_H
#define KV4_CS_INTERNAL_H

#include "chinese/lx5_cp.h"

struct LX5CPSyllableFilter;
struct LX5CPSearchRequest;
struct LX5CPSpelling;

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
  i32 score;
  i32 logScore;
  u8 spelling[LX5CPMaxSpelling];
};

// Phrasal prefixes: the readings of the slot at that position that spell a leading part of
// the unselected input, collected into the prefix buffer in spelling order.
void LX5_CS_PhrasalPrefix(LX5CPEngineRecord *record, u8 position);
u16 LX5_CS_GetPrefixCount(const LX5CPEngineRecord *record);
// The prefix buffer emptied, the prefixes of every slot collected and grouped.
void _LX5_CS_CollectPrefixes(LX5CPEngineRecord *record);
LX5STATUS LX5_CS_GetPrefix(const LX5CPEngineRecord *record, u16 index, LX5CSPrefix *prefix);
// The order of the spelling buffers for a spelling kind: 1 when a sorts after b.
LX5Bool LX5_CS_StringGreaterThan(u8 kind, const u8 *a, u8 aLength, const u8 *b, u8 bLength);

// Segmentation of the unselected phonetic input: the whole build (0; 2 not loaded; 43 more
// than 32 symbols, a symbol that is not phonetic, misplaced tones, tones in double pinyin,
// or no segmentation), and its steps. The candidate build gives the kind of the last
// lattice slot (0 none, 1 partial, 2 complete).
LX5STATUS LX5_CP_BuildSBISpellings(LX5CPEngineRecord *record);
u32 LX5_CS_BuildCandidates(LX5CPEngineRecord *record);
// The readings of the whole input (0 or 1) and one of them: 0 none, 1 partial, 2 complete
// (or the whole-input reading).
u16 LX5_CS_GetCandidateCount(const LX5CPEngineRecord *record);
u8 LX5_CS_GetCandidate(const LX5CPEngineRecord *record, i32 index, LX5CSPrefix *candidate);
// The best reading becomes the current spelling, with the typed delimiters and tones; its
// kind, 0 when there is none.
u8 LX5_CP_SegmentationToSpell(LX5CPEngineRecord *record);
// The condition (a fixed leading segment): 6 when there is none.
LX5STATUS LX5_CS_GetCondition(const LX5CPEngineRecord *record, LX5CSPrefix *condition);
// Fixes the spelling as the condition (43 when it does not fit the input), or with no
// spelling releases it (24 when there is none, 21 when the input then reads as nothing);
// 2 not loaded.
LX5STATUS LX5_CS_SetCondition(LX5CPEngineRecord *record, const u8 *spelling, u8 length,
                              i32 score, i32 logScore);
// Selects the item as the segment its spelling covers (and a delimiter or tone typed after
// it): 43 when its spelling does not fit the input, else the selection history's status.
LX5STATUS LX5_CS_SelectSegment(LX5CPEngineRecord *record, const LX5CPPhraseItem *item);
// Suffixes of toned input: the phrases of the slot that read the input after its last tone,
// and suffix i (below the suffix count; 2 not loaded).
void LX5_CS_PhrasalSuffix(LX5CPEngineRecord *record, u8 position);
LX5STATUS LX5_CS_GetSuffix(const LX5CPEngineRecord *record, u16 index, LX5CPSpelling *suffix);
// Copies the spelling with the typed delimiters and tones of the symbols put back ("'" or
// the tone set of each); the length written.
u8 LX5_CP_CopyAddDelimiter(u8 *out, u8 capacity, const u8 *spelling, u8 length,
                           const LX5Symb *first, u8 count);

// Candidate filling: no input (the context), the segmentation's spellings, abbreviated
// input (43 after a selection or when nothing is found).
void LX5_CP_ContextFillSelList(LX5CPEngineRecord *record);
LX5STATUS LX5_CP_SBIFillSelList(LX5CPEngineRecord *record);
LX5STATUS LX5_CP_JianpinFillSelList(LX5CPEngineRecord *record);
// The phrases of the stores and every slot that a spelling reads, added to the list; and
// the check of a spelling alone: 2 a phrase reads it fully, 1 only partly, 0 none.
void LX5_CP_GetPhraseFromSpell(LX5CPEngineRecord *record, const LX5CPSearchRequest *request,
                               const u8 *spelling, u8 length, LX5CPPhraseList *list,
                               bool longerPhrases, bool partialLastSyllable);
u8 LX5_CP_ValidateToneSpell(LX5CPEngineRecord *record, const u8 *spelling, u8 length,
                            bool longerPhrases, bool partialLastSyllable);
// The phrases read like the phrase (up to 16 characters from the stores, up to 6 from the
// databases), added to the list.
void LX5_CP_GetHomophone(LX5CPEngineRecord *record, const LX5CPPhrase *phrase,
                         LX5CPPhraseList *list);
// Spelling predicates of the fills: ends in a bare initial; A's syllable boundaries fall on
// B's; every id is a Chinese character of the slot.
bool LX5_CP_EndsWithInitial(u32 mode, const u8 *spelling, u8 length);
bool LX5_CP_SyllablesAligned(const u8 *a, u8 aLength, const u8 *b, u8 bLength);
bool LX5_CP_PhraseIsAllChn(const LX5CPEngineRecord *record, u8 position, const u16 *ids, u8 count);
// How far two spellings are apart, delimiters and tones aside: 1 per differing symbol, 16 per
// symbol one has beyond the other (0: the same); and whether their last syllables (after the
// last tone or delimiter of A) are the same.
u32 _LX5_CP_SpellDistance(const u8 *a, u8 aLength, const u8 *b, u8 bLength);
bool _LX5_CP_LastSyllableEqual(const u8 *a, u8 aLength, const u8 *b, u8 bLength);

// The full-sentence candidate and the n-gram model: the sentence of a spelling whose
// segments are joined by "~" (double pinyin: with its internal spelling) into the list,
// next-word candidates after the committed context, the score raise of the listed phrases
// that the model predicts after the selections.
void LX5_CP_AddFullSentence(LX5CPEngineRecord *record, LX5CPPhraseList *list,
                            const LX5CPSpelling *spelling, const LX5CPSpelling *internal,
                            bool partialLastSyllable);
void LX5_CP_NLM_GetNWP(LX5CPEngineRecord *record, LX5CPPhraseList *list);
void LX5_CP_NLM_ContextPrediction(LX5CPEngineRecord *record, LX5CPPhraseList *list);

// Stroke and Cangjie input: the builds (which also fill the list in stroke mode), the fill
// and the selections, and the stroke spelling cut to a phrase's characters.
LX5STATUS LX5_CP_StrokeBuildSpellings(LX5CPEngineRecord *record);
LX5STATUS LX5_CP_StrokeSelectPhrase(LX5CPEngineRecord *record, u16 index,
                                    const LX5CPSpelling *spelling, u8 *consumed);
u8 LX5_CP_TrimStrokeSpellLength(const LX5CPSpelling *spelling, u8 characters);
LX5STATUS LX5_CP_CangJieBuildSpellings(LX5CPEngineRecord *record);
LX5STATUS LX5_CP_QuickCangJieBuildSpellings(LX5CPEngineRecord *record);
LX5STATUS LX5_CP_CangJieFillSelList(LX5CPEngineRecord *record);
LX5STATUS LX5_CP_CangJieSelectPhrase(LX5CPEngineRecord *record, u16 index);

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
