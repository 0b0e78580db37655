// Category databases beside the main one: opening into the next slot, closing with the slot
// order rotated, priorities, the listing with its capacity, and refused openings.
#include "cp_fixture.h"

namespace {

// The main database, number 225, sits at position 0, and each test opens categories behind it.
// Offer only stores an image; the engine fetches it through CpEngine::Serve when a category is
// activated.
class CpCategoryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(e.Open(BuildImage(SampleDatabase())), LX5_OK); }

  // A category database of the main database's language with that id.
  void Offer(u16 categoryId, u32 number = 225) {
    kv4cpldb::Database db = SampleDatabase();
    db.categoryId = categoryId;
    e.categories[{number, categoryId}] = BuildImage(db);
  }

  // The open category ids in slot order. The vector is built from count, so it relies on at most
  // eight categories being open, the size of ids.
  std::vector<u16> Open() {
    u16 count = 0;
    u16 ids[8] = {};
    EXPECT_EQ(LX5CPGetActivatedCatID(rec(), &count, ids, 8), LX5_OK);
    return std::vector<u16>(ids, ids + count);
  }

  // Marks the list built, so that a call that drops it shows.
  void MarkBuilt() {
    // Both values are the opposite of what ListDropped looks for, so it turns true only if the
    // call under test writes both fields.
    rec()->changeFlags.contextChanged = 0;
    rec()->selections.count = 1;
  }
  bool ListDropped() {
    return rec()->changeFlags.contextChanged == 1 && rec()->selections.count == 0;
  }

  LX5CPEngineRecord *rec() { return e.rec(); }
  CpEngine e;
};

}  // namespace

TEST_F(CpCategoryTest, OpeningTakesTheNextSlotAndClosingMovesTheLaterOnesDown) {
  for (u16 id : {300, 301, 302}) Offer(id);
  MarkBuilt();
  ASSERT_EQ(LX5CPActivateCatDB(rec(), 225, 300), LX5_OK);
  EXPECT_TRUE(ListDropped());
  EXPECT_EQ(Open(), std::vector<u16>({300}));
  // The main database counts too: one main plus one category gives 2.
  EXPECT_EQ(rec()->activeSlotCount, 2);
  const LX5CPLdbSlot *first = _LX5_CP_Slot(rec(), 1);
  EXPECT_EQ(first->categoryId, 300);
  // Opening sets priority 3, which is why APriorityChangeIsStoredOnce is refused when it asks for
  // 3.
  EXPECT_EQ(first->priorityType, 3u);
  EXPECT_NE(first->phraseBlock, 0u);
  // The callback was asked for the category, and the record's category id is back to 0.
  EXPECT_EQ(e.requests.back(), (std::pair<u32, u16>(225, 300)));
  // Serve picks the main image when this id is 0, so a leftover 300 would send a later main
  // opening to the categories.
  EXPECT_EQ(rec()->categoryId, 0);

  ASSERT_EQ(LX5CPActivateCatDB(rec(), 225, 301), LX5_OK);
  ASSERT_EQ(LX5CPActivateCatDB(rec(), 225, 302), LX5_OK);
  EXPECT_EQ(Open(), std::vector<u16>({300, 301, 302}));
  // slotOrder maps a position to an area of slots. The area is noted before closing because
  // position 1 then belongs to 301: areas 0, a, b, c become 0, b, c, a.
  u8 areaOf300 = rec()->slotOrder[1];
  MarkBuilt();
  ASSERT_EQ(LX5CPDeactivateCatDB(rec(), 225, 300), LX5_OK);
  EXPECT_TRUE(ListDropped());
  EXPECT_EQ(Open(), std::vector<u16>({301, 302}));
  EXPECT_EQ(rec()->slotOrder[3], areaOf300);  // the freed area waits at the end
  EXPECT_EQ(rec()->slots[areaOf300].categoryId, 0);
  EXPECT_EQ(rec()->slots[areaOf300].phraseBlock, 0u);
  // The main database stays in place.
  EXPECT_EQ(rec()->slotOrder[0], 0);
  ASSERT_EQ(LX5CPActivateCatDB(rec(), 225, 300), LX5_OK);
  EXPECT_EQ(Open(), std::vector<u16>({301, 302, 300}));
  // Opening an open category again keeps its place.
  ASSERT_EQ(LX5CPActivateCatDB(rec(), 225, 301), LX5_OK);
  EXPECT_EQ(Open(), std::vector<u16>({301, 302, 300}));
}

TEST_F(CpCategoryTest, ANinthCategoryFindsNoSlot) {
  for (u16 id = 300; id < 309; ++id) Offer(id);
  // Ids 300 to 307 fill positions 1 to 8, with the main database at 0.
  for (u16 id = 300; id < 308; ++id) ASSERT_EQ(LX5CPActivateCatDB(rec(), 225, id), LX5_OK);
  EXPECT_EQ(LX5CPActivateCatDB(rec(), 225, 308), LX5_ERR_FULL);
  EXPECT_EQ(Open(), std::vector<u16>({300, 301, 302, 303, 304, 305, 306, 307}));
  for (u8 position = 1; position < 9; ++position) {
    EXPECT_NE(_LX5_CP_Slot(rec(), position)->phraseBlock, 0u);
  }
}

TEST_F(CpCategoryTest, CallsCheckRecordNumberAndId) {
  // With an image on offer, the refusals below come from the argument checks and not from a failed
  // fetch.
  Offer(300);
  const struct {
    const char *what;
    u32 number;
    u16 id;
    LX5STATUS status;
  } cases[] = {
      {"another database number", 226, 300, LX5_ERR_LANGUAGE},
      {"an id below 256", 225, 255, LX5_ERR_CP_DB_VERSION},
      {"the main database's id", 225, 0, LX5_ERR_CP_DB_VERSION},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(LX5CPActivateCatDB(rec(), c.number, c.id), c.status) << c.what;
    EXPECT_EQ(LX5CPDeactivateCatDB(rec(), c.number, c.id), c.status) << c.what;
    EXPECT_EQ(LX5CPSetPriorityCatDB(rec(), c.number, c.id, 1), c.status) << c.what;
  }
  // Category 300 is on offer but not open, and the two calls report that with different codes.
  EXPECT_EQ(LX5CPDeactivateCatDB(rec(), 225, 300), LX5_ERR_REBUILD_FIRST);
  EXPECT_EQ(LX5CPSetPriorityCatDB(rec(), 225, 300, 1), LX5_ERR_CP_DB_VERSION);

  CpEngine unopened;
  // Start initialises the record without opening a main database.
  ASSERT_EQ(unopened.Start(), LX5_OK);
  u16 count = 0;
  EXPECT_EQ(LX5CPActivateCatDB(unopened.rec(), 225, 300), LX5_ERR_NOT_INITIALISED);
  EXPECT_EQ(LX5CPGetActivatedCatID(unopened.rec(), &count, nullptr, 0), LX5_ERR_NOT_INITIALISED);
  EXPECT_EQ(LX5CPGetActivatedCatID(rec(), nullptr, nullptr, 0), LX5_ERR_PARAM);
}

TEST_F(CpCategoryTest, AFailedOpeningClosesTheSlotAgain) {
  Offer(301);
  // 301 is 0x012D, so changing the low byte to 0x2E makes it 302, which no longer matches the id
  // asked for.
  e.categories[{225, 301}][118] = 0x2E;  // the header names category 302
  ASSERT_EQ(LX5CPActivateCatDB(rec(), 225, 300), LX5_ERR_NOT_AVAILABLE);  // nothing served
  EXPECT_EQ(LX5CPActivateCatDB(rec(), 225, 301), LX5_ERR_CP_DB_VERSION);
  EXPECT_TRUE(Open().empty());
  EXPECT_EQ(rec()->activeSlotCount, 1);
  // Walks the areas themselves, not the positions, so an id left behind in a closed area shows as
  // well.
  for (const LX5CPLdbSlot &slot : rec()->slots) {
    if (&slot != e.main()) {
      EXPECT_EQ(slot.categoryId, 0);
    }
  }
  // A category that was open and fails to open again is closed.
  Offer(302);
  ASSERT_EQ(LX5CPActivateCatDB(rec(), 225, 302), LX5_OK);
  // Without its image the second activation fails in Serve, which shows that an open category is
  // fetched anew.
  e.categories.erase({225, 302});
  EXPECT_EQ(LX5CPActivateCatDB(rec(), 225, 302), LX5_ERR_NOT_AVAILABLE);
  EXPECT_TRUE(Open().empty());
}

TEST_F(CpCategoryTest, APriorityChangeIsStoredOnce) {
  Offer(300);
  ASSERT_EQ(LX5CPActivateCatDB(rec(), 225, 300), LX5_OK);
  EXPECT_EQ(LX5CPSetPriorityCatDB(rec(), 225, 300, 3), LX5_ERR_REBUILD_FIRST);
  MarkBuilt();
  ASSERT_EQ(LX5CPSetPriorityCatDB(rec(), 225, 300, 1), LX5_OK);
  EXPECT_TRUE(ListDropped());
  EXPECT_EQ(_LX5_CP_Slot(rec(), 1)->priorityType, 1u);
  // Marked again so that the refused repeat can be seen to leave the list alone.
  MarkBuilt();
  EXPECT_EQ(LX5CPSetPriorityCatDB(rec(), 225, 300, 1), LX5_ERR_REBUILD_FIRST);
  EXPECT_FALSE(ListDropped());
}

TEST_F(CpCategoryTest, TheListingWritesNoMoreIdsThanItsCapacity) {
  for (u16 id : {300, 301, 302}) {
    Offer(id);
    ASSERT_EQ(LX5CPActivateCatDB(rec(), 225, id), LX5_OK);
  }
  // The filler shows which entries the call wrote. With room for 2 of 3 ids, count still reports 3
  // and ids[2] keeps 0xAAAA.
  u16 ids[4] = {0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA};
  u16 count = 0;
  ASSERT_EQ(LX5CPGetActivatedCatID(rec(), &count, ids, 2), LX5_OK);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(ids[0], 300);
  EXPECT_EQ(ids[1], 301);
  EXPECT_EQ(ids[2], 0xAAAA);
  // A null array only counts, whatever the capacity.
  ASSERT_EQ(LX5CPGetActivatedCatID(rec(), &count, nullptr, 8), LX5_OK);
  EXPECT_EQ(count, 3);
}

TEST_F(CpCategoryTest, ReopeningTheMainDatabaseKeepsCategoriesAnotherNumberClosesThem) {
  Offer(300);
  ASSERT_EQ(LX5CPActivateCatDB(rec(), 225, 300), LX5_OK);
  // The same number again keeps category 300 open, whereas number 226 below closes it.
  ASSERT_EQ(LX5CPLdbInit(rec(), 225, &CpEngine::Serve), LX5_OK);
  EXPECT_EQ(Open(), std::vector<u16>({300}));
  kv4cpldb::Database traditional = SampleDatabase();
  traditional.languageId = 226;
  e.Put(226, BuildImage(traditional));
  ASSERT_EQ(LX5CPLdbInit(rec(), 226, &CpEngine::Serve), LX5_OK);
  EXPECT_TRUE(Open().empty());
  EXPECT_EQ(_LX5_CP_FindCatSlot(rec(), 300), LX5CPNoIndex);
  // The record now holds 226, so 225 is refused as another database's number, although its image
  // is still on offer.
  EXPECT_EQ(LX5CPActivateCatDB(rec(), 225, 300), LX5_ERR_LANGUAGE);
}
