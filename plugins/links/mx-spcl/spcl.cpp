/*
 * Turns the plug-in's instance name into a prefix and an argument list, and runs one SPCLink built
 * from them. Load builds the link and fires its start signal, and Unload destroys it and then
 * quits. The pointer mxLink doubles as the loaded flag, so Unload must come before another Load
 * can succeed.
 */
#include "spcl.h"

#include "mxtrace_p.h"
#include "spclink.h"

#include "tarnplugin.h"

#include <QCoreApplication>

namespace tarl {

SPCL::SPCL() : PluginInterface(nullptr) {}

SPCL::~SPCL()
{
    delete mxLink;
}

QString SPCL::RequestLocalPluginDesc()
{
    return QCoreApplication::translate("tarl::SPCL", "SPCL/SCL MxSpcl Link");
}

QString SPCL::GetLocalPluginName()
{
    const QString name = PluginInterface::GetLocalPluginName();
    return name.isEmpty() ? QStringLiteral("mx-spcl") : name;
}

QStringList SPCL::argumentsFor(const QString& instanceName, QString* prefix)
{
    const QStringList parts = instanceName.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    QStringList arguments;
    const QString first = parts.isEmpty() ? instanceName : parts.first();
    if (!parts.isEmpty())
        arguments << QStringLiteral("prefix=") + first;
    if (parts.size() > 1)
        arguments << parts.mid(1).join(QLatin1Char(':'));
    arguments << QStringLiteral("TYPE=SPCL") << QStringLiteral("STYLE=OLD") << QStringLiteral("SWAPSD=NO")
              << QStringLiteral("--publish");
    if (prefix)
        *prefix = first;
    return arguments;
}

bool SPCL::Load()
{
    const QString who = GetLocalPluginName() + QLatin1Char('<') + GetPluginInstanceName() + QLatin1Char('>');
    mxTrace("tarl::SPCL::Load") << who;
    if (mxLink)
        return false;
    QString prefix;
    const QStringList arguments = argumentsFor(GetPluginInstanceName(), &prefix);
    mxTrace("tarl::SPCL::Load") << "starting up SPCL link instance..";
    mxLink = new SPCLink(this, prefix, arguments, this);
    emit mxLink->signalFire();
    return true;
}

bool SPCL::Unload()
{
    mxTrace("tarl::SPCL::Unload") << GetLocalPluginName() + QLatin1Char('<') + GetPluginInstanceName() +
                                         QLatin1Char('>');
    delete mxLink;
    // Without this reset the destructor would delete the link a second time.
    mxLink = nullptr;
    quit();
    return true;
}

} // namespace tarl

TARN_PLUGIN_FACTORY(tarl::SPCL)
