#include "connectioninstance.h"

#include "xmldaemontrace_p.h"
#include "xtarnreader.h"

#include <QHostAddress>
#include <QXmlStreamReader>

namespace tarl {

namespace {

class ConnectionSink : public XtarnSink {
public:
    explicit ConnectionSink(ConnectionInstance* connection) : connection(connection) {}
    TarnVArray pollValues(const QString& name, int index) override
    {
        return connection->pollValues(name, index);
    }
    void requestValues(const QString& name, int index, const TarnVArray& values) override
    {
        connection->requestValues(name, index, values);
    }
    void addIclName(const QString& name) override { connection->addIclName(name); }

private:
    ConnectionInstance* connection;
};

} // namespace

ConnectionInstance::ConnectionInstance(QObject* parent) : QTcpSocket(parent) {}

ConnectionInstance::~ConnectionInstance() = default;

TarnVArray ConnectionInstance::pollValues(QString, int)
{
    return TarnVArray();
}

void ConnectionInstance::requestValues(QString, int, TarnVArray) {}

void ConnectionInstance::addIclName(QString) {}

void ConnectionInstance::parseXtarnDocument(QXmlStreamReader& reader, QIODevice* device)
{
    ConnectionSink sink(this);
    XtarnReader xtarn(&sink);
    const QByteArray reply = xtarn.read(reader, firstRequest);
    firstRequest = false;
    if (!xtarn.errorString().isEmpty())
        qCDebug(lcXmlDaemon) << "request from" << peerAddress().toString() << ":" << xtarn.errorString();
    if (!reply.isEmpty() && device)
        device->write(reply);
}

} // namespace tarl
