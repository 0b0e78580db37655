// The column streams of the word list: reading one stream forward run by run, and the
// parallel walks over all streams that find the next word the allowed sets admit.
#include "aw/aw_internal.h"

namespace {

// Doubles as "before the first word" and "no bound": a search starts with dwWordNumber at this
// value, so adding 1 wraps to word 0, and as a run end it loses every minimum.
const u32 kNoWord = 0xFFFFFFFFu;

u32 minU32(u32 a, u32 b) { return a < b ? a : b; }

// Borrows the engine state by reference and holds no position of its own. The cursors stay in the
// state between calls, so a new Walk resumes where the last one stopped. Cursors cannot go back,
// so the word asked for must not fall below the start of a run already loaded.
struct Walk {
  LX5AWHandle *handle;
  LX5AWEngineState *state;
  LdbCharTable &table;
  LdbSearchOutput &out;
  LdbWalkState &walk;
  LdbAllowedSets &sets;
  LdbStreamCursor *cursors;

  explicit Walk(LX5AWHandle *h)
      : handle(h),
        state(h->pState),
        table(h->pState->ldb.charTable),
        out(h->pState->ldb.output),
        walk(h->pState->ldb.walk),
        sets(h->pState->ldb.sets),
        cursors(h->pState->ldb.cursors) {}

  // Reads stream s to word w when w lies at or past its run end; false once a stream ended.
  bool read(u16 s, u32 w) {
    if (w >= cursors[s].dwRunEnd) _LX5AWLdbStreamSeek(handle, &cursors[s], s, w);
    return !out.bEnd;
  }
  u16 ch(u16 s) const { return cursors[s].wCharIndex; }
  u32 runEnd(u16 s) const { return cursors[s].dwRunEnd; }
  bool isTerminator(u16 s) const { return ch(s) == table.wTerminatorIndex; }

  // Reads the letters from stream `from` upwards until one holds the terminator.
  bool finishMatch(u16 from, u32 w) {
    // Streams below `from` must already stand at w, since their indices are copied without a read.
    // A word that fills every stream has no terminator, and its length is then the stream count.
    // The word number is set last, so a failed read leaves the previous one in place.
    u16 length = table.bStreamCount;
    for (u16 s = from; s < table.bStreamCount; ++s) {
      if (!read(s, w)) return false;
      if (isTerminator(s)) {
        length = s;
        break;
      }
    }
    for (u16 s = 0; s < length; ++s) out.bMatchIndices[s] = (u8)cursors[s].wCharIndex;
    if (out.pLength != nullptr) *out.pLength = length;
    out.dwWordNumber = w;
    return true;
  }

  // The plain test over the tested streams from word w on; false when a stream ended.
  bool plainTest(u32 *w, u16 *failing) {
    // A mismatch also returns true: `failing` then names the stream, and 0xFFFF means that all
    // tested streams passed. The word is not moved here, because the callers skip by different
    // rules.
    u8 k = 0;
    *failing = 0xFFFF;
    while (k < walk.bTestedStreams) {
      u16 s = walk.bOrder[k];
      if (!read(s, *w)) return false;
      if (_LX5AWLdbSetHas(sets.bPosition[s], ch(s))) {
        ++k;
      } else {
        *failing = s;
        return true;
      }
    }
    return true;
  }
};

void dropStemCapOneLetter(Walk &walk) {
  LdbAllowedSets &sets = walk.sets;
  // Looks at the word found before: if it had one letter, that letter is taken out of position 0
  // so that later words starting with it fail there. The first call of a search finds length 0 and
  // changes nothing.
  if (!sets.bStemCapOne || walk.out.pLength == nullptr || *walk.out.pLength != 1 ||
      walk.out.pLetters == nullptr) {
    return;
  }
  u16 index = _LX5AWLdbCharIndex(walk.state, walk.out.pLetters[0]);
  if (index >= LdbMaxChars) return;
  // One bit per character index: index 10 is bit 2 of byte 1.
  sets.bPosition[0][index >> 3] = (u8)(sets.bPosition[0][index >> 3] & ~(1u << (index & 7)));
  sets.bExact[0][index >> 3] = (u8)(sets.bExact[0][index >> 3] & ~(1u << (index & 7)));
  sets.bWeight[0][index] = 0;
  sets.bLetterMaskRows = 0;
}

// Past the common words a trace input's spelling walk takes only exact first letters.
void noteSpellMatch(Walk &walk, u32 w) {
  LdbAllowedSets &sets = walk.sets;
  // The switch is made once and affects the words after w, as the callers have already accepted w
  // itself.
  if (sets.bTraceFilter && !sets.bTableSwitched && w > walk.table.dwCommonWordLimit) {
    sets.pFirstLetterTable = sets.bFirstLetter[1];
    sets.bTableSwitched = 1;
  }
}

void plainWalk(Walk &walk, u32 w) {
  for (;;) {
    u16 failing;
    if (!walk.plainTest(&w, &failing)) return;
    if (failing == 0xFFFF) break;
    // All words of the failing run share the refused letter, so none of them can pass. A run over
    // words 40 to 57 ends at 58, and the walk goes on there.
    w = walk.runEnd(failing);
  }
  walk.finishMatch(walk.walk.bTestedStreams, w);
}

// The word length L at w, by binary search over the band, cached over the range where it
// cannot change.
bool wordLength(Walk &walk, u32 w, u16 *lengthOut) {
  LdbWalkState &ws = walk.walk;
  u16 n = walk.table.bStreamCount;
  if (w < ws.dwCachedLengthEnd) {
    *lengthOut = ws.bCachedLength;
    return true;
  }
  // Stream s holds letter s, and a word of L letters has the terminator from stream L on. With a
  // band of 2 to 6 and a word of 4 letters, stream 4 is a terminator (hi = 3), stream 2 a letter
  // (lo = 3), and the letter in stream 3 gives length 4.
  int lo = walk.sets.bBandLowest;
  int hi = walk.sets.bBandHighest;
  if (lo > n - 1) lo = n - 1;
  if (hi > n - 1) hi = n - 1;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (!walk.read((u16)mid, w)) return false;
    if (walk.isTerminator((u16)mid)) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  if (lo < 0) lo = 0;
  if (!walk.read((u16)lo, w)) return false;
  u16 length = walk.isTerminator((u16)lo) ? (u16)lo : (u16)(lo + 1);
  u16 below = length == 0 ? 0 : (u16)(length - 1);
  if (!walk.read(below, w)) return false;
  // The length holds while the last letter's stream stays in its run and the stream above stays in
  // its terminator run, so the earlier end bounds the cache. A word that fills all streams has
  // nothing above it. The 0 of a failed read is not cached, because bEnd returns first.
  u32 endAt = length == n ? kNoWord : (walk.read(length, w) ? walk.runEnd(length) : 0);
  if (walk.out.bEnd) return false;
  ws.bCachedLength = (u8)length;
  ws.dwCachedLengthEnd = minU32(walk.runEnd(below), endAt);
  *lengthOut = length;
  return true;
}

// Finds the next word at or after w that passes the edit budget or the plain sets. Each refusal
// moves w to the first word where its reason may no longer hold, then starts again from step 1. A
// return without finishMatch means that a stream ended, and bEnd tells the caller.
void correctionWalk(Walk &walk, u32 w) {
  LdbWalkState &ws = walk.walk;
  LdbAllowedSets &sets = walk.sets;
  u16 n = walk.table.bStreamCount;
  for (;;) {
    // 1. shortest length
    if (!walk.read(ws.bMinLengthStream, w)) return;
    // This stream is the minimum length less one, so a terminator here means that the word is too
    // short: for a minimum of 3, stream 2 must hold a letter.
    if (walk.isTerminator(ws.bMinLengthStream)) {
      w = walk.runEnd(ws.bMinLengthStream);
      continue;
    }
    // 2. longest length
    if (w >= ws.dwMaxRunEnd) {
      u32 start = w;
      u16 m = ws.bMaxLengthStream;
      if (!walk.read(m, w)) return;
      ws.bTooLong = !walk.isTerminator(m);
      // Words below the skip hint have already failed as completions, so those that are still too
      // long can be passed without another test.
      while (ws.bTooLong && w < ws.dwSkipHint) {
        w = minU32(walk.runEnd(m), ws.dwSkipHint);
        if (!walk.read(m, w)) return;
        ws.bTooLong = !walk.isTerminator(m);
      }
      ws.dwMaxRunEnd = walk.runEnd(m);
      // The word moved and is short enough again, so the minimum length has to be tested at the
      // new place.
      if (!ws.bTooLong && w != start) continue;
    }
    // 3. a word beyond the longest length can only be a completion
    if (ws.bTooLong) {
      u16 failing;
      if (!walk.plainTest(&w, &failing)) return;
      if (failing == 0xFFFF) {
        walk.finishMatch(ws.bTestedStreams, w);
        return;
      }
      // The failed letter rules out completions only. Words past the too-long run may still match
      // by the correction tests, so the walk stops at that run's end and keeps the rest as a hint:
      // with ends 900 and 640, w becomes 640 and the hint 900.
      if (walk.runEnd(failing) > ws.dwMaxRunEnd) {
        w = ws.dwMaxRunEnd;
        ws.dwSkipHint = walk.runEnd(failing);
      } else {
        w = walk.runEnd(failing);
      }
      continue;
    }
    // 4. first letter
    if (sets.bFirstLetterFilter) {
      if (!walk.read(0, w)) return;
      if (!_LX5AWLdbSetHas(sets.bShifted[0][0], walk.ch(0))) {
        // When this condition fails, a first letter outside the shifted set settles the matter.
        // Otherwise the plain sets may still admit the word, so they are tested over the segment
        // before it is refused.
        if (!(sets.bFirstLetterExact && sets.bDiffer)) {
          w = walk.runEnd(0);
          continue;
        }
        bool restart = false;
        u16 segment = sets.wSegmentLength < n ? sets.wSegmentLength : n;
        for (int p = segment - 1; p >= 0; --p) {
          if (!walk.read((u16)p, w)) return;
          if (!_LX5AWLdbSetHas(sets.bPosition[p], walk.ch((u16)p))) {
            // Either a new first letter or a new letter at p can change the verdict, so the skip
            // stops at the nearer end.
            w = minU32(walk.runEnd(0), walk.runEnd((u16)p));
            restart = true;
            break;
          }
        }
        if (restart) continue;
      }
    }
    // 5. word length
    u16 length;
    if (!wordLength(walk, w, &length)) return;
    // 6. shifted test; the variants are laid out from the band's lowest length
    int variant = (int)length - sets.bBandLowest;
    u32 x = kNoWord;
    bool matched = false;
    if (variant >= 0 && variant < LdbShiftedVariants && length > 0) {
      int budget = sets.bAllowedEdits;
      // Each letter the word lacks against the segment costs one edit. With 2 edits allowed, a
      // segment of 6 and a word of 4 leave 0, so every letter must fit; a segment of 7 leaves -1
      // and the word fails untested.
      if (length < sets.wSegmentLength) budget -= sets.wSegmentLength - length;
      matched = budget >= 0;
      for (int p = length - 1; p >= 0 && matched; --p) {
        if (!walk.read((u16)p, w)) return;
        if (!_LX5AWLdbSetHas(sets.bShifted[variant][p], walk.ch((u16)p))) {
          --budget;
          // Until the first of the failing runs ends, the same positions fail again at this
          // length, so x is the nearest of their ends.
          x = minU32(x, walk.runEnd((u16)p));
          if (budget < 0) matched = false;
        }
      }
      // Refused on length alone: nothing changes before the length does.
      if (!matched && x == kNoWord) x = ws.dwCachedLengthEnd;
    } else {
      x = ws.dwCachedLengthEnd;
    }
    // 7. second chance against the plain sets
    if (!matched && sets.bDiffer && length > 0) {
      // The plain test fails while at least one bad letter remains, so its verdict lasts to the
      // furthest failing end. The skip needs both verdicts: if the shifted one holds to 300 and
      // the plain failures end at 250 and 280, x becomes 280.
      u32 y = 0;
      bool failed = false;
      for (int p = length - 1; p >= 0; --p) {
        if (!walk.read((u16)p, w)) return;
        if (!_LX5AWLdbSetHas(sets.bPosition[p], walk.ch((u16)p))) {
          failed = true;
          if (walk.runEnd((u16)p) > y) y = walk.runEnd((u16)p);
          // The plain verdict already outlasts x, so further letters cannot shorten the skip.
          if (y >= x) break;
        }
      }
      if (!failed) {
        matched = true;
      } else {
        x = minU32(x, y);
      }
    }
    if (matched) {
      walk.finishMatch(length, w);
      return;
    }
    // 8. skip
    if (x <= ws.dwCachedLengthEnd) {
      w = x;
      continue;
    }
    // Stretches the range of the known length towards x: while the last letter's stream moves on
    // to another letter and the stream above still holds its terminator, the length is unchanged.
    // A terminator in the lower stream means that shorter words begin there.
    while (length > 0) {
      u16 below = (u16)(length - 1);
      u32 limitAbove = length == n ? kNoWord : walk.runEnd(length);
      if (walk.runEnd(below) >= minU32(limitAbove, x)) break;
      if (!walk.read(below, walk.runEnd(below))) return;
      if (walk.isTerminator(below)) break;
      ws.dwCachedLengthEnd = minU32(walk.runEnd(below), limitAbove);
    }
    w = minU32(x, ws.dwCachedLengthEnd);
  }
}

}  // namespace

// Decodes records until the run [start, end) holds the word. The work is done on local copies that
// are stored only on success, so an end or damaged data leaves the cursor as it was.
void _LX5AWLdbStreamSeek(LX5AWHandle *handle, LdbStreamCursor *cursor, u16 stream, u32 word) {
  LX5AWEngineState *state = handle->pState;
  const LdbCharTable &table = state->ldb.charTable;
  LdbSearchOutput &out = state->ldb.output;
  const u8 *base = handle->pLdbData;
  u32 start = cursor->dwRunStart;
  u32 end = cursor->dwRunEnd;
  u32 limit = cursor->dwJumpLimit;
  u32 target = cursor->dwJumpTarget;
  u16 character = cursor->wCharIndex;
  const u8 *p = cursor->pNext;
  const u8 *stop = cursor->pLimit;

  auto damaged = [&out]() {
    out.bEnd = 1;
    out.bDamaged = 1;
  };

  // An empty run also keeps the loop going, which covers a fresh cursor, a jump record and the
  // landing after a jump.
  while (word >= end || start == end) {
    start = end;
    if (word >= limit && start + 1 < limit) {
      // A jump only moves forward inside its own stream.
      const u8 *to = base + target;
      // Refusing a backward target keeps damaged data from looping for ever.
      if (to < p || to >= stop) return damaged();
      p = to;
      start = end = limit;
      continue;
    }
    if (p >= stop) return damaged();
    const u8 *record = p;
    u8 c = *p++;
    if (c != 255) {
      character = table.bCodeToIndex[c];
      end = start + table.bCodeToRun[c];
      // A second code of the same character extends the run: lengths 20 and 3 make one run of 23.
      if (p < stop && *p != 255 && table.bCodeToIndex[*p] == character) {
        end += table.bCodeToRun[*p];
        ++p;
      }
      if (character >= table.wCharCount) return damaged();
      continue;
    }
    if (p >= stop) return damaged();
    u8 x = *p++;
    if (x == table.wJumpIndex) {
      if (stop - p < 4) return damaged();
      u32 count = (u32)((p[0] << 8) | p[1]);
      u32 distance = (u32)((p[2] << 8) | p[3]);
      p += 4;
      // The count is in words from the current start, while the distance is in bytes from the
      // record's 255, not from the end of the record. Count bytes 1 and 44 make 300, so a start of
      // 1000 gives a limit of 1300.
      limit = start + count;
      target = (u32)(record - base) + distance;
    } else if (x == table.wEndIndex) {
      // The regular end of a stream: bDamaged stays clear, which tells it from broken data.
      out.bEnd = 1;
      return;
    } else {
      if (p >= stop || x >= table.wCharCount) return damaged();
      character = x;
      end = start + *p++;
      // An optional high byte follows a run length: low 44 and high 1 give 300 words. Another
      // record that starts with 255 is left for the next round.
      if (stop - p >= 3 && p[0] == 255 && p[1] == table.wHighRunIndex) {
        end += 256u * p[2];
        p += 3;
      }
    }
  }

  // The caller's letters are updated as a side effect of reading, terminators included, so a slot
  // changes only when its stream enters a new run.
  if (out.pLetters != nullptr && stream < out.wCapacity) {
    out.pLetters[stream] = table.wChars[character];
  }
  cursor->dwRunStart = start;
  cursor->dwRunEnd = end;
  cursor->dwJumpLimit = limit;
  cursor->dwJumpTarget = target;
  cursor->wCharIndex = character;
  cursor->pNext = p;
}

void _LX5AWLdbStartStreamSearch(LX5AWHandle *handle, u16 *letters, u16 *length, u16 capacity,
                                u8 kind) {
  LX5AWEngineState *state = handle->pState;
  LdbReaderState &ldb = state->ldb;
  const LdbCharTable &table = ldb.charTable;
  LdbSearchOutput &out = ldb.output;
  LdbWalkState &ws = ldb.walk;
  u8 n = table.bStreamCount;
  const bool scored = (kind & LdbWalkScored) != 0;
  kind = (u8)(kind & ~LdbWalkScored);

  ldb.wordIndex.walk.bActive = 0;
  ldb.wordIndex.walk.bRefusing = 0;
  out.pLetters = letters;
  out.pLength = length;
  out.wCapacity = capacity;
  out.bDamaged = 0;
  out.bEnd = capacity < n || state->wMinWordLength > n ||
             (kind == 0 && !ldb.bModule8Active && ldb.sets.wSegmentLength > n);

  if (ldb.sets.bCorrection || kind != 0) {
    ws.bMinLengthStream = state->wMinWordLength > 0 ? (u8)(state->wMinWordLength - 1) : 0;
    // 0 stands for no upper limit, also when the maximum reaches the stream count.
    ws.bMaxLengthStream = state->wMaxWordLength < n ? (u8)state->wMaxWordLength : 0;
  } else {
    ws.bMinLengthStream = 0;
    ws.bMaxLengthStream = 0;
  }
  if (ws.bMinLengthStream >= n) ws.bMinLengthStream = (u8)(n - 1);
  ws.bCachedLength = 0;
  // An end of 0 forces the first length query to search.
  ws.dwCachedLengthEnd = 0;

  u8 tested = kind != 0 ? 1 : ldb.sets.bPrepared;
  if (tested > n) tested = n;
  ws.bTestedStreams = tested;
  bool placed[LdbMaxStreams] = {};
  u8 k = 0;
  // Tested streams come first in the table's order, the others follow in ascending order. With 5
  // streams, 2 tested and table order 3, 1, 0, 4, 2, the result is 1, 0, 2, 3, 4.
  for (u8 i = 0; i < n; ++i) {
    u8 s = table.bStreamOrder[i];
    if (s < tested && !placed[s]) {
      ws.bOrder[k++] = s;
      placed[s] = true;
    }
  }
  for (u8 s = 0; s < n; ++s) {
    if (!placed[s]) ws.bOrder[k++] = s;
  }

  for (u8 s = 0; s < n; ++s) {
    LdbStreamCursor &cursor = ldb.cursors[s];
    cursor = LdbStreamCursor{};
    cursor.pNext = handle->pLdbData + table.dwStreamOffsets[s];
    // Each stream is bounded by the offset of the next, so the offset table needs one entry more
    // than there are streams.
    cursor.pLimit = handle->pLdbData + table.dwStreamOffsets[s + 1];
    if (!out.bEnd) _LX5AWLdbStreamSeek(handle, &cursor, s, 0);
  }

  if (ws.bMaxLengthStream != 0 && !out.bEnd) {
    ws.bTooLong = ldb.cursors[ws.bMaxLengthStream].wCharIndex != table.wTerminatorIndex;
    ws.dwMaxRunEnd = ldb.cursors[ws.bMaxLengthStream].dwRunEnd;
  } else {
    ws.bTooLong = 0;
    ws.dwMaxRunEnd = kNoWord;
  }
  ws.dwSkipHint = 0;

  if (out.bEnd) return;
  // Must precede the first search below, which adds 1 to reach word 0.
  out.dwWordNumber = kNoWord;
  if (length != nullptr) *length = 0;
  (void)_LX5AWLdbIndexStart(handle, kind, scored);
  if (kind == 0) {
    _LX5AWLdbNextMatch(handle);
  } else {
    _LX5AWLdbNextSpellMatch(handle);
  }
}

void _LX5AWLdbNextMatch(LX5AWHandle *handle) {
  Walk walk(handle);
  if (walk.out.bEnd) return;
  u32 w = walk.out.dwWordNumber + 1;
  // Segments of one or two letters take the plain walk even with correction on.
  bool correction = walk.sets.bCorrection && walk.sets.wSegmentLength >= 3;
  if (!correction) dropStemCapOneLetter(walk);
  if (walk.state->ldb.wordIndex.walk.bActive) {
    _LX5AWLdbIndexNextMatch(handle);
  } else if (correction) {
    correctionWalk(walk, w);
  } else {
    plainWalk(walk, w);
  }
}

void _LX5AWLdbNextSpellMatch(LX5AWHandle *handle) {
  Walk walk(handle);
  if (walk.out.bEnd) return;
  if (walk.state->ldb.wordIndex.walk.bActive) {
    _LX5AWLdbIndexNextMatch(handle);
    // At the end there is no new word to judge, so the table is left alone.
    if (!walk.out.bEnd) noteSpellMatch(walk, walk.out.dwWordNumber);
    return;
  }
  LdbAllowedSets &sets = walk.sets;
  LdbWalkState &ws = walk.walk;
  u32 w = walk.out.dwWordNumber + 1;
  for (;;) {
    if (!walk.read(0, w)) return;
    if (!_LX5AWLdbSetHas(sets.pFirstLetterTable[0], walk.ch(0))) {
      // A skip lands on a word with possibly another first letter, so both tests are repeated from
      // the start.
      w = walk.runEnd(0);
      continue;
    }
    if (!walk.read(ws.bMinLengthStream, w)) return;
    if (walk.isTerminator(ws.bMinLengthStream)) {
      w = walk.runEnd(ws.bMinLengthStream);
      continue;
    }
    break;
  }
  noteSpellMatch(walk, w);
  // Stream 0 has been read for w by the loop, so the rest is read from stream 1.
  walk.finishMatch(1, w);
}
