// The user dictionary's public face: attaching and its refusals, resets, finding, counting
// and listing user words, the deletions of user and reorder words, and the switch.
#include "rudb_fixture.h"

namespace {

using rudb::ExpectConsistent;

// Only views the text and copies nothing, so the string has to outlive the call. A literal passed
// here becomes a temporary that lives to the end of the full expression, which is long enough for
// a direct argument.
const u16 *P(const std::u16string &text) { return (const u16 *)text.data(); }

class UdbApiTest : public RudbTest {
 protected:
  // The whole listing in one direction.
  std::vector<std::u16string> List(u8 forward) {
    // The word and its length are both input and output: a length of 0 starts the listing, and
    // afterwards the last word returned is the cursor for the next call. Nothing may touch them
    // between calls, and the guard ends a listing that would go round for ever.
    std::vector<std::u16string> out;
    u16 word[64];
    u16 length = 0;
    for (int guard = 0; guard < 100; ++guard) {
      LX5STATUS status = LX5AWUDBGetWord(h(), word, 64, &length, forward);
      if (status == LX5_ERR_NO_MORE_ENTRIES) break;
      EXPECT_EQ(status, LX5_OK);
      out.push_back(rudb::Text(word, length));
    }
    return out;
  }
  u16 Count() {
    // Starts at a value no test expects, so a count that was not stored is noticed.
    u16 count = 0xFFFF;
    EXPECT_EQ(LX5AWUDBGetWordCount(h(), &count), LX5_OK);
    return count;
  }
};

TEST_F(UdbApiTest, AttachingChecksItsArgumentsAndExcludesTheLearnedModel) {
  std::vector<u8> block(10240, 0);
  u16 *words = (u16 *)block.data();
  // Only a null pointer together with size 0 detaches; either one without the other is refused as
  // null. 10240 is the smallest size accepted, and a refused call leaves no buffer attached.
  EXPECT_EQ(LX5AWRUDBInit(h(), words, 0, nullptr), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWRUDBInit(h(), nullptr, 10240, nullptr), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWRUDBInit(h(), words, 10239, nullptr), LX5_ERR_BUFFER_SIZE);
  EXPECT_EQ(st()->pRUDB, nullptr);
  EXPECT_EQ(LX5AWRUDBInit(h(), words, 10240, nullptr), LX5_OK);
  EXPECT_EQ(st()->bUDBEnabled, 1);
  EXPECT_EQ(LX5AWRUDBInit(nullptr, words, 10240, nullptr), LX5_ERR_NULL);

  // The learned model and the user dictionary exclude each other.
  std::vector<u8> image(LX5AWDLMGetDataSize(), 0);
  EXPECT_EQ(LX5AWDLMInit(h(), image.data(), (u32)image.size()), LX5_ERR_CONFLICT);
  // Detaching the dictionary frees the way for the learned model, whose own attach then blocks the
  // dictionary in turn.
  EXPECT_EQ(LX5AWRUDBInit(h(), nullptr, 0, nullptr), LX5_OK);
  EXPECT_EQ(st()->pRUDB, nullptr);
  EXPECT_EQ(st()->bUDBEnabled, 0);
  ASSERT_EQ(LX5AWDLMInit(h(), image.data(), (u32)image.size()), LX5_OK);
  EXPECT_EQ(LX5AWRUDBInit(h(), words, 10240, nullptr), LX5_ERR_CONFLICT);
  // The model is detached as well, so that the calls below answer for the missing buffer and not
  // for a conflict.
  ASSERT_EQ(LX5AWDLMInit(h(), nullptr, 0), LX5_OK);

  // Without a buffer every call says so.
  u16 count = 0;
  u16 length = 0;
  EXPECT_EQ(LX5AWRUDBReset(h()), LX5_ERR_NO_UDB);
  EXPECT_EQ(LX5AWUDBOnlyReset(h()), LX5_ERR_NO_UDB);
  EXPECT_EQ(LX5AWUDBFindWord(h(), P(u"word"), 4), LX5_ERR_NO_UDB);
  EXPECT_EQ(LX5AWUDBGetWordCount(h(), &count), LX5_ERR_NO_UDB);
  EXPECT_EQ(LX5AWUDBGetWord(h(), words, 64, &length, 1), LX5_ERR_NO_UDB);
  EXPECT_EQ(AddUser(u"word"), LX5_ERR_NO_UDB);
  EXPECT_EQ(DeleteUser(u"word"), LX5_ERR_NO_UDB);
}

TEST_F(UdbApiTest, ABufferGivenOverAnotherIsAttachedAndAnswersSuccess) {
  ASSERT_EQ(Attach(), LX5_OK);
  ASSERT_EQ(AddUser(u"first"), LX5_OK);
  std::vector<u8> second(12000, 0);
  EXPECT_EQ(LX5AWRUDBInit(h(), (u16 *)second.data(), 12000, nullptr), LX5_OK);
  // The engine now works on the second block, while Frequency reads buffer_ directly. That is why
  // the same word is missing for the engine and still there at 160 in the first block.
  EXPECT_EQ(st()->pRUDB, second.data());
  EXPECT_EQ(LX5AWUDBFindWord(h(), P(u"first"), 5), LX5_ERR_NO_MORE_ENTRIES);
  EXPECT_EQ(Get16(second, rudb::kSize), 12000);
  // The first buffer is simply forgotten, its words kept.
  EXPECT_EQ(Frequency(u"first"), 160);
}

TEST_F(UdbApiTest, AReattachedBufferKeepsItsWordsOnlyWhenItMatches) {
  ASSERT_EQ(Attach(), LX5_OK);
  ASSERT_EQ(AddUser(u"kept"), LX5_OK);
  ASSERT_EQ(AttachAsIs(), LX5_OK);
  EXPECT_EQ(Frequency(u"kept"), 160) << "same block, same size, sound checksum";

  // One flipped bit in the stored checksum is enough; the words themselves are undamaged and are
  // still dropped.
  buffer_[rudb::kChecksum] ^= 1;
  ASSERT_EQ(AttachAsIs(), LX5_OK);
  EXPECT_EQ(Frequency(u"kept"), -1) << "a checksum that does not match resets";
  ExpectConsistent(buffer_);

  ASSERT_EQ(AddUser(u"kept"), LX5_OK);
  // Taken while the buffer is valid and holds the word, to return to after the size test.
  std::vector<u8> copy = buffer_;
  // Growing the vector may move its block, so it has to be attached again before the engine is
  // used. The header still records the old size, and that mismatch causes the reset.
  buffer_.resize(10242, 0);
  ASSERT_EQ(AttachAsIs(), LX5_OK);
  EXPECT_EQ(Field(rudb::kSize), 10242) << "another size resets";
  EXPECT_EQ(Frequency(u"kept"), -1);

  // An empty buffer is reset even though its checksum matches.
  buffer_ = copy;
  ASSERT_EQ(AttachAsIs(), LX5_OK);
  ASSERT_EQ(DeleteUser(u"kept"), LX5_OK);
  // A mark that only a reset removes: the checksum is made to match the 7, so finding 54
  // afterwards shows that the buffer was set up anew and not accepted.
  Put16(buffer_, rudb::kThreshold, 7);
  Put16(buffer_, rudb::kChecksum, rudb::Checksum(buffer_));
  ExpectConsistent(buffer_);
  ASSERT_EQ(AttachAsIs(), LX5_OK);
  EXPECT_EQ(Field(rudb::kThreshold), 54);

  // A record the format cannot hold resets the buffer: a user word of 65 units.
  ASSERT_EQ(AddUser(u"abcd"), LX5_OK);
  u32 at = rudb::FindRec(Words(), u"abcd").position;
  rudb::Ref(buffer_, at) = 65;
  ASSERT_EQ(AttachAsIs(), LX5_OK);
  EXPECT_EQ(Field(rudb::kUsers), 0);
  ExpectConsistent(buffer_);
}

// Each damage is resealed with a checksum that matches it, so only the layout checks of the
// attach can find it; the buffer must be reset, never walked out of its bounds.
TEST_F(UdbApiTest, ALayoutTheFormatCannotHoldIsResetEvenWithAMatchingChecksum) {
  // The damages capture nothing, so they convert to plain function pointers. Each works on a
  // buffer that already holds one user word.
  const struct {
    const char *what;
    void (*damage)(std::vector<u8> &b);
  } cases[] = {
      {"a region offset past the area",
       [](std::vector<u8> &b) { Put16(b, rudb::Region(3), 10200); }},
      {"a region 0 offset past the area",
       [](std::vector<u8> &b) { Put16(b, rudb::Region(0), 65000); }},
      {"a free block of size 0",
       [](std::vector<u8> &b) {
         // The bit 0x80 marks the block as free and the remaining bits give a size of 0; a walk
         // that steps by the size would stay on this block for ever.
         rudb::Ref(b, 1) = 0x80;
         rudb::Ref(b, 2) = 0x00;
       }},
      {"a last record running past region 0",
       [](std::vector<u8> &b) {
         // 1020 is 0x3FC, so the two bytes are 0x83 and 0xFC. From 9181 such a block would reach
         // 10201, further than the offset 10200 that the first case already places outside the
         // area.
         rudb::Ref(b, 9181) = (u8)(0x80 | (1020 >> 8));
         rudb::Ref(b, 9182) = (u8)1020;
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Attach(), LX5_OK);
    ASSERT_EQ(AddUser(u"word"), LX5_OK);
    c.damage(buffer_);
    // Has to come after the damage, as the checksum is computed from the damaged bytes.
    Put16(buffer_, rudb::kChecksum, rudb::Checksum(buffer_));
    ASSERT_EQ(AttachAsIs(), LX5_OK);
    ExpectConsistent(buffer_);
    // The word added before the damage is gone, which tells a reset from an attach that accepted
    // the layout.
    EXPECT_EQ(Field(rudb::kUsers), 0);
  }
}

TEST_F(UdbApiTest, PendingWordsAreFoundButNeitherCountedNorListed) {
  ASSERT_EQ(Attach(), LX5_OK);
  ASSERT_EQ(AddUser(u"alpha"), LX5_OK);
  // The frequency decides the standing: 64010 leaves the word pending, while omega at 64000 counts
  // as a full user word.
  ASSERT_EQ(AddUser(u"pending", 64010), LX5_OK);
  ASSERT_EQ(AddUser(u"omega", 64000), LX5_OK);
  ASSERT_EQ(AddReorder(u"house", 300, 9), LX5_OK);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(LX5AWUDBFindWord(h(), P(u"pending"), 7), LX5_OK);
  EXPECT_EQ(LX5AWUDBFindWord(h(), P(u"Alpha"), 5), LX5_ERR_NO_MORE_ENTRIES) << "exact case";
  EXPECT_EQ(LX5AWUDBFindWord(h(), P(u"house"), 5), LX5_ERR_NO_MORE_ENTRIES) << "a reorder word";
  EXPECT_EQ(LX5AWUDBFindWord(h(), P(u"a"), 1), LX5_ERR_PARAM);
  EXPECT_EQ(LX5AWUDBFindWord(h(), nullptr, 3), LX5_ERR_NULL);
  std::vector<std::u16string> forward = List(1);
  // The words come in the order they were added, with the pending one between them passed over;
  // going backward gives the exact reverse.
  EXPECT_EQ(forward, (std::vector<std::u16string>{u"alpha", u"omega"}));
  std::vector<std::u16string> backward = List(0);
  EXPECT_EQ(backward, (std::vector<std::u16string>{u"omega", u"alpha"}));

  // Switched off, the dictionary finds nothing.
  ASSERT_EQ(LX5AWDisableDBs(h(), 0x08), LX5_OK);
  EXPECT_EQ(LX5AWUDBFindWord(h(), P(u"alpha"), 5), LX5_ERR_NO_MORE_ENTRIES);
  EXPECT_EQ(Find(u"alpha"), 0);
}

TEST_F(UdbApiTest, TheListingChecksItsArgumentsAndRestartsWith33AfterAChange) {
  ASSERT_EQ(Attach(), LX5_OK);
  u16 word[64];
  u16 length = 0;
  EXPECT_EQ(LX5AWUDBGetWord(h(), word, 64, &length, 1), LX5_ERR_NO_MORE_ENTRIES) << "no words";
  ASSERT_EQ(AddUser(u"only"), LX5_OK);
  length = 0;
  ASSERT_EQ(LX5AWUDBGetWord(h(), word, 64, &length, 0), LX5_OK);
  EXPECT_EQ(rudb::Text(word, length), u"only") << "backward from the start: the last word";
  // The buffer still holds the word just returned, and nothing lies before it in this direction.
  EXPECT_EQ(LX5AWUDBGetWord(h(), word, 64, &length, 0), LX5_ERR_NO_MORE_ENTRIES);
  // The room must be 64 units whatever the length of the next word, so 63 is refused although the
  // only word has 4.
  EXPECT_EQ(LX5AWUDBGetWord(h(), word, 63, &length, 1), LX5_ERR_OUTPUT_SMALL);
  EXPECT_EQ(LX5AWUDBGetWord(h(), nullptr, 64, &length, 1), LX5_ERR_NULL);
  // The length is checked as input too: it describes the cursor word, which can have at most 64
  // units.
  length = 65;
  EXPECT_EQ(LX5AWUDBGetWord(h(), word, 64, &length, 1), LX5_ERR_PARAM);

  for (const char16_t *w : {u"bravo", u"charlie", u"delta", u"echo"}) ASSERT_EQ(AddUser(w), LX5_OK);
  length = 0;
  ASSERT_EQ(LX5AWUDBGetWord(h(), word, 64, &length, 1), LX5_OK);
  std::u16string first = rudb::Text(word, length);
  ASSERT_EQ(LX5AWUDBGetWord(h(), word, 64, &length, 1), LX5_OK);
  std::u16string second = rudb::Text(word, length);
  // Deletes the very word the cursor stands on, so the next call cannot find its place.
  ASSERT_EQ(DeleteUser(second), LX5_OK);
  EXPECT_EQ(LX5AWUDBGetWord(h(), word, 64, &length, 1), LX5_ERR_CHANGED);
  EXPECT_EQ(rudb::Text(word, length), first) << "the listing starts over";
  // The restart has put the first word into the buffer as the new cursor, so the same arguments
  // simply continue the listing.
  ASSERT_EQ(LX5AWUDBGetWord(h(), word, 64, &length, 1), LX5_OK) << "and goes on from there";
  EXPECT_NE(rudb::Text(word, length), second);

  // A caller's word that is not the cursor's also restarts it.
  std::u16string other = u"nothere";
  for (size_t i = 0; i < other.size(); ++i) word[i] = other[i];
  length = (u16)other.size();
  // Even when asked to go backward, the restart gives the first word and not the last.
  EXPECT_EQ(LX5AWUDBGetWord(h(), word, 64, &length, 0), LX5_ERR_CHANGED);
  EXPECT_EQ(rudb::Text(word, length), first);
}

TEST_F(UdbApiTest, UserWordsAreDeletedInEitherCaseReorderWordsOnlyExactly) {
  ASSERT_EQ(Attach(), LX5_OK);
  ASSERT_EQ(AddUser(u"Hello"), LX5_OK);
  ASSERT_EQ(AddUser(u"pending", 64010), LX5_OK);
  ASSERT_EQ(AddReorder(u"House", 300, 9), LX5_OK);
  ASSERT_EQ(AddReorder(u"maison", 300, 12), LX5_OK);
  u16 updates = Field(rudb::kUpdates);

  EXPECT_EQ(DeleteUser(u"hELLO"), LX5_OK);
  EXPECT_EQ(Frequency(u"Hello"), -1);
  EXPECT_EQ(DeleteUser(u"PENDING"), LX5_OK) << "pending words too";
  // One update for each deletion that succeeded, the pending word included.
  EXPECT_EQ(Field(rudb::kUpdates), updates + 2);
  EXPECT_EQ(DeleteUser(u"hello"), LX5_ERR_NO_MORE_ENTRIES) << "no user words are left";
  // With another user word present, the next deletion has to search and miss, where the one above
  // found no user words at all; both give the same status.
  ASSERT_EQ(AddUser(u"other"), LX5_OK);
  EXPECT_EQ(DeleteUser(u"hello"), LX5_ERR_NO_MORE_ENTRIES);

  EXPECT_EQ(DeleteReorder(u"house"), LX5_ERR_NO_MORE_ENTRIES) << "reorder words need the case";
  EXPECT_EQ(DeleteReorder(u"maison"), LX5_ERR_NO_MORE_ENTRIES) << "French is not current";
  // The low byte 0x0C is 12, the language maison was added with. House, of language 9, can still
  // be deleted afterwards, so both languages are served at once.
  st()->dwSecondaryLdb = 0x10C;
  EXPECT_EQ(DeleteReorder(u"maison"), LX5_OK);
  EXPECT_EQ(DeleteReorder(u"House"), LX5_OK);
  EXPECT_EQ(DeleteReorder(u"House"), LX5_ERR_NO_MORE_ENTRIES) << "no reorder words are left";
  ExpectConsistent(buffer_);

  // Argument checks, in their order.
  EXPECT_EQ(_LX5AWRUDBDeleteUserWord(h(), nullptr, 3), LX5_ERR_NULL);
  EXPECT_EQ(DeleteUser(u""), LX5_ERR_PARAM);
  EXPECT_EQ(DeleteUser(std::u16string(65, u'a')), LX5_ERR_PARAM);
  EXPECT_EQ(DeleteUser(u"a b"), LX5_ERR_INVALID_CHAR);
  EXPECT_EQ(_LX5AWRUDBDeleteReorderWord(nullptr, P(u"abc"), 3), LX5_ERR_NULL);
}

TEST_F(UdbApiTest, TheUserOnlyResetKeepsTheReorderWords) {
  ASSERT_EQ(Attach(), LX5_OK);
  ASSERT_EQ(AddReorder(u"House", 300, 9), LX5_OK);
  std::vector<u8> before = buffer_;
  // With no user words the reset reports that there was nothing to remove, although a reorder word
  // is present, and does not touch a single byte.
  EXPECT_EQ(LX5AWUDBOnlyReset(h()), LX5_ERR_NO_MORE_ENTRIES);
  EXPECT_EQ(buffer_, before) << "nothing changed";
  // The lengths run from 2 to 31, so the words stay distinct even when the letters start again at
  // a: i = 0 gives two of them, i = 26 gives 28.
  for (u32 i = 0; i < 30; ++i)
    ASSERT_EQ(AddUser(std::u16string(2 + i, (char16_t)(u'a' + i % 26))), LX5_OK);
  ASSERT_EQ(AddUser(u"pending", 64010), LX5_OK);
  EXPECT_EQ(LX5AWUDBOnlyReset(h()), LX5_OK);
  EXPECT_EQ(Field(rudb::kUsers), 0);
  EXPECT_EQ(Field(rudb::kReorders), 1);
  EXPECT_EQ(Frequency(u"House", rudb::kReorder), 300);
  ExpectConsistent(buffer_);
  // The full reset takes the reorder word as well and returns the free space to that of an empty
  // buffer.
  ASSERT_EQ(LX5AWRUDBReset(h()), LX5_OK);
  EXPECT_EQ(Field(rudb::kReorders), 0);
  EXPECT_EQ(Field(rudb::kFreeBytes), 10190);
}

// The presence test of an add works while the dictionary is switched off, so no word is
// stored twice.
TEST_F(UdbApiTest, AddingWhileSwitchedOffNeverStoresADuplicate) {
  ASSERT_EQ(Attach(), LX5_OK);
  ASSERT_EQ(AddUser(u"twice", 100), LX5_OK);
  ASSERT_EQ(AddReorder(u"House", 300, 9), LX5_OK);
  ASSERT_EQ(LX5AWDisableDBs(h(), 0x08), LX5_OK);
  // The second add finds the stored word and raises it by 64, from 100 to 164, instead of adding
  // the two frequencies or storing a second record.
  EXPECT_EQ(AddUser(u"twice", 100), LX5_OK);
  EXPECT_EQ(AddReorder(u"House", 300, 9), LX5_OK);
  EXPECT_EQ(Field(rudb::kUsers), 1);
  EXPECT_EQ(Field(rudb::kReorders), 1);
  EXPECT_EQ(Frequency(u"twice"), 164) << "bumped instead";
}

// The front's add stores a new user word at 160, the standing of a word the user taught.
TEST_F(UdbApiTest, TheFrontAddsAUserWordAt160) {
  ASSERT_EQ(Attach(), LX5_OK);
  ASSERT_EQ(LX5AWUDBAddWord(h(), P(u"zorblat"), 7), LX5_OK);
  EXPECT_EQ(Frequency(u"zorblat"), 160);
  ExpectConsistent(buffer_);
}

// The caller's record is left as it is: neither cut to 63 units nor lower-cased.
TEST_F(UdbApiTest, AReorderWordIsStoredFromACopyOfTheCallersRecord) {
  ASSERT_EQ(Attach(), LX5_OK);
  SelLstWord word = {};
  // 64 units, one more than is stored, with a capital in front, so both the cut and the
  // lower-casing have something to change.
  std::u16string text = u"Q" + std::u16string(63, u'x');
  word.info.wWordLen = 64;
  for (u32 i = 0; i < 64; ++i) word.info.wUnits[i] = text[i];
  word.bLanguageSlot = 3;
  SelLstWord copy = word;
  ASSERT_EQ(_LX5AWRUDBAddReorderWord(h(), &word, 54, 9, 0, 1), LX5_OK);
  EXPECT_EQ(memcmp(&word, &copy, sizeof(word)), 0);
  std::u16string stored = u"q" + std::u16string(62, u'x');
  EXPECT_EQ(Frequency(stored, rudb::kReorder), 54) << "cut to 63 and lower-cased";

  // Too short a word is passed over without an error: the status is success and the count stays at
  // the one word stored above.
  word.info.wWordLen = 1;
  ASSERT_EQ(_LX5AWRUDBAddReorderWord(h(), &word, 54, 9, 1, 0), LX5_OK);
  EXPECT_EQ(Field(rudb::kReorders), 1) << "a one-unit word is not stored";
}

}  // namespace
