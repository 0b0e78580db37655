// The language database's auto-substitution list read in place: entries by index and by
// shortcut, the shortcut test with its case and copy rules, and damaged lists.
#include <functional>

#include "asdb_fixture.h"
#include "ldb/ldb_test_util.h"
#include "userdata/asdb_sources.h"

namespace {

class LdbAsListTest : public AsdbTest {
 protected:
  void SetUp() override {
    AsdbTest::SetUp();
    // The list keeps this order, so "brb" is entry 0, "Omw" is 1 and "ty" is 2. The mixed case of
    // "Omw" is what the case rules are tested on.
    AddLanguage(9, {{u"brb", u"be right back"}, {u"Omw", u"on my way"}, {u"ty", u"thank you"}});
    UseLanguage(9);
    ASSERT_EQ(LX5AWSetLDBAutoSubstitution(h()), LX5_OK);
    ASSERT_EQ(LX5AWEnableDBs(h(), 0x10), LX5_OK);
  }

  // The lengths start at 0, so a call that fails without setting them yields empty strings and not
  // text from an earlier read.
  LX5STATUS Get(u16 index, std::u16string *shortcut, std::u16string *expansion, u32 language = 9) {
    u16 a[64] = {};
    u16 b[64] = {};
    u16 aLength = 0;
    u16 bLength = 0;
    LX5STATUS status = _LX5AWLdbASGetEntry(h(), language, index, a, &aLength, b, &bLength);
    *shortcut = U(a, aLength);
    *expansion = U(b, bLength);
    return status;
  }
  u16 Match(std::u16string *word, u8 exact, u8 copy, u32 language = 0x109) {
    // The word is passed as writable memory because a match with copy set overwrites its units in
    // place.
    return _LX5AWLdbASMatchShortcut(h(), language, (u16 *)word->data(), (u16)word->size(), exact,
                                    copy);
  }
};

TEST_F(LdbAsListTest, EntriesAreReadByIndexAndByShortcut) {
  std::u16string shortcut;
  std::u16string expansion;
  ASSERT_EQ(Get(1, &shortcut, &expansion), LX5_OK);
  EXPECT_EQ(shortcut, u"Omw");
  EXPECT_EQ(expansion, u"on my way");
  ASSERT_EQ(Get(2, &shortcut, &expansion), LX5_OK);
  EXPECT_EQ(shortcut, u"ty");
  EXPECT_EQ(Get(0, &shortcut, &expansion, 0x100), LX5_ERR_NO_MORE_ENTRIES);
  AddLanguage(12, {});
  EXPECT_EQ(Get(0, &shortcut, &expansion, 12), LX5_ERR_NO_MORE_ENTRIES) << "no list";

  u16 index = 99;
  u16 out[64];
  u16 length = 0;
  // The search ignores case: "OMW" finds the stored "Omw". The whole shortcut must match, so the
  // prefix "om" further down finds nothing.
  EXPECT_EQ(_LX5AWLdbASFindEntry(h(), 9, (const u16 *)u"OMW", 3, out, &length, &index), LX5_OK);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(U(out, length), u"on my way");
  // The expansion and its length may both be null when only the index is wanted.
  EXPECT_EQ(_LX5AWLdbASFindEntry(h(), 9, (const u16 *)u"ty", 2, nullptr, nullptr, &index), LX5_OK);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(_LX5AWLdbASFindEntry(h(), 9, (const u16 *)u"om", 2, nullptr, nullptr, &index),
            LX5_ERR_NO_MORE_ENTRIES);

  // Making a language current that cannot be loaded passes its status on.
  ASSERT_EQ(LX5AWDisableDBs(h(), 0x01), LX5_OK);
  EXPECT_EQ(Get(0, &shortcut, &expansion, 12), LX5_ERR_NOT_INITIALISED);
}

TEST_F(LdbAsListTest, AListLongerThanTheBitmapIsTakenAsItsFirst256Entries) {
  std::vector<std::pair<std::u16string, std::u16string>> pairs;
  for (int i = 0; i < 300; ++i) {
    // The two letters come from i % 26 and i / 26, which keeps all 300 shortcuts different. Entry
    // 255 is "svj", the last one kept, and entry 256 is "swj", the first one left out.
    pairs.push_back({u"s" + std::u16string(1, (char16_t)(u'a' + i % 26)) +
                         std::u16string(1, (char16_t)(u'a' + i / 26)),
                     u"x"});
  }
  AddLanguage(9, pairs);
  // The new list replaces the three entries from SetUp, so the language is made current again
  // before attaching.
  UseLanguage(9);
  ASSERT_EQ(Attach(), LX5_OK);
  EXPECT_EQ(Count(), 256);
  EXPECT_EQ(List(true).size(), 256u);
  EXPECT_EQ(Find(pairs[255].first), LX5_OK);
  EXPECT_EQ(Find(pairs[256].first), LX5_ERR_NO_MORE_ENTRIES);
  EXPECT_EQ(Delete(pairs[255].first), LX5_OK);
  EXPECT_EQ(Count(), 255);
}

LX5STATUS Tilde(void *, u16 *unit) {
  // Only "w" is changed, so among the stored shortcuts "Omw" alone has a different converted form,
  // "Om~".
  if (*unit == u'w') *unit = u'~';
  return LX5_OK;
}

TEST_F(LdbAsListTest, ShortcutMatchFollowsTheCaseCopyAndSwitchRules) {
  struct Case {
    std::u16string word;
    u8 exact;
    // The expected value is the length of the matched shortcut, or 0 when none matches.
    u16 expected;
  } cases[] = {{u"Omw", 1, 3}, {u"omw", 1, 0}, {u"OMW", 0, 3},  {u"omw", 0, 3},
               {u"BRB", 0, 3}, {u"BRB", 1, 0}, {u"brbx", 0, 0}, {u"", 0, 0}};
  for (const Case &c : cases) {
    std::u16string word = c.word;
    EXPECT_EQ(Match(&word, c.exact, 0), c.expected) << std::string(c.word.begin(), c.word.end());
    // Without the copy flag a match must leave the word untouched, even where its case differs
    // from the stored one.
    EXPECT_EQ(word, c.word);
  }
  std::u16string word = u"OMW";
  EXPECT_EQ(Match(&word, 0, 1), 3);
  EXPECT_EQ(word, u"Omw") << "the word takes the stored form";

  ASSERT_EQ(LX5AWSetConvertSymb(h(), &Tilde, nullptr), LX5_OK);
  word = u"Om~";
  EXPECT_EQ(Match(&word, 1, 1), 3) << "stored units are converted before the comparison";
  // The copy writes the stored units before conversion, so "~" turns back into "w".
  EXPECT_EQ(word, u"Omw");
  ASSERT_EQ(LX5AWSetConvertSymb(h(), nullptr, nullptr), LX5_OK);

  word = u"brb";
  EXPECT_EQ(Match(&word, 0, 0, 0x100), 0);
  ASSERT_EQ(LX5AWDisableDBs(h(), 0x10), LX5_OK);
  EXPECT_EQ(Match(&word, 0, 0), 0) << "ASDB switched off";
  // The database is switched on again first, so the last zero comes only from clearing the
  // language database's list.
  ASSERT_EQ(LX5AWEnableDBs(h(), 0x10), LX5_OK);
  ASSERT_EQ(LX5AWClearLDBAutoSubstitution(h()), LX5_OK);
  EXPECT_EQ(Match(&word, 0, 0), 0) << "LDB auto-substitution off";
}

// Offset of the AS module in an image the writer made (the last module).
u32 ModuleAt(const std::vector<u8> &image) {
  // The header takes 14 bytes, ending with the entry count at 12, so the scan starts that far from
  // the end and goes backwards. A position is accepted when its first byte is 2 and its 24-bit
  // length reaches exactly to the end of the image.
  for (u32 m = (u32)image.size() - 14; m > 65; --m) {
    if (image[m] == 2 && GetU24(image, m + 1) == image.size() - m) return m;
  }
  return 0;
}

TEST_F(LdbAsListTest, DamagedListsAreReadOnlyInsideTheImage) {
  std::vector<u8> sound = engine_.images[0x109];
  u32 m = ModuleAt(sound);
  ASSERT_NE(m, 0u);
  u32 first = GetU24(sound, m + 6);
  struct Case {
    const char *what;
    std::function<void(std::vector<u8> &)> damage;
    // Reading stops at the first entry that does not fit, and the entries before it stay usable.
    u16 readable;  // entries listed
  } cases[] = {
      {"a count past the entries", [&](std::vector<u8> &b) { PutU16(b, m + 12, 60000); }, 3},
      {"an end offset past the image",
       [&](std::vector<u8> &b) {
         // The end offset and the count are both made too large, so only the size of the image is
         // left to stop the reading after the third entry.
         PutU24(b, m + 9, 0xFFFFFF);
         PutU16(b, m + 12, 300);
       },
       3},
      {"a first entry past the image", [&](std::vector<u8> &b) { PutU24(b, m + 6, 0xFFFFF0); }, 0},
      {"a shortcut longer than 64 units", [&](std::vector<u8> &b) { b[first] = 200; }, 0},
      {"an expansion running past the image",
       [&](std::vector<u8> &b) {
         // Each text is a length byte followed by two bytes per unit. "brb" with its expansion
         // takes 34 bytes and "Omw" with its own takes 26, so the third entry starts 60 bytes
         // after the first.
         u32 last = first + 2 + 2 * 3 + 2 * 13 + 2 + 2 * 3 + 2 * 9;  // the third entry
         // This is the length byte of the expansion of "ty", after 1 + 4 bytes of shortcut. A
         // length of 64 asks for 128 bytes, more than the image has left, so two entries remain.
         b[last + 1 + 2 * 2] = 64;
         PutU16(b, m + 12, 3);
       },
       2},
      {"a module too short for its header",
       [&](std::vector<u8> &b) {
         b.resize(m + 10);
         // The stored length is made to agree with the shortened image, so the module is still
         // consistent in size and fails only because 10 bytes cannot hold the 14-byte header.
         PutU24(b, m + 1, 10);
       },
       0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case damages a new copy of the sound image, so faults do not add up from case to case.
    std::vector<u8> image = sound;
    c.damage(image);
    engine_.images[0x109] = image;
    // The language is set again after the image is swapped, and the list is attached anew, so the
    // checks below work on the damaged bytes.
    ASSERT_EQ(LX5AWLdbSetLanguage(h(), 9, 0), LX5_OK);
    ASSERT_EQ(Attach(), LX5_OK);
    std::u16string shortcut;
    std::u16string expansion;
    // The indexes lie on both sides of the real three entries and of the 256 limit, and just below
    // the false counts of 300 and 60000. Their results are ignored, since the point is that no
    // read leaves the image.
    for (u16 index : {0, 1, 2, 3, 255, 256, 299, 59999}) (void)Get(index, &shortcut, &expansion);
    std::u16string word = u"ty";
    (void)Match(&word, 0, 1);
    (void)Find(u"zz");
    EXPECT_EQ(Count(), c.readable);
    EXPECT_EQ(List(true).size(), c.readable);
    EXPECT_EQ(List(false).size(), c.readable);
    (void)Add(u"brb", u"mine");
    // Adding an entry of the user's own over a damaged list must still leave the user buffer
    // consistent.
    asdb::ExpectConsistent(buffer_);
  }
}

}  // namespace
