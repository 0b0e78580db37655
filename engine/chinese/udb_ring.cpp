// Reading a user phrase store: header fields, the ring's blocks (wrapping at the image end),
// the zone of an entry, the checksum and the validation walk.
#include "chinese/cp_ldb.h"
#include "chinese/cp_syllable.h"
#include "chinese/cp_udb.h"

namespace {

const u8 kFreeBit = 0x80;
const u8 kLongFreeBit = 0x40;
const u8 kLengthBits = 0x3F;
const u8 kCountBits = 0x1F;
const u8 kShapeBands = 7;

u16 HeaderSum(const LX5CPUdbDescriptor *d) {
  u32 sum = (u32)_LX5_CP_UdbReadU16(d, LX5CPUdbSizeAt) + _LX5_CP_UdbReadU16(d, LX5CPUdbFreeAt) +
            _LX5_CP_UdbReadU16(d, LX5CPUdbThresholdAt);
  for (u8 z = 0; z < LX5CPUdbZones; ++z) {
    sum += (u32)_LX5_CP_UdbZoneStart(d, z) + _LX5_CP_UdbZoneCount(d, z);
  }
  return (u16)sum;
}

// The zones that start at a ring offset close the current one: its count must be the
// entries counted. Empty zones pass at once.
bool CloseZones(const LX5CPUdbDescriptor *d, u32 at, u8 *zone, u32 *counted) {
  while (*zone + 1 < LX5CPUdbZones && _LX5_CP_UdbZoneStart(d, (u8)(*zone + 1)) == at) {
    if (_LX5_CP_UdbZoneCount(d, *zone) != *counted) return false;
    ++*zone;
    *counted = 0;
  }
  return true;
}

}  // namespace

u16 _LX5_CP_UdbReadU16(const LX5CPUdbDescriptor *descriptor, u32 offset) {
  u16 value = 0;
  _LX5_ReadU16(descriptor->image.get(), offset, &value);
  return value;
}

u32 _LX5_CP_UdbReadU32(const LX5CPUdbDescriptor *descriptor, u32 offset) {
  u32 value = 0;
  _LX5_ReadU32(descriptor->image.get(), offset, &value);
  return value;
}

u8 _LX5_CP_UdbRingByte(const LX5CPUdbDescriptor *descriptor, u32 ringOffset) {
  return descriptor->image.get()[LX5CPUdbHeaderBytes + ringOffset % LX5_CP_UdbRingSize(descriptor)];
}

u16 _LX5_CP_UdbRingDistance(const LX5CPUdbDescriptor *descriptor, u32 from, u32 to) {
  u32 ring = LX5_CP_UdbRingSize(descriptor);
  from %= ring;
  to %= ring;
  return (u16)(to >= from ? to - from : ring - from + to);
}

u32 _LX5_CP_UdbEntryTotal(const LX5CPUdbDescriptor *descriptor) {
  u32 total = 0;
  for (u8 z = 0; z < LX5CPUdbZones; ++z) total += _LX5_CP_UdbZoneCount(descriptor, z);
  return total;
}

u16 LX5_CP_GetEntryInfo(const LX5CPUdbDescriptor *descriptor, u32 ringOffset,
                        LX5CPUdbEntryInfo *info, u8 what) {
  u8 first = _LX5_CP_UdbRingByte(descriptor, ringOffset);
  u32 sum = first;
  if ((first & kFreeBit) != 0) {
    info->type = LX5CPUdbTypeFree;
    info->count = 0;
    if ((first & kLongFreeBit) != 0) {
      u8 second = _LX5_CP_UdbRingByte(descriptor, ringOffset + 1);
      sum += second;
      if ((what & LX5CPUdbInfoLength) != 0)
        info->length = (u16)((first & kLengthBits) * 256 + second);
    } else if ((what & LX5CPUdbInfoLength) != 0) {
      info->length = (u16)(first & kLengthBits);
    }
    return (u16)sum;
  }
  u8 count = (u8)((first & kCountBits) + 1);
  info->count = count;
  if ((what & LX5CPUdbInfoType) != 0) info->type = (first >> 5) & 3;
  if ((what & LX5CPUdbInfoLength) != 0) info->length = (u16)(2 * count + 3);
  if ((what & LX5CPUdbInfoFreq) != 0) {
    info->frequency = (u16)(_LX5_CP_UdbRingByte(descriptor, ringOffset + 1) << 8 |
                            _LX5_CP_UdbRingByte(descriptor, ringOffset + 2));
  }
  if ((what & LX5CPUdbInfoIds) != 0) {
    u8 kept = count < LX5CPUdbMaxIds ? count : (u8)LX5CPUdbMaxIds;
    for (u8 i = 0; i < kept; ++i) {
      u32 at = ringOffset + 3 + 2u * i;
      info->ids[i] =
          (u16)(_LX5_CP_UdbRingByte(descriptor, at) << 8 | _LX5_CP_UdbRingByte(descriptor, at + 1));
    }
  }
  if ((what & LX5CPUdbInfoSum) != 0) {
    for (u32 i = 1; i < 2u * count + 3; ++i) sum += _LX5_CP_UdbRingByte(descriptor, ringOffset + i);
  }
  return (u16)sum;
}

void _LX5_CP_UdbMakeEntry(const u16 *ids, u8 count, u16 frequency, LX5CPUdbEntryInfo *info) {
  if (count > LX5CPUdbMaxIds) count = LX5CPUdbMaxIds;
  info->count = count;
  info->length = (u16)(2 * count + 3);
  info->frequency = frequency;
  for (u8 i = 0; i < count; ++i) info->ids[i] = ids[i];
}

void _LX5_CP_UdbMakeFree(u16 length, LX5CPUdbEntryInfo *info) {
  info->type = LX5CPUdbTypeFree;
  info->length = length;
  info->frequency = 0;
  info->count = 0;
}

u8 _LX5_CP_UdbZone(const LX5CPEngineRecord *record, u8 system, u16 firstId) {
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, 0);
  if (system == LX5CPUdbSystemShape) {
    u16 entries = slot->sidToPidMap != 0 ? LX5_CP_LdbReadWord(slot, slot->sidToPidMap) : 0;
    // Fewer than seven SIDs still make bands of one.
    u16 band = entries / kShapeBands != 0 ? (u16)(entries / kShapeBands) : (u16)1;
    u16 index = firstId / band;
    return (u8)(LX5CPUdbShapeZone + (index < kShapeBands - 1 ? index : kShapeBands - 1));
  }
  u8 symbols[LX5CPMaxSyllableLetters + 1];
  u8 length = 0;
  bool bpmf = system == LX5CPUdbSystemBpmf;
  // An id without a syllable (a symbol) is kept in zone 0.
  if (!LX5_CP_PidBidToSyllable(slot, firstId, symbols, &length, bpmf) || length == 0) return 0;
  if (bpmf)
    return LX5_CP_BpmfIndex(symbols[0]) < LX5CPBpmfLetters ? LX5_CP_BpmfIndex(symbols[0]) : 0;
  return LX5_CP_IsPinyinStart(symbols[0]) ? (u8)(symbols[0] - 'A') : 0;
}

u16 _LX5_CP_UdbChecksum(const LX5CPUdbDescriptor *descriptor) {
  u32 sum = HeaderSum(descriptor);
  u32 ring = LX5_CP_UdbRingSize(descriptor);
  u32 at = _LX5_CP_UdbZoneStart(descriptor, 0);
  for (u32 walked = 0; walked < ring;) {
    LX5CPUdbEntryInfo info;
    sum += LX5_CP_GetEntryInfo(descriptor, at, &info, LX5CPUdbInfoAll);
    if (info.length == 0) break;
    walked += info.length;
    at += info.length;
  }
  return (u16)sum;
}

bool _LX5_CP_UdbValidateImage(const LX5CPUdbDescriptor *descriptor, u16 size, bool *overLong) {
  *overLong = false;
  if (descriptor->image.get() == nullptr || descriptor->imageSize != size ||
      _LX5_CP_UdbReadU16(descriptor, LX5CPUdbSizeAt) != size) {
    return false;
  }
  u32 ring = LX5_CP_UdbRingSize(descriptor);
  for (u8 z = 0; z < LX5CPUdbZones; ++z) {
    if (_LX5_CP_UdbZoneStart(descriptor, z) >= ring) return false;
  }
  u32 freeLeft = _LX5_CP_UdbReadU16(descriptor, LX5CPUdbFreeAt);
  u32 at = _LX5_CP_UdbZoneStart(descriptor, 0);
  u32 walked = 0;
  u8 zone = 0;
  u32 counted = 0;
  while (walked < ring) {
    // Zones that start here end the current one (empty zones pass at once).
    if (!CloseZones(descriptor, at % ring, &zone, &counted)) return false;
    LX5CPUdbEntryInfo info;
    (void)LX5_CP_GetEntryInfo(descriptor, at, &info, LX5CPUdbInfoType | LX5CPUdbInfoLength);
    if (info.length == 0) return false;
    if (info.type == LX5CPUdbTypeFree) {
      u32 header = (_LX5_CP_UdbRingByte(descriptor, at) & kLongFreeBit) != 0 ? 2 : 1;
      if (info.length < header || info.length > freeLeft) return false;
      freeLeft -= info.length;
    } else {
      if (info.count > LX5CPUdbMaxIds) {
        *overLong = true;
        return false;
      }
      ++counted;
    }
    walked += info.length;
    at += info.length;
  }
  // Zones left empty at the end of the ring close there too.
  if (!CloseZones(descriptor, at % ring, &zone, &counted)) return false;
  // Every zone met in ring order, the last one closed at the start of zone 0.
  if (walked != ring || zone != LX5CPUdbZones - 1 ||
      _LX5_CP_UdbZoneCount(descriptor, zone) != counted || freeLeft != 0) {
    return false;
  }
  return _LX5_CP_UdbReadU16(descriptor, LX5CPUdbChecksumAt) == _LX5_CP_UdbChecksum(descriptor);
}

bool _LX5_CP_UdbValidate(const LX5CPUdbDescriptor *descriptor, u16 size) {
  bool overLong = false;
  return _LX5_CP_UdbValidateImage(descriptor, size, &overLong);
}
