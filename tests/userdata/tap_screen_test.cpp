// The first-unit screen of the word sources against the tap matcher: a word the screen
// refuses is one the matcher refuses too, and the screen leaves every other case alone.
#include "aw/sellst_fixture.h"
#include "aw/input_case.h"
#include "core/symb_build.h"
#include "userdata/tap_screen.h"

namespace {

class TapScreenTest : public SelLstFixture {
 protected:
  // A key whose alternatives are the characters of `alts` (one to three), first heaviest.
  void PutKey(const std::u16string &alts, u32 inputMode) {
    auto alt = [&](size_t i) { return std::u16string(1, alts[i]); };
    if (alts.size() == 1) PutSymb(info(), {alt(0)}, inputMode);
    if (alts.size() == 2) PutSymb(info(), {alt(0), alt(1)}, inputMode);
    if (alts.size() == 3) PutSymb(info(), {alt(0), alt(1), alt(2)}, inputMode);
  }
};

struct ScreenCase {
  const char *what;
  std::vector<std::u16string> keys;  // a key by its alternatives
  u32 inputMode;
  u8 edits;  // with edits the spell-correction matcher runs instead
  u16 first;
  u16 length;
  std::u16string word;
  bool refused;
};

TEST_F(TapScreenTest, RefusesOnlyWordsTheMatcherRefuses) {
  const u32 ambiguous = LX5InputModeAmbiguous;
  const ScreenCase cases[] = {
      {"certain first unit", {u"bvn"}, ambiguous, 0, 0, 1, u"bro", false},
      {"certain, upper case", {u"bvn"}, ambiguous, 0, 0, 1, u"Bro", false},
      {"uncertain first unit", {u"bvn"}, ambiguous, 0, 0, 1, u"vow", true},
      {"not on the key", {u"bvn"}, ambiguous, 0, 0, 1, u"xyz", true},
      {"one unit", {u"bvn"}, ambiguous, 0, 0, 1, u"v", false},
      {"every alternative main", {u"bvn"}, LX5InputModeKey, 0, 0, 1, u"vow", false},
      {"two symbols", {u"bv", u"ro"}, ambiguous, 0, 0, 2, u"vow", false},
      {"second symbol", {u"bv", u"ro"}, ambiguous, 0, 1, 1, u"or", true},
      {"past the input", {u"bv"}, ambiguous, 0, 1, 1, u"bo", true},
      {"spell matcher", {u"bvn"}, ambiguous, 1, 0, 1, u"vow", false},
  };
  for (const ScreenCase &c : cases) {
    SCOPED_TRACE(c.what);
    info()->symbCount = 0;
    for (const std::u16string &alts : c.keys) PutKey(alts, c.inputMode);
    // A list build's search sets the flags that choose the matcher before its sessions.
    st()->bBuildSearchFlags = c.edits != 0 ? LX5AWSearchSpell : 0;
    ASSERT_EQ(_LX5AWSearchSessionStart(h(), 0, (u16)c.keys.size(), c.edits,
                                       st()->bBuildSearchFlags),
              LX5_OK);
    SelLstWord word = Word(c.word);
    const bool refused = _LX5AWTapMatchRefusesFirstUnit(st(), c.first, c.length,
                                                        word.info.wWordLen, word.info.wUnits[0]);
    bool fits = false;
    EXPECT_EQ(_LX5AWWordMatchInput(h(), &word, c.first, (u8)c.length, &fits, 0), LX5_OK);
    _LX5AWSearchSessionEnd(h());
    EXPECT_EQ(refused, c.refused);
    if (refused) EXPECT_FALSE(fits) << "the matcher takes a word the screen refused";
  }
}

struct WordScreenCase {
  const char *what;
  std::vector<std::u16string> keys;  // a key by its alternatives
  u8 allowance;                      // the edit allowance of the session
  u16 length;                        // the segment, from the first key
  std::u16string word;
  bool refused;
};

// The screen by length and first units against the tap matcher itself: every refusal is one
// the matcher makes, and the words the matcher takes by edits or completion pass.
TEST_F(TapScreenTest, WordScreenRefusesOnlyWordsTheMatcherRefuses) {
  const std::vector<std::u16string> three = {u"bv", u"ro", u"aw"};
  const std::vector<std::u16string> six = {u"bv", u"ro", u"aw", u"nm", u"dx", u"sa"};
  const WordScreenCase cases[] = {
      {"no edits: spelled", three, 0, 3, u"bra", false},
      {"no edits: completion", three, 0, 3, u"vowels", false},
      {"no edits: uncertain units", three, 0, 3, u"vow", false},
      {"no edits: last unit off", three, 0, 3, u"brx", true},
      {"no edits: first unit off", three, 0, 3, u"xra", true},
      {"no edits: shorter", three, 0, 3, u"br", true},
      {"two keys: second unit off", three, 0, 2, u"bx", true},
      {"two keys: spelled", three, 0, 2, u"bo", false},
      {"one edit: substitution", three, 1, 3, u"bxa", false},
      {"one edit: transposition", three, 1, 3, u"rba", false},
      {"one edit: one unit short", three, 1, 3, u"ba", false},
      {"one edit: two units short", three, 1, 3, u"b", true},
      {"one edit: one unit more", three, 1, 3, u"brxa", false},
      {"one edit: past the reach, spelled", three, 1, 3, u"brawls", false},
      {"one edit: past the reach, unit off", three, 1, 3, u"bxawls", true},
      {"two edits: two units short", six, 1, 6, u"bran", false},
      {"two edits: three units short", six, 1, 6, u"bra", true},
      {"one key: certain", three, 0, 1, u"bow", false},
      {"one key: uncertain", three, 0, 1, u"vow", true},
      {"one key: one unit", three, 0, 1, u"v", false},
  };
  for (const WordScreenCase &c : cases) {
    SCOPED_TRACE(c.what);
    info()->symbCount = 0;
    for (const std::u16string &alts : c.keys) PutKey(alts, LX5InputModeAmbiguous);
    st()->bBuildSearchFlags = 0;
    ASSERT_EQ(_LX5AWSearchSessionStart(h(), 0, c.length, c.allowance, 0), LX5_OK);
    SelLstWord word = Word(c.word);
    const TapWordScreen screen = _LX5AWTapWordScreenFor(st(), 0, c.length);
    const bool refused = _LX5AWTapWordScreenRefuses(screen, word.info.wWordLen,
                                                    [&](u16 i) { return word.info.wUnits[i]; });
    bool fits = false;
    EXPECT_EQ(_LX5AWWordMatchInput(h(), &word, 0, (u8)c.length, &fits, 0), LX5_OK);
    _LX5AWSearchSessionEnd(h());
    EXPECT_EQ(refused, c.refused);
    EXPECT_NE(refused, fits) << "the screen and the matcher disagree";
  }
}

}  // namespace
