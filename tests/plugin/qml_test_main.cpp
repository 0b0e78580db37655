// The runner of the QML tests of "com.mervo.kv4": Qt Quick Test over the tst_*.qml files,
// built like the plug-in (with its sanitizers), so that the plug-in loads into it.
#include <QtQuickTest>

QUICK_TEST_MAIN(kv4_qml)
