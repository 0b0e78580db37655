// Attaching a caller's Tapmemo store to a symbol buffer: its size, the checks a store from
// the host passes before use, and the reset that gives an empty store.
#include <string.h>

#include "core/lx5_byte_io.h"
#include "core/lx5_symb_int.h"
#include "kdb/lx5_kdb.h"
#include "kdb/lx5_tapmemo_int.h"

namespace {

// The largest use counter the store's own updates leave behind (the next one renumbers).
const u16 kMaxUseCounter = LX5TapmemoUseCounterLimit + 1;

// Whether every value the store is indexed or ordered by lies where the engine leaves it:
// ring positions inside the ring, the use counter at most 65,520 and no slot used later than
// the counter.
bool IsSound(const u8 *store) {
  const u16 counter = _LX5TapmemoReadUseCounter(store);
  if (counter > kMaxUseCounter) return false;
  for (u32 slot = 0; slot < LX5TapmemoSlotCount; ++slot) {
    LX5TapmemoSlotHeader header;
    _LX5TapmemoReadSlotHeader(store, slot, &header);
    if (header.ringPosition >= LX5TapmemoRingSize || header.lastUse > counter) return false;
  }
  return true;
}

}  // namespace

u32 LX5TapmemoGetDataSize(void) { return LX5TapmemoStoreSize; }

LX5STATUS LX5TapmemoInit(LX5WordSymbInfo *info, void *store, u32 size) {
  LX5STATUS status = _LX5CheckWordSymbInfo(info);
  if (status != LX5_OK) return status;
  if ((store == nullptr) != (size == 0)) return LX5_ERR_NULL;
  if (store != nullptr && info->tapmemo.store != nullptr) return LX5_ERR_ALREADY_ATTACHED;
  if (store != nullptr && size != LX5TapmemoStoreSize) return LX5_ERR_BUFFER_SIZE;
  u8 *bytes = static_cast<u8 *>(store);
  info->tapmemo.store = bytes;
  if (bytes == nullptr) return LX5_OK;
  u8 version = 0;
  u16 marker = 0;
  _LX5_ReadU8(bytes, LX5TapmemoVersionAt, &version);
  _LX5_ReadU16LE(bytes, LX5TapmemoMarkerAt, &marker);
  if (version != LX5TapmemoVersion || marker != LX5InitMarker) return LX5TapmemoReset(info);
  if (!IsSound(bytes)) {
    status = LX5TapmemoReset(info);
    return status != LX5_OK ? status : LX5_ERR_CORRUPT;
  }
  return LX5_OK;
}

LX5STATUS LX5TapmemoReset(LX5WordSymbInfo *info) {
  LX5STATUS status = _LX5CheckWordSymbInfo(info);
  if (status != LX5_OK) return status;
  u8 *store = info->tapmemo.store;
  if (store == nullptr) return LX5_ERR_NO_TAPMEMO;
  memset(store, 0, LX5TapmemoStoreSize);
  u32 pos = _LX5_WriteU8(store, LX5TapmemoVersionAt, LX5TapmemoVersion);
  pos = _LX5_WriteU16LE(store, pos, LX5InitMarker);
  _LX5_WriteU32LE(store, pos, LX5TapmemoStoreSize);
  _LX5TapmemoClearHints(info);
  return LX5_OK;
}
