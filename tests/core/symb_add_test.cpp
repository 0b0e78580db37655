// Adding explicit characters and custom character sets, and the post-shift step that runs
// before each change.
#include <vector>

#include "symb_fixture.h"

TEST_F(SymbBufferTest, ExplicitSymbolTakesItsCaseFormsAndKind) {
  FakeEngineState *engine = Register(0);
  // Blanks are refused otherwise. The last two cases, 0x00A0 and 0x0020, need this to be accepted
  // at all.
  info()->blanksRefused = 0;
  const struct {
    u16 c;
    u16 lower;
    u16 upper;
    u8 kind;
  } cases[] = {
      {u'a', u'a', u'A', LX5SymbKindLetter},     {u'Q', u'q', u'Q', LX5SymbKindLetter},
      {u'.', u'.', u'.', LX5SymbKindPunct},      {u'7', u'7', u'7', LX5SymbKindDigit},
      {0x0378, 0x0378, 0x0378, LX5SymbKindUnassigned}, {0x00A0, 0x00A0, 0x00A0, LX5SymbKindLetter},
      {0x0020, 0x0020, 0x0020, LX5SymbKindLetter},
  };
  u8 position = 0;
  for (const auto &c : cases) {
    ASSERT_EQ(LX5AddExplicitSymb(info(), c.c, 12345, 1, 255), 0) << c.c;
    const LX5Symb &s = info()->symbs[position];
    // Both case forms are stored whatever the shift: Q, typed with shift state 1, still has q as
    // its lower form.
    EXPECT_EQ(s.alts[0].lower[0], c.lower) << c.c;
    EXPECT_EQ(s.alts[0].upper[0], c.upper) << c.c;
    EXPECT_EQ(s.kind, c.kind) << c.c;
    EXPECT_EQ(s.alts[0].weight, 3);
    EXPECT_EQ(s.alts[0].charCount, 1);
    EXPECT_EQ(s.altCount, 1);
    EXPECT_EQ(s.inputMode, (u32)LX5InputModeExplicit);
    EXPECT_EQ(s.shiftState, 1u);
    EXPECT_EQ(s.exact, 1);
    EXPECT_EQ(s.fresh, 1);
    EXPECT_EQ(s.tapX, 0xFFFF);
    EXPECT_EQ(s.tapY, 0xFFFF);
    // An explicit symbol has no key behind it: key id 0 and a null key. Custom sets use 0xFFFF as
    // the id instead.
    EXPECT_EQ(s.keyId, 0);
    EXPECT_EQ(s.key, nullptr);
    // The change is reported for the symbol's own position, so an engine can keep its work on the
    // earlier ones.
    EXPECT_EQ(engine->flags.symbChanged[position], 1);
    ++position;
  }
  EXPECT_EQ(info()->symbCount, position);
  // The shift passed in with the symbol is also copied into the buffer.
  EXPECT_EQ(info()->shiftState, 1u);
  EXPECT_EQ(info()->lastInputSource, 2u);
  EXPECT_EQ(engine->flags.listRebuild, 1);
  ASSERT_EQ(LX5AddExplicitSymb(info(), u'a', 0, 0, 4), 0);
  EXPECT_EQ(info()->lockIndex, 4);  // kept for the word engines' lock step
}

TEST_F(SymbBufferTest, ExplicitSymbolRefusals) {
  EXPECT_EQ(LX5AddExplicitSymb(info(), u' ', 0, 0, 255), 35);
  EXPECT_EQ(LX5AddExplicitSymb(info(), 0x00A0, 0, 0, 255), 35);
  EXPECT_EQ(LX5AddExplicitSymb(info(), 0x0008, 0, 0, 255), 35);
  info()->blanksRefused = 0;
  // The backspace character is refused with blanks allowed too, so its refusal does not depend on
  // that setting.
  EXPECT_EQ(LX5AddExplicitSymb(info(), 0x0008, 0, 0, 255), 35);
  EXPECT_EQ(LX5AddExplicitSymb(info(), 0x0B50, 0, 0, 255), 35);
  EXPECT_EQ(info()->symbCount, 0);
  // A refused character leaves neither a symbol nor a note of the input source.
  EXPECT_EQ(info()->lastInputSource, 0u);
  // 64 symbols fill the buffer. The next one gets status 5, not 35, although the character itself
  // is acceptable.
  Type(std::u16string(64, u'x'));
  EXPECT_EQ(LX5AddExplicitSymb(info(), u'y', 0, 0, 255), 5);
  EXPECT_EQ(info()->symbCount, 64);
}

namespace {

// Parallel arrays: weights[i] belongs to chars[i], so both must have the same length.
struct CustomSet {
  std::vector<u16> chars;
  std::vector<u8> weights;
};

CustomSet Letters(int n, u8 weight) {
  CustomSet set;
  for (int i = 0; i < n; ++i) {
    // The step of 2 keeps the characters distinct. With n = 300 they run from 0x0100 to 0x0356.
    set.chars.push_back((u16)(0x0100 + 2 * i));  // letters, modifiers and marks
    set.weights.push_back(weight);
  }
  return set;
}

}  // namespace

TEST_F(SymbBufferTest, CustomSetGroupsCharactersByWeight) {
  const u16 xyz[] = {u'x', u'y', u'Z'};
  // The weights 5, 9, 5 form two groups. The heavier comes first with y alone, then x and z share
  // the second in the order they were given.
  const u8 w[] = {5, 9, 5};
  ASSERT_EQ(LX5AddCustomSymbolSet(info(), xyz, w, 3, 0, 0, 255), 0);
  const LX5Symb &s = info()->symbs[0];
  EXPECT_EQ(s.altCount, 2);
  EXPECT_EQ(s.alts[0].weight, 9);
  EXPECT_EQ(s.alts[0].charCount, 1);
  EXPECT_EQ(s.alts[0].lower[0], u'y');
  EXPECT_EQ(s.alts[0].upper[0], u'Y');
  EXPECT_EQ(s.alts[1].weight, 5);
  EXPECT_EQ(s.alts[1].charCount, 2);
  EXPECT_EQ(s.alts[1].lower[0], u'x');
  EXPECT_EQ(s.alts[1].lower[1], u'z');
  EXPECT_EQ(s.alts[1].upper[1], u'Z');
  // Two different weights make the set ambiguous. The three equal weights further down make it an
  // ordinary key.
  EXPECT_EQ(s.inputMode, (u32)LX5InputModeAmbiguous);
  EXPECT_EQ(s.kind, LX5SymbKindLetter);
  EXPECT_EQ(s.exact, 0);
  EXPECT_EQ(s.fresh, 1);
  // 0xFFFF as the key id sets a custom set apart from an explicit symbol, which has 0.
  EXPECT_EQ(s.keyId, 0xFFFF);
  EXPECT_EQ(s.tapX, 0xFFFF);
  EXPECT_EQ(s.tapY, 0xFFFF);
  EXPECT_EQ(info()->lastInputSource, 2u);

  const u16 punct[] = {u'.', u',', u'!'};
  const u8 same[] = {4, 4, 4};
  ASSERT_EQ(LX5AddCustomSymbolSet(info(), punct, same, 3, 0, 2, 255), 0);
  const LX5Symb &p = info()->symbs[1];
  EXPECT_EQ(p.altCount, 1);
  EXPECT_EQ(p.alts[0].charCount, 3);
  EXPECT_EQ(p.inputMode, (u32)LX5InputModeKey);
  EXPECT_EQ(p.kind, LX5SymbKindPunct);
  EXPECT_EQ(p.shiftState, 2u);
  // As with explicit symbols, the shift passed in becomes the buffer's shift as well.
  EXPECT_EQ(info()->shiftState, 2u);
}

TEST_F(SymbBufferTest, CustomSetLimits) {
  const struct {
    CustomSet set;
    std::vector<u8> counts;  // characters per alternative
  } cases[] = {
      {Letters(20, 7), {16, 4}},
      {Letters(16, 7), {16}},
      {Letters(300, 7), std::vector<u8>(16, 16)},  // 44 characters find no room
  };
  for (const auto &c : cases) {
    // Clearing makes each new set symbol 0, the one that is read below.
    ASSERT_EQ(LX5ClearAllSymbs(info()), 0);
    ASSERT_EQ(LX5AddCustomSymbolSet(info(), c.set.chars.data(), c.set.weights.data(),
                                    (u32)c.set.chars.size(), 0, 0, 255), 0);
    const LX5Symb &s = info()->symbs[0];
    ASSERT_EQ(s.altCount, c.counts.size());
    for (size_t a = 0; a < c.counts.size(); ++a) {
      EXPECT_EQ(s.alts[a].charCount, c.counts[a]) << a;
      // A group that spills into further alternatives keeps its weight in each of them.
      EXPECT_EQ(s.alts[a].weight, 7);
    }
    EXPECT_EQ(s.inputMode, (u32)LX5InputModeKey);  // one weight group, however many alternatives
  }

  // Seventeen weights: the lightest finds no alternative.
  CustomSet set;
  // The characters run from a to q with weights 10 to 26. Heaviest first, q with 26 takes
  // alternative 0 and b with 11 takes alternative 15, which leaves no room for a with 10.
  for (int i = 0; i < 17; ++i) {
    set.chars.push_back((u16)(u'a' + i));
    set.weights.push_back((u8)(10 + i));
  }
  ASSERT_EQ(LX5ClearAllSymbs(info()), 0);
  ASSERT_EQ(LX5AddCustomSymbolSet(info(), set.chars.data(), set.weights.data(), 17, 0, 0, 255), 0);
  const LX5Symb &s = info()->symbs[0];
  ASSERT_EQ(s.altCount, 16);
  EXPECT_EQ(s.alts[0].lower[0], u'q');
  EXPECT_EQ(s.alts[0].weight, 26);
  EXPECT_EQ(s.alts[15].lower[0], u'b');
  EXPECT_EQ(s.alts[15].weight, 11);
  EXPECT_EQ(s.inputMode, (u32)LX5InputModeAmbiguous);
}

TEST_F(SymbBufferTest, CustomSetRefusals) {
  const u16 ok[] = {u'a', u'b'};
  const u8 w[] = {1, 2};
  EXPECT_EQ(LX5AddCustomSymbolSet(nullptr, ok, w, 2, 0, 0, 255), 9);
  EXPECT_EQ(LX5AddCustomSymbolSet(info(), nullptr, w, 2, 0, 0, 255), 9);
  EXPECT_EQ(LX5AddCustomSymbolSet(info(), ok, nullptr, 2, 0, 0, 255), 9);
  auto unset = std::make_unique<LX5WordSymbInfo>();
  // This call gives 9 for a record that is not set up, the same as for null, while the settings
  // calls give 2.
  EXPECT_EQ(LX5AddCustomSymbolSet(unset.get(), ok, w, 2, 0, 0, 255), 9);
  EXPECT_EQ(LX5AddCustomSymbolSet(info(), ok, w, 0, 0, 0, 255), 7);
  // One zero weight is enough to refuse the whole set with 27. The good character in front of it
  // is not added either.
  const u8 zero[] = {1, 0};
  EXPECT_EQ(LX5AddCustomSymbolSet(info(), ok, zero, 2, 0, 0, 255), 27);
  // The bad character stands second, so the set must be checked to its end before anything is
  // stored. 0x0378 is refused here although it can be added as an explicit symbol.
  for (u16 bad : {(u16)0, (u16)u' ', (u16)0x0378, (u16)0x0008}) {
    const u16 chars[] = {u'a', bad};
    EXPECT_EQ(LX5AddCustomSymbolSet(info(), chars, w, 2, 0, 0, 255), 35) << bad;
  }
  EXPECT_EQ(info()->symbCount, 0);
  EXPECT_EQ(info()->lastInputSource, 0u);
  Type(std::u16string(64, u'x'));
  EXPECT_EQ(LX5AddCustomSymbolSet(info(), ok, w, 2, 0, 0, 255), 5);
}

TEST_F(SymbBufferTest, PostShiftModeIsAppliedBeforeTheNextChange) {
  // Mode 1 shifts the first symbol only, mode 2 shifts all and turns caps lock on, mode 0 unshifts
  // all and asks for lower case. Locked characters follow: under mode 1 a, B, c become A, b, c.
  const struct {
    u32 mode;
    u32 shifts[3];
    u8 lowerRequested[3];
    u16 locked[3];
    u32 bufferShift;
    u32 flags;
  } cases[] = {
      {1, {1, 0, 0}, {0, 0, 0}, {u'A', u'b', u'c'}, 0, 0},
      {2, {1, 1, 1}, {0, 0, 0}, {u'A', u'B', u'C'}, 2, LX5SymbFlagCapsLock},
      {0, {0, 0, 0}, {1, 1, 1}, {u'a', u'b', u'c'}, 0, 0},
  };
  for (const auto &c : cases) {
    ASSERT_EQ(LX5ClearAllSymbs(info()), 0);
    Type(u"abc");
    // Set in advance on the first symbol, so that modes 1 and 2 have a request to withdraw.
    info()->symbs[0].lowerCaseRequested = 1;
    info()->symbs[0].lockedChar = u'a';
    info()->symbs[1].lockedChar = u'B';
    info()->symbs[2].lockedChar = u'c';
    // Both bits are set so that the test sees the shift bit go while next-locking stays.
    info()->flags = LX5SymbFlagShift | LX5SymbFlagNextLocking;
    info()->shiftState = 1;
    info()->postShiftMode = c.mode;
    // Called directly, to see the post-shift step on its own without a symbol being added.
    _LX5BeginSymbChange(info(), 255, 0, 1);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(info()->symbs[i].shiftState, c.shifts[i]) << c.mode << " " << i;
      EXPECT_EQ(info()->symbs[i].lowerCaseRequested, c.lowerRequested[i]) << c.mode << " " << i;
      EXPECT_EQ(info()->symbs[i].lockedChar, c.locked[i]) << c.mode << " " << i;
    }
    EXPECT_EQ(info()->shiftState, c.bufferShift) << c.mode;
    EXPECT_EQ(info()->flags, c.flags | LX5SymbFlagNextLocking) << c.mode;
    // 3 means that no step is waiting. The mode is put back to it, so a later change does not
    // apply the step again.
    EXPECT_EQ(info()->postShiftMode, 3u);
  }

  // Applied by the next added symbol, which then keeps its own shift.
  ASSERT_EQ(LX5ClearAllSymbs(info()), 0);
  Type(u"abc");
  info()->postShiftMode = 1;
  // The step runs on a, b and c before d is stored. Run afterwards, it would also treat d as part
  // of the word.
  ASSERT_EQ(LX5AddExplicitSymb(info(), u'd', 0, 0, 255), 0);
  EXPECT_EQ(info()->symbs[0].shiftState, 1u);
  EXPECT_EQ(info()->symbs[1].shiftState, 0u);
  EXPECT_EQ(info()->symbs[3].shiftState, 0u);
  EXPECT_EQ(info()->postShiftMode, 3u);
}
