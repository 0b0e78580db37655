// HwrEngineThread: the handwriting plug-in's engine object, which runs the recognition
// session of the input mode for HwrModel and sends back each page's candidates.
#ifndef KV4_HWR_PLUGIN_HWR_ENGINE_THREAD_H
#define KV4_HWR_PLUGIN_HWR_ENGINE_THREAD_H

#include <QSizeF>
#include <QStringList>
#include <QThread>
#include <QVariant>

#include "hwr_session_host.h"

// The object stays in the thread that creates it, so its invokables run there, queued in
// order; the started thread only runs an event loop that nothing uses.
class HwrEngineThread : public QThread, private HwrHostLog {
  Q_OBJECT

 public:
  explicit HwrEngineThread(QObject *parent = nullptr);
  ~HwrEngineThread() override;

  Q_INVOKABLE void setBoxSize(QSizeF boxSize);
  Q_INVOKABLE void clear();
  Q_INVOKABLE void beginArcAddition();
  // A list of points (QPointF) of one stroke.
  Q_INVOKABLE void addArc(QVariant points);
  Q_INVOKABLE void endArcAddition();
  Q_INVOKABLE void setInputMode(QString inputMode);

  const HwrSessionHost &host() const { return host_; }

 Q_SIGNALS:
  void candidatesUpdated(QStringList candidates);

 protected:
  void run() override;

 private:
  void engineFailure(const char *text, int status) override;
  void databaseFailure(const char *text) override;

  HwrSessionHost host_;
};

#endif
