// The layout of an XML keyboard page: given sizes turned into layout units, gaps shared
// between neighbours, narrow rows widened, flexible spacers and spare height filled.
#include "kdb/lx5_kdb_xml_int.h"

namespace {

// What a converted value stands for: the default when it was not given, and the bias of a
// percentage.
enum Quantity { kGap, kSize, kSpacer, kPosition };

// Far beyond any layout, so that such keys are refused as lying outside it, while sums over
// a page stay within 32 bits.
const f64 kMaxUnits = 1048576.0;

// Without a unit the defaults apply: 2 for a gap, 0 for a spacer, 10 for a size or position. A
// layout-unit value is cut to a whole number; a percentage is taken of extent, the layout's width
// or height.
i32 ToLayout(const LX5KDBXmlSize &size, u32 extent, Quantity quantity) {
  if (size.unit == LX5KDBXmlUnitNone) {
    return quantity == kGap ? 2 : quantity == kSpacer ? 0 : 10;
  }
  f64 v = (f64)size.value;
  if (size.unit == LX5KDBXmlUnitPercent) {
    // Gaps and positions are rounded to nearest, sizes practically cut down: 10 percent of 486 is
    // 48.6, which as a gap gives 49.1 and so 49, as a key size 48.7 and so 48.
    const f64 bias = quantity == kGap || quantity == kPosition ? 0.5 : (f64)0.1f;
    v = v / 100.0 * extent + bias;
  }
  // Written as a negation so that a NaN, for which the comparison is false, is replaced as well.
  if (!(v < kMaxUnits)) v = kMaxUnits;
  return (i32)(u32)v;
}

bool IsSpacerKey(const LX5KDBXmlKey &key) { return key.type == LX5KDBXmlKeySpacer; }
bool IsFlexibleKey(const LX5KDBXmlKey &key) {
  return IsSpacerKey(key) && key.spacerSize.unit == LX5KDBXmlUnitNone;
}
bool IsSpacerRow(const LX5KDBXmlRowRecord &row) { return row.kind == LX5KDBXmlSpacerRow; }
bool IsFlexibleRow(const LX5KDBXmlRowRecord &row) {
  return IsSpacerRow(row) && row.spacerSize.unit == LX5KDBXmlUnitNone;
}

// Valid once gaps and sizes are set. The outer margins are included, as SetGaps stores them in the
// gaps of the first and last key.
i32 RowWidth(const LX5KDBXmlRowRecord &row) {
  i32 width = 0;
  for (u32 k = 0; k < row.keyCount; ++k) {
    width += row.keys[k].leftGap + row.keys[k].width + row.keys[k].rightGap;
  }
  return width;
}

u32 FlexibleKeys(const LX5KDBXmlRowRecord &row) {
  u32 n = 0;
  for (u32 k = 0; k < row.keyCount; ++k) n += IsFlexibleKey(row.keys[k]) ? 1 : 0;
  return n;
}

i32 ColumnHeight(const LX5KDBXmlResult *block) {
  i32 height = 0;
  for (u32 r = 0; r < block->rowCount; ++r) {
    const LX5KDBXmlRowRecord &row = block->rows[r];
    height += row.topGap + row.height + row.bottomGap;
  }
  return height;
}

LX5STATUS Check(LX5KDBXmlResult *block) {
  if (block->rowCount == 0) return LX5_ERR_XML_NO_ROWS;
  bool freeRows = false;
  bool otherRows = false;
  for (u32 r = 0; r < block->rowCount; ++r) {
    const LX5KDBXmlRowRecord &row = block->rows[r];
    if (!IsSpacerRow(row) && row.keyCount == 0) return LX5_ERR_XML_EMPTY_ROW;
    (row.kind == LX5KDBXmlFreeRow ? freeRows : otherRows) = true;
  }
  // A spacer row counts among the other rows, so a free page can hold free rows alone.
  if (freeRows && otherRows) return LX5_ERR_XML_TRAILING;
  block->freeLayout = freeRows ? 1 : 0;
  return LX5_OK;
}

void SetGaps(LX5KDBXmlResult *block) {
  const u32 w = block->layoutWidth;
  const u32 h = block->layoutHeight;
  for (u32 r = 0; r < block->rowCount; ++r) {
    LX5KDBXmlRowRecord &row = block->rows[r];
    if (IsSpacerRow(row)) {
      row.topGap = row.bottomGap = 0;
      // A spacer replaces the gaps beside it: the gap of the row above is wiped here, that of a
      // row below when its turn comes. The keys further down follow the same rule.
      if (r > 0) block->rows[r - 1].bottomGap = 0;
    } else {
      row.topGap = row.bottomGap = ToLayout(row.verticalGap, h, kGap);
      if (r > 0 && IsSpacerRow(block->rows[r - 1])) row.topGap = 0;
    }
    for (u32 k = 0; k < row.keyCount; ++k) {
      LX5KDBXmlKey &key = row.keys[k];
      if (IsSpacerKey(key)) {
        key.leftGap = key.rightGap = 0;
        if (k > 0) row.keys[k - 1].rightGap = 0;
      } else {
        key.leftGap = key.rightGap = ToLayout(key.horizontalGap, w, kGap);
        if (k > 0 && IsSpacerKey(row.keys[k - 1])) key.leftGap = 0;
      }
    }
  }
  block->verticalMargin = ToLayout(block->verticalMarginSize, h, kGap);
  block->horizontalMargin = ToLayout(block->horizontalMarginSize, w, kGap);
  // Done after the loop, so the margins replace the ordinary outer gaps. A spacer at the edge
  // keeps its 0 and reaches the edge of the layout. Check has made sure that there is a first row.
  LX5KDBXmlRowRecord &first = block->rows[0];
  LX5KDBXmlRowRecord &last = block->rows[block->rowCount - 1];
  if (!IsSpacerRow(first)) first.topGap = block->verticalMargin;
  if (!IsSpacerRow(last)) last.bottomGap = block->verticalMargin;
  for (u32 r = 0; r < block->rowCount; ++r) {
    LX5KDBXmlRowRecord &row = block->rows[r];
    // Spacer rows have no keys, and keyCount - 1 would wrap round at 0.
    if (row.keyCount == 0) continue;
    if (!IsSpacerKey(row.keys[0])) row.keys[0].leftGap = block->horizontalMargin;
    LX5KDBXmlKey &lastKey = row.keys[row.keyCount - 1];
    if (!IsSpacerKey(lastKey)) lastKey.rightGap = block->horizontalMargin;
  }
}

// Two neighbours share the larger of the gaps they want, the first taking the smaller half.
void ShareGap(i32 *before, i32 *after) {
  // Wishes of 5 and 2 give g = 5, split into 2 and 3.
  const i32 g = *before > *after ? *before : *after;
  *before = g / 2;
  *after = g - g / 2;
}

void ShareGaps(LX5KDBXmlResult *block) {
  for (u32 r = 0; r < block->rowCount; ++r) {
    LX5KDBXmlRowRecord &row = block->rows[r];
    for (u32 k = 0; k + 1 < row.keyCount; ++k) {
      ShareGap(&row.keys[k].rightGap, &row.keys[k + 1].leftGap);
    }
    if (r + 1 < block->rowCount) ShareGap(&row.bottomGap, &block->rows[r + 1].topGap);
  }
}

void SetSizes(LX5KDBXmlResult *block) {
  const u32 w = block->layoutWidth;
  const u32 h = block->layoutHeight;
  for (u32 r = 0; r < block->rowCount; ++r) {
    LX5KDBXmlRowRecord &row = block->rows[r];
    row.height = IsSpacerRow(row) ? ToLayout(row.spacerSize, h, kSpacer)
                                  : ToLayout(row.keyHeight, h, kSize);
    for (u32 k = 0; k < row.keyCount; ++k) {
      LX5KDBXmlKey &key = row.keys[k];
      key.width = IsSpacerKey(key) ? ToLayout(key.spacerSize, w, kSpacer)
                                   : ToLayout(key.keyWidth, w, kSize);
      if (row.kind == LX5KDBXmlFreeRow) {
        key.freeTop = ToLayout(key.keyTop, h, kPosition);
        key.freeLeft = ToLayout(key.keyLeft, w, kPosition);
        key.height = ToLayout(key.keyHeight, h, kSize);
      } else {
        key.freeTop = key.freeLeft = 0;
        key.height = row.height;
      }
    }
  }
}

// Rows narrower than the layout grow their keys in proportion to the room the narrowest
// row without flexible spacers leaves.
void Widen(LX5KDBXmlResult *block) {
  const i32 w = block->layoutWidth;
  i32 a = 0;
  for (u32 r = 0; r < block->rowCount; ++r) {
    const LX5KDBXmlRowRecord &row = block->rows[r];
    const i32 room = w - RowWidth(row);
    // Rows with flexible spacers do not set a, as the spacers can take their room.
    if (row.kind == LX5KDBXmlRow && room > 0 && FlexibleKeys(row) == 0 && room > a) a = room;
  }
  if (a == 0) return;
  for (u32 r = 0; r < block->rowCount; ++r) {
    LX5KDBXmlRowRecord &row = block->rows[r];
    const i32 room = w - RowWidth(row);
    if (row.kind != LX5KDBXmlRow || room <= 0) continue;
    // Caps the growth so that a row with flexible spacers keeps the room beyond a for them.
    i32 d = room < a ? room : a;
    for (u32 pass = 0; pass < 2 && d > 0; ++pass) {
      for (u32 k = 0; k < row.keyCount && d > 0; ++k) {
        LX5KDBXmlKey &key = row.keys[k];
        if (IsSpacerKey(key) || key.keyWidth.unit == LX5KDBXmlUnitLayout) continue;
        // For w = 480, a = 48 and a row of ten keys of width 40 with 48 units of room, the first
        // pass adds 48 * 40 / 480 = 4 to each key; the 8 units left go in the second pass to the
        // first two keys, again 4 each.
        i32 f = (i32)((int64_t)a * key.width / w);
        // At least 1 lets narrow keys grow too, and the cap at d keeps the row within the layout.
        if (f < 1) f = 1;
        if (f > d) f = d;
        key.width += f;
        d -= f;
      }
    }
  }
}

void FillFlexibleKeys(LX5KDBXmlResult *block) {
  const i32 w = block->layoutWidth;
  for (u32 r = 0; r < block->rowCount; ++r) {
    LX5KDBXmlRowRecord &row = block->rows[r];
    u32 n = FlexibleKeys(row);
    i32 rest = w - RowWidth(row);
    if (n == 0 || rest <= 0) continue;
    for (u32 k = 0; k < row.keyCount; ++k) {
      if (!IsFlexibleKey(row.keys[k])) continue;
      // Dividing what is left by the spacers still to come loses nothing: 10 units over three
      // spacers give 3, 3 and 4.
      const i32 share = rest / (i32)n;
      row.keys[k].width += share;
      rest -= share;
      --n;
    }
  }
}

void FillFlexibleRows(LX5KDBXmlResult *block) {
  u32 n = 0;
  for (u32 r = 0; r < block->rowCount; ++r) n += IsFlexibleRow(block->rows[r]) ? 1 : 0;
  i32 rest = (i32)block->layoutHeight - ColumnHeight(block);
  // Past this point the spare height is used up in full, and FillHeight finds nothing to do.
  if (n == 0 || rest <= 0) return;
  for (u32 r = 0; r < block->rowCount; ++r) {
    if (!IsFlexibleRow(block->rows[r])) continue;
    const i32 share = rest / (i32)n;
    block->rows[r].height += share;
    rest -= share;
    --n;
  }
}

// Spare height goes one unit at a time to the rows, then to the gaps between them, then
// to the rows twice more; whatever is left stays below the last row.
void FillHeight(LX5KDBXmlResult *block) {
  i32 n = (i32)block->layoutHeight - ColumnHeight(block);
  if (n <= 0) return;
  auto growRows = [&]() {
    for (u32 r = 0; r < block->rowCount && n > 0; ++r) {
      LX5KDBXmlRowRecord &row = block->rows[r];
      if (IsSpacerRow(row) || row.keyHeight.unit == LX5KDBXmlUnitLayout) continue;
      ++row.height;
      --n;
    }
  };
  growRows();
  for (u32 r = 0; r + 1 < block->rowCount && n > 0; ++r) {
    LX5KDBXmlRowRecord &upper = block->rows[r];
    LX5KDBXmlRowRecord &lower = block->rows[r + 1];
    if (IsSpacerRow(upper) || IsSpacerRow(lower)) continue;
    if (upper.verticalGap.unit != LX5KDBXmlUnitLayout) {
      ++upper.bottomGap;
      --n;
    } else if (lower.verticalGap.unit != LX5KDBXmlUnitLayout) {
      ++lower.topGap;
      --n;
    }
  }
  growRows();
  // With three growable rows, two growable gaps and 20 units to spare, 3 + 2 + 3 + 3 = 11 are
  // given out and 9 stay below.
  growRows();
}

// Turns sizes and gaps into coordinates by adding them up from the top left corner. Spacers must
// still be present, since their widths and heights push the later keys along.
void Position(LX5KDBXmlResult *block) {
  i32 y = 0;
  for (u32 r = 0; r < block->rowCount; ++r) {
    LX5KDBXmlRowRecord &row = block->rows[r];
    i32 left = 0;
    for (u32 k = 0; k < row.keyCount; ++k) {
      LX5KDBXmlKey &key = row.keys[k];
      if (row.kind == LX5KDBXmlFreeRow) {
        key.x = key.freeLeft;
        key.y = key.freeTop;
        continue;
      }
      key.x = left + key.leftGap;
      key.y = y + row.topGap;
      // The row may have grown since the sizes were set.
      key.height = row.height;
      left += key.leftGap + key.width + key.rightGap;
    }
    y += row.topGap + row.height + row.bottomGap;
  }
}

void RemoveSpacers(LX5KDBXmlResult *block) {
  u32 kept = 0;
  for (u32 r = 0; r < block->rowCount; ++r) {
    // kept does not pass r, so no row is overwritten before it has been looked at.
    if (!IsSpacerRow(block->rows[r])) block->rows[kept++] = block->rows[r];
  }
  block->rowCount = kept;
  for (u32 r = 0; r < block->rowCount; ++r) {
    LX5KDBXmlRowRecord &row = block->rows[r];
    u32 keys = 0;
    for (u32 k = 0; k < row.keyCount; ++k) {
      if (!IsSpacerKey(row.keys[k])) row.keys[keys++] = row.keys[k];
    }
    // The remaining keys close up within the row's own stretch of the key array; block->keyCount
    // still counts the removed ones.
    row.keyCount = keys;
  }
}

}  // namespace

LX5STATUS _LX5KDB_XmlLayout(LX5KDBXmlResult *block) {
  LX5STATUS status = Check(block);
  if (status != LX5_OK) return status;
  const bool flow = !block->freeLayout;
  if (flow) {
    SetGaps(block);
    ShareGaps(block);
  }
  SetSizes(block);
  // Keys are widened before the flexible spacers are filled, because the spacers would take the
  // whole room and leave none for the keys. Flexible rows come before FillHeight for the same
  // reason.
  if (flow) {
    Widen(block);
    FillFlexibleKeys(block);
    FillFlexibleRows(block);
    FillHeight(block);
  }
  Position(block);
  if (flow) RemoveSpacers(block);
  return LX5_OK;
}
