// The links of the HC module: decoding one item's links (class deltas and tags), whether a
// stem stands alone, and the best tag of a stem and a suffix that share a class.
#include "aw/aw_internal.h"
#include "ldb/ldb_module8.h"

void _LX5AWLdbHCLinkStart(LX5AWHandle *handle, HCLinkIterator *it, u32 item, u8 table) {
  const LdbHCTable &t = handle->pState->ldb.module8.tables[table];
  it->dwPosition = 0;
  it->dwEnd = 0;
  it->wClass = 0;
  it->bTag = 0;
  if (item == 0 || item > t.dwItemCount) return;
  u32 start = _LX5AWLdbReadU24(handle, t.dwOffsetTable + 3u * (item - 1));
  u32 end = item < t.dwItemCount ? _LX5AWLdbReadU24(handle, t.dwOffsetTable + 3u * item)
                                 : t.dwDataLength;
  // An item whose bounds leave the link data has no links.
  if (start > end || end > t.dwDataLength) return;
  it->dwPosition = t.dwData + start;
  it->dwEnd = t.dwData + end;
}

u8 _LX5AWLdbHCLinkNext(LX5AWHandle *handle, HCLinkIterator *it) {
  const LdbModule8State &m8 = handle->pState->ldb.module8;
  if (it->dwPosition >= it->dwEnd) return 0;
  u8 b = _LX5AWLdbReadU8(handle, it->dwPosition++);
  it->bTag = (u8)(b & ((1u << m8.bTagBits) - 1));
  u32 delta = (u32)b >> m8.bTagBits;
  if (delta >= m8.bDeltaLimit) {
    // A second byte cut off by the item's end ends the item.
    if (it->dwPosition >= it->dwEnd) {
      it->dwPosition = it->dwEnd;
      return 0;
    }
    delta += (u32)m8.bSecondByteStep * _LX5AWLdbReadU8(handle, it->dwPosition++);
  }
  it->wClass = (u16)(it->wClass + delta);
  return 1;
}

u8 _LX5AWLdbHCStemAlone(LX5AWHandle *handle, u32 stemItem) {
  HCLinkIterator it;
  _LX5AWLdbHCLinkStart(handle, &it, stemItem, LdbHCStemTable);
  if (!_LX5AWLdbHCLinkNext(handle, &it) || it.wClass != 0) return LdbHCNoTag;
  return it.bTag;
}

u8 _LX5AWLdbHCPairTag(LX5AWHandle *handle, u32 stemItem, u32 suffixItem) {
  if (stemItem == 0 || suffixItem == 0) return LdbHCNoTag;
  HCLinkIterator stem;
  HCLinkIterator suffix;
  _LX5AWLdbHCLinkStart(handle, &stem, stemItem, LdbHCStemTable);
  _LX5AWLdbHCLinkStart(handle, &suffix, suffixItem, LdbHCSuffixTable);
  if (!_LX5AWLdbHCLinkNext(handle, &suffix)) return LdbHCNoTag;
  int best = -1;
  bool stemStarted = false;
  for (;;) {
    bool moveStem = !stemStarted || stem.wClass < suffix.wClass;
    HCLinkIterator &next = moveStem ? stem : suffix;
    if (!_LX5AWLdbHCLinkNext(handle, &next)) break;
    stemStarted = true;
    if (stem.wClass == suffix.wClass) {
      int sum = stem.bTag + suffix.bTag;
      if (sum > best) best = sum;
    }
  }
  return best < 0 ? LdbHCNoTag : (u8)best;
}
