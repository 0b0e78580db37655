// The worker thread of the prediction plug-in: queuing of input commands, the worker's loop
// with one list rebuild per drained queue, the refused-symbol abort, and the operations that
// run in the caller's thread under the engine mutex (language, layout).
#include "kv4_engine_thread.h"

#include <QDebug>

#include "letter_keys.h"

Kv4EngineThread::Kv4EngineThread(QObject *parent)
    : QThread(parent),
      model(new Kv4Model(this)),
      debugFlag(false),
      quitFlag(false),
      layoutInProgress(false),
      pendingLayoutWidth(0),
      pendingLayoutHeight(0) {
  connect(model, &Kv4Model::languageChanged, this, &Kv4EngineThread::languageChanged);
}

// The worker stops before the model, a child object, goes with its learned-data file.
Kv4EngineThread::~Kv4EngineThread() { cleanup(); }

Kv4Model *Kv4EngineThread::engine() const { return model; }

QString Kv4EngineThread::language() const { return model->language(); }

// The change is announced once the engine mutex is let go: a handler may call back into
// this object in this thread (a layout for the new language, say), which takes it again.
void Kv4EngineThread::setLanguage(const QString &language) {
  bool changed;
  {
    std::lock_guard<std::mutex> lock(engineMutex);
    changed = model->switchLanguage(language);
  }
  // The model's signal, which this object's own follows.
  if (changed) emit model->languageChanged();
}

bool Kv4EngineThread::debugEnabled() const { return debugFlag; }

void Kv4EngineThread::setDebugEnabled(bool enabled) {
  if (enabled == debugFlag) return;
  debugFlag = enabled;
  emit debugEnabledChanged();
}

void Kv4EngineThread::processSymbol(const QString &symbol, bool forceExplicitAdd) {
  addCommand({kSymbolCommand, symbol, forceExplicitAdd}, false);
}

void Kv4EngineThread::processBackspace() { addCommand({kBackspaceCommand, {}, {}}, false); }

void Kv4EngineThread::reactivateWord(const QString &word) {
  addCommand({kReactivateWordCommand, word, {}}, false);
}

void Kv4EngineThread::reset() { addCommand({kResetCommand, {}, {}}, true); }

void Kv4EngineThread::acceptWord(const QString &word, bool appendSpace) {
  addCommand({kAcceptWordCommand, word, appendSpace}, true);
}

// Not flushing: the symbols typed before the choice come first, and the word the row shows
// now, as the user saw it, is then checked against the list they lead to.
void Kv4EngineThread::acceptPrediction(int index) {
  addCommand({kAcceptPredictionCommand, index, model->shownRow(index)}, false);
}

void Kv4EngineThread::setShiftState(int shiftState) {
  addCommand({kShiftStateCommand, shiftState, {}}, false);
}

void Kv4EngineThread::setContext(const QString &text) {
  addCommand({kContextCommand, text, {}}, false);
}

bool Kv4EngineThread::isLetter(const QString &character) { return startsWithLetter(character); }

// A second startLayout begins the layout afresh; the model keeps the old one meanwhile.
void Kv4EngineThread::startLayout(int width, int height) {
  layoutInProgress = true;
  pendingLayoutWidth = width;
  pendingLayoutHeight = height;
  pendingButtons.clear();
}

void Kv4EngineThread::addLayoutButton(int x, int y, int width, int height, const QString &text,
                                      const QString &shiftText) {
  if (!layoutInProgress) return;
  pendingButtons.append(Kv4Model::Button{x, y, width, height, text, shiftText});
}

// A finishLayout without a layout in progress has nothing to bind.
void Kv4EngineThread::finishLayout() {
  if (!layoutInProgress) return;
  layoutInProgress = false;
  std::lock_guard<std::mutex> lock(engineMutex);
  model->startLayout(pendingLayoutWidth, pendingLayoutHeight);
  for (const Kv4Model::Button &b : pendingButtons) {
    model->addLayoutButton(b.x, b.y, b.width, b.height, b.text, b.shiftText);
  }
  model->finishLayout();
  pendingButtons.clear();
}

void Kv4EngineThread::addCommand(const Kv4Command &command, bool flush) {
  {
    std::lock_guard<std::mutex> lock(queueMutex);
    queueCommand(commands, command, flush);
  }
  commandsWaiting.notify_all();
  start();
}

// The quit flag is looked at under the queue mutex, right before waiting, so that the wake
// of cleanup cannot fall between the look and the wait.
void Kv4EngineThread::run() {
  bool rebuildPending = false;
  for (;;) {
    Kv4Command command;
    bool haveCommand = false;
    {
      std::unique_lock<std::mutex> lock(queueMutex);
      commandsWaiting.wait(lock, [&] { return quitFlag || !commands.isEmpty() || rebuildPending; });
      if (quitFlag) return;
      if (!commands.isEmpty()) {
        if (debugFlag && commands.size() > 1) {
          qWarning("Kv4EngineThread: work queue has %d items.", int(commands.size()));
        }
        command = commands.takeFirst();
        haveCommand = true;
      }
    }
    if (!haveCommand) {
      rebuildSelectionList();
      rebuildPending = false;
      continue;
    }
    // A chosen row is looked up in the engine's list, which must first follow the symbols
    // that were typed before the choice.
    if (command.type == kAcceptPredictionCommand && rebuildPending) {
      rebuildSelectionList();
      rebuildPending = false;
    }
    if (executeCommand(command) != 0) rebuildPending = true;
  }
}

void Kv4EngineThread::rebuildSelectionList() {
  std::lock_guard<std::mutex> lock(engineMutex);
  model->updateSelectionList();
}

int Kv4EngineThread::executeCommand(const Kv4Command &command) {
  std::lock_guard<std::mutex> lock(engineMutex);
  switch (command.type) {
    case kSymbolCommand: executeSymbol(command); return 1;
    case kBackspaceCommand: model->processBackspace(); return 1;
    case kAcceptWordCommand:
      model->acceptWord(command.first.toString(), command.second.toBool());
      return 1;
    case kAcceptPredictionCommand:
      model->acceptShownPrediction(command.first.toInt(), command.second.toString());
      return 1;
    case kResetCommand: model->resetState(); return 1;
    case kShiftStateCommand: model->setShiftState(command.first.toInt()); return 1;
    case kContextCommand: return model->setContext(command.first.toString());
    case kReactivateWordCommand: model->reactivateWord(command.first.toString()); return 1;
    default: qWarning() << "Kv4EngineThread::unknown command!"; return 1;
  }
}

// A symbol that leaves the preedit as it was was refused (or empty): the keyboard's QML hears
// of it through its "abort" function, in its own thread, and the input starts afresh.
void Kv4EngineThread::executeSymbol(const Kv4Command &command) {
  const QString symbol = command.first.toString();
  const QString before = model->preedit();
  model->processSymbol(symbol, command.second.toBool());
  if (model->preedit() != before) return;
  if (debugFlag) qWarning() << " Kv4 engine didn't accept input with " << symbol;
  QMetaObject::invokeMethod(this, "abort", Qt::QueuedConnection,
                            Q_ARG(QVariant, QVariant(before + symbol)));
  model->resetState();
}

// Waiting commands are dropped; a command or rebuild in progress completes first.
void Kv4EngineThread::cleanup() {
  {
    std::lock_guard<std::mutex> lock(queueMutex);
    commands.clear();
    quitFlag = true;
  }
  commandsWaiting.notify_all();
  wait();
  // The worker's last unlock, taken up here, orders all it did before the members go, also
  // for ThreadSanitizer, which cannot see the hand-over inside QThread::wait.
  std::lock_guard<std::mutex> lock(queueMutex);
}
