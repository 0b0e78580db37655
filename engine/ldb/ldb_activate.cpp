// Binding, validation and activation of an LDB image: the header checks, the character
// table, the checks of the stream offsets and of the module chain, and the word count.
#include <string.h>

#include "aw/aw_internal.h"
#include "core/lx5_char_services.h"
#include "core/lx5_symb_int.h"

namespace {

// One word in twenty, from the front of the list, counts as common.
const u32 kCommonWordDivisor = 20;

// Just bits 8 to 15 are tested: 0x0109 stays as it is, while 0x0009 gets the base added.
u32 withDatabaseBase(u32 number) {
  return (number & 0xFF00) == 0 ? number + LX5LdbNumberBase : number;
}

// A bounded forward reader over the image; any read past its end marks it failed.
struct ImageReader {
  const u8 *data;
  u32 size;
  u32 pos;
  bool failed;

  // Once a read has failed every later one fails too and yields 0, so a caller can read a whole
  // run of fields and test the flag once at the end. The test of pos against size comes before the
  // subtraction, which would otherwise wrap.
  bool has(u32 n) {
    if (failed || pos > size || size - pos < n) failed = true;
    return !failed;
  }
  u8 u8At() { return has(1) ? data[pos++] : 0; }
  u16 u16At() {
    if (!has(2)) return 0;
    u16 v = (u16)((data[pos] << 8) | data[pos + 1]);
    pos += 2;
    return v;
  }
  u32 u24At() {
    if (!has(3)) return 0;
    u32 v = ((u32)data[pos] << 16) | ((u32)data[pos + 1] << 8) | data[pos + 2];
    pos += 3;
    return v;
  }
  void skip(u32 n) {
    if (has(n)) pos += n;
  }
};

// LdbCharTerminator is not among these, so the table loader classifies and indexes it like an
// ordinary character.
bool isMarker(u16 c) { return c == LdbCharEnd || c == LdbCharJump || c == LdbCharHighRun; }

// Every module of the chain lies inside the image.
LX5STATUS checkModuleChain(LX5AWHandle *handle) {
  const LdbCharTable &table = handle->pState->ldb.charTable;
  u32 size = handle->dwLdbSize;
  // The chain begins where the last stream ends, so the character table must be loaded and its
  // offsets checked before this runs.
  u32 p = table.dwStreamOffsets[table.bStreamCount];
  if (p > size) return LX5_ERR_CORRUPT;
  u8 modules = _LX5AWLdbModuleCount(handle);
  for (u8 i = 0; i < modules; ++i) {
    if (size - p < LdbModuleHeaderBytes) return LX5_ERR_CORRUPT;
    u32 length = _LX5AWLdbModuleLength(handle, p);
    // p stays at or below size, which keeps size - p from wrapping. The minimum length makes each
    // step move forward and leaves room for every module's header.
    if (length < LdbModuleHeaderBytes || length > size - p) return LX5_ERR_CORRUPT;
    p += length;
  }
  return LX5_OK;
}

}  // namespace

// Checks the offsets of the table now loaded, wherever it was read from; tableOffset and
// characters serve to work out where that table ends, and no stream may start before that point.
LX5STATUS _LX5AWLdbCheckStreams(LX5AWHandle *handle, u32 tableOffset, u8 characters,
                                u32 listEnd) {
  const LdbCharTable &table = handle->pState->ldb.charTable;
  u8 n = table.bStreamCount;
  // One count byte, 4 bytes per stream (its order byte and 3 skipped ones), two 255-entry code
  // tables and one more 24-bit offset than there are streams. For 20 streams that is 1 + 80 + 510
  // + 63 = 654 bytes; a section of 60 characters adds 122.
  u32 tableEnd = tableOffset + 1 + 4u * n + 2 * 255 + 3u * (n + 1);
  if (characters) tableEnd += 2 + 2u * table.wCharCount;
  if (listEnd > handle->dwLdbSize || table.dwStreamOffsets[0] < tableEnd) return LX5_ERR_CORRUPT;
  for (u8 i = 0; i < n; ++i) {
    // Each stream needs at least two bytes. As this also forces the offsets to rise, the one
    // comparison of the last offset with listEnd bounds them all.
    if (table.dwStreamOffsets[i] + 2 > table.dwStreamOffsets[i + 1]) return LX5_ERR_CORRUPT;
  }
  return table.dwStreamOffsets[n] <= listEnd ? LX5_OK : LX5_ERR_CORRUPT;
}

// Checks the handle and its state, each pointer before the fields behind it. It does not tell
// whether an image is loaded; wLdbLoadedMarker does that.
LX5STATUS _LX5AWLdbCheckContext(LX5AWHandle *handle) {
  if (handle == nullptr) return LX5_ERR_NULL;
  if (handle->wMarker != LX5InitMarker) return LX5_ERR_NOT_INITIALISED;
  if (handle->pState == nullptr) return LX5_ERR_NULL;
  if (handle->pState->wMarker != LX5InitMarker) return LX5_ERR_NOT_INITIALISED;
  return LX5_OK;
}

LX5STATUS LX5AWLdbInit(LX5AWHandle *handle, LX5AWLdbReadCallback callback) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  // Dropped before the callback is looked at, so a call refused for a null callback also ends the
  // loaded state. An image has to be activated again after either outcome.
  handle->wLdbLoadedMarker = 0;
  if (callback == nullptr) return LX5_ERR_PARAM;
  handle->pLdbReadCallback = callback;
  _LX5AWLdbClearFindCaches(handle);
  return LX5_OK;
}

// Fetches an image through the given callback and compares its 16-bit checksum. The handle's own
// callback is put back, but the data pointer stays on the fetched image and the loaded marker is
// cleared, so a language must be activated before the next search.
LX5STATUS LX5AWLdbValidate(LX5AWHandle *handle, LX5LanguageId language,
                           LX5AWLdbReadCallback callback) {
  if (handle == nullptr || callback == nullptr) return LX5_ERR_NULL;
  if (handle->wMarker != LX5InitMarker) return LX5_ERR_NOT_INITIALISED;
  if ((language & 0xFF) == 0) return LX5_ERR_LANGUAGE;
  // The callback reads the wanted number through the state.
  if (handle->pState == nullptr) return LX5_ERR_NULL;

  LX5AWLdbReadCallback kept = handle->pLdbReadCallback;
  LX5AWEngineState *state = handle->pState;
  state->dwLdbNumberLoading = withDatabaseBase(language);
  handle->pLdbReadCallback = callback;
  const void *data = handle->pLdbData;
  u32 size = handle->dwLdbSize;
  LX5STATUS status = callback(handle, &data, &size);
  handle->pLdbData = static_cast<const u8 *>(data);
  // A null image counts as empty, so the size test below refuses it before a byte is read.
  handle->dwLdbSize = data != nullptr ? size : 0;
  if (status == LX5_OK) {
    if (handle->dwLdbSize < LdbOffCharTable) {
      status = LX5_ERR_CORRUPT;
    } else {
      u32 h = 0;
      // The hash covers the image except the bytes from LdbOffChecksum up to LdbOffCharTable, as
      // the stored value cannot cover itself. Its low 16 bits are compared.
      _LX5AWLdbHashRange(handle, &h, 0, LdbOffChecksum);
      _LX5AWLdbHashRange(handle, &h, LdbOffCharTable, handle->dwLdbSize);
      status = (u16)h == _LX5AWLdbReadU16(handle, LdbOffChecksum) ? LX5_OK : LX5_ERR_CORRUPT;
    }
  }
  state->dwLdbNumberLoading = 0;
  state->ldb.wordIndex.bActive = 0;
  handle->pLdbReadCallback = kept;
  handle->wLdbLoadedMarker = 0;
  return status;
}

// Drops what belongs to the previous image, fetches the new one, checks its header, then sets up
// the word index, substitutions, language model and suffix modules in that order. The later steps
// read what the header check has left in the state, such as the stream offsets and word count.
LX5STATUS _LX5AWLdbActivate(LX5AWHandle *handle, u32 ldbNumber) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (!_LX5AWIsLangSupported(ldbNumber)) return LX5_ERR_UNSUPPORTED_LANGUAGE;

  LX5AWEngineState *state = handle->pState;
  // Compared before dwLdbNumberLoading is overwritten below; afterwards the two would agree for
  // every call that needs no base.
  const u8 again = ldbNumber == state->dwLdbNumberLoading ? 1 : 0;
  if (again) _LX5AWLdbClearFindCaches(handle);
  state->ldb.wordIndex.bActive = 0;
  _LX5AWLdbForgetNextWordMarks(state);
  state->dwLdbNumberLoading = ldbNumber;
  (void)_LX5SetDefaultLocale(state->pSymbInfo, ldbNumber);
  handle->wLdbLoadedMarker = 0;
  if (handle->pLdbReadCallback == nullptr) return LX5_ERR_NO_PAGE;
  // The callback and the header check both work with the full number, so the base is added before
  // either runs.
  state->dwLdbNumberLoading = withDatabaseBase(state->dwLdbNumberLoading);
  // A number without a language byte succeeds with no image loaded: the marker stays 0.
  if ((ldbNumber & 0xFF) == 0) return LX5_OK;

  const void *data = handle->pLdbData;
  u32 size = handle->dwLdbSize;
  status = handle->pLdbReadCallback(handle, &data, &size);
  handle->pLdbData = static_cast<const u8 *>(data);
  handle->dwLdbSize = data != nullptr ? size : 0;
  if (status != LX5_OK) return status;

  status = _LX5AWLdbCheckHeader(handle);
  if (status != LX5_OK) return status;
  // Set before the remaining steps because _LX5AWLdbSetupHC does nothing and answers LX5_OK while
  // the marker is missing.
  handle->wLdbLoadedMarker = LX5InitMarker;
  _LX5AWLdbBindWordIndex(handle, again);
  _LX5AWASDBSetupLdbSubstitutions(handle, state->dwLdbNumberLoading, 0);
  status = _LX5AWLdbParseLM(handle, state->dwLdbNumberLoading);
  if (status != LX5_OK) return status;
  return _LX5AWLdbSetupHC(handle, ldbNumber);
}

LX5STATUS _LX5AWLdbCheckHeader(LX5AWHandle *handle) {
  // A cut image cannot even hold its header: refuse it before reading any of it.
  if (handle->dwLdbSize <= LdbOffCharTable) return LX5_ERR_CORRUPT;
  if (_LX5AWLdbReadU8(handle, LdbOffFormat) != LdbFormat) return LX5_ERR_DB_KIND;
  if (_LX5AWLdbReadU8(handle, LdbOffType) != LdbType) return LX5_ERR_DB_TYPE;
  u16 kind = _LX5AWLdbReadU16(handle, LdbOffKind);
  if (kind < 1 || kind > 3) return LX5_ERR_DB_INVALID;
  if (_LX5AWLdbReadU8(handle, LdbOffMagic) != LdbMagicHigh ||
      _LX5AWLdbReadU8(handle, LdbOffMagic + 1) != LdbMagicLow) {
    return LX5_ERR_DB_VERSION;
  }
  LX5AWEngineState *state = handle->pState;
  u32 number = state->dwLdbNumberLoading;
  // The language is stored low byte first, unlike the other multi-byte fields: 0x0109 must appear
  // as 0x09, 0x01.
  if (_LX5AWLdbReadU8(handle, LdbOffLanguage) != (u8)number ||
      _LX5AWLdbReadU8(handle, LdbOffLanguage + 1) != (u8)(number >> 8)) {
    return LX5_ERR_LANGUAGE;
  }
  // The order matters: the stream check needs the loaded offsets, the module chain starts at the
  // last of them, and counting the words walks a stream those checks have bounded.
  LX5STATUS status = _LX5AWLdbLoadCharTable(handle, LdbOffCharTable, 1, 0);
  if (status == LX5_OK) {
    status = _LX5AWLdbCheckStreams(handle, LdbOffCharTable, 1, handle->dwLdbSize);
  }
  if (status == LX5_OK) status = checkModuleChain(handle);
  if (status != LX5_OK) return status;
  state->bLDBEnabled = 1;
  return _LX5AWLdbCountWords(handle);
}

// Reads a character table into the shared state and derives the lookups from it. With load set the
// characters are read too; otherwise those of the last load are kept, and skip steps over a
// section that is present. A failure can leave the table partly overwritten, so its contents must
// not be used after an error.
LX5STATUS _LX5AWLdbLoadCharTable(LX5AWHandle *handle, u32 offset, u8 load, u8 skip) {
  LX5AWEngineState *state = handle->pState;
  LdbCharTable &table = state->ldb.charTable;
  ImageReader in{handle->pLdbData, handle->dwLdbSize, offset, false};

  u8 n = in.u8At();
  if (in.failed || n == 0 || n > LdbMaxStreams) return LX5_ERR_CORRUPT;
  table.bStreamCount = n;
  for (u8 i = 0; i < n; ++i) table.bStreamOrder[i] = in.u8At();
  in.skip(3u * n);

  if (load) {
    u16 k = in.u16At();
    if (in.failed || k > LdbMaxChars) return LX5_ERR_CORRUPT;
    table.wCharCount = k;
    for (u16 m = 0; m < k; ++m) table.wChars[m] = in.u16At();
  } else if (skip) {
    in.skip(2u + 2u * table.wCharCount);
  }

  for (u32 c = 0; c < 255; ++c) table.bCodeToIndex[c] = in.u8At();
  // The image stores 255 entries, so code 255 gets its index here instead of from the data.
  table.bCodeToIndex[255] = 255;
  for (u32 c = 0; c < 255; ++c) table.bCodeToRun[c] = in.u8At();
  for (u8 i = 0; i <= n; ++i) table.dwStreamOffsets[i] = in.u24At();
  if (in.failed) return LX5_ERR_CORRUPT;

  // 0xFFFF stands for not found. All four special characters must be in the table or it is
  // refused.
  table.wTerminatorIndex = table.wEndIndex = table.wJumpIndex = table.wHighRunIndex = 0xFFFF;
  for (u16 m = 0; m < table.wCharCount; ++m) {
    switch (table.wChars[m]) {
      case LdbCharTerminator:
        table.wTerminatorIndex = m;
        break;
      case LdbCharEnd:
        table.wEndIndex = m;
        break;
      case LdbCharJump:
        table.wJumpIndex = m;
        break;
      case LdbCharHighRun:
        table.wHighRunIndex = m;
        break;
      default:
        break;
    }
  }
  if (table.wTerminatorIndex == 0xFFFF || table.wEndIndex == 0xFFFF || table.wJumpIndex == 0xFFFF ||
      table.wHighRunIndex == 0xFFFF) {
    return LX5_ERR_CORRUPT;
  }

  // The case counts follow this locale, so it must be set before the table is loaded; activation
  // does so ahead of the header check.
  LX5LanguageId caseLanguage = state->pSymbInfo->locale;
  table.bLowerCount = 0;
  table.bUpperCount = 0;
  for (u32 c = 0; c < 256; ++c) table.wCharIndex[c] = 0xFFFF;
  table.wHighCount = 0;
  // The range starts inverted, so with no character above 255 no value can lie between minimum and
  // maximum.
  table.wHighMin = 0xFFFF;
  table.wHighMax = 0;
  for (u16 m = 0; m < table.wCharCount; ++m) {
    u16 x = table.wChars[m];
    if (isMarker(x)) continue;
    if (x != 0 && _LX5_GetSymbolClass(x) == LX5_SYMB_UNASSIGNED) return LX5_ERR_DB_INVALID;
    if (_LX5_SymIsLowerLocale(x, caseLanguage)) {
      ++table.bLowerCount;
    } else if (_LX5_SymIsUpperLocale(x, caseLanguage)) {
      ++table.bUpperCount;
    }
    if (x < 256) {
      table.wCharIndex[x] = m;
    } else {
      ++table.wHighCount;
      if (x < table.wHighMin) table.wHighMin = x;
      if (x > table.wHighMax) table.wHighMax = x;
    }
  }

  memset(table.bFreeMask, 0, sizeof(table.bFreeMask));
  for (u16 m = 0; m < table.wCharCount; ++m) {
    u16 x = table.wChars[m];
    // The shared table has one bit per character, while the mask built here has one per table
    // index. Character 0x27 is tested at byte 4, bit 7, and sets bit m.
    if (_LX5_pbFreeCharTable[x >> 3] & (1u << (x & 7))) _LX5AWLdbSetAdd(table.bFreeMask, m);
  }
  return LX5_OK;
}

// Keeps the count and the common-word limit in step. 40000 words give a limit of 2000; fewer than
// 20 give 0, so no word is common.
void _LX5AWLdbSetWordCount(LX5AWEngineState *state, u32 count) {
  state->ldb.charTable.dwWordCount = count;
  state->ldb.charTable.dwCommonWordLimit = count / kCommonWordDivisor;
}

// Hops through the last stream from run end to run end until the stream reports its end; the final
// run end is the word count. Runs ending at 10, 25 and 40 make 40 words.
LX5STATUS _LX5AWLdbCountWords(LX5AWHandle *handle) {
  LX5AWEngineState *state = handle->pState;
  const LdbCharTable &table = state->ldb.charTable;
  u16 last = (u16)(table.bStreamCount - 1);
  LdbStreamCursor cursor = {};
  cursor.pNext = handle->pLdbData + table.dwStreamOffsets[last];
  cursor.pLimit = handle->pLdbData + table.dwStreamOffsets[last + 1];
  u16 scratch[LX5AWWordCapacity];
  u16 scratchLength = 0;
  LdbSearchOutput &out = state->ldb.output;
  out.pLetters = scratch;
  out.pLength = &scratchLength;
  out.wCapacity = LX5AWWordCapacity;
  out.bEnd = 0;
  out.bDamaged = 0;

  _LX5AWLdbStreamSeek(handle, &cursor, last, 0);
  while (!out.bEnd) {
    u32 before = cursor.dwRunEnd;
    _LX5AWLdbStreamSeek(handle, &cursor, last, cursor.dwRunEnd);
    // A run end that wraps cannot come from a word list the format can hold.
    if (!out.bEnd && cursor.dwRunEnd < before) out.bDamaged = 1;
    if (out.bDamaged) break;
  }
  // The output pointed at arrays on this function's stack, so the pointers must be cleared before
  // any return.
  out.pLetters = nullptr;
  out.pLength = nullptr;
  out.wCapacity = 0;
  if (out.bDamaged) return LX5_ERR_CORRUPT;
  _LX5AWLdbSetWordCount(state, cursor.dwRunEnd);
  return LX5_OK;
}

// Digits count as present whatever the language. If the language cannot be activated, the plain
// letters a to z are the answer.
bool _LX5AWLdbHasChar(LX5AWHandle *handle, u32 ldbNumber, u16 character) {
  if (character >= '0' && character <= '9') return true;
  if (_LX5AWEnsureLanguage(handle, ldbNumber) != LX5_OK) {
    return character >= 'a' && character <= 'z';
  }
  return _LX5AWLdbCharIndex(handle->pState, character) != 0xFFFF;
}

u8 _LX5AWLdbIsLMActive(LX5AWHandle *handle) {
  if (_LX5AWLdbCheckContext(handle) != LX5_OK) return 0;
  LX5AWEngineState *state = handle->pState;
  if (!state->bContextBasedPrediction) return 0;
  u32 active = 0;
  if (LX5AWLdbGetActiveLanguage(handle, &active) != LX5_OK) return 0;
  // The model flag describes the active image, so the language being asked about has to be made
  // active before it is read.
  if (_LX5AWEnsureLanguage(handle, active) != LX5_OK) return 0;
  return state->ldb.lm.bNgramModel;
}
