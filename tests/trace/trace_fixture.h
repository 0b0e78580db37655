// An alphabetic engine bound to a keyboard whose pages the test describes, with the trace
// context reached through its state, and the synthetic QWERTY page of the trace tests.
#ifndef KV4_TESTS_TRACE_FIXTURE_H
#define KV4_TESTS_TRACE_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kdb/kdb_fixture.h"
#include "support/aw_fixture.h"
#include "trace/kq_path.h"
#include "trace/kq_searchdb.h"

constexpr u32 kTraceKbd = 0x0700;

// Appends keys to a row description.
inline std::vector<KeySpec> operator+(std::vector<KeySpec> a, const std::vector<KeySpec> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Rows of 30 x 30 keys from x = 0 at y = 0, 30, 60 ...; the layout is 300 wide and its
// height given (90 for three rows).
inline PageWriter RowsPage(const std::vector<std::vector<KeySpec>> &rows, u16 height = 0) {
  return [=](LX5KDBInfo *kdb) -> LX5STATUS {
    const u16 h = height != 0 ? height : (u16)(30 * rows.size());
    LX5STATUS s = LX5KDB_Load_SetProperties(kdb, 3, 0, (u8)kTraceKbd, (u8)(kTraceKbd >> 8), 300,
                                            h, 1);
    for (size_t r = 0; r < rows.size() && s == 0; ++r) s = AddRow(kdb, 0, (u16)(30 * r), 30, 30, rows[r]);
    return s;
  };
}

// q..p; a (also carrying à), s..l and an à key; z..m, a σ key and a ς key, both shifting to
// Σ. Trace keys in page order: q = 0 .. p = 9, a = 10 .. l = 18, à = 19, z = 20 .. m = 26,
// σ = 27, ς = 28.
inline std::vector<std::vector<KeySpec>> QwertyRows() {
  return {Letters(u"qwertyuiop"),
          std::vector<KeySpec>{{u"a\u00e0", u"A\u00c0"}} + Letters(u"sdfghjkl") +
              std::vector<KeySpec>{{u"\u00e0", u"\u00c0"}},
          Letters(u"zxcvbnm") + std::vector<KeySpec>{{u"\u03c3", u"\u03a3"}, {u"\u03c2", u"\u03a3"}}};
}

// The QWERTY rows under a row of digits on plain keys: four rows.
inline std::vector<std::vector<KeySpec>> FourRows() {
  std::vector<std::vector<KeySpec>> rows = QwertyRows();
  rows.insert(rows.begin(), Letters(u"1234567890"));
  for (KeySpec &k : rows[0]) {
    k.shifted.clear();
    k.type = 1;
  }
  return rows;
}

class TraceTest : public ::testing::Test {
 protected:
  // Starts the engine and binds the keyboard to its symbol buffer with the page given.
  void Bind(const PageWriter &page) {
    ASSERT_EQ(engine_.Start(), 0);
    host_.pages[{kTraceKbd, 0}] = page;
    kdb_ = std::make_unique<LX5KDBInfo>();
    ASSERT_EQ(LX5KDB_Init(kdb_.get(), engine_.symb.get(), kTraceKbd, 0, 0, 0, KdbHost::Load,
                          KdbHost::Request, &host_),
              0);
  }

  u8 Prepare() { return _LX5AWTracePrepare(engine_.h(), engine_.st()); }

  // Binds the QWERTY page and prepares the context.
  void BindQwerty() {
    Bind(RowsPage(QwertyRows()));
    ASSERT_EQ(Prepare(), 1);
  }

  LX5AWEngineState *st() { return engine_.st(); }
  TraceContext *ctx() { return _KQContextOf(engine_.st()); }
  KQCKeyboard *keyboard() { return ctx()->pKeyboard; }
  KQCPath *path() { return ctx()->pPath; }
  LX5KDBPage &page() { return engine_.symb->published.page; }

  // The trace key carrying ch.
  u8 KeyOf(char16_t ch) { return _KQCKeyboard_FindSymbolKey(st(), (u16)ch); }

  // Samples fed to the path as the run feeds them.
  void Begin() { Control(0, 0); }
  void End() { Control(1, 1); }
  void Control(i16 x, i16 y) {
    const KQPoint p{x, y};
    KQCPath_AddSample(path(), -1, &p, 1);
  }
  void Sample(i16 x, i16 y, i32 t = 0) {
    const KQPoint p{x, y};
    KQCPath_AddSample(path(), t, &p, 0);
  }
  // A whole trace: every sample but the last, the end marker, the last.
  void Trace(const std::vector<KQPoint> &points, const std::vector<i32> &times = {}) {
    Begin();
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      Sample(points[i].x, points[i].y, times.empty() ? 0 : times[i]);
    }
    End();
    Sample(points.back().x, points.back().y, times.empty() ? 0 : times.back());
  }

  AwEngine engine_;
  KdbHost host_;
  std::unique_ptr<LX5KDBInfo> kdb_;
};

#endif
