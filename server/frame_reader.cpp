// Frame splitting on every NUL byte: several frames in one receive are taken out in order,
// and a frame that grows past the limit is reported instead of being kept growing.
#include "frame_reader.h"

#include <cstring>

void FrameReader::append(const char *data, size_t length) { buffer_.append(data, length); }

FrameReader::Next FrameReader::next(std::string *frame) {
  const void *end = std::memchr(buffer_.data() + scanned_, '\0', buffer_.size() - scanned_);
  if (end == nullptr) {
    scanned_ = buffer_.size();
    if (buffer_.size() - start_ > kMaxFrameBytes) return Next::TooLong;
    // Drop what was taken out, so the text kept is never more than the frame being read.
    buffer_.erase(0, start_);
    scanned_ -= start_;
    start_ = 0;
    return Next::NeedMore;
  }
  size_t nul = (size_t)((const char *)end - buffer_.data());
  if (nul - start_ > kMaxFrameBytes) return Next::TooLong;
  frame->assign(buffer_, start_, nul - start_);
  start_ = scanned_ = nul + 1;
  return Next::Frame;
}

std::string FrameReader::takePartial() {
  std::string rest = buffer_.substr(start_);
  buffer_.clear();
  start_ = scanned_ = 0;
  return rest;
}
