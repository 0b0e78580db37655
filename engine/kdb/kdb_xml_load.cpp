// Loading a page from an XML keyboard description: parse into the work area, lay the keys
// out, hand the caller a copy of the result and describe the page through the load calls.
#include <stdint.h>
#include <string.h>

#include "kdb/lx5_kdb_desc_int.h"
#include "kdb/lx5_kdb_int.h"
#include "kdb/lx5_kdb_xml_int.h"

namespace {

// Moves a pointer into the block by the distance to the copy.
template <typename T>
void Relocate(T **pointer, const LX5KDBXmlResult *block, const LX5KDBXmlResult *copy) {
  // Pointers outside the block, null among them, stay as they are. The end itself counts as
  // inside, because an empty list may start just past the last element.
  const uintptr_t p = (uintptr_t)*pointer;
  const uintptr_t begin = (uintptr_t)block;
  if (p < begin || p > begin + sizeof(*block)) return;
  *pointer = (T *)((uintptr_t)copy + (p - begin));
}

u16 Coordinate(int64_t v) { return v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : (u16)v; }

LX5STATUS LoadKey(LX5KDBInfo *kdb, const LX5KDBXmlKey &key) {
  // The edges are inclusive: x = 10 with width 40 ends at 49. 64 bits avoid overflow in the sum,
  // and the box is tested before Coordinate can bring both edges to the same value.
  const int64_t right = (int64_t)key.x + key.width - 1;
  const int64_t bottom = (int64_t)key.y + key.height - 1;
  // A key of width or height 0 is an inverted box, whatever its place.
  if (right < key.x || bottom < key.y) return LX5_ERR_KEY_BOX_INVERTED;
  // The types here are numbered one higher than those the load call takes.
  LX5STATUS status = LX5KDB_Load_AddKey(kdb, LX5KDBNoKeyId, key.type - 1, Coordinate(key.x),
                                        Coordinate(key.y), Coordinate(right), Coordinate(bottom),
                                        key.chars.count, key.chars.chars);
  // The attach calls name no key, so they must directly follow the AddKey call they belong to.
  if (status == LX5_OK && key.shiftedChars.count != 0) {
    status = LX5KDB_Load_AttachShiftedChars(kdb, key.shiftedChars.count, key.shiftedChars.chars);
  }
  if (status == LX5_OK && (key.multitap.count != 0 || key.shiftedMultitap.count != 0)) {
    status = LX5KDB_Load_AttachMultitapInfo(kdb, key.multitap.count, key.multitap.chars,
                                            key.shiftedMultitap.count, key.shiftedMultitap.chars);
  }
  return status;
}

}  // namespace

void _LX5KDB_XmlCopyResult(const LX5KDBXmlResult *block, LX5KDBXmlResult *copy) {
  // After the plain copy the pointers still lead into block, which LX5KDB_Load_XmlKDB later
  // clears; moving them makes the copy stand on its own.
  memcpy(copy, block, sizeof(*copy));
  Relocate(&copy->rows, block, copy);
  // Runs over the whole arrays, not just the counted entries; unused entries hold null, as the
  // work area was zeroed, and stay unchanged.
  for (LX5KDBXmlRowRecord &row : copy->rowRecords) Relocate(&row.keys, block, copy);
  for (LX5KDBXmlKey &key : copy->keys) {
    LX5KDBXmlList *lists[] = {&key.caption,      &key.label,        &key.shiftedLabel,
                              &key.chars,        &key.shiftedChars, &key.extra,
                              &key.shiftedExtra, &key.multitap,     &key.shiftedMultitap};
    for (LX5KDBXmlList *list : lists) Relocate(&list->chars, block, copy);
  }
}

// Expects a block that has been laid out and has lost its spacers, because the key loop does not
// skip them.
LX5STATUS _LX5KDB_XmlLoadResult(LX5KDBInfo *kdb, const LX5KDBXmlResult *block,
                                i32 *errorLine) {
  LX5STATUS status = LX5KDB_Load_SetProperties(
      kdb, block->versionMajor, block->versionMinor, block->primaryId, block->secondaryId,
      block->layoutWidth, block->layoutHeight, (u16)(block->highestPage + 1));
  if (status == LX5_OK && block->tapmemoSwitch != LX5KDBXmlAbsent) {
    status = LX5KDB_Load_SetTapmemo(kdb, block->tapmemoSwitch == LX5KDBXmlTrue,
                                    block->touchFactor);
  }
  if (status != LX5_OK) return status;
  // Function keys come after all other keys.
  for (int functionKeys = 0; functionKeys < 2; ++functionKeys) {
    for (u32 r = 0; r < block->rowCount; ++r) {
      const LX5KDBXmlRowRecord &row = block->rows[r];
      for (u32 k = 0; k < row.keyCount; ++k) {
        const LX5KDBXmlKey &key = row.keys[k];
        if ((key.type == LX5KDBXmlKeyFunction) != (functionKeys == 1)) continue;
        status = LoadKey(kdb, key);
        if (status != LX5_OK) {
          // The parser is done by now, so the line comes from the one stored when the key was
          // appended.
          if (errorLine != nullptr) *errorLine = key.sourceLine;
          return status;
        }
      }
    }
  }
  return LX5_OK;
}

LX5STATUS LX5KDB_Load_XmlKDB(LX5KDBInfo *kdb, u16 layoutWidth, u16 layoutHeight, u32 page,
                             const char *text, u32 length, LX5KDBXmlResult *copy,
                             i32 *unrecognisedAttributes, i32 *errorLine) {
  LX5STATUS status = _LX5KDB_CheckLoading(kdb);
  if (status != LX5_OK) return status;
  if (text == nullptr || length == 0) return LX5_ERR_PARAM;
  ++kdb->workAreaUses;
  // A caller must never see rows of an earlier read after a failure.
  if (copy != nullptr) copy->rowCount = 0;
  const u8 *bytes = (const u8 *)text;
  if (_LX5KDB_HasUtf16ByteOrderMark(bytes, length)) return LX5_ERR_UTF16_TEXT;
  if (unrecognisedAttributes != nullptr) *unrecognisedAttributes = 0;
  if (errorLine != nullptr) *errorLine = 0;

  // The counts and pointers in the block must start at zero, since the parser appends to them
  // without resetting.
  memset(&kdb->workArea, 0, sizeof(kdb->workArea));
  LX5KDBXmlResult *block = &kdb->workArea.xml;
  block->rows = block->rowRecords;
  LX5KDBXmlParser parser;
  memset(&parser, 0, sizeof(parser));
  parser.kdb = kdb;
  parser.block = block;
  parser.pos = bytes;
  parser.end = bytes + length;
  parser.line = 1;
  parser.token = LX5KDBXmlTokEnd;
  parser.callerWidth = layoutWidth;
  parser.callerHeight = layoutHeight;
  parser.page = page;

  // _LX5KDB_XmlParseDocument begins by testing the current token, so the first must be read here.
  if (!_LX5KDB_XmlNextToken(&parser)) return LX5_ERR_KDB_SYNTAX;
  status = _LX5KDB_XmlParseDocument(&parser);
  if (status != LX5_OK) {
    if (errorLine != nullptr) *errorLine = parser.line;
    return status;
  }
  // Handed out before the layout, so the caller gets the count even when a later step fails.
  if (unrecognisedAttributes != nullptr) *unrecognisedAttributes = parser.unrecognised;
  status = _LX5KDB_XmlLayout(block);
  if (status != LX5_OK) return status;
  // Copied after the layout and before the load calls: the caller gets the placed keys even if one
  // of them is refused, and the copy survives the clearing below.
  if (copy != nullptr) _LX5KDB_XmlCopyResult(block, copy);
  status = _LX5KDB_XmlLoadResult(kdb, block, errorLine);
  if (status != LX5_OK) return status;
  memset(&kdb->workArea, 0, sizeof(kdb->workArea));
  return LX5_OK;
}
