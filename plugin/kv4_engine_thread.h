// Kv4EngineThread: the object the keyboard's QML talks to. It owns one Kv4Model and runs its
// input commands and list rebuilds on a worker thread behind a command queue.
#ifndef KV4_PLUGIN_KV4_ENGINE_THREAD_H
#define KV4_PLUGIN_KV4_ENGINE_THREAD_H

#include <QList>
#include <QString>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "kv4_command.h"
#include "kv4_model.h"

class Kv4EngineThread : public QThread {
  Q_OBJECT
  Q_PROPERTY(Kv4Model *engine READ engine CONSTANT)
  Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
  Q_PROPERTY(bool debug READ debugEnabled WRITE setDebugEnabled NOTIFY debugEnabledChanged)

 public:
  explicit Kv4EngineThread(QObject *parent = nullptr);
  ~Kv4EngineThread() override;

  Kv4Model *engine() const;

  // Run in the caller's thread; setLanguage switches under the engine mutex and announces
  // the change after letting it go.
  QString language() const;
  void setLanguage(const QString &language);

  // The worker's own warnings; the model's timing logs have a switch of their own.
  bool debugEnabled() const;
  void setDebugEnabled(bool enabled);

  // Queued; each returns at once.
  Q_INVOKABLE void processSymbol(const QString &symbol, bool forceExplicitAdd = false);
  Q_INVOKABLE void processBackspace();
  Q_INVOKABLE void reactivateWord(const QString &word);
  Q_INVOKABLE void reset();
  Q_INVOKABLE void acceptWord(const QString &word, bool appendSpace);
  Q_INVOKABLE void acceptPrediction(int index);
  Q_INVOKABLE void setShiftState(int shiftState);
  Q_INVOKABLE void setContext(const QString &text);

  Q_INVOKABLE bool isLetter(const QString &character);

  // The layout is gathered here and handed to the model, under the engine mutex, by
  // finishLayout; no lock is held between the calls.
  Q_INVOKABLE void startLayout(int width, int height);
  Q_INVOKABLE void addLayoutButton(int x, int y, int width, int height, const QString &text,
                                   const QString &shiftText);
  Q_INVOKABLE void finishLayout();

 signals:
  void languageChanged();
  void debugEnabledChanged();

 protected:
  void run() override;

 private:
  void addCommand(const Kv4Command &command, bool flush);
  // 0 when the command changed nothing that the list depends on, else 1.
  int executeCommand(const Kv4Command &command);
  void executeSymbol(const Kv4Command &command);
  void rebuildSelectionList();
  void cleanup();

  // The standard library's mutexes (not QMutex and QWaitCondition): ThreadSanitizer sees
  // every hand-over of theirs, while Qt's run partly inside a library it cannot watch.
  std::mutex queueMutex;
  std::mutex engineMutex;
  std::condition_variable commandsWaiting;
  Kv4Model *model;
  QList<Kv4Command> commands;
  std::atomic<bool> debugFlag;
  std::atomic<bool> quitFlag;  // written under the queue mutex
  // The layout between startLayout and finishLayout; only the caller's thread touches it.
  bool layoutInProgress;
  int pendingLayoutWidth;
  int pendingLayoutHeight;
  QList<Kv4Model::Button> pendingButtons;
};

#endif
