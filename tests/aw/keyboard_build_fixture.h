// The build fixture with a keyboard layer on its symbol buffer, served one letter page, for
// the tests that type keys and reselect words.
#ifndef KV4_TESTS_AW_KEYBOARD_BUILD_FIXTURE_H
#define KV4_TESTS_AW_KEYBOARD_BUILD_FIXTURE_H

#include <memory>
#include <string>

#include "build_fixture.h"
#include "kdb/kdb_fixture.h"

class KeyboardBuildTest : public BuildTest {
 public:
  void SetUp() override {
    BuildTest::SetUp();
    host_.pages[{0x0700, 0}] = LetterPage(0x0700);
    ASSERT_EQ(
        LX5KDB_Init(kdb_.get(), info(), 0x0700, 0, 0, 0, KdbHost::Load, KdbHost::Request, &host_),
        LX5_OK);
  }

  // Presses the key of each character.
  void Press(const std::u16string &keys) {
    for (char16_t c : keys) {
      u16 fk = 0;
      ASSERT_EQ(LX5KDB_ProcessKeyBySymbol(kdb_.get(), c, 0, 255, &fk, 0), LX5_OK);
    }
  }

  KdbHost host_;
  std::unique_ptr<LX5KDBInfo> kdb_ = std::make_unique<LX5KDBInfo>();
};

#endif
