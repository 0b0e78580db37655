// Chinese trace input: an alphabetic engine on a pinyin syllable database bound to the
// record's symbol buffer, traces drawn over the built-in pinyin keyboard through the key
// centres, the phrases they list, taps after a trace, prefixes and the CP UDB word source.
#include "cp_trace_fixture.h"
#include "cp_udb_fixture.h"

namespace {

// The number Bind computes for Chinese database 225: 0x500 | 0xE1 = 0x5E1. The second engine below
// is served its image under this key without going through Bind.
const u32 kPinyinSyllables = 0x500 | 225;
// The first byte must equal the content version that UdbDatabase writes, which is 8. Otherwise
// binding reports LX5_ERR_DB_KIND and traces are refused.
const u8 kContentVersion[4] = {8, 0, 0, 0};

class CpTraceTest : public ::testing::Test, public CpTraceHost {
 protected:
  // The Chinese database has to be open before Bind, which reads the record's database number to
  // key the syllable image. LX5CPTraceInit is left to each test, because some set the input mode
  // or fill the user store first.
  void SetUp() override {
    ASSERT_EQ(e.Open(BuildImage(UdbDatabase())), LX5_OK);
    Bind(kContentVersion);
  }
  void Tap(char16_t c) { ASSERT_EQ(LX5AddExplicitSymb(e.symb.get(), c, 0, 0, 255), LX5_OK); }
};

}  // namespace

TEST_F(CpTraceTest, ATraceOverThePinyinKeyboardListsItsPhrases) {
  // Binding in pinyin mode does two things at once: it marks the record as synchronised and sets
  // bit 4 in the alphabetic engine's trace flags.
  ASSERT_EQ(LX5CPTraceInit(e.rec(), aw.h()), LX5_OK);
  EXPECT_EQ(e.rec()->trace.synchronised, 1);
  EXPECT_NE(aw.st()->dwTraceFlags & 4u, 0u);
  Trace(u"nihao");
  ASSERT_EQ(Build(e), LX5_OK);
  EXPECT_TRUE(InFirst(u"你好", 3)) << Listed(10);
  EXPECT_EQ(CurrentSpelling(e), u"NiHao");
  Trace(u"zhongguo");
  ASSERT_EQ(Build(e), LX5_OK);
  EXPECT_TRUE(InFirst(u"中国", 3)) << Listed(10);

  // Choosing the phrase consumes the whole trace.
  LX5CPSpell spell;
  // A choice that uses up the input returns LX5_CP_INPUT_SELECTED, not LX5_OK, and hands back the
  // spelling of the chosen phrase.
  EXPECT_EQ(LX5CPSelectPhrase(e.rec(), 0, &spell), LX5_CP_INPUT_SELECTED);
  EXPECT_EQ(Units(spell), u"ZhongGuo");

  // Unbinding clears the engine's switch; a trace then lists nothing.
  ASSERT_EQ(LX5CPTraceInit(e.rec(), nullptr), LX5_OK);
  EXPECT_EQ(aw.st()->dwTraceFlags & 4u, 0u);
  Trace(u"nihao");
  EXPECT_EQ(Build(e), LX5_ERR_INPUT_INVALID);
}

TEST_F(CpTraceTest, TheSyllableDatabaseMustMatchTheChineseOne) {
  // Bound in stroke mode without synchronising; pinyin synchronises.
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeStroke), LX5_OK);
  // Stroke mode has no use for syllables, so binding succeeds with synchronised left at 0. The
  // later switch to pinyin does the synchronising, without a second LX5CPTraceInit.
  ASSERT_EQ(LX5CPTraceInit(e.rec(), aw.h()), LX5_OK);
  EXPECT_EQ(e.rec()->trace.synchronised, 0);
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModePinyin), LX5_OK);
  EXPECT_EQ(e.rec()->trace.synchronised, 1);

  // Another content version: bound, not synchronised, traces refused.
  AwEngine other;
  ASSERT_EQ(LX5AWSysInit(other.h(), other.st(), e.symb.get(), 1, 16, 0), LX5_OK);
  ASSERT_EQ(other.Bind(), LX5_OK);
  const u8 newer[4] = {9, 0, 0, 0};
  other.images[kPinyinSyllables] = SyllableImage(225, newer);
  // The error does not undo the binding: the record now points at the new engine, synchronised is
  // 0 and the engine bound before has lost its trace bit. A caller cannot take a failure here to
  // mean that the old binding still holds.
  EXPECT_EQ(LX5CPTraceInit(e.rec(), other.h()), LX5_ERR_DB_KIND);
  EXPECT_EQ(e.rec()->trace.engine.get(), other.h());
  EXPECT_EQ(e.rec()->trace.synchronised, 0);
  EXPECT_EQ(aw.st()->dwTraceFlags & 4u, 0u);
  Trace(u"nihao");
  EXPECT_EQ(Build(e), LX5_ERR_INPUT_INVALID);

  // This engine went through neither LX5AWSysInit nor Bind, and it is refused with LX5_ERR_PARAM.
  AwEngine unbound;
  EXPECT_EQ(LX5CPTraceInit(e.rec(), unbound.h()), LX5_ERR_PARAM);
}

TEST_F(CpTraceTest, TapsAfterATraceContinueFromItsSpelling) {
  ASSERT_EQ(LX5CPTraceInit(e.rec(), aw.h()), LX5_OK);
  Trace(u"ni");
  ASSERT_EQ(Build(e), LX5_OK);
  // A second trace behind the first: refused.
  Trace(u"hao", true);
  EXPECT_EQ(Build(e), LX5_ERR_INPUT_INVALID);
  Trace(u"ni");
  ASSERT_EQ(Build(e), LX5_OK);
  // Read before the taps, because the next build replaces the current spelling. The test compares
  // with whatever spelling the trace gave instead of assuming "Ni".
  std::u16string spelling = CurrentSpelling(e);
  ASSERT_FALSE(spelling.empty());
  Tap('m');
  Tap('e');
  ASSERT_EQ(Build(e), LX5_OK);
  // The traced symbols became the spelling's letters, the taps stay behind them.
  std::u16string typed;
  // A traceId of 0 marks a symbol that no longer belongs to a trace. After the build this holds
  // for the converted letters as well as for the taps.
  for (u8 i = 0; i < e.symb->symbCount; ++i) {
    EXPECT_EQ(e.symb->symbs[i].traceId, 0) << (int)i;
    typed += (char16_t)e.symb->symbs[i].alts[0].lower[0];
  }
  // The spelling capitalises each syllable while the symbols hold lower case, so "Ni" is compared
  // as "ni" and, with the taps, the buffer reads "nime".
  std::u16string lowered;
  for (char16_t c : spelling) lowered += (char16_t)(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  EXPECT_EQ(typed, lowered + u"me");
  EXPECT_TRUE(InFirst(u"你们", 3)) << Listed(10);

  // A tap before the trace: refused.
  ASSERT_EQ(LX5ClearAllSymbs(e.symb.get()), LX5_OK);
  Tap('n');
  Trace(u"hao", true);
  EXPECT_EQ(Build(e), LX5_ERR_INPUT_INVALID);
}

TEST_F(CpTraceTest, PrefixesAreTheDistinctFirstSyllablesLongestFirst) {
  ASSERT_EQ(LX5CPTraceInit(e.rec(), aw.h()), LX5_OK);
  Trace(u"zhongguo");
  ASSERT_EQ(Build(e), LX5_OK);
  // The prefixes come from the list of the last build, so the build has to come first. Valid
  // indexes run from 0 to count - 1, and count itself gives LX5_ERR_RANGE.
  u8 count = LX5_CP_Trace_GetPrefixCount(e.rec());
  ASSERT_GE(count, 1);
  LX5CPSpell first;
  ASSERT_EQ(LX5_CP_Trace_GetPrefix(e.rec(), 0, &first), LX5_OK);
  EXPECT_EQ(Units(first), u"Zhong");
  LX5CPSpell past;
  EXPECT_EQ(LX5_CP_Trace_GetPrefix(e.rec(), count, &past), LX5_ERR_RANGE);
  std::u16string previous = Units(first);
  // Each prefix is compared with the one before it: it may be as long or shorter, and it must
  // differ.
  for (u8 i = 1; i < count; ++i) {
    LX5CPSpell next;
    ASSERT_EQ(LX5_CP_Trace_GetPrefix(e.rec(), i, &next), LX5_OK);
    EXPECT_LE(Units(next).size(), previous.size());
    EXPECT_NE(Units(next), previous);
    previous = Units(next);
  }
  // An active prefix keeps only the words that begin with it.
  u8 active = 0;
  // Without an active prefix the query returns LX5_ERR_INPUT_EMPTY.
  EXPECT_EQ(LX5_CP_Trace_GetActivePrefixIndex(e.rec(), &active), LX5_ERR_INPUT_EMPTY);
  ASSERT_EQ(LX5_CP_Trace_SetActivePrefix(e.rec(), 0), LX5_OK);
  EXPECT_EQ(LX5_CP_Trace_GetActivePrefixIndex(e.rec(), &active), LX5_OK);
  EXPECT_EQ(active, 0);
  // The list is read with no build in between, so setting the prefix has to leave it already
  // narrowed to phrases that start with the character read Zhong.
  for (const LX5CPPhraseItem *item : Items(e.rec()->phraseList)) {
    EXPECT_EQ(item->chars[0], u'中') << Narrow(Text(*item));
  }
  ASSERT_EQ(LX5_CP_Trace_ClearActivePrefix(e.rec()), LX5_OK);
  EXPECT_EQ(e.rec()->trace.activePrefix, LX5CPNoIndex);
}

TEST_F(CpTraceTest, TheWordSourceOffersUserPhrasesByInitialsThenWhole) {
  std::vector<u8> image(kUdbBytes, 0);
  ASSERT_EQ(LX5CPUdbActivate(e.rec(), nullptr, image.data(), kUdbBytes), LX5_OK);
  // The temporary vector lives until the end of the full expression, so its data stays valid for
  // the whole call.
  ASSERT_TRUE(LX5_CP_UdbUsePhrase_Base(e.rec(), &e.rec()->udb,
                                       std::vector<u16>{PidOf(e, u'你'), PidOf(e, u'民')}.data(), 2,
                                       LX5CPUdbSystemPinyin, LX5CPSourceUdbType2, 0, false));
  ASSERT_EQ(LX5CPTraceInit(e.rec(), aw.h()), LX5_OK);
  ASSERT_NE(aw.h()->pMDBCallback, nullptr);
  u16 word[LX5MaxWordLength];
  u16 length = 0;
  // The caller keeps the cursor and passes it back unchanged. The first call returns the initials
  // "NM" and moves it to 1, the next returns the whole spelling "NiMin", and a further call finds
  // nothing left and returns LX5_ERR_RANGE.
  u32 cursor = 0;
  ASSERT_EQ(aw.h()->pMDBCallback(aw.h(), 1, 2, 2, word, &length, &cursor), LX5_OK);
  EXPECT_EQ(std::u16string(word, word + length), u"NM");
  EXPECT_EQ(cursor, 1u);
  ASSERT_EQ(aw.h()->pMDBCallback(aw.h(), 2, 1, 64, word, &length, &cursor), LX5_OK);
  EXPECT_EQ(std::u16string(word, word + length), u"NiMin");
  EXPECT_EQ(aw.h()->pMDBCallback(aw.h(), 2, 1, 64, word, &length, &cursor), LX5_ERR_RANGE);
}

TEST(CpTraceReplace, TracedSymbolsBecomeExplicitLettersInFront) {
  CpEngine e;
  ASSERT_EQ(e.Start(), LX5_OK);
  LX5WordSymbInfo *info = e.symb.get();
  for (char16_t c : std::u16string(u"xyab")) {
    ASSERT_EQ(LX5AddExplicitSymb(info, c, 0, 0, 255), LX5_OK);
  }
  const u16 letters[] = {'N', 'i', 0xF205};
  // Two symbols are removed in front and three put in their place, so 4 - 2 + 3 = 5 remain and
  // "ab" moves from index 2 to index 3. The private code 0xF205 is stored as the Unicode letter
  // U+3105.
  ASSERT_EQ(LX5_CP_Trace_ReplaceByExplicitSymb(info, 2, letters, 3), LX5_OK);
  std::u16string typed;
  for (u8 i = 0; i < info->symbCount; ++i) typed += (char16_t)info->symbs[i].lockedChar;
  std::u16string lower;
  for (u8 i = 0; i < info->symbCount; ++i) lower += (char16_t)info->symbs[i].alts[0].lower[0];
  EXPECT_EQ(lower.substr(3), u"ab");
  EXPECT_EQ(lower[2], u'\u3105');
  EXPECT_EQ(info->symbCount, 5);
  // Nothing is removed this time, so 62 letters on top of the 5 present would make 67 symbols,
  // more than the buffer takes.
  std::vector<u16> many(62, 'a');
  EXPECT_EQ(LX5_CP_Trace_ReplaceByExplicitSymb(info, 0, many.data(), (u8)many.size()),
            LX5_ERR_FULL);
}
