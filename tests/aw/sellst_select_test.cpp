// Reading the list, selecting a word (the history it writes, the capped reservation, the
// language of two selections in a row) and the words the user finished by typing.
#include <string.h>

#include "aw/aw_learning.h"
#include "build_fixture.h"
#include "core/lx5_history.h"
#include "list_rules_fixture.h"
#include "userdata/rudb_calls.h"
#include "userdata/ud_internal.h"

namespace {

u32 U32At(const u8 *b, u32 at) {
  return (u32)b[at] | (u32)b[at + 1] << 8 | (u32)b[at + 2] << 16 | (u32)b[at + 3] << 24;
}
u16 U16At(const u8 *b, u32 at) { return (u16)(b[at] | b[at + 1] << 8); }

std::u16string Letters(size_t n) {
  std::u16string text;
  for (size_t i = 0; i < n; ++i) text += (char16_t)(u'a' + i % 26);
  return text;
}

}  // namespace

TEST_F(BuildTest, TheListIsReadOnlyBetweenABuildAndTheNextChange) {
  Load({u"the", u"hello", u"help"});
  Keys({u"h", u"e"});
  ASSERT_EQ(Build(), LX5_OK);
  LX5AWWordInfo *word = nullptr;
  ASSERT_EQ(LX5AWSelLstGetWord(h(), &word, 0), LX5_OK);
  EXPECT_EQ(Text(*word), u"he");
  EXPECT_EQ(LX5AWSelLstGetWord(h(), &word, count_), LX5_ERR_RANGE);
  EXPECT_EQ(word, nullptr);
  EXPECT_EQ(LX5AWSelLstGetWord(h(), nullptr, 0), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWSelLstSelWord(h(), count_, 1), LX5_ERR_RANGE);

  LX5CountedWord inline_ = {};
  u8 notDefault = 9;
  ASSERT_EQ(LX5AWSelLstGetInlineWord(h(), &inline_, &notDefault), LX5_OK);
  EXPECT_EQ(std::u16string((const char16_t *)inline_.units, inline_.length), u"he");
  EXPECT_EQ(notDefault, default_ != 0 ? 1 : 0);

  ASSERT_EQ(LX5AWSetPostSort(h()), LX5_OK);  // a settings change
  word = &header()->pEntries[0].info;
  EXPECT_EQ(LX5AWSelLstGetWord(h(), &word, 0), LX5_ERR_LIST_UNAVAILABLE);
  EXPECT_EQ(word, nullptr);
  EXPECT_EQ(LX5AWSelLstSelWord(h(), 0, 1), LX5_ERR_LIST_UNAVAILABLE);
  EXPECT_EQ(LX5AWSelLstGetInlineWord(h(), &inline_, &notDefault), LX5_ERR_LIST_UNAVAILABLE);
}

TEST_F(BuildTest, FinishedWordsAreLearnedAndBecomeTheContext) {
  Load({u"the", u"and", u"of", u"ox", u"ab", u"cd", u"gnu"});
  std::vector<u8> image(LX5AWDLMGetDataSize());
  ASSERT_EQ(LX5AWDLMInit(h(), image.data(), (u32)image.size()), LX5_OK);
  auto learned = [&](const std::u16string &w) {
    return _LX5AWDLMContainsWord(h(), (const u16 *)w.data(), (u16)w.size(), 1, 1) == 1;
  };
  auto noteDone = [&](const std::u16string &text, u32 cursor) {
    return LX5AWNoteWordDone(h(), (const u16 *)text.data(), (u32)text.size(), cursor);
  };

  ASSERT_EQ(LX5AWFillContextBuffer(h(), (const u16 *)u"the ", 4), LX5_OK);
  // The word alone: the context is not read again from the text; the learned word only
  // goes in front of it.
  EXPECT_EQ(noteDone(u"ox", 2), LX5_OK);
  EXPECT_TRUE(learned(u"ox"));
  EXPECT_EQ(ContextWordTexts(st()), (Words{u"ox", u"the"}));

  EXPECT_EQ(noteDone(u"ab cd", 2), LX5_OK);  // the cursor behind the first word
  EXPECT_TRUE(learned(u"ab"));
  EXPECT_FALSE(learned(u"cd"));
  EXPECT_EQ(ContextWordTexts(st()), (Words{u"ab"}));

  EXPECT_EQ(noteDone(u"gnu ", 4), LX5_OK);
  EXPECT_TRUE(learned(u"gnu"));
  EXPECT_EQ(ContextWordTexts(st()), (Words{u"gnu"}));

  EXPECT_EQ(noteDone(u"abcd", 2), LX5_ERR_PARAM);  // inside a word
  EXPECT_EQ(noteDone(u"abcd", 5), LX5_ERR_RANGE);
  EXPECT_EQ(noteDone(u"", 0), LX5_ERR_RANGE);
  EXPECT_EQ(noteDone(u"abcd", 0), LX5_OK);
  EXPECT_EQ(LX5AWNoteWordDone(h(), nullptr, 4, 1), LX5_ERR_NULL);

  // Without a learned model or a user dictionary nothing can learn.
  ASSERT_EQ(LX5AWDLMInit(h(), nullptr, 0), LX5_OK);
  EXPECT_EQ(noteDone(u"yak", 3), LX5_ERR_NO_UDB_OR_DLM);
}

class SelectTest : public ListRulesTest {
 protected:
  void SetUp() override {
    ListRulesTest::SetUp();
    st()->changeFlags.listRebuild = 0;
    st()->changeFlags.contextChanged = 0;
  }
  const SelLstHistoryEntry &Head() { return info()->history.ring[info()->history.head]; }
  const SelLstHistoryRecord &Record(u32 index) { return info()->history.pool[index]; }
};

TEST_F(SelectTest, AChosenWordOf37UnitsTakesThreeRecordsBehindTheInput) {
  Type(u"abc");
  const std::u16string longWord = Letters(37);
  SelLstWord chosen = Entry(longWord);
  chosen.dwLdbWordNumber = 4711;
  chosen.fRankScore = 2.5f;
  chosen.info.wCompletionLen = 34;
  Fill({Exact(u"abc"), Entry(u"abd"), chosen});
  st()->dwDefaultIndex = 1;
  EXPECT_EQ(LX5AWSelLstSelWord(h(), 2, 1), LX5_ERR_NO_UDB_OR_DLM);

  const SelLstHistoryEntry &entry = Head();
  EXPECT_EQ(U32At(entry.bytes, 0), _LX5_HashSymbs((const u16 *)longWord.data(), 37));
  EXPECT_EQ(U32At(entry.bytes, 4), _LX5AWHashContextWords(h(), 6));
  const u16 first = U16At(entry.bytes, 8);
  ASSERT_EQ(U16At(entry.bytes, 10), 3 + 1 + 1 + 3);
  EXPECT_EQ(entry.bytes[18], 0);  // exact-entry index
  EXPECT_EQ(entry.bytes[19], 1);  // default index
  EXPECT_EQ(entry.bytes[20], 2);  // chosen position
  EXPECT_EQ(entry.bytes[21], 1);  // explicit selection
  for (u32 r = 0; r < 3; ++r) EXPECT_EQ(U32At(Record(first + r).bytes, 0), 2u);

  const u8 *head = Record(first + 5).bytes;
  EXPECT_EQ(U32At(head, 0), 4u);
  EXPECT_EQ(head[4], LX5AWSrcLdb);
  EXPECT_EQ(head[5], 37);
  EXPECT_EQ(head[6], 34);
  EXPECT_EQ(head[7], 1);
  EXPECT_EQ(U32At(head, 8), 4711u);
  u32 bits = 0;
  memcpy(&bits, &chosen.fRankScore, 4);
  EXPECT_EQ(U32At(head, 12), bits);
  std::u16string stored;
  for (u32 i = 0; i < 15; ++i) stored += (char16_t)U16At(head, 16 + 2 * i);
  for (u32 r = 6; r <= 7; ++r) {
    const u8 *more = Record(first + r).bytes;
    EXPECT_EQ(U32At(more, 0), 5u);
    for (u32 i = 0; i < 21 && stored.size() < 37; ++i) stored += (char16_t)U16At(more, 4 + 2 * i);
  }
  EXPECT_EQ(stored, longWord);
  EXPECT_EQ(U32At(Record(first + 3).bytes, 0), 4u);  // the exact input
  EXPECT_EQ(Record(first + 3).bytes[5], 3);
}

TEST_F(SelectTest, AListTooLongForThePoolKeepsTheWordsThatFitAndNoReservedRecord) {
  Type(u"ab");
  std::vector<SelLstWord> list;
  for (int i = 0; i < 200; ++i) list.push_back(Entry(Letters(64)));
  Fill(list);
  ASSERT_EQ(LX5AWSelLstSelWord(h(), 199, 1), LX5_ERR_NO_UDB_OR_DLM);
  const SelLstHistoryEntry &entry = Head();
  const u32 first = U16At(entry.bytes, 8);
  const u32 count = U16At(entry.bytes, 10);
  EXPECT_LE(first + count, (u32)LX5HistoryRecords);
  // The two keys, then whole words of four records each.
  EXPECT_EQ((count - 2) % 4, 0u);
  EXPECT_GT(count, 400u);
  for (u32 r = first; r < first + count; ++r) {
    EXPECT_NE(U32At(Record(r).bytes, 0), (u32)LX5HistReserved) << r;
  }
  EXPECT_EQ(entry.bytes[20], 199);
}

TEST_F(SelectTest, TwoSelectionsInARowFromTheSecondaryLanguageMakeItActive) {
  Type(u"ja");
  st()->dwSecondaryLdb = 0x107;
  SelLstWord german = Entry(u"ja");
  german.info.bWordLanguage = 2;
  const SelLstWord english = Entry(u"jab");
  struct Step {
    const SelLstWord *word;
    u8 active;
  } steps[] = {{&english, 0}, {&german, 0}, {&german, 1}, {&english, 1}, {&english, 0}};
  for (const Step &s : steps) {
    Fill({*s.word});
    ASSERT_EQ(LX5AWSelLstSelWord(h(), 0, 1), LX5_ERR_NO_UDB_OR_DLM);
    EXPECT_EQ(info()->secondaryLangCurrent, s.active);
  }
  EXPECT_EQ(st()->dwCurrentLanguage, 0x109u);
  EXPECT_EQ(st()->dwPreviousLanguage, 0x109u);

  // Without the language switch the secondary language never becomes active.
  ASSERT_EQ(LX5AWClearActiveLanguageSwitch(h()), LX5_OK);
  for (int i = 0; i < 2; ++i) {
    Fill({german});
    st()->changeFlags.listRebuild = 0;
    ASSERT_EQ(LX5AWSelLstSelWord(h(), 0, 1), LX5_ERR_NO_UDB_OR_DLM);
    EXPECT_EQ(info()->secondaryLangCurrent, 0);
  }
}

// A piece of a selected word that fails to learn is reported even when the whole word then
// learns: the whole text answers for its last word only, here the lone "c" that no
// dictionary step takes, while the known piece "ab" asks for a secondary language that is
// not set.
TEST_F(SelectTest, APieceThatFailsIsNotHiddenByTheWholeWord) {
  std::vector<u16> rudb(5120, 0);
  ASSERT_EQ(LX5AWRUDBInit(h(), rudb.data(), 10240, nullptr), LX5_OK);
  ASSERT_EQ(_LX5AWRUDBAddUserWord(h(), (const u16 *)u"ab", 2, 160), LX5_OK);
  Type(u"ab");
  st()->wLockedPrefixLen = 0;
  st()->bSplitMark[0] = 1;  // a stem after the first key, covering "ab"
  st()->bSplitLen[0] = 2;
  SelLstWord word = Entry(u"ab c");
  word.wStemLen = 2;
  word.info.bWordLanguage = 2;
  Fill({word});

  const std::u16string whole = u"ab c";  // its first two units are the piece
  EXPECT_EQ(_LX5AWLearnWord(h(), (const u16 *)whole.data(), 4, word.bSourceCode, 2,
                            LX5AWLearnSelected, 0, 0),
            LX5_OK);
  EXPECT_EQ(_LX5AWLearnWord(h(), (const u16 *)whole.data(), 2, word.bSourceCode, 2,
                            LX5AWLearnSelected, 0, 0),
            LX5_ERR_FAIL);
  EXPECT_EQ(_LX5AWLearnSelectedWord(h(), 0), LX5_ERR_FAIL);
  ASSERT_EQ(LX5AWRUDBInit(h(), nullptr, 0, nullptr), LX5_OK);
}
