// The handwriting list model: properties and strokes queued to the engine object, and each
// page's candidates merged into the rows with the fewest change signals.
#include "hwr_model.h"

#include <QPointF>
#include <algorithm>
#include <cmath>

#include "hwr_engine_thread.h"

namespace {

// Equal within a relative 1e-5, as sizes from QML arrive after float arithmetic.
bool nearlyEqual(qreal a, qreal b) {
  // The tolerance scales with the smaller value: 300 and 300.002 are equal (200 against 300), 300
  // and 300.004 are not. Zero equals only zero.
  return std::abs(a - b) * 100000 <= std::min(std::abs(a), std::abs(b));
}

}  // namespace

// The engine is a child of the model, which deletes it, so the destructor here has nothing to do.
// The queued connection delivers candidates from the event loop, after the engine's call has
// returned.
HwrModel::HwrModel(QObject *parent) : QAbstractListModel(parent), engine_(new HwrEngineThread(this)) {
  connect(engine_, &HwrEngineThread::candidatesUpdated, this, &HwrModel::candidatesUpdated,
          Qt::QueuedConnection);
  engine_->start();
}

HwrModel::~HwrModel() {}

int HwrModel::rowCount(const QModelIndex &parent) const {
  // The list is flat: rows belong to the invalid root index and have no children.
  return parent.isValid() ? 0 : candidates_.size();
}

QVariant HwrModel::data(const QModelIndex &index, int role) const {
  if (role != TextRole || index.row() < 0 || index.row() >= candidates_.size()) return QVariant();
  return candidates_.at(index.row());
}

QHash<int, QByteArray> HwrModel::roleNames() const { return {{TextRole, "text"}}; }

void HwrModel::setBoxSize(const QSizeF &size) {
  if (nearlyEqual(size.width(), boxSize_.width()) && nearlyEqual(size.height(), boxSize_.height()))
    return;
  boxSize_ = size;
  // The method is found by its name at run time, so it must stay invokable under exactly this name
  // and argument type.
  QMetaObject::invokeMethod(engine_, "setBoxSize", Qt::QueuedConnection, Q_ARG(QSizeF, size));
  Q_EMIT boxSizeChanged();
}

void HwrModel::setInputMode(const QString &mode) {
  if (mode == inputMode_) return;
  inputMode_ = mode;
  QMetaObject::invokeMethod(engine_, "setInputMode", Qt::QueuedConnection, Q_ARG(QString, mode));
  Q_EMIT inputModeChanged();
}

void HwrModel::setPrimaryCandidate(const QString &text) {
  if (text == primaryCandidate_) return;
  primaryCandidate_ = text;
  Q_EMIT primaryCandidateChanged();
}

void HwrModel::clear() {
  QMetaObject::invokeMethod(engine_, "clear", Qt::QueuedConnection);
  beginResetModel();
  candidates_.clear();
  endResetModel();
  setPrimaryCandidate(QString(""));
  Q_EMIT cleared();
}

void HwrModel::beginArcAddition() {
  Q_EMIT characterStarted();
  // Only the primary candidate is emptied; the old rows stay until new candidates replace them.
  setPrimaryCandidate(QString(""));
  QMetaObject::invokeMethod(engine_, "beginArcAddition", Qt::QueuedConnection);
}

void HwrModel::endArcAddition() {
  QMetaObject::invokeMethod(engine_, "endArcAddition", Qt::QueuedConnection);
}

// Points of an earlier arc that was not committed are dropped.
void HwrModel::beginArc(float x, float y) {
  arc_.clear();
  arc_.append(QPointF(x, y));
}

void HwrModel::addPoint(float x, float y) { arc_.append(QPointF(x, y)); }

void HwrModel::commitArc() {
  // The queued call carries its own copy of the points, so the list can be emptied at once for the
  // next arc.
  QMetaObject::invokeMethod(engine_, "addArc", Qt::QueuedConnection, Q_ARG(QVariant, QVariant(arc_)));
  arc_.clear();
}

void HwrModel::setPhraseCandidates(QStringList phraseCandidates) {
  // The reset is signalled even when the list is the same, and the primary candidate is left as it
  // was.
  beginResetModel();
  if (phraseCandidates != candidates_) candidates_ = phraseCandidates;
  endResetModel();
}

void HwrModel::candidatesUpdated(QStringList candidates) {
  const int oldCount = candidates_.size(), newCount = candidates.size();
  // Each run of changed rows among those both lists have is one dataChanged.
  int runStart = -1;
  const int common = std::min(oldCount, newCount);
  for (int row = 0; row < common; ++row) {
    if (candidates_.at(row) != candidates.at(row)) {
      // The row is changed before its signal, so a view that reads it in answer gets the new text.
      candidates_[row] = candidates.at(row);
      if (runStart < 0) runStart = row;
    } else if (runStart >= 0) {
      // From A B C D to A X Y D, the run starts at row 1 and is signalled at row 3 as rows 1 to 2.
      Q_EMIT dataChanged(index(runStart), index(row - 1));
      runStart = -1;
    }
  }
  // A run that reaches the last common row has no equal row after it to end it.
  if (runStart >= 0) Q_EMIT dataChanged(index(runStart), index(common - 1));
  if (newCount > oldCount) {
    // The model must announce the rows before the list grows, with the last one included: from 3
    // to 5 candidates these are rows 3 to 4.
    beginInsertRows(QModelIndex(), oldCount, newCount - 1);
    for (int row = oldCount; row < newCount; ++row) candidates_.append(candidates.at(row));
    endInsertRows();
  } else if (newCount < oldCount) {
    beginRemoveRows(QModelIndex(), newCount, oldCount - 1);
    while (candidates_.size() > newCount) candidates_.removeLast();
    endRemoveRows();
  }
  // Set last, so that listeners to its signal find the rows already complete.
  setPrimaryCandidate(newCount > 0 ? candidates_.first() : QString(""));
}
