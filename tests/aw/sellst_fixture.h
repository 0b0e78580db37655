// The search test engine with a list ready for candidates (list mode, languages and
// segment limits set as a build step leaves them), and typed keys that may be shifted.
#ifndef KV4_TESTS_AW_SELLST_FIXTURE_H
#define KV4_TESTS_AW_SELLST_FIXTURE_H

#include <string>
#include <vector>

#include "aw/sellst_codes.h"
#include "aw/sellst_store.h"
#include "core/lx5_base.h"
#include "core/lx5_char_services.h"
#include "search_fixture.h"

class SelLstFixture : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    st()->bActiveSlot = 1;
    st()->bOtherSlot = 2;
    SetListMode(2);
    _LX5AWSelLstTreeInit(st());
  }

  LX5WordSymbInfo *symb() { return info(); }
  SelLstHeader *header() { return st()->pActiveHeader; }

  void SetListMode(u32 mode, u32 settingsMode = 0) {
    header()->eListMode = mode;
    header()->eSettingsListMode = settingsMode != 0 ? settingsMode : mode;
  }

  // The typed keys replace the input, one alternative each; an upper-case key is typed
  // shifted.
  void Type(const std::u16string &keys, u32 inputMode = LX5InputModeAmbiguous) {
    info()->symbCount = 0;
    for (char16_t key : keys) {
      u16 lower = _LX5_SymToLowerLocale(key, 9);
      u8 kind = _LX5_IsDigitSymb(lower) ? LX5SymbKindDigit : LX5SymbKindLetter;
      LX5Symb &s = PutSymb(info(), {std::u16string(1, lower)}, inputMode, kind);
      s.shiftState = lower != key ? LX5ShiftOnce : LX5ShiftNone;
    }
  }

  static SelLstWord Word(const std::u16string &text, u8 code = LX5AWSrcLdb, f32 base = 100.0f) {
    SelLstWord word = SearchTest::Word(text);
    word.bSourceCode = code;
    word.bLanguageSlot = 1;
    word.fBaseScore = base;
    return word;
  }

  static std::u16string Text(const SelLstWord &word) {
    return std::u16string(word.info.wUnits, word.info.wUnits + word.info.wWordLen);
  }

  LX5STATUS Add(SelLstWord word, u16 inputLength) {
    return _LX5AWSelLstAddWord(h(), &word, inputLength, 0);
  }

  // The stored entry holding the text (the first in pool order), or null.
  SelLstWord *Find(const std::u16string &text) {
    for (u32 i = 0; i < header()->dwCount; ++i) {
      if (Text(header()->pEntries[i]) == text) return &header()->pEntries[i];
    }
    return nullptr;
  }

  std::vector<std::u16string> Stored() {
    std::vector<std::u16string> texts;
    for (u32 i = 0; i < header()->dwCount; ++i) texts.push_back(Text(header()->pEntries[i]));
    return texts;
  }

  // The identity index holds exactly the stored entries, each once, in the chain of its word
  // hash and found by its identity; the ranking tree is an AA tree over the stored entries in
  // comparator order, listing them as a full sort with the pool-slot tie-break would.
  void ExpectTreesSound() {
    SelLstHeader *hd = header();
    ExpectIdentityIndexSound();
    std::vector<SelLstWord *> inOrder;
    CheckNode(hd->pRankRoot, hd->pRankNodes, &inOrder);
    ASSERT_EQ(inOrder.size(), hd->dwCount) << "ranking tree";
    std::vector<bool> seen(hd->dwCount, false);
    for (size_t i = 0; i < inOrder.size(); ++i) {
      u32 slot = (u32)(inOrder[i] - hd->pEntries);
      ASSERT_LT(slot, hd->dwCount);
      EXPECT_FALSE(seen[slot]) << "entry twice in the ranking tree";
      seen[slot] = true;
      if (i > 0) EXPECT_LT(_LX5AWSelLstCompareRank(st(), inOrder[i - 1], inOrder[i]), 0);
    }
    EXPECT_EQ(st()->sentinel.bLevel, 0);
    EXPECT_EQ(st()->sentinel.pLeft, &st()->sentinel);
    EXPECT_EQ(st()->sentinel.pRight, &st()->sentinel);
  }

  void ExpectIdentityIndexSound() {
    SelLstHeader *hd = header();
    const u32 which = hd == &st()->headerB ? 1 : 0;
    std::vector<bool> seen(hd->dwCount, false);
    u32 linked = 0;
    for (u32 b = 0; b < LX5AWIdentityBuckets; ++b) {
      for (SelLstTreeNode *t = st()->pIdentityChains[which][b]; t != nullptr; t = t->pRight) {
        ASSERT_GE(t, hd->pIdentityNodes);
        ASSERT_LT(t, hd->pIdentityNodes + hd->dwCapacity);
        ASSERT_LE(++linked, hd->dwCount) << "a chain runs on past the stored entries";
        const u32 slot = (u32)(t->pEntry - hd->pEntries);
        ASSERT_LT(slot, hd->dwCount);
        EXPECT_FALSE(seen[slot]) << "entry twice in the identity index";
        seen[slot] = true;
        EXPECT_EQ(t->pEntry->dwWordHash % LX5AWIdentityBuckets, b) << "entry in a foreign chain";
      }
    }
    EXPECT_EQ(linked, hd->dwCount) << "identity index";
    for (u32 i = 0; i < hd->dwCount; ++i) {
      EXPECT_EQ(_LX5AWSelLstFindIdentity(st(), &hd->pEntries[i])->pEntry, &hd->pEntries[i])
          << "entry " << i << " not found by its identity";
    }
    EXPECT_EQ(hd->pIdentityRoot, &st()->sentinel);
  }

  void CheckNode(SelLstTreeNode *t, SelLstTreeNode *nodes, std::vector<SelLstWord *> *out) {
    SelLstTreeNode *sentinel = &st()->sentinel;
    if (t == sentinel) return;
    ASSERT_GE(t, nodes);
    ASSERT_LT(t, nodes + header()->dwCapacity);
    ASSERT_GE(t->bLevel, 1);
    EXPECT_EQ(t->pLeft->bLevel + 1, t->bLevel) << "left child one level down";
    EXPECT_TRUE(t->pRight->bLevel == t->bLevel || t->pRight->bLevel + 1 == t->bLevel);
    EXPECT_LT(t->pRight->pRight->bLevel, t->bLevel) << "no two right links in a row";
    if (t->bLevel > 1) {
      EXPECT_NE(t->pLeft, sentinel);
      EXPECT_NE(t->pRight, sentinel);
    }
    CheckNode(t->pLeft, nodes, out);
    out->push_back(t->pEntry);
    CheckNode(t->pRight, nodes, out);
  }

};

#endif
