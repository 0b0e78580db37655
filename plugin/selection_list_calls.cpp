// The plug-in's calls into the selection list, finished words and reselection. Until the
// engine has them, each gives the neutral answer: an empty list, nothing selected or learned.
#include "selection_list_calls.h"

// TODO(kv4): LX5AWSelLstBuild(handle, count, default index, trace flag) once the list build
// is built; its 4 (no words) is the answer of an empty list.
LX5STATUS buildSelectionList(LX5AWHandle *handle, u8 *count) {
  (void)handle;
  *count = 0;
  return LX5_ERR_NO_MORE_ENTRIES;
}

// TODO(kv4): LX5AWSelLstGetWord(handle, &word, index), then the word's wWordLen units of
// wUnits (not its substitution).
LX5STATUS selectionListWord(LX5AWHandle *handle, u8 index, QString *text) {
  (void)handle;
  (void)index;
  text->clear();
  return LX5_ERR_RANGE;
}

// TODO(kv4): LX5AWSelLstSelWord(handle, index, 1); an empty list has no word to choose.
LX5STATUS selectListWord(LX5AWHandle *handle, u8 index) {
  (void)handle;
  (void)index;
  return LX5_ERR_RANGE;
}

// TODO(kv4): LX5AWNoteWordDone(handle, units, length, length); nothing is learned until then.
LX5STATUS noteWordDone(LX5AWHandle *handle, const QString &text) {
  (void)handle;
  (void)text;
  return LX5_OK;
}

// TODO(kv4): LX5AWReselectWord(handle, kdb, units, length, four byte outputs). Until then the
// word is refused, so that the preedit keeps matching the engine's input.
LX5STATUS reselectWord(LX5AWHandle *handle, LX5KDBInfo *kdb, const QString &word) {
  (void)handle;
  (void)kdb;
  (void)word;
  return LX5_ERR_NOT_AVAILABLE;
}
