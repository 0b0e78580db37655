// Import of an interchange text of version 1, 2 or 3. The whole text is read once to check
// it (sizes, ranges, hash, zero tail) and only a sound text replaces the learned data.
#include "core/lx5_base.h"
#include "core/lx5_byte_io.h"
#include "userdata/dlm_learn.h"

namespace {

// Reads within the text only: a read past its size marks it cut and gives zeros.
struct TextReader {
  const u8 *text;
  u32 size;
  u32 pos;
  bool cut;

  bool take(u32 n) {
    if (cut || size - pos < n) {
      cut = true;
      return false;
    }
    return true;
  }
  u8 byte() {
    u8 value = 0;
    if (take(1)) pos = _LX5_ReadU8(text, pos, &value);
    return value;
  }
  u16 word() {
    u16 value = 0;
    if (take(2)) pos = _LX5_ReadU16(text, pos, &value);
    return value;
  }
  u32 dword() {
    u32 value = 0;
    if (take(4)) pos = _LX5_ReadU32(text, pos, &value);
    return value;
  }
  f32 real() {
    f32 value = 0;
    if (take(5)) pos = _LX5_ReadFloat(text, pos, &value);
    return value;
  }
  // Reads count units, keeping the first `keep` of them.
  void units(u32 count, u16 *out, u32 keep) {
    for (u32 i = 0; i < count; ++i) {
      u16 unit = word();
      if (i < keep) out[i] = unit;
    }
  }
};

// One pass over the text: the check pass has no image and only reads; the store pass writes
// what fits into the emptied image.
struct ImportPass {
  LX5AWHandle *handle;
  u8 *image;
  TextReader in;
  u8 version;
  bool malformed;
  u32 storedWords;
  bool wordsStopped;
};

void readCategories(ImportPass &pass) {
  u32 count = pass.in.word();
  for (u32 i = 0; i < count && !pass.in.cut; ++i) {
    u16 name[DlmMaxCategoryName];
    u16 description[DlmMaxCategoryDescription];
    u16 id = pass.in.word();
    f32 weight = pass.in.real();
    u32 value = pass.in.dword();
    f32 secondWeight = pass.in.real();
    u32 secondValue = pass.in.dword();
    u8 state = pass.in.byte();
    u32 nameLength = pass.in.byte();
    pass.in.units(nameLength, name, DlmMaxCategoryName);
    u32 descriptionLength = pass.in.byte();
    pass.in.units(descriptionLength, description, DlmMaxCategoryDescription);
    if (pass.image == nullptr || pass.in.cut) continue;
    // "User" is in the table already since the reset, and a repeated id is skipped.
    u32 records = _LX5AWDLMCategoryCount(pass.image);
    if (_LX5AWDLMHasCategory(pass.handle, id) || records >= DlmCategoryCapacity) continue;
    _LX5AWDLMWriteCategory(pass.image, records, id, value, secondValue, weight, secondWeight,
                           state, name, nameLength, description, descriptionLength);
    _LX5AWDLMPut16(pass.image, DlmOffCategoryCount, (u16)(records + 1));
  }
}

void storeWord(ImportPass &pass, const u16 *units, u32 length, u16 frequency, u16 category,
               u16 language, u8 wordClass, u8 capital) {
  u8 *image = pass.image;
  u16 freeUnits = _LX5AWDLMFreeUnits(image);
  // Once one word is dropped every later one is too, so that word indexes keep their words.
  if (pass.wordsStopped || pass.storedWords >= DlmWordCapacity || freeUnits < length) {
    pass.wordsStopped = true;
    return;
  }
  u32 position = pass.storedWords;
  u32 at = _LX5AWDLMWordAt(position);
  u16 poolOffset = (u16)(DlmPoolUnits - freeUnits);
  _LX5AWDLMPut32(image, at + DlmWordHash, _LX5AWDLMHashWord(units, (u16)length));
  _LX5AWDLMPut32(image, at + DlmWordFoldedHash, _LX5AWDLMHashWordFolded(units, (u16)length));
  _LX5AWDLMPut16(image, at + DlmWordPoolOffset, poolOffset);
  _LX5AWDLMPut16(image, at + DlmWordFrequency, frequency);
  _LX5AWDLMPut16(image, at + DlmWordSlot, (u16)position);
  _LX5AWDLMPut16(image, at + DlmWordCategory, category);
  _LX5AWDLMPut16(image, at + DlmWordLanguage, language);
  _LX5AWDLMPut8(image, at + DlmWordLength, (u8)length);
  _LX5AWDLMPut8(image, at + DlmWordClass, wordClass);
  _LX5AWDLMPut8(image, at + DlmWordCapital, capital);
  for (u32 i = 0; i < length; ++i) _LX5AWDLMPut16(image, _LX5AWDLMPoolAt(poolOffset + i), units[i]);
  _LX5AWDLMPut16(image, _LX5AWDLMSlotMapAt(position), (u16)position);
  _LX5AWDLMPut16(image, DlmOffFreeUnits, (u16)(freeUnits - length));
  ++pass.storedWords;
  _LX5AWDLMPut16(image, DlmOffWordCount, (u16)pass.storedWords);
}

void readWords(ImportPass &pass) {
  u32 count = pass.in.word();
  for (u32 i = 0; i < count && !pass.in.cut; ++i) {
    u16 frequency = pass.in.word();
    u16 category = pass.version >= 2 ? pass.in.word() : 0;
    u16 language = pass.in.word();
    u32 length = pass.in.byte();
    u8 wordClass = pass.in.byte();
    u8 capital = pass.in.byte();
    // A stored word has 1 to 64 units.
    if (length == 0 || length > DlmMaxWordLength) {
      pass.malformed = true;
      return;
    }
    u16 units[DlmMaxWordLength];
    pass.in.units(length, units, length);
    if (pass.image != nullptr && !pass.in.cut) {
      storeWord(pass, units, length, frequency, category, language, wordClass, capital);
    }
  }
}

struct Successor {
  u16 index;
  u16 count;
};

void storeContext(ImportPass &pass, u32 table, u32 key, const Successor *kept, u32 count) {
  u8 *image = pass.image;
  u32 tableAt = _LX5AWDLMTableAt(table);
  u16 contexts = _LX5AWDLMContextCount(image, table);
  if (contexts >= DlmContextCapacity || count == 0) return;
  u32 at = _LX5AWDLMContextAt(table, contexts);
  if (count == 1 && kept[0].count == 1) {
    _LX5AWDLMPut32(image, at + DlmContextKey, key);
    _LX5AWDLMPut16(image, at + DlmContextLink, kept[0].index);
    _LX5AWDLMPut8(image, at + DlmContextCount, 0);
  } else {
    u32 chunks = (count + DlmChunkEntries - 1) / DlmChunkEntries;
    u16 used = _LX5AWDLMChunksUsed(image, table);
    if (used + chunks > DlmChunkCapacity) return;
    _LX5AWDLMPut32(image, at + DlmContextKey, key);
    _LX5AWDLMPut16(image, at + DlmContextLink, used);
    _LX5AWDLMPut8(image, at + DlmContextCount, (u8)count);
    // The chunks after a reset are free from the first unused one on.
    for (u32 c = 0; c < chunks; ++c) {
      u32 chunkAt = _LX5AWDLMChunkAt(table, used + c);
      for (u32 e = 0; e < DlmChunkEntries && c * DlmChunkEntries + e < count; ++e) {
        const Successor &successor = kept[c * DlmChunkEntries + e];
        _LX5AWDLMPut16(image, chunkAt + DlmChunkEntryBytes * e, successor.index);
        _LX5AWDLMPut16(image, chunkAt + DlmChunkEntryBytes * e + 2, successor.count);
      }
      _LX5AWDLMPut16(image, chunkAt + DlmChunkNext,
                     c + 1 < chunks ? (u16)(used + c + 1) : (u16)DlmNone);
    }
    _LX5AWDLMPut16(image, tableAt + DlmTableChunksUsed, (u16)(used + chunks));
  }
  _LX5AWDLMPut16(image, tableAt + DlmTableContextCount, (u16)(contexts + 1));
}

void readTables(ImportPass &pass) {
  u32 tables = pass.in.byte();
  for (u32 table = 0; table < tables && !pass.in.cut; ++table) {
    u32 contexts = pass.in.word();
    for (u32 i = 0; i < contexts && !pass.in.cut; ++i) {
      u32 key = pass.in.dword();
      u32 successors = pass.in.byte();
      Successor kept[DlmMaxSuccessors];
      u32 keptCount = 0;
      for (u32 k = 0; k < successors; ++k) {
        u16 index = pass.in.word();
        u16 count = pass.in.word();
        // Only successors whose word was stored, and no more than a context holds.
        if (index < pass.storedWords && keptCount < DlmMaxSuccessors) {
          kept[keptCount++] = {index, count};
        }
      }
      if (pass.image != nullptr && table < 2 && !pass.in.cut) {
        storeContext(pass, table, key, kept, keptCount);
      }
    }
  }
}

void readTextHashes(ImportPass &pass) {
  u32 count = pass.in.word();
  u32 next = pass.in.word();
  // More hashes than the ring holds, or a next cell outside it, cannot come from an image.
  if (count > DlmRingCapacity || next >= DlmRingCapacity) {
    pass.malformed = true;
    return;
  }
  for (u32 i = 0; i < count && !pass.in.cut; ++i) {
    u32 hash = pass.in.dword();
    if (pass.image != nullptr) _LX5AWDLMPut32(pass.image, _LX5AWDLMRingHashAt(i), hash);
  }
  if (pass.image == nullptr || pass.in.cut) return;
  _LX5AWDLMPut16(pass.image, DlmOffRing + DlmRingCount, (u16)count);
  _LX5AWDLMPut16(pass.image, DlmOffRing + DlmRingNext, (u16)next);
}

// Reads every section of the text; false when the text is cut or malformed.
bool readSections(ImportPass &pass) {
  pass.version = pass.in.byte();
  u32 counter = pass.in.dword();
  if (pass.image != nullptr) _LX5AWDLMPut32(pass.image, DlmOffChangeCounter, counter);
  if (pass.version >= 2) readCategories(pass);
  if (pass.image != nullptr) _LX5AWDLMEnsureUserCategory(pass.handle);
  if (!pass.malformed) readWords(pass);
  if (!pass.malformed) readTables(pass);
  if (!pass.malformed && pass.version == 3) readTextHashes(pass);
  return !pass.malformed && !pass.in.cut;
}

// The hash of everything read closes the text, and only zeros follow it.
bool trailerMatches(TextReader &in) {
  u32 hash = _LX5_Hash(in.text, in.pos);
  if (in.dword() != hash || in.cut) return false;
  for (u32 i = in.pos; i < in.size; ++i) {
    if (in.text[i] != 0) return false;
  }
  return true;
}

}  // namespace

LX5STATUS LX5AWDLMImport(LX5AWHandle *handle, const u8 *text, u32 size) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (_LX5AWDLMImageBytes(handle) == nullptr) return LX5_ERR_NO_DLM;
  if (text == nullptr) return LX5_ERR_NULL;
  if (size == 0) return LX5_ERR_PARAM;
  if (text[0] == 0 || text[0] > DlmVersion) return LX5_ERR_DLM_VERSION;

  ImportPass check = {handle, nullptr, {text, size, 0, false}, 0, false, 0, false};
  if (!readSections(check) || !trailerMatches(check.in)) return LX5_ERR_CORRUPT;

  _LX5AWDLMResetImage(handle);
  ImportPass store = {handle, _LX5AWDLMImageBytes(handle), {text, size, 0, false}, 0, false, 0,
                      false};
  readSections(store);
  _LX5AWDLMRepairWords(handle);
  return LX5_OK;
}
