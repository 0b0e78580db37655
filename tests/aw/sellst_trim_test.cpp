// The end of a build step: the cut to the list size with its protected entries, the weak
// entries, the GDB entry of a trace, and the word numbers kept for the next build.
#include "list_rules_fixture.h"

namespace {

std::u16string Name(int i) {
  std::u16string name = u"w";
  name += (char16_t)(u'A' + i);
  return name;
}

}  // namespace

class TrimTest : public ListRulesTest {
 protected:
  // Reselected words survive every cut.
  static SelLstWord Protected(const std::u16string &text) {
    return Entry(text, LX5AWSrcReselected);
  }

  void SetUp() override {
    ListRulesTest::SetUp();
    Type(u"wo");
  }
};

TEST_F(TrimTest, TheCutKeepsPositionZeroAndTheProtectedEntriesFirst) {
  std::vector<SelLstWord> list;
  for (int i = 0; i < 40; ++i) list.push_back(i % 2 == 1 ? Protected(Name(i)) : Entry(Name(i)));
  Fill(list);
  _LX5AWSelLstTrim(h());
  ASSERT_EQ(header()->dwCount, 16u);
  EXPECT_EQ(Text(*At(0)), Name(0));
  for (u32 p = 1; p < 16; ++p) EXPECT_EQ(Text(*At(p)), Name(2 * (int)p - 1)) << p;
}

// Short words that do not spell the typed keys (code 53) are cut in list order like any
// word; protected, twenty of them behind ten completions would be all the list kept.
TEST_F(TrimTest, ShortWordsNotSpellingTheKeysAreCutInListOrder) {
  const struct {
    u8 code;
    int firstKept;
  } cases[] = {{LX5AWSrcShortTyped, 1}, {LX5AWSrcReselected, 11}};
  for (const auto &c : cases) {
    std::vector<SelLstWord> list;
    for (int i = 0; i < 40; ++i) {
      list.push_back(i >= 11 && i <= 30 ? Entry(Name(i), c.code) : Entry(Name(i)));
    }
    Fill(list);
    _LX5AWSelLstTrim(h());
    ASSERT_EQ(header()->dwCount, 16u) << (int)c.code;
    for (u32 p = 1; p < 16; ++p) {
      EXPECT_EQ(Text(*At(p)), Name(c.firstKept + (int)p - 1)) << (int)c.code << " " << p;
    }
  }
}

TEST_F(TrimTest, AnExactInputBeyondTheCutTakesTheLastKeptPlace) {
  std::vector<SelLstWord> list;
  for (int i = 0; i < 40; ++i) list.push_back(i >= 1 && i <= 20 ? Protected(Name(i)) : Entry(Name(i)));
  std::swap(list[0], list[35]);
  list[0] = Exact(u"wo");
  Fill(list);
  // The exact input lives in pool slot 0 and is shown at position 35.
  header()->pOrder[0] = 35;
  header()->pOrder[35] = 0;
  st()->dwExactEntryIndex = 35;
  _LX5AWSelLstTrim(h());
  ASSERT_EQ(header()->dwCount, 16u);
  EXPECT_EQ(Text(*At(0)), Name(0));
  for (u32 p = 1; p < 15; ++p) EXPECT_EQ(Text(*At(p)), Name((int)p)) << p;
  EXPECT_EQ(Text(*At(15)), u"wo");
  EXPECT_EQ(st()->dwExactEntryIndex, 15u);
}

TEST_F(TrimTest, TheListSizeAppliesToTypedInputAndSixteenToNoInput) {
  for (const char16_t *typed : {u"wo", u""}) {
    SCOPED_TRACE(typed[0] == 0 ? "no input" : "typed");
    Type(typed);
    std::vector<SelLstWord> list;
    for (int i = 0; i < 40; ++i) list.push_back(Entry(Name(i)));
    Fill(list);
    st()->dwListSize = 24;
    _LX5AWSelLstTrim(h());
    EXPECT_EQ(header()->dwCount, typed[0] == 0 ? 16u : 24u);
  }
}

TEST_F(TrimTest, AGdbPairAtTheTopDropsTheWeakestEntries) {
  st()->bTraceInput = 1;
  st()->dwWeakWordExponent = 0;
  SelLstWord pair = Entry(u"wo", LX5AWSrcGdb);
  pair.bGdbPairFlag = 1;
  std::vector<SelLstWord> list = {Entry(u"wa"), pair, Entry(u"wb"), Entry(u"wc")};
  const f32 scores[] = {1.0f, 0.5f, 1e-9f, 1e-11f};
  for (int i = 0; i < 4; ++i) list[i].fScore = scores[i];
  Fill(list);
  _LX5AWSelLstDropWeak(h());
  EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"wa", u"wo", u"wb"}));

  // Without the pair nothing is dropped while the exponent is 0.
  list[1] = Entry(u"wo");
  list[1].fScore = 0.5f;
  Fill(list);
  _LX5AWSelLstDropWeak(h());
  EXPECT_EQ(header()->dwCount, 4u);
}

TEST_F(TrimTest, ATracedGdbEntryTakesTheWholeList) {
  st()->bTraceInput = 1;
  SelLstWord gdb = Entry(u"wo", LX5AWSrcGdb);
  gdb.wGdbValue = 7;
  gdb.fRankScore = 2.0f;
  SelLstWord word = Entry(u"we");
  word.fRankScore = 2.0f;  // equal scores: the first wins
  Fill({gdb, word});
  st()->dwDefaultIndex = 1;
  u16 value = 0;
  EXPECT_EQ(_LX5AWSelLstTakeGdbValue(h(), &value), 1);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(header()->dwCount, 0u);
  EXPECT_EQ(st()->dwDefaultIndex, 0u);

  Fill({word, gdb});
  EXPECT_EQ(_LX5AWSelLstTakeGdbValue(h(), &value), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(header()->dwCount, 2u);
}

TEST_F(TrimTest, TheFirst32DatabaseWordNumbersAreKeptInOrder) {
  std::vector<SelLstWord> list;
  for (int i = 0; i < 40; ++i) {
    SelLstWord e = Entry(Name(i));
    e.dwLdbWordNumber = i == 3 ? 0 : 1000u - (u32)i;
    list.push_back(e);
  }
  Fill(list);
  _LX5AWSelLstCollectWordNumbers(h());
  ASSERT_EQ(st()->dwListWordCount, 32u);
  // Entries 0..32 without entry 3, as places (numbers - 1), ascending.
  EXPECT_EQ(st()->dwListWordNumbers[0], 1000u - 32 - 1);
  EXPECT_EQ(st()->dwListWordNumbers[31], 1000u - 0 - 1);
  for (u32 i = 1; i < 32; ++i) {
    EXPECT_LT(st()->dwListWordNumbers[i - 1], st()->dwListWordNumbers[i]);
  }
}
