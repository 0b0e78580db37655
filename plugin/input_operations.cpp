// The keyboard-facing operations of Kv4Model: typed symbols, backspace, reset, finished
// words and chosen predictions, shift state and context, with the preedit kept alongside.
#include <QDebug>

#include "explicit_symbol.h"
#include "kv4_model.h"
#include "selection_list_calls.h"
#include "typed_capital.h"
#include "userdata/lx5_userdata.h"
#include "utf16_units.h"

namespace {

const u8 kNoListIndex = 255;
const u8 kNoLockIndex = 255;
// The engine reads six words before the cursor; a context grown by finished words keeps
// this many units of its end.
const int kKeptContextUnits = 1024;

// A copy with its own units, for a text read under the lock by a thread other than its
// writer. A shared copy would leave the units' last owner to chance, and the last owner
// frees them inside Qt, whose reference counts ThreadSanitizer cannot see: the other
// thread's earlier reads of them would then look unordered with the free.
QString unsharedCopy(const QString &text) {
  return text.isNull() ? QString() : QString(text.constData(), text.size());
}

}  // namespace

Kv4Model::ShiftState Kv4Model::shiftState() const {
  std::lock_guard<std::mutex> lock(sharedMembers);
  return ShiftState(shiftStateValue);
}

// Any integer is kept; only the three states reach the engine.
void Kv4Model::setShiftState(int shiftState) {
  {
    std::lock_guard<std::mutex> lock(sharedMembers);
    if (shiftState == shiftStateValue) return;
    shiftStateValue = shiftState;
  }
  switch (shiftState) {
    case NoShift: LX5SetUnShift(&symbols); break;
    case ShiftLatched: LX5SetShift(&symbols); break;
    case ShiftLocked: LX5SetCapsLock(&symbols); break;
    default: break;
  }
  emit shiftStateChanged();
}

QString Kv4Model::preedit() const {
  std::lock_guard<std::mutex> lock(sharedMembers);
  return unsharedCopy(preeditText);
}

void Kv4Model::setPreedit(const QString &preedit) {
  {
    std::lock_guard<std::mutex> lock(sharedMembers);
    if (preedit == preeditText) return;
    preeditText = preedit;
  }
  emit preeditChanged();
}

QString Kv4Model::context() const {
  std::lock_guard<std::mutex> lock(sharedMembers);
  return unsharedCopy(contextText);
}

int Kv4Model::setContext(const QString &text) {
  {
    std::lock_guard<std::mutex> lock(sharedMembers);
    if (text == contextText) return 0;
    contextText = text;
  }
  LX5STATUS status = LX5AWFillContextBuffer(&handle, unitsOf(text), (u32)text.size());
  if (status != LX5_OK) qWarning() << "Error setting text context" << status;
  emit contextChanged();
  return 1;
}

// Only the symbol's first unit is typed; added as exact text, a character beyond U+FFFF is
// refused. A refused symbol leaves the preedit as it was, which tells the worker to abort
// the input.
void Kv4Model::processSymbol(const QString &symbol, bool forceExplicitAdd) {
  if (symbol.isEmpty()) return;
  startTimer();
  const u16 unit = symbol.at(0).unicode();
  LX5STATUS status;
  if (forceExplicitAdd) {
    int mode = shiftState();
    if (mode != NoShift && mode != ShiftLatched && mode != ShiftLocked) {
      qWarning() << "kv4: Illegal shift state";
      mode = NoShift;
    }
    if (mode == NoShift && IsUnshiftedCapital(&symbols, unit)) mode = ShiftLatched;
    status = IsExplicitSymbolUnit(unit)
                 ? LX5AddExplicitSymb(&symbols, unit, 0, (u32)mode, kNoLockIndex)
                 : LX5_ERR_INVALID_CHAR;
    if (status != LX5_OK) {
      qWarning() << "Error with explicit symbol" << status;
      return;
    }
  } else {
    u16 functionKey = 0;
    // A one-shot shift for the capital: the key press uses it up, and a refused one must
    // not leave it to the next key.
    const bool shiftForCapital = IsUnshiftedCapital(&symbols, unit);
    if (shiftForCapital) (void)LX5SetShift(&symbols);
    status = LX5KDB_ProcessKeyBySymbol(&kdb, unit, 0, kNoListIndex, &functionKey, 0);
    if (shiftForCapital && (symbols.flags & LX5SymbFlagShift) != 0) (void)LX5SetUnShift(&symbols);
    if (status != LX5_OK) {
      qWarning() << "Error with key input" << status;
      return;
    }
  }
  setPreedit(preedit() + QChar(unit));
  if (debugFlag) qDebug() << "Kv4: processing symbol took:" << elapsedMs() << "ms";
}

void Kv4Model::processBackspace() {
  QString text = preedit();
  if (text.isEmpty()) return;
  LX5STATUS status = LX5ClearOneSymb(&symbols);
  if (status != LX5_OK) {
    qWarning() << "Kv4: Error with backspace" << status;
    return;
  }
  text.chop(1);
  setPreedit(text);
}

// With an empty preedit the engine's input is left alone.
void Kv4Model::resetState() {
  if (preedit().isEmpty()) return;
  setPreedit(QString());
  LX5STATUS status = LX5ClearAllSymbs(&symbols);
  if (status != LX5_OK) qWarning() << "Kv4: Error clearing symbols" << status;
}

void Kv4Model::reactivateWord(const QString &word) {
  LX5STATUS status = reselectWord(&handle, &kdb, word);
  if (status != LX5_OK) {
    qWarning() << "Kv4: Error reactivating a word" << status;
    // A refused word (a blank one) may have cleared the input already: the preedit follows.
    if (symbols.symbCount == 0) setPreedit(QString());
    return;
  }
  setPreedit(word);
}

void Kv4Model::acceptWord(bool appendSpace) { acceptWord(preedit(), appendSpace); }

// The word is reported after the context text, the cursor at its end: the engine learns it
// after the words before it (the word alone would be learned as if it opened a text) and
// takes the whole as its context, which the stored context then follows.
void Kv4Model::acceptWord(const QString &word, bool appendSpace) {
  if (word.isEmpty()) return;
  QString text = context() + word;
  if (appendSpace) text += QLatin1Char(' ');
  LX5STATUS status = noteWordDone(&handle, text);
  if (status != LX5_OK) qWarning() << "Kv4: error accepting word" << status;
  // Without learned data the engine still takes the text as its context.
  if (status == LX5_OK || status == LX5_ERR_NO_UDB_OR_DLM) keepContext(text);
  resetState();
}

void Kv4Model::keepContext(const QString &text) {
  {
    std::lock_guard<std::mutex> lock(sharedMembers);
    if (text == contextText) return;
    contextText = text.size() > kKeptContextUnits ? text.right(kKeptContextUnits) : text;
  }
  emit contextChanged();
}

// Row i shows list word i + firstCandidateWord (1 with input, 0 without); -1 asks for word
// 0, the exact input (the top prediction without input). The rows may be older than the
// engine's list (the worker rebuilds it before the rows reach the model's thread), so a row
// is chosen only while the engine still has the word the user saw in its place.
void Kv4Model::acceptPrediction(int index) { acceptShownPrediction(index, shownRow(index)); }

void Kv4Model::acceptShownPrediction(int index, const QString &shown) {
  qDebug() << "-- accepting word from " << index;
  LX5STATUS status;
  if (index == -1) {
    status = selectListWord(&handle, 0);
  } else {
    status = shownWordStatus(index, shown);
    if (status == LX5_OK) {
      status = selectListWord(&handle, (u8)(index + firstCandidateWord(&symbols)));
    }
  }
  if (status != LX5_OK) qWarning() << "Kv4: Error accepting prediction" << status;
  resetState();
}

QString Kv4Model::shownRow(int row) const {
  std::lock_guard<std::mutex> lock(sharedMembers);
  return row >= 0 && row < candidates.size() ? unsharedCopy(candidates.at(row)) : QString();
}

// 0 when the engine's list word of the row is the word shown there; 7 for no row shown (no
// candidate is empty), 33 when the engine's word there is another one, or the status of
// reading it.
LX5STATUS Kv4Model::shownWordStatus(int row, const QString &shown) {
  const u8 first = firstCandidateWord(&symbols);
  if (row < 0 || row > 0xFF - first || shown.isEmpty()) return LX5_ERR_RANGE;
  QString current;
  LX5STATUS status = selectionListWord(&handle, (u8)(row + first), &current);
  if (status != LX5_OK) return status;
  return current == shown ? LX5_OK : LX5_ERR_CHANGED;
}
