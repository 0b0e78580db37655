// Start and reset of the segmentation state, and the loading of a slot's syllable-trie
// section for a phonetic input mode with the symbol remap of its storage code.
#include "chinese/cp_ldb.h"
#include "chinese/cp_spelling.h"
#include "chinese/methods/cs_walk.h"
#include "chinese/methods/sbi_trie.h"

namespace {

// Prepares the segmentation state and connects it to one slot's syllable-trie section.
// LX5_CS_SysInit leaves the state without a section (marker 0); LX5_CS_SBIInit then looks up the
// section for the input mode, fills the slot's table offsets from its header and sets the marker
// last, once everything before it has succeeded. The reset functions empty the lattice and the
// spelling buffers by their counts and leave the section loaded.
const u8 kUnset = 255;
const u8 kNoKind = 255;

// Leaves capacity alone, which LX5_CS_SBIInit sets to 1. The items of the slot are not wiped
// either: the zero kind and counts mark them as empty.
void ClearSegmentSlot(LX5CSSegmentSlot *slot) {
  slot->kind = 0;
  slot->completeCount = 0;
  slot->partialCount = 0;
  for (u8 &entry : slot->latticeRow) entry = kUnset;
}

// The section kind a phonetic mode loads.
u8 WantedKind(u32 mode) {
  switch (mode) {
    case LX5CPModePinyin:
      return LX5SbiKindPinyin;
    case LX5CPModeBpmf:
      return LX5SbiKindBpmf;
    case LX5CPModeDoublePinyin:
      return LX5SbiKindDoublePinyin;
    default:
      return kNoKind;
  }
}

// Identity, and for a bpmf section its storage codes back to the engine's bpmf symbols.
void SetRemap(LX5CSState *cs, bool bpmf) {
  // The identity comes first so that symbols outside the two bpmf runs still map to themselves.
  for (u32 i = 0; i < 256; ++i) cs->symbolRemap[i] = (u8)i;
  if (!bpmf) return;
  for (u8 k = 0; k < LX5SbiBpmfRemapRows; ++k) {
    cs->symbolRemap[LX5SbiBpmfLetterStorage + k] = (u8)(LX5CPSymbBpmfFirst + k);
    cs->symbolRemap[LX5SbiBpmfStartStorage + k] = (u8)(LX5CPSymbBpmfStartFirst + k);
  }
}

}  // namespace

LX5STATUS LX5_CS_SysInit(LX5CPEngineRecord *record) {
  if (record->systemMarker != LX5InitMarker) return LX5_ERR_NOT_INITIALISED;
  LX5CSState &cs = record->cs;
  for (LX5CSSegmentSlot &slot : cs.segmentSlots) ClearSegmentSlot(&slot);
  LX5_CS_ResetSBI(record);
  cs.marker = 0;
  record->prefixGroupSortMode = 1;
  return LX5_OK;
}

LX5STATUS LX5_CS_SBIInit(LX5CPEngineRecord *record, u32 mode, u8 position) {
  LX5CPLdbSlot *slot = _LX5_CP_Slot(record, position);
  u32 block = slot->sbiBlock;
  if (block == 0) return LX5_ERR_MODE;
  u8 wanted = WantedKind(mode);
  u8 count = LX5_CP_LdbReadByte(slot, block);
  u32 section = 0;
  // The block is a count byte followed by entries of a kind byte and a dword offset relative to
  // the block. The first entry of the wanted kind ends the search.
  for (u32 i = 0; i < count && section == 0; ++i) {
    u32 entry = block + 1 + LX5SbiDirectoryEntryBytes * i;
    if (LX5_CP_LdbReadByte(slot, entry) == wanted) {
      section = block + LX5_CP_LdbReadDWord(slot, entry + 1);
    }
  }
  if (section == 0) return LX5_ERR_MODE;

  slot->sbiVersion = LX5_CP_LdbReadWord(slot, section);
  u8 nibbles = LX5_CP_LdbReadByte(slot, section + 2);
  // One byte holds two values: 0x21 gives high nibble 2 and kind 1.
  slot->sbiHighNibble = (u8)(nibbles >> 4);
  slot->sbiKind = (u8)(nibbles & 0x0F);
  slot->sbiMaxSpelling = LX5_CP_LdbReadByte(slot, section + 3);
  for (u32 i = 0; i < 4; ++i) slot->sbiHeader[i] = LX5_CP_LdbReadDWord(slot, section + 4 + 4 * i);
  if (slot->sbiVersion != LX5SbiVersion) return LX5_ERR_DB_INVALID;

  // The tables lie one after another, so each start is computed from the end of the one before,
  // and the order of these lines matters. With subtree at 1000 and a count of 3, the subtree table
  // starts at 1004, the tail offset count is read at 1016 and its table starts at 1020.
  slot->sbiTrie = section + LX5SbiSectionHeaderBytes;
  slot->sbiTailTable = slot->sbiTrie + _LX5_CS_TrieSize(slot);
  u32 subtree = slot->sbiTailTable + _LX5_CS_TailTableSize(slot);
  slot->sbiSubtreeCount = LX5_CP_LdbReadDWord(slot, subtree);
  slot->sbiSubtreeTable = subtree + 4;
  u32 tailOffsets = slot->sbiSubtreeTable + 4 * slot->sbiSubtreeCount;
  slot->sbiTailOffsetCount = LX5_CP_LdbReadDWord(slot, tailOffsets);
  slot->sbiTailOffsetTable = tailOffsets + 4;

  LX5CSState &cs = record->cs;
  LX5_CS_ResetSBI(record);
  // The remap follows the kind in the section's own header, not the requested mode.
  SetRemap(&cs, slot->sbiKind == LX5SbiKindBpmf);
  for (LX5CSSegmentSlot &segment : cs.segmentSlots) {
    ClearSegmentSlot(&segment);
    segment.capacity = 1;
  }
  cs.wholeInputLength = 0;
  cs.wholeInputSpelling[0] = 0;
  cs.marker = LX5InitMarker;
  return LX5_OK;
}

void LX5_CS_ResetSBI(LX5CPEngineRecord *record) {
  record->cs.latticeLength = 0;
  record->cs.conditionLength = 0;
  _LX5_CS_EmptySpellings(&record->cs.prefixBuffer);
}

// Also drops the active group and the group count, which LX5_CS_ResetSBI leaves as they are.
void LX5_CS_ClearPrefixBuf(LX5CPEngineRecord *record) {
  record->activePrefixGroup = LX5CPNoIndex;
  record->prefixGroupCount = 0;
  _LX5_CS_EmptySpellings(&record->cs.prefixBuffer);
}

void LX5_CS_ClearSuffixBuf(LX5CPEngineRecord *record) {
  record->activeSuffix = LX5CPNoIndex;
  _LX5_CS_EmptySpellings(&record->cs.suffixBuffer);
}
