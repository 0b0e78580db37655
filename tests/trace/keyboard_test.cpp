// Tests of the trace keyboard model on synthetic QWERTY pages: rows, scale, metrics, trace
// keys, symbol ownership, key pairs, conversions and the preparation's rebuild rules.
#include <gtest/gtest.h>

#include <cmath>

#include "trace_fixture.h"

namespace {

class TraceKeyboardTest : public TraceTest {};

TEST_F(TraceKeyboardTest, ThreeRowQwertyModel) {
  BindQwerty();
  const TraceContext *c = ctx();
  EXPECT_EQ(st()->bTraceModelReady, 1);
  EXPECT_EQ(c->bModelInvalid, 0);
  EXPECT_EQ(c->pKdbPage, &page());
  EXPECT_EQ(c->wRowCount, 3);
  EXPECT_EQ(c->wRowPitch, 30);
  EXPECT_EQ(c->wTargetHeight, 120);
  EXPECT_EQ(c->wKeyCount, 29);
  EXPECT_EQ(c->wLayoutWidth, 300);
  EXPECT_EQ(c->wLayoutHeight, 90);
  EXPECT_FLOAT_EQ(c->fScaleX, 0.8f);
  EXPECT_FLOAT_EQ(c->fScaleY, 120.0f / 90.0f);
  EXPECT_EQ(c->wMulX, 240);
  EXPECT_EQ(c->wDivX, 300);
  EXPECT_EQ(c->wMulY, 120);
  EXPECT_EQ(c->wDivY, 90);
  const i16 rowTops[] = {0, 40, 80, 120, 0};
  for (int m = 0; m < 5; ++m) EXPECT_EQ(c->wRowY[m], rowTops[m]) << m;
  EXPECT_EQ(_KQCKeyboard_GetRowY(keyboard(), 2), 80);
  EXPECT_EQ(_KQCKeyboard_GetRowCount(keyboard()), 3);
  EXPECT_EQ(_KQCKeyboard_GetKeyCount(keyboard()), 29);
  EXPECT_EQ(_KQCKeyboard_GetTop(keyboard()), 0);
  EXPECT_EQ(_KQCKeyboard_GetHeight(keyboard()), 120);

  const KQKeyMetrics &m = c->metrics;
  EXPECT_EQ(m.keyHeight8, 320);
  EXPECT_EQ(m.keyHeight, 40);
  EXPECT_EQ(m.keyWidth8, 192);
  EXPECT_EQ(m.keyWidth, 24);
  EXPECT_EQ(m.halfKeyWidth, 12);
  EXPECT_EQ(m.keyboardHeight, 120);
  EXPECT_EQ(m.keyboardWidth, 240);
  EXPECT_EQ(m.halfKeyHeight, 20);
  EXPECT_EQ(m.lowerBandY, 100);
  EXPECT_EQ(m.topMarginY, 0);
}

TEST_F(TraceKeyboardTest, FourRowsGetTheTallerSpan) {
  Bind(RowsPage(FourRows()));
  ASSERT_EQ(Prepare(), 1);
  EXPECT_EQ(ctx()->wRowCount, 4);
  EXPECT_EQ(ctx()->wTargetHeight, 160);
  const i16 rowTops[] = {0, 40, 80, 120, 160};
  for (int m = 0; m < 5; ++m) EXPECT_EQ(ctx()->wRowY[m], rowTops[m]) << m;
  EXPECT_EQ(ctx()->metrics.keyboardHeight, 160);
}

TEST_F(TraceKeyboardTest, PagesThatCannotBeModelled) {
  struct Case {
    const char *name;
    PageWriter page;
  } cases[] = {
      // Three rows of keys, but the layout's height gives six at their pitch.
      {"six rows by the layout height", RowsPage(QwertyRows(), 180)},
      {"one row", RowsPage({Letters(u"qwertyuiop")})},
      {"a letter on two keys as main character",
       RowsPage({Letters(u"qwertyuiop"), Letters(u"asdfghjkl"), Letters(u"zxcvbnmq")})},
      {"capital sigma without a small-sigma key",
       RowsPage({Letters(u"qwertyuiop"), Letters(u"asdfghjkl"),
                 Letters(u"zxcvbnm") + std::vector<KeySpec>{{u"\u03c2", u"\u03a3"}, {u"\u03c4", u"\u03a3"}}})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Bind(c.page);
    EXPECT_EQ(Prepare(), 0);
    EXPECT_EQ(ctx()->bModelInvalid, 1);
    EXPECT_EQ(st()->bTraceModelReady, 0);
    // The ids stay stored: nothing is rebuilt until one of them changes.
    EXPECT_EQ(Prepare(), 0);
    EXPECT_EQ(ctx()->pPath, nullptr);
  }
}

TEST_F(TraceKeyboardTest, NothingIsUsableBeforeAModelWasBuilt) {
  // No language and no keyboard: the ids equal the zeroed ones of the system start.
  ASSERT_EQ(engine_.Start(), 0);
  EXPECT_EQ(Prepare(), 0);
  EXPECT_EQ(ctx()->pPath, nullptr);
  EXPECT_EQ(ctx()->pArena, nullptr);
}

// Keys one unit high whose tops alternate between 0 and others: every return to top 0
// starts another row at 0, and the distance 0 between those rows is the most common one.
TEST_F(TraceKeyboardTest, RowsOfOneTopGiveNoPitch) {
  Bind([](LX5KDBInfo *kdb) -> LX5STATUS {
    LX5STATUS s = LX5KDB_Load_SetProperties(kdb, 3, 0, (u8)kTraceKbd, (u8)(kTraceKbd >> 8), 200,
                                            30, 1);
    for (u16 i = 0; i < 16 && s == 0; ++i) {
      const u16 top = i % 2 == 0 ? 0 : (u16)(i / 2 + 1);
      const char16_t ch = (char16_t)(u'a' + i);
      s = LX5KDB_Load_AddKey(kdb, 0xFFFF, 0, (u16)(10 * i), top, (u16)(10 * i + 9), top, 1,
                             (const u16 *)&ch);
    }
    return s;
  });
  ASSERT_EQ(page().medianKeyHeight, 1u);
  EXPECT_EQ(Prepare(), 0);
  EXPECT_EQ(ctx()->bModelInvalid, 1);
}

TEST_F(TraceKeyboardTest, CarriageReturnKeyComesLastAndStringKeysAreLeftOut) {
  const char16_t cr[] = {13, 0};
  std::vector<std::vector<KeySpec>> rows = {
      Letters(u"qwertyuiop"),
      Letters(u"asdfghjkl") + std::vector<KeySpec>{{cr, u"", 4}},
      Letters(u"zxcvbnm") + std::vector<KeySpec>{{u".com", u"", 3}}};
  Bind(RowsPage(rows));
  ASSERT_EQ(Prepare(), 1);
  const TraceContext *c = ctx();
  EXPECT_EQ(c->wKeyCount, 27);  // 26 letters and the carriage return, not the string key
  EXPECT_EQ(c->bKeyIndex[26], 19);  // page key 19: the carriage return after l
  EXPECT_EQ(_KQCKeyboard_GetKeyChar(keyboard(), 26), 13);
  EXPECT_EQ(c->bKeyIndex[19], 20);  // z follows l directly
  EXPECT_EQ(KeyOf(u'z'), 19);
  EXPECT_EQ(KeyOf(u'm'), 25);
  EXPECT_EQ(KeyOf(u'.'), 27);  // not a trace key's character: the key count
}

TEST_F(TraceKeyboardTest, SymbolIndexOwnership) {
  BindQwerty();
  struct Case {
    char16_t ch;
    u8 key;
  } cases[] = {
      {u'a', 10},      {u'\u00e0', 19},  // à goes to the key whose main character it is
      {u'A', 10},      {u'\u00c0', 19},  // and so do their capitals
      {u'Q', 0},       {u'p', 9},         {u'M', 26},
      {u'\u03c3', 27}, {u'\u03c2', 28},   {u'\u03a3', 27},  // Σ goes to the σ key
      {u'?', 29},      {u'1', 29},  // absent: the key count
  };
  for (const Case &c : cases) EXPECT_EQ(KeyOf(c.ch), c.key) << (int)c.ch;
  EXPECT_EQ(_KQCKeyboard_FindCharKey(keyboard(), 'k'), 17);
  // The index is sorted and every entry is found at its own key.
  const TraceContext *t = ctx();
  for (u32 i = 1; i < t->dwSymbolCount; ++i) EXPECT_LT(t->wSymbol[i - 1], t->wSymbol[i]);
  for (u32 i = 0; i < t->dwSymbolCount; ++i) EXPECT_EQ(KeyOf(t->wSymbol[i]), t->bSymbolKey[i]);
}

TEST_F(TraceKeyboardTest, CapitalSigmaGoesToTheSmallSigmaKeyInEitherOrder) {
  std::vector<std::vector<KeySpec>> rows = QwertyRows();
  std::swap(rows[2][7], rows[2][8]);  // ς before σ
  Bind(RowsPage(rows));
  ASSERT_EQ(Prepare(), 1);
  EXPECT_EQ(KeyOf(u'\u03c2'), 27);
  EXPECT_EQ(KeyOf(u'\u03c3'), 28);
  EXPECT_EQ(KeyOf(u'\u03a3'), 28);
}

TEST_F(TraceKeyboardTest, KeyQueries) {
  BindQwerty();
  KQPoint q, w;
  _KQCKeyboard_GetKeyCentre(keyboard(), 0, &q);
  _KQCKeyboard_GetKeyCentre(keyboard(), 1, &w);
  EXPECT_EQ(q.x, 11);  // layout (14, 14)
  EXPECT_EQ(q.y, 19);
  EXPECT_EQ(w.x, 35);  // layout (44, 14)
  EXPECT_EQ(_KQCKeyboard_GetKeyChar(keyboard(), 19), 0x00e0);
  EXPECT_EQ(_KQCKeyboard_GetKeyChar(keyboard(), 200), u'?');
  KQPoint none{5, 5};
  _KQCKeyboard_GetKeyCentre(keyboard(), 29, &none);
  EXPECT_EQ(none.x, 0);
  EXPECT_EQ(none.y, 0);

  KQCSearchDB *db = ctx()->pSearchDB;
  EXPECT_EQ(_KQCSearchDB_isVowelKey(db, KeyOf(u'a')), 1);
  EXPECT_EQ(_KQCSearchDB_isVowelKey(db, KeyOf(u'u')), 1);
  EXPECT_EQ(_KQCSearchDB_isVowelKey(db, KeyOf(u'q')), 0);
  EXPECT_EQ(_KQCSearchDB_isVowelKey(db, KeyOf(u'\u00e0')), 0);
  EXPECT_EQ(_KQCSearchDB_isVowelKey(db, 29), 0);
}

TEST_F(TraceKeyboardTest, KeyPairsCarryDirectionAndEvenLength) {
  BindQwerty();
  KQVector v;
  _KQCKeyboard_GetKeyPair(keyboard(), 3, 3, &v);
  EXPECT_EQ(v.direction, 255);
  EXPECT_EQ(v.length, 0);
  EXPECT_EQ(v.x, 0);
  _KQCKeyboard_GetKeyPair(keyboard(), 0, 1, &v);  // q to w: straight right, 24 units
  EXPECT_EQ(v.direction, 0);
  EXPECT_EQ(v.length, 24);
  EXPECT_EQ(v.x, 115);
  EXPECT_EQ(v.y, 0);
  _KQCKeyboard_GetKeyPair(keyboard(), 1, 0, &v);
  EXPECT_EQ(v.direction, 3);
  EXPECT_EQ(v.x, -115);

  int odd = 0;
  const u8 n = _KQCKeyboard_GetKeyCount(keyboard());
  for (u8 i = 0; i < n; ++i) {
    for (u8 j = 0; j < n; ++j) {
      if (i == j) continue;
      KQPoint a, b;
      _KQCKeyboard_GetKeyCentre(keyboard(), i, &a);
      _KQCKeyboard_GetKeyCentre(keyboard(), j, &b);
      const u16 d = _KQPoint_distance(&a, &b);
      const KQVector direct = _KQVector_MakeFromPoints(&a, &b);
      _KQCKeyboard_GetKeyPair(keyboard(), i, j, &v);
      ASSERT_EQ(v.length, d - d % 2) << (int)i << "," << (int)j;
      ASSERT_EQ(v.direction, direct.direction);
      ASSERT_EQ(v.x, direct.x);
      ASSERT_EQ(v.y, direct.y);
      odd += d % 2;
    }
  }
  EXPECT_GT(odd, 0);  // some pairs lie an odd distance apart and lose one unit
}

TEST_F(TraceKeyboardTest, StoredPointsConvertWithTheirOwnOrigin) {
  BindQwerty();
  const TraceContext *c = ctx();
  struct Case {
    f32 x, y;
    i16 tx, ty;
  } cases[] = {
      {150.0f, 45.0f, 120, 60},
      {0.0f, 0.0f, 0, 0},
      {-10.0f, -30.0f, -7, -39},  // left of and above the keys: truncated toward zero
      {299.0f, 89.0f, 239, 119},
      // Far off the keyboard: clamped to the 16-bit range before the conversion.
      {1e9f, -1e9f, 32767, -32768},
      {NAN, 50000.0f, -32768, 32767},
  };
  for (const Case &k : cases) {
    const KQPoint p = _KQCKeyboard_TracePointOf(c, k.x, k.y);
    EXPECT_EQ(p.x, k.tx) << k.x;
    EXPECT_EQ(p.y, k.ty) << k.y;
  }
  EXPECT_EQ(_KQCKeyboard_LayoutToTraceX(c, 299), 239);
  EXPECT_EQ(_KQCKeyboard_LayoutToTraceY(c, 89), 119);
}

TEST_F(TraceKeyboardTest, PreparationRebuildsOnlyWhenAnIdChanges) {
  BindQwerty();
  struct Change {
    const char *name;
    void (*apply)(LX5AWEngineState *, LX5KDBPage *);
  } changes[] = {
      {"LDB being loaded", [](LX5AWEngineState *s, LX5KDBPage *) { s->dwLdbNumberLoading += 1; }},
      {"primary LDB", [](LX5AWEngineState *s, LX5KDBPage *) { s->dwPrimaryLdb += 1; }},
      {"secondary LDB", [](LX5AWEngineState *s, LX5KDBPage *) { s->dwSecondaryLdb += 1; }},
      {"keyboard", [](LX5AWEngineState *, LX5KDBPage *p) { p->kdbNumber += 0x100; }},
      {"page", [](LX5AWEngineState *, LX5KDBPage *p) { p->pageNumber += 1; }},
  };
  for (const Change &change : changes) {
    SCOPED_TRACE(change.name);
    ctx()->wRowCount = 99;  // marks the model, so that a rebuild shows
    EXPECT_EQ(Prepare(), 1);
    EXPECT_EQ(ctx()->wRowCount, 99);
    change.apply(st(), &page());
    EXPECT_EQ(Prepare(), 1);
    EXPECT_EQ(ctx()->wRowCount, 3);
  }
  EXPECT_EQ(ctx()->dwLanguage, st()->dwPrimaryLdb);
}

TEST_F(TraceKeyboardTest, FeatureWeightsFollowTheSettingAtTheNextChange) {
  BindQwerty();
  LX5WordSymbInfo *info = engine_.symb.get();
  struct Case {
    u32 freeDoubles;
    u32 primary;
    u8 weights;
  } cases[] = {
      {4, 0x100 | 11, 1}, {4, 0x100 | 37, 1}, {4, 0x100 | 9, 0},
      {3, 0x100 | 9, 1},  {2, 0x100 | 11, 0},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(LX5SetFreeDoubleLetters(info, c.freeDoubles), 0);
    st()->dwPrimaryLdb = c.primary;
    page().pageNumber += 1;  // a change that rebuilds
    EXPECT_EQ(Prepare(), 1);
    EXPECT_EQ(keyboard()->bFeatureWeights, c.weights) << c.freeDoubles << " " << c.primary;
  }
  // The setting alone changes nothing until the language or the page changes.
  ASSERT_EQ(LX5SetFreeDoubleLetters(info, 3), 0);
  EXPECT_EQ(Prepare(), 1);
  EXPECT_EQ(keyboard()->bFeatureWeights, 0);
  page().pageNumber += 1;
  EXPECT_EQ(Prepare(), 1);
  EXPECT_EQ(keyboard()->bFeatureWeights, 1);
}

}  // namespace
