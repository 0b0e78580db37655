// Runs the walks, scored searches and lookups of the active image twice, over its word index
// and over its column streams alone, and random typed inputs and search settings for them.
#ifndef KV4_TESTS_LDB_WORD_INDEX_CHECK_H
#define KV4_TESTS_LDB_WORD_INDEX_CHECK_H

#include <gtest/gtest.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "aw/aw_internal.h"
#include "core/lx5_char_services.h"
#include "ldb/ldb_internal.h"

namespace kv4test {

// What shapes the allowed sets and the walk of one search besides the typed input.
struct SearchSettings {
  u8 correction = 0;  // the list build's correction request
  u8 flags = 0;       // spelling-correction flags; with 0 the key search runs
  u32 filter = 0;     // spell-correction search filter
  u32 traceFilter = 0;
  u8 niceLatency = 0;
  u16 completionLimit = 64;  // 1 drops the first letter of a one-letter match
};

inline void ApplySettings(LX5AWEngineState *state, const SearchSettings &s) {
  state->eSpellCorrectionSearchFilter = s.filter;
  state->eSpellCorrectionTraceSearchFilter = s.traceFilter;
  state->bNiceLatency = s.niceLatency;
  state->wCompletionLimit = s.completionLimit;
}

inline std::string Describe(const SearchSettings &s, u16 length) {
  return "length " + std::to_string(length) + " correction " + std::to_string(s.correction) +
         " flags " + std::to_string(s.flags) + " filter " + std::to_string(s.filter) +
         " trace filter " + std::to_string(s.traceFilter) + " nice " +
         std::to_string(s.niceLatency) + " completion limit " + std::to_string(s.completionLimit);
}

// One match of a walk: what its callers read of it.
struct Match {
  u32 number;
  std::u16string letters;  // the reported length's
  std::vector<u8> indices;
  bool operator==(const Match &o) const {
    return number == o.number && letters == o.letters && indices == o.indices;
  }
};

// How one run went: the word index was taken, and the first-letter table the spelling walk
// ended on (it switches once past the common words).
struct RunFacts {
  bool indexed = false;
  bool tableSwitched = false;
  bool operator==(const RunFacts &o) const { return tableSwitched == o.tableSwitched; }
};

// Runs that found something, and how many of them took the index.
struct Tally {
  u32 runs = 0;
  u32 indexed = 0;
  void Count(bool found, bool tookIndex) {
    if (!found) return;
    ++runs;
    if (tookIndex) ++indexed;
  }
};

class IndexChecker {
 public:
  explicit IndexChecker(LX5AWHandle *handle) : handle_(handle) {}

  LX5AWEngineState *state() { return handle_->pState; }

  // Opens the session and prepares the sets over the input's first `length` symbols as the
  // searches do; the walk kind the search would start.
  u8 Prepare(u16 length, const SearchSettings &s, bool spell) {
    ApplySettings(state(), s);
    u8 flags = spell ? (s.flags != 0 ? s.flags : (u8)LX5AWSearchSpell) : 0;
    EXPECT_EQ(_LX5AWSearchSessionStart(handle_, 0, length, s.correction, flags), LX5_OK);
    _LX5AWLdbPrepareAllowedSets(state(), 0, length, spell ? 1 : 0);
    return spell ? 1 : 0;
  }

  // Every match of the walk of the kind from the sets as prepared, and how it went.
  std::vector<Match> Walk(u8 kind, bool streamsOnly, RunFacts *facts) {
    LdbReaderState &ldb = state()->ldb;
    ldb.wordIndex.bStreamWalkOnly = streamsOnly ? 1 : 0;
    u16 letters[LdbMaxSegment] = {};
    u16 length = 0;
    std::vector<Match> matches;
    _LX5AWLdbStartStreamSearch(handle_, letters, &length, LdbMaxSegment, kind);
    facts->indexed = ldb.wordIndex.walk.bActive != 0;
    while (!ldb.output.bEnd) {
      Match m{ldb.output.dwWordNumber, std::u16string((const char16_t *)letters, length),
              std::vector<u8>(ldb.output.bMatchIndices, ldb.output.bMatchIndices + length)};
      matches.push_back(m);
      if (kind == 0) {
        _LX5AWLdbNextMatch(handle_);
      } else {
        _LX5AWLdbNextSpellMatch(handle_);
      }
    }
    facts->tableSwitched = ldb.sets.bTableSwitched != 0;
    ldb.wordIndex.bStreamWalkOnly = 0;
    return matches;
  }

  // The walk from freshly prepared sets, over the index and over the streams.
  void ExpectSameWalk(u16 length, const SearchSettings &s, bool spell, Tally *tally) {
    SCOPED_TRACE(Describe(s, length) + (spell ? " spelling walk" : " key walk"));
    RunFacts indexed, streams;
    u8 kind = Prepare(length, s, spell);
    std::vector<Match> fromIndex = Walk(kind, false, &indexed);
    Prepare(length, s, spell);
    std::vector<Match> fromStreams = Walk(kind, true, &streams);
    _LX5AWSearchSessionEnd(handle_);
    ExpectSameMatches(fromIndex, fromStreams);
    EXPECT_TRUE(indexed == streams);
    tally->Count(!fromStreams.empty(), indexed.indexed);
  }

  // The hits the search's own loop keeps, each as the scorer leaves it, with the walk that
  // may leave out the words the scorer turns away.
  std::vector<SelLstWord> Scored(u16 length, const SearchSettings &s, bool spell, bool streamsOnly,
                                 bool *indexed) {
    LdbReaderState &ldb = state()->ldb;
    Prepare(length, s, spell);
    ldb.wordIndex.bStreamWalkOnly = streamsOnly ? 1 : 0;
    SelLstWord record;
    _LX5AWInitEmptySelLstWord(&record);
    std::vector<SelLstWord> kept;
    _LX5AWLdbStartStreamSearch(handle_, record.info.wUnits, &record.info.wWordLen,
                               LX5AWWordCapacity, (u8)((spell ? 1 : 0) | LdbWalkScored));
    *indexed = ldb.wordIndex.walk.bActive != 0;
    while (!ldb.output.bEnd) {
      LX5STATUS status = spell ? _LX5AWLdbSpellScore(handle_, &record, 0, length)
                               : _LX5AWLdbScoreHit(handle_, &record, 0, length);
      if (status == LX5_OK) {
        SelLstWord hit = Cleared(record);
        hit.dwLdbWordNumber = ldb.output.dwWordNumber + 1;
        kept.push_back(hit);
      }
      if (spell) {
        _LX5AWLdbNextSpellMatch(handle_);
      } else {
        _LX5AWLdbNextMatch(handle_);
      }
    }
    _LX5AWSearchSessionEnd(handle_);
    ldb.wordIndex.bStreamWalkOnly = 0;
    return kept;
  }

  void ExpectSameScores(u16 length, const SearchSettings &s, bool spell, Tally *tally) {
    SCOPED_TRACE(Describe(s, length) + (spell ? " spelling search" : " key search"));
    bool indexed = false, streams = false;
    std::vector<SelLstWord> fromIndex = Scored(length, s, spell, false, &indexed);
    std::vector<SelLstWord> fromStreams = Scored(length, s, spell, true, &streams);
    ASSERT_EQ(fromIndex.size(), fromStreams.size());
    for (size_t i = 0; i < fromIndex.size(); ++i) {
      ASSERT_EQ(memcmp(&fromIndex[i], &fromStreams[i], sizeof(SelLstWord)), 0)
          << "hit " << i << ", word " << fromStreams[i].dwLdbWordNumber - 1;
    }
    tally->Count(!fromStreams.empty(), indexed);
  }

  // The cached-nothing lookups of a spelling, over the index and over the streams.
  void ExpectSameLookups(const std::u16string &spelling, u32 language) {
    SCOPED_TRACE(std::string(spelling.begin(), spelling.end()));
    struct Answer {
      LX5STATUS status, closeStatus;
      u8 exact, lowerCase;
      u32 number;
      std::u16string stored;
      u8 exactFound, found, exactIndex;
      std::vector<u32> closeNumbers;
      std::vector<u16> closeWords;
    } answers[2];
    for (int streams = 0; streams < 2; ++streams) {
      Answer &a = answers[streams];
      state()->ldb.wordIndex.bStreamWalkOnly = (u8)streams;
      std::u16string copy = spelling;
      a.status = _LX5AWLdbFindWordUncached(handle_, language, 2, (u16 *)&copy[0], (u16)copy.size(),
                                           &a.exact, &a.lowerCase, &a.number, 1);
      a.stored = copy;
      u16 words[LdbMaxCloseWords * LdbCloseWordUnits] = {};
      u32 numbers[LdbMaxCloseWords] = {};
      a.found = 0;
      a.closeStatus = _LX5AWLdbFindCloseWordsUncached(
          handle_, language, (const u16 *)spelling.data(), (u16)spelling.size(), 0, words,
          &a.exactFound, numbers, &a.found, &a.exactIndex);
      a.closeNumbers.assign(numbers, numbers + a.found);
      for (u32 i = 0; i < a.found; ++i) {
        const u16 *record = words + i * LdbCloseWordUnits;
        a.closeWords.insert(a.closeWords.end(), record, record + 2 + record[0]);
      }
    }
    state()->ldb.wordIndex.bStreamWalkOnly = 0;
    EXPECT_EQ(answers[0].status, answers[1].status);
    EXPECT_EQ(answers[0].closeStatus, answers[1].closeStatus);
    EXPECT_EQ(answers[0].exact, answers[1].exact);
    EXPECT_EQ(answers[0].lowerCase, answers[1].lowerCase);
    EXPECT_EQ(answers[0].number, answers[1].number);
    EXPECT_TRUE(answers[0].stored == answers[1].stored);
    EXPECT_EQ(answers[0].exactFound, answers[1].exactFound);
    EXPECT_EQ(answers[0].exactIndex, answers[1].exactIndex);
    EXPECT_EQ(answers[0].closeNumbers, answers[1].closeNumbers);
    EXPECT_EQ(answers[0].closeWords, answers[1].closeWords);
  }

  // The walks of the lookups' sets for a spelling (as spelled or reversed, the word allowed
  // to end early or not, or the close-word sets of the input), over the index and the
  // streams; the terminator is in these sets.
  void ExpectSameLookupWalks(const std::u16string &spelling, Tally *tally) {
    for (int variant = 0; variant < 5; ++variant) {
      SCOPED_TRACE(variant);
      std::vector<Match> walks[2];
      RunFacts facts[2];
      for (int streams = 0; streams < 2; ++streams) {
        state()->wMinWordLength = 0;
        state()->wMaxWordLength = LdbMaxLookupLength;
        const u16 *units = (const u16 *)spelling.data();
        const u16 count = (u16)spelling.size();
        u8 refused = variant < 4 ? _LX5AWLdbPrepareSpellingSets(
                                       handle_, units, count, (u8)(variant & 1), (u8)(variant >> 1))
                                 : _LX5AWLdbPrepareCloseWordSets(handle_, units, 0, count, 0, 0);
        if (refused != 0) return;
        walks[streams] = Walk(0, streams == 1, &facts[streams]);
      }
      ExpectSameMatches(walks[0], walks[1]);
      tally->Count(!walks[1].empty(), facts[0].indexed);
    }
  }

  static void ExpectSameMatches(const std::vector<Match> &fromIndex,
                                const std::vector<Match> &fromStreams) {
    size_t n = fromIndex.size() < fromStreams.size() ? fromIndex.size() : fromStreams.size();
    for (size_t i = 0; i < n; ++i) {
      ASSERT_TRUE(fromIndex[i] == fromStreams[i])
          << "match " << i << ": word " << fromIndex[i].number << " from the index, "
          << fromStreams[i].number << " from the streams";
    }
    ASSERT_EQ(fromIndex.size(), fromStreams.size());
  }

 private:
  // The record with the letters past its length cleared: the streams leave there whatever
  // their cursors last read, and no reader looks at them.
  static SelLstWord Cleared(const SelLstWord &w) {
    SelLstWord c = w;
    for (u32 i = w.info.wWordLen; i < LX5AWWordCapacity; ++i) c.info.wUnits[i] = 0;
    for (u32 i = w.info.wSubstitutionLen; i < LX5AWWordCapacity; ++i) {
      c.info.wSubstitutionUnits[i] = 0;
    }
    return c;
  }

  LX5AWHandle *handle_;
};

// Random typed input: keys of one to four weighted alternatives from the letters, some typed
// explicitly, some flagged, some traced (a trace weight of 0 does not count) and, now and
// then, a locked word at the start.
inline void RandomInput(LX5WordSymbInfo *info, std::mt19937 &rng, const std::u16string &letters,
                        u16 length, const std::u16string &word = u"") {
  auto pick = [&](u32 n) { return (u32)(rng() % n); };
  info->symbCount = 0;
  const bool traced = pick(6) == 0;
  const u16 locked = pick(8) == 0 ? (u16)(1 + pick(2)) : 0;
  for (u16 p = 0; p < length; ++p) {
    LX5Symb &symb = info->symbs[info->symbCount++];
    symb = LX5Symb{};
    symb.tapX = symb.tapY = LX5NoTapPos;
    symb.kind = LX5SymbKindLetter;
    symb.inputMode = pick(10) == 0 ? LX5InputModeExplicit : LX5InputModeAmbiguous;
    u32 alts = 1 + pick(4);
    for (u32 j = 0; j < alts; ++j) {
      char16_t c =
          j == 0 && p < word.size() && pick(5) != 0 ? word[p] : letters[pick((u32)letters.size())];
      LX5SymbAlt &alt = symb.alts[symb.altCount++];
      alt.lower[0] = LX5SymToLower(c, info->locale);
      alt.upper[0] = LX5SymToUpper(c, info->locale);
      alt.charCount = 1;
      alt.weight = (u8)(200 - 10 * j);
      alt.aux = (u8)(j + 1);
      alt.flag = j > 0 && pick(6) == 0 ? 1 : 0;
    }
    if (traced) {
      symb.traceId = 1;
      const u8 weights[] = {0, 40, 120, 255};
      symb.traceWeight = weights[pick(4)];
    }
    if (p < locked) {
      symb.inLockedWord = 1;
      symb.lockedChar = symb.alts[0].lower[0];
      symb.lockEnd = p + 1 == locked ? 1 : 0;
    }
  }
}

inline SearchSettings RandomSettings(std::mt19937 &rng, bool spell) {
  auto pick = [&](u32 n) { return (u32)(rng() % n); };
  SearchSettings s;
  s.correction = (u8)pick(3);
  if (spell) {
    const u8 extras[] = {0, LX5AWSearchDoubleLetters, LX5AWSearchFreeCharacters,
                         LX5AWSearchCompleteAfterEdits};
    s.flags = (u8)(LX5AWSearchSpell | extras[pick(4)] | extras[pick(4)]);
  }
  s.filter = pick(8);
  s.traceFilter = pick(2);
  s.niceLatency = pick(5) == 0 ? 1 : 0;
  const u16 limits[] = {64, 64, 1, 2};
  s.completionLimit = limits[pick(4)];
  return s;
}

}  // namespace kv4test

#endif
