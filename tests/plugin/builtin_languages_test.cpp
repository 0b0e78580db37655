// The model against the plug-in's own built-in databases: every code of the language table
// validates and loads its database, announced once and without a warning.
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
