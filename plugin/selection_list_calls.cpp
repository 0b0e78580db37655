// The plug-in's calls into the selection list, finished words and reselection.
#include "selection_list_calls.h"

#include <algorithm>

#include "utf16_units.h"

namespace {

// Wraps the engine's calls that build and read its word list, choose from it, report finished text
// and take a word back as input. The engine's state sits behind the handle between calls, so a
// word index has meaning only against the list built last. Engine statuses go back to the caller
// unchanged.
const u8 kExplicitChoice = 1;

}  // namespace

LX5STATUS buildSelectionList(LX5AWHandle *handle, u8 *count) {
  u8 defaultIndex = 0;
  u16 traceFlag = 0;
  *count = 0;
  LX5STATUS status = LX5AWSelLstBuild(handle, count, &defaultIndex, &traceFlag);
  if (status != LX5_OK) *count = 0;
  return status;
}

u8 firstCandidateWord(const LX5WordSymbInfo *symbols) { return symbols->symbCount == 0 ? 0 : 1; }

LX5STATUS selectionListWord(LX5AWHandle *handle, u8 index, QString *text) {
  text->clear();
  LX5AWWordInfo *word = nullptr;
  LX5STATUS status = LX5AWSelLstGetWord(handle, &word, index);
  // On failure the word pointer may still be null, so it is not touched; the caller is left with
  // empty text.
  if (status != LX5_OK) return status;
  *text = QString(reinterpret_cast<const QChar *>(word->wUnits), word->wWordLen);
  return LX5_OK;
}

LX5STATUS selectListWord(LX5AWHandle *handle, u8 index) {
  return LX5AWSelLstSelWord(handle, index, kExplicitChoice);
}

LX5STATUS noteWordDone(LX5AWHandle *handle, const QString &text) {
  const u32 length = (u32)text.size();
  return LX5AWNoteWordDone(handle, unitsOf(text), length, length);
}

// The engine counts in 16 bits: an overlong word stays overlong (and refused), never wraps.
LX5STATUS reselectWord(LX5AWHandle *handle, LX5KDBInfo *kdb, const QString &word) {
  // By the cast alone, 65537 units would become 1.
  const u16 length = (u16)std::min(word.size(), 0xFFFF);
  u8 listCount = 0;
  u8 defaultIndex = 0;
  u8 shownAsChosen = 0;
  u8 foundInHistory = 0;
  return LX5AWReselectWord(handle, kdb, unitsOf(word), length, &listCount, &defaultIndex,
                           &shownAsChosen, &foundInHistory);
}
