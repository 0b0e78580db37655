// Key presses by key id and by character: regional alternatives, shift, function keys,
// discrete mode, string keys, two keyboards merged and the limits of one symbol.
#include <string>

#include "kdb_input_fixture.h"

namespace {

const u32 kKbd = 0x0700;

// The letter rows with a fourth row: backspace, a string key and a full stop.
PageWriter StringKeyPage(u32 number, const char16_t *string) {
  return [=](LX5KDBInfo *k) {
    LX5STATUS s =
        LX5KDB_Load_SetProperties(k, 3, 0, (u8)number, (u8)(number >> 8), 300, 120, 1);
    if (s == 0) s = LetterRows(k, u"qwertyuiop");
    if (s == 0) s = AddRow(k, 0, 90, 30, 30, {{u"\b", u"", 4}, {string, u"", 3}, {u".", u"", 1}});
    return s;
  };
}

class KdbKeyInputTest : public KdbTest {
 protected:
  void SetUp() override {
    KdbTest::SetUp();
    host_.pages[{kKbd, 0}] = StringKeyPage(kKbd, u".com");
    ASSERT_EQ(Init(kKbd), 0);
  }

  LX5STATUS Press(char16_t c, u16 *fk = nullptr) {
    u16 own = 0;
    return LX5KDB_ProcessKeyBySymbol(kdb(), c, 0, 255, fk != nullptr ? fk : &own, 0);
  }

  const LX5Symb &Symb(u32 i) { return buffer()->symbs[i]; }
};

TEST_F(KdbKeyInputTest, PressGivesTheKeyAndItsNeighbours) {
  ASSERT_EQ(Press('s'), 0);
  ASSERT_EQ(buffer()->symbCount, 1);
  const LX5Symb &s = Symb(0);
  // Tap box 42 x 42 round the centre of "s": the key itself first, then the neighbours by
  // the area they share with it.
  EXPECT_EQ(Alts(s), "s:130 a:30 w:22 d:22 z:22 e:20 x:4");
  EXPECT_EQ(s.inputMode, 1u);
  EXPECT_EQ(s.kind, 1);
  EXPECT_EQ(s.keyId, 11);
  EXPECT_EQ(s.tapX, 0xFFFF);
  EXPECT_EQ(s.key, &Current().keys[11]);
  EXPECT_EQ(s.kdbNumber, kKbd);
  EXPECT_EQ(s.secondaryKdbNumber, 0u);
  EXPECT_EQ(s.fresh, 1);
  EXPECT_EQ(s.exact, 0);
  EXPECT_EQ(Upper0(s), u"S");
  EXPECT_EQ(buffer()->lastInputSource, 2u);
  EXPECT_EQ(kdb()->lastPress.kind, 1);
  EXPECT_EQ(kdb()->lastPress.keyIdOrTapX, 11);
}

TEST_F(KdbKeyInputTest, UpperCaseCharacterFindsTheLowerCaseKeyWithShift) {
  buffer()->flags |= LX5SymbFlagShift;
  ASSERT_EQ(Press('A'), 0);
  const LX5Symb &s = Symb(0);
  EXPECT_EQ(s.keyId, 10);
  // From the shifted list: upper form the shifted character, lower form its other case.
  EXPECT_EQ(Upper0(s), u"A");
  EXPECT_EQ(Lower0(s), u"a");
  EXPECT_EQ(s.shiftState, 1u);
  EXPECT_EQ(buffer()->shiftState, 1u);
  EXPECT_EQ(buffer()->flags & LX5SymbFlagShift, 0u) << "the one-shot shift is used up";

  EXPECT_EQ(Press(u'\u00E9'), 19);
  EXPECT_EQ(buffer()->symbCount, 1) << "a character on no key changes nothing";
  u16 fk = 0;
  EXPECT_EQ(LX5KDB_ProcessKeyBySymbol(kdb(), 'a', 0, 255, nullptr, 0), 9);
  EXPECT_EQ(LX5KDB_ProcessKey(kdb(), 200, 0, 255, &fk), 7);
  EXPECT_EQ(buffer()->symbCount, 1);
}

TEST_F(KdbKeyInputTest, FunctionKeyHandsBackItsCharacter) {
  buffer()->flags |= LX5SymbFlagShift;
  u16 fk = 0;
  ASSERT_EQ(Press('\b', &fk), 0);
  EXPECT_EQ(fk, '\b');
  EXPECT_EQ(buffer()->symbCount, 0);
  EXPECT_NE(buffer()->flags & LX5SymbFlagShift, 0u) << "the shift waits for a symbol";
  EXPECT_EQ(buffer()->lastInputSource, 0u);
  ASSERT_EQ(Press('q', &fk), 0);
  EXPECT_EQ(fk, 0);
}

TEST_F(KdbKeyInputTest, DiscreteModeGivesOnlyThePressedKey) {
  ASSERT_EQ(LX5KDB_SetDiscreteMode(kdb()), 0);
  ASSERT_EQ(Press('s'), 0);
  EXPECT_EQ(Alts(Symb(0)), "s:130");
  EXPECT_EQ(Symb(0).inputMode, 0u);
  ASSERT_EQ(LX5KDB_SetRegionalMode(kdb()), 0);
  ASSERT_EQ(Press('s'), 0);
  EXPECT_EQ(Symb(1).inputMode, 1u);
  kdb()->modeFlags = 0;
  u16 fk = 0;
  EXPECT_EQ(LX5KDB_ProcessKey(kdb(), 11, 0, 255, &fk), 90);
}

TEST_F(KdbKeyInputTest, PunctuationKeyHasNoLetterNeighbours) {
  u16 fk = 0;
  // By character "." would find the string key, whose main character it is.
  ASSERT_EQ(LX5KDB_ProcessKey(kdb(), 28, 0, 255, &fk), 0);
  // Neighbouring letters are regional and suit; the string key and backspace do not.
  const LX5Symb &s = Symb(0);
  EXPECT_EQ(s.kind, 2);
  EXPECT_EQ(s.inputMode, 0u);
  EXPECT_EQ(Lower0(s), u".");
  EXPECT_GT(s.altCount, 1);
  for (u32 a = 1; a < s.altCount; ++a) {
    EXPECT_EQ(s.alts[a].flag, 1) << "letters differ in kind from the full stop";
  }
}

TEST_F(KdbKeyInputTest, StringKeyGivesOneSymbolPerCharacter) {
  ASSERT_EQ(Press('q'), 0);
  u16 fk = 0;
  ASSERT_EQ(LX5KDB_ProcessKey(kdb(), 27, 0, 255, &fk), 0);
  ASSERT_EQ(buffer()->symbCount, 5);
  std::u16string text;
  for (u32 i = 1; i < 5; ++i) {
    const LX5Symb &s = Symb(i);
    text += (char16_t)s.alts[0].lower[0];
    EXPECT_EQ(s.altCount, 1);
    EXPECT_EQ(s.alts[0].charCount, 1);
    EXPECT_EQ(s.alts[0].weight, 2);
    EXPECT_EQ(s.inputMode, 6u);
    EXPECT_EQ(s.exact, 1);
    EXPECT_EQ(s.keyGroup, 1) << "the group after the symbol before it";
  }
  EXPECT_EQ(text, u".com");
  EXPECT_EQ(Symb(1).kind, 4);
  EXPECT_EQ(Symb(1).keyId, 27);
  EXPECT_EQ(Symb(1).kdbNumber, kKbd);
  for (u32 i = 2; i < 5; ++i) EXPECT_EQ(Symb(i).kind, 4) << "spread characters keep the key's kind";
  EXPECT_EQ(Symb(2).keyId, 0xFFFF);
}

TEST_F(KdbKeyInputTest, StringKeyAtTheEndOfTheInputIsCut) {
  for (int i = 0; i < 62; ++i) ASSERT_EQ(Press('q'), 0);
  u16 fk = 0;
  ASSERT_EQ(LX5KDB_ProcessKey(kdb(), 27, 0, 255, &fk), 0);
  EXPECT_EQ(buffer()->symbCount, 64);
  EXPECT_EQ(Symb(62).alts[0].lower[0], '.');
  EXPECT_EQ(Symb(63).alts[0].lower[0], 'c');
  EXPECT_EQ(Press('q'), 5);
  EXPECT_EQ(buffer()->symbCount, 64);
}

TEST_F(KdbKeyInputTest, VersionRequestWritesTheKeyboardVersion) {
  for (int i = 0; i < 5; ++i) ASSERT_EQ(Press('a'), 0);
  for (int i = 0; i < 26; ++i) ASSERT_EQ(Press('b'), 0);
  EXPECT_EQ(buffer()->diagTextLength, 0);
  ASSERT_EQ(Press('b'), 0);
  ASSERT_EQ(buffer()->diagTextLength, 31);
  EXPECT_EQ(std::u16string((const char16_t *)buffer()->diagText, 31),
            u"KV4 KDB T00.00 L00.07.0F V03.00");
}

TEST_F(KdbTest, RegionalKeyOfSeventeenCharactersIsRefused) {
  const std::u16string many = u"abcdefghijklmnopq";
  host_.pages[{kKbd, 0}] = [&](LX5KDBInfo *k) {
    LX5KDB_Load_SetProperties(k, 3, 0, 0x00, 0x07, 300, 90, 1);
    return AddRow(k, 0, 0, 30, 30, {{many, u"", 0}, {many, u"", 1}});
  };
  ASSERT_EQ(Init(kKbd), 0);
  u16 fk = 0;
  EXPECT_EQ(LX5KDB_ProcessKey(kdb(), 0, 0, 255, &fk), 36);
  EXPECT_EQ(buffer()->symbCount, 0);
  ASSERT_EQ(LX5KDB_ProcessKey(kdb(), 1, 0, 255, &fk), 0);
  ASSERT_EQ(buffer()->symbCount, 1);
  // A non-regional key spreads its characters over alternatives of 16.
  const LX5Symb &s = buffer()->symbs[0];
  EXPECT_EQ(s.altCount, 2);
  EXPECT_EQ(s.alts[0].charCount, 16);
  EXPECT_EQ(s.alts[1].charCount, 1);
  EXPECT_EQ(s.alts[1].lower[0], 'q');
  EXPECT_EQ(s.alts[1].weight, s.alts[0].weight);
}

TEST_F(KdbTest, KeyOfMoreThanSixteenAlternativesIsRefused) {
  std::u16string chars;
  for (char16_t c = 0x4E00; c < 0x4E00 + 16 * 16 + 1; ++c) chars += c;
  host_.pages[{kKbd, 0}] = [&](LX5KDBInfo *k) {
    LX5KDB_Load_SetProperties(k, 3, 0, 0x00, 0x07, 300, 90, 1);
    return AddRow(k, 0, 0, 30, 30, {{chars, u"", 1}});
  };
  ASSERT_EQ(Init(kKbd), 0);
  u16 fk = 0;
  EXPECT_EQ(LX5KDB_ProcessKey(kdb(), 0, 0, 255, &fk), 37);
  EXPECT_EQ(buffer()->symbCount, 0);
}

const u32 kPrimary = 0x0701;
const u32 kSecondary = 0x0709;

class KdbTwoKeyboardsTest : public KdbTest {
 protected:
  void Start(PageWriter secondary) {
    host_.pages[{kPrimary, 0}] = LetterPage(kPrimary);
    host_.pages[{kSecondary, 0}] = secondary;
    ASSERT_EQ(Init(kPrimary, 0, kSecondary, 0), 0);
  }
};

TEST_F(KdbTwoKeyboardsTest, OnePressMergesTheSameKeyOfBothKeyboards) {
  Start(LetterPage(kSecondary, 1, u"\u0439\u0446\u0443\u043A\u0435\u043D\u0433\u0448\u0449\u0437"));
  u16 fk = 0;
  ASSERT_EQ(LX5KDB_ProcessKey(kdb(), 1, 0, 255, &fk), 0);  // "w"
  ASSERT_EQ(buffer()->symbCount, 1);
  const LX5Symb &s = buffer()->symbs[0];
  // The primary keyboard's candidates, then the secondary's with the same weights.
  EXPECT_EQ(Alts(s), "w:130 q:30 e:22 a:16 s:14 <1094>:130 <1081>:30 <1091>:22 a:16 s:14");
  EXPECT_EQ(s.kdbNumber, kPrimary);
  EXPECT_EQ(s.secondaryKdbNumber, kSecondary);
  EXPECT_EQ(s.secondaryPage, 0);
  EXPECT_EQ(s.key->chars.chars[0], 'w') << "the merge keeps the first keyboard's key";
  EXPECT_EQ(kdb()->currentKdb, kSecondary) << "the keyboard handled last stays current";

  // While the secondary language is current its keyboard comes first.
  buffer()->secondaryLangCurrent = 1;
  ASSERT_EQ(LX5KDB_ProcessKey(kdb(), 1, 0, 255, &fk), 0);
  const LX5Symb &t = buffer()->symbs[1];
  EXPECT_EQ(t.alts[0].lower[0], 0x0446);
  EXPECT_EQ(t.kdbNumber, kSecondary);
  EXPECT_EQ(t.secondaryKdbNumber, kPrimary);

  // A shift pressed before the key shifts both keyboards' characters.
  buffer()->flags |= LX5SymbFlagShift;
  ASSERT_EQ(LX5KDB_ProcessKey(kdb(), 1, 0, 255, &fk), 0);
  const LX5Symb &u = buffer()->symbs[2];
  EXPECT_EQ(u.alts[0].upper[0], 0x0426);
  EXPECT_EQ(u.alts[5].upper[0], 'W');
  EXPECT_EQ(u.alts[5].lower[0], 'w');
  EXPECT_EQ(u.shiftState, 1u);
  EXPECT_EQ(buffer()->flags & LX5SymbFlagShift, 0u);
}

TEST_F(KdbTwoKeyboardsTest, StringKeyOfBothKeyboardsStaysOneKeyGroup) {
  host_.pages[{kPrimary, 0}] = StringKeyPage(kPrimary, u".com");
  host_.pages[{kSecondary, 0}] = StringKeyPage(kSecondary, u".net");
  ASSERT_EQ(Init(kPrimary, 0, kSecondary, 0), 0);
  const struct {
    u8 secondaryCurrent;
    bool tap;
    const char16_t *written;
  } cases[] = {{0, false, u".com"}, {1, false, u".net"}, {0, true, u".com"}, {1, true, u".net"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "secondary current " << (int)c.secondaryCurrent
                                    << (c.tap ? ", tap" : ", key"));
    ASSERT_EQ(LX5ClearAllSymbs(buffer()), 0);
    buffer()->secondaryLangCurrent = c.secondaryCurrent;
    u16 fk = 0;
    ASSERT_EQ(LX5KDB_ProcessKey(kdb(), 0, 0, 255, &fk), 0);  // "q"
    // The string key (id 27) by its id or by a tap in its middle.
    ASSERT_EQ(c.tap ? LX5KDB_ProcessTap(kdb(), 44, 104, 0, 255, &fk)
                    : LX5KDB_ProcessKey(kdb(), 27, 0, 255, &fk),
              0);
    ASSERT_EQ(buffer()->symbCount, 5);
    std::u16string text;
    for (u32 i = 1; i < 5; ++i) {
      text += (char16_t)buffer()->symbs[i].alts[0].lower[0];
      EXPECT_EQ(buffer()->symbs[i].keyGroup, 1) << i;
    }
    EXPECT_EQ(text, c.written);
    // One backspace takes the whole string.
    ASSERT_EQ(LX5ClearOneSymb(buffer()), 0);
    EXPECT_EQ(buffer()->symbCount, 1);
  }
}

TEST_F(KdbTwoKeyboardsTest, FailingMergeTakesThePressBack) {
  // The secondary's first key has 17 characters: the merge of a regional key fails.
  Start([](LX5KDBInfo *k) {
    LX5STATUS s = LX5KDB_Load_SetProperties(k, 3, 0, 0x09, 0x07, 300, 90, 1);
    if (s == 0) s = AddRow(k, 0, 0, 30, 30, {{u"abcdefghijklmnopq", u""}});
    if (s == 0) s = AddRow(k, 30, 0, 30, 30, Letters(u"wertyuiop"));
    if (s == 0) s = AddRow(k, 15, 30, 30, 30, Letters(u"asdfghjkl"));
    if (s == 0) s = AddRow(k, 45, 60, 30, 30, Letters(u"zxcvbnm"));
    return s;
  });
  buffer()->flags |= LX5SymbFlagShift;
  const u32 shiftState = buffer()->shiftState;
  u16 fk = 0;
  EXPECT_EQ(LX5KDB_ProcessKey(kdb(), 0, 0, 255, &fk), 36);
  EXPECT_EQ(buffer()->symbCount, 0) << "no half-built symbol";
  EXPECT_NE(buffer()->flags & LX5SymbFlagShift, 0u) << "the shift was not used up";
  EXPECT_EQ(buffer()->shiftState, shiftState);
  // The next press starts where the refused one would have.
  ASSERT_EQ(LX5KDB_ProcessKey(kdb(), 10, 0, 255, &fk), 0);
  ASSERT_EQ(buffer()->symbCount, 1);
  EXPECT_EQ(buffer()->symbs[0].alts[0].upper[0], 'A');
  EXPECT_EQ(buffer()->symbs[0].shiftState, 1u);
}

TEST_F(KdbTwoKeyboardsTest, SecondaryPageFailureTakesThePressBack) {
  Start(LetterPage(kSecondary));
  // The secondary page leaves the cache and can no longer be loaded.
  for (LX5KDBPage &slot : kdb()->cache) {
    if (slot.kdbNumber == kSecondary) slot.valid = 0;
  }
  host_.pages.erase({kSecondary, 0});
  u16 fk = 0;
  EXPECT_EQ(LX5KDB_ProcessKey(kdb(), 0, 0, 255, &fk), 10);
  EXPECT_EQ(buffer()->symbCount, 0);
  EXPECT_EQ(buffer()->lastInputSource, 0u);
}

TEST_F(KdbTest, FunctionKeyOnTheSecondKeyboardLeavesTheFirstKeyboardsSymbol) {
  // The dynamic keyboard (low byte 0) is never compared with its secondary, so the same
  // place may be a letter on one and a function key, or a gap, on the other.
  const u32 kDynamic = 0x0700;
  host_.pages[{kDynamic, 0}] = LetterPage(kDynamic);
  host_.pages[{kSecondary, 0}] = [](LX5KDBInfo *k) {
    LX5STATUS s = LX5KDB_Load_SetProperties(k, 3, 0, 0x09, 0x07, 300, 90, 1);
    if (s == 0) s = LX5KDB_Load_AddKey(k, 0, 4, 0, 0, 19, 29, 1, (const u16 *)u"\b");
    if (s == 0) s = LX5KDB_Load_AddKey(k, 1, 0, 200, 0, 229, 29, 1, (const u16 *)u"w");
    return s;
  };
  ASSERT_EQ(Init(kDynamic, 0, kSecondary, 0), 0);
  buffer()->flags |= LX5SymbFlagShift;
  u16 fk = 0;
  // Key 0 is "q" on the first keyboard and backspace on the second.
  ASSERT_EQ(LX5KDB_ProcessKey(kdb(), 0, 0, 255, &fk), 0);
  EXPECT_EQ(fk, 0) << "a symbol was written";
  ASSERT_EQ(buffer()->symbCount, 1);
  EXPECT_EQ(Upper0(buffer()->symbs[0]), u"Q");
  EXPECT_EQ(buffer()->flags & LX5SymbFlagShift, 0u) << "the press used the shift up";
  EXPECT_EQ(buffer()->lastInputSource, 2u);

  // A tap in "q" lies in a gap of the second keyboard, next to its backspace key only.
  ASSERT_EQ(LX5KDB_ProcessTap(kdb(), 25, 15, 0, 255, &fk), 0);
  EXPECT_EQ(fk, 0);
  ASSERT_EQ(buffer()->symbCount, 2) << "the first keyboard's symbol stays";
  EXPECT_EQ(Lower0(buffer()->symbs[1]), u"q");
  EXPECT_EQ(buffer()->symbs[1].kdbNumber, kDynamic);
  EXPECT_EQ(buffer()->symbs[1].secondaryKdbNumber, kSecondary);
}

}  // namespace
