#pragma once

// A named array of values owned by one plug-in. The owner writes it with Update (in its
// own thread only); joined subscriptions receive every update; subscribers ask for changes
// with requested updates, which the publication decides in its own thread.

#include "psabstract.h"
#include "safestorage.h"

#include <QList>
#include <QMutex>
#include <QObject>

class QThread;

#include <atomic>
#include <functional>

namespace tarl {

class TARNCORE_EXPORT Publication : public QObject, public PSAbstract {
    Q_OBJECT
public:
    // The text a publication holds before its first values: a reader that mirrors or stores
    // values (a bridge) must wait for real ones instead of taking it.
    static QString PlaceholderText();
    static bool IsPlaceholder(const TarnVArray& values);
    // Before a store takes count values at index: when that leaves element 0 alone and the
    // store still holds the placeholder there, element 0 becomes the default value of type
    // (invalid when no type is declared). The text is no value of the publication; left among
    // real values it would be read as one, and decide their type for whoever reads it first.
    static void SettlePlaceholder(SafeStorage& store, int index, int count, QVariant::Type type);

    // Published at once, accepts requested updates.
    Publication(PluginInterface* owner, const QString& name, const UserDataProperty& property,
                QObject* parent = nullptr);
    // Published at once, accepts requested updates only when autoUpdate is true.
    Publication(bool autoUpdate, PluginInterface* owner, const QString& name,
                const UserDataProperty& property, QObject* parent = nullptr);
    // Named "Null", not published until Publish.
    explicit Publication(PluginInterface* owner, QObject* parent = nullptr);
    ~Publication() override;

    virtual bool Publish(bool autoUpdate, QString name, UserDataProperty property, TarnVArray& values);
    virtual void Clear();
    virtual bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData);
    virtual QVariant RequestLastUpdater();
    virtual int RequestUpdate(TarnVArray& values, int index, QVariant userData);

    int Update(TarnVArray& values, int index, QVariant userData);
    int Update(QVariant value, int index, QVariant userData);

    int RequestData(TarnVArray& values, int index, int count) override;
    int RequestData(QVariant& value, int index) override;
    int getCount() override;
    void Rename(const QString& newName) override;

    // What a requested change that reaches past the last element held does. Grow (the default):
    // it is taken and the publication grows. Refuse: it is refused whole. KeepInside: the part
    // past the end is dropped and the rest decided as asked; a change that starts past the end
    // is refused. A publication of one element per zone, or of a single setting, takes no
    // elements that would stand for nothing yet be shown to every reader until the next start.
    enum class PastTheEnd { Grow, Refuse, KeepInside };
    void setRequestsPastTheEnd(PastTheEnd rule) { pastTheEnd.store(rule); }
    PastTheEnd requestsPastTheEnd() const { return pastTheEnd.load(); }

    bool isArmed() { return armed.get(); }
    TARNID getTARNID() const { return entryId; }
    PLUGINID getPLUGINID() const { return pluginId; }

signals:
    void NotifyUpdatePluginsSignal(PLUGINID pluginId, TARNID entryId, const TarnVArray& values, int index,
                                   int count, const QVariant& userData);
    void NotifyUpdateSignal(PLUGINID pluginId, TARNID entryId, const TarnVArray& values, int index, int count,
                            const QVariant& userData);
    void SignalPublisherConnectsInitialUpdate(PLUGINID pluginId, TARNID entryId,
                                              const UserDataProperty& property);
    void RequestedUpdateCompleted(const TarnVArray& values, int index, const QVariant& userData);
    void RequestedUpdateRejected(const TarnVArray& values, int index, const QVariant& userData);

public slots:
    void NotifyRequestUpdatePluginsSlot(const TarnVArray& values, int index, const QVariant& userData);

private:
    // The name service hands a joining subscription the values in force (handOver, below).
    friend class PluginInterface;

    void initStore();
    // Applies the rule for requested changes past the end; false when the change is refused.
    bool keepRequestInside(TarnVArray& values, int index);
    // Emits one update to every receiver, then the updates made while it was being emitted.
    // False when a receiver deleted the publication meanwhile.
    bool deliver(const TarnVArray& values, int index, const QVariant& userData);
    // Called with the publication locked; runs toSubscriber (which hands a joining subscription
    // the values read under the lock) unlocked, as an emission of this publication when it
    // lives in the calling thread: changes made meanwhile in this thread follow it.
    void handOver(const std::function<void()>& toSubscriber);

    // An update made by a receiver of this publication's own emission (a driver writing the
    // value in force back from the slot of a request). It is stored at once but emitted only
    // after the emission in progress has reached every receiver: otherwise receivers
    // connected after that driver, and the database tracking, would see the write-back first
    // and the refused value last.
    struct HeldUpdate {
        TarnVArray values;
        int index = 0;
        QVariant userData;
    };

    DRWLock<QVariant> lastUpdater;
    DRWLock<bool> autoUpdate;
    DRWLock<bool> armed;
    // Set while Rename has the publication entered under its new name but not yet armed again:
    // deleted by a receiver meanwhile, it still leaves the directory and says it went.
    std::atomic<bool> renaming{false};
    // Written only by the constructors, Publish and Rename in the owner's thread.
    PLUGINID pluginId;
    TARNID entryId;
    SafeStorage valueStore;
    std::atomic<PastTheEnd> pastTheEnd{PastTheEnd::Grow};
    // One emission in progress, of the thread that runs it. Updates may come from several
    // threads at once: only an update made inside an emission of its own thread is held for
    // it; one from another thread is emitted by its maker. The destructor clears alive, so an
    // emission whose receiver deleted the publication stops there.
    struct Emission {
        QThread* thread;
        std::atomic<bool> alive{true};
        QList<HeldUpdate> held;
    };
    void beginEmission(Emission& own);
    // Emits the updates held during the emission; false when a receiver deleted the publication.
    bool finishEmission(Emission& own);
    QMutex emissionsLock;
    QList<Emission*> emissions;
};

} // namespace tarl
