// Gesture typing on the synthetic QWERTY page: a language image written from a word list,
// traces drawn through key centres and fed through the keyboard layer's trace input, and
// the list built from them read back with the trace scores of its words.
#ifndef KV4_TESTS_RESCORE_FIXTURE_H
#define KV4_TESTS_RESCORE_FIXTURE_H

#include <string>
#include <vector>

#include "support/gesture_path.h"
#include "trace_fixture.h"

struct ScoredWord {
  std::u16string text;
  f32 score;
  u8 slot;
};

class GestureTypingTest : public TraceTest {
 protected:
  static constexpr u32 kPrimary = 0x109;
  static constexpr u32 kSecondary = 0x107;
  // The layout starts 60 units down the screen, so that a trace can leave it upward.
  static constexpr u32 kOffsetY = 60;

  void Start(const std::vector<std::u16string> &words,
             const std::vector<std::u16string> &secondary = {}) {
    engine_.images[kPrimary] = AwEngine::BuildWords(9, words);
    if (!secondary.empty()) engine_.images[kSecondary] = AwEngine::BuildWords(7, secondary);
    Bind(RowsPage(QwertyRows()));
    ASSERT_EQ(engine_.Bind(), LX5_OK);
    ASSERT_EQ(LX5AWLdbSetLanguage(engine_.h(), kPrimary, secondary.empty() ? 0 : kSecondary),
              LX5_OK);
    ASSERT_EQ(LX5KDB_SetKeyboardOffset(kdb_.get(), 0, kOffsetY), LX5_OK);
  }

  // The gesture through the word's key centres.
  kv4gesture::Gesture Through(const std::u16string &word) {
    kv4gesture::Gesture g;
    EXPECT_TRUE(g.Word(page(), word));
    return g;
  }
  kv4gesture::Point Centre(char16_t c) {
    kv4gesture::Point p{0, 0};
    EXPECT_TRUE(kv4gesture::KeyCentre(page(), c, &p));
    return p;
  }

  // Clears the input, enters the gesture as one trace and builds the list.
  LX5STATUS Draw(const kv4gesture::Gesture &gesture) {
    EXPECT_EQ(LX5ClearAllSymbs(engine_.symb.get()), LX5_OK);
    std::vector<LX5KDBTraceSample> samples;
    std::vector<i32> times;
    gesture.Screen(&samples, &times, 0, kOffsetY);
    u16 functionKey = 0;
    LX5STATUS s = LX5KDB_ProcessTrace(kdb_.get(), samples.data(), (u32)samples.size(), times.data(),
                                      255, &functionKey);
    if (s != LX5_OK) return s;
    u8 count = 0, defaultIndex = 0;
    u16 gdb = 0;
    return LX5AWSelLstBuild(engine_.h(), &count, &defaultIndex, &gdb);
  }

  // The list's words in list order with their trace scores.
  std::vector<ScoredWord> Scored() {
    std::vector<ScoredWord> words;
    const SelLstHeader *header = st()->pActiveHeader;
    for (u32 p = 0; p < header->dwCount; ++p) {
      const SelLstWord &w = header->pEntries[header->pOrder[p]];
      words.push_back({std::u16string((const char16_t *)w.info.wUnits, w.info.wWordLen),
                       w.fTraceScore, w.bLanguageSlot});
    }
    return words;
  }
  // The trace score of the word, -1 when it is not listed.
  f32 Score(const std::u16string &text) {
    for (const ScoredWord &w : Scored()) {
      if (w.text == text) return w.score;
    }
    return -1.0f;
  }
  // The listed word with the best trace score.
  std::u16string Best() {
    std::u16string best;
    f32 score = -1.0f;
    for (const ScoredWord &w : Scored()) {
      if (w.score > score) {
        score = w.score;
        best = w.text;
      }
    }
    return best;
  }
  std::string Dump() {
    std::string out;
    for (const ScoredWord &w : Scored()) {
      for (char16_t c : w.text) out += c < 0x80 ? (char)c : '?';
      out += "=" + std::to_string(w.score) + " ";
    }
    return out;
  }
};

#endif
