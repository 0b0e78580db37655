// Export of a user phrase store as CP TUDB text: the header, then one line per entry in zone
// order (phonetic zones, then shape zones without components), ended by "E".
#include "chinese/cp_ids.h"
#include "chinese/cp_search.h"
#include "chinese/cp_syllable.h"
#include "chinese/cp_udb_text.h"
#include "core/lx5_base.h"

namespace {

const u16 kVersionCapacity = 100;
const u8 kTypeLetters[4] = {'R', 'A', 'U', 'C'};
const u8 kTab = 0x09;
const u8 kLineEnd = 0x0A;

// Appends without a bound check, so the buffer must be large enough for the longest line or
// header.
struct Writer {
  u8 *bytes;
  u32 length;
  void Byte(u8 b) { bytes[length++] = b; }
  void Unit(u16 unit) { length += _LX5_Utf8Encode(unit, bytes + length); }
  void Units(const u16 *units, u16 count) {
    for (u16 i = 0; i < count; ++i) Unit(units[i]);
  }
  void Hex(u8 value) {
    u16 digits[2];
    _LX5_PutHexByte(value, digits);
    Byte((u8)digits[0]);
    Byte((u8)digits[1]);
  }
};

// The line of an entry; 0 for a component, which shape zones leave out.
u32 EntryLine(LX5CPEngineRecord *record, bool shape, const LX5CPUdbEntryInfo &entry, u8 *out) {
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, 0);
  // Bounds the copy into the phrase and all later uses of the ids.
  u8 count = entry.count < LX5CPUdbMaxIds ? entry.count : (u8)LX5CPUdbMaxIds;
  if (shape && entry.type == 0 && count == 1 && LX5_CP_Is_Comp_Sid(slot, entry.ids[0])) return 0;
  Writer w{out, 0};
  w.Byte(kTypeLetters[entry.type & 3]);
  w.Byte(shape ? 'S' : slot->bpmfBlock != 0 ? 'B' : 'P');
  // The frequency takes no digits, two or four: 0 writes nothing, 37 writes 25, and 288 writes
  // 0120.
  if (entry.frequency > 0xFF) w.Hex((u8)(entry.frequency >> 8));
  if (entry.frequency != 0) w.Hex((u8)entry.frequency);
  w.Byte(kTab);
  LX5CPPhrase phrase;
  for (u8 i = 0; i < count; ++i) phrase.chars[i] = entry.ids[i];
  phrase.length = count;
  // Converts in place: chars holds ids before the call and characters after it.
  LX5_CP_ConvertPhraseToUnicode(record, slot, &phrase,
                                shape ? LX5CPUdbSystemShape : LX5CPUdbSystemPinyin);
  w.Units(phrase.chars, phrase.length);
  w.Byte(kTab);
  LX5CPSpelling spelling;
  spelling.length = 0;
  // Shape entries have no spelling, but their column stays, empty between its tabs.
  if (!shape) (void)LX5_CP_PidBidToNativeSpelling(record, entry.ids, count, &spelling);
  for (u8 i = 0; i < spelling.length; ++i) {
    u8 c = spelling.codes[i];
    // The dot separates syllables, so the first one goes without.
    if (LX5_CP_IsSyllableStart(c) && i != 0) w.Byte('.');
    if (LX5_CP_IsPinyinStart(c)) {
      // Pinyin starts are capitals inside the engine and small letters in the text: Z becomes z.
      w.Byte((u8)(c - 'A' + 'a'));
    } else if (LX5_CP_IsBpmfSymbol(c)) {
      w.Unit((u16)(LX5CPUnitBpmf + LX5_CP_BpmfIndex(c)));
    } else {
      w.Byte(c);
    }
  }
  w.Byte(kTab);
  w.Byte(kLineEnd);
  return w.length;
}

// Visits the line of every exported entry in zone order: visit(line, length) answers false
// to stop.
template <typename Visit>
void EachLine(LX5CPEngineRecord *record, LX5CPUdbDescriptor *store, Visit visit) {
  bool going = true;
  for (u8 zone = 0; zone < LX5CPUdbZones && going; ++zone) {
    bool shape = zone >= LX5CPUdbShapeZone;
    _LX5_CP_UdbEachZoneEntry(store, zone, [&](u16, const LX5CPUdbEntryInfo &entry) {
      u8 line[LX5CPTudbLineBytes];
      u32 length = EntryLine(record, shape, entry, line);
      // Entries without a line don't reach the visitor, so they count neither in the size nor
      // among the lines to skip.
      if (length != 0) going = visit(line, length);
      return going;
    });
  }
}

// Builds each line and adds up its length through the same walk as Export, so the result is the
// exact size of a full export.
LX5STATUS ExportSize(LX5CPEngineRecord *record, LX5CPUdbDescriptor *store, u32 *size) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  if (size == nullptr) return LX5_ERR_PARAM;
  if (store->image.get() == nullptr) return LX5_ERR_NO_UDB;
  u8 header[LX5CPTudbHeaderBytes];
  // The extra byte is the closing E.
  u32 total = _LX5_CP_TudbHeader(record, header) + 1;
  EachLine(record, store, [&](const u8 *, u32 length) {
    total += length;
    return true;
  });
  *size = total;
  return LX5_OK;
}

// Writes as many whole lines as fit, so a host with a small buffer can export in portions, each
// with its own header and closing E. The next call passes the old skip plus written.
LX5STATUS Export(LX5CPEngineRecord *record, LX5CPUdbDescriptor *store, u8 *buffer, u32 size,
                 u32 skip, u32 *written) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  if (buffer == nullptr || size == 0 || written == nullptr) return LX5_ERR_PARAM;
  if (store->image.get() == nullptr) return LX5_ERR_NO_UDB;
  *written = 0;
  // The store's own write callback also carries the output to the host's buffer.
  LX5CPUdbWriteCallback callback = store->writeCallback.get();
  u8 header[LX5CPTudbHeaderBytes];
  u32 at = _LX5_CP_TudbHeader(record, header);
  // Equal isn't enough, as the closing E needs one byte after the header.
  if (size <= at) return LX5_ERR_OUTPUT_SMALL;
  status = LX5_CP_UdbWriteBuf(record, callback, buffer, header, at);
  u32 skipped = 0;
  EachLine(record, store, [&](const u8 *line, u32 length) {
    // Skipped lines are still built, because only then is it known whether an entry has a line.
    if (skipped < skip) {
      ++skipped;
      return true;
    }
    // Room is kept for the final "E".
    if (status != LX5_OK || size - at < length + 1) return false;
    status = LX5_CP_UdbWriteBuf(record, callback, buffer + at, line, length);
    at += length;
    ++*written;
    return true;
  });
  // A full buffer isn't an error: the text is closed and LX5_OK returned, and the host tells from
  // written how far it got. With 50 bytes left a line of 49 still fits, one of 50 ends the
  // portion.
  const u8 end = 'E';
  if (status == LX5_OK) status = LX5_CP_UdbWriteBuf(record, callback, buffer + at, &end, 1);
  return status;
}

}  // namespace

// Three lines: the format version, the version of the main database and that of the code. A
// version that can't be read leaves its line empty, so the number of lines stays the same.
u32 _LX5_CP_TudbHeader(LX5CPEngineRecord *record, u8 *out) {
  Writer w{out, 0};
  w.Hex(LX5CPTudbVersion);
  w.Byte(kLineEnd);
  u16 text[kVersionCapacity];
  u16 length = 0;
  if (LX5CPLdbGetVersion(record, 0, text, kVersionCapacity, &length) == LX5_OK) {
    w.Units(text, length);
  }
  w.Byte(kLineEnd);
  length = 0;
  if (LX5GetCodeVersion(text, kVersionCapacity, &length) == LX5_OK) w.Units(text, length);
  w.Byte(kLineEnd);
  return w.length;
}

// Any failure of the record check is reported as LX5_ERR_NOT_INITIALISED, as in the other three
// entry points below.
LX5STATUS LX5CPUdbGetExportSize(LX5CPEngineRecord *record, u32 *size) {
  if (_LX5_CP_CheckRecordFull(record) != LX5_OK) return LX5_ERR_NOT_INITIALISED;
  return ExportSize(record, &record->udb, size);
}
LX5STATUS LX5CPMdbGetExportSize(LX5CPEngineRecord *record, u32 *size) {
  if (_LX5_CP_CheckRecordFull(record) != LX5_OK) return LX5_ERR_NOT_INITIALISED;
  return ExportSize(record, &record->mdb, size);
}
LX5STATUS LX5CPUdbExport(LX5CPEngineRecord *record, u8 *buffer, u32 size, u32 skip,
                         u32 *written) {
  if (_LX5_CP_CheckRecordFull(record) != LX5_OK) return LX5_ERR_NOT_INITIALISED;
  return Export(record, &record->udb, buffer, size, skip, written);
}
LX5STATUS LX5CPMdbExport(LX5CPEngineRecord *record, u8 *buffer, u32 size, u32 skip,
                         u32 *written) {
  if (_LX5_CP_CheckRecordFull(record) != LX5_OK) return LX5_ERR_NOT_INITIALISED;
  return Export(record, &record->mdb, buffer, size, skip, written);
}
