// The user dictionary, a host's outside words and the context database in the selection list
// that a build makes.
#include "aw/build_fixture.h"
#include "userdata/lx5_userdata.h"
#include "userdata/rudb_calls.h"
#include "userdata/ud_internal.h"

namespace {

// Builds the selection list with extra word sources attached and checks that they add their words
// and fall silent once their bits are disabled. The tests load a small vocabulary, attach a
// source, call Build() and read the list back through Position() and Entry(). The dictionary
// buffer belongs to the test and has to stay alive while the handle uses it. The callback delivers
// one word: it answers while the cursor is 0, sets it to 1 and then reports the end.
LX5STATUS HostWord(LX5AWHandle *, u8, u16, u16, u16 *word, u16 *length, u32 *cursor) {
  static const std::u16string kWord = u"zorbix";
  if (*cursor != 0) return LX5_ERR_NO_MORE_ENTRIES;
  for (size_t i = 0; i < kWord.size(); ++i) word[i] = kWord[i];
  *length = (u16)kWord.size();
  *cursor = 1;
  return LX5_OK;
}

TEST_F(BuildTest, UserDictionaryAndHostWordsJoinTheList) {
  Load({u"the", u"zone", u"zoo"});
  ASSERT_EQ(LX5AWSetWordCompletionPoint(h(), 1), LX5_OK);
  std::vector<u8> buffer(10240, 0);
  ASSERT_EQ(LX5AWRUDBInit(h(), (u16 *)buffer.data(), 10240, nullptr), LX5_OK);
  const std::u16string user = u"zorblat";
  const std::u16string pending = u"zorbing";
  ASSERT_EQ(_LX5AWRUDBAddUserWord(h(), (const u16 *)user.data(), 7, 160), LX5_OK);
  // A frequency above 64000 marks a pending word, which is why the source code differs from that
  // of the word stored with 160.
  ASSERT_EQ(_LX5AWRUDBAddUserWord(h(), (const u16 *)pending.data(), 7, 64010), LX5_OK);
  ASSERT_EQ(LX5AWRegisterMDB(h(), HostWord), LX5_OK);

  Keys({u"z", u"o", u"r"});
  ASSERT_EQ(Build(), LX5_OK);
  // Position() gives -1 for an absent word, and 0 is refused as well: these words must stand below
  // the first entry.
  ASSERT_GE(Position(u"zorblat"), 1);
  ASSERT_GE(Position(u"zorbing"), 1);
  ASSERT_GE(Position(u"zorbix"), 1);
  EXPECT_EQ(Entry((u8)Position(u"zorblat"))->bSourceCode & 0x3F, LX5AWSrcUdb);
  EXPECT_EQ(Entry((u8)Position(u"zorbing"))->bSourceCode & 0x3F, LX5AWSrcPendingUser);
  EXPECT_EQ(Entry((u8)Position(u"zorbix"))->bSourceCode & 0x3F, LX5AWSrcMdb);

  // Switched off, neither source is asked.
  ASSERT_EQ(LX5AWDisableDBs(h(), 0x08 | 0x20), LX5_OK);
  // The keys z, o, r are still in place, so only the disabled bits differ.
  ASSERT_EQ(Build(), LX5_OK);
  EXPECT_EQ(Position(u"zorblat"), -1);
  EXPECT_EQ(Position(u"zorbix"), -1);
}

TEST_F(BuildTest, TheContextDatabaseOffersWhatFollowedTheContextWordLastTime) {
  Load({u"the", u"and", u"of", u"more"});
  ASSERT_EQ(LX5AWSetWordCompletionPoint(h(), 1), LX5_OK);
  std::vector<u16> cdb(800, 0);
  ASSERT_EQ(LX5AWCDBInit(h(), cdb.data(), 1600, nullptr), LX5_OK);
  // The order matters: "morning" has to be noted straight after "good" for the context to recall
  // it.
  for (const char16_t *text : {u"good", u"morning"}) {
    SelLstWord word = WordRecord(text);
    ASSERT_EQ(_LX5AWCDBNoteWordDone(h(), &word), LX5_OK);
  }
  const std::u16string before = u"Good ";
  ASSERT_EQ(LX5AWFillContextBuffer(h(), (const u16 *)before.data(), (u32)before.size()), LX5_OK);

  ASSERT_EQ(Build(), LX5_OK);
  const int next = Position(u"morning");
  ASSERT_GE(next, 0) << "a next word with nothing typed";
  EXPECT_EQ(Entry((u8)next)->info.bPublicSource, 4);

  Keys({u"m", u"o"});
  ASSERT_EQ(Build(), LX5_OK);
  ASSERT_GE(Position(u"morning"), 1) << "a completion of the typed keys";
  EXPECT_GE(Position(u"more"), 1);

  // Switched off, the ring is not asked.
  ASSERT_EQ(LX5AWDisableDBs(h(), 0x04), LX5_OK);
  ASSERT_EQ(Build(), LX5_OK);
  EXPECT_EQ(Position(u"morning"), -1);
}

}  // namespace
