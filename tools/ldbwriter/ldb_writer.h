// The language-database writer: turns a word list with counts (and optional
// auto-substitution pairs) into an LDB image that the engine validates and reads.
#ifndef KV4_TOOLS_LDB_WRITER_H
#define KV4_TOOLS_LDB_WRITER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "stem_suffix_options.h"

namespace kv4ldb {

struct Word {
  std::u16string text;
  uint64_t count = 0;
};

struct Substitution {
  std::u16string shortcut;
  std::u16string expansion;
};

struct Options {
  uint8_t languageId = 0;
  uint8_t version[4] = {1, 0, 0, 0};
  StemSuffixOptions stemSuffix;
  std::vector<Substitution> substitutions;  // written as an AS module when not empty
  size_t jumpSpacing = 128;                 // stream bytes between jump records
};

struct Image {
  std::vector<uint8_t> bytes;
  size_t words = 0;
  size_t characters = 0;  // entries of the character table, terminator and markers included
};

// The limits of the format.
constexpr size_t kMaxWordLength = 32;
constexpr size_t kMaxCharacters = 136;
constexpr size_t kMaxImageBytes = 16u * 1024u * 1024u;
constexpr size_t kMaxSubstitutionLength = 64;

// Builds the image: words ordered by count, most frequent first (equal counts keep their
// order). Returns an empty string on success, else a message naming the word or the limit.
std::string BuildImage(const std::vector<Word> &words, const Options &options, Image *image);

// Reads "word<TAB>count" lines of UTF-8 text; blank lines are skipped, a word given again is
// dropped (its first line counts). Returns an empty string or a message naming the line.
std::string ParseWordList(const std::string &text, std::vector<Word> *words, size_t *dropped);

// Reads "shortcut<TAB>expansion" lines of UTF-8 text.
std::string ParseSubstitutions(const std::string &text, std::vector<Substitution> *pairs);

}  // namespace kv4ldb

#endif
