// Cangjie and quick Cangjie input: the typed letters matched against the sorted code records
// of the main database's Cangjie block, the matches scored and listed, and a character's codes.
#include <string.h>

#include "chinese/cp_ids.h"
#include "chinese/cp_ldb.h"
#include "chinese/cp_udb.h"
#include "chinese/methods/cs_internal.h"

namespace {

// A record stores these code bytes first and its SID word right behind them, so this number also
// places the SID read in RecordSid.
const u8 kCodeLetters = 5;
const u16 kUnscored = 0xFFFF;
// The top bit marks a value learned from the user database; the low 15 bits then hold half the
// learned frequency.
const u16 kUserValue = 0x8000;
const u8 kExactShift = 3;
const u32 kCangjiePriority = 3;
const u8 kShapeZones = 7;
const int kSortStack = 30;
const u32 kSelectionSortMax = 8;

// The padding takes part in comparisons: with zeros behind a short code, comparing all five bytes
// puts "AB" before "ABC" and keeps the two apart.
struct Letters {
  u8 code[kCodeLetters];  // padded with 0
  u8 count;
};

const LX5CPLdbSlot *MainSlot(const LX5CPEngineRecord *record) { return _LX5_CP_Slot(record, 0); }

// Nothing is checked here, so callers must keep index below recordCount.
u32 RecordAt(const LX5CPEngineRecord *record, u32 index) {
  return MainSlot(record)->cangjieBlock + record->cangjie.recordsOffset +
         LX5CPCangjieRecordBytes * index;
}

// The code bytes of record index.
void ReadCode(const LX5CPEngineRecord *record, u32 index, u8 *code) {
  const LX5CPLdbSlot *slot = MainSlot(record);
  u32 at = RecordAt(record, index);
  for (u8 i = 0; i < kCodeLetters; ++i) code[i] = LX5_CP_LdbReadByte(slot, at + i);
}

u16 RecordSid(const LX5CPEngineRecord *record, u32 index) {
  return LX5_CP_LdbReadWord(MainSlot(record), RecordAt(record, index) + kCodeLetters);
}

u8 CodeLength(const u8 *code) {
  // A five-letter code has no closing 0, so the bound has to end the count.
  u8 n = 0;
  while (n < kCodeLetters && code[n] != 0) ++n;
  return n;
}

// The records whose code begins with a letter: [first, end), kept inside the records.
void LetterRange(const LX5CPEngineRecord *record, u8 letter, u32 *first, u32 *end) {
  const LX5CPCangjieCache &cache = record->cangjie;
  // The letter must be "A" to "Z", which _LX5_CP_CangJieReadLetters ensures. The index needs 27
  // entries, because "Z" gives k = 25 and its end is read from entry 26.
  u32 k = (u32)(letter - 'A');
  u32 a = cache.letterIndex[k];
  u32 b = cache.letterIndex[k + 1];
  // Out-of-range index values shrink to an empty range: with 100 records, 120 and 130 become 100
  // and 100, and the callers' loops do not run.
  if (b > cache.recordCount) b = cache.recordCount;
  if (a > b) a = b;
  *first = a;
  *end = b;
}

bool BlockPresent(const LX5CPEngineRecord *record) { return MainSlot(record)->cangjieBlock != 0; }

// The letter of every input symbol: the first "A"-"Z" among the upper-case characters of its
// first alternative. 43 for more than max symbols or a symbol without letter.
LX5STATUS _LX5_CP_CangJieReadLetters(const LX5CPEngineRecord *record, u8 max, Letters *letters) {
  const LX5WordSymbInfo *info = record->symbInfo.get();
  memset(letters, 0, sizeof(*letters));
  // Refusing empty input here lets the matchers use code[0] without a check of their own.
  if (info->symbCount > kCodeLetters || info->symbCount > max || info->symbCount == 0) {
    return LX5_ERR_INPUT_INVALID;
  }
  for (u8 s = 0; s < info->symbCount; ++s) {
    const LX5SymbAlt &alt = info->symbs[s].alts[0];
    u8 letter = 0;
    for (u8 c = 0; c < alt.charCount && c < LX5MaxAltChars && letter == 0; ++c) {
      u16 unit = alt.upper[c];
      if (unit >= 'A' && unit <= 'Z') letter = (u8)unit;
    }
    if (letter == 0) return LX5_ERR_INPUT_INVALID;
    letters->code[letters->count++] = letter;
  }
  return LX5_OK;
}

// Only the counts are reset. Old entries stay in the buffer, so readers must stop at totalCount.
void EmptyMatches(LX5CPEngineRecord *record) {
  record->cangjieMatches.exactCount = 0;
  record->cangjieMatches.totalCount = 0;
}

// Exact matches stay in front of the longer ones; a full buffer takes nothing more.
void _LX5_CP_CangJieAddMatch(LX5CPEngineRecord *record, u16 sid, bool exact) {
  LX5CPCangjieMatches &m = record->cangjieMatches;
  if (m.totalCount >= LX5CPCangjieMatchCapacity) return;
  u16 at = m.totalCount;
  if (exact) {
    at = m.exactCount;
    // With 2 exact matches among 5, entries 2 to 4 move to 3 to 5 and the new one goes into slot
    // 2, behind the earlier exact ones. The capacity check above leaves room for the shift, and
    // the move has to cope with overlapping ranges.
    LX5_CP_ByteMove(&m.entries[at + 1], &m.entries[at],
                    (u32)(m.totalCount - at) * sizeof(LX5CPCangjieMatch));
    ++m.exactCount;
  }
  m.entries[at].sid = sid;
  m.entries[at].value = kUnscored;
  ++m.totalCount;
}

// Relies on the records being sorted by their five code bytes. For typed "AB" and records "AA",
// "AB", "AB", "ABC", "AC", the search stops at the first "AB"; the first loop adds both as exact,
// the second adds "ABC" as longer and ends at "AC".
void _LX5_CP_CangJieMatchFull(LX5CPEngineRecord *record, const Letters &typed) {
  u32 first = 0;
  u32 end = 0;
  LetterRange(record, typed.code[0], &first, &end);
  // The first record not below the typed code.
  u32 lo = first;
  u32 hi = end;
  while (lo < hi) {
    u32 mid = lo + (hi - lo) / 2;
    u8 code[kCodeLetters];
    ReadCode(record, mid, code);
    if (memcmp(code, typed.code, kCodeLetters) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  u32 at = lo;
  u8 code[kCodeLetters];
  while (at < end) {
    ReadCode(record, at, code);
    if (memcmp(code, typed.code, kCodeLetters) != 0) break;
    _LX5_CP_CangJieAddMatch(record, RecordSid(record, at), true);
    ++at;
  }
  // Only the typed letters are compared now, and since the order keeps all codes with that
  // beginning together, the first mismatch ends the search. After five typed letters this loop
  // adds nothing, as the comparison is the same one that ended the loop above.
  for (; at < end; ++at) {
    ReadCode(record, at, code);
    if (memcmp(code, typed.code, typed.count) != 0) break;
    _LX5_CP_CangJieAddMatch(record, RecordSid(record, at), false);
  }
}

// The sort order does not help with a code's last letter, so the whole range of the first letter
// is scanned. Typed "AC" takes "AC" as exact and "ABC" or "ABDC" as longer matches, whatever
// stands between.
void _LX5_CP_CangJieMatchQuick(LX5CPEngineRecord *record, const Letters &typed) {
  u32 first = 0;
  u32 end = 0;
  LetterRange(record, typed.code[0], &first, &end);
  for (u32 r = first; r < end; ++r) {
    u8 code[kCodeLetters];
    ReadCode(record, r, code);
    u8 length = CodeLength(code);
    if (typed.count == 1) {
      _LX5_CP_CangJieAddMatch(record, RecordSid(record, r), length == 1);
    } else if (length >= 2 && code[length - 1] == typed.code[1]) {
      _LX5_CP_CangJieAddMatch(record, RecordSid(record, r), length == 2);
    }
  }
}

// The typed letters become the current spelling; no match is 43.
LX5STATUS FinishBuild(LX5CPEngineRecord *record, const Letters &typed) {
  // On this return the former spelling and phrase list stay, although the former matches are
  // already gone.
  if (record->cangjieMatches.totalCount == 0) return LX5_ERR_INPUT_INVALID;
  memcpy(record->spelling, typed.code, kCodeLetters);
  record->spellingLength = typed.count;
  // The listed phrases came from the previous matches; LX5_CP_CangJieFillSelList lists the new
  // ones.
  LX5_CP_SelListClear(&record->phraseList);
  return LX5_OK;
}

void SwapMatches(LX5CPCangjieMatch *a, LX5CPCangjieMatch *b) {
  LX5CPCangjieMatch t = *a;
  *a = *b;
  *b = t;
}

// Small ranges by selection: the largest remaining entry moves to the end.
void SelectionSort(LX5CPCangjieMatch *e, i32 first, i32 last) {
  // After each pass e[end] is final: SIDs 30, 10, 20 become 20, 10, 30 and then 10, 20, 30. A
  // range of one entry or none is left alone.
  for (i32 end = last; end > first; --end) {
    i32 largest = first;
    for (i32 i = first + 1; i <= end; ++i) {
      if (e[i].sid > e[largest].sid) largest = i;
    }
    SwapMatches(&e[largest], &e[end]);
  }
}

// Quicksort by SID on [first, last] with a bounded stack of pending ranges; the median of
// the first, middle and last entry is the pivot.
void _LX5_CP_CangJieSortMatches(LX5CPCangjieMatch *e, i32 first, i32 last) {
  // Work goes on with the smaller part while the larger one waits here, so each pending range at
  // least halves the one in work. 1,500 entries are down to eight or fewer after eight halvings,
  // far below the stack's size.
  i32 stack[kSortStack][2];
  int depth = 0;
  while (true) {
    i32 count = last - first + 1;
    if (count >= 2 && (u32)count <= kSelectionSortMax) {
      SelectionSort(e, first, last);
    } else if (count > (i32)kSelectionSortMax) {
      i32 mid = first + count / 2;
      if (e[mid].sid < e[first].sid) SwapMatches(&e[mid], &e[first]);
      if (e[last].sid < e[first].sid) SwapMatches(&e[last], &e[first]);
      if (e[last].sid < e[mid].sid) SwapMatches(&e[last], &e[mid]);
      // The three swaps leave first <= mid <= last, so both scans below meet an entry that stops
      // them and need no bounds test. The pivot is copied because the swaps may move the entry at
      // mid.
      u16 pivot = e[mid].sid;
      i32 i = first;
      i32 j = last;
      while (i <= j) {
        while (e[i].sid < pivot) ++i;
        while (e[j].sid > pivot) --j;
        // Entries equal to the pivot are swapped too, which moves both indexes on and splits long
        // runs of one SID evenly.
        if (i <= j) {
          SwapMatches(&e[i], &e[j]);
          ++i;
          --j;
        }
      }
      // [first, j] and [i, last]; entries between them equal the pivot.
      bool leftSmaller = j - first < last - i;
      i32 smallFirst = leftSmaller ? first : i;
      i32 smallLast = leftSmaller ? j : last;
      i32 bigFirst = leftSmaller ? i : first;
      i32 bigLast = leftSmaller ? last : j;
      if (depth < kSortStack) {
        stack[depth][0] = bigFirst;
        stack[depth][1] = bigLast;
        ++depth;
      } else {
        // A stack this deep cannot arise from 1,500 entries; sort the range directly.
        SelectionSort(e, bigFirst, bigLast);
      }
      first = smallFirst;
      last = smallLast;
      continue;
    }
    // Reached once the current range is sorted or has fewer than two entries; the next pending
    // range follows, and an empty stack means everything is in order.
    if (depth == 0) return;
    --depth;
    first = stack[depth][0];
    last = stack[depth][1];
  }
}

// Searches the longer matches alone, which must already be sorted by SID. If a SID is there under
// several codes, whichever entry the halving meets first is returned.
i32 _LX5_CP_CangJieFindSid(const LX5CPCangjieMatches &m, u16 sid) {
  i32 lo = m.exactCount;
  // Signed arithmetic matters: without any matches hi is -1, the loop is skipped and the result is
  // -1.
  i32 hi = (i32)m.totalCount - 1;
  while (lo <= hi) {
    i32 mid = lo + (hi - lo) / 2;
    if (m.entries[mid].sid == sid) return mid;
    if (m.entries[mid].sid < sid) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return -1;
}

// Single characters learned in the shape zones of the CP UDB raise their longer matches.
void _LX5_CP_CangJieUdbChars(LX5CPEngineRecord *record) {
  const LX5CPUdbDescriptor *udb = &record->udb;
  // Without a user database the values stay kUnscored, and _LX5_CP_CangJieScoreMatches then fills
  // them from the main database.
  if (udb->image.get() == nullptr) return;
  const LX5CPLdbSlot *slot = MainSlot(record);
  LX5CPCangjieMatches &m = record->cangjieMatches;
  for (u8 z = 0; z < kShapeZones; ++z) {
    _LX5_CP_UdbEachZoneEntry(udb, (u8)(LX5CPUdbShapeZone + z),
                             [&](u16, const LX5CPUdbEntryInfo &entry) {
                               if (entry.count != 1 || LX5_CP_Is_Comp_Sid(slot, entry.ids[0])) {
                                 return true;
                               }
                               i32 at = _LX5_CP_CangJieFindSid(m, entry.ids[0]);
                               // Halving frees the top bit for the mark: a frequency of 1001 is
                               // stored as 0x8000 | 500 and comes back as 1000 in the fill.
                               if (at >= 0) m.entries[at].value = (u16)(kUserValue | entry.frequency / 2);
                               return true;
                             });
  }
}

u16 FirstPid(const LX5CPLdbSlot *slot, u16 sid) {
  // The preset is the failure signal: the lookup's result is ignored, and callers test for
  // LX5CPNoId.
  u16 pid = LX5CPNoId;
  (void)LX5_CP_LookupID(slot, &pid, sid, 1, LX5CPMapSidToPid);
  return pid;
}

void _LX5_CP_CangJieScoreMatches(LX5CPEngineRecord *record) {
  LX5CPCangjieMatches &m = record->cangjieMatches;
  // The first entry stands for all of them, since a scoring pass gives every entry a value.
  // Filling the list again without a new build therefore neither sorts nor scores again.
  if (m.totalCount == 0 || m.entries[0].value != kUnscored) return;
  if (record->inputMode == LX5CPModeCangjie) {
    if (m.totalCount > m.exactCount + 1) {
      // The sort has to come before _LX5_CP_CangJieUdbChars, whose lookup is a binary search.
      // Exact matches keep their record order, and a single longer match needs no sorting.
      _LX5_CP_CangJieSortMatches(m.entries, m.exactCount, (i32)m.totalCount - 1);
    }
    _LX5_CP_CangJieUdbChars(record);
  }
  const LX5CPLdbSlot *slot = MainSlot(record);
  for (u16 i = 0; i < m.totalCount; ++i) {
    // Learned values set just before are kept; the main frequency fills the rest.
    if (m.entries[i].value != kUnscored) continue;
    u16 pid = FirstPid(slot, m.entries[i].sid);
    m.entries[i].value = pid == LX5CPNoId ? 0 : LX5_CP_FreqLookup(slot, pid);
  }
}

}  // namespace

LX5STATUS LX5_CP_CangJieBuildSpellings(LX5CPEngineRecord *record) {
  if (!BlockPresent(record)) return LX5_ERR_MODE;
  LX5_CP_SelectionHistInit(&record->selections);
  Letters typed;
  LX5STATUS status = _LX5_CP_CangJieReadLetters(record, kCodeLetters, &typed);
  if (status != LX5_OK) return status;
  // Comes after the letter check, so refused input leaves the earlier matches as they were, and
  // before matching, because matches are appended to the counts found.
  EmptyMatches(record);
  _LX5_CP_CangJieMatchFull(record, typed);
  return FinishBuild(record, typed);
}

LX5STATUS LX5_CP_QuickCangJieBuildSpellings(LX5CPEngineRecord *record) {
  if (!BlockPresent(record)) return LX5_ERR_MODE;
  Letters typed;
  // A limit of 2 refuses a third letter: quick input takes just the first and last letter of a
  // code.
  LX5STATUS status = _LX5_CP_CangJieReadLetters(record, 2, &typed);
  if (status != LX5_OK) return status;
  EmptyMatches(record);
  _LX5_CP_CangJieMatchQuick(record, typed);
  return FinishBuild(record, typed);
}

LX5STATUS LX5_CP_CangJieFillSelList(LX5CPEngineRecord *record) {
  LX5CPPhraseList *list = &record->phraseList;
  LX5_CP_SelListClear(list);
  _LX5_CP_CangJieScoreMatches(record);
  const LX5CPLdbSlot *slot = MainSlot(record);
  const LX5CPCangjieMatches &m = record->cangjieMatches;
  bool full = record->inputMode == LX5CPModeCangjie;
  for (u16 i = 0; i < m.totalCount; ++i) {
    const LX5CPCangjieMatch &match = m.entries[i];
    u16 pid = FirstPid(slot, match.sid);
    // Without a PID there is no way to the character, so the match is left out of the list.
    if (pid == LX5CPNoId) continue;
    LX5CPPhraseItem item;
    _LX5_CP_ClearItem(&item);
    item.ids[0] = match.sid;
    item.chars[0] = LX5_CP_LookupUnicode(record, slot, pid);
    item.length = 1;
    bool exact = i < m.exactCount;
    // The top bit counts as a mark only where _LX5_CP_CangJieUdbChars may have set it, on longer
    // matches in full Cangjie mode. Elsewhere it is part of a main frequency.
    bool learned = !exact && full && (match.value & kUserValue) != 0;
    u16 frequency = learned ? (u16)((match.value & ~kUserValue) * 2) : match.value;
    u8 source = learned ? LX5CPSourceUdb : LX5CPSourceMain;
    item.score = LX5_CP_ScorePhrase(frequency, exact ? kExactShift : 0, learned, 0, 1, 1,
                                    kCangjiePriority);
    item.source = LX5_CP_MakeSelListItemPhraseSource(0, source);
    (void)LX5_CP_SelListAddItem(list, &item);
  }
  LX5_CP_SelListSort(list, 0, LX5_CP_SelListGetItemCount(list));
  return LX5_OK;
}

LX5STATUS LX5_CP_CangJieSelectPhrase(LX5CPEngineRecord *record, u16 index) {
  LX5CPPhraseItem item;
  // The index counts in the sorted phrase list, not in the matches.
  if (!LX5_CP_SelListGetItem(&record->phraseList, &item, index)) return LX5_ERR_RANGE;
  // The choice uses up the whole typed input, whatever the length of the matched code.
  return LX5_CP_SelectionHistAdd(record, &item, record->symbInfo.get()->symbCount);
}

namespace {

// The character of the record named by order entry i; 0 for an entry past the records.
u16 OrderCharacter(const LX5CPEngineRecord *record, u32 i) {
  const LX5CPLdbSlot *slot = MainSlot(record);
  const LX5CPCangjieCache &cache = record->cangjie;
  // Behind the records lies a table of 16-bit record numbers in character order; the value read
  // here leads through the record's SID and first PID to the character.
  u16 r = LX5_CP_LdbReadWord(slot, slot->cangjieBlock + cache.recordsEnd + 2 * i);
  if (r >= cache.recordCount) return 0;
  u16 pid = FirstPid(slot, RecordSid(record, r));
  return pid == LX5CPNoId ? 0 : LX5_CP_LookupUnicode(record, slot, pid);
}

// The first order entry of the character and how many there are (0 when absent).
void _LX5_CP_CangJieFindChar(const LX5CPEngineRecord *record, u16 character, u32 *first,
                             u32 *count) {
  // Finds the lower bound, then counts equal neighbours: for characters 4E00, 4E01, 4E01, 4E05 and
  // a search for 4E01, first is 1 and count is 2. A character has one order entry for each of its
  // codes.
  u32 n = record->cangjie.recordCount;
  u32 lo = 0;
  u32 hi = n;
  while (lo < hi) {
    u32 mid = lo + (hi - lo) / 2;
    if (OrderCharacter(record, mid) < character) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  u32 end = lo;
  while (end < n && OrderCharacter(record, end) == character) ++end;
  *first = lo;
  *count = end - lo;
}

}  // namespace

// On entry *length is the room in code, on success the letters written, with no closing 0. Codes
// are numbered from 0, so a caller can raise codeIndex until LX5_ERR_CHANGED to get them all.
LX5STATUS LX5CPGetCharCangJieCode(LX5CPEngineRecord *record, u16 character, u8 *code,
                                  u8 *length, u16 codeIndex) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  if (code == nullptr || length == nullptr) return LX5_ERR_PARAM;
  if (!BlockPresent(record)) return LX5_ERR_DB_TYPE;
  if (record->inputMode != LX5CPModeCangjie && record->inputMode != LX5CPModeQuickCangjie) {
    return LX5_ERR_MODE;
  }
  u32 first = 0;
  u32 count = 0;
  _LX5_CP_CangJieFindChar(record, character, &first, &count);
  if (codeIndex >= count) return LX5_ERR_CHANGED;
  const LX5CPLdbSlot *slot = MainSlot(record);
  u16 r = LX5_CP_LdbReadWord(slot, slot->cangjieBlock + record->cangjie.recordsEnd +
                                        2 * (first + codeIndex));
  u8 letters[kCodeLetters];
  ReadCode(record, r, letters);
  u8 n = CodeLength(letters);
  // A buffer that is too small leaves both code and *length untouched.
  if (*length < n) return LX5_ERR_OUTPUT_SMALL;
  memcpy(code, letters, n);
  *length = n;
  return LX5_OK;
}
