// The writer's blocks that are keyed by stroke ids: the Cangjie block (codes with the
// stroke ids of their characters) and the name table (ids and stroke ids of name characters).
#ifndef KV4_TOOLS_SHAPE_TABLES_H
#define KV4_TOOLS_SHAPE_TABLES_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "cp_ldb_writer.h"

namespace kv4cpldb {

// The Cangjie block: letter index, code records sorted by code, order table sorted by
// character. Every character needs a stroke id; "" or a message.
std::string BuildCangjieBlock(const std::vector<CangjieCode> &codes,
                              const std::map<char16_t, uint16_t> &sidOf,
                              std::vector<uint8_t> *block);

// The name table: the characters' ids (each character's first reading) ascending with their
// frequencies and, when the database is phonetic, their stroke ids the same way. A
// character without an id, or without a stroke id while the database has strokes, is left
// out of both tables.
std::string BuildNameTable(const std::vector<Character> &names,
                           const std::map<char16_t, std::vector<uint16_t>> &pidsOf,
                           const std::map<char16_t, uint16_t> &sidOf, bool phonetic,
                           std::vector<uint8_t> *block);

}  // namespace kv4cpldb

#endif
