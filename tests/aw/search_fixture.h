// An engine with typed symbols written straight into its symbol buffer, for the tests of the
// search session and the word matchers.
#ifndef KV4_TESTS_AW_SEARCH_FIXTURE_H
#define KV4_TESTS_AW_SEARCH_FIXTURE_H

#include <initializer_list>
#include <string>

#include "core/symb_build.h"
#include "support/aw_fixture.h"

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(engine_.Start(), LX5_OK);
    st()->dwPrimaryLdb = 0x109;
    st()->dwActiveLanguage = 0x109;
    st()->wCompletionLimit = 64;
  }

  LX5AWEngineState *st() { return engine_.st(); }
  LX5AWHandle *h() { return engine_.h(); }
  LX5WordSymbInfo *info() { return engine_.symb.get(); }
  LX5AWSearchSession &session() { return st()->session; }

  // One ambiguous key per string: its letters are the alternatives, the first certain.
  void Keys(std::initializer_list<std::u16string> keys) {
    for (const std::u16string &key : keys) {
      LX5Symb &symb = PutSymb(info(), {});
      for (char16_t c : key) AddAlt(&symb, c);
    }
  }

  // Each unit a key of one letter.
  void Type(const std::u16string &text) {
    for (char16_t c : text) Keys({std::u16string(1, c)});
  }

  static void AddAlt(LX5Symb *symb, char16_t c) {
    LX5SymbAlt &alt = symb->alts[symb->altCount];
    alt.lower[0] = c;
    alt.upper[0] = c >= 'a' && c <= 'z' ? (u16)(c - 'a' + 'A') : c;
    alt.charCount = 1;
    alt.weight = (u8)(200 - 10 * symb->altCount);
    alt.aux = (u8)(symb->altCount + 1);
    ++symb->altCount;
  }

  LX5Symb &Last() { return info()->symbs[info()->symbCount - 1]; }

  static SelLstWord Word(const std::u16string &text) { return WordRecord(text); }

  void Start(u8 allowance, u8 flags) {
    ASSERT_EQ(_LX5AWSearchSessionStart(h(), 0, info()->symbCount, allowance, flags), LX5_OK);
  }

  LX5STATUS Tap(const std::u16string &text, SelLstWord *out = nullptr) {
    SelLstWord word = Word(text);
    LX5STATUS status = _LX5AWWordTapMatch(h(), &word, 0, info()->symbCount);
    if (out != nullptr) *out = word;
    return status;
  }

  LX5STATUS Spell(const std::u16string &text, SelLstWord *out = nullptr) {
    SelLstWord word = Word(text);
    LX5STATUS status = _LX5AWWordSpellMatch(h(), &word, 0, info()->symbCount);
    if (out != nullptr) *out = word;
    return status;
  }

  AwEngine engine_;
};

#endif
