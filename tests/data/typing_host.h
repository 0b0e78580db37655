// A host typing on a keyboard page with a built-in language database: key presses through
// the keyboard layer and a list build after each, as the hosts run them.
#ifndef KV4_TESTS_DATA_TYPING_HOST_H
#define KV4_TESTS_DATA_TYPING_HOST_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "aw/lx5_aw.h"
#include "kdb/kdb_fixture.h"
#include "ldb/lx5_ldb.h"
#include "lx5_ldb_data.h"

struct TypingHost {
  static constexpr u32 kKeyboard = 0x0700;

  LX5AWHandle handle = {};
  std::unique_ptr<LX5AWEngineState> state = std::make_unique<LX5AWEngineState>();
  std::unique_ptr<LX5WordSymbInfo> symb = std::make_unique<LX5WordSymbInfo>();
  std::unique_ptr<LX5KDBInfo> kdb = std::make_unique<LX5KDBInfo>();
  KdbHost host;

  // The language (an LDB number) on keyboard kKeyboard, whose page 0 the writer describes.
  void Start(u32 language, const PageWriter &page) {
    ASSERT_EQ(LX5AWSysInit(&handle, state.get(), symb.get(), 1, 16, 0), LX5_OK);
    ASSERT_EQ(LX5AWLdbInit(&handle, LX5AWLdbReadData), LX5_OK);
    ASSERT_EQ(LX5AWLdbSetLanguage(&handle, language, 0), LX5_OK);
    host.pages[{kKeyboard, 0}] = page;
    ASSERT_EQ(LX5KDB_Init(kdb.get(), symb.get(), kKeyboard, 0, 0, 0, KdbHost::Load,
                          KdbHost::Request, &host),
              LX5_OK);
  }

  // Presses the key of the character and builds the list; the words of list positions 1 on,
  // which are the ones a host shows.
  std::vector<std::u16string> Press(char16_t c) {
    u16 functionKey = 0;
    EXPECT_EQ(LX5KDB_ProcessKeyBySymbol(kdb.get(), c, 0, 255, &functionKey, 0), LX5_OK);
    u8 count = 0, defaultIndex = 0;
    u16 gdb = 0;
    EXPECT_EQ(LX5AWSelLstBuild(&handle, &count, &defaultIndex, &gdb), LX5_OK);
    std::vector<std::u16string> shown;
    for (u8 p = 1; p < count; ++p) {
      LX5AWWordInfo *word = nullptr;
      EXPECT_EQ(LX5AWSelLstGetWord(&handle, &word, p), LX5_OK);
      if (word != nullptr) shown.emplace_back((const char16_t *)word->wUnits, word->wWordLen);
    }
    return shown;
  }
};

#endif
