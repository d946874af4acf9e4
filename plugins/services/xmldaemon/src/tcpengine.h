#pragma once

// The connection class the daemon uses: frames the requests and serves the cache
// operations from the plug-in's ICL cache.

#include "connectioninstance.h"
#include "xtarnframer.h"

namespace tarl {

class XMLDaemon;

class TCPEngine : public ConnectionInstance {
    Q_OBJECT
public:
    TCPEngine(XMLDaemon* daemon, QObject* parent);
    ~TCPEngine() override;

    TarnVArray pollValues(QString name, int index) override;
    void requestValues(QString name, int index, TarnVArray values) override;
    void addIclName(QString name) override;

public slots:
    void readClient();

private:
    XMLDaemon* daemon;
    XtarnFramer framer;
    bool longNameLogged = false;
    bool dropLogged = false;
};

} // namespace tarl
