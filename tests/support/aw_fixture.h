// A heap-held alphabetic engine (handle, state and symbol buffer) for the engine tests,
// with a database server that hands out images written by the LDB writer.
#ifndef KV4_TESTS_AW_FIXTURE_H
#define KV4_TESTS_AW_FIXTURE_H

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "aw/aw_internal.h"
#include "ldb/lx5_ldb.h"
#include "ldb_writer.h"

struct AwEngine;

// The engines by handle, so that the read callback finds the images of its engine.
inline std::map<const LX5AWHandle *, AwEngine *> &EnginesByHandle() {
  static std::map<const LX5AWHandle *, AwEngine *> engines;
  return engines;
}

struct AwEngine {
  AwEngine() { EnginesByHandle()[&handle] = this; }
  ~AwEngine() { EnginesByHandle().erase(&handle); }
  AwEngine(const AwEngine &) = delete;
  AwEngine &operator=(const AwEngine &) = delete;

  LX5AWHandle handle = {};
  std::unique_ptr<LX5AWEngineState> state = std::make_unique<LX5AWEngineState>();
  std::unique_ptr<LX5WordSymbInfo> symb = std::make_unique<LX5WordSymbInfo>();
  std::map<u32, std::vector<u8>> images;  // by LDB number
  std::vector<u32> requests;              // numbers the callback was asked for

  LX5STATUS Start(u8 reset = 1, u8 listSize = 16) {
    return LX5AWSysInit(&handle, state.get(), symb.get(), reset, listSize, 0);
  }

  static LX5STATUS Serve(LX5AWHandle *h, const void **data, u32 *size) {
    AwEngine *engine = EnginesByHandle().at(h);
    u32 number = h->pState->dwLdbNumberLoading;
    engine->requests.push_back(number);
    auto it = engine->images.find(number);
    if (it == engine->images.end()) return LX5_ERR_NOT_AVAILABLE;
    *data = it->second.data();
    *size = (u32)it->second.size();
    return LX5_OK;
  }

  // Adds the image of a small word list (most frequent first) for a language id.
  void AddLanguage(u8 id, const std::vector<std::u16string> &words = {u"the", u"and", u"of"}) {
    images[0x100u | id] = BuildWords(id, words);
  }

  static std::vector<u8> BuildWords(u8 id, const std::vector<std::u16string> &words,
                                    kv4ldb::Options options = {}) {
    std::vector<kv4ldb::Word> list;
    uint64_t count = 100000;
    for (const std::u16string &w : words) list.push_back({w, count--});
    options.languageId = id;
    kv4ldb::Image image;
    std::string error = kv4ldb::BuildImage(list, options, &image);
    EXPECT_EQ(error, "");
    return image.bytes;
  }

  LX5STATUS Bind() { return LX5AWLdbInit(&handle, &AwEngine::Serve); }

  LX5AWEngineState *st() { return state.get(); }
  LX5AWHandle *h() { return &handle; }
};

// A new list entry of the text.
inline SelLstWord WordRecord(const std::u16string &text) {
  LX5CountedWord counted = {};
  counted.length = (u16)text.size();
  for (size_t i = 0; i < text.size() && i < LX5MaxWordLength; ++i) counted.units[i] = text[i];
  SelLstWord word;
  _LX5AWInitSelLstWord(&counted, &word);
  return word;
}

// The non-empty context words of the state, nearest the cursor first.
inline std::vector<std::u16string> ContextWordTexts(const LX5AWEngineState *state) {
  std::vector<std::u16string> words;
  for (const LX5AWContextWord &w : state->contextWords) {
    if (w.wLength == 0) break;
    words.emplace_back((const char16_t *)w.wUnits, w.wLength);
  }
  return words;
}

#endif
