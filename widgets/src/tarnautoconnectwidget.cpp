/*
 * Binds the data-bound widgets below its parent to publications and later undoes it. AutoConnect
 * reads the stored view settings, walks the widget classes to give each named position a
 * subscription from a map keyed by full name, and subscribes only after that walk. Releasing goes
 * the other way: the widgets let go first, then the shared subscriptions are deleted. The member
 * templates do one step for one class, and forEachWidgetClass repeats it for the others.
 */
#include "tarnautoconnectwidget.h"

#include "plugininterface.h"
#include "pluginregistry.h"
#include "tarnanalogplotwidget.h"
#include "tarncheckboxwidget.h"
#include "tarncolormapwidget.h"
#include "tarncomboboxwidget.h"
#include "tarngroupboxwidget.h"
#include "tarnhistogramwidget.h"
#include "tarnlabelwidget.h"
#include "tarnlcdnumberwidget.h"
#include "tarnlineeditwidget.h"
#include "tarnlistwidget.h"
#include "tarnnumericwidget.h"
#include "tarnprogressbarwidget.h"
#include "tarnpushbuttonwidget.h"
#include "tarnradiobuttonwidget.h"
#include "tarnsbitrace.h"
#include "tarnsettings.h"
#include "tarnsliderwidget.h"
#include "tarntablewidget.h"
#include "tarntrace.h"
#include "tarnwidgetsubscription.h"

#include <QPainter>
#include <QSettings>
#include <QSysInfo>

#include <type_traits>

namespace {

// Every per-class step runs over the sixteen widget classes in this order.
template <typename F> void forEachWidgetClass(F&& step)
{
    // The null pointer only carries a type: a step reads the class from its parameter's type and
    // must not follow the pointer. A class missing from this list would be neither bound, released
    // nor marked.
    step(static_cast<TarnAnalogPlotWidget*>(nullptr));
    step(static_cast<TarnCheckBoxWidget*>(nullptr));
    step(static_cast<TarnColorMapWidget*>(nullptr));
    step(static_cast<TarnComboBoxWidget*>(nullptr));
    step(static_cast<TarnGroupBoxWidget*>(nullptr));
    step(static_cast<TarnHistogramWidget*>(nullptr));
    step(static_cast<TarnLabelWidget*>(nullptr));
    step(static_cast<TarnLCDNumberWidget*>(nullptr));
    step(static_cast<TarnLineEditWidget*>(nullptr));
    step(static_cast<TarnListWidget*>(nullptr));
    step(static_cast<TarnNumericWidget*>(nullptr));
    step(static_cast<TarnProgressBarWidget*>(nullptr));
    step(static_cast<TarnPushButtonWidget*>(nullptr));
    step(static_cast<TarnRadioButtonWidget*>(nullptr));
    step(static_cast<TarnSliderWidget*>(nullptr));
    step(static_cast<TarnTableWidget*>(nullptr));
}

// A window plug-in's Load queues its AutoConnect into the GUI thread, and the manager may
// unload the plug-in, and delete its object, before the call arrives: the pointer is only
// compared, never followed, until the core is seen to hold it.
bool isRegisteredPlugin(const tarl::PluginInterface* plugin)
{
    const QList<tarl::PLUGINID> ids = tarl::RegisteredPluginIds();
    for (tarl::PLUGINID id : ids) {
        if (tarl::RegisteredPlugin(id) == plugin)
            return true;
    }
    return false;
}

// Mode and state names a form has cleared since binding may still hold slots past the names.
constexpr int ExtraSlots = 2;

} // namespace

// The address starts as the machine's host name, not a numeric address, until setIpAddress
// replaces it.
TarnAutoConnectWidget::TarnAutoConnectWidget(QWidget* parent)
    : QWidget(parent), ipAddress(QSysInfo::machineHostName())
{
}

TarnAutoConnectWidget::~TarnAutoConnectWidget()
{
    releaseSubscriptions();
}

void TarnAutoConnectWidget::setPrefix(QString text)
{
    // Names already bound and the settings name do not follow this change, and AutoConnect
    // overwrites the text with its own argument before it binds.
    prefixText = text;
    update();
}

template <class W> void TarnAutoConnectWidget::autoConnectChildren()
{
    QWidget* form = parentWidget();
    if (!form)
        return;
    // The search is recursive, so widgets inside nested group boxes or tabs are found too.
    const QList<W*> widgets = form->findChildren<W*>();
    for (W* w : widgets) {
        const QString objectName = w->objectName();
        // The object name is the key of the stored settings, so a widget without one gets none
        // back.
        if (!objectName.isEmpty() && savedProperties.contains(objectName))
            w->loadWidgetProperties(savedProperties.value(objectName));
        w->connectWidgetToPluginInterface(plugin, this);
        for (int i = 0; i < w->getNamesSize(); ++i) {
            QString name = w->getName(i);
            if (name.isEmpty())
                continue;
            // A leading dot marks a relative name: with prefix "Motor1", ".speed" becomes
            // "Motor1.speed", while "Pump.level" stays as it is.
            if (name.startsWith(QLatin1Char('.')))
                name.prepend(prefixText);
            // Only position 0 sets this text, so further names of the same widget do not replace
            // it.
            if (i == 0)
                w->showSubscriptionInvalid(
                    tr("*** object <%1> requesting connection to publisher <%2> ***").arg(objectName, name));
            // The lookup gives null both for a new name and for an entry whose subscription has
            // been destroyed meanwhile; either way a new one takes the place in the map. Later
            // widgets with the same full name share it, though it was created with the first
            // widget's object name.
            TarnWidgetSubscription* s = subscriptions.value(name);
            if (!s) {
                s = new TarnWidgetSubscription(plugin, objectName, name, 0, 0, form);
                subscriptions.insert(name, s);
            }
            w->setTarnSubscription(s, i);
        }
    }
}

template <class W> void TarnAutoConnectWidget::autoDisconnectChildren(bool clearFirstName)
{
    QWidget* form = parentWidget();
    if (!form)
        return;
    const QList<W*> widgets = form->findChildren<W*>();
    for (W* w : widgets) {
        // A widget with one name left is checked at slots 0 to 2.
        const int positions = w->getNamesSize() + ExtraSlots;
        for (int i = 0; i < positions; ++i) {
            if (!w->getTarnSubscription(i))
                continue;
            // Unbinding empties the name at the slot; a widget left without its names would
            // stay unbound, showing its last value as current, through every later AutoConnect.
            const QString name = w->getName(i);
            w->setTarnSubscription(nullptr, i);
            // Slots from 1 on get their names back in either case; slot 0 stays as unbinding left
            // it when clearFirstName is set. A restored full name such as "Motor1.speed" has no
            // leading dot, so the next AutoConnect does not prefix it twice.
            if (i > 0 || !clearFirstName)
                w->setName(name, i);
        }
    }
}

template <class W> void TarnAutoConnectWidget::pluginUnloadingChildren(tarl::PLUGINID pluginId)
{
    QWidget* form = parentWidget();
    if (!form)
        return;
    const QList<W*> widgets = form->findChildren<W*>();
    for (W* w : widgets) {
        // The publisher at position 0 decides whether the widget is marked. The subscription stays
        // in the map, since other widgets may share it.
        TarnWidgetSubscription* s = w->getTarnSubscription(0);
        if (s && s->pubPluginId() == pluginId) {
            w->publisherUnloading();
            w->showSubscriptionInvalid(tr("*** object <%1> lost connection to publisher <%2> ***")
                                           .arg(w->objectName(), s->getName()));
        }
    }
}

void TarnAutoConnectWidget::AutoConnect(tarl::PluginInterface* pluginInterface, QString pluginPrefix)
{
    // A null plug-in passes this test on purpose of the check below: it is stored with the prefix,
    // which is then displayed, and nothing is bound. A plug-in no longer registered changes
    // nothing at all.
    if (pluginInterface && !isRegisteredPlugin(pluginInterface)) {
        qCWarning(lcTarnWidgets) << tarl::TraceHead("TarnAutoConnectWidget::AutoConnect")
                                 << "the plug-in of prefix" << pluginPrefix
                                 << "is no longer loaded; the form stays unbound";
        return;
    }
    plugin = pluginInterface;
    prefixText = pluginPrefix;
    update();
    if (!pluginInterface)
        return;
    const QString pluginName = pluginInterface->GetLocalPluginName();
    // Prefix "Motor1" and plug-in "Panel" give "Motor1.Panel.prop". It is set before the widgets
    // are bound, because savePropertiesSlot drops texts while it is empty.
    propertiesName = prefixText + QLatin1Char('.') + pluginName + QStringLiteral(".prop");
    qCDebug(lcTarnWidgets) << tarl::TraceHead("TarnAutoConnectWidget::AutoConnect")
                           << "widgets properties path:" << propertiesName;
    {
        tarl::TarnSettings settings(propertiesName);
        const QStringList keys = settings.scfg()->allKeys();
        for (const QString& key : keys) {
            // A line written by hand holds its commas unquoted, and Qt reads it as a list,
            // whose text would be empty.
            const QVariant value = settings.scfg()->value(key);
            // A line holding 1,10 arrives as a list of two texts and is joined to "1,10" again.
            savedProperties.insert(key, value.type() == QVariant::StringList
                                            ? value.toStringList().join(QLatin1Char(','))
                                            : value.toString());
        }
    }
    forEachWidgetClass([this](auto* tag) {
        using W = std::remove_pointer_t<decltype(tag)>;
        autoConnectChildren<W>();
    });
    // Subscribing after the walk means each shared subscription is subscribed once, with its
    // widgets already in place. Plug-in "Panel", prefix "Motor1" and widget "speedLabel" give the
    // text "Panel<Motor1>::speedLabel".
    for (auto it = subscriptions.constBegin(); it != subscriptions.constEnd(); ++it) {
        if (TarnWidgetSubscription* s = it.value())
            s->Subscribe(QVariant(pluginName + QLatin1Char('<') + prefixText + QStringLiteral(">::") +
                                  s->widgetName()));
    }
    connect(pluginInterface, &tarl::PluginInterface::signal_InterfaceUnloading, this,
            &TarnAutoConnectWidget::PluginUnloading);
}

void TarnAutoConnectWidget::releaseSubscriptions(bool clearFirstName)
{
    // The widgets must let go before the deletion below, as several slots may point to one
    // subscription and would be left dangling.
    forEachWidgetClass([this, clearFirstName](auto* tag) {
        using W = std::remove_pointer_t<decltype(tag)>;
        autoDisconnectChildren<W>(clearFirstName);
    });
    // A subscription destroyed elsewhere reads as null here, and deleting null does nothing. With
    // the map cleared, a second release finds nothing more to delete.
    for (const QPointer<TarnWidgetSubscription>& s : qAsConst(subscriptions))
        delete s.data();
    subscriptions.clear();
}

void TarnAutoConnectWidget::AutoDisconnect()
{
    releaseSubscriptions(true);
}

void TarnAutoConnectWidget::PluginUnloading(tarl::PLUGINID pluginId)
{
    // The unloading of the form's own plug-in is not reported as a lost publisher. The pointer
    // turns null once that plug-in is deleted, hence the test before it is followed.
    if (plugin && pluginId == plugin->GetLocalPluginId())
        return;
    forEachWidgetClass([this, pluginId](auto* tag) {
        using W = std::remove_pointer_t<decltype(tag)>;
        pluginUnloadingChildren<W>(pluginId);
    });
}

void TarnAutoConnectWidget::savePropertiesSlot(QString widgetProperties)
{
    // Before AutoConnect there is no settings name; the text has nowhere to go.
    QObject* from = sender();
    // The sender is null when the slot is called directly instead of through a signal, and then
    // there is no object name to store the text under.
    if (!from || propertiesName.isEmpty())
        return;
    tarl::TarnSettings settings(propertiesName);
    // This is the key AutoConnect looks up. The loaded copy in savedProperties is not changed, so
    // the new text comes back with the next AutoConnect.
    settings.scfg()->setValue(from->objectName(), widgetProperties);
}

void TarnAutoConnectWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::blue);
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("AutoConnect Prefix=%1").arg(prefixText));
}

void TarnAutoConnectWidget::closeEvent(QCloseEvent* event)
{
    // Closing releases the bindings without waiting for destruction; the widgets keep their names,
    // and the destructor's own release then has nothing left to delete unless the form was bound
    // again.
    releaseSubscriptions();
    QWidget::closeEvent(event);
}
