#pragma once

// The one widget of an operator form that binds all the others. When the form's GUI plug-in
// is loaded it hands over itself and its instance name; the auto-connect widget puts that
// name in front of every relative publication name of the form's data-bound widgets, makes
// one widget subscription per full name (shared by every widget bound to it), subscribes
// them, loads and stores the widgets' view settings, and marks the widgets whose publisher
// is being unloaded. It owns the subscriptions it makes.

#include "tarnsbi_global.h"
#include "tarntypes.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

class TarnWidgetSubscription;

namespace tarl {
class PluginInterface;
}

class TARNSBI_EXPORT TarnAutoConnectWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString prefix READ prefix WRITE setPrefix)
    Q_PROPERTY(QString ipaddress READ ipaddress WRITE setIpAddress)
    Q_PROPERTY(QString serviceport READ serviceport WRITE setServicePort)
    Q_PROPERTY(bool pluginModel READ pluginModel WRITE setPluginModel)
public:
    explicit TarnAutoConnectWidget(QWidget* parent = nullptr);
    ~TarnAutoConnectWidget() override;

    QString prefix() const { return prefixText; }
    QString ipaddress() const { return ipAddress; }
    QString serviceport() const { return servicePort; }
    bool pluginModel() const { return model; }

    // The settings name of the form's view settings: prefix + "." + plug-in name + ".prop".
    QString settingsName() const { return propertiesName; }
    // The subscriptions made so far, by full publication name.
    QStringList subscriptionNames() const { return subscriptions.keys(); }
    TarnWidgetSubscription* subscription(const QString& name) const { return subscriptions.value(name); }

public slots:
    void setPrefix(QString text);
    void setPluginModel(bool on) { model = on; }
    void setIpAddress(QString ip) { ipAddress = ip; }
    void setServicePort(QString sp) { servicePort = sp; }
    void AutoConnect(tarl::PluginInterface* pluginInterface, QString pluginPrefix);
    void AutoDisconnect();
    void PluginUnloading(tarl::PLUGINID pluginId);
    void savePropertiesSlot(QString widgetProperties);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    template <class W> void autoConnectChildren();
    template <class W> void autoDisconnectChildren(bool clearFirstName);
    template <class W> void pluginUnloadingChildren(tarl::PLUGINID pluginId);
    // Unbinds every widget from every subscription, then deletes the subscriptions. The widgets
    // keep the full names they were bound to, so that the next AutoConnect binds them again;
    // only AutoDisconnect clears the first one, as unbinding that slot does.
    void releaseSubscriptions(bool clearFirstName = false);

    QMap<QString, QPointer<TarnWidgetSubscription>> subscriptions;
    QPointer<tarl::PluginInterface> plugin;
    QString prefixText;
    QString propertiesName;
    QMap<QString, QString> savedProperties;
    bool model = true;
    QString servicePort = QStringLiteral("4801");
    QString ipAddress;
};
