// Attaching, detaching and resetting the learned-data image: the empty image's bytes, the
// statuses of attach, the header reset, and the repair of stored word records.
#include <cstring>

#include "dlm_fixture.h"

namespace {

// Attaches, resets and damages learned-data images and checks what is left of them. Each test
// makes its own engine, whose constructor attaches a zero-filled buffer, so nothing carries over
// between tests. Damage is written straight into the image bytes at the offsets in img, and
// attaching again then has to reset the image, repair its words or empty it; an image of another
// version is refused and left alone. Afterwards the bytes are read back through the same offsets
// and through the two consistency checks, StoreFault and ContentFault.
const std::vector<u8> kEmptyHeader = {0x03, 0x28, 0x14, 0x40, 0x12, 0x13, 0x00, 0x20, 0x00,
                                      0x58, 0x1B, 0x68, 0xBF, 0x20, 0x4E, 0xE0, 0x2E};

// Reads a text of a category record: one length byte counted in units, then 16-bit units two bytes
// apart. Both positions are relative to the record, so the name and the description share this
// code.
std::u16string CategoryText(const std::vector<u8> &image, u32 index, u32 lengthAt, u32 textAt) {
  std::u16string text;
  u32 at = img::Category(index);
  for (u32 i = 0; i < image[at + lengthAt]; ++i) text += (char16_t)Get16(image, at + textAt + 2 * i);
  return text;
}

}  // namespace

TEST(DlmAttach, ZeroFilledImageBecomesAnEmptyImage) {
  DlmEngine dlm;  // attaches a zero-filled buffer
  const std::vector<u8> &image = dlm.image;
  EXPECT_EQ(std::vector<u8>(image.begin(), image.begin() + 17), kEmptyHeader);
  // A zero-filled buffer keeps its counter at 0, while a mismatching header on a used image raises
  // it by 1.
  EXPECT_EQ(Get32(image, img::kCounter), 0u);
  EXPECT_EQ(LX5AWDLMGetDataSize(), img::kSize);
  EXPECT_EQ(dlm.st()->pDLMImage, (LX5AWDLMImage *)image.data());
  EXPECT_EQ(dlm.st()->bDLMEnabled, 1);

  EXPECT_EQ(Get16(image, img::kCategoryCount), 1);
  u32 user = img::Category(0);
  EXPECT_EQ(Get16(image, user + img::kCatId), 0);
  EXPECT_EQ(CategoryText(image, 0, img::kCatNameLen, img::kCatName), u"User");
  EXPECT_EQ(CategoryText(image, 0, img::kCatDescLen, img::kCatDesc), u"User");
  EXPECT_EQ(Get32(image, user + img::kCatWeight), 0x3F800000u);  // 1.0
  EXPECT_EQ(Get32(image, user + img::kCatWeight2), 0x3F800000u);
  EXPECT_EQ(Get32(image, user + img::kCatValue), 0u);
  EXPECT_EQ(Get32(image, user + img::kCatValue2), 0u);
  EXPECT_EQ(image[user + img::kCatState], 1);

  EXPECT_EQ(Get16(image, img::kFreeUnits), 49000);
  EXPECT_EQ(Get16(image, img::kWordCount), 0);
  // First, middle and last of the 7000 entries; 0xFFFE marks one that is free, in the slot map as
  // well as in a record's pool offset.
  for (u32 i : {0u, 3456u, 6999u}) {
    EXPECT_EQ(Get16(image, img::SlotMap(i)), 0xFFFE) << i;
    EXPECT_EQ(Get16(image, img::Word(i) + img::kPoolOffset), 0xFFFE) << i;
  }
  for (u32 t = 0; t < 2; ++t) {
    EXPECT_EQ(Get16(image, img::ContextCount(t)), 0);
    EXPECT_EQ(Get16(image, img::ChunksUsed(t)), 0);
    for (u32 i : {0u, 19999u}) EXPECT_EQ(Get16(image, img::Context(t, i) + 4), 0xFFFE);
    for (u32 c : {0u, 11999u}) {
      EXPECT_EQ(Get16(image, img::Chunk(t, c) + 24), 0xFFFE);
      EXPECT_EQ(Get16(image, img::Chunk(t, c) + 20), 0xFFFE);
      EXPECT_EQ(Get16(image, img::Chunk(t, c) + 22), 0);
    }
  }
  EXPECT_EQ(Get16(image, img::kRingCount), 0);
  EXPECT_EQ(dlm.StoreFault(), 0u);
}

TEST(DlmAttach, AnswersItsStatuses) {
  DlmEngine dlm;
  std::vector<u8> other(img::kSize, 0);
  EXPECT_EQ(LX5AWDLMInit(dlm.h(), other.data(), img::kSize), LX5_ERR_ALREADY_ATTACHED);
  // The argument check comes before the one for an attached image: null with a size is an argument
  // error here, though an image is attached.
  EXPECT_EQ(LX5AWDLMInit(dlm.h(), nullptr, img::kSize), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWDLMInit(nullptr, nullptr, 0), LX5_ERR_NULL);

  ASSERT_EQ(LX5AWDLMInit(dlm.h(), nullptr, 0), LX5_OK);  // detach
  EXPECT_EQ(dlm.st()->pDLMImage, nullptr);
  EXPECT_EQ(dlm.st()->bDLMEnabled, 0);
  EXPECT_EQ(LX5AWDLMReset(dlm.h()), LX5_ERR_NO_DLM);
  EXPECT_EQ(LX5AWDLMInit(dlm.h(), other.data(), 0), LX5_ERR_NULL);

  struct Case {
    u32 size;
    LX5STATUS expected;
  } sizes[] = {{img::kSize - 1, LX5_ERR_BUFFER_SIZE}, {img::kSize + 1, LX5_ERR_BUFFER_SIZE},
               {1, LX5_ERR_BUFFER_SIZE}, {2, LX5_ERR_BUFFER_SIZE}};
  for (const Case &c : sizes) {
    // Sized exactly, so that a read past the given size shows under the sanitizer.
    std::vector<u8> buffer(c.size, 0);
    // The version byte and the 16-bit field after it decide whether an image is of another
    // version. A buffer of 1 or 2 bytes cannot hold both, so even a version byte of 2 gets the
    // size status; from 3 bytes on the start matches and only the size is wrong.
    buffer[0] = 2;
    if (c.size >= 3) buffer[0] = 3, Put16(buffer, 1, 0x1428);
    EXPECT_EQ(LX5AWDLMInit(dlm.h(), buffer.data(), c.size), c.expected) << c.size;
    EXPECT_EQ(dlm.st()->pDLMImage, nullptr);
  }

  // A user dictionary or context buffer excludes the learned model.
  u8 buffer[4] = {};
  // The loop takes the addresses of the two state pointers and sets one at a time. The 4 bytes
  // behind them are no real dictionary or ring, so the conflict has to follow from the pointer
  // alone, before anything is read through it.
  for (u8 **attached : {&dlm.st()->pRUDB, &dlm.st()->pCDB}) {
    *attached = buffer;
    EXPECT_EQ(LX5AWDLMInit(dlm.h(), other.data(), img::kSize), LX5_ERR_CONFLICT);
    *attached = nullptr;
  }
  EXPECT_EQ(LX5AWDLMInit(dlm.h(), other.data(), img::kSize), LX5_OK);
}

TEST(DlmAttach, ImageOfAnotherVersionStaysUntouched) {
  DlmEngine dlm;
  ASSERT_EQ(LX5AWDLMInit(dlm.h(), nullptr, 0), LX5_OK);
  // Filled with 0x5A and not with zero, so that a write of zeros shows in the comparison too.
  std::vector<u8> older(img::kSize, 0x5A);
  older[0] = 2;
  Put16(older, 1, 0x1428);
  std::vector<u8> copy = older;
  EXPECT_EQ(LX5AWDLMInit(dlm.h(), older.data(), img::kSize), LX5_ERR_DLM_VERSION);
  EXPECT_EQ(older, copy);
  EXPECT_EQ(dlm.st()->pDLMImage, nullptr);
  // Another version with a wrong size is still another version.
  EXPECT_EQ(LX5AWDLMInit(dlm.h(), older.data(), img::kSize - 1), LX5_ERR_DLM_VERSION);
}

TEST(DlmAttach, HeaderThatDoesNotMatchIsResetWithTheCounterRaised) {
  struct Case {
    const char *what;
    u32 at;
    u32 width;
    u32 value;
    bool reset;
  } cases[] = {
      {"version 0", img::kVersion, 1, 0, true},
      {"image size", img::kImageSize, 4, 1249855, true},
      {"word capacity", img::kWordCap, 2, 6999, true},
      {"pool capacity", img::kPoolCap, 2, 48000, true},
      {"context capacity", img::kContextCap, 2, 10000, true},
      {"chunk capacity", img::kChunkCap, 2, 12001, true},
      {"category capacity", img::kCategoryCap, 2, 16, false},
  };
  for (const Case &c : cases) {
    DlmEngine dlm;
    dlm.Add(u"kept");
    Put32(dlm.image, img::kCounter, 41);
    if (c.width == 1) dlm.image[c.at] = (u8)c.value;
    if (c.width == 2) Put16(dlm.image, c.at, (u16)c.value);
    if (c.width == 4) Put32(dlm.image, c.at, c.value);
    EXPECT_EQ(dlm.Reattach(), LX5_OK) << c.what;
    // Only the category capacity may differ: with 16 there the word and the counter stay as they
    // were, while the other rows lose the stored word.
    if (c.reset) {
      EXPECT_EQ(std::vector<u8>(dlm.image.begin(), dlm.image.begin() + 17), kEmptyHeader) << c.what;
      EXPECT_EQ(Get32(dlm.image, img::kCounter), 42u) << c.what;
      EXPECT_EQ(dlm.WordCount(), 0) << c.what;
    } else {
      EXPECT_EQ(Get32(dlm.image, img::kCounter), 41u) << c.what;
      EXPECT_EQ(dlm.Texts(), std::vector<std::u16string>{u"kept"}) << c.what;
    }
  }
}

TEST(DlmAttach, ResetEmptiesAndKeepsCountingChanges) {
  DlmEngine dlm;
  u16 slot = dlm.Add(u"alpha");
  dlm.AddContext(0, 77, {{slot, 2}, {slot, 3}});
  ASSERT_EQ(_LX5AWDLMNoteScannedText(dlm.h(), 5), 0);
  u32 counter = Get32(dlm.image, img::kCounter);
  // These values live in the engine and not in the image: a cached context, an entry of the
  // explicit list and a count. A reset that cleared only the image would leave them standing.
  dlm.st()->dlm.contextCache[0] = {3, 77, 9, 9};
  dlm.st()->dlm.explicitList[4].bDone = 0;
  dlm.st()->wDlmNegativeCount = 12;

  ASSERT_EQ(LX5AWDLMReset(dlm.h()), LX5_OK);
  DlmEngine other;
  // The reset image must equal a newly attached one byte for byte, apart from the counter, which
  // goes on from its old value.
  std::vector<u8> expected = other.image;
  Put32(expected, img::kCounter, counter + 1);
  EXPECT_TRUE(dlm.image == expected);
  EXPECT_EQ(dlm.st()->dlm.contextCache[0].dwIndex, 0xFFFFu);
  EXPECT_EQ(dlm.st()->dlm.contextCache[0].dwGeneration, 1u);
  EXPECT_EQ(dlm.st()->dlm.contextCache[0].dwStamp, 0u);
  EXPECT_EQ(dlm.st()->dlm.explicitList[4].bDone, 1);
  EXPECT_EQ(dlm.st()->wDlmNegativeCount, 0);
}

TEST(DlmAttach, BrokenWordRecordsAreRemovedAndTheirSuccessorsWithThem) {
  struct Case {
    const char *what;
    u32 field;
    u32 width;
    u32 value;
  } cases[] = {
      {"class 1", img::kClass, 1, 1},
      {"class -12", img::kClass, 1, (u8)-12},
      {"class 16", img::kClass, 1, 16},
      {"language 0", img::kLanguage, 2, 0},
      {"any language, ordinary class", img::kLanguage, 2, 0xFFFF},
      {"frequency 0", img::kFrequency, 2, 0},
      {"length 0", img::kLength, 1, 0},
      {"length 65", img::kLength, 1, 65},
      {"pool past its end", img::kPoolOffset, 2, 48990},
      {"text in the free part", img::kPoolOffset, 2, 200},
      {"slot 7000", img::kSlot, 2, 7000},
  };
  for (const Case &c : cases) {
    DlmEngine dlm;
    dlm.Add(u"first");
    u16 broken = dlm.Add(u"broken");
    u16 last = dlm.Add(u"last");
    // Leads only to the broken word, so the whole context disappears with it; the next one also
    // leads to "last" and survives with that one successor.
    dlm.AddContext(0, 1, {{broken, 0}});
    dlm.AddContext(0, 2, {{last, 4}, {broken, 2}});
    // The position is looked up only now: a new word goes to the front of the list, so adding
    // "last" moved the broken record back.
    u32 at = img::Word(dlm.Position(broken)) + c.field;
    if (c.width == 1) dlm.image[at] = (u8)c.value;
    if (c.width == 2) Put16(dlm.image, at, (u16)c.value);

    EXPECT_EQ(dlm.Reattach(), LX5_OK) << c.what;
    EXPECT_EQ(dlm.Texts(), (std::vector<std::u16string>{u"last", u"first"})) << c.what;
    EXPECT_EQ(Get16(dlm.image, img::ContextCount(0)), 1) << c.what;
    EXPECT_EQ(dlm.Successors(0, 0), (std::vector<std::pair<u16, u16>>{{last, 4}})) << c.what;
    EXPECT_EQ(dlm.StoreFault(), 0u) << c.what;
    EXPECT_EQ(dlm.ContentFault(), "") << c.what;
  }
}

TEST(DlmAttach, WordRepairMendsSlotsAndOrder) {
  DlmEngine dlm;
  u16 a = dlm.Add(u"aa");
  u16 b = dlm.Add(u"bb");
  dlm.Add(u"cc");
  // A slot-map entry that leads nowhere is freed.
  Put16(dlm.image, img::SlotMap(40), 1);
  // Special records behind ordinary ones come forward in their order.
  dlm.image[img::Word(dlm.Position(a)) + img::kClass] = (u8)-15;
  dlm.image[img::Word(dlm.Position(b)) + img::kClass] = 15;
  ASSERT_EQ(dlm.Texts(), (std::vector<std::u16string>{u"cc", u"bb", u"aa"}));

  EXPECT_EQ(dlm.Reattach(), LX5_OK);
  EXPECT_EQ(Get16(dlm.image, img::SlotMap(40)), 0xFFFE);
  // The two special records move to the front and keep their order to each other, "bb" before
  // "aa", whatever the sign of their class.
  EXPECT_EQ(dlm.Texts(), (std::vector<std::u16string>{u"bb", u"aa", u"cc"}));
  EXPECT_EQ(dlm.StoreFault(), 0u);
}

// One corruption at a time: counters out of range and links that lead astray. Each image
// attaches without a read outside it and ends consistent; those the word repair cannot mend
// start again empty and say so with 22.
TEST(DlmAttach, DamagedImagesAttachSafelyAndEndConsistent) {
  // The damage is a plain function pointer, so the lambdas in the rows cannot capture anything.
  // wordsLeft stays 0 in the rows that answer LX5_ERR_CORRUPT, since those images are emptied; the
  // others name how many of the four words the repair keeps.
  struct Case {
    const char *what;
    void (*damage)(DlmEngine &);
    LX5STATUS expected;
    u16 wordsLeft = 0;
  } cases[] = {
      {"word count 7001", [](DlmEngine &d) { Put16(d.image, img::kWordCount, 7001); },
       LX5_ERR_CORRUPT},
      {"word count 65535", [](DlmEngine &d) { Put16(d.image, img::kWordCount, 0xFFFF); },
       LX5_ERR_CORRUPT},
      {"free units 49001", [](DlmEngine &d) { Put16(d.image, img::kFreeUnits, 49001); },
       LX5_ERR_CORRUPT},
      {"context count 20001", [](DlmEngine &d) { Put16(d.image, img::ContextCount(1), 20001); },
       LX5_ERR_CORRUPT},
      {"chunks used 12001", [](DlmEngine &d) { Put16(d.image, img::ChunksUsed(0), 12001); },
       LX5_ERR_CORRUPT},
      {"chunks used off by one", [](DlmEngine &d) { Put16(d.image, img::ChunksUsed(0), 4); },
       LX5_ERR_CORRUPT},
      {"category count 33", [](DlmEngine &d) { Put16(d.image, img::kCategoryCount, 33); },
       LX5_ERR_CORRUPT},
      {"category name of 200 units", [](DlmEngine &d) { d.image[img::Category(0) + 2] = 200; },
       LX5_ERR_CORRUPT},
      {"ring count 20001", [](DlmEngine &d) { Put16(d.image, img::kRingCount, 20001); },
       LX5_ERR_CORRUPT},
      {"ring next 20000", [](DlmEngine &d) { Put16(d.image, img::kRingNext, 20000); },
       LX5_ERR_CORRUPT},
      {"successor count 121", [](DlmEngine &d) { d.image[img::Context(0, 0) + 6] = 121; },
       LX5_ERR_CORRUPT},
      {"successor count beyond the chain",
       [](DlmEngine &d) { d.image[img::Context(0, 0) + 6] = 13; }, LX5_ERR_CORRUPT},
      {"context link 12000", [](DlmEngine &d) { Put16(d.image, img::Context(0, 0) + 4, 12000); },
       LX5_ERR_CORRUPT},
      {"chain into a free chunk",
       [](DlmEngine &d) { Put16(d.image, img::Chunk(0, 0) + 24, 500); }, LX5_ERR_CORRUPT},
      {"circular chain", [](DlmEngine &d) { Put16(d.image, img::Chunk(0, 1) + 24, 0); },
       LX5_ERR_CORRUPT},
      {"chain of 21 chunks",
       [](DlmEngine &d) {
         // Chunk 0 already leads to chunk 1, so the loop carries the chain on from 1 up to 21,
         // where 0xFFFF ends it.
         for (u16 c = 1; c < 21; ++c) Put16(d.image, img::Chunk(0, c) + 24, (u16)(c + 1));
         Put16(d.image, img::Chunk(0, 21) + 24, 0xFFFF);
         // 22 covers the indices 0 to 21, so that each chunk the links reach counts as used.
         Put16(d.image, img::ChunksUsed(0), 22);
       },
       LX5_ERR_CORRUPT},
      {"two contexts share a chunk",
       [](DlmEngine &d) { Put16(d.image, img::Context(0, 1) + 4, 1); }, LX5_ERR_CORRUPT},
      {"slot map points past the words",
       [](DlmEngine &d) { Put16(d.image, img::SlotMap(0), 6000); }, LX5_OK, 3},
      {"successor slot 40000",
       [](DlmEngine &d) { Put16(d.image, img::Chunk(0, 0) + 4, 40000); }, LX5_OK, 4},
      {"single successor slot 7000",
       [](DlmEngine &d) { Put16(d.image, img::Context(1, 0) + 4, 7000); }, LX5_OK, 4},
      {"record slot 9999",
       [](DlmEngine &d) { Put16(d.image, img::Word(1) + img::kSlot, 9999); }, LX5_OK, 3},
      {"record text at pool offset 65534",
       [](DlmEngine &d) { Put16(d.image, img::Word(2) + img::kPoolOffset, 0xFFFE); }, LX5_OK, 3},
  };
  for (const Case &c : cases) {
    DlmEngine dlm;
    std::vector<u16> slots;
    // The rows above rely on this layout: new words go to the front, so record 1 is "three" and
    // record 2 is "two".
    for (const char16_t *word : {u"one", u"two", u"three", u"four"}) slots.push_back(dlm.Add(word));
    // Context 0: a chain of two chunks (0, 1); context 1: one chunk (2).
    dlm.AddContext(0, 10, {{slots[0], 1}, {slots[1], 2}, {slots[2], 3}, {slots[3], 4},
                           {slots[0], 5}, {slots[1], 6}, {slots[2], 7}});
    dlm.AddContext(0, 11, {{slots[3], 2}});
    dlm.AddContext(1, 12, {{slots[1], 0}});
    // Makes sure the image is consistent before the damage, so that a fault found later comes from
    // the damage or its repair.
    ASSERT_EQ(dlm.StoreFault(), 0u);
    c.damage(dlm);

    EXPECT_EQ(dlm.Reattach(), c.expected) << c.what;
    // Even an image that had to be emptied stays attached: the status reports the loss, and the
    // engine goes on with the empty image.
    EXPECT_EQ(dlm.st()->pDLMImage, (LX5AWDLMImage *)dlm.image.data()) << c.what;
    EXPECT_EQ(dlm.StoreFault(), 0u) << c.what;
    EXPECT_EQ(dlm.ContentFault(), "") << c.what;
    // 3 where a record had to go, 4 where only a successor was bad and the words themselves are
    // intact.
    EXPECT_EQ(dlm.WordCount(), c.wordsLeft) << c.what;
  }
}
