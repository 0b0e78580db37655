// Multitap: cycles of key presses and taps, shift over a cycle, one-character keys, the
// timeout, ConvertSymb merging, the sequence query, diacritics and the mode switches.
#include <string>

#include "core/lx5_core.h"
#include "kdb/lx5_kdb_input_int.h"
#include "kdb_input_fixture.h"

namespace {

const u32 kKbd = 0x0700;
// Ids follow the order in which the page adds its keys, so they also serve as indexes into the
// page's key array. Inserting a key in the middle would break both uses.
const u16 kDef = 0, kOne = 1, kGhi = 2, kAbc = 3, kBack = 4, kDot = 5;

// A phone-like row: "d" and "g" with multitap lists "def" and "ghi", "1" alone, "abc"
// without a multitap list, backspace, and "." cycling ".," or, shifted, "?!". Keys 30 x 30.
LX5STATUS KeypadPage(LX5KDBInfo *k) {
  LX5STATUS s = LX5KDB_Load_SetProperties(k, 3, 0, 0x00, 0x07, 300, 60, 2);
  if (s == 0) s = LX5KDB_Load_AddKey(k, kDef, 0, 0, 0, 29, 29, 1, (const u16 *)u"d");
  if (s == 0) s = LX5KDB_Load_AttachMultitapInfo(k, 3, (const u16 *)u"def", 0, nullptr);
  if (s == 0) s = LX5KDB_Load_AddKey(k, kOne, 1, 30, 0, 59, 29, 1, (const u16 *)u"1");
  if (s == 0) s = LX5KDB_Load_AddKey(k, kGhi, 0, 60, 0, 89, 29, 1, (const u16 *)u"g");
  if (s == 0) s = LX5KDB_Load_AttachMultitapInfo(k, 3, (const u16 *)u"ghi", 0, nullptr);
  if (s == 0) s = LX5KDB_Load_AddKey(k, kAbc, 0, 90, 0, 119, 29, 3, (const u16 *)u"abc");
  // Backspace starts at column 160 while "abc" ends at 119. The gap of 40 columns is needed by the
  // tap test, which aims at column 140.
  if (s == 0) s = LX5KDB_Load_AddKey(k, kBack, 4, 160, 0, 189, 29, 1, (const u16 *)u"\b");
  if (s == 0) s = LX5KDB_Load_AddKey(k, kDot, 1, 190, 0, 219, 29, 1, (const u16 *)u".");
  if (s == 0) s = LX5KDB_Load_AttachMultitapInfo(k, 2, (const u16 *)u".,", 2, (const u16 *)u"?!");
  return s;
}

class KdbMultitapTest : public KdbTest {
 protected:
  void SetUp() override {
    KdbTest::SetUp();
    host_.pages[{kKbd, 0}] = KeypadPage;
    // The same description serves as page 1, so that a mode switch to another page has something
    // to load.
    host_.pages[{kKbd, 1}] = KeypadPage;
    ASSERT_EQ(Init(kKbd), 0);
    ASSERT_EQ(LX5KDB_SetMultiTapMode(kdb(), 0, 0), 0);
    // Drops the requests recorded during set-up, so a test counts only those made by its own
    // presses.
    host_.requests.clear();
  }

  LX5STATUS Press(u16 keyId, u16 *fk = nullptr) {
    // Callers that do not care about function keys still need somewhere for the character to go,
    // so a local takes it.
    u16 own = 0;
    return LX5KDB_ProcessKey(kdb(), keyId, 0, 255, fk != nullptr ? fk : &own);
  }

  LX5STATUS Tap(u16 x, u16 y) {
    u16 fk = 0;
    return LX5KDB_ProcessTap(kdb(), x, y, 0, 255, &fk);
  }

  // The characters each symbol shows (upper form when shifted, as the exact word reads).
  std::u16string Shown() {
    std::u16string s;
    for (u32 i = 0; i < buffer()->symbCount; ++i) {
      const LX5Symb &symb = buffer()->symbs[i];
      s += (char16_t)(symb.shiftState != 0 ? symb.alts[0].upper[0] : symb.alts[0].lower[0]);
    }
    return s;
  }

  std::u16string Sequence(u8 *position = nullptr) {
    // The query asks for room for 32 characters and refuses a smaller buffer, however short the
    // cycle is.
    u16 chars[32];
    u16 count = 0;
    u8 own = 0;
    // EXPECT is required here because ASSERT can only be used in functions that return nothing.
    EXPECT_EQ(LX5KDB_GetMultiTapSequence(kdb(), chars, 32, &count, position ? position : &own), 0);
    return std::u16string((const char16_t *)chars, count);
  }

  bool CycleRunning() { return (kdb()->modeFlags & LX5KDBModeCycleRunning) != 0; }
  bool ShiftSet() { return (buffer()->flags & LX5SymbFlagShift) != 0; }
  const LX5Symb &Symb(u32 i) { return buffer()->symbs[i]; }
};

TEST_F(KdbMultitapTest, PressesCycleThroughTheKeysCharacters) {
  ASSERT_EQ(Press(kDef), 0);
  EXPECT_EQ(Symb(0).kdbNumber, kKbd) << "the press that starts the cycle records the keyboard";
  // Each round checks the character shown and then presses again, so the loop leaves the cycle one
  // step past "f", back on "d".
  for (char16_t c : std::u16string(u"def")) {
    EXPECT_EQ(Shown(), std::u16string(1, c));
    EXPECT_TRUE(CycleRunning());
    ASSERT_EQ(Press(kDef), 0);
  }
  EXPECT_EQ(Shown(), u"d");
  ASSERT_EQ(host_.requests.size(), 4u) << "a timeout is asked for after every press";
  for (const LX5KDB_Request &r : host_.requests) {
    EXPECT_EQ(r.type, 1u);
    EXPECT_EQ(r.timeout.one, 1u);
    // The request carries the key id plus one, so key 0 is reported as 1.
    EXPECT_EQ(r.timeout.key, kDef + 1u);
  }
  const LX5Symb &s = Symb(0);
  // The character, its case pair, then the source character it came from.
  EXPECT_EQ(Alts(s), "ddd:255");
  EXPECT_EQ(Upper0(s), u"dDD");
  EXPECT_EQ(s.inputMode, 3u);
  EXPECT_EQ(s.exact, 1);
  EXPECT_EQ(s.altCount, 1);
  EXPECT_EQ(s.keyId, kDef);
  EXPECT_EQ(s.tapX, 0xFFFF);
  EXPECT_EQ(s.key, &Current().keys[kDef]);
  EXPECT_EQ(s.kind, 1);
  u8 position = 9;
  EXPECT_EQ(Sequence(&position), u"def");
  EXPECT_EQ(position, 0);

  // Another key starts its own cycle and a new symbol.
  ASSERT_EQ(Press(kGhi), 0);
  ASSERT_EQ(Press(kGhi), 0);
  EXPECT_EQ(Shown(), u"dh");
  EXPECT_EQ(Sequence(&position), u"ghi");
  // Counted from 0, so the second press of "g" stands on "h". The query follows the newest cycle
  // and no longer knows "def".
  EXPECT_EQ(position, 1);
}

TEST_F(KdbMultitapTest, ShiftHoldsForTheWholeCycleOfItsKey) {
  ASSERT_EQ(LX5SetShift(buffer()), 0);
  ASSERT_EQ(Press(kDef), 0);
  EXPECT_EQ(Shown(), u"D");
  EXPECT_EQ(Upper0(Symb(0)), u"DDD");
  // The shown character leads both forms, which is why the lower form also begins with a capital;
  // its case pair and source character follow in lower case.
  EXPECT_EQ(Lower0(Symb(0)), u"Ddd");
  EXPECT_TRUE(ShiftSet());
  ASSERT_EQ(Press(kDef), 0);
  EXPECT_EQ(Shown(), u"E");
  EXPECT_TRUE(ShiftSet()) << "the shift lasts as long as the cycle";
  // A different key ends the cycle and uses up the shift before its own symbol is built, so "g"
  // comes out unshifted.
  ASSERT_EQ(Press(kGhi), 0);
  EXPECT_EQ(Shown(), u"Eg");
  EXPECT_EQ(Symb(1).shiftState, 0u);
  EXPECT_FALSE(ShiftSet());

  // The shifted multitap list of "." is taken as it stands.
  ASSERT_EQ(LX5KDB_TimeOut(kdb()), 0);
  ASSERT_EQ(LX5SetShift(buffer()), 0);
  ASSERT_EQ(Press(kDot), 0);
  ASSERT_EQ(Press(kDot), 0);
  EXPECT_EQ(Sequence(), u"?!");
  EXPECT_EQ(Shown(), u"Eg!");
  EXPECT_EQ(Symb(2).kind, 2) << "a punctuation key's symbol keeps its kind";
}

TEST_F(KdbMultitapTest, OneCharacterKeyAndTheTimeout) {
  ASSERT_EQ(Press(kOne), 0);
  EXPECT_EQ(Shown(), u"1");
  EXPECT_EQ(Sequence(), u"1");
  ASSERT_EQ(Press(kOne), 0);
  // A list of one has no next character to show. The second press therefore writes nothing, and it
  // takes a third to get another "1".
  EXPECT_EQ(Shown(), u"1") << "the second press only ends the cycle";
  EXPECT_FALSE(CycleRunning());
  ASSERT_EQ(Press(kOne), 0);
  EXPECT_EQ(Shown(), u"11");

  ASSERT_EQ(Press(kDef), 0);
  ASSERT_EQ(LX5KDB_TimeOut(kdb()), 0);
  EXPECT_FALSE(CycleRunning());
  // The same key would have turned "d" into "e" had the cycle still been running; after the
  // timeout it adds a second "d".
  ASSERT_EQ(Press(kDef), 0);
  EXPECT_EQ(Shown(), u"11dd");
}

// Maps "e" to "d": the two become one cycle character.
LX5STATUS FoldE(void *calls, u16 *c) {
  // The caller's pointer comes back unchanged as the first argument and is used here to count the
  // calls. The character is converted in place.
  ++*static_cast<int *>(calls);
  if (*c == u'e') *c = u'd';
  return 0;
}

TEST_F(KdbMultitapTest, ConvertSymbMergesCycleCharacters) {
  int calls = 0;
  ASSERT_EQ(LX5KDB_SetConvertSymb(kdb(), FoldE, &calls), 0);
  ASSERT_EQ(Press(kDef), 0);
  EXPECT_EQ(Sequence(), u"df");
  // One call for each of "d", "e" and "f" while the cycle is built, including the one that then
  // merges into an earlier character.
  EXPECT_EQ(calls, 3);
  // Both source characters that map to "d" follow as further characters.
  EXPECT_EQ(Lower0(Symb(0)), u"ddde");
  EXPECT_EQ(Upper0(Symb(0)), u"dDDE");
  ASSERT_EQ(Press(kDef), 0);
  // With "e" folded into "d" the cycle has two steps, so the second press goes straight to "f" and
  // the third returns to "d".
  EXPECT_EQ(Lower0(Symb(0)), u"fff");
  ASSERT_EQ(Press(kDef), 0);
  EXPECT_EQ(Shown(), u"d");

  // Without a multitap list the cycle comes from the key's own characters.
  ASSERT_EQ(LX5KDB_SetConvertSymb(kdb(), nullptr, nullptr), 0);
  ASSERT_EQ(Press(kAbc), 0);
  ASSERT_EQ(Press(kAbc), 0);
  EXPECT_EQ(Sequence(), u"abc");
  EXPECT_EQ(Shown(), u"db");
}

TEST_F(KdbMultitapTest, SequenceQueryAndDiacritics) {
  u16 chars[32];
  // Starts at 7 so that the 0 expected further down must have been written by the query.
  u16 count = 7;
  u8 position = 7;
  // The expected 31 is a status and only happens to equal the capacity passed; a capacity of 0
  // gives the same.
  EXPECT_EQ(LX5KDB_GetMultiTapSequence(kdb(), chars, 31, &count, &position), 31);
  EXPECT_EQ(LX5KDB_GetMultiTapSequence(kdb(), chars, 0, &count, &position), 31);
  EXPECT_EQ(LX5KDB_GetMultiTapSequence(kdb(), nullptr, 32, &count, &position), 9);
  EXPECT_EQ(LX5KDB_GetMultiTapSequence(kdb(), chars, 32, nullptr, &position), 9);
  EXPECT_EQ(LX5KDB_GetMultiTapSequence(kdb(), chars, 32, &count, nullptr), 9);
  EXPECT_EQ(LX5KDB_GetMultiTapSequence(nullptr, chars, 32, &count, &position), 9);
  ASSERT_EQ(LX5KDB_GetMultiTapSequence(kdb(), chars, 32, &count, &position), 0);
  EXPECT_EQ(count, 0) << "no cycle built yet";

  EXPECT_EQ(LX5KDB_NextDiacritic(kdb()), 0);
  ASSERT_EQ(Press(kDef), 0);
  ASSERT_EQ(Press(kDef), 0);
  // Returns 1 because a cycle was running and has been ended, whereas the call before the first
  // press returned 0. The symbol itself stays "e".
  EXPECT_EQ(LX5KDB_NextDiacritic(kdb()), 1);
  EXPECT_FALSE(CycleRunning());
  EXPECT_EQ(Shown(), u"e");
  ASSERT_EQ(LX5KDB_GetMultiTapSequence(kdb(), chars, 32, &count, &position), 0);
  EXPECT_EQ(count, 3) << "the last cycle is reported after it ended";
  EXPECT_EQ(position, 1);
  ASSERT_EQ(Press(kDef), 0);
  EXPECT_EQ(Shown(), u"ed");
}

TEST_F(KdbMultitapTest, BackspaceDuringACycleLeavesTheSymbolBeforeIt) {
  ASSERT_EQ(Press(kGhi), 0);
  ASSERT_EQ(LX5KDB_TimeOut(kdb()), 0);
  ASSERT_EQ(Press(kDef), 0);
  ASSERT_EQ(Press(kDef), 0);
  ASSERT_EQ(Shown(), u"ge");
  // This clears the symbol through the buffer, not through the keyboard, while the cycle is still
  // under way. If the next press simply replaced the last symbol, it would overwrite "g".
  ASSERT_EQ(LX5ClearOneSymb(buffer()), 0);
  ASSERT_EQ(Press(kDef), 0);
  EXPECT_EQ(Shown(), u"gd") << "the press starts a new symbol instead of rewriting \"g\"";
}

TEST_F(KdbMultitapTest, TapsCycleByTheKeyUnderThePoint) {
  ASSERT_EQ(Tap(10, 10), 0);
  ASSERT_EQ(Tap(20, 25), 0);  // another point of the same key
  EXPECT_EQ(Shown(), u"e");
  const LX5Symb &s = Symb(0);
  EXPECT_EQ(s.keyId, 0xFFFF);
  // The second tap rewrites the symbol together with its position, so the first point (10, 10) is
  // gone.
  EXPECT_EQ(s.tapX, 20);
  EXPECT_EQ(s.tapY, 25);
  EXPECT_EQ(s.kdbNumber, 0u) << "a tap's cycle records no keyboard";
  ASSERT_EQ(host_.requests.size(), 2u);
  EXPECT_EQ(host_.requests[1].timeout.key, u'd' + 1u) << "taps name the key by its character";
  // Column 140 lies in the gap from 120 to 159. The tap is refused with a status of its own and
  // adds no symbol.
  EXPECT_EQ(Tap(140, 10), 1) << "between the keys";
  EXPECT_EQ(buffer()->symbCount, 1);

  // A one-shot shift ends with the cycle of the key it came before, for taps as for presses.
  ASSERT_EQ(LX5KDB_TimeOut(kdb()), 0);
  ASSERT_EQ(LX5SetShift(buffer()), 0);
  ASSERT_EQ(Tap(10, 10), 0);
  // Column 70 belongs to "g". Changing keys ends the shifted cycle, so the shift reaches "D" but
  // not this symbol.
  ASSERT_EQ(Tap(70, 10), 0);
  EXPECT_EQ(Shown(), u"eDg");
  EXPECT_FALSE(ShiftSet());
}

TEST_F(KdbMultitapTest, FunctionKeysAndModeSwitches) {
  u16 fk = 0;
  ASSERT_EQ(Press(kBack, &fk), 0);
  EXPECT_EQ(fk, u'\b');
  EXPECT_EQ(buffer()->symbCount, 0);
  EXPECT_FALSE(CycleRunning());

  ASSERT_EQ(Press(kDef), 0);
  ASSERT_EQ(LX5KDB_SetAmbigMode(kdb(), 5, 0), 10) << "a page the host cannot load";
  // The failed switch must leave the old mode in force; changing the flags before the page is
  // loaded would leave a mode without its page.
  EXPECT_EQ(kdb()->modeFlags & (LX5KDBModeAmbiguous | LX5KDBModeMultitap), (u32)LX5KDBModeMultitap);
  ASSERT_EQ(LX5KDB_SetAmbigMode(kdb(), 1, 0), 0);
  // The mask includes the running cycle because the press before the switch started one. If it
  // survived, the next press of the same key could rewrite that symbol instead of adding one.
  EXPECT_EQ(kdb()->modeFlags & (LX5KDBModeAmbiguous | LX5KDBModeMultitap | LX5KDBModeCycleRunning),
            (u32)LX5KDBModeAmbiguous);
  ASSERT_EQ(Press(kDef), 0);
  EXPECT_EQ(Symb(1).inputMode, 1u) << "an ambiguous press";
  ASSERT_EQ(LX5KDB_SetMultiTapMode(kdb(), 0, 0), 0);
  EXPECT_EQ(kdb()->modeFlags & (LX5KDBModeAmbiguous | LX5KDBModeMultitap), (u32)LX5KDBModeMultitap);
  EXPECT_EQ(LX5KDB_TimeOut(nullptr), 9);
  EXPECT_EQ(LX5KDB_SetConvertSymb(nullptr, nullptr, nullptr), 9);
}

// Key "a", then a gap, then backspace: a point in the gap is nearest the backspace key.
LX5STATUS GapPage(LX5KDBInfo *k) {
  // "a" ends at column 29 and backspace starts at 45, so a point at column 42 is 3 columns from
  // backspace and 13 from "a".
  LX5STATUS s = LX5KDB_Load_SetProperties(k, 3, 0, 0x00, 0x07, 300, 60, 1);
  if (s == 0) s = LX5KDB_Load_AddKey(k, 0, 0, 0, 0, 29, 29, 1, (const u16 *)u"a");
  if (s == 0) s = LX5KDB_Load_AddKey(k, 1, 4, 45, 0, 74, 29, 1, (const u16 *)u"\b");
  return s;
}

TEST_F(KdbTest, ReplacingWithAFunctionKeyKeepsTheLastSymbol) {
  host_.pages[{kKbd, 0}] = GapPage;
  ASSERT_EQ(Init(kKbd), 0);
  ASSERT_EQ(LX5KDB_SetMultiTapMode(kdb(), 0, 0), 0);
  u16 fk = 0;
  ASSERT_EQ(LX5KDB_ProcessKey(kdb(), 0, 0, 255, &fk), 0);
  ASSERT_EQ(buffer()->symbCount, 1);
  const LX5KDBTapPoint gap = _LX5KDB_TapAt(42, 15);
  LX5KDBKeyCandidate list[LX5KDBCandidateCapacity];
  u32 n = 0;
  // Checks the premise of the test first: unless the function key is the nearest candidate, the
  // replacing call below would take another path and prove nothing.
  ASSERT_EQ(_LX5KDB_GetKeysAtPoint(kdb(), &gap, list, LX5KDBCandidateCapacity, &n), 0);
  ASSERT_GE(n, 1u);
  ASSERT_EQ(list[0].functionKey, 1) << "the gap point must be nearest the function key";

  // Calls the builder directly in replacing mode, as for a further step of a cycle. The old symbol
  // may be dropped only once it is known that a new one will be written; a function key writes
  // none, so "a" has to stay.
  ASSERT_EQ(_LX5KDB_AddTapSymbol(kdb(), &gap, 255, &fk, LX5KDBBuildReplace), 0);
  EXPECT_EQ(fk, u'\b');
  ASSERT_EQ(buffer()->symbCount, 1);
  EXPECT_EQ(buffer()->symbs[0].alts[0].lower[0], u'a');
  EXPECT_EQ(buffer()->symbs[0].inputMode, 3u);
}

}  // namespace
