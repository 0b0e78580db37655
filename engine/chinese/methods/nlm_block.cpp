// The n-gram model block of the main database: its widths and section headers read into the
// record's cache, after a check that every array and record list the headers name lies
// inside the image, so that the model's readers never read past it.
#include "chinese/cp_ldb.h"
#include "chinese/methods/nlm_internal.h"

namespace {

// Counts and offsets come from 32-bit fields, so the products and end positions built from them
// are worked out in 64 bits and cannot wrap before Holds compares them with the image size.
typedef uint64_t u64;

const u32 kLexicon = 0;
const u32 kSingle = 1;
const u32 kBigram = 2;
const u32 kTrigram = 3;
const u32 kWordBytes = 4;
// Set when the record's two characters are a word themselves, with a class and cost right after
// the flags. Bits 0 to 3 of the same byte say which longer lists follow.
const u8 kWordFlag = 0x80;
const u8 kLongerLists = 4;  // phrases of 3, 4, 5 and 6 characters

bool ValidWidth(u8 bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// The reads only forward to the slot, so the checks below ask Holds about a range before they read
// from it.
class Image {
 public:
  explicit Image(const LX5CPLdbSlot *slot) : slot_(slot) {}
  bool Holds(u64 offset, u64 length) const {
    // The offset is tested first so that the subtraction cannot wrap. In an image of 100 bytes,
    // offset 96 with length 4 passes and length 5 fails; offset 100 with length 0 passes, which
    // lets a list end exactly at the image's end.
    return offset <= slot_->size && length <= slot_->size - offset;
  }
  u8 Byte(u32 at) const { return LX5_CP_LdbReadByte(slot_, at); }
  u16 Word(u32 at) const { return LX5_CP_LdbReadWord(slot_, at); }
  u32 DWord(u32 at) const { return LX5_CP_LdbReadDWord(slot_, at); }
  u32 Field(u32 at, u8 bits) const { return _LX5_CP_NLM_ReadField(slot_, at, bits); }

 private:
  const LX5CPLdbSlot *slot_;
};

struct Widths {
  u32 index;
  u32 cls;
  u32 cost;
};

// One first character's records fit its list exactly; the largest class seen is kept.
bool RecordListFits(const Image &image, const LX5CPNlmCache &c, const Widths &w, u32 at, u32 end,
                    u32 *maxClass) {
  // The caller has shown that at is not past end and that end lies in the image. Every step below
  // tests end - at before at moves, so the difference never wraps and no read leaves the list.
  while (at < end) {
    if (end - at < 3) return false;
    u8 flags = image.Byte(at + 2);
    at += 3;
    if (flags & kWordFlag) {
      if (end - at < w.cls + w.cost) return false;
      u32 cls = image.Field(at, c.classWidth);
      if (cls > *maxClass) *maxClass = cls;
      at += w.cls + w.cost;
    }
    for (u8 k = 0; k < kLongerLists; ++k) {
      if ((flags & (1u << k)) == 0) continue;
      if (end - at < 1) return false;
      u32 count = image.Byte(at++);
      // An entry stores only the characters after the first two, which the list and the record
      // already give. With a 2-byte class and a 1-byte cost, an entry for four characters (k = 1)
      // takes 4 + 2 + 1 = 7 bytes.
      u32 entry = 2u * (k + 1) + w.cls + w.cost;
      // The whole list is tested at once, so the class reads in the loop need no test of their
      // own.
      if ((u64)count * entry > end - at) return false;
      for (u32 i = 0; i < count; ++i) {
        u32 cls = image.Field(at + 2u * (k + 1), c.classWidth);
        if (cls > *maxClass) *maxClass = cls;
        at += entry;
      }
    }
  }
  return at == end;
}

// The section is a count, that many characters, then count + 1 offsets relative to the section
// start. Offsets k and k + 1 bound the records of character k, so the offsets are checked and the
// lists walked in the same pass.
bool LexiconFits(const Image &image, LX5CPNlmCache *c, const Widths &w, u32 *maxClass) {
  u32 s = c->sections[kLexicon];
  if (!image.Holds(s, 2)) return false;
  c->lexiconCount = image.Word(s);
  c->lexiconChars = s + 2;
  c->lexiconOffsets = c->lexiconChars + 2 * c->lexiconCount;
  if (!image.Holds(c->lexiconOffsets, 4ull * (c->lexiconCount + 1))) return false;
  u32 previous = 0;
  for (u32 k = 0; k <= c->lexiconCount; ++k) {
    u32 offset = image.DWord(c->lexiconOffsets + 4 * k);
    // A falling offset would make a list end before it starts and wrap the length in
    // RecordListFits. Equal neighbours are allowed and give an empty list.
    if (offset < previous || !image.Holds((u64)s + offset, 0)) return false;
    // Offset 0 only opens the first list; from k = 1 on, each offset closes the list of character
    // k - 1.
    if (k != 0 && !RecordListFits(image, *c, w, s + previous, s + offset, maxClass)) return false;
    previous = offset;
  }
  return true;
}

bool SingleFits(const Image &image, LX5CPNlmCache *c, const Widths &w, u32 *maxClass) {
  u32 s = c->sections[kSingle];
  // 19 bytes are one byte that is not read here, a 2-byte count and four 4-byte array offsets.
  if (!image.Holds(s, 19)) return false;
  c->singleCount = image.Word(s + 1);
  u32 *arrays[4] = {&c->singleChars, &c->singleClasses, &c->singleCosts, &c->singlePairCosts};
  for (u32 i = 0; i < 4; ++i) *arrays[i] = s + image.DWord(s + 3 + 4 * i);
  u64 n = c->singleCount;
  // The pair costs are left out here because their length depends on the largest class, which is
  // known only after the scan below; the header reader checks them afterwards.
  if (!image.Holds(c->singleChars, 2 * n) || !image.Holds(c->singleClasses, n * w.cls) ||
      !image.Holds(c->singleCosts, n * w.cost)) {
    return false;
  }
  for (u32 i = 0; i < n; ++i) {
    u32 cls = image.Field(c->singleClasses + i * w.cls, c->classWidth);
    if (cls > *maxClass) *maxClass = cls;
  }
  return true;
}

// Start indexes: count + 1 of them, rising, the last at most limit.
bool StartsFit(const Image &image, u32 at, u32 count, u8 bits, u32 limit) {
  // Entry i owns the run from start i up to start i + 1, so the extra last start closes the last
  // run. Starts 0, 3, 3 with limit 3 give the first entry three followers and the second none. The
  // caller must have checked that the array itself lies in the image.
  u32 previous = 0;
  for (u32 i = 0; i <= count; ++i) {
    u32 start = image.Field(at + i * (bits / 8), bits);
    if (start < previous || start > limit) return false;
    previous = start;
  }
  return true;
}

// The header stores only the positions of the first and second words. The starts and backoffs are
// packed behind the first words and the costs behind the second words, so their positions are
// derived.
bool BigramFits(const Image &image, LX5CPNlmCache *c, const Widths &w) {
  u32 s = c->sections[kBigram];
  if (!image.Holds(s, 17)) return false;
  c->bigramFirstWords = s + image.DWord(s + 1);
  c->bigramFirstCount = image.DWord(s + 5);
  c->bigramSecondWords = s + image.DWord(s + 9);
  c->bigramSecondCount = image.DWord(s + 13);
  u64 f = c->bigramFirstCount;
  u64 n = c->bigramSecondCount;
  // With first words at 1000, 10 of them and 2-byte indexes, the starts begin at 1040 and, after
  // 11 of them, the backoffs at 1062.
  u64 starts = c->bigramFirstWords + kWordBytes * f;
  u64 backoffs = starts + (f + 1) * w.index;
  u64 costs = c->bigramSecondWords + kWordBytes * n;
  if (!image.Holds(c->bigramFirstWords, backoffs + f * w.cost - c->bigramFirstWords) ||
      !image.Holds(c->bigramSecondWords, costs + n * w.cost - c->bigramSecondWords)) {
    return false;
  }
  // Stored only after both packed ranges passed, and before StartsFit, which reads the starts
  // through the cache.
  c->bigramStarts = (u32)starts;
  c->bigramBackoffs = (u32)backoffs;
  c->bigramCosts = (u32)costs;
  return StartsFit(image, c->bigramStarts, c->bigramFirstCount, c->indexWidth,
                   c->bigramSecondCount);
}

// Three levels are chained: the starts behind the first words select runs of second words, and the
// starts behind those select runs of third words. Each level is therefore limited by the count of
// the next.
bool TrigramFits(const Image &image, LX5CPNlmCache *c, const Widths &w) {
  u32 s = c->sections[kTrigram];
  if (!image.Holds(s, 25)) return false;
  c->trigramFirstWords = s + image.DWord(s + 1);
  c->trigramFirstCount = image.DWord(s + 5);
  c->trigramSecondWords = s + image.DWord(s + 9);
  c->trigramSecondCount = image.DWord(s + 13);
  c->trigramThirdWords = s + image.DWord(s + 17);
  c->trigramThirdCount = image.DWord(s + 21);
  u64 f = c->trigramFirstCount;
  u64 n = c->trigramSecondCount;
  u64 t = c->trigramThirdCount;
  u64 firstStarts = c->trigramFirstWords + kWordBytes * f;
  // Unlike in the bigram section, no backoffs follow the first words; here they belong to the
  // second level, one for each stored pair.
  u64 firstEnd = firstStarts + (f + 1) * w.index;
  u64 secondStarts = c->trigramSecondWords + kWordBytes * n;
  u64 backoffs = secondStarts + (n + 1) * w.index;
  u64 secondEnd = backoffs + n * w.cost;
  u64 costs = c->trigramThirdWords + kWordBytes * t;
  u64 thirdEnd = costs + t * w.cost;
  if (!image.Holds(c->trigramFirstWords, firstEnd - c->trigramFirstWords) ||
      !image.Holds(c->trigramSecondWords, secondEnd - c->trigramSecondWords) ||
      !image.Holds(c->trigramThirdWords, thirdEnd - c->trigramThirdWords)) {
    return false;
  }
  c->trigramFirstStarts = (u32)firstStarts;
  c->trigramSecondStarts = (u32)secondStarts;
  c->trigramBackoffs = (u32)backoffs;
  c->trigramCosts = (u32)costs;
  return StartsFit(image, c->trigramFirstStarts, c->trigramFirstCount, c->indexWidth,
                   c->trigramSecondCount) &&
         StartsFit(image, c->trigramSecondStarts, c->trigramSecondCount, c->indexWidth,
                   c->trigramThirdCount);
}

}  // namespace

u32 _LX5_CP_NLM_ReadField(const LX5CPLdbSlot *slot, u32 offset, u8 bits) {
  switch (bits) {
    case 8:
      return LX5_CP_LdbReadByte(slot, offset);
    case 16:
      return LX5_CP_LdbReadWord(slot, offset);
    case 24:
      return LX5_CP_LdbRead3Byte(slot, offset);
    // Any other width reads four bytes, so the header reader has to refuse odd widths before
    // fields are read.
    default:
      return LX5_CP_LdbReadDWord(slot, offset);
  }
}

u32 _LX5_CP_NLM_MaxCost(const LX5CPNlmCache *cache) {
  // Shifting a 32-bit value by 32 is undefined, so the full width is handled apart. A width of 8
  // gives 255.
  return cache->costWidth >= 32 ? 0xFFFFFFFFu : (1u << cache->costWidth) - 1;
}

LX5STATUS _LX5_CP_NLM_ReadHeader(const LX5CPLdbSlot *slot, u32 block, LX5CPNlmCache *cache) {
  Image image(slot);
  if (!image.Holds(block, LX5NlmHeaderBytes)) return LX5_ERR_CORRUPT;
  LX5CPNlmCache &c = *cache;
  c.present = 0;
  c.version = image.Byte(block);
  c.indexWidth = image.Byte(block + 2);
  c.classWidth = image.Byte(block + 3);
  c.costWidth = image.Byte(block + 4);
  // The byte sizes below come from dividing by 8, and all array lengths rest on them, so the
  // widths are settled first.
  if (!ValidWidth(c.indexWidth) || !ValidWidth(c.classWidth) || !ValidWidth(c.costWidth)) {
    return LX5_ERR_DB_INVALID;
  }
  Widths w = {c.indexWidth / 8u, c.classWidth / 8u, c.costWidth / 8u};
  for (u32 i = 0; i < 4; ++i) {
    u32 offset = image.DWord(block + 5 + 4 * i);
    if (offset != 0 && !image.Holds((u64)block + offset, 0)) return LX5_ERR_CORRUPT;
    // Zero marks an absent section and is kept as zero, which the readers test before they use a
    // section. Other offsets become positions in the image.
    c.sections[i] = offset == 0 ? 0 : block + offset;
  }
  u32 maxClass = 0;
  // The lexicon and the single characters go first because both raise maxClass, which sizes the
  // pair cost table.
  if (c.sections[kLexicon] != 0 && !LexiconFits(image, &c, w, &maxClass)) return LX5_ERR_CORRUPT;
  if (c.sections[kSingle] != 0) {
    if (!SingleFits(image, &c, w, &maxClass)) return LX5_ERR_CORRUPT;
    // The class-pair costs are indexed by (previous class << class width) | class.
    u64 pairs = c.classWidth >= 32 ? (maxClass == 0 ? 1 : ~0ull)
                                   : (((u64)maxClass << c.classWidth) | maxClass) + 1;
    // Comparing the number of pairs with the image size first keeps the multiplication from
    // overflowing. With 8-bit classes and a largest class of 3, the last index is 3 x 256 + 3 =
    // 771, so 772 costs must be there.
    if (pairs > slot->size || !image.Holds(c.singlePairCosts, pairs * w.cost)) {
      return LX5_ERR_CORRUPT;
    }
  }
  if (c.sections[kBigram] != 0 && !BigramFits(image, &c, w)) return LX5_ERR_CORRUPT;
  if (c.sections[kTrigram] != 0 && !TrigramFits(image, &c, w)) return LX5_ERR_CORRUPT;
  return LX5_OK;
}

u8 LX5_CP_NLM_HeaderInit(LX5CPEngineRecord *record, u32 blockOffset) {
  LX5CPNlmCache *cache = &record->nlm;
  if (_LX5_CP_NLM_ReadHeader(_LX5_CP_Slot(record, 0), blockOffset, cache) != LX5_OK) return 0;
  // Set only after every check has passed; the header reader clears it before it looks at the
  // widths.
  cache->present = 1;
  return 1;
}
