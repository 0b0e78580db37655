// The user allograph database: its container calls, the check a block handed back by a host
// passes, and its entries as the recognizer reads them.
#include <string.h>

#include "hwr_core.h"

namespace {

const u8 *Block(const VarnekDynamicDatabase *db) { return (const u8 *)db; }

u32 EntryCount(const u8 *block) { return hdbU32(block, 4); }

const u8 *EntryAt(const u8 *block, u32 index) {
  return block + HwrAllographHeaderBytes + (size_t)HwrAllographEntryBytes * index;
}

bool AllocatorComplete(const VarnekAllocator *allocator) {
  return allocator->allocate != nullptr && allocator->allocateZeroed != nullptr &&
         allocator->release != nullptr;
}

// A coded shape as the coder writes it: a length byte, then strokes of a count byte and
// that many point codes filling it exactly, no component references (those name prototypes
// of a static database), and no more points than an input symbol holds.
bool AllographShapeFits(const u8 *shape) {
  const u32 length = shape[0];
  // The length byte counts itself: a shape of 6, 2, a, b, 1, c walks pos from 1 to 4 to 6 and
  // fits. A count that runs past the end leaves pos above length and fails the last test.
  if (length < 2) return false;
  u32 pos = 1, points = 0;
  while (pos < length) {
    const u8 count = shape[pos];
    if (count == 0 || count >= HdbFirstComponentCode) return false;
    pos += 1 + count;
    points += count;
  }
  return pos == length && points <= HwrMaxCodedPoints;
}

bool EntryFits(const u8 *entry) {
  const u16 character = hdbU16(entry, 0), style = hdbU16(entry, 2);
  // Read as signed, so a stored value above 0x7FFFFFFF turns negative and fails the tests in the
  // return.
  const i32 angle = (i32)hdbU32(entry, 8), userFlag = (i32)hdbU32(entry, 12);
  return character != 0 && (style == 0 || style == HwrRawStyle) && angle >= 0 && angle < 360 &&
         (userFlag == 0 || userFlag == 1) && AllographShapeFits(entry + HwrAllographShapeOffset);
}

const u8 *SessionDatabase(const VarnekRecognizerState *state) {
  return state->settings != nullptr ? (const u8 *)state->settings->dynamicDB : nullptr;
}

}  // namespace

bool dynamicDatabaseFits(const void *db, u32 size) {
  // The size test must precede the subtraction below, which would wrap on a shorter block.
  if (!isDynamicDatabase(db, size) || size < HwrAllographHeaderBytes) return false;
  const u8 *block = (const u8 *)db;
  const u32 count = EntryCount(block);
  // Dividing the room instead of multiplying the count keeps a huge count from overflowing the
  // test. Bytes left after the last entry are accepted.
  if (count > (size - HwrAllographHeaderBytes) / HwrAllographEntryBytes) return false;
  for (u32 i = 0; i < count; ++i) {
    if (!EntryFits(EntryAt(block, i))) return false;
  }
  return true;
}

int varnekCJKDynamicDatabaseIsValid(const VarnekDynamicDatabase *db) {
  if (db == nullptr) return VARNEK_ERR_NULL_ARGUMENT;
  // Only the marker is looked at, which says nothing of the entries; dynamicDatabaseFits checks
  // those.
  if (hdbU32(Block(db), 0) != HwrDynamicDbMarker) return VARNEK_ERR_BAD_STATIC_DB;
  return VARNEK_OK;
}

int varnekCJKGetDynamicDatabaseByteSize(const VarnekDynamicDatabase *db, i32 *size) {
  const int status = varnekCJKDynamicDatabaseIsValid(db);
  if (status != VARNEK_OK) return status;
  if (size == nullptr) return VARNEK_ERR_NULL_ARGUMENT;
  *size = (i32)dynamicDatabaseBytes(EntryCount(Block(db)));
  return VARNEK_OK;
}

int varnekCJKCreateDynamicDatabase(VarnekDynamicDatabase **out, const VarnekAllocator *allocator) {
  if (out == nullptr) return VARNEK_ERR_NULL_ARGUMENT;
  if (allocator == nullptr) return VARNEK_ERR_NO_ALLOCATOR;
  if (!AllocatorComplete(allocator)) return VARNEK_ERR_INCOMPLETE_CALLBACKS;
  // The pointer in out is read before it is written, so the caller must first set it to null or a
  // live database. A valid one is refused, since overwriting its pointer would lose the block.
  if (varnekCJKDynamicDatabaseIsValid(*out) == VARNEK_OK) return VARNEK_ERR_DYNAMIC_DB_VALID;
  u8 *block = (u8 *)allocator->allocateZeroed(1, HwrDynamicDbEmptyBytes, allocator->userData);
  if (block == nullptr) return VARNEK_ERR_ALLOCATION;
  // Clears the block whatever the host's allocateZeroed did, so the empty database starts from
  // known bytes.
  memset(block, 0, HwrDynamicDbEmptyBytes);
  storeU32(block, HwrDynamicDbMarker);
  storeU32(block + 4, 0);
  *out = (VarnekDynamicDatabase *)block;
  return VARNEK_OK;
}

int varnekCJKDestroyDynamicDatabase(VarnekDynamicDatabase **inOut, const VarnekAllocator *allocator) {
  if (allocator == nullptr) return VARNEK_ERR_NO_ALLOCATOR;
  if (!AllocatorComplete(allocator)) return VARNEK_ERR_INCOMPLETE_CALLBACKS;
  if (inOut == nullptr) return VARNEK_ERR_NULL_ARGUMENT;
  // A null database pointer ends here too, and a block without the marker is never passed to
  // release.
  const int status = varnekCJKDynamicDatabaseIsValid(*inOut);
  if (status != VARNEK_OK) return status;
  // The allocator must match the one that provided the block. Clearing the pointer afterwards
  // makes a second call fail with VARNEK_ERR_NULL_ARGUMENT.
  allocator->release(*inOut, allocator->userData);
  *inOut = nullptr;
  return VARNEK_OK;
}

int varnekCJKAddAllograph(VarnekDynamicDatabase **inOut, const VarnekInk *ink, const u16 *symbol,
                          u32 symbolLength, const VarnekCategorySelection *selection,
                          i32 reservedA, i32 reservedB, i32 styleOption, i32 reservedC,
                          const VarnekAllocator *allocator) {
  if (inOut == nullptr || *inOut == nullptr) return VARNEK_ERR_NULL_ARGUMENT;
  if (varnekCJKDynamicDatabaseIsValid(*inOut) != VARNEK_OK) return VARNEK_ERR_BAD_STATIC_DB;
  if (symbol == nullptr) return VARNEK_ERR_NO_SYMBOL_TEXT;
  if (selection == nullptr) return VARNEK_ERR_NULL_ARGUMENT;
  if (ink == nullptr) return VARNEK_ERR_NO_POINTS_ARRAY;
  if (symbolLength == 0) return VARNEK_ERR_POINT_COUNT_ZERO;
  // The length is given, not found by a terminator, so a zero unit inside it is refused.
  for (u32 i = 0; i < symbolLength; ++i) {
    if (symbol[i] == 0) return VARNEK_ERR_SYMBOL_TOO_LONG;
  }
  if (allocator == nullptr) return VARNEK_ERR_NO_ALLOCATOR;
  if (!AllocatorComplete(allocator)) return VARNEK_ERR_INCOMPLETE_CALLBACKS;
  // The sample as written, then turned upside down, so that it is found either way up.
  int status = addAllographCore(inOut, ink, symbol, symbolLength, selection, reservedA, reservedB,
                                styleOption, reservedC, allocator, 0);
  // The upside-down sample is added only when the first call succeeded; if the second fails, its
  // status is returned and nothing here undoes the first.
  if (status != VARNEK_OK) return status;
  return addAllographCore(inOut, ink, symbol, symbolLength, selection, reservedA, reservedB,
                          styleOption, reservedC, allocator, 180);
}

u32 allographCount(const VarnekRecognizerState *state) {
  // Missing settings or a missing database count as zero entries, so a loop up to this count stays
  // within what readAllographEntry accepts.
  const u8 *block = SessionDatabase(state);
  return block != nullptr ? EntryCount(block) : 0;
}

bool readAllographEntry(const VarnekRecognizerState *state, u32 index, VarnekAllographEntry *out) {
  const u8 *block = SessionDatabase(state);
  if (block == nullptr || index >= EntryCount(block)) return false;
  const u8 *entry = EntryAt(block, index);
  out->character = hdbU16(entry, 0);
  out->styleFlags = hdbU16(entry, 2);
  out->categoryMask = hdbU32(entry, 4);
  out->writingAngle = (i32)hdbU32(entry, 8);
  out->userFlag = (i32)hdbU32(entry, 12);
  // The shape is not copied: it points into the block and holds only as long as the block stays in
  // place.
  out->shape = entry + HwrAllographShapeOffset;
  return true;
}
