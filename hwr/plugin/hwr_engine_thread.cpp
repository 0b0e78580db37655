// The handwriting plug-in's engine object: QML's pen strokes and box sizes turned into the
// session host's calls, failures written as Qt warnings, candidates as strings.
#include "hwr_engine_thread.h"

#include <QPointF>
#include <QtGlobal>
#include <cmath>
#include <vector>

namespace {

// Whole units toward zero; beyond the 32-bit range the host refuses the value anyway.
i32 toWhole(qreal value) {
  if (std::isnan(value)) return 0;
  if (value <= (qreal)INT32_MIN) return INT32_MIN;
  if (value >= (qreal)INT32_MAX) return INT32_MAX;
  return (i32)value;
}

// A box side: negative sizes become 0, and sizes beyond the box's 16 bits its largest.
u16 boxSide(qreal value) {
  const i32 whole = toWhole(value);
  return whole < 0 ? 0 : whole > UINT16_MAX ? (u16)UINT16_MAX : (u16)whole;
}

}  // namespace

HwrEngineThread::HwrEngineThread(QObject *parent) : QThread(parent), host_(this) {}

HwrEngineThread::~HwrEngineThread() {
  quit();
  wait();
}

void HwrEngineThread::run() { exec(); }

void HwrEngineThread::engineFailure(const char *text, int status) {
  qWarning("%s%d\n", text, status);
}

void HwrEngineThread::databaseFailure(const char *text) { qWarning("%s\n", text); }

void HwrEngineThread::setBoxSize(QSizeF boxSize) {
  host_.setBoxSize(boxSide(boxSize.width()), boxSide(boxSize.height()));
}

void HwrEngineThread::setInputMode(QString inputMode) { host_.setInputMode(inputMode.toStdString()); }

void HwrEngineThread::beginArcAddition() { host_.beginArcAddition(); }

void HwrEngineThread::endArcAddition() { host_.endArcAddition(); }

void HwrEngineThread::clear() { host_.endArcAddition(); }

void HwrEngineThread::addArc(QVariant points) {
  if (!host_.arcAdding()) return;
  const QVariantList list = points.toList();
  std::vector<i32> values;
  values.reserve((size_t)list.size() * 2);
  for (const QVariant &point : list) {
    const QPointF p = point.toPointF();
    values.push_back(toWhole(p.x()));
    values.push_back(toWhole(p.y()));
  }
  const HwrArcResult result = host_.addArc(values.data(), values.size());
  QStringList candidates;
  for (u16 i = 0; i < result.candidates; ++i) {
    u16 length = 0;
    const u16 *text = host_.candidate(i, &length);
    candidates.append(QString::fromUtf16(text, length));
  }
  Q_EMIT candidatesUpdated(candidates);
}
