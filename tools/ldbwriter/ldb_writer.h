// The language-database writer: turns a word list with counts (and optional
// auto-substitution pairs and n-gram counts) into an LDB image that the engine validates
// and reads.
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

// One n-gram of running text and how often it was seen: 1 to 3 tokens, oldest first. A
// token is a word of the list, kNumberToken for a number, or a word the list lacks (such
// as punctuation), which the list then takes in.
struct NgramCount {
  std::vector<std::u16string> tokens;
  uint64_t count = 0;
};

constexpr char16_t kNumberToken[] = u"<NUM>";
constexpr size_t kMaxNgramOrder = 3;

struct ModelOptions {
  std::vector<NgramCount> counts;  // an n-gram (ALM) model is written when not empty
  bool classOnly = false;          // write the class model alone (LM module) instead
  // Per order (index = n-gram length): n-grams seen fewer times are left to the back-off.
  // Bigrams seen once are kept: on the held-back text they raise the keystroke savings by
  // up to two points where the text is small, trigrams seen once add little more.
  uint64_t minCount[kMaxNgramOrder + 1] = {0, 0, 1, 2};
};

struct Options {
  uint8_t languageId = 0;
  uint8_t version[4] = {1, 0, 0, 0};
  StemSuffixOptions stemSuffix;
  std::vector<Substitution> substitutions;  // written as an AS module when not empty
  size_t jumpSpacing = 128;                 // stream bytes between jump records
  ModelOptions model;
};

// The language model as estimated, in natural logarithms, before it is quantised into the
// image. Word ids are places in the database's word list; a context word may also be
// kModelNumber ("<NUM>").
constexpr uint32_t kModelNumber = 16500001;

struct ModelSuccessor {
  uint32_t word;
  double logProb;
};

struct ModelContext {
  std::vector<uint32_t> words;  // newest first
  double backOff = 0;           // log of the weight of the shorter context's distribution
  std::vector<ModelSuccessor> successors;  // ascending word id
};

// Words in classes: p(word) = p(word | its class) x p(class | the previous word's class),
// both kept as 8-bit values x with log p = (x - offset) / divisor.
struct ClassModel {
  size_t classCount = 0;
  std::vector<uint16_t> wordClass;       // by word id
  std::vector<uint8_t> wordValue;        // by word id
  std::vector<uint8_t> transitionValue;  // previous class x classCount + class
  double divisor = 1;
  double offset = 0;
  double LogProb(uint32_t word, uint16_t previousClass) const;
};

struct LanguageModel {
  size_t orders = 0;                              // the longest n-gram; 0 = class model only
  std::vector<std::vector<ModelContext>> contexts;  // [k - 1]: contexts of k words
  ClassModel classes;
};

struct Image {
  std::vector<uint8_t> bytes;
  size_t words = 0;
  size_t characters = 0;  // entries of the character table, terminator and markers included
  size_t addedWords = 0;  // words the n-gram counts brought into the list
  LanguageModel model;
  size_t modelBytes = 0;  // of the LM or ALM module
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

// Reads n-gram count lines of UTF-8 text: 1 to 3 tokens and the count, separated by tabs.
std::string ParseNgramCounts(const std::string &text, std::vector<NgramCount> *counts);

// The word list with the tokens of the counts that it lacks (kNumberToken aside), each at
// the place its count gives once scaled to the list's counts (the words both hold set the
// scale). The database's word order is this list's.
std::vector<Word> WithModelWords(const std::vector<Word> &words,
                                 const std::vector<NgramCount> &counts);

}  // namespace kv4ldb

#endif
