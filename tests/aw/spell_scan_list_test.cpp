// The spell scan's correction list: the exact input beside the corrections of both languages
// and the learned words, the marks of the word that spells the keys, and the limits.
#include <string>
#include <utility>
#include <vector>

#include "build_fixture.h"
#include "userdata/rudb_calls.h"

namespace {

typedef std::vector<std::pair<std::u16string, u8>> Coded;  // text and source code byte

class SpellScanListTest : public BuildTest {
 protected:
  void SetUp() override {
    BuildTest::SetUp();
    st()->eSpellCorrectionMode = 1;  // as the scan sets it
  }

  // Types the word as the scan does (explicit symbols taken as multitap keys) and builds.
  LX5STATUS BuildFor(const std::u16string &word) {
    Clear();
    for (char16_t c : word) {
      Explicit(c);
      info()->symbs[info()->symbCount - 1].inputMode = LX5InputModeMultitap;
    }
    count_ = 0xEE;
    default_ = 0xEE;
    return _LX5AWSelLstBuildForSpellScan(h(), kEnglish, &count_, &default_);
  }

  Coded Listed() {
    Coded out;
    for (u8 p = 0; p < count_; ++p) out.push_back({Text(Entry(p)->info), Entry(p)->bSourceCode});
    return out;
  }

  void AddReorderWord(const std::u16string &text) {
    rudb_.assign(10240, 0);
    ASSERT_EQ(LX5AWRUDBInit(h(), (u16 *)rudb_.data(), (u16)rudb_.size(), nullptr), LX5_OK);
    SelLstWord word = WordRecord(text);
    word.bLanguageSlot = 1;
    ASSERT_EQ(_LX5AWRUDBAddReorderWord(h(), &word, 300, 9, 1, 0), LX5_OK);
  }

  std::vector<u8> rudb_;
};

const u8 kExact = LX5AWSrcExact | LX5AWSourceExactFlag;
const u8 kLdb = LX5AWSrcLdb;

TEST_F(SpellScanListTest, TheExactInputStandsBesideTheCorrectionsOfBothLanguages) {
  engine_.images[0x107] = AwEngine::BuildWords(7, {u"kick"});
  Load({u"quick", u"thick"}, 9, 7);
  ASSERT_EQ(BuildFor(u"qick"), LX5_OK);
  EXPECT_EQ(Listed(), (Coded{{u"qick", kExact}, {u"kick", kLdb}, {u"quick", kLdb}}));
  EXPECT_EQ(count_, 3);
  EXPECT_EQ(default_, 0);
  EXPECT_EQ(st()->bBuiltLength, 4);
  EXPECT_NE(header()->dwFlags & 1u, 0u);
  EXPECT_EQ(st()->changeFlags.listRebuild, 0);

  // A known word merges with the exact input, which keeps the database's code with its flag.
  ASSERT_EQ(BuildFor(u"quick"), LX5_OK);
  EXPECT_EQ(Listed(), (Coded{{u"quick", (u8)(kLdb | LX5AWSourceExactFlag)}}));
}

TEST_F(SpellScanListTest, AWordThatSpellsTheKeysRanksAheadOfCorrectionsUnlessItIsAStem) {
  const u8 best = kLdb | LX5AWSourceBestFlag;
  Load({u"Paris", u"parts"});
  ASSERT_EQ(BuildFor(u"paris"), LX5_OK);
  EXPECT_EQ(Listed(), (Coded{{u"paris", kExact}, {u"Paris", best}, {u"parts", kLdb}}));

  // Without a correction beside it the word is not marked.
  Load({u"Paris"});
  ASSERT_EQ(BuildFor(u"paris"), LX5_OK);
  EXPECT_EQ(Listed(), (Coded{{u"paris", kExact}, {u"Paris", kLdb}}));

  // A learned reorder word ranks as a stem: the stem code, no mark.
  Load({u"parts"});
  AddReorderWord(u"Paris");
  ASSERT_EQ(BuildFor(u"paris"), LX5_OK);
  EXPECT_EQ(Listed(), (Coded{{u"paris", kExact}, {u"parts", kLdb}, {u"Paris", LX5AWSrcStem}}));
}

TEST_F(SpellScanListTest, AnEmptyListAnswers4AndALongInput1) {
  Load({u"the"});
  ASSERT_EQ(BuildFor(u""), LX5_ERR_NO_MORE_ENTRIES);
  EXPECT_EQ(count_, 0);

  ASSERT_EQ(BuildFor(u"the"), LX5_OK);
  const Coded shown = Listed();
  for (int i = 0; i < 62; ++i) info()->symbs[3 + i] = info()->symbs[0];
  info()->symbCount = 65;
  const u8 count = count_;
  EXPECT_EQ(_LX5AWSelLstBuildForSpellScan(h(), kEnglish, &count_, &default_), LX5_ERR_FAIL);
  EXPECT_EQ(count_, 0);
  count_ = count;
  EXPECT_EQ(Listed(), shown) << "the list is not touched";
}

TEST_F(SpellScanListTest, TheScanOfATextHandsOutTheFirstWordNoEntryConfirms) {
  Load({u"the", u"quick", u"fox"});
  const std::u16string text = u"the qick fox";
  const u16 *units = (const u16 *)text.data();
  u8 count = 0;
  const u16 *word = nullptr;
  ASSERT_EQ(LX5AWScanBufForNextSpellCorrection(h(), units, units, (u16)text.size(), &count, &word,
                                               nullptr, nullptr),
            LX5_OK);
  EXPECT_EQ(word, units + 4);
  count_ = count;
  EXPECT_EQ(Listed(), (Coded{{u"qick", kExact}, {u"quick", kLdb}}));
}

}  // namespace
