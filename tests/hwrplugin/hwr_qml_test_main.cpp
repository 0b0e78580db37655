// The runner of the QML tests of "com.mervo.hwr": Qt Quick Test over the tst_*.qml files, with
// "builtinHdb" telling them whether KV4_HDB_DIR names the built-in handwriting databases.
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

class HwrQmlSetup : public QObject {
  Q_OBJECT

 public slots:
  void qmlEngineAvailable(QQmlEngine *engine) {
    engine->rootContext()->setContextProperty("builtinHdb", !qEnvironmentVariableIsEmpty("KV4_HDB_DIR"));
  }
};

QUICK_TEST_MAIN_WITH_SETUP(hwr_qml, HwrQmlSetup)

#include "hwr_qml_test_main.moc"
