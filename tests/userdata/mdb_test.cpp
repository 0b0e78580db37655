// Outside word sources: registering the host's callback, the candidates it delivers with their
// codes and cursor-ranked scores, the word lookup, and the cap on a walk that never ends.
#include "aw/sellst_fixture.h"
#include "userdata/ud_internal.h"

namespace {

// The host: its words in order, the source code it marks each with (none: leave 10), the
// cursor step, and the number of calls.
struct Host {
  std::vector<std::u16string> words;
  std::vector<u8> codes;
  // Word i is delivered with the cursor firstCursor + i * step.
  u32 firstCursor = 0;
  u32 step = 1;
  // Replaces the reported length only; the units written are still those of the word.
  u16 forcedLength = 0;
  bool endless = false;
  u32 calls = 0;
  std::vector<std::pair<u16, u16>> lengths;  // the minimum and maximum asked for
};
Host gHost;

// Keeps no position of its own: a cursor of 0 starts the walk, and otherwise (cursor -
// firstCursor) / step + 1 is the next word. With both at 1, cursor 2 leads to index 2. A
// firstCursor of 0 would make the first word's cursor look like a fresh start.
LX5STATUS Deliver(LX5AWHandle *handle, u8 request, u16 minLength, u16 maxLength, u16 *word,
                  u16 *length, u32 *cursor) {
  EXPECT_EQ(request, LX5AWMDBRequestLengthRange);
  ++gHost.calls;
  gHost.lengths.push_back({minLength, maxLength});
  // The cursor is left untouched, so nothing but the caller's own limit can end this walk.
  if (gHost.endless) {
    word[0] = u'x';
    *length = 1;
    return LX5_OK;
  }
  u32 index = *cursor == 0 ? 0 : (*cursor - gHost.firstCursor) / gHost.step + 1;
  if (index >= gHost.words.size()) return LX5_ERR_NO_MORE_ENTRIES;
  const std::u16string &text = gHost.words[index];
  for (size_t i = 0; i < text.size(); ++i) word[i] = text[i];
  *length = gHost.forcedLength != 0 ? gHost.forcedLength : (u16)text.size();
  // Written only when a code is listed, so a word without one keeps the code already in the state.
  if (index < gHost.codes.size()) handle->pState->bMDBSourceCode = gHost.codes[index];
  *cursor = gHost.firstCursor + (u32)index * gHost.step;
  return LX5_OK;
}

class MdbTest : public SelLstFixture {
 protected:
  // gHost is global and would carry words and call counts from one test into the next, so it is
  // replaced before registering.
  void SetUp() override {
    SelLstFixture::SetUp();
    gHost = Host{};
    gHost.firstCursor = 1;
    ASSERT_EQ(LX5AWRegisterMDB(h(), Deliver), LX5_OK);
  }

  // Empties the list and the symbols first, so a word from an earlier request cannot satisfy
  // Find(). The segment runs from start to the last key: six keys with start 1 give a length of 5.
  LX5STATUS Ask(std::initializer_list<std::u16string> keys, u16 start = 0) {
    _LX5AWSelLstClear(h());
    info()->symbCount = 0;
    Keys(keys);
    u16 length = (u16)(info()->symbCount - start);
    EXPECT_EQ(_LX5AWSearchSessionStart(h(), start, length, 0, 0), LX5_OK);
    LX5STATUS status = _LX5AWMDBAddCandidates(h(), start, length, 0);
    _LX5AWSearchSessionEnd(h());
    return status;
  }
  LX5STATUS FindWord(const std::u16string &text, u8 exact = 0) {
    return _LX5AWMDBFindWord(h(), (const u16 *)text.data(), (u16)text.size(), exact);
  }
};

TEST_F(MdbTest, RegistrationSwitchesTheSourceOnAndOff) {
  EXPECT_EQ(h()->wMDBFlags, 1);
  EXPECT_EQ(st()->bMDBEnabled, 1);
  EXPECT_EQ(LX5AWRegisterMDB(h(), nullptr), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWRegisterMDB(nullptr, Deliver), LX5_ERR_NULL);
  ASSERT_EQ(LX5AWUnregisterMDB(h()), LX5_OK);
  EXPECT_EQ(h()->wMDBFlags, 0);
  EXPECT_EQ(h()->pMDBCallback, nullptr);
  EXPECT_EQ(st()->bMDBEnabled, 0);
  EXPECT_EQ(LX5AWUnregisterMDB(nullptr), LX5_ERR_NULL);

  // A matching word is on offer, so the empty results below come from the source being off and not
  // from an empty host.
  gHost.words = {u"hello"};
  EXPECT_EQ(FindWord(u"hello"), LX5_ERR_NO_MORE_ENTRIES);
  ASSERT_EQ(Ask({u"h", u"e", u"l", u"l", u"o"}), LX5_OK);
  EXPECT_EQ(header()->dwCount, 0u);
  EXPECT_EQ(gHost.calls, 0u) << "nothing is asked once unregistered";

  ASSERT_EQ(LX5AWRegisterMDB(h(), Deliver), LX5_OK);
  ASSERT_EQ(LX5AWDisableDBs(h(), 0x20), LX5_OK);
  EXPECT_EQ(FindWord(u"hello"), LX5_ERR_NO_MORE_ENTRIES);
  EXPECT_EQ(gHost.calls, 0u) << "nor while switched off";
  ASSERT_EQ(LX5AWEnableDBs(h(), 0x20), LX5_OK);
  EXPECT_EQ(FindWord(u"hello"), LX5_FOUND);
}

TEST_F(MdbTest, WordsEarlierInTheWalkScoreHigher) {
  gHost.words = {u"hello", u"hellp", u"hells", u"help"};
  // The fifth key stands for o, p or s, which lets three of the words fit its five positions;
  // "help" has only four units.
  ASSERT_EQ(Ask({u"h", u"e", u"l", u"l", u"ops"}), LX5_OK);
  ASSERT_EQ(header()->dwCount, 3u) << "the shorter word does not fit";
  EXPECT_EQ(gHost.lengths[0], std::make_pair(st()->wMinWordLength, (u16)64));
  const std::u16string texts[] = {u"hello", u"hellp", u"hells"};
  f32 previous = 3.0e9f;
  for (u32 cursor = 1; cursor <= 3; ++cursor) {
    const SelLstWord *word = Find(texts[cursor - 1]);
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->bSourceCode & 0x3F, LX5AWSrcMdb);
    EXPECT_EQ(word->bLanguageSlot, 1);
    // For cursor 1 this is 1073741823 / 10, about 107374182.3. Floats of that size are 8 apart, so
    // the three scores round to the same value, and the order check below has to accept equality.
    EXPECT_FLOAT_EQ(word->fSourceScore, (f32)((1073741824.0 - cursor) / 10.0));
    EXPECT_LE(word->fSourceScore, previous);
    previous = word->fSourceScore;
  }

  // Near 2^30 neighbouring cursors stay apart: 3, 2, 1 once divided by 10 (a float of the
  // cursor would round them all to 2^30).
  gHost.firstCursor = 1073741794;
  // The cursors become 1073741794, 1073741804 and 1073741814, which lie 30, 20 and 10 below 2^30.
  gHost.step = 10;
  ASSERT_EQ(Ask({u"h", u"e", u"l", u"l", u"ops"}), LX5_OK);
  EXPECT_FLOAT_EQ(Find(u"hello")->fSourceScore, 3.0f);
  EXPECT_FLOAT_EQ(Find(u"hellp")->fSourceScore, 2.0f);
  EXPECT_FLOAT_EQ(Find(u"hells")->fSourceScore, 1.0f);

  // A second language makes the words belong to both.
  gHost.firstCursor = 1;
  gHost.step = 1;
  st()->dwSecondaryLdb = 0x10C;
  ASSERT_EQ(Ask({u"h", u"e", u"l", u"l", u"o"}), LX5_OK);
  EXPECT_EQ(Find(u"hello")->bLanguageSlot, 3);
}

TEST_F(MdbTest, AWordTheHostMarksWithCode6ScoresTenTimesHigher) {
  gHost.words = {u"hello", u"hellp"};
  // Code 6 multiplies the cursor's value by 10 where code 10 divides it by 10, so the first word
  // ends up about a hundred times above the second.
  gHost.codes = {6, 10};
  ASSERT_EQ(Ask({u"h", u"e", u"l", u"l", u"op"}), LX5_OK);
  ASSERT_NE(Find(u"hello"), nullptr);
  EXPECT_EQ(Find(u"hello")->bSourceCode & 0x3F, 6);
  EXPECT_FLOAT_EQ(Find(u"hello")->fSourceScore, (f32)(10.0 * (1073741824.0 - 1)));
  EXPECT_FLOAT_EQ(Find(u"hellp")->fSourceScore, (f32)((1073741824.0 - 2) / 10.0));
}

TEST_F(MdbTest, EmptySegmentsLaterSegmentsAndOversizedWords) {
  gHost.words = {u"Hello"};
  EXPECT_EQ(_LX5AWMDBAddCandidates(h(), 0, 0, 0), LX5_OK);
  EXPECT_EQ(gHost.calls, 0u) << "no request for an empty segment";

  // Starting at 1 skips the x, leaving five keys for the host's "Hello".
  ASSERT_EQ(Ask({u"x", u"h", u"e", u"l", u"l", u"o"}, 1), LX5_OK);
  EXPECT_NE(Find(u"hello"), nullptr) << "a later segment takes the word in lower case";

  // The host claims 200 units although it writes five, so the reported length alone must rule the
  // word out.
  gHost.forcedLength = 200;
  ASSERT_EQ(Ask({u"h", u"e", u"l", u"l", u"o"}), LX5_OK);
  EXPECT_EQ(header()->dwCount, 0u) << "a length beyond 64 units is not taken";
  EXPECT_EQ(FindWord(u"hello"), LX5_ERR_NO_MORE_ENTRIES);
}

TEST_F(MdbTest, AHostThatNeverEndsItsWalkIsStopped) {
  gHost.endless = true;
  ASSERT_EQ(Ask({u"h", u"e", u"l", u"l", u"o"}), LX5_OK);
  EXPECT_EQ(gHost.calls, 65536u);
  // Counting afresh shows that the lookup has the same limit of 65536 calls for its own walk.
  gHost.calls = 0;
  EXPECT_EQ(FindWord(u"hello"), LX5_ERR_NO_MORE_ENTRIES);
  EXPECT_EQ(gHost.calls, 65536u);
}

TEST_F(MdbTest, TheLookupComparesEachUnitInEitherCaseUnlessExact) {
  gHost.words = {u"hi", u"hello", u"world"};
  EXPECT_EQ(FindWord(u"Hello"), LX5_FOUND);
  // The minimum asked for is the length of the word sought, while the maximum stays at 64.
  EXPECT_EQ(gHost.lengths.back(), std::make_pair((u16)5, (u16)64));
  EXPECT_EQ(FindWord(u"HELLO"), LX5_FOUND);
  EXPECT_EQ(FindWord(u"Hello", 1), LX5_ERR_NO_MORE_ENTRIES) << "exact";
  EXPECT_EQ(FindWord(u"hello", 1), LX5_FOUND);
  // This host ignores the requested range and still delivers "hello", so the lookup must compare
  // lengths itself or a prefix would count as found.
  EXPECT_EQ(FindWord(u"hell"), LX5_ERR_NO_MORE_ENTRIES) << "another length";
  EXPECT_EQ(FindWord(u"worlds"), LX5_ERR_NO_MORE_ENTRIES);
}

}  // namespace
