// Tests of the model's input operations on a QWERTY layout: typed and explicit symbols,
// backspace, reset, finished words, chosen predictions, shift state and context.
#include <QSignalSpy>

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

TEST_F(InputTest, AcceptWordResetsUnlessTheWordIsEmpty) {
  model->processSymbol("h");
  model->acceptWord("", true);
  EXPECT_EQ(model->preedit(), "h");
  model->acceptWord("hello", true);
  EXPECT_EQ(model->preedit(), "");
  model->processSymbol("h");
  model->acceptWord(false);  // the preedit is the word
  EXPECT_EQ(model->preedit(), "");
  EXPECT_EQ(Warnings(), QStringList());
  ExpectEngineInputEmpty();
}

// The engine's list is empty here, so no row can still show its word: nothing is chosen.
TEST_F(InputTest, AcceptPredictionChoosesOnlyAWordStillShownAndResets) {
  QMetaObject::invokeMethod(model.get(), "refreshCandidates",
                            Q_ARG(QStringList, QStringList({"hello", "help"})));
  const int rows[] = {0, 1, 2, -1};
  for (int row : rows) {
    SCOPED_TRACE(row);
    model->processSymbol("h");
    ClearLines();
    model->acceptPrediction(row);
    EXPECT_EQ(Debugs().value(0), QString("-- accepting word from  %1").arg(row));
    // A shown row cannot be checked while the list is being rebuilt after the key (34);
    // a row that is not shown is refused at once (7).
    const int status = row == 0 || row == 1 ? 34 : 7;
    EXPECT_EQ(Warnings(), QStringList{QString("Kv4: Error accepting prediction %1").arg(status)});
    EXPECT_EQ(model->preedit(), "");
  }
}

TEST_F(InputTest, ReactivateWordIsRefusedUntilReselectionExists) {
  model->processSymbol("h");
  model->reactivateWord("hello");
  EXPECT_EQ(Warnings(), QStringList{"Kv4: Error reactivating a word 10"});
  EXPECT_EQ(model->preedit(), "h");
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
