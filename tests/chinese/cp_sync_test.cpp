// Sync events into the CP MDB: phrase events added by force, category deletions of this
// language that reset it, nested streams, events passed over, and damaged streams.
#include "core/lx5_sync.h"
#include "cp_udb_fixture.h"

namespace {

class CpSyncTest : public CpUdbTest {
 protected:
  // The base fixture must be set up first, because the activation needs its engine. The store gets
  // a zeroed buffer that is a member, so the pointer handed over stays valid through the test.
  void SetUp() override {
    CpUdbTest::SetUp();
    mdbImage.assign(kUdbBytes, 0);
    ASSERT_EQ(LX5CPMdbActivate(e.rec(), nullptr, mdbImage.data(), kUdbBytes), LX5_OK);
  }

  // Reserves room for the largest event and then cuts the vector to the length written, so that
  // joined events follow each other without a gap.
  static std::vector<u8> Encode(const LX5SyncEvent &event) {
    std::vector<u8> bytes(LX5SyncMaxEventBytes);
    u32 length = 0;
    EXPECT_EQ(LX5_SYNC_ConvertStructToEvent(&event, bytes.data(), (u32)bytes.size(), &length),
              LX5_OK);
    bytes.resize(length);
    return bytes;
  }
  // A phrase event with the internal spelling codes.
  static std::vector<u8> PhraseEvent(const std::u16string &text, const std::string &codes,
                                     u16 language = 225) {
    LX5SyncEvent event = {};
    event.dwType = LX5SyncPhrase;
    event.u.phrase.wLanguage = language;
    event.u.phrase.bCharCount = (u8)text.size();
    for (size_t i = 0; i < text.size(); ++i) event.u.phrase.wChars[i] = text[i];
    event.u.phrase.bCodeCount = (u8)codes.size();
    for (size_t i = 0; i < codes.size(); ++i) event.u.phrase.bCodes[i] = (u8)codes[i];
    return Encode(event);
  }
  // Fills only the fields its type has. A plain category deletion carries no language here, so the
  // argument is ignored for it.
  static std::vector<u8> LanguageEvent(u32 type, u16 language, u16 category = 0) {
    LX5SyncEvent event = {};
    event.dwType = type;
    if (type == LX5SyncDeleteLanguage) event.u.language.wLanguage = language;
    if (type == LX5SyncDeleteCategoryLanguage) {
      event.u.categoryLanguage.wCategory = category;
      event.u.categoryLanguage.wLanguage = language;
    }
    return Encode(event);
  }
  static std::vector<u8> Join(std::initializer_list<std::vector<u8>> events) {
    std::vector<u8> stream;
    for (const std::vector<u8> &event : events) stream.insert(stream.end(), event.begin(), event.end());
    return stream;
  }
  LX5STATUS Handle(const std::vector<u8> &stream) {
    return LX5CPSyncHandleEvents(e.rec(), stream.data(), (u32)stream.size());
  }
  // Looks the text up by its PIDs in the MDB descriptor. A negative entry type means it was not
  // found.
  bool InMdb(const std::u16string &text) { return Entry(Pids(text), 0, mdb()).type >= 0; }
  LX5CPUdbDescriptor *mdb() { return &e.rec()->mdb; }

  std::vector<u8> mdbImage;
};

}  // namespace

TEST_F(CpSyncTest, PhraseEventsAddByForce) {
  // A single character and a database phrase: forced in.
  EXPECT_EQ(Handle(PhraseEvent(u"你", "Ni")), LX5_OK);
  EXPECT_TRUE(InMdb(u"你"));
  EXPECT_EQ(Handle(PhraseEvent(u"中国", "ZhongGuo")), LX5_OK);
  EXPECT_TRUE(InMdb(u"中国"));
  // An event without codes is still accepted, so the spelling is optional. If one is given it must
  // fit the text: "Hao" for 你 is refused below.
  EXPECT_EQ(Handle(PhraseEvent(u"你民", "")), LX5_OK);
  EXPECT_TRUE(InMdb(u"你民"));

  EXPECT_EQ(Handle(PhraseEvent(std::u16string(17, u'你'), "")), LX5_ERR_BUFFER_SIZE);
  EXPECT_EQ(Handle(PhraseEvent(u"你", "Ni", 226)), LX5_ERR_DB_KIND);
  EXPECT_EQ(Handle(PhraseEvent(u"你", "Hao")), LX5_ERR_PARAM);
  // Activating without a buffer reports LX5_ERR_NO_UDB and leaves no store behind, so the event
  // that was accepted at the top of the test now fails with the same status.
  ASSERT_EQ(LX5CPMdbActivate(e.rec(), nullptr, nullptr, kUdbBytes), LX5_ERR_NO_UDB);
  EXPECT_EQ(Handle(PhraseEvent(u"你", "Ni")), LX5_ERR_NO_UDB);
}

TEST_F(CpSyncTest, DeletionsOfThisLanguageResetTheStore) {
  ASSERT_EQ(Handle(PhraseEvent(u"你民", "NiMin")), LX5_OK);
  // The low byte of 0x1E2 is 226, not 225, so the event is refused. The category event is refused
  // although the low byte of 0x1E1 is 225, because there the whole number 481 counts.
  EXPECT_EQ(Handle(LanguageEvent(LX5SyncDeleteLanguage, 0x1E2)), LX5_ERR_DB_KIND);
  EXPECT_EQ(Handle(LanguageEvent(LX5SyncDeleteCategoryLanguage, 0x1E1, 5)), LX5_ERR_DB_KIND);
  EXPECT_TRUE(InMdb(u"你民"));
  // The language event compares the low byte; the category event the whole number.
  EXPECT_EQ(Handle(LanguageEvent(LX5SyncDeleteLanguage, 0x1E1)), LX5_OK);
  EXPECT_FALSE(InMdb(u"你民"));
  // A successful deletion empties the store, so the phrase is added again before each one.
  // Otherwise the check after it would pass without proving anything.
  ASSERT_EQ(Handle(PhraseEvent(u"你民", "NiMin")), LX5_OK);
  EXPECT_EQ(Handle(LanguageEvent(LX5SyncDeleteCategoryLanguage, 225, 5)), LX5_OK);
  EXPECT_FALSE(InMdb(u"你民"));
  ASSERT_EQ(Handle(PhraseEvent(u"你民", "NiMin")), LX5_OK);
  EXPECT_EQ(Handle(LanguageEvent(LX5SyncDeleteCategory, 0)), LX5_OK);
  EXPECT_FALSE(InMdb(u"你民"));
  ASSERT_EQ(Handle(PhraseEvent(u"你民", "NiMin")), LX5_OK);
  EXPECT_EQ(LX5CPSyncDeleteCategory(e.rec()), LX5_OK);
  EXPECT_FALSE(InMdb(u"你民"));
}

TEST_F(CpSyncTest, TheWalkEntersNestedStreamsPassesOverOthersAndStopsAtDamage) {
  LX5SyncEvent word = {};
  word.dwType = LX5SyncAddWord;
  word.u.word.bLength = 2;
  word.u.word.wUnits[0] = 'h';
  word.u.word.wUnits[1] = 'i';
  std::vector<u8> inner = Join({Encode(word), PhraseEvent(u"你民", "NiMin")});
  LX5SyncEvent nested = {};
  nested.dwType = LX5SyncNested;
  nested.u.nested.bLength = (u8)inner.size();
  for (size_t i = 0; i < inner.size(); ++i) nested.u.nested.bBytes[i] = inner[i];
  // The word event inside is passed over without an error, and the walk goes on to the phrase
  // behind it.
  EXPECT_EQ(Handle(Encode(nested)), LX5_OK);
  EXPECT_TRUE(InMdb(u"你民"));

  // A second event of length 1: the first one stays applied.
  std::vector<u8> damaged = Join({PhraseEvent(u"好民", "HaoMin"), {LX5SyncPhrase, 1}});
  // Events are applied as the walk reaches them and are not undone, so an error status does not
  // mean that nothing was stored.
  EXPECT_EQ(Handle(damaged), LX5_ERR_PARAM);
  EXPECT_TRUE(InMdb(u"好民"));
  // An event longer than what is left.
  std::vector<u8> cut = PhraseEvent(u"民好", "MinHao");
  // The event still states its full length but is now one byte short. It must be refused before
  // any of it is applied.
  cut.pop_back();
  EXPECT_EQ(Handle(cut), LX5_ERR_PARAM);
  EXPECT_FALSE(InMdb(u"民好"));

  // Missing data and a length of 0 give the same error, while a missing engine record has a status
  // of its own.
  EXPECT_EQ(LX5CPSyncHandleEvents(e.rec(), nullptr, 4), LX5_ERR_NULL);
  EXPECT_EQ(LX5CPSyncHandleEvents(e.rec(), damaged.data(), 0), LX5_ERR_NULL);
  EXPECT_EQ(LX5CPSyncHandleEvents(nullptr, damaged.data(), 4), LX5_ERR_NOT_INITIALISED);
}
