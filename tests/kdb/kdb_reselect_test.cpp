// Reselecting a word: taps, explicit characters and traces replayed from the history, the
// entry chosen by context, the key-by-key typing without one, the checks and the records
// the replay passes over.
#include <string.h>

#include <string>
#include <vector>

#include "core/lx5_byte_io.h"
#include "core/lx5_core.h"
#include "core/lx5_history.h"
#include "kdb/lx5_kdb_reselect_int.h"
#include "kdb_trace_fixture.h"

namespace {

// Holds a symbol's fields by value, so a list taken before the buffer is cleared can be compared
// with the replayed input. A new field must also go into operator==, or a difference in it goes
// unnoticed.
struct SymbView {
  std::string alts;
  u32 inputMode;
  u32 shiftState;
  u16 tapX;
  u16 tapY;
  u8 traceId;
  bool operator==(const SymbView &o) const {
    return alts == o.alts && inputMode == o.inputMode && shiftState == o.shiftState &&
           tapX == o.tapX && tapY == o.tapY && traceId == o.traceId;
  }
};

// Lets a failed comparison print readable symbols. The trace id is a u8, which a stream would
// write as a character, hence the cast.
std::ostream &operator<<(std::ostream &out, const SymbView &v) {
  return out << "{" << v.alts << " mode " << v.inputMode << " shift " << v.shiftState << " tap "
             << v.tapX << "," << v.tapY << " trace " << (int)v.traceId << "}";
}

class KdbReselectTest : public KdbTraceTest {
 protected:
  std::vector<SymbView> Input() {
    std::vector<SymbView> out;
    for (u32 i = 0; i < buffer()->symbCount; ++i) {
      const LX5Symb &s = Symb(i);
      out.push_back({Alts(s), s.inputMode, s.shiftState, s.tapX, s.tapY, s.traceId});
    }
    return out;
  }

  LX5STATUS Tap(u16 x, u16 y) {
    u16 fk = 0;
    return LX5KDB_ProcessTap(kdb(), x, y, 0, 255, &fk);
  }
  // The assertion returns from this helper only, so the calling test goes on after a failed press.
  void Press(char16_t c) {
    u16 fk = 0;
    ASSERT_EQ(LX5KDB_ProcessKeyBySymbol(kdb(), c, 0, 255, &fk, 0), 0);
  }
  // Presses each character's key and saves the input as the word's entry; its index.
  u16 TypeAndSave(const std::u16string &keys, const std::u16string &word, u32 context = 0,
                  u16 reserved = 0) {
    // The keys may outnumber the word's characters, as when "abcd" is typed and "ab" is chosen.
    for (char16_t c : keys) Press(c);
    return Save(word, context, reserved);
  }
  u16 Save(const std::u16string &word, u32 context = 0, u16 reserved = 0) {
    const u16 index =
        _LX5SaveWordInput(buffer(), (const u16 *)word.data(), (u16)word.size(), reserved, context);
    // The saved input is cleared so that the next reselection starts from an empty buffer. A test
    // that needs the typed symbols must therefore take Input() before it saves.
    EXPECT_EQ(LX5ClearAllSymbs(buffer()), 0);
    return index;
  }

  LX5STATUS Reselect(const std::u16string &word, u32 context = 0, u16 *index = nullptr) {
    u16 own = 0;
    return _LX5KDB_ReselectWord(kdb(), (const u16 *)word.data(), (u16)word.size(), context,
                                index != nullptr ? index : &own);
  }

  std::u16string Reselected() {
    const LX5CountedWord &w = buffer()->reselectedWord;
    return std::u16string((const char16_t *)w.units, w.length);
  }

  // Offsets count from the entry's first record. For typed keys, offset 0 is the first key, and
  // the reserved places follow the last one.
  SelLstHistoryRecord &Record(u16 entry, u16 offset) {
    SelLstHistory &history = buffer()->history;
    return history.pool[_LX5HistoryFirstRecord(history.ring[entry]) + offset];
  }
};

TEST_F(KdbReselectTest, TapsAreReplayedAtTheirLayoutPositions) {
  // The keyboard drawn twice the layout size, 10 and 20 units in.
  ASSERT_EQ(LX5KDB_SetKeyboardSize(kdb(), 600, 180), 0);
  // With a scale of 2, a tap at x 370 becomes (370 - 10) / 2 = 180. Symbols keep that layout
  // position, so the replay must not apply size and offset to it again.
  ASSERT_EQ(LX5KDB_SetKeyboardOffset(kdb(), 10, 20), 0);
  ASSERT_EQ(LX5SetShift(buffer()), 0);
  ASSERT_EQ(Tap(370, 110), 0);  // "h" at layout (180, 45)
  ASSERT_EQ(Tap(460, 50), 0);   // "i" at layout (225, 15)
  ASSERT_EQ(LX5AddExplicitSymb(buffer(), u'!', 0, 0, 255), 0);
  const std::vector<SymbView> typed = Input();
  ASSERT_EQ(typed[0].tapX, 180);
  ASSERT_EQ(typed[0].shiftState, 1u);
  u32 entryShift = 0;
  const u16 entry = Save(u"Hi!", 0x77);
  _LX5_ReadU32LE(buffer()->history.ring[entry].bytes, LX5HistShiftStateAt, &entryShift);
  // Drops the requests sent during the setup, so that the count below covers the replay alone.
  host_.requests.clear();

  u16 index = 0;
  ASSERT_EQ(Reselect(u"Hi!", 0x77, &index), 0);
  EXPECT_EQ(index, entry);
  EXPECT_EQ(Input(), typed);
  EXPECT_EQ(buffer()->shiftState, entryShift);
  EXPECT_EQ(buffer()->reselShiftState, entryShift);
  // Size and offset are back, and the host heard of each change.
  EXPECT_EQ(kdb()->keyboardWidth, 600);
  EXPECT_EQ(kdb()->keyboardHeight, 180);
  EXPECT_EQ(kdb()->offsetX, 10);
  EXPECT_EQ(kdb()->offsetY, 20);
  // Size and offset are each changed for the replay and then put back, which makes four requests.
  EXPECT_EQ(host_.requests.size(), 4u);
  EXPECT_EQ(Reselected(), u"Hi!");
  EXPECT_EQ(buffer()->reselLoaded, 1);
  EXPECT_EQ(buffer()->reselUnchanged, 1);
  EXPECT_EQ(buffer()->reselInputAmbiguous, 1);
  EXPECT_EQ(buffer()->reselectedWord.completionLength, 0);
}

TEST_F(KdbReselectTest, ATraceOf23PointsIsSavedInFourRecordsAndReplayed) {
  u16 fk = 0;
  const Path path = Zigzag(23);
  ASSERT_EQ(LX5KDB_ProcessTrace(kdb(), path.data(), (u32)path.size(), nullptr, 255, &fk), 0);
  ASSERT_EQ(Store().pointCount, 23u);
  // The trace gives more than one symbol, yet the entry below takes just one record plus three for
  // the points.
  ASSERT_GT(buffer()->symbCount, 1);
  const std::vector<SymbView> traced = Input();
  const u16 entry = Save(u"wax");
  ASSERT_EQ(_LX5HistoryRecordCount(buffer()->history.ring[entry]), 1 + 3);
  // Empties the store, so the 23 points found after the reselection can only come from the
  // history.
  Store().pointCount = 0;

  u16 index = 0xABCD;
  ASSERT_EQ(Reselect(u"wax", 0, &index), 0);
  EXPECT_EQ(index, entry);
  EXPECT_EQ(Input(), traced);
  EXPECT_EQ(Store().pointCount, 23u);
  // Index 22 is the last of the 23 points, so the end of the final record is replayed too.
  EXPECT_EQ(Store().points[22].x, 76.0f);
}

TEST_F(KdbReselectTest, TheEntryOfTheContextIsPreferredElseTheNewest) {
  const u16 older = TypeAndSave(u"ab", u"ab", 1);
  const u16 newer = TypeAndSave(u"ab", u"ab", 2);
  ASSERT_NE(older, newer);
  struct Case {
    u32 context;
    u16 expected;
  } cases[] = {{1, older}, {2, newer}, {3, newer}};
  // Contexts 1 and 2 each find their own entry. No entry has context 3, so the newest one is
  // taken.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.context);
    u16 index = 0;
    ASSERT_EQ(Reselect(u"ab", c.context, &index), 0);
    EXPECT_EQ(index, c.expected);
  }
  // The search stops at an empty entry.
  _LX5_WriteU16LE(buffer()->history.ring[older].bytes, LX5HistFirstRecordAt, LX5HistEmptyEntry);
  // Flipping one bit makes the newer entry's hash differ whatever its value was. The search passes
  // it, meets the older entry, now marked empty, and ends. The status is still 0 because the word
  // is typed key by key instead.
  buffer()->history.ring[newer].bytes[LX5HistWordHashAt] ^= 1;
  u16 index = 0;
  ASSERT_EQ(Reselect(u"ab", 1, &index), 0);
  EXPECT_EQ(index, LX5KDBNoHistoryEntry);
}

TEST_F(KdbReselectTest, AWordWithoutAnEntryIsTypedKeyByKey) {
  host_.pages[{kKbd, 0}] = [](LX5KDBInfo *k) {
    LX5STATUS s = LX5KDB_Load_SetProperties(k, 3, 0, 0x00, 0x07, 300, 90, 1);
    if (s == 0) s = AddRow(k, 0, 0, 30, 30, {{u"q", u"Q"}, {u"w", u"W"}, {u"e\u00e8", u"E\u00c8"}});
    if (s == 0) s = AddRow(k, 15, 30, 30, 30, Letters(u"asdfghjkl"));
    return s;
  };
  ASSERT_EQ(Init(kKbd), 0);
  // The keyboard starts in multitap mode, so the test can tell that the typing switches to
  // ambiguous mode and back.
  ASSERT_EQ(LX5KDB_SetMultiTapMode(kdb(), 0, 0), 0);
  u16 index = 0;
  ASSERT_EQ(Reselect(u"H\u00e87", 0, &index), 0);
  EXPECT_EQ(index, LX5KDBNoHistoryEntry);
  ASSERT_EQ(buffer()->symbCount, 3);
  EXPECT_EQ(Lower0(Symb(0)), u"h");
  EXPECT_EQ(Symb(0).shiftState, 1u);
  EXPECT_EQ(Symb(0).inputMode, (u32)LX5InputModeAmbiguous) << "typed in ambiguous mode";
  EXPECT_EQ(Lower0(Symb(1)), u"\u00e8e") << "the word's own character first";
  EXPECT_EQ(Upper0(Symb(1)), u"\u00c8E");
  EXPECT_EQ(Symb(1).shiftState, 0u);
  EXPECT_EQ(Symb(2).inputMode, (u32)LX5InputModeExplicit) << "no key carries the digit";
  EXPECT_EQ(Lower0(Symb(2)), u"7");
  EXPECT_EQ(Reselected(), u"H\u00e87");
  EXPECT_EQ(kdb()->modeFlags, (u32)LX5KDBModeMultitap) << "multitap again, no cycle running";
}

TEST_F(KdbReselectTest, BadWordsAreRefused) {
  // One symbol is waiting in the buffer, which shows whether a refusal came before or after the
  // input was touched.
  Press(u'x');
  struct Case {
    const char16_t *word;
    u16 length;
    LX5STATUS status;
    u8 symbolsLeft;
  } cases[] = {
      {nullptr, 2, LX5_ERR_NULL, 1},
      {u"ab", 0, LX5_ERR_RANGE, 1},
      {u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 65, LX5_ERR_RANGE, 1},
      // A blank is refused as an explicit symbol: nothing is left, nothing marked.
      {u"a b", 3, LX5_ERR_INVALID_CHAR, 0},
  };
  // The first three cases fail on their arguments and keep the "x". "a b" fails only once typing
  // has begun, by which time the "x" is gone, so it has to stay the last case.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.length);
    u16 index = 0x1234;
    EXPECT_EQ(_LX5KDB_ReselectWord(kdb(), (const u16 *)c.word, c.length, 0, &index), c.status);
    EXPECT_EQ(buffer()->symbCount, c.symbolsLeft);
    EXPECT_EQ(buffer()->reselLoaded, 0);
    EXPECT_EQ(kdb()->modeFlags, (u32)LX5KDBModeAmbiguous);
  }
  EXPECT_EQ(_LX5KDB_ReselectWord(nullptr, (const u16 *)u"a", 1, 0, nullptr), LX5_ERR_NULL);
  EXPECT_EQ(_LX5KDB_ReselectWord(kdb(), (const u16 *)u"a", 1, 0, nullptr), 0)
      << "the history index is optional";
}

TEST_F(KdbReselectTest, ReservedAndDamagedRecordsAreNeverReplayedAsTaps) {
  const u16 entry = TypeAndSave(u"ab", u"ab", 0, 3);
  ASSERT_EQ(Reselect(u"ab"), 0);
  // The reference is a replay of the intact entry. The next replay starts with these two symbols
  // in the buffer, so the equal result also shows that input is replaced, not appended to.
  const std::vector<SymbView> typed = Input();
  ASSERT_EQ(typed.size(), 2u);
  // A type no writer uses and a trace-point record without its symbol beside the reserved
  // place left: all zeros apart from the type, each would read as a tap at (0, 0).
  _LX5_WriteU32LE(Record(entry, 2).bytes, 0, 9);
  _LX5_WriteU32LE(Record(entry, 3).bytes, 0, LX5HistTracePoints);
  // Offsets 0 and 1 are the taps and 2 to 4 the three reserved places, so this confirms that the
  // two writes above hit reserved records.
  ASSERT_EQ(_LX5HistoryRecordType(Record(entry, 4)), LX5HistReserved);

  u16 index = 0;
  ASSERT_EQ(Reselect(u"ab", 0, &index), 0);
  EXPECT_EQ(index, entry);
  EXPECT_EQ(Input(), typed);
}

TEST_F(KdbReselectTest, AReplayThatFailsHalfWayLeavesOnlyTheTypedWord) {
  // "abcd" typed, "ab" chosen; the key of "d" is gone from the record.
  const u16 entry = TypeAndSave(u"abcd", u"ab");
  // The replay gets through "a", "b" and "c" before it fails on the unknown key. It then drops
  // those symbols and types the chosen word "ab", so the status is 0 but no entry is reported.
  _LX5_WriteU16LE(Record(entry, 3).bytes, 18, 0x0999);
  u16 index = 0;
  ASSERT_EQ(Reselect(u"ab", 0, &index), 0);
  EXPECT_EQ(index, LX5KDBNoHistoryEntry);
  ASSERT_EQ(buffer()->symbCount, 2);
  EXPECT_EQ(Lower0(Symb(0)), u"a");
  EXPECT_EQ(Lower0(Symb(1)), u"b");
  // The records the replay wrote and freed again are cleared.
  const LX5Symb cleared = {};
  EXPECT_EQ(memcmp(&Symb(2), &cleared, sizeof(cleared)), 0);
}

}  // namespace
