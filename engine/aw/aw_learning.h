// Engine-internal side of selection and finished words: the shown list saved in the
// reselection history, and the learning of a selected or finished word.
#ifndef KV4_AW_LEARNING_H
#define KV4_AW_LEARNING_H

#include "aw/lx5_aw.h"

// Learning types: a word chosen from the list, a finished word seen in the reselection
// history, a finished word.
enum : u8 {
  LX5AWLearnSelected = 1,
  LX5AWLearnFinishedSeen = 2,
  LX5AWLearnFinished = 3,
};

// Saves the input of list word `position` and the list words shown with it.
void _LX5AWSelLstSaveHistory(LX5AWHandle *handle, u8 position, u8 explicitSelection);
// Learns list word `position`, piece by piece when it was built on a prefixed stem.
LX5STATUS _LX5AWLearnSelectedWord(LX5AWHandle *handle, u8 position);
// Learns one word in the learned model, the user dictionary and the context database
// (learning type 1 selected, 2 finished and seen in the history, 3 finished).
LX5STATUS _LX5AWLearnWord(LX5AWHandle *handle, const u16 *word, u16 length, u8 sourceCode,
                          u8 wordLanguage, u8 learningType, u32 knownWord, u8 traceFlags);
// Tells the context database that the finished word is the substitution of a listed word.
void _LX5AWNoteSubstitutionDone(LX5AWHandle *handle, const u16 *word, u16 length);

#endif
