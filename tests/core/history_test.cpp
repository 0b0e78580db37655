// The reselection history: entries and records of saved words, the ring and the pool as
// circles, the capped reservation, and the lookup of recently saved words.
#include <string>

#include "core/lx5_base.h"
#include "core/lx5_history.h"
#include "symb_build.h"
#include "symb_fixture.h"

namespace {

// Saves typed and traced words into the history and reads the raw bytes of its entries and records
// back. An entry in the ring names its first record and its record count in the pool, so the tests
// go from the index returned by a save to the entry and from there to the records. The
// little-endian readers take any offset, since some record fields are unaligned. Between words the
// input must be cleared, or the next save rewrites the same entry.
u32 U32At(const u8 *b, u32 at) {
  return (u32)b[at] | (u32)b[at + 1] << 8 | (u32)b[at + 2] << 16 | (u32)b[at + 3] << 24;
}
u16 U16At(const u8 *b, u32 at) { return (u16)(b[at] | b[at + 1] << 8); }

class HistoryTest : public SymbBufferTest {
 protected:
  SelLstHistory &history() { return info()->history; }
  const SelLstHistoryEntry &Entry(u16 index) { return history().ring[index]; }
  const SelLstHistoryRecord &Record(u16 index) { return history().pool[index]; }

  // Each character a tapped key of its own, then the input saved with `reserved` records.
  u16 TypeAndSave(const std::u16string &word, u16 reserved = 0, u32 context = 0) {
    // Words must consist of the letters a to z, because key and tap position are derived from the
    // letter: 'b' gets key 2 and x 20, which the record checks rely on.
    for (char16_t c : word) {
      LX5Symb &s = PutSymb(info(), {std::u16string(1, c)});
      s.keyId = (u16)(c - 'a' + 1);
      s.tapX = (u16)(10 * s.keyId);
      s.tapY = 7;
      s.kdbNumber = 0x0700;
    }
    return _LX5SaveWordInput(info(), (const u16 *)word.data(), (u16)word.size(), reserved,
                             context);
  }

  // A trace of `points` points over `keys` symbols that share trace id 1.
  void Trace(u32 points, u32 keys) {
    LX5TracePointStore &store = info()->traceStore;
    for (u32 i = 0; i < points; ++i) {
      store.points[store.pointCount + i] = {(f32)i + 0.4f, (f32)(2 * i) + 0.6f, (i32)i};
    }
    // Taken before the count grows, so it is the index of this trace's first point even when the
    // store already holds others.
    const u16 first = (u16)store.pointCount;
    store.pointCount += points;
    for (u32 k = 0; k < keys; ++k) {
      LX5Symb &s = PutSymb(info(), {u"a"});
      s.traceId = 1;
      // Integer division spreads the starts: 23 points over 4 keys begin at 0, 5, 10 and 15.
      s.firstTracePoint = (u16)(first + k * (points / keys));
    }
  }

  // Emptying the input is what makes the next save take a new ring entry.
  void NewWord() { ASSERT_EQ(LX5ClearAllSymbs(info()), LX5_OK); }
};

}  // namespace

TEST_F(HistoryTest, WordsGoToNewEntriesOneBehindTheOther) {
  info()->shiftState = LX5ShiftOnce;
  info()->secondaryLangCurrent = 1;
  info()->traceResultFlags[1] = 1;
  ASSERT_EQ(TypeAndSave(u"abc", 2, 0xCAFE), 0);
  const SelLstHistoryEntry &first = Entry(0);
  EXPECT_EQ(U32At(first.bytes, 0), _LX5_HashSymbs((const u16 *)u"abc", 3));
  EXPECT_EQ(U32At(first.bytes, 4), 0xCAFEu);
  // Bytes 8 and 10 of an entry hold its first record and its number of records.
  EXPECT_EQ(U16At(first.bytes, 8), 0);
  EXPECT_EQ(U16At(first.bytes, 10), 5);  // three keys and two reserved records
  EXPECT_EQ(U32At(first.bytes, 12), (u32)LX5ShiftOnce);
  EXPECT_EQ(first.bytes[16], 1);
  EXPECT_EQ(first.bytes[17], 1);
  const u8 *key = Record(1).bytes;  // the key of "b"
  // The first four bytes tell the kind of record: 2 for a key, 1 for a reserved one, and 3 for
  // trace points in the trace test.
  EXPECT_EQ(U32At(key, 0), 2u);
  EXPECT_EQ(U32At(key, 4), (u32)LX5InputModeAmbiguous);
  EXPECT_EQ(U16At(key, 18), 2);
  EXPECT_EQ(U16At(key, 20), 20);
  EXPECT_EQ(U16At(key, 22), 7);
  EXPECT_EQ(U32At(key, 24), 0x0700u);
  EXPECT_EQ(U16At(key, 36), u'b');
  EXPECT_EQ(U32At(Record(3).bytes, 0), 1u);
  EXPECT_EQ(U32At(Record(4).bytes, 0), 1u);

  // Choosing again for the same input rewrites the same entry at the same records.
  ASSERT_EQ(_LX5SaveWordInput(info(), (const u16 *)u"abd", 3, 1, 0), 0);
  EXPECT_EQ(U16At(Entry(0).bytes, 8), 0);
  EXPECT_EQ(U16At(Entry(0).bytes, 10), 4);

  NewWord();
  ASSERT_EQ(TypeAndSave(u"de"), 1);
  // The second word starts at record 4, not 5, because the rewrite above shortened the first entry
  // to three keys and one reserved record.
  EXPECT_EQ(U16At(Entry(1).bytes, 8), 4);
  EXPECT_EQ(U16At(Entry(1).bytes, 10), 2);
}

TEST_F(HistoryTest, TracesKeepTheirPointsInRecordsOfTen) {
  struct Case {
    u32 points;
    u16 pointRecords;
  } cases[] = {{23, 3}, {20, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.points);
    NewWord();
    info()->traceStore.pointCount = 0;
    Trace(c.points, 4);
    u16 perSymbol[LX5MaxSymbs] = {};
    // The count is 4 for both traces, although the entry saved for 20 points has only 3 records,
    // so it must not be taken for the entry's length.
    EXPECT_EQ(_LX5CountHistoryRecords(info(), perSymbol), 4);
    // The points of the whole trace are counted at its first symbol; the next symbol with the same
    // trace id gets 0.
    EXPECT_EQ(perSymbol[0], c.points);
    EXPECT_EQ(perSymbol[1], 0);
    const u16 index = _LX5SaveWordInput(info(), (const u16 *)u"aaaa", 4, 0, 0);
    const SelLstHistoryEntry &entry = Entry(index);
    const u16 first = U16At(entry.bytes, 8);
    ASSERT_EQ(U16At(entry.bytes, 10), 1 + c.pointRecords);
    EXPECT_EQ(U32At(Record(first).bytes, 0), 2u);
    u32 seen = 0;
    for (u16 r = 1; r <= c.pointRecords; ++r) {
      const u8 *b = Record((u16)(first + r)).bytes;
      EXPECT_EQ(U32At(b, 0), 3u);
      // Byte 4 is the number of points in the record: 10, 10 and 3 for 23 points.
      EXPECT_EQ(b[4], seen + 10 <= c.points ? 10 : c.points - seen);
      EXPECT_EQ(U16At(b, 5), (u16)seen);             // x + 0.4 rounds down
      // Ten 16-bit x values fill bytes 5 to 24, so y starts at 25. In the second record x is 10.4,
      // stored as 10, and y is 20.6, stored as 21.
      EXPECT_EQ(U16At(b, 25), (u16)(2 * seen + 1));  // y + 0.6 rounds up
      seen += b[4];
    }
    EXPECT_EQ(seen, c.points);
  }
}

TEST_F(HistoryTest, ThePoolStartsAgainAndEmptiesTheEntriesItOverwrites) {
  ASSERT_EQ(TypeAndSave(u"ab", 300), 0);  // records 0 .. 301
  NewWord();
  ASSERT_EQ(TypeAndSave(u"cd", 100), 1);  // records 302 .. 403
  NewWord();
  // Needs 202 records; from 404 they would end at 605. At 0 they cover records 0 to 201, which
  // belong to the first entry, while the second entry from 302 on stays valid.
  ASSERT_EQ(TypeAndSave(u"ef", 200), 2);  // would pass 511: starts at 0
  EXPECT_EQ(U16At(Entry(2).bytes, 8), 0);
  EXPECT_EQ(U16At(Entry(0).bytes, 8), LX5HistEmptyEntry);
  EXPECT_EQ(U16At(Entry(1).bytes, 8), 302);
}

TEST_F(HistoryTest, AReservationNeverPassesThePool) {
  // With three keys, 509 reserved records fill the 512 exactly and 510 is the first request to be
  // cut. 0xFFFF plus 3 would wrap to 2 in 16 bits.
  for (u16 reserved : {(u16)509, (u16)510, (u16)1000, (u16)0xFFFF}) {
    SCOPED_TRACE(reserved);
    NewWord();
    info()->blanksRefused = 0x5A;  // the field right behind the pool
    const u16 index = TypeAndSave(u"abc", reserved);
    const u32 first = U16At(Entry(index).bytes, 8);
    const u32 count = U16At(Entry(index).bytes, 10);
    EXPECT_LE(first + count, (u32)LX5HistoryRecords);
    EXPECT_EQ(count, reserved < 509 ? 3u + reserved : 512u);
    EXPECT_EQ(info()->blanksRefused, 0x5A);
  }
}

TEST_F(HistoryTest, SavedWordsAreFoundAmongTheFiveNewest) {
  info()->traceResultFlags[0] = 1;
  TypeAndSave(u"word");
  // Cleared so that a flag of 1 found later can only come from the saved entry, not from the
  // current state.
  info()->traceResultFlags[0] = 0;
  u8 flags = 0;
  // The comma behind the word does not prevent the match, but a mere beginning such as "wor" is
  // not enough.
  EXPECT_TRUE(_LX5FindSavedWord(info(), (const u16 *)u"word,", 5, &flags));
  EXPECT_EQ(flags, 1);
  EXPECT_FALSE(_LX5FindSavedWord(info(), (const u16 *)u"wor", 3, &flags));
  EXPECT_FALSE(_LX5FindSavedWord(info(), (const u16 *)u"word", 0, &flags));
  // Four more words make "word" the fifth newest, the last place still searched; "ij" then pushes
  // it to the sixth.
  for (const char16_t *other : {u"ab", u"cd", u"ef", u"gh"}) {
    NewWord();
    TypeAndSave(other);
  }
  EXPECT_TRUE(_LX5FindSavedWord(info(), (const u16 *)u"word", 4, &flags));
  EXPECT_EQ(flags, 1);
  NewWord();
  TypeAndSave(u"ij");
  EXPECT_FALSE(_LX5FindSavedWord(info(), (const u16 *)u"word", 4, &flags));
  // A failed lookup sets the flags to 0; they were 1 from the lookup before.
  EXPECT_EQ(flags, 0);
}
