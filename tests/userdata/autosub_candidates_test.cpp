// The two auto-substitution word sources against the candidate store: the user's shortcuts
// of the ASDB and the language database's own list, with their scores, slots and rules.
#include "aw/sellst_fixture.h"
#include "userdata/asdb_sources.h"
#include "userdata/lx5_userdata.h"

namespace {

class AutoSubCandidatesTest : public SelLstFixture {
 protected:
  void SetUp() override {
    // The base fixture is set up first, because the images and the language selection below work
    // on its engine.
    SelLstFixture::SetUp();
    kv4ldb::Options options;
    options.substitutions = {
        {u"brb", u"be right back"}, {u"bro", u"brother"}, {u"lol", u"laughing out loud"}};
    engine_.images[0x109] = AwEngine::BuildWords(9, {u"the", u"and", u"of"}, options);
    // Language 12 gets words but no substitution list, which gives the tests a database that has
    // nothing to offer.
    engine_.images[0x10C] = AwEngine::BuildWords(12, {u"le", u"la"});
    ASSERT_EQ(engine_.Bind(), LX5_OK);
    ASSERT_EQ(LX5AWLdbSetLanguage(h(), 9, 0), LX5_OK);
  }

  void AttachAsdb() {
    buffer_.assign(10240, 0);
    ASSERT_EQ(LX5AWASDBInit(h(), buffer_.data(), 10240, nullptr), LX5_OK);
  }
  void AddEntry(const std::u16string &shortcut, const std::u16string &substitution) {
    ASSERT_EQ(LX5AWASDBAddEntry(h(), (const u16 *)shortcut.data(), (const u16 *)substitution.data(),
                                (u16)shortcut.size(), (u16)substitution.size()),
              LX5_OK);
  }

  // Types the keys, opens a session over them and asks one source; the session is closed.
  LX5STATUS AskUser(const std::u16string &keys, u8 edits = 0) {
    Open(keys, edits);
    LX5STATUS status = _LX5AWASDBAddCandidates(h(), 0, (u16)keys.size(), 0);
    // The session ends before the caller looks at the result; the candidates stay in the list
    // until the next Open clears it.
    _LX5AWSearchSessionEnd(h());
    return status;
  }
  LX5STATUS AskDatabase(const std::u16string &keys, u32 language = 0x109, u8 edits = 0) {
    Open(keys, edits);
    // The language is passed to the source directly, so a test can ask a database other than the
    // selected one.
    LX5STATUS status = _LX5AWLdbASAddCandidates(h(), language, 0, (u16)keys.size(), 0);
    _LX5AWSearchSessionEnd(h());
    return status;
  }
  // Returns nothing because gtest's ASSERT macros need a void function. The list is cleared first
  // so that counts reflect only the ask that follows.
  void Open(const std::u16string &keys, u8 edits) {
    _LX5AWSelLstClear(h());
    Type(keys);
    ASSERT_EQ(_LX5AWSearchSessionStart(h(), 0, (u16)keys.size(), edits,
                                       edits != 0 ? LX5AWSearchSpell : 0),
              LX5_OK);
  }

  std::vector<u8> buffer_;
};

TEST_F(AutoSubCandidatesTest, UserShortcutsThatFitTheInputBecomeCandidates) {
  AttachAsdb();
  AddEntry(u"omw", u"on my way");
  AddEntry(u"ty", u"thank you");
  AddEntry(u"oh", u"oh well");
  ASSERT_EQ(AskUser(u"omw"), LX5_OK);
  ASSERT_EQ(header()->dwCount, 1u);
  const SelLstWord &word = header()->pEntries[0];
  EXPECT_EQ(Text(word), u"on my way") << "the list expands the substitution";
  EXPECT_EQ(_LX5AWSourceBase(word.bSourceCode), LX5AWSrcUserAutoSubst);
  EXPECT_EQ(word.bLanguageSlot, 1);
  // The sum is 1073741826 in unsigned arithmetic. Near 2^30 neighbouring f32 values are 128 apart,
  // so it is stored as 1073741824.
  EXPECT_FLOAT_EQ(word.fBaseScore, (f32)(3u - 0u + 1073741823u));

  // A second language makes the entries belong to both.
  ASSERT_EQ(LX5AWLdbSetLanguage(h(), 9, 12), LX5_OK);
  ASSERT_EQ(AskUser(u"ty"), LX5_OK);
  ASSERT_NE(Find(u"thank you"), nullptr);
  EXPECT_EQ(Find(u"thank you")->bLanguageSlot, 3);

  // In list mode 3 every shortcut scores 2^30.
  SetListMode(3);
  ASSERT_EQ(AskUser(u"ty"), LX5_OK);
  ASSERT_NE(Find(u"thank you"), nullptr);
  EXPECT_FLOAT_EQ(Find(u"thank you")->fBaseScore, 1073741824.0f);
}

TEST_F(AutoSubCandidatesTest, TheUserSourceOffersNothingWhenItCannot) {
  // A source that cannot contribute still reports success here, so the candidate count is what
  // shows that nothing was offered.
  ASSERT_EQ(AskUser(u"omw"), LX5_OK);  // no ASDB
  EXPECT_EQ(header()->dwCount, 0u);
  AttachAsdb();
  AddEntry(u"omw", u"on my way");
  EXPECT_EQ(_LX5AWASDBAddCandidates(h(), 0, 0, 0), LX5_OK);
  EXPECT_EQ(header()->dwCount, 0u);
  ASSERT_EQ(LX5AWDisableDBs(h(), 0x10), LX5_OK);
  ASSERT_EQ(AskUser(u"omw"), LX5_OK);
  EXPECT_EQ(header()->dwCount, 0u);
  // Switched on again so that the empty result for "xyz" comes from the missing match and not from
  // the disabled source.
  ASSERT_EQ(LX5AWEnableDBs(h(), 0x10), LX5_OK);
  ASSERT_EQ(AskUser(u"xyz"), LX5_OK);
  EXPECT_EQ(header()->dwCount, 0u) << "no shortcut fits";
}

TEST_F(AutoSubCandidatesTest, TheDatabaseListOffersItsSwitchedOnEntries) {
  ASSERT_EQ(LX5AWSetLDBAutoSubstitution(h()), LX5_OK);
  // With the ASDB enabled but no buffer, every entry counts as switched on.
  ASSERT_EQ(LX5AWEnableDBs(h(), 0x10), LX5_OK);
  ASSERT_EQ(AskDatabase(u"brb"), LX5_OK);
  ASSERT_NE(Find(u"be right back"), nullptr);
  // The reference points into the candidate list, so it is read before the next ask clears that
  // list.
  const SelLstWord &word = *Find(u"be right back");
  EXPECT_EQ(_LX5AWSourceBase(word.bSourceCode), LX5AWSrcLdbAutoSubst);
  EXPECT_FLOAT_EQ(word.fBaseScore, 16383.0f);
  EXPECT_EQ(word.bLanguageSlot, 1);

  // The user's own "brb" switches the database's one off.
  AttachAsdb();
  // The two substitutions differ, so the shortcut alone decides that the database's entry is off.
  // The user's text does not show up either, because only the database source is asked.
  AddEntry(u"brb", u"be right there");
  ASSERT_EQ(AskDatabase(u"brb"), LX5_OK);
  EXPECT_EQ(header()->dwCount, 0u);
  // The switch works per entry: "lol" has no counterpart among the user's shortcuts and is still
  // offered.
  ASSERT_EQ(AskDatabase(u"lol"), LX5_OK);
  EXPECT_NE(Find(u"laughing out loud"), nullptr);

  EXPECT_EQ(_LX5AWLdbASAddCandidates(h(), 0x109, 0, 0, 0), LX5_OK) << "an empty segment";
  EXPECT_EQ(AskDatabase(u"le", 0x10C), LX5_ERR_NO_MORE_ENTRIES) << "French has no list";
  EXPECT_EQ(AskDatabase(u"le", 0x100), LX5_ERR_NO_MORE_ENTRIES);
  ASSERT_EQ(LX5AWDisableDBs(h(), 0x10), LX5_OK);
  // Disabling the ASDB also silences the database's own list, although its substitution was turned
  // on at the start. Unlike the user source, this one reports that there are no entries.
  EXPECT_EQ(AskDatabase(u"lol"), LX5_ERR_NO_MORE_ENTRIES);
  EXPECT_EQ(header()->dwCount, 0u);
}

TEST_F(AutoSubCandidatesTest, ADatabaseEntryThatNeededAnEditScoresAQuarter) {
  ASSERT_EQ(LX5AWEnableDBs(h(), 0x10), LX5_OK);
  // One replaced unit turns "lpl" into "lol", so a session with one edit, opened in spell mode, is
  // needed to reach the shortcut.
  ASSERT_EQ(AskDatabase(u"lpl", 0x109, 1), LX5_OK);
  ASSERT_NE(Find(u"lol"), nullptr) << "with an edit the shortcut stays the word";
  // A quarter of 16383 is 4095.75, which an f32 holds exactly.
  EXPECT_FLOAT_EQ(Find(u"lol")->fBaseScore, 16383.0f / 4);
  EXPECT_GT(Find(u"lol")->bEditCount, 0);
}

}  // namespace
