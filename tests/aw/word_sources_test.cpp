// The word-source dispatcher (symbol candidates, their codes and languages, auto-substitutions
// only at the start) and text learning into the context words and the context database.
#include <string>
#include <vector>

#include "aw/sellst_build.h"
#include "aw/sellst_fixture.h"
#include "userdata/lx5_userdata.h"
#include "userdata/rudb_store.h"
#include "userdata/ud_internal.h"

namespace {

class WordSourcesTest : public SelLstFixture {
 protected:
  // Runs the dispatcher over the segment into an empty list; the words it added.
  u8 Dispatch(u16 first, u16 length, u32 mask, u32 compoundType = 0) {
    _LX5AWSelLstClear(h());
    header()->iInsertionCounter = 0;
    u8 added = 99;
    EXPECT_EQ(_LX5AWSearchUserDBs(h(), first, length, &added, compoundType, mask, 0), LX5_OK);
    EXPECT_EQ(st()->bSessionKind, 0);  // the session is closed again
    return added;
  }

  // One key whose alternatives are the strings, as a regional key offers them.
  void OneKey(std::initializer_list<std::u16string> alternatives) {
    info()->symbCount = 0;
    PutSymb(info(), alternatives);
  }
};

}  // namespace

TEST_F(WordSourcesTest, OneKeyOffersItsDigitsAndItsLetter) {
  OneKey({u"a", u"1", u"2"});
  EXPECT_EQ(Dispatch(0, 1, LX5AWSourceUserAndLearned), 3);
  const SelLstWord *one = Find(u"1");
  const SelLstWord *two = Find(u"2");
  const SelLstWord *letter = Find(u"a");
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  ASSERT_NE(letter, nullptr);
  EXPECT_FLOAT_EQ(one->fSourceScore, 1000.0f);
  EXPECT_FLOAT_EQ(two->fSourceScore, 999.0f);
  EXPECT_EQ(one->bSourceCode, LX5AWSrcPunct);
  EXPECT_EQ(letter->bSourceCode, LX5AWSrcLdb);
  EXPECT_EQ(one->bLanguageSlot, 1);

  // In list mode 3 the digits score by the characters the key holds.
  SetListMode(3);
  Dispatch(0, 1, LX5AWSourceUserAndLearned);
  EXPECT_FLOAT_EQ(Find(u"1")->fSourceScore, 3.0f);
  EXPECT_FLOAT_EQ(Find(u"2")->fSourceScore, 2.0f);
  SetListMode(2);

  // The rest of a compound carries the compound codes.
  struct Case {
    u32 type;
    u8 digit;
    u8 letter;
  } cases[] = {{2, 28, 26}, {3, 41, 39}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    Dispatch(0, 1, LX5AWSourceUserAndLearned, c.type);
    EXPECT_EQ(Find(u"1")->bSourceCode, c.digit);
    EXPECT_EQ(Find(u"a")->bSourceCode, c.letter);
  }

  // A secondary language makes them words of both languages.
  st()->dwSecondaryLdb = 0x107;
  Dispatch(0, 1, LX5AWSourceUserAndLearned);
  EXPECT_EQ(Find(u"a")->bLanguageSlot, 3);
}

TEST_F(WordSourcesTest, DomainEndingsFollowAMark) {
  info()->symbCount = 0;
  ASSERT_EQ(LX5AddExplicitSymb(info(), u'.', 0, 0, 255), LX5_OK);
  Dispatch(0, 1, LX5AWSourceUserAndLearned);
  EXPECT_EQ(Find(u"."), nullptr);  // a mark is no letter of its own
  ASSERT_NE(Find(u".com"), nullptr);
  EXPECT_FLOAT_EQ(Find(u".com")->fSourceScore, 99.0f);
  EXPECT_FLOAT_EQ(Find(u".net")->fSourceScore, 98.0f);
  EXPECT_FLOAT_EQ(Find(u".org")->fSourceScore, 97.0f);
}

TEST_F(WordSourcesTest, SomeLanguagesHaveNoSymbolCandidates) {
  OneKey({u"a", u"1"});
  for (u32 language : {0x111u, 0x112u, 0x1E0u}) {
    SCOPED_TRACE(language);
    st()->dwPrimaryLdb = language;
    EXPECT_EQ(Dispatch(0, 1, LX5AWSourceUserAndLearned), 0);
  }
  st()->dwPrimaryLdb = 0x1DF;
  EXPECT_EQ(Dispatch(0, 1, LX5AWSourceUserAndLearned), 2);
}

TEST_F(WordSourcesTest, AutoSubstitutionsComeOnlyForASegmentAtTheStart) {
  std::vector<u8> buffer(10240, 0);
  ASSERT_EQ(LX5AWASDBInit(h(), buffer.data(), (u16)buffer.size(), nullptr), LX5_OK);
  const std::u16string shortcut = u"brb";
  const std::u16string expansion = u"be right back";
  ASSERT_EQ(LX5AWASDBAddEntry(h(), (const u16 *)shortcut.data(), (const u16 *)expansion.data(),
                              (u16)shortcut.size(), (u16)expansion.size()),
            LX5_OK);
  Type(u"brb");
  EXPECT_EQ(Dispatch(0, 3, LX5AWSourceAutoSubstitutions), 1);
  EXPECT_NE(Find(u"be right back"), nullptr);
  Type(u"xbrb");
  EXPECT_EQ(Dispatch(1, 3, LX5AWSourceAutoSubstitutions), 0);
  EXPECT_EQ(header()->dwCount, 0u);
  ASSERT_EQ(LX5AWASDBInit(h(), nullptr, 0, nullptr), LX5_OK);
}

namespace {

class TextLearningTest : public SelLstFixture {
 protected:
  LX5STATUS Learn(const std::u16string &text, u32 type) {
    return _LX5AWLearnTextBuffer(h(), (const u16 *)text.data(), (u16)text.size(), 0, 0, type,
                                 0);
  }

  std::vector<std::u16string> ContextWords() { return ContextWordTexts(st()); }

  std::u16string RingTail(u32 n) {
    const u32 ring = (u32)(ring_[0] - 12) / 2;
    const u32 w = ring_[2];
    std::u16string tail;
    for (u32 back = n; back-- > 0;) tail.push_back(ring_[6 + (w + ring - 1 - back) % ring]);
    return tail;
  }

  std::vector<u16> ring_;
};

}  // namespace

TEST_F(TextLearningTest, FinishedWordsBecomeContextWordsWithoutAnyStore) {
  ASSERT_EQ(LX5AWFillContextBuffer(h(), nullptr, 0), LX5_OK);
  EXPECT_EQ(Learn(u"aa  bb", 3), LX5_OK);  // two blanks: still two words
  EXPECT_EQ(ContextWords(), (std::vector<std::u16string>{u"bb", u"aa"}));
  EXPECT_EQ(Learn(u"cc", 2), LX5_OK);
  EXPECT_EQ(ContextWords(), (std::vector<std::u16string>{u"cc", u"bb", u"aa"}));
  // A selected word is learned by the dictionaries only.
  EXPECT_EQ(Learn(u"dd", 1), LX5_OK);
  EXPECT_EQ(ContextWords(), (std::vector<std::u16string>{u"cc", u"bb", u"aa"}));
  EXPECT_EQ(Learn(u"", 3), LX5_OK);
}

TEST_F(TextLearningTest, FinishedWordsGoIntoTheContextDatabase) {
  ring_.assign(800, 0);
  ASSERT_EQ(LX5AWCDBInit(h(), ring_.data(), 1600, nullptr), LX5_OK);
  ASSERT_EQ(LX5AWFillContextBuffer(h(), nullptr, 0), LX5_OK);
  Learn(u"aa  bb", 3);
  EXPECT_EQ(RingTail(8), u"  aa bb ");
  EXPECT_EQ(ContextWords(), (std::vector<std::u16string>{u"bb", u"aa"}));
  Learn(u"cc", 1);
  EXPECT_EQ(RingTail(8), u"  aa bb ");
  ASSERT_EQ(LX5AWCDBInit(h(), nullptr, 0, nullptr), LX5_OK);
}

// A finished word no store knows enters the user dictionary at 160, the standing of a word
// the user typed out, or as a pending word (above 64,000) while reordering is delayed.
TEST_F(TextLearningTest, AnUnknownFinishedWordBecomesAUserWordAt160) {
  const struct {
    u8 delayed;
    u16 frequency;
  } cases[] = {{0, 160}, {1, 64010}};
  const std::u16string word = u"zorblat";
  for (const auto &c : cases) {
    std::vector<u16> rudb(5120, 0);
    ASSERT_EQ(LX5AWRUDBInit(h(), rudb.data(), 10240, nullptr), LX5_OK);
    st()->bDelayedReorderInput = c.delayed;
    ASSERT_EQ(Learn(word, 3), LX5_OK);
    const u32 at =
        _LX5AWRUDBFindRecord(h(), (const u16 *)word.data(), 7, 0, RudbKindUser, 1, true);
    ASSERT_NE(at, RudbNoPosition) << (int)c.delayed;
    EXPECT_EQ(_LX5AWRUDBGetFrequency(st()->pRUDB, at), c.frequency) << (int)c.delayed;
    ASSERT_EQ(LX5AWRUDBInit(h(), nullptr, 0, nullptr), LX5_OK);
  }
}
