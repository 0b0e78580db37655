// The context database as a word source against the candidate store: following words of the
// context word, breaks, punctuation, completions, context matches, shortcuts and the switches.
#include "aw/sellst_fixture.h"
#include "userdata/cdb_ring.h"
#include "userdata/lx5_userdata.h"
#include "userdata/ud_internal.h"

namespace {

const u16 kCdbSize = 1600;

class CdbSourceTest : public SelLstFixture {
 protected:
  void SetUp() override {
    SelLstFixture::SetUp();
    cdb_.assign(kCdbSize / 2, 0);
    ASSERT_EQ(LX5AWCDBInit(h(), cdb_.data(), kCdbSize, nullptr), LX5_OK);
  }

  // Each word of the text as a finished word; "|" puts a break into the ring.
  void Remember(const std::u16string &text) {
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find(u' ', at);
      if (end == std::u16string::npos) end = text.size();
      const std::u16string word = text.substr(at, end - at);
      if (word == u"|") {
        ASSERT_EQ(_LX5AWCDBAddBreak(h()), LX5_OK);
      } else if (!word.empty()) {
        SelLstWord record = SelLstFixture::Word(word);
        ASSERT_EQ(_LX5AWCDBAddWord(h(), &record), LX5_OK);
      }
      at = end + 1;
    }
  }

  // An empty ring and no context words.
  void Restart() {
    ASSERT_EQ(LX5AWFillContextBuffer(h(), nullptr, 0), LX5_OK);
    ASSERT_EQ(LX5AWCDBReset(h()), LX5_OK);
  }

  void Context(const std::u16string &text) {
    ASSERT_EQ(LX5AWFillContextBuffer(h(), (const u16 *)text.data(), (u32)text.size()), LX5_OK);
  }

  // Types the keys (none for a next-word list), opens a session over them and asks the source.
  LX5STATUS Ask(const std::u16string &keys = u"", u16 start = 0) {
    _LX5AWSelLstClear(h());
    Type(keys);
    const u16 length = (u16)(keys.size() - start);
    EXPECT_EQ(_LX5AWSearchSessionStart(h(), start, length, 0, 0), LX5_OK);
    LX5STATUS status = _LX5AWCDBAddCandidates(h(), start, length, 0);
    _LX5AWSearchSessionEnd(h());
    _LX5AWSelLstWriteOrder(st());
    return status;
  }

  // The words of the context source, best first (the insertion may add stems of its own).
  std::vector<std::u16string> Offered() {
    std::vector<std::u16string> texts;
    for (u32 p = 0; p < header()->dwCount; ++p) {
      const SelLstWord &entry = header()->pEntries[header()->pOrder[p]];
      if (_LX5AWSourceBase(entry.bSourceCode) == LX5AWSrcCdb) texts.push_back(Text(entry));
    }
    return texts;
  }

  // What a ring of only this text offers with nothing typed after the context text.
  std::vector<std::u16string> NextWords(const std::u16string &ring, const std::u16string &context) {
    Restart();
    Remember(ring);
    Context(context);
    EXPECT_EQ(Ask(), LX5_OK);
    return Offered();
  }

  void AttachAsdb() {
    engine_.images[0x109] = AwEngine::BuildWords(9, {u"the", u"and"});
    ASSERT_EQ(engine_.Bind(), LX5_OK);
    ASSERT_EQ(LX5AWLdbSetLanguage(h(), 0x109, 0), LX5_OK);
    asdb_.assign(10240, 0);
    ASSERT_EQ(LX5AWASDBInit(h(), asdb_.data(), 10240, nullptr), LX5_OK);
  }

  static std::string Narrow(const std::u16string &text) {
    return std::string(text.begin(), text.end());
  }

  typedef std::vector<std::u16string> Words;
  std::vector<u16> cdb_;
  std::vector<u8> asdb_;
};

TEST_F(CdbSourceTest, TheWordThatFollowedTheContextWordIsOffered) {
  Remember(u"aa bb");
  Context(u"aa");
  ASSERT_EQ(Ask(), LX5_OK);
  ASSERT_EQ(Offered(), Words{u"bb"});
  const SelLstWord *bb = Find(u"bb");
  EXPECT_EQ(bb->bSourceCode & 0x3F, LX5AWSrcCdb);
  EXPECT_EQ(bb->bLanguageSlot, 1);
  EXPECT_EQ(bb->bPreferred, 0);
  EXPECT_EQ(bb->info.wSubstitutionLen, 0);
  EXPECT_FLOAT_EQ(bb->fMatchScore, 1.0f);
  EXPECT_FLOAT_EQ(bb->fSourceScore, 256.0f) << "256 less the entries listed before it";

  // The first unit may stand in the other case on either side; the others may not.
  struct Case {
    const char16_t *ring;
    const char16_t *context;
    Words offered;
  } cases[] = {
      {u"aa bb", u"Aa", {u"bb"}},
      {u"Aa bb", u"aa", {u"bb"}},
      {u"aa bb", u"aA", {}},
      {u"aa bb", u"aaa", {}},
      {u"aa bb | dd", u"bb", {}},   // a break between them
      {u"aa  bb", u"aa", {u"bb"}},  // the words learned one by one: one blank
  };
  for (const Case &c : cases) EXPECT_EQ(NextWords(c.ring, c.context), c.offered) << Narrow(c.ring);
}

TEST_F(CdbSourceTest, EveryOccurrenceIsOfferedTheNewestFirst) {
  Remember(u"aa dd xx aa bb");
  Context(u"aa");
  ASSERT_EQ(Ask(), LX5_OK);
  ASSERT_EQ(Offered(), (Words{u"bb", u"dd"}));
  EXPECT_FLOAT_EQ(Find(u"bb")->fSourceScore, 256.0f);
  EXPECT_FLOAT_EQ(Find(u"dd")->fSourceScore, 255.0f);

  // A ring whose words run across its end and on from index 0.
  Restart();
  const u32 ring = (kCdbSize - CdbOffRing) / 2;
  cdb_[CdbOffWriteIndex / 2] = (u16)(ring - 4);
  Remember(u"aa bbbb");
  ASSERT_LT(cdb_[CdbOffWriteIndex / 2], 8) << "the word wrapped";
  Context(u"aa");
  ASSERT_EQ(Ask(), LX5_OK);
  EXPECT_EQ(Offered(), Words{u"bbbb"});
}

TEST_F(CdbSourceTest, TheNewestWordIsOfferedOnlyOnceABlankEndsIt) {
  Remember(u"aa");
  const u16 open[] = {u'b', u'b'};
  ASSERT_EQ(_LX5AWCDBAppend(h(), open, 2), LX5_OK);
  st()->contextWords[0].wLength = 2;
  st()->contextWords[0].wUnits[0] = u'a';
  st()->contextWords[0].wUnits[1] = u'a';
  ASSERT_EQ(Ask(), LX5_OK);
  EXPECT_EQ(Offered(), Words{});
  ASSERT_EQ(_LX5AWCDBEnsureBlanks(h(), 1), LX5_OK);
  ASSERT_EQ(Ask(), LX5_OK);
  EXPECT_EQ(Offered(), Words{u"bb"});
}

TEST_F(CdbSourceTest, PunctuationAroundTheFollowingWordDecidesWhatIsOffered) {
  struct Case {
    const char16_t *ring;
    Words offered;
  } cases[] = {
      {u"aa bb,", {u"bb"}},      // the letters outnumber the comma: it is cut off
      {u"aa bbb?!", {u"bbb"}},   // the whole trailing run
      {u"aa ,bb", {}},           // leading punctuation with empty input
      {u"aa b,", {u"b,"}},       // as much punctuation as letters: kept whole
      {u"aa ,", {}},             // a lone punctuation unit
      {u"aa 2,5", {u"2,5"}},     // digits count with the punctuation
      {u"aa bb7,", {u"bb7,"}},
  };
  for (const Case &c : cases) EXPECT_EQ(NextWords(c.ring, u"aa"), c.offered) << Narrow(c.ring);
}

TEST_F(CdbSourceTest, AContextWordEndingASentenceOffersNothing) {
  Remember(u"aa. bb :) dd");
  Context(u"aa.");
  ASSERT_EQ(Ask(), LX5_OK);
  EXPECT_EQ(Offered(), Words{});
  Context(u":)");
  ASSERT_EQ(Ask(), LX5_OK);
  EXPECT_EQ(Offered(), Words{u"dd"}) << "an emoticon is no sentence end";
}

TEST_F(CdbSourceTest, TypedKeysKeepTheFollowingWordsThatFitThem) {
  Remember(u"aa bb aa bbb aa cc");
  Context(u"aa");
  ASSERT_EQ(Ask(u"b"), LX5_OK);
  EXPECT_EQ(Offered(), (Words{u"bbb", u"bb"}));
  ASSERT_EQ(Ask(u"bb"), LX5_OK);
  EXPECT_EQ(Offered(), (Words{u"bb", u"bbb"})) << "the word of the input's length first";

  // Without database completion only words as long as the input are left.
  ASSERT_EQ(LX5AWClearDBCompletion(h()), LX5_OK);
  ASSERT_EQ(Ask(u"bb"), LX5_OK);
  EXPECT_EQ(Offered(), Words{u"bb"});
}

TEST_F(CdbSourceTest, AMatchOfTheWordBeforeMarksTheCandidatePreferred) {
  Remember(u"cc aa bb | dd aa ee");
  Context(u"cc aa");
  ASSERT_EQ(Ask(), LX5_OK);
  ASSERT_NE(Find(u"bb"), nullptr);
  ASSERT_NE(Find(u"ee"), nullptr);
  EXPECT_EQ(Find(u"bb")->bPreferred, 1);
  EXPECT_EQ(Find(u"ee")->bPreferred, 0);

  // A break between the two context words is no match.
  Restart();
  Remember(u"cc | aa bb");
  Context(u"cc aa");
  ASSERT_EQ(Ask(), LX5_OK);
  ASSERT_NE(Find(u"bb"), nullptr);
  EXPECT_EQ(Find(u"bb")->bPreferred, 0);

  // List modes 3 and 4 lift the words far up, a context match 2^20 further.
  Restart();
  Remember(u"dd aa ee cc aa bb");
  Context(u"cc aa");
  SetListMode(3);
  ASSERT_EQ(Ask(), LX5_OK);
  ASSERT_EQ(Offered(), (Words{u"bb", u"ee"}));
  EXPECT_FLOAT_EQ(Find(u"bb")->fSourceScore, 25600.0f + 1073741824.0f + 1048576.0f);
  EXPECT_FLOAT_EQ(Find(u"ee")->fSourceScore, 25500.0f + 1073741824.0f);
}

TEST_F(CdbSourceTest, TheSourceIsSilentWhenItIsSwitchedOffOrCannotApply) {
  Remember(u"aa bb");
  Context(u"aa");
  struct Case {
    const char *name;
    void (*apply)(LX5AWHandle *);
    const char16_t *keys;
  } cases[] = {
      {"database off", [](LX5AWHandle *h) { ASSERT_EQ(LX5AWDisableDBs(h, 0x04), LX5_OK); }, u""},
      {"context prediction off",
       [](LX5AWHandle *h) { h->pState->bContextBasedPrediction = 0; }, u""},
      {"next words off, empty input",
       [](LX5AWHandle *h) { h->pState->bNextWordPrediction = 0; }, u""},
      {"no context word", [](LX5AWHandle *h) { h->pState->contextWords[0].wLength = 0; }, u""},
      {"no buffer", [](LX5AWHandle *h) { ASSERT_EQ(LX5AWCDBInit(h, nullptr, 0, nullptr), LX5_OK); },
       u""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Ask(c.keys), LX5_OK);
    ASSERT_EQ(Offered(), Words{u"bb"});
    c.apply(h());
    ASSERT_EQ(Ask(c.keys), LX5_OK);
    EXPECT_EQ(Offered(), Words{});
    ASSERT_EQ(LX5AWCDBInit(h(), cdb_.data(), kCdbSize, nullptr), LX5_OK);
    st()->bContextBasedPrediction = 1;
    st()->bNextWordPrediction = 1;
    Context(u"aa");
  }
  // Next-word prediction switched off still leaves the completions of typed keys.
  st()->bNextWordPrediction = 0;
  ASSERT_EQ(Ask(u"b"), LX5_OK);
  EXPECT_EQ(Offered(), Words{u"bb"});
  // A segment after the first symbol is not the word after the context word.
  st()->bNextWordPrediction = 1;
  ASSERT_EQ(Ask(u"xb", 1), LX5_OK);
  EXPECT_EQ(Offered(), Words{});
}

TEST_F(CdbSourceTest, AnUpperCaseFirstWordIsAlsoOfferedInLowerCase) {
  AttachAsdb();  // only a word known to be no shortcut is offered twice
  Remember(u"aa Bb");
  Context(u"aa");
  ASSERT_EQ(Ask(), LX5_OK);
  EXPECT_EQ(Offered(), (Words{u"bb", u"Bb"}));
  // Not under shift, and not without the setting.
  info()->flags |= LX5SymbFlagShift;
  ASSERT_EQ(Ask(), LX5_OK);
  EXPECT_EQ(Offered(), Words{u"Bb"});
  info()->flags &= ~(u32)LX5SymbFlagShift;
  ASSERT_EQ(LX5ClearDownshiftDefault(h()), LX5_OK);
  ASSERT_EQ(Ask(), LX5_OK);
  EXPECT_EQ(Offered(), Words{u"Bb"});
}

TEST_F(CdbSourceTest, AShortcutWhoseExpansionFollowsTooIsNotOfferedAgain) {
  AttachAsdb();
  for (const auto &entry : {std::pair<std::u16string, std::u16string>{u"omw", u"on my way"},
                            {u"ty", u"thank you"}}) {
    ASSERT_EQ(LX5AWASDBAddEntry(h(), (const u16 *)entry.first.data(),
                                (const u16 *)entry.second.data(), (u16)entry.first.size(),
                                (u16)entry.second.size()),
              LX5_OK);
  }

  // The user typed "omw" after "aa", and the expansion was learned after it.
  Remember(u"aa");
  SelLstWord typed = SelLstFixture::Word(u"omw");
  ASSERT_EQ(_LX5AWCDBNoteSubstitution(h(), &typed), LX5_OK);
  Remember(u"on my way");
  Context(u"aa");
  ASSERT_EQ(Ask(), LX5_OK);
  EXPECT_EQ(Offered(), Words{u"on"});

  // A shortcut whose expansion does not go on from the word offered before it is offered
  // as a plain word.
  Restart();
  Remember(u"aa ty aa bb");
  Context(u"aa");
  ASSERT_EQ(Ask(), LX5_OK);
  ASSERT_EQ(Offered(), (Words{u"bb", u"ty"}));
  EXPECT_EQ(Find(u"ty")->info.wSubstitutionLen, 0);

  // The source answers the status of its last insertion (20: merged into the same word),
  // which a shortcut left out after it does not change.
  Restart();
  Remember(u"aa omw | aa on | aa on my way");
  Context(u"aa");
  EXPECT_EQ(Ask(), LX5_ERR_ALREADY_PRESENT);
  EXPECT_EQ(Offered(), Words{u"on"});
}

TEST_F(CdbSourceTest, ASecondaryLanguageMakesTheCandidatesBelongToBoth) {
  st()->dwSecondaryLdb = 0x10C;
  Remember(u"aa bb");
  Context(u"aa");
  ASSERT_EQ(Ask(), LX5_OK);
  ASSERT_NE(Find(u"bb"), nullptr);
  EXPECT_EQ(Find(u"bb")->bLanguageSlot, 3);
}

TEST_F(CdbSourceTest, ARingTheEngineDidNotWriteIsReadWithinItsBounds) {
  const u32 ring = (kCdbSize - CdbOffRing) / 2;
  Context(u"aa");
  struct Case {
    const char *name;
    std::u16string text;  // from ring index 0, blanks after it
    u16 writeIndex;
    Words offered;
  } cases[] = {
      {"no blank at all", std::u16string(ring, u'a'), 0, {}},
      {"a following run longer than a word", u"aa " + std::u16string(70, u'b') + u" ", 74, {}},
      {"the context word at the oldest unit", u"aa bb", 0, {u"bb"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    for (u32 i = 0; i < ring; ++i) {
      cdb_[CdbOffRing / 2 + i] = i < c.text.size() ? c.text[i] : u' ';
    }
    cdb_[CdbOffWriteIndex / 2] = c.writeIndex;
    ASSERT_EQ(Ask(), LX5_OK);
    EXPECT_EQ(Offered(), c.offered);
  }
}

}  // namespace
