#pragma once

// The OPC server worker: runs inside an outside OPC server process that started the platform
// through the embedding entry. It hands the server's plug-in library four call-backs, announces
// every publication of the platform to it, subscribes to the publications OPC clients ask for and
// forwards their updates, passes values written by OPC clients on as requested updates, and
// reports the platform started once the announcing has come to rest.
//
// Threads: Load, Unload, the slots and the core's notifications run in the plug-in thread; the
// four call-backs come in threads of the OPC server process. WorkerLock (recursive, process-wide)
// serialises the worker instance pointer, the subscription map and every call into or out of the
// server's library. Subscriptions are made, and deleted, only in the plug-in thread.

#include "plugininterface.h"

#include "conversions/automationtypes.h"

#include <QMap>
#include <QHash>
#include <QSet>
#include <QMutex>

class QTimer;

namespace tarl {

class SQLPublication;
class Subscription;

QMutex& WorkerLock();

struct WorkerSubscriptionEntry {
    Subscription* subscription = nullptr;
    TarnVArray values;
};

class OpcWorker : public PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    // The most values a write from an OPC client may carry.
    static constexpr int MaxWriteElements = 65536;
    // Quiet time after an announcement once the expected number is reached (or below two).
    static constexpr int ShortQuietMs = 1000;

    OpcWorker();
    ~OpcWorker() override;

    QString RequestLocalPluginDesc() override;
    bool Load() override;
    bool Unload() override;
    void UserNewPublication(QString name, PLUGINID pluginId, TARNID entryId, UserDataProperty property,
                            bool status) override;
    void UserRemotePublication(QString ip_port, QString name, UserDataProperty property, bool status) override;

    // Called by the call-backs under WorkerLock, in the OPC server's thread.
    // Emits SubscribeToSignal, which makes the subscription later, in the plug-in thread.
    void AskToSubscribe(const QString& name, int index, int count, int dataType);
    void UnSubscribe(const QString& name);
    void RequestUpdate(const QString& name, VARIANT* value);
    void OpcShutdown();

    // Checks a VARIANT from the server: a supported type, one dimension, bounds and count in range.
    static bool acceptableVariant(const VARIANT* value, int* lowerBound, int* count);
    // The values a write from an OPC client carries, and their first index, once the VARIANT has
    // passed the checks and fits the keptSize values known of the publication (0: none known yet).
    static bool valuesToWrite(VARIANT* value, int keptSize, TarnVArray& values, int& lowerBound);
    // The quiet time after the announced-th announcement: short once the expected number is reached
    // or while fewer than two came, else the configured timeout.
    static int quietInterval(int announced, int expected, int timeoutMs);

    int announced() const { return publicationsAnnounced; }
    int expected() const { return expectedPublications; }
    int timerInterval() const;
    bool isSubscribed(const QString& name) const;

signals:
    void SubscribeToSignal(QString name, int index, int count, int dataType);

public slots:
    void SubscribeToSlot(QString name, int index, int count, int dataType);
    void NewPublicationTimeout();
    void UserUpdateWithNameSlot(QString name, TarnVArray values, int index, int publisherStatus,
                                QVariant updateSource);

private:
    friend class WorkerSubscription;
    void PublishToServer(const QString& name, const UserDataProperty& property, bool status);
    // The publication of the name went: what was kept of it is no part of one made again.
    void PublicationGone(const QString& name);
    // An update of index and count came: when the publication now holds fewer values than were
    // kept of it (it was emptied and filled again), what it holds is kept in their place.
    void KeepWhatIsHeld(const QString& name, PLUGINID pluginId, TARNID entryId, int index, int count);

    QMap<QString, WorkerSubscriptionEntry> subscriptions;
    // Per name: subscriptions asked for and not yet made, and how many of the first of them a
    // later UnSubscribe gave up (it came before they were made, and found nothing to end).
    QHash<QString, int> subscribesAsked;
    QHash<QString, int> subscribesGivenUp;
    SQLPublication* publicationTimeoutPub = nullptr;
    SQLPublication* publicationNumberPub = nullptr;
    QTimer* publicationTimer = nullptr;
    int publicationTimeout = 10000;
    int expectedPublications = 2;
    int publicationsAnnounced = 0;
    // The names announced and not gone since: a name the platform reports again while it stands
    // (a shape changed, a report that crossed the replay at loading) is no further publication.
    QSet<QString> standing;
};

} // namespace tarl
