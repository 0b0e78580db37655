// Writing learned data as interchange text from an image of any of the three layouts: the
// layouts, their header test, the size estimate and the writer, which agree on every count.
#include "core/lx5_base.h"
#include "core/lx5_byte_io.h"
#include "userdata/dlm_text.h"

namespace {

// Serialises an image of learned data into one run of bytes, for layout versions 1 to 3. A caller
// looks up a layout by its version byte, tests the image header against it, sizes a buffer from
// the estimate and then runs the writer, which puts out categories, words, context tables and
// scanned-text hashes in that order. Estimate and writer both read the image through ImageView,
// whose bounded counts keep the two in step and keep damaged values from leading outside the
// image. Each write function takes the current position and returns the one after its bytes.
const DlmLayout kLayouts[] = {
    // Version 1: no categories, 15-byte word records, no ring.
    {1, 1121032, 7, 9, 11, 13, 15, 19, 904030, 1002030, 1002032, 15, 4, 6, 0, 10, 12, 13, 14,
     1107032, 0, 0, 0},
    // Version 2: the current layout without the scanned-text ring.
    {2, DlmOffRing, DlmOffWordCapacity, DlmOffPoolCapacity, DlmOffContextCapacity,
     DlmOffChunkCapacity, DlmOffChangeCounter, DlmOffTables, DlmOffPool, DlmOffWordCount,
     DlmOffWords, DlmWordBytes, DlmWordPoolOffset, DlmWordFrequency, DlmWordCategory,
     DlmWordLanguage, DlmWordLength, DlmWordClass, DlmWordCapital, DlmOffSlotMap,
     DlmOffCategoryCount, DlmOffCategories, 0},
    {3, LX5AWDLMImageSize, DlmOffWordCapacity, DlmOffPoolCapacity, DlmOffContextCapacity,
     DlmOffChunkCapacity, DlmOffChangeCounter, DlmOffTables, DlmOffPool, DlmOffWordCount,
     DlmOffWords, DlmWordBytes, DlmWordPoolOffset, DlmWordFrequency, DlmWordCategory,
     DlmWordLanguage, DlmWordLength, DlmWordClass, DlmWordCapital, DlmOffSlotMap,
     DlmOffCategoryCount, DlmOffCategories, DlmOffRing},
};

const u32 kKiB = 1024;

u32 bounded(u32 value, u32 most) { return value < most ? value : most; }

// The parts of an image as far as it holds them.
struct ImageView {
  // Both members are borrowed. The image must span the layout's whole imageSize, since the getters
  // below bound counts by capacities and never see a buffer length.
  const u8 *image;
  const DlmLayout &layout;

  u32 categoryCount() const {
    // Version 1 has offset 0 here; without this test the first header bytes would be read as a
    // count.
    if (layout.categoryCount == 0) return 0;
    return bounded(_LX5AWDLMGet16(image, layout.categoryCount), DlmCategoryCapacity);
  }
  u32 categoryAt(u32 index) const { return layout.categories + DlmCategoryBytes * index; }
  u32 nameLength(u32 index) const {
    // The stored byte can go up to 255, so it is cut to the room of the name field before a loop
    // runs over it.
    return bounded(_LX5AWDLMGet8(image, categoryAt(index) + DlmCategoryNameLength),
                   DlmMaxCategoryName);
  }
  u32 descriptionLength(u32 index) const {
    return bounded(_LX5AWDLMGet8(image, categoryAt(index) + DlmCategoryDescriptionLength),
                   DlmMaxCategoryDescription);
  }

  u32 wordCount() const {
    return bounded(_LX5AWDLMGet16(image, layout.wordCount), DlmWordCapacity);
  }
  // In version 1 position 2 starts at 1002032 + 15 * 2 = 1002062.
  u32 wordAt(u32 position) const { return layout.words + layout.wordBytes * position; }
  u32 wordLength(u32 position) const {
    return bounded(_LX5AWDLMGet8(image, wordAt(position) + layout.wordLength), DlmMaxWordLength);
  }
  // A unit outside the pool reads as 0.
  u16 wordUnit(u32 position, u32 i) const {
    // The sum is made in 32 bits, so a high pool offset plus i cannot wrap to a low unit and pass
    // the range test.
    u32 unit = _LX5AWDLMGet16(image, wordAt(position) + layout.wordPoolOffset) + i;
    return unit < DlmPoolUnits ? _LX5AWDLMGet16(image, layout.pool + 2 * unit) : 0;
  }

  u32 tableAt(u32 table) const { return layout.tables + DlmTableBytes * table; }
  u32 contextCount(u32 table) const {
    return bounded(_LX5AWDLMGet16(image, tableAt(table) + DlmTableContextCount),
                   DlmContextCapacity);
  }
  u32 contextAt(u32 table, u32 index) const {
    return tableAt(table) + DlmTableContexts + DlmContextBytes * index;
  }
  // The successors a context's count byte promises (an in-place one counts as one).
  u32 promisedSuccessors(u32 table, u32 index) const {
    // A stored count of 0 means that the context itself holds its one successor, without a chunk.
    u32 count = _LX5AWDLMGet8(image, contextAt(table, index) + DlmContextCount);
    return count == 0 ? 1 : bounded(count, DlmMaxSuccessors);
  }
  // The word index of a successor's slot; out of range gives an index no word has.
  u16 wordIndexOf(u16 slot) const {
    // The text names a successor by word position, not by slot: words are written in position
    // order and their slots are not written at all.
    return slot < DlmWordCapacity ? _LX5AWDLMGet16(image, layout.slotMap + 2 * slot) : (u16)DlmNone;
  }

  u32 hashCount() const {
    if (layout.ring == 0) return 0;
    return bounded(_LX5AWDLMGet16(image, layout.ring + DlmRingCount), DlmRingCapacity);
  }
};

u32 writeCategories(const ImageView &view, u8 *out, u32 pos) {
  const u8 *image = view.image;
  u32 count = view.categoryCount();
  // The bounded count is written, not the stored one, so the number always equals the entries that
  // follow. The two text lengths below are handled the same way.
  pos = _LX5_WriteU16(out, pos, (u16)count);
  for (u32 i = 0; i < count; ++i) {
    u32 at = view.categoryAt(i);
    pos = _LX5_WriteU16(out, pos, _LX5AWDLMGet16(image, at + DlmCategoryId));
    pos = _LX5_WriteFloat(out, pos, _LX5AWDLMGetFloat(image, at + DlmCategoryWeight));
    pos = _LX5_WriteU32(out, pos, _LX5AWDLMGet32(image, at + DlmCategoryValue));
    pos = _LX5_WriteFloat(out, pos, _LX5AWDLMGetFloat(image, at + DlmCategorySecondWeight));
    pos = _LX5_WriteU32(out, pos, _LX5AWDLMGet32(image, at + DlmCategorySecondValue));
    pos = _LX5_WriteU8(out, pos, _LX5AWDLMGet8(image, at + DlmCategoryState));
    u32 nameLength = view.nameLength(i);
    pos = _LX5_WriteU8(out, pos, (u8)nameLength);
    for (u32 k = 0; k < nameLength; ++k) {
      pos = _LX5_WriteU16(out, pos, _LX5AWDLMGet16(image, at + DlmCategoryName + 2 * k));
    }
    u32 descriptionLength = view.descriptionLength(i);
    pos = _LX5_WriteU8(out, pos, (u8)descriptionLength);
    for (u32 k = 0; k < descriptionLength; ++k) {
      pos = _LX5_WriteU16(out, pos, _LX5AWDLMGet16(image, at + DlmCategoryDescription + 2 * k));
    }
  }
  return pos;
}

u32 writeWords(const ImageView &view, u8 *out, u32 pos) {
  const u8 *image = view.image;
  const DlmLayout &layout = view.layout;
  u32 count = view.wordCount();
  pos = _LX5_WriteU16(out, pos, (u16)count);
  for (u32 p = 0; p < count; ++p) {
    u32 at = view.wordAt(p);
    pos = _LX5_WriteU16(out, pos, _LX5AWDLMGet16(image, at + layout.wordFrequency));
    // Words of a version 1 text have no category field, so a reader has to go by the leading
    // version byte to find the next field.
    if (layout.categoryCount != 0) {
      pos = _LX5_WriteU16(out, pos, _LX5AWDLMGet16(image, at + layout.wordCategory));
    }
    pos = _LX5_WriteU16(out, pos, _LX5AWDLMGet16(image, at + layout.wordLanguage));
    u32 length = view.wordLength(p);
    pos = _LX5_WriteU8(out, pos, (u8)length);
    pos = _LX5_WriteU8(out, pos, _LX5AWDLMGet8(image, at + layout.wordClass));
    pos = _LX5_WriteU8(out, pos, _LX5AWDLMGet8(image, at + layout.wordCapital));
    // The units are copied out of the pool, so the text carries no pool offsets. A unit outside
    // the pool becomes 0 and the written length still holds.
    for (u32 i = 0; i < length; ++i) pos = _LX5_WriteU16(out, pos, view.wordUnit(p, i));
  }
  return pos;
}

// A context's successors in chain order; a chain that leaves the chunks ends early, and the
// count written is the number of successors written.
u32 writeContext(const ImageView &view, u32 table, u32 index, u8 *out, u32 pos) {
  const u8 *image = view.image;
  u32 at = view.contextAt(table, index);
  pos = _LX5_WriteU32(out, pos, _LX5AWDLMGet32(image, at + DlmContextKey));
  // The link is the successor's slot when the count byte is 0, otherwise the index of the first
  // chunk.
  u16 link = _LX5AWDLMGet16(image, at + DlmContextLink);
  if (_LX5AWDLMGet8(image, at + DlmContextCount) == 0) {
    pos = _LX5_WriteU8(out, pos, 1);
    pos = _LX5_WriteU16(out, pos, view.wordIndexOf(link));
    // An in-place successor has no stored count of its own and is written with a count of 1.
    return _LX5_WriteU16(out, pos, 1);
  }
  u32 countAt = pos;
  // A placeholder, since the number of successors is known only after the chain has been followed.
  pos = _LX5_WriteU8(out, pos, 0);
  u32 promised = view.promisedSuccessors(table, index);
  u32 chunk = link;
  u32 written = 0;
  for (; written < promised; ++written) {
    // True at the first entry of every chunk after the first. The chunk index used here passed the
    // range test in an earlier round, so its next link is read from inside the table.
    if (written > 0 && written % DlmChunkEntries == 0) {
      chunk = _LX5AWDLMGet16(image, view.tableAt(table) + DlmTableChunks +
                                        DlmChunkBytes * chunk + DlmChunkNext);
    }
    // This test has to stand between the link step and the entry read. A chain that loops back on
    // itself still ends, because the promised count limits the rounds.
    if (chunk >= DlmChunkCapacity) break;
    u32 entry = view.tableAt(table) + DlmTableChunks + DlmChunkBytes * chunk +
                DlmChunkEntryBytes * (written % DlmChunkEntries);
    pos = _LX5_WriteU16(out, pos, view.wordIndexOf(_LX5AWDLMGet16(image, entry)));
    pos = _LX5_WriteU16(out, pos, _LX5AWDLMGet16(image, entry + 2));
  }
  // When the very first link is out of range this is 0, and the context is written as its key and
  // an empty list.
  out[countAt] = (u8)written;
  return pos;
}

u32 writeTables(const ImageView &view, u8 *out, u32 pos) {
  pos = _LX5_WriteU8(out, pos, 2);
  for (u32 table = 0; table < 2; ++table) {
    u32 count = view.contextCount(table);
    pos = _LX5_WriteU16(out, pos, (u16)count);
    for (u32 i = 0; i < count; ++i) pos = writeContext(view, table, i, out, pos);
  }
  return pos;
}

u32 writeTextHashes(const ImageView &view, u8 *out, u32 pos) {
  u32 count = view.hashCount();
  pos = _LX5_WriteU16(out, pos, (u16)count);
  // The hashes follow in storage order, not by age; this position tells which of them the ring
  // overwrites next.
  pos = _LX5_WriteU16(out, pos, _LX5AWDLMGet16(view.image, view.layout.ring + DlmRingNext));
  for (u32 i = 0; i < count; ++i) {
    pos = _LX5_WriteU32(out, pos,
                        _LX5AWDLMGet32(view.image, view.layout.ring + DlmRingHashes + 4 * i));
  }
  return pos;
}

}  // namespace

// The result points into the static table, so it stays valid and is not to be freed.
const DlmLayout *_LX5AWDLMLayoutOf(u8 version) {
  for (const DlmLayout &layout : kLayouts) {
    if (layout.version == version) return &layout;
  }
  return nullptr;
}

// Version, marker and size stand at the same offsets in all three layouts. The capacities must
// equal the constants because the bounds in ImageView use those constants and not the numbers in
// the image. Only header bytes are read, and the caller has to make sure they exist.
bool _LX5AWDLMLayoutHeaderMatches(const u8 *image, const DlmLayout &layout) {
  return _LX5AWDLMGet8(image, DlmOffVersion) == layout.version &&
         _LX5AWDLMGet16(image, DlmOffMarker) == LX5InitMarker &&
         _LX5AWDLMGet32(image, DlmOffSize) == layout.imageSize &&
         _LX5AWDLMGet16(image, layout.wordCapacity) == DlmWordCapacity &&
         _LX5AWDLMGet16(image, layout.poolCapacity) == DlmPoolUnits &&
         _LX5AWDLMGet16(image, layout.contextCapacity) == DlmContextCapacity &&
         _LX5AWDLMGet16(image, layout.chunkCapacity) == DlmChunkCapacity;
}

// The result is an upper bound: a chain that breaks off early makes the text shorter than its
// promised successors, never longer.
u32 _LX5AWDLMTextEstimate(const u8 *image, const DlmLayout &layout) {
  ImageView view = {image, layout};
  // Version, counter and the first count; the trailing hash.
  u32 sum = 7 + 4;
  bool hasCategories = layout.categoryCount != 0;
  if (hasCategories) {
    // Two bytes above each entry's size, so that the estimate never falls short.
    for (u32 i = 0; i < view.categoryCount(); ++i) {
      sum += 25 + 2 * (view.nameLength(i) + view.descriptionLength(i));
    }
    sum += 2;  // the word count
  }
  for (u32 p = 0; p < view.wordCount(); ++p) {
    // A word of five units takes 9 + 10 = 19 bytes, or 17 in version 1, where the category is left
    // out.
    sum += (hasCategories ? 9 : 7) + 2 * view.wordLength(p);
  }
  // The byte that holds the number of tables.
  sum += 1;
  for (u32 table = 0; table < 2; ++table) {
    sum += 2;
    for (u32 i = 0; i < view.contextCount(table); ++i) {
      // Key and count take five bytes and each successor two for the word index and two for its
      // count, so three successors make 5 + 12 = 17. The in-place form also fits, as 5 + 4.
      sum += 5 + 4 * view.promisedSuccessors(table, i);
    }
  }
  // The hash count and the next position come before the hashes.
  if (layout.ring != 0) sum += 4 + 4 * view.hashCount();
  return sum;
}

u32 _LX5AWDLMTextBufferSize(u32 estimate) {
  // An estimate of 1024 gives 2048 and one of 1025 gives 3072, so at least one whole KiB stays
  // spare.
  return ((estimate + kKiB - 1) / kKiB + 1) * kKiB;
}

// No write is checked against the size of out, so the estimate must come from the same unchanged
// image and layout.
u32 _LX5AWDLMWriteText(const u8 *image, const DlmLayout &layout, u8 *out) {
  ImageView view = {image, layout};
  u32 pos = _LX5_WriteU8(out, 0, layout.version);
  pos = _LX5_WriteU32(out, pos, _LX5AWDLMGet32(image, layout.counter));
  if (layout.categoryCount != 0) pos = writeCategories(view, out, pos);
  pos = writeWords(view, out, pos);
  pos = writeTables(view, out, pos);
  if (layout.ring != 0) pos = writeTextHashes(view, out, pos);
  // The hash covers all bytes before it, the version byte included, so nothing may be written
  // after it or changed later.
  return _LX5_WriteU32(out, pos, _LX5_Hash(out, pos));
}
