// Tests of the dynamic keyboard: which buttons become keys, the refusals of the keyboard
// layer with their log lines, and the request log.
#include "model_fixture.h"

namespace {

class LayoutTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    model = NewModel();
    ClearLines();
  }

  // Gives the layout, then types each character and keeps the warnings of the typing.
  QStringList Type(const QString &characters) {
    // The caller must have finished a layout first. Clearing here limits the result to this
    // typing, and the reset before each character makes it the first of a word, so a refused one
    // cannot affect the next.
    ClearLines();
    for (QChar c : characters) {
      model->resetState();
      model->processSymbol(QString(c));
    }
    return Warnings();
  }

  std::unique_ptr<Kv4Model> model;
};

}  // namespace

TEST_F(LayoutTest, AQwertyLayoutTypesItsLetters) {
  GiveQwerty(*model);
  EXPECT_EQ(Warnings(), QStringList());
  QStringList debugs = Debugs();
  EXPECT_TRUE(debugs.contains("Starting loading dynamic keyboard 0 7"));
  EXPECT_TRUE(debugs.contains(
      "LX5STATUS LX5Handle_KDB_Request(LX5KDBInfo*, LX5WordSymbInfo*, LX5KDB_Request*) 2"));
  model->processSymbol("h");
  EXPECT_EQ(model->preedit(), "h");
  EXPECT_EQ(Type("qwertyuiopasdfghjklzxcvbnm"), QStringList());
}

TEST_F(LayoutTest, OnlyButtonsThatBeginWithALetterBecomeKeys) {
  model->startLayout(100, 20);
  const char *texts[] = {"1", ".", " ", "", "a", "\xc3\xa9", "b2"};
  int x = 0;
  for (const char *text : texts) {
    model->addLayoutButton(x, 0, 10, 20, QString::fromUtf8(text), QString());
    // The buttons stand side by side, the last ending at 70 of 100, so neither an overlap nor the
    // edge can be the reason a button gives no key.
    x += 10;
  }
  model->finishLayout();
  EXPECT_EQ(Warnings(), QStringList());
  // The literal is split because a hex escape takes all hex digits that follow, and "b2" would be
  // read as part of it. The digit 2 can be typed since it is on the key "b2", while "1", alone on
  // its button, gave no key.
  EXPECT_EQ(Type(QString::fromUtf8("a\xc3\xa9" "b2")), QStringList());
  EXPECT_EQ(Type("1"), QStringList{"Error with key input 19"});
  EXPECT_EQ(Type("."), QStringList{"Error with key input 19"});
}

TEST_F(LayoutTest, ARefusedButtonIsLoggedAndTheOthersLoad) {
  struct Case {
    int x, y, width, height;
    QString shiftText;
    QStringList warnings;
    QStringList debugs;  // the lines after the warning, when the key is refused
  };
  // The logged coordinates are left, top, right and bottom. The button at 5 ends at 15 and
  // overlaps "a", which covers 0 to 10; the one at 95 ends at 105, past the width of 100. In the
  // third case the place is fine and only the shifted text is refused.
  const Case cases[] = {
      {5, 0, 10, 20, "", {"Error adding a dynamic key 70"}, {"coords: 5 0 15 20", "Content \"b\""}},
      {95, 0, 10, 20, "", {"Error adding a dynamic key 69"}, {"coords: 95 0 105 20", "Content \"b\""}},
      {20, 0, 10, 20, QString(QChar(0x07B2)), {"Error attaching shifted text 35"}, {}},
      {20, 0, 10, 20, "B", {}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.x);
    model->startLayout(100, 20);
    model->addLayoutButton(0, 0, 10, 20, "a", "A");
    model->addLayoutButton(c.x, c.y, c.width, c.height, "b", c.shiftText);
    model->addLayoutButton(40, 0, 10, 20, "c", "C");
    // The keys are loaded in finishLayout, so clearing here loses none of the expected lines.
    ClearLines();
    model->finishLayout();
    EXPECT_EQ(Warnings(), c.warnings);
    QStringList debugs = Debugs();
    for (const QString &line : c.debugs) EXPECT_TRUE(debugs.contains(line)) << line.toStdString();
    // The neighbours on both sides of the refused button must still type, so one bad button does
    // not end the loading.
    EXPECT_EQ(Type("ac"), QStringList());
  }
}

TEST_F(LayoutTest, AButtonOfNoWidthAtTheLeftEdgeGetsTheRightEdgeZero) {
  model->startLayout(100, 20);
  // The right edge is x + width, here 0 + 0. The key must load without a warning and still be
  // found by its character.
  model->addLayoutButton(0, 0, 0, 20, "a", "A");
  model->addLayoutButton(10, 0, 10, 20, "b", "B");
  model->finishLayout();
  EXPECT_EQ(Warnings(), QStringList());
  EXPECT_EQ(Type("ab"), QStringList());
}

TEST_F(LayoutTest, ALayoutTheKeyboardLayerRefusesLeavesNoKeys) {
  struct Case {
    const char *what;
    int width, height;
    bool letters;
    QStringList warnings;
  };
  // A zero size fails twice, when the properties are set and again at the start of the keyboard.
  // Without letter keys the size is accepted, so only the second warning appears.
  const Case cases[] = {
      {"width 0", 0, 20, true, {"Error with Load_SetProperties  86", "Error Initializing KDB:  56"}},
      {"height 0", 100, 0, true, {"Error with Load_SetProperties  86", "Error Initializing KDB:  56"}},
      {"no letter keys", 100, 20, false, {"Error Initializing KDB:  56"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // A working layout comes first, so that typing "a" afterwards would succeed if its keys had
    // survived the refusal.
    GiveQwerty(*model);
    model->startLayout(c.width, c.height);
    model->addLayoutButton(0, 0, 10, 20, c.letters ? "a" : "1", "");
    ClearLines();
    model->finishLayout();
    EXPECT_EQ(Warnings(), c.warnings);
    QStringList typed = Type("a");
    ASSERT_EQ(typed.size(), 1);
    // Only the start of the line is compared; the status number is left open.
    EXPECT_TRUE(typed[0].startsWith("Error with key input ")) << typed[0].toStdString();
  }
}

TEST_F(LayoutTest, AnEmptyLayoutReplacesAWorkingOne) {
  GiveQwerty(*model);
  model->startLayout(100, 60);
  ClearLines();
  model->finishLayout();
  EXPECT_EQ(Warnings().size(), 1);
  EXPECT_EQ(Type("h").size(), 1);
  // A character without a key must not reach the word being typed.
  EXPECT_EQ(model->preedit(), "");
}
