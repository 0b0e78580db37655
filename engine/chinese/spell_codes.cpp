// Internal spelling symbols and the UTF-16 units of public spellings: one symbol each way,
// and a whole internal spelling (a stroke spelling with its component header) to public.
#include "chinese/cp_spelling.h"

namespace {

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
  if (LX5_CP_IsBpmfUnit(unit)) {
    return (u8)(LX5CPSymbBpmfFirst + (unit - LX5CPUnitBpmf));
  }
  if (LX5_CP_IsBpmfStartUnit(unit)) {
    return (u8)(LX5CPSymbBpmfStartFirst + (unit - LX5CPUnitBpmfStart));
  }
  if (LX5_CP_IsDpInitialUnit(unit) || LX5_CP_IsDpFinalUnit(unit)) {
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
  for (u8 i = 0; i < length; ++i)
    out->units[i] = LX5_CP_InternalSpellCodeToExternal(record, codes[i]);
  out->length = length;
}
