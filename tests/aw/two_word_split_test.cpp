// The missing-space split: two database words typed without the space between them come
// back as one candidate, and the conditions under which no split is tried.
#include <string>
#include <vector>

#include "build_fixture.h"

namespace {

const Words kWords = {u"the", u"you", u"and", u"thank", u"a", u"go", u"x", u"to", u"at"};

class TwoWordSplitTest : public BuildTest {
 protected:
  void SetUp() override {
    BuildTest::SetUp();
    Load(kWords);
  }

  // Each letter on a key with a neighbour, as a regional key offers it.
  void Ambiguous(const std::u16string &letters) {
    Clear();
    for (char16_t c : letters) Key(std::u16string{c, c == u'q' ? u'w' : u'q'});
  }

  // The split candidate of the last build, or null.
  const SelLstWord *Split() {
    for (u32 i = 0; i < header()->dwCount; ++i) {
      const SelLstWord &e = header()->pEntries[i];
      if (e.bSplitWord) return &e;
    }
    return nullptr;
  }

  std::u16string SplitText() {
    const SelLstWord *split = Split();
    return split == nullptr ? u"" : Text(split->info);
  }
};

}  // namespace

TEST_F(TwoWordSplitTest, TwoKnownWordsTypedTogetherComeBackWithASpace) {
  Ambiguous(u"thankyou");
  Build();
  const SelLstWord *split = Split();
  ASSERT_NE(split, nullptr) << ListText();
  EXPECT_EQ(Text(split->info), u"thank you");
  EXPECT_EQ(split->info.bNoCompletion, 1);
  EXPECT_EQ(split->bLanguageSlot, 1);
  EXPECT_EQ(split->bSourceCode & 0x3F, LX5AWSrcLdb);
  EXPECT_GT(split->fBaseScore, 0.0f);
  EXPECT_NE(Position(u"thank you"), -1);

  // Three symbols give cuts 1 and 2; two are never split.
  Ambiguous(u"ago");
  Build();
  EXPECT_EQ(SplitText(), u"a go");
  Ambiguous(u"at");
  Build();
  EXPECT_EQ(Split(), nullptr);
}

TEST_F(TwoWordSplitTest, ASingleLetterThatIsNoWordIsNeverAPart) {
  Ambiguous(u"xgo");
  Build();
  EXPECT_EQ(Split(), nullptr) << Ascii(SplitText());
}

TEST_F(TwoWordSplitTest, NoSplitForTracesLocksExactKeysOrWithTheSettingOff) {
  struct Case {
    const char *name;
    void (*prepare)(TwoWordSplitTest *);
  } cases[] = {
      {"setting off", [](TwoWordSplitTest *t) { ASSERT_EQ(LX5AWClearSpaceSegmentation(t->h()), LX5_OK); }},
      {"trace",
       [](TwoWordSplitTest *t) {
         for (u8 i = 0; i < t->info()->symbCount; ++i) t->info()->symbs[i].traceId = 1;
       }},
      {"locked prefix",
       [](TwoWordSplitTest *t) {
         t->info()->symbs[0].lockedChar = u't';
         t->info()->symbs[0].lockEnd = 1;
       }},
      {"exact keys",
       [](TwoWordSplitTest *t) {
         t->Clear();
         for (char16_t c : std::u16string(u"thankyou")) t->Key(std::u16string(1, c));
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(LX5AWSetSpaceSegmentation(h()), LX5_OK);
    Ambiguous(u"thankyou");
    c.prepare(this);
    Build();
    EXPECT_EQ(Split(), nullptr) << Ascii(SplitText());
  }
}

TEST_F(TwoWordSplitTest, AnInputThatIsAKnownWordIsNotSplit) {
  Load({u"the", u"you", u"thank", u"thankyou"});
  Ambiguous(u"thankyou");
  Build();
  EXPECT_EQ(Split(), nullptr) << Ascii(SplitText());
}

// A key that also carries a space stands for the space between the typed words.
TEST_F(TwoWordSplitTest, AKeyWithASpaceSplitsTheInputAroundIt) {
  Clear();
  for (char16_t c : std::u16string(u"thank")) Key(std::u16string{c, u'q'});
  Key(u"bq");
  info()->symbs[5].alts[1].lower[0] = u' ';
  info()->symbs[5].alts[1].upper[0] = u' ';
  for (char16_t c : std::u16string(u"you")) Key(std::u16string{c, u'q'});
  Build();
  EXPECT_EQ(SplitText(), u"thank you") << ListText();
}

// Every cut whose parts are both words competes on its score, also after an earlier cut has
// given a pair; the order of the words in the list decides between the cuts here.
TEST_F(TwoWordSplitTest, ALaterCutOfTwoWordsCanWinOverAnEarlierOne) {
  const struct {
    Words words;
    std::u16string split;
  } cases[] = {
      {{u"ton", u"ot", u"to", u"not"}, u"ton ot"},
      {{u"to", u"not", u"ton", u"ot"}, u"to not"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(Ascii(c.split));
    Load(c.words);
    Ambiguous(u"tonot");
    Build();
    EXPECT_EQ(SplitText(), c.split) << ListText();
  }
}
