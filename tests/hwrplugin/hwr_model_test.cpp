// HwrModel with its engine object in a QCoreApplication, over an ink database in a folder of
// its own: rows and their change signals, the box and mode properties, a page drawn through
// the model and the warnings of the engine's failures.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QFile>
#include <vector>

#include "hwr/ink_fixture.h"
#include "hwr_engine_thread.h"
#include "hwr_input_modes.h"
#include "hwr_model.h"

namespace {

std::vector<QString> &Warnings() {
  static std::vector<QString> lines;
  return lines;
}

void CatchWarning(QtMsgType type, const QMessageLogContext &context, const QString &text) {
  if (type == QtWarningMsg && QByteArray(context.category) == "default") Warnings().push_back(text);
}

bool Warned(const QString &text) {
  for (const QString &line : Warnings()) {
    if (line == text) return true;
  }
  return false;
}

class HwrModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    qputenv(kHwrDatabaseFolderVariable, folder.path().toUtf8());
    const std::vector<uint8_t> image = Build(InkDatabase());
    QFile file(QString::fromStdString(hwrDatabasePath(*findHwrInputMode("simplified"))));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((const char *)image.data(), (qint64)image.size());
    Warnings().clear();
    previous = qInstallMessageHandler(CatchWarning);
    model.reset(new HwrModel);
  }
  void TearDown() override {
    model.reset();
    qInstallMessageHandler(previous);
    qunsetenv(kHwrDatabaseFolderVariable);
  }
  // Runs the queued engine calls and the results they send back.
  void Drain() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
  }
  const HwrSessionHost &Host() { return model->engine()->host(); }
  QString Row(int row, int role = HwrModel::TextRole) {
    return model->data(model->index(row), role).toString();
  }
  void Update(const QStringList &rows) {
    ASSERT_TRUE(QMetaObject::invokeMethod(model.get(), "candidatesUpdated", Qt::DirectConnection,
                                          Q_ARG(QStringList, rows)));
  }
  // Draws the character through the model, stroke by stroke, on a fresh page.
  void Write(const InkCharacter &character, u32 seed) {
    model->beginArcAddition();
    for (const std::vector<kv4hdb::InkPoint> &arc : Draw(character, seed)) {
      model->beginArc(arc[0].x, arc[0].y);
      for (size_t i = 1; i < arc.size(); ++i) model->addPoint(arc[i].x, arc[i].y);
      model->commitArc();
    }
  }

  QTemporaryDir folder;
  QtMessageHandler previous = nullptr;
  std::unique_ptr<HwrModel> model;
};

using Range = std::pair<int, int>;

// The rows each signal names: dataChanged(first, last), or rowsInserted and rowsRemoved
// (parent, first, last).
std::vector<Range> Ranges(const QSignalSpy &spy) {
  std::vector<Range> ranges;
  for (const QList<QVariant> &signal : spy) {
    if (signal.size() == 3 && signal.at(1).canConvert<int>()) {
      ranges.push_back({signal.at(1).toInt(), signal.at(2).toInt()});
    } else {
      ranges.push_back({signal.at(0).toModelIndex().row(), signal.at(1).toModelIndex().row()});
    }
  }
  return ranges;
}

}  // namespace

TEST_F(HwrModelTest, RowsHoldTheTextRoleOnly) {
  EXPECT_EQ(model->roleNames(), (QHash<int, QByteArray>{{257, "text"}}));
  EXPECT_EQ(model->rowCount(), 0);
  Update({"中", "串"});
  EXPECT_EQ(model->rowCount(), 2);
  EXPECT_EQ(Row(1), "串");
  EXPECT_FALSE(model->data(model->index(-1), 257).isValid());
  EXPECT_FALSE(model->data(model->index(2), 257).isValid());
  EXPECT_FALSE(model->data(model->index(0), Qt::DisplayRole).isValid());
  EXPECT_EQ(model->primaryCandidate(), "中");
}

TEST_F(HwrModelTest, UpdatesSignalOnlyTheRowsThatChange) {
  QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
  QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
  QSignalSpy primary(model.get(), &HwrModel::primaryCandidateChanged);
  Update({"a", "b", "c", "d"});
  EXPECT_EQ(Ranges(inserted), (std::vector<Range>{{0, 3}}));
  EXPECT_TRUE(changed.isEmpty());
  EXPECT_EQ(primary.count(), 1);
  Update({"a", "b", "c", "d", "e"});
  inserted.clear();
  // 5 rows to 3, rows 0 and 2 new.
  Update({"x", "b", "y"});
  EXPECT_EQ(Ranges(changed), (std::vector<Range>{{0, 0}, {2, 2}}));
  EXPECT_EQ(Ranges(removed), (std::vector<Range>{{3, 4}}));
  EXPECT_TRUE(inserted.isEmpty());
  EXPECT_EQ(model->primaryCandidate(), "x");
  // A run of changed rows is one signal, up to the last row both lists have.
  changed.clear();
  Update({"x", "p", "q"});
  EXPECT_EQ(Ranges(changed), (std::vector<Range>{{1, 2}}));
  primary.clear();
  Update({});
  EXPECT_EQ(model->rowCount(), 0);
  EXPECT_EQ(model->primaryCandidate(), "");
  EXPECT_EQ(primary.count(), 1);
}

TEST_F(HwrModelTest, PhraseCandidatesAndClearResetTheRows) {
  Update({"中"});
  QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
  QSignalSpy cleared(model.get(), &HwrModel::cleared);
  model->setPhraseCandidates({"中国", "中间"});
  EXPECT_EQ(reset.count(), 1);
  EXPECT_EQ(Row(1), "中间");
  EXPECT_EQ(model->primaryCandidate(), "中");
  model->clear();
  EXPECT_EQ(reset.count(), 2);
  EXPECT_EQ(cleared.count(), 1);
  EXPECT_EQ(model->rowCount(), 0);
  EXPECT_EQ(model->primaryCandidate(), "");
}

TEST_F(HwrModelTest, TheBoxSizeReachesTheEngineInWholeUnits) {
  EXPECT_EQ(model->boxSize(), QSizeF(-1, -1));
  QSignalSpy spy(model.get(), &HwrModel::boxSizeChanged);
  const struct {
    QSizeF size;
    int width, height;
  } cases[] = {
      {{1280.7, 720.2}, 1280, 720},
      {{-3, 0.5}, 0, 0},
      {{70000, 65535.9}, 65535, 65535},  // beyond the box's 16 bits: its largest, not cut
      {{1280.99999, 300}, 1280, 300},
  };
  for (const auto &c : cases) {
    spy.clear();
    model->setBoxSize(c.size);
    Drain();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(Host().box().width, c.width) << c.size.width();
    EXPECT_EQ(Host().box().height, c.height) << c.size.height();
  }
  // Within the tolerance nothing is queued: 1281 would have made the box 1281 wide.
  spy.clear();
  model->setBoxSize({1281, 300});
  model->setBoxSize({1280.99999, 300.000001});
  Drain();
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(Host().box().width, 1280);
  EXPECT_EQ(model->boxSize(), QSizeF(1280.99999, 300));
}

TEST_F(HwrModelTest, InputModesAreExactNames) {
  QSignalSpy spy(model.get(), &HwrModel::inputModeChanged);
  model->setInputMode("Simplified");
  Drain();
  EXPECT_EQ(spy.count(), 1);
  EXPECT_FALSE(Host().sessionOpen());
  EXPECT_TRUE(Warnings().empty());
  model->setInputMode("Simplified");
  EXPECT_EQ(spy.count(), 1);
  // The traditional file is missing.
  model->setInputMode("traditional");
  Drain();
  EXPECT_TRUE(Warned("Stylora: unable to open static database file.\n"));
  EXPECT_FALSE(Host().sessionOpen());
  model->setInputMode("simplified");
  Drain();
  EXPECT_EQ(model->inputMode(), "simplified");
  EXPECT_TRUE(Host().sessionOpen());
}

TEST_F(HwrModelTest, APageDrawnThroughTheModel) {
  // Without a mode there is no session: each engine call is a warning.
  model->beginArcAddition();
  Drain();
  EXPECT_TRUE(Warned("Stylora: varnekCJKBeginArcAddition failed with error code 2\n"));
  model->setInputMode("simplified");
  Drain();

  QSignalSpy started(model.get(), &HwrModel::characterStarted);
  const InkCharacter &shi = InkCharacters()[3];  // 十
  Write(shi, 5);
  EXPECT_EQ(started.count(), 1);
  Drain();
  EXPECT_EQ(model->primaryCandidate(), "十");
  EXPECT_GT(model->rowCount(), 0);
  model->endArcAddition();
  Drain();
  EXPECT_FALSE(Host().arcAdding());

  // The next character: no primary candidate until its first result.
  Write(InkCharacters()[8], 5);  // 大
  EXPECT_EQ(model->primaryCandidate(), "");
  EXPECT_EQ(Row(0), "十");
  Drain();
  EXPECT_EQ(model->primaryCandidate(), "大");
  model->clear();
  Drain();
  EXPECT_FALSE(Host().arcAdding());
  // An arc after the page was closed is not fed.
  Warnings().clear();
  model->beginArc(10, 10);
  model->commitArc();
  Drain();
  EXPECT_TRUE(Warnings().empty());
  EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(HwrModelTest, PointsBeyond16BitsAreRefused) {
  model->setInputMode("simplified");
  model->beginArcAddition();
  model->beginArc(40, 150);
  model->addPoint(260, 150);
  model->addPoint(70000, 150);
  model->commitArc();
  Drain();
  EXPECT_TRUE(Warned("Stylora: a point outside the 16-bit range was refused with error code 40\n"));
  EXPECT_EQ(model->primaryCandidate(), "一");
}
