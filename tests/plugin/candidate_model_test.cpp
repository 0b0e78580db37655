// Tests of the candidate rows: the refresh from a hand-fed list (changed runs, resets), the
// list-model answers, and the rebuild while the engine's list is empty.
#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "model_fixture.h"

namespace {

class CandidateTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    model = NewModel();
    // In this mode the tester logs a broken model rule as a warning instead of aborting, so a test
    // finds it by checking Warnings().
    tester = std::make_unique<QAbstractItemModelTester>(
        model.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
    ClearLines();
  }

  void Refresh(const QStringList &rows) {
    // Calls the method by name through the meta-object, which returns false when no method has
    // this name and argument type. The model lives in the calling thread, so the rows have changed
    // when this returns.
    ASSERT_TRUE(QMetaObject::invokeMethod(model.get(), "refreshCandidates",
                                          Q_ARG(QStringList, rows)));
  }

  QStringList Rows() const {
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
      rows << model->data(model->index(row), Kv4Model::TextRole).toString();
    }
    return rows;
  }

  std::unique_ptr<Kv4Model> model;
  // Declared after the model, so it is destroyed first and never watches a model that is gone.
  std::unique_ptr<QAbstractItemModelTester> tester;
};

// A reset and changed runs exclude each other: another length resets the whole model, while an
// equal length reports only the rows that differ, possibly none.
struct RefreshCase {
  QStringList before;
  QStringList after;
  bool reset;
  std::vector<std::pair<int, int>> runs;  // first and last row of each dataChanged
};

}  // namespace

TEST_F(CandidateTest, RefreshSignalsEachChangedRunOrResetsOnAnotherLength) {
  const RefreshCase cases[] = {
      {{}, {"a", "b", "c"}, true, {}},
      {{"a", "b"}, {"a", "b", "c"}, true, {}},
      {{"a", "b", "c"}, {}, true, {}},
      {{"a", "b", "c"}, {"a", "b", "c"}, false, {}},
      {{"a", "b", "c", "d", "e"}, {"a", "X", "Y", "d", "Z"}, false, {{1, 2}, {4, 4}}},
      {{"a", "b", "c"}, {"X", "Y", "Z"}, false, {{0, 2}}},
      {{"a", "b", "c"}, {"X", "b", "Z"}, false, {{0, 0}, {2, 2}}},
  };
  for (const RefreshCase &c : cases) {
    SCOPED_TRACE(c.before.join(",").toStdString() + " -> " + c.after.join(",").toStdString());
    // The model still holds the rows of the previous case. They are replaced before the spies
    // exist, so the signals of this step are not counted.
    Refresh(c.before);
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(model.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy predictions(model.get(), &Kv4Model::predictionsChanged);
    Refresh(c.after);
    EXPECT_EQ(Rows(), c.after);
    EXPECT_EQ(resets.count(), c.reset ? 1 : 0);
    // Sent once per refresh, even when the new list equals the old one.
    EXPECT_EQ(predictions.count(), 1);
    // Stops the test on a mismatch, since the loop below indexes the expected runs by the signal
    // count. In the five-row case rows 1 and 2 join into one run, and the unchanged row 3 keeps
    // row 4 apart.
    ASSERT_EQ(changes.count(), (int)c.runs.size());
    for (int i = 0; i < changes.count(); ++i) {
      EXPECT_EQ(changes[i][0].toModelIndex().row(), c.runs[i].first);
      EXPECT_EQ(changes[i][1].toModelIndex().row(), c.runs[i].second);
      // In Qt an empty role list means that all roles may have changed.
      EXPECT_TRUE(changes[i][2].value<QVector<int>>().isEmpty());
    }
  }
  EXPECT_EQ(Warnings(), QStringList()) << "the model tester found nothing wrong";
}

TEST_F(CandidateTest, DataAnswersTheTextRoleOfARowOnly) {
  Refresh({"hello", "help"});
  EXPECT_EQ(model->rowCount(), 2);
  EXPECT_EQ(model->data(model->index(1), Kv4Model::TextRole).toString(), "help");
  EXPECT_FALSE(model->data(model->index(2), Kv4Model::TextRole).isValid());
  EXPECT_FALSE(model->data(model->index(-1), Kv4Model::TextRole).isValid());
  EXPECT_FALSE(model->data(model->index(0), Qt::DisplayRole).isValid());
  EXPECT_FALSE(model->data(model->index(0), Kv4Model::TextRole + 1).isValid());
  QHash<int, QByteArray> roles = model->roleNames();
  EXPECT_EQ(roles.size(), 1);
  // The number is Qt::UserRole + 1, and "text" is the name under which QML delegates read the
  // role.
  EXPECT_EQ(roles.value(257), "text");
}

// The engine's list is empty: the rebuild still hands over a list, which resets the rows.
TEST_F(CandidateTest, ARebuildWithoutWordsEmptiesTheRows) {
  // Rows must be there first, or an empty model afterwards would prove nothing.
  Refresh({"hello", "help"});
  QSignalSpy predictions(model.get(), &Kv4Model::predictionsChanged);
  model->updateSelectionList();
  EXPECT_EQ(model->rowCount(), 0);
  EXPECT_EQ(predictions.count(), 1);
  EXPECT_TRUE(Debugs().contains("No matching words for word list"));
  EXPECT_EQ(Warnings(), QStringList());
  // The timing line is logged as a warning and only with debugging on, so the check for no
  // warnings has to come before this.
  model->setDebugEnabled(true);
  model->updateSelectionList();
  QStringList timing = Warnings().filter("Kv4: update selection list took:");
  ASSERT_EQ(timing.size(), 1);
  EXPECT_TRUE(timing[0].endsWith(" ms")) << timing[0].toStdString();
  // The second rebuild signals as well, although the rows were already empty.
  EXPECT_EQ(predictions.count(), 2);
}
