// The engine calls of the plug-in that reach the selection list, finished words and
// reselection, in one place: list build and words, selection, word done, reselection.
#ifndef KV4_PLUGIN_SELECTION_LIST_CALLS_H
#define KV4_PLUGIN_SELECTION_LIST_CALLS_H

#include <QString>

#include "aw/lx5_aw.h"
#include "kdb/lx5_kdb.h"

// Builds the list for the current input; count is the number of list words (word 0 is the
// exact input), 0 unless the build reports words.
LX5STATUS buildSelectionList(LX5AWHandle *handle, u8 *count);
// The list word that candidate row 0 shows: word 0 is the exact input while there is
// input, and the best next-word prediction when nothing is typed.
u8 firstCandidateWord(const LX5WordSymbInfo *symbols);
// The symbol characters of list word index.
LX5STATUS selectionListWord(LX5AWHandle *handle, u8 index, QString *text);
// Records that the user chose list word index.
LX5STATUS selectListWord(LX5AWHandle *handle, u8 index);
// Reports finished text with the cursor at its end.
LX5STATUS noteWordDone(LX5AWHandle *handle, const QString &text);
// Makes an existing word the current input again.
LX5STATUS reselectWord(LX5AWHandle *handle, LX5KDBInfo *kdb, const QString &word);

#endif
