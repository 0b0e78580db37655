// Kv4Model: the prediction plug-in's host of one alphabetic engine, its learned-data file,
// the keyboard-facing input operations, the dynamic keyboard layout and the candidate rows.
#ifndef KV4_PLUGIN_KV4_MODEL_H
#define KV4_PLUGIN_KV4_MODEL_H

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>

#include "aw/lx5_aw.h"
#include "core/lx5_core.h"
#include "kdb/lx5_kdb.h"

class Kv4Model : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(ShiftState shiftState READ shiftState WRITE setShiftState NOTIFY shiftStateChanged)
  Q_PROPERTY(QString preedit READ preedit NOTIFY preeditChanged)
  Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
  Q_PROPERTY(bool debug READ debugEnabled WRITE setDebugEnabled NOTIFY debugEnabledChanged)
  Q_PROPERTY(QString contextString READ context WRITE setContext NOTIFY contextChanged)

 public:
  // Typed, so that any integer the keyboard sets is a value of it.
  enum ShiftState : int { NoShift = 0, ShiftLatched = 1, ShiftLocked = 2 };
  Q_ENUM(ShiftState)

  // The one role of the rows: the candidate's text.
  enum { TextRole = Qt::UserRole + 1 };

  // One key of the layout the keyboard hands over, in layout units.
  struct Button {
    int x;
    int y;
    int width;
    int height;
    QString text;
    QString shiftText;
  };

  explicit Kv4Model(QObject *parent = nullptr);
  ~Kv4Model() override;

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Properties. The readers may be called from another thread than the writers.
  ShiftState shiftState() const;
  void setShiftState(int shiftState);
  QString preedit() const;
  void setPreedit(const QString &preedit);
  QString language() const;
  void setLanguage(const QString &language);
  // setLanguage without the announcement, for a caller that emits languageChanged itself
  // once its locks are let go; true when the language changed.
  bool switchLanguage(const QString &language);
  bool debugEnabled() const;
  void setDebugEnabled(bool enabled);
  QString context() const;
  // 0 when the text is the one stored already, else 1.
  int setContext(const QString &text);

  Q_INVOKABLE void processSymbol(const QString &symbol, bool forceExplicitAdd = false);
  Q_INVOKABLE void processBackspace();
  Q_INVOKABLE void reactivateWord(const QString &word);
  Q_INVOKABLE void acceptWord(bool appendSpace);
  Q_INVOKABLE void acceptWord(const QString &word, bool appendSpace);
  Q_INVOKABLE void acceptPrediction(int index);
  // acceptPrediction for the row that showed `shown` when the user chose it (empty: no row).
  void acceptShownPrediction(int index, const QString &shown);
  // The text of a row, empty for no row; from any thread.
  QString shownRow(int row) const;
  Q_INVOKABLE void resetState();

  Q_INVOKABLE void startLayout(int width, int height);
  Q_INVOKABLE void addLayoutButton(int x, int y, int width, int height, const QString &text,
                                   const QString &shiftText);
  Q_INVOKABLE void finishLayout();

  // Rebuilds the engine's list and hands its words 1 onward to the model's thread.
  void updateSelectionList();

  static LX5STATUS dynamicKeyboardCb(LX5KDBInfo *kdb, u32 kdbNumber, u16 page);
  LX5STATUS loadDynamicKeyboard(LX5KDBInfo *kdb, u32 kdbNumber, u16 page);

 signals:
  void shiftStateChanged();
  void preeditChanged();
  void languageChanged();
  void debugEnabledChanged();
  void predictionsChanged();
  void contextChanged();

 private slots:
  void refreshCandidates(QStringList candidates);

 private:
  void loadUserDictionaries();
  // Whether the engine's list holds, under row + 1, the word that row showed.
  LX5STATUS shownWordStatus(int row, const QString &shown);
  void startTimer();
  // Stores the text the engine now holds as its context, emitting contextChanged.
  void keepContext(const QString &text);
  qint64 elapsedMs() const;

  LX5AWHandle handle;
  QFile dlmFile;
  uchar *dlmImage;
  LX5AWEngineState engineState;
  LX5WordSymbInfo symbols;
  LX5KDBInfo kdb;
  int shiftStateValue;
  QString preeditText;
  QStringList candidates;
  QString contextText;
  QList<Button> buttons;
  int layoutWidth;
  int layoutHeight;
  QString languageCode;
  std::atomic<bool> debugFlag;  // set from QML, read by the worker
  QElapsedTimer timer;
  // Guards the members that the worker writes while QML reads them (shift state, preedit,
  // context) and the rows, which the model's thread writes while the worker reads them. A
  // standard mutex, which ThreadSanitizer can follow (Qt's is partly out of its sight).
  mutable std::mutex sharedMembers;
};

#endif
