// Caching a checked image into its slot: block offsets, the n-gram model and S/T tables of
// the main database, syllable tables, id ranges, the stroke block and the phrase segments.
#include <string.h>

#include "chinese/cp_ldb.h"
#include "chinese/methods/cs_internal.h"

namespace {

const u32 kSTHeaderBytes = 4;
const u32 kSTPairBytes = 4;
// Byte 10 of the phrase block holds the segment count, and the u16 segment values start right
// after it, at byte 11.
const u32 kPhraseSegmentsAt = 10;

// The header fields that give the slot's block offsets; the optional ones follow them.
const struct {
  u32 field;
  u32 LX5CPLdbSlot::*offset;
} kBlockFields[] = {
    {LX5CPHdrBpmf, &LX5CPLdbSlot::bpmfBlock},
    {LX5CPHdrPinyin, &LX5CPLdbSlot::pinyinBlock},
    {LX5CPHdrPhrase, &LX5CPLdbSlot::phraseBlock},
    {LX5CPHdrStroke, &LX5CPLdbSlot::strokeBlock},
    {LX5CPHdrPidToSid, &LX5CPLdbSlot::pidToSidMap},
    {LX5CPHdrSidToPid, &LX5CPLdbSlot::sidToPidMap},
    {LX5CPHdrUnicodeTable, &LX5CPLdbSlot::unicodeTable},
    {LX5CPHdrUnicodeIndex, &LX5CPLdbSlot::unicodeIndex},
    {LX5CPHdrFreq, &LX5CPLdbSlot::freqTable},
    {LX5CPHdrContextCommon, &LX5CPLdbSlot::contextCommonTable},
    {LX5CPHdrStartCommon, &LX5CPLdbSlot::startCommonTable},
    {LX5CPHdrSmartPunct, &LX5CPLdbSlot::smartPunctTable},
    {LX5CPHdrName, &LX5CPLdbSlot::nameTable},
    {LX5CPHdrSbi, &LX5CPLdbSlot::sbiBlock},
    {LX5CPHdrCangjie, &LX5CPLdbSlot::cangjieBlock},
    {LX5CPHdrST, &LX5CPLdbSlot::stBlock},
    {LX5CPHdrNlm, &LX5CPLdbSlot::nlmBlock},
};

// Step 1: everything from the first block offset on is cleared and refilled from the header.
void ReadHeaderOffsets(LX5CPLdbSlot *slot) {
  // Whatever lies before bpmfBlock survives the clearing, and the header reads below depend on it
  // to reach the image.
  const size_t keep = offsetof(LX5CPLdbSlot, bpmfBlock);
  memset(reinterpret_cast<u8 *>(slot) + keep, 0, sizeof(*slot) - keep);
  u16 headerSize = LX5_CP_LdbReadWord(slot, LX5CPHdrSize);
  for (const auto &block : kBlockFields) {
    // A field that the header does not reach gives 0, which all later steps take as an absent
    // block.
    slot->*block.offset = _LX5_CP_OptionalField(slot, headerSize, block.field, 4);
  }
}

// Step 3: where the records of a phonetic block's syllable table start, and its count.
u32 SyllableRecords(const LX5CPLdbSlot *slot, u32 block, u16 *count) {
  // The block's first word is a distance from the block's own start. With block 1000 and word 20,
  // the table is at 1020, its count is read there and the records start at 1022.
  u32 table = block + LX5_CP_LdbReadWord(slot, block);
  *count = LX5_CP_LdbReadWord(slot, table);
  return table + 2;
}

u32 ToneTable(const LX5CPLdbSlot *slot, u32 block) {
  return block + LX5_CP_LdbReadWord(slot, block + 2);
}

// Reads count syllable records of 2, 3 or 4 bytes from offset; returns the offset after them.
u32 ReadRecords(const LX5CPLdbSlot *slot, u32 offset, u16 count, u32 bytes, u32 *table) {
  for (u16 i = 0; i < count; ++i, offset += bytes) {
    if (bytes == 4) {
      table[i] = LX5_CP_LdbReadDWord(slot, offset);
    } else if (bytes == 3) {
      table[i] = LX5_CP_LdbRead3Byte(slot, offset);
    } else {
      table[i] = LX5_CP_LdbReadWord(slot, offset);
    }
  }
  return offset;
}

}  // namespace

void _LX5_CP_CacheSTTables(LX5CPEngineRecord *record) {
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, 0);
  LX5CPSTCache &cache = record->stCache;
  memset(&cache, 0, sizeof(cache));
  if (slot->stBlock == 0) return;
  cache.s2tCount = LX5_CP_LdbReadWord(slot, slot->stBlock);
  cache.t2sCount = LX5_CP_LdbReadWord(slot, slot->stBlock + 2);
  cache.s2tTable = slot->stBlock + kSTHeaderBytes;
  // The second table follows the first without a gap: for a block at 5000 with 100 s2t pairs, s2t
  // starts at 5004 and t2s at 5404.
  cache.t2sTable = cache.s2tTable + kSTPairBytes * cache.s2tCount;
}

// Needs the syllable offsets and counts already in the slot. The record width depends on which
// blocks exist: pinyin takes 4 bytes beside bpmf and 3 alone, bpmf takes 3 beside pinyin and 2
// alone. The boundaries follow the records of the block read last, so bpmf must come second: when
// both exist, its end offset and count replace those of pinyin.
void LX5_CP_LoadSylTable(LX5CPLdbSlot *slot, u32 *pinyinTable, u32 *bpmfTable, u16 *boundaries) {
  bool both = slot->pinyinBlock != 0 && slot->bpmfBlock != 0;
  u32 at = 0;
  u16 lastCount = 0;
  if (slot->pinyinBlock != 0) {
    lastCount = slot->pinyinSyllableCount;
    at = ReadRecords(slot, slot->pinyinSyllables, lastCount, both ? 4 : 3, pinyinTable);
  }
  if (slot->bpmfBlock != 0) {
    lastCount = slot->bpmfSyllableCount;
    at = ReadRecords(slot, slot->bpmfSyllables, lastCount, both ? 3 : 2, bpmfTable);
  }
  if (at == 0) return;
  // There is one boundary more than there are syllables, so 3 syllables read 4 words.
  for (u32 i = 0; i <= lastCount; ++i) boundaries[i] = LX5_CP_LdbReadWord(slot, at + 2 * i);
}

// The caller must make sure that the stroke block exists, since an offset of 0 would read the
// image header as one.
void _LX5_CP_CacheStrokeBlock(LX5CPLdbSlot *slot) {
  u32 block = slot->strokeBlock;
  slot->strokeSidCount = LX5_CP_LdbReadWord(slot, block);
  slot->componentSection = block + LX5_CP_LdbReadWord(slot, block + 2);
  slot->strokeNodePos[0] = block + LX5_CP_LdbReadWord(slot, block + 4);
  // Entry 0 of the node arrays spans the whole SID count, starting from SID 0.
  slot->strokeNodeFirstSid[0] = 0;
  slot->strokeNodeSidCount[0] = slot->strokeSidCount;
  slot->firstComponent = LX5_CP_LdbReadWord(slot, slot->componentSection);
  slot->lastComponent = LX5_CP_LdbReadWord(slot, slot->componentSection + 2);
}

LX5STATUS LX5_CP_CacheLdbData(LX5CPEngineRecord *record, u8 position) {
  LX5CPLdbSlot *slot = _LX5_CP_Slot(record, position);
  ReadHeaderOffsets(slot);
  // The reads below follow stated offsets and counts without testing them, so this check must come
  // first.
  LX5STATUS status = _LX5_CP_CheckLdbBounds(slot);
  if (status != LX5_OK) return status;

  if (position == 0) {
    // Cleared first, so that a main database without a model does not keep the previous one's.
    record->nlm.present = 0;
    if (slot->nlmBlock != 0 && !LX5_CP_NLM_HeaderInit(record, slot->nlmBlock)) {
      return LX5_ERR_DB_INVALID;
    }
    _LX5_CP_CacheSTTables(record);
  }

  if (slot->bpmfBlock != 0) {
    slot->bpmfSyllables = SyllableRecords(slot, slot->bpmfBlock, &slot->bpmfSyllableCount);
    slot->toneTable = ToneTable(slot, slot->bpmfBlock);
  }
  if (slot->pinyinBlock != 0) {
    slot->pinyinSyllables = SyllableRecords(slot, slot->pinyinBlock, &slot->pinyinSyllableCount);
    // The bpmf block's tone table wins when both blocks are present.
    if (slot->bpmfBlock == 0) slot->toneTable = ToneTable(slot, slot->pinyinBlock);
  }
  LX5_CP_LoadSylTable(slot, slot->pinyinTable, slot->bpmfTable, slot->boundaries);

  slot->idSpaceEnd = LX5_CP_LdbReadWord(slot, slot->unicodeTable + 4);
  // The ids run Chinese characters, symbols, further ids, so the limits are found backwards from
  // the end. With an end of 7000, 200 further ids and 50 symbols, firstFurtherId is 6800 and
  // firstSymbolId 6750. The bounds check has refused counts that exceed the end.
  slot->firstFurtherId = (u16)(slot->idSpaceEnd - LX5_CP_LdbReadWord(slot, LX5CPHdrFurtherCount));
  slot->firstSymbolId = (u16)(slot->firstFurtherId - LX5_CP_LdbReadByte(slot, LX5CPHdrSymbolCount));

  if (slot->strokeBlock != 0) _LX5_CP_CacheStrokeBlock(slot);

  if (slot->phraseBlock != 0) {
    u32 block = slot->phraseBlock;
    slot->pidOffsetTable = block + LX5_CP_LdbReadWord(slot, block + 6);
    slot->phraseData = block + LX5_CP_LdbReadWord(slot, block + 8);
    u8 segments = LX5_CP_LdbReadByte(slot, block + kPhraseSegmentsAt);
    for (u32 i = 0; i + 1 < segments; ++i) {
      // A stored value is the first PID after the segment, so 3000 gives a last PID of 2999. Zero
      // was refused earlier, so the subtraction cannot wrap.
      slot->segmentLastPids[i] =
          (u16)(LX5_CP_LdbReadWord(slot, block + kPhraseSegmentsAt + 1 + 2 * i) - 1);
    }
    // The last segment has no stored value and takes its limit from firstSymbolId, which must be
    // set by now. The bounds check refused a count of 0, so the index is valid.
    slot->segmentLastPids[segments - 1] = slot->firstSymbolId;
    // This loops over the PIDs below firstSymbolId, so it cannot run together with the earlier
    // bounds check.
    status = _LX5_CP_CheckPhraseRanges(slot);
    if (status != LX5_OK) return status;
  }

  LX5STATUS result = LX5_OK;
  if (position == 0) {
    // The error is held back rather than returned, so the switches and priorityType below are
    // still set.
    if (slot->bpmfBlock == 0 && slot->pinyinBlock == 0 && slot->strokeBlock == 0) {
      result = LX5_ERR_DB_KIND;
    }
    if (slot->contextCommonTable == 0) record->featureSwitches &= ~LX5CPFeatureCommonChar;
    if (slot->nameTable == 0) record->featureSwitches &= ~LX5CPFeatureNameInput;
  }
  slot->priorityType = LX5CPPriorityCached;
  return result;
}
