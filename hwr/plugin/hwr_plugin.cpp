// The QML extension plug-in of "com.mervo.hwr": the singleton HwrModel, one for each QML
// engine, under the fixed module name.
#include "hwr_plugin.h"

#include <QtQml>

#include "hwr_model.h"

namespace {

const char kModuleName[] = "com.mervo.hwr";

// The QML engine owns the model it asked for.
QObject *hwrModelProvider(QQmlEngine *, QJSEngine *) { return new HwrModel; }

}  // namespace

// The module name is fixed, whatever import brought the plug-in in.
void HwrPlugin::registerTypes(const char *) {
  qmlRegisterSingletonType<HwrModel>(kModuleName, 1, 0, "HwrModel", hwrModelProvider);
}

void HwrPlugin::initializeEngine(QQmlEngine *, const char *) {}
