// Tests of the frame reader: every NUL ends a frame, frames come out in order across
// chunks, and a frame longer than the limit is reported whether or not its NUL has come.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_reader.h"

namespace {

// Stops at the first result that is not a frame, so NeedMore and TooLong look alike here; a test
// that must tell them apart calls next() itself.
std::vector<std::string> drain(FrameReader &reader) {
  std::vector<std::string> frames;
  std::string frame;
  while (reader.next(&frame) == FrameReader::Next::Frame) frames.push_back(frame);
  return frames;
}

void append(FrameReader &reader, const std::string &bytes) { reader.append(bytes.data(), bytes.size()); }

}  // namespace

TEST(FrameReader, EveryNulEndsAFrameInOrder) {
  FrameReader reader;
  // The length is passed because a string built from the bare literal would end at its first NUL.
  // The 12 bytes hold three NULs: the two side by side give the empty frame, and "thr" waits for
  // its end.
  append(reader, std::string("one\0two\0\0thr", 12));
  EXPECT_EQ(drain(reader), (std::vector<std::string>{"one", "two", ""}));
  EXPECT_TRUE(reader.hasPartial());
  append(reader, std::string("ee\0", 3));
  EXPECT_EQ(drain(reader), (std::vector<std::string>{"three"}));
  EXPECT_FALSE(reader.hasPartial());
}

TEST(FrameReader, AFrameInOneByteChunks) {
  FrameReader reader;
  std::string frame;
  for (char c : std::string("{\"a\":1}")) {
    reader.append(&c, 1);
    EXPECT_EQ(reader.next(&frame), FrameReader::Next::NeedMore);
  }
  // The one byte of an empty literal is its terminating NUL, which ends the frame.
  reader.append("", 1);
  ASSERT_EQ(reader.next(&frame), FrameReader::Next::Frame);
  EXPECT_EQ(frame, "{\"a\":1}");
}

TEST(FrameReader, TheRestAfterTheLastFrameIsTakenWhole) {
  FrameReader reader;
  append(reader, std::string("done\0cut sh", 11));
  EXPECT_EQ(drain(reader), (std::vector<std::string>{"done"}));
  EXPECT_EQ(reader.takePartial(), "cut sh");
  EXPECT_FALSE(reader.hasPartial());
}

TEST(FrameReader, TheLimitHoldsWithAndWithoutTheNul) {
  // The limit counts the frame's bytes without the NUL: a frame of exactly the limit passes, one
  // byte more is refused.
  const size_t limit = FrameReader::kMaxFrameBytes;
  struct Case {
    size_t length;
    bool ended;
    FrameReader::Next expected;
  } cases[] = {
      {limit, true, FrameReader::Next::Frame},
      {limit, false, FrameReader::Next::NeedMore},
      {limit + 1, true, FrameReader::Next::TooLong},
      {limit + 1, false, FrameReader::Next::TooLong},
  };
  for (const Case &c : cases) {
    FrameReader reader;
    append(reader, std::string("x\0", 2));  // a short frame before it changes nothing
    std::string frame;
    ASSERT_EQ(reader.next(&frame), FrameReader::Next::Frame);
    std::string chunk(1024, 'y');
    for (size_t sent = 0; sent < c.length; sent += chunk.size()) {
      // The last chunk is cut so that exactly c.length bytes go in.
      reader.append(chunk.data(), std::min(chunk.size(), c.length - sent));
      // Before the last chunk at most c.length - 1 bytes are in, which never exceeds the limit, so
      // TooLong here would come too early.
      if (sent + chunk.size() < c.length) {
        ASSERT_EQ(reader.next(&frame), FrameReader::Next::NeedMore) << sent;
      }
    }
    if (c.ended) reader.append("", 1);
    EXPECT_EQ(reader.next(&frame), c.expected) << c.length << " " << c.ended;
    if (c.expected == FrameReader::Next::Frame) {
      EXPECT_EQ(frame.size(), limit);
    }
  }
}
