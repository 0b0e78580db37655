// The model against the plug-in's own built-in databases: every code of the language table
// validates and loads its database, announced once and without a warning; the rows of the
// next-word predictions.
#include <QSignalSpy>

#include "model_fixture.h"

TEST_F(ModelTest, EveryCodeLoadsItsBuiltInDatabase) {
  auto model = NewModel();
  QSignalSpy spy(model.get(), &Kv4Model::languageChanged);
  const char *codes[] = {"en", "fi", "da", "de", "es", "fr", "it",
                         "no", "pl", "ru", "sv", "pt", "nl", "tr"};
  int announced = 0;
  for (const char *code : codes) {
    SCOPED_TRACE(code);
    model->setLanguage(code);
    EXPECT_EQ(spy.count(), ++announced);
    EXPECT_EQ(Warnings(), QStringList());
    EXPECT_EQ(model->language(), code);
  }
}

// Nothing typed: the list (16 words) holds predictions only; list word 0 is the best of them,
// so every list word is a row and the last row can be chosen.
TEST_F(ModelTest, WithNothingTypedEveryPredictionIsARow) {
  auto model = NewModel();
  model->setLanguage("en");
  GiveQwerty(*model);
  model->updateSelectionList();
  QStringList rows;
  for (int row = 0; row < model->rowCount(); ++row) {
    rows << model->data(model->index(row), Kv4Model::TextRole).toString();
  }
  ASSERT_EQ(rows.size(), 16) << rows.join(' ').toStdString();
  ClearLines();
  model->acceptPrediction(rows.size());
  EXPECT_EQ(Warnings(), QStringList{"Kv4: Error accepting prediction 7"});
  model->updateSelectionList();
  ClearLines();
  model->acceptPrediction(rows.size() - 1);
  EXPECT_EQ(Warnings(), QStringList());
}
