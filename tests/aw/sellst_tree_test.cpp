// The identity and ranking trees and the list sort: AA invariants and agreement with a
// reference sort through seeded random appends, detaches and attaches; lookups and quicksort.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "sellst_fixture.h"

namespace {

class TreeTest : public SelLstFixture {
 protected:
  // Appends the word to the active list and enters it into both trees.
  SelLstWord *Append(const SelLstWord &word) {
    SelLstWord *entry = &header()->pEntries[header()->dwCount++];
    *entry = word;
    entry->dwWordHash = _LX5_HashSymbs(entry->info.wUnits, entry->info.wWordLen);
    _LX5AWSelLstIndexAdd(st(), entry);
    return entry;
  }

  // Ranking fields drawn from small sets, so that many pairs tie until the pool slot.
  void Shuffle(std::mt19937 &random, SelLstWord *w) {
    static const u8 codes[] = {7, 9, 13, 13, 0x40 | 13, 0x80 | 9, 46, 50, 51, 56};
    w->bSourceCode = codes[random() % (sizeof(codes))];
    w->fScore = (f32)(random() % 4);
    w->fBaseScore = (f32)(random() % 3);
    w->bStrictEditCount = (u8)(random() % 2);
    w->bEditCount = (u8)(random() % 2);
    w->info.bNoCompletion = (u8)(random() % 2);
    w->bRankClass = (u8)(1 + random() % 2);
    w->bDlmTentative = (u8)(random() % 4 == 0);
    w->bLMOrder = (u8)(random() % 3 == 0);
    // After a non-letter the flagged matches rank first.
    if (st()->bLastSymbolNonLetter) w->bFlaggedMatchCount = (u8)(random() % 2);
  }

  std::vector<u32> ReferenceOrder(bool treeTieBreak) {
    std::vector<u32> slots;
    for (u32 i = 0; i < header()->dwCount; ++i) slots.push_back(i);
    SelLstWord *entries = header()->pEntries;
    std::sort(slots.begin(), slots.end(), [&](u32 a, u32 b) {
      if (treeTieBreak) return _LX5AWSelLstCompareRank(st(), &entries[a], &entries[b]) > 0;
      return _LX5AWSelLstCompareByIndex(st(), a, b) > 0;
    });
    return slots;
  }

  std::vector<u32> Order() {
    return std::vector<u32>(header()->pOrder, header()->pOrder + header()->dwCount);
  }

  // The weakest entry each predicate finds is the lowest-ranked one of the reference order
  // that it takes, whether or not that is the lowest entry of all.
  void ExpectWeakestAsReference() {
    const SelLstEntryPredicate predicates[] = {
        _LX5AWSelLstIsOrdinaryEntry, _LX5AWSelLstHasCompletion, _LX5AWSelLstAnyEntry,
        [](LX5AWEngineState *, const SelLstWord *entry) { return entry->bSourceCode == 13; }};
    const std::vector<u32> order = ReferenceOrder(true);
    for (SelLstEntryPredicate predicate : predicates) {
      SelLstWord *expected = nullptr;
      for (auto slot = order.rbegin(); slot != order.rend() && expected == nullptr; ++slot) {
        SelLstWord *entry = &header()->pEntries[*slot];
        if (predicate(st(), entry)) expected = entry;
      }
      EXPECT_EQ(_LX5AWSelLstFindWeakest(st(), predicate), expected);
    }
  }

  void RunRandomSequence(u32 seed, u32 listMode, const std::u16string &typed,
                         bool afterNonLetter = false) {
    SCOPED_TRACE(testing::Message() << "seed " << seed << " mode " << listMode
                                    << (afterNonLetter ? " after a non-letter" : ""));
    _LX5AWSelLstClear(h());
    SetListMode(listMode);
    Type(typed);
    st()->bLastSymbolNonLetter = afterNonLetter ? 1 : 0;
    std::mt19937 random(seed);
    for (int step = 0; step < 600; ++step) {
      u32 count = header()->dwCount;
      u32 choice = random() % 3;
      if (choice == 0 && count < header()->dwCapacity) {
        SelLstWord w = Word(u"w" + std::u16string(1, (char16_t)(u'a' + count % 26)) +
                            std::u16string(1, (char16_t)(u'a' + count / 26)));
        Shuffle(random, &w);
        Append(w);
      } else if (count != 0) {
        // Detach, change the ranking (and for both trees the word), attach again.
        SelLstWord *entry = &header()->pEntries[random() % count];
        bool identityToo = choice == 2;
        _LX5AWSelLstIndexDetach(st(), entry, identityToo, 1);
        Shuffle(random, entry);
        if (identityToo) {
          // A text no other entry holds: the identity tree keeps one entry per word.
          entry->info.wUnits[0] = u'z';
          entry->info.wUnits[1] = (u16)(u'a' + step % 26);
          entry->info.wUnits[2] = (u16)(u'a' + step / 26);
          entry->dwWordHash = _LX5_HashSymbs(entry->info.wUnits, entry->info.wWordLen);
        }
        _LX5AWSelLstIndexAttach(st(), entry, identityToo, 1);
      }
      if (step % 50 == 49) {
        ExpectTreesSound();
        if (HasFatalFailure()) return;
      }
    }
    ExpectTreesSound();
    ExpectWeakestAsReference();
    _LX5AWSelLstWriteOrder(st());
    EXPECT_EQ(Order(), ReferenceOrder(true));
    _LX5AWSelLstQuickSort(st(), 0, (i32)header()->dwCount - 1, _LX5AWSelLstCompareByIndex);
    EXPECT_EQ(Order(), ReferenceOrder(false));
  }
};

}  // namespace

TEST_F(TreeTest, RandomSequencesKeepTheTreesSoundAndSorted) {
  _LX5AWSelLstSetupPool(h(), 64, 0);
  const u32 modes[] = {1, 2, 3, 4};
  for (u32 seed = 1; seed <= 6; ++seed) {
    for (u32 mode : modes) {
      RunRandomSequence(seed, mode, u"abc");
      RunRandomSequence(seed, mode, u"abc", true);
    }
    RunRandomSequence(seed, 2, u"");
  }
}

// A full list gives up its weakest entry to a word that outranks it, again and again: the
// lowest entry leaves both trees and the word enters them, which stay sound and in the
// comparator's order in every list mode, without input too.
TEST_F(TreeTest, TheWeakestEntryGivesWayToEachWordThatOutranksIt) {
  _LX5AWSelLstSetupPool(h(), 32, 0);
  const struct {
    u32 listMode;
    const char16_t *typed;
  } cases[] = {{1, u"abc"}, {2, u"abc"}, {3, u"abc"}, {4, u"abc"}, {2, u""}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.listMode);
    _LX5AWSelLstClear(h());
    SetListMode(c.listMode);
    Type(c.typed);
    std::mt19937 random(c.listMode);
    for (u32 i = 0; i < header()->dwCapacity; ++i) {
      SelLstWord w = Word(u"w" + std::u16string(1, (char16_t)(u'a' + i % 26)) +
                          std::u16string(1, (char16_t)(u'a' + i / 26)));
      Shuffle(random, &w);
      Append(w);
    }
    for (u32 step = 0; step < 200; ++step) {
      SelLstWord *weakest = _LX5AWSelLstFindWeakest(st(), _LX5AWSelLstAnyEntry);
      ASSERT_NE(weakest, nullptr);
      SelLstWord word = *weakest;
      word.info.wUnits[0] = u'z';
      word.info.wUnits[1] = (u16)(u'a' + step % 26);
      word.info.wUnits[2] = (u16)(u'a' + step / 26);
      word.dwWordHash = _LX5_HashSymbs(word.info.wUnits, word.info.wWordLen);
      do {
        Shuffle(random, &word);
      } while (_LX5AWSelLstCompareRank(st(), &word, weakest) <= 0);
      _LX5AWSelLstIndexDetach(st(), weakest, 1, 1);
      ASSERT_NE(st()->pFreedRankNode, nullptr) << "step " << step;
      ASSERT_NE(st()->pFreedIdentityNode, nullptr) << "step " << step;
      *weakest = word;
      _LX5AWSelLstIndexAttach(st(), weakest, 1, 1);
      ExpectTreesSound();
      if (HasFatalFailure()) return;
    }
    ExpectWeakestAsReference();
    _LX5AWSelLstWriteOrder(st());
    EXPECT_EQ(Order(), ReferenceOrder(true));
  }
}

// The final sort may leave out or shorten the quicksort only where the result is the same:
// tie-heavy lists in every list mode and without input, from the tree's order and from a
// shuffled one, and lists whose comparator is no total order (an empty word, a score that is
// not a number, the rule for punctuation after a lone symbol).
TEST_F(TreeTest, TheListSortGivesWhatTheQuickSortGives) {
  struct Case {
    const char *name;
    u32 listMode;
    const char16_t *typed;
    int spoiler;  // 0 none, 1 an empty word, 2 a score that is no number
  } cases[] = {
      {"mode 1", 1, u"abc", 0}, {"mode 2", 2, u"abc", 0},       {"mode 3", 3, u"abc", 0},
      {"mode 4", 4, u"abc", 0}, {"no input", 3, u"", 0},          {"empty word", 2, u"abc", 1},
      {"no number", 3, u"abc", 2}, {"lone symbol", 3, u"!", 0},
  };
  _LX5AWSelLstSetupPool(h(), 0, 0);
  for (const Case &c : cases) {
    for (u32 seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE(testing::Message() << c.name << " seed " << seed);
      _LX5AWSelLstClear(h());
      SetListMode(c.listMode);
      Type(c.typed);
      if (std::u16string(c.typed) == u"!") info()->symbs[0].kind = LX5SymbKindSymbol;
      std::mt19937 random(seed);
      const u32 count = 20 + random() % 100;
      for (u32 i = 0; i < count; ++i) {
        SelLstWord w = Word(u"s" + std::u16string(1, (char16_t)(u'a' + i % 26)) +
                            std::u16string(1, (char16_t)(u'a' + i / 26)));
        Shuffle(random, &w);
        w.info.bWordLanguage = (u8)(1 + random() % 2);
        w.bNextWordRank = (u8)(random() % 2);
        Append(w);
      }
      if (c.spoiler == 1) header()->pEntries[count / 2].info.wWordLen = 0;
      if (c.spoiler == 1) header()->pEntries[count / 3].info.wWordLen = 0;
      if (c.spoiler == 2) header()->pEntries[count / 2].fScore = std::nanf("");
      for (int shuffled = 0; shuffled <= 1; ++shuffled) {
        _LX5AWSelLstWriteOrder(st());
        if (shuffled) std::shuffle(header()->pOrder, header()->pOrder + count, random);
        const std::vector<u32> start = Order();
        _LX5AWSelLstQuickSort(st(), 0, (i32)count - 1, _LX5AWSelLstCompareByIndex);
        const std::vector<u32> expected = Order();
        std::copy(start.begin(), start.end(), header()->pOrder);
        _LX5AWSelLstSortList(st());
        EXPECT_EQ(Order(), expected) << (shuffled ? "shuffled" : "tree order");
      }
    }
  }
}

TEST_F(TreeTest, TiesGoByPoolSlotTheTwoWays) {
  SelLstWord *first = Append(Word(u"one"));
  SelLstWord *second = Append(Word(u"two"));
  ASSERT_EQ(_LX5AWSelLstCompareWords(st(), first, second, 2), 0);
  _LX5AWSelLstWriteOrder(st());
  EXPECT_EQ(Order(), (std::vector<u32>{1, 0}));  // the tree puts the higher slot first
  _LX5AWSelLstQuickSort(st(), 0, 1, _LX5AWSelLstCompareByIndex);
  EXPECT_EQ(Order(), (std::vector<u32>{0, 1}));  // the sort the lower one
}

TEST_F(TreeTest, IdentityKeepsAWordApartFromItsSubstitutingTwin) {
  Append(Word(u"cat"));
  SelLstWord twin = Word(u"cat");
  twin.bRankClass = 3;
  twin.dwWordHash = _LX5_HashSymbs(twin.info.wUnits, 3);
  SelLstWord plain = twin;
  plain.bRankClass = 6;
  EXPECT_GT(_LX5AWSelLstCompareIdentity(st(), &twin, &header()->pEntries[0]), 0);
  EXPECT_EQ(_LX5AWSelLstCompareIdentity(st(), &plain, &header()->pEntries[0]), 0);

  EXPECT_EQ(_LX5AWSelLstFindIdentity(st(), &plain)->pEntry, &header()->pEntries[0]);
  EXPECT_EQ(_LX5AWSelLstFindIdentity(st(), &twin), &st()->sentinel);
  // Twin and word share the chain of their word hash, each found as itself.
  SelLstWord *held = Append(twin);
  ExpectTreesSound();
  EXPECT_EQ(_LX5AWSelLstFindIdentity(st(), &twin)->pEntry, held);
  EXPECT_EQ(_LX5AWSelLstFindIdentity(st(), &plain)->pEntry, &header()->pEntries[0]);

  // An entry equal to one the index holds stays out of it, its node untaken.
  Append(plain);
  EXPECT_EQ(_LX5AWSelLstFindIdentity(st(), &plain)->pEntry, &header()->pEntries[0]);
  EXPECT_EQ(header()->pIdentityNodes[2].pEntry, nullptr);
  // Leaving, it hands back no node, and the one it equals stays.
  _LX5AWSelLstIndexDetach(st(), &header()->pEntries[2], 1, 0);
  EXPECT_EQ(st()->pFreedIdentityNode, nullptr);
  EXPECT_EQ(_LX5AWSelLstFindIdentity(st(), &plain)->pEntry, &header()->pEntries[0]);
}

TEST_F(TreeTest, RemovingTheOnlyNodeHandsItBack) {
  SelLstWord *entry = Append(Word(u"solo"));
  SelLstTreeNode *node = header()->pRankRoot;
  _LX5AWSelLstIndexDetach(st(), entry, 1, 1);
  EXPECT_EQ(header()->pRankRoot, &st()->sentinel);
  EXPECT_EQ(_LX5AWSelLstFindIdentity(st(), entry), &st()->sentinel);
  EXPECT_EQ(st()->pFreedRankNode, node);
  EXPECT_EQ(st()->pFreedIdentityNode, &header()->pIdentityNodes[0]);
}

// The ranking tree's removal follows the comparator also where it ranks an entry below
// itself: such an entry is never found, and stays where it is.
TEST_F(TreeTest, AnEntryRankedBelowItselfStaysInTheRankingTree) {
  const struct {
    const char *name;
    u32 listMode;
    void (*spoil)(SelLstWord &);
  } cases[] = {
      {"an empty word", 2, [](SelLstWord &w) { w.info.wWordLen = 0; }},
      {"a score that is no number", 3, [](SelLstWord &w) { w.fScore = std::nanf(""); }},
      {"a base score that is no number", 3, [](SelLstWord &w) { w.fBaseScore = std::nanf(""); }},
      {"a match extra that is no number", 3,
       [](SelLstWord &w) { w.fMatchExtra = std::nanf(""); }},
  };
  for (const auto &c : cases) {
    _LX5AWSelLstClear(h());
    SetListMode(c.listMode);
    Type(u"ab");
    SelLstWord *entry = Append(Word(u"solo"));
    c.spoil(*entry);
    SelLstTreeNode *node = header()->pRankRoot;
    _LX5AWSelLstIndexDetach(st(), entry, 1, 1);
    EXPECT_EQ(st()->pFreedRankNode, nullptr) << c.name;
    EXPECT_EQ(header()->pRankRoot, node) << c.name;
    EXPECT_EQ(node->pEntry, entry) << c.name;
    EXPECT_NE(st()->pFreedIdentityNode, nullptr) << c.name;
    EXPECT_EQ(_LX5AWSelLstFindIdentity(st(), entry), &st()->sentinel) << c.name;
  }
}

TEST_F(TreeTest, WeakestEntrySearchHonoursItsPredicate) {
  SelLstWord typed = Word(u"typed");
  typed.info.bNoCompletion = 1;
  typed.fScore = 1;
  SelLstWord diagnostic = Word(u"diag", 52);
  diagnostic.info.wCompletionLen = 2;
  SelLstWord strong = Word(u"strong");
  strong.info.bNoCompletion = 1;
  strong.fScore = 9;
  Append(typed);
  Append(diagnostic);
  Append(strong);
  EXPECT_EQ(_LX5AWSelLstFindWeakest(st(), _LX5AWSelLstHasCompletion), Find(u"diag"));
  EXPECT_EQ(_LX5AWSelLstFindWeakest(st(), _LX5AWSelLstIsOrdinaryEntry), Find(u"typed"));
  EXPECT_EQ(_LX5AWSelLstFindWeakest(st(), _LX5AWSelLstAnyEntry), Find(u"diag"));
  Find(u"diag")->info.wCompletionLen = 0;
  EXPECT_EQ(_LX5AWSelLstFindWeakest(st(), _LX5AWSelLstHasCompletion), nullptr);
}

TEST_F(TreeTest, QuickSortOfOneOrTwoEntries) {
  SelLstWord low = Word(u"low");
  low.fScore = 1;
  SelLstWord high = Word(u"high");
  high.fScore = 2;
  Append(low);
  Append(high);
  header()->pOrder[0] = 0;
  header()->pOrder[1] = 1;
  _LX5AWSelLstQuickSort(st(), 0, 0, _LX5AWSelLstCompareByIndex);
  EXPECT_EQ(Order(), (std::vector<u32>{0, 1}));
  _LX5AWSelLstQuickSort(st(), 0, 1, _LX5AWSelLstCompareByIndex);
  EXPECT_EQ(Order(), (std::vector<u32>{1, 0}));
}

// The word key may leave out a candidate only where no entry can hold the same word: every
// case form a language gives a unit keeps its key, and the counts follow the identity tree.
TEST(WordKey, EveryCaseFormOfAUnitKeepsItsKey) {
  // Without a language, English, German, the two Turkic numbers and a Chinese one.
  const LX5LanguageId languages[] = {0, 0x109, 0x107, 0x11F, 0x147, 0x1E0};
  for (LX5LanguageId language : languages) {
    for (u32 u = 1; u <= 0xFFFF; ++u) {
      const u16 unit = (u16)u;
      const u16 forms[] = {_LX5_SymToLowerLocale(unit, language),
                           _LX5_SymToUpperLocale(unit, language)};
      for (u16 form : forms) {
        const u16 word[] = {u'x', unit, u'y'};
        const u16 cased[] = {u'X', form, u'Y'};
        ASSERT_EQ(_LX5AWSelLstWordKey(word, 3), _LX5AWSelLstWordKey(cased, 3))
            << "unit " << u << " form " << form << " language " << language;
      }
    }
  }
}

// Words that differ in a letter, not only in its case, get different keys in every script
// the built-in databases hold, so that the list's refusal of words it cannot hold works there.
TEST(WordKey, WordsOfOtherLettersGetOtherKeys) {
  const std::u16string pairs[][2] = {
      {u"\u0434\u043e\u043c", u"\u0434\u044b\u043c"},  // Cyrillic
      {u"\u0434\u043e\u043c", u"\u0414\u041e\u0421"},
      {u"\u00e4ra", u"\u00f6ra"},                          // Latin-1
      {u"s\u0131k", u"\u015f\u0131k"},                      // Latin Extended-A
      {u"\u017cal", u"\u017aal"},
      {u"is", u"it"},
      {u"kit", u"sit"},
  };
  for (const auto &pair : pairs) {
    EXPECT_NE(_LX5AWSelLstWordKey((const u16 *)pair[0].data(), (u32)pair[0].size()),
              _LX5AWSelLstWordKey((const u16 *)pair[1].data(), (u32)pair[1].size()))
        << "pair " << (&pair - pairs);
  }
}

TEST_F(TreeTest, WordKeysCountTheIdentityTree) {
  const u16 units[] = {u'W', u'o', u'r', u'd'};
  const u32 key = _LX5AWSelLstWordKey(units, 4);
  EXPECT_FALSE(_LX5AWSelLstMayHoldKey(st(), key));
  SelLstWord *word = Append(Word(u"word"));
  SelLstWord *other = Append(Word(u"other"));
  EXPECT_TRUE(_LX5AWSelLstMayHoldKey(st(), key));
  _LX5AWSelLstIndexDetach(st(), word, 1, 1);
  EXPECT_FALSE(_LX5AWSelLstMayHoldKey(st(), key));
  _LX5AWSelLstIndexAttach(st(), word, 1, 1);
  EXPECT_TRUE(_LX5AWSelLstMayHoldKey(st(), key));
  // A ranking move alone leaves the identity tree, and the key, as they are.
  _LX5AWSelLstIndexDetach(st(), word, 0, 1);
  _LX5AWSelLstIndexAttach(st(), word, 0, 1);
  EXPECT_TRUE(_LX5AWSelLstMayHoldKey(st(), key));
  // Another case form shares the key: the key stays held until both have left.
  SelLstWord *shouted = Append(Word(u"WORD"));
  _LX5AWSelLstIndexDetach(st(), word, 1, 1);
  EXPECT_TRUE(_LX5AWSelLstMayHoldKey(st(), key));
  _LX5AWSelLstIndexDetach(st(), shouted, 1, 1);
  EXPECT_FALSE(_LX5AWSelLstMayHoldKey(st(), key));
  _LX5AWSelLstIndexAttach(st(), shouted, 1, 1);
  EXPECT_TRUE(_LX5AWSelLstMayHoldKey(st(), key));
  _LX5AWSelLstClear(h());
  EXPECT_FALSE(_LX5AWSelLstMayHoldKey(st(), key));
  (void)other;
}

// A full list gives an entry up by detaching it, writing the new word over it and attaching
// it again; the new word arrives with whatever the copied record held. The entry must leave
// the identity tree under the key of the word it holds, never under another entry's key.
TEST_F(TreeTest, AnEntryWrittenOverLeavesUnderItsOwnWordKey) {
  auto keyOf = [](const std::u16string &text) {
    return _LX5AWSelLstWordKey((const u16 *)text.data(), (u32)text.size());
  };
  SelLstWord *kept = Append(Word(u"kept"));
  SelLstWord *slot = Append(Word(u"given"));
  _LX5AWSelLstIndexDetach(st(), slot, 1, 1);
  EXPECT_FALSE(_LX5AWSelLstMayHoldKey(st(), keyOf(u"given")));
  // The new word is a copy of the kept entry's record with its own letters.
  *slot = *kept;
  slot->info.wUnits[0] = u'f';
  slot->info.wUnits[1] = u'r';
  slot->info.wUnits[2] = u'e';
  slot->info.wUnits[3] = u'e';
  slot->dwWordHash = _LX5_HashSymbs(slot->info.wUnits, slot->info.wWordLen);
  _LX5AWSelLstIndexAttach(st(), slot, 1, 1);
  EXPECT_TRUE(_LX5AWSelLstMayHoldKey(st(), keyOf(u"free")));
  _LX5AWSelLstIndexDetach(st(), slot, 1, 1);
  EXPECT_FALSE(_LX5AWSelLstMayHoldKey(st(), keyOf(u"free")));
  EXPECT_TRUE(_LX5AWSelLstMayHoldKey(st(), keyOf(u"kept")));
  _LX5AWSelLstIndexDetach(st(), kept, 1, 1);
  EXPECT_FALSE(_LX5AWSelLstMayHoldKey(st(), keyOf(u"kept")));
}

// A clear wipes only what was written since the last one: it must still find entries a trim
// left behind the count, and those another layout of the pool left under the other header.
TEST_F(TreeTest, ClearWipesWhatTrimsAndOtherLayoutsLeft) {
  struct Case {
    const char *name;
    u32 fillCapacity;  // header A's share while filling (split when below the pool)
    bool fillSecondary;
    u32 fill;
    u32 keptCount;  // the count a trim leaves before the clear
  } cases[] = {
      {"trimmed list", 0, false, 100, 5},
      {"emptied list", 0, false, 40, 0},
      {"second header, then one list", 64, true, 120, 0},
      {"full small list, then a larger one", 64, false, 64, 64},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    _LX5AWSelLstSetupPool(h(), 0, 0);
    _LX5AWSelLstClear(h());
    _LX5AWSelLstSetupPool(h(), c.fillCapacity, c.fillCapacity != 0 ? 1 : 0);
    if (c.fillSecondary) {
      ASSERT_EQ(_LX5AWSelLstUseSecondaryHeader(h()), LX5_OK);
    }
    _LX5AWSelLstClear(h());
    std::vector<u32> keys;
    for (u32 i = 0; i < c.fill; ++i) {
      SelLstWord w = Word(u"k" + std::u16string(1, (char16_t)(u'a' + i % 26)) +
                          std::u16string(1, (char16_t)(u'a' + i / 26)));
      keys.push_back(_LX5AWSelLstWordKey(w.info.wUnits, w.info.wWordLen));
      Append(w);
    }
    header()->dwCount = c.keptCount;
    (void)_LX5AWSelLstUsePrimaryHeader(h());
    _LX5AWSelLstSetupPool(h(), 0, 0);
    _LX5AWSelLstClear(h());

    const SelLstWord zero = {};
    const SelLstTreeNode noNode = {};
    for (u32 s = 0; s < LX5AWPoolSize; ++s) {
      ASSERT_EQ(memcmp(&st()->entries[s], &zero, sizeof(zero)), 0) << "entry " << s;
      ASSERT_EQ(memcmp(&st()->identityNodes[s], &noNode, sizeof(noNode)), 0) << "node " << s;
      ASSERT_EQ(memcmp(&st()->rankNodes[s], &noNode, sizeof(noNode)), 0) << "node " << s;
      ASSERT_EQ(st()->dwOrder[s], s);
    }
    // Header B's counts stay until B itself is cleared.
    if (c.fillSecondary) {
      _LX5AWSelLstSetupPool(h(), c.fillCapacity, 1);
      ASSERT_EQ(_LX5AWSelLstUseSecondaryHeader(h()), LX5_OK);
      EXPECT_TRUE(_LX5AWSelLstMayHoldKey(st(), keys[0]));
      _LX5AWSelLstClear(h());
      (void)_LX5AWSelLstUsePrimaryHeader(h());
    }
    for (u32 key : keys) {
      ASSERT_FALSE(_LX5AWSelLstMayHoldKey(st(), key)) << "key " << key;
    }
    if (c.fillSecondary) {
      ASSERT_EQ(_LX5AWSelLstUseSecondaryHeader(h()), LX5_OK);
      for (u32 key : keys) {
        ASSERT_FALSE(_LX5AWSelLstMayHoldKey(st(), key)) << "key " << key;
      }
      (void)_LX5AWSelLstUsePrimaryHeader(h());
    }
  }
}
