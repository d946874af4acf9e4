#pragma once

// A fixture for every area: subscribes to the publication name it is given (settings
// "TarnPlugins", key "testsubscriber/<instance>/name", default "pub.Counter") and logs each
// update it receives with the publisher status; it also re-emits each as Received.

#include "plugininterface.h"

namespace tarl {
class Subscription;
}

class TestSubscriber : public tarl::PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    static constexpr const char* DefaultName = "pub.Counter";

    bool Load() override;
    bool Unload() override;
    QString RequestLocalPluginDesc() override;

signals:
    void Received(const QString& name, const tarl::TarnVArray& values, int index, int publisherStatus,
                  const QVariant& userData);

private slots:
    void update(const QString& name, const tarl::TarnVArray& values, int index, int publisherStatus,
                const QVariant& userData);

private:
    tarl::Subscription* subscription = nullptr;
};
