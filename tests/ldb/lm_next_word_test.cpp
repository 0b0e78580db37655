// Next-word prediction over written models: the top list (order, duplicates, the limit),
// the successors of every context length, the successor cursors, words rebuilt by index
// and word-pair probabilities.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "aw/sellst_codes.h"
#include "lm_fixture.h"

namespace {

typedef std::vector<std::u16string> Texts;

}  // namespace

TEST_F(LmTest, TheTopListKeepsTheBestOfEachWordUpToTheLimit) {
  ASSERT_EQ(engine_.Start(), LX5_OK);
  st()->bNextWordListSize = 3;
  LMNextWordList list = {};
  _LX5AWLdbLMTopListInsert(h(), &list, 10, 2, 0.5f);
  _LX5AWLdbLMTopListInsert(h(), &list, 11, 1, 0.7f);
  _LX5AWLdbLMTopListInsert(h(), &list, 10, 1, 0.9f);  // already listed from a longer context
  _LX5AWLdbLMTopListInsert(h(), &list, 12, 1, 0.5f);  // equal: after the earlier one
  _LX5AWLdbLMTopListInsert(h(), &list, 13, 1, 0.4f);  // the list is full and this is weaker
  ASSERT_EQ(list.dwCount, 3u);
  EXPECT_EQ(std::vector<u32>(list.dwWordId, list.dwWordId + 3), (std::vector<u32>{11, 10, 12}));
  EXPECT_EQ(std::vector<u8>(list.bOrder, list.bOrder + 3), (std::vector<u8>{2, 3, 2}));
  // A stronger word still enters a full list, which grows (the limit bounds the words
  // fetched, not the list).
  _LX5AWLdbLMTopListInsert(h(), &list, 14, 1, 0.8f);
  EXPECT_EQ(list.dwCount, 4u);
  EXPECT_EQ(list.dwWordId[0], 14u);

  // At 256 entries the weakest falls off.
  st()->bNextWordListSize = 255;
  LMNextWordList full = {};
  for (u32 i = 0; i < 256; ++i) _LX5AWLdbLMTopListInsert(h(), &full, i, 1, 1000.0f - i);
  _LX5AWLdbLMTopListInsert(h(), &full, 999, 1, 2000.0f);
  EXPECT_EQ(full.dwCount, 256u);
  EXPECT_EQ(full.dwWordId[0], 999u);
  EXPECT_EQ(full.dwWordId[255], 254u);
}

TEST_F(LmTest, WordsAreRebuiltByIndexInIdOrder) {
  Load();
  const std::vector<std::u16string> words = {u"new", u"city", u"york", u"is"};
  u32 ids[4] = {Id(u"york"), Id(u"new"), Id(u"new"), Id(u"city")};
  u8 orders[4] = {2, 3, 4, 2};
  SelLstWord entries[4];
  _LX5AWLdbGetWordsByIndex(h(), kEnglish, ids, 4, orders, entries);
  std::vector<std::pair<u32, u8>> expected = {
      {Id(u"york"), 2}, {Id(u"new"), 3}, {Id(u"new"), 4}, {Id(u"city"), 2}};
  std::stable_sort(expected.begin(), expected.end(),
                   [](const auto &a, const auto &b) { return a.first < b.first; });
  for (u32 i = 0; i < 4; ++i) {
    EXPECT_EQ(ids[i], expected[i].first);
    EXPECT_EQ(orders[i], expected[i].second);
    EXPECT_EQ(entries[i].dwLdbWordNumber, ids[i] + 1);
    EXPECT_EQ(entries[i].bLMOrder, orders[i]);
    EXPECT_EQ(entries[i].bSourceCode, LX5AWSrcLdb);
    EXPECT_EQ(entries[i].bLanguageSlot, 1);
    EXPECT_FLOAT_EQ(entries[i].fBaseScore, 4294967296.0f / (ids[i] + 1));
    u32 place = 0;
    u8 exact = 0, lowerCase = 0;
    ASSERT_EQ(_LX5AWLdbFindWord(h(), kEnglish, 2, entries[i].info.wUnits,
                                entries[i].info.wWordLen, &place, &exact, &lowerCase),
              LX5_FOUND);
    EXPECT_EQ(place, ids[i]);
    EXPECT_EQ(exact, 1);
  }
  // The search that runs next still finds its words.
  EXPECT_EQ(ReadAllWords(engine_).size(), st()->ldb.charTable.dwWordCount);
}

// The successors of "like" after "would like" (trigram order first), then those of "like"
// weighted by the trigram context's back-off; each word once, at most the limit.
TEST_F(LmTest, PredictionCollectsTheSuccessorsOfEveryContextLength) {
  Load();
  Context({u"like", u"would"});
  const auto &bigrams = image_.model.contexts[0];
  const auto &trigrams = image_.model.contexts[1];
  const kv4ldb::ModelContext *likeWould = nullptr;
  const kv4ldb::ModelContext *like = nullptr;
  for (const auto &c : trigrams) {
    if (c.words == std::vector<u32>{Id(u"like"), Id(u"would")}) likeWould = &c;
  }
  for (const auto &c : bigrams) {
    if (c.words == std::vector<u32>{Id(u"like")}) like = &c;
  }
  ASSERT_NE(likeWould, nullptr);
  ASSERT_NE(like, nullptr);

  LMNextWordList list = {};
  f32 backOff = 0;
  for (u32 k = 2; k >= 1; --k) {
    LMOrderTable &table = st()->ldb.lm.orders[lm().bOrderCount - 1 - k];
    f32 logProb = 0;
    u8 found = 0;
    // Finds the context into the table's cache (the word does not matter).
    _LX5AWLdbLMNgramProb(h(), k, st()->lmContext.dwKeys[k - 1], 0xFFFFFF, 0, &logProb, &found);
    ASSERT_NE(table.iCachedKeyPosition, LMNoKeyPosition);
    _LX5AWLdbLMCollectSuccessors(h(), k, table, table.dwCachedEntry, backOff, 0, &list);
    backOff += _LX5AWLdbLMCachedBackOff(h(), table, st()->lmContext.dwKeys[k - 1]);
  }
  std::vector<u32> ids(list.dwWordId, list.dwWordId + list.dwCount);
  std::vector<u32> unique = ids;
  std::sort(unique.begin(), unique.end());
  EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end());
  std::vector<u32> successors;
  for (const auto *c : {likeWould, like}) {
    for (const kv4ldb::ModelSuccessor &s : c->successors) successors.push_back(s.word);
  }
  std::sort(successors.begin(), successors.end());
  successors.erase(std::unique(successors.begin(), successors.end()), successors.end());
  EXPECT_EQ(unique, successors);
  // "to" follows "would like": found at the trigram order with its trigram probability.
  const size_t to = std::find(ids.begin(), ids.end(), Id(u"to")) - ids.begin();
  ASSERT_LT(to, ids.size());
  EXPECT_EQ(list.bOrder[to], 3);
  EXPECT_NEAR(std::log(list.fP32[to] / 4294967296.0), likeWould->successors[0].logProb, 0.05);
  for (u32 i = 1; i < list.dwCount; ++i) EXPECT_GE(list.fP32[i - 1], list.fP32[i]);
}

TEST_F(LmTest, CursorModeLeavesOneCursorPerContextFound) {
  Load();
  Context({u"like", u"would"});
  LMSuccessorCursors &cursors = st()->ldb.successors;
  cursors.iHighest = -2147483647 - 1;
  cursors.iLowest = 2147483647;
  for (LMSuccessorCursor &c : cursors.cursors) c.bValid = 0;
  _LX5AWLdbPredictNextWords(h(), kEnglish, 1);
  EXPECT_EQ(cursors.iHighest, 1);
  EXPECT_EQ(cursors.iLowest, 0);
  for (u32 c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    const LMSuccessorCursor &cursor = cursors.cursors[c];
    ASSERT_EQ(cursor.bValid, 1);
    EXPECT_EQ(cursor.dwPosition, 0u);
    EXPECT_GT(cursor.dwSuccessorCount, 0u);
    EXPECT_EQ(cursor.dwCurrentId, _LX5AWLdbLMSuccessorId(h(), cursor.pBlock, cursor.dwFirstIndex));
  }
  // The one-word cursor carries the back-off of the two-word context found before it.
  EXPECT_EQ(cursors.cursors[1].fBackOff, 0.0f);
  f32 logProb = 0;
  u8 found = 0;
  const u32 key = st()->lmContext.dwKeys[1];
  _LX5AWLdbLMNgramProb(h(), 2, key, Id(u"to"), 0, &logProb, &found);
  ASSERT_EQ(found, 1);
  EXPECT_FLOAT_EQ(cursors.cursors[0].fBackOff, _LX5AWLdbLMCachedBackOff(h(), lm().orders[0], key));
  EXPECT_EQ(cursors.cursors[1].dwCurrentId, Id(u"to"));
  EXPECT_EQ(cursors.cursors[1].dwSuccessorCount, 1u);
}

// A context with many successors: the key search asks for word numbers in increasing order
// with gaps of every size, and each word its successor list holds, and no other, takes the
// cursor's order, up to the list's end and past it.
TEST_F(LmTest, SuccessorCursorsMarkEveryHeldWordWhateverTheSteps) {
  std::string text;
  for (char a = 'a'; a <= 'h'; ++a) {
    for (char b = 'a'; b <= 'f'; ++b) text += std::string("the ") + a + b + " . " + a + b + " . ";
  }
  Load(text);
  Context({u"the"});
  const u32 words = st()->ldb.charTable.dwWordCount;
  const std::vector<u32> steps = {1, 2, 3, 5, 8, 13, 40};
  for (u32 step : steps) {
    SCOPED_TRACE(step);
    LMSuccessorCursors &cursors = st()->ldb.successors;
    PredictCursors();
    // The order each word should take, read from the cursors' lists one by one.
    std::vector<u8> expected(words + 1, 0);
    u32 longest = 0;
    for (i32 c = std::max(cursors.iLowest, 0); c <= cursors.iHighest; ++c) {
      const LMSuccessorCursor &cursor = cursors.cursors[c];
      if (!cursor.bValid) continue;
      longest = std::max(longest, cursor.dwSuccessorCount);
      for (u32 p = 0; p < cursor.dwSuccessorCount; ++p) {
        const u32 id = _LX5AWLdbLMSuccessorId(h(), cursor.pBlock, cursor.dwFirstIndex + p);
        if (id < words) expected[id] = (u8)(c + 2);  // the highest cursor last
      }
    }
    ASSERT_GE(longest, 40u);
    for (u32 w = step % 7; w <= words; w += step) {
      SelLstWord word = {};
      word.dwLdbWordNumber = w + 1;
      _LX5AWLdbMarkLMHit(h(), &word);
      EXPECT_EQ(word.bNextWordRank, w < words ? expected[w] : 0) << w;
    }
  }
}

// The marks answer whatever the order of the asks (a search that goes back asks a word
// after a later one): each word takes the order of the longest context whose successors
// hold it, as the cursors' lists say; cursors set up after another context mark as their
// own lists say, and the marks of a context set up again are those of its lists.
TEST_F(LmTest, EveryOrderOfAsksGivesEachWordTheMarkOfItsLists) {
  Load();
  u32 words = st()->ldb.charTable.dwWordCount;
  LMSuccessorCursors &cursors = st()->ldb.successors;
  // Sets the cursors up after a context as a search does; the marks their lists give.
  auto setUp = [&](const std::vector<std::u16string> &context) {
    Context(context);
    PredictCursors();
    std::vector<u8> marks(words, 0);
    for (i32 c = std::max(cursors.iLowest, 0); c <= cursors.iHighest; ++c) {
      const LMSuccessorCursor &cursor = cursors.cursors[c];
      if (!cursor.bValid) continue;
      for (u32 p = 0; p < cursor.dwSuccessorCount; ++p) {
        const u32 id = _LX5AWLdbLMSuccessorId(h(), cursor.pBlock, cursor.dwFirstIndex + p);
        if (id < words) marks[id] = (u8)(c + 2);
      }
    }
    return marks;
  };
  auto mark = [&](u32 w) {
    SelLstWord word = {};
    word.dwLdbWordNumber = w + 1;
    _LX5AWLdbMarkLMHit(h(), &word);
    return word.bNextWordRank;
  };
  const std::vector<std::u16string> first = {u"like", u"would"};
  const std::vector<std::u16string> second = {u"york", u"new"};
  const std::vector<u8> firstMarks = setUp(first);
  const std::vector<u8> secondMarks = setUp(second);
  ASSERT_NE(firstMarks, secondMarks);
  ASSERT_GT(std::count_if(firstMarks.begin(), firstMarks.end(), [](u8 m) { return m > 2; }), 0);
  std::vector<u32> backwards;
  for (u32 w = words; w-- > 0;) backwards.push_back(w);
  std::vector<u32> mixed;
  for (u32 w = 0; w < words; ++w) mixed.push_back((w * 7919u) % words);
  for (const std::vector<u32> &order : {backwards, mixed}) {
    for (const auto *context : {&first, &second, &first}) {
      const std::vector<u8> &expected = context == &first ? firstMarks : secondMarks;
      EXPECT_EQ(setUp(*context), expected);
      for (u32 w : order) {
        EXPECT_EQ(mark(w), expected[w]) << w;
        EXPECT_EQ(mark(w), expected[w]) << w;  // asked again
      }
    }
  }
  // Both contexts hold p and q: p asked after q keeps the longer context's order.
  Load("z z z z z z z z . x a p . x a q . a p . a q . x a p . x a q .");
  words = st()->ldb.charTable.dwWordCount;
  const std::vector<u8> marks = setUp({u"a", u"x"});
  const u32 p = Id(u"p");
  const u32 q = Id(u"q");
  ASSERT_NE(p, 0u);
  ASSERT_NE(q, 0u);
  ASSERT_EQ(marks[p], 3);
  ASSERT_EQ(marks[q], 3);
  for (u32 asked : {std::max(p, q), std::min(p, q), std::max(p, q)}) {
    EXPECT_EQ(mark(asked), 3) << asked;
  }
}

// A search without cursors (no next-word prediction) marks only the list's words, though
// the marks of the cursors before stand for the next search that sets them up again; the
// list's marks are those of the list as the search starts.
TEST_F(LmTest, WithoutCursorsOnlyTheListMarks) {
  Load();
  const u32 words = st()->ldb.charTable.dwWordCount;
  Context({u"like", u"would"});
  PredictCursors();
  auto mark = [&](u32 w) {
    SelLstWord word = {};
    word.dwLdbWordNumber = w + 1;
    _LX5AWLdbMarkLMHit(h(), &word);
    return word.bNextWordRank;
  };
  const u32 to = Id(u"to");
  ASSERT_EQ(mark(to), 3);
  u32 unmarked = 0;
  while (unmarked < words && (mark(unmarked) != 0 || unmarked == to)) ++unmarked;
  ASSERT_LT(unmarked, words);
  // The list holds "to" and an unmarked word; no cursor is set.
  st()->dwListWordCount = 2;
  st()->dwListWordNumbers[0] = std::min(to, unmarked);
  st()->dwListWordNumbers[1] = std::max(to, unmarked);
  LMSuccessorCursors &cursors = st()->ldb.successors;
  for (LMSuccessorCursor &c : cursors.cursors) c.bValid = 0;
  _LX5AWLdbMakeNextWordMarks(h());
  for (u32 w = 0; w < words; ++w) {
    EXPECT_EQ(mark(w), w == to || w == unmarked ? 15 : 0) << w;
  }
  // The same cursors again, and the list emptied: the model's marks come back as they were.
  Context({u"like", u"would"});
  PredictCursors();
  EXPECT_EQ(mark(to), 3);
  EXPECT_EQ(mark(unmarked), 0);
}

// Ids past 16 bits keep their bits 16 and 17 in bit planes beside the 16-bit ids, so the low
// 16 bits alone do not ascend. A block of hand-laid successors (a context's list in the
// middle, other ids around it) with one, two and no planes: every id reads in full, a
// cursor over the list marks each id it holds and no other whatever the steps between the
// words asked, and the successor searches find each one at its place.
TEST_F(LmTest, SuccessorIdsReadTheirHighBitsFromThePlanes) {
  struct Case {
    u8 extraBits;
    u32 skippedHigh;  // no id of the list has these higher bits (4: every part has ids)
    std::vector<u32> ids;  // ascending
  };
  std::vector<Case> cases = {{0, 4, {}}, {1, 4, {}}, {2, 4, {}}, {2, 1, {}}, {2, 2, {}}};
  for (Case &c : cases) {
    const u32 top = 1u << (16 + c.extraBits);
    for (u32 id = 7; id < top; id += top / 37 + (id % 5)) c.ids.push_back(id);
    for (u32 edge = 0xFFFF; edge + 1 < top; edge += 0x10000) {
      c.ids.push_back(edge);
      c.ids.push_back(edge + 1);
    }
    std::sort(c.ids.begin(), c.ids.end());
    c.ids.erase(std::unique(c.ids.begin(), c.ids.end()), c.ids.end());
    c.ids.erase(std::remove_if(c.ids.begin(), c.ids.end(),
                               [&](u32 id) { return id >> 16 == c.skippedHigh; }),
                c.ids.end());
  }
  const u32 before = 5;  // successors of other contexts before and after the list
  const u32 after = 3;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << (int)c.extraBits << " bits, none with " << c.skippedHigh);
    std::vector<u32> all(before, 0x3FFFF & ((1u << (16 + c.extraBits)) - 1));
    all.insert(all.end(), c.ids.begin(), c.ids.end());
    all.insert(all.end(), after, 3);
    const u32 n = (u32)all.size();
    const u32 planeBytes = (n + 7) / 8;
    LMBlock block = {};
    block.dwSuccessorCount = n;
    block.dwSuccessorIdOffset = 1;  // odd: no alignment assumed
    block.dwBit17Offset = 1 + 2 * n;
    block.dwBit16Offset = block.dwBit17Offset + planeBytes;
    std::vector<u8> bytes(block.dwBit16Offset + planeBytes, 0);
    for (u32 i = 0; i < n; ++i) {
      bytes[1 + 2 * i] = (u8)(all[i] >> 8);
      bytes[2 + 2 * i] = (u8)all[i];
      if (all[i] & 0x20000) bytes[block.dwBit17Offset + i / 8] |= (u8)(0x80 >> (i % 8));
      if (all[i] & 0x10000) bytes[block.dwBit16Offset + i / 8] |= (u8)(0x80 >> (i % 8));
    }
    const u8 *image = h()->pLdbData;
    const u8 extra = st()->ldb.lm.bExtraIdBits;
    h()->pLdbData = bytes.data();
    st()->ldb.lm.bExtraIdBits = c.extraBits;

    for (u32 i = 0; i < n; ++i) EXPECT_EQ(_LX5AWLdbLMSuccessorId(h(), &block, i), all[i]) << i;
    EXPECT_EQ(_LX5AWLdbLMSuccessorId(h(), &block, n), 0xFFFFFFu);

    // The words asked: every id of the list and its neighbours.
    std::vector<u32> asked;
    for (u32 id : c.ids) {
      for (u32 w : {id - 1, id, id + 1}) asked.push_back(w);
    }
    std::sort(asked.begin(), asked.end());
    asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
    auto held = [&](u32 w) { return std::binary_search(c.ids.begin(), c.ids.end(), w); };
    // The cursor is also asked for words in the part without ids and past every id the
    // planes can hold.
    std::vector<u32> cursorAsked = asked;
    for (u32 w : {c.skippedHigh << 16, (c.skippedHigh << 16) + 0x8000, (4u << 16) + 3,
                  (8u << 16) + 1}) {
      cursorAsked.push_back(w);
    }
    std::sort(cursorAsked.begin(), cursorAsked.end());
    cursorAsked.erase(std::unique(cursorAsked.begin(), cursorAsked.end()), cursorAsked.end());
    // The marks cover every word the planes can name (the image was swapped by hand), or
    // words up to one inside the list: the ids from there on, in the same part as words
    // before them, mark nothing.
    const u32 wordCount = st()->ldb.charTable.dwWordCount;
    const u32 cutAt = c.ids[c.ids.size() / 2] + 1;
    for (u32 words : {(u32)LdbMarkedWords, cutAt}) {
      SCOPED_TRACE(testing::Message() << words << " words");
      st()->ldb.charTable.dwWordCount = words;
      _LX5AWLdbForgetNextWordMarks(st());
      for (u32 step : {1u, 2u, 3u, 7u, 40u}) {
        SCOPED_TRACE(step);
        LMSuccessorCursors &cursors = st()->ldb.successors;
        for (LMSuccessorCursor &cursor : cursors.cursors) cursor.bValid = 0;
        _LX5AWLdbLMSetCursor(h(), cursors.cursors[0], block, before,
                             before + (u32)c.ids.size(), 0.0f);
        ASSERT_EQ(cursors.cursors[0].dwCurrentId, c.ids[0]);
        cursors.iHighest = 0;
        cursors.iLowest = 0;
        st()->dwListWordCount = 0;
        for (size_t a = step % 3; a < cursorAsked.size(); a += step) {
          SelLstWord word = {};
          word.dwLdbWordNumber = cursorAsked[a] + 1;
          _LX5AWLdbMarkLMHit(h(), &word);
          const bool marked = held(cursorAsked[a]) && cursorAsked[a] < words;
          EXPECT_EQ(word.bNextWordRank, marked ? 2 : 0) << cursorAsked[a];
        }
      }
      // Nor do they leave a bit past the words, which a larger list would read.
      const uint64_t *bits = st()->ldb.nextWordMarks.qwMarked;
      for (u32 id : c.ids) {
        if (id >= words) {
          EXPECT_EQ((bits[id / 64] >> (id % 64)) & 1, 0u) << id;
        }
      }
      _LX5AWLdbForgetNextWordMarks(st());
    }
    st()->ldb.charTable.dwWordCount = wordCount;

    for (u32 w : asked) {
      u32 index = 0;
      const bool found =
          _LX5AWLdbLMFindSuccessor(h(), &block, w, before, (u32)c.ids.size(), &index);
      EXPECT_EQ(found, held(w)) << w;
      if (found) {
        EXPECT_EQ(c.ids[index], w);
      }
    }
    // A context's lookups keep where its planes turn on: words with other high bits than the
    // first one asked still find their place (read back as its probability value).
    const u8 probWidth = st()->ldb.lm.bProbWidth;
    st()->ldb.lm.bProbWidth = 8;
    block.dwProbabilityOffset = (u32)bytes.size();
    for (u32 i = 0; i < n; ++i) bytes.push_back((u8)i);
    h()->pLdbData = bytes.data();
    LMOrderTable table = {};
    table.fProbStep = 1.0f;
    for (bool downwards : {false, true}) {
      LMContextSuccessors context = {};
      context.bHeld = 1;
      context.bRange = 1;
      context.pTable = &table;
      context.pBlock = &block;
      context.dwFirst = before;
      context.dwEnd = before + (u32)c.ids.size();
      std::vector<u32> order = asked;
      if (downwards) std::reverse(order.begin(), order.end());
      for (u32 w : order) {
        f32 logProb = -1.0f;
        u8 found = 0;
        _LX5AWLdbLMContextProb(h(), &context, w, 0.5f, &logProb, &found);
        EXPECT_EQ(found, held(w) ? 1 : 0) << w;
        if (found) {
          const size_t place = std::lower_bound(c.ids.begin(), c.ids.end(), w) - c.ids.begin();
          EXPECT_EQ(logProb, (f32)(before + place) + 0.5f) << w;
        }
      }
    }
    st()->ldb.lm.bProbWidth = probWidth;
    h()->pLdbData = image;
    st()->ldb.lm.bExtraIdBits = extra;
  }
}

TEST_F(LmTest, APairScoresTheSecondWordAfterTheFirst) {
  Load();
  Context({u"i"});
  st()->bContextLM = 1;
  const LMContextSlot would = Slot(u"would");
  f32 p32 = 0;
  u8 order = 0;
  ASSERT_EQ(_LX5AWLdbIsLMEntriesByIndex(h(), kEnglish, &would, Id(u"would"), Id(u"like"), &p32,
                                        &order),
            1);
  EXPECT_EQ(order, 3);  // "i would like"
  const double first = Probability(u"would");
  Context({u"would", u"i"});
  const double second = Probability(u"like");
  EXPECT_NEAR(p32 / 4294967296.0, first * second, first * second * 1e-4);

  // By text the same, and a number or an unknown word is no pair.
  Context({u"i"});
  f32 byWord = 0;
  const LMContextSlot like = Slot(u"like");
  EXPECT_EQ(_LX5AWLdbIsLMEntriesByWord(h(), &would, &like, &byWord, &order), 1);
  EXPECT_FLOAT_EQ(byWord, p32);
  const LMContextSlot number = Slot(u"2023");
  EXPECT_EQ(_LX5AWLdbIsLMEntriesByWord(h(), &would, &number, &byWord, &order), 0);
  EXPECT_EQ(byWord, 0.0f);
  EXPECT_EQ(_LX5AWLdbIsLMEntriesByIndex(h(), kEnglish, &would, kLMIdUnknown, Id(u"like"), &p32,
                                        &order),
            0);
  EXPECT_EQ(p32, 0.0f);
}

TEST_F(LmTest, WithoutAModelAPairScoresByBothRanks) {
  engine_.AddLanguage(9);
  ASSERT_EQ(LX5AWLdbSetLanguage(h(), 9, 0), LX5_OK);
  const LMContextSlot leading = Slot(u"the");
  f32 p32 = 0;
  u8 order = 0;
  EXPECT_EQ(_LX5AWLdbIsLMEntriesByIndex(h(), kEnglish, &leading, 0, 0, &p32, &order), 1);
  EXPECT_FLOAT_EQ(p32, 4294967296.0f);
  EXPECT_EQ(_LX5AWLdbIsLMEntriesByIndex(h(), kEnglish, &leading, 1, 1, &p32, &order), 1);
  EXPECT_FLOAT_EQ(p32, 4294967296.0f / 4);
  EXPECT_EQ(_LX5AWLdbIsLMEntriesByIndex(h(), kEnglish, &leading, 1, 3, &p32, &order), 0);
}
