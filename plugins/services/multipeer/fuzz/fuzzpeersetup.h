#pragma once

// The platform a dispatch fuzz entry runs against: the core started once per process, a publisher
// with global publications, and the peer plug-in in the role the entry asks for. Every message is
// handled in the peer plug-in's thread, where the link handles it in a running platform.

#include "multipeer.h"
#include "pluginregistry.h"
#include "publication.h"
#include "subscriberregistry.h"
#include "tarnsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

namespace fuzzpeer {

template <typename F> void runIn(QObject* ctx, F&& f)
{
    QMetaObject::invokeMethod(ctx, std::forward<F>(f), Qt::BlockingQueuedConnection);
}

class Publisher : public tarl::PluginInterface {
public:
    bool Load() override
    {
        const tarl::UserDataProperty d(QStringLiteral("fuzz"), 4, 1, QVariant::Double, true);
        a = new tarl::Publication(this, QStringLiteral("f.A"), d, this);
        b = new tarl::Publication(false, this, QStringLiteral("f.B"), d, this);
        tarl::TarnVArray v(4);
        for (int i = 0; i < 4; ++i)
            v[i] = double(i);
        a->Update(v, 0, QStringLiteral("fuzz"));
        b->Update(v, 0, QStringLiteral("fuzz"));
        return true;
    }
    bool Unload() override { return true; }
    tarl::Publication* a = nullptr;
    tarl::Publication* b = nullptr;
};

// instance "NULL:0" for a daemon (ephemeral port), anything else for a client that never connects.
inline tarl::MultiPeer* startPlatform(const QString& instance)
{
    // Plug-in threads run event loops, which want an application object.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    const QString dir = QDir::tempPath() + QStringLiteral("/tarn-fuzz-peer");
    QDir().mkpath(dir);
    tarl::StartUp(nullptr);
    tarl::SetConfigurePath(dir);
    auto* publisher = new Publisher;
    publisher->SetLocalPluginFileName(QStringLiteral("tarnfuzzpublisher.so"));
    tarl::RegisterPlugin(publisher, QStringLiteral("f"), dir + QStringLiteral("/f.db"));
    runIn(publisher, [] {});
    auto* peer = new tarl::MultiPeer;
    peer->SetLocalPluginFileName(QStringLiteral("tarnmultipeer.so"));
    tarl::RegisterPlugin(peer, instance, dir + QStringLiteral("/peer.db"));
    runIn(peer, [] {});
    return peer;
}

} // namespace fuzzpeer
