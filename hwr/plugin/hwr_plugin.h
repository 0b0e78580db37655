// HwrPlugin: the QML extension plug-in of the module "com.mervo.hwr", which registers the
// singleton HwrModel, version 1.0.
#ifndef KV4_HWR_PLUGIN_HWR_PLUGIN_H
#define KV4_HWR_PLUGIN_HWR_PLUGIN_H

#include <QQmlExtensionPlugin>

class HwrPlugin : public QQmlExtensionPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "com.mervo.hwr")

 public:
  void registerTypes(const char *uri) override;
  void initializeEngine(QQmlEngine *engine, const char *uri) override;
};

#endif
