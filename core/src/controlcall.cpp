#include "controlcall.h"

#include <QDebug>
#include <QList>
#include <QMap>
#include <QReadWriteLock>

#include <limits>

namespace tarl {

int IOCTRL::ioctl(int, int, void*, void*)
{
    return 0;
}

IOCTLClient::IOCTLClient(const QString& text) : QObject(nullptr), supplierName(text) {}

IOCTLClient::~IOCTLClient()
{
    UnRegisterIOCTLClUser(this);
}

void IOCTLClient::setReady(bool isReady)
{
    readyFlag = isReady;
    NameServiceReady(isReady);
}


void IOCTLClient::NameServiceReady(bool isReady)
{
    emit signal_NameServiceReady(isReady);
}

EventNode::EventNode(QObject* parent) : QObject(parent) {}

void EventNode::setEvent(QVariant event)
{
    emit signal_changed(event);
}

namespace {
// A supplier may be registered under more than one name, and takes a new id each time: every name
// keeps the id it was given, so that it leaves with its own id and not with the supplier's last.
struct Entry {
    IOCTRL* supplier;
    int id;
};

struct Registry {
    QMap<QString, Entry> suppliers;
    QMap<int, IOCTRL*> supplierIds;
    int nextSupplierId = 1;
    QReadWriteLock supplierLock{QReadWriteLock::Recursive};
    QList<IOCTLClient*> clients;
    QReadWriteLock clientLock{QReadWriteLock::Recursive};
};

Registry& registry()
{
    // Never destroyed: suppliers and clients leave it from their destructors, also those of
    // objects that outlive this library's statics at exit.
    static Registry* r = new Registry;
    return *r;
}

// Under supplierLock. The id comes first: a client that makes a control call from inside its
// notification must reach the supplier it is told of, not find none, or still hold the id of
// the supplier it named before.
// Under supplierLock. Ids are new while any are left; once the largest int has been handed out,
// the count goes round from 1 and skips the ids of registered suppliers, so that an id is never
// held twice, never runs negative and never becomes -1, the id of no supplier.
int takeSupplierId(Registry& r)
{
    for (;;) {
        const int id = r.nextSupplierId;
        if (id == std::numeric_limits<int>::max()) {
            r.nextSupplierId = 1;
            qWarning("tarl: every control-call supplier id has been handed out; ids not in use are "
                     "handed out again");
        } else {
            r.nextSupplierId = id + 1;
        }
        if (!r.supplierIds.contains(id))
            return id;
    }
}

// Under supplierLock. Each client is told the supplier the name holds when its turn comes, not
// the one it held when the telling began: a client told of an arrival may end that supplier
// there and then (the clients after it must not be told it is there), or register another.
void tellClients(Registry& r, const QString& name)
{
    // Held for writing: a client told its supplier has gone may well be deleted there and then,
    // and its destructor leaves the list; a read lock would make that wait for itself. The
    // list is walked as it was, and a client that has left it meanwhile is not told.
    QWriteLocker clientLocker(&r.clientLock);
    const QList<IOCTLClient*> told = r.clients;
    for (IOCTLClient* client : told) {
        if (!r.clients.contains(client) || client->text() != name)
            continue;
        const auto found = r.suppliers.constFind(name);
        const int supplierId = found != r.suppliers.constEnd() ? found.value().id : -1;
        client->setID(supplierId);
        client->setReady(supplierId != -1);
    }
}
} // namespace

void IOCTLClient::setText(const QString& text)
{
    // The registry reads the name and sets the flag and id from the threads that register
    // suppliers, all under the supplier lock; a name changed outside it could be freed while
    // read, or be marked ready afterwards for the supplier it named before.
    Registry& r = registry();
    QWriteLocker supplierLocker(&r.supplierLock);
    supplierName = text;
    readyFlag = false;
    NameServiceReady(false);
}

IOCTRL::~IOCTRL()
{
    Registry& r = registry();
    QWriteLocker supplierLocker(&r.supplierLock);
    // No place in the map is kept across the telling: a client told may end other suppliers
    // there and then (a relay that goes with the supplier it calls), and their names leave the
    // map under it. Each name of this one is looked for afresh.
    for (;;) {
        QString name;
        bool found = false;
        for (auto it = r.suppliers.begin(); it != r.suppliers.end(); ++it) {
            if (it.value().supplier == this) {
                name = it.key();
                r.supplierIds.remove(it.value().id);
                r.suppliers.erase(it);
                found = true;
                break;
            }
        }
        if (!found)
            break;
        tellClients(r, name);
    }
}

bool RegisterIOCTLSupplier(const QString& name, IOCTRL* supplier)
{
    Registry& r = registry();
    QWriteLocker supplierLocker(&r.supplierLock);
    if (!supplier || r.suppliers.contains(name))
        return false;
    supplier->setID(takeSupplierId(r));
    r.suppliers.insert(name, Entry{supplier, supplier->getID()});
    r.supplierIds.insert(supplier->getID(), supplier);
    tellClients(r, name);
    return true;
}

bool UnRegisterIOCTLSupplier(const QString& name)
{
    Registry& r = registry();
    QWriteLocker supplierLocker(&r.supplierLock);
    auto found = r.suppliers.find(name);
    if (found != r.suppliers.end()) {
        r.supplierIds.remove(found.value().id);
        r.suppliers.erase(found);
    }
    tellClients(r, name);
    return false;
}

bool RegisterIOCTLClUser(IOCTLClient* client)
{
    if (!client)
        return false;
    Registry& r = registry();
    // The supplier look-up needs the supplier lock; taken first, as the supplier functions do,
    // and for writing, so a NameServiceReady that makes a control call can take it again.
    QWriteLocker supplierLocker(&r.supplierLock);
    QWriteLocker clientLocker(&r.clientLock);
    if (!r.clients.contains(client))
        r.clients.append(client);
    const auto found = r.suppliers.constFind(client->text());
    const bool there = found != r.suppliers.constEnd();
    client->setID(there ? found.value().id : -1);
    client->setReady(there);
    return true;
}

bool UnRegisterIOCTLClUser(IOCTLClient* client)
{
    Registry& r = registry();
    QWriteLocker clientLocker(&r.clientLock);
    r.clients.removeAll(client);
    return true;
}

namespace {
// A supplier may make control calls from inside its own, also to itself; a relay that names
// itself, or two that name each other, would call on until the thread's stack runs out. Far
// deeper than any chain of real suppliers.
constexpr int kMaxNestedCalls = 64;
thread_local int nestedCalls = 0;
// Said once for each outermost call that runs into the bound.
thread_local bool nestingSaid = false;

struct NestedCall {
    NestedCall() { ++nestedCalls; }
    ~NestedCall()
    {
        if (--nestedCalls == 0)
            nestingSaid = false;
    }
};
} // namespace

int ioctrl(IOCTLClient* client, int code, int argument, void* in, void* out)
{
    if (!client)
        return -1;
    Registry& r = registry();
    QWriteLocker supplierLocker(&r.supplierLock);
    if (client->ready() && client->getID() != -1) {
        IOCTRL* supplier = r.supplierIds.value(client->getID(), nullptr);
        // Only the supplier of the client's own name: a client that has left the registry keeps
        // the id of a supplier that has gone since, and once the ids have gone round that id
        // may be another name's.
        const auto named = r.suppliers.constFind(client->text());
        if (named == r.suppliers.constEnd() || named.value().id != client->getID())
            supplier = nullptr;
        if (supplier) {
            if (nestedCalls >= kMaxNestedCalls) {
                if (!nestingSaid) {
                    nestingSaid = true;
                    qWarning().noquote() << "tarl::ioctrl: control calls to" << client->text() << "nest"
                                         << kMaxNestedCalls << "deep; the supplier calls itself round a loop, and"
                                         << "the call is refused";
                }
                return -1;
            }
            const NestedCall nested;
            return supplier->ioctl(code, argument, in, out);
        }
    }
    return -1;
}

namespace detail {
void SetSupplierIdCounter(int next)
{
    Registry& r = registry();
    QWriteLocker supplierLocker(&r.supplierLock);
    r.nextSupplierId = qMax(1, next);
}
} // namespace detail

} // namespace tarl
