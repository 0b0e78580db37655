// The Chinese database writer: turns readings, symbols, strokes, phrases and the smaller
// tables into a Chinese database image that the engine checks, opens and reads in place.
//
// Id spaces: Chinese PIDs first (one per reading, by syllable in the order of the syllable
// table read last, bpmf when the database has it; readings of one syllable in input order),
// then the symbols, then the further characters; components take the ids from the id-space
// end upward. SIDs: the characters and components with strokes in stroke order (a sequence
// before its extensions), then the symbols; a component's SID maps back to its component id.
//
// Blocks follow the header in this order: syllable tries, Cangjie, bpmf, pinyin, phrases,
// strokes, the two maps, Unicode table and index, name table, n-gram model, the common-
// character tables, smart punctuation, frequencies, S/T pairs; a block without content is
// left out (offset 0). The Cangjie block and name table are built from their entries or
// taken as given bytes, the n-gram model likewise. The stroke block (written when strokes are given) holds the stroke tree of every
// character with strokes and the component section; a component is offered in stroke input
// only when its use is described (ComponentUse) and it has strokes itself.
//
// Syllable tries: each section asked for holds the spellings of every reading and phrase
// (pinyin, bopomofo, or pinyin turned into double pinyin; a phrase that has no double-pinyin
// spelling is left out of that section), scored 16 x the highest frequency spelled so + 15.
//
// The checksum is never 0: when the hash comes out 0, byte 31 (the last byte of the text
// field, which the text never fills) is set to the first value that makes it non-zero.
#ifndef KV4_TOOLS_CP_LDB_WRITER_H
#define KV4_TOOLS_CP_LDB_WRITER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kv4cpldb {

// One reading of a character: one PID. A database has a pinyin block when the readings
// carry pinyin, a bpmf block when they carry bopomofo (all of them, or none); readings
// without either serve shape input only.
struct Reading {
  char16_t character = 0;
  std::string pinyin;   // "zhong" (a-z, "v" for u-umlaut), empty for none
  std::u16string bpmf;  // U+3105..U+3129, without tone marks, empty for none
  uint8_t tone = 1;     // main tone 1..5
  uint8_t tones = 0;    // accepted tones, bit t-1 for tone t; 0 = the main tone only
  uint8_t frequency = 0;
};

// A symbol, a further character or a component, with its frequency.
struct Character {
  char16_t character = 0;
  uint8_t frequency = 0;
};

// A phrase of 2 to 6 characters. A character with several readings needs its syllable
// (pinyin or bopomofo), given for every character or for none.
struct Phrase {
  std::u16string text;
  uint8_t frequency = 0;
  std::vector<std::u16string> syllables;
};

// The strokes of a character (a Chinese or further character, or a component): digits 1-5.
struct Strokes {
  char16_t character = 0;
  std::string strokes;
};

// How a component serves stroke input: typed as a key it stands for its strokes and picks
// the characters that contain it. Every character named needs strokes.
struct ComponentUse {
  char16_t component = 0;        // one of the components
  std::u16string ownForms;       // characters (or components) that are forms of it
  std::u16string subComponents;  // components offered with it when it is typed alone
  std::u16string containing;     // characters that contain it
};

// Smart punctuation after a context character: up to 4 symbols with frequencies.
struct SmartPunct {
  char16_t context = 0;
  std::vector<std::pair<char16_t, uint8_t>> symbols;
};

struct Pair {
  char16_t source = 0;
  char16_t target = 0;
};

// A Cangjie code of a character that has strokes: 1 to 5 letters "A"-"Z".
struct CangjieCode {
  char16_t character = 0;
  std::string code;
};

// A word n-gram model: words (single characters and phrases of 2 to 6 characters, "." the
// sentence start and "/" its end) with class and cost, and the costs of a word after one or
// two others with the back-off costs of those histories. Costs are scaled negative log
// probabilities, lower is better; every value must fit its field's width (8, 16, 24, 32).
struct NlmWord {
  std::u16string text;
  uint32_t wordClass = 0;
  uint32_t cost = 0;
};
struct NlmGram {
  std::vector<std::u16string> words;  // 2 (bigram) or 3 (trigram): the last after the others
  uint32_t cost = 0;
};
struct NlmBackoff {
  std::vector<std::u16string> history;  // 1 or 2 words
  uint32_t cost = 0;
};
struct NgramModel {
  uint8_t version = 1;
  uint8_t indexWidth = 32;
  uint8_t classWidth = 8;
  uint8_t costWidth = 8;
  std::vector<NlmWord> words;
  std::vector<uint32_t> classPairCosts;  // by (previous class << class width) | class
  std::vector<NlmGram> bigrams;
  std::vector<NlmGram> trigrams;
  std::vector<NlmBackoff> backoffs;
};

struct Database {
  // Header.
  uint16_t languageId = 225;                  // the LDB number, stored little-endian at 40
  std::string text = "kv4 Chinese database";  // at most 31 bytes
  uint8_t revision = 3;
  uint8_t contentVersion[4] = {1, 0, 0, 0};
  uint8_t byte47 = 0;
  uint16_t headerSize = 125;  // 105..; the optional fields it reaches are written
  uint16_t categoryId = 0;
  uint16_t categoryRevision = 0;

  std::vector<Reading> readings;
  std::vector<Character> symbols;  // at most 255, at most 15 usable by smart punctuation
  std::vector<Character> further;
  std::vector<Character> components;  // consecutive code points, ascending
  std::vector<Strokes> strokes;       // none: no stroke block and no maps
  std::vector<ComponentUse> componentUses;
  std::vector<Phrase> phrases;        // none: no phrase block
  std::u16string contextCommon;       // empty: no table
  std::u16string startCommon;
  std::vector<SmartPunct> smartPunct;
  std::vector<Pair> simplifiedToTraditional;
  std::vector<Pair> traditionalToSimplified;

  // The syllable-trie sections to write, in directory order (none: no syllable tries).
  std::vector<uint8_t> syllableTries;

  // The Cangjie block and the name table, built from these when given (else as given below).
  std::vector<CangjieCode> cangjie;
  std::vector<Character> names;

  // Blocks laid out elsewhere, written as given.
  std::vector<uint8_t> cangjieBlock;
  std::vector<uint8_t> nameTable;
  std::vector<uint8_t> nlmBlock;
  // The n-gram model, laid out as the block when it has words (else nlmBlock as given).
  NgramModel nlm;
};

struct Image {
  std::vector<uint8_t> bytes;
  size_t chineseIds = 0;
  size_t syllables = 0;  // of the table read last
  size_t sids = 0;
  size_t phrases = 0;
};

// Kinds of syllable-trie sections.
constexpr uint8_t kTriePinyin = 0;
constexpr uint8_t kTrieBpmf = 1;
constexpr uint8_t kTrieDoublePinyin = 2;

// The limits of the format.
constexpr size_t kMaxSyllables = 419;
constexpr size_t kMaxSymbols = 255;
constexpr size_t kMaxMappedIds = 0x7FFF;  // ids the maps can hold
constexpr size_t kMaxSegments = 58;
constexpr size_t kMaxIdsPerUnit = 8;
constexpr size_t kTextBytes = 31;
constexpr size_t kCangjieLetters = 5;

// Builds the image. Returns "" on success, else a message naming what the format cannot hold.
std::string BuildImage(const Database &database, Image *image);

// Recomputes the checksum after bytes were changed (never 0, see above).
void SealChecksum(std::vector<uint8_t> *bytes);

// The syllable codes by which the syllable tables are ordered; false for a spelling that is
// no syllable.
bool PinyinCode(const std::string &syllable, uint32_t *code);
bool BpmfCode(const std::u16string &syllable, uint32_t *code);

// Readers of the text inputs (UTF-8, one record a line, fields separated by tabs, blank lines
// skipped). Each returns "" or a message naming the line.
//   readings:     character, pinyin or "-", bopomofo or "-", tone, frequency 0-255;
//                 tone is the main tone 1-5, optionally "/" and the accepted tones ("5/35")
//   characters:   character, frequency (symbols, further characters, components)
//   strokes:      character, strokes (digits 1-5)
//   component uses: component, own forms, sub-components, characters containing it (each
//                 a run of characters, "-" for none)
//   phrases:      phrase, frequency[, syllables separated by spaces]
//   common:       the characters in display order (white space ignored)
//   smart punct:  context character, then up to 4 pairs of symbol and frequency
//   S/T pairs:    simplified, traditional[, "s2t" or "t2s" for one direction only]
//   Cangjie:      character, code (1 to 5 letters A-Z)
std::string ParseReadings(const std::string &text, std::vector<Reading> *readings);
std::string ParseCharacters(const std::string &text, std::vector<Character> *characters);
std::string ParseStrokes(const std::string &text, std::vector<Strokes> *strokes);
std::string ParseComponentUses(const std::string &text, std::vector<ComponentUse> *uses);
std::string ParsePhrases(const std::string &text, std::vector<Phrase> *phrases);
std::string ParseCommon(const std::string &text, std::u16string *characters);
std::string ParseSmartPunct(const std::string &text, std::vector<SmartPunct> *entries);
std::string ParsePairs(const std::string &text, std::vector<Pair> *simplifiedToTraditional,
                       std::vector<Pair> *traditionalToSimplified);
std::string ParseCangjie(const std::string &text, std::vector<CangjieCode> *codes);

}  // namespace kv4cpldb

#endif
