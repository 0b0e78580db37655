// A heap-held symbol buffer for the symbol buffer tests, with two registered engine states.
#ifndef KV4_TESTS_SYMB_FIXTURE_H
#define KV4_TESTS_SYMB_FIXTURE_H

#include <gtest/gtest.h>
#include <string.h>

#include <memory>
#include <string>

#include "aw/aw_state.h"
#include "core/lx5_core.h"
#include "core/lx5_symb_int.h"

// An engine state as the engines lay theirs out: change flags first, and as large as the
// alphabetic state, whose word-lock hook the buffer calls for slots 0 and 1 (it finds no
// marker here and does nothing).
struct FakeEngineState {
  LX5ModuleChangeFlags flags;
  u8 rest[sizeof(LX5AWEngineState) - sizeof(LX5ModuleChangeFlags)];
};

class SymbBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    info_ = std::make_unique<LX5WordSymbInfo>();
    ASSERT_EQ(LX5WordSymbInit(info(), 0), 0);
  }

  LX5WordSymbInfo *info() { return info_.get(); }

  // Registers a fake engine in a module table slot; its flags start cleared.
  FakeEngineState *Register(int slot) {
    memset(&engines_[slot], 0, sizeof(FakeEngineState));
    info()->moduleTable[slot] = &engines_[slot];
    return &engines_[slot];
  }

  void ClearMarks() {
    for (int slot = 0; slot < LX5ModuleSlots; ++slot) engines_[slot].flags = LX5ModuleChangeFlags{};
  }

  // Adds each unit as an explicit symbol (unshifted).
  void Type(const std::u16string &text) {
    for (char16_t c : text) ASSERT_EQ(LX5AddExplicitSymb(info(), c, 0, 0, 255), 0) << (int)c;
  }

  // Adds symbols as the keyboard layer writes a string key or a trace run: one key group,
  // and for a trace one trace id.
  void TypeGroup(const std::u16string &text, u16 group, u8 traceId) {
    for (char16_t c : text) {
      ASSERT_EQ(LX5AddExplicitSymb(info(), c, 0, 0, 255), 0);
      LX5Symb &s = info()->symbs[info()->symbCount - 1];
      s.keyGroup = group;
      s.traceId = traceId;
      if (traceId != 0) {
        s.exact = 0;
        s.inputMode = LX5InputModeAmbiguous;
      }
    }
  }

  std::u16string Certain() const {
    std::u16string s;
    for (u8 i = 0; i < info_->symbCount; ++i) s += (char16_t)info_->symbs[i].alts[0].lower[0];
    return s;
  }

  std::unique_ptr<LX5WordSymbInfo> info_;
  std::unique_ptr<FakeEngineState[]> engines_{new FakeEngineState[LX5ModuleSlots]()};
};

#endif
