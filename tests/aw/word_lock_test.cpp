// Word lock on the host's request and before symbol changes, and the readiness queries of
// the engine and its language database.
#include <string>
#include <vector>

#include "aw/aw_settings.h"
#include "search_fixture.h"

namespace {

// Checks which list word gets locked into the typed symbols, when the lock happens, and what the
// readiness queries answer. A test types symbols, fills the candidate list by hand through
// ShowList instead of running a build, and then locks directly with LX5AWLockWord or indirectly by
// adding or clearing a symbol. Locked and Typed read the outcome back from the symbol buffer.
// ShowList has to follow any call that flags the list for a rebuild, because a pending rebuild
// makes the lock refuse.
class WordLockTest : public SearchTest {
 protected:
  // Shows the words as the built list, none of them pending a rebuild.
  void ShowList(const std::vector<std::u16string> &words, u32 defaultIndex = 0) {
    SelLstHeader *header = st()->pActiveHeader;
    for (size_t i = 0; i < words.size(); ++i) {
      SelLstWord word = Word(words[i]);
      header->pEntries[i] = word;
    }
    header->dwCount = (u32)words.size();
    st()->dwDefaultIndex = defaultIndex;
    // Entry 0 counts as the exact entry, so the first word passed should be the typed text itself.
    st()->dwExactEntryIndex = 0;
    // Without this the lock would return LX5_ERR_LIST_UNAVAILABLE.
    st()->changeFlags.listRebuild = 0;
  }

  // Gives one unit per symbol. A symbol without a lock contributes a zero unit, so the string
  // keeps the length of the input, and an unlocked input of three equals three zero units, not an
  // empty string.
  std::u16string Locked() {
    std::u16string text;
    for (u8 i = 0; i < info()->symbCount; ++i) text += (char16_t)info()->symbs[i].lockedChar;
    return text;
  }

  // Reads the first lower-case unit of each symbol's first alternative, which shows the input
  // after a lock has rewritten it.
  std::u16string Typed() {
    std::u16string text;
    for (u8 i = 0; i < info()->symbCount; ++i) text += (char16_t)info()->symbs[i].alts[0].lower[0];
    return text;
  }

  // Puts all symbols on one trace, as if the word had been drawn in a single stroke.
  void Trace() {
    for (u8 i = 0; i < info()->symbCount; ++i) info()->symbs[i].traceId = 1;
  }
};

}  // namespace

TEST_F(WordLockTest, RefusesBadIndexAndPendingRebuild) {
  Type(u"hte");
  ShowList({u"hte", u"the"});
  // Two entries make 0 and 1 the valid indexes, so 2 is the first one refused.
  EXPECT_EQ(LX5AWLockWord(h(), 2), LX5_ERR_RANGE);
  EXPECT_EQ(LX5AWLockWord(h(), 255), LX5_ERR_RANGE);
  ASSERT_EQ(LX5AWSetPostSort(h()), LX5_OK);  // marks the list for a rebuild
  // Index 1 is in range, so the refusal comes from the rebuild flag alone.
  EXPECT_EQ(LX5AWLockWord(h(), 1), LX5_ERR_LIST_UNAVAILABLE);
  EXPECT_EQ(Typed(), u"hte");
  EXPECT_EQ(LX5AWLockWord(nullptr, 0), LX5_ERR_NULL);
}

TEST_F(WordLockTest, LockingTheExactEntryMarksItsEnd) {
  Type(u"hte");
  ShowList({u"hte", u"the"});
  ASSERT_EQ(LX5AWLockWord(h(), 0), LX5_OK);
  EXPECT_EQ(Locked(), u"hte");
  // The end mark tells the two kinds of lock apart: 2 for the exact entry, 1 for another word of
  // the list.
  EXPECT_EQ(Last().lockEnd, 2);

  info()->symbCount = 0;
  Type(u"hte");
  ShowList({u"hte", u"there"});
  ASSERT_EQ(LX5AWLockWord(h(), 1), LX5_OK);
  EXPECT_EQ(Locked(), u"there");
  // The locked word is longer than the input, so the buffer grows from three symbols to five.
  EXPECT_EQ(info()->symbCount, 5);
  EXPECT_EQ(Last().lockEnd, 1);
  EXPECT_EQ(st()->changeFlags.listRebuild, 1);
}

TEST_F(WordLockTest, LockStoresTheInputLengthForTheCaseTransfer) {
  struct Case {
    u32 shiftState;
    u8 before;
    // With shift state 0, a stored 0 or 3 becomes 5, the length of "there", while 1 stays as it
    // is. With shift state 2 the stored value isn't touched.
    u8 after;
  } cases[] = {{0, 0, 5}, {0, 1, 1}, {0, 3, 5}, {2, 0, 0}};
  for (const Case &c : cases) {
    info()->symbCount = 0;
    Type(u"hte");
    ShowList({u"hte", u"there"});
    info()->shiftState = c.shiftState;
    info()->lowerAfterContext = c.before;
    ASSERT_EQ(LX5AWLockWord(h(), 1), LX5_OK);
    EXPECT_EQ(info()->lowerAfterContext, c.after) << c.shiftState << "/" << (int)c.before;
  }
}

TEST_F(WordLockTest, ARefusedLockLeavesTheInput) {
  Type(u"ab");
  // The empty second word has nothing to lock, and its refusal must come before the symbols are
  // changed.
  ShowList({u"ab", u""});
  EXPECT_EQ(LX5AWLockWord(h(), 1), LX5_ERR_PARAM);
  EXPECT_EQ(Typed(), u"ab");
  EXPECT_EQ(Locked(), std::u16string(2, u'\0'));
}

TEST_F(WordLockTest, TracedInputKeepsTheDefaultWordWhenTypingGoesOn) {
  Type(u"hlo");
  Trace();
  ShowList({u"hlo", u"hello", u"halo"}, 1);
  // Index 255 names no chosen word, so the traced input takes the default word, "hello". Its five
  // symbols and the new letter make six.
  ASSERT_EQ(LX5AddExplicitSymb(info(), u'w', 0, 0, 255), LX5_OK);
  EXPECT_EQ(info()->symbCount, 6);
  EXPECT_EQ(Locked().substr(0, 5), u"hello");
  EXPECT_EQ(Typed(), u"hellow");
}

TEST_F(WordLockTest, TracedInputWithAChosenWord) {
  Type(u"hlo");
  Trace();
  ShowList({u"hlo", u"hello", u"halo"}, 1);
  // A chosen index wins over the default: entry 2 is "halo" although the default index is 1.
  ASSERT_EQ(LX5AddExplicitSymb(info(), u'w', 0, 0, 2), LX5_OK);
  EXPECT_EQ(Typed(), u"halow");
}

TEST_F(WordLockTest, WhatMakesAChangeLockTheChosenWord) {
  struct Case {
    const char *name;
    char16_t added;  // 0: a backspace
    bool nextLockFlag;
    u8 primary;
    bool locks;
  } cases[] = {
      {"letter", u'x', false, 9, false},
      {"punctuation", u'.', false, 9, true},
      {"next-lock flag", u'x', true, 9, true},
      {"language 17", u'.', false, 17, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    info()->symbCount = 0;
    info()->flags = c.nextLockFlag ? LX5SymbFlagNextLocking : 0;
    st()->dwPrimaryLdb = 0x100u | c.primary;
    Type(u"hte");
    ShowList({u"hte", u"the"});
    // Entry 1 is chosen while the default is 0. The two must differ, since choosing the default
    // word locks nothing.
    ASSERT_EQ(LX5AddExplicitSymb(info(), c.added, 0, 0, 1), LX5_OK);
    EXPECT_EQ(Locked().substr(0, 3), c.locks ? u"the" : std::u16string(3, u'\0'));
  }
}

TEST_F(WordLockTest, EndingOnPunctuationLocksBeforeTheNextChange) {
  Type(u"hte");
  PutSymb(info(), {u"!"}, LX5InputModeAmbiguous, LX5SymbKindLetter);
  Last().exact = 1;
  ShowList({u"hte!", u"the!"});
  ASSERT_EQ(LX5ClearOneSymb(info()), LX5_OK);  // lock index 255: nothing to lock
  EXPECT_EQ(Locked(), std::u16string(3, u'\0'));

  info()->symbCount = 0;
  Type(u"hte");
  PutSymb(info(), {u"!"}, LX5InputModeAmbiguous, LX5SymbKindLetter);
  Last().exact = 1;
  ShowList({u"hte!", u"the!"});
  // The added "x" is a letter, which does not cause a lock by itself, as the table above shows.
  // The lock comes from the "!" that already ends the input.
  ASSERT_EQ(LX5AddExplicitSymb(info(), u'x', 0, 0, 1), LX5_OK);
  EXPECT_EQ(Locked().substr(0, 4), u"the!");
  EXPECT_EQ(Typed(), u"hte!x");

  // The chosen word is the default word: nothing to lock.
  info()->symbCount = 0;
  Type(u"hte");
  ShowList({u"hte", u"the"}, 1);
  // A full stop would lock a chosen word that differs from the default. Here both are entry 1, so
  // all four symbols stay unlocked.
  ASSERT_EQ(LX5AddExplicitSymb(info(), u'.', 0, 0, 1), LX5_OK);
  EXPECT_EQ(Locked(), std::u16string(4, u'\0'));
}

TEST_F(WordLockTest, InitQueryLooksAtTheHandleOnly) {
  EXPECT_EQ(LX5AWSys_Init_OK(nullptr), 0);
  LX5AWHandle blank = {};
  EXPECT_EQ(LX5AWSys_Init_OK(&blank), 0);
  EXPECT_EQ(LX5AWSys_Init_OK(h()), 1);
  st()->wMarker = 0;
  // The handle's marker decides alone; a ruined state marker, which _LX5AWCheckHandle would
  // report, doesn't change the answer.
  EXPECT_EQ(LX5AWSys_Init_OK(h()), 1);
  st()->wMarker = LX5InitMarker;
}

TEST_F(WordLockTest, LdbQueryFollowsTheLoadedDatabase) {
  LX5AWHandle blank = {};
  EXPECT_EQ(LX5AWSys_LDB_OK(&blank), 0);
  EXPECT_EQ(LX5AWSys_LDB_OK(nullptr), 0);
  EXPECT_EQ(LX5AWSys_LDB_OK(h()), 0);
  engine_.AddLanguage(9);
  ASSERT_EQ(engine_.Bind(), LX5_OK);
  EXPECT_NE(LX5AWLdbSetLanguage(h(), 12, 0), LX5_OK);  // not served
  // Binding and a failed selection are not enough; the answer turns to 1 once a language has been
  // set successfully.
  EXPECT_EQ(LX5AWSys_LDB_OK(h()), 0);
  ASSERT_EQ(LX5AWLdbSetLanguage(h(), 9, 0), LX5_OK);
  EXPECT_EQ(LX5AWSys_LDB_OK(h()), 1);
}

TEST_F(WordLockTest, PredictionQueriesNeedContextBasedPrediction) {
  engine_.AddLanguage(9);
  ASSERT_EQ(engine_.Bind(), LX5_OK);
  ASSERT_EQ(LX5AWEnableDBs(h(), LX5AWDbLDB), LX5_OK);
  ASSERT_EQ(LX5AWLdbSetLanguage(h(), 9, 0), LX5_OK);
  // Set by hand, because no list build has run here to choose the active language.
  st()->dwActiveLanguage = st()->dwPrimaryLdb;
  EXPECT_FALSE(_LX5AWContextPredictionAvailable(h()));  // no language model
  EXPECT_EQ(LX5AWIsNextWordPredictionSupported(h()), 0);

  // A class model alone scores words in context but predicts no next words.
  st()->ldb.lm.bClassModel = 1;
  EXPECT_TRUE(_LX5AWContextPredictionAvailable(h()));
  EXPECT_EQ(LX5AWIsNextWordPredictionSupported(h()), 0);
  st()->ldb.lm.bNgramModel = 1;
  EXPECT_EQ(LX5AWIsNextWordPredictionSupported(h()), 1);

  // Both models are still present, so the setting alone turns the two answers off.
  st()->bContextBasedPrediction = 0;
  EXPECT_FALSE(_LX5AWContextPredictionAvailable(h()));
  EXPECT_EQ(LX5AWIsNextWordPredictionSupported(h()), 0);
  EXPECT_EQ(LX5AWIsNextWordPredictionSupported(nullptr), 0);
}
