// Compaction of the learned model's text pool: removed words leave holes of 0 units, and
// compaction packs the text down over them and moves every record's pool offset with it.
#include "userdata/dlm_store.h"

namespace {

const u32 kBlockUnits = 32;
const u32 kBlocks = (DlmPoolUnits + kBlockUnits - 1) / kBlockUnits;

}  // namespace

void _LX5AWDLMCompactPool(LX5AWHandle *handle) {
  u8 *image = _LX5AWDLMImageBytes(handle);
  if (image == nullptr) return;
  u16 freeUnits = _LX5AWDLMFreeUnits(image);
  u32 used = freeUnits < DlmPoolUnits ? DlmPoolUnits - freeUnits : 0;

  // Holes before the start of each block, so that a record's new offset costs at most one
  // block's reads: the text is read before anything moves.
  u16 holesBefore[kBlocks];
  u32 holes = 0;
  for (u32 block = 0; block < kBlocks; ++block) {
    holesBefore[block] = (u16)holes;
    u32 end = (block + 1) * kBlockUnits;
    for (u32 unit = block * kBlockUnits; unit < end && unit < used; ++unit) {
      if (_LX5AWDLMGet16(image, _LX5AWDLMPoolAt(unit)) == 0) ++holes;
    }
  }
  if (holes == 0) return;

  u16 count = _LX5AWDLMWordCount(image);
  for (u32 p = 0; p < count && p < DlmWordCapacity; ++p) {
    u32 at = _LX5AWDLMWordAt(p) + DlmWordPoolOffset;
    u32 offset = _LX5AWDLMGet16(image, at);
    if (offset >= used) continue;
    u32 block = offset / kBlockUnits;
    u32 before = holesBefore[block];
    for (u32 unit = block * kBlockUnits; unit < offset; ++unit) {
      if (_LX5AWDLMGet16(image, _LX5AWDLMPoolAt(unit)) == 0) ++before;
    }
    _LX5AWDLMPut16(image, at, (u16)(offset - before));
  }

  u32 kept = 0;
  for (u32 unit = 0; unit < used; ++unit) {
    u16 value = _LX5AWDLMGet16(image, _LX5AWDLMPoolAt(unit));
    if (value != 0) _LX5AWDLMPut16(image, _LX5AWDLMPoolAt(kept++), value);
  }
  for (u32 unit = kept; unit < used; ++unit) _LX5AWDLMPut16(image, _LX5AWDLMPoolAt(unit), 0);
  _LX5AWDLMPut16(image, DlmOffFreeUnits, (u16)(DlmPoolUnits - kept));
}
