// Word dictionaries: the attach checks and their log lines, the conversion calls, and the
// word lookups over a small dictionary image.
#include "hwr/dictionary_fixture.h"
#include "hwr/hwr_fixture.h"

namespace {

// Exercises the dictionary calls of a session against a five-word image built in memory. The
// fixture builds the image and begins a session, and a test must attach the image before a lookup,
// because the match and score calls reach the words through the session state. The attach tests
// work on damaged copies or a second image and read back the status and the attached count. The
// conversion test needs no attached dictionary, as it checks how arguments are answered.
const char16_t kRen = 0x4EBA, kKou = 0x53E3, kDa = 0x5927, kShi = 0x5341, kZhong = 0x4E2D;

// The words overlap on purpose: 人口 (100) is whole and also begins 人口大 (150), 人中十口 (90) gives
// prefixes of two and three characters, and 大人 (60) is worth less than the best word beginning
// with 人. 口 begins none. The scores expected further down are worked out from these values.
std::vector<DictionaryWord> Words() {
  return {{{kShi, kRen}, 200},
          {{kRen, kKou}, 100},
          {{kRen, kKou, kDa}, 150},
          {{kRen, kZhong, kShi, kKou}, 90},
          {{kDa, kRen}, 60}};
}

// Appends exactly length bytes, so the log text needs no closing zero. userData must be a
// std::string that lives as long as logging may call back.
int Collect(void *userData, const char *bytes, i32 length) {
  static_cast<std::string *>(userData)->append(bytes, (size_t)length);
  return 0;
}

// Members are initialised in the order they are declared, so words has to stay ahead of image,
// which is built from it.
struct Dictionaries : HwrTest {
  Dictionaries() : words(DictionaryImage(Words())), image(words) {}
  void SetUp() override { Begin(); }
  // The length is in 16-bit units without a closing zero. Note that kind comes before mode in the
  // engine call, the reverse of this helper.
  i32 Match(std::u16string text, i32 mode, u32 *kind) {
    return dictionaryMatchString(session.state(), (const u16 *)text.data(), (i32)text.size(), kind, mode);
  }
  std::vector<uint8_t> words;
  ExactImage image;
};

}  // namespace

// A row damages its own copy of the image, so no row sees another's edit. The damaged copy must be
// refused with the row's status and must leave the session empty.
TEST_F(Dictionaries, AttachChecksTheImageAndLeavesNothingAttachedAfterAFailure) {
  struct Case {
    const char *what;
    void (*edit)(std::vector<uint8_t> &b);
    // False in the two checksum rows, because a fresh seal would replace the stored value or match
    // the flipped byte. The other rows seal again, so that the field they change is what gets
    // refused.
    bool seal;
    u32 cut;  // bytes kept, 0 all
    int status;
  } const cases[] = {
      {"a stored checksum of 0", [](auto &b) { PutBig16(b, 38, 0); }, false, 0, 30},
      {"a wrong checksum", [](auto &b) { b.back() ^= 1; }, false, 0, 30},
      {"byte 33 of 9", [](auto &b) { b[33] = 9; }, true, 0, 30},
      {"a version of 4", [](auto &b) { PutBig16(b, 34, 4); }, true, 0, 3000},
      {"a version of 6", [](auto &b) { PutBig16(b, 34, 6); }, true, 0, 3000},
      {"a wrong mark", [](auto &b) { PutBig16(b, 36, 0x9CAF); }, true, 0, 3001},
      {"byte 46 of 3", [](auto &b) { b[46] = 3; }, true, 0, 3000},
      {"39 bytes", [](auto &) {}, true, 39, 30},
      {"cut inside the header", [](auto &) {}, true, 100, 30},
      {"a unit table beyond the image", [](auto &b) { PutBig32(b, 74, 0xFFFFFF00); }, true, 0, 30},
      {"a block beyond the image", [](auto &b) { PutBig32(b, 58, (u32)b.size() - 9); }, true, 0, 30},
  };
  for (const Case &c : cases) {
    std::vector<uint8_t> bytes = words;
    c.edit(bytes);
    if (c.cut != 0) bytes.resize(c.cut);
    // Sealing comes after the edit and the cut, so it covers the final bytes. The 39-byte row is
    // left unsealed: the checksum occupies bytes 38 and 39 and would not fit.
    if (c.seal && bytes.size() >= 40) SealDictionary(bytes);
    ExactImage damaged(bytes);
    EXPECT_EQ(varnekCJKAttachSrcDictionary(session.s(), damaged.bytes.get(), damaged.size), c.status) << c.what;
    // Detaching the very pointer that was refused gives 117, the status for an image that is not
    // attached, and the count confirms it.
    EXPECT_EQ(varnekCJKDetachDictionary(session.s(), damaged.bytes.get()), 117) << c.what;
    EXPECT_EQ(session.state()->dictionaryCount, 0) << c.what;
  }
  EXPECT_EQ(varnekCJKAttachSrcDictionary(session.s(), nullptr, 10), 10);
  EXPECT_EQ(varnekCJKAttachSrcDictionary(nullptr, image.bytes.get(), image.size), 2);
}

TEST_F(Dictionaries, OneImageAtATimeIsAttachedAndDetachedWithItsLogLines) {
  std::string log;
  // Logging starts before the first attach, since the expected text begins with that call's line.
  ASSERT_EQ(varnekCJKStartLogging(session.s(), &log, Collect), 0);
  ASSERT_EQ(varnekCJKAttachSrcDictionary(session.s(), image.bytes.get(), image.size), 0);
  // The status tells the two refusals apart: 116 for the image that is already attached, 118 for a
  // different one while the first still holds the place.
  EXPECT_EQ(varnekCJKAttachSrcDictionary(session.s(), image.bytes.get(), image.size), 116);
  ExactImage other(DictionaryImage(Words(), 0x0BADCAFE));
  EXPECT_EQ(varnekCJKAttachSrcDictionary(session.s(), other.bytes.get(), other.size), 118);
  EXPECT_EQ(varnekCJKDetachDictionary(session.s(), other.bytes.get()), 117);
  EXPECT_EQ(varnekCJKDetachDictionary(session.s(), nullptr), 10);
  EXPECT_EQ(varnekCJKDetachDictionary(session.s(), image.bytes.get()), 0);
  EXPECT_EQ(varnekCJKDetachDictionary(session.s(), image.bytes.get()), 117);
  ASSERT_EQ(varnekCJKAttachSrcDictionary(session.s(), other.bytes.get(), other.size), 0);
  // The three lines are searched as one run, so a line written by one of the refused calls in
  // between would break the match. The number is printed in hex without padding: 0x0BADCAFE
  // appears as BADCAFE.
  EXPECT_NE(log.find("A| # ATTACH_SRC_DICTIONARY 12345678\nA| # DETACH_DICTIONARY 12345678\n"
                     "A| # ATTACH_SRC_DICTIONARY BADCAFE\n"),
            std::string::npos)
      << log;
  // A new session forgets the dictionary.
  ASSERT_EQ(varnekCJKEndSession(session.s()), 0);
  // The other image was still attached when the session ended. If it were remembered, the attach
  // below would give 118 instead of 0.
  Begin();
  EXPECT_EQ(session.state()->dictionaryCount, 0);
  EXPECT_EQ(varnekCJKAttachSrcDictionary(session.s(), image.bytes.get(), image.size), 0);
}

// Mode 1 accepts whole words, mode 0 longer words that begin with the text, and mode 2 tries the
// whole word first and then the prefix. The kind reports 2 for whole, 1 for prefix and 0 for
// neither. A prefix takes the greatest value among its words: 人 in mode 0 gives 150 out of 100,
// 150 and 90.
TEST_F(Dictionaries, WordsAreFoundWholeOrAsPrefixesByMode) {
  ASSERT_EQ(varnekCJKAttachSrcDictionary(session.s(), image.bytes.get(), image.size), 0);
  struct Case {
    std::u16string text;
    i32 mode;
    i32 value;
    u32 kind;
  } const cases[] = {
      {{kShi, kRen}, 2, 200, 2},          // a whole word
      {{kShi, kRen}, 1, 200, 2},
      {{kShi, kRen}, 0, -1, 0},           // no longer word begins with it
      {{kRen, kKou}, 2, 100, 2},          // the whole word ends the lookup
      {{kRen, kKou}, 0, 150, 1},          // the longer word 人口大
      {{kRen, kKou, kDa}, 1, 150, 2},
      {{kRen}, 0, 150, 1},                // every word of its group counts as longer
      {{kRen}, 1, -1, 0},
      {{kRen, kZhong}, 2, 90, 1},
      {{kRen, kZhong, kShi}, 0, 90, 1},
      {{kRen, kZhong, kKou}, 2, -1, 0},   // the third code differs
      {{kKou, kRen}, 2, -1, 0},           // 口 begins no word
      {{kRen, 0x4E00}, 2, -1, 0},         // a unit without a code
      {{kRen, kRen, kRen, kRen, kRen, kRen, kRen}, 2, -1, 0},  // more than six units
  };
  for (const Case &c : cases) {
    // Starts at a value no row expects, so a lookup that fails without writing the kind is
    // noticed.
    u32 kind = 99;
    EXPECT_EQ(Match(c.text, c.mode, &kind), c.value) << std::hex << (u32)c.text[0] << " " << c.text.size() << " mode " << c.mode;
    EXPECT_EQ(kind, c.kind) << std::hex << (u32)c.text[0] << " " << c.text.size() << " mode " << c.mode;
  }
}

// The number after the units is the last position at which a tail may start, followed by the unit
// count and the lookup mode. A match scores half its value plus 120, so 人口 gives 100 / 2 + 120 =
// 170; no match gives -1.
TEST_F(Dictionaries, TheTailsOfAStringAreScoredAgainstTheDictionary) {
  ASSERT_EQ(varnekCJKAttachSrcDictionary(session.s(), image.bytes.get(), image.size), 0);
  VarnekStringCandidate entry = {};
  // 大人口: the tail 人口 is a word (100), 人口 also begins 人口大; the whole string none.
  const u16 units[] = {kDa, kRen, kKou};
  // The flags are both input and output: bit n lets the tail from position n be tried, and
  // afterwards shows whether it matched. They must therefore be set again before a call that
  // should try the tails afresh.
  entry.dictionaryFlags = 0xFF;
  EXPECT_EQ(dictionaryScore(session.state(), &entry, units, 2, 3, 2), 100 / 2 + 120);
  EXPECT_EQ(entry.dictionaryMatch, 2u);
  EXPECT_EQ(entry.dictionaryMatchStart, 1);
  EXPECT_EQ(entry.dictionaryFlags, 0x02);  // only the tail from position 1 matched
  // Only the flagged tails are tried again.
  entry.dictionaryFlags = 0x01;
  // Bit 0 allows just the full string 大人口, which neither is a word nor begins one, so the tail 人口
  // that matched before is not considered.
  EXPECT_EQ(dictionaryScore(session.state(), &entry, units, 2, 3, 2), -1);
  EXPECT_EQ(entry.dictionaryMatch, 0u);
  entry.dictionaryFlags = 0xFF;
  // A last position of -1 leaves no tail to try, and the flags are cleared.
  EXPECT_EQ(dictionaryScore(session.state(), &entry, units, -1, 3, 2), -1);
  EXPECT_EQ(entry.dictionaryFlags, 0);
  // The last character's own tail is flagged too, so that a word may begin there.
  const u16 begins[] = {kKou, kRen};
  entry.dictionaryFlags = 0xFF;
  // 口人 matches nothing, but the tail 人 begins words worth up to 150, which gives 195 and leaves
  // bit 1 set.
  EXPECT_EQ(dictionaryScore(session.state(), &entry, begins, 1, 2, 0), 150 / 2 + 120);
  EXPECT_EQ(entry.dictionaryFlags, 0x02);
  // A prefix of three units is raised: 90 + (3 - 2) * (255 - 90) / 4.
  const u16 prefix[] = {kRen, kZhong, kShi};
  entry.dictionaryFlags = 0xFF;
  // The divisions drop their remainders: 165 / 4 is 41, 90 + 41 is 131, half of that is 65, and
  // the score is 185.
  EXPECT_EQ(dictionaryScore(session.state(), &entry, prefix, 0, 3, 0), (90 + 165 / 4) / 2 + 120);
  EXPECT_EQ(entry.dictionaryMatch, 1u);
  EXPECT_EQ(entry.dictionaryMatchStart, 0);
  // The greater value of a later tail wins: 十 begins 十人 (200).
  entry.dictionaryFlags = 0xFF;
  // The tail from 0 is worth 131 after its raise and the one from 1 matches nothing, so the 200 of
  // the tail from 2 decides: 220.
  EXPECT_EQ(dictionaryScore(session.state(), &entry, prefix, 2, 3, 0), 200 / 2 + 120);
  // A complete word wins over a greater prefix: 大人 is whole, 人 begins words of 150.
  const u16 whole[] = {kDa, kRen};
  entry.dictionaryFlags = 0xFF;
  // Ranked by value alone, the prefix 人 would give 150 / 2 + 120 = 195. The whole word 大人 gives
  // 150 and is the one returned.
  EXPECT_EQ(dictionaryScore(session.state(), &entry, whole, 1, 2, 2), 60 / 2 + 120);
  EXPECT_EQ(entry.dictionaryMatch, 2u);
  EXPECT_EQ(entry.dictionaryMatchStart, 1);
}

// Row 0 passes valid arguments and gets 21. The later rows spoil one argument or use other
// settings, and their own status shows that the checks run before the call gives up.
TEST_F(Dictionaries, ConversionIsNotSupportedButItsArgumentsAreChecked) {
  VarnekAllocator allocator = {};
  // With a first value of 2, the third may be 16 but not 0 or 33. With a first value of 0, a third
  // value of 1 is refused with 61 as well.
  const VarnekConversionSettings good = {2, 1, 16};
  void *converted = nullptr;
  const u8 target[4] = {};
  struct Case {
    const void *source, *target;
    u32 length;
    VarnekConversionSettings settings;
    // When false, a null settings pointer is passed and the row's settings are ignored.
    bool withSettings;
    void **out;
    const VarnekAllocator *allocator;
    int status;
  } const cases[] = {
      {image.bytes.get(), target, 4, good, true, &converted, &allocator, 21},
      {nullptr, target, 4, good, true, &converted, &allocator, 10},
      {image.bytes.get(), nullptr, 4, good, true, &converted, &allocator, 119},
      {image.bytes.get(), target, 0, good, true, &converted, &allocator, 30},
      {image.bytes.get(), target, 4, good, false, &converted, &allocator, 10},
      {image.bytes.get(), target, 4, good, true, nullptr, &allocator, 10},
      {image.bytes.get(), target, 4, {3, 0, 0}, true, &converted, &allocator, 28},
      {image.bytes.get(), target, 4, {2, 2, 1}, true, &converted, &allocator, 28},
      {image.bytes.get(), target, 4, {2, 0, 0}, true, &converted, &allocator, 61},
      {image.bytes.get(), target, 4, {2, 0, 33}, true, &converted, &allocator, 61},
      {image.bytes.get(), target, 4, {1, 1, 0}, true, &converted, &allocator, 28},
      {image.bytes.get(), target, 4, {0, 0, 1}, true, &converted, &allocator, 61},
      {image.bytes.get(), target, 4, {0, 0, 0}, true, &converted, nullptr, 120},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    const Case &c = cases[i];
    EXPECT_EQ(varnekCJKConvertDictionary(c.source, c.target, c.length, c.withSettings ? &c.settings : nullptr,
                                         c.out, c.allocator),
              c.status)
        << i;
  }
  // Four zero bytes stand where a converted dictionary would be, since the conversion above never
  // yields one. Null arguments are still told apart, 10 for the dictionary and 120 for the
  // allocator.
  u8 converted2[4] = {};
  EXPECT_EQ(varnekCJKDestroyConvertedDictionary(nullptr, &allocator), 10);
  EXPECT_EQ(varnekCJKDestroyConvertedDictionary(converted2, nullptr), 120);
  EXPECT_EQ(varnekCJKDestroyConvertedDictionary(converted2, &allocator), 21);
  EXPECT_EQ(varnekCJKAttachConvertedDictionary(session.s(), nullptr), 10);
  EXPECT_EQ(varnekCJKAttachConvertedDictionary(session.s(), converted2), 21);
}
