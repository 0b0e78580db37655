// A seeded random sequence of store operations over one image: after every step the store's
// own check and the record contents hold, and the image attaches again as it is.
#include <random>

#include "dlm_fixture.h"

namespace {

struct Sequence {
  DlmEngine dlm;
  std::mt19937 random{20240521};

  u32 Below(u32 n) { return n == 0 ? 0 : std::uniform_int_distribution<u32>(0, n - 1)(random); }

  std::u16string Text() {
    std::u16string text;
    u32 length = 1 + Below(Below(4) == 0 ? 64 : 8);
    for (u32 i = 0; i < length; ++i) {
      char16_t letter = (char16_t)(u'a' + Below(4));
      text += Below(3) == 0 ? (char16_t)(letter - 32) : letter;
    }
    return text;
  }

  // A slot that holds a word now, or 0xFFFF with an empty table.
  u16 LiveSlot() {
    u16 count = dlm.WordCount();
    return count == 0 ? 0xFFFF : dlm.SlotAt(Below(count));
  }

  void AddWord() {
    static const i8 kClasses[] = {15, 3, 2, 0, -1, -5, -10, -11, -13, -14, -15};
    i8 wordClass = kClasses[Below(sizeof(kClasses))];
    bool special = wordClass == 15 || wordClass == -15;
    u16 language = special && Below(2) == 0 ? 0xFFFF : (u16)(0x109 + Below(2));
    dlm.Add(Text(), wordClass, (u16)Below(300), Below(4) == 0 ? 300 : 0, language,
            (u8)Below(2));
  }

  void AddContext() {
    u32 table = Below(2);
    if (dlm.WordCount() == 0 || Get16(dlm.image, img::ContextCount(table)) >= 20000) return;
    std::vector<std::pair<u16, u16>> successors;
    u32 n = Below(3) == 0 ? 1 : 1 + Below(30);
    for (u32 k = 0; k < n; ++k) successors.push_back({LiveSlot(), (u16)(1 + Below(9))});
    if (n == 1 && Below(2) == 0) successors[0].second = 0;  // one successor in place
    dlm.AddContext(table, random(), successors);
  }

  void Step() {
    switch (Below(16)) {
      case 0:
      case 1:
      case 2:
        AddWord();
        break;
      case 3:
        _LX5AWDLMRemoveWord(dlm.h(), LiveSlot());
        break;
      case 4:
        _LX5AWDLMMoveWord(dlm.h(), LiveSlot(), (u16)Below(dlm.WordCount() + 3));
        break;
      case 5:
        _LX5AWDLMRepositionWord(dlm.h(), LiveSlot());
        break;
      case 6:
        _LX5AWDLMDecayTentativeWord(dlm.h(), LiveSlot());
        break;
      case 7:
      case 8:
        AddContext();
        break;
      case 9:
        _LX5AWDLMCheckAllContexts(dlm.h());
        break;
      case 10:
        _LX5AWDLMCompactPool(dlm.h());
        break;
      case 11:
        _LX5AWDLMMakeRoom(dlm.h(), 1 + Below(3));
        break;
      case 12: {
        u16 slot = LiveSlot();
        if (slot != 0xFFFF) {
          u8 reached = 0;
          u32 at = img::Word(dlm.Position(slot)) + img::kFrequency;
          _LX5AWDLMAddToCount(dlm.h(), at, (i32)Below(41) - 20, &reached);
        }
        break;
      }
      case 13:
        if (Below(2) == 0) {
          _LX5AWDLMEvictWords(dlm.h(), Below(4));
        } else {
          _LX5AWDLMEvictChunks(dlm.h(), Below(2), Below(8));
        }
        break;
      case 14: {
        u16 id = (u16)(256 + Below(40));
        std::u16string name = Text();
        if (Below(2) == 0) {
          _LX5AWDLMSetCategoryRecord(dlm.h(), id, 0, 0, 1.0f, 1.0f, 1, (const u16 *)name.data(),
                                     (u16)name.size(), nullptr, 0);
        } else {
          _LX5AWDLMRemoveCategoryRecord(dlm.h(), id);
        }
        break;
      }
      default:
        _LX5AWDLMNoteScannedText(dlm.h(), Below(50));
        break;
    }
  }
};

}  // namespace

TEST(DlmStoreSequence, EveryStepLeavesAConsistentStore) {
  Sequence sequence;
  for (u32 i = 0; i < 40; ++i) sequence.AddWord();
  for (u32 step = 0; step < 1500; ++step) {
    sequence.Step();
    ASSERT_EQ(sequence.dlm.StoreFault(), 0u) << "step " << step;
    ASSERT_EQ(sequence.dlm.ContentFault(), "") << "step " << step;
  }
  EXPECT_GT(sequence.dlm.WordCount(), 0);
  EXPECT_GT(Get16(sequence.dlm.image, img::ContextCount(0)), 0);

  // Checked contexts name only live words.
  _LX5AWDLMCheckAllContexts(sequence.dlm.h());
  for (u32 t = 0; t < 2; ++t) {
    for (u32 i = 0; i < Get16(sequence.dlm.image, img::ContextCount(t)); ++i) {
      for (auto successor : sequence.dlm.Successors(t, i)) {
        EXPECT_LT(sequence.dlm.Position(successor.first), sequence.dlm.WordCount());
      }
    }
  }
  EXPECT_EQ(sequence.dlm.Reattach(), LX5_OK);
  EXPECT_EQ(sequence.dlm.StoreFault(), 0u);
}
