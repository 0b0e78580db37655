// Word dictionary images for the handwriting tests: a few words over a small alphabet,
// laid out as the engine's lookups read them.
#ifndef KV4_TESTS_HWR_DICTIONARY_FIXTURE_H
#define KV4_TESTS_HWR_DICTIONARY_FIXTURE_H

#include <stdint.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// Builds a word dictionary image in memory from a list of words. DictionaryImage gives the units
// codes, groups the words by their first and second code, turns the groups into variable-length
// records and lays out the header and tables around them. The tables and records are big-endian,
// while the identifier is stored low byte first. SealDictionary has to run last, since its
// checksum covers the finished bytes.
struct DictionaryWord {
  std::u16string text;  // two units or more
  uint8_t value;
};

inline void PutBig16(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  b[at] = (uint8_t)(v >> 8);
  b[at + 1] = (uint8_t)v;
}
inline void PutBig32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + (size_t)i] = (uint8_t)(v >> (24 - 8 * i));
}

// Writes the checksum over every byte but its own two.
inline void SealDictionary(std::vector<uint8_t> &b) {
  // Unsigned arithmetic wraps, and the low 16 bits are kept. Skipping bytes 38 and 39 makes the
  // sum independent of what they held.
  uint32_t h = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    if (i != 38 && i != 39) h = h * 65599u + b[i];
  }
  PutBig16(b, 38, (uint16_t)h);
}

// Every unit of the words gets a code, in ascending order of the units.
inline std::vector<uint8_t> DictionaryImage(const std::vector<DictionaryWord> &words,
                                            uint32_t identifier = 0x12345678) {
  std::vector<char16_t> alphabet;
  for (const DictionaryWord &w : words) alphabet.insert(alphabet.end(), w.text.begin(), w.text.end());
  std::sort(alphabet.begin(), alphabet.end());
  alphabet.erase(std::unique(alphabet.begin(), alphabet.end()), alphabet.end());
  auto code = [&](char16_t u) { return (uint32_t)(std::lower_bound(alphabet.begin(), alphabet.end(), u) - alphabet.begin()); };
  const uint32_t x = (uint32_t)alphabet.size();

  // Words by first and second code: the two-code word's value (-1 none), then longer words.
  struct Entry {
    int pair = -1;
    std::vector<std::pair<std::vector<uint32_t>, uint8_t>> longer;
  };
  std::map<uint32_t, std::map<uint32_t, Entry>> groups;
  for (const DictionaryWord &w : words) {
    Entry &e = groups[code(w.text[0])][code(w.text[1])];
    if (w.text.size() == 2) {
      e.pair = w.value;
    } else {
      std::vector<uint32_t> rest;
      for (size_t i = 2; i < w.text.size(); ++i) rest.push_back(code(w.text[i]));
      e.longer.push_back({rest, w.value});
    }
  }
  std::vector<uint8_t> data;
  std::vector<uint32_t> groupStart;
  // Runs one past the last code, so the extra entry marks the end of the data. A code that starts
  // no word gets the same start as the next one.
  for (uint32_t c = 0; c <= x; ++c) {
    groupStart.push_back((uint32_t)data.size());
    if (c == x || groups.count(c) == 0) continue;
    for (const auto &[second, e] : groups[c]) {
      if (e.longer.empty()) {
        data.insert(data.end(), {(uint8_t)(second >> 8), (uint8_t)second, (uint8_t)e.pair});
        continue;
      }
      std::vector<uint8_t> body;
      if (e.pair >= 0) body.push_back((uint8_t)e.pair);
      for (const auto &[rest, value] : e.longer) {
        for (size_t i = 0; i < rest.size(); ++i) {
          // The high bit marks a word's last code, so codes have to stay below 0x8000.
          const uint32_t v = rest[i] | (i + 1 == rest.size() ? 0x8000 : 0);
          body.insert(body.end(), {(uint8_t)(v >> 8), (uint8_t)v});
        }
        body.push_back(value);
      }
      // The length counts the four header bytes, and its high bit tells that a two-unit word's
      // value comes first. With ab = 5 and abc = 7 the record is 80 01 80 08 05 80 02 07.
      const uint32_t length = (4 + (uint32_t)body.size()) | (e.pair >= 0 ? 0x8000u : 0u);
      data.insert(data.end(), {(uint8_t)((second | 0x8000) >> 8), (uint8_t)second,
                               (uint8_t)(length >> 8), (uint8_t)length});
      data.insert(data.end(), body.begin(), body.end());
    }
  }

  // With an alphabet of three units, u is 105, l is 117 and i is 123.
  const uint32_t u = 105, l = u + 6 + 2 * x, i = l + 2 * x;
  const uint32_t index = 11, words0 = index + 2 * (x + 1);
  std::vector<uint8_t> b(i + words0 + data.size(), 0);
  b[0] = (uint8_t)identifier, b[1] = (uint8_t)(identifier >> 8);
  b[2] = (uint8_t)(identifier >> 16), b[3] = (uint8_t)(identifier >> 24);
  b[33] = 10;
  PutBig16(b, 34, 5);
  PutBig16(b, 36, 0x9CAE);
  b[46] = 2;
  PutBig16(b, 48, 105);
  PutBig32(b, 58, i);
  PutBig32(b, 74, u);
  PutBig32(b, 78, l);
  PutBig16(b, u, 1);  // no range of direct codes
  PutBig16(b, u + 2, 0);
  PutBig16(b, u + 4, x);
  for (uint32_t k = 0; k < x; ++k) {
    PutBig16(b, u + 6 + 2 * k, alphabet[k]);
    PutBig16(b, l + 2 * k, k);
  }
  PutBig16(b, i + 6, index);
  PutBig16(b, i + 8, words0);
  b[i + 10] = 1;
  // Starts are stored in 16 bits, so the record data may not exceed 65535 bytes.
  for (uint32_t k = 0; k <= x; ++k) PutBig16(b, i + index + 2 * k, groupStart[k]);
  std::copy(data.begin(), data.end(), b.begin() + i + words0);
  SealDictionary(b);
  return b;
}

#endif
