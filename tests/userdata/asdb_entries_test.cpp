// The auto-substitution entry functions: adding, finding, deleting, counting and listing
// user entries and database substitutions, and the language records with their bitmaps.
#include "asdb_fixture.h"
#include "userdata/asdb_store.h"

namespace {

using asdb::Get16;

// Each test sets up languages, attaches the ASDB where it needs one, calls the entry functions and
// then checks both the returned status and the raw bytes of buffer_. User entries and the
// database's list are separate sources: the first live in the buffer, while a database
// substitution is only switched on or off there, by one bit in its language's record. Activating a
// language creates, reuses or rebuilds that record, so the order of activations and of Add and
// Delete calls decides what the later checks find.
class AsdbEntriesTest : public AsdbTest {
 protected:
  // English with a list of three; the ASDB attached.
  void WithList() {
    // The position in this list is the bit number in the record's bitmap: brb is bit 0, lol bit 1,
    // afaik bit 2. The tests' expected bytes depend on this order.
    AddLanguage(9, {{u"brb", u"be right back"},
                    {u"lol", u"laughing out loud"},
                    {u"afaik", u"as far as I know"}});
    UseLanguage(9);
    ASSERT_EQ(Attach(), LX5_OK);
  }
  // Gives the byte offset of the language's record in buffer_, or 0 when none of the ten slots
  // carries its id. Records can change hands when a language is activated, so look the offset up
  // again after a switch.
  u32 Record(u32 language) {
    for (u32 i = 0; i < 10; ++i) {
      if (asdb::Get32(buffer_, asdb::Record(i)) == language) return asdb::Record(i);
    }
    return 0;
  }
  // Reads all ten list entries in stored order, the most recently activated language first. This
  // order is separate from the record slots, which Record searches.
  std::vector<u32> LanguageList() {
    std::vector<u32> out;
    for (u32 i = 0; i < 10; ++i) out.push_back(asdb::Get32(buffer_, asdb::ListEntry(i)));
    return out;
  }
};

TEST_F(AsdbEntriesTest, AddRefusesWhatItCannotStore) {
  EXPECT_EQ(Add(u"brb", u"be right back"), LX5_ERR_NO_ASDB);
  ASSERT_EQ(Attach(), LX5_OK);
  // The rows run in order on one buffer, so BB is refused only because the row before it stored
  // bb. Both lengths must be 1 to 64 units: 65 fails and 64 passes. A blank is refused in a
  // shortcut but allowed in a substitution; a zero unit is refused in both, and those strings get
  // an explicit length because the literal would otherwise end at the zero.
  struct Case {
    std::u16string shortcut;
    std::u16string substitution;
    LX5STATUS expected;
  } cases[] = {
      {u"", u"x", LX5_ERR_PARAM},
      {u"x", u"", LX5_ERR_PARAM},
      {std::u16string(65, u'a'), u"x", LX5_ERR_PARAM},
      {u"x", std::u16string(65, u'a'), LX5_ERR_PARAM},
      {u"b b", u"x", LX5_ERR_INVALID_CHAR},
      {std::u16string(u"b\0b", 3), u"x", LX5_ERR_INVALID_CHAR},
      {u"bb", std::u16string(u"x\0y", 3), LX5_ERR_INVALID_CHAR},
      {u"bb", u"with blanks is fine", LX5_OK},
      {u"BB", u"other case", LX5_ERR_ALREADY_PRESENT},
      {std::u16string(64, u'a'), std::u16string(64, u'z'), LX5_OK},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Add(c.shortcut, c.substitution), c.expected)
        << std::string(c.shortcut.begin(), c.shortcut.end());
  }
  EXPECT_EQ(LX5AWASDBAddEntry(h(), nullptr, (const u16 *)u"x", 1, 1), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWASDBAddEntry(h(), (const u16 *)u"x", nullptr, 1, 1), LX5_ERR_NULL);
  // With the user's setting off, a valid new entry is refused even though the buffer is still
  // attached.
  ASSERT_EQ(LX5AWClearUserDefinedAutoSubstitution(h()), LX5_OK);
  EXPECT_EQ(Add(u"cc", u"x"), LX5_ERR_FEATURE_OFF);
  asdb::ExpectConsistent(buffer_);
}

TEST_F(AsdbEntriesTest, AFullBufferRefusesWithoutChangingAnything) {
  ASSERT_EQ(Attach(), LX5_OK);
  int added = 0;
  LX5STATUS status = LX5_OK;
  // Each entry has 2 + 2 + 30 = 34 shortcut units and 64 substitution units, which takes 4 + 2 x
  // 98 = 200 bytes. The two letters count in base 26 (i = 27 gives bb), so no Add fails as a
  // duplicate and the loop ends on the full buffer.
  for (int i = 0; i < 200 && status == LX5_OK; ++i) {
    std::u16string shortcut = u"sc";
    shortcut += (char16_t)(u'a' + i % 26);
    shortcut += (char16_t)(u'a' + i / 26);
    status = Add(shortcut + std::u16string(30, u'x'), std::u16string(64, u'y'));
    if (status == LX5_OK) ++added;
  }
  EXPECT_EQ(status, LX5_ERR_ASDB_FULL);
  // The refused entry must not be counted, and the free bytes left must be fewer than the 200 it
  // needed.
  EXPECT_EQ(Get16(buffer_, asdb::kCount), added);
  EXPECT_LT(Get16(buffer_, asdb::kFree), 4 + 2 * (34 + 64));
  asdb::ExpectConsistent(buffer_);
  // A small entry still fits in what is left.
  EXPECT_EQ(Add(u"k", u"ok"), LX5_OK);
  asdb::ExpectConsistent(buffer_);
}

TEST_F(AsdbEntriesTest, FindIgnoresCaseAndDeleteNeedsTheExactUnits) {
  ASSERT_EQ(Attach(), LX5_OK);
  ASSERT_EQ(Add(u"Omw", u"on my way"), LX5_OK);
  std::u16string substitution;
  EXPECT_EQ(Find(u"omw", &substitution), LX5_OK);
  EXPECT_EQ(substitution, u"on my way");
  EXPECT_EQ(Find(u"OMW"), LX5_OK);
  EXPECT_EQ(Find(u"om"), LX5_ERR_NO_MORE_ENTRIES);
  EXPECT_EQ(Find(u""), LX5_ERR_PARAM);
  // The output must have room for 64 units, the longest substitution, whatever the entry's real
  // length: 63 is refused although "on my way" has only 9 units. A null output with a null length
  // is accepted and merely tells whether the shortcut exists.
  u16 small[63];
  u16 length = 0;
  EXPECT_EQ(LX5AWASDBFindEntry(h(), (const u16 *)u"Omw", 3, small, 63, &length),
            LX5_ERR_OUTPUT_SMALL);
  EXPECT_EQ(LX5AWASDBFindEntry(h(), (const u16 *)u"Omw", 3, nullptr, 0, nullptr), LX5_OK);

  // The entry is stored as Omw, so omw finds it but does not delete it. The second exact Delete
  // fails because the first removed the entry.
  EXPECT_EQ(Delete(u"omw"), LX5_ERR_NO_MORE_ENTRIES);
  EXPECT_EQ(Delete(u"Omw"), LX5_OK);
  EXPECT_EQ(Find(u"Omw"), LX5_ERR_NO_MORE_ENTRIES);
  EXPECT_EQ(Delete(u"Omw"), LX5_ERR_NO_MORE_ENTRIES);
  asdb::ExpectConsistent(buffer_);
}

TEST_F(AsdbEntriesTest, WithoutAnAsdbTheDatabaseListIsSearchedWhileItsSettingIsOn) {
  AddLanguage(9, {{u"brb", u"be right back"}});
  UseLanguage(9);
  EXPECT_EQ(Find(u"brb"), LX5_ERR_NO_ASDB) << "LDB auto-substitution is off after system start";
  ASSERT_EQ(LX5AWSetLDBAutoSubstitution(h()), LX5_OK);
  std::u16string substitution;
  EXPECT_EQ(Find(u"BRB", &substitution), LX5_OK);
  EXPECT_EQ(substitution, u"be right back");
  EXPECT_EQ(Find(u"nope"), LX5_ERR_NO_MORE_ENTRIES);
  // Counting and listing also work from the database alone, but Delete needs the buffer, since
  // that is where the switched-off bit is kept.
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(List(true), (std::vector<std::u16string>{u"brb=be right back"}));
  EXPECT_EQ(Delete(u"brb"), LX5_ERR_NO_ASDB);
}

TEST_F(AsdbEntriesTest, AUserShortcutSwitchesTheDatabasesOneOff) {
  WithList();
  u32 record = Record(9);
  ASSERT_NE(record, 0u);
  EXPECT_EQ(Get16(buffer_, record + asdb::kRecordCount), 3);
  EXPECT_EQ(Get16(buffer_, record + asdb::kRecordEnabled), 3);
  std::u16string substitution;
  EXPECT_EQ(Find(u"lol", &substitution), LX5_OK);
  EXPECT_EQ(substitution, u"laughing out loud");
  EXPECT_EQ(Count(), 3);

  // The clash is found without regard to case. Clearing bit 1 turns 0xFF into 0xFD, and the total
  // stays 3: two database substitutions plus the user's entry.
  ASSERT_EQ(Add(u"LOL", u"lots of love"), LX5_OK);
  EXPECT_EQ(Get16(buffer_, record + asdb::kRecordEnabled), 2);
  EXPECT_EQ(buffer_[record + asdb::kRecordBitmap], 0xFD) << "bit 1 (lol) cleared";
  EXPECT_EQ(Find(u"lol", &substitution), LX5_OK);
  EXPECT_EQ(substitution, u"lots of love");
  EXPECT_EQ(Count(), 3);
  asdb::ExpectConsistent(buffer_);

  // Once the user's entry is gone, the database's one stays off.
  ASSERT_EQ(Delete(u"LOL"), LX5_OK);
  // The non-zero starting values prove that a failed search clears both the length and the first
  // output unit, so a caller never reads stale text.
  u16 out[64] = {7, 7};
  u16 length = 9;
  EXPECT_EQ(LX5AWASDBFindEntry(h(), (const u16 *)u"lol", 3, out, 64, &length),
            LX5_ERR_NO_MORE_ENTRIES);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(Count(), 2);
}

TEST_F(AsdbEntriesTest, DeletingADatabaseSubstitutionSwitchesItOff) {
  WithList();
  EXPECT_EQ(Delete(u"BRB"), LX5_OK) << "case-folded for the database's list";
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(List(true),
            (std::vector<std::u16string>{u"lol=laughing out loud", u"afaik=as far as I know"}));
  EXPECT_EQ(Delete(u"brb"), LX5_ERR_NO_MORE_ENTRIES);
  // Switching the setting off hides the two remaining substitutions, so the count falls to 0 with
  // no user entry to make up for it.
  ASSERT_EQ(LX5AWClearLDBAutoSubstitution(h()), LX5_OK);
  EXPECT_EQ(Delete(u"lol"), LX5_ERR_NO_MORE_ENTRIES) << "neither kind can hold it";
  EXPECT_EQ(Count(), 0);
  asdb::ExpectConsistent(buffer_);
}

TEST_F(AsdbEntriesTest, ListingGivesUserEntriesThenDatabaseSubstitutionsAndBack) {
  WithList();
  ASSERT_EQ(Delete(u"lol"), LX5_OK);
  // The entries are added as omw, ty, tmrw but listed as ty, omw, tmrw, here by shortcut length 2,
  // 3, 4 and not by time of adding. The database's substitutions follow in list order, without the
  // deleted lol.
  ASSERT_EQ(Add(u"omw", u"on my way"), LX5_OK);
  ASSERT_EQ(Add(u"ty", u"thank you"), LX5_OK);
  ASSERT_EQ(Add(u"tmrw", u"tomorrow"), LX5_OK);
  std::vector<std::u16string> forward = List(true);
  EXPECT_EQ(forward,
            (std::vector<std::u16string>{u"ty=thank you", u"omw=on my way", u"tmrw=tomorrow",
                                         u"brb=be right back", u"afaik=as far as I know"}));
  std::vector<std::u16string> backward = List(false);
  EXPECT_EQ(backward, std::vector<std::u16string>(forward.rbegin(), forward.rend()));
  EXPECT_EQ(Count(), 5);

  // The settings only hide a source: the three user entries reappear once theirs is set again,
  // with nothing added in between.
  ASSERT_EQ(LX5AWClearUserDefinedAutoSubstitution(h()), LX5_OK);
  EXPECT_EQ(List(true),
            (std::vector<std::u16string>{u"brb=be right back", u"afaik=as far as I know"}));
  ASSERT_EQ(LX5AWSetUserDefinedAutoSubstitution(h()), LX5_OK);
  ASSERT_EQ(LX5AWClearLDBAutoSubstitution(h()), LX5_OK);
  EXPECT_EQ(List(false).size(), 3u);
  EXPECT_EQ(Count(), 3);
}

TEST_F(AsdbEntriesTest, ListingAnswersChangedAndStartsOverWhenItsEntryIsDeleted) {
  WithList();
  ASSERT_EQ(Add(u"omw", u"on my way"), LX5_OK);
  ASSERT_EQ(Add(u"tmrw", u"tomorrow"), LX5_OK);
  u16 shortcut[64];
  u16 shortcutLength = 0;
  u16 substitution[64];
  u16 substitutionLength = 0;
  // The same buffers and lengths go into every call, because the lengths are read on entry as well
  // as written. The last argument, 1, steps forward.
  auto next = [&]() {
    return LX5AWASDBGetEntry(h(), shortcut, 64, &shortcutLength, substitution, 64,
                             &substitutionLength, 1);
  };
  ASSERT_EQ(next(), LX5_OK);
  ASSERT_EQ(U(shortcut, shortcutLength), u"omw");
  ASSERT_EQ(next(), LX5_OK);
  ASSERT_EQ(U(shortcut, shortcutLength), u"tmrw");
  ASSERT_EQ(Delete(u"tmrw"), LX5_OK);
  // LX5_ERR_CHANGED still delivers an entry: the listing has restarted and omw is already in the
  // buffers. The next call therefore goes on to brb; a caller that drops the output of this status
  // would miss the first entry.
  EXPECT_EQ(next(), LX5_ERR_CHANGED);
  EXPECT_EQ(U(shortcut, shortcutLength), u"omw");
  EXPECT_EQ(next(), LX5_OK);
  EXPECT_EQ(U(shortcut, shortcutLength), u"brb");

  // As with finding, the capacity must be 64 units even for a short shortcut. A length of 65 on
  // entry is refused because no stored shortcut can be that long.
  u16 small[63];
  EXPECT_EQ(
      LX5AWASDBGetEntry(h(), small, 63, &shortcutLength, substitution, 64, &substitutionLength, 1),
      LX5_ERR_OUTPUT_SMALL);
  shortcutLength = 65;
  EXPECT_EQ(next(), LX5_ERR_PARAM);
  EXPECT_EQ(LX5AWASDBGetEntry(h(), nullptr, 64, &shortcutLength, substitution, 64,
                              &substitutionLength, 1),
            LX5_ERR_NULL);
}

TEST_F(AsdbEntriesTest, TheEleventhLanguageTakesTheLeastRecentlyActivatedRecord) {
  for (u8 id = 1; id <= 11; ++id) AddLanguage(id, {{u"xa", u"first"}, {u"xb", u"second"}});
  ASSERT_EQ(engine_.Bind(), LX5_OK);
  ASSERT_EQ(Attach(), LX5_OK);
  // Ten activations fill all ten records, each new language going to the front of the list, so
  // language 1 ends up last.
  for (u8 id = 1; id <= 10; ++id) ASSERT_EQ(LX5AWLdbSetLanguage(h(), id, 0), LX5_OK);
  EXPECT_EQ(LanguageList(), (std::vector<u32>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  ASSERT_EQ(Delete(u"xa"), LX5_OK);  // language 10's first substitution off
  // Activating language 1 again moves it to the front and leaves language 2 last, which makes 2
  // the one to be displaced. Each Delete acts on the active language: bit 0 off for language 10
  // (0xFE), bit 1 off for language 1 (0xFD).
  ASSERT_EQ(LX5AWLdbSetLanguage(h(), 1, 0), LX5_OK);
  ASSERT_EQ(Delete(u"xb"), LX5_OK);  // language 1's second substitution off
  EXPECT_EQ(buffer_[Record(1) + asdb::kRecordBitmap], 0xFD);

  ASSERT_EQ(LX5AWLdbSetLanguage(h(), 11, 0), LX5_OK);
  EXPECT_EQ(LanguageList(), (std::vector<u32>{11, 1, 10, 9, 8, 7, 6, 5, 4, 3}));
  EXPECT_EQ(Record(2), 0u) << "language 2 gave its record away";
  ASSERT_NE(Record(11), 0u);
  asdb::ExpectConsistent(buffer_);

  // Language 2 comes back with every substitution on, taking language 3's record.
  ASSERT_EQ(LX5AWLdbSetLanguage(h(), 2, 0), LX5_OK);
  ASSERT_NE(Record(2), 0u);
  EXPECT_EQ(Record(3), 0u);
  EXPECT_EQ(Get16(buffer_, Record(2) + asdb::kRecordEnabled), 2);
  EXPECT_EQ(buffer_[Record(1) + asdb::kRecordBitmap], 0xFD) << "language 1 kept its record";
  EXPECT_EQ(buffer_[Record(10) + asdb::kRecordBitmap], 0xFE);
  asdb::ExpectConsistent(buffer_);
}

TEST_F(AsdbEntriesTest, ANewDatabaseVersionRebuildsTheRecordAndALanguageWithoutAListLosesIt) {
  WithList();
  ASSERT_EQ(Delete(u"lol"), LX5_OK);
  ASSERT_EQ(Get16(buffer_, Record(9) + asdb::kRecordEnabled), 2);
  // The same count again keeps the bits.
  ASSERT_EQ(LX5AWLdbSetLanguage(h(), 9, 0), LX5_OK);
  EXPECT_EQ(Get16(buffer_, Record(9) + asdb::kRecordEnabled), 2);

  // The list grows from 3 to 4, and the changed count makes the next activation rebuild the
  // record. All bits are set again, so the deleted lol comes back on; the whole byte is 0xFF,
  // including bits beyond the fourth substitution.
  AddLanguage(9, {{u"brb", u"be right back"},
                  {u"lol", u"laughing out loud"},
                  {u"afaik", u"as far as I know"},
                  {u"imo", u"in my opinion"}});
  AddLanguage(7, {});
  ASSERT_EQ(LX5AWLdbSetLanguage(h(), 9, 0), LX5_OK);
  EXPECT_EQ(Get16(buffer_, Record(9) + asdb::kRecordCount), 4);
  EXPECT_EQ(Get16(buffer_, Record(9) + asdb::kRecordEnabled), 4);
  EXPECT_EQ(buffer_[Record(9) + asdb::kRecordBitmap], 0xFF);

  // A database of this language without a list empties the record and moves it back.
  ASSERT_EQ(LX5AWLdbSetLanguage(h(), 7, 0), LX5_OK);
  // Language 12 goes to the front and pushes 9 to second place. Activating 9 without a list then
  // leaves it second, where a language with a list would have moved to the front. Its record keeps
  // the id but holds no substitutions.
  AddLanguage(12, {{u"bjr", u"bonjour"}});
  ASSERT_EQ(LX5AWLdbSetLanguage(h(), 12, 0), LX5_OK);
  AddLanguage(9, {});
  ASSERT_EQ(LX5AWLdbSetLanguage(h(), 9, 0), LX5_OK);
  u32 record = Record(9);
  ASSERT_NE(record, 0u);
  EXPECT_EQ(Get16(buffer_, record + asdb::kRecordCount), 0);
  EXPECT_EQ(Get16(buffer_, record + asdb::kRecordEnabled), 0);
  for (u32 k = 0; k < 32; ++k) EXPECT_EQ(buffer_[record + asdb::kRecordBitmap + k], 0);
  EXPECT_EQ(LanguageList()[0], 12u);
  EXPECT_EQ(LanguageList()[1], 9u);
  asdb::ExpectConsistent(buffer_);
}

TEST_F(AsdbEntriesTest, ARebuiltRecordStaysTheLanguagesOnlyRecord) {
  AddLanguage(1, {{u"xa", u"first"}});
  AddLanguage(2, {{u"xa", u"first"}});
  ASSERT_EQ(Attach(), LX5_OK);
  ASSERT_EQ(LX5AWLdbSetLanguage(h(), 1, 0), LX5_OK);
  ASSERT_EQ(LX5AWLdbSetLanguage(h(), 2, 0), LX5_OK);
  ASSERT_EQ(asdb::Get32(buffer_, asdb::Record(1)), 2u);
  // Record 0 becomes free; language 2's database then gets a new version.
  asdb::Put32(buffer_, asdb::Record(0), 0);
  // The checksum has to match the hand-edited bytes before LX5AWASDBInit takes the buffer up
  // again.
  asdb::Reseal(buffer_);
  ASSERT_EQ(LX5AWASDBInit(h(), buffer_.data(), 10240, nullptr), LX5_OK);
  // Going from one substitution to two forces a rebuild while slot 0 is free. Taking the first
  // free slot would leave language 2 with two records, so the rebuild must reuse slot 1.
  AddLanguage(2, {{u"xa", u"first"}, {u"xb", u"second"}});
  ASSERT_EQ(LX5AWLdbSetLanguage(h(), 2, 0), LX5_OK);
  int records = 0;
  for (u32 i = 0; i < 10; ++i) records += asdb::Get32(buffer_, asdb::Record(i)) == 2 ? 1 : 0;
  EXPECT_EQ(records, 1);
  EXPECT_EQ(Get16(buffer_, asdb::Record(1) + asdb::kRecordCount), 2);
  asdb::ExpectConsistent(buffer_);
}

TEST_F(AsdbEntriesTest, UserEntriesShadowTheListOfALanguageActivatedLater) {
  ASSERT_EQ(Attach(), LX5_OK);
  // The user's entry exists before any language has a record, so the clash has to be found when
  // the record is built, not when the entry is added. The database's bjr is second in its list,
  // hence bit 1 off and one of two enabled.
  ASSERT_EQ(Add(u"Bjr", u"bonjour à toi"), LX5_OK);
  AddLanguage(12, {{u"stp", u"s'il te plait"}, {u"bjr", u"bonjour"}});
  ASSERT_EQ(LX5AWLdbSetLanguage(h(), 12, 0), LX5_OK);
  EXPECT_EQ(buffer_[Record(12) + asdb::kRecordBitmap], 0xFD);
  EXPECT_EQ(Get16(buffer_, Record(12) + asdb::kRecordEnabled), 1);
  std::u16string substitution;
  EXPECT_EQ(Find(u"bjr", &substitution), LX5_OK);
  EXPECT_EQ(substitution, u"bonjour à toi");
  // One user entry and stp; the database's bjr is not listed a second time.
  EXPECT_EQ(List(true).size(), 2u);

  // A reset forgets the user's entries and switches the database's list on again.
  ASSERT_EQ(LX5AWASDBReset(h()), LX5_OK);
  EXPECT_EQ(Get16(buffer_, Record(12) + asdb::kRecordEnabled), 2);
  EXPECT_EQ(Find(u"bjr", &substitution), LX5_OK);
  EXPECT_EQ(substitution, u"bonjour");
  asdb::ExpectConsistent(buffer_);
}

}  // namespace
