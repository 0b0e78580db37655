// The context buffer with its rotation of committed pieces, and the no-input candidates it
// steers: smart punctuation after the last context character and the common characters.
#include "cp_phrase_fixture.h"

namespace {

class CpContextTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(e.Open(BuildImage(PhraseDatabase())), LX5_OK); }

  void Commit(const std::u16string &text) {
    LX5_CP_UpdateContextBuf(e.rec(), (const u16 *)text.data(), (u32)text.size());
  }

  // The stored pieces, oldest first.
  std::vector<std::u16string> Pieces() {
    const LX5CPContextBuffer &context = e.rec()->context;
    std::vector<std::u16string> pieces;
    u32 at = 0;
    for (u32 i = 0; i < LX5CPContextPieces && context.lengths[i] != 0; ++i) {
      pieces.emplace_back(context.chars + at, context.chars + at + context.lengths[i]);
      at += context.lengths[i];
    }
    return pieces;
  }

  std::map<std::u16string, u16> SmartPuncts() {
    list = NewList();
    LX5_CP_GetSmartPuncts(e.rec(), list.get());
    return Scores(*list);
  }
  std::map<std::u16string, u16> CommonChars() {
    list = NewList();
    LX5_CP_GetCommonChar(e.rec(), list.get());
    return Scores(*list);
  }

  CpEngine e;
  std::unique_ptr<LX5CPPhraseList> list;
};

using Texts = std::vector<std::u16string>;
using Found = std::map<std::u16string, u16>;

}  // namespace

TEST_F(CpContextTest, CommitsRotateThroughThreePieces) {
  Commit(u"中国");
  Commit(u"人民");
  Commit(u"你好");
  EXPECT_EQ(Pieces(), (Texts{u"中国", u"人民", u"你好"}));
  Commit(u"大学");
  EXPECT_EQ(Pieces(), (Texts{u"人民", u"你好", u"大学"}));
  Commit(u"一二三四五六七八九十");
  EXPECT_EQ(Pieces(), (Texts{u"你好", u"大学", u"一二三四五六七八九十"}));
  Commit(u"甲乙");
  EXPECT_EQ(Pieces(), (Texts{u"大学", u"一二三四五六七八九十", u"甲乙"}));
  // The kept pieces and the new one stay below 15 units: 3 + 2 + 10 is too many.
  Commit(u"丙丁戊");
  EXPECT_EQ(Pieces(), (Texts{u"甲乙", u"丙丁戊"}));
  // Fifteen units fill the buffer alone; sixteen empty it.
  Commit(u"一二三四五六七八九十一二三四五");
  EXPECT_EQ(Pieces(), (Texts{u"一二三四五六七八九十一二三四五"}));
  Commit(u"好");
  EXPECT_EQ(Pieces(), (Texts{u"好"}));
  Commit(u"一二三四五六七八九十一二三四五六");
  EXPECT_EQ(Pieces(), Texts{});
  EXPECT_FALSE(LX5_CP_HasContext(e.rec()));
  Commit(u"");
  EXPECT_EQ(Pieces(), Texts{});
}

TEST_F(CpContextTest, TheHostsContextIsReplacedByTheNextCommit) {
  const u16 text[] = {u'中', u'国', u'人', u'民'};
  ASSERT_EQ(LX5CPSetContext(e.rec(), text, 4), LX5_OK);
  EXPECT_EQ(Pieces(), (Texts{u"国", u"人", u"民"}));
  Commit(u"你好");
  EXPECT_EQ(Pieces(), (Texts{u"你好"}));
  EXPECT_EQ(e.rec()->context.hostSet, 0);
  Commit(u"大学");
  EXPECT_EQ(Pieces(), (Texts{u"你好", u"大学"}));
  LX5_CP_ClrContextBuf(e.rec());
  EXPECT_EQ(Pieces(), Texts{});
}

TEST_F(CpContextTest, SmartPunctuationFollowsTheLastContextCharacter) {
  EXPECT_EQ(SmartPuncts(), Found{});  // no context
  Commit(u"你好");
  // Each symbol scores its frequency plus 128, as one character after one of context.
  EXPECT_EQ(SmartPuncts(), (Found{{u"！", 90 + 128}, {u"。", 40 + 128}}));
  const LX5CPPhraseItem &first = *Items(*list)[0];
  EXPECT_EQ(first.source, 0x08);
  EXPECT_EQ(first.ids[0], e.main()->firstSymbolId + 2);
  EXPECT_EQ(first.spellingLength, 0);
  Commit(u"你们");
  EXPECT_EQ(SmartPuncts(), (Found{{u"，", 50 + 128}}));
  Commit(u"中");
  EXPECT_EQ(SmartPuncts(), Found{});

  Commit(u"好");
  ASSERT_EQ(LX5CPClearSmartPunct(e.rec()), LX5_OK);
  Commit(u"好");
  EXPECT_EQ(SmartPuncts(), Found{});
  ASSERT_EQ(LX5CPSetSmartPunct(e.rec()), LX5_OK);
  // In the shape modes the symbol carries its stroke id.
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeStroke), LX5_OK);
  Commit(u"好");
  SmartPuncts();
  u16 sid = LX5CPNoId;
  LX5_CP_LookupID(e.main(), &sid, e.main()->firstSymbolId + 2, 1, LX5CPMapPidToSid);
  EXPECT_EQ(Items(*list)[0]->ids[0], sid);
  EXPECT_NE(sid, LX5CPNoId);
}

TEST_F(CpContextTest, ASmartPunctuationIndexPastTheSymbolsIsLeftOut) {
  std::vector<u8> &image = e.images[225];
  u32 table = e.main()->smartPunctTable;
  // The first record (after 好): indexes 2 and 1, then the end mark.
  u32 record = table + 2 + 2 * 2;
  ASSERT_EQ(image[record], 0x21);
  image[record] = 0x91;  // index 9 of four symbols
  Commit(u"好");
  EXPECT_EQ(SmartPuncts(), (Found{{u"。", 40 + 128}}));
}

TEST_F(CpContextTest, CommonCharactersCountDownInDisplayOrder) {
  // No context: the start table.
  EXPECT_EQ(CommonChars(), (Found{{u"中", 2}, {u"国", 1}}));
  const LX5CPPhraseItem &first = *Items(*list)[0];
  EXPECT_EQ(Text(first), u"中");
  EXPECT_EQ(first.source, 0x01);
  EXPECT_EQ(first.ids[0], PidOf(e, u'中'));
  // With a context: the context table, its symbol only while smart punctuation is on.
  Commit(u"大学");
  EXPECT_EQ(CommonChars(), (Found{{u"你", 3}, {u"，", 2}, {u"好", 1}}));
  ASSERT_EQ(LX5CPClearSmartPunct(e.rec()), LX5_OK);
  Commit(u"大学");
  EXPECT_EQ(CommonChars(), (Found{{u"你", 3}, {u"好", 1}}));
  ASSERT_EQ(LX5CPClearCommonChar(e.rec()), LX5_OK);
  EXPECT_EQ(CommonChars(), Found{});
  ASSERT_EQ(LX5CPSetCommonChar(e.rec()), LX5_OK);

  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeStroke), LX5_OK);
  CommonChars();
  EXPECT_EQ(Items(*list)[0]->ids[0], SidOf(e, u'中'));

  // A database without the start table offers nothing without a context.
  kv4cpldb::Database db = PhraseDatabase();
  db.startCommon.clear();
  ASSERT_EQ(e.Open(BuildImage(db)), LX5_OK);
  EXPECT_EQ(CommonChars(), Found{});
}
