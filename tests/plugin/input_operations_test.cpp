// Tests of the model's input operations on a QWERTY layout: typed and explicit symbols,
// backspace, reset, finished words, chosen predictions, shift state and context.
#include <QSignalSpy>
#include <algorithm>

#include "model_fixture.h"

namespace {

class InputTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    model = NewModel();
    model->setLanguage("en");
    GiveQwerty(*model);
    ClearLines();
  }

  // A preedit the engine's input does not have: a backspace then reaches the engine only
  // to find it empty, which shows that the input was cleared.
  void ExpectEngineInputEmpty() {
    model->setPreedit("x");
    ClearLines();
    model->processBackspace();
    EXPECT_EQ(Warnings(), QStringList{"Kv4: Error with backspace 6"});
  }

  QStringList Rows() const {
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
      rows << model->data(model->index(row), Kv4Model::TextRole).toString();
    }
    return rows;
  }

  std::unique_ptr<Kv4Model> model;
};

struct SymbolCase {
  QString symbol;
  bool explicitAdd;
  int shiftState;
  QString preedit;  // after the symbol, typed on an empty input
  QString warning;
};

}  // namespace

TEST_F(InputTest, ProcessSymbol) {
  const SymbolCase cases[] = {
      {"h", false, 0, "h", ""},
      {"H", false, 0, "H", ""},
      {"hello", false, 0, "h", ""},
      {"", false, 0, "", ""},
      {"1", false, 0, "", "Error with key input 19"},
      {" ", false, 0, "", "Error with key input 19"},
      {"1", true, 0, "1", ""},
      {"a", true, 2, "a", ""},
      {"a", true, 7, "a", "kv4: Illegal shift state"},
      {"\n", true, 0, "", "Error with explicit symbol 35"},
      {QString::fromUtf8("\xF0\x9F\x98\x80"), true, 0, "", "Error with explicit symbol 35"},
  };
  for (const SymbolCase &c : cases) {
    SCOPED_TRACE(c.symbol.toStdString() + (c.explicitAdd ? " explicit" : ""));
    model->resetState();
    model->setShiftState(c.shiftState);
    ClearLines();
    QSignalSpy spy(model.get(), &Kv4Model::preeditChanged);
    model->processSymbol(c.symbol, c.explicitAdd);
    EXPECT_EQ(model->preedit(), c.preedit);
    EXPECT_EQ(spy.count(), c.preedit.isEmpty() ? 0 : 1);
    EXPECT_EQ(Warnings(), c.warning.isEmpty() ? QStringList() : QStringList{c.warning});
  }
}

TEST_F(InputTest, AKeyPressNeedsALayout) {
  auto bare = NewModel();
  ClearLines();
  bare->processSymbol("h");
  EXPECT_EQ(bare->preedit(), "");
  EXPECT_EQ(Warnings(), QStringList{"Error with key input 2"});
}

TEST_F(InputTest, AFullInputRefusesTheNextSymbol) {
  for (int i = 0; i < 64; ++i) model->processSymbol("a", true);
  EXPECT_EQ(Warnings(), QStringList());
  model->processSymbol("a", true);
  EXPECT_EQ(Warnings(), QStringList{"Error with explicit symbol 5"});
  EXPECT_EQ(model->preedit().size(), 64);
}

TEST_F(InputTest, BackspaceRemovesTheLastSymbolAndNeverReachesAnEmptyInput) {
  model->processBackspace();
  EXPECT_EQ(Warnings(), QStringList()) << "an empty preedit does not reach the engine";
  model->processSymbol("h");
  model->processSymbol("e");
  QSignalSpy spy(model.get(), &Kv4Model::preeditChanged);
  model->processBackspace();
  EXPECT_EQ(model->preedit(), "h");
  EXPECT_EQ(spy.count(), 1);
  model->processBackspace();
  EXPECT_EQ(model->preedit(), "");
  ExpectEngineInputEmpty();
}

TEST_F(InputTest, ResetClearsPreeditAndInputButKeepsShiftAndContext) {
  model->setShiftState(Kv4Model::ShiftLocked);
  model->setContext("Hello ");
  model->processSymbol("h");
  QSignalSpy spy(model.get(), &Kv4Model::preeditChanged);
  model->resetState();
  EXPECT_EQ(model->preedit(), "");
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(model->shiftState(), Kv4Model::ShiftLocked);
  EXPECT_EQ(model->context(), "Hello ");
  ExpectEngineInputEmpty();
}

TEST_F(InputTest, AcceptWordLearnsTheWordAndResetsUnlessTheWordIsEmpty) {
  const QByteArray fresh = ReadAll(DlmPath());
  model->processSymbol("h");
  model->acceptWord("", true);
  EXPECT_EQ(model->preedit(), "h");
  EXPECT_EQ(ReadAll(DlmPath()), fresh) << "an empty word teaches nothing";
  model->acceptWord("zorblat", true);
  EXPECT_EQ(model->preedit(), "");
  const QByteArray learned = ReadAll(DlmPath());
  EXPECT_NE(learned, fresh);
  model->processSymbol("h");
  model->acceptWord(false);  // the preedit is the word
  EXPECT_EQ(model->preedit(), "");
  EXPECT_EQ(Warnings(), QStringList());
  ExpectEngineInputEmpty();
}

// A finished word is learned after the context before it, and the context follows it: typed
// out twice after "kv4", the word is predicted there with nothing typed, not after "the".
TEST_F(InputTest, AcceptWordLearnsTheWordAfterTheContextAndExtendsIt) {
  QSignalSpy spy(model.get(), &Kv4Model::contextChanged);
  for (int round = 0; round < 2; ++round) {
    model->setContext("kv4 ");
    for (QChar c : QString("zorblat")) model->processSymbol(c);
    model->acceptWord(true);
    EXPECT_EQ(model->context(), "kv4 zorblat ");
  }
  EXPECT_EQ(spy.count(), 4);
  EXPECT_EQ(model->setContext("kv4 "), 1);
  model->updateSelectionList();
  EXPECT_TRUE(Rows().mid(0, 3).contains("zorblat")) << Rows().join(' ').toStdString();
  model->setContext("the ");
  model->updateSelectionList();
  EXPECT_FALSE(Rows().contains("zorblat")) << Rows().join(' ').toStdString();
  EXPECT_EQ(Warnings(), QStringList());
}

// Without learned data a finished word has nowhere to go; the input is reset all the same.
TEST_F(InputTest, AcceptWordWithoutLearnedDataIsRefusedAndResets) {
  auto second = NewModel();  // the file is held by the first model
  second->setLanguage("en");
  GiveQwerty(*second);
  second->processSymbol("h");
  ClearLines();
  second->acceptWord("hello", true);
  EXPECT_EQ(Warnings(), QStringList{"Kv4: error accepting word 92"});
  EXPECT_EQ(second->preedit(), "");
}

// Row i stands for list word i + 1 of the engine's list as built for "hel".
TEST_F(InputTest, AcceptPredictionChoosesTheRowsWordAndResets) {
  const QByteArray fresh = ReadAll(DlmPath());
  for (QChar c : QString("hel")) model->processSymbol(c);
  model->updateSelectionList();
  const QStringList rows = Rows();
  ASSERT_EQ(rows.size(), 2) << rows.join(' ').toStdString();
  EXPECT_TRUE(rows.contains("hello") && rows.contains("help"));
  ClearLines();
  model->acceptPrediction(1);
  EXPECT_EQ(Debugs().value(0), "-- accepting word from  1");
  EXPECT_EQ(Warnings(), QStringList());
  EXPECT_EQ(model->preedit(), "");
  EXPECT_NE(ReadAll(DlmPath()), fresh) << "the chosen word is learned";
  ExpectEngineInputEmpty();
}

// Each case types "hel" and builds its list; the rows may then be replaced or the input
// changed before the choice. A refused choice learns nothing and still resets.
TEST_F(InputTest, AcceptPredictionChoosesOnlyAWordStillShown) {
  struct Case {
    const char *name;
    int row;
    bool reversedRows;  // the rows the user saw are not the engine's list any more
    QString keyAfterBuild;
    int status;
  } cases[] = {
      {"the exact input", -1, false, "", 0},
      {"a row still shown", 0, false, "", 0},
      {"a row whose word moved", 0, true, "", 33},
      {"the row past the last", 2, false, "", 7},
      {"a negative row", -2, false, "", 7},
      {"a list not built for the last key", 0, false, "p", 34},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    model.reset();  // lets the learned-data file go for the next model
    model = NewModel();
    model->setLanguage("en");
    GiveQwerty(*model);
    const QByteArray before = ReadAll(DlmPath());
    for (QChar ch : QString("hel")) model->processSymbol(ch);
    model->updateSelectionList();
    if (c.reversedRows) {
      QStringList rows = Rows();
      std::reverse(rows.begin(), rows.end());
      QMetaObject::invokeMethod(model.get(), "refreshCandidates", Q_ARG(QStringList, rows));
    }
    if (!c.keyAfterBuild.isEmpty()) model->processSymbol(c.keyAfterBuild);
    ClearLines();
    model->acceptPrediction(c.row);
    EXPECT_EQ(Warnings(), c.status == 0 ? QStringList()
                                        : QStringList{QString("Kv4: Error accepting prediction %1")
                                                          .arg(c.status)});
    EXPECT_EQ(model->preedit(), "");
    if (c.status != 0) {
      EXPECT_EQ(ReadAll(DlmPath()), before);
    }
  }
}

// A blank word is refused after the engine let the input go: the preedit goes with it.
TEST_F(InputTest, AReactivatedWordReplacesTheInputAndABlankIsRefused) {
  model->processSymbol("h");
  model->reactivateWord("hello");
  EXPECT_EQ(Warnings(), QStringList());
  EXPECT_EQ(model->preedit(), "hello");
  ClearLines();
  model->reactivateWord(" ");
  EXPECT_EQ(Warnings(), QStringList{"Kv4: Error reactivating a word 35"});
  EXPECT_EQ(model->preedit(), "");
  ExpectEngineInputEmpty();
}

TEST_F(InputTest, ShiftStateIsKeptAsGivenAndSignalledOnChange) {
  QSignalSpy spy(model.get(), &Kv4Model::shiftStateChanged);
  model->setShiftState(0);
  EXPECT_EQ(spy.count(), 0);
  const int states[] = {1, 2, 7, 0};
  for (int state : states) {
    model->setShiftState(state);
    EXPECT_EQ(int(model->shiftState()), state);
  }
  EXPECT_EQ(spy.count(), 4);
  model->setShiftState(0);
  EXPECT_EQ(spy.count(), 4);
}

TEST_F(InputTest, SetContextAnswersWhetherTheTextChanged) {
  QSignalSpy spy(model.get(), &Kv4Model::contextChanged);
  EXPECT_EQ(model->setContext(""), 0);
  EXPECT_EQ(model->setContext("How are "), 1);
  EXPECT_EQ(model->setContext("How are "), 0);
  EXPECT_EQ(model->context(), "How are ");
  EXPECT_EQ(model->setContext(""), 1);
  EXPECT_EQ(spy.count(), 2);
  EXPECT_EQ(Warnings(), QStringList());
}

TEST_F(InputTest, TheDebugFlagTimesEachSymbol) {
  QSignalSpy spy(model.get(), &Kv4Model::debugEnabledChanged);
  model->processSymbol("h");
  EXPECT_EQ(Debugs().filter("processing symbol took").size(), 0);
  model->setDebugEnabled(true);
  model->setDebugEnabled(true);
  EXPECT_EQ(spy.count(), 1);
  model->processSymbol("e");
  QStringList timing = Debugs().filter("Kv4: processing symbol took:");
  ASSERT_EQ(timing.size(), 1);
  EXPECT_TRUE(timing[0].endsWith(" ms")) << timing[0].toStdString();
}
