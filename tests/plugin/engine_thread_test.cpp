// Tests of the worker thread: queue warnings, one rebuild per drained queue, refused symbols,
// flushing, layout calls, language handlers, destruction, and reads from the QML thread.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include "kv4_engine_thread.h"
#include "model_fixture.h"

namespace {

// Holds the worker inside the first line it logs that begins with a given text, until
// released: the worker keeps the engine mutex meanwhile, and commands queued then wait.
class WorkerGate {
 public:
  void HoldAt(const QString &prefix) {
    std::lock_guard<std::mutex> lock(mutex);
    holdPrefix = prefix;
    held = false;
    released = false;
  }

  // Whether the worker came to the line within ten seconds.
  bool WaitHeld() {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [this] { return held; });
  }

  void Release() {
    std::lock_guard<std::mutex> lock(mutex);
    holdPrefix.clear();
    released = true;
    changed.notify_all();
  }

  void Pass(const QString &text) {
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) return;
    std::unique_lock<std::mutex> lock(mutex);
    if (holdPrefix.isEmpty() || !text.startsWith(holdPrefix)) return;
    holdPrefix.clear();
    held = true;
    changed.notify_all();
    changed.wait(lock, [this] { return released; });
  }

 private:
  std::mutex mutex;
  std::condition_variable changed;
  QString holdPrefix;
  bool held = false;
  bool released = false;
};

WorkerGate &Gate() {
  static WorkerGate gate;
  return gate;
}

void CatchAndPass(QtMsgType type, const QMessageLogContext &context, const QString &text) {
  CatchLine(type, context, text);
  Gate().Pass(text);
}

// Ends the test program when a step does not finish in time: a hang is a failure too.
class Watchdog {
 public:
  Watchdog(int seconds, const char *what)
      : guard([this, seconds, what] {
          std::unique_lock<std::mutex> lock(mutex);
          if (!finished.wait_for(lock, std::chrono::seconds(seconds), [this] { return done; })) {
            std::fprintf(stderr, "Hung: %s\n", what);
            std::_Exit(1);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      done = true;
    }
    finished.notify_all();
    guard.join();
  }

 private:
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::thread guard;
};

// The worker thread as the keyboard's QML makes it: with the function "abort".
class AbortingThread : public Kv4EngineThread {
  Q_OBJECT

 public:
  Q_INVOKABLE void abort(const QVariant &text) {
    texts << text.toString();
    inGuiThread << (QThread::currentThread() == QCoreApplication::instance()->thread());
  }

  QStringList texts;
  QList<bool> inGuiThread;
};

const char kRebuildLine[] = "Kv4: update selection list took:";
const char kSymbolLine[] = "Kv4: processing symbol took:";
const char kAcceptLine[] = "-- accepting word from ";

class ThreadTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    qInstallMessageHandler(CatchAndPass);
    thread = std::make_unique<AbortingThread>();
    thread->setLanguage("en");
    GiveQwerty(*thread);
    rebuilds = std::make_unique<QSignalSpy>(model(), &Kv4Model::predictionsChanged);
    ClearLines();
  }

  void TearDown() override {
    Gate().Release();
    rebuilds.reset();
    thread.reset();
  }

  Kv4Model *model() const { return thread->engine(); }

  // Runs the event loop until done answers true, for at most ten seconds.
  static bool WaitFor(const std::function<bool()> &done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
      if (timer.elapsed() > 10000) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      QThread::msleep(1);
    }
    return true;
  }

  bool WaitForRebuilds(int count) {
    return WaitFor([&] { return rebuilds->count() >= count; });
  }

  // The lines of any level that begin with one of the texts, as the kind that matched.
  QStringList Kinds(const QStringList &prefixes) const {
    std::lock_guard<std::mutex> lock(LoggedLinesMutex());
    QStringList kinds;
    for (const LoggedLine &line : LoggedLines()) {
      for (const QString &prefix : prefixes) {
        if (line.text.startsWith(prefix)) kinds << prefix;
      }
    }
    return kinds;
  }

  QStringList LinesStarting(const QString &prefix) const {
    std::lock_guard<std::mutex> lock(LoggedLinesMutex());
    QStringList texts;
    for (const LoggedLine &line : LoggedLines()) {
      if (line.text.startsWith(prefix)) texts << line.text;
    }
    return texts;
  }

  // Holds the worker in the rebuild after a first command, so that the next ones queue up;
  // the lines logged so far are cleared.
  void HoldInARebuild() {
    model()->setDebugEnabled(true);
    Gate().HoldAt(kRebuildLine);
    thread->setContext("held");
    ASSERT_TRUE(Gate().WaitHeld());
    ClearLines();
  }

  // Types the symbols and takes in the rows of the list built after the last of them; the
  // lines logged so far are cleared.
  void TypeAndShowTheList(const QStringList &symbols) {
    model()->setDebugEnabled(true);
    ClearLines();
    for (const QString &symbol : symbols) thread->processSymbol(symbol);
    ASSERT_TRUE(WaitFor([&] {
      const QStringList kinds = Kinds({kSymbolLine, kRebuildLine});
      return kinds.count(kSymbolLine) == symbols.size() && kinds.last() == kRebuildLine;
    }));
    // The rows were handed over before the rebuild's line was logged.
    QCoreApplication::processEvents();
  }

  std::unique_ptr<AbortingThread> thread;
  std::unique_ptr<QSignalSpy> rebuilds;
};

}  // namespace

TEST_F(ThreadTest, QueueWarningsForThreeThenTwoItemsThenOneRebuild) {
  thread->setDebugEnabled(true);
  HoldInARebuild();
  for (const char *symbol : {"h", "e", "l"}) thread->processSymbol(symbol);
  Gate().Release();
  ASSERT_TRUE(WaitForRebuilds(2));
  QTest::qWait(100);
  EXPECT_EQ(rebuilds->count(), 2);
  EXPECT_EQ(LinesStarting("Kv4EngineThread: work queue"),
            (QStringList{"Kv4EngineThread: work queue has 3 items.",
                         "Kv4EngineThread: work queue has 2 items."}));
  EXPECT_EQ(Kinds({kSymbolLine, kRebuildLine}),
            (QStringList{kSymbolLine, kSymbolLine, kSymbolLine, kRebuildLine}));
  EXPECT_EQ(model()->preedit(), "hel");
}

TEST_F(ThreadTest, NoQueueWarningsWithoutTheDebugFlag) {
  HoldInARebuild();
  for (const char *symbol : {"h", "e", "l"}) thread->processSymbol(symbol);
  Gate().Release();
  ASSERT_TRUE(WaitForRebuilds(2));
  EXPECT_EQ(LinesStarting("Kv4EngineThread"), QStringList());
}

TEST_F(ThreadTest, AnUnchangedContextLeadsToNoRebuild) {
  thread->setContext("the");
  ASSERT_TRUE(WaitForRebuilds(1));
  thread->setContext("the");
  QTest::qWait(200);
  EXPECT_EQ(rebuilds->count(), 1);
  thread->setContext("the");
  thread->processBackspace();
  ASSERT_TRUE(WaitForRebuilds(2));
  thread->setContext("then");
  ASSERT_TRUE(WaitForRebuilds(3));
  QTest::qWait(100);
  EXPECT_EQ(rebuilds->count(), 3);
  EXPECT_EQ(model()->context(), "then");
}

TEST_F(ThreadTest, ARefusedOrEmptySymbolAbortsInTheGuiThreadThenResets) {
  thread->setDebugEnabled(true);
  thread->processSymbol("h");
  thread->processSymbol("1");  // no key carries it
  thread->processSymbol("e");
  ASSERT_TRUE(WaitFor([&] { return thread->texts.size() == 1 && model()->preedit() == "e"; }));
  thread->processSymbol("");
  thread->processSymbol("l");
  ASSERT_TRUE(WaitFor([&] { return thread->texts.size() == 2 && model()->preedit() == "l"; }));
  EXPECT_EQ(thread->texts, (QStringList{"h1", "e"}));
  EXPECT_EQ(thread->inGuiThread, (QList<bool>{true, true}));
  EXPECT_EQ(LinesStarting(" Kv4 engine didn't accept input with "),
            (QStringList{" Kv4 engine didn't accept input with  \"1\"",
                         " Kv4 engine didn't accept input with  \"\""}));
}

TEST_F(ThreadTest, WithoutAnAbortFunctionARefusalStillResets) {
  Kv4EngineThread plain;
  GiveQwerty(plain);
  ClearLines();
  plain.processSymbol("h");
  plain.processSymbol("1");
  plain.processSymbol("e");
  ASSERT_TRUE(WaitFor([&] { return plain.engine()->preedit() == "e"; }));
  EXPECT_EQ(LinesStarting("QMetaObject::invokeMethod: No such method Kv4EngineThread::abort")
                .size(),
            1);
}

TEST_F(ThreadTest, AChosenPredictionRunsAfterTheSymbolsTypedBeforeIt) {
  HoldInARebuild();
  thread->processSymbol("h");
  thread->processSymbol("e");
  thread->acceptPrediction(0);
  Gate().Release();
  ASSERT_TRUE(WaitForRebuilds(3));
  QTest::qWait(100);
  // The list is rebuilt for the symbols before the chosen row is looked up in it.
  EXPECT_EQ(Kinds({kSymbolLine, kRebuildLine, kAcceptLine}),
            (QStringList{kSymbolLine, kSymbolLine, kRebuildLine, kAcceptLine, kRebuildLine}));
  EXPECT_EQ(model()->preedit(), "");
}

// The choice is made on the worker against the rows the user saw: taken while they still
// hold the engine's words, refused once a key typed after them changed the list.
TEST_F(ThreadTest, AChosenRowIsTheWordTheUserSawOrNothing) {
  const QByteArray fresh = ReadAll(DlmPath());
  TypeAndShowTheList({"h", "e", "l"});
  ASSERT_EQ(model()->rowCount(), 2);
  ASSERT_EQ(model()->data(model()->index(0), Kv4Model::TextRole), "hello");
  const int shown = rebuilds->count();
  thread->acceptPrediction(0);
  ASSERT_TRUE(WaitForRebuilds(shown + 1));  // the list after the choice
  EXPECT_EQ(LinesStarting(kAcceptLine).size(), 1);
  EXPECT_EQ(LinesStarting("Kv4: Error accepting prediction"), QStringList());
  EXPECT_EQ(model()->preedit(), "");
  const QByteArray learned = ReadAll(DlmPath());
  EXPECT_NE(learned, fresh);

  TypeAndShowTheList({"h", "e", "l"});
  ASSERT_EQ(model()->data(model()->index(0), Kv4Model::TextRole), "hello");
  // "helt" lists "help" alone: the row that showed "hello" now stands for "help". The rows
  // change only in this thread, which takes no event until both commands are queued.
  thread->processSymbol("t");
  thread->acceptPrediction(0);
  ASSERT_TRUE(WaitFor([&] { return !LinesStarting("Kv4: Error accepting prediction").isEmpty(); }));
  EXPECT_EQ(LinesStarting("Kv4: Error accepting prediction"),
            QStringList{"Kv4: Error accepting prediction 33"});
  EXPECT_EQ(ReadAll(DlmPath()), learned);
}

TEST_F(ThreadTest, AResetDropsTheWordInProgressButKeepsChoicesShiftAndContext) {
  HoldInARebuild();
  thread->processSymbol("a");
  thread->acceptPrediction(0);
  thread->setShiftState(Kv4Model::ShiftLatched);
  thread->setContext("the");
  thread->processSymbol("b");
  thread->processBackspace();
  thread->reset();
  Gate().Release();
  ASSERT_TRUE(WaitForRebuilds(2));
  QTest::qWait(100);
  EXPECT_EQ(Kinds({kSymbolLine, kAcceptLine, kRebuildLine}),
            (QStringList{kAcceptLine, kRebuildLine}));
  EXPECT_EQ(model()->shiftState(), Kv4Model::ShiftLatched);
  EXPECT_EQ(model()->context(), "the");
  EXPECT_EQ(model()->preedit(), "");
}

TEST_F(ThreadTest, AFinishedWordDropsTheSymbolsStillWaiting) {
  HoldInARebuild();
  thread->processSymbol("h");
  thread->processSymbol("i");
  thread->acceptWord("hi", true);
  Gate().Release();
  ASSERT_TRUE(WaitForRebuilds(2));
  EXPECT_EQ(LinesStarting(kSymbolLine), QStringList());
  EXPECT_EQ(model()->preedit(), "");
}

TEST_F(ThreadTest, DestroyingDropsTheQueuedCommands) {
  HoldInARebuild();
  thread->processSymbol("h");
  thread->acceptWord("hello", true);
  thread->acceptPrediction(1);
  {
    Watchdog watchdog(60, "destroying with queued commands");
    // The worker is let go once the destructor has dropped the queue and waits for it.
    std::thread releaser([] {
      QThread::msleep(500);
      Gate().Release();
    });
    rebuilds.reset();
    thread.reset();
    releaser.join();
  }
  EXPECT_EQ(Kinds({kSymbolLine, kAcceptLine, kRebuildLine}), QStringList());
  EXPECT_EQ(LinesStarting("Kv4 closing down").size(), 1);
}

TEST_F(ThreadTest, AThousandRoundsOfCreateAndDestroyNeverHang) {
  rebuilds.reset();
  thread.reset();
  Watchdog watchdog(900, "create and destroy rounds");
  for (int round = 0; round < 1000; ++round) {
    AbortingThread t;
    switch (round % 5) {
      case 0: break;
      case 1: t.processSymbol("h"); break;
      case 2: t.setContext(QString::number(round)); break;
      case 3:
        t.processSymbol("h", true);
        t.processBackspace();
        t.reset();
        break;
      case 4:
        t.setShiftState(round % 3);
        t.acceptWord("a", false);
        break;
    }
    // Destruction meets the worker in every state: not started, working, waiting.
    if (round % 3 == 1) QThread::usleep(round % 200);
  }
  QCoreApplication::processEvents();
}

TEST_F(ThreadTest, TheLayoutCallsHoldNoLockBetweenThem) {
  Watchdog watchdog(60, "layout calls");
  thread->startLayout(100, 60);
  thread->addLayoutButton(0, 0, 10, 20, "z", "Z");
  thread->startLayout(100, 60);  // begins the layout afresh
  thread->addLayoutButton(0, 0, 10, 20, "h", "H");
  // Meanwhile the worker goes on with the layout that is bound.
  thread->processSymbol("q");
  ASSERT_TRUE(WaitFor([&] { return model()->preedit() == "q"; }));
  thread->reset();
  thread->finishLayout();
  thread->processSymbol("z");
  thread->processSymbol("h");
  ASSERT_TRUE(WaitFor([&] { return thread->texts.size() == 1 && model()->preedit() == "h"; }));
  EXPECT_EQ(thread->texts, QStringList{"z"});

  // A finish without a start binds nothing.
  ClearLines();
  thread->finishLayout();
  EXPECT_EQ(LinesStarting("Starting loading dynamic keyboard"), QStringList());

  // Destruction with a layout in progress.
  thread->startLayout(100, 60);
  thread->addLayoutButton(0, 0, 10, 20, "h", "H");
  thread->processSymbol("h");
  rebuilds.reset();
  thread.reset();
}

// The keyboard's QML answers a new language in the thread that set it, e.g. with the
// layout for it: the engine mutex is let go before the change is announced.
TEST_F(ThreadTest, ALanguageHandlerMayCallBackIntoTheObject) {
  Watchdog watchdog(60, "a language handler calling back into the object");
  QSignalSpy modelSignals(model(), &Kv4Model::languageChanged);
  QStringList seen;
  QObject::connect(thread.get(), &Kv4EngineThread::languageChanged, [&] {
    seen << thread->language();
    GiveQwerty(*thread);
    thread->setLanguage(thread->language());  // unchanged: announced no more
  });
  thread->setLanguage("fr");
  thread->setLanguage("xx");  // refused: nothing to announce
  thread->setLanguage("en");
  EXPECT_EQ(seen, (QStringList{"fr", "en"}));
  EXPECT_EQ(modelSignals.count(), 2);
  // The layout the handler bound is the one keys go to.
  thread->processSymbol("h");
  ASSERT_TRUE(WaitFor([&] { return model()->preedit() == "h"; }));
}

TEST_F(ThreadTest, ReadsFromTheQmlThreadMeetTheWorkerSafely) {
  model()->setDebugEnabled(true);
  for (int i = 0; i < 300; ++i) {
    thread->processSymbol(i % 2 ? "h" : "e");
    thread->setShiftState(i % 3);
    thread->setContext(QString::number(i));
    if (i % 25 == 24) thread->reset();
    if (i % 100 == 50) thread->setLanguage(i % 200 == 50 ? "fr" : "en");
    // As QML reads them: the property readers, directly and through the meta-object.
    (void)model()->preedit();
    (void)model()->shiftState();
    (void)model()->context();
    (void)model()->debugEnabled();
    (void)model()->property("preedit");
    (void)model()->property("contextString");
    (void)model()->property("shiftState");
    (void)thread->language();
    (void)thread->debugEnabled();
    (void)thread->isLetter("a");
    (void)model()->rowCount();
    // QML keeps what it read (a binding's value) while the worker goes on, so the last copy
    // of a text the worker made and read may be dropped in this thread, inside Qt.
    if (i % 10 == 5) {
      const QVariantList held = {model()->property("preedit"), model()->property("contextString")};
      QThread::msleep(2);
    }
    if (i % 10 == 0) QCoreApplication::processEvents();
  }
  ASSERT_TRUE(WaitFor([&] { return model()->context() == "299"; }));
  EXPECT_EQ(model()->shiftState(), Kv4Model::ShiftState(299 % 3));
}

#include "engine_thread_test.moc"
