// Prefix groups and suffixes through the host calls: grouping by first syllable and its
// order, the active prefix as the fixed leading segment, suffixes locked onto toned input,
// and the answers outside the phonetic modes and on a stale list.
#include <algorithm>
#include <cstring>

#include "chinese/methods/cs_walk.h"
#include "cp_build_fixture.h"
#include "cp_phonetic_fixture.h"

namespace {

class CpPrefixTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(e.Open(BuildImage(PhraseDatabase())), LX5_OK); }

  std::u16string Prefix(u8 index) {
    LX5CPSpell spell;
    EXPECT_EQ(LX5CPGetPrefix(e.rec(), index, &spell), LX5_OK);
    return Units(spell);
  }
  // Types the syllables with a tone set after each but the last.
  LX5STATUS Toned(const std::vector<std::pair<std::u16string, u8>> &syllables) {
    EXPECT_EQ(LX5ClearAllSymbs(e.symb.get()), LX5_OK);
    std::u16string shown;  // the spelling of the input so far, its tones among it
    for (const auto &s : syllables) {
      std::u16string lower = s.first;
      for (char16_t &c : lower) c = (char16_t)(c | 0x20);
      Type(e, lower);
      shown += s.first;
      if (s.second == 0) continue;
      LX5CPSpell spell = Spell(shown);
      EXPECT_EQ(LX5CPAddToneSymb(e.symb.get(), &spell, s.second), LX5_OK);
      shown += (char16_t)s.second;
    }
    return Build(e);
  }

  CpEngine e;
};

TEST_F(CpPrefixTest, PrefixesGroupByTheirFirstSyllableLongestFirst) {
  ASSERT_EQ(Retype(e, u"zhong"), LX5_OK);
  // The prefixes of the example, as the segmentation stores them, in spelling order.
  LX5CSSpellingBuffer &buffer = e.rec()->cs.prefixBuffer;
  _LX5_CS_EmptySpellings(&buffer);
  const char *prefixes[] = {"Zhong", "ZhongGuo", "ZhongGuoRen", "Zhu", "ZhuYi"};
  for (const char *p : prefixes) {
    _LX5_CS_InsertSpelling(&buffer, 0, (const u8 *)p, (u8)strlen(p), 100, 0);
  }
  LX5_CP_SortPrefixGrp(e.rec());
  ASSERT_EQ(LX5CPGetPrefixCount(e.rec()), 2);
  const LX5CPPrefixGroup *groups = e.rec()->prefixGroups;
  EXPECT_EQ(groups[0].memberCount, 3);
  EXPECT_EQ(groups[0].spellingLength, 5);
  EXPECT_EQ(groups[1].memberCount, 2);
  EXPECT_EQ(groups[1].spellingLength, 3);
  EXPECT_EQ(Prefix(0), u"Zhong");
  EXPECT_EQ(Prefix(1), u"Zhu");
  LX5CPSpell spell;
  EXPECT_EQ(LX5CPGetPrefix(e.rec(), 2, &spell), LX5_ERR_RANGE);
  EXPECT_EQ(LX5CPGetPrefix(e.rec(), 0, nullptr), LX5_ERR_PARAM);
}

TEST_F(CpPrefixTest, AnActivePrefixFixesTheLeadingSegment) {
  ASSERT_EQ(Retype(e, u"zhongguoren"), LX5_OK);
  u8 active = 0;
  EXPECT_EQ(LX5CPGetActivePrefixIndex(e.rec(), &active), LX5_ERR_INPUT_EMPTY);
  EXPECT_EQ(active, LX5CPNoIndex);
  ASSERT_EQ(LX5CPGetPrefixCount(e.rec()), 1);
  EXPECT_EQ(Prefix(0), u"Zhong");
  EXPECT_EQ(LX5CPSetActivePrefix(e.rec(), 1), LX5_ERR_RANGE);
  ASSERT_EQ(LX5CPSetActivePrefix(e.rec(), 0), LX5_OK);
  EXPECT_EQ(LX5CPGetActivePrefixIndex(e.rec(), &active), LX5_OK);
  EXPECT_EQ(active, 0);
  LX5CSPrefix condition;
  ASSERT_EQ(LX5_CS_GetCondition(e.rec(), &condition), LX5_OK);
  EXPECT_EQ(Text(condition.spelling, condition.length), "Zhong");
  // The list was emptied; reading a phrase refills it, the prefix group's phrases in it.
  EXPECT_EQ(e.rec()->phraseList.count, 0);
  LX5CPPhrase first;
  ASSERT_EQ(LX5CPGetPhrase(e.rec(), 0, &first, nullptr, nullptr), LX5_OK);
  std::vector<std::u16string> listed = Phrases(e);
  EXPECT_NE(std::find(listed.begin(), listed.end(), u"中"), listed.end());
  // A rebuild of the same input keeps the group active.
  ASSERT_EQ(Build(e), LX5_OK);
  ASSERT_EQ(LX5CPClearActivePrefix(e.rec()), LX5_OK);
  EXPECT_EQ(LX5CPGetActivePrefixIndex(e.rec(), &active), LX5_ERR_INPUT_EMPTY);
  EXPECT_EQ(LX5_CS_GetCondition(e.rec(), &condition), LX5_ERR_INPUT_EMPTY);
  EXPECT_EQ(LX5CPGetPrefixCount(e.rec()), 1);
  // Nothing to release: the prefixes are collected again.
  EXPECT_EQ(LX5CPClearActivePrefix(e.rec()), LX5_OK);
}

TEST_F(CpPrefixTest, ASuffixLocksTheSymbolsAfterTheLastTone) {
  ASSERT_EQ(Toned({{u"Zhong", 0x01}, {u"Guo", 0}}), LX5_OK);
  // Toned input has no prefixes.
  EXPECT_EQ(LX5CPGetPrefixCount(e.rec()), 0);
  LX5CPSpell spell;
  EXPECT_EQ(LX5CPGetPrefix(e.rec(), 0, &spell), LX5_ERR_RANGE);
  ASSERT_EQ(LX5CPGetSuffixCount(e.rec()), 1);
  ASSERT_EQ(LX5CPGetSuffix(e.rec(), 0, &spell), LX5_OK);
  EXPECT_EQ(Units(spell), u"Guo");
  u8 active = 0;
  EXPECT_EQ(LX5CPGetActiveSuffixIndex(e.rec(), &active), LX5_ERR_INPUT_EMPTY);

  ASSERT_EQ(LX5CPSetActiveSuffix(e.rec(), 0), LX5_OK);
  const LX5WordSymbInfo *info = e.symb.get();
  EXPECT_EQ(info->symbs[6].lockedChar, u'G');
  EXPECT_EQ(info->symbs[7].lockedChar, u'u');
  EXPECT_EQ(info->symbs[8].lockedChar, u'o');
  EXPECT_EQ(info->symbs[0].lockedChar, u'Z');  // locked by the tone, before the suffix
  EXPECT_EQ(e.rec()->rememberedSuffix.spellingLength, 3);
  EXPECT_EQ(e.rec()->rememberedSuffix.inputLength, 9);
  ASSERT_EQ(Build(e), LX5_OK);
  EXPECT_EQ(LX5CPGetActiveSuffixIndex(e.rec(), &active), LX5_OK);
  EXPECT_EQ(active, 0);

  // Letters equal to the locked ones change no symbol but still apply the suffix.
  e.rec()->activeSuffix = LX5CPNoIndex;
  ASSERT_EQ(LX5CPSetActiveSuffix(e.rec(), 0), LX5_OK);
  EXPECT_EQ(e.rec()->changeFlags.listRebuild, 0);
  EXPECT_EQ(e.rec()->activeSuffix, 0);
  EXPECT_EQ(e.rec()->phraseList.count, 0);

  ASSERT_EQ(LX5CPClearActiveSuffix(e.rec()), LX5_OK);
  EXPECT_EQ(info->symbs[6].lockedChar, 0);
  EXPECT_EQ(e.rec()->rememberedSuffix.spellingLength, 0);
  EXPECT_EQ(e.rec()->changeFlags.listRebuild, 1);
}

TEST_F(CpPrefixTest, ASuffixAfterAFinalToneChangesNothing) {
  // The suffixes of "zhong1guo", then a tone typed after it.
  ASSERT_EQ(Toned({{u"Zhong", 0x01}, {u"Guo", 0}}), LX5_OK);
  ASSERT_GT(LX5CPGetSuffixCount(e.rec()), 0);
  LX5CPSpell shown = Spell(std::u16string(u"Zhong") + (char16_t)1 + u"Guo");
  ASSERT_EQ(LX5CPAddToneSymb(e.symb.get(), &shown, 0x02), LX5_OK);
  // The list the suffixes belong to, taken as current.
  e.rec()->changeFlags.listRebuild = 0;
  e.rec()->changeFlags.contextChanged = 0;
  std::vector<u16> locked;
  for (u8 i = 0; i < e.symb->symbCount; ++i) locked.push_back(e.symb->symbs[i].lockedChar);
  EXPECT_EQ(LX5CPSetActiveSuffix(e.rec(), 0), LX5_OK);
  for (u8 i = 0; i < e.symb->symbCount; ++i) EXPECT_EQ(e.symb->symbs[i].lockedChar, locked[i]);
  EXPECT_EQ(e.rec()->activeSuffix, LX5CPNoIndex);
}

TEST_F(CpPrefixTest, OtherModesAndStaleListsAnswerAsTheyMust) {
  ASSERT_EQ(Retype(e, u"zhongguo"), LX5_OK);
  ASSERT_GT(LX5CPGetPrefixCount(e.rec()), 0);
  // A setting change makes the list stale.
  ASSERT_EQ(LX5CPSetContext(e.rec(), (const u16 *)u"中", 1), LX5_OK);
  LX5CPSpell spell;
  u8 index = 0;
  EXPECT_EQ(LX5CPGetPrefixCount(e.rec()), 0);
  EXPECT_EQ(LX5CPGetSuffixCount(e.rec()), 0);
  EXPECT_EQ(LX5CPGetPrefix(e.rec(), 0, &spell), LX5_ERR_LIST_UNAVAILABLE);
  EXPECT_EQ(LX5CPSetActivePrefix(e.rec(), 0), LX5_ERR_LIST_UNAVAILABLE);
  EXPECT_EQ(LX5CPGetActiveSuffixIndex(e.rec(), &index), LX5_ERR_LIST_UNAVAILABLE);

  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeStroke), LX5_OK);
  ASSERT_EQ(Retype(e, std::u16string(1, (char16_t)2)), LX5_OK);
  EXPECT_EQ(LX5CPGetPrefixCount(e.rec()), 0);
  EXPECT_EQ(LX5CPGetSuffixCount(e.rec()), 0);
  EXPECT_EQ(LX5CPGetPrefix(e.rec(), 0, &spell), LX5_ERR_MODE);
  EXPECT_EQ(LX5CPGetActivePrefixIndex(e.rec(), &index), LX5_ERR_MODE);
  EXPECT_EQ(LX5CPSetActivePrefix(e.rec(), 0), LX5_ERR_MODE);
  EXPECT_EQ(LX5CPClearActivePrefix(e.rec()), LX5_ERR_MODE);
  EXPECT_EQ(LX5CPGetSuffix(e.rec(), 0, &spell), LX5_ERR_MODE);
  EXPECT_EQ(LX5CPGetActiveSuffixIndex(e.rec(), &index), LX5_ERR_MODE);
  EXPECT_EQ(LX5CPSetActiveSuffix(e.rec(), 0), LX5_ERR_MODE);
  EXPECT_EQ(LX5CPClearActiveSuffix(e.rec()), LX5_ERR_MODE);

  // Without any prefix: 1 with 255.
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModePinyin), LX5_OK);
  ASSERT_EQ(Retype(e, u"xue"), LX5_OK);
  if (LX5CPGetPrefixCount(e.rec()) == 0) {
    EXPECT_EQ(LX5CPGetActivePrefixIndex(e.rec(), &index), LX5_ERR_FAIL);
    EXPECT_EQ(index, LX5CPNoIndex);
  }
  EXPECT_EQ(LX5CPGetActiveSuffixIndex(e.rec(), &index), LX5_ERR_FAIL);
}

}  // namespace
