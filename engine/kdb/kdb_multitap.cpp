// Multitap: a key stands for one character at a time, each further press of it steps to
// the next character of its cycle. Only the entry points of key and tap input exist so far.
#include "kdb/lx5_kdb_input_int.h"

// TODO(kv4): build or advance the key's multitap cycle and rewrite the last symbol.
LX5STATUS _LX5KDB_MultitapKeyPress(LX5KDBInfo *kdb, u16 keyId, u16 *functionKeyChar,
                                   u8 lockIndex, LX5KDBBuildMode mode) {
  (void)kdb;
  (void)keyId;
  (void)functionKeyChar;
  (void)lockIndex;
  (void)mode;
  return LX5_OK;
}

// TODO(kv4): the multitap cycle of the key whose box holds the tap point.
LX5STATUS _LX5KDB_MultitapTap(LX5KDBInfo *kdb, const LX5KDBTapPoint *point,
                              u16 *functionKeyChar, u8 lockIndex, LX5KDBBuildMode mode) {
  (void)kdb;
  (void)point;
  (void)functionKeyChar;
  (void)lockIndex;
  (void)mode;
  return LX5_OK;
}
