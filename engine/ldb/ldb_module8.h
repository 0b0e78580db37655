// Engine-internal calls of the module-8 path: the HC and APP modules of an image, the links
// between words, stems and suffix classes, and the two passes of the stem-and-suffix search.
#ifndef KV4_LDB_MODULE8_H
#define KV4_LDB_MODULE8_H

#include "ldb/ldb_internal.h"

// A link tag that stands for none.
constexpr u8 LdbHCNoTag = 255;

// Walks the links of one item, class by class.
struct HCLinkIterator {
  u32 dwPosition;
  u32 dwEnd;
  u16 wClass;
  u8 bTag;
};

// Reads the link table header at *offset and moves *offset past the table; false when the
// table does not fit before limit.
bool _LX5AWLdbReadHCTable(LX5AWHandle *handle, u8 table, u32 *offset, u32 limit);
// Activates the language, then its module-8 search flag (0 when the activation fails).
u8 _LX5AWLdbLangHasHC(LX5AWHandle *handle, u32 ldbNumber);

// Item numbers count from 1; an item the table does not hold has no links.
void _LX5AWLdbHCLinkStart(LX5AWHandle *handle, HCLinkIterator *it, u32 item, u8 table);
u8 _LX5AWLdbHCLinkNext(LX5AWHandle *handle, HCLinkIterator *it);

// One pass of the search: 1 the suffixes of the reversed input, 0 the stems.
void _LX5AWLdbHCSearchPass(LX5AWHandle *handle, u16 first, u16 length, int compoundKind,
                           u8 correction, u8 pass);
// Scores the current match (its first letters from the stream cursors), followed by the
// suffix letters when given, over `letters` letters in all; with bestLength the word is
// judged and read at the input length it covers best. 0 keeps it, 21 drops it.
LX5STATUS _LX5AWLdbHCScore(LX5AWHandle *handle, SelLstWord *word, const u8 *suffix, u16 first,
                           u16 length, u16 letters, u8 bestLength);

void _LX5AWLdbReverseInput(LX5AWEngineState *state, u16 first, u16 length);
u8 _LX5AWLdbCountFirmSymbols(const LX5AWEngineState *state, u16 first, u16 count);
void _LX5AWLdbAppendSuffixChars(const LX5AWEngineState *state, SelLstWord *word,
                                const u8 *indices, u16 newLength);
// The sort of the found suffixes: fewer firm symbols first, then the lower suffix number.
int _LX5AWLdbHCSuffixOrder(LX5AWEngineState *state, u32 a, u32 b);
// Fills the suffix tables of the stem pass from the sorted suffixes of the second list.
void _LX5AWLdbHCBuildSuffixTables(LX5AWHandle *handle, const SelLstHeader *suffixes);

#endif
