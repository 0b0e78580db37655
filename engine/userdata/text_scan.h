// Scanning texts: what separates their words, and the spell scan with the list build it
// runs for each word it examines, so that the walk can be driven by another build.
#ifndef KV4_TEXT_SCAN_H
#define KV4_TEXT_SCAN_H

#include "aw/lx5_aw.h"
#include "core/lx5_chars.h"

// Words of a text are runs of units between blanks, controls and unassigned units.
inline bool _LX5AWIsTextSeparator(u16 unit) {
  u8 symbolClass = LX5GetSymbolClass(unit);
  return symbolClass == LX5_SYMB_BLANK || symbolClass == LX5_SYMB_UNASSIGNED;
}

// Builds the correction list of the current input: 0 with its count and default index; 1
// above 64 symbols; 4 when the list is empty.
typedef LX5STATUS (*LX5AWSpellScanBuild)(LX5AWHandle *handle, u32 language, u8 *listCount,
                                         u8 *defaultIndex);

// LX5AWScanBufForNextSpellCorrection with the build given.
LX5STATUS _LX5AWScanForSpellCorrection(LX5AWHandle *handle, const u16 *textStart,
                                       const u16 *position, u16 count, u8 *listCount,
                                       const u16 **wordPosition, const u16 **tokenStart,
                                       u16 *tokenLength, LX5AWSpellScanBuild build);

#endif
