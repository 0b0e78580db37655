// The integrator's category calls: counting and reading categories, their state, creating and
// updating them within the table's 32 records, and adding their words and predictions.
#include <cstring>

#include "dlm_fixture.h"

namespace {

// The tests use the integrator's category calls on a fresh engine and check the results both
// through the reading calls and in the raw image. A category has to be added before words or
// predictions can be attached to it, as an unknown id is refused. The reading call counts from the
// first integrator category, so its index 0 is record 1 of the table, while the state calls take
// an id. The fixture's helpers fill in the arguments that a test does not vary.
constexpr u16 kEnglish = 0x109;

// The test framework builds a new fixture object for each test, so no category or word carries
// over from one to the next.
struct CategoryApiTest : ::testing::Test {
  DlmEngine dlm;

  void SetUp() override { dlm.SetLanguages(kEnglish); }

  LX5STATUS Add(u16 id, const std::u16string &name = u"Name", f32 weight = 1.0f, u32 flags = 0,
                const std::u16string &description = u"Text") {
    return LX5AWDLMAddCategoryInfo(dlm.h(), id, weight, flags, 1, (const u16 *)name.data(),
                                   (u16)name.size(), (const u16 *)description.data(),
                                   (u16)description.size());
  }
  // The default language is the bare id 9, while the lookups below use 265, which is 0x109, the
  // number the word is stored under.
  LX5STATUS AddWord(u16 id, const std::u16string &word, u32 mode = 100, u16 count = 5,
                    u16 language = 9) {
    return LX5AWDLMAddCategoryWord(dlm.h(), id, language, (const u16 *)word.data(),
                                   (u16)word.size(), count, mode);
  }
  u16 Count() {
    // Starting from 0xFFFF keeps an output that was never written from passing as a count of 0.
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    u16 count = 0xFFFF;
    EXPECT_EQ(LX5AWDLMGetCategoryCount(dlm.h(), &count), LX5_OK);
    return count;
  }
};

}  // namespace

TEST_F(CategoryApiTest, TheTableHoldsThirtyOneIntegratorCategories) {
  // The User record is left out of this count, so a new engine answers 0 although its table
  // already holds one record.
  EXPECT_EQ(Count(), 0);
  u16 id, name[32], nameLength, description[64], descriptionLength;
  // An index equal to the count is refused, here 0 of 0 and at the end of the test 31 of 31.
  EXPECT_EQ(LX5AWDLMGetCategory(dlm.h(), 0, &id, name, 32, &nameLength, description, 64,
                                &descriptionLength),
            LX5_ERR_PARAM);
  EXPECT_EQ(Add(255), LX5_ERR_NO_CATEGORY);
  EXPECT_EQ(Add(0), LX5_ERR_NO_CATEGORY);
  // Ids 256 to 286 land at indices 0 to 30, so id 260 is at index 4. With the User record they
  // fill all 32 records.
  for (u16 k = 0; k < 31; ++k) ASSERT_EQ(Add((u16)(256 + k)), LX5_OK) << k;
  EXPECT_EQ(Count(), 31);
  EXPECT_EQ(Add(999), LX5_ERR_DLM_CATEGORIES_FULL);
  EXPECT_EQ(Add(260, u"Renamed"), LX5_OK);  // an existing id is updated in place
  EXPECT_EQ(Count(), 31);
  // Index 4 still gives id 260, so the update changed the texts without moving the category.
  ASSERT_EQ(LX5AWDLMGetCategory(dlm.h(), 4, &id, name, 32, &nameLength, description, 64,
                                &descriptionLength),
            LX5_OK);
  EXPECT_EQ(id, 260);
  EXPECT_EQ(std::u16string((const char16_t *)name, nameLength), u"Renamed");
  EXPECT_EQ(std::u16string((const char16_t *)description, descriptionLength), u"Text");
  EXPECT_EQ(LX5AWDLMGetCategory(dlm.h(), 31, &id, name, 32, &nameLength, description, 64,
                                &descriptionLength),
            LX5_ERR_PARAM);
}

TEST_F(CategoryApiTest, NamesWeightsAndFlags) {
  EXPECT_EQ(Add(300, std::u16string(40, u'n')), LX5_OK);
  u16 id, name[40], nameLength, description[2], descriptionLength;
  // The name keeps 32 units; a short output takes what fits.
  ASSERT_EQ(LX5AWDLMGetCategory(dlm.h(), 0, &id, name, 40, &nameLength, description, 2,
                                &descriptionLength),
            LX5_OK);
  EXPECT_EQ(nameLength, 32);
  // The returned length is the number of units copied, 2 of the 4 in "Text", and the call still
  // answers OK.
  EXPECT_EQ(descriptionLength, 2);
  // A capacity of 0 is refused, unlike one that is merely too small.
  EXPECT_EQ(LX5AWDLMGetCategory(dlm.h(), 0, &id, name, 0, &nameLength, description, 2,
                                &descriptionLength),
            LX5_ERR_PARAM);
  EXPECT_EQ(LX5AWDLMGetCategory(dlm.h(), 0, nullptr, name, 40, &nameLength, description, 2,
                                &descriptionLength),
            LX5_ERR_NULL);
  // A name of 256 units is refused outright, where the 40 units above were accepted and cut.
  EXPECT_EQ(Add(301, std::u16string(256, u'n')), LX5_ERR_PARAM);
  EXPECT_EQ(Add(301, u"n", 0.0f), LX5_ERR_PARAM);
  EXPECT_EQ(Add(301, u"n", 1.0f, 2), LX5_ERR_PARAM);
  EXPECT_EQ(LX5AWDLMAddCategoryInfo(dlm.h(), 301, 1, 0, 1, nullptr, 3, nullptr, 0), LX5_ERR_NULL);

  // The full form keeps its smoothing and back-off values; the short one uses 0 and 1.0.
  ASSERT_EQ(LX5AWDLMAddCategoryInfoFull(dlm.h(), 302, 0.5f, 7, 0.25f, 1, 0, nullptr, 0, nullptr,
                                        0),
            LX5_OK);
  // Category 300 is record 1, and the refused calls for 301 added nothing, so 302 must be record
  // 2.
  u32 at = img::Category(2);
  EXPECT_EQ(Get32(dlm.image, at + img::kCatWeight), 0x3F000000u);
  EXPECT_EQ(Get32(dlm.image, at + img::kCatValue), 7u);
  // The weights are compared as the bits of a 32-bit float: 0x3E800000 is 0.25 and 0x3F800000 is
  // 1.0.
  EXPECT_EQ(Get32(dlm.image, at + img::kCatWeight2), 0x3E800000u);
  EXPECT_EQ(Get32(dlm.image, at + img::kCatValue2), 1u);
  EXPECT_EQ(dlm.image[at + img::kCatState], 0);
  EXPECT_EQ(Get32(dlm.image, img::Category(1) + img::kCatWeight2), 0x3F800000u);

  // Flags 1 takes ordinary words only.
  EXPECT_EQ(AddWord(302, u"other", 101), LX5_ERR_PARAM);
  EXPECT_EQ(AddWord(302, u"plain", 100), LX5_OK);
  EXPECT_EQ(dlm.ClassOf(u"plain", kEnglish, 302), 3);
}

TEST_F(CategoryApiTest, StatesSwitchCategoriesOnAndOff) {
  // The value 9 is no state the test expects, so reading 1 afterwards shows that the call wrote
  // its output.
  u8 state = 9;
  // Id 0 names the User category here, which can be read and switched although it cannot be added
  // through the API.
  EXPECT_EQ(LX5AWDLMGetCategoryState(dlm.h(), 0, &state), LX5_OK);
  EXPECT_EQ(state, 1);
  u32 counter = Get32(dlm.image, img::kCounter);
  EXPECT_EQ(LX5AWDLMSetCategoryState(dlm.h(), 0, 0), LX5_OK);
  EXPECT_EQ(LX5AWDLMGetCategoryState(dlm.h(), 0, &state), LX5_OK);
  EXPECT_EQ(state, 0);
  // Switching a state leaves the change counter alone, unlike writing a category record, so the
  // counter does not reveal such a change.
  EXPECT_EQ(Get32(dlm.image, img::kCounter), counter);
  EXPECT_EQ(LX5AWDLMGetCategoryState(dlm.h(), 300, &state), LX5_ERR_NO_CATEGORY);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(LX5AWDLMSetCategoryState(dlm.h(), 300, 1), LX5_ERR_NO_CATEGORY);
  EXPECT_EQ(LX5AWDLMGetCategoryState(dlm.h(), 0, nullptr), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWDLMGetCategoryCount(dlm.h(), nullptr), LX5_ERR_NULL);
  // This comes last because the calls refuse the image once its marker byte is damaged.
  dlm.image[img::kMarker] = 0;
  EXPECT_EQ(LX5AWDLMGetCategoryState(dlm.h(), 0, &state), LX5_ERR_CORRUPT);
}

TEST_F(CategoryApiTest, WordsAndPredictions) {
  ASSERT_EQ(Add(300), LX5_OK);
  // Modes give their classes; a bare language id becomes its LDB number.
  EXPECT_EQ(AddWord(300, u"ordinary", 100, 5), LX5_OK);
  EXPECT_EQ(AddWord(300, u"tentative", 101), LX5_OK);
  EXPECT_EQ(AddWord(300, u"pending", 102), LX5_OK);
  EXPECT_EQ(dlm.ClassOf(u"ordinary", 265, 300), 3);
  EXPECT_EQ(dlm.FrequencyOf(u"ordinary", 265, 300), 5);
  EXPECT_EQ(dlm.ClassOf(u"tentative", 265, 300), -1);
  EXPECT_EQ(dlm.ClassOf(u"pending", 265, 300), -14);
  // Again: the larger class and frequency stay.
  EXPECT_EQ(AddWord(300, u"ordinary", 101, 2), LX5_OK);
  EXPECT_EQ(dlm.ClassOf(u"ordinary", 265, 300), 3);
  EXPECT_EQ(dlm.FrequencyOf(u"ordinary", 265, 300), 5);

  EXPECT_EQ(AddWord(301, u"nowhere"), LX5_ERR_NO_CATEGORY);
  EXPECT_EQ(AddWord(255, u"nowhere"), LX5_ERR_NO_CATEGORY);
  // Languages 0 and 0xFFFF are both refused for a category word.
  EXPECT_EQ(AddWord(300, u"x", 100, 1, 0), LX5_ERR_PARAM);
  EXPECT_EQ(AddWord(300, u"x", 100, 1, 0xFFFF), LX5_ERR_PARAM);
  EXPECT_EQ(AddWord(300, u"", 100), LX5_ERR_PARAM);
  // Modes 99 and 103 lie just outside the accepted range of 100 to 102.
  EXPECT_EQ(AddWord(300, u"x", 99), LX5_ERR_PARAM);
  EXPECT_EQ(AddWord(300, u"x", 103), LX5_ERR_PARAM);
  EXPECT_EQ(LX5AWDLMAddCategoryWord(dlm.h(), 300, 9, nullptr, 2, 1, 100), LX5_ERR_NULL);

  // A prediction after a context: the word as successor of the context word, with the count;
  // the word itself with frequency 1.
  const std::u16string context = u"dear";
  const std::u16string word = u"friend";
  auto predict = [&](u8 order, const u16 *text, u16 length) {
    return LX5AWDLMAddCategoryPrediction(dlm.h(), 300, 9, order, text, length,
                                         (const u16 *)word.data(), (u16)word.size(), 6, 100);
  };
  // Order 2 needs a context, so an empty one is refused as a bad parameter, while a null pointer
  // with a length is refused as null.
  EXPECT_EQ(predict(2, nullptr, 0), LX5_ERR_PARAM);
  EXPECT_EQ(predict(0, nullptr, 3), LX5_ERR_NULL);
  dlm.SetContext({u"dear"});  // the context words the text gives
  ASSERT_EQ(predict(2, (const u16 *)context.data(), (u16)context.size()), LX5_OK);
  // The count of 6 goes to the link from "dear" to "friend", not to the word, whose own frequency
  // is 1.
  EXPECT_EQ(dlm.FrequencyOf(word, 265, 300), 1);
  ASSERT_EQ(Get16(dlm.image, img::ContextCount(0)), 1);
  // Successor lists hold slot numbers and not texts, so the word's position is found first and
  // then turned into its slot.
  u16 slot = dlm.SlotAt((u32)dlm.Find(word, 265, 300));
  EXPECT_EQ(dlm.Successors(0, 0), (std::vector<std::pair<u16, u16>>{{slot, 6}}));
  // One context word creates an entry at the first context level only.
  EXPECT_EQ(Get16(dlm.image, img::ContextCount(1)), 0);
  EXPECT_EQ(dlm.StoreFault(), 0u);
}

// A prediction with a context of its own leaves the caller's context words and text as they
// were, and its change shows in the change counter.
TEST_F(CategoryApiTest, APredictionKeepsTheCallersContext) {
  ASSERT_EQ(Add(300), LX5_OK);
  const std::u16string before = u"see you ";
  ASSERT_EQ(LX5AWFillContextBuffer(dlm.h(), (const u16 *)before.data(), (u32)before.size()),
            LX5_OK);
  // dlm.st() points at live engine state, so the fields are copied before the calls to have
  // something to compare with.
  struct {
    LX5AWContextWord contextWords[LX5AWContextWordCount];
    u16 wRawContextLen;
    u16 wRawContext[LX5AWRawContextCapacity];
  } saved;
  memcpy(saved.contextWords, dlm.st()->contextWords, sizeof(saved.contextWords));
  saved.wRawContextLen = dlm.st()->wRawContextLen;
  memcpy(saved.wRawContext, dlm.st()->wRawContext, sizeof(saved.wRawContext));
  const std::u16string context = u"dear";
  const std::u16string word = u"friend";
  // The second round repeats a word and link that already exist, which must still raise the
  // counter and leave the context alone.
  for (int round = 0; round < 2; ++round) {
    u32 counter = Get32(dlm.image, img::kCounter);
    ASSERT_EQ(LX5AWDLMAddCategoryPrediction(dlm.h(), 300, 9, 2, (const u16 *)context.data(),
                                            (u16)context.size(), (const u16 *)word.data(),
                                            (u16)word.size(), 2, 100),
              LX5_OK);
    EXPECT_GT(Get32(dlm.image, img::kCounter), counter) << "round " << round;
    EXPECT_EQ(memcmp(dlm.st()->contextWords, saved.contextWords, sizeof(saved.contextWords)), 0);
    EXPECT_EQ(dlm.st()->wRawContextLen, saved.wRawContextLen);
    EXPECT_EQ(memcmp(dlm.st()->wRawContext, saved.wRawContext, sizeof(saved.wRawContext)), 0);
  }
  u16 slot = dlm.SlotAt((u32)dlm.Find(word, 265, 300));
  // Two calls with a count of 2 leave 2 and not 4, so repeating a prediction does not add to its
  // count.
  EXPECT_EQ(dlm.Successors(0, 0), (std::vector<std::pair<u16, u16>>{{slot, 2}}));
}
