// Building the Cangjie block and the name table from characters, their ids and stroke ids,
// and reading the Cangjie codes' text input.
#include "shape_tables.h"

#include <algorithm>
#include <cstring>

#include "image_bytes.h"
#include "text_input.h"

namespace kv4cpldb {
namespace {

using kv4tools::PutU16;
using kv4tools::PutU32;
using kv4tools::PutU8;

// Reads Cangjie codes from text and lays out two byte blocks, one for finding characters by code
// and one holding frequencies for characters common in names. Both builders take their ids from
// maps the caller has already filled. They treat a character without an id differently: the
// Cangjie block is refused, while the name table leaves the character out.
const size_t kLetters = 26;

}  // namespace

std::string ParseCangjie(const std::string &text, std::vector<CangjieCode> *codes) {
  codes->clear();
  return kv4tools::ForEachLine(text, [&](size_t number, const std::string &line) -> std::string {
    std::vector<std::string> fields = kv4tools::SplitTabs(line);
    if (fields.size() != 2) return kv4tools::LineMessage(number, "expected character<TAB>code");
    std::u16string units;
    std::string error;
    if (!kv4tools::DecodeUtf8(fields[0], &units, &error)) {
      return kv4tools::LineMessage(number, error);
    }
    if (units.size() != 1) {
      return kv4tools::LineMessage(number, "\"" + fields[0] + "\" is not a single character");
    }
    const std::string &code = fields[1];
    if (code.empty() || code.size() > kCangjieLetters ||
        code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos) {
      return kv4tools::LineMessage(number, "a code is 1 to 5 letters A-Z");
    }
    codes->push_back({units[0], code});
    return "";
  });
}

std::string BuildCangjieBlock(const std::vector<CangjieCode> &codes,
                              const std::map<char16_t, uint16_t> &sidOf,
                              std::vector<uint8_t> *block) {
  struct Record {
    uint8_t code[kCangjieLetters];
    uint16_t sid;
    char16_t character;
  };
  std::vector<Record> records;
  for (const CangjieCode &entry : codes) {
    auto sid = sidOf.find(entry.character);
    if (sid == sidOf.end()) {
      return "the Cangjie character \"" + kv4tools::ToUtf8(std::u16string(1, entry.character)) +
             "\" has no strokes";
    }
    // Unused letters stay 0, which sorts below A, so a code comes before the longer ones it
    // begins: A, AB, B.
    Record record{};
    std::memcpy(record.code, entry.code.data(), entry.code.size());
    record.sid = sid->second;
    record.character = entry.character;
    records.push_back(record);
  }
  // Record numbers are written as 16 bits in the letter index and in the character order.
  if (records.size() > 0xFFFF) return "more than 65535 Cangjie codes";
  // Stable, so characters sharing a code stay in the order of the input.
  std::stable_sort(records.begin(), records.end(), [](const Record &a, const Record &b) {
    return std::memcmp(a.code, b.code, kCangjieLetters) < 0;
  });
  block->clear();
  PutU8(0, block);
  PutU8(0, block);
  PutU16(0, block);
  PutU32((uint32_t)records.size(), block);
  // Letter index: the first record of each letter, then the end of "Z".
  size_t r = 0;
  // The 27 entries bound each letter's records. Codes starting with A, A and C give 0, 2, 2, then
  // 3 to the end; equal neighbours mean that no code starts with that letter.
  for (size_t letter = 0; letter <= kLetters; ++letter) {
    while (r < records.size() && records[r].code[0] < 'A' + letter) ++r;
    PutU16((uint16_t)r, block);
  }
  for (const Record &record : records) {
    block->insert(block->end(), record.code, record.code + kCangjieLetters);
    PutU16(record.sid, block);
  }
  // A written record holds a stroke id but no character, so this list of record numbers sorted by
  // character serves the opposite direction. A character with several codes has them in code
  // order.
  std::vector<uint16_t> order(records.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = (uint16_t)i;
  std::stable_sort(order.begin(), order.end(), [&records](uint16_t a, uint16_t b) {
    return records[a].character < records[b].character;
  });
  for (uint16_t index : order) PutU16(index, block);
  return "";
}

std::string BuildNameTable(const std::vector<Character> &names,
                           const std::map<char16_t, std::vector<uint16_t>> &pidsOf,
                           const std::map<char16_t, uint16_t> &sidOf, bool phonetic,
                           std::vector<uint8_t> *block) {
  std::map<uint16_t, uint8_t> byId, bySid;
  for (const Character &name : names) {
    auto pids = pidsOf.find(name.character);
    auto sid = sidOf.find(name.character);
    // An empty sidOf means there are no stroke ids at all, and then their absence is no reason to
    // leave a name out.
    if (pids == pidsOf.end() || (!sidOf.empty() && sid == sidOf.end())) continue;
    // Only the first id of a character is used. emplace leaves an existing entry alone, so the
    // first frequency stands when an id repeats.
    byId.emplace(pids->second[0], name.frequency);
    if (sid != sidOf.end()) bySid.emplace(sid->second, name.frequency);
  }
  block->clear();
  PutU16((uint16_t)byId.size(), block);
  for (const auto &entry : byId) PutU16(entry.first, block);
  for (const auto &entry : byId) PutU8(entry.second, block);
  if (phonetic && !sidOf.empty()) {
    for (const auto &entry : bySid) PutU16(entry.first, block);
    for (const auto &entry : bySid) PutU8(entry.second, block);
  }
  return "";
}

}  // namespace kv4cpldb
