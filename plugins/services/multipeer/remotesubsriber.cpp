#include "remotesubsriber.h"

#include "peerclient.h"
#include "peertrace_p.h"

namespace tarl {

remoteSubsriber::remoteSubsriber(int h, PluginInterface* owner, const QString& name,
                                 const UserDataProperty& property, QObject* parent)
    : Publication(owner, name, property, parent), handle(h)
{
}

remoteSubsriber::~remoteSubsriber()
{
    peerDebug() << "Peer Shadow Publisher going down " + getName();
}

bool remoteSubsriber::UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData)
{
    // The daemon ignores a change of no values: taken here, it would stand as done while nothing went.
    if (values.isEmpty()) {
        peerDebug() << "peer client: refusing a change of" << getName() << "without values";
        return false;
    }
    // The daemon bounds a change by what its publication holds or declares (or, without a declared
    // shape, by the reach of any update) and refuses one past that. Applied here, it would grow the
    // shadow beyond the daemon's publication for good: refused here as well, and not sent.
    const UserDataProperty description = getDataProperty();
    const qint64 described = qint64(qMax(0, description.columns)) * qint64(qMax(0, description.rows));
    const qint64 limit = qMax(qint64(getCount()), described > 0 ? described : PeerClient::MinUpdateReach);
    if (index < 0 || qint64(index) + values.size() > limit) {
        peerDebug() << "peer client: refusing the change of" << getName() << "at index" << index << "with"
                    << values.size() << "values: past the" << limit << "elements of the daemon's publication";
        return false;
    }
    // The daemon takes a change only in the type of what its publication holds (for a placeholder, the
    // described type); a value it refuses would stand here in another type for good.
    int type = int(description.type);
    QVariant first;
    RequestData(first, 0);
    if (first.isValid() && !(getCount() == 1 && IsPlaceholder(TarnVArray{first})))
        type = first.userType();
    if (type != QMetaType::UnknownType && type != QMetaType::QVariant) {
        TarnVArray typed = values;
        for (QVariant& v : typed) {
            // What the daemon refuses (an empty value, a switch for a number) is refused here too.
            if (!PeerClient::TakeInType(v, type)) {
                peerDebug() << "peer client: refusing the change of" << getName() << ":" << v.toString()
                            << "is no value of type" << QMetaType::typeName(type);
                return false;
            }
        }
        values = typed;
    }
    // The link sends the request as it is handed over, and says so when it cannot: a change that
    // never reaches the daemon is not applied here either.
    requestSent = true;
    emit SignalUserRequestAutoUpdate(handle, values, index, userData);
    return requestSent;
}

} // namespace tarl
