// Engine-internal tests on whole words (numbers, phone numbers, tags, repeated runs,
// emoticons, listed prefixes, invalid characters) and the accented-letter families.
#ifndef KV4_LX5_TEXT_CLASSIFY_H
#define KV4_LX5_TEXT_CLASSIFY_H

#include "core/lx5_types.h"

// The zero-terminated family of a letter, base letter first, or null when it has none.
// Two letters are of one family exactly when these return the same list.
const u16 *_LX5_GetLetterFamilyLower(u16 unit);
const u16 *_LX5_GetLetterFamilyUpper(u16 unit);

// Non-empty and digits only.
LX5Bool _LX5_IsNumberWord(const u16 *units, u32 count);
// A 0, blank, unassigned or function-key unit (other than the space); false when empty.
LX5Bool _LX5_WordHasInvalidSymb(const u16 *units, u32 count);
// The word starts with one of the three prefixes of addresses kept as hashes.
LX5Bool _LX5_HasListedPrefix(const u16 *units, u32 count);
LX5Bool _LX5_IsPhoneNumberWord(const u16 *units, u32 count);
// "#" or "@" followed by letters, digits and "_".
LX5Bool _LX5_IsTagOrMentionWord(const u16 *units, u32 count);
// Some unit four or more times in a row.
LX5Bool _LX5_HasRepeatedSymbRun(const u16 *units, u32 count);
LX5Bool _LX5_IsEmoticon(const u16 *units, u32 count);

#endif
