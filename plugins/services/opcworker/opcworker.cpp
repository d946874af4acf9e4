#include "opcworker.h"

#include "conversions/conversions.h"
#include "conversions/finitenumber.h"
#include "embedding/embeddingentry.h"
#include "embedding/tarninterface.h"
#include "publication.h"
#include "sqlpublication.h"
#include "subscription.h"
#include "tarnplugin.h"
#include "tarntrace.h"

#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcOpcWorker, "tarn.opcworker")

namespace tarl {

namespace {

OpcWorker* workerInstance = nullptr;

void trace(const char* method, const QString& text)
{
    qCInfo(lcOpcWorker).noquote() << TraceHead(method) << text;
}

void setWorkerInstance(OpcWorker* worker)
{
    QMutexLocker lock(&WorkerLock());
    workerInstance = worker;
}

// An object made for an entry that is then refused (the worker's file under another name, with
// the instance name of the worker loaded) is deleted at once: had it taken the call-backs over,
// its going would leave the loaded worker deaf to the server and announcing nothing.
void setWorkerInstanceIfNone(OpcWorker* worker)
{
    QMutexLocker lock(&WorkerLock());
    if (!workerInstance)
        workerInstance = worker;
}

void clearWorkerInstance()
{
    QMutexLocker lock(&WorkerLock());
    workerInstance = nullptr;
}

QString nameOf(LPCWSTR name)
{
    return name ? QString::fromUtf16(name) : QString();
}

void subscribeCallback(LPCWSTR name, int index, int count, VARTYPE dataType)
{
    QMutexLocker lock(&WorkerLock());
    if (workerInstance)
        workerInstance->AskToSubscribe(nameOf(name), index, count, int(dataType));
}

void unsubscribeCallback(LPCWSTR name)
{
    QMutexLocker lock(&WorkerLock());
    if (workerInstance)
        workerInstance->UnSubscribe(nameOf(name));
}

void requestUpdateCallback(LPCWSTR name, VARIANT* value)
{
    QMutexLocker lock(&WorkerLock());
    if (workerInstance)
        workerInstance->RequestUpdate(nameOf(name), value);
}

void shutdownCallback()
{
    QMutexLocker lock(&WorkerLock());
    if (workerInstance)
        workerInstance->OpcShutdown();
}

bool supportedElement(VARTYPE vt)
{
    switch (vt) {
    case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_DATE: case VT_BSTR: case VT_BOOL:
    case VT_I1: case VT_UI1: case VT_UI2: case VT_UI4: case VT_I8: case VT_UI8:
        return true;
    default:
        return false;
    }
}

// Whether every element that holds a value is the same value in type.
bool holdsAll(const TarnVArray& values, int type)
{
    for (const QVariant& v : values) {
        QVariant copy = v;
        if (v.isValid() && !v.isNull() && !ConvertWithoutLoss(copy, type))
            return false;
    }
    return true;
}

// A value an OPC client wrote, in the publication's type. A switch is no number: Qt would make
// true a 1 (and COM calls it -1), a setpoint or a count nobody gave.
bool writtenAs(QVariant& v, int type)
{
    if (HoldsSwitch(v) && IsNumberType(type))
        return false;
    return ConvertWithoutLoss(v, type);
}

// Whether every element an OPC client wrote that holds a value is the same value in type.
bool writtenAllAs(const TarnVArray& values, int type)
{
    for (const QVariant& v : values) {
        QVariant copy = v;
        if (v.isValid() && !v.isNull() && !writtenAs(copy, type))
            return false;
    }
    return true;
}

// Of a kind a number of milliseconds can be read from: a number, or a text judged as one. Qt
// reads a switch as 0 or 1 and a date as 0.
bool numberKind(const QVariant& v)
{
    qlonglong low = 0;
    qulonglong high = 0;
    return HoldsReal(v) || IntegerTypeRange(v.userType(), low, high) || v.userType() == QMetaType::QString ||
           v.userType() == QMetaType::QByteArray;
}

// The quiet time is read at the next load only. A switch or a date asked for would be kept for
// it as 1 or 0 ms, and the start reported before the announcing is done: it is refused here,
// where the one who asked hears of it.
class QuietTimePublication : public SQLPublication {
public:
    using SQLPublication::SQLPublication;
    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override
    {
        if (index == 0 && !values.isEmpty() && !values.at(0).isNull() && !numberKind(values.at(0))) {
            qCWarning(lcOpcWorker).noquote()
                << TraceHead("tarl::OpcWorker::UserRequestAutoUpdate") << getName() << "refused"
                << values.at(0).toString() << "(not a number of milliseconds); the value in force stays";
            return false;
        }
        return SQLPublication::UserRequestAutoUpdate(values, index, userData);
    }
};

} // namespace

// The notice of a publication going travels at index 0 and reaches a subscription's update
// signal only when its window starts there. A client whose window starts further on is told of
// it here, so that the values kept for the old publication are not handed on as part of a new one.
class WorkerSubscription : public Subscription {
public:
    WorkerSubscription(OpcWorker* worker, const QString& name, int index, int count)
        : Subscription(worker, name, index, count), owner(worker)
    {
    }
    void UserNotification(PLUGINID pluginId, TARNID entryId, const TarnVArray& values, int index,
                          QVariant userData) override
    {
        Subscription::UserNotification(pluginId, entryId, values, index, userData);
        if (index >= 0 && !values.isEmpty())
            owner->KeepWhatIsHeld(getName(), pluginId, entryId, index, values.size());
    }
    void UserNotificationWithName(QString name, const TarnVArray& values, int index, int publisherStatus,
                                  QVariant userData) override
    {
        Subscription::UserNotificationWithName(name, values, index, publisherStatus, userData);
        if (publisherStatus == -1)
            owner->PublicationGone(name);
    }

private:
    OpcWorker* owner;
};

QMutex& WorkerLock()
{
    static QMutex lock(QMutex::Recursive);
    return lock;
}

OpcWorker::OpcWorker()
{
    trace("tarl::OpcWorker::OpcWorker", QStringLiteral("constructing plugin.."));
    setWorkerInstanceIfNone(this);
}

OpcWorker::~OpcWorker()
{
    trace("tarl::OpcWorker::~OpcWorker", QStringLiteral("destructing plugin.."));
    QMutexLocker lock(&WorkerLock());
    if (workerInstance == this)
        workerInstance = nullptr;
}

QString OpcWorker::RequestLocalPluginDesc()
{
    return tr("Tarn OPC-DA Server Worker");
}

bool OpcWorker::Load()
{
    trace("tarl::OpcWorker::Load", QStringLiteral("%1 <%2>").arg(GetLocalPluginName(), GetPluginInstanceName()));
    QMutexLocker lock(&WorkerLock());
    TarnInterface* host = RequestTarnWorker();
    if (!host) {
        qCWarning(lcOpcWorker) << "no OPC server has registered its worker interface";
        return false;
    }
    // The call-backs registered now are this worker's.
    setWorkerInstance(this);
    host->RegisterFunctions(subscribeCallback, unsubscribeCallback, requestUpdateCallback, shutdownCallback);
    connect(this, &OpcWorker::SubscribeToSignal, this, &OpcWorker::SubscribeToSlot);
    publicationTimer = new QTimer(this);
    connect(publicationTimer, &QTimer::timeout, this, &OpcWorker::NewPublicationTimeout);
    publicationTimer->setSingleShot(true);
    CreateDatabaseFile(GetPluginDatabaseName());
    TarnVArray number{2};
    publicationNumberPub = new SQLPublication(
        this, QStringLiteral(".System.PublicationNumber"),
        UserDataProperty(QStringLiteral("Number of all publication"), 1, 1, QVariant::Int, true), number, true, true,
        GetPluginInstanceName(), TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
    expectedPublications = number.value(0).toInt();
    trace("tarl::OpcWorker::Load", QStringLiteral("Publication number: %1").arg(expectedPublications));
    TarnVArray timeout{10000};
    publicationTimeoutPub = new QuietTimePublication(
        this, QStringLiteral(".System.PublicationTimeout"),
        UserDataProperty(QStringLiteral("Timeout for new publications"), 1, 1, QVariant::Int, true), timeout, true,
        true, GetPluginInstanceName(), TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
    // A quiet time below 0 (or that is no whole number) would leave the timer stopped: the start
    // would never be reported and the OPC server would wait out its whole start-up time. A row
    // stored as a real number is a whole number within int or nothing: cut to int, 2^32 + 1 ms
    // would report the start after 1 ms.
    // A row stored as NULL (an installer's edit, a value the store could not write) holds no
    // number either: read as 0 ms, the start would be reported before the announcing is done.
    // Nor does a switch: read as 1 ms, the start would be reported before the announcing is done.
    int stored = 0;
    const QVariant kept = timeout.value(0);
    const bool whole = !kept.isNull() && numberKind(kept) && ToWholeInt(kept, stored);
    if (whole && stored >= 0)
        publicationTimeout = stored;
    else
        qCWarning(lcOpcWorker).noquote() << TraceHead("tarl::OpcWorker::Load")
                                         << QStringLiteral("stored publication timeout %1 refused (not a number of "
                                                           "milliseconds from 0 on); %2 kept")
                                                .arg(timeout.value(0).isNull()
                                                         ? QStringLiteral("NULL")
                                                         : timeout.value(0).toString(),
                                                     QString::number(publicationTimeout));
    trace("tarl::OpcWorker::Load", QStringLiteral("Publication timeout: %1").arg(publicationTimeout));
    return true;
}

bool OpcWorker::Unload()
{
    trace("tarl::OpcWorker::Unload", QStringLiteral("%1 <%2>").arg(GetLocalPluginName(), GetPluginInstanceName()));
    QMutexLocker lock(&WorkerLock());
    clearWorkerInstance();
    if (TarnInterface* host = RequestTarnWorker())
        host->UnRegisterFunctions();
    for (WorkerSubscriptionEntry& entry : subscriptions)
        delete entry.subscription;
    subscriptions.clear();
    subscribesAsked.clear();
    subscribesGivenUp.clear();
    delete publicationTimer;
    publicationTimer = nullptr;
    delete publicationNumberPub;
    publicationNumberPub = nullptr;
    delete publicationTimeoutPub;
    publicationTimeoutPub = nullptr;
    return true;
}

int OpcWorker::timerInterval() const
{
    return publicationTimer && publicationTimer->isActive() ? publicationTimer->interval() : 0;
}

bool OpcWorker::isSubscribed(const QString& name) const
{
    QMutexLocker lock(&WorkerLock());
    return subscriptions.value(name).subscription != nullptr;
}

void OpcWorker::UserNewPublication(QString name, PLUGINID, TARNID, UserDataProperty property, bool status)
{
    trace("tarl::OpcWorker::UserNewPublication",
          QStringLiteral("new local publication: %1 status: %2").arg(name, QString::number(int(status))));
    PublishToServer(name, property, status);
}

void OpcWorker::UserRemotePublication(QString, QString name, UserDataProperty property, bool status)
{
    trace("tarl::OpcWorker::UserRemotePublication",
          QStringLiteral("new remote publication: %1 status: %2").arg(name, QString::number(int(status))));
    PublishToServer(name, property, status);
}

void OpcWorker::PublishToServer(const QString& name, const UserDataProperty& property, bool status)
{
    QMutexLocker lock(&WorkerLock());
    // Gone, it counts again when it comes back, whatever the server made of the notice.
    if (!status)
        standing.remove(name);
    // In 64 bits: a shape from a peer or a mounted file may multiply past what an int holds.
    const qint64 elements = qint64(qMax(0, property.columns)) * qMax(0, property.rows);
    if (elements > MaxWriteElements)
        return;
    TarnVArray values;
    for (int i = 0; i < elements; ++i)
        values.append(QVariant(property.type));
    const VARTYPE vt = Conversions::QVariantType2VarType(property.type);
    // Once Unload has taken the call-backs back, the server's library hears nothing more of this
    // worker: the publications deleted after it are no announcements for it.
    TarnInterface* host = workerInstance == this ? RequestTarnWorker() : nullptr;
    VARIANT value;
    VariantInit(&value);
    if (!host || Conversions::TarnVArray2Variant(values, &value, vt) == 0)
        return;
    const QString description = property.description;
    if (host->TarnNewPublication(reinterpret_cast<LPCWSTR>(name.utf16()), status, vt, &value, property.columns,
                                 property.rows, reinterpret_cast<LPCWSTR>(description.utf16()),
                                 QVariant::typeToName(int(property.type)))) {
        if (status) {
            // Counted once while it stands: counted twice, the number stored for the next start
            // would never be reached then, and the start be reported only after the long wait.
            if (!standing.contains(name)) {
                standing.insert(name);
                ++publicationsAnnounced;
            }
            if (publicationTimer)
                publicationTimer->start(
                    quietInterval(publicationsAnnounced, expectedPublications, publicationTimeout));
        } else {
            UnSubscribe(name);
        }
    }
    VariantClear(&value);
}

void OpcWorker::NewPublicationTimeout()
{
    trace("tarl::OpcWorker::NewPublicationTimeout", QStringLiteral("new publication timeout.."));
    if (publicationNumberPub)
        publicationNumberPub->Update(QVariant(publicationsAnnounced), 0, QVariant(QStringLiteral("publisher")));
    TarnStarted();
}

void OpcWorker::AskToSubscribe(const QString& name, int index, int count, int dataType)
{
    QMutexLocker lock(&WorkerLock());
    ++subscribesAsked[name];
    emit SubscribeToSignal(name, index, count, dataType);
}

void OpcWorker::SubscribeToSlot(QString name, int index, int count, int)
{
    QMutexLocker lock(&WorkerLock());
    trace("tarl::OpcWorker::SubscribeToSlot", QStringLiteral("subscribing to: %1").arg(name));
    // Subscriptions are made in the order asked for: the first ones of the name were given up
    // by a client before they could be made.
    const auto takeOne = [&name](QHash<QString, int>& counts) {
        auto n = counts.find(name);
        if (n == counts.end())
            return false;
        if (--n.value() <= 0)
            counts.erase(n);
        return true;
    };
    if (takeOne(subscribesGivenUp)) {
        trace("tarl::OpcWorker::SubscribeToSlot", QStringLiteral("given up before it was made: %1").arg(name));
        return;
    }
    takeOne(subscribesAsked);
    // A call-back that came in as Unload began is handled here after it: an unloaded worker makes
    // no subscription that nothing would delete.
    if (workerInstance != this)
        return;
    auto it = subscriptions.find(name);
    if (it != subscriptions.end() && it->subscription)
        return;
    auto* subscription = new WorkerSubscription(this, name, index, count);
    connect(subscription, &SubscriberAbstract::UserUpdateWithNameSignal, this, &OpcWorker::UserUpdateWithNameSlot);
    if (it == subscriptions.end())
        it = subscriptions.insert(name, WorkerSubscriptionEntry());
    it->subscription = subscription;
    subscription->Subscribe(QVariant(QStringLiteral("opcworker")));
}

void OpcWorker::UnSubscribe(const QString& name)
{
    QMutexLocker lock(&WorkerLock());
    trace("tarl::OpcWorker::UnSubscribe", QStringLiteral("unsubscribing from: %1").arg(name));
    // Subscriptions asked for and not made yet are given up with it.
    if (const int asked = subscribesAsked.take(name))
        subscribesGivenUp[name] += asked;
    auto it = subscriptions.find(name);
    if (it == subscriptions.end())
        return;
    if (Subscription* subscription = it->subscription) {
        disconnect(subscription, &SubscriberAbstract::UserUpdateWithNameSignal, this,
                   &OpcWorker::UserUpdateWithNameSlot);
        // Deleted in the plug-in thread, never while it may be delivering there.
        subscription->deleteLater();
    }
    subscriptions.erase(it);
}

bool OpcWorker::acceptableVariant(const VARIANT* value, int* lowerBound, int* count)
{
    if (!value)
        return false;
    const VARTYPE element = VARTYPE(value->vt & VT_TYPEMASK);
    if ((value->vt & ~(VT_TYPEMASK | VT_ARRAY)) != 0 || !supportedElement(element))
        return false;
    if (!(value->vt & VT_ARRAY)) {
        *lowerBound = 0;
        *count = 1;
        return true;
    }
    const SAFEARRAY* a = value->parray;
    if (!a || a->cDims != 1 || a->vt != element || !a->pvData)
        return false;
    const qint64 n = a->rgsabound[0].cElements;
    const qint64 lower = a->rgsabound[0].lLbound;
    if (n < 1 || n > MaxWriteElements || lower < 0 || lower + n > MaxWriteElements)
        return false;
    *lowerBound = int(lower);
    *count = int(n);
    return true;
}

void OpcWorker::RequestUpdate(const QString& name, VARIANT* value)
{
    QMutexLocker lock(&WorkerLock());
    trace("tarl::OpcWorker::RequestUpdate", QStringLiteral("requesting update for: %1").arg(name));
    auto it = subscriptions.find(name);
    if (it == subscriptions.end() || !it->subscription) {
        AskToSubscribe(name, 0, 0, 0);
        it = subscriptions.find(name);
        if (it == subscriptions.end() || !it->subscription)
            return;
    }
    // Before its first values have come the publication holds the elements it was made with: a
    // write past them would grow it (as it would not once values are known).
    int known = it->values.size();
    if (known == 0) {
        const UserDataProperty declared = it->subscription->getDataProperty();
        known = int(qMin<qint64>(qint64(qMax(0, declared.columns)) * qMax(0, declared.rows), MaxWriteElements));
    }
    TarnVArray values;
    int bound = 0;
    if (!valuesToWrite(value, known, values, bound)) {
        qCWarning(lcOpcWorker).noquote()
            << "write to" << name << "dropped: no values that fit the publication";
        return;
    }
    // An OPC client may write in any COM type. The publication takes values of its own type (the
    // type of the values it holds now, before any the type it declares): 2.7 is no whole number
    // and a text no number. Not the first value seen: a publisher may begin in another type (a
    // whole 0 before its first measurement), and every fraction would be refused for good. One
    // that names no type takes them as they come.
    int type = QMetaType::UnknownType;
    for (const QVariant& held : it->values) {
        if (held.isValid()) {
            type = held.userType();
            break;
        }
    }
    if (type == QMetaType::UnknownType)
        type = int(it->subscription->getInitialType());
    if (type == QMetaType::UnknownType)
        type = int(it->subscription->getDataProperty().type);
    // The first element held may be of another type than the one the publication declares (a
    // whole 0 beside its reals): what that type refuses, the declared one may take.
    const int declared = int(it->subscription->getDataProperty().type);
    if (type != QMetaType::UnknownType && !writtenAllAs(values, type) && declared != QMetaType::UnknownType &&
        declared != type && writtenAllAs(values, declared))
        type = declared;
    if (type != QMetaType::UnknownType) {
        for (QVariant& v : values) {
            if (!writtenAs(v, type)) {
                qCWarning(lcOpcWorker).noquote()
                    << "write to" << name << "dropped:" << v.toString() << "is no value of type"
                    << QMetaType::typeName(type);
                return;
            }
        }
    }
    it->subscription->RequestUpdate(values, bound);
}

bool OpcWorker::valuesToWrite(VARIANT* value, int keptSize, TarnVArray& values, int& lowerBound)
{
    int lower = 0;
    int count = 0;
    if (!acceptableVariant(value, &lower, &count))
        return false;
    if (keptSize > 0 && lower + count > keptSize)
        return false;
    // The shared conversion reads a vector at the indices 0 to n - 1 whatever its bounds: it is
    // handed a view of the same elements that starts at 0, so each value keeps its place.
    VARIANT view = *value;
    SAFEARRAY fromZero;
    if (value->vt & VT_ARRAY) {
        fromZero = *value->parray;
        fromZero.rgsabound[0].lLbound = 0;
        view.parray = &fromZero;
    }
    values.clear();
    int bound = 0;
    if (Conversions::Variant2TarnVArray(&view, values, bound) == 0 || values.isEmpty())
        return false;
    lowerBound = lower;
    return true;
}

int OpcWorker::quietInterval(int announced, int expected, int timeoutMs)
{
    return announced == expected || announced < 2 ? ShortQuietMs : timeoutMs;
}

void OpcWorker::PublicationGone(const QString& name)
{
    // What was kept of it is no part of one made again under the name: one with fewer values
    // would be handed the old tail.
    QMutexLocker lock(&WorkerLock());
    auto gone = subscriptions.find(name);
    if (gone != subscriptions.end())
        gone->values.clear();
}

void OpcWorker::KeepWhatIsHeld(const QString& name, PLUGINID pluginId, TARNID entryId, int index, int count)
{
    int keptSize = 0;
    {
        QMutexLocker lock(&WorkerLock());
        keptSize = subscriptions.value(name).values.size();
    }
    // An update that leaves kept elements after it may follow an emptying of the publication,
    // which tells no subscriber: the elements past its end would go to the server as its values.
    // Its last kept element is asked for; once that is gone, what it holds replaces what was kept.
    if (qint64(index) + count >= keptSize)
        return;
    TarnVArray last;
    if (!RequestData(last, pluginId, entryId, keptSize - 1, 1) || !last.isEmpty())
        return;
    TarnVArray inForce;
    if (!RequestData(inForce, pluginId, entryId, 0, 0))
        return;
    QMutexLocker lock(&WorkerLock());
    auto it = subscriptions.find(name);
    if (it != subscriptions.end() && inForce.size() < it->values.size())
        it->values = inForce;
}

void OpcWorker::OpcShutdown()
{
    trace("tarl::OpcWorker::OpcShutdown", QStringLiteral("received shutdown signal from OPC server.."));
}

void OpcWorker::UserUpdateWithNameSlot(QString name, TarnVArray values, int index, int publisherStatus,
                                       QVariant updateSource)
{
    // The publication went (see PublicationGone), and its notice is not passed on.
    if (publisherStatus == -1)
        return;
    QMutexLocker lock(&WorkerLock());
    trace("tarl::OpcWorker::UserUpdateWithNameSlot",
          QStringLiteral("publisher update: %1 %2").arg(name, QString::number(publisherStatus)));
    // A publication that has no values yet shows a text in their place. It is no value of the
    // item the server was told of (of another type, one element of many): kept, it would go to
    // the server and type the values that come after it.
    if (index == 0 && Publication::IsPlaceholder(values))
        return;
    auto it = subscriptions.find(name);
    TarnInterface* host = workerInstance == this ? RequestTarnWorker() : nullptr;
    if (!host || it == subscriptions.end() || index < 0 || index + values.size() > MaxWriteElements)
        return;
    TarnVArray& kept = it->values;
    if (kept.size() < index + values.size())
        kept.resize(index + values.size());
    for (int i = 0; i < values.size(); ++i)
        kept[index + i] = values[i];
    if (kept.isEmpty())
        return;
    VARIANT value;
    VariantInit(&value);
    // The values go typed by the first element, and not before it holds a value. A client that
    // subscribed past it never gets that element: untyped, it would keep every value of the
    // window from the server. There the first element of the window takes its place, and the
    // elements before the window go as the empty value of its type.
    QVariant::Type type = QVariant::Type(kept[0].userType());
    const int windowStart = it->subscription ? it->subscription->getIndex() : 0;
    if (!kept[0].isValid() && windowStart > 0 && windowStart < kept.size())
        type = QVariant::Type(kept[windowStart].userType());
    // A first element of another type than the publication declares (a whole 0 it began with)
    // may not hold the others as they are: a fraction would reach the server rounded, in another
    // type than it was told of. They go in the declared type where that holds them all.
    if (type != QVariant::Invalid && !holdsAll(kept, int(type)) && it->subscription) {
        const QVariant::Type declared = it->subscription->getDataProperty().type;
        if (declared != type && Conversions::QVariantType2VarType(declared) != VT_EMPTY && holdsAll(kept, int(declared)))
            type = declared;
    }
    const VARTYPE vt = Conversions::QVariantType2VarType(type);
    const int converted = Conversions::TarnVArray2Variant(kept, &value, vt);
    if (converted > 0) {
        trace("tarl::OpcWorker::UserUpdateWithNameSlot", QStringLiteral("update started for: %1").arg(name));
        const QString source = updateSource.toString();
        host->UserUpdateWithName(reinterpret_cast<LPCWSTR>(name.utf16()), &value,
                                 reinterpret_cast<LPCWSTR>(source.utf16()));
        trace("tarl::OpcWorker::UserUpdateWithNameSlot", QStringLiteral("update finished for: %1").arg(name));
    }
    VariantClear(&value);
}

} // namespace tarl

TARN_PLUGIN_FACTORY(tarl::OpcWorker)
