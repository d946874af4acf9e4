#include "robber.h"

#include "tarnplugin.h"
#include "tarntrace.h"

#include <QLoggingCategory>

namespace tarl {

namespace {
Q_LOGGING_CATEGORY(lcRobber, "tarn.robber")

QDebug trace(const char* method)
{
    QDebug d = QMessageLogger(nullptr, 0, method).info(lcRobber());
    d.noquote() << TraceHead(method);
    return d;
}
} // namespace

QString Robber::RequestLocalPluginDesc()
{
    return tr("Robber Realtime Online Block Building ExecutinR");
}

bool Robber::Load()
{
    trace("tarl::Robber::Load") << GetLocalPluginName() + "<" + GetPluginInstanceName() + ">";
    return true;
}

bool Robber::Unload()
{
    trace("tarl::Robber::Unload") << GetLocalPluginName() + "<" + GetPluginInstanceName() + ">";
    // Nothing is left to run here: ending the thread now spares the unloader its wait.
    quit();
    return true;
}

} // namespace tarl

TARN_PLUGIN_FACTORY(tarl::Robber)
