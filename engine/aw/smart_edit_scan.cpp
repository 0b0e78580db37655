// The smart editor's text scanner: blank-separated tokens handed out as their leading marks,
// the word (split at an inner mark when the parts are database words) and trailing marks.
#include <string.h>

#include "aw/aw_internal.h"
#include "aw/smart_edit.h"
#include "core/lx5_chars.h"

namespace {

// A token longer than this is taken in pieces, so that every word length fits its i16.
const u32 kMaxTokenLength = 0x7FFF;

LX5SymbClass classOf(u16 unit) { return _LX5_GetSymbolClass(unit); }

bool isMark(u16 unit) { return classOf(unit) == LX5_SYMB_PUNCT; }

bool isLdbWord(LX5AWHandle *handle, const u16 *units, u16 length) {
  return _LX5AWSmartEditFindLdbWord(handle, units, length) != SmartEditNotInLdb;
}

// Finds the token after the scan position; false at the end of the text.
bool nextToken(LX5AWHandle *handle, SmartEditScanner *s) {
  const u16 *text = s->pText;
  u32 i = s->dwScanPosition;
  while (i < s->dwLength && classOf(text[i]) == LX5_SYMB_BLANK) ++i;
  if (i >= s->dwLength) {
    s->dwScanPosition = s->dwLength;
    return false;
  }
  const u32 start = i;
  while (i < s->dwLength && i - start < kMaxTokenLength && classOf(text[i]) != LX5_SYMB_BLANK) {
    ++i;
  }
  s->dwScanPosition = i;
  s->dwTokenStart = start;
  s->wTokenLength = (u16)(i - start);
  u16 lead = 0;
  while (lead < s->wTokenLength && isMark(text[start + lead])) ++lead;
  u16 end = s->wTokenLength;
  while (end > lead && isMark(text[start + end - 1])) --end;
  s->wLeadingMarks = lead;
  s->wWordLength = (u16)(end - lead);
  s->wSplitLength = 0;
  s->dwNextOutput = start;
  u16 first = 0;
  if (s->wWordLength != 0 &&
      _LX5AWSmartEditSplitAtPunct(handle, text + start + lead, s->wWordLength, &first)) {
    s->wSplitLength = (u16)(s->wWordLength - first);
    s->wWordLength = first;
  }
  return true;
}

}  // namespace

void _LX5AWSmartEditScannerReset(SmartEditScanner *scanner) { memset(scanner, 0, sizeof(*scanner)); }

LX5STATUS _LX5AWSmartEditNextWord(LX5AWHandle *handle, const u16 *text, u32 length,
                                  SmartEditScanner *s, i32 *offset, i16 *wordLength) {
  if (text != nullptr) {
    _LX5AWSmartEditScannerReset(s);
    s->pText = text;
    s->dwLength = length;
  }
  if (s->pText == nullptr) return LX5_ERR_INPUT_EMPTY;
  const u32 tokenEnd = s->dwTokenStart + s->wTokenLength;
  if (s->dwNextOutput >= tokenEnd && !nextToken(handle, s)) return LX5_ERR_INPUT_EMPTY;

  const u32 wordStart = s->dwTokenStart + s->wLeadingMarks;
  const u32 wordEnd = wordStart + s->wWordLength;
  const u32 at = s->dwNextOutput;
  // A mark before or after the word goes out alone.
  u32 n = 1;
  if (at == wordStart && s->wWordLength != 0) {
    n = s->wWordLength;
  } else if (at == wordEnd && s->wSplitLength != 0) {
    n = s->wSplitLength;
  }
  s->dwNextOutput = at + n;
  *offset = (i32)at;
  *wordLength = (i16)n;
  return LX5_OK;
}

u8 _LX5AWSmartEditSplitAtPunct(LX5AWHandle *handle, const u16 *word, u16 length,
                               u16 *firstLength) {
  *firstLength = length;
  if (length <= 2) return 0;
  u16 a = (u16)(length - 2);
  while (a >= 1 && !isMark(word[a])) --a;
  if (a == 0) return 0;
  if (isLdbWord(handle, word, length)) return 0;
  u16 first = 0;
  bool held = false;
  if ((u16)(length - 1 - a) < a) {
    held = isLdbWord(handle, word + a, (u16)(length - a));
    first = a;
  } else {
    held = isLdbWord(handle, word, (u16)(a + 1));
    first = (u16)(a + 1);
  }
  if (!held) return 0;
  *firstLength = first;
  return 1;
}
