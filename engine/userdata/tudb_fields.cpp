// The tagged fields of exchange-stream record bodies: writing field headers and big-endian
// values, reading the fields of a body one after another, and decoding their UTF-8 text.
#include "core/lx5_base.h"
#include "userdata/tudb_stream.h"

// Writers put bytes at out[n] and return the next position, so calls can be chained; they do no
// bounds checks, and the caller sizes the buffer. Reading goes through a TudbFieldReader, whose
// position moves past a value as soon as its field is found, whether or not the caller reads that
// value.
u32 _LX5AWTUDBUtf8Length(u16 unit) { return unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3; }

u32 _LX5AWTUDBPutField(u8 *out, u32 n, u8 tag, u16 length) {
  out[n] = tag;
  out[n + 1] = (u8)(length >> 8);
  out[n + 2] = (u8)length;
  return n + TudbFieldHeaderBytes;
}

u32 _LX5AWTUDBPutU16(u8 *out, u32 n, u16 value) {
  out[n] = (u8)(value >> 8);
  out[n + 1] = (u8)value;
  return n + 2;
}

bool _LX5AWTUDBNextField(TudbFieldReader *reader, u8 *tag, u16 *valueLength, u32 *valueAt,
                         bool *bad, LX5STATUS *status) {
  // A header with no value at the very end of a body is therefore not delivered, and does not
  // count as bad.
  if (reader->length - reader->position <= TudbFieldHeaderBytes) return false;
  u32 at = reader->body + reader->position;
  *status = _LX5AWTUDBRead(tag, 1, reader->stream, at, reader->callback);
  if (*status == LX5_OK)
    *status = _LX5AWTUDBReadU16(valueLength, reader->stream, at + 1, reader->callback);
  if (*status != LX5_OK) return false;
  reader->position += TudbFieldHeaderBytes;
  // The header is already subtracted, so the value is measured against what truly remains.
  if (*valueLength > reader->length - reader->position || *tag == 0) {
    *bad = true;
    return false;
  }
  *valueAt = reader->body + reader->position;
  reader->position += *valueLength;
  return true;
}

LX5STATUS _LX5AWTUDBDecodeText(const TudbFieldReader &reader, u32 at, u16 length, u16 expected,
                               u16 *units, bool *ok) {
  *ok = false;
  u16 count = 0;
  for (u32 used = 0; used < length;) {
    u8 bytes[4] = {};
    // The window ends with the field, so a sequence cut off there cannot borrow bytes from the
    // next field.
    u16 window = (u16)(length - used < 4 ? length - used : 4);
    LX5STATUS status = _LX5AWTUDBRead(bytes, window, reader.stream, at + used, reader.callback);
    if (status != LX5_OK) return status;
    u16 unit = 0;
    u32 n = _LX5_Utf8Decode(bytes, bytes + window, &unit);
    // The count is tested before the store, so units never receives more than expected entries.
    // These exits leave *ok false under LX5_OK.
    if (n == 0 || unit == 0 || count >= expected) return LX5_OK;
    units[count++] = unit;
    used += n;
  }
  *ok = count == expected;
  return LX5_OK;
}
