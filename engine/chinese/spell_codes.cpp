// Internal spelling symbols and the UTF-16 units of public spellings: one symbol each way,
// and a whole internal spelling (a stroke spelling with its component header) to public.
#include "chinese/cp_spelling.h"

namespace {

const u16 kBpmfUnitLast = LX5CPUnitBpmf + LX5CPBpmfLetters - 1;
const u16 kBpmfStartUnitLast = LX5CPUnitBpmfStart + LX5CPBpmfLetters - 1;
const u16 kDpInitialUnitFirst = LX5CPUnitDpBase + LX5CPDpInitialFirst;
const u16 kDpInitialUnitLast = LX5CPUnitDpBase + LX5CPDpNoInitial;
const u16 kDpFinalUnitFirst = LX5CPUnitDpBase + LX5CPDpFinalFirst;
const u16 kDpFinalUnitLast = LX5CPUnitDpBase + LX5CPDpFinalLast;
const u8 kStrokeHeaderBytes = 4;

}  // namespace

u16 LX5_CP_InternalSpellCodeToExternal(const LX5CPEngineRecord *record, u8 code) {
  u32 mode = record->inputMode;
  if (mode == LX5CPModeBpmf && LX5_CP_IsBpmfLetter(code)) {
    return (u16)(LX5CPUnitBpmf + (code - LX5CPSymbBpmfFirst));
  }
  if (mode == LX5CPModeBpmf && LX5_CP_IsBpmfStart(code)) {
    return (u16)(LX5CPUnitBpmfStart + (code - LX5CPSymbBpmfStartFirst));
  }
  if (mode == LX5CPModeDoublePinyin && (LX5_CP_IsDpInitial(code) || LX5_CP_IsDpFinal(code))) {
    return (u16)(LX5CPUnitDpBase + code);
  }
  if (code == LX5CPSymbComponent) return record->strokeKeys.componentCode;
  if (code == LX5CPSymbTilde) return LX5CPUnitDpDelimiter;
  return code;
}

u8 LX5_CP_ExternalSpellCodeToInternal(LX5CPEngineRecord *record, u16 unit) {
  // Public spellings show "~" as "_", so "_" comes back as "~": a low byte of 95 would read
  // as the double-pinyin final "ie".
  if (unit == LX5CPUnitDpDelimiter) return LX5CPSymbTilde;
  if (unit >= LX5CPUnitBpmf && unit <= kBpmfUnitLast) {
    return (u8)(LX5CPSymbBpmfFirst + (unit - LX5CPUnitBpmf));
  }
  if (unit >= LX5CPUnitBpmfStart && unit <= kBpmfStartUnitLast) {
    return (u8)(LX5CPSymbBpmfStartFirst + (unit - LX5CPUnitBpmfStart));
  }
  if ((unit >= kDpInitialUnitFirst && unit <= kDpInitialUnitLast) ||
      (unit >= kDpFinalUnitFirst && unit <= kDpFinalUnitLast)) {
    return (u8)unit;
  }
  if (LX5CPIsComponent(record, unit)) return LX5CPSymbComponent;
  return (u8)unit;
}

void LX5_CP_ToExternalSpellInfo(const LX5CPEngineRecord *record, const LX5CPSpelling *spelling,
                                LX5CPSpell *out) {
  out->length = 0;
  u8 length = spelling->length;
  const u8 *codes = spelling->codes;
  if (record->inputMode == LX5CPModeStroke) {
    if (length == 0) return;
    // Header: component byte count, the component's unit (big-endian), one more byte.
    if (codes[0] != 0) out->units[out->length++] = (u16)(codes[1] << 8 | codes[2]);
    for (u32 i = kStrokeHeaderBytes + codes[0]; i < length; ++i) {
      out->units[out->length++] = codes[i];
    }
    return;
  }
  if (length == 2 && codes[0] == 0) {
    out->units[0] = 0;
    out->units[1] = codes[1];
    out->length = 2;
    return;
  }
  for (u8 i = 0; i < length; ++i) out->units[i] = LX5_CP_InternalSpellCodeToExternal(record, codes[i]);
  out->length = length;
}
