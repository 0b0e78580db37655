// The learned model's self-check: fault classes counted on damaged images, the two repairs,
// and the one-line status text with its parts cut to the buffer.
#include <string>

#include "dlm_fixture.h"

namespace {

constexpr u16 kEnglish = 0x109;

// Check fills counts on each call that finds a readable store, so a test must read the classes it
// cares about before it runs the check again.
struct DiagnosticsTest : ::testing::Test {
  DlmEngine dlm;
  LX5AWDLMFaultCounts counts;

  void SetUp() override { dlm.SetLanguages(kEnglish); }

  i32 Check() { return _LX5AW_DLM_ValidateAllContent(dlm.h(), &counts, 0, nullptr); }
  // The buffer is one unit longer than the size passed, and that last unit holds 0xFFFF, so a
  // write past the stated size shows. Length starts at 0xFFFF too, so a call that never sets it
  // fails the size check.
  std::u16string Status(u16 size) {
    std::vector<u16> buffer(size + 1, 0xFFFF);
    u16 length = 0xFFFF;
    _LX5AW_DLM_GetMagicString(dlm.h(), buffer.data(), size, &length);
    EXPECT_LE(length, size);
    EXPECT_EQ(buffer[size], 0xFFFF);
    return std::u16string((const char16_t *)buffer.data(), length);
  }
};

// Every ordinary word of n of a frequency of 0: n faults of one class.
void ZeroFrequencies(DlmEngine &dlm, u32 n) {
  dlm.FillWords(n, [](u32) -> i8 { return 0; });
  // The zero is written straight into the image after filling, so the store is otherwise left as
  // the fixture built it.
  for (u32 p = 0; p < n; ++p) Put16(dlm.image, img::Word(p) + img::kFrequency, 0);
}

}  // namespace

TEST_F(DiagnosticsTest, AStatusTextOfItsPartsAsTheBufferAllows) {
  EXPECT_EQ(Status(200), u"DLM V+ UC.0 WC.0 PC2.0 PC3.0 ");
  EXPECT_EQ(Status(4), u"");
  // The four units of "DLM " need a size of five. At 25 below, "V+ " is left out though 21 units
  // remain, so the room asked for a part can exceed the text it finally gives.
  EXPECT_EQ(Status(5), u"DLM ");
  // A part that does not fit is passed over and the smaller ones after it still come.
  EXPECT_EQ(Status(25), u"DLM UC.0 WC.0 ");
  // Two new words and one pair give WC.2 and PC2.1; the UC number is the image's own change
  // counter.
  ASSERT_EQ(dlm.LearnText(u"good morning", 6), LX5_OK);
  std::string counter = std::to_string(Get32(dlm.image, img::kCounter));
  EXPECT_EQ(Status(200), u"DLM V+ UC." + std::u16string(counter.begin(), counter.end()) +
                             u" WC.2 PC2.1 PC3.0 ");

  // A null image detaches the store, which gives an empty status and -1 rather than a fault count
  // of 0.
  ASSERT_EQ(LX5AWDLMInit(dlm.h(), nullptr, 0), LX5_OK);
  EXPECT_EQ(Status(200), u"");
  EXPECT_EQ(Check(), -1);
}

TEST_F(DiagnosticsTest, EachFaultClassShowsAsAMark) {
  // The cases stand on both sides of each limit: a digit up to 9, H for 10 to 100, T for 101 to
  // 1000, M from 1001.
  struct Case {
    u32 faults;
    char16_t mark;
  } cases[] = {{0, u'0'}, {9, u'9'}, {10, u'H'}, {100, u'H'}, {101, u'T'}, {1000, u'T'},
               {1001, u'M'}};
  for (const Case &c : cases) {
    DlmEngine damaged;
    ZeroFrequencies(damaged, c.faults);
    LX5AWDLMFaultCounts found;
    EXPECT_EQ(_LX5AW_DLM_ValidateAllContent(damaged.h(), &found, 0, nullptr), (i32)c.faults);
    EXPECT_EQ(found.dwCount[14], c.faults);
    u16 buffer[200];
    u16 length = 0;
    _LX5AW_DLM_GetMagicString(damaged.h(), buffer, 200, &length);
    std::u16string text((const char16_t *)buffer, length);
    // One mark stands for each of the 23 classes in order: 14 zeros, the mark of class 14, then 8
    // zeros. Without faults a single plus replaces them all.
    std::u16string marks = c.faults == 0 ? u"+" : u"-" + std::u16string(14, u'0') + c.mark +
                                                      std::u16string(8, u'0');
    EXPECT_EQ(text.substr(0, 6 + marks.size()), u"DLM V" + marks + u" ") << c.faults;
  }
}

TEST_F(DiagnosticsTest, WordFaultsAreCountedByClass) {
  // Word 0 is user-added and stays undamaged; the faults go to other words, so that each can be
  // told apart.
  dlm.FillWords(12, [](u32 p) -> i8 { return p == 0 ? 15 : 0; });
  auto word = [&](u32 p) { return img::Word(p); };
  Put16(dlm.image, word(1) + img::kLanguage, 0);                                   // 0
  Put16(dlm.image, word(2) + img::kLanguage, 0xFFFF);                              // 1
  Put16(dlm.image, word(3) + img::kLanguage, 0x1A0);                               // 2: id 160
  Put16(dlm.image, word(4) + img::kLanguage, 0x209);                               // 2: high 2
  // With category 300, the language 0xFFFF counts as class 4 and not also as class 1.
  Put16(dlm.image, word(5) + img::kCategory, 300);
  Put16(dlm.image, word(5) + img::kLanguage, 0xFFFF);                              // 4
  Put16(dlm.image, img::Unit(4 * 6), u' ');                                        // 6
  // The pool has 49000 units, so a word of four units at 48998 would end at 49002.
  Put16(dlm.image, word(7) + img::kPoolOffset, 48998);                             // 7
  dlm.image[word(8) + img::kClass] = 1;                                            // 15
  dlm.image[word(9) + img::kLength] = 0;                                           // 13
  Put16(dlm.image, word(10) + img::kSlot, 7000);                                   // 12
  // Only 12 words exist, so a slot mapped to position 50 leads to none.
  Put16(dlm.image, img::SlotMap(20), 50);                                          // 12
  EXPECT_EQ(Check(), 11);
  const u32 expected[23] = {1, 1, 2, 0, 1, 0, 1, 1, 0, 0, 0, 0, 2, 1, 0, 1};
  for (u32 k = 0; k < 23; ++k) EXPECT_EQ(counts.dwCount[k], expected[k]) << "class " << k;
  // The user-added word of any language is sound.
  EXPECT_EQ(Get16(dlm.image, word(0) + img::kLanguage), 0xFFFF);
}

TEST_F(DiagnosticsTest, NgramFaultsAreCountedAndFollowedOnlyInside) {
  u16 a = dlm.Add(u"aa", 0, 1);
  u16 b = dlm.Add(u"bb", 0, 2, 300);
  // The limits fit ten times the word's frequency: 11 is over 10 for aa, 30 over 20 for bb. The
  // second entry of each word counts as a repeat, in a class that depends on whether the word has
  // a category.
  dlm.AddContext(0, 1, {{a, 11}, {a, 1}, {b, 30}, {b, 1}});  // 8, 10, 9, 11 (30 > 20)
  dlm.AddContext(0, 2, {{6999, 0}});                          // 18: no word there
  u16 c = dlm.AddContext(0, 3, {{a, 1}});
  Put16(dlm.image, img::Context(0, c) + 4, 12000);             // 19
  // Six entries of four bytes fill a chunk, so the seventh, a repeated aa, goes to a second one.
  // The broken link at byte 24 cuts it off, and class 10 stays at 1.
  u16 d = dlm.AddContext(1, 4,
                         {{a, 1}, {7000, 1}, {b, 1}, {7001, 1}, {7002, 1}, {7003, 1}, {a, 1}});
  u16 first = Get16(dlm.image, img::Context(1, d) + 4);
  Put16(dlm.image, img::Chunk(1, first) + 24, 12001);          // 20, and 21 for slots 7000 on
  u16 e = dlm.AddContext(1, 5, {{b, 1}});
  // The shared chunk is counted once as reused and not walked again, or class 21 would exceed 4.
  Put16(dlm.image, img::Context(1, e) + 4, first);             // 22: a chunk used twice
  dlm.image[img::Context(1, e) + 6] = 1;
  EXPECT_EQ(Check(), 12);
  const u32 expected[23] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 4, 1};
  for (u32 k = 0; k < 23; ++k) EXPECT_EQ(counts.dwCount[k], expected[k]) << "class " << k;

  Put16(dlm.image, img::ContextCount(0), 20001);
  Put16(dlm.image, img::ChunksUsed(1), 12001);
  // The earlier damage still stands, so only the two header classes are compared, not the total.
  Check();
  EXPECT_EQ(counts.dwCount[16], 1u);
  EXPECT_EQ(counts.dwCount[17], 1u);
}

TEST_F(DiagnosticsTest, RepairsOfFrequenciesAndRepeatedSuccessors) {
  u8 repaired = 7;
  // A repair needs somewhere to report itself, and the counts are required as well; the refused
  // call below still clears the flag.
  EXPECT_EQ(_LX5AW_DLM_ValidateAllContent(dlm.h(), &counts, 1, nullptr), -1);
  EXPECT_EQ(_LX5AW_DLM_ValidateAllContent(dlm.h(), nullptr, 0, &repaired), -1);
  EXPECT_EQ(repaired, 0);
  dlm.st()->bDLMEnabled = 0;
  EXPECT_EQ(Check(), -1);
  dlm.st()->bDLMEnabled = 1;

  u16 a = dlm.Add(u"aa", 0, 3);
  u16 b = dlm.Add(u"bb", 0, 4);
  u16 c = dlm.Add(u"cc", 3, 9, 300);
  // Only aa is at fault: 40 is over ten times its frequency of 3.
  dlm.AddContext(0, 1, {{a, 40}, {b, 2}, {c, 5}});
  dlm.AddContext(1, 2, {{a, 2}, {b, 1}});
  dlm.AddContext(0, 3, {{b, 0}});
  // Asked without repair, nothing changes.
  std::vector<u8> before = dlm.image;
  EXPECT_EQ(Check(), 1);
  EXPECT_EQ(dlm.image, before);
  // A repair changes the image, which its change counter tells every reader.
  const u32 counter = Get32(dlm.image, img::kCounter);
  // The result is the number of faults found before the repair, so a successful repair still
  // answers 1.
  ASSERT_EQ(_LX5AW_DLM_ValidateAllContent(dlm.h(), &counts, 1, &repaired), 1);
  EXPECT_EQ(repaired, 1);
  EXPECT_EQ(Get32(dlm.image, img::kCounter), counter + 1);
  // Learned words: 1 plus the bigram chunk entries they stand in; category words untouched.
  EXPECT_EQ(dlm.FrequencyOf(u"aa"), 2);
  // bb gets 1 + 1: its chunk entry under key 1 counts, while its in-place entry under key 3 and
  // its trigram entry do not.
  EXPECT_EQ(dlm.FrequencyOf(u"bb"), 2);
  EXPECT_EQ(dlm.FrequencyOf(u"cc", kEnglish, 300), 9);
  // One excessive count resets the learned successors' counts to 1, even bb's sound 2; the
  // category word cc keeps its 5.
  EXPECT_EQ(dlm.Successors(0, 0), (std::vector<std::pair<u16, u16>>{{a, 1}, {b, 1}, {c, 5}}));
  EXPECT_EQ(dlm.Successors(1, 0), (std::vector<std::pair<u16, u16>>{{a, 1}, {b, 1}}));
  EXPECT_EQ(Check(), 0);
  // Nothing to repair, nothing changed.
  ASSERT_EQ(_LX5AW_DLM_ValidateAllContent(dlm.h(), &counts, 1, &repaired), 0);
  EXPECT_EQ(repaired, 0);
  EXPECT_EQ(Get32(dlm.image, img::kCounter), counter + 1);

  // A repeated successor goes, keeping its first entry.
  dlm.AddContext(0, 4, {{a, 1}, {b, 1}, {a, 1}});
  ASSERT_EQ(_LX5AW_DLM_ValidateAllContent(dlm.h(), &counts, 1, &repaired), 1);
  EXPECT_EQ(repaired, 1);
  // Index 2 is the context just added, after those of keys 1 and 3.
  EXPECT_EQ(dlm.Successors(0, 2), (std::vector<std::pair<u16, u16>>{{a, 1}, {b, 1}}));
  EXPECT_EQ(Check(), 0);
  EXPECT_EQ(dlm.StoreFault(), 0u);
}
