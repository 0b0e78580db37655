// Gesture typing with the built-in English database: traces through the key centres of
// common words on a QWERTY page, clean and with a touch panel's noise on every sample, each
// entered as one trace and built into a list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "aw/aw_state.h"
#include "aw/sellst_codes.h"
#include "builtin_host.h"
#include "support/gesture_path.h"

namespace {

const u32 kEnglish = BuiltinHost::kEnglish;

struct GestureHost : BuiltinHost {
  // The list words after the word's trace, lower-cased, in list order, the exact input left
  // out.
  // The samples may carry Gaussian noise of `noise` units (fixed seed).
  std::vector<std::u16string> Gesture(const std::u16string &word, float noise = 0.0f,
                                      unsigned seed = 0) {
    kv4gesture::Gesture g;
    EXPECT_TRUE(g.Word(symb->published.page, word));
    std::vector<LX5KDBTraceSample> samples;
    std::vector<i32> times;
    g.Screen(&samples, &times);
    kv4gesture::Gesture::Noise(&samples, noise, seed);
    EXPECT_EQ(LX5ClearAllSymbs(symb.get()), LX5_OK);
    u16 functionKey = 0;
    EXPECT_EQ(LX5KDB_ProcessTrace(kdb.get(), samples.data(), (u32)samples.size(), times.data(), 255,
                                  &functionKey),
              LX5_OK);
    u8 count = 0, defaultIndex = 0;
    u16 gdb = 0;
    EXPECT_EQ(LX5AWSelLstBuild(&handle, &count, &defaultIndex, &gdb), LX5_OK);
    EXPECT_EQ(state->bTraceRescored, 1);
    std::vector<std::u16string> listed;
    const SelLstHeader *header = state->pActiveHeader;
    for (u32 p = 0; p < header->dwCount; ++p) {
      const SelLstWord &entry = header->pEntries[header->pOrder[p]];
      if (_LX5AWSourceBase(entry.bSourceCode) == LX5AWSrcExact ||
          (entry.bSourceCode & LX5AWSourceExactFlag)) {
        continue;
      }
      std::u16string text((const char16_t *)entry.info.wUnits, entry.info.wWordLen);
      for (char16_t &c : text) c = LX5SymToLower(c, kEnglish);
      listed.push_back(text);
    }
    return listed;
  }
};

std::string Joined(const std::vector<std::u16string> &words, size_t n) {
  std::string text;
  for (size_t i = 0; i < words.size() && i < n; ++i) {
    if (!text.empty()) text += ' ';
    for (char16_t c : words[i]) text += c < 0x80 ? (char)c : '?';
  }
  return text;
}

// Twenty common words whose key paths no other common word shares on QWERTY.
const std::u16string kDistinctWords[] = {u"hello", u"world", u"people", u"because", u"little",
                                         u"water", u"house", u"great",  u"think",   u"work",
                                         u"year",  u"money", u"family", u"school",  u"night",
                                         u"point", u"black", u"white",  u"quick",   u"every"};

TEST(BuiltinGesture, CleanTracesPutTheWordFirst) {
  GestureHost t;
  t.Start();
  for (const std::u16string &word : kDistinctWords) {
    const std::vector<std::u16string> listed = t.Gesture(word);
    EXPECT_TRUE(!listed.empty() && listed[0] == word)
        << Joined({word}, 1) << ": " << Joined(listed, 5);
  }
}

// The same words with a touch panel's noise on every sample, a tenth and a sixth of the
// 30-unit key: the noise is taken out before the path is read.
TEST(BuiltinGesture, NoisyTracesPutTheWordFirst) {
  GestureHost t;
  t.Start();
  for (float noise : {3.0f, 4.5f}) {
    unsigned seed = 4;
    for (const std::u16string &word : kDistinctWords) {
      const std::vector<std::u16string> listed = t.Gesture(word, noise, seed++);
      EXPECT_TRUE(!listed.empty() && listed[0] == word)
          << Joined({word}, 1) << " with noise " << noise << ": " << Joined(listed, 5);
    }
  }
}

}  // namespace
