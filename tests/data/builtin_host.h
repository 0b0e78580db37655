// An alphabetic engine on the built-in English database with a keyboard layer bound to its
// symbol buffer and served the QWERTY letter page, as the hosts run them.
#ifndef KV4_TESTS_DATA_BUILTIN_HOST_H
#define KV4_TESTS_DATA_BUILTIN_HOST_H

#include <gtest/gtest.h>

#include <memory>

#include "aw/lx5_aw.h"
#include "kdb/kdb_fixture.h"
#include "ldb/lx5_ldb.h"
#include "lx5_ldb_data.h"

struct BuiltinHost {
  static constexpr u32 kEnglish = 0x109;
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

  void Start() { Start(kEnglish, LetterPage(kKeyboard)); }
};

#endif
