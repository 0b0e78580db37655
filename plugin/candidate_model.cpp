// The candidate rows of Kv4Model: the list rebuild on the worker, the hand-over into the
// model's thread, and the list-model answers (one role, "text").
#include <QDebug>

#include "kv4_model.h"
#include "selection_list_calls.h"

// A row has no children: a list that answered its count for every parent would hand views
// and model checkers rows under each row that index() cannot reach.
int Kv4Model::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : candidates.size();
}

QVariant Kv4Model::data(const QModelIndex &index, int role) const {
  if (role != TextRole || index.row() < 0 || index.row() >= candidates.size()) return QVariant();
  return candidates.at(index.row());
}

QHash<int, QByteArray> Kv4Model::roleNames() const { return {{TextRole, "text"}}; }

// With input, word 0 (the exact input) is never a row.
void Kv4Model::updateSelectionList() {
  startTimer();
  u8 count = 0;
  LX5STATUS status = buildSelectionList(&handle, &count);
  if (status == LX5_ERR_NO_MORE_ENTRIES) {
    qDebug() << "No matching words for word list";
  } else if (status != LX5_OK) {
    qWarning() << "Error building word list" << status;
  }
  QStringList words;
  for (u8 i = firstCandidateWord(&symbols); i < count; ++i) {
    QString text;
    status = selectionListWord(&handle, i, &text);
    if (status != LX5_OK) {
      qWarning() << "Error getting word from index" << int(i) << status;
      continue;
    }
    words << text;
  }
  QMetaObject::invokeMethod(this, "refreshCandidates", Qt::AutoConnection,
                            Q_ARG(QStringList, words));
  if (debugFlag) qWarning() << "Kv4: update selection list took:" << elapsedMs() << "ms";
}

// A list of the same length changes only the rows that differ, one dataChanged per run of
// them, so that a view keeps the delegates of the rows that stay.
void Kv4Model::refreshCandidates(QStringList newCandidates) {
  if (newCandidates.size() != candidates.size()) {
    beginResetModel();
    {
      std::lock_guard<std::mutex> lock(sharedMembers);
      candidates = newCandidates;
    }
    endResetModel();
  } else {
    int runStart = -1;
    for (int row = 0; row <= candidates.size(); ++row) {
      bool differs = row < candidates.size() && candidates.at(row) != newCandidates.at(row);
      if (differs) {
        std::lock_guard<std::mutex> lock(sharedMembers);
        candidates[row] = newCandidates.at(row);
        if (runStart < 0) runStart = row;
      } else if (runStart >= 0) {
        emit dataChanged(index(runStart), index(row - 1), {});
        runStart = -1;
      }
    }
  }
  emit predictionsChanged();
}
