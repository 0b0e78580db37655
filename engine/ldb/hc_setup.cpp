// The HC and APP modules of the active image: their check and set-up at activation, the
// switch between the main word list and the suffix list, and which language has them.
#include "aw/aw_internal.h"
#include "ldb/ldb_module8.h"

namespace {

const u8 kHCKind = 1;
// The offsets from here to kHCTablesAt count from the start of the HC module, and kAppTableAt
// counts from the start of the APP module.
const u32 kHCKindByte = 4;
const u32 kHCTagBitsByte = 14;
const u32 kHCDeltaLimitByte = 15;
const u32 kHCClassCountAt = 18;
const u32 kHCTablesAt = 20;
const u32 kAppTableAt = 10;
// More tag bits would leave a class no delta bits and let two tags add up past 254.
const u8 kMaxTagBits = 7;
// A list word carries its suffix's number in 16 bits.
const u32 kMaxSuffixItems = 0xFFFF;

// A number whose low byte is zero names no language: 0x0100 is not set, 0x0109 is.
bool languageIsSet(u32 number) { return number != 0 && (number & 0xFF) != 0; }

// Both lists share the one character table in the state, so a switch overwrites the stream offsets
// and the word count. Neither call reloads the characters: the APP table is parsed as having no
// character section, while the main table's section is stepped over.
LX5STATUS switchList(LX5AWHandle *handle, u8 list) {
  LX5AWEngineState *state = handle->pState;
  const LdbModule8State &m8 = state->ldb.module8;
  LX5STATUS status;
  if (list == 1) {
    status = _LX5AWLdbLoadCharTable(handle, m8.dwAppTableOffset, 0, 0);
    _LX5AWLdbSetWordCount(state, m8.tables[LdbHCSuffixTable].dwItemCount);
  } else {
    status = _LX5AWLdbLoadCharTable(handle, LdbOffCharTable, 0, 1);
    _LX5AWLdbSetWordCount(state, m8.tables[LdbHCStemTable].dwItemCount);
  }
  return status;
}

// The suffix list's character table and streams lie inside the APP module. The main list is
// the loaded one again afterwards.
LX5STATUS checkSuffixList(LX5AWHandle *handle, u32 appModule) {
  u32 appEnd = appModule + _LX5AWLdbModuleLength(handle, appModule);
  LX5STATUS status = switchList(handle, 1);
  if (status == LX5_OK) {
    // The stream check reads the offsets of whichever table is loaded, so the suffix list must be
    // switched in first.
    status = _LX5AWLdbCheckStreams(handle, handle->pState->ldb.module8.dwAppTableOffset, 0,
                                   appEnd);
  }
  // The main list comes back even when the suffix list failed, and the suffix list's error is the
  // one reported.
  LX5STATUS back = switchList(handle, 0);
  return status != LX5_OK ? status : back;
}

}  // namespace

// Parses a 24-bit item count, that many 24-bit offsets, a 24-bit data length and the data. With a
// count of 100 at 1000, the offsets start at 1003, the length stands at 1303 and the data at 1306.
// *offset moves past the data on success and keeps its value on failure.
bool _LX5AWLdbReadHCTable(LX5AWHandle *handle, u8 table, u32 *offset, u32 limit) {
  LdbHCTable &t = handle->pState->ldb.module8.tables[table];
  u32 p = *offset;
  // Testing p against limit first keeps the unsigned subtraction from wrapping.
  if (p > limit || limit - p < 3) return false;
  t.dwItemCount = _LX5AWLdbReadU24(handle, p);
  t.dwOffsetTable = p + 3;
  p = t.dwOffsetTable;
  if ((limit - p) / 3 < t.dwItemCount) return false;
  p += 3 * t.dwItemCount;
  if (limit - p < 3) return false;
  t.dwDataLength = _LX5AWLdbReadU24(handle, p);
  t.dwData = p + 3;
  p = t.dwData;
  if (limit - p < t.dwDataLength) return false;
  *offset = p + t.dwDataLength;
  return true;
}

LX5STATUS _LX5AWLdbSetupHC(LX5AWHandle *handle, u32 ldbNumber) {
  LX5AWEngineState *state = handle->pState;
  LdbModule8State &m8 = state->ldb.module8;
  // Cleared before the first return, so an image without the modules, or with bad ones, leaves the
  // suffix search off.
  state->ldb.bModule8Active = 0;
  if ((ldbNumber & 0xFF) == 0 || handle->wLdbLoadedMarker != LX5InitMarker) return LX5_OK;
  u32 module = _LX5AWLdbFindModule(handle, LdbModuleHC);
  if (module == 0) return LX5_OK;
  // The chain check at activation keeps every module inside the image.
  u32 end = module + _LX5AWLdbModuleLength(handle, module);
  // The kind byte is tested before the full header length, so a short module of another kind
  // reports LX5_ERR_DB_KIND.
  if (end - module <= kHCKindByte) return LX5_ERR_CORRUPT;
  if (_LX5AWLdbReadU8(handle, module + kHCKindByte) != kHCKind) return LX5_ERR_DB_KIND;
  if (end - module < kHCTablesAt) return LX5_ERR_CORRUPT;

  u8 k = _LX5AWLdbReadU8(handle, module + kHCTagBitsByte);
  if (k > kMaxTagBits) return LX5_ERR_CORRUPT;
  m8.bTagBits = k;
  m8.bDeltaLimit = _LX5AWLdbReadU8(handle, module + kHCDeltaLimitByte);
  // With 2 tag bits and a limit of 48 the step is 64 - 48 = 16. With no tag bits 256 wraps to 0 in
  // a byte, and the second wrap still gives 256 less the limit: 200 gives 56.
  m8.bSecondByteStep = (u8)((u8)(1u << (8 - k)) - m8.bDeltaLimit);
  m8.wClassCount = _LX5AWLdbReadU16(handle, module + kHCClassCountAt);
  u32 offset = module + kHCTablesAt;
  // The suffix table comes first and the stem table starts where it ends. The stem table must have
  // one item per word of the main list, whose count the header check has already set.
  if (!_LX5AWLdbReadHCTable(handle, LdbHCSuffixTable, &offset, end) ||
      !_LX5AWLdbReadHCTable(handle, LdbHCStemTable, &offset, end) ||
      m8.tables[LdbHCStemTable].dwItemCount != state->ldb.charTable.dwWordCount ||
      m8.tables[LdbHCSuffixTable].dwItemCount > kMaxSuffixItems) {
    return LX5_ERR_CORRUPT;
  }

  u32 app = _LX5AWLdbFindModule(handle, LdbModuleAPP);
  if (app == 0) return LX5_ERR_CORRUPT;
  m8.dwAppTableOffset = app + kAppTableAt;
  LX5STATUS status = checkSuffixList(handle, app);
  if (status != LX5_OK) return status;
  state->ldb.bModule8Active = 1;
  return LX5_OK;
}

// Without the modules the main list is the one loaded, so asking for it succeeds with nothing to
// do.
LX5STATUS _LX5AWLdbSelectWordList(LX5AWHandle *handle, u8 list) {
  if (!handle->pState->ldb.bModule8Active) return list == 0 ? LX5_OK : LX5_ERR_NOT_AVAILABLE;
  return switchList(handle, list == 1 ? 1 : 0);
}

// The flag belongs to the active image, so the language is activated first if need be; the call
// can therefore change which image is active.
u8 _LX5AWLdbLangHasHC(LX5AWHandle *handle, u32 ldbNumber) {
  if (_LX5AWEnsureLanguage(handle, ldbNumber) != LX5_OK) return 0;
  return handle->pState->ldb.bModule8Active;
}

u8 _LX5AWLdbIsHCActive(LX5AWHandle *handle) {
  if (_LX5AWLdbCheckContext(handle) != LX5_OK) return 0;
  const LX5AWEngineState *state = handle->pState;
  bool secondary = state->pSymbInfo != nullptr && state->pSymbInfo->secondaryLangCurrent;
  return _LX5AWLdbLangHasHC(handle, secondary ? state->dwSecondaryLdb : state->dwPrimaryLdb);
}

// Tries the current language first, then the other of the pair.
u8 _LX5AWLdbIsHCInUse(LX5AWHandle *handle) {
  if (_LX5AWLdbIsHCActive(handle)) return 1;
  if (_LX5AWLdbCheckContext(handle) != LX5_OK) return 0;
  const LX5AWEngineState *state = handle->pState;
  if (!languageIsSet(state->dwSecondaryLdb)) return 0;
  bool secondary = state->pSymbInfo != nullptr && state->pSymbInfo->secondaryLangCurrent;
  return _LX5AWLdbLangHasHC(handle, secondary ? state->dwPrimaryLdb : state->dwSecondaryLdb);
}
