// Public interface of the language-database reader: binding the read callback, validating
// an image's checksum, the version text of the databases in use and word-pair probabilities.
#ifndef KV4_LX5_LDB_H
#define KV4_LX5_LDB_H

#include "aw/lx5_aw.h"

// The database number of a language: 0x100 | id.
enum { LX5LdbNumberBase = 0x100 };

// Binds the callback every later activation uses. 27 for a null callback.
LX5STATUS LX5AWLdbInit(LX5AWHandle *handle, LX5AWLdbReadCallback callback);

// Fetches a language's image through the callback and tests its checksum without
// activating it: 0 intact, 22 damaged, 16 language id 0, or the callback's status.
LX5STATUS LX5AWLdbValidate(LX5AWHandle *handle, LX5LanguageId language,
                           LX5AWLdbReadCallback callback);

// Writes "KV4 LDB" and the parts of the primary and secondary images. 8 capacity < 100.
LX5STATUS LX5AWLdbGetVersion(LX5AWHandle *handle, u16 *buffer, u16 capacity, u16 *length);

// The probability (units of 2^-32) of the word after the leading word and the current
// context, with the n-gram order it was found at; 1 when found, else 0.
u8 _LX5AWLdbIsLMEntriesByIndex(LX5AWHandle *handle, u32 ldbNumber, const LMContextSlot *leading,
                               u32 leadingId, u32 wordId, f32 *p32, u8 *order);

#endif
