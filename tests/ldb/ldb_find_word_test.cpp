// The word lookups by spelling: case variants, copy-back, refusals, the ConvertSymb
// mapping, the find-word cache and what it must not keep, and the close words with theirs.
#include <string.h>

#include "ldb_list_fixture.h"

namespace {

struct Answer {
  LX5STATUS status;
  u32 number;
  u8 exact;
  u8 lower;
};

class FindWordTest : public LdbListTest {
 protected:
  Answer Find(const std::u16string &spelling, u8 mode = 1, u32 ldb = kEnglish) {
    std::u16string copy = spelling;
    Answer a = {};
    a.status = _LX5AWLdbFindWordCached(h(), ldb, mode, (u16 *)&copy[0], (u16)copy.size(),
                                       &a.exact, &a.lower, &a.number, 0);
    return a;
  }

  // The first letter the lookup sets last allowed: a cached answer leaves them as they were.
  bool SetsAllow(char16_t c) {
    return _LX5AWLdbSetHas(st()->ldb.sets.bPosition[0], _LX5AWLdbCharIndex(st(), c));
  }

  struct Close {
    LX5STATUS status;
    u8 exactFound, found, exactIndex;
    u16 records[LdbMaxCloseWords * LdbCloseWordUnits];
    u32 numbers[LdbMaxCloseWords];
    std::u16string Word(u8 i) const {
      const u16 *r = records + i * LdbCloseWordUnits;
      return std::u16string((const char16_t *)r + 2, r[0]);
    }
  };

  Close FindClose(const std::u16string &spelling, u16 first = 0, bool cached = true) {
    Close c = {};
    auto call = cached ? _LX5AWLdbFindCloseWords : _LX5AWLdbFindCloseWordsUncached;
    c.status = call(h(), kEnglish, (const u16 *)spelling.data(), (u16)spelling.size(), first,
                    c.records, &c.exactFound, c.numbers, &c.found, &c.exactIndex);
    return c;
  }
};

}  // namespace

TEST_F(FindWordTest, CaseVariantsAndTheirFlags) {
  Load({u"of", u"the", u"and", u"THE", u"Paris"});
  Answer a = Find(u"The");
  EXPECT_EQ(a.status, LX5_FOUND);
  EXPECT_EQ(a.exact, 0);
  EXPECT_EQ(a.lower, 1);    // "the" was met on the way
  EXPECT_EQ(a.number, 4u);  // the last variant met: "THE", place 3
  a = Find(u"the");
  EXPECT_EQ(a.exact, 1);
  EXPECT_EQ(a.number, 2u);
  a = Find(u"paris");
  EXPECT_EQ(a.status, LX5_FOUND);
  EXPECT_EQ(a.lower, 0);
  EXPECT_EQ(Find(u"par").status, LX5_ERR_NO_MORE_ENTRIES);  // the whole word only
  EXPECT_EQ(Find(u"thee").status, LX5_ERR_NO_MORE_ENTRIES);

  // The 0-based form.
  u32 number = 0;
  u8 exact = 0;
  u8 lower = 0;
  EXPECT_EQ(_LX5AWLdbFindWord(h(), kEnglish, 1, (const u16 *)u"the", 3, &number, &exact, &lower),
            LX5_FOUND);
  EXPECT_EQ(number, 1u);
  // The record form stores the reported number.
  SelLstWord word = Word(u"and");
  EXPECT_EQ(_LX5AWLdbFindWordRecord(h(), kEnglish, 1, &word, &exact, &lower, 0), LX5_FOUND);
  EXPECT_EQ(word.dwLdbWordNumber, 3u);

  // In a caseless language only the exact spelling counts.
  st()->dwActiveLanguage = 17;
  EXPECT_EQ(Find(u"PARIS").status, LX5_ERR_NO_MORE_ENTRIES);
  EXPECT_EQ(Find(u"Paris").status, LX5_FOUND);
}

TEST_F(FindWordTest, CopyBackWritesTheStoredSpellingAndStillFindsTheExactOne) {
  Load({u"the", u"The", u"THE"});
  std::u16string spelling = u"The";
  u8 exact = 0;
  u8 lower = 0;
  u32 number = 0;
  EXPECT_EQ(_LX5AWLdbFindWordCached(h(), kEnglish, 1, (u16 *)&spelling[0], 3, &exact, &lower,
                                    &number, 1),
            LX5_FOUND);
  EXPECT_EQ(exact, 1);
  EXPECT_EQ(number, 2u);
  EXPECT_EQ(spelling, u"The");
  spelling = u"tHE";
  EXPECT_EQ(_LX5AWLdbFindWordUncached(h(), kEnglish, 1, (u16 *)&spelling[0], 3, &exact, &lower,
                                      &number, 1),
            LX5_FOUND);
  EXPECT_EQ(exact, 0);
  EXPECT_EQ(spelling, u"THE");
}

TEST_F(FindWordTest, RefusalsAndLimits) {
  Load({u"the", u"a"});
  EXPECT_EQ(Find(std::u16string(33, u'a')).status, LX5_ERR_NO_MORE_ENTRIES);
  EXPECT_EQ(Find(u"").status, LX5_ERR_NO_MORE_ENTRIES);
  EXPECT_EQ(Find(u"the", 1, 0x100).status, LX5_ERR_NO_MORE_ENTRIES);
  // Three streams: a longer spelling cannot be a word.
  EXPECT_EQ(Find(u"thee").status, LX5_ERR_FAIL);
  Answer a = Find(u"thee");
  EXPECT_EQ(a.number, LdbNoWordNumber);
}

TEST_F(FindWordTest, ConvertSymbMapsListedCharactersOntoTheSpelling) {
  Load({u"caf\u00e9", u"cafe\u0301"});
  auto plain = [](void *, u16 *unit) -> LX5STATUS {
    if (*unit == 0xE9) *unit = u'e';
    return LX5_OK;
  };
  ASSERT_EQ(LX5AWSetConvertSymb(h(), plain, nullptr), LX5_OK);
  Answer a = Find(u"cafe");
  EXPECT_EQ(a.status, LX5_FOUND);
  EXPECT_EQ(a.number, 1u);
  EXPECT_EQ(a.exact, 0);
}

TEST_F(FindWordTest, RepeatedSpellingsComeFromTheCacheUntilTheImageIsBoundAgain) {
  Load({u"the", u"and", u"of"});
  EXPECT_EQ(Find(u"the").status, LX5_FOUND);
  EXPECT_EQ(Find(u"and").status, LX5_FOUND);
  EXPECT_TRUE(SetsAllow(u'a'));
  Answer a = Find(u"the");
  EXPECT_EQ(a.status, LX5_FOUND);
  EXPECT_EQ(a.number, 1u);
  EXPECT_EQ(a.exact, 1);
  EXPECT_TRUE(SetsAllow(u'a'));  // no walk: the answer was kept
  EXPECT_EQ(Find(u"xyz").status, LX5_ERR_NO_MORE_ENTRIES);
  EXPECT_EQ(Find(u"of").status, LX5_FOUND);
  EXPECT_EQ(Find(u"xyz").status, LX5_ERR_NO_MORE_ENTRIES);
  EXPECT_TRUE(SetsAllow(u'o'));  // "not found" is kept too

  // Another lookup mode is another key.
  Find(u"the", 0);
  EXPECT_TRUE(SetsAllow(u't'));
  Find(u"of");
  // Binding again empties the cache.
  ASSERT_EQ(engine_.Bind(), LX5_OK);
  EXPECT_EQ(Find(u"the").status, LX5_FOUND);
  EXPECT_TRUE(SetsAllow(u't'));
}

TEST_F(FindWordTest, TheCacheKeepsNeitherRefusalsNorFailuresNorHashTwins) {
  Load({u"the", u"zkbaaaa"});
  // Looked up while the database is switched off: once on again the word is there.
  ASSERT_EQ(LX5AWDisableDBs(h(), 0x01), LX5_OK);
  EXPECT_NE(Find(u"the").status, LX5_FOUND);
  ASSERT_EQ(LX5AWEnableDBs(h(), 0x01), LX5_OK);
  EXPECT_EQ(Find(u"the").status, LX5_FOUND);
  // An image the host could not serve yet.
  EXPECT_EQ(Find(u"le", 1, 0x10C).status, LX5_ERR_NOT_AVAILABLE);
  engine_.images[0x10C] = AwEngine::BuildWords(12, {u"le", u"la"});
  EXPECT_EQ(Find(u"le", 1, 0x10C).status, LX5_FOUND);
  // Two spellings of one 65599 hash are two answers.
  EXPECT_EQ(Find(u"zkbaaaa").status, LX5_FOUND);
  EXPECT_EQ(Find(u"aaaayia").status, LX5_ERR_NO_MORE_ENTRIES);
  EXPECT_EQ(Find(u"zkbaaaa").status, LX5_FOUND);
}

TEST_F(FindWordTest, ModuleEightImagesLookUpStemsUnlessAskedNotTo) {
  Load({u"ev", u"evler"});
  st()->ldb.bModule8Active = 1;
  // Without stems that may stand alone or suffixes to join, nothing is a word...
  EXPECT_EQ(Find(u"ev", 0).status, LX5_ERR_NO_MORE_ENTRIES);
  EXPECT_EQ(Find(u"evler", 1).status, LX5_ERR_NO_MORE_ENTRIES);
  // ... and mode 2 looks at whole words alone.
  EXPECT_EQ(Find(u"evler", 2).status, LX5_FOUND);
  EXPECT_EQ(Find(u"ev", 2).number, 1u);
}

TEST_F(FindWordTest, CloseWordsAllowOneMismatchPerThreeLetters) {
  Load({u"hello", u"jello", u"jjllo", u"hekko", u"jekko", u"jelly", u"help", u"hellos"});
  // The letters come from the typed keys; the spelling is compared with them.
  Keys({u"hj", u"ej", u"lk", u"lk", u"oy"});
  Close c = FindClose(u"hello");
  EXPECT_EQ(c.status, LX5_FOUND);
  ASSERT_EQ(c.found, 4);
  EXPECT_EQ(c.Word(0), u"hello");
  EXPECT_EQ(c.Word(1), u"jello");  // one mismatch in the first three letters
  EXPECT_EQ(c.Word(2), u"hekko");  // one among the first three, one more among the first six
  EXPECT_EQ(c.Word(3), u"jelly");
  EXPECT_EQ(c.numbers[1], 2u);
  EXPECT_EQ(c.exactFound, 1);
  EXPECT_EQ(c.exactIndex, 0);
  // "jjllo" and "jekko" have two mismatches among the first three letters.

  // Ten words at most.
  Words many;
  for (char16_t c1 = u'a'; c1 <= u'l'; ++c1) many.push_back(std::u16string(1, c1) + u"at");
  Load(many);
  Keys({u"abcdefghijkl", u"a", u"t"});
  c = FindClose(u"bat");
  EXPECT_EQ(c.found, 10);
  EXPECT_EQ(c.exactIndex, 1);
}

TEST_F(FindWordTest, CloseWordsAreCachedButNotTheirRefusals) {
  Load({u"cat", u"cot", u"cut"});
  Keys({u"c", u"aou", u"t"});
  Close c = FindClose(u"cot", 0, false);
  EXPECT_EQ(c.found, 3);
  EXPECT_EQ(c.exactIndex, 1);
  ASSERT_EQ(LX5AWDisableDBs(h(), 0x01), LX5_OK);
  EXPECT_EQ(FindClose(u"cat").status, LX5_ERR_NO_MORE_ENTRIES);
  ASSERT_EQ(LX5AWEnableDBs(h(), 0x01), LX5_OK);
  c = FindClose(u"cat");
  EXPECT_EQ(c.status, LX5_FOUND);
  EXPECT_EQ(c.found, 3);
  // Asked again with other keys typed: the kept answer stands.
  Keys({u"c", u"a", u"t"});
  c = FindClose(u"cat");
  EXPECT_EQ(c.found, 3);
  EXPECT_EQ(c.Word(2), u"cut");
  EXPECT_EQ(c.numbers[2], 3u);
  EXPECT_EQ(FindClose(u"cat", 0, false).found, 1);
  EXPECT_EQ(FindClose(u"").status, LX5_ERR_NO_MORE_ENTRIES);
}

// The find-word ring gives the newest answer kept for a spelling, on either side of its
// end, and forgets a spelling once as many newer answers have been kept as it holds.
TEST_F(FindWordTest, TheRingGivesTheNewestAnswerOfASpellingOnEitherSideOfItsEnd) {
  Load({u"the"});
  u32 fillers = 0;
  auto store = [&](const std::u16string &spelling, u32 number) {
    LdbFindCacheEntry answer = {};
    answer.dwWordNumber = number;
    answer.dwStatus = LX5_FOUND;
    const u16 *units = (const u16 *)spelling.data();
    _LX5AWLdbFindCacheStore(st(), kEnglish, 1, units, (u16)spelling.size(),
                            _LX5_HashSymbs(units, (u32)spelling.size()), answer);
  };
  auto fill = [&](u32 count) {
    for (u32 i = 0; i < count; ++i, ++fillers) {
      store(std::u16string{u'f', (char16_t)(u'a' + fillers / 26), (char16_t)(u'a' + fillers % 26)},
            0);
    }
  };
  auto number = [&](const std::u16string &spelling) -> long long {
    const u16 *units = (const u16 *)spelling.data();
    const LdbFindCacheEntry *entry =
        _LX5AWLdbFindCacheLookup(st(), kEnglish, 1, units, (u16)spelling.size(),
                                 _LX5_HashSymbs(units, (u32)spelling.size()));
    return entry == nullptr ? -1 : (long long)entry->dwWordNumber;
  };
  _LX5AWLdbClearFindCaches(h());
  fill(LdbFindCacheEntries / 2);
  store(u"pq", 1);
  store(u"abc", 1);
  fill(LdbFindCacheEntries / 4);
  store(u"pq", 2);  // both answers of "pq" lie behind the newest once the ring has turned
  fill(LdbFindCacheEntries / 4);
  store(u"abc", 2);
  EXPECT_EQ(number(u"abc"), 2);
  EXPECT_EQ(number(u"pq"), 2);
  EXPECT_EQ(number(u"fci"), 0);
  EXPECT_EQ(number(u"xyz"), -1);
  fill(LdbFindCacheEntries);
  EXPECT_EQ(number(u"abc"), -1);
  EXPECT_EQ(number(u"pq"), -1);
}
