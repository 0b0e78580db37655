// The names of the function-key symbols in keyboard descriptions, kept as hashes of their
// bytes, and the lookup both description readers use.
#include "kdb/lx5_kdb_desc_int.h"

namespace {

// Builds a table of name hashes and their symbols at compile time and searches it from front to
// back. The names themselves are not stored, so the lookup relies on the compile-time check that
// no two hashes are equal.
enum { kNamedFunctionKeys = 79 };

struct NamedSymbol {
  u32 nameHash;
  u16 symbol;
};

struct NameTable {
  NamedSymbol entries[kNamedFunctionKeys];
  u32 count;
};

constexpr NameTable BuildNameTable() {
  NameTable table = {};
  for (const LX5KDBSymbolRange &range : kLX5KDBNamedFunctionKeys) {
    // The counter is wider than a symbol, so a range ending at 0xFFFF would still end the loop.
    for (u32 s = range.first; s <= range.last; ++s) {
      if (table.count < kNamedFunctionKeys) {
        table.entries[table.count] = {_LX5KDB_FunctionKeyNameHash((u16)s), (u16)s};
      }
      // Counting goes on after the array is full, so the assertion on the count catches too many
      // names as well as too few.
      ++table.count;
    }
  }
  return table;
}

constexpr NameTable kNames = BuildNameTable();

constexpr bool HashesDistinct() {
  for (u32 i = 0; i < kNamedFunctionKeys; ++i) {
    for (u32 j = i + 1; j < kNamedFunctionKeys; ++j) {
      if (kNames.entries[i].nameHash == kNames.entries[j].nameHash) return false;
    }
  }
  return true;
}

static_assert(kNames.count == kNamedFunctionKeys, "79 function-key names");
static_assert(HashesDistinct(), "every function-key name has its own hash");

}  // namespace

// When no entry matches, the output symbol is left untouched.
bool _LX5KDB_FunctionKeyByName(u32 nameHash, u16 *symbol) {
  for (const NamedSymbol &entry : kNames.entries) {
    if (entry.nameHash == nameHash) {
      *symbol = entry.symbol;
      return true;
    }
  }
  return false;
}
