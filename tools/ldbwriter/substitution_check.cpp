// Typing each candidate shortcut with the engine, set up as the hosts set it up, on the
// database without substitutions: a pair is needed when the expansion is not the first
// word shown.
#include "substitution_check.h"

#include <algorithm>
#include <memory>
#include <thread>

#include "aw/lx5_aw.h"
#include "bench_keyboard.h"
#include "core/lx5_core.h"
#include "ldb/lx5_ldb.h"
#include "userdata/lx5_userdata.h"

namespace kv4ldb {
namespace {

const u8 kListSize = 16;
const u32 kLdbNumberBase = 0x100;
// Each typist has an engine of its own; the image is only read.
const unsigned kMaxTypists = 4;

// The one image the check serves (the tool checks one database at a time).
const std::vector<uint8_t> *servedImage = nullptr;

LX5STATUS ServeImage(LX5AWHandle *, const void **data, u32 *size) {
  if (servedImage == nullptr || data == nullptr || size == nullptr) return LX5_ERR_NULL;
  *data = servedImage->data();
  *size = (u32)servedImage->size();
  return LX5_OK;
}

class Typist {
 public:
  bool Start(uint8_t languageId) {
    learned_.resize(LX5AWDLMGetDataSize());
    language_ = kLdbNumberBase | languageId;
    return LX5AWSysInit(&handle_, state_.get(), symb_.get(), 1, kListSize, 0) == LX5_OK &&
           LX5AWSetSelectionListMode(&handle_, 1) == LX5_OK &&
           LX5AWSetWordCompletionPoint(&handle_, 1) == LX5_OK &&
           LX5AWLdbInit(&handle_, ServeImage) == LX5_OK &&
           LX5AWLdbSetLanguage(&handle_, language_, 0) == LX5_OK &&
           LX5AWDLMInit(&handle_, learned_.data(), (u32)learned_.size()) == LX5_OK &&
           LX5KDB_Init(kdb_.get(), symb_.get(), kv4bench::kKeyboardNumber, 0, 0, 0,
                       kv4bench::LoadQwerty, nullptr, nullptr) == 0 &&
           LX5KDB_SetRegionalMode(kdb_.get()) == 0;
  }

  // The first word shown once the text is typed (a character no key carries is added as
  // it stands); empty when the list has none.
  std::u16string FirstShown(const std::u16string &typed) {
    (void)LX5ClearAllSymbs(symb_.get());
    for (char16_t c : typed) {
      u16 functionKey = 0;
      if (LX5KDB_ProcessKeyBySymbol(kdb_.get(), c, 0, 255, &functionKey, 0) != 0) {
        (void)LX5AddExplicitSymb(symb_.get(), c, 0, 0, 255);
      }
    }
    u8 count = 0, defaultIndex = 0;
    u16 gdb = 0;
    LX5AWWordInfo *shown = nullptr;
    if (LX5AWSelLstBuild(&handle_, &count, &defaultIndex, &gdb) != LX5_OK || count < 2 ||
        LX5AWSelLstGetWord(&handle_, &shown, 1) != LX5_OK) {
      return std::u16string();
    }
    return std::u16string((const char16_t *)shown->wUnits, shown->wWordLen);
  }

 private:
  LX5AWHandle handle_ = {};
  std::unique_ptr<LX5AWEngineState> state_ = std::make_unique<LX5AWEngineState>();
  std::unique_ptr<LX5WordSymbInfo> symb_ = std::make_unique<LX5WordSymbInfo>();
  std::unique_ptr<LX5KDBInfo> kdb_ = std::make_unique<LX5KDBInfo>();
  std::vector<u8> learned_;
  u32 language_ = 0;
};

}  // namespace

std::vector<Substitution> NeededSubstitutions(const std::vector<uint8_t> &image,
                                              uint8_t languageId,
                                              const std::vector<Substitution> &candidates,
                                              size_t limit, std::string *error) {
  servedImage = &image;
  const unsigned typists = std::max(
      1u, std::min({kMaxTypists, std::thread::hardware_concurrency(),
                    (unsigned)std::max<size_t>(1, candidates.size() / 64)}));
  // Typist t checks the candidates t, t + typists, ...
  std::vector<char> needed(candidates.size(), 0);
  std::vector<char> started(typists, 0);
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < typists; ++t) {
    threads.emplace_back([&, t] {
      Typist typist;
      if (!typist.Start(languageId)) return;
      started[t] = 1;
      for (size_t i = t; i < candidates.size(); i += typists) {
        needed[i] = typist.FirstShown(candidates[i].shortcut) != candidates[i].expansion;
      }
    });
  }
  for (std::thread &thread : threads) thread.join();
  servedImage = nullptr;

  std::vector<Substitution> kept;
  if (std::find(started.begin(), started.end(), 0) != started.end()) {
    *error = "the engine does not start on the database";
    return kept;
  }
  for (size_t i = 0; i < candidates.size() && kept.size() < limit; ++i) {
    if (needed[i]) kept.push_back(candidates[i]);
  }
  return kept;
}

}  // namespace kv4ldb
