// Engine-internal CP TUDB text: the header lines both directions share and the bounds of an
// entry line, for the export and import of a user phrase store.
#ifndef KV4_CP_UDB_TEXT_H
#define KV4_CP_UDB_TEXT_H

#include "chinese/cp_udb.h"

enum {
  LX5CPTudbVersion = 1,
  LX5CPTudbMaxPhrase = 16,
  LX5CPTudbHeaderBytes = 320,  // "01", two version texts of at most 100 units, line ends
  LX5CPTudbLineBytes = 1024,   // letters, frequency, 16 characters, 224 units and dots, tabs
};

// The three header lines in UTF-8 and their length.
u32 _LX5_CP_TudbHeader(LX5CPEngineRecord *record, u8 *out);

#endif
