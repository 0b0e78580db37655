// The Tapmemo store: its bytes, attaching and checking a host's store, the tap ring, erased
// taps, slot recycling, learned words, next-character hints and the bias of taps.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "core/lx5_core.h"
#include "kdb/lx5_kdb_input_int.h"
#include "kdb/lx5_tapmemo_int.h"
#include "kdb_input_fixture.h"

namespace {

const u32 kKbd = 0x0700;
// Key ids and centres of the letter page: row keys 30 x 30, "asdf..." 15 to the right.
const u16 kW = 1, kE = 2, kI = 7, kT = 4, kA = 10, kS = 11;

// Writes the low byte first and goes straight into the bytes, past the check made on attaching, so
// a test can plant a counter in an attached store or a detached one.
void WriteUseCounter(u8 *store, u16 counter) {
  store[LX5TapmemoUseCounterAt] = (u8)counter;
  store[LX5TapmemoUseCounterAt + 1] = (u8)(counter >> 8);
}

// Each test owns the store's memory, as a host would. Start loads the page before it attaches the
// store, because a buffer that was not initialised is refused with status 2.
class TapmemoTest : public KdbTest {
 protected:
  void Start(PageWriter page = LetterPage(kKbd)) {
    host_.pages[{kKbd, 0}] = page;
    ASSERT_EQ(Init(kKbd), 0);
    store_.assign(LX5TapmemoGetDataSize(), 0);
    ASSERT_EQ(LX5TapmemoInit(buffer(), store(), (u32)store_.size()), 0);
  }

  u8 *store() { return store_.data(); }

  LX5STATUS Tap(u16 x, u16 y) {
    u16 fk = 0;
    return LX5KDB_ProcessTap(kdb(), x, y, 0, 255, &fk);
  }

  LX5TapmemoSlotHeader Slot(u32 slot) {
    LX5TapmemoSlotHeader header;
    _LX5TapmemoReadSlotHeader(store(), slot, &header);
    return header;
  }

  void SetSlot(u32 slot, const LX5TapmemoSlotHeader &header) {
    _LX5TapmemoWriteSlotHeader(store(), slot, header);
  }

  LX5TapmemoTap Record(u32 slot, u32 index) { return _LX5TapmemoReadTap(store(), slot, index); }

  void SetUseCounter(u16 counter) { WriteUseCounter(store(), counter); }

  // The candidate of the key with this character in a ranked list, null when none.
  static const LX5KDBKeyCandidate *Candidate(const LX5KDBKeyCandidate *list, u32 n, u16 c) {
    // The pointer leads into the caller's list, so it goes stale when the next ranking fills that
    // list again. Several callers use the result without a null check and so rely on the key being
    // ranked.
    for (u32 i = 0; i < n; ++i) {
      if (list[i].key->chars.chars[0] == c) return &list[i];
    }
    return nullptr;
  }

  // The buffer keeps the address of these bytes while the store is attached. Detach before
  // anything that could move them.
  std::vector<u8> store_;
};

// A store that a fresh reset leaves: the header, then zeros.
std::vector<u8> EmptyStore() {
  std::vector<u8> bytes(112233, 0);
  const u8 header[] = {0x02, 0x28, 0x14, 0x69, 0xB6, 0x01, 0x00};
  std::copy(header, header + 7, bytes.begin());
  return bytes;
}

TEST_F(TapmemoTest, ZeroBlockIsResetToTheStoredHeader) {
  Start();
  EXPECT_EQ(LX5TapmemoGetDataSize(), 112233u);
  EXPECT_EQ(store_, EmptyStore());
  EXPECT_TRUE(_LX5TapmemoIsActive(buffer()));

  // A second block of the right size tells the refusals apart: a store while another is attached
  // gives 28, a null store with a size or a store with size 0 gives 9, and null with size 0
  // detaches.
  std::vector<u8> other(112233, 0);
  EXPECT_EQ(LX5TapmemoInit(buffer(), other.data(), 112233), 28) << "detach first";
  EXPECT_EQ(LX5TapmemoInit(buffer(), nullptr, 112233), 9);
  EXPECT_EQ(LX5TapmemoInit(buffer(), other.data(), 0), 9);
  EXPECT_EQ(LX5TapmemoInit(nullptr, other.data(), 112233), 9);
  ASSERT_EQ(LX5TapmemoInit(buffer(), nullptr, 0), 0);
  EXPECT_FALSE(_LX5TapmemoIsActive(buffer()));
  EXPECT_EQ(LX5TapmemoReset(buffer()), 98);
  EXPECT_EQ(LX5TapmemoInit(buffer(), other.data(), 112232), 26);
  EXPECT_EQ(buffer()->tapmemo.store, nullptr);
  EXPECT_TRUE(std::all_of(other.begin(), other.end(), [](u8 b) { return b == 0; }));
  auto unset = std::make_unique<LX5WordSymbInfo>();
  EXPECT_EQ(LX5TapmemoInit(unset.get(), other.data(), 112233), 2);
  EXPECT_EQ(LX5TapmemoReset(unset.get()), 2);

  // A sound store of this format is used as it stands; another version is reset.
  other = EmptyStore();
  // A single tap kind makes this store differ from an empty one, so that the comparisons can tell
  // a store left alone from one that was reset.
  other[_LX5TapmemoTapAt(3, 0)] = LX5TapAcceptedChosen;
  const std::vector<u8> kept = other;
  ASSERT_EQ(LX5TapmemoInit(buffer(), other.data(), 112233), 0);
  EXPECT_EQ(other, kept);
  ASSERT_EQ(LX5TapmemoInit(buffer(), nullptr, 0), 0);
  // Another version in the first byte means a reset that is reported as success, unlike the
  // damaged stores of the next test, which are reset too but return 22.
  other[0] = 1;
  ASSERT_EQ(LX5TapmemoInit(buffer(), other.data(), 112233), 0);
  EXPECT_EQ(other, EmptyStore());
}

TEST_F(TapmemoTest, CorruptedStoresAreResetAndNeverIndexedPastTheirSlots) {
  Start();
  struct Case {
    const char *what;
    std::function<void(u8 *)> damage;
    LX5STATUS status;
  };
  auto slot = [](u8 *s, u32 i, u16 position, u16 lastUse) {
    _LX5TapmemoWriteSlotHeader(s, i, {kKbd, 0, 300, 90, position, lastUse});
  };
  // The limits are tried from both sides: a ring position is below 1,000, the use counter is at
  // most 65,520, and a slot's last use is not above the counter, as it is in the case of 11
  // against 10.
  const Case cases[] = {
      {"ring position 1000", [&](u8 *s) { slot(s, 0, 1000, 0); }, 22},
      {"ring position 65535 in the last slot", [&](u8 *s) { slot(s, 15, 0xFFFF, 0); }, 22},
      {"use counter above 65,520", [&](u8 *s) { WriteUseCounter(s, 65521); }, 22},
      {"a slot used after the counter",
       [&](u8 *s) {
         WriteUseCounter(s, 10);
         slot(s, 4, 0, 11);
       },
       22},
      {"ring position 999", [&](u8 *s) { slot(s, 0, 999, 0); }, 0},
      {"use counter 65,520",
       [&](u8 *s) {
         WriteUseCounter(s, 65520);
         slot(s, 2, 0, 65520);
       },
       0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Detaching has to come first, since the next line replaces the bytes the buffer points to.
    ASSERT_EQ(LX5TapmemoInit(buffer(), nullptr, 0), 0);
    store_ = EmptyStore();
    c.damage(store());
    const std::vector<u8> damaged = store_;
    EXPECT_EQ(LX5TapmemoInit(buffer(), store(), (u32)store_.size()), c.status);
    // One bad header costs the whole store: a refused store is emptied in full, while an accepted
    // one stays byte for byte as it was.
    EXPECT_EQ(store_, c.status == 0 ? damaged : EmptyStore());
    // Taps, backspaces and a learned word run on the store as the check left it.
    ASSERT_EQ(Tap(45, 14), 0);
    ASSERT_EQ(Tap(75, 14), 0);
    ASSERT_EQ(LX5ClearOneSymb(buffer()), 0);
    ASSERT_EQ(Tap(75, 14), 0);
    _LX5TapmemoLearnWord(buffer(), (const u16 *)u"we", 2, 1);
    ASSERT_EQ(LX5ClearAllSymbs(buffer()), 0);
  }
}

TEST_F(TapmemoTest, RingPositionChangedAfterAttachingStaysInsideTheRing) {
  Start();
  ASSERT_EQ(Tap(45, 14), 0);
  const i32 slot = _LX5TapmemoGetSlot(buffer());
  ASSERT_EQ(slot, 0);
  // The host's memory changes under the attached store.
  SetSlot(0, {kKbd, 0, 300, 90, 5000, Slot(0).lastUse});
  // Position 5000 would lie far beyond the slot's 1,000 records. The erased tap has to land in
  // record 0 instead, with the position moving on to 1.
  ASSERT_EQ(LX5ClearOneSymb(buffer()), 0);
  EXPECT_EQ(Record(0, 0).kind, LX5TapErasedProvisional);
  EXPECT_EQ(Slot(0).ringPosition, 1);
}

TEST_F(TapmemoTest, RingWrapsAfterAThousandTaps) {
  Start();
  // Looking the slot up already claims it: keyboard number and layout size go into the header, and
  // the last use becomes 1 in a store whose counter was 0.
  const i32 slot = _LX5TapmemoGetSlot(buffer());
  ASSERT_EQ(slot, 0);
  const LX5TapmemoSlotHeader header = Slot(0);
  EXPECT_EQ(header.kdbNumber, kKbd);
  EXPECT_EQ(header.width, 300);
  EXPECT_EQ(header.height, 90);
  EXPECT_EQ(header.lastUse, 1);
  // x carries the tap's index, so a record shows which tap wrote it. After index 999 the position
  // wraps to 0.
  for (u16 i = 0; i < 1000; ++i) _LX5TapmemoRecordTap(store(), 0, i, 7, 3, LX5TapAcceptedDefault);
  EXPECT_EQ(Slot(0).ringPosition, 0);
  _LX5TapmemoRecordTap(store(), 0, 1000, 7, 3, LX5TapAcceptedDefault);
  EXPECT_EQ(Slot(0).ringPosition, 1);
  EXPECT_EQ(Record(0, 0).x, 1000) << "the 1,001st tap overwrites the first";
  EXPECT_EQ(Record(0, 1).x, 1);
  EXPECT_EQ(Record(0, 999).x, 999);
  // Stored little-endian: kind, x, y, key id.
  const u8 *bytes = store() + _LX5TapmemoTapAt(0, 0);
  EXPECT_EQ(std::vector<u8>(bytes, bytes + 7), (std::vector<u8>{3, 0xE8, 0x03, 7, 0, 3, 0}));
}

TEST_F(TapmemoTest, ErasedTapIsProvisionalUntilInputGoesOn) {
  Start();
  ASSERT_EQ(Tap(45, 14), 0);  // "w"
  ASSERT_EQ(Tap(75, 14), 0);  // "e"
  ASSERT_EQ(LX5ClearOneSymb(buffer()), 0);
  EXPECT_EQ(buffer()->tapmemo.erasedTapSlot, 0);
  // The two accepted taps left no record of their own; the erased "e" is the first one, with the
  // place that was tapped.
  LX5TapmemoTap tap = Record(0, 0);
  EXPECT_EQ(tap.kind, LX5TapErasedProvisional);
  EXPECT_EQ(tap.x, 75);
  EXPECT_EQ(tap.keyId, kE);
  // The second backspace overwrites the first provisional record.
  ASSERT_EQ(LX5ClearOneSymb(buffer()), 0);
  tap = Record(0, 0);
  EXPECT_EQ(tap.kind, LX5TapErasedProvisional);
  EXPECT_EQ(tap.keyId, kW);
  EXPECT_EQ(Slot(0).ringPosition, 1);
  // Typing on confirms it.
  ASSERT_EQ(Tap(105, 14), 0);
  EXPECT_EQ(Record(0, 0).kind, LX5TapErased);
  // Confirming changes the kind in place and adds no record, and the new tap itself is not stored
  // yet, so the position stays 1.
  EXPECT_EQ(Slot(0).ringPosition, 1);
  ASSERT_EQ(Tap(135, 14), 0);
  EXPECT_EQ(Record(0, 0).kind, LX5TapErased);

  // A word selected after a backspace takes the provisional record's place.
  ASSERT_EQ(LX5ClearOneSymb(buffer()), 0);
  EXPECT_EQ(Record(0, 1).kind, LX5TapErasedProvisional);
  _LX5TapmemoLearnWord(buffer(), (const u16 *)u"r", 1, 0);
  tap = Record(0, 1);
  // The last argument picks the kind: 0 stores the default kind, 1 the chosen one. x is 105, from
  // the tap for "r" that is still in the input; the record of the erased tap at 135 is
  // overwritten.
  EXPECT_EQ(tap.kind, LX5TapAcceptedDefault);
  EXPECT_EQ(tap.x, 105);
  EXPECT_EQ(Slot(0).ringPosition, 2);
}

TEST_F(TapmemoTest, LeastRecentlyUsedSlotIsRecycled) {
  Start();
  for (u32 i = 0; i < 16; ++i) {
    // (i + 10) % 16 gives slot 6 the lowest last use, 100, and slot 5 the highest, 115. None of
    // the keyboard numbers is kKbd, so a slot has to be given up, and the tap written next makes
    // its clearing visible.
    SetSlot(i, {0x0800 + i, 0, 300, 90, 5, (u16)(100 + (i + 10) % 16)});
    _LX5TapmemoWriteTap(store(), i, 0, {LX5TapAcceptedChosen, 1, 2, 3});
  }
  SetUseCounter(200);
  // Slot 6 was used longest ago (100): the new keyboard takes it, cleared.
  ASSERT_EQ(_LX5TapmemoGetSlot(buffer()), 6);
  const LX5TapmemoSlotHeader header = Slot(6);
  EXPECT_EQ(header.kdbNumber, kKbd);
  EXPECT_EQ(header.ringPosition, 0);
  EXPECT_EQ(header.lastUse, 201);
  EXPECT_EQ(Record(6, 0).kind, LX5TapEmpty);
  EXPECT_EQ(Record(5, 0).kind, LX5TapAcceptedChosen);
  EXPECT_EQ(_LX5TapmemoReadUseCounter(store()), 201);
  ASSERT_EQ(_LX5TapmemoGetSlot(buffer()), 6);
  EXPECT_EQ(_LX5TapmemoReadUseCounter(store()), 201) << "the slot in use keeps its number";
  // A counter ahead of the slot's number stands for other slots used since, so this one takes the
  // next number, 206.
  SetUseCounter(205);
  ASSERT_EQ(_LX5TapmemoGetSlot(buffer()), 6);
  EXPECT_EQ(Slot(6).lastUse, 206);
}

TEST_F(TapmemoTest, UseCounterAt65520RenumbersTheSlots) {
  Start();
  // A plain step from 65,520 would pass the limit that attaching checks, so the slots are
  // renumbered from 1 by age.
  const u16 uses[16] = {65510, 65503, 65515, 65500, 65507, 65500, 65519, 65502,
                        65511, 65504, 65513, 65501, 65506, 65520, 65508, 65505};
  for (u32 i = 0; i < 16; ++i) SetSlot(i, {0x0800 + i, 0, 300, 90, 0, uses[i]});
  SetUseCounter(65520);
  // Slots 3 and 5 were used longest ago; the lower index goes.
  ASSERT_EQ(_LX5TapmemoGetSlot(buffer()), 3);
  // Slot 5 with 65500 becomes 1, slot 11 with 65501 becomes 2, and so on up to slot 13 with 15.
  // Slot 3, just given to the new keyboard, is the newest with 16, and the counter goes on from
  // there.
  const u16 renumbered[16] = {10, 4, 13, 16, 8, 1, 14, 3, 11, 5, 12, 2, 7, 15, 9, 6};
  for (u32 i = 0; i < 16; ++i) EXPECT_EQ(Slot(i).lastUse, renumbered[i]) << "slot " << i;
  EXPECT_EQ(_LX5TapmemoReadUseCounter(store()), 16);
}

TEST_F(TapmemoTest, LearnedWordRecordsTheKeysOfItsCharacters) {
  Start();
  ASSERT_EQ(Tap(7 * 30 + 14, 14), 0);  // "i"
  ASSERT_EQ(Tap(4 * 30 + 14, 14), 0);  // "t"
  ASSERT_EQ(Tap(59, 44), 0);           // "s"
  _LX5TapmemoLearnWord(buffer(), (const u16 *)u"it's", 4, 2);
  _LX5TapmemoLearnWord(buffer(), (const u16 *)u"it's", 0, 1);
  _LX5TapmemoLearnWord(buffer(), nullptr, 4, 1);
  EXPECT_EQ(Slot(0).ringPosition, 0) << "nothing for chosen 2, length 0 or no word";
  // The apostrophe is a free character that no tap stands for.
  _LX5TapmemoLearnWord(buffer(), (const u16 *)u"it's", 4, 1);
  // Four characters meet three taps: the apostrophe is passed over without using up a tap, so the
  // "s" still pairs with the third.
  ASSERT_EQ(Slot(0).ringPosition, 3);
  const u16 keys[] = {kI, kT, kS};
  for (u32 i = 0; i < 3; ++i) {
    EXPECT_EQ(Record(0, i).kind, LX5TapAcceptedChosen);
    EXPECT_EQ(Record(0, i).keyId, keys[i]);
  }
  EXPECT_EQ(Record(0, 2).x, 59);
  EXPECT_EQ(Record(0, 2).y, 44);
  // A letter that the tap does not offer ends the walk.
  _LX5TapmemoLearnWord(buffer(), (const u16 *)u"iqs", 3, 0);
  // "i" fits the first tap and is recorded; "q" is not among the second tap's keys, so the "s" is
  // not tried even though the third tap would fit.
  EXPECT_EQ(Slot(0).ringPosition, 4);
  EXPECT_EQ(Record(0, 3).kind, LX5TapAcceptedDefault);
  // A symbol that came from another keyboard passes over the word's characters.
  buffer()->symbs[0].kdbNumber = 0x0900;
  _LX5TapmemoLearnWord(buffer(), (const u16 *)u"it's", 4, 1);
  EXPECT_EQ(Slot(0).ringPosition, 4);
}

TEST_F(TapmemoTest, LearnedHistoryMovesATapToTheKeyMeantBefore) {
  Start();
  // (43, 44) lies inside "a", next to "s".
  ASSERT_EQ(Tap(43, 44), 0);
  // This is the baseline: "a" spans 15 to 44 and "s" begins at 45, so without history the tap
  // belongs to "a".
  ASSERT_EQ(buffer()->symbs[0].alts[0].lower[0], u'a');
  ASSERT_EQ(LX5ClearAllSymbs(buffer()), 0);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(Tap(43, 44), 0);
    _LX5TapmemoLearnWord(buffer(), (const u16 *)u"s", 1, 1);
    ASSERT_EQ(LX5ClearAllSymbs(buffer()), 0);
  }
  // Three records prove that "s" was among the tap's alternatives each time; otherwise learning
  // would have stopped without one, and the change of the winner below could not come from it.
  ASSERT_EQ(Slot(0).ringPosition, 3);
  EXPECT_EQ(Record(0, 2).keyId, kS);
  ASSERT_EQ(Tap(43, 44), 0);
  EXPECT_EQ(buffer()->symbs[0].alts[0].lower[0], u's');

  // Enough erased taps there push the key away again.
  LX5KDBKeyCandidate list[LX5KDBCandidateCapacity];
  u32 n = 0;
  const LX5KDBTapPoint point = _LX5KDB_TapAt(43, 44);
  ASSERT_EQ(_LX5KDB_GetKeysAtPoint(kdb(), &point, list, LX5KDBCandidateCapacity, &n), 0);
  const f32 learned = Candidate(list, n, u's')->historyScore;
  EXPECT_GT(learned, 0.5f);
  for (int i = 0; i < 3; ++i) _LX5TapmemoRecordTap(store(), 0, 43, 44, kS, LX5TapErased);
  ASSERT_EQ(_LX5KDB_GetKeysAtPoint(kdb(), &point, list, LX5KDBCandidateCapacity, &n), 0);
  EXPECT_LT(Candidate(list, n, u's')->historyScore, learned);
  EXPECT_EQ(list[0].key->keyId, kS);
  // With 97 more there are 100 erased taps against 3 learned ones at this point. The score ends at
  // exactly 0, so history no longer helps "s" and "a" leads again.
  for (int i = 0; i < 97; ++i) _LX5TapmemoRecordTap(store(), 0, 43, 44, kS, LX5TapErased);
  ASSERT_EQ(_LX5KDB_GetKeysAtPoint(kdb(), &point, list, LX5KDBCandidateCapacity, &n), 0);
  EXPECT_EQ(Candidate(list, n, u's')->historyScore, 0.0f);
  EXPECT_EQ(list[0].key->keyId, kA);
}

TEST_F(TapmemoTest, HintsAreMergedRankedAndCut) {
  Start();
  u16 chars[12] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'e', 'k'};
  f64 probs[12] = {0.05, 0.10, 0.01, 0.2, 0.1, 0.3, 0.02, 0.04, 0.03, 0.06, 0.15, 0.08};
  _LX5TapmemoNextCharHints(buffer(), 12, chars, probs);
  const LX5TapmemoHints &hints = buffer()->tapmemo.hints;
  ASSERT_EQ(hints.count, 10u) << "11 distinct characters, cut to the 10 most probable";
  // Hints are meant for the symbol to come: an empty input gives 1, and the next test gets 3 after
  // two taps.
  EXPECT_EQ(hints.inputLength, 1);
  EXPECT_EQ(std::u16string((const char16_t *)hints.chars, 10), u"fedbkjahig");
  const f64 total = 1.13;  // all but the dropped "c"
  EXPECT_NEAR(hints.probabilities[0], 0.3 / total, 1e-6);
  EXPECT_NEAR(hints.probabilities[1], 0.25 / total, 1e-6) << "both \"e\" added up";
  EXPECT_NEAR(hints.probabilities[9], 0.02 / total, 1e-6);
  // The merged run went back into the caller's arrays in character order.
  EXPECT_EQ(chars[4], 'e');
  EXPECT_DOUBLE_EQ(probs[4], 0.25);
  EXPECT_EQ(chars[10], 'f');
  EXPECT_EQ(chars[5], 'g');

  u16 one[1] = {'x'};
  f64 weak[1] = {0.2};
  _LX5TapmemoNextCharHints(buffer(), 1, one, weak);
  ASSERT_EQ(hints.count, 1u);
  // 0.2 is divided by the total of the kept hints, which is 0.2 itself, so a lone hint counts
  // fully however weak it was.
  EXPECT_EQ(hints.probabilities[0], 1.0f);

  _LX5TapmemoNextCharHints(buffer(), 1, one, nullptr);
  ASSERT_EQ(LX5TapmemoInit(buffer(), nullptr, 0), 0);
  _LX5TapmemoNextCharHints(buffer(), 12, chars, probs);
  EXPECT_EQ(hints.count, 1u) << "inactive: the hints stay";
  ASSERT_EQ(LX5TapmemoInit(buffer(), store(), (u32)store_.size()), 0);
  ASSERT_EQ(Tap(45, 14), 0);
  ASSERT_EQ(LX5ClearAllSymbs(buffer()), 0);
  EXPECT_EQ(hints.inputLength, 255) << "cleared with the input";
  EXPECT_EQ(hints.count, 0u);
}

TEST_F(TapmemoTest, HintedKeyUnderTheTapGainsItsHintScore) {
  Start();
  ASSERT_EQ(Tap(45, 14), 0);
  ASSERT_EQ(Tap(135, 14), 0);
  u16 chars[2] = {'e', 'r'};
  f64 probs[2] = {0.7, 0.3};
  _LX5TapmemoNextCharHints(buffer(), 2, chars, probs);
  ASSERT_EQ(buffer()->tapmemo.hints.inputLength, 3);

  LX5KDBKeyCandidate list[LX5KDBCandidateCapacity];
  u32 n = 0;
  const LX5KDBTapPoint inE = _LX5KDB_TapAt(80, 20);
  ASSERT_EQ(_LX5KDB_GetKeysAtPoint(kdb(), &inE, list, LX5KDBCandidateCapacity, &n), 0);
  const LX5KDBKeyCandidate *e = Candidate(list, n, u'e');
  const LX5KDBKeyCandidate *r = Candidate(list, n, u'r');
  ASSERT_NE(e, nullptr);
  ASSERT_NE(r, nullptr);
  EXPECT_FLOAT_EQ(e->hintScore, 0.7f);
  // The hint lifts the order score above the weight score by a fifth of its value, 0.7 x 0.2 =
  // 0.14.
  EXPECT_NEAR(e->orderScore - e->weightScore, 0.7 * 0.2, 1e-6);
  EXPECT_EQ(r->hintScore, 0.0f) << "the point is outside the box of \"r\"";
  EXPECT_EQ(r->orderScore, r->weightScore);

  const LX5KDBTapPoint inS = _LX5KDB_TapAt(59, 44);
  ASSERT_EQ(_LX5KDB_GetKeysAtPoint(kdb(), &inS, list, LX5KDBCandidateCapacity, &n), 0);
  for (u32 i = 0; i < n; ++i) EXPECT_EQ(list[i].hintScore, 0.0f);

  // A third tap uses the hints up: the fourth finds none for its length.
  ASSERT_EQ(Tap(80, 20), 0);
  ASSERT_EQ(_LX5KDB_GetKeysAtPoint(kdb(), &inE, list, LX5KDBCandidateCapacity, &n), 0);
  EXPECT_EQ(Candidate(list, n, u'e')->hintScore, 0.0f);
}

TEST_F(TapmemoTest, WithoutBiasTheScoresAreTheProbabilities) {
  auto expectPlain = [](const LX5KDBKeyCandidate *list, u32 n) {
    for (u32 i = 0; i < n; ++i) {
      // Exact equality is meant here: even a tiny bias left in either score has to fail.
      EXPECT_EQ(list[i].orderScore, list[i].probability);
      EXPECT_EQ(list[i].weightScore, list[i].probability);
    }
  };
  Start();
  // These learned taps would favour "a" at a point inside "s" if history were applied, so the
  // unchanged scores below mean something.
  for (int i = 0; i < 3; ++i) _LX5TapmemoRecordTap(store(), 0, 59, 44, kA, LX5TapAcceptedChosen);
  LX5KDBKeyCandidate list[LX5KDBCandidateCapacity];
  u32 n = 0;
  LX5KDBTapPoint moving = _LX5KDB_TapAt(59, 44);
  // The non-zero directions make this a moving tap, whose scores stay plain although the store is
  // attached and has history for the point.
  moving.direction[0] = 70;
  moving.direction[2] = 60;
  ASSERT_EQ(_LX5KDB_GetKeysAtPoint(kdb(), &moving, list, LX5KDBCandidateCapacity, &n), 0);
  expectPlain(list, n);

  ASSERT_EQ(LX5TapmemoInit(buffer(), nullptr, 0), 0);
  const LX5KDBTapPoint still = _LX5KDB_TapAt(59, 44);
  ASSERT_EQ(_LX5KDB_GetKeysAtPoint(kdb(), &still, list, LX5KDBCandidateCapacity, &n), 0);
  expectPlain(list, n);

  // A page that turns Tapmemo off keeps an attached store unused.
  ASSERT_EQ(LX5TapmemoInit(buffer(), store(), (u32)store_.size()), 0);
  host_.pages[{kKbd, 0}] = [](LX5KDBInfo *k) {
    LX5STATUS s = LX5KDB_Load_SetProperties(k, 3, 0, 0x00, 0x07, 300, 90, 1);
    if (s == 0) s = LX5KDB_Load_SetTapmemo(k, 0, 0.8f);
    return s != 0 ? s : LetterRows(k, u"qwertyuiop");
  };
  // So far the page has changed in the host alone; Init has to load it again before the switch
  // takes effect.
  ASSERT_EQ(Init(kKbd), 0);
  EXPECT_FALSE(_LX5TapmemoIsActive(buffer()));
  EXPECT_EQ(_LX5TapmemoGetSlot(buffer()), -1);
  ASSERT_EQ(_LX5KDB_GetKeysAtPoint(kdb(), &still, list, LX5KDBCandidateCapacity, &n), 0);
  expectPlain(list, n);
}

}  // namespace
