// The bounds check of an image being opened: every block the header names, every table's
// stated length and the limits of the slot caches must lie inside the image, so that the
// in-place readers never read past it. A damaged image is refused with 22.
#include "chinese/cp_ids.h"
#include "chinese/cp_ldb.h"
#include "chinese/methods/nlm_internal.h"
#include "chinese/methods/sbi_trie.h"

namespace {

// Extents are summed in 64 bits so that no stated length can wrap past the image end.
typedef uint64_t u64;

const u32 kPhoneticHeaderBytes = 4;
const u32 kPhraseHeaderBytes = 11;
const u32 kStrokeHeaderBytes = 6;
const u32 kComponentHeaderBytes = 4;
const u32 kStrokeNodeBytes = 6;
const u32 kUnicodeHeaderBytes = 6;
const u32 kSmartPunctRecordBytes = 6;
const u32 kSTPairBytes = 4;
const u16 kListEnd = 0x8000;

class Bounds {
 public:
  explicit Bounds(const LX5CPLdbSlot *slot) : slot_(slot) {}

  // [offset, offset + length) lies inside the image.
  bool Holds(u64 offset, u64 length) const {
    return offset <= slot_->size && length <= slot_->size - offset;
  }
  u16 Word(u32 offset) const { return LX5_CP_LdbReadWord(slot_, offset); }
  u8 Byte(u32 offset) const { return LX5_CP_LdbReadByte(slot_, offset); }
  u32 DWord(u32 offset) const { return LX5_CP_LdbReadDWord(slot_, offset); }

  // A table of a u16 count and count entries of entryBytes each.
  bool HoldsCountedTable(u32 offset, u32 entryBytes) const {
    return Holds(offset, 2) && Holds(offset + 2, (u64)Word(offset) * entryBytes);
  }

 private:
  const LX5CPLdbSlot *slot_;
};

// A syllable table (count, records, boundaries after them when they are read) and the tone
// table of one phonetic block.
bool PhoneticBlockFits(const Bounds &image, u32 block, u32 recordBytes, bool boundariesRead,
                       bool toneTableRead, u16 chinese) {
  if (block == 0) return true;
  if (!image.Holds(block, kPhoneticHeaderBytes)) return false;
  u32 table = block + image.Word(block);
  if (!image.Holds(table, 2)) return false;
  u16 count = image.Word(table);
  if (count > LX5CPMaxSyllables) return false;
  u64 records = (u64)count * recordBytes;
  if (!image.Holds(table + 2, records)) return false;
  if (boundariesRead) {
    u64 first = table + 2 + records;
    if (!image.Holds(first, 2u * (count + 1u))) return false;
    // Syllable i owns PIDs B[i] to B[i + 1] - 1, all of them Chinese PIDs.
    u16 previous = 0;
    for (u32 i = 0; i <= count; ++i) {
      u16 boundary = image.Word((u32)(first + 2 * i));
      if (boundary < previous || boundary > chinese) return false;
      previous = boundary;
    }
  }
  return !toneTableRead || image.Holds(block + image.Word(block + 2), chinese);
}

bool PhraseBlockFits(const Bounds &image, u32 block, u16 chinese) {
  if (block == 0) return true;
  if (!image.Holds(block, kPhraseHeaderBytes)) return false;
  u8 segments = image.Byte(block + 10);
  if (segments == 0 || segments > LX5CPMaxSegments) return false;
  if (!image.Holds(block + kPhraseHeaderBytes, 2u * (segments - 1u))) return false;
  for (u32 i = 0; i + 1 < segments; ++i) {
    // A segment value is the first PID of a later segment, or the end of the PIDs.
    u16 value = image.Word(block + kPhraseHeaderBytes + 2 * i);
    if (value == 0 || value > chinese) return false;
  }
  return image.Holds(block + image.Word(block + 6), 2u * (chinese + 1u)) &&
         image.Holds(block + image.Word(block + 8), 0);
}

bool StrokeBlockFits(const Bounds &image, u32 block) {
  if (block == 0) return true;
  if (!image.Holds(block, kStrokeHeaderBytes)) return false;
  u32 section = block + image.Word(block + 2);
  if (!image.Holds(section, kComponentHeaderBytes)) return false;
  i32 entries = (i32)image.Word(section + 2) - (i32)image.Word(section) + 2;
  if (entries < 1 || !image.Holds(section + kComponentHeaderBytes, 2u * (u32)entries)) {
    return false;
  }
  // Component x's data runs from offset x to offset x + 1 of the section.
  u16 previous = 0;
  for (i32 i = 0; i < entries; ++i) {
    u16 offset = image.Word(section + kComponentHeaderBytes + 2 * (u32)i);
    if (offset < previous || !image.Holds(section, offset)) return false;
    previous = offset;
  }
  return image.Holds(block + image.Word(block + 4), kStrokeNodeBytes);
}

// A map: count, entries, then lists of ids whose last one carries bit 15.
bool MapFits(const Bounds &image, u32 map) {
  if (map == 0) return true;
  if (!image.HoldsCountedTable(map, 2)) return false;
  u16 count = image.Word(map);
  u32 lists = map + 2 + 2u * count;
  for (u32 i = 0; i < count; ++i) {
    u16 entry = image.Word(map + 2 + 2 * i);
    if (entry == LX5CPNoId || (entry & kListEnd) == 0) continue;
    u64 at = lists + 2u * (entry & ~kListEnd);
    while (true) {
      if (!image.Holds(at, 2)) return false;
      if (image.Word((u32)at) & kListEnd) break;
      at += 2;
    }
  }
  return true;
}

// Header, code records and the order table of the Cangjie block.
bool CangjieBlockFits(const Bounds &image, u32 block) {
  if (block == 0) return true;
  if (!image.Holds(block, LX5CPCangjieHeaderBytes)) return false;
  u64 records = image.DWord(block + 4);
  return image.Holds(block + LX5CPCangjieHeaderBytes, records * (LX5CPCangjieRecordBytes + 2));
}

// A syllable-trie section of version 4: header, trie, tail table, then the counted subtree
// size and tail offset tables. The trie must be addressable by the child search.
bool SbiSectionFits(const Bounds &image, u64 section) {
  if (!image.Holds(section, LX5SbiSectionHeaderBytes)) return false;
  u32 at = (u32)section;
  if (image.Word(at) != LX5SbiVersion) return true;  // refused when the section is loaded
  u64 trie = image.DWord(at + 8);
  u64 tails = image.DWord(at + 12);
  if (trie > LX5SbiMaxTrieBytes) return false;
  u64 tables = section + LX5SbiSectionHeaderBytes + trie + tails;
  for (int table = 0; table < 2; ++table) {
    if (!image.Holds(tables, 4)) return false;
    u64 entries = image.DWord((u32)tables);
    if (!image.Holds(tables + 4, entries * 4)) return false;
    tables += 4 + entries * 4;
  }
  return true;
}

// The syllable-trie block's section directory and every section a phonetic mode can load.
bool SbiBlockFits(const Bounds &image, u32 block) {
  if (block == 0) return true;
  if (!image.Holds(block, 1)) return false;
  u8 count = image.Byte(block);
  if (!image.Holds(block + 1, (u64)count * LX5SbiDirectoryEntryBytes)) return false;
  for (u32 i = 0; i < count; ++i) {
    u32 entry = block + 1 + LX5SbiDirectoryEntryBytes * i;
    if (image.Byte(entry) > LX5SbiKindDoublePinyin) continue;  // never selected
    if (!SbiSectionFits(image, (u64)block + image.DWord(entry + 1))) return false;
  }
  return true;
}

}  // namespace

LX5STATUS _LX5_CP_CheckLdbBounds(const LX5CPLdbSlot *slot) {
  Bounds image(slot);
  // Every block starts inside the image.
  const u32 blocks[] = {
      slot->bpmfBlock,    slot->pinyinBlock,     slot->phraseBlock,        slot->strokeBlock,
      slot->unicodeTable, slot->unicodeIndex,    slot->freqTable,          slot->pidToSidMap,
      slot->sidToPidMap,  slot->smartPunctTable, slot->contextCommonTable, slot->startCommonTable,
      slot->nameTable,    slot->sbiBlock,        slot->cangjieBlock,       slot->stBlock,
      slot->nlmBlock,
  };
  for (u32 block : blocks) {
    if (block != 0 && block >= slot->size) return LX5_ERR_CORRUPT;
  }

  // The id spaces follow from the Unicode table; without it no id could be read.
  if (slot->unicodeTable == 0 || !image.Holds(slot->unicodeTable, kUnicodeHeaderBytes)) {
    return LX5_ERR_CORRUPT;
  }
  u16 end = image.Word(slot->unicodeTable + 4);
  if (!image.Holds(slot->unicodeTable + kUnicodeHeaderBytes, 2u * end)) return LX5_ERR_CORRUPT;
  u32 symbols = image.Byte(LX5CPHdrSymbolCount);
  u32 further = image.Word(LX5CPHdrFurtherCount);
  if (symbols + further > end) return LX5_ERR_CORRUPT;
  u16 chinese = (u16)(end - further - symbols);

  bool both = slot->bpmfBlock != 0 && slot->pinyinBlock != 0;
  bool bpmf = slot->bpmfBlock != 0;
  if (!PhoneticBlockFits(image, slot->bpmfBlock, both ? 3 : 2, true, true, chinese) ||
      !PhoneticBlockFits(image, slot->pinyinBlock, both ? 4 : 3, !bpmf, !bpmf, chinese)) {
    return LX5_ERR_CORRUPT;
  }
  if (!PhraseBlockFits(image, slot->phraseBlock, chinese) ||
      !StrokeBlockFits(image, slot->strokeBlock) || !MapFits(image, slot->pidToSidMap) ||
      !MapFits(image, slot->sidToPidMap) || !CangjieBlockFits(image, slot->cangjieBlock) ||
      !SbiBlockFits(image, slot->sbiBlock)) {
    return LX5_ERR_CORRUPT;
  }
  if (slot->unicodeIndex != 0 && !image.Holds(slot->unicodeIndex, 2u * (chinese + further))) {
    return LX5_ERR_CORRUPT;
  }
  const u32 countedTables[][2] = {
      {slot->freqTable, 1},
      {slot->contextCommonTable, 2},
      {slot->startCommonTable, 2},
      {slot->smartPunctTable, 2 + kSmartPunctRecordBytes},
  };
  for (const auto &table : countedTables) {
    if (table[0] != 0 && !image.HoldsCountedTable(table[0], table[1])) return LX5_ERR_CORRUPT;
  }
  if (slot->stBlock != 0) {
    if (!image.Holds(slot->stBlock, 4)) return LX5_ERR_CORRUPT;
    u64 pairs = (u64)image.Word(slot->stBlock) + image.Word(slot->stBlock + 2);
    if (!image.Holds(slot->stBlock + 4, pairs * kSTPairBytes)) return LX5_ERR_CORRUPT;
  }
  if (slot->nlmBlock != 0) {
    // A bad width is the model's own refusal (12), when the block is read for slot 0.
    LX5CPNlmCache model;
    if (_LX5_CP_NLM_ReadHeader(slot, slot->nlmBlock, &model) == LX5_ERR_CORRUPT) {
      return LX5_ERR_CORRUPT;
    }
  }
  return LX5_OK;
}

LX5STATUS _LX5_CP_CheckPhraseRanges(const LX5CPLdbSlot *slot) {
  Bounds image(slot);
  for (u16 pid = 0; pid < slot->firstSymbolId; ++pid) {
    u32 start = 0;
    u32 end = 0;
    if (!_LX5_CP_GetPhraseListRange(slot, pid, &start, &end)) break;
    if (start > end || !image.Holds(start, end - start)) return LX5_ERR_CORRUPT;
  }
  return LX5_OK;
}
