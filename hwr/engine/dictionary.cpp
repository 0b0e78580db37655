// Word dictionaries: attaching a source image to a session, the conversion calls, and the
// lookups that let dictionary words steer the candidate strings.
#include <string.h>

#include "hwr_core.h"

namespace {

const u32 kDictionaryMarker = 5160;
const u32 kDictionaryKind = 225;
const u32 kHeaderBytes = 105;  // the fields every header holds, up to count b
const i32 kMaxUnitCodes = 16;  // codes one unit may stand for
const i32 kMaxStringUnits = 6;
enum { kWordComplete = 2, kWordLonger = 1 };
enum { kModeLongerOnly = 0, kModeCompleteOnly = 1 };

// Big-endian reads that fail, instead of reading past the image, outside it.
bool ReadU16(const VarnekDictionaryState *d, uint64_t offset, u16 *out) {
  // Callers widen their offsets to 64 bits before adding, so the sum cannot wrap past this test.
  // On failure out keeps its old value, which UnitAt relies on.
  if (offset + 2 > d->length) return false;
  *out = (u16)(d->image[offset] << 8 | d->image[offset + 1]);
  return true;
}

u16 HeaderU16(const u8 *image, u32 offset) { return (u16)(image[offset] << 8 | image[offset + 1]); }
u32 HeaderU32(const u8 *image, u32 offset) {
  return (u32)image[offset] << 24 | (u32)image[offset + 1] << 16 | (u32)image[offset + 2] << 8 |
         image[offset + 3];
}

// The stored sum occupies bytes 38 and 39, so they are left out. Only the low 16 bits count, and
// wrapping of h does not disturb them: bytes 1, 2 give 1 * 65599 + 2 = 65601, which is cut to 65.
u16 Checksum(const u8 *image, u32 length) {
  u32 h = 0;
  for (u32 i = 0; i < length; ++i) {
    if (i == 38 || i == 39) continue;
    h = h * 65599u + image[i];
  }
  return (u16)h;
}

VarnekDictionaryState *Dictionary(VarnekSession *session) { return &session->state->core.dictionary; }

void Unbind(VarnekDictionaryState *d) {
  d->image = nullptr;
  d->kind = 0;
  d->length = 0;
}

// Reads the header into the state; false when a field it names lies outside the image.
bool ReadHeader(VarnekDictionaryState *d) {
  const u8 *image = d->image;
  const u32 headerLength = HeaderU16(image, 48);
  // The two optional fields are four bytes each, at 105 and 113; a header length beyond their
  // start says they are present, and then the image must reach 109 or 117 bytes.
  if (d->length < kHeaderBytes || (headerLength > 105 && d->length < 109) ||
      (headerLength > 113 && d->length < 117))
    return false;
  d->rangeBlock = HeaderU32(image, 58);
  d->unitTable = HeaderU32(image, 74);
  d->codeList = HeaderU32(image, 78);
  for (u32 i = 0; i < 5; ++i) d->sections[i] = HeaderU32(image, 82 + 4 * i);
  const u32 a = image[102], b = HeaderU16(image, 103);
  d->word105 = headerLength > 105 ? HeaderU32(image, 105) : 0;
  d->extraTable = headerLength > 113 ? HeaderU32(image, 113) : 0;
  u16 x, first, second, n = 0, m = 0;
  if (!ReadU16(d, (uint64_t)d->unitTable + 4, &x) || !ReadU16(d, (uint64_t)d->rangeBlock + 6, &first) ||
      !ReadU16(d, (uint64_t)d->rangeBlock + 8, &second) || (uint64_t)d->rangeBlock + 10 >= d->length)
    return false;
  // Guards the unsigned subtractions that follow. With x = 1000, a = 20 and b = 100, wordCodeCount
  // is 900 and firstCodeCount 880; only codes below firstCodeCount can begin a word.
  if (x < a + b) return false;
  d->codeCount = x;
  d->wordCodeCount = x - b;
  d->firstCodeCount = x - b - a;
  d->indexTables[0] = d->rangeBlock + first;
  d->indexTables[1] = d->rangeBlock + second;
  d->blockCount = image[d->rangeBlock + 10];
  // The last boundary is not stored, so three blocks need two 16-bit values after the 11 fixed
  // bytes, 15 bytes in all. BlockBoundary reads them unchecked on the strength of this test.
  if (d->blockCount == 0 || (uint64_t)d->rangeBlock + 11 + 2 * (uint64_t)(d->blockCount - 1) > d->length)
    return false;
  if (d->extraTable != 0) {
    if (!ReadU16(d, d->extraTable, &n) || !ReadU16(d, (uint64_t)d->extraTable + 2, &m) ||
        (uint64_t)d->extraTable + 4 + 4 * (uint64_t)n > d->length)
      return false;
  }
  d->extraCount = n;
  d->extraWidth = m;
  return true;
}

// Boundary j of the word-list blocks: the stored value - 1, the last one X - b - a.
u32 BlockBoundary(const VarnekDictionaryState *d, u32 j) {
  if (j + 1 == d->blockCount) return d->firstCodeCount;
  return (u32)HeaderU16(d->image, d->rangeBlock + 11 + 2 * j) - 1;
}

// Where the words beginning with code k start (k up to X - b - a).
bool GroupOffset(const VarnekDictionaryState *d, u32 k, uint64_t *offset) {
  u16 relative;
  // The index holds 16-bit offsets, so each boundary below k adds 65536. With a boundary of 300,
  // code 300 stays in the first block and 301 falls into the second. The last boundary is
  // firstCodeCount, which k never exceeds, so it adds nothing.
  if (!ReadU16(d, (uint64_t)d->indexTables[0] + 2 * (uint64_t)k, &relative)) return false;
  uint64_t at = (uint64_t)d->indexTables[1] + relative;
  for (u32 j = 0; j < d->blockCount; ++j) {
    if (BlockBoundary(d, j) < k) at += 65536;
  }
  *offset = at;
  return true;
}

u16 UnitAt(const VarnekDictionaryState *d, u32 code) {
  if (code >= d->codeCount) return (u16)(code - d->codeCount);
  // A failed read leaves 0xFFFF, a unit FindUnit refuses to look up, so a broken entry cannot pass
  // for a match.
  u16 unit = 0xFFFF;
  ReadU16(d, (uint64_t)d->unitTable + 6 + 2 * (uint64_t)code, &unit);
  return unit;
}

// The codes that stand for unit; their number.
i32 FindUnit(const VarnekDictionaryState *d, u16 unit, u16 *out) {
  if (unit == 0xFFFF) return 0;
  u16 low, high;
  if (!ReadU16(d, d->unitTable, &low) || !ReadU16(d, (uint64_t)d->unitTable + 2, &high)) return 0;
  // Units from low to high skip the list; their code is computed past the table. With codeCount
  // 1000 and low 48, unit 50 gets 1002.
  if (unit >= low && unit <= high) {
    out[0] = (u16)(unit + d->codeCount - low);
    return 1;
  }
  // X - a codes, ordered by their units.
  const i32 entries = (i32)(d->codeCount - (d->wordCodeCount - d->firstCodeCount));
  auto codeAt = [&](i32 i, u16 *code) { return ReadU16(d, (uint64_t)d->codeList + 2 * (uint64_t)i, code); };
  // Several codes may share a unit, so the binary search can land anywhere in their run; the steps
  // after it move back up to seven places, then collect forward at most 16 codes. Both depend on
  // the order by unit.
  i32 lo = 0, hi = entries - 1, found = -1;
  while (lo <= hi) {
    const i32 mid = lo + (hi - lo) / 2;
    u16 code;
    if (!codeAt(mid, &code)) return 0;
    const u16 u = UnitAt(d, code);
    if (u == unit) {
      found = mid;
      break;
    }
    if (u < unit) lo = mid + 1;
    else hi = mid - 1;
  }
  if (found < 0) return 0;
  i32 first = found;
  u16 code;
  for (i32 back = 0; back < 7 && first > 0 && codeAt(first - 1, &code) && UnitAt(d, code) == unit; ++back)
    --first;
  i32 count = 0;
  for (i32 i = first; i < entries && count < kMaxUnitCodes && codeAt(i, &code) && UnitAt(d, code) == unit; ++i)
    out[count++] = code;
  return count;
}

struct UnitCodes {
  u16 codes[kMaxUnitCodes];
  i32 count;
  bool Has(u16 code) const {
    for (i32 i = 0; i < count; ++i) {
      if (codes[i] == code) return true;
    }
    return false;
  }
  u16 Largest() const {
    u16 largest = 0;
    for (i32 i = 0; i < count; ++i) largest = codes[i] > largest ? codes[i] : largest;
    return largest;
  }
};

// The search over the words beginning with one code: the best value of the words that
// qualify, and whether a complete word ended it.
struct WordSearch {
  const VarnekDictionaryState *d;
  const UnitCodes *units;
  i32 n;
  i32 mode;
  i32 best = -1;
  u32 kind = 0;
  bool complete = false;

  // A word of length codes whose value is value, its codes from the third on at rest.
  void Consider(i32 length, u8 value) {
    // A complete word wins over longer ones whatever its value, and setting complete stops the
    // loops so that nothing replaces it. Words shorter than the string fail both tests and are
    // ignored.
    if (length == n) {
      if (mode != kModeLongerOnly) {
        best = value;
        kind = kWordComplete;
        complete = true;
      }
      return;
    }
    if (length > n && mode != kModeCompleteOnly) {
      kind = kWordLonger;
      if (value > best) best = value;
    }
  }

  // The words of the long entry from pos to end (the two-code word already handled).
  bool LongEntryWords(uint64_t pos, uint64_t end) {
    while (pos < end && !complete) {
      // The first two codes belong to the entry, so length starts at 2. The high bit marks a
      // word's last code, and one value byte follows it. Codes past the string are read only to
      // find that end: with n = 3, codes 0x0005 and 0x8007 make a word of four codes, compared
      // here just at units[2].
      i32 length = 2;
      bool matches = true;
      for (;;) {
        u16 code;
        if (!ReadU16(d, pos, &code)) return false;
        pos += 2;
        if (length < n && !units[length].Has(code & 0x7FFF)) matches = false;
        ++length;
        if ((code & 0x8000) != 0) break;
      }
      if (pos >= d->length) return false;
      const u8 value = d->image[pos++];
      if (matches) Consider(length, value);
    }
    return true;
  }

  // Every word of the group of first code c.
  bool Group(u32 c) {
    uint64_t pos, end;
    if (!GroupOffset(d, c, &pos) || !GroupOffset(d, c + 1, &end)) return false;
    const u16 largest = n > 1 ? units[1].Largest() : 0xFFFF;
    while (pos < end && !complete) {
      u16 head;
      if (!ReadU16(d, pos, &head)) return false;
      const u16 second = head & 0x7FFF;
      // Relies on the entries being ordered by second code: past the largest wanted one nothing
      // can match. A one-unit string has no second code to test and takes every entry.
      if (n > 1 && second > largest) break;
      const bool wanted = n == 1 || units[1].Has(second);
      if ((head & 0x8000) == 0) {
        if (pos + 2 >= d->length) return false;
        if (wanted) Consider(2, d->image[pos + 2]);
        pos += 3;
        continue;
      }
      // A long entry gives its whole size, header included, in the low 15 bits; the high bit says
      // a two-code word is there as well. Size 0x800C means 12 bytes: the value at pos + 4, longer
      // words from pos + 5 up to pos + 12.
      u16 size;
      if (!ReadU16(d, pos + 2, &size)) return false;
      const uint64_t entryEnd = pos + (size & 0x7FFF);
      // A size under 4 would not clear the entry's own header, and 0 would keep the loop on the
      // same entry forever.
      if ((size & 0x7FFF) < 4) return false;
      uint64_t words = pos + 4;
      if ((size & 0x8000) != 0) {
        if (words >= d->length) return false;
        if (wanted) Consider(2, d->image[words]);
        ++words;
      }
      if (wanted && !complete && !LongEntryWords(words, entryEnd)) return false;
      pos = entryEnd;
    }
    return true;
  }
};

}  // namespace

int varnekCJKAttachSrcDictionary(VarnekSession *session, const void *image, u32 length) {
  int status = checkSession(session);
  if (status != VARNEK_OK) return status;
  if (image == nullptr) return VARNEK_ERR_NULL_ARGUMENT;
  VarnekDictionaryState *d = Dictionary(session);
  VarnekRecognizerState *state = session->state;
  if (state->dictionaryCount != 0 && d->image == image) return VARNEK_ERR_DICTIONARY_ATTACHED;
  if (state->dictionaryCount != 0) return VARNEK_ERR_OTHER_DICTIONARY;

  memset(d, 0, sizeof(*d));
  d->marker = kDictionaryMarker;
  // The image is borrowed, not copied: it must stay in place and unchanged until it is detached.
  d->image = (const u8 *)image;
  d->kind = kDictionaryKind;
  d->length = length;
  const u8 *bytes = d->image;
  // The length test comes first because bytes 38 and 39 are read next. A stored sum of 0 is
  // refused even if the computed one is 0.
  if (length < 40 || HeaderU16(bytes, 38) == 0 || HeaderU16(bytes, 38) != Checksum(bytes, length)) {
    Unbind(d);
    return VARNEK_ERR_BAD_DICTIONARY;
  }
  status = VARNEK_OK;
  if (bytes[33] != 10) status = VARNEK_ERR_BAD_DICTIONARY;
  else if (HeaderU16(bytes, 34) != 5) status = VARNEK_ERR_DICTIONARY_HEADER;
  else if (HeaderU16(bytes, 36) != 0x9CAE) status = VARNEK_ERR_DICTIONARY_MARK;
  else if (length < 47 || bytes[46] != 2) status = VARNEK_ERR_DICTIONARY_HEADER;
  // A header whose offsets lie outside the image would have the lookups read past it.
  else if (!ReadHeader(d)) status = VARNEK_ERR_BAD_DICTIONARY;
  if (status != VARNEK_OK) {
    Unbind(d);
    return status;
  }
  d->searchWords[0] = 0;
  d->searchWords[1] = 0;
  d->searchWords[2] = -1;
  state->dictionaryCount++;

  logDictionaryEvent(session, "A| # ATTACH_SRC_DICTIONARY ", hdbU32(bytes, 0));
  return VARNEK_OK;
}

int varnekCJKDetachDictionary(VarnekSession *session, const void *image) {
  int status = checkSession(session);
  if (status != VARNEK_OK) return status;
  if (image == nullptr) return VARNEK_ERR_NULL_ARGUMENT;
  VarnekDictionaryState *d = Dictionary(session);
  if (session->state->dictionaryCount == 0 || d->image != image) return VARNEK_ERR_NOT_ATTACHED_DICTIONARY;
  // Clearing the pointer is enough to stop lookups, since dictionaryMatchString tests it; the next
  // attach zeroes the rest. The image itself must still be readable, as the log call takes its
  // first bytes.
  d->image = nullptr;
  session->state->dictionaryCount--;
  logDictionaryEvent(session, "A| # DETACH_DICTIONARY ", hdbU32((const u8 *)image, 0));
  return VARNEK_OK;
}

int varnekCJKConvertDictionary(const void *source, const void *target, u32 targetLength,
                               const VarnekConversionSettings *settings, void **converted,
                               const VarnekAllocator *allocator) {
  if (source == nullptr) return VARNEK_ERR_NULL_ARGUMENT;
  if (target == nullptr) return VARNEK_ERR_CONVERSION_ARGUMENTS;
  if (targetLength == 0) return VARNEK_ERR_BAD_DICTIONARY;
  if (converted == nullptr || settings == nullptr) return VARNEK_ERR_NULL_ARGUMENT;
  if (settings->kind > 2 || settings->option > 1) return VARNEK_ERR_RECOGNITION_SETTINGS;
  // Kind 2 alone takes a length, 1 to 32, and may have a nonzero option; the other kinds must
  // leave both at 0.
  if (settings->kind == 2) {
    if (settings->length < 1 || settings->length > 32) return VARNEK_ERR_SYMBOL_TOO_LONG;
  } else {
    if (settings->option != 0) return VARNEK_ERR_RECOGNITION_SETTINGS;
    if (settings->length != 0) return VARNEK_ERR_SYMBOL_TOO_LONG;
  }
  if (allocator == nullptr) return VARNEK_ERR_NO_ALLOCATOR;
  return VARNEK_ERR_NOT_SUPPORTED;
}

int varnekCJKDestroyConvertedDictionary(void *dictionary, const VarnekAllocator *allocator) {
  if (dictionary == nullptr) return VARNEK_ERR_NULL_ARGUMENT;
  if (allocator == nullptr) return VARNEK_ERR_NO_ALLOCATOR;
  return VARNEK_ERR_NOT_SUPPORTED;
}

int varnekCJKAttachConvertedDictionary(VarnekSession *session, const void *dictionary) {
  int status = checkSession(session);
  if (status != VARNEK_OK) return status;
  if (dictionary == nullptr) return VARNEK_ERR_NULL_ARGUMENT;
  return VARNEK_ERR_NOT_SUPPORTED;
}

i32 dictionaryMatchString(VarnekRecognizerState *state, const u16 *units, i32 count, u32 *kind,
                          i32 mode) {
  *kind = 0;
  const VarnekDictionaryState *d = &state->core.dictionary;
  if (count > kMaxStringUnits || count <= 0 || d->image == nullptr) return -1;
  UnitCodes codes[kMaxStringUnits];
  for (i32 i = 0; i < count; ++i) {
    codes[i].count = FindUnit(d, units[i], codes[i].codes);
    if (codes[i].count == 0) return -1;
  }
  WordSearch search = {d, codes, count, mode};
  for (i32 i = 0; i < codes[0].count && !search.complete; ++i) {
    const u32 c = codes[0].codes[i];
    if (c >= d->firstCodeCount) return -1;
    if (!search.Group(c)) break;  // a list running out of the image ends the lookup
  }
  *kind = search.kind;
  return search.best;
}

i32 dictionaryScore(VarnekRecognizerState *state, VarnekStringCandidate *entry, const u16 *units,
                    i32 count, i32 length, i32 mode) {
  entry->dictionaryMatch = 0;
  if (count < 0) {
    entry->dictionaryFlags = 0;
    return -1;
  }
  i32 best = -1;
  u8 flags = 0;
  for (i32 i = 0; i <= count; ++i) {
    // Bit i stands for the tail starting at unit i; a tail that fails loses its bit and is skipped
    // on the next call. Tails from 7 on share bit 7, so one hit there keeps them all.
    const u8 bit = (u8)(1u << (i < 7 ? i : 7));
    if ((entry->dictionaryFlags & bit) == 0) continue;
    u32 kind;
    i32 v = dictionaryMatchString(state, units + i, length - i, &kind, mode);
    // Every tail that begins a word is tried again once the string grows, the last
    // character's own too: without it no word could begin after the context.
    if (v >= 0) flags |= bit;
    const i32 tail = length - i;
    // Longer tails move v toward 255, a quarter of the gap per unit beyond two: 100 with a tail of
    // 4 becomes 100 + 2 * 155 / 4 = 177, and with 6 it reaches 255.
    if (v > 0 && tail > 2) v += ((tail < 6 ? tail : 6) - 2) * (255 - v) / 4;
    if (v < 0) continue;
    const bool bestComplete = entry->dictionaryMatch == kWordComplete;
    const bool complete = kind == kWordComplete;
    // A complete word replaces a longer-only match whatever the values, and never the reverse.
    // Within a kind the value must be strictly higher, so a tie keeps the earlier start.
    if ((v > best && (!bestComplete || complete)) || (v <= best && complete && !bestComplete)) {
      best = v;
      entry->dictionaryMatch = kind;
      entry->dictionaryMatchStart = (u8)(count - i);
    }
  }
  entry->dictionaryFlags = flags;
  // Positive scores are squeezed into 120 to 247: 1 gives 120, 255 gives 247. -1 and 0 pass
  // unchanged, so no match stays apart from a match of value 0.
  return best <= 0 ? best : best / 2 + 120;
}
