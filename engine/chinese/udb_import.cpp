// Import of CP TUDB text into a user phrase store: the header, then each entry line read
// whole and checked whole before the store learns it, until "E".
#include "chinese/cp_ids.h"
#include "chinese/cp_syllable.h"
#include "chinese/cp_udb_text.h"
#include "core/lx5_base.h"

namespace {

const u8 kTab = 0x09;
const u8 kLineEnd = 0x0A;
const u8 kMaxVersionDigits = 2;
const u8 kMaxFrequencyDigits = 4;
const u8 kMaxBpmfSyllable = 3;

// A UTF-8 text read one unit at a time; a malformed sequence or the end reads as failure.
struct Reader {
  const u8 *at;
  const u8 *end;
  bool Next(u16 *unit) {
    if (at >= end) return false;
    u16 value = 0;
    u32 used = _LX5_Utf8Decode(at, end, &value);
    if (used == 0 || value == 0) return false;
    at += used;
    *unit = value;
    return true;
  }
  // Skips up to and past the next line end.
  bool SkipLine() {
    u16 unit = 0;
    while (Next(&unit)) {
      if (unit == kLineEnd) return true;
    }
    return false;
  }
};

bool HexDigit(u16 unit, u8 *value) {
  if (unit >= '0' && unit <= '9') {
    *value = (u8)(unit - '0');
  } else if (unit >= 'A' && unit <= 'F') {
    *value = (u8)(unit - 'A' + 10);
  } else {
    return false;
  }
  return true;
}

// Upper-case hexadecimal digits up to the stop unit, at most maxDigits of them.
bool ReadHex(Reader &r, u16 stop, u8 maxDigits, u32 *value) {
  *value = 0;
  u8 digits = 0;
  u16 unit = 0;
  while (r.Next(&unit)) {
    if (unit == stop) return true;
    u8 digit = 0;
    if (++digits > maxDigits || !HexDigit(unit, &digit)) return false;
    *value = *value * 16 + digit;
  }
  return false;
}

struct Line {
  u16 type;
  u16 system;
  u16 frequency;
  u16 chars[LX5CPTudbMaxPhrase];
  u8 length;
  u16 spelling[LX5CPMaxSpelling];  // syllable starts raised, dots dropped
  u8 spellingLength;
};

// Reads one entry line after its type letter; false when it is malformed.
bool ReadLine(Reader &r, Line *line) {
  u32 frequency = 0;
  if (!r.Next(&line->system) || !ReadHex(r, kTab, kMaxFrequencyDigits, &frequency)) return false;
  line->frequency = (u16)frequency;
  u16 unit = 0;
  line->length = 0;
  for (;;) {
    if (!r.Next(&unit)) return false;
    if (unit == kTab) break;
    if (line->length == LX5CPTudbMaxPhrase) return false;
    line->chars[line->length++] = unit;
  }
  line->spellingLength = 0;
  bool start = true;
  for (;;) {
    if (!r.Next(&unit)) return false;
    if (unit == kTab) break;
    if (unit == '.') {
      start = true;
      continue;
    }
    if (line->spellingLength == LX5CPMaxSpelling) return false;
    if (start) {
      if (unit >= 'a' && unit <= 'z') unit = (u16)(unit - 'a' + 'A');
      if (LX5_CP_IsBpmfUnit(unit)) unit = (u16)(LX5CPUnitBpmfStart + (unit - LX5CPUnitBpmf));
      start = false;
    }
    line->spelling[line->spellingLength++] = unit;
  }
  return r.Next(&unit) && unit == kLineEnd;
}

bool IsBpmfScript(u16 unit) { return LX5_CP_IsBpmfUnit(unit) || LX5_CP_IsBpmfStartUnit(unit); }
bool IsLatinScript(u16 unit) {
  return (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z');
}
bool IsStartUnit(u16 unit) { return LX5_CP_IsBpmfStartUnit(unit) || (unit >= 'A' && unit <= 'Z'); }

// The PIDs of a phonetic line's syllables, each the reading of its character.
bool LinePids(LX5CPEngineRecord *record, const Line &line, u16 *pids) {
  if (line.spellingLength == 0) return false;
  bool bpmf = IsBpmfScript(line.spelling[0]);
  u8 maximum = bpmf ? kMaxBpmfSyllable : (u8)LX5CPMaxSyllableLetters;
  u8 syllable[LX5CPMaxSpelling];
  u8 letters = 0;
  u8 count = 0;
  for (u8 i = 0; i <= line.spellingLength; ++i) {
    bool last = i == line.spellingLength;
    u16 unit = last ? 0 : line.spelling[i];
    if (!last && (bpmf ? !IsBpmfScript(unit) : !IsLatinScript(unit))) return false;
    if ((last || IsStartUnit(unit)) && letters != 0) {
      if (count == line.length) return false;
      pids[count] = LX5_CP_UnicodeSylToPid(record, line.chars[count], syllable, letters);
      if (pids[count] == LX5CPNoId) return false;
      ++count;
      letters = 0;
    }
    if (last) break;
    if (letters == maximum) return false;
    syllable[letters++] = LX5_CP_ExternalSpellCodeToInternal(record, unit);
  }
  return count == line.length;
}

u8 PhraseSource(u16 type) {
  switch (type) {
    case 'A':
      return LX5CPSourceUdbType1;
    case 'U':
      return LX5CPSourceUdbType2;
    default:
      // "C" entries are searched as "R" entries are; no learning leads to their type.
      return LX5CPSourceUdb;
  }
}

// Checks the whole line, then learns it; true when the store took it.
bool LearnLine(LX5CPEngineRecord *record, LX5CPUdbDescriptor *store, const Line &line,
               bool force) {
  if ((line.type != 'R' && line.type != 'A' && line.type != 'U' && line.type != 'C') ||
      (line.system != 'P' && line.system != 'B' && line.system != 'S') || line.length == 0) {
    return false;
  }
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, 0);
  u16 ids[LX5CPTudbMaxPhrase];
  for (u8 i = 0; i < line.length; ++i) {
    LX5CPPidLookupCache cache;
    if (!LX5_CP_UnicodeToPID(record, slot, line.chars[i], &cache) || cache.count == 0) {
      return false;
    }
    ids[i] = cache.ids[0];
  }
  u8 system = LX5CPUdbSystemShape;
  if (line.system == 'S') {
    if (line.spellingLength != 0) return false;
    for (u8 i = 0; i < line.length; ++i) {
      u16 pid = ids[i];
      if (LX5_CP_LookupID(slot, &ids[i], pid, 1, LX5CPMapPidToSid) == 0) return false;
    }
  } else {
    if (!LinePids(record, line, ids)) return false;
    system = slot->bpmfBlock != 0 ? LX5CPUdbSystemBpmf : LX5CPUdbSystemPinyin;
  }
  return LX5_CP_UdbUsePhrase(record, store, ids, line.length, system, PhraseSource(line.type),
                             line.frequency, force);
}

LX5STATUS Import(LX5CPEngineRecord *record, LX5CPUdbDescriptor *store, const u8 *text, u32 size,
                 u32 *imported, u32 *rejected, bool force) {
  if (imported != nullptr) *imported = 0;
  if (rejected != nullptr) *rejected = 0;
  if (text == nullptr || size == 0 || imported == nullptr || rejected == nullptr) {
    return LX5_ERR_PARAM;
  }
  if (store->image.get() == nullptr) return LX5_ERR_NO_UDB;
  Reader r{text, text + size};
  u32 version = 0;
  if (!ReadHex(r, kLineEnd, kMaxVersionDigits, &version) || !r.SkipLine() || !r.SkipLine() ||
      version != LX5CPTudbVersion) {
    return LX5_ERR_IMPORT_FORMAT;
  }
  bool full = false;
  for (;;) {
    Line line;
    if (!r.Next(&line.type)) return LX5_ERR_IMPORT_FORMAT;
    if (line.type == 'E') break;
    if (!ReadLine(r, &line)) {
      // Reading cannot find the next line: the line is counted and the import ends.
      ++*rejected;
      return LX5_ERR_IMPORT_FORMAT;
    }
    if (store == &record->mdb &&
        2u * line.length + 3 >= _LX5_CP_UdbReadU16(store, LX5CPUdbFreeAt)) {
      full = true;
    }
    if (LearnLine(record, store, line, force)) {
      ++*imported;
    } else {
      ++*rejected;
    }
  }
  return full ? LX5_ERR_FULL : LX5_OK;
}

}  // namespace

LX5STATUS LX5CPUdbImport(LX5CPEngineRecord *record, const u8 *text, u32 size, u32 *imported,
                         u32 *rejected) {
  if (_LX5_CP_CheckRecordFull(record) != LX5_OK) return LX5_ERR_NOT_INITIALISED;
  return Import(record, &record->udb, text, size, imported, rejected, false);
}

LX5STATUS LX5CPMdbImport(LX5CPEngineRecord *record, const u8 *text, u32 size, u32 *imported,
                         u32 *rejected, u8 force) {
  if (_LX5_CP_CheckRecordFull(record) != LX5_OK) return LX5_ERR_NOT_INITIALISED;
  return Import(record, &record->mdb, text, size, imported, rejected, force != 0);
}
