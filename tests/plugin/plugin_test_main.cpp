// The runner of the plug-in tests: GoogleTest inside a QCoreApplication, which the models,
// their signals and the standard paths need; no display is used.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QVector>

#if defined(__SANITIZE_THREAD__) && defined(KV4_TSAN_SUPPRESSIONS)
// ThreadSanitizer's settings for a thread test: the suppressions for what happens inside Qt,
// and the longest access history, since a suppression can match only a stack the tool can
// still restore (a queued call's arguments, made in the worker, are read much later).
extern "C" const char *__tsan_default_options() {
  return "history_size=7 suppressions=" KV4_TSAN_SUPPRESSIONS;
}
#endif

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication app(argc, argv);
  qRegisterMetaType<QVector<int>>();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
