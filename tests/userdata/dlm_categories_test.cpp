// The learned model's category table ("User" in record 0, the integrator's categories) and
// its ring of scanned-text hashes.
#include <cstring>

#include "dlm_fixture.h"

namespace {

// These tests call the category table and text ring functions on a DlmEngine, then read the raw
// image back through Get16 and Get32, so both the returned status and the stored bytes are
// checked. A new engine already holds one record, the one with id 0, so the counts and record
// indices below start from that. Several tests write straight into the image to set up a table or
// ring state, then let a call work on it.
u16 IdAt(const DlmEngine &dlm, u32 index) { return Get16(dlm.image, img::Category(index)); }
u16 CategoryCount(const DlmEngine &dlm) { return Get16(dlm.image, img::kCategoryCount); }

// The fixed arguments 7, 8, 2.5 and 1 end up in kCatValue, kCatValue2, kCatWeight2 and kCatState,
// where the layout test looks for them.
LX5STATUS SetCategory(DlmEngine &dlm, u16 id, const std::u16string &name = u"Name",
                      const std::u16string &description = u"Text", f32 weight = 0.5f) {
  return _LX5AWDLMSetCategoryRecord(dlm.h(), id, 7, 8, weight, 2.5f, 1, (const u16 *)name.data(),
                                    (u16)name.size(), (const u16 *)description.data(),
                                    (u16)description.size());
}

}  // namespace

TEST(DlmCategories, RecordsAreWrittenAtTheirOffsets) {
  DlmEngine dlm;
  u32 counter = Get32(dlm.image, img::kCounter);
  std::u16string name(40, u'n');  // cut to 32
  std::u16string description(70, u'd');  // cut to 64
  // Unit 31 is the last one that survives the cut, so finding it at byte offset 2 * 31 shows that
  // the first 32 units are kept.
  name[31] = u'N';
  ASSERT_EQ(SetCategory(dlm, 300, name, description), LX5_OK);
  EXPECT_EQ(Get32(dlm.image, img::kCounter), counter + 1);
  ASSERT_EQ(CategoryCount(dlm), 2);
  u32 at = img::Category(1);
  EXPECT_EQ(Get16(dlm.image, at + img::kCatId), 300);
  EXPECT_EQ(dlm.image[at + img::kCatNameLen], 32);
  EXPECT_EQ(Get16(dlm.image, at + img::kCatName + 2 * 31), u'N');
  EXPECT_EQ(dlm.image[at + img::kCatDescLen], 64);
  EXPECT_EQ(Get16(dlm.image, at + img::kCatDesc + 2 * 63), u'd');
  EXPECT_EQ(Get32(dlm.image, at + img::kCatWeight), 0x3F000000u);  // 0.5
  EXPECT_EQ(Get32(dlm.image, at + img::kCatValue), 7u);
  EXPECT_EQ(Get32(dlm.image, at + img::kCatWeight2), 0x40200000u);  // 2.5
  EXPECT_EQ(Get32(dlm.image, at + img::kCatValue2), 8u);
  EXPECT_EQ(dlm.image[at + img::kCatState], 1);
  EXPECT_EQ(_LX5AWDLMFindCategory(dlm.h(), 300), 1u);
  EXPECT_TRUE(_LX5AWDLMHasCategory(dlm.h(), 300));
  EXPECT_FALSE(_LX5AWDLMHasCategory(dlm.h(), 301));
  // An id that is not found answers 32, one past the last record index, so the result must be
  // compared with 32 before it is used as an index.
  EXPECT_EQ(_LX5AWDLMFindCategory(dlm.h(), 301), 32u);

  // The same id again is written over in place, shorter texts leaving zeros behind.
  ASSERT_EQ(SetCategory(dlm, 300, u"ab", u""), LX5_OK);
  EXPECT_EQ(CategoryCount(dlm), 2);
  EXPECT_EQ(dlm.image[at + img::kCatNameLen], 2);
  // The first call left an N in this unit, so a zero proves that the field is cleared past the two
  // new units.
  EXPECT_EQ(Get16(dlm.image, at + img::kCatName + 2 * 31), 0);
  EXPECT_EQ(dlm.image[at + img::kCatDescLen], 0);
  EXPECT_EQ(dlm.StoreFault(), 0u);
}

TEST(DlmCategories, SettingAndRemovingAnswerTheirStatuses) {
  DlmEngine dlm;
  u32 counter = Get32(dlm.image, img::kCounter);
  EXPECT_EQ(SetCategory(dlm, 255), LX5_ERR_NO_CATEGORY);
  EXPECT_EQ(SetCategory(dlm, 0), LX5_ERR_NO_CATEGORY);
  EXPECT_EQ(SetCategory(dlm, 300, u"n", u"d", 0.0f), LX5_ERR_PARAM);
  EXPECT_EQ(SetCategory(dlm, 300, u"n", u"d", -1.0f), LX5_ERR_PARAM);
  // A null text is refused only when its length is not zero, and name and description are tested
  // separately. With both lengths zero the call passes and creates category 300.
  EXPECT_EQ(_LX5AWDLMSetCategoryRecord(dlm.h(), 300, 0, 0, 1, 1, 1, nullptr, 2, nullptr, 0),
            LX5_ERR_NULL);
  EXPECT_EQ(_LX5AWDLMSetCategoryRecord(dlm.h(), 300, 0, 0, 1, 1, 1, nullptr, 0, nullptr, 3),
            LX5_ERR_NULL);
  EXPECT_EQ(_LX5AWDLMSetCategoryRecord(dlm.h(), 300, 0, 0, 1, 1, 1, nullptr, 0, nullptr, 0),
            LX5_OK);
  EXPECT_EQ(Get32(dlm.image, img::kCounter), counter + 1);  // refusals change nothing

  // Records 0 and 1 are taken by ids 0 and 300, so the loop adds 301 to 330. A failed ASSERT
  // leaves the test, which keeps the loop from spinning when the count stops growing.
  for (u16 id = 301; CategoryCount(dlm) < 32; ++id) ASSERT_EQ(SetCategory(dlm, id), LX5_OK);
  EXPECT_EQ(SetCategory(dlm, 999), LX5_ERR_DLM_CATEGORIES_FULL);
  EXPECT_EQ(SetCategory(dlm, 305), LX5_OK);  // an existing one is still written

  EXPECT_EQ(_LX5AWDLMRemoveCategoryRecord(dlm.h(), 0), LX5_ERR_NO_CATEGORY);
  EXPECT_EQ(_LX5AWDLMRemoveCategoryRecord(dlm.h(), 999), LX5_ERR_NO_CATEGORY);
  // Id 301 sits in record 2. Removing it moves the later records down by one, so 302 comes to
  // record 2 and 330 goes from record 31 to 30. The vacated record 31 reads 0 but lies outside the
  // count.
  ASSERT_EQ(_LX5AWDLMRemoveCategoryRecord(dlm.h(), 301), LX5_OK);
  EXPECT_EQ(CategoryCount(dlm), 31);
  EXPECT_EQ(IdAt(dlm, 1), 300);
  EXPECT_EQ(IdAt(dlm, 2), 302);
  EXPECT_EQ(IdAt(dlm, 30), 330);
  EXPECT_EQ(IdAt(dlm, 31), 0);
  EXPECT_EQ(dlm.StoreFault(), 0u);
}

TEST(DlmCategories, UserCategoryIsKeptInRecordZero) {
  // User elsewhere: swapped to the front.
  {
    DlmEngine dlm;
    SetCategory(dlm, 300);
    SetCategory(dlm, 400);
    // The whole record is copied before the swap, so the later comparison covers all its bytes and
    // not just the id.
    std::vector<u8> user(dlm.image.begin() + img::Category(0), dlm.image.begin() + img::Category(1));
    std::swap_ranges(dlm.image.begin() + img::Category(0), dlm.image.begin() + img::Category(1),
                     dlm.image.begin() + img::Category(2));
    _LX5AWDLMEnsureUserCategory(dlm.h());
    EXPECT_EQ(std::vector<u8>(dlm.image.begin() + img::Category(0),
                              dlm.image.begin() + img::Category(1)),
              user);
    EXPECT_EQ(IdAt(dlm, 2), 400);
    EXPECT_EQ(CategoryCount(dlm), 3);
  }
  // User missing: record 0 moves to the end.
  {
    DlmEngine dlm;
    SetCategory(dlm, 300);
    // Overwriting the only id 0 leaves the table without a User record, while the count stays at 2
    // until the call adds one.
    Put16(dlm.image, img::Category(0), 500);
    _LX5AWDLMEnsureUserCategory(dlm.h());
    EXPECT_EQ(CategoryCount(dlm), 3);
    EXPECT_EQ(IdAt(dlm, 0), 0);
    EXPECT_EQ(IdAt(dlm, 1), 300);
    EXPECT_EQ(IdAt(dlm, 2), 500);
  }
  // User missing from a full table: record 0 gives way.
  {
    DlmEngine dlm;
    for (u16 id = 300; CategoryCount(dlm) < 32; ++id) SetCategory(dlm, id);
    // Ids 300 to 330 fill records 1 to 31, so 999 has no free record to move to and is lost.
    Put16(dlm.image, img::Category(0), 999);
    _LX5AWDLMEnsureUserCategory(dlm.h());
    EXPECT_EQ(CategoryCount(dlm), 32);
    EXPECT_EQ(IdAt(dlm, 0), 0);
    EXPECT_EQ(_LX5AWDLMFindCategory(dlm.h(), 999), 32u);
    EXPECT_EQ(dlm.StoreFault(), 0u);
  }
}

TEST(DlmTextRing, RemembersTextsAndTheNewestOverwritesTheOldest) {
  DlmEngine dlm;
  // The answer is 0 for a new hash, which is then stored, and 1 for a known one, which moves
  // neither the count nor the next position.
  EXPECT_EQ(_LX5AWDLMNoteScannedText(dlm.h(), 11), 0);
  EXPECT_EQ(_LX5AWDLMNoteScannedText(dlm.h(), 11), 1);
  EXPECT_EQ(Get16(dlm.image, img::kRingCount), 1);
  EXPECT_EQ(Get16(dlm.image, img::kRingNext), 1);
  EXPECT_EQ(Get32(dlm.image, img::RingHash(0)), 11u);

  // Cells 1 to 19,998 filled as a stored ring holds them; the last one noted by the store.
  for (u32 cell = 1; cell < 19999; ++cell) Put32(dlm.image, img::RingHash(cell), 11 + cell);
  // Cells 0 to 19,998 now hold the hashes 11 to 20,009. Count and next position must both be set
  // to agree with them, as the cells were filled without the call.
  Put16(dlm.image, img::kRingCount, 19999);
  Put16(dlm.image, img::kRingNext, 19999);
  EXPECT_EQ(_LX5AWDLMNoteScannedText(dlm.h(), 11 + 19998), 1);
  // This hash goes into cell 19,999, the last one, so the next position wraps to 0 while the count
  // reaches its limit of 20,000.
  EXPECT_EQ(_LX5AWDLMNoteScannedText(dlm.h(), 11 + 19999), 0);
  EXPECT_EQ(Get16(dlm.image, img::kRingCount), 20000);
  EXPECT_EQ(Get16(dlm.image, img::kRingNext), 0);
  EXPECT_EQ(_LX5AWDLMNoteScannedText(dlm.h(), 11), 1);

  // The 20,001st distinct hash takes the first one's cell.
  EXPECT_EQ(_LX5AWDLMNoteScannedText(dlm.h(), 99999), 0);
  EXPECT_EQ(Get32(dlm.image, img::RingHash(0)), 99999u);
  EXPECT_EQ(Get16(dlm.image, img::kRingNext), 1);
  EXPECT_EQ(Get16(dlm.image, img::kRingCount), 20000);
  // Hash 11 lost its cell to 99999, so it counts as new again and takes cell 1, where 12 was.
  EXPECT_EQ(_LX5AWDLMNoteScannedText(dlm.h(), 11), 0);
  EXPECT_EQ(Get32(dlm.image, img::RingHash(1)), 11u);
  EXPECT_EQ(dlm.StoreFault(), 0u);
}
