// The host's word functions of the learned model: their statuses, user words added, deleted,
// counted, walked and found, the text scan with its skip of scanned texts, and the removal
// of category words.
#include "dlm_fixture.h"

namespace {

constexpr u32 kEnglish = 0x109;
constexpr u32 kGerman = 0x107;

const u16 *U(const char16_t *text) { return (const u16 *)text; }

struct WordApiTest : ::testing::Test {
  DlmEngine dlm;

  void SetUp() override { dlm.SetLanguages(kEnglish); }

  u16 Count() {
    u16 count = 0xAAAA;
    EXPECT_EQ(LX5AWDLMGetWordCount(dlm.h(), &count), LX5_OK);
    return count;
  }

  // One step of a walk: the status and the word.
  std::pair<LX5STATUS, std::u16string> Next(u16 *length, u8 forward = 1) {
    u16 units[64];
    LX5STATUS status = LX5AWDLMGetWord(dlm.h(), units, 64, length, forward);
    return {status, status == LX5_OK || status == LX5_ERR_CHANGED
                        ? std::u16string((const char16_t *)units, *length)
                        : u""};
  }

  LX5STATUS Scan(const std::u16string &text, u8 skip, u32 language = 0, u8 relaxed = 0) {
    return LX5AWDLMScanBuf(dlm.h(), U(text.c_str()), (u32)text.size(), 0, (u32)text.size(),
                           language, relaxed, 0, skip);
  }
};

}  // namespace

TEST_F(WordApiTest, StatusesOfTheWordFunctions) {
  u16 count = 0, length = 0, units[64];
  const u16 *word = U(u"word");
  LX5AWHandle *h = dlm.h();
  // Argument checks.
  EXPECT_EQ(LX5AWDLMAddWord(h, nullptr, 4), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWDLMAddWord(h, word, 1), LX5_ERR_PARAM);
  EXPECT_EQ(LX5AWDLMAddWord(h, U(std::u16string(65, u'a').c_str()), 65), LX5_ERR_PARAM);
  EXPECT_EQ(LX5AWDLMAddWord(h, U(u"a b"), 3), LX5_ERR_INVALID_CHAR);
  EXPECT_EQ(LX5AWDLMDeleteWord(h, word, 1), LX5_OK);
  EXPECT_EQ(LX5AWDLMDeleteWord(h, word, 0), LX5_ERR_PARAM);
  EXPECT_EQ(LX5AWDLMDeleteWord(h, nullptr, 2), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWDLMDeleteWord(h, U(u"a\tb"), 3), LX5_ERR_INVALID_CHAR);
  EXPECT_EQ(LX5AWDLMGetWordCount(h, nullptr), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWDLMGetWord(h, nullptr, 64, &length, 1), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWDLMGetWord(h, units, 63, &length, 1), LX5_ERR_OUTPUT_SMALL);
  length = 65;
  EXPECT_EQ(LX5AWDLMGetWord(h, units, 64, &length, 1), LX5_ERR_PARAM);
  EXPECT_EQ(LX5AWDLMFindWord(h, word, 1), LX5_ERR_PARAM);
  EXPECT_EQ(LX5AWDLMFindWord(h, nullptr, 2), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWDLMScanBuf(h, nullptr, 4, 0, 4, 0, 0, 0, 0), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWDLMScanBuf(h, word, 0, 0, 0, 0, 0, 0, 0), LX5_ERR_PARAM);
  EXPECT_EQ(LX5AWDLMScanBuf(h, word, 4, 4, 4, 0, 0, 0, 0), LX5_ERR_PARAM);
  EXPECT_EQ(LX5AWDLMScanBuf(h, word, 4, 2, 1, 0, 0, 0, 0), LX5_ERR_PARAM);
  EXPECT_EQ(LX5AWDLMDeleteCategory(h, 255), LX5_ERR_NO_CATEGORY);
  EXPECT_EQ(LX5AWDLMDeleteCategoryLanguage(h, 0, 9), LX5_ERR_NO_CATEGORY);

  // A damaged marker, then no image, then no engine.
  dlm.image[img::kMarker] = 0;
  EXPECT_EQ(LX5AWDLMAddWord(h, word, 4), LX5_ERR_CORRUPT);
  EXPECT_EQ(LX5AWDLMGetWordCount(h, &count), LX5_ERR_CORRUPT);
  EXPECT_EQ(LX5AWDLMExplicitLearningAddLastWord(h), LX5_ERR_CORRUPT);
  ASSERT_EQ(LX5AWDLMInit(h, nullptr, 0), LX5_OK);
  EXPECT_EQ(LX5AWDLMAddWord(h, word, 4), LX5_ERR_NO_DLM);
  EXPECT_EQ(LX5AWDLMDeleteWord(h, word, 4), LX5_ERR_NO_DLM);
  EXPECT_EQ(LX5AWDLMGetWordCount(h, &count), LX5_ERR_NO_DLM);
  EXPECT_EQ(LX5AWDLMGetWord(h, units, 64, &length, 1), LX5_ERR_NO_DLM);
  EXPECT_EQ(LX5AWDLMFindWord(h, word, 4), LX5_ERR_NO_DLM);
  EXPECT_EQ(LX5AWDLMScanBuf(h, word, 4, 0, 4, 0, 0, 0, 0), LX5_ERR_NO_DLM);
  EXPECT_EQ(LX5AWDLMDeleteCategory(h, 300), LX5_ERR_NO_DLM);
  EXPECT_EQ(LX5AWDLMExplicitLearningAddRecentWord(h, 1), LX5_ERR_NO_DLM);
  EXPECT_EQ(LX5AWDLMAddWord(nullptr, word, 4), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWDLMGetWordCount(nullptr, &count), LX5_ERR_NULL);
}

TEST_F(WordApiTest, AddedWordsCountForEveryLanguageAndDeletedOnesStayOut) {
  ASSERT_EQ(LX5AWDLMAddWord(dlm.h(), U(u"kvfour"), 6), LX5_OK);
  EXPECT_EQ(dlm.ClassOf(u"kvfour", 0xFFFF), 15);
  EXPECT_EQ(dlm.FrequencyOf(u"kvfour", 0xFFFF), 1);
  EXPECT_EQ(Count(), 1);
  dlm.SetLanguages(kGerman);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(LX5AWDLMFindWord(dlm.h(), U(u"kvfour"), 6), LX5_OK);
  EXPECT_EQ(LX5AWDLMFindWord(dlm.h(), U(u"KVfour"), 6), LX5_ERR_NO_MORE_ENTRIES);
  // Added twice, it stays one word.
  ASSERT_EQ(LX5AWDLMAddWord(dlm.h(), U(u"kvfour"), 6), LX5_OK);
  EXPECT_EQ(dlm.WordCount(), 1);

  ASSERT_EQ(LX5AWDLMDeleteWord(dlm.h(), U(u"kvfour"), 6), LX5_OK);
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(LX5AWDLMFindWord(dlm.h(), U(u"kvfour"), 6), LX5_ERR_NO_MORE_ENTRIES);
  EXPECT_EQ(dlm.ClassOf(u"kvfour", 0xFFFF), -15);
  EXPECT_EQ(dlm.FrequencyOf(u"kvfour", 0xFFFF), 1);  // it had been a user word
  // A later scan does not bring it back.
  dlm.SetLanguages(kEnglish);
  EXPECT_EQ(Scan(u"kvfour again", 0), LX5_OK);
  EXPECT_EQ(dlm.Find(u"kvfour"), -1);
  EXPECT_GE(dlm.Find(u"again"), 0);
  // Adding it again replaces the negative entry.
  ASSERT_EQ(LX5AWDLMAddWord(dlm.h(), U(u"kvfour"), 6), LX5_OK);
  EXPECT_EQ(dlm.ClassOf(u"kvfour", 0xFFFF), 15);
  EXPECT_EQ(dlm.WordCount(), 2);
  EXPECT_EQ(dlm.StoreFault(), 0u);
}

// The longest word the model holds (64 units) is added as a user word and found.
TEST_F(WordApiTest, AWordOfSixtyFourUnitsIsAUserWord) {
  const std::u16string longest(64, u'q');
  ASSERT_EQ(LX5AWDLMAddWord(dlm.h(), U(longest.c_str()), 64), LX5_OK);
  EXPECT_EQ(LX5AWDLMFindWord(dlm.h(), U(longest.c_str()), 64), LX5_OK);
  EXPECT_EQ(Count(), 1);
}

TEST_F(WordApiTest, DeletingWhatWasNeverLearnedLeavesAFirmerEntry) {
  ASSERT_EQ(LX5AWDLMDeleteWord(dlm.h(), U(u"never"), 5), LX5_OK);
  EXPECT_EQ(dlm.FrequencyOf(u"never", 0xFFFF), 5);
  // Deleting again: the old entry was negative, so the new one is firm too.
  ASSERT_EQ(LX5AWDLMDeleteWord(dlm.h(), U(u"NEVER"), 5), LX5_OK);
  EXPECT_EQ(dlm.WordCount(), 1);
  EXPECT_EQ(dlm.FrequencyOf(u"NEVER", 0xFFFF), 5);
  // Category words are not the user's to delete.
  dlm.Add(u"brand", 3, 1, 300, kEnglish);
  ASSERT_EQ(LX5AWDLMDeleteWord(dlm.h(), U(u"brand"), 5), LX5_OK);
  EXPECT_GE(dlm.Find(u"brand", kEnglish, 300), 0);
  // Deleting a word removes its n-grams.
  ASSERT_EQ(dlm.LearnText(u"some words", 6), LX5_OK);
  ASSERT_EQ(Get16(dlm.image, img::ContextCount(0)), 1);
  ASSERT_EQ(LX5AWDLMDeleteWord(dlm.h(), U(u"Words"), 5), LX5_OK);
  EXPECT_EQ(Get16(dlm.image, img::ContextCount(0)), 0);
  EXPECT_EQ(dlm.StoreFault(), 0u);
}

TEST_F(WordApiTest, UserWordsAreConfirmedWordsOfCategoryZeroInTheCurrentLanguages) {
  dlm.Add(u"confirmed", 0, 1, 0, kEnglish);
  dlm.Add(u"tentative", -1, 1, 0, kEnglish);
  dlm.Add(u"known", 3, 1, 0, kEnglish);
  dlm.Add(u"othercase", 2, 1, 0, kEnglish);
  dlm.Add(u"deleted", -15, 1, 0, 0xFFFF);
  dlm.Add(u"category", 0, 1, 300, kEnglish);
  dlm.Add(u"german", 0, 1, 0, kGerman);
  dlm.Add(u"everyone", 15, 1, 0, 0xFFFF);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(LX5AWDLMFindWord(dlm.h(), U(u"tentative"), 9), LX5_ERR_NO_MORE_ENTRIES);
  EXPECT_EQ(LX5AWDLMFindWord(dlm.h(), U(u"category"), 8), LX5_OK);  // any category
  EXPECT_EQ(LX5AWDLMFindWord(dlm.h(), U(u"german"), 6), LX5_ERR_NO_MORE_ENTRIES);
  dlm.SetLanguages(kEnglish, kGerman);
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(LX5AWDLMFindWord(dlm.h(), U(u"german"), 6), LX5_OK);
  // A switched-off learned model finds nothing.
  dlm.st()->bDLMEnabled = 0;
  EXPECT_EQ(LX5AWDLMFindWord(dlm.h(), U(u"german"), 6), LX5_ERR_NO_MORE_ENTRIES);
}

TEST_F(WordApiTest, TheWalkGoesThroughTheUserWordsAndRestartsAfterAChange) {
  u16 length = 0;
  EXPECT_EQ(Next(&length).first, LX5_ERR_NO_MORE_ENTRIES);  // nothing stored
  dlm.Add(u"one", 0, 1, 0, kEnglish);
  dlm.Add(u"skipped", -3, 1, 0, kEnglish);
  dlm.Add(u"two", 0, 1, 0, kEnglish);
  ASSERT_EQ(LX5AWDLMAddWord(dlm.h(), U(u"mine"), 4), LX5_OK);
  using Step = std::pair<LX5STATUS, std::u16string>;
  // User-added words first, then the most recently learned.
  length = 0;
  EXPECT_EQ(Next(&length), (Step{LX5_OK, u"mine"}));
  EXPECT_EQ(Next(&length), (Step{LX5_OK, u"two"}));
  EXPECT_EQ(Next(&length), (Step{LX5_OK, u"one"}));
  EXPECT_EQ(Next(&length).first, LX5_ERR_NO_MORE_ENTRIES);
  // Backwards from the end.
  length = 0;
  EXPECT_EQ(Next(&length, 0), (Step{LX5_OK, u"one"}));
  EXPECT_EQ(Next(&length, 0), (Step{LX5_OK, u"two"}));

  // A change between two calls: the walk starts again and says so.
  length = 0;
  EXPECT_EQ(Next(&length), (Step{LX5_OK, u"mine"}));
  ASSERT_EQ(LX5AWDLMAddWord(dlm.h(), U(u"new"), 3), LX5_OK);
  EXPECT_EQ(Next(&length), (Step{LX5_ERR_CHANGED, u"new"}));
  EXPECT_EQ(Next(&length), (Step{LX5_OK, u"mine"}));
}

TEST_F(WordApiTest, AScannedTextIsLearnedOnceWithTheSkipFlag) {
  u32 ringBefore = Get16(dlm.image, img::kRingCount);
  EXPECT_EQ(Scan(u"  scanned words here ", 1), LX5_OK);
  EXPECT_EQ(Get16(dlm.image, img::kRingCount), ringBefore + 1);
  EXPECT_EQ(dlm.ClassOf(u"scanned"), -14);
  EXPECT_EQ(dlm.FrequencyOf(u"scanned"), 1);
  EXPECT_EQ(Scan(u"  scanned words here ", 1), LX5_OK);
  EXPECT_EQ(dlm.FrequencyOf(u"scanned"), 1);
  EXPECT_EQ(Get16(dlm.image, img::kRingCount), ringBefore + 1);
  // Without the flag the same text is learned again.
  EXPECT_EQ(Scan(u"  scanned words here ", 0), LX5_OK);
  EXPECT_EQ(dlm.FrequencyOf(u"scanned"), 2);
  EXPECT_EQ(Get16(dlm.image, img::kRingCount), ringBefore + 1);

  // Only the range is scanned, and its hash is the range's.
  std::u16string text = u"skip inside skip";
  EXPECT_EQ(LX5AWDLMScanBuf(dlm.h(), U(text.c_str()), (u32)text.size(), 5, 11, 0, 0, 0, 1),
            LX5_OK);
  EXPECT_GE(dlm.Find(u"inside"), 0);
  EXPECT_EQ(dlm.Find(u"skip"), -1);
  EXPECT_EQ(Get32(dlm.image, img::RingHash(1)), TestHash(u"inside"));
  // An end beyond the text stops at its end.
  EXPECT_EQ(LX5AWDLMScanBuf(dlm.h(), U(text.c_str()), (u32)text.size(), 12, 99, 0, 0, 0, 1),
            LX5_OK);
  EXPECT_GE(dlm.Find(u"skip"), 0);
}

TEST_F(WordApiTest, TheScanLearnsInItsLanguageAndGivesTheLanguagesBack) {
  dlm.SetLanguages(kEnglish, 0x10C);
  dlm.symb->secondaryLangCurrent = 1;
  dlm.st()->bCDBEnabled = 1;
  EXPECT_EQ(Scan(u"hallo", 0, 7), LX5_OK);  // a bare language id
  EXPECT_GE(dlm.Find(u"hallo", kGerman), 0);
  EXPECT_EQ(dlm.st()->dwPrimaryLdb, kEnglish);
  EXPECT_EQ(dlm.st()->dwSecondaryLdb, 0x10Cu);
  EXPECT_EQ(dlm.symb->secondaryLangCurrent, 1);
  EXPECT_EQ(dlm.st()->bCDBEnabled, 1);
  // Relaxed filters learn what scans otherwise refuse, at the relaxed class.
  dlm.symb->secondaryLangCurrent = 0;
  EXPECT_EQ(Scan(u"aaaargh", 0, 0x109), LX5_OK);
  EXPECT_EQ(dlm.Find(u"aaaargh"), -1);
  EXPECT_EQ(Scan(u"aaaargh", 0, 0x109, 1), LX5_OK);
  EXPECT_EQ(dlm.ClassOf(u"aaaargh"), -1);
  // A language the learned model does not learn: nothing, not even the hash.
  u16 ring = Get16(dlm.image, img::kRingCount);
  EXPECT_EQ(Scan(u"nihao", 0, 17), LX5_OK);
  EXPECT_EQ(Get16(dlm.image, img::kRingCount), ring);
  EXPECT_EQ(dlm.Find(u"nihao", 0x111), -1);
}

TEST_F(WordApiTest, CategoryWordsAreRemovedByCategoryAndLanguage) {
  u16 a = dlm.Add(u"a", 3, 1, 300, kEnglish);
  dlm.Add(u"b", 3, 1, 300, kGerman);
  dlm.Add(u"c", 3, 1, 301, kEnglish);
  u16 d = dlm.Add(u"d", 0, 1, 0, kEnglish);
  dlm.AddContext(0, 5, {{a, 0}});
  dlm.AddContext(0, 6, {{d, 0}});
  ASSERT_EQ(_LX5AWDLMSetCategoryRecord(dlm.h(), 300, 0, 0, 1.0f, 1.0f, 1, nullptr, 0, nullptr, 0),
            LX5_OK);

  EXPECT_EQ(LX5AWDLMDeleteCategoryLanguage(dlm.h(), 300, 9), LX5_OK);  // a bare language id
  EXPECT_EQ(dlm.Texts(), (std::vector<std::u16string>{u"d", u"c", u"b"}));
  EXPECT_EQ(Get16(dlm.image, img::ContextCount(0)), 1);  // the context of "a" went with it
  EXPECT_TRUE(_LX5AWDLMHasCategory(dlm.h(), 300));

  EXPECT_EQ(LX5AWDLMDeleteCategory(dlm.h(), 300), LX5_OK);
  EXPECT_EQ(dlm.Texts(), (std::vector<std::u16string>{u"d", u"c"}));
  EXPECT_FALSE(_LX5AWDLMHasCategory(dlm.h(), 300));
  // A category without a record still loses its words.
  EXPECT_EQ(LX5AWDLMDeleteCategory(dlm.h(), 301), LX5_OK);
  EXPECT_EQ(dlm.Texts(), (std::vector<std::u16string>{u"d"}));
  EXPECT_EQ(dlm.StoreFault(), 0u);
}
