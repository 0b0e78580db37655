// Word ids of the n-gram model: a phrase found in the single-character section or in its
// first character's lexicon records (counting ordinals), and a word id turned back into its
// characters, class and cost.
#include "chinese/cp_ldb.h"
#include "chinese/methods/nlm_internal.h"

namespace {

const u8 kWordFlag = 0x80;
const u8 kLongerLists = 4;

const LX5CPLdbSlot *MainSlot(const LX5CPEngineRecord *record) { return _LX5_CP_Slot(record, 0); }

// The index of a character in a sorted u16 array, or -1.
i32 FindUnit(const LX5CPLdbSlot *slot, u32 array, u32 count, u16 unit) {
  // Halves the range [lo, hi), so the array must be in ascending order. An empty array gives -1
  // without a read.
  u32 lo = 0;
  u32 hi = count;
  while (lo < hi) {
    u32 mid = lo + (hi - lo) / 2;
    u16 value = LX5_CP_LdbReadWord(slot, array + 2 * mid);
    if (value == unit) return (i32)mid;
    if (value < unit) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return -1;
}

// One lexicon record: its second character, flags, where its pair's class and cost and each
// longer list start, and where the next record begins.
struct LexRecord {
  u16 second;
  u8 flags;
  u32 pair;             // class then cost of the two-character word
  u8 counts[kLongerLists];
  u32 lists[kLongerLists];  // first entry of each list
  u32 next;
};

// Records vary in length, so the next one is found only by stepping over all parts of this one.
// The order of the steps must match the layout that the block check walks.
void ReadRecord(const LX5CPLdbSlot *slot, const LX5CPNlmCache &c, u32 at, LexRecord *r) {
  u32 cls = c.classWidth / 8u;
  u32 cost = c.costWidth / 8u;
  r->second = LX5_CP_LdbReadWord(slot, at);
  r->flags = LX5_CP_LdbReadByte(slot, at + 2);
  at += 3;
  // Holds a class and cost only when the word flag is set; otherwise this is where the first
  // longer list would start.
  r->pair = at;
  if (r->flags & kWordFlag) at += cls + cost;
  for (u8 k = 0; k < kLongerLists; ++k) {
    // An absent list counts as empty, so callers can loop over all four without looking at the
    // flags.
    r->counts[k] = 0;
    r->lists[k] = at;
    if ((r->flags & (1u << k)) == 0) continue;
    r->counts[k] = LX5_CP_LdbReadByte(slot, at);
    r->lists[k] = at + 1;
    // One count byte and the entries: three entries of three-character words with a 2-byte class
    // and 1-byte cost take 1 + 3 x 5 = 16 bytes.
    at += 1 + r->counts[k] * (2u * (k + 1) + cls + cost);
  }
  r->next = at;
}

u32 EntryBytes(const LX5CPNlmCache &c, u8 k) { return 2u * (k + 1) + c.classWidth / 8u + c.costWidth / 8u; }

// The record list of a first character: [start, end), false when the lexicon lacks it.
bool RecordList(const LX5CPEngineRecord *record, u16 first, u32 *start, u32 *end) {
  const LX5CPNlmCache &c = record->nlm;
  const LX5CPLdbSlot *slot = MainSlot(record);
  if (c.sections[0] == 0) return false;
  i32 k = FindUnit(slot, c.lexiconChars, c.lexiconCount, first);
  // The index k found here also selects the offsets. There is one more offset than there are
  // characters, so even the last character has an entry k + 1 to end its list.
  if (k < 0) return false;
  *start = c.sections[0] + LX5_CP_LdbReadDWord(slot, c.lexiconOffsets + 4 * (u32)k);
  *end = c.sections[0] + LX5_CP_LdbReadDWord(slot, c.lexiconOffsets + 4 * (u32)k + 4);
  return true;
}

// The number of ordinals a record uses up. Both directions of the lookup step by it, so they must
// count alike.
u32 WordsOf(const LexRecord &r) {
  u32 n = (r.flags & kWordFlag) ? 1 : 0;
  for (u8 k = 0; k < kLongerLists; ++k) n += r.counts[k];
  return n;
}

}  // namespace

bool _LX5_CP_NLM_PhraseToWord(const LX5CPEngineRecord *record, const u16 *chars, u8 length,
                              u32 *word) {
  const LX5CPNlmCache &c = record->nlm;
  const LX5CPLdbSlot *slot = MainSlot(record);
  // Also keeps length - 3 within the four longer lists below.
  if (length == 0 || length > LX5NlmMaxWordLength) return false;
  if (length == 1) {
    if (c.sections[1] == 0 || FindUnit(slot, c.singleChars, c.singleCount, chars[0]) < 0) {
      return false;
    }
    *word = (u32)chars[0] << 16;
    return true;
  }
  u32 at = 0;
  u32 end = 0;
  if (!RecordList(record, chars[0], &at, &end)) return false;
  // The id has the first character in its high 16 bits and an ordinal in the low 16. Ordinal 0 is
  // the single character; longer words count from 1 in stored order. If the first record holds a
  // pair and two longer words, they take 1 to 3, and a pair in the next record gets 4.
  u32 ordinal = 0;
  while (at < end) {
    LexRecord r;
    ReadRecord(slot, c, at, &r);
    at = r.next;
    if (r.second != chars[1]) {
      ordinal += WordsOf(r);
      continue;
    }
    bool pair = (r.flags & kWordFlag) != 0;
    if (length == 2) {
      // The record can exist just for its longer words, in which case the two characters alone are
      // no word.
      if (!pair) return false;
      *word = (u32)chars[0] << 16 | (ordinal + 1);
      return true;
    }
    // Inside a record the pair comes first and then the lists by length, so the pair and all
    // shorter lists are passed before the entries are compared.
    ordinal += pair ? 1 : 0;
    u8 list = (u8)(length - 3);
    for (u8 k = 0; k < list; ++k) ordinal += r.counts[k];
    for (u32 i = 0; i < r.counts[list]; ++i) {
      u32 entry = r.lists[list] + i * EntryBytes(c, list);
      bool same = true;
      // The first two characters are already matched, so only the rest is compared with the entry.
      for (u8 j = 0; j + 2 < length && same; ++j) {
        same = LX5_CP_LdbReadWord(slot, entry + 2u * j) == chars[2 + j];
      }
      if (same) {
        *word = (u32)chars[0] << 16 | (ordinal + i + 1);
        return true;
      }
    }
    // The first record with this second character decides; later records are not searched.
    return false;
  }
  return false;
}

// The reverse of the phrase lookup: it passes the same records and lists in the same order, using
// up the ordinal instead of building it. The caller's chars must have room for six characters.
bool _LX5_CP_NLM_WordToPhrase(const LX5CPEngineRecord *record, u32 word, u16 *chars, u8 *length,
                              u32 *wordClass, u32 *cost) {
  const LX5CPNlmCache &c = record->nlm;
  const LX5CPLdbSlot *slot = MainSlot(record);
  u16 first = (u16)(word >> 16);
  u32 ordinal = word & 0xFFFF;
  u32 clsBytes = c.classWidth / 8u;
  if (ordinal == 0) {
    if (c.sections[1] == 0) return false;
    i32 i = FindUnit(slot, c.singleChars, c.singleCount, first);
    if (i < 0) return false;
    chars[0] = first;
    *length = 1;
    *wordClass = _LX5_CP_NLM_ReadField(slot, c.singleClasses + (u32)i * clsBytes, c.classWidth);
    *cost = _LX5_CP_NLM_ReadField(slot, c.singleCosts + (u32)i * (c.costWidth / 8u), c.costWidth);
    return true;
  }
  u32 at = 0;
  u32 end = 0;
  if (!RecordList(record, first, &at, &end)) return false;
  u32 left = ordinal - 1;  // words of earlier records and lists still to pass
  while (at < end) {
    LexRecord r;
    ReadRecord(slot, c, at, &r);
    at = r.next;
    // Ordinal 4 leaves 3 to pass. A first record of three words uses them up, and 0 left in the
    // next record means its pair.
    if (left >= WordsOf(r)) {
      left -= WordsOf(r);
      continue;
    }
    chars[0] = first;
    chars[1] = r.second;
    u32 fields = r.pair;
    *length = 2;
    if (r.flags & kWordFlag) {
      if (left == 0) {
        *wordClass = _LX5_CP_NLM_ReadField(slot, fields, c.classWidth);
        *cost = _LX5_CP_NLM_ReadField(slot, fields + clsBytes, c.costWidth);
        return true;
      }
      // The pair took one ordinal, so what is left now counts from the first entry of the longer
      // lists.
      --left;
    }
    for (u8 k = 0; k < kLongerLists; ++k) {
      if (left >= r.counts[k]) {
        left -= r.counts[k];
        continue;
      }
      u32 entry = r.lists[k] + left * EntryBytes(c, k);
      // List k stores k + 1 further characters, so the word has 3 + k in all and its class and
      // cost follow them.
      for (u8 j = 0; j <= k; ++j) chars[2 + j] = LX5_CP_LdbReadWord(slot, entry + 2u * j);
      *length = (u8)(3 + k);
      fields = entry + 2u * (k + 1);
      *wordClass = _LX5_CP_NLM_ReadField(slot, fields, c.classWidth);
      *cost = _LX5_CP_NLM_ReadField(slot, fields + clsBytes, c.costWidth);
      return true;
    }
    return false;
  }
  return false;
}
