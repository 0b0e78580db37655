// The user-data exchange stream's internals: byte access to the stream (direct or through
// the host's I/O callback) and the records that the ASDB contributes to it.
#ifndef KV4_TUDB_STREAM_H
#define KV4_TUDB_STREAM_H

#include "userdata/lx5_userdata.h"

// Record types and framing.
enum {
  TudbUserWord = 1,
  TudbRudbWord = 3,
  TudbRudbReorderWord = 4,
  TudbAsdbLanguage = 5,
  TudbAsdbEntry = 6,
  TudbRecordHeaderBytes = 3,  // type, u16 body length
  TudbFieldHeaderBytes = 3,   // tag, u16 value length
  TudbLanguageRecordBytes = 53,
  TudbEntryRecordBaseBytes = 19,
  TudbMinSize = 256,
};

// count bytes at base + offset: copied directly (first byte first) or through the callback;
// 0 or the callback's status.
LX5STATUS _LX5AWTUDBRead(u8 *bytes, u16 count, const u8 *base, u32 offset,
                         LX5AWTUDBIOCallback callback);
LX5STATUS _LX5AWTUDBReadU16(u16 *value, const u8 *base, u32 offset, LX5AWTUDBIOCallback callback);
LX5STATUS _LX5AWTUDBWrite(u8 *bytes, u16 count, u8 *base, u32 offset, LX5AWTUDBIOCallback callback);

// Tagged fields of record bodies. The UTF-8 length of one unit; a field header (tag,
// big-endian value length) and a big-endian value put at out[n], each answering the
// position after it.
u32 _LX5AWTUDBUtf8Length(u16 unit);
u32 _LX5AWTUDBPutField(u8 *out, u32 n, u8 tag, u16 length);
u32 _LX5AWTUDBPutU16(u8 *out, u32 n, u16 value);

// Reads the fields of a body one after another.
struct TudbFieldReader {
  const u8 *stream;
  LX5AWTUDBIOCallback callback;
  u32 body;
  u16 length;
  u32 position;  // within the body
};
// The next field's tag, value length and value offset; false when no more field can begin
// (3 bytes or fewer left) or a read failed (*status). A value running past the body, or a
// tag 0, sets *bad.
bool _LX5AWTUDBNextField(TudbFieldReader *reader, u8 *tag, u16 *valueLength, u32 *valueAt,
                         bool *bad, LX5STATUS *status);
// Decodes a UTF-8 field of exactly `expected` units; *ok false when it holds another number
// of units or a sequence that does not decode to one unit.
LX5STATUS _LX5AWTUDBDecodeText(const TudbFieldReader &reader, u32 at, u16 length, u16 expected,
                               u16 *units, bool *ok);

// The ASDB's part of a full export: its bytes, and the records in *count.
u32 _LX5AWTUDBASDBSize(LX5AWHandle *handle, u32 *count);
// The bytes of the type-6 record of the entry at a ring position.
u32 _LX5AWTUDBASDBEntrySize(const u8 *buffer, u32 position);

// How an export phase ended.
struct TudbPhaseResult {
  u32 written;
  u32 records;
  bool stopped;  // a record did not fit; the state names it
};
// The language records from index first on (type 5) and the entries from the one at ring
// position first on (type 6, resume set), into base .. base + capacity.
LX5STATUS _LX5AWTUDBExportASDBLanguages(LX5AWHandle *handle, u8 *base, u32 capacity,
                                        LX5AWTUDBIOCallback callback, u32 first,
                                        LX5AWTUDBExportState *state, TudbPhaseResult *result);
LX5STATUS _LX5AWTUDBExportASDBEntries(LX5AWHandle *handle, u8 *base, u32 capacity,
                                      LX5AWTUDBIOCallback callback, bool resume, u32 first,
                                      LX5AWTUDBExportState *state, TudbPhaseResult *result);
// Read one record body; *taken tells whether it was stored.
LX5STATUS _LX5AWTUDBImportASDBLanguage(LX5AWHandle *handle, const u8 *stream,
                                       LX5AWTUDBIOCallback callback, u32 bodyOffset, u16 bodyLength,
                                       u8 *taken);
LX5STATUS _LX5AWTUDBImportASDBEntry(LX5AWHandle *handle, const u8 *stream,
                                    LX5AWTUDBIOCallback callback, u32 bodyOffset, u16 bodyLength,
                                    u8 *taken);

#endif
