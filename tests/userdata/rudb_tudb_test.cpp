// The user dictionary's records of the exchange stream: their exact bytes, round trips,
// exports resumed over many calls, the merge rules of imported frequencies and languages,
// and the bodies the reader ignores.
#include "rudb_fixture.h"
#include "tudb_bytes.h"

namespace {

// Builds the body of a type 3 record: the word's length in units as two bytes, an optional
// frequency, then the word's UTF-8 bytes. A negative frequency leaves field 2 out, while 0 is
// still written; a new word imported without the field gets 256. The tests wrap such bodies with
// Record and compare them with an export or import them.
Bytes UserBody(u16 length, const Bytes &word, int frequency = -1) {
  Bytes body;
  AppendField(body, 1, Value16(length));
  if (frequency >= 0) AppendField(body, 2, Value16((u16)frequency));
  AppendField(body, 3, word);
  return body;
}
// Differs from UserBody in more than the added language: the length takes one byte instead of two,
// and the word moves to tag 4 because tag 3 holds the language.
Bytes ReorderBody(u8 length, const Bytes &word, u16 frequency, u16 language) {
  Bytes body;
  AppendField(body, 1, Bytes{length});
  AppendField(body, 2, Value16(frequency));
  AppendField(body, 3, Value16(language));
  AppendField(body, 4, word);
  return body;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class RudbTudbTest : public RudbTest {
 protected:
  // Makes a single export call and expects success, also when nothing is left to write. The call
  // advances the caller's state, so passing the same one again continues the export.
  Bytes ExportOnce(u32 capacity, LX5AWTUDBExportState *state, u16 *records) {
    Bytes out;
    EXPECT_EQ(ExportInto(h(), capacity, state, &out, records), LX5_OK);
    return out;
  }
  Bytes ExportAll() {
    LX5AWTUDBExportState state = {0, 0};
    u16 records = 0;
    return ExportOnce(200000, &state, &records);
  }
  // Calls of the capacity until one leaves the state as it found it.
  Bytes ExportResumed(u32 capacity, u32 *calls) {
    Bytes out;
    LX5AWTUDBExportState state = {0, 0};
    // The cap keeps a state that goes on changing from looping for ever. The count left in calls
    // includes the last call, the one that moved nothing.
    for (*calls = 1; *calls < 10000; ++*calls) {
      LX5AWTUDBExportState before = state;
      u16 records = 0;
      Bytes part = ExportOnce(capacity, &state, &records);
      out.insert(out.end(), part.begin(), part.end());
      if (state.bPhase == before.bPhase && state.wPosition == before.wPosition) break;
    }
    return out;
  }
  std::pair<u16, u16> Import(const Bytes &stream) { return ImportStream(h(), stream); }
};

TEST_F(RudbTudbTest, FiveAsciiUnitsMakeRecordsOf21And25Bytes) {
  ASSERT_EQ(Attach(), LX5_OK);
  ASSERT_EQ(AddUser(u"hello", 160), LX5_OK);
  ASSERT_EQ(AddReorder(u"house", 300, 9), LX5_OK);
  // The sizes come from three bytes of header per record and three per field: 3 + (3+2) + (3+2) +
  // (3+5) = 21 for hello, and 3 + (3+1) + (3+2) + (3+2) + (3+5) = 25 for house with its language.
  Bytes user = Record(3, UserBody(5, Ascii("hello"), 160));
  Bytes reorder = Record(4, ReorderBody(5, Ascii("house"), 300, 9));
  ASSERT_EQ(user.size(), 21u);
  ASSERT_EQ(reorder.size(), 25u);
  EXPECT_EQ(ExportAll(), Cat({user, reorder}));
  u32 size = 0;
  u32 records = 0;
  ASSERT_EQ(LX5AWTUDBGetSize(h(), &size, &records), LX5_OK);
  EXPECT_EQ(size, 256u) << "46 bytes, raised to the minimum";
  EXPECT_EQ(records, 2u);

  // Without a user dictionary, nothing.
  ASSERT_EQ(LX5AWRUDBInit(h(), nullptr, 0, nullptr), LX5_OK);
  EXPECT_TRUE(ExportAll().empty());
  ASSERT_EQ(LX5AWTUDBGetSize(h(), &size, &records), LX5_OK);
  EXPECT_EQ(records, 0u);
}

TEST_F(RudbTudbTest, WordsComeBackWithTheirFrequenciesPendingOnesPending) {
  ASSERT_EQ(Attach(), LX5_OK);
  // Six units but ten UTF-8 bytes (2 + 3 + 2 + 3), so mixing up units and bytes in the length
  // field would break the round trip.
  std::u16string wide = u"\u00F1and\u00FA\u4E2D";
  ASSERT_EQ(AddUser(wide, 900), LX5_OK);
  ASSERT_EQ(AddUser(u"scanned", 64010), LX5_OK);
  ASSERT_EQ(AddReorder(u"Haus", 77, 7), LX5_OK);
  Bytes stream = ExportAll();
  std::vector<rudb::Rec> before = Words();

  ASSERT_EQ(LX5AWRUDBReset(h()), LX5_OK);
  EXPECT_EQ(Import(stream), std::make_pair((u16)3, (u16)0));
  std::vector<rudb::Rec> after = Words();
  ASSERT_EQ(after.size(), before.size());
  for (const rudb::Rec &r : before) {
    rudb::Rec back = rudb::FindRec(after, r.text, r.kind);
    EXPECT_EQ(back.frequency, r.frequency) << Narrow(r.text);
    EXPECT_EQ(back.language, r.language);
  }
  EXPECT_EQ(Frequency(u"scanned"), 64010) << "still pending";
  rudb::ExpectConsistent(buffer_);
}

TEST_F(RudbTudbTest, AResumedExportWritesWholeRecordsAndEqualsAOneShotExport) {
  ASSERT_EQ(Attach(), LX5_OK);
  for (u32 i = 0; i < 120; ++i) {
    // Lengths run from 2 to 41 units, so the records differ in size and meet the end of the
    // 256-byte output at varying places.
    std::u16string word = std::u16string(2 + i % 40, (char16_t)(u'a' + i % 26));
    word[0] = (char16_t)(0x430 + i);  // two UTF-8 bytes
    if (i % 3 == 0) {
      ASSERT_EQ(AddReorder(word, (u16)(50 + i), 9), LX5_OK);
    } else {
      ASSERT_EQ(AddUser(word, (u16)(100 + i)), LX5_OK);
    }
  }
  Bytes oneShot = ExportAll();
  u32 calls = 0;
  EXPECT_EQ(ExportResumed(256, &calls), oneShot);
  EXPECT_GT(calls, 20u);

  // The bound on the resume position is exclusive: with this dictionary 10200 is refused as a
  // parameter error and 10199 is accepted.
  LX5AWTUDBExportState state = {1, 10200};
  u8 out[256];
  u32 written = 0;
  u16 records = 0;
  EXPECT_EQ(LX5AWTUDBExport(h(), out, 256, &written, nullptr, &state, &records), LX5_ERR_PARAM);
  state = {1, 10199};
  EXPECT_EQ(LX5AWTUDBExport(h(), out, 256, &written, nullptr, &state, &records), LX5_OK);
}

// Region 0 starts 60,000 bytes into a 65,535-byte area: a resume place counted from byte 0
// of the area would pass 16 bits.
TEST_F(RudbTudbTest, AResumedExportNeverWrapsInALargeBuffer) {
  std::array<std::vector<rudb::Item>, 10> items;
  for (u32 r = 0; r < 10; ++r) {
    for (u32 i = 0; i < 60; ++i) {
      // Word lengths by region: 2 or 3 in region 0, 4 to 8 in regions 1 to 5, then 9, 11 and 13 in
      // regions 6 to 8, and 16 to 45 in region 9.
      u32 length = r == 0 ? 2 + i % 2 : r <= 5 ? r + 3 : r == 9 ? 16 + i % 30 : 9 + 2 * (r - 6);
      // A region uses 60 of the 64 characters set aside for it, so no two of the 600 words are the
      // same.
      items[r].push_back(rudb::User(std::u16string(length, (char16_t)(0x100 + r * 64 + i)), 500));
    }
  }
  buffer_ = rudb::Build(65535, 60000, rudb::EqualRegions(65535), items);
  ASSERT_EQ(AttachAsIs(), LX5_OK);
  ASSERT_EQ(Field(rudb::kUsers), 600);
  Bytes oneShot = ExportAll();
  u32 calls = 0;
  Bytes resumed = ExportResumed(300, &calls);
  EXPECT_EQ(resumed.size(), oneShot.size());
  EXPECT_EQ(resumed, oneShot);
}

// The higher value wins between two ordinary frequencies or two pending ones, but an ordinary one
// beats a pending one on whichever side it stands: 500 against 64010 gives 500. An imported 0 on a
// pending word gives 224, which is neither of the two inputs.
TEST_F(RudbTudbTest, ImportedUserWordsMergeTheirFrequencies) {
  const struct {
    u16 stored;
    u16 imported;
    u16 result;
  } cases[] = {{500, 300, 500},       {500, 700, 700},       {500, 64010, 500}, {64010, 500, 500},
               {64010, 64005, 64010}, {64005, 64010, 64010}, {64010, 0, 224},   {0, 0, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.stored);
    SCOPED_TRACE(c.imported);
    ASSERT_EQ(Attach(), LX5_OK);
    ASSERT_EQ(AddUser(u"merge", c.stored), LX5_OK);
    EXPECT_EQ(Import(Record(3, UserBody(5, Ascii("merge"), c.imported))),
              std::make_pair((u16)1, (u16)0));
    EXPECT_EQ(Frequency(u"merge"), c.result);
    EXPECT_EQ(Field(rudb::kUsers), 1);
  }
  // A new word takes the imported frequency, 256 when the record has none.
  EXPECT_EQ(Import(Cat(
                {Record(3, UserBody(3, Ascii("new"), 42)), Record(3, UserBody(4, Ascii("bare")))})),
            std::make_pair((u16)2, (u16)0));
  EXPECT_EQ(Frequency(u"new"), 42);
  EXPECT_EQ(Frequency(u"bare"), 256);

  // Switched off, the dictionary still merges instead of storing a second record.
  ASSERT_EQ(LX5AWDisableDBs(h(), 0x08), LX5_OK);
  EXPECT_EQ(Import(Record(3, UserBody(3, Ascii("new"), 900))), std::make_pair((u16)1, (u16)0));
  EXPECT_EQ(Frequency(u"new"), 900);
  // The three are merge, left from the last case, new and bare; the import of 900 raised new from
  // 42 without adding a record.
  EXPECT_EQ(Field(rudb::kUsers), 3);
}

TEST_F(RudbTudbTest, PlainUserWordRecordsAddOrBump) {
  ASSERT_EQ(Attach(), LX5_OK);
  // Field 3 also holds four letters, matching the declared length, so a reader that took it would
  // store a valid but wrong word.
  Bytes plain;
  AppendField(plain, 1, Value16(4));
  AppendField(plain, 3, Ascii("skip"));  // tag 3 is not read in a plain record
  AppendField(plain, 4, Ascii("word"));
  EXPECT_EQ(Import(Record(1, plain)), std::make_pair((u16)1, (u16)0));
  EXPECT_EQ(Frequency(u"word"), 0) << "no frequency field: 0";
  // The same bytes again: with no frequency in the record to compare, the stored 0 rises by 64.
  EXPECT_EQ(Import(Record(1, plain)), std::make_pair((u16)1, (u16)0));
  EXPECT_EQ(Frequency(u"word"), 64) << "an existing word is bumped";
  EXPECT_EQ(Field(rudb::kUsers), 1);
}

TEST_F(RudbTudbTest, ImportedReorderWordsRaiseTheRecordOfAnyLanguage) {
  ASSERT_EQ(Attach(), LX5_OK);
  ASSERT_EQ(AddReorder(u"house", 100, 12), LX5_OK);
  EXPECT_EQ(Import(Record(4, ReorderBody(5, Ascii("house"), 300, 9))),
            std::make_pair((u16)1, (u16)0));
  EXPECT_EQ(Frequency(u"house", rudb::kReorder), 300);
  EXPECT_EQ(Import(Record(4, ReorderBody(5, Ascii("house"), 50, 9))),
            std::make_pair((u16)1, (u16)0));
  EXPECT_EQ(Frequency(u"house", rudb::kReorder), 300) << "never lowered";
  EXPECT_EQ(Field(rudb::kReorders), 1) << "never a second record";
  EXPECT_EQ(rudb::FindRec(Words(), u"house", rudb::kReorder).language, 12);

  EXPECT_EQ(Import(Record(4, ReorderBody(4, Ascii("maus"), 80, 7))),
            std::make_pair((u16)1, (u16)0));
  EXPECT_EQ(rudb::FindRec(Words(), u"maus", rudb::kReorder).language, 7);
  // Three reasons to ignore a reorder record: language 0, frequency 0, and a word of a single
  // unit. Each counts in the second number, and the dictionary stays at house and maus.
  EXPECT_EQ(Import(Cat({Record(4, ReorderBody(4, Ascii("zero"), 80, 0)),
                        Record(4, ReorderBody(4, Ascii("none"), 0, 9)),
                        Record(4, ReorderBody(1, Ascii("a"), 80, 9))})),
            std::make_pair((u16)0, (u16)3));
  EXPECT_EQ(Field(rudb::kReorders), 2);
  rudb::ExpectConsistent(buffer_);
}

TEST_F(RudbTudbTest, MalformedBodiesAreSkippedAndTheStreamGoesOn) {
  ASSERT_EQ(Attach(), LX5_OK);
  Bytes lengthOfOneByte;
  AppendField(lengthOfOneByte, 1, Bytes{3});
  AppendField(lengthOfOneByte, 3, Ascii("abc"));
  Bytes wordFirst;
  AppendField(wordFirst, 3, Ascii("abc"));
  AppendField(wordFirst, 1, Value16(3));
  Bytes tagZero = UserBody(3, Ascii("abc"));
  tagZero[0] = 0;
  Bytes cut = UserBody(3, Ascii("abc"));
  // The last field now announces three bytes with two left. Record wraps the body after the cut,
  // so the reader can still find where the next record starts.
  cut.pop_back();
  Bytes longWord;
  AppendField(longWord, 1, Value16(65));
  AppendField(longWord, 3, Bytes(65, 'a'));
  Bytes badFrequency;
  AppendField(badFrequency, 1, Value16(3));
  // The frequency field may be missing, as for bare in the merge test, but one of the wrong size
  // spoils the whole record.
  AppendField(badFrequency, 2, Bytes{1});
  AppendField(badFrequency, 3, Ascii("abc"));
  const Bytes bodies[] = {
      UserBody(4, Ascii("abc")),                   // fewer units than declared
      UserBody(2, Ascii("abc")),                   // a unit beyond the declared length
      UserBody(2, Bytes{0xF0, 0x9F, 0x98, 0x80}),  // a character beyond U+FFFF in one sequence
      UserBody(2, Bytes{'a', 0xC3}),               // a sequence cut by the field's end
      UserBody(0, Bytes{}),                        // an empty word
      lengthOfOneByte,
      wordFirst,
      tagZero,
      cut,
      longWord,
      badFrequency,
  };
  Bytes stream;
  for (const Bytes &body : bodies) {
    Bytes one = Record(3, body);
    stream.insert(stream.end(), one.begin(), one.end());
  }
  // Placed last, so it is reached only if the reader has stepped over each of the eleven bodies
  // before it.
  Bytes good = Record(3, UserBody(4, Ascii("good"), 9));
  stream.insert(stream.end(), good.begin(), good.end());
  EXPECT_EQ(Import(stream), std::make_pair((u16)1, (u16)(sizeof(bodies) / sizeof(bodies[0]))));
  EXPECT_EQ(Field(rudb::kUsers), 1);
  EXPECT_EQ(Frequency(u"good"), 9);
}

}  // namespace
