// The model context and the successor cursors kept for the next key of a word: given again
// only while everything they are made from stays, made again as soon as any of it changes.
#include <cstring>

#include "lm_fixture.h"

namespace {

typedef std::vector<std::u16string> Texts;

// What readers take from the model context: the slots' texts, ids and keys and the class
// of the newest word.
struct ContextView {
  Texts slots;
  std::vector<u32> ids;
  std::vector<u32> keys;
  u16 newestClass;
  bool operator==(const ContextView &o) const {
    return slots == o.slots && ids == o.ids && keys == o.keys && newestClass == o.newestClass;
  }
};

// What the searches take from next-word prediction: the valid cursors, the range of them
// and the rank each word number is marked with.
struct CursorView {
  std::vector<std::vector<uint64_t>> cursors;
  i32 highest;
  i32 lowest;
  std::vector<u8> ranks;
  std::vector<f32> probabilities;
  bool operator==(const CursorView &o) const {
    return cursors == o.cursors && highest == o.highest && lowest == o.lowest &&
           ranks == o.ranks && probabilities == o.probabilities;
  }
};

}  // namespace

class LmMemoTest : public LmTest {
 protected:
  ContextView View() {
    const LdbLMContext &context = st()->lmContext;
    return {Slots(), std::vector<u32>(context.dwIds, context.dwIds + LMContextSlots),
            std::vector<u32>(context.dwKeys, context.dwKeys + LMContextSlots),
            context.wNewestClass};
  }

  // The context made from its words alone.
  ContextView Fresh(const SelLstWord *entry) {
    _LX5AWLdbLMUpdateContext(h(), entry);
    _LX5AWLdbLMCacheNewestClass(h());
    return View();
  }

  void SetWords(const Texts &newestFirst) {
    for (u32 i = 0; i < LX5AWContextWordCount; ++i) {
      st()->contextWords[i] = Slot(i < newestFirst.size() ? newestFirst[i] : u"");
    }
  }

  // Leaves what next-word prediction sets up for a search after the current context, the
  // cursors and the order tables' caches written over first.
  CursorView Cursors() {
    for (LMSuccessorCursor &cursor : st()->ldb.successors.cursors) {
      std::memset(&cursor, 0x5A, sizeof(cursor));
    }
    for (LMOrderTable &table : st()->ldb.lm.orders) {
      table.dwCachedKey = 0x5A5A5A5A;
      table.iCachedKeyPosition = LMNoKeyPosition;
    }
    PredictCursors();
    CursorView view;
    const LMSuccessorCursors &cursors = st()->ldb.successors;
    for (const LMSuccessorCursor &c : cursors.cursors) {
      if (!c.bValid) {
        view.cursors.push_back({});
        continue;
      }
      u32 backOff = 0;
      std::memcpy(&backOff, &c.fBackOff, sizeof(backOff));
      view.cursors.push_back({backOff, c.dwPosition, c.dwCurrentId,
                              (uint64_t)(c.pBlock != nullptr ? (const u8 *)c.pBlock : nullptr),
                              c.dwSuccessorCount, c.dwFirstIndex, (uint64_t)c.pLowIds,
                              c.dwHighFrom[0], c.dwHighFrom[1], c.dwHighFrom[2]});
    }
    view.highest = cursors.iHighest;
    view.lowest = cursors.iLowest;
    const u32 words = st()->ldb.charTable.dwWordCount;
    for (u32 w = 0; w < words; ++w) {
      SelLstWord word = {};
      word.dwLdbWordNumber = w + 1;
      _LX5AWLdbMarkLMHit(h(), &word);
      view.ranks.push_back(word.bNextWordRank);
      f32 p32 = 0;
      u8 order = 0;
      _LX5AWLdbLMWordProbability(h(), kEnglish, w, &p32, &order);
      view.probabilities.push_back(p32);
    }
    return view;
  }
};

// Each step changes one thing the context is made from (or none) and asks for the context
// again over a written-over one: it must be the context made from scratch.
TEST_F(LmMemoTest, TheContextIsMadeAgainWhenWhatItIsMadeFromChanges) {
  Load();
  SelLstWord newYork = WordRecord(u"newyork");
  newYork.wStemLen = 3;
  SelLstWord yorkCity = WordRecord(u"yorkcity");
  yorkCity.wStemLen = 4;
  SelLstWord noStem = WordRecord(u"york");
  struct Step {
    const char *name;
    Texts words;
    const SelLstWord *entry;
    u8 orders;  // the model's order count for the step
  } steps[] = {
      {"first", {u"like", u"would"}, nullptr, 3},
      {"the same words", {u"like", u"would"}, nullptr, 3},
      {"the newest word", {u"live", u"would"}, nullptr, 3},
      {"an older word", {u"live", u"you"}, nullptr, 3},
      {"a leading word", {u"live", u"you"}, &newYork, 3},
      {"the same leading word", {u"live", u"you"}, &newYork, 3},
      {"another leading word", {u"live", u"you"}, &yorkCity, 3},
      {"an entry without a stem", {u"live", u"you"}, &noStem, 3},
      {"no entry", {u"live", u"you"}, nullptr, 3},
      {"more orders take more words", {u"york", u"new", u"in", u"live", u"i"}, nullptr, 3},
      {"", {u"york", u"new", u"in", u"live", u"i"}, nullptr, 5},
      {"fewer again", {u"york", u"new", u"in", u"live", u"i"}, nullptr, 3},
      {"a word past the ones taken", {u"york", u"new", u"is", u"live", u"i"}, nullptr, 3},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.name);
    st()->ldb.lm.bOrderCount = step.orders;
    SetWords(step.words);
    const ContextView expected = Fresh(step.entry);
    std::memset(&st()->lmContext, 0x5A, sizeof(st()->lmContext));
    ASSERT_EQ(_LX5AWLdbSetLMContext(h(), kEnglish, step.entry), LX5_OK);
    EXPECT_TRUE(View() == expected);
  }
}

// Cursors set up again after a context are those it gives from scratch; another context's
// (or none found) are never given for it.
TEST_F(LmMemoTest, CursorsSetUpAgainAreThoseOfTheirContext) {
  Load();
  const Texts contexts[] = {{u"like", u"would"}, {u"like", u"would"}, {u"york", u"new"},
                            {u"like", u"would"}, {u"zebra"},          {u"like"},
                            {u"city", u"the"},   {u"city", u"the"}};
  for (const Texts &words : contexts) {
    SCOPED_TRACE(std::string(words[0].begin(), words[0].end()));
    Context(words);
    const CursorView kept = Cursors();
    st()->ldb.lm.cursorMemo.bKnown = 0;
    const CursorView fresh = Cursors();
    EXPECT_TRUE(kept == fresh);
    ASSERT_GT(std::count(fresh.ranks.begin(), fresh.ranks.end(), 0), 0);
  }
}

// An image activated again, here one without a word of the context, has its own contexts
// and cursors: none made from the one before is given.
TEST_F(LmMemoTest, AnImageActivatedAgainMakesItsOwnContextAndCursors) {
  Load();
  const Texts words = {u"is", u"city"};
  Context(words);
  const std::vector<u32> idsBefore = View().ids;
  const CursorView before = Cursors();
  // The new image lacks "city": the context ends at it.
  std::string text = LmFixtureText();
  for (size_t at = text.find("city"); at != std::string::npos; at = text.find("city", at)) {
    text.replace(at, 4, "town");
  }
  Load(text);
  ASSERT_TRUE(lm().bClassModel);
  // The word lookups' own answers are dropped here: only the model's could keep the old
  // image's ids now.
  std::memset(&st()->ldb.findCache, 0, sizeof(st()->ldb.findCache));
  Context(words);
  const std::vector<u32> ids = View().ids;

  EXPECT_EQ(ids[0], Id(u"is"));
  EXPECT_EQ(ids[1], kLMIdUnknown);
  ASSERT_NE(ids, idsBefore);
  const CursorView kept = Cursors();
  st()->ldb.lm.cursorMemo.bKnown = 0;
  EXPECT_TRUE(kept == Cursors());
  EXPECT_FALSE(kept == before);
}
