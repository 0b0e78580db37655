// Segmentation test helpers: a reader that lists every spelling and score of a slot's
// syllable trie, typed input, and the phrasal prefixes as spelling texts.
#ifndef KV4_TESTS_CS_FIXTURE_H
#define KV4_TESTS_CS_FIXTURE_H

#include <map>
#include <string>
#include <vector>

#include "chinese/methods/cs_walk.h"
#include "chinese/methods/sbi_trie.h"
#include "core/lx5_core.h"
#include "cp_phonetic_fixture.h"
#include "syllable_tries.h"

using kv4cpldb::TrieScore;

using TrieListing = std::map<std::vector<u8>, u16>;

// Lists the spellings from the siblings at that offset down, checking on the way that every
// 4-byte node's bound is the best score below it in its top 8 bits; returns that best.
inline u16 ListTrie(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot, u32 offset,
                    const std::vector<u8> &path, TrieListing *out) {
  u16 best = 0;
  LX5CSNode node;
  for (u32 at = offset; at != 0; at = node.sibling) {
    if (!_LX5_CS_ReadNode(record, slot, at, &node)) {
      ADD_FAILURE() << "no node at " << at;
      return best;
    }
    std::vector<u8> spelling = path;
    if (node.tail) {
      std::vector<u8> text(node.tailLength);
      EXPECT_TRUE(_LX5_CS_ReadTail(record, slot, node.tailOffset, node.tailLength, text.data()));
      spelling.insert(spelling.end(), text.begin(), text.end());
      (*out)[spelling] = node.score;
      best = std::max(best, node.score);
      continue;
    }
    spelling.push_back(node.symbol);
    u16 below = node.complete ? (u16)((node.bytes[4] & 0x0F) << 8 | node.bytes[5]) : 0;
    if (node.complete) (*out)[spelling] = node.score;
    if (node.children) {
      below = std::max(below, ListTrie(record, slot, _LX5_CS_ChildOffset(node), spelling, out));
    }
    if (!node.complete) {
      EXPECT_EQ(node.score, below | 0x0F) << "bound at " << at;
    }
    best = std::max(best, below);
  }
  return best;
}

inline TrieListing ListTrie(CpEngine &e, u8 position = 0) {
  TrieListing listing;
  ListTrie(e.rec(), _LX5_CP_Slot(e.rec(), position), LX5SbiFirstNode, {}, &listing);
  return listing;
}

// A character with its pinyin and bopomofo readings and its frequency.
struct TrieChar {
  char16_t c;
  const char *pinyin;
  const char16_t *bpmf;
  u8 frequency;
};

// The characters (bopomofo readings only when asked) and phrases of them; no syllable tries.
inline kv4cpldb::Database CharDatabase(const std::vector<TrieChar> &chars,
                                       const std::vector<kv4cpldb::Phrase> &phrases, bool bpmf) {
  kv4cpldb::Database db;
  for (const TrieChar &c : chars) {
    kv4cpldb::Reading reading;
    reading.character = c.c;
    reading.pinyin = c.pinyin;
    if (bpmf) reading.bpmf = c.bpmf;
    reading.frequency = c.frequency;
    db.readings.push_back(reading);
  }
  db.symbols = {{u'，', 60}};
  db.phrases = phrases;
  return db;
}

// A symbol record with alternatives of characters and weights (upper-case forms of ASCII
// letters filled in), optionally locked.
inline LX5Symb Key(std::initializer_list<std::pair<std::u16string, u8>> alts, u16 locked = 0) {
  LX5Symb symb = {};
  for (const auto &alt : alts) {
    LX5SymbAlt &a = symb.alts[symb.altCount++];
    a.weight = alt.second;
    for (char16_t c : alt.first) {
      a.lower[a.charCount] = c;
      a.upper[a.charCount++] = (c >= 'a' && c <= 'z') ? (char16_t)(c - 'a' + 'A') : c;
    }
  }
  symb.lockedChar = locked;
  return symb;
}
// A typed delimiter, and a tone symbol of a tone set carrying its tone characters.
inline LX5Symb DelimiterKey() { return Key({{u"'", 3}}); }
inline LX5Symb ToneKey(u8 tones) {
  std::u16string chars;
  for (u8 t = 0; t < 5; ++t) {
    if (tones & (1u << t)) chars += (char16_t)(0xB1 + t);
  }
  return Key({{chars, 100}}, tones);
}
// Keys of the letters of a text, each with its letter only ("'" a delimiter).
inline std::vector<LX5Symb> Keys(const std::string &text) {
  std::vector<LX5Symb> keys;
  for (char c : text)
    keys.push_back(c == '\'' ? DelimiterKey() : Key({{std::u16string(1, (char16_t)c), 3}}));
  return keys;
}

// Types each character as an explicit symbol; "'" is a delimiter.
inline void Type(CpEngine &e, const std::u16string &keys) {
  for (char16_t c : keys) ASSERT_EQ(LX5AddExplicitSymb(e.symb.get(), c, 0, 0, 255), LX5_OK);
}

struct PrefixEntry {
  std::string spelling;
  i32 score;
  i32 logScore;
  bool operator==(const PrefixEntry &o) const {
    return spelling == o.spelling && score == o.score && logScore == o.logScore;
  }
};

inline std::vector<PrefixEntry> PrefixEntries(CpEngine &e) {
  std::vector<PrefixEntry> entries;
  for (u16 i = 0; i < LX5_CS_GetPrefixCount(e.rec()); ++i) {
    LX5CSPrefix prefix;
    EXPECT_EQ(LX5_CS_GetPrefix(e.rec(), i, &prefix), LX5_OK);
    entries.push_back({std::string(prefix.spelling, prefix.spelling + prefix.length), prefix.score,
                       prefix.logScore});
  }
  return entries;
}

// The entries of a spelling buffer in their order.
inline std::vector<PrefixEntry> BufferEntries(const LX5CSSpellingBuffer &buffer) {
  std::vector<PrefixEntry> entries;
  u32 at = 0;
  for (u16 i = 0; i < buffer.entryCount; ++i) {
    const u8 *entry = buffer.bytes + at;
    u32 score = (u32)entry[1] << 24 | entry[2] << 16 | entry[3] << 8 | entry[4];
    u32 logScore = (u32)entry[5] << 24 | entry[6] << 16 | entry[7] << 8 | entry[8];
    const u8 *spelling = entry + LX5CSEntryHeaderBytes;
    entries.push_back({std::string(spelling, spelling + entry[0]), (i32)score, (i32)logScore});
    at += LX5CSEntryHeaderBytes + entry[0];
  }
  return entries;
}

inline std::vector<std::string> PrefixSpellings(CpEngine &e) {
  std::vector<std::string> spellings;
  for (const PrefixEntry &entry : PrefixEntries(e)) spellings.push_back(entry.spelling);
  return spellings;
}

#endif
