// Post-shift: the list words re-cased by mode, the duplicates removed and the selected word
// followed, the mode-4 cycle, the rebuild of mode 3, the recorded mode and the checks.
#include <string>
#include <vector>

#include "aw/sellst_post_shift.h"
#include "build_fixture.h"
#include "list_rules_fixture.h"

namespace {

// Drives LX5AWSelLstPostShift on lists placed directly in the active header, so most of the tests
// here need no search; the last one uses the build fixture because mode 3 has to build a list
// again. Show fills the header, Shift runs the call and Shown reads the words back in display
// order. The member selected_ goes in as the selected position and comes back as the new one, so a
// test sets it before a call whose answer depends on it, while count_ receives the length of the
// shifted list.
class PostShiftTest : public ListRulesTest {
 protected:
  void SetUp() override {
    ListRulesTest::SetUp();
    // While listRebuild is set the call answers LX5_ERR_LIST_UNAVAILABLE, so the flag must be down
    // before a list filled by hand can be shifted.
    st()->changeFlags.listRebuild = 0;
    st()->changeFlags.contextChanged = 0;
  }

  // Every word becomes a plain database entry without the exact flag, so Fill leaves
  // dwExactEntryIndex at 0xFFFFFFFF and the default word at position 0.
  void Show(const std::vector<std::u16string> &words) {
    std::vector<SelLstWord> entries;
    for (const std::u16string &w : words) entries.push_back(Entry(w));
    Fill(entries);
  }

  LX5STATUS Shift(u32 mode) { return LX5AWSelLstPostShift(h(), mode, &count_, &selected_); }

  u8 count_ = 0;
  u8 selected_ = 0;
};

// Refuses every word holding a "q".
LX5STATUS RefuseQ(void *, u16 *unit) { return *unit == u'q' || *unit == u'Q' ? 40 : LX5_OK; }

// In the first row "hello" and "Hello" both become "HELLO" and one copy goes; the selection at 1
// then follows its word to 0, and "HELP" moves up from 2 to 1.
TEST_F(PostShiftTest, EachModeRecasesTheListAndFollowsTheSelectedWord) {
  struct Case {
    u32 mode;
    std::vector<std::u16string> list;
    u8 selected;
    std::vector<std::u16string> shifted;
    u8 selectedAfter;
  } cases[] = {
      {2, {u"hello", u"Hello", u"help"}, 1, {u"HELLO", u"HELP"}, 0},
      {1, {u"hELLO", u"HELP"}, 1, {u"Hello", u"Help"}, 1},
      {0, {u"Hello", u"HELLO", u"help", u"hello"}, 3, {u"hello", u"help"}, 0},
      // Beyond the shortened list: the last position, where the search does not look.
      {2, {u"a", u"A", u"b"}, 2, {u"A", u"B"}, 1},
      {2, {u"a", u"A", u"b", u"c"}, 3, {u"A", u"B", u"C"}, 2},
  };
  int row = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(row++);
    Show(c.list);
    // The previous row's call has overwritten selected_, so each row sets its own starting
    // position.
    selected_ = c.selected;
    ASSERT_EQ(Shift(c.mode), LX5_OK);
    EXPECT_EQ(Shown(), c.shifted);
    EXPECT_EQ(count_, c.shifted.size());
    EXPECT_EQ(selected_, c.selectedAfter);
    // 9 is no mode used here, so the comparison below can only hold if the getter writes its
    // output.
    u32 recorded = 9;
    EXPECT_EQ(LX5AWGetPostShiftMode(h(), &recorded), LX5_OK);
    EXPECT_EQ(recorded, c.mode);
  }
}

// "Brb" and "brb" fall together in mode 0. The plain copy stands first, yet the one word left must
// carry the 13 units of "be right back" that only the second copy had.
TEST_F(PostShiftTest, AWordKeepsTheSubstitutionOfTheCopyRemovedAndRefusedWordsGo) {
  SelLstWord plain = Entry(u"Brb");
  SelLstWord substituted = Entry(u"brb");
  const std::u16string text = u"be right back";
  // The text is stored as units plus a separate length, without a terminator, so readers have to
  // go by wSubstitutionLen.
  for (size_t i = 0; i < text.size(); ++i) substituted.info.wSubstitutionUnits[i] = text[i];
  substituted.info.wSubstitutionLen = (u16)text.size();
  Fill({Entry(u"quit"), plain, substituted, Entry(u"Quay")});
  // RefuseQ answers for both cases of the letter, so "quit" and "Quay" are refused whether a word
  // is converted before or after it is lowered.
  ASSERT_EQ(LX5AWSetConvertSymb(h(), RefuseQ, nullptr), LX5_OK);
  selected_ = 1;
  ASSERT_EQ(Shift(0), LX5_OK);
  EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"brb"}));
  const LX5AWWordInfo &kept = At(0)->info;
  EXPECT_EQ(
      std::u16string(kept.wSubstitutionUnits, kept.wSubstitutionUnits + kept.wSubstitutionLen),
      text);
  // The selected "Brb" stood at 1; with "quit" gone from in front of it, its word is now at 0.
  EXPECT_EQ(selected_, 0);
}

// Each call starts from the recorded mode, so the three calls run through modes 0, 1 and 2. The
// first can stop at mode 0 because lowering "Hello" already changes the list, though "help" stays
// as it was.
TEST_F(PostShiftTest, ModeFourStepsToTheNextModeThatChangesTheList) {
  Show({u"Hello", u"help"});
  info()->postShiftMode = LX5PostShiftNone;
  ASSERT_EQ(Shift(4), LX5_OK);
  EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"hello", u"help"})) << "mode 0 first";
  // The mode actually applied is recorded, not 4; the next mode-4 call needs it to know where to
  // go on.
  EXPECT_EQ(info()->postShiftMode, (u32)LX5PostShiftLower);
  ASSERT_EQ(Shift(4), LX5_OK);
  EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"Hello", u"Help"}));
  ASSERT_EQ(Shift(4), LX5_OK);
  EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"HELLO", u"HELP"}));
  EXPECT_EQ(info()->postShiftMode, (u32)LX5PostShiftUpper);
}

// Each row breaks a single condition: no count output, a pending rebuild, an empty list, or mode
// 5, which is one past the last valid mode.
TEST_F(PostShiftTest, ChecksAnswerInOrderAndTheContextCaseIsDroppedFirst) {
  Show({u"ab"});
  struct Case {
    u32 mode;
    bool nullCount;
    u8 rebuild;
    bool empty;
    LX5STATUS status;
  } cases[] = {
      {0, true, 0, false, LX5_ERR_NULL},
      {0, false, 1, false, LX5_ERR_LIST_UNAVAILABLE},
      {0, false, 0, true, LX5_ERR_LIST_UNAVAILABLE},
      {5, false, 0, false, LX5_ERR_PARAM},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.status);
    // Both fields are raised again for every row, so finding them cleared shows that this very
    // call dropped them, even where it fails on the null count.
    info()->lowerAfterContext = 3;
    info()->autoCapState = LX5AutoCapPending;
    st()->changeFlags.listRebuild = c.rebuild;
    // Only the count changes; the entry stays in the pool, so a later row gets its list back by
    // setting the count to 1.
    header()->dwCount = c.empty ? 0 : 1;
    EXPECT_EQ(LX5AWSelLstPostShift(h(), c.mode, c.nullCount ? nullptr : &count_, &selected_),
              c.status);
    EXPECT_EQ(info()->lowerAfterContext, 0);
    EXPECT_EQ(info()->autoCapState, (u32)LX5AutoCapNone);
  }
  // The mode is written while the list is being rebuilt, with 34.
  info()->postShiftMode = LX5PostShiftUpper;
  st()->changeFlags.listRebuild = 1;
  // The variable starts at 0, which is the lower-case mode, so reading the upper-case mode from it
  // proves a write despite the error status.
  u32 mode = 0;
  EXPECT_EQ(LX5AWGetPostShiftMode(h(), &mode), LX5_ERR_LIST_UNAVAILABLE);
  EXPECT_EQ(mode, (u32)LX5PostShiftUpper);
  EXPECT_EQ(LX5AWGetPostShiftMode(h(), nullptr), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWSelLstPostShift(nullptr, 0, &count_, &selected_), LX5_ERR_NULL);
}

TEST_F(PostShiftTest, TheChecksumRunsOverWordsAndSubstitutions) {
  SelLstWord a = Entry(u"ab");
  a.info.wSubstitutionUnits[0] = u'c';
  a.info.wSubstitutionLen = 1;
  Fill({a, Entry(u"d")});
  u32 h = 0;
  // The units run as word, its substitution, next word, with no separator or length mixed in. From
  // 0, "a" gives 97 and "b" gives 98 + 65599 * 97 = 6363201; later steps wrap modulo 2^32.
  for (char16_t c : std::u16string(u"abcd")) h = c + 65599u * h;
  // The local h hides the fixture method of the same name, hence the explicit this.
  EXPECT_EQ(_LX5AWSelLstChecksum(this->h()), h);
}

// Upper case cannot be undone by re-casing, since "HELSINKI" no longer tells that only its first
// letter was a capital. Mode 3 therefore has to give the list of the build again, with the
// selection still at 1.
TEST_F(BuildTest, PostShiftModeThreeRebuildsTheListAsTypedAndModeFourCanComeBackToIt) {
  Load({u"hello", u"help", u"Helsinki"});
  Keys({u"h", u"e", u"l"});
  ASSERT_EQ(Build(), LX5_OK);
  const Words typed = List();
  u8 selected = 1;
  ASSERT_EQ(LX5AWSelLstPostShift(h(), 2, &count_, &selected), LX5_OK);
  ASSERT_NE(List(), typed);
  ASSERT_EQ(LX5AWSelLstPostShift(h(), 3, &count_, &selected), LX5_OK);
  EXPECT_EQ(List(), typed);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(info()->postShiftMode, (u32)LX5PostShiftNone);

  // Digits have no case: every mode leaves the list as it is, so four modes are applied and
  // the cycle ends on the mode it started from.
  Clear();
  Explicit(u'4');
  Explicit(u'2');
  ASSERT_EQ(Build(), LX5_OK);
  const Words digits = List();
  // From mode 1 the cycle goes through 2, 3 and 0 and back to 1. The pass through mode 3 rebuilds
  // the digits, which gives the same list again.
  info()->postShiftMode = LX5PostShiftFirstUpper;
  selected = 0;
  ASSERT_EQ(LX5AWSelLstPostShift(h(), 4, &count_, &selected), LX5_OK);
  EXPECT_EQ(List(), digits);
  EXPECT_EQ(info()->postShiftMode, (u32)LX5PostShiftFirstUpper);
}

}  // namespace
