// The user dictionary's records of the exchange stream: user words (type 3) and reorder
// words (type 4) written from the RUDB in record-area order and resumable, and the readers
// of types 3, 4 and 1 that merge imported words into it.
#include "core/lx5_base.h"
#include "userdata/rudb_store.h"
#include "userdata/tudb_stream.h"

namespace {

// Turns dictionary records into tagged-field stream records and back. An import entry point hands
// its record type to importRecord, where readBody collects the fields into a WordBody and
// storeWord applies it under a RudbWriteScope, so a failed buffer write reaches the caller. A
// record the rules reject is passed over with LX5_OK and *imported 0, which lets an import carry
// on past it. Sizing and export walk the record area alike, skip free blocks and share
// _LX5AWRUDBTudbRecordSize, so the reported size is what an export from the start writes.
enum {
  // Everything but the text: 3 bytes of type and body length, 5 for the length field, 5 for the
  // frequency field and 3 for the text field's tag and length make 16. A reorder record has a
  // length field of 4 and a language field of 5, hence 20.
  kUserRecordBaseBytes = 16,
  kReorderRecordBaseBytes = 20,
  // A 16-bit unit encoded by itself takes at most 3 bytes of UTF-8.
  kMaxRecordBytes = kReorderRecordBaseBytes + 3 * RudbMaxUserLength,
  kDefaultUserFrequency = 256,
};

// What a record body holds once its fields are read.
struct WordBody {
  u16 length = 0;
  u16 frequency = 0;
  u16 language = 0;
  bool haveWord = false;
  u16 units[RudbMaxUserLength];
};

// Reads the body of a record type; *ok false when the record is to be ignored.
LX5STATUS readBody(const u8 *stream, LX5AWTUDBIOCallback callback, u32 bodyOffset, u16 bodyLength,
                   u8 type, WordBody *body, bool *ok) {
  *ok = false;
  // Stands when a type-3 body has no frequency field; the other types then keep 0, which storeWord
  // rejects for a reorder word.
  body->frequency = type == TudbRudbWord ? (u16)kDefaultUserFrequency : 0;
  // Types 1 and 4 both carry their text under tag 4; in a type-1 body tag 3 is skipped as unknown.
  const u8 wordTag = type == TudbRudbWord ? 3 : 4;
  const u16 lengthBytes = type == TudbRudbReorderWord ? 1 : 2;
  TudbFieldReader reader{stream, callback, bodyOffset, bodyLength, 0};
  u8 tag = 0;
  u16 length = 0;
  u32 at = 0;
  bool bad = false;
  LX5STATUS status = LX5_OK;
  while (_LX5AWTUDBNextField(&reader, &tag, &length, &at, &bad, &status)) {
    if (tag == 1) {
      // A field of unexpected width drops the whole record: *ok is still false, and LX5_OK tells
      // the caller that nothing failed.
      if (length != lengthBytes) return LX5_OK;
      u8 small = 0;
      status = lengthBytes == 1 ? _LX5AWTUDBRead(&small, 1, stream, at, callback)
                                : _LX5AWTUDBReadU16(&body->length, stream, at, callback);
      if (lengthBytes == 1) body->length = small;
      if (status != LX5_OK) return status;
      // Has to come before the text is decoded, since units holds no more than RudbMaxUserLength.
      if (body->length > RudbMaxUserLength) return LX5_OK;
    } else if (tag == 2 || (tag == 3 && type == TudbRudbReorderWord)) {
      if (length != 2) return LX5_OK;
      status =
          _LX5AWTUDBReadU16(tag == 2 ? &body->frequency : &body->language, stream, at, callback);
      if (status != LX5_OK) return status;
    } else if (tag == wordTag) {
      bool decoded = false;
      // The text is decoded against the length read so far, so the length field must precede the
      // word in the body.
      status = _LX5AWTUDBDecodeText(reader, at, length, body->length, body->units, &decoded);
      if (status != LX5_OK) return status;
      if (!decoded) return LX5_OK;
      body->haveWord = true;
    }
  }
  // The loop also ends when reading a field fails, so its status is checked before the record is
  // judged.
  if (status != LX5_OK) return status;
  *ok = !bad && body->haveWord && body->length != 0;
  return LX5_OK;
}

// Stores the word of a body by its record type's rules: a user word's frequency merged into
// the word already there, a reorder word's raised in a record of any language, a plain user
// word added (or bumped). *stored false when the rules ignore the record.
LX5STATUS storeWord(LX5AWHandle *handle, u8 type, const WordBody &body, bool *stored) {
  *stored = true;
  if (type == TudbRudbWord) {
    // A nonzero result means the word was already there and has taken the frequency; adding it as
    // well would handle it twice.
    if (_LX5AWRUDBMergeUserWord(handle, body.units, body.length, body.frequency) != 0)
      return LX5_OK;
    return _LX5AWRUDBAddUserWord(handle, body.units, body.length, body.frequency);
  }
  if (type == TudbUserWord)
    return _LX5AWRUDBAddUserWord(handle, body.units, body.length, body.frequency);
  // A type-4 body without a language or frequency field also ends here, as both start at 0.
  if (body.language == 0 || body.length < RudbMinLength || body.frequency == 0) {
    *stored = false;
    return LX5_OK;
  }
  LX5CountedWord text = {};
  text.length = body.length;
  for (u16 i = 0; i < body.length; ++i) text.units[i] = body.units[i];
  SelLstWord word;
  _LX5AWInitSelLstWord(&text, &word);
  if (_LX5AWRUDBRaiseReorderWord(handle, &word, body.frequency) != 0) return LX5_OK;
  return _LX5AWRUDBAddReorderWord(handle, &word, body.frequency, (u8)body.language, 1, 0);
}

LX5STATUS importRecord(LX5AWHandle *handle, const u8 *stream, LX5AWTUDBIOCallback callback,
                       u32 bodyOffset, u16 bodyLength, u8 type, u8 *imported) {
  *imported = 0;
  // Without an attached dictionary the record is ignored and its body is not even read.
  if (handle->pState->pRUDB == nullptr) return LX5_OK;
  WordBody body;
  bool ok = false;
  LX5STATUS status = readBody(stream, callback, bodyOffset, bodyLength, type, &body, &ok);
  if (status != LX5_OK || !ok) return status;
  // Opened before the first write, because Finish reports only the write failures recorded since
  // the scope began.
  RudbWriteScope scope(handle->pState);
  bool stored = false;
  status = scope.Finish(storeWord(handle, type, body, &stored));
  if (status == LX5_OK && stored) *imported = 1;
  return status;
}

}  // namespace

// The size of the record in the stream, header included, not in the buffer; a free block gives 0.
// A user word of one ASCII unit and one "é" takes 16 + 1 + 2 = 19 bytes.
u16 _LX5AWRUDBTudbRecordSize(const u8 *buffer, u32 record) {
  u8 kind = _LX5AWRUDBRecordKind(buffer, record);
  if (kind == RudbKindFree) return 0;
  u32 size = kind == RudbKindUser ? kUserRecordBaseBytes : kReorderRecordBaseBytes;
  u16 length = _LX5AWRUDBWordLength(buffer, record);
  for (u16 i = 0; i < length; ++i) {
    size += _LX5AWTUDBUtf8Length(_LX5AWRUDBWordUnit(buffer, record, i));
  }
  return (u16)size;
}

// Counts what an export from the start would write, so a stream of this many bytes takes it in one
// call.
u32 _LX5AWRUDBTudbSize(LX5AWHandle *handle, u32 *count) {
  *count = 0;
  const u8 *buffer = handle->pState->pRUDB;
  if (buffer == nullptr) return 0;
  u32 bytes = 0;
  RudbWalk walk = _LX5AWRUDBWalkArea(buffer);
  u32 at = 0;
  u8 kind = 0;
  u32 size = 0;
  while (_LX5AWRUDBWalkNext(&walk, &at, &kind, &size)) {
    if (kind == RudbKindFree) continue;
    bytes += _LX5AWRUDBTudbRecordSize(buffer, at);
    ++*count;
  }
  return bytes;
}

// The resume position is the record's distance from the start of region 0, which stays
// below the area size and so fits the state's 16 bits for every buffer size.
LX5STATUS _LX5AWRUDBTudbExport(LX5AWHandle *handle, u8 *stream, u32 capacity, u32 *written,
                               LX5AWTUDBIOCallback callback, LX5AWTUDBExportState *state,
                               u16 *records) {
  *written = 0;
  *records = 0;
  const u8 *buffer = handle->pState->pRUDB;
  if (buffer == nullptr || (_LX5AWRUDBGetField(buffer, RudbOffUserCount) == 0 &&
                            _LX5AWRUDBGetField(buffer, RudbOffReorderCount) == 0)) {
    return LX5_OK;
  }
  bool resume = state->bPhase == 1;
  // A saved position at or past the area's end cannot belong to this buffer.
  if (resume && state->wPosition >= _LX5AWRUDBArea(buffer)) return LX5_ERR_PARAM;

  RudbWalk walk = _LX5AWRUDBWalkArea(buffer);
  u32 at = 0;
  u8 kind = 0;
  u32 size = 0;
  while (_LX5AWRUDBWalkNext(&walk, &at, &kind, &size)) {
    // walked already includes the record just returned, so its size is taken off to get its start.
    u32 offset = walk.walked - size;
    // Records that start before the saved position went out in an earlier call.
    if ((resume && offset < state->wPosition) || kind == RudbKindFree) continue;
    u16 recordSize = _LX5AWRUDBTudbRecordSize(buffer, at);
    // A full stream is no error: the state keeps the first record left out and the call returns
    // LX5_OK. With capacity 40 and three records of 19 bytes, two are written (38), and the third
    // would need 57, so its offset is saved. A capacity below the next record's size writes
    // nothing and saves that same record.
    if (*written + recordSize > capacity) {
      *state = LX5AWTUDBExportState{1, (u16)offset};
      return LX5_OK;
    }
    u8 out[kMaxRecordBytes];
    u16 length = _LX5AWRUDBWordLength(buffer, at);
    out[0] = kind == RudbKindUser ? (u8)TudbRudbWord : (u8)TudbRudbReorderWord;
    // The body length leaves out the record header.
    u32 n = _LX5AWTUDBPutU16(out, 1, (u16)(recordSize - TudbRecordHeaderBytes));
    // The length takes two bytes for a user word and one for a reorder word; readBody drops a
    // record with any other width.
    if (kind == RudbKindUser) {
      n = _LX5AWTUDBPutU16(out, _LX5AWTUDBPutField(out, n, 1, 2), length);
    } else {
      n = _LX5AWTUDBPutField(out, n, 1, 1);
      out[n++] = (u8)length;
    }
    n = _LX5AWTUDBPutU16(out, _LX5AWTUDBPutField(out, n, 2, 2), _LX5AWRUDBGetFrequency(buffer, at));
    if (kind == RudbKindReorder) {
      n = _LX5AWTUDBPutU16(out, _LX5AWTUDBPutField(out, n, 3, 2),
                           _LX5AWRUDBLanguageByte(buffer, at));
    }
    // The text field goes in with length 0, which is patched behind its tag byte once the units
    // are encoded and their byte count is known.
    u32 lengthAt = n;
    n = _LX5AWTUDBPutField(out, n, kind == RudbKindUser ? 3 : 4, 0);
    u32 textAt = n;
    for (u16 i = 0; i < length; ++i)
      n += _LX5_Utf8Encode(_LX5AWRUDBWordUnit(buffer, at, i), out + n);
    _LX5AWTUDBPutU16(out, lengthAt + 1, (u16)(n - textAt));
    // A record goes out in one piece, so after a failed write *written and *records still count
    // only whole records.
    LX5STATUS status = _LX5AWTUDBWrite(out, recordSize, stream, *written, callback);
    if (status != LX5_OK) return status;
    *written += recordSize;
    ++*records;
  }
  return LX5_OK;
}

LX5STATUS _LX5AWRUDBTudbImportUserWord(LX5AWHandle *handle, const u8 *stream,
                                       LX5AWTUDBIOCallback callback, u32 bodyOffset, u16 bodyLength,
                                       u8 *imported) {
  return importRecord(handle, stream, callback, bodyOffset, bodyLength, TudbRudbWord, imported);
}

LX5STATUS _LX5AWRUDBTudbImportReorderWord(LX5AWHandle *handle, const u8 *stream,
                                          LX5AWTUDBIOCallback callback, u32 bodyOffset,
                                          u16 bodyLength, u8 *imported) {
  return importRecord(handle, stream, callback, bodyOffset, bodyLength, TudbRudbReorderWord,
                      imported);
}

// Takes the same path with other rules: the word is added without a merge attempt, and a missing
// frequency is passed on as 0.
LX5STATUS _LX5AWRUDBTudbImportWord(LX5AWHandle *handle, const u8 *stream,
                                   LX5AWTUDBIOCallback callback, u32 bodyOffset, u16 bodyLength,
                                   u8 *imported) {
  return importRecord(handle, stream, callback, bodyOffset, bodyLength, TudbUserWord, imported);
}
