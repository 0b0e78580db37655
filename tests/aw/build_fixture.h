// An engine with a language database written from a word list, keys typed through the
// symbol buffer's own calls, and the list build read back as text.
#ifndef KV4_TESTS_AW_BUILD_FIXTURE_H
#define KV4_TESTS_AW_BUILD_FIXTURE_H

#include <string>
#include <vector>

#include "aw/sellst_build.h"
#include "aw/sellst_codes.h"
#include "support/aw_fixture.h"

typedef std::vector<std::u16string> Words;

class BuildTest : public ::testing::Test {
 public:
  static constexpr u32 kEnglish = 0x109;

  void SetUp() override {
    ASSERT_EQ(engine_.Start(), LX5_OK);
    ASSERT_EQ(engine_.Bind(), LX5_OK);
  }

  LX5AWHandle *h() { return engine_.h(); }
  LX5AWEngineState *st() { return engine_.st(); }
  LX5WordSymbInfo *info() { return engine_.symb.get(); }
  SelLstHeader *header() { return st()->pActiveHeader; }

  // Writes the image of the words (most frequent first) and makes it the primary language.
  void Load(const Words &words, u8 id = 9, u8 secondary = 0) {
    engine_.images[0x100u | id] = AwEngine::BuildWords(id, words);
    ASSERT_EQ(LX5AWLdbSetLanguage(h(), 0x100u | id, secondary != 0 ? 0x100u | secondary : 0),
              LX5_OK);
  }

  // One key per string: its characters are the alternatives, heaviest first.
  void Key(const std::u16string &chars, u32 shift = 0) {
    std::vector<u8> weights;
    for (size_t i = 0; i < chars.size(); ++i) weights.push_back((u8)(200 - 10 * i));
    ASSERT_EQ(LX5AddCustomSymbolSet(info(), (const u16 *)chars.data(), weights.data(),
                                    (u32)chars.size(), 0, shift, 255),
              LX5_OK);
  }
  void Keys(std::initializer_list<std::u16string> keys) {
    for (const std::u16string &k : keys) Key(k);
  }
  void Explicit(char16_t c) { ASSERT_EQ(LX5AddExplicitSymb(info(), c, 0, 0, 255), LX5_OK); }
  void Clear() { ASSERT_EQ(LX5ClearAllSymbs(info()), LX5_OK); }

  LX5STATUS Build() {
    count_ = 0;
    default_ = 0;
    gdb_ = 0;
    return LX5AWSelLstBuild(h(), &count_, &default_, &gdb_);
  }

  static std::u16string Text(const LX5AWWordInfo &word) {
    return std::u16string((const char16_t *)word.wUnits, word.wWordLen);
  }

  // The list the host reads, position 0 (the exact input) included.
  Words List() {
    Words words;
    for (u8 p = 0; p < count_; ++p) {
      LX5AWWordInfo *word = nullptr;
      EXPECT_EQ(LX5AWSelLstGetWord(h(), &word, p), LX5_OK);
      if (word != nullptr) words.push_back(Text(*word));
    }
    return words;
  }

  // Text for failure messages: ASCII as it stands, '?' for other units.
  static std::string Ascii(const std::u16string &text) {
    std::string out;
    for (char16_t c : text) out += c < 0x80 ? (char)c : '?';
    return out;
  }
  std::string ListText() {
    std::string text;
    for (const std::u16string &w : List()) text += (text.empty() ? "" : " | ") + Ascii(w);
    return text;
  }

  const SelLstWord *Entry(u8 position) {
    return &header()->pEntries[header()->pOrder[position]];
  }

  // The list position of the text, -1 when it is not listed.
  int Position(const std::u16string &text) {
    const Words words = List();
    for (size_t i = 0; i < words.size(); ++i) {
      if (words[i] == text) return (int)i;
    }
    return -1;
  }

  AwEngine engine_;
  u8 count_ = 0;
  u8 default_ = 0;
  u16 gdb_ = 0;
};

#endif
