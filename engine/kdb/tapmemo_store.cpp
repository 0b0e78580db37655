// The Tapmemo store's slots and tap rings, read and written byte by byte, and the choice of
// the current keyboard's slot with least-recently-used recycling.
#include <string.h>

#include "core/lx5_byte_io.h"
#include "core/lx5_symb_int.h"
#include "kdb/lx5_tapmemo_int.h"

// Maps slot headers and tap records to fixed byte positions in the store and decides which slot
// serves the published keyboard. Slots carry the use counter value of their last selection;
// _LX5TapmemoGetSlot compares these to find the least recently used slot, and _LX5TapmemoNextUse
// keeps them ordered when the counter nears its limit. Recording a tap relies on the ring position
// in the slot header, with the record just before it checked first. Headers are handled as local
// copies, so changes count only once written back.
u16 _LX5TapmemoReadUseCounter(const u8 *store) {
  u16 counter = 0;
  _LX5_ReadU16LE(store, LX5TapmemoUseCounterAt, &counter);
  return counter;
}

void _LX5TapmemoReadSlotHeader(const u8 *store, u32 slot, LX5TapmemoSlotHeader *header) {
  u32 pos = _LX5TapmemoSlotAt(slot);
  pos = _LX5_ReadU32LE(store, pos, &header->kdbNumber);
  pos = _LX5_ReadU16LE(store, pos, &header->page);
  pos = _LX5_ReadU16LE(store, pos, &header->width);
  pos = _LX5_ReadU16LE(store, pos, &header->height);
  pos = _LX5_ReadU16LE(store, pos, &header->ringPosition);
  _LX5_ReadU16LE(store, pos, &header->lastUse);
}

void _LX5TapmemoWriteSlotHeader(u8 *store, u32 slot, const LX5TapmemoSlotHeader &header) {
  u32 pos = _LX5TapmemoSlotAt(slot);
  pos = _LX5_WriteU32LE(store, pos, header.kdbNumber);
  pos = _LX5_WriteU16LE(store, pos, header.page);
  pos = _LX5_WriteU16LE(store, pos, header.width);
  pos = _LX5_WriteU16LE(store, pos, header.height);
  pos = _LX5_WriteU16LE(store, pos, header.ringPosition);
  _LX5_WriteU16LE(store, pos, header.lastUse);
}

// A record is 1 + 2 + 2 + 2 = 7 bytes in this field order. Record 3 of slot 1 starts at 9 + 7014 +
// 14 + 21 = 7058. The index is not checked here and must be below the ring size.
LX5TapmemoTap _LX5TapmemoReadTap(const u8 *store, u32 slot, u32 index) {
  LX5TapmemoTap tap;
  u32 pos = _LX5_ReadU8(store, _LX5TapmemoTapAt(slot, index), &tap.kind);
  pos = _LX5_ReadU16LE(store, pos, &tap.x);
  pos = _LX5_ReadU16LE(store, pos, &tap.y);
  _LX5_ReadU16LE(store, pos, &tap.keyId);
  return tap;
}

void _LX5TapmemoWriteTap(u8 *store, u32 slot, u32 index, const LX5TapmemoTap &tap) {
  u32 pos = _LX5_WriteU8(store, _LX5TapmemoTapAt(slot, index), tap.kind);
  pos = _LX5_WriteU16LE(store, pos, tap.x);
  pos = _LX5_WriteU16LE(store, pos, tap.y);
  _LX5_WriteU16LE(store, pos, tap.keyId);
}

namespace {

// The ring position, read as 0 should it lie beyond the ring, so that no write can leave the
// slot (an attached store is checked, but it stays in the host's memory).
u32 RingPosition(const LX5TapmemoSlotHeader &header) {
  return header.ringPosition < LX5TapmemoRingSize ? header.ringPosition : 0;
}

void WriteUseCounter(u8 *store, u16 counter) {
  _LX5_WriteU16LE(store, LX5TapmemoUseCounterAt, counter);
}

u16 LastUse(const u8 *store, u32 slot) {
  LX5TapmemoSlotHeader header;
  _LX5TapmemoReadSlotHeader(store, slot, &header);
  return header.lastUse;
}

void SetLastUse(u8 *store, u32 slot, u16 lastUse) {
  LX5TapmemoSlotHeader header;
  _LX5TapmemoReadSlotHeader(store, slot, &header);
  header.lastUse = lastUse;
  _LX5TapmemoWriteSlotHeader(store, slot, header);
}

}  // namespace

u32 _LX5TapmemoIndexBeforePosition(const u8 *store, u32 slot) {
  LX5TapmemoSlotHeader header;
  _LX5TapmemoReadSlotHeader(store, slot, &header);
  const u32 position = RingPosition(header);
  return position == 0 ? LX5TapmemoRingSize - 1 : position - 1;
}

bool _LX5TapmemoIsActive(const LX5WordSymbInfo *info) {
  return _LX5CheckWordSymbInfo(info) == LX5_OK && info->tapmemo.store != nullptr &&
         info->published.page.tapmemo != 0;
}

// The counter can reach 65,520; the call after that renumbers the slots and returns 16, which is
// again above every stored last use. Without this the 16-bit value would wrap and the newest slot
// would look like the oldest.
u16 _LX5TapmemoNextUse(u8 *store) {
  u16 counter = _LX5TapmemoReadUseCounter(store);
  if (counter <= LX5TapmemoUseCounterLimit) {
    WriteUseCounter(store, ++counter);
    return counter;
  }
  // Slots in order of last use (a stable sort: ties keep slot order) take 0..15.
  u8 order[LX5TapmemoSlotCount];
  u16 uses[LX5TapmemoSlotCount];
  for (u32 i = 0; i < LX5TapmemoSlotCount; ++i) {
    order[i] = (u8)i;
    uses[i] = LastUse(store, i);
  }
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (u32 i = 0; i + 1 < LX5TapmemoSlotCount; ++i) {
      // uses is indexed by slot number, so only order is swapped. The strict comparison leaves
      // equal uses in slot order.
      if (uses[order[i]] > uses[order[i + 1]]) {
        const u8 t = order[i];
        order[i] = order[i + 1];
        order[i + 1] = t;
        swapped = true;
      }
    }
  }
  for (u32 rank = 0; rank < LX5TapmemoSlotCount; ++rank) SetLastUse(store, order[rank], (u16)rank);
  counter = LX5TapmemoSlotCount;
  WriteUseCounter(store, counter);
  return counter;
}

i32 _LX5TapmemoGetSlot(LX5WordSymbInfo *info) {
  if (!_LX5TapmemoIsActive(info) || !info->published.page.valid) return LX5TapmemoNoSlot;
  u8 *store = info->tapmemo.store;
  const LX5PublishedKdb &published = info->published;
  u32 oldest = 0;
  u16 oldestUse = 0xFFFF;
  for (u32 slot = 0; slot < LX5TapmemoSlotCount; ++slot) {
    LX5TapmemoSlotHeader header;
    _LX5TapmemoReadSlotHeader(store, slot, &header);
    // The layout size is part of the identity: taps are stored in layout units, so the same page
    // at another size needs its own ring.
    if (header.kdbNumber == published.page.kdbNumber &&
        header.page == published.page.pageNumber && header.width == published.width &&
        header.height == published.height) {
      // A slot that is already the latest keeps its value, so repeated taps on one keyboard
      // neither advance the counter nor hasten a renumbering.
      if (header.lastUse != _LX5TapmemoReadUseCounter(store)) {
        // _LX5TapmemoNextUse runs first and may renumber this very slot; SetLastUse then reads the
        // header afresh, where writing back the local copy would be based on old values.
        SetLastUse(store, slot, _LX5TapmemoNextUse(store));
      }
      return (i32)slot;
    }
    // The strict comparison makes the lowest slot win a tie, so a freshly reset store, with every
    // last use at 0, hands out slot 0 first.
    if (slot == 0 || header.lastUse < oldestUse) {
      oldest = slot;
      oldestUse = header.lastUse;
    }
  }
  // Clears the ring along with the header, as the old keyboard's taps would otherwise bias the new
  // one; kind 0 marks every record empty.
  memset(store + _LX5TapmemoSlotAt(oldest), 0, LX5TapmemoSlotSize);
  LX5TapmemoSlotHeader header = {};
  // Taken before the header is written, because a renumbering also rewrites this slot's last use;
  // the write below then has the final say.
  header.lastUse = _LX5TapmemoNextUse(store);
  header.kdbNumber = published.page.kdbNumber;
  header.page = published.page.pageNumber;
  header.width = published.width;
  header.height = published.height;
  _LX5TapmemoWriteSlotHeader(store, oldest, header);
  return (i32)oldest;
}

void _LX5TapmemoRecordTap(u8 *store, u32 slot, u16 x, u16 y, u16 keyId, u8 kind) {
  const LX5TapmemoTap tap = {kind, x, y, keyId};
  const u32 before = _LX5TapmemoIndexBeforePosition(store, slot);
  // Replaces the pending record without moving the ring position: with position 5 and record 4
  // provisional, the new tap goes into record 4 and the position stays 5.
  if (_LX5TapmemoReadTap(store, slot, before).kind == LX5TapErasedProvisional) {
    _LX5TapmemoWriteTap(store, slot, before, tap);
    return;
  }
  LX5TapmemoSlotHeader header;
  _LX5TapmemoReadSlotHeader(store, slot, &header);
  const u32 position = RingPosition(header);
  _LX5TapmemoWriteTap(store, slot, position, tap);
  // After record 999 the position returns to 0, so a full ring loses its oldest record to each new
  // one.
  header.ringPosition = (u16)((position + 1) % LX5TapmemoRingSize);
  _LX5TapmemoWriteSlotHeader(store, slot, header);
}
