// The list build on images written with the writer: word order, list modes and pools, exact
// input, counts, reads while rebuilding, incremental builds, codes and boundary candidates.
#include "build_fixture.h"

#include "userdata/lx5_userdata.h"

namespace {

const u8 kExactFlag = LX5AWSourceExactFlag;

}  // namespace

TEST_F(BuildTest, AmbiguousKeysGiveDatabaseWordsInFrequencyOrderAfterTheExactInput) {
  Load({u"the", u"hello", u"gear", u"help", u"hers", u"heat", u"girl"});
  ASSERT_EQ(LX5AWSetWordCompletionPoint(h(), 1), LX5_OK);
  Keys({u"hg", u"ei"});
  ASSERT_EQ(Build(), LX5_OK);
  // The exact input first, then the words of the first alternatives by frequency, then
  // those of a second alternative.
  EXPECT_EQ(List(), (Words{u"he", u"hello", u"help", u"hers", u"heat", u"gear", u"girl"}));
  EXPECT_EQ(Entry(0)->bSourceCode, LX5AWSrcExact | kExactFlag);
  EXPECT_EQ(Entry(0)->info.bPublicSource, 10);
  EXPECT_EQ(st()->dwExactEntryIndex, 0u);
  EXPECT_EQ(header()->dwFlags & 1u, 1u);
  for (u8 p = 1; p < count_; ++p) {
    EXPECT_EQ(Entry(p)->info.bPublicSource, 2);  // database words
    EXPECT_NE(Entry(p)->dwLdbWordNumber, 0u);
  }
  // Completions after ambiguous keys leave the exact input the default word.
  EXPECT_EQ(default_, 0);

  // A word of the database typed exactly is the exact entry itself.
  Clear();
  Keys({u"hg", u"ei", u"lk", u"lk", u"op"});
  ASSERT_EQ(Build(), LX5_OK);
  ASSERT_GE(count_, 1);
  EXPECT_EQ(List()[0], u"hello");
  EXPECT_EQ(Entry(0)->bSourceCode, LX5AWSrcLdb | kExactFlag);
  EXPECT_EQ(Entry(0)->info.bPublicSource, 2);
}

TEST_F(BuildTest, ListModesAndPoolLayouts) {
  Load({u"the", u"he", u"hi"});
  struct Case {
    const char *name;
    void (*configure)(LX5AWHandle *);
    std::vector<std::u16string> keys;
    u32 asked;
    u32 inForce;
    u32 capacity;
    bool traced = false;
  } cases[] = {
      // Typed input takes half the pool where traced input and the empty one take all.
      {"ambiguous keys", [](LX5AWHandle *) {}, {u"hg", u"ei"}, 3, 3, 128},
      {"one ambiguous key", [](LX5AWHandle *) {}, {u"hg"}, 3, 1, 128},
      {"traced keys", [](LX5AWHandle *) {}, {u"hg", u"ei"}, 3, 3, 256, true},
      {"no input", [](LX5AWHandle *) {}, {}, 1, 3, 256},
      {"unambiguous keys", [](LX5AWHandle *) {}, {u"h", u"e"}, 1, 1, 64},
      {"list mode setting 0", [](LX5AWHandle *hd) { LX5AWSetSelectionListMode(hd, 0); },
       {u"hg", u"ei"}, 2, 2, 64},
      {"alt mode 1", [](LX5AWHandle *hd) { LX5AWSetAltMode(hd, 1); }, {u"hg", u"ei"}, 1, 1, 64},
      {"nice latency", [](LX5AWHandle *hd) { LX5AWSetNiceLatency(hd); }, {u"hg", u"ei"}, 3, 3, 64},
      {"forced mode 2", [](LX5AWHandle *hd) { _LX5AWSetSelectionListMode(hd, 2); },
       {u"hg", u"ei"}, 2, 2, 64},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    AwEngine fresh;
    ASSERT_EQ(fresh.Start(), LX5_OK);
    ASSERT_EQ(fresh.Bind(), LX5_OK);
    fresh.images = engine_.images;
    ASSERT_EQ(LX5AWLdbSetLanguage(fresh.h(), kEnglish, 0), LX5_OK);
    c.configure(fresh.h());
    for (const std::u16string &k : c.keys) {
      std::vector<u8> weights;
      for (size_t i = 0; i < k.size(); ++i) weights.push_back((u8)(200 - 10 * i));
      ASSERT_EQ(LX5AddCustomSymbolSet(fresh.symb.get(), (const u16 *)k.data(), weights.data(),
                                      (u32)k.size(), 0, 0, 255),
                LX5_OK);
      if (c.traced) fresh.symb->symbs[fresh.symb->symbCount - 1].traceId = 1;
    }
    u8 count = 0, def = 0;
    u16 gdb = 0;
    LX5AWSelLstBuild(fresh.h(), &count, &def, &gdb);
    const SelLstHeader *hd = fresh.st()->pActiveHeader;
    EXPECT_EQ(hd->eSettingsListMode, c.asked);
    EXPECT_EQ(hd->eListMode, c.inForce);
    EXPECT_EQ(hd->dwCapacity, c.capacity);
    EXPECT_EQ(fresh.st()->pHeaderB, nullptr);  // no split without a module-8 search
  }
}

TEST_F(BuildTest, TheExactInputByExactInListValue) {
  Load({u"the", u"hello", u"help"});
  ASSERT_EQ(LX5AWSetWordCompletionPoint(h(), 1), LX5_OK);
  struct Case {
    u32 value;
    bool entered;
    u8 code;
  } cases[] = {{0, false, 0},
               {1, true, LX5AWSrcExact | kExactFlag},
               {2, true, LX5AWSrcExactAtSlot0 | kExactFlag},
               {3, true, LX5AWSrcExact | kExactFlag}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    Clear();
    st()->bExactInList = c.value != 0;
    st()->bExactLast = c.value == 2;
    st()->bExactDefault = c.value == 3;
    Keys({u"hg", u"ei"});
    ASSERT_EQ(Build(), LX5_OK);
    const int exact = Position(u"he");
    EXPECT_EQ(exact >= 0, c.entered);
    // Entered last, the exact input is marked after the sort wherever it stands.
    EXPECT_EQ(st()->dwExactEntryIndex, c.entered ? (u32)exact : 0xFFFFFFFFu);
    if (c.value == 2) {
      EXPECT_GT(exact, 0);
    }
    bool flagged = false;
    for (u8 p = 0; p < count_; ++p) {
      if ((Entry(p)->bSourceCode & kExactFlag) != 0) flagged = true;
      if (Text(Entry(p)->info) == u"he") {
        EXPECT_EQ(Entry(p)->bSourceCode, c.code);
      }
    }
    EXPECT_EQ(flagged, c.entered);
    EXPECT_EQ(header()->dwFlags & 1u, c.value != 0 ? 1u : 0u);
    // No rule here makes a candidate the default word over position 0.
    EXPECT_EQ(default_, 0);
  }
}

TEST_F(BuildTest, TheCountHandedOutAndTheEmptyInput) {
  Load({u"the", u"he", u"hi"});
  // No input: next-word prediction finds nothing yet, and with it off the list is cleared.
  ASSERT_EQ(Build(), LX5_ERR_NO_MORE_ENTRIES);
  EXPECT_EQ(count_, 0);
  EXPECT_EQ(default_, 255);
  ASSERT_EQ(LX5AWClearNextWordPrediction(h()), LX5_OK);
  EXPECT_EQ(Build(), LX5_ERR_NO_MORE_ENTRIES);
  EXPECT_EQ(count_, 0);

  // Without input at most the next-word list size is handed out; a byte counts at most 255.
  for (u32 i = 0; i < 20; ++i) header()->pEntries[i].info.wWordLen = 1;
  header()->dwCount = 20;
  EXPECT_EQ(_LX5AWSelLstReadableCount(st()), 16);
  Key(u"h");
  EXPECT_EQ(_LX5AWSelLstReadableCount(st()), 20);
  header()->dwCount = 256;
  EXPECT_EQ(_LX5AWSelLstReadableCount(st()), 255);
}

TEST_F(BuildTest, ReadsAnswer34WhileARebuildIsPending) {
  Load({u"the", u"he", u"hi"});
  Keys({u"hg", u"ei"});
  ASSERT_EQ(Build(), LX5_OK);
  ASSERT_GE(count_, 2);
  LX5AWWordInfo *word = nullptr;
  EXPECT_EQ(LX5AWSelLstGetWord(h(), &word, 0), LX5_OK);
  EXPECT_EQ(Text(*word), u"he");
  EXPECT_EQ(LX5AWSelLstGetWord(h(), &word, count_), LX5_ERR_RANGE);
  EXPECT_EQ(word, nullptr);
  EXPECT_EQ(LX5AWSelLstGetWord(h(), nullptr, 0), LX5_ERR_NULL);

  ASSERT_EQ(LX5AWSetSpellCorrectionMode(h(), 0, 0), LX5_OK);  // a settings change
  EXPECT_EQ(LX5AWSelLstGetWord(h(), &word, 0), LX5_ERR_LIST_UNAVAILABLE);
  EXPECT_EQ(word, nullptr);
  ASSERT_EQ(Build(), LX5_OK);
  EXPECT_EQ(LX5AWSelLstGetWord(h(), &word, 0), LX5_OK);
  Key(u"l");  // an input change
  EXPECT_EQ(LX5AWSelLstGetWord(h(), &word, 0), LX5_ERR_LIST_UNAVAILABLE);
  ASSERT_EQ(Build(), LX5_OK);
  ASSERT_EQ(LX5AWFillContextBuffer(h(), (const u16 *)u"say", 3), LX5_OK);  // a context change
  EXPECT_EQ(LX5AWSelLstGetWord(h(), &word, 0), LX5_ERR_LIST_UNAVAILABLE);

  EXPECT_EQ(LX5AWSelLstBuild(h(), nullptr, &default_, &gdb_), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWSelLstBuild(nullptr, &count_, &default_, &gdb_), LX5_ERR_NULL);
}

TEST_F(BuildTest, MoreThan64SymbolsAnswer1AndClearTheList) {
  Load({u"the", u"he"});
  Keys({u"hg", u"ei"});
  ASSERT_EQ(Build(), LX5_OK);
  info()->symbCount = 65;
  EXPECT_EQ(Build(), LX5_ERR_FAIL);
  EXPECT_EQ(header()->dwCount, 0u);
  EXPECT_EQ(count_, 0);
  info()->symbCount = 2;
}

// Building after every key, after a backspace and after a context change gives the list a
// build of the same input from nothing gives.
TEST_F(BuildTest, IncrementalBuildsAgreeWithABuildFromNothing) {
  const Words words = {u"the", u"hello", u"help", u"held", u"jelly", u"hell", u"gel", u"helmet"};
  Load(words);
  const std::vector<std::u16string> keys = {u"hgj", u"erw", u"lko", u"lko", u"op"};
  auto fromNothing = [&](size_t n) {
    AwEngine fresh;
    EXPECT_EQ(fresh.Start(), LX5_OK);
    EXPECT_EQ(fresh.Bind(), LX5_OK);
    fresh.images = engine_.images;
    EXPECT_EQ(LX5AWLdbSetLanguage(fresh.h(), kEnglish, 0), LX5_OK);
    for (size_t i = 0; i < n; ++i) {
      std::vector<u8> weights = {200, 190, 180};
      EXPECT_EQ(LX5AddCustomSymbolSet(fresh.symb.get(), (const u16 *)keys[i].data(),
                                      weights.data(), (u32)keys[i].size(), 0, 0, 255),
                LX5_OK);
    }
    u8 count = 0, def = 0;
    u16 gdb = 0;
    LX5AWSelLstBuild(fresh.h(), &count, &def, &gdb);
    Words list;
    for (u8 p = 0; p < count; ++p) {
      LX5AWWordInfo *word = nullptr;
      LX5AWSelLstGetWord(fresh.h(), &word, p);
      list.push_back(Text(*word));
    }
    return list;
  };
  for (size_t n = 1; n <= keys.size(); ++n) {
    SCOPED_TRACE(n);
    Key(keys[n - 1]);
    Build();
    EXPECT_EQ(List(), fromNothing(n));
    EXPECT_EQ(st()->bBuiltLength, n);
  }
  ASSERT_EQ(LX5ClearOneSymb(info()), LX5_OK);
  Build();
  EXPECT_EQ(List(), fromNothing(4));
  EXPECT_EQ(Position(u"hello"), 1);
  ASSERT_EQ(LX5AWFillContextBuffer(h(), (const u16 *)u"oh ", 3), LX5_OK);
  Build();
  EXPECT_EQ(List(), fromNothing(4));
}

TEST_F(BuildTest, WordsAreLearnableOnlyWithALearnedModel) {
  Load({u"the", u"hello", u"help"});
  Keys({u"hg", u"ei", u"lk", u"lk", u"op"});
  ASSERT_EQ(Build(), LX5_OK);
  ASSERT_GE(count_, 1);
  EXPECT_EQ(Entry(0)->info.bLearnable, 0);
  std::vector<u8> image(LX5AWDLMImageSize);
  ASSERT_EQ(LX5AWDLMInit(h(), image.data(), (u32)image.size()), LX5_OK);
  ASSERT_EQ(Build(), LX5_OK);
  EXPECT_EQ(Entry(0)->info.bLearnable, 1);
  ASSERT_EQ(LX5AWDLMInit(h(), nullptr, 0), LX5_OK);
}

TEST_F(BuildTest, APunctuationKeyAfterAWordFollowsTheWord) {
  Load({u"the", u"then", u"these"});
  Keys({u"t", u"h", u"e"});
  ASSERT_EQ(Build(), LX5_OK);
  // A key of several marks (kind 2) ends the word: its first character follows the word.
  Key(u".,?");
  ASSERT_EQ(Build(), LX5_OK);
  // It is the exact input too, whose mark the entry keeps.
  const int at = Position(u"the.");
  ASSERT_GE(at, 0);
  EXPECT_EQ(_LX5AWSourceBase(Entry((u8)at)->bSourceCode), LX5AWSrcPunctAfterWord);
  EXPECT_EQ(Entry((u8)at)->info.bPublicSource, 8);
  EXPECT_EQ(Position(u"the,"), -1);

  // An explicit mark after an exactly typed word: the typed character after the word.
  Clear();
  Keys({u"t", u"h", u"e"});
  Explicit(u',');
  ASSERT_EQ(Build(), LX5_OK);
  const int comma = Position(u"the,");
  ASSERT_GE(comma, 0);
  EXPECT_EQ(_LX5AWSourceBase(Entry((u8)comma)->bSourceCode), LX5AWSrcTypedAfterWord);
}

TEST_F(BuildTest, AutoAppendOffersAtMost16CharactersOfTheLastKey) {
  // Twenty letters the database knows, on one exactly typed key.
  const std::u16string letters = u"abcdefghijklmnopqrst";
  Words words = {u"the"};
  for (char16_t c : letters) words.push_back(std::u16string(u"x") + c);
  Load(words);
  Keys({u"t", u"h", u"e"});
  LX5Symb &last = info()->symbs[info()->symbCount];
  last = LX5Symb{};
  for (u8 a = 0; a < 2; ++a) {
    for (u8 k = 0; k < 10; ++k) {
      last.alts[a].lower[k] = letters[a * 10 + k];
      last.alts[a].upper[k] = (u16)(letters[a * 10 + k] - 32);
    }
    last.alts[a].charCount = 10;
    last.alts[a].weight = 200;
  }
  last.altCount = 2;
  last.inputMode = LX5InputModeKey;
  last.kind = LX5SymbKindLetter;
  ++info()->symbCount;
  st()->changeFlags.symbChanged[3] = 1;
  ASSERT_EQ(Build(), LX5_OK);
  // The first 16 letters follow the word; the exact input "thea" is one of them.
  for (u8 i = 0; i < 20; ++i) {
    const std::u16string word = std::u16string(u"the") + letters[i];
    SCOPED_TRACE(i);
    const int at = Position(word);
    EXPECT_EQ(at >= 0, i < 16);
    if (at > 0 && i > 0) {
      EXPECT_EQ(Entry((u8)at)->bSourceCode, LX5AWSrcAutoAppend);
      EXPECT_EQ(Entry((u8)at)->info.bPublicSource, 7);
    }
  }
}

TEST_F(BuildTest, WithNiceLatencyOneSymbolSearchesOnlyTheActiveLanguage) {
  engine_.images[0x107] = AwEngine::BuildWords(7, {u"q", u"qa"});
  Load({u"the", u"y"}, 9, 7);
  Key(u"xqy");
  ASSERT_EQ(Build(), LX5_OK);
  EXPECT_GE(Position(u"q"), 0);
  EXPECT_GE(Position(u"y"), 0);
  ASSERT_EQ(LX5AWSetNiceLatency(h()), LX5_OK);
  ASSERT_EQ(Build(), LX5_OK);
  EXPECT_EQ(Position(u"q"), -1);
  EXPECT_GE(Position(u"y"), 0);
  Key(u"a");
  ASSERT_EQ(Build(), LX5_OK);
  EXPECT_GE(Position(u"qa"), 0);  // from two symbols on, both languages again
}

TEST_F(BuildTest, SegmentBoundaries) {
  Load({u"the"});
  struct Case {
    const char *name;
    void (*type)(BuildTest *);
    u16 first;
    u16 length;
    u32 kind;
  } cases[] = {
      {"letters only", [](BuildTest *t) { t->Keys({u"a", u"b"}); }, 0, 0, LX5AWBoundaryNone},
      {"a mark inside",
       [](BuildTest *t) {
         t->Keys({u"a"});
         t->Explicit(u'-');
         t->Keys({u"b"});
       },
       0, 2, LX5AWBoundaryLoneMark},
      {"a mark last is passed over",
       [](BuildTest *t) {
         t->Keys({u"a", u"b"});
         t->Explicit(u'-');
       },
       0, 0, LX5AWBoundaryNone},
      {"a key of marks", [](BuildTest *t) { t->Keys({u"a", u".,", u"b"}); }, 0, 2,
       LX5AWBoundaryPunctKey},
      {"counted from the first position",
       [](BuildTest *t) {
         t->Keys({u"a"});
         t->Explicit(u'-');
         t->Keys({u"b", u"c"});
       },
       1, 1, LX5AWBoundaryLoneMark},
      {"before the first position", [](BuildTest *t) {
         t->Keys({u"a"});
         t->Explicit(u'-');
         t->Keys({u"b", u"c"});
       },
       2, 0, LX5AWBoundaryNone},
      {"a locked symbol",
       [](BuildTest *t) {
         t->Keys({u"a", u"b", u"c"});
         t->info()->symbs[1].lockEnd = 1;
       },
       0, 2, LX5AWBoundaryLocked},
      {"a trace counts at its first symbol",
       [](BuildTest *t) {
         t->Keys({u"a", u".,", u"b", u"c"});
         for (u8 i = 1; i < 4; ++i) t->info()->symbs[i].traceId = 1;
       },
       0, 2, LX5AWBoundaryPunctKey},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    c.type(this);
    u16 length = 99;
    u32 kind = 99;
    _LX5AWFindSegmentBoundary(h(), c.first, &length, &kind);
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(kind, c.kind);
  }
}

// Words of the first alternative rank above the more frequent ones of the second, so some of
// the entries shown lie past the list's first places: each gets its source and learnability.
TEST_F(BuildTest, EveryShownEntryHasItsPublicSource) {
  Words words;
  for (char16_t c = u'a'; c <= u'y'; ++c) words.push_back(std::u16string(u"ga") + c + u"n");
  for (char16_t c = u'a'; c <= u'y'; ++c) words.push_back(std::u16string(u"ha") + c + u"t");
  Load(words);
  ASSERT_EQ(LX5AWSetWordCompletionPoint(h(), 1), LX5_OK);
  std::vector<u8> image(LX5AWDLMImageSize);
  ASSERT_EQ(LX5AWDLMInit(h(), image.data(), (u32)image.size()), LX5_OK);
  Keys({u"hg", u"a"});
  ASSERT_EQ(Build(), LX5_OK);
  bool pastFirstPlaces = false;
  for (u8 p = 0; p < count_; ++p) pastFirstPlaces |= header()->pOrder[p] >= count_;
  ASSERT_TRUE(pastFirstPlaces) << ListText();
  for (u8 p = 1; p < count_; ++p) {
    EXPECT_EQ(Entry(p)->info.bPublicSource, 2) << Ascii(List()[p]);
    EXPECT_EQ(Entry(p)->info.bLearnable, 1) << Ascii(List()[p]);
  }
  ASSERT_EQ(LX5AWDLMInit(h(), nullptr, 0), LX5_OK);
}
