// A Kv4Model test fixture: every line the model logs, caught by a message handler (from any
// thread); a fresh data folder (XDG_DATA_HOME) per test; models on the heap and a QWERTY layout.
#ifndef KV4_TESTS_PLUGIN_MODEL_FIXTURE_H
#define KV4_TESTS_PLUGIN_MODEL_FIXTURE_H

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <mutex>
#include <ostream>
#include <vector>

#include "kv4_model.h"

struct LoggedLine {
  QtMsgType type;
  QString text;
};

inline std::vector<LoggedLine> &LoggedLines() {
  static std::vector<LoggedLine> lines;
  return lines;
}

// The worker thread logs too.
inline std::mutex &LoggedLinesMutex() {
  static std::mutex mutex;
  return mutex;
}

inline void CatchLine(QtMsgType type, const QMessageLogContext &, const QString &text) {
  std::lock_guard<std::mutex> lock(LoggedLinesMutex());
  LoggedLines().push_back({type, text});
}

// A file's bytes; empty when it cannot be read. The learned-data image is mapped shared, so
// what the engine learned shows in the file at once.
inline QByteArray ReadAll(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}

// Texts in test failures.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList &texts, std::ostream *os) {
  *os << '{';
  for (const QString &text : texts) {
    PrintTo(text, os);
    *os << ' ';
  }
  *os << '}';
}

class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dataHome.isValid());
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    ClearLines();
    previousHandler = qInstallMessageHandler(CatchLine);
  }

  // After the models of derived fixtures are gone, so that their closing lines are caught.
  ~ModelTest() override { qInstallMessageHandler(previousHandler); }

  std::unique_ptr<Kv4Model> NewModel() { return std::make_unique<Kv4Model>(); }

  QString DlmPath() const { return dataHome.path() + "/kv4/kv4.dlm"; }

  // The texts logged at a level since the last Clear (warnings include critical lines).
  QStringList Lines(QtMsgType type) const {
    std::lock_guard<std::mutex> lock(LoggedLinesMutex());
    QStringList texts;
    for (const LoggedLine &line : LoggedLines()) {
      if (line.type == type) texts << line.text;
    }
    return texts;
  }
  QStringList Warnings() const { return Lines(QtWarningMsg); }
  QStringList Debugs() const { return Lines(QtDebugMsg); }
  void ClearLines() {
    std::lock_guard<std::mutex> lock(LoggedLinesMutex());
    LoggedLines().clear();
  }

  // Three rows of letter keys, 10 units wide and 20 high, in a layout of 100 by 60, given to
  // a model or to its worker thread.
  template <class Keyboard>
  static void GiveQwerty(Keyboard &model) {
    const char *rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    model.startLayout(100, 60);
    for (int r = 0; r < 3; ++r) {
      for (int k = 0; rows[r][k] != 0; ++k) {
        QString key(QChar(rows[r][k]));
        model.addLayoutButton(k * 10, r * 20, 10, 20, key, key.toUpper());
      }
    }
    model.finishLayout();
  }

  QTemporaryDir dataHome;
  QtMessageHandler previousHandler = nullptr;
};

#endif
