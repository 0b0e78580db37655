// Helpers of the database tests: an engine with one language bound, reading every word of
// the active image through the stream walk, and edits of image bytes.
#ifndef KV4_TESTS_LDB_TEST_UTIL_H
#define KV4_TESTS_LDB_TEST_UTIL_H

#include <string.h>

#include <string>
#include <vector>

#include "support/aw_fixture.h"

// Every word of the active image in word-number order, by a walk that admits everything.
inline std::vector<std::u16string> ReadAllWords(AwEngine &engine) {
  LX5AWEngineState *state = engine.st();
  state->ldb.sets.wSegmentLength = 0;
  state->ldb.sets.bPrepared = 0;
  state->ldb.sets.bCorrection = 0;
  state->wMinWordLength = 0;
  u16 letters[64] = {};
  u16 length = 0;
  std::vector<std::u16string> words;
  _LX5AWLdbStartStreamSearch(engine.h(), letters, &length, 64, 0);
  while (!state->ldb.output.bEnd) {
    EXPECT_EQ(state->ldb.output.dwWordNumber, words.size());
    words.emplace_back((const char16_t *)letters, length);
    _LX5AWLdbNextMatch(engine.h());
  }
  return words;
}

inline void PutU16(std::vector<u8> &image, size_t at, u16 value) {
  image[at] = (u8)(value >> 8);
  image[at + 1] = (u8)value;
}

inline void PutU24(std::vector<u8> &image, size_t at, u32 value) {
  image[at] = (u8)(value >> 16);
  image[at + 1] = (u8)(value >> 8);
  image[at + 2] = (u8)value;
}

inline u32 GetU24(const std::vector<u8> &image, size_t at) {
  return ((u32)image[at] << 16) | ((u32)image[at + 1] << 8) | image[at + 2];
}

// Offsets inside the character table of an image (stream count n, character count k).
struct TableLayout {
  u32 n;
  u32 k;
  u32 charsAt;
  u32 offsetsAt;
  explicit TableLayout(const std::vector<u8> &image) {
    n = image[65];
    k = (u32)((image[66 + 4 * n] << 8) | image[67 + 4 * n]);
    charsAt = 68 + 4 * n;
    offsetsAt = 65 + 513 + 4 * n + 2 * k;
  }
  u32 Stream(u32 i, const std::vector<u8> &image) const { return GetU24(image, offsetsAt + 3 * i); }
};

// Appends a module of the given type and body and counts it in the header.
inline void AppendModule(std::vector<u8> &image, u8 type, const std::vector<u8> &body) {
  u32 length = (u32)(4 + body.size());
  image.push_back(type);
  image.push_back((u8)(length >> 16));
  image.push_back((u8)(length >> 8));
  image.push_back((u8)length);
  image.insert(image.end(), body.begin(), body.end());
  image[35] = (u8)(image[35] + 4);
}

inline std::u16string Text(const u16 *units, u16 length) {
  return std::u16string((const char16_t *)units, length);
}

#endif
