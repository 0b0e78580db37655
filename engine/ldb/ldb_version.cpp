// The version text of the language databases in use: "KV4 LDB", then the type, language,
// version and module versions of the primary and the secondary image.
#include "aw/aw_internal.h"
#include "core/lx5_base.h"

namespace {

const char kPrefix[] = "KV4 LDB";
const char kNone[] = " none";
const u16 kMinCapacity = 100;
const u16 kFragmentCapacity = 32;  // the longest fragment is " ALMFFFFvFF.FF"

// Appends to a buffer of fixed capacity; a fragment that does not fit whole is left out, and
// one unit is always kept for the closing 0.
struct TextOut {
  u16 *buffer;
  u16 capacity;
  u16 count;
  bool full;

  bool room(u16 n) {
    if (!full && count + n < capacity) return true;
    full = true;
    return false;
  }
  void text(const char *s) {
    u16 n = 0;
    while (s[n] != '\0') ++n;
    if (!room(n)) return;
    for (u16 i = 0; i < n; ++i) buffer[count++] = (u16)s[i];
  }
  void hex(u8 value) {
    if (!room(2)) return;
    _LX5_PutHexByte(value, buffer + count);
    count = (u16)(count + 2);
  }
  // A 16-bit value as hex digits without leading zeros (the last digit always written).
  void hexShort(u16 value) {
    static const char kDigits[] = "0123456789ABCDEF";
    char digits[5] = {};
    int n = 0;
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      u16 d = (value >> shift) & 0xF;
      if (d != 0 || started || shift == 0) {
        digits[n++] = kDigits[d];
        started = true;
      }
    }
    text(digits);
  }
};

// A module byte, 0 when it lies beyond the module.
u8 moduleByte(LX5AWHandle *handle, u32 module, u32 length, u32 at) {
  return at < length ? _LX5AWLdbReadU8(handle, module + at) : 0;
}

// Appends one fragment only when it fits whole.
void appendFragment(TextOut &out, const TextOut &fragment) {
  if (!out.room(fragment.count)) return;
  for (u16 i = 0; i < fragment.count; ++i) out.buffer[out.count++] = fragment.buffer[i];
}

void writeHeaderFragment(LX5AWHandle *handle, TextOut &out) {
  out.text(" T");
  out.hex(_LX5AWLdbReadU8(handle, LdbOffType));
  out.text(".");
  out.hex(_LX5AWLdbReadU8(handle, LdbOffFormat));
  out.text(" L");
  out.hex(_LX5AWLdbReadU8(handle, LdbOffLanguage));
  out.text(".");
  out.hex(_LX5AWLdbReadU8(handle, LdbOffLanguage + 1));
  out.text(" V");
  for (u32 i = 0; i < 4; ++i) {
    if (i != 0) out.text(".");
    out.hex(_LX5AWLdbReadU8(handle, LdbOffVersion + i));
  }
}

void writeModuleFragment(LX5AWHandle *handle, u32 m, u32 length, TextOut &out) {
  u8 version = moduleByte(handle, m, length, 4);
  switch (_LX5AWLdbReadU8(handle, m)) {
    case LdbModuleAS:
      out.text(" ASv");
      out.hex(version);
      break;
    case LdbModuleLM:
      out.text(" LMv");
      out.hex(version);
      break;
    case LdbModuleALM:
      out.text(" ALM");
      out.hexShort(
          (u16)((moduleByte(handle, m, length, 17) << 8) | moduleByte(handle, m, length, 18)));
      out.text("v");
      out.hex(version);
      out.text(".");
      out.hex(moduleByte(handle, m, length, 5));
      break;
    case LdbModuleAPP:
      out.text(" APPv");
      out.hex(version);
      break;
    case LdbModuleHC:
      out.text(" HCv");
      out.hex(version);
      break;
    default:
      break;
  }
}

void writePart(LX5AWHandle *handle, TextOut &out) {
  u16 scratch[kFragmentCapacity];
  TextOut fragment{scratch, kFragmentCapacity, 0, false};
  writeHeaderFragment(handle, fragment);
  appendFragment(out, fragment);

  const LdbCharTable &table = handle->pState->ldb.charTable;
  u32 m = table.dwStreamOffsets[table.bStreamCount];
  u8 modules = _LX5AWLdbModuleCount(handle);
  for (u8 i = 0; i < modules && !out.full; ++i) {
    u32 length = _LX5AWLdbModuleLength(handle, m);
    fragment = TextOut{scratch, kFragmentCapacity, 0, false};
    writeModuleFragment(handle, m, length, fragment);
    appendFragment(out, fragment);
    m += length;
  }
}

}  // namespace

LX5STATUS _LX5AWLdbVersionText(LX5AWHandle *handle, u16 *out, u16 *count) {
  // *count brings the units the caller has room for.
  TextOut text{out, *count, 0, false};
  if (handle->wLdbLoadedMarker != LX5InitMarker) {
    text.text(kNone);
    *count = text.count;
    return LX5_OK;
  }
  writePart(handle, text);
  out[text.count] = 0;
  *count = text.count;
  return LX5_OK;
}

LX5STATUS LX5AWLdbGetVersion(LX5AWHandle *handle, u16 *buffer, u16 capacity, u16 *length) {
  LX5STATUS status = _LX5AWLdbCheckContext(handle);
  if (status != LX5_OK) return status;
  if (buffer == nullptr || length == nullptr) return LX5_ERR_NULL;
  if (capacity < kMinCapacity) return LX5_ERR_VERSION_BUFFER_SMALL;

  *length = 0;
  for (const char *c = kPrefix; *c != '\0'; ++c) buffer[(*length)++] = (u16)*c;

  LX5AWEngineState *state = handle->pState;
  status = _LX5AWEnsureLanguage(handle, state->dwPrimaryLdb);
  if (status != LX5_OK) return status;
  u16 count = (u16)(capacity - *length);
  _LX5AWLdbVersionText(handle, buffer + *length, &count);
  *length = (u16)(*length + count);

  u32 secondary = state->dwSecondaryLdb;
  if (secondary == 0 || (secondary & 0xFF) == 0) return LX5_OK;
  status = _LX5AWEnsureLanguage(handle, secondary);
  if (status != LX5_OK) return status;
  count = (u16)(capacity - *length);
  _LX5AWLdbVersionText(handle, buffer + *length, &count);
  *length = (u16)(*length + count);
  return LX5_OK;
}
