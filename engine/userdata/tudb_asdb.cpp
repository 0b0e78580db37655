// The ASDB's records of the user-data exchange stream: language records (type 5) and user
// entries (type 6), their sizes, their export in ring order and their import.
#include "core/lx5_base.h"
#include "userdata/asdb_store.h"
#include "userdata/tudb_stream.h"

namespace {

// Exports and imports share one layout of tagged fields, and the size functions have to predict to
// the byte what the exporters write, because an entry's body length is taken from the computed
// size before its texts are encoded. Both exporters stop before a record that does not fit and
// leave its phase and position in the state: a slot index for languages, a ring position for
// entries. The importers gather and check the fields of a body before they touch the store. A
// malformed body answers LX5_OK with *taken 0, while a failed read answers its own status.
enum {
  // Three number fields take 5 bytes each (3 of header, 2 of value) and the bitmap's header takes
  // 3, which leaves 32 for the bitmap: 15 + 3 + 32 = 50. With the 3-byte record header this must
  // equal TudbLanguageRecordBytes, 53.
  kLanguageBodyBytes = 50,
  // The worst case is two texts of AsdbMaxUnits units, each unit taking 3 bytes of UTF-8. The
  // export builds its record in a stack array of this size.
  kEntryRecordMaxBytes = TudbEntryRecordBaseBytes + 2 * 3 * AsdbMaxUnits,
};

}  // namespace

u32 _LX5AWTUDBASDBEntrySize(const u8 *buffer, u32 position) {
  u8 header[4];
  _LX5AWASDBReadHeader(buffer, position, header);
  // The base of 19 is the record header (3) plus, for each of the two texts, a unit-count field
  // (5) and the header of the text field (3).
  u32 size = TudbEntryRecordBaseBytes;
  // header[2] and header[3] are the unit counts of the two texts, which lie back to back, so one
  // loop covers both. Texts of one ASCII unit and one unit of 0x80 to 0x7FF give 19 + 1 + 2 = 22.
  for (u32 i = 0; i < (u32)header[2] + header[3]; ++i) {
    size += _LX5AWTUDBUtf8Length(_LX5AWASDBEntryUnit(buffer, position, i));
  }
  return size;
}

// Applies the same filters as the two exporters (language id not 0, kind AsdbKindEntry); if either
// side changes alone, the announced size no longer matches the export.
u32 _LX5AWTUDBASDBSize(LX5AWHandle *handle, u32 *count) {
  *count = 0;
  const u8 *buffer = handle->pState->pASDB;
  if (buffer == nullptr) return 0;
  u32 size = 0;
  for (u32 i = 0; i < AsdbLanguageCount; ++i) {
    if (_LX5AWASDBGet32(buffer, _LX5AWASDBLanguageRecordAt(i)) == 0) continue;
    size += TudbLanguageRecordBytes;
    ++*count;
  }
  AsdbWalk walk = _LX5AWASDBWalkRing(buffer);
  u32 at = 0;
  u8 kind = 0;
  u32 recordSize = 0;
  while (_LX5AWASDBWalkNext(&walk, &at, &kind, &recordSize)) {
    if (kind != AsdbKindEntry) continue;
    size += _LX5AWTUDBASDBEntrySize(buffer, at);
    ++*count;
  }
  return size;
}

LX5STATUS _LX5AWTUDBExportASDBLanguages(LX5AWHandle *handle, u8 *base, u32 capacity,
                                        LX5AWTUDBIOCallback callback, u32 first,
                                        LX5AWTUDBExportState *state, TudbPhaseResult *result) {
  *result = TudbPhaseResult{};
  const u8 *buffer = handle->pState->pASDB;
  if (buffer == nullptr) return LX5_OK;
  // The index can come from a state that the caller kept between calls, so it is checked before it
  // addresses a record.
  if (first >= AsdbLanguageCount) return LX5_ERR_PARAM;
  LX5STATUS status = _LX5AWEnsureLanguage(handle, handle->pState->dwPrimaryLdb);
  if (status != LX5_OK) return status;

  for (u32 i = first; i < AsdbLanguageCount; ++i) {
    u32 record = _LX5AWASDBLanguageRecordAt(i);
    u32 id = _LX5AWASDBGet32(buffer, record);
    if (id == 0) continue;
    // The subtraction cannot wrap, since written grows only by records that fitted. With a
    // capacity of 256, four records take 212 bytes, and the 44 left stop the fifth.
    if (capacity - result->written < TudbLanguageRecordBytes) {
      *state = LX5AWTUDBExportState{2, (u16)i};
      result->stopped = true;
      return LX5_OK;
    }
    u8 out[TudbLanguageRecordBytes];
    out[0] = TudbAsdbLanguage;
    u32 n = _LX5AWTUDBPutU16(out, 1, kLanguageBodyBytes);
    // The inner call writes the field header and answers where its value goes. From n = 3 the
    // three number fields end at 8, 13 and 18, and the bitmap's bytes begin at 21.
    n = _LX5AWTUDBPutU16(out, _LX5AWTUDBPutField(out, n, 1, 2), (u16)id);
    n = _LX5AWTUDBPutU16(out, _LX5AWTUDBPutField(out, n, 2, 2),
                         _LX5AWASDBGet16(buffer, record + AsdbRecordCount));
    n = _LX5AWTUDBPutU16(out, _LX5AWTUDBPutField(out, n, 3, 2),
                         _LX5AWASDBGet16(buffer, record + AsdbRecordEnabled));
    n = _LX5AWTUDBPutField(out, n, 4, AsdbBitmapBytes);
    for (u32 b = 0; b < AsdbBitmapBytes; ++b) out[n++] = buffer[record + AsdbRecordBitmap + b];
    status = _LX5AWTUDBWrite(out, TudbLanguageRecordBytes, base, result->written, callback);
    if (status != LX5_OK) return status;
    // Advanced only after a successful write, so written is both the offset of the next record and
    // a count of whole records' bytes.
    result->written += TudbLanguageRecordBytes;
    ++result->records;
  }
  return LX5_OK;
}

LX5STATUS _LX5AWTUDBExportASDBEntries(LX5AWHandle *handle, u8 *base, u32 capacity,
                                      LX5AWTUDBIOCallback callback, bool resume, u32 first,
                                      LX5AWTUDBExportState *state, TudbPhaseResult *result) {
  *result = TudbPhaseResult{};
  const u8 *buffer = handle->pState->pASDB;
  if (buffer == nullptr || _LX5AWASDBGet16(buffer, AsdbOffEntryCount) == 0) return LX5_OK;
  if (resume && first >= _LX5AWASDBAreaSize(buffer)) return LX5_ERR_PARAM;

  AsdbWalk walk = _LX5AWASDBWalkRing(buffer);
  u32 at = 0;
  u8 kind = 0;
  u32 size = 0;
  // A resumed export walks the ring from its start and passes over records until one begins
  // exactly at first. If none does, the phase ends with nothing written.
  bool reached = !resume;
  while (_LX5AWASDBWalkNext(&walk, &at, &kind, &size)) {
    if (!reached) {
      if (at != first) continue;
      reached = true;
    }
    if (kind != AsdbKindEntry) continue;
    u32 recordSize = _LX5AWTUDBASDBEntrySize(buffer, at);
    if (capacity - result->written < recordSize) {
      *state = LX5AWTUDBExportState{3, (u16)at};
      result->stopped = true;
      return LX5_OK;
    }
    u8 header[4];
    _LX5AWASDBReadHeader(buffer, at, header);
    u8 out[kEntryRecordMaxBytes];
    out[0] = TudbAsdbEntry;
    // The body length is fixed here, before the texts are encoded, so _LX5AWTUDBASDBEntrySize must
    // agree with the encoding loop below.
    u32 n = _LX5AWTUDBPutU16(out, 1, (u16)(recordSize - TudbRecordHeaderBytes));
    // The first text uses tags 1 (unit count) and 2 (UTF-8), the second tags 3 and 4. The count
    // precedes its text because the import refuses a text whose count it has not yet seen.
    for (u32 part = 0; part < 2; ++part) {
      u32 firstUnit = part == 0 ? 0 : header[2];
      u32 units = header[2 + part];
      n = _LX5AWTUDBPutU16(out, _LX5AWTUDBPutField(out, n, (u8)(1 + 2 * part), 2), (u16)units);
      u32 lengthAt = n;
      // The byte length is not known yet, so the header is written with 0 and patched after the
      // loop; lengthAt is the tag's place, hence the + 1 there.
      n = _LX5AWTUDBPutField(out, n, (u8)(2 + 2 * part), 0);
      u32 textAt = n;
      for (u32 i = 0; i < units; ++i) {
        // Units are encoded one at a time, just as the size function counts them.
        n += _LX5_Utf8Encode(_LX5AWASDBEntryUnit(buffer, at, firstUnit + i), out + n);
      }
      _LX5AWTUDBPutU16(out, lengthAt + 1, (u16)(n - textAt));
    }
    LX5STATUS status = _LX5AWTUDBWrite(out, (u16)recordSize, base, result->written, callback);
    if (status != LX5_OK) return status;
    result->written += recordSize;
    ++result->records;
  }
  return LX5_OK;
}

LX5STATUS _LX5AWTUDBImportASDBLanguage(LX5AWHandle *handle, const u8 *stream,
                                       LX5AWTUDBIOCallback callback, u32 bodyOffset, u16 bodyLength,
                                       u8 *taken) {
  *taken = 0;
  const u8 *buffer = handle->pState->pASDB;
  if (buffer == nullptr) return LX5_OK;
  LX5STATUS status = _LX5AWEnsureLanguage(handle, handle->pState->dwPrimaryLdb);
  if (status != LX5_OK) return status;

  u16 values[3] = {};  // language, count, enabled count
  u8 bitmap[AsdbBitmapBytes] = {};
  bool haveBitmap = false;
  TudbFieldReader reader{stream, callback, bodyOffset, bodyLength, 0};
  u8 tag = 0;
  u16 length = 0;
  u32 at = 0;
  bool bad = false;
  while (_LX5AWTUDBNextField(&reader, &tag, &length, &at, &bad, &status)) {
    // Tags 1 to 3 fill values[0] to values[2]. A repeated field overwrites the earlier one, and
    // tags above 4 are passed over.
    if (tag >= 1 && tag <= 3) {
      if (length != 2) return LX5_OK;
      status = _LX5AWTUDBReadU16(&values[tag - 1], stream, at, callback);
    } else if (tag == 4) {
      // A shorter bitmap is accepted, and its missing bytes stay 0 from the initializer; a longer
      // one would overrun the array.
      if (length > AsdbBitmapBytes) return LX5_OK;
      status = _LX5AWTUDBRead(bitmap, length, stream, at, callback);
      haveBitmap = true;
    }
    if (status != LX5_OK) return status;
  }
  // When only bad is set, status is still LX5_OK, so a broken body is skipped without ending the
  // import.
  if (status != LX5_OK || bad) return status;
  u32 id = values[0] & 0xFF;
  // A missing id or count field leaves its value 0 and is refused here just like a stored 0. An
  // enabled count of 0 is allowed.
  if (id == 0 || values[1] == 0 || !haveBitmap) return LX5_OK;

  // The result is not looked at; the lookup that follows shows whether the language has a record,
  // and only an existing record has its count compared.
  _LX5AWASDBAddLanguage(handle, id);
  u32 record = _LX5AWASDBFindLanguage(buffer, id);
  // Another count means another version of the language's database: its bits do not apply.
  if (record != 0 && _LX5AWASDBGet16(buffer, record + AsdbRecordCount) != values[1]) return LX5_OK;
  u32 slot = _LX5AWASDBRecordSlotFor(buffer, id);
  if (slot >= AsdbLanguageCount) return LX5_OK;
  _LX5AWASDBWriteLanguageRecord(handle, slot, id, values[1], values[2], bitmap);
  *taken = 1;
  return LX5_OK;
}

LX5STATUS _LX5AWTUDBImportASDBEntry(LX5AWHandle *handle, const u8 *stream,
                                    LX5AWTUDBIOCallback callback, u32 bodyOffset, u16 bodyLength,
                                    u8 *taken) {
  *taken = 0;
  if (handle->pState->pASDB == nullptr) return LX5_OK;

  u16 lengths[2] = {};
  bool haveLength[2] = {};
  bool haveText[2] = {};
  u16 texts[2][AsdbMaxUnits];
  TudbFieldReader reader{stream, callback, bodyOffset, bodyLength, 0};
  u8 tag = 0;
  u16 length = 0;
  u32 at = 0;
  bool bad = false;
  LX5STATUS status = LX5_OK;
  while (_LX5AWTUDBNextField(&reader, &tag, &length, &at, &bad, &status)) {
    if (tag < 1 || tag > 4) continue;
    // Tags 1 and 2 belong to part 0, tags 3 and 4 to part 1; the odd tag of each pair is the unit
    // count.
    u32 part = (tag - 1) / 2;
    if (tag % 2 == 1) {
      if (length != 2) return LX5_OK;
      status = _LX5AWTUDBReadU16(&lengths[part], stream, at, callback);
      if (status != LX5_OK) return status;
      // This limit keeps the decoder inside texts[part], because the count becomes its bound on
      // units written.
      if (lengths[part] > AsdbMaxUnits) return LX5_OK;
      haveLength[part] = true;
    } else {
      if (!haveLength[part]) return LX5_OK;
      bool ok = false;
      status = _LX5AWTUDBDecodeText(reader, at, length, lengths[part], texts[part], &ok);
      if (status != LX5_OK) return status;
      if (!ok) return LX5_OK;
      haveText[part] = true;
    }
  }
  if (status != LX5_OK || bad) return status;
  if (lengths[0] == 0 || lengths[1] == 0 || !haveText[0] || !haveText[1]) return LX5_OK;
  status = LX5AWASDBAddEntry(handle, texts[0], texts[1], lengths[0], lengths[1]);
  // An entry that is already there counts as taken, so importing the same stream again does not
  // report it as skipped.
  if (status != LX5_OK && status != LX5_ERR_ALREADY_PRESENT) return status;
  *taken = 1;
  return LX5_OK;
}
