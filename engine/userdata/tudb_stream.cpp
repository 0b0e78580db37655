// The user-data exchange stream: byte access, the size of a full export, the export in
// phases (user dictionary, ASDB language records, ASDB entries) and the import by record.
#include "userdata/tudb_stream.h"

#include "aw/aw_internal.h"
#include "userdata/rudb_calls.h"

namespace {

// Frames records and hands their bodies to the stores, with stream bytes passing through three
// access functions that use the host's callback when there is one. An export runs its phases in a
// fixed order, and each gets the room the earlier ones left; the state says where a later call
// goes on. An import reads type and length, proves that the body lies within the stream, lets one
// handler read it and then moves on by the length, however much the handler read. Record counters
// stop at 0xFFFF instead of wrapping.
void countUp(u16 *counter) {
  if (*counter < 0xFFFF) ++*counter;
}

u16 clampCount(u32 count) { return count <= 0xFFFF ? (u16)count : (u16)0xFFFF; }

}  // namespace

LX5STATUS _LX5AWTUDBRead(u8 *bytes, u16 count, const u8 *base, u32 offset,
                         LX5AWTUDBIOCallback callback) {
  if (callback != nullptr) return callback(bytes, count, base, offset);
  for (u16 i = 0; i < count; ++i) bytes[i] = base[offset + i];
  return LX5_OK;
}

LX5STATUS _LX5AWTUDBReadU16(u16 *value, const u8 *base, u32 offset, LX5AWTUDBIOCallback callback) {
  u8 high = 0;
  u8 low = 0;
  // Two single-byte reads, high byte first, make the result independent of the machine's byte
  // order. On a failure *value is still written, so callers must look at the status.
  LX5STATUS status = _LX5AWTUDBRead(&high, 1, base, offset, callback);
  if (status == LX5_OK) status = _LX5AWTUDBRead(&low, 1, base, offset + 1, callback);
  *value = (u16)((high << 8) | low);
  return status;
}

LX5STATUS _LX5AWTUDBWrite(u8 *bytes, u16 count, u8 *base, u32 offset,
                          LX5AWTUDBIOCallback callback) {
  if (callback != nullptr) return callback(bytes, count, base, offset);
  for (u16 i = 0; i < count; ++i) base[offset + i] = bytes[i];
  return LX5_OK;
}

LX5STATUS LX5AWTUDBGetSize(LX5AWHandle *handle, u32 *size, u32 *recordCount) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (size == nullptr || recordCount == nullptr) return LX5_ERR_NULL;
  u32 rudbRecords = 0;
  u32 asdbRecords = 0;
  // The sum is raised to TudbMinSize below because the export refuses smaller buffers: a lone
  // language record of 53 bytes is reported as 256. With no records the size is 0.
  u32 bytes = _LX5AWRUDBTudbSize(handle, &rudbRecords) + _LX5AWTUDBASDBSize(handle, &asdbRecords);
  *recordCount = rudbRecords + asdbRecords;
  *size = *recordCount == 0 ? 0 : bytes < TudbMinSize ? (u32)TudbMinSize : bytes;
  return LX5_OK;
}

LX5STATUS LX5AWTUDBExport(LX5AWHandle *handle, u8 *buffer, u32 bufferSize, u32 *written,
                          LX5AWTUDBIOCallback callback, LX5AWTUDBExportState *state,
                          u16 *recordCount) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (buffer == nullptr || written == nullptr || state == nullptr || recordCount == nullptr) {
    return LX5_ERR_NULL;
  }
  *written = 0;
  *recordCount = 0;
  if (bufferSize < TudbMinSize) return LX5_ERR_OUTPUT_SMALL;
  if (state->bPhase > 3) return LX5_ERR_FAIL;

  // Positions within one call are 32-bit, so a call may write any amount without wrapping.
  u32 total = 0;
  u32 records = 0;
  // Kept aside because the user-dictionary export may change the state, while the later phases
  // must know where this call began.
  u8 phase = state->bPhase;
  if (phase <= 1) {
    LX5AWTUDBExportState before = *state;
    u32 bytes = 0;
    u16 count = 0;
    status = _LX5AWRUDBTudbExport(handle, buffer, bufferSize, &bytes, callback, state, &count);
    if (status != LX5_OK) return status;
    total += bytes;
    records += count;
    // Any user-dictionary record fits a fresh buffer, so a stop always moves the state.
    bool stopped =
        state->bPhase == 1 && (before.bPhase != 1 || before.wPosition != state->wPosition);
    // The state is compared with its copy because the call itself reports no stop. A resumed phase
    // 1 whose position has not moved is taken as finished, and the export goes on to the
    // languages.
    if (stopped) {
      *written = total;
      *recordCount = clampCount(records);
      return LX5_OK;
    }
  }

  TudbPhaseResult result = {};
  if (phase <= 2) {
    // The saved position is a language index only in phase 2; in an earlier phase it belongs to
    // the user dictionary, so the languages start from 0.
    u32 first = phase == 2 ? state->wPosition : 0;
    // The base moves on by total and the phase counts its offsets from 0 again, so a callback sees
    // a new base in each phase.
    status = _LX5AWTUDBExportASDBLanguages(handle, buffer + total, bufferSize - total, callback,
                                           first, state, &result);
    if (status != LX5_OK) return status;
    total += result.written;
    records += result.records;
    if (result.stopped) {
      *written = total;
      *recordCount = clampCount(records);
      return LX5_OK;
    }
  }

  result = TudbPhaseResult{};
  status =
      _LX5AWTUDBExportASDBEntries(handle, buffer + total, bufferSize - total, callback, phase == 3,
                                  phase == 3 ? state->wPosition : 0, state, &result);
  // A stop in this phase is also LX5_OK; it shows only in the state, which then holds phase 3 and
  // the ring position of the entry that did not fit.
  if (status != LX5_OK) return status;
  *written = total + result.written;
  *recordCount = clampCount(records + result.records);
  return LX5_OK;
}

LX5STATUS LX5AWTUDBImport(LX5AWHandle *handle, const u8 *buffer, u32 size,
                          LX5AWTUDBIOCallback callback, u16 *imported, u16 *skipped) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (buffer == nullptr || imported == nullptr || skipped == nullptr) return LX5_ERR_NULL;
  *imported = 0;
  *skipped = 0;

  // The position is 32-bit: a stream of any length is read to its end without wrapping.
  u32 p = 0;
  // p never passes size, so the difference cannot wrap. One or two bytes left at the end are
  // ignored and not counted.
  while (size - p >= TudbRecordHeaderBytes) {
    u8 type = 0;
    u16 length = 0;
    status = _LX5AWTUDBRead(&type, 1, buffer, p, callback);
    if (status == LX5_OK) status = _LX5AWTUDBReadU16(&length, buffer, p + 1, callback);
    if (status != LX5_OK) return status;
    p += TudbRecordHeaderBytes;
    // Checked before dispatch, because the handlers trust the length as the limit of their reads.
    if (length > size - p) {
      countUp(skipped);  // a cut record ends the stream
      return LX5_OK;
    }
    u8 taken = 0;
    switch (type) {
      case TudbUserWord:
        status = _LX5AWRUDBTudbImportWord(handle, buffer, callback, p, length, &taken);
        break;
      case TudbRudbWord:
        status = _LX5AWRUDBTudbImportUserWord(handle, buffer, callback, p, length, &taken);
        break;
      case TudbRudbReorderWord:
        status = _LX5AWRUDBTudbImportReorderWord(handle, buffer, callback, p, length, &taken);
        break;
      case TudbAsdbLanguage:
        status = _LX5AWTUDBImportASDBLanguage(handle, buffer, callback, p, length, &taken);
        break;
      case TudbAsdbEntry:
        status = _LX5AWTUDBImportASDBEntry(handle, buffer, callback, p, length, &taken);
        break;
      // An unknown type is counted as skipped and stepped over by its length, so the records after
      // it are still read.
      default:
        status = LX5_OK;
        break;
    }
    // Only LX5_ERR_FAIL ends the import. After another error the loop goes on with the next
    // record, and taken alone decides which counter rises.
    if (status == LX5_ERR_FAIL) return status;
    p += length;
    countUp(taken ? imported : skipped);
  }
  return LX5_OK;
}
