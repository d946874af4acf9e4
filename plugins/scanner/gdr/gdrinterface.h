#pragma once

// The grade file reader joined to publications: every template entry gets a static subscription
// (for owned entries too: the plug-in's own view of their values); loading a grade updates owned
// publications at once and asks the owners of the others for the values.

#include "gdrloadbase.h"
#include "publicationreach.h"

namespace tarl {

class StaticSubscription;

class GdrInterface : public GdrLoadBase {
    Q_OBJECT
public:
    explicit GdrInterface(PluginInterface* plugin, QObject* parent = nullptr);
    ~GdrInterface() override;

    void UserTemplateLoaded() override;
    void UserSetValues(QString name, TarnVArray& values) override;
    void UserGetValues(QString name, TarnVArray& values) override;

    // The tag of a request made while a grade loads, and the chain it names back (empty for
    // any other tag).
    static QVariant chainTag(const QStringList& chain);
    static QStringList chainOf(const QVariant& tag);

protected:
    static constexpr const char* ChainTagHead = "Grade load: ";
    static constexpr const char* ChainSeparator = " > ";

    PluginInterface* interfacePlugin;
    QMap<QString, StaticSubscription*> subscriptions;

private:
    struct PendingRequest {
        TarnVArray values;
        QVariant tag;
    };
    void request(StaticSubscription* s, const PendingRequest& r);
    void sendPending(const QString& name);

    // Values a grade set for a publication that nobody published yet (its plug-in loads after
    // this one, or is away): asked for when it appears.
    QHash<QString, PendingRequest> pending;

    // How far the publication each subscription follows now reaches. One made again under its
    // name with fewer values leaves the former one's last values kept behind its own; saved,
    // they would stand in the grade for values the publication no longer has.
    QHash<QString, PublicationReach*> reaches; // owned by the subscriptions
};

} // namespace tarl
