// Splits the bytes received on one connection into frames, each ended by a NUL byte,
// holding at most one frame's worth of text that has not ended yet.
#ifndef KV4_SERVER_FRAME_READER_H
#define KV4_SERVER_FRAME_READER_H

#include <cstddef>
#include <string>

class FrameReader {
 public:
  // The longest frame text taken (its NUL not counted).
  static constexpr size_t kMaxFrameBytes = 1024 * 1024;

  enum class Next {
    Frame,     // a whole frame was taken out
    NeedMore,  // no frame has ended yet
    TooLong,   // the frame being read is longer than kMaxFrameBytes
  };

  void append(const char *data, size_t length);

  // Takes out the oldest frame that has ended, without its NUL.
  Next next(std::string *frame);

  // Bytes received after the last frame's end.
  bool hasPartial() const { return start_ < buffer_.size(); }
  std::string takePartial();

 private:
  std::string buffer_;
  size_t start_ = 0;    // the first byte not taken out yet
  size_t scanned_ = 0;  // no NUL lies in [start_, scanned_)
};

#endif
