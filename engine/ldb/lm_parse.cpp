// Reading the language-model modules at activation: the LM module's class model, the ALM
// module's header, order sections and block descriptors, and its embedded class model.
#include "aw/aw_internal.h"

namespace {

const u32 kLMHeaderBytes = 23;       // LM module fields up to the class-model offset u
const u32 kAlmHeaderBytes = 60;      // ALM header up to the first order section
const u32 kSectionBytes = 21;        // order section before its block descriptors
const u32 kDescriptorBytes = 874;    // one block descriptor
const u32 kEmbeddedClassBytes = 31;  // the class model behind the last section
const u32 kDecimalBytes = 5;
const u8 kLMKindStandalone = 1;
const u8 kLMKindEmbedded = 2;

// A model's parameters and tables must lie inside the image: a damaged module is refused
// here, so that the lookups can read without checks of their own.
bool fits(const LX5AWHandle *handle, uint64_t offset, uint64_t bytes) {
  return offset <= handle->dwLdbSize && bytes <= handle->dwLdbSize - offset;
}

uint64_t packedBytes(uint64_t count, u32 width) { return (count * width + 7) / 8; }

// (256 / 2^w)^2 kept as an unsigned 16-bit integer: widths above 8 bits (and 0) give 0.
u32 valueScale(u8 width) {
  if (width == 0 || width > 8) return 0;
  u32 side = 256u >> width;
  return (u16)(side * side);
}

bool supportedClassWidth(u16 width) { return width == 4 || width == 8 || width == 16; }

// The class table, and the word values and transitions when their widths are readable,
// lie inside the image.
LX5STATUS checkClassTables(LX5AWHandle *handle) {
  const LdbLM &lm = handle->pState->ldb.lm;
  uint64_t at = lm.dwClassTableOffset;
  uint64_t v = lm.dwVocabularySize;
  uint64_t classBytes = lm.wClassCount == 256 ? v : lm.wClassCount == 512 ? 2 * v : 0;
  if (!fits(handle, at, classBytes)) return LX5_ERR_CORRUPT;
  if (lm.fDivisor == 0.0f) return LX5_ERR_DB_KIND;  // E(x) divides by it
  if (!supportedClassWidth(lm.wWordValueWidth)) return LX5_OK;
  at += classBytes;
  uint64_t wordBytes = packedBytes(v, lm.wWordValueWidth);
  if (!fits(handle, at, wordBytes)) return LX5_ERR_CORRUPT;
  if (!supportedClassWidth(lm.wTransitionWidth)) return LX5_OK;
  uint64_t classes = lm.wClassCount;
  if (!fits(handle, at + wordBytes, packedBytes(classes * classes, lm.wTransitionWidth))) {
    return LX5_ERR_CORRUPT;
  }
  return LX5_OK;
}

// The fields that an LM module and the ALM module's embedded class model share, from the
// type byte at m.
void readClassFields(LX5AWHandle *handle, u32 m, u8 kind) {
  LdbLM &lm = handle->pState->ldb.lm;
  lm.bModelKind = kind;
  lm.bClassModel = 1;
  lm.dwClassTableOffset = _LX5AWLdbReadU24(handle, m + 6);
  lm.dwVocabularySize = _LX5AWLdbReadU24(handle, m + 12);
  lm.wClassCount = _LX5AWLdbReadU16(handle, m + 15);
  lm.wWordValueWidth = _LX5AWLdbReadU16(handle, m + 17);
  lm.wTransitionWidth = _LX5AWLdbReadU16(handle, m + 19);
}

LX5STATUS readStandaloneClassModel(LX5AWHandle *handle, u32 m) {
  LdbLM &lm = handle->pState->ldb.lm;
  if (_LX5AWLdbModuleLength(handle, m) < kLMHeaderBytes) return LX5_ERR_CORRUPT;
  u8 kind = _LX5AWLdbReadU8(handle, m + 4);
  if (kind == 0 || kind > kLMKindEmbedded) return LX5_ERR_DB_KIND;
  readClassFields(handle, m, kind);
  lm.fDivisor = (f32)_LX5AWLdbReadU8(handle, m + 21);
  lm.fOffset = (f32)_LX5AWLdbReadU8(handle, m + 22);
  return LX5_OK;
}

// One block descriptor at p: the counts, the array offsets that follow from them, the
// buckets and the offset extension.
LX5STATUS readBlock(LX5AWHandle *handle, u32 p, LMBlock *block) {
  const LdbLM &lm = handle->pState->ldb.lm;
  block->dwKeyOffset = _LX5AWLdbReadU24(handle, p);
  block->dwEntryCount = _LX5AWLdbReadU24(handle, p + 3);
  block->dwSuccessorCount = _LX5AWLdbReadU24(handle, p + 6);
  block->dwFixedSuccessors = _LX5AWLdbReadU8(handle, p + 9);
  const uint64_t e = block->dwEntryCount;
  const uint64_t s = block->dwSuccessorCount;
  const uint64_t f = block->dwFixedSuccessors;
  if (f > 0 && e * f > s) return LX5_ERR_CORRUPT;

  uint64_t at = block->dwKeyOffset;
  at += e * lm.bKeyWidth;
  block->dwBackOffOffset = (u32)at;
  at += packedBytes(e, lm.bBackOffWidth);
  block->dwSuccessorStartOffset = (u32)at;
  if (f == 0) at += 2 * e;
  block->dwBit17Offset = (u32)at;
  if (lm.bExtraIdBits >= 2) at += packedBytes(s, 1);
  block->dwBit16Offset = (u32)at;
  if (lm.bExtraIdBits >= 1) at += packedBytes(s, 1);
  block->dwSuccessorIdOffset = (u32)at;
  at += 2 * s;
  block->dwProbabilityOffset = (u32)at;
  at += packedBytes(s, lm.bProbWidth);
  if (!fits(handle, block->dwKeyOffset, at - block->dwKeyOffset)) return LX5_ERR_CORRUPT;

  u32 previous = 0;
  for (u32 b = 0; b < LMBuckets; ++b) {
    u32 start = _LX5AWLdbReadU24(handle, p + 10 + 3 * b);
    if (start < previous || start > e) return LX5_ERR_CORRUPT;
    block->dwBucketStarts[b] = previous = start;
  }
  for (u32 j = 0; j < LMOffsetSegments; ++j) {
    block->dwEntryThresholds[j] = _LX5AWLdbReadU24(handle, p + 778 + 3 * j);
    block->dwOffsetBases[j] = _LX5AWLdbReadU24(handle, p + 826 + 3 * j);
  }
  return LX5_OK;
}

// The n - 1 order sections from offset 60 of the module; *end gets the offset behind them.
LX5STATUS readOrderSections(LX5AWHandle *handle, u32 m, u32 moduleEnd, u8 digits, u32 probScale,
                            u32 backOffScale, u32 *end) {
  LdbLM &lm = handle->pState->ldb.lm;
  u32 p = m + kAlmHeaderBytes;
  for (u32 t = 0; t + 1 < lm.bOrderCount; ++t) {
    if (p + kSectionBytes > moduleEnd) return LX5_ERR_CORRUPT;
    LMOrderTable &table = lm.orders[t];
    table.fProbStep = _LX5AWLdbReadDecimal(handle, p, digits) * (f32)probScale;
    table.fProbOffset = _LX5AWLdbReadDecimal(handle, p + kDecimalBytes, digits) * (f32)probScale;
    table.fBackOffStep =
        _LX5AWLdbReadDecimal(handle, p + 2 * kDecimalBytes, digits) * (f32)backOffScale;
    table.fBackOffOffset =
        _LX5AWLdbReadDecimal(handle, p + 3 * kDecimalBytes, digits) * (f32)backOffScale;
    // Every decoded value divides by the steps.
    if (table.fProbStep == 0.0f || table.fBackOffStep == 0.0f) return LX5_ERR_DB_KIND;
    table.bBlockCount = _LX5AWLdbReadU8(handle, p + 4 * kDecimalBytes);
    if (table.bBlockCount > LMBlocksPerOrder) return LX5_ERR_DB_KIND;
    p += kSectionBytes;
    for (u32 b = 0; b < table.bBlockCount; ++b) {
      if (p + kDescriptorBytes > moduleEnd) return LX5_ERR_CORRUPT;
      LX5STATUS status = readBlock(handle, p, &table.blocks[b]);
      if (status != LX5_OK) return status;
      p += kDescriptorBytes;
    }
    table.iCachedKeyPosition = LMNoKeyPosition;
  }
  *end = p;
  return LX5_OK;
}

LX5STATUS readNgramModel(LX5AWHandle *handle, u32 m) {
  LdbLM &lm = handle->pState->ldb.lm;
  const u32 moduleEnd = m + _LX5AWLdbModuleLength(handle, m);
  if (moduleEnd - m < kAlmHeaderBytes) return LX5_ERR_CORRUPT;
  u32 version = _LX5AWLdbReadU8(handle, m + 4) | ((u32)_LX5AWLdbReadU8(handle, m + 5) << 8);
  if (version == 0 || version > 1) return LX5_ERR_DB_KIND;
  lm.bNgramModel = 1;
  lm.bProbWidth = _LX5AWLdbReadU8(handle, m + 14);
  const u32 probScale = valueScale(lm.bProbWidth);
  lm.bBackOffWidth = _LX5AWLdbReadU8(handle, m + 15);
  const u32 backOffScale = valueScale(lm.bBackOffWidth);
  lm.bOrderCount = _LX5AWLdbReadU8(handle, m + 16);
  // Fewer than two orders leave no context to look up.
  if (lm.bOrderCount > LMMaxOrders || lm.bOrderCount < 2) return LX5_ERR_DB_KIND;
  if (_LX5AWLdbReadU16(handle, m + 17) != 3) return LX5_ERR_DB_KIND;
  for (u32 i = 19; i <= 21; ++i) {
    if (_LX5AWLdbReadU8(handle, m + i) != 0) return LX5_ERR_DB_KIND;
  }
  const u8 digits = _LX5AWLdbReadU8(handle, m + 22);
  lm.bLowerCase = _LX5AWLdbReadU8(handle, m + 23);
  lm.bExtraIdBits = _LX5AWLdbReadU8(handle, m + 26);
  if (lm.bExtraIdBits > 2) return LX5_ERR_DB_KIND;
  if (_LX5AWLdbReadU8(handle, m + 27) != 0) return LX5_ERR_DB_KIND;
  if (_LX5AWLdbReadU8(handle, m + 24) != 0) return LX5_ERR_DB_KIND;
  lm.bKeyWidth = _LX5AWLdbReadU8(handle, m + 25);
  if (lm.bKeyWidth != 2 && lm.bKeyWidth != 3) return LX5_ERR_DB_KIND;

  u32 p = 0;
  LX5STATUS status =
      readOrderSections(handle, m, moduleEnd, digits, probScale, backOffScale, &p);
  if (status != LX5_OK) return status;

  if (p + kEmbeddedClassBytes > moduleEnd) return LX5_ERR_CORRUPT;
  if (_LX5AWLdbReadU8(handle, p + 4) != kLMKindEmbedded) return LX5_ERR_DB_KIND;
  readClassFields(handle, p, kLMKindEmbedded);
  lm.fDivisor = _LX5AWLdbReadDecimal(handle, p + 21, digits);
  lm.fOffset = _LX5AWLdbReadDecimal(handle, p + 21 + kDecimalBytes, digits);
  return LX5_OK;
}

void clearModel(LdbLM &lm) {
  for (uint64_t &marks : lm.powers.qwUsed) marks = 0;
  lm.contextMemo.bKnown = 0;
  lm.cursorMemo.bKnown = 0;
  lm.bClassModel = 0;
  lm.bNgramModel = 0;
  lm.bOrderCount = 0;
}

}  // namespace

LX5STATUS _LX5AWLdbParseLM(LX5AWHandle *handle, u32 ldbNumber) {
  LX5AWEngineState *state = handle->pState;
  LdbLM &lm = state->ldb.lm;
  clearModel(lm);
  if (!state->bContextBasedPrediction) return LX5_OK;
  if ((ldbNumber & 0xFF) == 0 || handle->wLdbLoadedMarker != LX5InitMarker) return LX5_OK;

  LX5STATUS status = LX5_OK;
  const u32 lmModule = _LX5AWLdbFindModule(handle, LdbModuleLM);
  if (lmModule != 0) status = readStandaloneClassModel(handle, lmModule);
  const u32 almModule = status == LX5_OK ? _LX5AWLdbFindModule(handle, LdbModuleALM) : 0;
  if (almModule != 0) status = readNgramModel(handle, almModule);

  if (status == LX5_OK && !lm.bClassModel) {
    lm.dwVocabularySize = 0;
    lm.wClassCount = 0;
    lm.wWordValueWidth = 0;
    lm.wTransitionWidth = 0;
    lm.fDivisor = 0.0f;
    lm.fOffset = 0.0f;
  } else if (status == LX5_OK) {
    const u8 wanted = almModule != 0 ? kLMKindEmbedded : kLMKindStandalone;
    status = lm.bModelKind == wanted ? checkClassTables(handle) : LX5_ERR_DB_KIND;
  }
  // A refused model leaves none behind: the image stays loaded, so nothing may read it.
  if (status != LX5_OK) clearModel(lm);
  if (almModule == 0) {
    lm.bNgramModel = 0;
    lm.bOrderCount = 0;
  }
  return status;
}
