// The packed spelling buffers of the segmentation (prefixes and suffixes): entries of
// length, score, log score and stripped spelling, kept in spelling order and unique.
#include <string.h>

#include "chinese/methods/cs_matching.h"
#include "chinese/methods/cs_walk.h"
#include "core/lx5_byte_io.h"

namespace {

// Entries lie end to end without an index: a length byte at 0, the score at 1, the log score at 5,
// then the spelling. The walk to the next entry rests on this size, so the offset must be the
// start of an entry.
u32 EntryBytes(const LX5CSSpellingBuffer *buffer, u32 at) {
  return LX5CSEntryHeaderBytes + buffer->bytes[at];
}

// The stored log score is signed but is read as raw bits, so it is cast back before adding. The
// 64-bit sum keeps a large unsigned score intact: score 100 with log score -30 gives 70.
int64_t ValueSum(const LX5CSSpellingBuffer *buffer, u32 at) {
  u32 score = 0;
  u32 logScore = 0;
  _LX5_ReadU32(buffer->bytes, at + 1, &score);
  _LX5_ReadU32(buffer->bytes, at + 5, &logScore);
  return (int64_t)score + (i32)logScore;
}

void WriteValues(LX5CSSpellingBuffer *buffer, u32 at, u32 score, i32 logScore) {
  _LX5_WriteU32(buffer->bytes, at + 1, score);
  _LX5_WriteU32(buffer->bytes, at + 5, (u32)logScore);
}

}  // namespace

// The old bytes stay in place; the two counters alone bound every walk.
void _LX5_CS_EmptySpellings(LX5CSSpellingBuffer *buffer) {
  buffer->entryCount = 0;
  buffer->usedBytes = 0;
}

// Gives the byte offset of the entry, not its index, or -1. Stored spellings are stripped, so the
// one looked for must be stripped too.
i32 _LX5_CS_FindSpelling(const LX5CSSpellingBuffer *buffer, const u8 *spelling, u8 length) {
  u32 at = 0;
  for (u16 i = 0; i < buffer->entryCount; ++i) {
    if (buffer->bytes[at] == length &&
        memcmp(buffer->bytes + at + LX5CSEntryHeaderBytes, spelling, length) == 0) {
      return (i32)at;
    }
    at += EntryBytes(buffer, at);
  }
  return -1;
}

void _LX5_CS_InsertSpelling(LX5CSSpellingBuffer *buffer, u8 kind, const u8 *spelling, u8 length,
                            u32 score, i32 logScore) {
  // Stripping never lengthens a spelling, so 256 bytes hold any u8 length.
  u8 stripped[256];
  u8 n = _LX5_CS_StripSpelling(stripped, spelling, length);
  i32 found = _LX5_CS_FindSpelling(buffer, stripped, n);
  if (found >= 0) {
    // Only a strictly better reading of the same spelling replaces the values.
    if (ValueSum(buffer, (u32)found) < (int64_t)score + logScore) {
      WriteValues(buffer, (u32)found, score, logScore);
    }
    return;
  }
  u32 size = LX5CSEntryHeaderBytes + n;
  // A new spelling that would reach the end of the buffer is dropped silently, while a known one
  // can still be improved above.
  if (buffer->usedBytes + size >= LX5CSBufferBytes) return;
  u32 at = 0;
  for (u16 i = 0; i < buffer->entryCount; ++i) {
    const u8 *entry = buffer->bytes + at;
    // The first greater entry marks the place; with none, the new entry goes to the end.
    if (LX5_CS_StringGreaterThan(kind, entry + LX5CSEntryHeaderBytes, entry[0], stripped, n)) {
      break;
    }
    at += EntryBytes(buffer, at);
  }
  // The ranges overlap, hence memmove; at the end it moves zero bytes.
  memmove(buffer->bytes + at + size, buffer->bytes + at, buffer->usedBytes - at);
  buffer->bytes[at] = n;
  WriteValues(buffer, at, score, logScore);
  memcpy(buffer->bytes + at + LX5CSEntryHeaderBytes, stripped, n);
  buffer->usedBytes = (u16)(buffer->usedBytes + size);
  ++buffer->entryCount;
}

u16 LX5_CS_GetPrefixCount(const LX5CPEngineRecord *record) {
  return record->cs.marker == LX5InitMarker ? record->cs.prefixBuffer.entryCount : 0;
}

LX5STATUS LX5_CS_GetPrefix(const LX5CPEngineRecord *record, u16 index, LX5CSPrefix *prefix) {
  const LX5CSState &cs = record->cs;
  if (cs.marker != LX5InitMarker) return LX5_ERR_NOT_INITIALISED;
  const LX5CSSpellingBuffer *buffer = &cs.prefixBuffer;
  if (index >= buffer->entryCount) return LX5_ERR_RANGE;
  u32 at = 0;
  // Entries vary in size, so reaching an index means stepping over each one before it.
  for (u16 i = 0; i < index; ++i) at += EntryBytes(buffer, at);
  prefix->length = buffer->bytes[at];
  u32 score = 0;
  u32 logScore = 0;
  _LX5_ReadU32(buffer->bytes, at + 1, &score);
  _LX5_ReadU32(buffer->bytes, at + 5, &logScore);
  prefix->score = (i32)score;
  prefix->logScore = (i32)logScore;
  memcpy(prefix->spelling, buffer->bytes + at + LX5CSEntryHeaderBytes, prefix->length);
  return LX5_OK;
}
