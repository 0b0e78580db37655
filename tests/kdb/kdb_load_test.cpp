// Page description inside a load callback: order rules, key checks and classification,
// the character pool and the merge of lower-case forms.
#include <string>
#include <vector>

#include "kdb_fixture.h"

namespace {

const u16 kFnKey = 0x07B2;  // a function-key symbol above the space

// The two bytes 0x00 and 0x07 make keyboard number 0x0700, low byte first. With the default 300 x
// 90 layout, the last usable column is 299 and the last usable row 89, because key edges are
// inclusive and must stay below the size.
LX5STATUS Props(LX5KDBInfo *k, u16 w = 300, u16 h = 90, u16 pages = 1) {
  return LX5KDB_Load_SetProperties(k, 3, 0, 0x00, 0x07, w, h, pages);
}

// The length goes in as an explicit count, so a character 0 or an empty list reaches the call
// unchanged. An empty string still has a non-null data pointer, which keeps the "no characters"
// case apart from the "null characters" case.
LX5STATUS Key(LX5KDBInfo *k, u16 id, u32 type, u16 l, u16 t, u16 r, u16 b,
              const std::u16string &chars) {
  return LX5KDB_Load_AddKey(k, id, type, l, t, r, b, (u32)chars.size(),
                            (const u16 *)chars.data());
}

// There is no key argument: the list goes to the key added last, so the order of calls inside a
// callback decides which key receives it.
LX5STATUS Shifted(LX5KDBInfo *k, const std::u16string &chars) {
  return LX5KDB_Load_AttachShiftedChars(k, (u32)chars.size(), (const u16 *)chars.data());
}

// An absent shifted list is passed as count 0 with a null pointer, whereas an empty first list
// keeps a non-null pointer and is told apart by its count alone.
LX5STATUS Multitap(LX5KDBInfo *k, const std::u16string &chars, const std::u16string &shifted) {
  return LX5KDB_Load_AttachMultitapInfo(k, (u32)chars.size(), (const u16 *)chars.data(),
                                        (u32)shifted.size(),
                                        shifted.empty() ? nullptr : (const u16 *)shifted.data());
}

// Copies exactly the counted units, so the comparison does not depend on a terminator after the
// list.
std::u16string List(const LX5KDBCharList &list) {
  return std::u16string((const char16_t *)list.chars, list.count);
}

// Distinct characters that are their own lower-case forms.
std::u16string Ideographs(u32 n, char16_t first = 0x4E00) {
  // The range must stay inside 16 bits and clear of characters with case. Ideographs(1021) runs
  // from 0x4E00 to 0x51FC.
  std::u16string s;
  for (u32 i = 0; i < n; ++i) s += (char16_t)(first + i);
  return s;
}

// Runs the steps inside the callback; the status of the last call is the case's result.
struct RefusalCase {
  const char *name;
  // Status expected from the last call in the steps. Statuses of earlier calls are dropped, so a
  // broken set-up step shows up only through a different final status.
  LX5STATUS expected;
  PageWriter steps;
};

TEST_F(KdbTest, LoadCallsRefuseWhatBreaksTheirRules) {
  // Each case breaks one rule and keeps the rest of its input valid, since another broken rule
  // could answer first with its own status.
  const std::vector<RefusalCase> cases = {
      {"key before properties", 67, [](LX5KDBInfo *k) { return Key(k, 1, 0, 0, 0, 9, 9, u"a"); }},
      {"properties twice", 67, [](LX5KDBInfo *k) { Props(k); return Props(k); }},
      {"tapmemo before properties", 67, [](LX5KDBInfo *k) { return LX5KDB_Load_SetTapmemo(k, 1, 0.5f); }},
      {"shifted before a key", 67, [](LX5KDBInfo *k) { Props(k); return Shifted(k, u"A"); }},
      {"multitap before a key", 67, [](LX5KDBInfo *k) { Props(k); return Multitap(k, u"a", u""); }},
      {"layout width 0", 86, [](LX5KDBInfo *k) { return Props(k, 0, 90); }},
      {"layout height 0", 86, [](LX5KDBInfo *k) { return Props(k, 300, 0); }},
      {"page count 0", 87, [](LX5KDBInfo *k) { return Props(k, 300, 90, 0); }},
      {"tapmemo twice", 68, [](LX5KDBInfo *k) {
         Props(k);
         // Giving the value 0 still counts as giving the setting, so the next call is refused as a
         // repeat.
         LX5KDB_Load_SetTapmemo(k, 0, 0.5f);
         return LX5KDB_Load_SetTapmemo(k, 1, 0.5f);
       }},
      {"touch factor above 1", 27, [](LX5KDBInfo *k) { Props(k); return LX5KDB_Load_SetTapmemo(k, 1, 1.5f); }},
      {"inverted box", 88, [](LX5KDBInfo *k) { Props(k); return Key(k, 1, 0, 10, 0, 9, 9, u"a"); }},
      {"key type 5", 27, [](LX5KDBInfo *k) { Props(k); return Key(k, 1, 5, 0, 0, 9, 9, u"a"); }},
      {"no characters", 27, [](LX5KDBInfo *k) { Props(k); return Key(k, 1, 0, 0, 0, 9, 9, u""); }},
      {"null characters", 27, [](LX5KDBInfo *k) {
         Props(k);
         return LX5KDB_Load_AddKey(k, 1, 0, 0, 0, 9, 9, 1, nullptr);
       }},
      {"function key of two characters", 27, [](LX5KDBInfo *k) { Props(k); return Key(k, 1, 4, 0, 0, 9, 9, u"\b\r"); }},
      {"function key of a letter", 35, [](LX5KDBInfo *k) { Props(k); return Key(k, 1, 4, 0, 0, 9, 9, u"a"); }},
      {"right edge on the layout width", 69, [](LX5KDBInfo *k) { Props(k); return Key(k, 1, 0, 290, 0, 300, 9, u"a"); }},
      {"bottom edge on the layout height", 69, [](LX5KDBInfo *k) { Props(k); return Key(k, 1, 0, 0, 80, 9, 90, u"a"); }},
      {"function-key symbol among characters", 35, [](LX5KDBInfo *k) {
         Props(k);
         // The letter comes first so that the check has to look past the first character to find
         // the refused one.
         return Key(k, 1, 0, 0, 0, 9, 9, std::u16string(u"a") + (char16_t)kFnKey);
       }},
      {"character 0", 35, [](LX5KDBInfo *k) { Props(k); return Key(k, 1, 1, 0, 0, 9, 9, std::u16string(1, u'\0')); }},
      {"71st key", 58, [](LX5KDBInfo *k) {
         // Seventy keys at a pitch of 10 end at column 699. In the default width of 300 the key
         // starting at 300 would already be refused with 69, and the count limit would never be
         // reached.
         Props(k, 1000, 90);
         for (u16 i = 0; i < 70; ++i) Key(k, 0xFFFF, 1, (u16)(i * 10), 0, (u16)(i * 10 + 9), 9, u"a");
         // Row 20 is below the first row, which ends at row 9, so no overlap can hide the refusal
         // by count.
         return Key(k, 0xFFFF, 1, 0, 20, 9, 29, u"a");
       }},
      {"1,022 characters on a key", 61, [](LX5KDBInfo *k) { Props(k); return Key(k, 1, 1, 0, 0, 9, 9, Ideographs(1022)); }},
      {"pool beyond 2,240 units", 59, [](LX5KDBInfo *k) {
         Props(k);
         Key(k, 1, 1, 0, 0, 9, 9, Ideographs(1021));
         Key(k, 2, 1, 10, 0, 19, 9, Ideographs(1021));
         // The first two keys use 2,042 units and 199 more make 2,241, one above the limit. Both
         // of them carry the same characters, which is allowed: duplicates are refused only within
         // one key.
         return Key(k, 3, 1, 20, 0, 29, 9, Ideographs(199));
       }},
      {"id 0xFFFF standing for a used id", 83, [](LX5KDBInfo *k) {
         Props(k);
         Key(k, 1, 0, 0, 0, 9, 9, u"a");
         // With one key on the page, 0xFFFF stands for id 1, which that key already has.
         return Key(k, 0xFFFF, 0, 20, 0, 29, 9, u"b");
       }},
      {"boxes sharing an edge column", 70, [](LX5KDBInfo *k) {
         Props(k);
         Key(k, 1, 0, 0, 0, 9, 9, u"a");
         // Right edges belong to the box: the first key covers columns 0 to 9, so a neighbour may
         // start at 10 but not at 9.
         return Key(k, 2, 0, 9, 0, 18, 9, u"b");
       }},
      {"a character twice", 62, [](LX5KDBInfo *k) { Props(k); return Key(k, 1, 0, 0, 0, 9, 9, u"aba"); }},
      {"regional key of punctuation", 71, [](LX5KDBInfo *k) { Props(k); return Key(k, 1, 0, 0, 0, 9, 9, u".,!"); }},
      {"regional key of digits", 71, [](LX5KDBInfo *k) { Props(k); return Key(k, 1, 0, 0, 0, 9, 9, u"12"); }},
      {"symbol key of letters", 71, [](LX5KDBInfo *k) { Props(k); return Key(k, 1, 2, 0, 0, 9, 9, u"ab."); }},
      {"shifted characters on a function key", 76, [](LX5KDBInfo *k) {
         Props(k);
         Key(k, 1, 4, 0, 0, 9, 9, u"\b");
         return Shifted(k, u"A");
       }},
      {"multitap characters on a function key", 76, [](LX5KDBInfo *k) {
         Props(k);
         Key(k, 1, 4, 0, 0, 9, 9, u"\b");
         return Multitap(k, u"a", u"");
       }},
      {"shifted characters twice", 68, [](LX5KDBInfo *k) {
         Props(k);
         Key(k, 1, 0, 0, 0, 9, 9, u"a");
         Shifted(k, u"A");
         // The second list differs from the first and is still refused, because a key takes one
         // shifted list whatever it holds.
         return Shifted(k, u"B");
       }},
      {"multitap characters twice", 68, [](LX5KDBInfo *k) {
         Props(k);
         Key(k, 1, 0, 0, 0, 9, 9, u"a");
         Multitap(k, u"a", u"");
         return Multitap(k, u"b", u"");
       }},
      {"shifted multitap without multitap", 27, [](LX5KDBInfo *k) {
         Props(k);
         Key(k, 1, 0, 0, 0, 9, 9, u"a");
         return Multitap(k, u"", u"A");
       }},
      {"null shifted characters", 27, [](LX5KDBInfo *k) {
         Props(k);
         Key(k, 1, 0, 0, 0, 9, 9, u"a");
         return LX5KDB_Load_AttachShiftedChars(k, 1, nullptr);
       }},
      {"invalid shifted character", 35, [](LX5KDBInfo *k) {
         Props(k);
         Key(k, 1, 0, 0, 0, 9, 9, u"a");
         return Shifted(k, std::u16string(1, (char16_t)kFnKey));
       }},
  };
  for (const RefusalCase &c : cases) {
    // A fresh host drops the pages set up by the case before, so no case can pass or fail on
    // leftovers.
    host_ = KdbHost{};
    EXPECT_EQ(Describe(c.steps), c.expected) << c.name;
  }
}

// The callback carries on after each refusal and ends with a valid key. A refusal is therefore
// just a returned status: it does not stop later calls or spoil the page.
TEST_F(KdbTest, RefusedCallsChangeNothing) {
  Describe([](LX5KDBInfo *k) {
    Props(k);
    EXPECT_EQ(LX5KDB_Load_SetTapmemo(k, 1, 1.5f), 27);
    EXPECT_EQ(k->currentPage->tapmemo, 2) << "the setting stays not given";
    EXPECT_EQ(Key(k, 1, 0, 0, 0, 9, 9, u"aba"), 62);
    EXPECT_EQ(Key(k, 2, 2, 0, 0, 9, 9, u"xy"), 71);
    EXPECT_EQ(k->currentPage->keyCount, 0u);
    EXPECT_EQ(k->currentPage->poolCount, 0u);
    EXPECT_EQ(k->loadState, 1) << "no key was added";
    // Same id and same box as the key refused for "aba". Success here shows that the refused call
    // reserved neither of them.
    return Key(k, 1, 0, 0, 0, 9, 9, u"a");
  });
  EXPECT_EQ(Current().keyCount, 1u);
  EXPECT_EQ(Current().keys[0].keyId, 1);
}

TEST_F(KdbTest, KeysAreClassifiedByTypeAndCharacters) {
  struct Case {
    u32 type;
    std::u16string chars;
    // For type 1 the largest class of characters decides: ".,a" has two punctuation marks against
    // one letter and gives 2, "12a" has two digits and gives 3. Type 0 does not count this way:
    // "a.," stays 1 although punctuation outnumbers the letter.
    u32 kind;
    u32 regional;
  };
  const std::vector<Case> cases = {
      {0, u"a.,", 1, 1},          // first character a letter
      {0, u"abc", 1, 1},
      {0, std::u16string(u"1\u3105"), 1, 1},  // digit with a bopomofo character
      {1, u"ab", 1, 0},
      {1, u".,a", 2, 0},
      {1, u"12a", 3, 0},
      {1, u"1.", 2, 0},           // equal counts: the smaller class (punctuation) wins
      {2, u"\u3105", 6, 0},
      {2, u"+-", 6, 0},
      {3, u".com", 4, 0},
      {4, u"\b", 5, 1},
  };
  Describe([&](LX5KDBInfo *k) {
    Props(k, 1000, 90);
    // The index serves as id and as position. A pitch of 20 with boxes 10 wide leaves gaps, so no
    // case is refused for touching its neighbour.
    for (u16 i = 0; i < cases.size(); ++i) {
      EXPECT_EQ(Key(k, i, cases[i].type, (u16)(i * 20), 0, (u16)(i * 20 + 9), 9, cases[i].chars), 0) << i;
    }
    return 0;
  });
  // Stops the test if a key was refused; otherwise the loop below would compare cases with the
  // wrong keys or with unused entries.
  ASSERT_EQ(Current().keyCount, cases.size());
  for (u32 i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(Current().keys[i].kind, cases[i].kind) << i;
    EXPECT_EQ(Current().keys[i].regional, cases[i].regional) << i;
    EXPECT_EQ(List(Current().keys[i].chars), cases[i].chars) << i;
  }
  // The centre is the halved sum of the inclusive edges, rounded down: (0 + 9) / 2 gives 4 and (20
  // + 29) / 2 gives 24.
  EXPECT_EQ(Current().keys[0].centreX, 4u);
  EXPECT_EQ(Current().keys[1].centreX, 24u);
}

TEST_F(KdbTest, AttachedCharactersBringTheirLowerCaseForms) {
  ASSERT_EQ(Describe([](LX5KDBInfo *k) {
              LX5STATUS s = Props(k);
              if (s == 0) s = Key(k, 1, 0, 0, 0, 9, 9, u"q");
              if (s == 0) s = Shifted(k, u"Q");
              if (s == 0) s = Key(k, 2, 1, 10, 0, 19, 9, u"1");
              if (s == 0) s = Shifted(k, u"!");
              if (s == 0) s = Key(k, 3, 0, 20, 0, 29, 9, u"a");
              if (s == 0) s = Multitap(k, u"\u00E0b", u"\u00C0B");
              // Attached last on purpose of the order: "x" is new and joins the key's own
              // characters, while "a" is already there. The multitap lists attached before it must
              // then still be found at their new places.
              if (s == 0) s = Shifted(k, u"XA");
              return s;
            }),
            0);
  const LX5KDBPage &page = Current();
  EXPECT_EQ(List(page.keys[0].chars), u"q");
  EXPECT_EQ(List(page.keys[0].shiftedChars), u"Q");
  // "!" is its own lower-case form, so it is stored twice, once among the key's characters and
  // once in the shifted list.
  EXPECT_EQ(List(page.keys[1].chars), u"1!");
  EXPECT_EQ(List(page.keys[1].shiftedChars), u"!");
  // The later lists of the key moved up with each merge and still read right.
  EXPECT_EQ(List(page.keys[2].chars), u"a\u00E0bx");
  EXPECT_EQ(List(page.keys[2].multitapChars), u"\u00E0b");
  EXPECT_EQ(List(page.keys[2].shiftedMultitapChars), u"\u00C0B");
  EXPECT_EQ(List(page.keys[2].shiftedChars), u"XA");
  // Fifteen units in key order, with the merged forms counted: "q", "Q", "1!", "!", then the four
  // lists of the third key.
  EXPECT_EQ(page.poolCount, 1u + 1 + 2 + 1 + 4 + 2 + 2 + 2);
}

TEST_F(KdbTest, RefusedAttachLeavesTheKeyAsItWas) {
  // 2,238 units in the pool: the merged "!" would fit, the shifted list after it not.
  Describe([](LX5KDBInfo *k) {
    Props(k);
    Key(k, 1, 1, 0, 0, 9, 9, Ideographs(1021));
    Key(k, 2, 1, 10, 0, 19, 9, Ideographs(1021, 0x5000));
    Key(k, 3, 1, 20, 0, 29, 9, Ideographs(195, 0x6000));
    Key(k, 4, 1, 30, 0, 39, 9, u"1");
    EXPECT_EQ(k->currentPage->poolCount, 2238u);
    // The repeated "!" is merged once, giving 2,239, and the shifted list of two would make 2,241.
    // The room for both parts has to be checked before either is written.
    EXPECT_EQ(Shifted(k, u"!!"), 59);
    // One merged form and two lists of one character need three units where two are left.
    EXPECT_EQ(Multitap(k, u"!", u"!"), 59);
    EXPECT_EQ(List(k->currentPage->keys[3].chars), u"1");
    EXPECT_EQ(k->currentPage->poolCount, 2238u);
    // The refused forms were not kept as if merged: "!" still comes along.
    EXPECT_EQ(Shifted(k, u"!"), 0);
    EXPECT_EQ(List(k->currentPage->keys[3].chars), u"1!");
    // One merged form plus a list of one fills the pool exactly, so the limit itself is still
    // allowed.
    EXPECT_EQ(k->currentPage->poolCount, 2240u);
    return 0;
  });
  EXPECT_EQ(Current().keyCount, 4u);

  // A key that fills the character set has no room for a further lower-case form.
  host_ = KdbHost{};
  Describe([](LX5KDBInfo *k) {
    Props(k);
    Key(k, 1, 1, 0, 0, 9, 9, Ideographs(1021));
    // The pool has plenty of room here. What refuses the call is the limit of 1,021 characters on
    // one key, which "a" would exceed.
    EXPECT_EQ(Shifted(k, u"A"), 59);
    EXPECT_EQ(k->currentPage->keys[0].chars.count, 1021u);
    EXPECT_EQ(Shifted(k, Ideographs(3)), 0) << "forms already on the key need no room";
    return 0;
  });
}

// The merge has to know which characters the last accepted key holds. If a refused key's
// characters replaced that knowledge, "q" would look new and be appended again, giving "qq".
TEST_F(KdbTest, RefusedKeyDoesNotConfuseTheLastKeysMerge) {
  Describe([](LX5KDBInfo *k) {
    Props(k);
    Key(k, 1, 0, 0, 0, 9, 9, u"q");
    EXPECT_EQ(Key(k, 2, 0, 10, 0, 19, 9, u"xx"), 62);
    EXPECT_EQ(Key(k, 2, 2, 10, 0, 19, 9, u"yz"), 71);
    // The attachment goes to "q", whose lower-case form it already carries.
    EXPECT_EQ(Shifted(k, u"Q"), 0);
    EXPECT_EQ(List(k->currentPage->keys[0].chars), u"q");
    return 0;
  });
}

}  // namespace
