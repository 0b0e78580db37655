// The keyboard version text: the seven version bytes of page 0 of the primary keyboard,
// and of the secondary keyboard when there is one, as two-digit hexadecimal fields.
#include "core/lx5_base.h"
#include "kdb/lx5_kdb_int.h"

namespace {

const char kTemplate[] = "KV4 KDB Taa.bb Lcc.dd.ee Vff.gg Taa.bb Lcc.dd.ee Vff.gg";
const u16 kTemplateUnits = sizeof(kTemplate) - 1;
const u16 kOneKeyboardUnits = 31;
const u16 kFirstHalf[LX5KDBVersionBytes] = {9, 12, 16, 19, 22, 26, 29};
const u16 kSecondHalfShift = 24;
const u16 kVersionCapacity = 100;

void PutVersionBytes(const LX5KDBPage *page, u16 *text, u16 shift) {
  for (u32 i = 0; i < LX5KDBVersionBytes; ++i) {
    _LX5_PutHexByte(page->version[i], text + kFirstHalf[i] + shift);
  }
}

}  // namespace

LX5STATUS _LX5KDB_FormatVersion(LX5KDBInfo *kdb, u16 *text, u16 *length) {
  const u32 oldKdb = kdb->currentKdb;
  const u16 oldPage = kdb->currentPageNumber;
  for (u16 i = 0; i < kTemplateUnits; ++i) text[i] = (u8)kTemplate[i];
  *length = kOneKeyboardUnits;
  LX5STATUS status = _LX5KDB_SelectPage(kdb, kdb->primaryKdb, 0, nullptr);
  if (status == LX5_OK) {
    PutVersionBytes(kdb->currentPage, text, 0);
    if (_LX5KDB_HasSecondary(kdb)) {
      status = _LX5KDB_SelectPage(kdb, kdb->secondaryKdb, 0, nullptr);
      if (status == LX5_OK) {
        PutVersionBytes(kdb->currentPage, text, kSecondHalfShift);
        *length = kTemplateUnits;
      }
    }
  }
  // Also after a failure the keyboard goes back to the page it was on, so that the input
  // keeps its keyboard.
  _LX5KDB_SelectPage(kdb, oldKdb, oldPage, nullptr);
  return status;
}

LX5STATUS LX5KDB_GetKdbVersion(LX5KDBInfo *kdb, u16 *text, u16 capacity, u16 *length) {
  if (length != nullptr) *length = 0;
  LX5STATUS status = _LX5KDB_CheckInfo(kdb, 1);
  if (status != LX5_OK) return status;
  if (text == nullptr || length == nullptr) return LX5_ERR_NULL;
  if (capacity < kVersionCapacity) return LX5_ERR_VERSION_BUFFER_SMALL;
  return _LX5KDB_FormatVersion(kdb, text, length);
}
