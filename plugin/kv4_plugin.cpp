// The QML extension plug-in of "com.mervo.kv4": the registration of its two creatable
// types under the fixed module name.
#include "kv4_plugin.h"

#include <QtQml>

#include "kv4_engine_thread.h"
#include "kv4_model.h"

namespace {

const char kModuleName[] = "com.mervo.kv4";

}  // namespace

// The module name is fixed, whatever import brought the plug-in in.
void Kv4Plugin::registerTypes(const char *) {
  qmlRegisterType<Kv4Model>(kModuleName, 1, 0, "Kv4Model");
  qmlRegisterType<Kv4EngineThread>(kModuleName, 1, 0, "Kv4EngineThread");
}

void Kv4Plugin::initializeEngine(QQmlEngine *, const char *) {}
