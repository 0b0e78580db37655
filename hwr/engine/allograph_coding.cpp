// Allograph coding: one written sample coded the way the recognizer codes its input and
// appended to the user allograph database as a new block.
#include <string.h>

#include "hwr_core.h"

namespace {

// The coding work area: an arc work area with its own candidate buffer.
struct CodingArea {
  VarnekArcWorkArea work;
  VarnekCandidateBuffer buffer;
};

// Copies the sample into the work area's page as arcs of one symbol; 34 when the page
// cannot hold it, 20 for an arc without points.
int LoadSample(VarnekArcWorkArea *work, const VarnekInk *ink) {
  if (ink->arcCount <= 0 || ink->arcs == nullptr) return VARNEK_ERR_POINT_COUNT_ZERO;
  if (ink->arcCount > HwrMaxPageArcs) return VARNEK_ERR_PAGE_FULL;
  u32 next = 0;
  for (i32 a = 0; a < ink->arcCount; ++a) {
    const VarnekInkArc &arc = ink->arcs[a];
    if (arc.pointCount <= 0 || arc.points == nullptr) return VARNEK_ERR_POINT_COUNT_ZERO;
    if ((u32)arc.pointCount > HwrMaxPagePoints - next) return VARNEK_ERR_PAGE_FULL;
    memcpy(&work->points[next], arc.points, (size_t)arc.pointCount * sizeof(VarnekPoint));
    work->arcs[a].pointCount = arc.pointCount;
    work->arcs[a].firstPoint = next;
    next += (u32)arc.pointCount;
  }
  work->pagePoints = (i32)next;
  work->committedArcs = work->startedArcs = ink->arcCount;
  work->symbols[0].arcCount = ink->arcCount;
  work->symbols[0].firstArc = 0;
  return VARNEK_OK;
}

void StoreEntry(u8 *block, u32 index, u16 character, const VarnekShapeRecord *shape, u32 mask,
                i32 angle, i32 userFlag) {
  u8 *entry = block + HwrAllographHeaderBytes + (size_t)HwrAllographEntryBytes * index;
  storeU16(entry, character);
  storeU16(entry + 2, shape->styleFlags & HwrRawStyle);
  storeU32(entry + 4, mask);
  storeU32(entry + 8, (u32)angle);
  storeU32(entry + 12, (u32)userFlag);
  memcpy(entry + HwrAllographShapeOffset, shape->shape, shape->shape[0]);
}

// A zeroed block of count entries' size with the first bytes of old in it; null when the
// allocator has none.
u8 *GrownBlock(const u8 *old, size_t oldBytes, u32 count, const VarnekAllocator *allocator) {
  const size_t bytes = dynamicDatabaseBytes(count);
  u8 *block = (u8 *)allocator->allocateZeroed(1, bytes, allocator->userData);
  if (block == nullptr) return nullptr;
  // The allocator need not clear it; the spare entry is never read.
  memcpy(block, old, oldBytes);
  memset(block + oldBytes, 0, bytes - oldBytes);
  return block;
}

}  // namespace

int addAllographCore(VarnekDynamicDatabase **db, const VarnekInk *ink, const u16 *text,
                     u32 textLength, const VarnekCategorySelection *selection, i32 reservedA,
                     i32 reservedB, i32 styleOption, i32 reservedC,
                     const VarnekAllocator *allocator, i32 angle) {
  if (reservedA != 0 || reservedB != 0 || reservedC != 0 || (styleOption != 0 && styleOption != 1))
    return VARNEK_ERR_ARGUMENT_UNSUPPORTED;
  u32 categoryMask = 0, languageMask = 0;
  int status = buildSessionMasks(selection, &categoryMask, &languageMask);
  if (status != VARNEK_OK) return status;
  const u32 mask = categoryMask & languageMask;
  if (mask == 0) return VARNEK_ERR_NO_CATEGORIES;
  if (textLength == 0 || text[0] == 0) return VARNEK_ERR_POINT_COUNT_ZERO;
  if (textLength > 1) return VARNEK_ERR_TOO_LONG_ALLOGRAPH;

  const u8 *old = (const u8 *)*db;
  const u32 count = hdbU32(old, 4);
  const size_t oldBytes = dynamicDatabaseBytes(count);
  u8 *block = GrownBlock(old, oldBytes, count + 1, allocator);
  if (block == nullptr) return VARNEK_ERR_ALLOCATION;
  CodingArea *area = (CodingArea *)allocator->allocate(sizeof(CodingArea), allocator->userData);
  if (area == nullptr) {
    allocator->release(block, allocator->userData);
    return VARNEK_ERR_ALLOCATION;
  }
  VarnekArcWorkArea *work = &area->work;
  setUpCodingArea(work, &area->buffer);
  work->shape->arcs = nullptr;
  auto fail = [&](int failure) {
    allocator->release(area, allocator->userData);
    allocator->release(block, allocator->userData);
    return failure;
  };
  status = LoadSample(work, ink);
  if (status != VARNEK_OK) return fail(status);
  i32 writingAngle = 0;
  if (angle > 0) {
    writingAngle = estimateWritingAngle(work->points, work->arcs, ink->arcCount,
                                        work->angleHistogram, nullptr);
    work->rotationRemoval = angle;
  }

  const i32 kind = symbolKindFor(mask, ink->arcCount);
  work->symbolKind[0] = kind;
  VarnekShapeRecord *shape = work->shape;
  status = codeSymbolArcs(shape, ink->arcCount, work->arcs, kind, work);
  if (status != VARNEK_OK) return fail(status);
  StoreEntry(block, count, text[0], shape, mask, writingAngle, styleOption);
  u32 added = 1;

  // A short CJK sample coded simplified is kept point by point as well, since the
  // recognizer may code the same writing either way.
  if (kind == HwrKindFewArcsCjk && shape->pointCount <= 12 && (shape->styleFlags & HwrRawStyle) == 0) {
    u8 *larger = GrownBlock(block, dynamicDatabaseBytes(count + 1), count + 2, allocator);
    if (larger == nullptr) return fail(VARNEK_ERR_ALLOCATION);
    allocator->release(block, allocator->userData);
    block = larger;
    status = codeSymbolArcs(shape, ink->arcCount, work->arcs, HwrKindFewArcs, work);
    if (status != VARNEK_OK) return fail(status);
    StoreEntry(block, count + 1, text[0], shape, mask, writingAngle, styleOption);
    added = 2;
  }
  storeU32(block + 4, count + added);
  allocator->release(area, allocator->userData);
  allocator->release(*db, allocator->userData);
  *db = (VarnekDynamicDatabase *)block;
  return VARNEK_OK;
}
