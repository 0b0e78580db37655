// Learning from what the user selects, with the built-in English database and a learned-data
// image attached as the hosts attach it: typed words come back as completions, and a word
// chosen after another comes back as the next word after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "typing_host.h"
#include "userdata/lx5_userdata.h"

namespace {

struct LearningHost : LearnedTypingHost {
  // Types the word key by key (characters without a key as explicit symbols) after a fresh
  // start of the input, and returns the words shown after the last one.
  std::vector<std::u16string> Type(const std::u16string &word) {
    EXPECT_EQ(LX5ClearAllSymbs(symb.get()), LX5_OK);
    std::vector<std::u16string> shown;
    for (char16_t c : word) {
      if (c >= u'a' && c <= u'z') {
        shown = Press(c);
      } else {
        EXPECT_EQ(LX5AddExplicitSymb(symb.get(), c, 0, 0, 255), LX5_OK);
        shown = BuildShownWords(&handle);
      }
    }
    return shown;
  }

  // Chooses list word `index` (0 is the input as typed), writes it with a blank after it and
  // starts the next word, as a host does.
  void Choose(u8 index, const std::u16string &word) {
    ASSERT_EQ(LX5AWSelLstSelWord(&handle, index, 1), LX5_OK);
    text += word + u" ";
    ASSERT_EQ(LX5ClearAllSymbs(symb.get()), LX5_OK);
    ASSERT_EQ(LX5AWFillContextBuffer(&handle, (const u16 *)text.data(), (u32)text.size()),
              LX5_OK);
  }

  // Types the word and chooses it where the list shows it, else as typed.
  void TypeAndChoose(const std::u16string &word) {
    std::vector<std::u16string> shown = Type(word);
    auto at = std::find(shown.begin(), shown.end(), word);
    // A shown word i is list word i + 1.
    Choose(at == shown.end() ? 0 : (u8)(at - shown.begin() + 1), word);
  }

  // Starts a new text: nothing written, no context.
  void NewText() {
    text.clear();
    ASSERT_EQ(LX5AWFillContextBuffer(&handle, nullptr, 0), LX5_OK);
  }

  // Chooses the phrase twice, word by word, each time in a new text; then, in a new text,
  // chooses its first word and, for each later word, returns the first three predictions
  // shown with nothing typed after the words before it (choosing the word from them when
  // they show it, else typing it out).
  std::vector<std::vector<std::u16string>> PredictedTheThirdTime(
      const std::vector<std::u16string> &phrase) {
    for (int round = 0; round < 2; ++round) {
      NewText();
      for (const std::u16string &word : phrase) TypeAndChoose(word);
    }
    NewText();
    TypeAndChoose(phrase[0]);
    std::vector<std::vector<std::u16string>> predicted;
    for (size_t i = 1; i < phrase.size(); ++i) {
      std::vector<std::u16string> listed = WholeList();
      listed.resize(std::min<size_t>(listed.size(), 3));
      predicted.push_back(listed);
      auto at = std::find(listed.begin(), listed.end(), phrase[i]);
      if (at == listed.end()) {
        TypeAndChoose(phrase[i]);
      } else {
        Choose((u8)(at - listed.begin()), phrase[i]);
      }
    }
    return predicted;
  }

  // Every word of the list, word 0 included: with nothing typed there is no exact input,
  // and word 0 is a prediction like the others.
  std::vector<std::u16string> WholeList() {
    u8 count = 0, defaultIndex = 0;
    u16 gdb = 0;
    EXPECT_EQ(LX5AWSelLstBuild(&handle, &count, &defaultIndex, &gdb), LX5_OK);
    std::vector<std::u16string> words;
    for (u8 p = 0; p < count; ++p) {
      LX5AWWordInfo *word = nullptr;
      EXPECT_EQ(LX5AWSelLstGetWord(&handle, &word, p), LX5_OK);
      words.emplace_back((const char16_t *)word->wUnits, word->wWordLen);
    }
    return words;
  }
};

bool Shows(const std::vector<std::u16string> &shown, const std::u16string &word) {
  return std::find(shown.begin(), shown.end(), word) != shown.end();
}

}  // namespace

// A word learned from one choice is tentative and ranks low: its first five letters bring
// it into the list, where no database word spells them.
TEST(BuiltinLearning, AWordSelectedAsTypedIsOfferedForItsFirstLetters) {
  LearningHost host;
  host.Start();
  const std::u16string word = u"zorblat";
  EXPECT_FALSE(Shows(host.Type(u"zorbl"), word));
  host.Type(word);
  host.Choose(0, word);
  std::vector<std::u16string> shown = host.Type(u"zorbl");
  EXPECT_TRUE(Shows(shown, word)) << "shown: " << JoinedWords(shown);
}

TEST(BuiltinLearning, AWordChosenThreeTimesAfterAnotherIsPredictedAfterIt) {
  LearningHost host;
  host.Start();
  const std::u16string before = u"kv4 ";
  ASSERT_EQ(LX5AWFillContextBuffer(&host.handle, (const u16 *)before.data(), (u32)before.size()),
            LX5_OK);
  EXPECT_FALSE(Shows(host.WholeList(), u"rocks"));
  ASSERT_EQ(LX5AWFillContextBuffer(&host.handle, nullptr, 0), LX5_OK);
  for (int round = 0; round < 3; ++round) {
    host.TypeAndChoose(u"kv4");
    host.TypeAndChoose(u"rocks");
  }
  ASSERT_EQ(LX5AWFillContextBuffer(&host.handle, (const u16 *)before.data(), (u32)before.size()),
            LX5_OK);
  std::vector<std::u16string> listed = host.WholeList();
  EXPECT_TRUE(Shows(listed, u"rocks")) << "listed: " << JoinedWords(listed);
}

// A phrase chosen twice, word by word as a host chooses, comes back the third time one word
// after the other with nothing typed: each word stands among the first three predictions
// after the words before it. The words are new to the database, so that the learned counts
// alone place them (chosen once they are tentative and not predicted; twice, confirmed).
// With the hosts' fast adaptation a phrase of everyday words comes back too: the learned
// trigram outranks what the database's model expects after its first two words.
TEST(BuiltinLearning, APhraseChosenTwiceIsPredictedWordByWordAfterItsFirstWord) {
  struct Case {
    bool fastAdaptation;
    std::vector<std::u16string> phrase;
  };
  const Case cases[] = {
      {false, {u"zorblat", u"quendy", u"flumix"}},
      {true, {u"we", u"bought", u"purple", u"monkey", u"dishwasher"}},
  };
  for (const Case &c : cases) {
    LearningHost host;
    host.Start();
    if (c.fastAdaptation) ASSERT_EQ(LX5AWSetFastAdaptation(&host.handle), LX5_OK);
    std::vector<std::vector<std::u16string>> predicted = host.PredictedTheThirdTime(c.phrase);
    for (size_t i = 1; i < c.phrase.size(); ++i) {
      std::vector<std::u16string> before(c.phrase.begin(), c.phrase.begin() + i);
      EXPECT_TRUE(Shows(predicted[i - 1], c.phrase[i]))
          << "after \"" << JoinedWords(before) << "\": " << JoinedWords(predicted[i - 1]);
    }
  }
}
