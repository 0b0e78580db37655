// Coded shapes: the reader that walks a shape stroke by stroke through its component
// references, the squared grid distance of point codes, shape measures and prototype loading.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "hwr_core.h"

namespace {

// Entry v of the table: the squared distance of a code difference read as dy rows and dx
// columns, dy rounded to the nearest row with halves towards zero, capped at 255.
constexpr u8 GridDistance(i32 index) {
  const i32 v = index < 256 ? index : index - 512;
  i32 dy = v / 16;
  const i32 rest = v % 16;
  if (rest > 8) ++dy;
  if (rest < -8) --dy;
  const i32 dx = v - 16 * dy;
  const i32 squared = dx * dx + dy * dy;
  return (u8)(squared > 255 ? 255 : squared);
}

constexpr HwrGridDistanceTable MakeGridDistanceTable() {
  HwrGridDistanceTable table = {};
  for (i32 i = 0; i < 512; ++i) table.entries[i] = GridDistance(i);
  return table;
}

// Moves the reader onto a stroke: past the ends of components and of empty alternatives,
// into components met on the way. The reader's checks make every reference land inside the
// image, and components hold no references.
void Settle(VarnekShapeReader *reader, const VarnekBoundDatabase *db) {
  while (reader->stroke != nullptr) {
    if (reader->stroke >= reader->end) {
      if (reader->resume == nullptr) {
        reader->stroke = nullptr;
        return;
      }
      reader->stroke = reader->resume;
      reader->end = reader->parentEnd;
      reader->resume = nullptr;
      continue;
    }
    if (*reader->stroke < HdbFirstComponentCode || reader->resume != nullptr) return;
    const u8 *after;
    const u8 *record = componentRecord(reader->stroke, db, &after);
    reader->resume = after;
    reader->parentEnd = reader->end;
    if (record != nullptr) {
      reader->stroke = record + 1;
      reader->end = record + record[0];
    } else {
      reader->stroke = after;  // an empty component: the parent goes on
      reader->resume = nullptr;
    }
  }
}

// The sums of the low nibbles and of the bytes from begin to end. Sixteen bytes at a time
// when the shape from its first byte holds sixteen or more: the last sixteen read end at
// end, those already summed masked off, so nothing outside the shape is read.
void SumBytes(const u8 *shape, const u8 *begin, const u8 *end, u32 *lows, u32 *all) {
#if defined(__SSE2__)
  if (end - shape >= 16) {
    static const u8 kTail[32] = {0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                                 0,    0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const __m128i zero = _mm_setzero_si128(), nibble = _mm_set1_epi8(15);
    __m128i low = zero, whole = zero;
    const u8 *b = begin;
    for (; end - b >= 16; b += 16) {
      const __m128i v = _mm_loadu_si128((const __m128i *)b);
      low = _mm_add_epi64(low, _mm_sad_epu8(_mm_and_si128(v, nibble), zero));
      whole = _mm_add_epi64(whole, _mm_sad_epu8(v, zero));
    }
    if (b < end) {
      const __m128i v = _mm_and_si128(_mm_loadu_si128((const __m128i *)(end - 16)),
                                      _mm_loadu_si128((const __m128i *)(kTail + (end - b))));
      low = _mm_add_epi64(low, _mm_sad_epu8(_mm_and_si128(v, nibble), zero));
      whole = _mm_add_epi64(whole, _mm_sad_epu8(v, zero));
    }
    *lows = (u32)_mm_cvtsi128_si32(low) + (u32)_mm_cvtsi128_si32(_mm_srli_si128(low, 8));
    *all = (u32)_mm_cvtsi128_si32(whole) + (u32)_mm_cvtsi128_si32(_mm_srli_si128(whole, 8));
    return;
  }
#endif
  (void)shape;
  u32 l = 0, a = 0;
  for (const u8 *b = begin; b < end; ++b) {
    l += *b & 15u;
    a += *b;
  }
  *lows = l;
  *all = a;
}

}  // namespace

const u8 *componentRecord(const u8 *reference, const VarnekBoundDatabase *db, const u8 **after) {
  const u8 count = reference[0];
  int64_t index = count - HdbFirstComponentCode;
  *after = reference + 1;
  if (db != nullptr && count >= db->firstTwoByteIndex) {
    const int64_t firstTwoByte = db->firstTwoByteIndex;
    index = (count - firstTwoByte) * 256 + reference[1] + firstTwoByte - HdbFirstComponentCode;
    *after = reference + 2;
  }
  if (db == nullptr || index < 0 || index >= (int64_t)db->componentCount) return nullptr;
  const u32 record = hdbU32(db->image, db->sections[HdbComponents] + 4 * ((u32)index + 1));
  return record != 0 ? db->image + record : nullptr;
}

extern const HwrGridDistanceTable kGridDistance = MakeGridDistanceTable();
static_assert(MakeGridDistanceTable().entries[9] == 50 && MakeGridDistanceTable().entries[15] == 2 &&
                  MakeGridDistanceTable().entries[8] == 64 && MakeGridDistanceTable().entries[16] == 1,
              "the grid distance table reads differences as rows and columns");

void startShapeReader(const u8 *shape, VarnekShapeReader *reader, const VarnekBoundDatabase *db) {
  reader->resume = nullptr;
  reader->parentEnd = nullptr;
  if (shape == nullptr) {
    reader->stroke = nullptr;
    reader->end = nullptr;
    return;
  }
  reader->stroke = shape + 1;
  reader->end = shape + shape[0];
  Settle(reader, db);
}

void advanceShapeStroke(VarnekShapeReader *reader, const VarnekBoundDatabase *db) {
  if (reader->stroke == nullptr) return;
  reader->stroke += 1 + *reader->stroke;
  Settle(reader, db);
}

void beginShapeStrokeReader(VarnekShapeReader *reader, const u8 *shape,
                            const VarnekBoundDatabase *db, i32 *count, u8 *firstCode) {
  beginShapeReader(shape, reader, db);
  *count = reader->stroke != nullptr ? reader->stroke[0] : 0;
  *firstCode = *count > 0 ? reader->stroke[1] : 0;
}

void measureShape(VarnekShapeRecord *shape, const VarnekBoundDatabase *db) {
  shape->strokeCount = 0;
  shape->pointCount = 0;
  shape->sumX = 0;
  shape->sumY = 0;
  shape->layoutTag = 0;
  if (shape->shape == nullptr) return;
  // Most shapes hold plain strokes alone: their count bytes walked first, then every byte
  // summed in one run, less the count bytes' share; the points are the bytes that are not
  // count bytes.
  i32 strokes = 0, countLows = 0;
  const u8 *begin = shape->shape + 1, *end = shape->shape + shape->shape[0];
  const u8 *at = begin;
  for (; at < end && *at < HdbFirstComponentCode; at += 1 + *at) {
    ++strokes;
    countLows += *at & 15;
  }
  if (at == end) {
    u32 lows, all;
    SumBytes(shape->shape, begin, end, &lows, &all);
    const i32 points = (i32)(end - begin) - strokes;
    const i32 sumX = (i32)lows - countLows;
    shape->strokeCount = strokes;
    shape->pointCount = points;
    shape->sumX = sumX;
    shape->sumY = ((i32)all - points - sumX) / 16;
    return;
  }
  VarnekShapeReader reader;
  for (beginShapeReader(shape->shape, &reader, db); reader.stroke != nullptr;
       nextShapeStroke(&reader, db)) {
    const i32 count = reader.stroke[0];
    shape->strokeCount++;
    shape->pointCount += count;
    for (i32 i = 1; i <= count; ++i) {
      shape->sumX += pointCodeX(reader.stroke[i]);
      shape->sumY += pointCodeY(reader.stroke[i]);
    }
  }
}

i32 shapeStrokeCount(const u8 *shape, const VarnekBoundDatabase *db) {
  if (shape == nullptr) return 0;
  i32 strokes = 0;
  const u8 *at = shape + 1, *end = shape + shape[0];
  for (; at < end && *at < HdbFirstComponentCode; at += 1 + *at) ++strokes;
  if (at >= end) return strokes;
  VarnekShapeReader reader;
  strokes = 0;
  for (beginShapeReader(shape, &reader, db); reader.stroke != nullptr; nextShapeStroke(&reader, db)) ++strokes;
  return strokes;
}

const u8 *prototypeShape(const VarnekBoundDatabase *db, u32 index) {
  const u32 at = hdbU32(db->image, db->sections[HdbCharacters] + 4 * (index + 1));
  return at != 0 ? db->image + at : nullptr;
}

void loadPrototypeShape(const VarnekRecognizerState *state, VarnekShapeRecord *record, u32 index) {
  record->shape = prototypeShape(&state->db, index);
  measureShape(record, &state->db);
}

void loadPrototypeAttributes(const VarnekRecognizerState *state, VarnekShapeRecord *record, u32 index) {
  const VarnekBoundDatabase *db = &state->db;
  const u8 *image = db->image;
  record->character = hdbPrototypeUnit(db, index);
  record->prototypeIndex = index;
  record->rotation = 0;
  if (db->sections[HdbRotation] != 0 && index >= db->rotationIndexStart)
    record->rotation = image[db->sections[HdbRotation] + index - db->rotationIndexStart] * 360 / 255;
  record->derotationMean = 0;
  if (db->sections[HdbDerotationMean] != 0)
    record->derotationMean = image[db->sections[HdbDerotationMean] + index] * 360 / 255;
  record->boxClass = hdbPrototypeBoxClass(db, index);
  record->styleFlags = hdbPrototypeAttribute(db, index);
}

void loadPrototypeCharacter(const VarnekRecognizerState *state, VarnekShapeRecord *record, u32 index) {
  record->character = hdbPrototypeUnit(&state->db, index);
  record->prototypeIndex = index;
  record->rotation = 0;
  record->derotationMean = 0;
}

void loadPrototype(const VarnekRecognizerState *state, VarnekShapeRecord *record, u32 index) {
  loadPrototypeShape(state, record, index);
  loadPrototypeAttributes(state, record, index);
}
