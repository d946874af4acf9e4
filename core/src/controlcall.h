#pragma once

// Numbered control calls offered under a name by a supplier and called by name by clients,
// neither holding a pointer to the other.

#include "tarncore_global.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace tarl {

class TARNCORE_EXPORT IOCTRL {
public:
    IOCTRL() = default;
    IOCTRL(const IOCTRL&) = default;
    IOCTRL& operator=(const IOCTRL&) = default;
    // A supplier that goes while registered leaves the registry, and its clients are told, as
    // by UnRegisterIOCTLSupplier: no call can reach it once it is gone. A call made while a
    // subclass's destructor runs still reaches it, before this one can take the registry's
    // lock; a supplier called from other threads is therefore unregistered by its owner (or
    // first thing in its own destructor) before it goes, which waits for a call under way.
    virtual ~IOCTRL();

    int getID() const { return id; }
    void setID(int supplierId) { id = supplierId; }

    virtual int ioctl(int code, int argument, void* in, void* out);

private:
    int id = -1;
};

class TARNCORE_EXPORT IOCTLClient : public QObject {
    Q_OBJECT
public:
    explicit IOCTLClient(const QString& text);
    // Leaves the registry: a client that goes while registered is never told anything again.
    // A subclass that overrides NameServiceReady and may be told from other threads leaves the
    // registry first thing in its own destructor: until this one runs, a supplier registered
    // meanwhile still tells it, through a subclass that is already being taken apart.
    ~IOCTLClient() override;

    QString text() const { return supplierName; }
    bool ready() const { return readyFlag; }
    int getID() const { return id; }
    void setID(int supplierId) { id = supplierId; }
    void setReady(bool isReady);
    void setText(const QString& text);

    virtual void NameServiceReady(bool ready);

signals:
    void signal_NameServiceReady(bool ready);

private:
    bool readyFlag = false;
    QString supplierName;
    int id = -1;
};

class TARNCORE_EXPORT EventNode : public QObject {
    Q_OBJECT
public:
    explicit EventNode(QObject* parent = nullptr);
    void setEvent(QVariant event);

signals:
    void signal_changed(QVariant event);
};

// The registry. NameServiceReady and slots connected directly to signal_NameServiceReady run
// inside these calls with the registry locked: they must not register or unregister suppliers.
// A client may be deleted there (a client told its supplier has gone, or another client), and
// so may a supplier (a relay that goes with the supplier it calls).
TARNCORE_EXPORT bool RegisterIOCTLSupplier(const QString& name, IOCTRL* supplier);
// Returns false in every case, as callers of this interface have always been told.
TARNCORE_EXPORT bool UnRegisterIOCTLSupplier(const QString& name);
TARNCORE_EXPORT bool RegisterIOCTLClUser(IOCTLClient* client);
TARNCORE_EXPORT bool UnRegisterIOCTLClUser(IOCTLClient* client);
// -1 when the client's supplier is not registered: the supplier of the client's name, under the
// id the client was told.
TARNCORE_EXPORT int ioctrl(IOCTLClient* client, int code, int argument, void* in, void* out);

namespace detail {
// For tests: the id the next supplier is given (1 for a fresh process; past the largest int,
// the ids not held by a registered supplier are handed out again from 1).
TARNCORE_EXPORT void SetSupplierIdCounter(int next);
} // namespace detail

} // namespace tarl
