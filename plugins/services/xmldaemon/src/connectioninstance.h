#pragma once

// One XML client connection: reads request documents (see xtarnreader.h) and writes the
// replies back on itself. The cache operations do nothing here; TCPEngine serves them.

#include "tarntypes.h"

#include <QTcpSocket>

class QXmlStreamReader;

namespace tarl {

class ConnectionInstance : public QTcpSocket {
    Q_OBJECT
public:
    explicit ConnectionInstance(QObject* parent = nullptr);
    ~ConnectionInstance() override;

    virtual TarnVArray pollValues(QString name, int index);
    virtual void requestValues(QString name, int index, TarnVArray values);
    virtual void addIclName(QString name);
    // Reads one request document from reader and writes the replies to device.
    virtual void parseXtarnDocument(QXmlStreamReader& reader, QIODevice* device);

    bool isFirstRequest() const { return firstRequest; }

private:
    bool firstRequest = true;
};

} // namespace tarl
