// Word learning: the classes each learn type gives and how uses change them, frequencies and
// unlearning, negative entries, initial capitals, explicit learning and the direct store.
#include <algorithm>

#include "dlm_fixture.h"

namespace {

constexpr u32 kEnglish = 0x109;
constexpr u32 kGerman = 0x107;

struct LearnTest : ::testing::Test {
  DlmEngine dlm;

  void SetUp() override { dlm.SetLanguages(kEnglish); }

  i8 ClassOf(const std::u16string &word, u16 language = kEnglish) {
    return dlm.ClassOf(word, language);
  }
  u16 FrequencyOf(const std::u16string &word, u16 language = kEnglish) {
    return dlm.FrequencyOf(word, language);
  }
};

// A host that answers every explicit-learning request the same way and keeps the last one.
struct Host {
  u8 answer = 0;
  LX5STATUS status = LX5_OK;
  u32 requests = 0;
  LX5AWDLMRequest last = {};
  DlmEngine *dlm = nullptr;
  std::vector<std::u16string> remove;  // words deleted when the table of categories is full

  static LX5STATUS Answer(void *data, LX5AWDLMRequest *request) {
    Host *host = static_cast<Host *>(data);
    ++host->requests;
    host->last = *request;
    request->bAnswer = host->answer;
    for (const std::u16string &w : host->remove) {
      int p = host->dlm->Find(w, kEnglish, 300);
      if (p >= 0) _LX5AWDLMRemoveWord(host->dlm->h(), host->dlm->SlotAt((u32)p));
    }
    return host->status;
  }

  void Register(DlmEngine &engine) {
    dlm = &engine;
    engine.st()->dlm.pRequestCallback = &Host::Answer;
    engine.st()->dlm.pRequestData = this;
  }
};

}  // namespace

TEST_F(LearnTest, EachLearnTypeGivesItsClassAndUsesRaiseIt) {
  struct Case {
    const char *name;
    u8 reorderInput, reorderOther;
    std::vector<u8> uses;     // learn types, one use each
    std::vector<i8> classes;  // the class after each use
  } cases[] = {
      {"accepted", 1, 1, {6, 6}, {0, 0}},
      {"accepted while delayed", 1, 1, {5, 5}, {-1, 0}},
      {"delayed by three", 3, 1, {5, 5, 5, 5}, {-3, -2, -1, 0}},
      {"delayed off", 0, 1, {5}, {0}},
      {"scanned", 1, 1, {3, 3, 3, 3, 3, 3}, {-14, -14, -14, -14, -1, -1}},
      {"scanned, then accepted", 1, 2, {3, 5, 5}, {-14, -2, -1}},
      {"scanned, then confirmed", 1, 1, {3, 6}, {-14, 0}},
      {"scanned without delay", 1, 0, {3}, {0}},
      {"relaxed scan", 1, 2, {4, 4}, {-2, -2}},
      {"changed", 1, 1, {7}, {0}},
  };
  for (const Case &c : cases) {
    DlmEngine fresh;
    fresh.SetLanguages(kEnglish);
    fresh.st()->bDelayedReorderInput = c.reorderInput;
    fresh.st()->bDelayedReorderOther = c.reorderOther;
    for (size_t i = 0; i < c.uses.size(); ++i) {
      ASSERT_EQ(fresh.LearnText(u"kvfour", c.uses[i]), LX5_OK);
      int p = fresh.Find(u"kvfour");
      ASSERT_GE(p, 0) << c.name;
      EXPECT_EQ(fresh.ClassAt((u32)p), c.classes[i]) << c.name << ", use " << i + 1;
      EXPECT_EQ(fresh.FrequencyAt((u32)p), i + 1) << c.name;
    }
  }
}

TEST_F(LearnTest, RecordingWithoutCountingAndUnlearning) {
  EXPECT_EQ(dlm.LearnText(u"alpha", 6, 0), LX5_OK);  // recorded with frequency 1
  EXPECT_EQ(FrequencyOf(u"alpha"), 1);
  EXPECT_EQ(dlm.LearnText(u"alpha", 6, 0), LX5_OK);  // and not counted again
  EXPECT_EQ(FrequencyOf(u"alpha"), 1);
  EXPECT_EQ(dlm.LearnText(u"alpha", 6, 1), LX5_OK);
  EXPECT_EQ(FrequencyOf(u"alpha"), 2);
  EXPECT_EQ(dlm.LearnText(u"alpha", 6, -1), LX5_OK);
  EXPECT_EQ(FrequencyOf(u"alpha"), 1);
  // Unlearning a word of frequency 1 removes it and its n-grams.
  EXPECT_EQ(dlm.LearnText(u"alpha beta", 6, 1), LX5_OK);
  EXPECT_EQ(Get16(dlm.image, img::ContextCount(0)), 1);
  EXPECT_EQ(dlm.LearnText(u"beta", 6, -1), LX5_OK);
  EXPECT_EQ(dlm.Find(u"beta"), -1);
  EXPECT_EQ(Get16(dlm.image, img::ContextCount(0)), 0);
  // Unlearning never adds, and updates never add either.
  EXPECT_EQ(dlm.LearnText(u"gamma", 6, -1), LX5_OK);
  EXPECT_EQ(_LX5AWDLMLearnText(dlm.h(), (const u16 *)u"gamma", 5, 1, 6, 1, 0), LX5_OK);
  EXPECT_EQ(dlm.Find(u"gamma"), -1);
  EXPECT_EQ(dlm.StoreFault(), 0u);
}

TEST_F(LearnTest, TextLearningChecksItsArgumentsAndSplitsAtBlanks) {
  std::u16string long65(65, u'a');
  EXPECT_EQ(dlm.LearnText(long65, 6), LX5_ERR_PARAM);
  EXPECT_EQ(dlm.LearnText(u"", 6), LX5_ERR_PARAM);
  EXPECT_EQ(dlm.LearnText(u"ok", 6, 2), LX5_ERR_PARAM);
  EXPECT_EQ(_LX5AWDLMLearnText(dlm.h(), nullptr, 2, 1, 6, 0, 0), LX5_ERR_NULL);
  EXPECT_EQ(dlm.WordCount(), 0);
  EXPECT_EQ(dlm.LearnText(u"   ", 6), LX5_OK);
  EXPECT_EQ(dlm.WordCount(), 0);

  // Blanks before, between and after, and a 0 unit, split words; each word is the
  // context of the next.
  std::u16string text = u"  one two";
  text += u'\0';
  text += u"three ";
  EXPECT_EQ(dlm.LearnText(text, 6), LX5_OK);
  EXPECT_EQ(dlm.Texts(), (std::vector<std::u16string>{u"three", u"two", u"one"}));
  EXPECT_EQ(Get16(dlm.image, img::ContextCount(0)), 2);  // "one" -> two, "two" -> three
  EXPECT_EQ(Get16(dlm.image, img::ContextCount(1)), 1);  // "two one" -> three

  DlmEngine detached;
  ASSERT_EQ(LX5AWDLMInit(detached.h(), nullptr, 0), LX5_OK);
  EXPECT_EQ(detached.LearnText(u"one", 6), LX5_OK);
}

TEST_F(LearnTest, PunctuationIsLearnedAsWordsAndEndsTheContext) {
  EXPECT_EQ(dlm.LearnText(u"yes, really!", 6, 1, 1), LX5_OK);
  EXPECT_GE(dlm.Find(u"yes"), 0);
  EXPECT_GE(dlm.Find(u","), 0);
  EXPECT_GE(dlm.Find(u"really"), 0);
  EXPECT_GE(dlm.Find(u"!"), 0);
  // "yes" after the text start, "," after "yes", "really" after the comma that ends the
  // context (the stop token), "!" after "really".
  DlmEngine probe;
  probe.SetLanguages(kEnglish);
  auto key = [&](const std::vector<std::u16string> &words) {
    probe.SetContext(words);
    _LX5AWDLMTokenizeContext(probe.h(), kEnglish, 1, nullptr, 0);
    return _LX5AWDLMContextKey(probe.h(), 1);
  };
  std::vector<u32> keys;
  for (u32 i = 0; i < Get16(dlm.image, img::ContextCount(0)); ++i) {
    keys.push_back(Get32(dlm.image, img::Context(0, i)));
  }
  std::sort(keys.begin(), keys.end());
  std::vector<u32> expected = {key({}), key({u"yes"}), key({u","}), key({u"really"})};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(keys, expected);

  // Without the flag the punctuation is peeled off and dropped.
  DlmEngine plain;
  plain.SetLanguages(kEnglish);
  EXPECT_EQ(plain.LearnText(u"yes, really!", 6), LX5_OK);
  EXPECT_EQ(plain.Texts(), (std::vector<std::u16string>{u"really", u"yes"}));
}

TEST_F(LearnTest, AWordTheUserDeletedComesBackOnlyFromUse) {
  ASSERT_EQ(dlm.LearnText(u"kvfour", 6), LX5_OK);
  ASSERT_EQ(LX5AWDLMDeleteWord(dlm.h(), (const u16 *)u"KVfour", 6), LX5_OK);
  EXPECT_EQ(dlm.Find(u"kvfour"), -1);
  EXPECT_EQ(ClassOf(u"KVfour", 0xFFFF), -15);
  EXPECT_EQ(FrequencyOf(u"KVfour", 0xFFFF), 1);  // it had been learned from use
  EXPECT_EQ(dlm.image[img::kNegativeFlag], 1);

  // Scanned text does not bring it back, nor does a use that is not counted; a counted use
  // of the word typed in any case clears the entry.
  EXPECT_EQ(dlm.LearnText(u"KVfour", 3), LX5_OK);
  EXPECT_EQ(dlm.Find(u"KVfour"), -1);
  EXPECT_EQ(dlm.LearnText(u"kvfour", 6, 0), LX5_OK);  // recorded, not counted: entry stays
  EXPECT_GE(dlm.Find(u"KVfour", 0xFFFF), 0);
  EXPECT_EQ(dlm.LearnText(u"kvFour", 5), LX5_OK);
  EXPECT_EQ(dlm.Find(u"KVfour", 0xFFFF), -1);
  EXPECT_EQ(ClassOf(u"kvFour"), -1);
  EXPECT_EQ(dlm.StoreFault(), 0u);
}

TEST_F(LearnTest, InitialCapitalsAtTheStartOfASentence) {
  // With the punctuation flag and an empty text before, the first word starts a sentence.
  EXPECT_EQ(dlm.LearnText(u"Paris Rome", 6, 1, 1), LX5_OK);
  EXPECT_EQ(ClassOf(u"Paris"), -13);
  EXPECT_EQ(ClassOf(u"Rome"), 0);  // not the first word
  // Used again within a sentence, it becomes a tentative word as if scanned.
  EXPECT_EQ(dlm.LearnText(u"x Paris", 6, 1, 1), LX5_OK);
  EXPECT_EQ(ClassOf(u"Paris"), -14);
  // Without the flag nothing is held back.
  EXPECT_EQ(dlm.LearnText(u"Berlin", 6, 1, 0), LX5_OK);
  EXPECT_EQ(ClassOf(u"Berlin"), 0);
  // A raw context that ends a sentence counts as its start.
  dlm.st()->wRawContextLen = 4;
  for (u32 i = 0; i < 4; ++i) dlm.st()->wRawContext[i] = u"end "[i];
  EXPECT_EQ(dlm.LearnText(u"Oslo", 6, 1, 1), LX5_OK);
  EXPECT_EQ(ClassOf(u"Oslo"), 0);
  dlm.st()->wRawContext[2] = u'.';
  EXPECT_EQ(dlm.LearnText(u"Bern", 6, 1, 1), LX5_OK);
  EXPECT_EQ(ClassOf(u"Bern"), -13);
}

TEST_F(LearnTest, LanguagesOfTheWord) {
  dlm.SetLanguages(kEnglish, kGerman);
  EXPECT_EQ(dlm.LearnText(u"haus", 6), LX5_OK);
  EXPECT_EQ(ClassOf(u"haus", kEnglish), 0);
  // The secondary language while the input marks it active.
  dlm.symb->secondaryLangCurrent = 1;
  EXPECT_EQ(dlm.LearnText(u"auto", 6), LX5_OK);
  EXPECT_EQ(ClassOf(u"auto", kGerman), 0);
  // A word known in the other language is learned in it again.
  EXPECT_EQ(dlm.LearnText(u"haus", 6), LX5_OK);
  EXPECT_EQ(FrequencyOf(u"haus", kEnglish), 2);
  EXPECT_EQ(dlm.Find(u"haus", kGerman), -1);
  // A language the learned model does not learn, and no language at all.
  dlm.symb->secondaryLangCurrent = 0;
  dlm.SetLanguages(0x111);  // low byte 17
  EXPECT_EQ(dlm.LearnText(u"nihao", 6), LX5_OK);
  dlm.SetLanguages(0);
  EXPECT_EQ(dlm.LearnText(u"nothing", 6), LX5_OK);
  EXPECT_EQ(dlm.WordCount(), 2);
}

TEST_F(LearnTest, ExplicitLearningAsksTheHost) {
  dlm.st()->bExplicitLearningInput = 1;
  // No host to ask: new words are not learned, user-added words are.
  EXPECT_EQ(dlm.LearnText(u"pending", 6), LX5_OK);
  EXPECT_EQ(dlm.Find(u"pending"), -1);
  EXPECT_EQ(LX5AWDLMAddWord(dlm.h(), (const u16 *)u"mine", 4), LX5_OK);
  EXPECT_EQ(ClassOf(u"mine", 0xFFFF), 15);
  // Scanned words are asked only under the other setting.
  EXPECT_EQ(dlm.LearnText(u"scanned", 3), LX5_OK);
  EXPECT_EQ(ClassOf(u"scanned"), -14);

  Host host;
  host.Register(dlm);
  host.answer = 1;
  EXPECT_EQ(dlm.LearnText(u"welcome", 5), LX5_OK);
  EXPECT_EQ(host.requests, 1u);
  EXPECT_EQ(host.last.dwType, 1u);
  EXPECT_EQ(host.last.wLanguage, kEnglish);
  EXPECT_EQ(host.last.wLength, 7);
  EXPECT_EQ(host.last.wUnits[0], u'w');
  EXPECT_EQ(ClassOf(u"welcome"), 0);  // confirmed, not tentative

  host.answer = 0;
  EXPECT_EQ(dlm.LearnText(u"held", 6), LX5_OK);
  EXPECT_EQ(dlm.Find(u"held"), -1);
  u32 key = host.last.dwKey;
  EXPECT_EQ(key, 2u);
  // Held back once, it is not asked again until the host learns it.
  EXPECT_EQ(dlm.LearnText(u"held", 6), LX5_OK);
  EXPECT_EQ(host.requests, 2u);
  EXPECT_EQ(LX5AWDLMExplicitLearningAddRecentWord(dlm.h(), key), LX5_OK);
  EXPECT_EQ(ClassOf(u"held"), 0);
  EXPECT_EQ(FrequencyOf(u"held"), 1);
  EXPECT_EQ(LX5AWDLMExplicitLearningAddRecentWord(dlm.h(), key), LX5_ERR_PARAM);
  EXPECT_EQ(LX5AWDLMExplicitLearningAddRecentWord(dlm.h(), 99), LX5_ERR_PARAM);

  // A failing host learns nothing; the newest request can be learned later.
  host.status = LX5_ERR_FAIL;
  host.answer = 1;
  EXPECT_EQ(dlm.LearnText(u"later", 6), LX5_OK);
  EXPECT_EQ(dlm.Find(u"later"), -1);
  EXPECT_EQ(LX5AWDLMExplicitLearningAddLastWord(dlm.h()), LX5_OK);
  EXPECT_EQ(ClassOf(u"later"), 0);
  EXPECT_EQ(LX5AWDLMExplicitLearningAddLastWord(dlm.h()), LX5_ERR_PARAM);

  // A tentative word is asked before it is raised.
  host.status = LX5_OK;
  host.answer = 0;
  u32 before = host.requests;
  EXPECT_EQ(dlm.LearnText(u"scanned", 6), LX5_OK);
  EXPECT_EQ(host.requests, before + 1);
  EXPECT_EQ(ClassOf(u"scanned"), -14);
}

TEST_F(LearnTest, TheDirectStore) {
  u16 slot = _LX5AWDLMStoreWord(dlm.h(), (const u16 *)u"word", 4, 0, kEnglish, 3, 1, -2);
  ASSERT_NE(slot, 0xFFFF);
  EXPECT_EQ(dlm.ClassAt(dlm.Position(slot)), -2);
  // The same word again: the larger class, frequencies add up for category 0...
  EXPECT_EQ(_LX5AWDLMStoreWord(dlm.h(), (const u16 *)u"word", 4, 0, kEnglish, 2, 1, -5), slot);
  EXPECT_EQ(dlm.ClassAt(dlm.Position(slot)), -2);
  EXPECT_EQ(dlm.FrequencyAt(dlm.Position(slot)), 5);
  // ... and the larger one wins without the add flag.
  EXPECT_EQ(_LX5AWDLMStoreWord(dlm.h(), (const u16 *)u"word", 4, 0, kEnglish, 4, 0, 0), slot);
  EXPECT_EQ(dlm.FrequencyAt(dlm.Position(slot)), 5);
  EXPECT_EQ(dlm.ClassAt(dlm.Position(slot)), 0);
  // Another case is another word; a negative entry replaces every case of it.
  u16 other = _LX5AWDLMStoreWord(dlm.h(), (const u16 *)u"Word", 4, 0, kEnglish, 1, 1, 0);
  EXPECT_NE(other, slot);
  EXPECT_EQ(dlm.WordCount(), 2);
  u16 negative = _LX5AWDLMStoreWord(dlm.h(), (const u16 *)u"WORD", 4, 0, kEnglish, 1, 1, -15);
  ASSERT_NE(negative, 0xFFFF);
  EXPECT_EQ(dlm.WordCount(), 1);
  EXPECT_EQ(dlm.image[img::kNegativeFlag], 1);
  // Invalid units are refused.
  EXPECT_EQ(_LX5AWDLMStoreWord(dlm.h(), (const u16 *)u"a b", 3, 0, kEnglish, 1, 1, 0), 0xFFFF);
  EXPECT_EQ(dlm.StoreFault(), 0u);
}

TEST_F(LearnTest, CategoryWordsKeepToHalfTheTable) {
  // 3,500 category words, written by hand.
  dlm.FillWords(3500, [](u32) -> i8 { return 3; });
  for (u32 p = 0; p < 3500; ++p) Put16(dlm.image, img::Word(p) + img::kCategory, 300);
  auto store = [&](const std::u16string &w) {
    return _LX5AWDLMStoreWord(dlm.h(), (const u16 *)w.data(), (u16)w.size(), 300, kEnglish, 1, 0,
                              3);
  };
  EXPECT_EQ(store(u"extra"), 0xFFFF);  // no host to ask
  Host host;
  host.Register(dlm);
  EXPECT_EQ(store(u"extra"), 0xFFFF);  // the host removed nothing
  EXPECT_EQ(host.requests, 1u);
  EXPECT_EQ(host.last.dwType, 0u);
  EXPECT_EQ(host.last.wCategory, 300);
  EXPECT_EQ(host.last.wLanguage, kEnglish);
  host.remove = {u"waaa"};
  EXPECT_NE(store(u"extra"), 0xFFFF);
  EXPECT_EQ(host.requests, 2u);
  // Ordinary words are not limited.
  EXPECT_NE(_LX5AWDLMStoreWord(dlm.h(), (const u16 *)u"plain", 5, 0, kEnglish, 1, 0, 0), 0xFFFF);
  EXPECT_EQ(dlm.StoreFault(), 0u);
}

// The share belongs to the ids from 256 on: words of 256 fill it and a word of 256 is held to
// it, while 255 is still an ordinary category.
TEST_F(LearnTest, TheCategoryWordShareStartsAtId256) {
  dlm.FillWords(3500, [](u32) -> i8 { return 3; });
  for (u32 p = 0; p < 3500; ++p) Put16(dlm.image, img::Word(p) + img::kCategory, 256);
  auto store = [&](const std::u16string &w, u16 category) {
    return _LX5AWDLMStoreWord(dlm.h(), (const u16 *)w.data(), (u16)w.size(), category, kEnglish,
                              1, 0, 3);
  };
  EXPECT_EQ(store(u"extra", 256), 0xFFFF);
  EXPECT_NE(store(u"extra", 255), 0xFFFF);
  EXPECT_EQ(dlm.WordCount(), 3501);
  EXPECT_EQ(dlm.StoreFault(), 0u);
}
