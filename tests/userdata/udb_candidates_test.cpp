// The user-dictionary word source against the candidate store (codes, marks, language slots
// and scores of user, pending and reorder words) and the list feedback that lets a pending
// word the user keeps passing over fade out.
#include "aw/sellst_fixture.h"
#include "rudb_fixture.h"

namespace {

// Each test fills a user dictionary in buffer_, types keys through Ask and then inspects the
// resulting list with Find and Position, or the stored record with Frequency. Ask starts from an
// empty list, so a test can query repeatedly while the dictionary keeps what earlier steps did to
// it.
class UdbCandidatesTest : public SelLstFixture {
 protected:
  void SetUp() override {
    // The base fixture comes first because h() is used right below. buffer_ gets its size before
    // its address goes to the engine and must not be resized later: the engine writes its records
    // there and Frequency reads them back.
    SelLstFixture::SetUp();
    buffer_.assign(10240, 0);
    ASSERT_EQ(LX5AWRUDBInit(h(), (u16 *)buffer_.data(), 10240, nullptr), LX5_OK);
  }

  void User(const std::u16string &text, u16 frequency = 160) {
    ASSERT_EQ(_LX5AWRUDBAddUserWord(h(), (const u16 *)text.data(), (u16)text.size(), frequency),
              LX5_OK);
  }
  void Reorder(const std::u16string &text, u16 frequency, u8 language) {
    SelLstWord word = SelLstFixture::Word(text);
    ASSERT_EQ(_LX5AWRUDBAddReorderWord(h(), &word, frequency, language, 1, 0), LX5_OK);
  }

  // Types the keys (one letter each, or the alternatives of one key), opens a session over
  // positions start.. and asks the source.
  LX5STATUS Ask(std::initializer_list<std::u16string> keys, u8 filter = 0, u16 start = 0) {
    // The list and the typed symbols are reset, so consecutive calls in one test do not add up.
    _LX5AWSelLstClear(h());
    info()->symbCount = 0;
    Keys(keys);
    // start must not exceed the number of keys, or the u16 length wraps. Six keys with start 1
    // leave a segment of 5.
    u16 length = (u16)(info()->symbCount - start);
    // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_EQ(_LX5AWSearchSessionStart(h(), start, length, 0, 0), LX5_OK);
    // The status is held back so that the session is ended and the order written before returning.
    // Position reads that order.
    LX5STATUS status = _LX5AWUDBAddCandidates(h(), filter, start, length, 0);
    _LX5AWSearchSessionEnd(h());
    _LX5AWSelLstWriteOrder(st());
    return status;
  }

  int Frequency(const std::u16string &text) {
    // Reads the raw buffer, not the candidate list, so it shows what is stored. A record size of 0
    // means the word was not found.
    rudb::Rec r = rudb::FindRec(rudb::Words(buffer_), text);
    return r.size == 0 ? -1 : r.frequency;
  }
  // The list position of the text.
  u8 Position(const std::u16string &text) {
    for (u32 p = 0; p < header()->dwCount; ++p) {
      if (Text(header()->pEntries[header()->pOrder[p]]) == text) return (u8)p;
    }
    // The failure is recorded but the test goes on with position 0.
    ADD_FAILURE() << "not listed";
    return 0;
  }

  std::vector<u8> buffer_;
};

TEST_F(UdbCandidatesTest, UserPendingAndReorderWordsBecomeCandidatesOfTheirCodes) {
  User(u"hello");
  // At frequency 64010 the word is listed as pending, while the default 160 makes a confirmed user
  // word.
  User(u"helix", 64010);
  Reorder(u"house", 300, 9);
  Reorder(u"maison", 300, 12);

  ASSERT_EQ(Ask({u"h", u"e", u"l", u"l", u"o"}), LX5_OK);
  ASSERT_NE(Find(u"hello"), nullptr);
  // Only the low six bits are compared with the source code.
  EXPECT_EQ(Find(u"hello")->bSourceCode & 0x3F, LX5AWSrcUdb);
  EXPECT_EQ(Find(u"hello")->bUserWord, 1);
  EXPECT_EQ(Find(u"hello")->bLanguageSlot, 1);
  EXPECT_FLOAT_EQ(Find(u"hello")->fSourceScore, 160.0f) << "the frequency is the base score";

  ASSERT_EQ(Ask({u"h", u"e", u"l", u"i", u"x"}), LX5_OK);
  ASSERT_NE(Find(u"helix"), nullptr);
  EXPECT_EQ(Find(u"helix")->bSourceCode & 0x3F, LX5AWSrcPendingUser);
  EXPECT_EQ(Find(u"helix")->bUserWord, 1);

  ASSERT_EQ(Ask({u"h", u"o", u"u", u"s", u"e"}), LX5_OK);
  ASSERT_NE(Find(u"house"), nullptr);
  EXPECT_EQ(Find(u"house")->bSourceCode & 0x3F, LX5AWSrcUdb);
  EXPECT_EQ(Find(u"house")->bUserWord, 0) << "a reorder word";
  EXPECT_FLOAT_EQ(Find(u"house")->fSourceScore, 300.0f);

  ASSERT_EQ(Ask({u"m", u"a", u"i", u"s", u"o", u"n"}), LX5_OK);
  EXPECT_EQ(header()->dwCount, 0u) << "French is not a current language";
  // The low byte of 0x10C is 12, the language that maison was stored with.
  st()->dwSecondaryLdb = 0x10C;
  ASSERT_EQ(Ask({u"m", u"a", u"i", u"s", u"o", u"n"}), LX5_OK);
  ASSERT_NE(Find(u"maison"), nullptr);
  EXPECT_EQ(Find(u"maison")->bLanguageSlot, 2);
  ASSERT_EQ(Ask({u"h", u"e", u"l", u"l", u"o"}), LX5_OK);
  // Slot values combine as bits: 1 for the primary language, 2 for the secondary, 3 for both.
  EXPECT_EQ(Find(u"hello")->bLanguageSlot, 3) << "user words belong to both languages";

  // The kind filter.
  ASSERT_EQ(Ask({u"h", u"o", u"u", u"s", u"e"}, 1), LX5_OK);
  // Filter 1 keeps the reorder word out, and filter 2 below keeps the user word out.
  EXPECT_EQ(header()->dwCount, 0u);
  ASSERT_EQ(Ask({u"h", u"e", u"l", u"l", u"o"}, 2), LX5_OK);
  EXPECT_EQ(header()->dwCount, 0u);
}

TEST_F(UdbCandidatesTest, ListModeThreeLiftsConfirmedWordsAndFloorsPendingOnes) {
  User(u"hello", 640);
  User(u"helix", 64010);
  SetListMode(3);
  ASSERT_EQ(Ask({u"h", u"e", u"l", u"l", u"o"}), LX5_OK);
  ASSERT_NE(Find(u"hello"), nullptr);
  // For the stored 640 this is 10485760 + 1073741824 = 1084227584, which a float holds exactly.
  EXPECT_FLOAT_EQ(Find(u"hello")->fSourceScore, 10.0f * 1048576.0f + 1073741824.0f);
  ASSERT_EQ(Ask({u"h", u"e", u"l", u"i", u"x"}), LX5_OK);
  ASSERT_NE(Find(u"helix"), nullptr);
  // The stored 64010 does not show in the score of a pending word.
  EXPECT_FLOAT_EQ(Find(u"helix")->fSourceScore, 1.0f);
}

TEST_F(UdbCandidatesTest, TheSourceOffersNothingWhenItCannotAndFoldsLaterSegments) {
  User(u"Hello");
  Reorder(u"House", 300, 9);
  // Called without a session: a length of 0 is answered with success and no candidates.
  ASSERT_EQ(_LX5AWUDBAddCandidates(h(), 0, 0, 0, 0), LX5_OK);
  EXPECT_EQ(header()->dwCount, 0u) << "an empty segment";
  ASSERT_EQ(LX5AWDisableDBs(h(), 0x08), LX5_OK);
  ASSERT_EQ(Ask({u"h", u"e", u"l", u"l", u"o"}), LX5_OK);
  EXPECT_EQ(header()->dwCount, 0u) << "switched off";
  ASSERT_EQ(LX5AWEnableDBs(h(), 0x08), LX5_OK);

  // A segment after the first symbol takes the words in lower case.
  ASSERT_EQ(Ask({u"x", u"h", u"e", u"l", u"l", u"o"}, 0, 1), LX5_OK);
  // The word is stored as Hello, and the segment starts at the second key.
  EXPECT_NE(Find(u"hello"), nullptr);
  // Downshifting all database words lowers the reorder words.
  ASSERT_EQ(LX5SetDownshiftAllLDBWords(h()), LX5_OK);
  ASSERT_EQ(Ask({u"h", u"o", u"u", u"s", u"e"}), LX5_OK);
  EXPECT_NE(Find(u"house"), nullptr);
  ASSERT_EQ(LX5ClearDownshiftAllLDBWords(h()), LX5_OK);
  ASSERT_EQ(Ask({u"h", u"o", u"u", u"s", u"e"}), LX5_OK);
  // The stored word was not changed by downshifting: its capital returns once the setting is
  // cleared.
  EXPECT_NE(Find(u"House"), nullptr);

  // Detaching the buffer comes last, because everything above needs the dictionary. The source
  // still answers LX5_OK.
  ASSERT_EQ(LX5AWRUDBInit(h(), nullptr, 0, nullptr), LX5_OK);
  ASSERT_EQ(Ask({u"h", u"e", u"l", u"l", u"o"}), LX5_OK);
  EXPECT_EQ(header()->dwCount, 0u) << "no buffer";
}

TEST_F(UdbCandidatesTest, APendingWordPassedOverInTenListsLeavesTheDictionary) {
  User(u"hello");
  User(u"helix", 64010);
  // The fourth key offers l and i, the fifth o and x, so both words match the same input and
  // compete in one list.
  std::initializer_list<std::u16string> keys = {u"h", u"e", u"l", u"li", u"ox"};
  for (int list = 1; list <= 10; ++list) {
    ASSERT_EQ(Ask(keys), LX5_OK);
    ASSERT_EQ(header()->dwCount, 2u);
    _LX5AWUDBSelLstSelWord(h(), Position(u"hello"));
    // The passes leave 64009, 64008 and so on down to 64001 after the ninth. The tenth removes the
    // record, hence -1.
    EXPECT_EQ(Frequency(u"helix"), list < 10 ? 64010 - list : -1) << list;
  }
  rudb::ExpectConsistent(buffer_);
  EXPECT_EQ(Frequency(u"hello"), 160) << "the chosen word is untouched";

  // Chosen itself, corrected, or offered as a completion, a pending word keeps its frequency.
  User(u"helix", 64010);
  ASSERT_EQ(Ask(keys), LX5_OK);
  _LX5AWUDBSelLstSelWord(h(), Position(u"helix"));
  ASSERT_EQ(Ask(keys), LX5_OK);
  // The mark is set after Ask, which rebuilds the list and would discard it.
  header()->pEntries[header()->pOrder[Position(u"helix")]].info.bSpellCorrected = 1;
  _LX5AWUDBSelLstSelWord(h(), Position(u"hello"));
  ASSERT_EQ(Ask(keys), LX5_OK);
  header()->pEntries[header()->pOrder[Position(u"helix")]].info.wCompletionLen = 1;
  _LX5AWUDBSelLstSelWord(h(), Position(u"hello"));
  EXPECT_EQ(Frequency(u"helix"), 64010);

  // Used once (bumped), it becomes a confirmed word of 224 and fades no more.
  User(u"helix");
  // The second add stores neither its own 160 nor a sum with the old 64010.
  EXPECT_EQ(Frequency(u"helix"), 224);
  ASSERT_EQ(Ask(keys), LX5_OK);
  _LX5AWUDBSelLstSelWord(h(), Position(u"hello"));
  EXPECT_EQ(Frequency(u"helix"), 224);
}

}  // namespace
