#include "genericgui.h"

#include "genericwidget.h"
#include "guitrace_p.h"
#include "loaderregister.h"
#include "tarnautoconnectwidget.h"
#include "tarnplugin.h"
#include "tarnwidgetsubscription.h"

#include <QApplication>

namespace tarl {

Q_LOGGING_CATEGORY(lcGui, "tarn.gui." TARN_GUI_NAME)

namespace {

// A window needs the GUI mode of the shell, a widget application and the GUI thread.
bool windowsPossible()
{
    return LoaderRegister::getType() == LoaderRegister::GuiType && qobject_cast<QApplication*>(qApp) &&
           QThread::currentThread() == qApp->thread();
}

// Minimise, maximise and context help, and no close button.
constexpr Qt::WindowFlags WindowFlags = Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint |
                                        Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint;

} // namespace

GenericGui::GenericGui() : PluginInterface(nullptr)
{
    if (!windowsPossible()) {
        guiTrace("tarl::GenericGui::GenericGui") << "no window outside the GUI mode";
        return;
    }
    auto* widget = new GenericWidget(this, QString(), nullptr);
    widget->setWindowFlags(WindowFlags);
    connect(this, &GenericGui::autoConnect, widget->autoConnectWidget(), &TarnAutoConnectWidget::AutoConnect);
    widget->show();
    windows.insert(0, widget);
}

GenericGui::~GenericGui()
{
    // Only reached with windows left when the plug-in was never unloaded by the core.
    for (const QPointer<QWidget>& w : qAsConst(windows)) {
        if (w)
            w->deleteLater();
    }
}

QString GenericGui::nameAndInstance()
{
    return GetLocalPluginName() + QLatin1Char('<') + GetPluginInstanceName() + QLatin1Char('>');
}

bool GenericGui::Load()
{
    guiTrace("tarl::GenericGui::Load") << nameAndInstance();
    emit autoConnect(this, GetPluginInstanceName());
    return true;
}

bool GenericGui::Unload()
{
    guiTrace("tarl::GenericGui::Unload") << nameAndInstance();
    // Nothing runs here any more: ending the thread now spares the unloading GUI thread the
    // core's wait for it.
    quit();
    return true;
}

void GenericGui::ReleasePlugin()
{
    guiTrace("tarl::GenericGui::ReleasePlugin") << GetLocalPluginName();
    disconnect(this, &GenericGui::autoConnect, nullptr, nullptr);
    for (const QPointer<QWidget>& w : qAsConst(windows)) {
        if (!w)
            continue;
        if (w->thread() == QThread::currentThread()) {
            // The subscriptions belong to this plug-in, which the manager may delete before
            // the window's deferred deletion: they go now, after the entry being typed has
            // been sent (an unload from the manager, or the shell's shut-down, closes no
            // window). The window is not deleted here, since this may run inside its own
            // close handler.
            if (auto* form = qobject_cast<GenericWidget*>(w.data())) {
                form->commitEntry();
                form->releaseBindings();
            }
            w->hide();
        }
        else {
            guiTrace("tarl::GenericGui::ReleasePlugin") << "released outside the GUI thread";
        }
        w->deleteLater();
    }
    windows.clear();
}

QString GenericGui::RequestLocalPluginDesc()
{
    return tr("Tarn Generic GUI");
}

void GenericGui::setHelpHyperLinkSlot(const QString& helpHyperLink)
{
    if (helpHyperLink.isEmpty())
        return;
    guiTrace("tarl::GenericGui::setHelpHyperLinkSlot")
        << "F1 w/o modifiers pressed for help, hyper link:" << helpHyperLink;
    emit signal_setHelpHyperLink(helpHyperLink);
}

} // namespace tarl

TARN_PLUGIN_FACTORY(tarl::GenericGui)
