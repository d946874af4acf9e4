#include "frontend.h"

#include "frontendtrace_p.h"
#include "frontendwidget.h"
#include "loaderregister.h"
#include "tarnplugin.h"

#include <QApplication>

#include <limits>

namespace tarl {

Q_LOGGING_CATEGORY(lcFrontEnd, "tarn.gui.frontend")

namespace {

// A window needs the GUI mode of the shell, a widget application and the GUI thread.
bool windowsPossible()
{
    return LoaderRegister::getType() == LoaderRegister::GuiType && qobject_cast<QApplication*>(qApp) &&
           QThread::currentThread() == qApp->thread();
}

// Minimise, maximise and context help, and no close button.
constexpr Qt::WindowFlags WindowFlags = Qt::CustomizeWindowHint | Qt::WindowContextHelpButtonHint |
                                        Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint;

} // namespace

FrontEnd::FrontEnd() : PluginInterface(nullptr)
{
    if (!windowsPossible()) {
        frontEndTrace("tarl::FrontEnd::FrontEnd") << "no window outside the GUI mode";
        return;
    }
    // Top-level and without a parent: it lives in the GUI thread, where this constructor runs.
    window = new FrontEndWidget(this, nullptr);
    window->setWindowFlags(WindowFlags);
    connect(this, &FrontEnd::signal_UserNewPublication, window.data(),
            &FrontEndWidget::slot_UserNewPublication);
    connect(this, &FrontEnd::signal_UserNewRemotePublication, window.data(),
            &FrontEndWidget::slot_UserNewRemotePublication);
    windowShown.storeRelease(1);
    window->show();
}

FrontEnd::~FrontEnd()
{
    // Only reached with a window when the core never released this plug-in.
    if (window)
        window->deleteLater();
}

QString FrontEnd::nameAndInstance()
{
    return GetLocalPluginName() + QLatin1Char('<') + GetPluginInstanceName() + QLatin1Char('>');
}

bool FrontEnd::Load()
{
    frontEndTrace("tarl::FrontEnd::Load") << nameAndInstance();
    return true;
}

bool FrontEnd::Unload()
{
    frontEndTrace("tarl::FrontEnd::Unload") << nameAndInstance();
    // Nothing runs here any more: ending the thread now spares the unloading GUI thread the
    // core's wait for it.
    quit();
    return true;
}

void FrontEnd::ReleasePlugin()
{
    windowShown.storeRelease(0);
    disconnect(this, &FrontEnd::signal_UserNewPublication, nullptr, nullptr);
    disconnect(this, &FrontEnd::signal_UserNewRemotePublication, nullptr, nullptr);
    if (!window)
        return;
    if (window->thread() == QThread::currentThread()) {
        // The subscriptions belong to this plug-in, which the manager deletes right after the
        // unload: they go now, with the plot and table windows. The window itself is deleted
        // later, since this may run inside its own close handler.
        window->releaseSubscriptions();
        window->hide();
    }
    else {
        frontEndTrace("tarl::FrontEnd::ReleasePlugin") << "released outside the GUI thread";
    }
    window->deleteLater();
    window = nullptr;
}

QString FrontEnd::RequestLocalPluginDesc()
{
    return tr("General FrontEnd");
}

void FrontEnd::UserNewPublication(QString name, PLUGINID pluginId, TARNID entryId, UserDataProperty property,
                                  bool status)
{
    if (!hasWindow())
        return;
    TarnVArray values;
    // The shape is the publisher's declaration: its product may pass the range of an int (the
    // store hands out no more than it holds), and a shape of no elements reads nothing, where
    // a count of 0 would read the whole array. A publication that has already gone leaves the
    // values empty; it is announced all the same.
    const qint64 declared = qint64(property.columns) * property.rows;
    if (declared > 0)
        RequestData(values, pluginId, entryId, 0, int(qMin<qint64>(declared, std::numeric_limits<int>::max())));
    emit signal_UserNewPublication(name, pluginId, entryId, property, values, status);
}

void FrontEnd::UserRemotePublication(QString src, QString name, UserDataProperty property, bool status)
{
    if (!hasWindow())
        return;
    emit signal_UserNewRemotePublication(src, name, property, status);
}

} // namespace tarl

TARN_PLUGIN_FACTORY(tarl::FrontEnd)
