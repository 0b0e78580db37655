// The selection list as a host reads it in the built-in database tests: a list build and
// the words of positions 1 on, and their text (UTF-8) for failure messages.
#ifndef KV4_TESTS_DATA_BUILTIN_LIST_H
#define KV4_TESTS_DATA_BUILTIN_LIST_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aw/lx5_aw.h"

// Builds the list (an empty list answers 4) and returns the words a host shows: from list
// word 1 while there is input (word 0 is the input as typed), from word 0 with nothing typed
// (it is the best prediction).
inline std::vector<std::u16string> BuildShownWords(LX5AWHandle *handle,
                                                   LX5STATUS expected = LX5_OK,
                                                   bool nothingTyped = false) {
  u8 count = 0, defaultIndex = 0;
  u16 gdb = 0;
  EXPECT_EQ(LX5AWSelLstBuild(handle, &count, &defaultIndex, &gdb), expected);
  std::vector<std::u16string> shown;
  for (u8 p = nothingTyped ? 0 : 1; p < count; ++p) {
    LX5AWWordInfo *word = nullptr;
    EXPECT_EQ(LX5AWSelLstGetWord(handle, &word, p), LX5_OK);
    shown.emplace_back((const char16_t *)word->wUnits, word->wWordLen);
  }
  return shown;
}

inline std::string Utf8(const std::u16string &text) {
  std::string out;
  for (char16_t c : text) {
    if (c < 0x80) {
      out += (char)c;
    } else if (c < 0x800) {
      out += (char)(0xC0 | (c >> 6));
      out += (char)(0x80 | (c & 0x3F));
    } else {
      out += (char)(0xE0 | (c >> 12));
      out += (char)(0x80 | ((c >> 6) & 0x3F));
      out += (char)(0x80 | (c & 0x3F));
    }
  }
  return out;
}

inline std::string JoinedWords(const std::vector<std::u16string> &words) {
  std::string text;
  for (const std::u16string &w : words) {
    if (!text.empty()) text += ' ';
    for (char16_t c : w) text += c < 0x80 ? (char)c : '?';
  }
  return text;
}

#endif
