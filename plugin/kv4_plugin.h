// Kv4Plugin: the QML extension plug-in of the module "com.mervo.kv4", which registers the
// types Kv4Model and Kv4EngineThread, version 1.0.
#ifndef KV4_PLUGIN_KV4_PLUGIN_H
#define KV4_PLUGIN_KV4_PLUGIN_H

#include <QQmlExtensionPlugin>

class Kv4Plugin : public QQmlExtensionPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "com.mervo.kv4")

 public:
  void registerTypes(const char *uri) override;
  void initializeEngine(QQmlEngine *engine, const char *uri) override;
};

#endif
