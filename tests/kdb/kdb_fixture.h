// A keyboard record bound to a heap-held symbol buffer, with a host whose load callback
// describes pages written in the test through the LX5KDB_Load_ calls.
#ifndef KV4_TESTS_KDB_FIXTURE_H
#define KV4_TESTS_KDB_FIXTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/lx5_core.h"
#include "kdb/lx5_kdb.h"

// Describes one page inside the load callback; its result is the callback's result.
using PageWriter = std::function<LX5STATUS(LX5KDBInfo *kdb)>;

struct KdbHost {
  std::map<std::pair<u32, u16>, PageWriter> pages;
  std::vector<std::pair<u32, u16>> loads;
  std::vector<LX5KDB_Request> requests;

  static KdbHost *Of(LX5KDBInfo *kdb) { return static_cast<KdbHost *>(kdb->hostData); }

  static LX5STATUS Load(LX5KDBInfo *kdb, u32 number, u16 page) {
    KdbHost *host = Of(kdb);
    host->loads.push_back({number, page});
    auto it = host->pages.find({number, page});
    if (it == host->pages.end()) return LX5_ERR_NOT_AVAILABLE;
    return it->second(kdb);
  }

  static LX5STATUS Request(LX5KDBInfo *kdb, LX5WordSymbInfo *buffer, LX5KDB_Request *request) {
    (void)buffer;
    Of(kdb)->requests.push_back(*request);
    return 0;
  }
};

// One key of a page description: its characters and, optionally, its shifted ones.
struct KeySpec {
  std::u16string chars;
  std::u16string shifted;
  u32 type = 0;
};

// Adds a row of keys of width w and height h from (x, y), each w apart, ids by index.
inline LX5STATUS AddRow(LX5KDBInfo *kdb, u16 x, u16 y, u16 w, u16 h,
                        const std::vector<KeySpec> &keys) {
  for (const KeySpec &key : keys) {
    LX5STATUS s = LX5KDB_Load_AddKey(kdb, 0xFFFF, key.type, x, y, (u16)(x + w - 1),
                                     (u16)(y + h - 1), (u32)key.chars.size(),
                                     (const u16 *)key.chars.data());
    if (s != 0) return s;
    if (!key.shifted.empty()) {
      s = LX5KDB_Load_AttachShiftedChars(kdb, (u32)key.shifted.size(),
                                         (const u16 *)key.shifted.data());
      if (s != 0) return s;
    }
    x = (u16)(x + w);
  }
  return 0;
}

// Letter keys with their upper-case forms as shifted characters.
inline std::vector<KeySpec> Letters(const std::u16string &letters) {
  std::vector<KeySpec> keys;
  for (char16_t c : letters) keys.push_back({std::u16string(1, c), std::u16string(1, (char16_t)(c - 32))});
  return keys;
}

// Three rows of 30 x 30 letter keys, the first row given, on a 300 x 90 layout.
inline LX5STATUS LetterRows(LX5KDBInfo *kdb, const std::u16string &top) {
  LX5STATUS s = AddRow(kdb, 0, 0, 30, 30, Letters(top));
  if (s == 0) s = AddRow(kdb, 15, 30, 30, 30, Letters(u"asdfghjkl"));
  if (s == 0) s = AddRow(kdb, 45, 60, 30, 30, Letters(u"zxcvbnm"));
  return s;
}

// A letter page as a host describes it, with the ids of its keyboard number.
inline PageWriter LetterPage(u32 number, u16 pageCount = 1,
                             const std::u16string &top = u"qwertyuiop", u8 major = 3,
                             u8 minor = 0) {
  return [=](LX5KDBInfo *kdb) -> LX5STATUS {
    LX5STATUS s = LX5KDB_Load_SetProperties(kdb, major, minor, (u8)number, (u8)(number >> 8),
                                            300, 90, pageCount);
    return s != 0 ? s : LetterRows(kdb, top);
  };
}

class KdbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    buffer_ = std::make_unique<LX5WordSymbInfo>();
    kdb_ = std::make_unique<LX5KDBInfo>();
  }

  LX5WordSymbInfo *buffer() { return buffer_.get(); }
  LX5KDBInfo *kdb() { return kdb_.get(); }

  LX5STATUS Init(u32 primary, u16 page = 0, u32 secondary = 0, u16 secondaryPage = 0) {
    return LX5KDB_Init(kdb(), buffer(), primary, page, secondary, secondaryPage, KdbHost::Load,
                       KdbHost::Request, &host_);
  }

  // Runs a page description inside a real load of page 0 of keyboard 0x0700 and returns
  // the status of the description (the load itself then fails or succeeds with it).
  LX5STATUS Describe(const PageWriter &writer) {
    LX5STATUS described = -1;
    host_.pages[{0x0700, 0}] = [&](LX5KDBInfo *k) {
      described = writer(k);
      return described;
    };
    Init(0x0700);
    return described;
  }

  const LX5KDBPage &Current() { return *kdb()->currentPage; }

  std::unique_ptr<LX5WordSymbInfo> buffer_;
  std::unique_ptr<LX5KDBInfo> kdb_;
  KdbHost host_;
};

#endif
