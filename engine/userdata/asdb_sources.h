// The auto-substitution calls that the word engine makes: the two candidate sources (user
// shortcuts of the ASDB, the language database's own list) and the shortcut tests.
#ifndef KV4_ASDB_SOURCES_H
#define KV4_ASDB_SOURCES_H

#include "aw/lx5_aw.h"

// The user shortcuts whose entries fit the input segment, offered as candidates carrying
// their substitution; the status of the input matching, else 0.
LX5STATUS _LX5AWASDBAddCandidates(LX5AWHandle *handle, u16 inputStart, u16 inputLength, u32 option);
// The length of the word when a user shortcut equals it (in either case of each unit for
// the current languages unless exact), else 0; with copy the stored form replaces the word.
u16 _LX5AWASDBMatchShortcut(LX5AWHandle *handle, u16 *word, u16 length, u8 exact, u8 copy);
// 1 when substitution index of the language's database list is switched on (always without
// an ASDB); 0 without a record for the language or past its count.
u8 _LX5AWASDBLdbEntryEnabled(LX5AWHandle *handle, u32 language, u32 index);

// The language database's auto-substitution list. Each answers 4 for a language whose low
// byte is 0, and, once the language is current, when the list is missing or belongs to
// another language; the status of making the language current passes through.
LX5STATUS _LX5AWLdbASEnsureLanguage(LX5AWHandle *handle, u32 language);
// count big-endian units from consecutive image positions. Always 0.
LX5STATUS _LX5AWLdbReadUnits(LX5AWHandle *handle, u16 *out, u32 offset, u16 count);
// Entry index of the list; 0 with nothing written when the list ends before it.
LX5STATUS _LX5AWLdbASGetEntry(LX5AWHandle *handle, u32 language, u16 index, u16 *shortcut,
                              u16 *shortcutLength, u16 *expansion, u16 *expansionLength);
// The first entry whose shortcut equals the given one after lower-casing both: 0 with its
// index (and its expansion when both pointers are given), 4 when none does.
LX5STATUS _LX5AWLdbASFindEntry(LX5AWHandle *handle, u32 language, const u16 *shortcut, u16 length,
                               u16 *expansion, u16 *expansionLength, u16 *index);
// The length of the word when a shortcut of the list equals it, else 0 (also while LDB
// auto-substitution or the ASDB is switched off).
u16 _LX5AWLdbASMatchShortcut(LX5AWHandle *handle, u32 language, u16 *word, u16 length, u8 exact,
                             u8 copy);
// The enabled entries whose shortcut fits the input segment, offered as candidates.
LX5STATUS _LX5AWLdbASAddCandidates(LX5AWHandle *handle, u32 language, u16 segmentStart,
                                   u16 segmentLength, u32 option);

#endif
