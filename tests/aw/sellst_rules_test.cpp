// The list-edit primitives and the order rules: removal of hidden entries, the one-key
// order, substitutions whose target is listed, the post sort, language fences, symbol tails.
#include "list_rules_fixture.h"

typedef std::vector<std::u16string> Texts;

TEST_F(ListRulesTest, MovesAndRemovalsKeepTheIndexesOnTheirEntries) {
  Fill({Exact(u"ab"), Entry(u"b"), Entry(u"c"), Entry(u"d"), Entry(u"e")});
  _LX5AWSelLstMoveUp(st(), 0, 3);  // e to the front
  EXPECT_EQ(Shown(), (Texts{u"e", u"ab", u"b", u"c", u"d"}));
  EXPECT_EQ(st()->dwExactEntryIndex, 1u);
  _LX5AWSelLstMoveDown(st(), 2, 4);  // ab to the end
  EXPECT_EQ(Shown(), (Texts{u"e", u"b", u"c", u"d", u"ab"}));
  EXPECT_EQ(st()->dwExactEntryIndex, 4u);

  struct Case {
    u32 defaultIndex;
    u32 removed;
    u32 after;
  } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 0}, {3, 1, 2}, {1, 3, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.removed);
    Fill({Exact(u"ab"), Entry(u"b"), Entry(u"c"), Entry(u"d"), Entry(u"e")});
    st()->dwDefaultIndex = c.defaultIndex;
    _LX5AWSelLstRemoveAt(st(), c.removed);
    EXPECT_EQ(st()->dwDefaultIndex, c.after);
    EXPECT_EQ(header()->dwCount, 4u);
    for (u32 p = 0; p < 4; ++p) EXPECT_NE(header()->pOrder[p], c.removed);
  }
  Fill({Entry(u"b"), Exact(u"ab"), Entry(u"c")});
  _LX5AWSelLstRemoveAt(st(), 1);
  EXPECT_EQ(st()->dwExactEntryIndex, header()->dwCapacity);
  EXPECT_EQ(Shown(), (Texts{u"b", u"c"}));
}

TEST_F(ListRulesTest, EntriesThatMustNotBeShownLeaveTheList) {
  Type(u"ab");
  SelLstWord deletedExact = Exact(u"ab");
  deletedExact.bDeleted = 1;
  SelLstWord deleted = Entry(u"abc");
  deleted.bDeleted = 1;
  SelLstWord learnedOnly = Entry(u"abd");
  learnedOnly.bDlmSourceFlag = 1;
  SelLstWord gdb = Entry(u"abe");
  gdb.wGdbValue = 7;
  std::vector<SelLstWord> list = {deletedExact};
  for (const char16_t *split : {u"s1", u"s2", u"s3", u"s4", u"s5", u"s6"}) {
    SelLstWord s = Entry(split);
    s.bSplitWord = 1;
    list.push_back(s);
  }
  for (const SelLstWord &e : {deleted, learnedOnly, gdb}) list.push_back(e);
  Fill(list);
  _LX5AWSelLstOrderRules(h());
  // Split words from position 5 on leave.
  EXPECT_EQ(Shown(), (Texts{u"ab", u"s1", u"s2", u"s3", u"s4"}));
  EXPECT_EQ(At(0)->bSourceCode, LX5AWSourceExactFlag);
  EXPECT_EQ(At(0)->bRankClass, 5);
}

TEST_F(ListRulesTest, OneTypedKeyPutsOneLetterWordsBeforeOtherSymbols) {
  Type(u"a");
  Fill({Entry(u"a"), Entry(u"2nd"), Entry(u"I")});
  _LX5AWSelLstOneKeyOrder(h());
  EXPECT_EQ(Shown(), (Texts{u"a", u"I", u"2nd"}));
}

TEST_F(ListRulesTest, AnAutoSubstitutionGivesWayToItsListedTarget) {
  for (u8 rankClass : {(u8)4, (u8)5}) {
    SCOPED_TRACE(rankClass);
    Type(u"ty");
    SelLstWord shortcut = Entry(u"ty", LX5AWSrcUserAutoSubst | LX5AWSourceExactFlag);
    shortcut.bRankClass = rankClass;
    const std::u16string target = u"thank you";
    shortcut.info.wSubstitutionLen = (u16)target.size();
    for (size_t i = 0; i < target.size(); ++i) shortcut.info.wSubstitutionUnits[i] = target[i];
    Fill({shortcut, Entry(u"try"), Entry(u"toy"), Entry(u"tie"), Entry(target)});
    _LX5AWSelLstOrderRules(h());
    if (rankClass == 5) {
      // The target stands behind the exact input and is the default word.
      EXPECT_EQ(Shown(), (Texts{u"ty", target, u"try", u"toy", u"tie"}));
      EXPECT_EQ(st()->dwDefaultIndex, 1u);
      EXPECT_EQ(At(0)->info.wSubstitutionLen, 0);
      EXPECT_EQ(At(0)->bSourceCode, LX5AWSrcUserAutoSubst | LX5AWSourceExactFlag);
    } else {
      // The shortcut became a weak typed word, which the typed-word step then drops.
      EXPECT_EQ(Shown(), (Texts{target, u"try", u"toy", u"tie"}));
      EXPECT_EQ(st()->dwDefaultIndex, 0u);
    }
  }
}

TEST_F(ListRulesTest, AShorterInputKeepsNoSubstitution) {
  Type(u"ty");
  SelLstWord shortcut = Entry(u"tyv", LX5AWSrcLdbAutoSubst);
  shortcut.bRankClass = 6;
  shortcut.info.wSubstitutionLen = 2;
  shortcut.info.wSubstitutionUnits[0] = u'o';
  shortcut.info.wSubstitutionUnits[1] = u'k';
  Fill({Entry(u"ty"), shortcut});
  st()->bInputShrank = 1;
  _LX5AWSelLstOrderRules(h());
  ASSERT_EQ(header()->dwCount, 2u);
  EXPECT_EQ(At(1)->info.wSubstitutionLen, 0);
}

TEST_F(ListRulesTest, ThePostSortGroupsCompletionsOfOneStem) {
  Type(u"goo");
  st()->bPostSort = 1;
  SetListMode(1);
  Fill({Completion(u"good", 3), Completion(u"home", 3), Completion(u"goods", 3),
        Completion(u"homes", 3), Entry(u"goo")});
  _LX5AWSelLstOrderRules(h());
  EXPECT_EQ(Shown(), (Texts{u"good", u"goods", u"home", u"homes", u"goo"}));
  const u8 members[] = {1, 0, 1, 0, 1};
  const u8 counts[] = {2, 0, 2, 0, 1};
  for (u32 p = 0; p < 5; ++p) {
    EXPECT_EQ(At(p)->bGroupMember, members[p]) << p;
    EXPECT_EQ(At(p)->bGroupCount, counts[p]) << p;
  }
}

TEST_F(ListRulesTest, LanguageFencesPullExactWordsOfTheOtherLanguageUp) {
  Type(u"ja");
  st()->dwSecondaryLdb = 0x107;
  st()->bPrimaryFence = 1;
  st()->bSecondaryFence = 1;
  SelLstWord german = Entry(u"ja");
  german.info.bWordLanguage = 2;
  Fill({Entry(u"jam"), Completion(u"jar", 2), Entry(u"jab"), german, Entry(u"jaw")});
  _LX5AWSelLstApplyFences(h());
  EXPECT_EQ(Shown(), (Texts{u"jam", u"ja", u"jar", u"jab", u"jaw"}));

  // The last position is never examined.
  Fill({Entry(u"jam"), german});
  _LX5AWSelLstApplyFences(h());
  EXPECT_EQ(Shown(), (Texts{u"jam", u"ja"}));
  Fill({Completion(u"jar", 2), german});
  _LX5AWSelLstApplyFences(h());
  EXPECT_EQ(Shown(), (Texts{u"jar", u"ja"}));
}

TEST_F(ListRulesTest, OneSymbolTailBecomesTheDefaultWordAndTheOthersLeave) {
  Type(u"hi");
  Fill({Entry(u"hi"), Entry(u"his"), Entry(u"hi.", LX5AWSrcTraceSymbolTail), Entry(u"hit"),
        Entry(u"hi,", LX5AWSrcTraceSymbolTail)});
  st()->dwDefaultIndex = 1;
  _LX5AWSelLstPlaceSymbolTail(h());
  EXPECT_EQ(Shown(), (Texts{u"hi", u"hi.", u"his", u"hit"}));
  EXPECT_EQ(st()->dwDefaultIndex, 1u);
}

// A completing default word gives its place to the first later complete word that is
// matched at least as well: fewer or as many edits, then strict edits, then free matches.
TEST_F(ListRulesTest, ACompletingDefaultWordGivesWayToAsWellMatchedCompleteWord) {
  Type(u"ab");
  SetListMode(3);
  st()->eSelectionListMode = 1;
  SelLstWord edited = Entry(u"abx");
  edited.bEditCount = 1;
  SelLstWord strict = Entry(u"aby");
  strict.bStrictEditCount = 1;
  Fill({Completion(u"abcd", 2), edited, strict, Entry(u"abz")});
  _LX5AWSelLstOrderRules(h());
  EXPECT_EQ(Shown(), (Texts{u"abz", u"abcd", u"abx", u"aby"}));
}

// Outside list modes 3 and 4 the first two entries of the leading run of words give way:
// a host word to the first native word no worse spelled, a corrected word to the first
// word without edits and with fewer strict edits.
TEST_F(ListRulesTest, TheFirstTwoEntriesOfTheLeadingRunGiveWay) {
  SelLstWord host = Entry(u"host", LX5AWSrcMdb);
  SelLstWord corrected = Entry(u"fixed");
  corrected.bHasEdits = 1;
  corrected.bEditCount = 1;
  corrected.bStrictEditCount = 1;
  SelLstWord strictOne = Entry(u"near");
  strictOne.bStrictEditCount = 1;
  const struct {
    const char *name;
    std::vector<SelLstWord> list;
    Texts shown;
  } cases[] = {
      {"a host word second", {Entry(u"one"), host, Entry(u"two")}, {u"one", u"two", u"host"}},
      {"a corrected word second",
       {Entry(u"one"), corrected, Entry(u"two")},
       {u"one", u"two", u"fixed"}},
      {"as many strict edits do not go up",
       {Entry(u"one"), corrected, strictOne},
       {u"one", u"fixed", u"near"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Type(u"ab");
    SetListMode(1);
    Fill(c.list);
    _LX5AWSelLstOrderRules(h());
    EXPECT_EQ(Shown(), c.shown);
  }
}

// Typed-word entries are shown as typed: their completion is cut off.
TEST_F(ListRulesTest, TypedWordEntriesLoseTheirCompletion) {
  Type(u"ab");
  SetListMode(3);
  SelLstWord typed = Completion(u"abcd", 2);
  typed.bSourceCode = LX5AWSrcStem;
  typed.bRankClass = 2;
  Fill({Entry(u"xyz"), typed});
  _LX5AWSelLstOrderRules(h());
  EXPECT_EQ(Shown(), (Texts{u"xyz", u"ab"}));
  EXPECT_EQ(At(1)->info.wCompletionLen, 0);
}
