// The model context built from the engine's context words: database words, punctuation
// split off, "<NUM>" and "<UNK>" tokens, the sentence start, the slot limit of the model's
// orders and a list entry's leading word.
#include "lm_fixture.h"

namespace {

typedef std::vector<std::u16string> Texts;

}  // namespace

TEST_F(LmTest, ContextWordsBecomeSlotsAndTokens) {
  Load("hello , world . it is 7 .");
  // A model of 7 orders lets five context words in; the tables are not read here.
  st()->ldb.lm.bOrderCount = 7;
  const u32 dot = Id(u".");
  struct Case {
    const char *name;
    Texts words;  // newest first
    Texts slots;
    std::vector<u32> ids;  // kLMIdEmpty: not checked
  } cases[] = {
      {"punctuation split off", {u"hello,", u"world"},
       {u",", u"hello", u"world", u".", u".", u"."},
       {Id(u","), Id(u"hello"), Id(u"world"), dot, dot, dot}},
      {"the sentence starts after the period", {u"it.", u"world"},
       {u".", u".", u".", u".", u".", u"."}, {dot, dot, dot, dot, dot, dot}},
      {"an unknown word ends the context", {u"zebra", u"world"},
       {u"<UNK>", u".", u".", u".", u".", u"."}, {kLMIdUnknown, dot, dot, dot, dot, dot}},
      {"a number is a token", {u"2023", u"world"},
       {u"<NUM>", u"world", u".", u".", u".", u"."}, {kLMIdNumber, Id(u"world"), dot, dot, dot, dot}},
      {"punctuation the database lacks", {u"!", u"world"},
       {u"<UNK>", u".", u".", u".", u".", u"."}, {kLMIdUnknown, dot, dot, dot, dot, dot}},
      {"the database spelling", {u"Hello", u"World"},
       {u"hello", u"world", u".", u".", u".", u"."}, {Id(u"hello"), Id(u"world"), dot, dot, dot, dot}},
      {"an empty context", {}, {u".", u".", u".", u".", u".", u"."}, {dot, dot, dot, dot, dot, dot}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Context(c.words);
    EXPECT_EQ(Slots(), c.slots);
    for (u32 i = 0; i < 6; ++i) EXPECT_EQ(st()->lmContext.dwIds[i], c.ids[i]) << i;
  }
  // The usable context ends with the sentence start.
  Context({u"hello,", u"world"});
  EXPECT_EQ(_LX5AWLdbLMUsableContextLength(h()), 5u);
}

// With three orders (and with a class model alone) two context words are taken.
TEST_F(LmTest, ThreeOrdersTakeTwoContextWords) {
  for (bool classOnly : {false, true}) {
    SCOPED_TRACE(classOnly ? "class model" : "n-gram model");
    Load(LmFixtureText(), classOnly);
    Context({u"york", u"new", u"in"});
    EXPECT_EQ(Slots(), (Texts{u"york", u"new", u".", u".", u".", u"."}));
    EXPECT_EQ(st()->lmContext.wNewestClass, _LX5AWLdbLMWordClass(h(), Id(u"york")));
    u32 keys[6] = {};
    _LX5AWLdbLMContextKeys(h(), 6, keys);
    for (u32 i = 0; i < 6; ++i) EXPECT_EQ(st()->lmContext.dwKeys[i], keys[i]);
  }
}

TEST_F(LmTest, AnEntrysLeadingWordGoesInFront) {
  Load();
  for (u32 i = 0; i < LX5AWContextWordCount; ++i) st()->contextWords[i] = Slot(u"");
  st()->contextWords[0] = Slot(u"city");
  SelLstWord entry = WordRecord(u"newyork");
  entry.wStemLen = 3;
  ASSERT_EQ(_LX5AWLdbSetLMContext(h(), kEnglish, &entry), LX5_OK);
  EXPECT_EQ(Slots(), (Texts{u"new", u"city", u".", u".", u".", u"."}));
  EXPECT_EQ(st()->lmContext.dwIds[0], Id(u"new"));
  EXPECT_EQ(st()->lmContext.dwIds[1], Id(u"city"));
}

// Without context prediction for the build the model context stays as it was.
TEST_F(LmTest, TheContextStaysWhenPredictionIsNotAvailable) {
  Load();
  Context({u"new"});
  st()->bContextPrediction = 0;
  Context({u"city"});
  EXPECT_EQ(Slots()[0], u"new");
  EXPECT_EQ(st()->lmContext.wNewestClass, 0);
  EXPECT_NE(_LX5AWLdbSetLMContext(h(), 0x10C, nullptr), LX5_OK);  // no such database
}
