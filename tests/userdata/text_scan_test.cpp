// Scanning texts: the next word no source knows, storing a range's new words as pending user
// words (the look-behind of 128 units, the range's ends, the word that ends the text), and
// the spell scan driven by a list build of the test's own.
#include "userdata/text_scan.h"

#include <map>
#include <set>

#include "rudb_fixture.h"

namespace {

// Views the text's own units as u16 without copying them, so the positions the scans hand back can
// be compared with P(text) plus an offset.
const u16 *P(const std::u16string &text) { return (const u16 *)text.data(); }

// A host word list for the MDB check.
LX5STATUS HostWords(LX5AWHandle *, u8, u16, u16, u16 *word, u16 *length, u32 *cursor) {
  // The cursor is the list's whole state: at 0 the one word is written and the cursor moves to 1,
  // where the next call reports the end. The unnamed arguments are ignored, so the word is offered
  // for any request.
  static const std::u16string kWords[] = {u"hostword"};
  if (*cursor >= 1) return LX5_ERR_NO_MORE_ENTRIES;
  for (size_t i = 0; i < kWords[0].size(); ++i) word[i] = kWords[0][i];
  *length = (u16)kWords[0].size();
  ++*cursor;
  return LX5_OK;
}

class CustomScanTest : public RudbTest {
 protected:
  void SetUp() override {
    RudbTest::SetUp();
    ASSERT_EQ(Attach(), LX5_OK);
    ASSERT_EQ(AddUser(u"known"), LX5_OK);
    ASSERT_EQ(AddUser(u"scanned", 64010), LX5_OK);
    ASSERT_EQ(LX5AWRegisterMDB(h(), HostWords), LX5_OK);
  }

  // Every word the next-word scan offers, from the start of the text.
  std::vector<std::u16string> NewWords(const std::u16string &text, u8 checkMDB = 1,
                                       u8 allowPrefixes = 0) {
    std::vector<std::u16string> out;
    const u16 *position = P(text);
    u16 remaining = (u16)text.size();
    // Each call moves position and remaining on, and the next starts from there. The loop must
    // stop at 0 remaining because a call with nothing to scan is a parameter error; the guard
    // bounds it if the position stands still.
    for (int guard = 0; guard < 100 && remaining != 0; ++guard) {
      u16 word[64];
      u16 length = 0;
      LX5STATUS status = LX5AWScanBufForNextCustomWord(h(), &position, &remaining, word, 64,
                                                       &length, checkMDB, allowPrefixes);
      if (status == LX5_ERR_NO_MORE_ENTRIES) {
        EXPECT_EQ(remaining, 0);
        break;
      }
      EXPECT_EQ(status, LX5_OK);
      out.push_back(rudb::Text(word, length));
    }
    return out;
  }
  // Both ends of the range are unit indexes, and end is inclusive: a text of 25 units is covered
  // by 0 to 24. The host list is consulted, and words with a listed prefix are left out.
  LX5STATUS Store(const std::u16string &text, u16 start, u16 end) {
    return LX5AWScanBufForCustomWords(h(), P(text), (u16)text.size(), start, end, 1, 0);
  }
  // Picks out the user words at exactly 64010, the frequency the storing scan gives a new word.
  // SetUp adds scanned with it, so that word is part of the expected sets.
  std::set<std::u16string> Pending() {
    std::set<std::u16string> out;
    for (const rudb::Rec &r : Words()) {
      if (r.kind == rudb::kUser && r.frequency == 64010) out.insert(r.text);
    }
    return out;
  }
};

TEST_F(CustomScanTest, TheNextWordIsOneThatNoSourceKnows) {
  EXPECT_EQ(NewWords(u"known Scanned hostword fresh a"), (std::vector<std::u16string>{u"fresh"}));
  EXPECT_EQ(NewWords(u"known hostword fresh", 0),
            (std::vector<std::u16string>{u"hostword", u"fresh"}))
      << "the host's words count only when asked";
  EXPECT_EQ(NewWords(u"www.kv4.org httpd"), (std::vector<std::u16string>{}))
      << "words with a listed prefix are left alone";
  EXPECT_EQ(NewWords(u"www.kv4.org", 1, 1), (std::vector<std::u16string>{u"www.kv4.org"}));
  EXPECT_EQ(NewWords(std::u16string(65, u'z') + u" next"), (std::vector<std::u16string>{u"next"}))
      << "a word of 65 units is skipped whole";
  EXPECT_EQ(NewWords(u"\u201Czorb\u201D, (known) \"\"\"q\"\"\""),
            (std::vector<std::u16string>{u"zorb"}))
      << "quotes are stripped; a known or one-letter bare form is passed over";
}

TEST_F(CustomScanTest, ThePositionIsLeftOnTheUnitThatEndedTheWord) {
  // known stands at units 0 to 4, fresh at 6 to 10, two blanks at 11 and 12, and tail at 13 to 16,
  // which makes 17 units.
  std::u16string text = u"known fresh  tail";
  const u16 *position = P(text);
  u16 remaining = (u16)text.size();
  u16 word[64];
  u16 length = 0;
  ASSERT_EQ(LX5AWScanBufForNextCustomWord(h(), &position, &remaining, word, 64, &length, 1, 0),
            LX5_OK);
  EXPECT_EQ(rudb::Text(word, length), u"fresh");
  EXPECT_EQ(position, P(text) + 11) << "on the blank after it";
  EXPECT_EQ(remaining, text.size() - 11);
  ASSERT_EQ(LX5AWScanBufForNextCustomWord(h(), &position, &remaining, word, 64, &length, 1, 0),
            LX5_OK);
  EXPECT_EQ(rudb::Text(word, length), u"tail");
  // No separator follows tail, so the position stops on its l, unit 16. One unit remains, and the
  // next call finds no word in it and uses it up.
  EXPECT_EQ(position, P(text) + text.size() - 1) << "on its own last unit at the text's end";
  EXPECT_EQ(remaining, 1);
  EXPECT_EQ(LX5AWScanBufForNextCustomWord(h(), &position, &remaining, word, 64, &length, 1, 0),
            LX5_ERR_NO_MORE_ENTRIES);
  EXPECT_EQ(remaining, 0);
}

TEST_F(CustomScanTest, TheScansCheckTheirArgumentsInOrder) {
  const u16 *position = P(u"text");
  const u16 *none = nullptr;
  u16 remaining = 4;
  u16 zero = 0;
  u16 word[64];
  u16 length = 0;
  EXPECT_EQ(LX5AWScanBufForNextCustomWord(h(), nullptr, &remaining, word, 64, &length, 0, 0),
            LX5_ERR_NULL);
  EXPECT_EQ(LX5AWScanBufForNextCustomWord(h(), &position, &zero, word, 64, &length, 0, 0),
            LX5_ERR_PARAM);
  EXPECT_EQ(LX5AWScanBufForNextCustomWord(h(), &position, &remaining, word, 63, &length, 0, 0),
            LX5_ERR_OUTPUT_SMALL);
  EXPECT_EQ(LX5AWScanBufForNextCustomWord(h(), &none, &remaining, word, 64, &length, 0, 0),
            LX5_ERR_NULL);
  EXPECT_EQ(Store(u"text", 4, 4), LX5_ERR_PARAM) << "start at the end";
  EXPECT_EQ(Store(u"text", 2, 1), LX5_ERR_PARAM) << "end before start";
  EXPECT_EQ(LX5AWScanBufForCustomWords(h(), P(u"t"), 0, 0, 0, 0, 0), LX5_ERR_PARAM);
  EXPECT_EQ(LX5AWScanBufForCustomWords(h(), nullptr, 4, 0, 3, 0, 0), LX5_ERR_NULL);
  ASSERT_EQ(LX5AWRUDBInit(h(), nullptr, 0, nullptr), LX5_OK);
  EXPECT_EQ(LX5AWScanBufForNextCustomWord(h(), &position, &remaining, word, 63, &length, 0, 0),
            LX5_ERR_NO_UDB)
      << "before the capacity";
  // The storing scan has a status of its own, since a learned model alone is enough for it, as
  // CustomScanDlmTest shows.
  EXPECT_EQ(Store(u"text", 0, 3), LX5_ERR_NO_UDB_OR_DLM);
}

TEST_F(CustomScanTest, NewWordsOfTheRangeAreStoredAsPendingWords) {
  // Unit 24 is the last of the text, so words ends exactly on the range's end and still counts.
  ASSERT_EQ(Store(u"known fresh Scanned words", 0, 24), LX5_OK);
  EXPECT_EQ(Pending(), (std::set<std::u16string>{u"scanned", u"fresh", u"words"}));
  EXPECT_EQ(Frequency(u"scanned"), 64010) << "a pending word is known, not stored again";
  EXPECT_EQ(Frequency(u"known"), 160);
  rudb::ExpectConsistent(buffer_);
}

// Words before start are skipped, even one that runs into it (seen whole from start - 128);
// a word reaching past end ends the scan.
TEST_F(CustomScanTest, TheRangeIsScannedFrom128UnitsBeforeItsStart) {
  // The scan starts at 200 - 128 = 72, so early at 50 is not reached and inside at 100 is seen but
  // skipped. straddle (195 to 202) is recognised as beginning before 200; a scan started at 200
  // would take its last letters, dle, for a word. after (210 to 214) is stored, and across (290 to
  // 295) runs past 292 and ends the scan before late.
  std::u16string text(320, u' ');
  auto put = [&](u32 at, const std::u16string &w) { text.replace(at, w.size(), w); };
  put(50, u"early");
  put(100, u"inside");
  put(195, u"straddle");
  put(210, u"after");
  put(290, u"across");
  put(310, u"late");
  ASSERT_EQ(Store(text, 200, 292), LX5_OK);
  EXPECT_EQ(Pending(), (std::set<std::u16string>{u"scanned", u"after"}));
}

// The word that ends the text is found at its real start: the first word of a range, or the
// text's only word.
TEST_F(CustomScanTest, AWordEndingTheTextStartsWhereItStands) {
  // zorb fills units 3 to 6, up to the text's last, and the range begins on its first letter, so a
  // start placed one unit too early would drop the word.
  ASSERT_EQ(Store(u"aa zorb", 3, 6), LX5_OK);
  EXPECT_EQ(Pending(), (std::set<std::u16string>{u"scanned", u"zorb"}));
  ASSERT_EQ(Store(u"blip", 0, 3), LX5_OK);
  EXPECT_EQ(Pending().count(u"blip"), 1u);
  ASSERT_EQ(Store(u"known tail", 0, 8), LX5_OK);
  EXPECT_EQ(Pending().count(u"tail"), 0u) << "it ends after the range";
}

TEST_F(CustomScanTest, TheDatabasesOfBothLanguagesKnowTheirWords) {
  engine_.AddLanguage(9, {u"the", u"house", u"Paris"});
  engine_.AddLanguage(12, {u"la", u"maison"});
  ASSERT_EQ(engine_.Bind(), LX5_OK);
  // With language 9 alone, la and maison count as new, while The and paris are known in spite of
  // their case. Adding 12 as the second language leaves in as the one new word.
  ASSERT_EQ(LX5AWLdbSetLanguage(h(), 9, 0), LX5_OK);
  EXPECT_EQ(NewWords(u"The house in paris, la maison"),
            (std::vector<std::u16string>{u"in", u"la", u"maison"}));
  ASSERT_EQ(LX5AWLdbSetLanguage(h(), 9, 12), LX5_OK);
  EXPECT_EQ(NewWords(u"The house in paris, la maison"), (std::vector<std::u16string>{u"in"}));
  EXPECT_EQ(NewWords(u"the house, la maison"), (std::vector<std::u16string>{}))
      << "a text of known words only: 4 with nothing left";
}

TEST(CustomScanDlmTest, WithALearnedModelTheWordsAreLearnedToo) {
  // This engine has a learned model and no user dictionary, which is enough for both scans to run.
  DlmEngine dlm;
  dlm.st()->dwPrimaryLdb = 0x109;
  ASSERT_EQ(LX5AWDLMAddWord(dlm.h(), P(u"taught"), 6), LX5_OK);
  std::u16string text = u"taught zorblat";
  const u16 *position = P(text);
  u16 remaining = (u16)text.size();
  u16 word[64];
  u16 length = 0;
  ASSERT_EQ(LX5AWScanBufForNextCustomWord(dlm.h(), &position, &remaining, word, 64, &length, 0, 0),
            LX5_OK);
  EXPECT_EQ(rudb::Text(word, length), u"zorblat") << "the learned word is known";
  // Read just before the storing scan, so the increase by 1 belongs to zorblat; taught was learned
  // earlier. The range 0 to 13 covers all 14 units.
  u16 words = Get16(dlm.image, img::kWordCount);
  EXPECT_EQ(LX5AWScanBufForCustomWords(dlm.h(), P(text), (u16)text.size(), 0, 13, 0, 0), LX5_OK)
      << "no user dictionary is not an error";
  EXPECT_EQ(Get16(dlm.image, img::kWordCount), words + 1) << "the new word was learned";
}

// The spell scan with a list build of the test's own: the typed word heads the list, words
// of `known` add an entry matched without edits, `corrections` entries with edits and
// `pending` a pending user word.
struct FakeLists {
  std::set<std::u16string> known;
  std::map<std::u16string, std::vector<std::u16string>> corrections;
  std::set<std::u16string> pending;
  std::set<std::u16string> headless;  // the first entry is a database word
  std::vector<std::u16string> built;  // every word a list was built for
  struct Settings {
    u8 exactInList, exactDefault, exactLast, dbCompletion, autoAppend, spellSecondary;
    u32 spellMode, spellFilter;
  } seen = {};  // the settings during the last build
  std::vector<u32> inputModes;
  std::vector<u8> changedMarks;
  std::vector<u32> shifts;
};
// FakeBuild is handed over as a plain function without a context argument, so it reaches the
// running test's lists through this pointer. SpellScanTest sets it in SetUp and clears it in
// TearDown.
FakeLists *gLists = nullptr;

// Reads the typed word back from the symbols, records it with the settings in force, then fills
// the active header from gLists with the typed word first. For Qick, whose lower-case form has two
// corrections, it writes three entries: Qick, quick and quirk.
LX5STATUS FakeBuild(LX5AWHandle *handle, u32 language, u8 *count, u8 *defaultIndex) {
  EXPECT_EQ(language, 0x109u);
  LX5AWEngineState *state = handle->pState;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  std::u16string typed;
  gLists->inputModes.clear();
  gLists->changedMarks.clear();
  gLists->shifts.clear();
  for (u8 i = 0; i < info->symbCount; ++i) {
    const LX5Symb &s = info->symbs[i];
    typed.push_back(s.shiftState != 0 ? s.alts[0].upper[0] : s.alts[0].lower[0]);
    gLists->inputModes.push_back(s.inputMode);
    gLists->changedMarks.push_back(state->changeFlags.symbChanged[i]);
    gLists->shifts.push_back(s.shiftState);
  }
  gLists->built.push_back(typed);
  // Copied during the build because the scan puts the settings back before it returns.
  gLists->seen = {state->bExactInList,         state->bExactDefault,
                  state->bExactLast,           state->bDBCompletion,
                  state->bAutoAppendInList,    state->bSpellCorrectSecondaryLanguage,
                  state->eSpellCorrectionMode, state->eSpellCorrectionSearchFilter};

  SelLstHeader *header = state->pActiveHeader;
  u32 n = 0;
  auto add = [&](const std::u16string &text, u8 code, u8 exact, u8 corrected) {
    SelLstWord &w = header->pEntries[n];
    w = SelLstWord{};
    w.info.wWordLen = (u16)text.size();
    for (size_t i = 0; i < text.size(); ++i) w.info.wUnits[i] = text[i];
    w.bSourceCode = code;
    w.bExactWord = exact;
    w.info.bSpellCorrected = corrected;
    header->pOrder[n] = n;
    ++n;
  };
  std::u16string lower = typed;
  // The lookups below go by the lower-case form, while the typed entry keeps its own case.
  for (char16_t &c : lower) c = (char16_t)_LX5_SymToLowerLocale(c, 9);
  if (gLists->headless.count(lower) != 0) {
    add(typed, 13, 0, 0);
  } else {
    add(typed, 0, 1, 0);
  }
  if (gLists->known.count(lower) != 0) add(lower, 13, 0, 0);
  if (gLists->pending.count(lower) != 0) add(lower, 14, 0, 0);
  for (const std::u16string &c : gLists->corrections[lower]) add(c, 13, 0, 1);
  header->dwCount = n;
  *count = (u8)n;
  *defaultIndex = 0;
  return LX5_OK;
}

class SpellScanTest : public RudbTest {
 protected:
  void SetUp() override {
    RudbTest::SetUp();
    gLists = &lists_;
    lists_.known = {u"the", u"fox", u"well", u"fine", u"4th"};
    lists_.corrections[u"qick"] = {u"quick", u"quirk"};
  }
  void TearDown() override { gLists = nullptr; }

  // The text is kept in text_ because the scan answers with pointers into it, which the tests
  // compare after the call.
  LX5STATUS Scan(const std::u16string &text, u8 *count, const u16 **word,
                 const u16 **token = nullptr, u16 *tokenLength = nullptr) {
    text_ = text;
    return _LX5AWScanForSpellCorrection(h(), P(text_), P(text_), (u16)text_.size(), count, word,
                                        token, tokenLength, FakeBuild);
  }

  FakeLists lists_;
  std::u16string text_;
};

TEST_F(SpellScanTest, TheFirstWordNoEntryConfirmsIsHandedOutWithItsList) {
  u8 count = 9;
  const u16 *word = nullptr;
  const u16 *token = nullptr;
  u16 tokenLength = 0;
  ASSERT_EQ(Scan(u"the (Qick), fox", &count, &word, &token, &tokenLength), LX5_OK);
  // The opening bracket is unit 4 and Q unit 5. The token runs from the bracket through the comma,
  // units 4 to 10 and so 7 long, while the word is the four letters inside.
  EXPECT_EQ(word, P(text_) + 5);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(token, P(text_) + 4) << "the run of non-separators around the word";
  EXPECT_EQ(tokenLength, 7);
  EXPECT_EQ(lists_.built, (std::vector<std::u16string>{u"the", u"Qick"}));
  EXPECT_EQ(lists_.inputModes, (std::vector<u32>{3, 3, 3, 3}));
  EXPECT_EQ(lists_.changedMarks, (std::vector<u8>{0, 0, 0, 0}));
  EXPECT_EQ(lists_.shifts, (std::vector<u32>{1, 0, 0, 0}));
  EXPECT_EQ(engine_.symb->symbCount, 4) << "the word stays typed for the host";

  ASSERT_EQ(Scan(u"the fox fine", &count, &word), LX5_ERR_NO_MORE_ENTRIES);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(engine_.symb->symbCount, 0);
}

TEST_F(SpellScanTest, NumbersSymbolsAndLongTokensAreNotExamined) {
  u8 count = 0;
  const u16 *word = nullptr;
  std::u16string text = u"123 12:30 $%& " + std::u16string(65, u'z') + u" 4th fine";
  EXPECT_EQ(Scan(text, &count, &word), LX5_ERR_NO_MORE_ENTRIES);
  // No list is built for the digits, the time, the symbols or the 65 units of z; 4th contains
  // letters and is examined.
  EXPECT_EQ(lists_.built, (std::vector<std::u16string>{u"4th", u"fine"}));
}

TEST_F(SpellScanTest, AHyphenatedTokenIsExaminedPartByPart) {
  u8 count = 0;
  const u16 *word = nullptr;
  ASSERT_EQ(Scan(u"well-knwn", &count, &word), LX5_OK);
  // The whole token comes first and is not confirmed, then well is, then knwn is not. It is
  // returned from unit 5 with the typed entry alone, hence the count of 1.
  EXPECT_EQ(lists_.built, (std::vector<std::u16string>{u"well-knwn", u"well", u"knwn"}));
  EXPECT_EQ(word, P(text_) + 5);
  EXPECT_EQ(count, 1);

  lists_.built.clear();
  // Now both parts are confirmed, and that is enough for the token although well-knwn itself is
  // not in the known words.
  lists_.known.insert(u"knwn");
  EXPECT_EQ(Scan(u"well-knwn", &count, &word), LX5_ERR_NO_MORE_ENTRIES);
}

TEST_F(SpellScanTest, PendingWordsDoNotConfirmAndAListNotHeadedByTheWordPassesIt) {
  u8 count = 0;
  const u16 *word = nullptr;
  // The list holds the typed word and a pending entry with source 14, so the count is 2 and the
  // word is still handed out.
  lists_.pending = {u"zorb"};
  ASSERT_EQ(Scan(u"zorb", &count, &word), LX5_OK);
  EXPECT_EQ(count, 2);
  // qick has corrections and would be handed out, as Qick is in the first test; without the exact
  // entry at the head of its list the scan passes it.
  lists_.headless = {u"qick"};
  EXPECT_EQ(Scan(u"qick", &count, &word), LX5_ERR_NO_MORE_ENTRIES);
}

TEST_F(SpellScanTest, TheSettingsAreBackAsTheyWereAfterTheScan) {
  // Each of the eight settings starts at a value other than the one the scan uses, so both the
  // change and the return are visible: the mode, for example, goes from 2 to 1 and back.
  st()->bExactInList = 0;
  st()->bExactDefault = 1;
  st()->bExactLast = 1;
  st()->bDBCompletion = 1;
  st()->bAutoAppendInList = 1;
  st()->bSpellCorrectSecondaryLanguage = 0;
  st()->eSpellCorrectionMode = 2;
  st()->eSpellCorrectionSearchFilter = 3;
  st()->dwSecondaryLdb = 0x10C;
  st()->changeFlags.contextChanged = 1;
  u8 count = 0;
  const u16 *word = nullptr;
  // The scan stops at an unconfirmed word here, so the settings have to be put back on this early
  // way out.
  ASSERT_EQ(Scan(u"qick", &count, &word), LX5_OK);
  const FakeLists::Settings &seen = lists_.seen;
  EXPECT_EQ(seen.exactInList, 1);
  EXPECT_EQ(seen.exactDefault, 0);
  EXPECT_EQ(seen.exactLast, 0);
  EXPECT_EQ(seen.dbCompletion, 0);
  EXPECT_EQ(seen.autoAppend, 0);
  EXPECT_EQ(seen.spellSecondary, 1);
  EXPECT_EQ(seen.spellMode, 1u);
  EXPECT_EQ(seen.spellFilter, 0u);

  EXPECT_EQ(st()->bExactInList, 0);
  EXPECT_EQ(st()->bExactDefault, 1);
  EXPECT_EQ(st()->bExactLast, 1);
  EXPECT_EQ(st()->bDBCompletion, 1);
  EXPECT_EQ(st()->bAutoAppendInList, 1);
  EXPECT_EQ(st()->bSpellCorrectSecondaryLanguage, 0);
  EXPECT_EQ(st()->eSpellCorrectionMode, 2u);
  EXPECT_EQ(st()->eSpellCorrectionSearchFilter, 3u);
  // The context mark is the exception: it was set to 1 and ends at 0.
  EXPECT_EQ(st()->changeFlags.contextChanged, 0);
}

TEST_F(SpellScanTest, ArgumentsAreCheckedAndTheEnginesOwnBuildHandsOutAnUnknownWord) {
  u8 count = 5;
  const u16 *word = nullptr;
  const u16 *token = P(u"x");
  u16 tokenLength = 3;
  std::u16string text = u"qick";
  // An empty text gives LX5_ERR_NULL here, where the custom word scans answer LX5_ERR_PARAM.
  EXPECT_EQ(LX5AWScanBufForNextSpellCorrection(h(), P(text), P(text), 0, &count, &word, &token,
                                               &tokenLength),
            LX5_ERR_NULL);
  EXPECT_EQ(token, nullptr) << "the optional outputs are cleared first";
  EXPECT_EQ(tokenLength, 0);
  EXPECT_EQ(
      LX5AWScanBufForNextSpellCorrection(h(), nullptr, P(text), 4, &count, &word, nullptr, nullptr),
      LX5_ERR_NULL);
  EXPECT_EQ(LX5AWScanBufForNextSpellCorrection(h(), P(text), P(text), 4, nullptr, &word, nullptr,
                                               nullptr),
            LX5_ERR_NULL);
  EXPECT_EQ(LX5AWScanBufForNextSpellCorrection(nullptr, P(text), P(text), 4, &count, &word, nullptr,
                                               nullptr),
            LX5_ERR_NULL);
  // No source knows the word: its list is the exact input alone, which confirms nothing.
  EXPECT_EQ(
      LX5AWScanBufForNextSpellCorrection(h(), P(text), P(text), 4, &count, &word, nullptr, nullptr),
      LX5_OK);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(word, P(text));
}

}  // namespace
