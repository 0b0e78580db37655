// Engine-internal calls of the Chinese input methods that the engine core makes: the
// segmentation state, symbol matching, the n-gram model header and the stroke components.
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

// The list score of a phrase found for a spelling of the segmentation; it may ask for the
// phrase to be dropped.
u16 LX5_CP_SBI_ScorePhrase(LX5CPEngineRecord *record, const LX5CPSyllableFilter *filter,
                           const LX5CPSearchRequest *request, const u16 *ids, u8 length,
                           u16 frequency, bool context, bool userPhrase, bool *drop);

// Two initial letters typed on keys are equal under the mohu pair mask.
LX5Bool LX5_CP_SymbMohuEqual(u16 mohuMask, u8 a, u8 b);

// Reads the n-gram model header of the main database: 1, or 0 for a bad width.
u8 LX5_CP_NLM_HeaderInit(LX5CPEngineRecord *record, u32 blockOffset);

// Stroke input: whether a code is a component with data in the slot, and the reset of the
// stores' incremental stroke search positions.
LX5Bool LX5_CP_IsComponent(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot, u16 code);
void LX5_CP_StrokeKeysChangeInit(LX5CPEngineRecord *record);

#endif
