#include "s7tcp.h"

#include "s7changes_p.h"
#include "s7tcplink.h"
#include "s7trace_p.h"

#include "bridge/bridgepublication.h"
#include "conversions/finitenumber.h"
#include "publishing/publicationarray.h"
#include "tarnplugin.h"

#include <QCoreApplication>

namespace tarl {

namespace {

// The number of links is read at the next load only, which would make one link of a value that
// is no whole number (a word, an empty value, NaN, a fraction): stored meanwhile, it would end
// every link but the first at the next start. Such a request is refused and the number shown
// stays; a number out of 1 to 9 is taken and limited at the load. A setting linked to a source
// that answered is left to it.
class NumberOfLinksPublication : public BridgePublication {
public:
    using BridgePublication::BridgePublication;

    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override
    {
        if (index == 0 && !values.isEmpty() && !linkedToASource(this) && !isNumberOfLinks(values.at(0))) {
            s7Warning("tarl::S7Tcp::UserRequestAutoUpdate")
                << getName() << "refused"
                << (values.at(0).isNull() ? QStringLiteral("an empty value") : values.at(0).toString())
                << "(not a whole number); the number in force stays for the next load";
            return false;
        }
        return BridgePublication::UserRequestAutoUpdate(values, index, userData);
    }

private:
    static bool isNumberOfLinks(const QVariant& v)
    {
        if (v.isNull() || !IsFiniteValue(v) || S7HasFraction(v))
            return false;
        // A switch or a date is no number: Qt reads them as 1, 0 or 0.
        qlonglong low = 0;
        qulonglong high = 0;
        if (HoldsReal(v) || IntegerTypeRange(v.userType(), low, high))
            return true;
        if (v.userType() != QMetaType::QString)
            return false;
        bool ok = false;
        v.toString().trimmed().toDouble(&ok);
        return ok;
    }
};

} // namespace

S7Tcp::S7Tcp() : PluginInterface(nullptr) {}

S7Tcp::~S7Tcp()
{
    // Normally gone with Unload; a plug-in destroyed without it still ends its links.
    deleteLinks();
    delete nbrLinks;
}

QString S7Tcp::RequestLocalPluginDesc()
{
    return QCoreApplication::translate("tarl::S7Tcp", "S7TCP/Comm");
}

QString S7Tcp::GetLocalPluginName()
{
    const QString name = PluginInterface::GetLocalPluginName();
    return name.isEmpty() ? QStringLiteral("s7tcp") : name;
}

bool S7Tcp::Load()
{
    S7TRACE("tarl::S7Tcp::Load") << GetLocalPluginName() + QLatin1Char('<') + GetPluginInstanceName() +
                                        QLatin1Char('>');
    // Without a database the links run on their defaults.
    CreateDatabaseFile(GetPluginDatabaseName());

    deleteLinks();
    delete nbrLinks;
    nbrLinks = nullptr;
    TarnVArray values;
    UserDataProperty property;
    InitPublicationArray(values, 1, property,
                         QStringLiteral("S7TCP plugin: number of S7TCP links of this plugin"), 1, 1, true, 0);
    nbrLinks = new NumberOfLinksPublication(this, nullptr, QStringLiteral(".S7TCP.Common.ActuatorNbrLinks"),
                                     property, values, true, true, GetPluginInstanceName(),
                                     TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
    // One value: a change that reaches past it takes only its first element.
    nbrLinks->setRequestsPastTheEnd(Publication::PastTheEnd::KeepInside);
    int count = 1;
    if (!values.isEmpty() && !IsFiniteValue(values.at(0)))
        s7Warning("tarl::S7Tcp::Load") << "number of links" << values.at(0).toString()
                                       << "refused (not a finite number); one link is made";
    else if (!values.isEmpty() && S7HasFraction(values.at(0)))
        s7Warning("tarl::S7Tcp::Load") << "number of links" << values.at(0).toString()
                                       << "refused (not a whole number); one link is made";
    else
        count = values.isEmpty() ? 1 : S7LimitedInt(values.at(0), 1, MaxLinks);
    // The number in force is shown; one that an installer linked to a source is left to it.
    S7ShowSetting(nbrLinks, count);
    S7TRACE("tarl::S7Tcp::Load") << "common: S7TCP number of connections:" << count;
    for (int n = 1; n <= count; ++n)
        links.append(new S7TcpLink(this, n));
    return true;
}

bool S7Tcp::Unload()
{
    S7TRACE("tarl::S7Tcp::Unload") << GetLocalPluginName() + QLatin1Char('<') + GetPluginInstanceName() +
                                          QLatin1Char('>');
    deleteLinks();
    delete nbrLinks;
    nbrLinks = nullptr;
    // Nothing is left to run in this thread: ending it now spares the unloader its wait.
    quit();
    return true;
}

void S7Tcp::deleteLinks()
{
    qDeleteAll(links);
    links.clear();
}

} // namespace tarl

TARN_PLUGIN_FACTORY(tarl::S7Tcp)
