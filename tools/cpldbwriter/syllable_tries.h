// The syllable-trie block of a Chinese database (the SBI block): per input kind one section
// holding a trie of the spellings of every reading and phrase with their 12-bit scores.
#ifndef KV4_TOOLS_SYLLABLE_TRIES_H
#define KV4_TOOLS_SYLLABLE_TRIES_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kv4cpldb {

// Spellings in the engine's symbols (pinyin "ZhongGuo", bpmf symbols with the start form
// first in each syllable, double-pinyin codes) and the 12-bit score of each.
using TrieSpellings = std::map<std::vector<uint8_t>, uint16_t>;

struct TrieSection {
  uint8_t kind = 0;  // 0 pinyin, 1 bpmf, 2 double pinyin
  TrieSpellings spellings;
};

// The block: its section directory, then the sections in the order given. Returns "" or a
// message naming what the format's limits cannot hold.
std::string WriteSyllableTries(const std::vector<TrieSection> &sections,
                               std::vector<uint8_t> *block);

// The score of a spelling from the highest frequency of the phrases spelled so.
inline uint16_t TrieScore(uint8_t frequency) { return (uint16_t)(frequency * 16 + 15); }

}  // namespace kv4cpldb

#endif
