#include "controlcall.h"

#include <QList>
#include <QMap>
#include <QReadWriteLock>

namespace tarl {

int IOCTRL::ioctl(int, int, void*, void*)
{
    return 0;
}

IOCTLClient::IOCTLClient(const QString& text) : QObject(nullptr), supplierName(text) {}

void IOCTLClient::setReady(bool isReady)
{
    readyFlag = isReady;
    NameServiceReady(isReady);
}

void IOCTLClient::setText(const QString& text)
{
    supplierName = text;
    readyFlag = false;
    NameServiceReady(false);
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
struct Registry {
    QMap<QString, IOCTRL*> suppliers;
    QMap<int, IOCTRL*> supplierIds;
    int nextSupplierId = 1;
    QReadWriteLock supplierLock{QReadWriteLock::Recursive};
    QList<IOCTLClient*> clients;
    QReadWriteLock clientLock{QReadWriteLock::Recursive};
};

Registry& registry()
{
    static Registry r;
    return r;
}
} // namespace

bool RegisterIOCTLSupplier(const QString& name, IOCTRL* supplier)
{
    Registry& r = registry();
    QWriteLocker supplierLocker(&r.supplierLock);
    if (!supplier || r.suppliers.contains(name))
        return false;
    supplier->setID(r.nextSupplierId++);
    r.suppliers.insert(name, supplier);
    r.supplierIds.insert(supplier->getID(), supplier);
    QReadLocker clientLocker(&r.clientLock);
    for (IOCTLClient* client : qAsConst(r.clients)) {
        if (client->text() == name) {
            client->setReady(true);
            client->setID(supplier->getID());
        }
    }
    return true;
}

bool UnRegisterIOCTLSupplier(const QString& name)
{
    Registry& r = registry();
    QWriteLocker supplierLocker(&r.supplierLock);
    auto found = r.suppliers.find(name);
    if (found != r.suppliers.end()) {
        r.supplierIds.remove(found.value()->getID());
        r.suppliers.erase(found);
    }
    QReadLocker clientLocker(&r.clientLock);
    for (IOCTLClient* client : qAsConst(r.clients)) {
        if (client->text() == name) {
            client->setReady(false);
            client->setID(-1);
        }
    }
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
    IOCTRL* supplier = r.suppliers.value(client->text(), nullptr);
    client->setReady(supplier != nullptr);
    client->setID(supplier ? supplier->getID() : -1);
    return true;
}

bool UnRegisterIOCTLClUser(IOCTLClient* client)
{
    Registry& r = registry();
    QWriteLocker clientLocker(&r.clientLock);
    r.clients.removeAll(client);
    return true;
}

int ioctrl(IOCTLClient* client, int code, int argument, void* in, void* out)
{
    if (!client)
        return -1;
    Registry& r = registry();
    QWriteLocker supplierLocker(&r.supplierLock);
    if (client->ready() && client->getID() != -1) {
        IOCTRL* supplier = r.supplierIds.value(client->getID(), nullptr);
        if (supplier)
            return supplier->ioctl(code, argument, in, out);
    }
    return -1;
}

} // namespace tarl
