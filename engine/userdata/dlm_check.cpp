// The store's own consistency check of a learned-data image: header, counters in range,
// chunk chains that are whole and unshared, categories, slot map and word records.
#include "userdata/dlm_store.h"

namespace {

// Counts may equal their capacity, but the ring's next position is an index and must stay below
// it. The later checks use these counters as loop bounds without holding them to a limit.
bool countersInRange(const u8 *image) {
  if (_LX5AWDLMWordCount(image) > DlmWordCapacity || _LX5AWDLMFreeUnits(image) > DlmPoolUnits ||
      _LX5AWDLMCategoryCount(image) > DlmCategoryCapacity ||
      _LX5AWDLMGet16(image, DlmOffRing + DlmRingCount) > DlmRingCapacity ||
      _LX5AWDLMGet16(image, DlmOffRing + DlmRingNext) >= DlmRingCapacity) {
    return false;
  }
  for (u32 table = 0; table < 2; ++table) {
    if (_LX5AWDLMContextCount(image, table) > DlmContextCapacity ||
        _LX5AWDLMChunksUsed(image, table) > DlmChunkCapacity) {
      return false;
    }
  }
  return true;
}

// Relies on countersInRange having passed: the category count is used here as stored.
bool categoryTextsInRange(const u8 *image) {
  u16 count = _LX5AWDLMCategoryCount(image);
  for (u32 i = 0; i < count; ++i) {
    u32 at = _LX5AWDLMCategoryAt(i);
    if (_LX5AWDLMGet8(image, at + DlmCategoryNameLength) > DlmMaxCategoryName ||
        _LX5AWDLMGet8(image, at + DlmCategoryDescriptionLength) > DlmMaxCategoryDescription) {
      return false;
    }
  }
  return true;
}

// Every chained context owns a chain of its own of at least the chunks its count needs and
// at most 20, ending in 0xFFFF; the chunks in use are exactly those of the chains.
u32 tableFault(const u8 *image, u32 table) {
  // One bit for each chunk, rounded up to whole bytes, so 9 chunks would take 2 bytes. The map
  // starts empty for each table because the tables number their chunks separately.
  u8 owned[(DlmChunkCapacity + 7) / 8] = {};
  u32 chained = 0;
  u16 contexts = _LX5AWDLMContextCount(image, table);
  for (u32 i = 0; i < contexts; ++i) {
    u32 at = _LX5AWDLMContextAt(table, i);
    u32 successors = _LX5AWDLMGet8(image, at + DlmContextCount);
    // A context without successors owns no chain, so its link is not looked at.
    if (successors == 0) continue;
    if (successors > DlmMaxSuccessors) return DlmFaultChain;
    // Rounded up: if a chunk held 4 entries, 9 successors would need 3 chunks.
    u32 needed = (successors + DlmChunkEntries - 1) / DlmChunkEntries;
    u32 chunk = _LX5AWDLMGet16(image, at + DlmContextLink);
    u32 length = 0;
    for (;;) {
      // A bit already set means that the chain loops or runs into another context's chain. The
      // range test must come first, because the chunk number indexes the bit map.
      if (chunk >= DlmChunkCapacity || (owned[chunk / 8] >> (chunk % 8)) & 1) return DlmFaultChain;
      owned[chunk / 8] |= (u8)(1u << (chunk % 8));
      ++length;
      ++chained;
      u32 next = _LX5AWDLMGet16(image, _LX5AWDLMChunkAt(table, chunk) + DlmChunkNext);
      // The end mark is tested before the length limit, so a chain of exactly DlmMaxChainChunks
      // passes and only a further link is a fault.
      if (next == DlmNone) break;
      if (length >= DlmMaxChainChunks) return DlmFaultChain;
      chunk = next;
    }
    // A chain may be longer than needed, but a shorter one would leave counted successors without
    // a place.
    if (length < needed) return DlmFaultChain;
  }
  u32 inUse = 0;
  for (u32 chunk = 0; chunk < DlmChunkCapacity; ++chunk) {
    if (_LX5AWDLMGet16(image, _LX5AWDLMChunkAt(table, chunk) + DlmChunkNext) != DlmFree) ++inUse;
  }
  // Three counts must agree: chunks not marked free, chunks reached through contexts, and the
  // stored counter. A chunk in use that no context reaches shows up here.
  if (inUse != chained || _LX5AWDLMChunksUsed(image, table) != chained) return DlmFaultChunkCount;
  return DlmFaultNone;
}

}  // namespace

// Reads at fixed header offsets, so the image must already be long enough; LX5AWDLMInit compares
// the size before calling.
bool _LX5AWDLMHeaderMatches(const u8 *image, u32 size) {
  return _LX5AWDLMGet8(image, DlmOffVersion) == DlmVersion &&
         _LX5AWDLMGet16(image, DlmOffMarker) == LX5InitMarker &&
         _LX5AWDLMGet32(image, DlmOffSize) == size &&
         _LX5AWDLMGet16(image, DlmOffWordCapacity) == DlmWordCapacity &&
         _LX5AWDLMGet16(image, DlmOffPoolCapacity) == DlmPoolUnits &&
         _LX5AWDLMGet16(image, DlmOffContextCapacity) == DlmContextCapacity &&
         _LX5AWDLMGet16(image, DlmOffChunkCapacity) == DlmChunkCapacity;
}

// The order matters, since each step reads the image by what the step before has checked. The
// first fault found is returned.
u32 _LX5AWDLMFindLinkFault(const u8 *image) {
  if (!_LX5AWDLMHeaderMatches(image, LX5AWDLMImageSize)) return DlmFaultHeader;
  if (!countersInRange(image)) return DlmFaultCounter;
  if (!categoryTextsInRange(image)) return DlmFaultCategory;
  for (u32 table = 0; table < 2; ++table) {
    u32 fault = tableFault(image, table);
    if (fault != DlmFaultNone) return fault;
  }
  return DlmFaultNone;
}

// Adds to the link check what holds only after the built-in category is in place and the words are
// repaired. LX5AWDLMInit therefore runs the link check before the repair and this one after it.
u32 _LX5AWDLMFindStoreFault(const u8 *image) {
  u32 fault = _LX5AWDLMFindLinkFault(image);
  if (fault != DlmFaultNone) return fault;
  if (_LX5AWDLMCategoryCount(image) == 0 ||
      _LX5AWDLMGet16(image, _LX5AWDLMCategoryAt(0) + DlmCategoryId) != 0) {
    return DlmFaultCategory;
  }
  u16 words = _LX5AWDLMWordCount(image);
  // The whole map is scanned and not just as many slots as there are words, because a slot number
  // need not match its record's position.
  for (u32 s = 0; s < DlmWordCapacity; ++s) {
    u16 position = _LX5AWDLMGet16(image, _LX5AWDLMSlotMapAt(s));
    if (position != DlmFree && _LX5AWDLMSlotPosition(image, s) != position) return DlmFaultSlotMap;
  }
  for (u32 p = 0; p < words; ++p) {
    if (_LX5AWDLMIsBrokenWord(image, p)) return DlmFaultWord;
  }
  return DlmFaultNone;
}
