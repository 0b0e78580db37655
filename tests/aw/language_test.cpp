// Choosing the language pair: the pair rules, activation order, what a refused language
// leaves stored, reading the pair back and the active language.
#include "support/aw_fixture.h"

namespace {

// The host carries 9, 12 and 7 only, so the tests can use 16 as a language that is supported but
// not available.
class LanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(engine_.Start(), LX5_OK);
    engine_.AddLanguage(9);
    engine_.AddLanguage(12);
    engine_.AddLanguage(7);
    ASSERT_EQ(engine_.Bind(), LX5_OK);
  }
  LX5AWEngineState *st() { return engine_.st(); }
  LX5AWHandle *h() { return engine_.h(); }
  AwEngine engine_;
};

}  // namespace

TEST_F(LanguageTest, RefusesPairsThatBreakTheRules) {
  // The rules look at the low byte: 0x100 has none and counts as no primary, and 0x1C4 is 196 with
  // 0x100 added.
  struct Case {
    u32 primary;
    u32 secondary;
    LX5STATUS expected;
  } cases[] = {
      {0x100, 0x109, LX5_ERR_NO_PRIMARY},  // secondary without a primary
      {0, 12, LX5_ERR_NO_PRIMARY},
      {0x109, 0x109, LX5_ERR_SAME_LANGUAGE},     // the same language twice
      {196, 0, LX5_ERR_UNSUPPORTED_LANGUAGE},    // unsupported primary
      {9, 0x1C4, LX5_ERR_UNSUPPORTED_LANGUAGE},  // unsupported secondary
  };
  for (const Case &c : cases) {
    EXPECT_EQ(LX5AWLdbSetLanguage(h(), c.primary, c.secondary), c.expected)
        << std::hex << c.primary << "/" << c.secondary;
    // No pair has been set yet, so the primary must still be zero. The cases share one engine, and
    // a language stored by one would also show in those after it.
    EXPECT_EQ(st()->dwPrimaryLdb, 0u);
  }
}

TEST_F(LanguageTest, ActivatesSecondaryFirstAndPrimaryLast) {
  // Both flags are cleared first so that the test can tell which one the call raises: the context
  // flag, but not the list rebuild.
  st()->changeFlags.contextChanged = 0;
  st()->changeFlags.listRebuild = 0;
  // Set by hand so that the clearing expected at the end is the work of the call.
  engine_.symb->secondaryLangCurrent = 1;
  ASSERT_EQ(LX5AWLdbSetLanguage(h(), 9, 12), LX5_OK);
  // Bare numbers are asked for with 0x100 added. With the primary requested last, the current
  // language and the loading number below end up on it.
  EXPECT_EQ(engine_.requests, (std::vector<u32>{0x10C, 0x109}));
  EXPECT_EQ(st()->dwPrimaryLdb, 0x109u);
  EXPECT_EQ(st()->dwSecondaryLdb, 0x10Cu);
  EXPECT_EQ(st()->dwCurrentLanguage, 0x109u);
  EXPECT_EQ(st()->dwPreviousLanguage, 0x109u);
  EXPECT_EQ(st()->dwLdbNumberLoading, 0x109u);
  EXPECT_EQ(engine_.handle.wLdbLoadedMarker, LX5InitMarker);
  EXPECT_EQ(st()->changeFlags.contextChanged, 1);
  EXPECT_EQ(st()->changeFlags.listRebuild, 0);
  EXPECT_EQ(engine_.symb->secondaryLangCurrent, 0);
}

TEST_F(LanguageTest, SecondaryNumberFFMeansNone) {
  // A real secondary is stored first, so the zero below shows that 0x1FF removes it. Its low byte
  // is FF.
  ASSERT_EQ(LX5AWLdbSetLanguage(h(), 0x109, 0x10C), LX5_OK);
  ASSERT_EQ(LX5AWLdbSetLanguage(h(), 0x109, 0x1FF), LX5_OK);
  EXPECT_EQ(engine_.requests.back(), 0x109u);
  EXPECT_EQ(st()->dwSecondaryLdb, 0u);
}

TEST_F(LanguageTest, RefusedLanguagesLeaveThePairAsItWas) {
  ASSERT_EQ(LX5AWLdbSetLanguage(h(), 9, 12), LX5_OK);
  // A secondary the host does not carry: nothing changes.
  EXPECT_EQ(LX5AWLdbSetLanguage(h(), 7, 16), LX5_ERR_NOT_AVAILABLE);
  // Language 7 is available, so the refusal comes from the secondary alone, and the new primary
  // must not be stored either.
  EXPECT_EQ(st()->dwPrimaryLdb, 0x109u);
  EXPECT_EQ(st()->dwSecondaryLdb, 0x10Cu);
  // A primary the host does not carry after a secondary it does: the old pair stays.
  EXPECT_EQ(LX5AWLdbSetLanguage(h(), 16, 7), LX5_ERR_NOT_AVAILABLE);
  // The secondary is activated first, so 7 has already been accepted when 16 fails. A pair stored
  // half way would show 0x107 as the secondary.
  EXPECT_EQ(st()->dwPrimaryLdb, 0x109u);
  EXPECT_EQ(st()->dwSecondaryLdb, 0x10Cu);
}

TEST_F(LanguageTest, ReadsThePairBack) {
  // Both start at 1 so that a secondary of zero has to be written by the call.
  u32 primary = 1, secondary = 1;
  ASSERT_EQ(LX5AWLdbSetLanguage(h(), 9, 0), LX5_OK);
  // The secondary pointer may be null while there is no secondary. Once one is set, the same call
  // is refused below, so a caller cannot overlook it.
  EXPECT_EQ(LX5AWLdbGetLanguage(h(), &primary, nullptr), LX5_OK);
  EXPECT_EQ(primary, 0x109u);
  EXPECT_EQ(LX5AWLdbGetLanguage(h(), &primary, &secondary), LX5_OK);
  EXPECT_EQ(secondary, 0u);
  EXPECT_EQ(LX5AWLdbGetLanguage(h(), nullptr, &secondary), LX5_ERR_NULL);

  ASSERT_EQ(LX5AWLdbSetLanguage(h(), 9, 7), LX5_OK);
  EXPECT_EQ(LX5AWLdbGetLanguage(h(), &primary, nullptr), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWLdbGetLanguage(h(), &primary, &secondary), LX5_OK);
  EXPECT_EQ(secondary, 0x107u);
}

TEST_F(LanguageTest, ActiveLanguageFollowsTheSecondaryMarkOnlyWithTheSwitch) {
  u32 active = 7;
  EXPECT_EQ(LX5AWLdbGetActiveLanguage(h(), nullptr), LX5_ERR_NULL);
  ASSERT_EQ(LX5AWLdbSetLanguage(h(), 9, 12), LX5_OK);
  // The mark has to be set after the pair, because setting the pair clears it.
  engine_.symb->secondaryLangCurrent = 1;
  EXPECT_EQ(LX5AWLdbGetActiveLanguage(h(), &active), LX5_OK);
  EXPECT_EQ(active, 0x10Cu);

  ASSERT_EQ(LX5AWClearActiveLanguageSwitch(h()), LX5_OK);
  // Set again after the switch is off, so it is the getter itself that answers with the primary
  // and clears the mark.
  engine_.symb->secondaryLangCurrent = 1;
  EXPECT_EQ(LX5AWLdbGetActiveLanguage(h(), &active), LX5_OK);
  EXPECT_EQ(active, 0x109u);
  EXPECT_EQ(engine_.symb->secondaryLangCurrent, 0);

  LX5AWHandle broken = {};
  // A failed call still writes its output: the 5 must turn into zero.
  active = 5;
  EXPECT_EQ(LX5AWLdbGetActiveLanguage(&broken, &active), LX5_ERR_NOT_INITIALISED);
  EXPECT_EQ(active, 0u);
}

TEST_F(LanguageTest, LanguagePredicatesLookAtTheLowByte) {
  EXPECT_FALSE(_LX5AWIsLangSupported(196));
  EXPECT_FALSE(_LX5AWIsLangSupported(0x1C4));
  EXPECT_TRUE(_LX5AWIsLangSupported(0x109));
  // The primary is still zero, which counts as having case, so the answer for a null word must
  // come from the active language.
  st()->dwActiveLanguage = 0x112;
  EXPECT_TRUE(_LX5AWActiveLangIsCaseless(h()));
  EXPECT_FALSE(_LX5AWWordLangHasCase(h(), nullptr));
  st()->dwActiveLanguage = 0x109;
  EXPECT_FALSE(_LX5AWActiveLangIsCaseless(h()));
  st()->dwPrimaryLdb = 0x109;
  // Stored without the added 0x100: 0xE1 is 225, a language without case. Slot 2 therefore says
  // no, while slot 1 reads the primary and says yes.
  st()->dwSecondaryLdb = 0xE1;
  SelLstWord word = {};
  word.bLanguageSlot = 2;
  EXPECT_FALSE(_LX5AWWordLangHasCase(h(), &word));
  word.bLanguageSlot = 1;
  EXPECT_TRUE(_LX5AWWordLangHasCase(h(), &word));
}
