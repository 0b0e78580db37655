// The context lookup's key filter, kept in the learned model's reserved run-time room: per
// n-gram table the generation and count it was built at, and one bit per key hash.
#include "userdata/dlm_context_filter.h"

#include <string.h>

#include "userdata/dlm_store.h"

namespace {

// At least 16 bits per context (a missing key passes about one time in 16), from
// 2^10 to 2^16 bits: a small table is cleared and filled as fast as it is read through.
constexpr u32 kFewestHashBits = 10;
constexpr u32 kMostHashBits = 16;
constexpr u32 kTableBytes = (1u << kMostHashBits) / 8;
// Per table: the generation (u32), the context count (u32) and the hash bits, 0 while the
// filter is not built (u32).
constexpr u32 kHeaderBytes = 12;
constexpr u32 kBitsAt = 2 * kHeaderBytes;
static_assert(kBitsAt + 2 * kTableBytes <= sizeof(LX5AWEngineState::dlmReserve),
              "the filter fits the reserved room");

u32 readWord(const u8 *room, u32 at) {
  u32 value;
  memcpy(&value, room + at, sizeof(value));
  return value;
}

void writeWord(u8 *room, u32 at, u32 value) { memcpy(room + at, &value, sizeof(value)); }

u32 bitOf(u32 key, u32 hashBits) { return (key * 0x9E3779B1u) >> (32 - hashBits); }

u32 hashBitsFor(u32 count) {
  u32 hashBits = kFewestHashBits;
  while (hashBits < kMostHashBits && (1u << hashBits) < 16 * count) ++hashBits;
  return hashBits;
}

}  // namespace

bool _LX5AWDLMContextFilterMayHold(LX5AWHandle *handle, u32 table, u32 key) {
  LX5AWEngineState *state = handle->pState;
  const u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr || table > 1) return true;
  u8 *room = state->dlmReserve;
  const u32 header = kHeaderBytes * table;
  u8 *bits = room + kBitsAt + kTableBytes * table;
  const u32 generation = state->dlm.contextCache[table].dwGeneration;
  u32 count = _LX5AWDLMContextCount(image, table);
  if (count > DlmContextCapacity) count = DlmContextCapacity;
  u32 hashBits = readWord(room, header + 8);
  if (hashBits == 0 || readWord(room, header) != generation ||
      readWord(room, header + 4) != count) {
    hashBits = hashBitsFor(count);
    memset(bits, 0, (1u << hashBits) / 8);
    for (u32 i = 0; i < count; ++i) {
      const u32 key = _LX5AWDLMGet32(image, _LX5AWDLMContextAt(table, i) + DlmContextKey);
      const u32 bit = bitOf(key, hashBits);
      bits[bit / 8] = (u8)(bits[bit / 8] | (1u << (bit % 8)));
    }
    writeWord(room, header, generation);
    writeWord(room, header + 4, count);
    writeWord(room, header + 8, hashBits);
  }
  const u32 bit = bitOf(key, hashBits);
  return (bits[bit / 8] & (1u << (bit % 8))) != 0;
}

void _LX5AWDLMForgetContextFilter(LX5AWHandle *handle) {
  u8 *room = handle->pState->dlmReserve;
  for (u32 table = 0; table < 2; ++table) writeWord(room, kHeaderBytes * table + 8, 0);
}
