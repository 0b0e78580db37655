// The learned model's word records: the bytes of an added record, its refusals, the order of
// special records, removal, moves, lookups by text and by hash, and pool compaction.
#include "dlm_fixture.h"

TEST(DlmWords, AddedRecordStandsAtItsStatedOffsets) {
  DlmEngine dlm;
  u32 counter = Get32(dlm.image, img::kCounter);
  u16 first = dlm.Add(u"ab", 0, 7, 0, 0x109);
  u16 slot = dlm.Add(u"Word", -3, 9, 300, 0x10C);
  ASSERT_EQ(first, 0);
  ASSERT_EQ(slot, 1);
  EXPECT_EQ(dlm.WordCount(), 2);
  EXPECT_EQ(Get32(dlm.image, img::kCounter), counter + 2);
  // "ab" takes 2 pool units and "Word" takes 4, so 6 of the 49,000 are used.
  EXPECT_EQ(Get16(dlm.image, img::kFreeUnits), 49000 - 6);
  EXPECT_EQ(Get16(dlm.image, img::SlotMap(1)), 0);  // the newer word stands first
  EXPECT_EQ(Get16(dlm.image, img::SlotMap(0)), 1);

  // Position 0 holds the newer record "Word", although its slot is 1. Slots stay with a word while
  // positions change, so the slot map and the record's own slot field must point at each other.
  u32 at = img::Word(0);
  EXPECT_EQ(Get32(dlm.image, at + img::kHash), TestHash(u"Word"));
  EXPECT_EQ(Get32(dlm.image, at + img::kFolded), TestHash(u"word"));
  // The text follows "ab", which fills units 0 and 1, so "Word" lies in units 2 to 5.
  EXPECT_EQ(Get16(dlm.image, at + img::kPoolOffset), 2);
  EXPECT_EQ(Get16(dlm.image, at + img::kFrequency), 9);
  EXPECT_EQ(Get16(dlm.image, at + img::kSlot), 1);
  EXPECT_EQ(Get16(dlm.image, at + img::kCategory), 300);
  EXPECT_EQ(Get16(dlm.image, at + img::kLanguage), 0x10C);
  EXPECT_EQ(dlm.image[at + img::kLength], 4);
  EXPECT_EQ((i8)dlm.image[at + img::kClass], -3);
  EXPECT_EQ(dlm.image[at + img::kCapital], 1);
  EXPECT_EQ(Get16(dlm.image, img::Unit(2)), u'W');
  EXPECT_EQ(Get16(dlm.image, img::Unit(5)), u'd');
  // The slot cache is indexed by the low 12 bits of the exact-case hash.
  EXPECT_EQ(dlm.st()->dlm.wSlotCache[TestHash(u"Word") & 0xFFF], 1);
  EXPECT_EQ(dlm.StoreFault(), 0u);
}

TEST(DlmWords, InitialCapitalsAndTheirClass) {
  // The stored class becomes -13 only when the capital argument is 1, the category is 0, just the
  // first letter is a capital, and the given class is 0, 1 or -14. Classes 2 and -15 and category
  // 300 keep their class, though the capital flag is still set. With the argument 0 the flag is
  // set too, but the class stays 0. "PARIS" is not an initial capital, while the single letter "P"
  // is.
  struct Case {
    const char16_t *text;
    i8 wordClass;
    u16 category;
    u8 capital;
    u8 flag;
    i8 stored;
  } cases[] = {
      {u"Paris", 0, 0, 1, 1, -13},  {u"Paris", -14, 0, 1, 1, -13}, {u"Paris", 1, 0, 1, 1, -13},
      {u"Paris", 0, 0, 0, 1, 0},    {u"Paris", 2, 0, 1, 1, 2},     {u"Paris", 0, 300, 1, 1, 0},
      {u"Paris", -15, 0, 1, 1, -15}, {u"PARIS", 0, 0, 1, 0, 0},   {u"paris", 0, 0, 1, 0, 0},
      {u"P", 0, 0, 1, 1, -13},
  };
  for (const Case &c : cases) {
    DlmEngine dlm;
    u16 slot = dlm.Add(c.text, c.wordClass, 1, c.category, 0x109, c.capital);
    ASSERT_NE(slot, 0xFFFF);
    // The slot returned by Add is not an index into the records, so it is turned into a position
    // before the bytes are read.
    u32 at = img::Word(dlm.Position(slot));
    EXPECT_EQ(dlm.image[at + img::kCapital], c.flag) << (int)c.wordClass;
    EXPECT_EQ((i8)dlm.image[at + img::kClass], c.stored) << (int)c.wordClass;
  }
}

TEST(DlmWords, AddRefusesWhatItCannotStore) {
  DlmEngine dlm;
  std::u16string long65(65, u'x');
  std::u16string withHole = u"a";
  // The zero unit is appended separately because a string built from a literal pointer would end
  // at it, and the refused text would then be just "a".
  withHole += (char16_t)0;
  EXPECT_EQ(dlm.Add(u""), 0xFFFF);
  EXPECT_EQ(dlm.Add(long65), 0xFFFF);
  EXPECT_EQ(dlm.Add(withHole), 0xFFFF);
  EXPECT_EQ(_LX5AWDLMAddWordRecord(dlm.h(), nullptr, 3, 0, 0x109, 1, 1, 0, 0), 0xFFFF);
  // 64 units is the longest text accepted. That it gets slot 0 also shows that the refused calls
  // before it used up no slot.
  EXPECT_EQ(dlm.Add(std::u16string(64, u'y')), 0);

  // A frequency of 0 is stored as 1: a live record never holds 0.
  u16 slot = dlm.Add(u"zero", 0, 0);
  EXPECT_EQ(dlm.FrequencyAt(dlm.Position(slot)), 1);

  // The pool: a word longer than the free units is refused, nothing written past the end.
  Put16(dlm.image, img::kFreeUnits, 3);
  u32 count = dlm.WordCount();
  EXPECT_EQ(dlm.Add(u"four"), 0xFFFF);
  EXPECT_EQ(dlm.WordCount(), count);
  EXPECT_EQ(Get16(dlm.image, img::kFreeUnits), 3);
  EXPECT_NE(dlm.Add(u"abc"), 0xFFFF);
  EXPECT_EQ(Get16(dlm.image, img::kFreeUnits), 0);

  // The table: no free slot, or 7,000 records, refuses.
  Put16(dlm.image, img::kFreeUnits, 1000);
  for (u32 s = 0; s < 7000; ++s) {
    // 0xFFFE marks a free slot. Pointing all of these at position 6999 leaves none to take,
    // although the word count is still low.
    if (Get16(dlm.image, img::SlotMap(s)) == 0xFFFE) Put16(dlm.image, img::SlotMap(s), 6999);
  }
  EXPECT_EQ(dlm.Add(u"none"), 0xFFFF);
  // One slot is freed again, so this time only the count of 7,000 can cause the refusal.
  Put16(dlm.image, img::SlotMap(6000), 0xFFFE);
  Put16(dlm.image, img::kWordCount, 7000);
  EXPECT_EQ(dlm.Add(u"none"), 0xFFFF);
}

TEST(DlmWords, SpecialRecordsStandFirstAndOrdinaryOnesNewestFirst) {
  DlmEngine dlm;
  dlm.Add(u"a");
  dlm.Add(u"b");
  // Classes 15 and -15 make special records. Negative ones go before user ones, and both stay
  // ahead of ordinary words however late those are added.
  u16 user = dlm.Add(u"U", 15, 1, 0, 0xFFFF);
  u16 negative = dlm.Add(u"N", -15, 1, 0, 0xFFFF);
  EXPECT_EQ(dlm.image[img::kNegativeFlag], 1);
  EXPECT_EQ(dlm.st()->wDlmNegativeCount, 1);
  dlm.Add(u"c");
  EXPECT_EQ(dlm.Texts(), (std::vector<std::u16string>{u"N", u"U", u"c", u"b", u"a"}));
  // The recount at an ordinary reposition counts the category-0 negative entries only.
  EXPECT_EQ(dlm.st()->wDlmNegativeCount, 1);
  // "M" is negative but has category 300. Adding the ordinary word "d" triggers the recount, which
  // still finds only "N".
  dlm.Add(u"M", -15, 1, 300, 0xFFFF);
  dlm.Add(u"d");
  EXPECT_EQ(dlm.st()->wDlmNegativeCount, 1);

  // An ordinary word moved back by repositioning goes to the front of the ordinary block.
  u16 a = _LX5AWDLMFindWordSlot(dlm.h(), (const u16 *)u"a", 1, 0, 0x109, 1);
  _LX5AWDLMRepositionWord(dlm.h(), a);
  // "N", "M" and "U" take positions 0 to 2, so 3 is the first ordinary position.
  EXPECT_EQ(dlm.TextAt(3), u"a");

  // Without negative entries the flag goes back to 0 at the next ordinary reposition.
  _LX5AWDLMRemoveWord(dlm.h(), negative);
  _LX5AWDLMRemoveWord(dlm.h(), _LX5AWDLMFindWordSlot(dlm.h(), (const u16 *)u"M", 1, 300, 0xFFFF, 1));
  // The slot found for "a" is still valid after the two removals, because removing or moving other
  // words changes positions and not slots.
  _LX5AWDLMRepositionWord(dlm.h(), a);
  EXPECT_EQ(dlm.image[img::kNegativeFlag], 0);
  EXPECT_EQ(dlm.TextAt(0), u"U");
  EXPECT_EQ(dlm.Position(user), 0);
  EXPECT_EQ(dlm.StoreFault(), 0u);
}

TEST(DlmWords, OrdinaryWordsGoNoFurtherBackThan6300) {
  DlmEngine dlm;
  // All 6,400 records are of class 15. Standing behind the whole special block would put the new
  // word at 6400, but the limit places it at 6300, in front of the last hundred special records.
  dlm.FillWords(6400, [](u32) -> i8 { return 15; });
  ASSERT_EQ(dlm.Reattach(), LX5_OK);
  u16 word = dlm.Add(u"late");
  EXPECT_EQ(dlm.Position(word), 6300);
}

TEST(DlmWords, RemoveClearsTextAndSlotAndKeepsTheOthers) {
  DlmEngine dlm;
  u16 a = dlm.Add(u"alpha");
  u16 b = dlm.Add(u"beta");
  u16 c = dlm.Add(u"gamma");
  // The pool offset is read before the removal, since the record's position and its contents are
  // gone afterwards.
  u32 offset = Get16(dlm.image, img::Word(dlm.Position(b)) + img::kPoolOffset);
  _LX5AWDLMRemoveWord(dlm.h(), b);
  EXPECT_EQ(dlm.WordCount(), 2);
  EXPECT_EQ(Get16(dlm.image, img::SlotMap(b)), 0xFFFE);
  // Three records become two, so position 2 is the vacated end of the table. Its slot and pool
  // offset must both carry the free mark 0xFFFE.
  EXPECT_EQ(Get16(dlm.image, img::Word(2) + img::kSlot), 0xFFFE);
  EXPECT_EQ(Get16(dlm.image, img::Word(2) + img::kPoolOffset), 0xFFFE);
  for (u32 u = offset; u < offset + 4; ++u) EXPECT_EQ(Get16(dlm.image, img::Unit(u)), 0);
  EXPECT_EQ(dlm.TextOf(a), u"alpha");
  EXPECT_EQ(dlm.TextOf(c), u"gamma");
  // 5 + 4 + 5 units were taken, and removing "beta" gives none of them back.
  EXPECT_EQ(Get16(dlm.image, img::kFreeUnits), 49000 - 14);  // holes stay until compaction

  // Free, unknown and out-of-range slots change nothing.
  std::vector<u8> before = dlm.image;
  // The slots are, in turn, one just freed, one never used, one just past the 7,000 entries and
  // the "none" value. The whole image is compared, so even the change counter must stay as it was.
  for (u16 slot : {b, (u16)5, (u16)7000, (u16)0xFFFF}) _LX5AWDLMRemoveWord(dlm.h(), slot);
  EXPECT_TRUE(dlm.image == before);

  // The freed slot is the next one taken.
  EXPECT_EQ(dlm.Add(u"delta"), b);
  EXPECT_EQ(dlm.StoreFault(), 0u);
}

TEST(DlmWords, MoveShiftsTheRecordsBetweenAndTheirSlots) {
  DlmEngine dlm;
  std::vector<u16> slots;
  // Each added word goes to the front, so adding "e" first and "a" last gives alphabetical order.
  // slots[0] is therefore "e" and slots[4] is "a".
  for (const char16_t *w : {u"e", u"d", u"c", u"b", u"a"}) slots.push_back(dlm.Add(w));
  ASSERT_EQ(dlm.Texts(), (std::vector<std::u16string>{u"a", u"b", u"c", u"d", u"e"}));
  // The target is the final position: "a" leaves 0, the records "b", "c" and "d" each move forward
  // by one, and "a" lands at 3.
  _LX5AWDLMMoveWord(dlm.h(), slots[4], 3);  // "a" behind "d"
  EXPECT_EQ(dlm.Texts(), (std::vector<std::u16string>{u"b", u"c", u"d", u"a", u"e"}));
  _LX5AWDLMMoveWord(dlm.h(), slots[0], 0);  // "e" to the front
  EXPECT_EQ(dlm.Texts(), (std::vector<std::u16string>{u"e", u"b", u"c", u"d", u"a"}));
  _LX5AWDLMMoveWord(dlm.h(), slots[3], 900);  // "b" past the end goes last
  EXPECT_EQ(dlm.Texts(), (std::vector<std::u16string>{u"e", u"c", u"d", u"a", u"b"}));
  // Every shifted record must have its slot map entry updated as well, so going from position to
  // slot and back has to give the same position.
  for (u32 p = 0; p < 5; ++p) EXPECT_EQ(dlm.Position(dlm.SlotAt(p)), p);
  EXPECT_EQ(dlm.StoreFault(), 0u);
}

TEST(DlmWords, FindBySpellingAndByHash) {
  DlmEngine dlm;
  u16 house = dlm.Add(u"House", 0, 1, 0, 0x109);
  // Both spellings fold to the same text and differ in case and category, so a lookup that ignored
  // either one could return the wrong slot.
  u16 other = dlm.Add(u"house", 0, 1, 300, 0x109);
  struct Case {
    const char16_t *text;
    u16 category;
    u16 language;
    u8 exact;
    u16 expected;
  } cases[] = {
      {u"House", 0, 0x109, 1, house}, {u"house", 0, 0x109, 1, 0xFFFF},
      {u"hOUSE", 0, 0x109, 0, house}, {u"house", 300, 0x109, 1, other},
      {u"House", 0, 0x10C, 0, 0xFFFF}, {u"Hous", 0, 0x109, 0, 0xFFFF},
  };
  for (const Case &c : cases) {
    std::u16string text = c.text;
    EXPECT_EQ(_LX5AWDLMFindWordSlot(dlm.h(), (const u16 *)text.data(), (u16)text.size(),
                                    c.category, c.language, c.exact),
              c.expected)
        << (int)c.exact;
  }

  // Lookup by hash uses the exact-case hash and has no folding option, but category and language
  // must still match.
  EXPECT_EQ(_LX5AWDLMFindWordByHash(dlm.h(), TestHash(u"House"), 0, 0x109), house);
  EXPECT_EQ(_LX5AWDLMFindWordByHash(dlm.h(), TestHash(u"House"), 300, 0x109), 0xFFFF);
  EXPECT_EQ(_LX5AWDLMFindWordByHash(dlm.h(), TestHash(u"house"), 300, 0x109), other);

  // The cache is a hint: a stale entry, or one naming another word, is checked and passed.
  u16 &hint = dlm.st()->dlm.wSlotCache[TestHash(u"House") & 0xFFF];
  // The planted values are a live slot of another word, a slot in range that is free, and two
  // values outside the table.
  for (u16 stale : {other, (u16)6999, (u16)0xFFFF, (u16)40000}) {
    hint = stale;
    EXPECT_EQ(_LX5AWDLMFindWordByHash(dlm.h(), TestHash(u"House"), 0, 0x109), house);
    EXPECT_EQ(hint, house);  // the scan's hit is written back
  }
  _LX5AWDLMRemoveWord(dlm.h(), house);
  EXPECT_EQ(_LX5AWDLMFindWordByHash(dlm.h(), TestHash(u"House"), 0, 0x109), 0xFFFF);
}

TEST(DlmWords, CompactionPacksTheTextAndMovesTheOffsets) {
  DlmEngine dlm;
  std::vector<u16> slots;
  std::vector<std::u16string> words;
  for (int i = 0; i < 200; ++i) {
    // Word lengths run from 2 to 41 units, so the holes differ in size and the surviving texts
    // move by different distances.
    words.push_back(u"w" + std::u16string(1 + i % 40, (char16_t)(u'a' + i % 26)));
    slots.push_back(dlm.Add(words.back()));
  }
  // Used units are taken before the removals, which do not change the free count. Only compaction
  // gives the units back.
  u32 used = 49000 - Get16(dlm.image, img::kFreeUnits);
  u32 removedUnits = 0;
  for (int i = 0; i < 200; i += 3) {
    _LX5AWDLMRemoveWord(dlm.h(), slots[i]);
    removedUnits += (u32)words[i].size();
  }
  _LX5AWDLMCompactPool(dlm.h());
  EXPECT_EQ(Get16(dlm.image, img::kFreeUnits), 49000 - (used - removedUnits));
  for (int i = 0; i < 200; ++i) {
    if (i % 3 != 0) {
      EXPECT_EQ(dlm.TextOf(slots[i]), words[i]) << i;
    }
  }
  // The units between the new and the old end of the text must be zeroed, so no remains of moved
  // words stay in the free part of the pool.
  for (u32 u = used - removedUnits; u < used; ++u) EXPECT_EQ(Get16(dlm.image, img::Unit(u)), 0);
  EXPECT_EQ(dlm.StoreFault(), 0u);
  EXPECT_EQ(dlm.ContentFault(), "");

  // The last word removed: the trailing holes are freed too.
  _LX5AWDLMRemoveWord(dlm.h(), slots[199]);
  _LX5AWDLMCompactPool(dlm.h());
  EXPECT_EQ(Get16(dlm.image, img::kFreeUnits), 49000 - (used - removedUnits - words[199].size()));
}

TEST(DlmWords, HashesAndComparison) {
  std::u16string text = u"Straße";
  EXPECT_EQ(_LX5AWDLMHashWord((const u16 *)text.data(), (u16)text.size()), TestHash(text));
  EXPECT_EQ(_LX5AWDLMHashText((const u16 *)text.data(), (u32)text.size()), TestHash(text));
  // Folding changes only the capital "S" here. The "ß" stays a single unit, so the length is the
  // same.
  EXPECT_EQ(_LX5AWDLMHashWordFolded((const u16 *)text.data(), (u16)text.size()),
            TestHash(u"straße"));

  // The comparison takes one length for both words, so the two texts of each case are equally
  // long. The sign follows the unit values: "A" is 0x41 and "a" is 0x61, giving -1 in the exact
  // comparison. Under 0x11F "I" folds to the dotless "ı" and the words are equal. Under 0x109 it
  // folds to "i", which sorts before "ı".
  struct Case {
    const char16_t *a;
    const char16_t *b;
    u8 exact;
    u32 language;
    i32 expected;
  } cases[] = {
      {u"abc", u"abc", 1, 0x109, 0}, {u"abc", u"abd", 1, 0x109, -1},
      {u"abd", u"abc", 1, 0x109, 1}, {u"ABC", u"abc", 1, 0x109, -1},
      {u"ABC", u"abc", 0, 0x109, 0}, {u"Ia", u"ıa", 0, 0x11F, 0},  // Turkish dotless i
      {u"Ia", u"ıa", 0, 0x109, -1},
  };
  for (const Case &c : cases) {
    std::u16string a = c.a, b = c.b;
    EXPECT_EQ(_LX5AWDLMCompareWords((const u16 *)a.data(), (const u16 *)b.data(), (u16)a.size(),
                                    c.exact, c.language),
              c.expected)
        << (int)c.exact << " " << c.language;
  }
}
