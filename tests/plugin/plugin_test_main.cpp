// The runner of the plug-in tests: GoogleTest inside a QCoreApplication, which the models,
// their signals and the standard paths need; no display is used.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QVector>

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication app(argc, argv);
  qRegisterMetaType<QVector<int>>();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
