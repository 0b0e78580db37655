// Reading one column stream record by record: merged codes, long runs with a high part,
// jump records, the end record, and streams that run out of bytes.
#include "ldb_test_util.h"

namespace {

// Characters: 0 terminator, 1 'a', 2 'b', 3 end marker, 4 jump marker, 5 high-run marker.
// Codes: 0 = 'a' x1, 1 = 'b' x1, 2 = 'a' x3, 3 = terminator x1.
class LdbStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(engine_.Start(), LX5_OK);
    LdbCharTable &t = engine_.st()->ldb.charTable;
    const u16 chars[] = {0, u'a', u'b', 5885, 5886, 5887};
    t.wCharCount = 6;
    for (u16 i = 0; i < 6; ++i) t.wChars[i] = chars[i];
    t.wTerminatorIndex = 0;
    t.wEndIndex = 3;
    t.wJumpIndex = 4;
    t.wHighRunIndex = 5;
    const u8 index[] = {1, 2, 1, 0};
    const u8 run[] = {1, 1, 3, 1};
    for (int c = 0; c < 4; ++c) {
      t.bCodeToIndex[c] = index[c];
      t.bCodeToRun[c] = run[c];
    }
    t.bCodeToIndex[255] = 255;
  }

  // Seeks a fresh cursor over the bytes to each word in turn; returns (run start, run end,
  // letter) per word, or stops at the end flag.
  struct Step {
    u32 start;
    u32 end;
    char16_t letter;
    bool operator==(const Step &o) const {
      return start == o.start && end == o.end && letter == o.letter;
    }
  };
  std::vector<Step> Seek(const std::vector<u8> &bytes, const std::vector<u32> &words) {
    bytes_ = bytes;
    engine_.handle.pLdbData = bytes_.data();
    engine_.handle.dwLdbSize = (u32)bytes_.size();
    LdbSearchOutput &out = engine_.st()->ldb.output;
    u16 letters[4] = {};
    out = LdbSearchOutput{letters, nullptr, 4, 0, 0, 0, {}};
    LdbStreamCursor cursor = {};
    cursor.pNext = bytes_.data();
    cursor.pLimit = bytes_.data() + bytes_.size();
    std::vector<Step> steps;
    for (u32 w : words) {
      if (w < cursor.dwRunEnd) continue;
      _LX5AWLdbStreamSeek(engine_.h(), &cursor, 0, w);
      if (out.bEnd) break;
      steps.push_back({cursor.dwRunStart, cursor.dwRunEnd, (char16_t)letters[0]});
    }
    return steps;
  }
  bool Ended() { return engine_.st()->ldb.output.bEnd; }
  bool Damaged() { return engine_.st()->ldb.output.bDamaged; }

  AwEngine engine_;
  std::vector<u8> bytes_;
};

}  // namespace

TEST_F(LdbStreamTest, TwoCodesOfOneCharacterMergeAndAThirdStartsANewRun) {
  EXPECT_EQ(Seek({0, 2, 0, 1, 255, 3}, {0, 1, 4, 5, 6, 7}),
            (std::vector<Step>{{0, 4, u'a'}, {4, 5, u'a'}, {5, 6, u'b'}}));
  EXPECT_TRUE(Ended());
  EXPECT_FALSE(Damaged());
}

TEST_F(LdbStreamTest, LongRunsWithAndWithoutAHighPart) {
  // 'a' x (4 + 256), then 'b' x 3 from a long run not followed by a high part, then 'a' x 2.
  std::vector<u8> bytes = {255, 1, 4, 255, 5, 1, 255, 2, 3, 255, 1, 2, 255, 3};
  EXPECT_EQ(Seek(bytes, {0, 259, 260, 263, 265}),
            (std::vector<Step>{{0, 260, u'a'}, {260, 263, u'b'}, {263, 265, u'a'}}));
  EXPECT_TRUE(Ended());
}

TEST_F(LdbStreamTest, JumpsSkipStretchesButNotASingleWord) {
  // Jump over 5 words (b, a x3, b) to the record at offset 12; then a jump one word ahead.
  std::vector<u8> bytes = {255, 4, 0, 5, 0, 9, 1, 2, 1, 255, 4, 0, 1, 0, 6, 0, 255, 3};
  // From word 0 straight to word 5: the first jump is taken, the second (one word) is not.
  EXPECT_EQ(Seek(bytes, {5}), (std::vector<Step>{{5, 6, u'a'}}));
  EXPECT_FALSE(Damaged());
  // Word by word: the same letters without jumping.
  EXPECT_EQ(Seek(bytes, {0, 1, 4, 5}),
            (std::vector<Step>{{0, 1, u'b'}, {1, 4, u'a'}, {4, 5, u'b'}, {5, 6, u'a'}}));
}

TEST_F(LdbStreamTest, StreamsThatRunOutOrJumpOutsideAreDamaged) {
  struct Case {
    const char *name;
    std::vector<u8> bytes;
    std::vector<u32> words;
  } cases[] = {
      {"no end record", {0, 1, 0}, {0, 1, 2, 5}},
      {"cut escape", {0, 255}, {0, 1}},
      {"cut jump record", {255, 4, 0, 9}, {0}},
      {"cut long run", {255, 1}, {0}},
      {"jump past the stream", {255, 4, 0, 9, 0, 200, 0, 1, 255, 3}, {12}},
      {"jump backwards", {0, 255, 4, 0, 9, 0, 0, 1, 255, 3}, {12}},
      {"code of a character beyond the table", {9, 255, 3}, {0}},
  };
  engine_.st()->ldb.charTable.bCodeToIndex[9] = 200;
  for (const Case &c : cases) {
    Seek(c.bytes, c.words);
    EXPECT_TRUE(Ended()) << c.name;
    EXPECT_TRUE(Damaged()) << c.name;
  }
}
