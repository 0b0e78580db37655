// HwrModel: the QML singleton of "com.mervo.hwr": the handwriting area's strokes go to its
// engine object, and the recognised characters come back as list rows (role "text").
#ifndef KV4_HWR_PLUGIN_HWR_MODEL_H
#define KV4_HWR_PLUGIN_HWR_MODEL_H

#include <QAbstractListModel>
#include <QSizeF>
#include <QStringList>
#include <QVariantList>

// Exposes handwriting input to QML as a list model. Size and mode arrive through writable
// properties, strokes point by point through the invokable calls, and results come in as a string
// list at a private slot. The stroke points and candidate rows are held here, apart from the
// engine object. The forward declaration is enough because only a pointer to that object appears.
class HwrEngineThread;

class HwrModel : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(QSizeF boxSize READ boxSize WRITE setBoxSize NOTIFY boxSizeChanged)
  Q_PROPERTY(QString inputMode READ inputMode WRITE setInputMode NOTIFY inputModeChanged)
  Q_PROPERTY(QString primaryCandidate READ primaryCandidate NOTIFY primaryCandidateChanged)

 public:
  // Custom roles start above Qt::UserRole (256), so 257 cannot collide with Qt's built-in roles.
  enum { TextRole = Qt::UserRole + 1 };

  explicit HwrModel(QObject *parent = nullptr);
  ~HwrModel() override;

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  QSizeF boxSize() const { return boxSize_; }
  void setBoxSize(const QSizeF &size);
  QString inputMode() const { return inputMode_; }
  void setInputMode(const QString &mode);
  QString primaryCandidate() const { return primaryCandidate_; }

  Q_INVOKABLE void clear();
  Q_INVOKABLE void beginArcAddition();
  Q_INVOKABLE void endArcAddition();
  Q_INVOKABLE void beginArc(float x, float y);
  Q_INVOKABLE void addPoint(float x, float y);
  Q_INVOKABLE void commitArc();
  Q_INVOKABLE void setPhraseCandidates(QStringList phraseCandidates);

  // The engine object, for the tests.
  HwrEngineThread *engine() const { return engine_; }

 Q_SIGNALS:
  void boxSizeChanged();
  void inputModeChanged();
  void primaryCandidateChanged();
  void characterStarted();
  void cleared();

 private Q_SLOTS:
  void candidatesUpdated(QStringList candidates);

 private:
  // The property has no WRITE accessor, so QML can read the primary candidate but not assign it.
  void setPrimaryCandidate(const QString &text);

  QStringList candidates_;
  // Negative sides make the size invalid by QSizeF's rules, which distinguishes "not set yet" from
  // an empty 0 x 0 box.
  QSizeF boxSize_{-1, -1};
  QString inputMode_;
  QString primaryCandidate_;
  // Has no initialiser here, so the constructor must set it before engine() is called.
  HwrEngineThread *engine_;
  QVariantList arc_;  // the current stroke's points (QPointF)
};

#endif
