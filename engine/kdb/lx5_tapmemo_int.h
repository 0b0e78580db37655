// Engine-internal Tapmemo steps: the stored format of the tap history, the slot of the
// current keyboard, the taps it learns, the next-character hints and the bias of a tap.
#ifndef KV4_LX5_TAPMEMO_INT_H
#define KV4_LX5_TAPMEMO_INT_H

#include "core/lx5_symbinfo.h"

// The stored format: little-endian, read and written byte by byte.
enum {
  LX5TapmemoVersion = 2,
  LX5TapmemoSlotCount = 16,
  LX5TapmemoRingSize = 1000,
  LX5TapmemoTapSize = 7,
  LX5TapmemoSlotHeaderSize = 14,
  LX5TapmemoSlotSize = LX5TapmemoSlotHeaderSize + LX5TapmemoRingSize * LX5TapmemoTapSize,
  LX5TapmemoHeaderSize = 9,
  LX5TapmemoStoreSize = LX5TapmemoHeaderSize + LX5TapmemoSlotCount * LX5TapmemoSlotSize,
  // Byte offsets in the header and in a slot.
  LX5TapmemoVersionAt = 0,
  LX5TapmemoMarkerAt = 1,
  LX5TapmemoSizeAt = 3,
  LX5TapmemoUseCounterAt = 7,
  LX5TapmemoRingAt = LX5TapmemoSlotHeaderSize,
  // Above this the use counter renumbers the slots.
  LX5TapmemoUseCounterLimit = 65519,
  LX5TapmemoNoSlot = -1,
  LX5TapmemoNoHints = 255,
};
static_assert(LX5TapmemoSlotSize == 7014, "a Tapmemo slot is byte-exact");
static_assert(LX5TapmemoStoreSize == 112233, "the Tapmemo store is byte-exact");

// How a recorded tap ended.
enum {
  LX5TapEmpty = 0,
  LX5TapErased = 1,             // its symbol was deleted and input went on
  LX5TapErasedProvisional = 2,  // its symbol was just deleted
  LX5TapAcceptedDefault = 3,    // a tap of a word selected without an explicit choice
  LX5TapAcceptedChosen = 4,     // a tap of an explicitly chosen word
};

// One `Tapmemo tap record`, in layout units of its page.
struct LX5TapmemoTap {
  u8 kind;
  u16 x;
  u16 y;
  u16 keyId;
};

// The header of a `Tapmemo slot`: the keyboard it belongs to and its ring state.
struct LX5TapmemoSlotHeader {
  u32 kdbNumber;
  u16 page;
  u16 width;
  u16 height;
  u16 ringPosition;  // index of the record written next
  u16 lastUse;       // use counter when the slot was last chosen
};

inline u32 _LX5TapmemoSlotAt(u32 slot) {
  return LX5TapmemoHeaderSize + slot * LX5TapmemoSlotSize;
}
inline u32 _LX5TapmemoTapAt(u32 slot, u32 index) {
  return _LX5TapmemoSlotAt(slot) + LX5TapmemoRingAt + index * LX5TapmemoTapSize;
}

u16 _LX5TapmemoReadUseCounter(const u8 *store);
void _LX5TapmemoReadSlotHeader(const u8 *store, u32 slot, LX5TapmemoSlotHeader *header);
void _LX5TapmemoWriteSlotHeader(u8 *store, u32 slot, const LX5TapmemoSlotHeader &header);
LX5TapmemoTap _LX5TapmemoReadTap(const u8 *store, u32 slot, u32 index);
void _LX5TapmemoWriteTap(u8 *store, u32 slot, u32 index, const LX5TapmemoTap &tap);
// Index of the record before the ring position (999 for position 0).
u32 _LX5TapmemoIndexBeforePosition(const u8 *store, u32 slot);

// True when the buffer passes its check, a store is attached and the published page allows
// Tapmemo.
bool _LX5TapmemoIsActive(const LX5WordSymbInfo *info);
// The next use counter value; past 65,519 the slots are renumbered 0..15 by last use first.
u16 _LX5TapmemoNextUse(u8 *store);
// The slot of the published keyboard, recycling the least recently used one for a keyboard
// the store does not know; -1 while Tapmemo is inactive or no page is published.
i32 _LX5TapmemoGetSlot(LX5WordSymbInfo *info);
// Writes a tap into the slot's ring; a provisional erased tap just before the ring position
// is overwritten in place.
void _LX5TapmemoRecordTap(u8 *store, u32 slot, u16 x, u16 y, u16 keyId, u8 kind);

// The symbol about to be removed by backspace: its tap becomes a provisional erased tap.
void _LX5TapmemoNoteErasedTap(LX5WordSymbInfo *info, const LX5Symb *symbol);
// Before a symbol is added: a provisional erased tap of the current keyboard is confirmed.
void _LX5TapmemoConfirmErasedTap(LX5WordSymbInfo *info);
// The taps of a selected word, recorded with the keys of its characters (chosen: 1 for an
// explicit choice, 0 otherwise).
void _LX5TapmemoLearnWord(LX5WordSymbInfo *info, const u16 *word, u16 length, u8 chosen);

// The characters that the list words expect next, with their scores, kept as hints for the
// next tap. Equal characters are merged in the caller's arrays.
void _LX5TapmemoNextCharHints(LX5WordSymbInfo *info, u32 count, u16 *characters,
                              f64 *probabilities);
void _LX5TapmemoClearHints(LX5WordSymbInfo *info);

struct LX5KDBKeyCandidate;

// Sets each candidate's order and weight scores from its probability, the tap history near
// the point and the hints (count includes the remainder entry).
void _LX5TapmemoAdjust(LX5WordSymbInfo *info, u8 skip, u8 noHints, u32 x, u32 y,
                       LX5KDBKeyCandidate *candidates, u32 count);

#endif
