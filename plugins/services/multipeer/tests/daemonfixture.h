#pragma once

// A daemon under test: the platform in this process, a publisher plug-in with a few publications and
// the peer plug-in as daemon on an ephemeral port; raw peers (the simulator's client) connect to it.

#include "multipeer.h"
#include "peersimclient.h"
#include "publication.h"
#include "testsupport.h"

#include <QFile>
#include <QSettings>
#include <memory>

namespace peertest {

using tarl::test::runIn;

inline tarl::UserDataProperty doubles(int columns, bool global = true)
{
    return tarl::UserDataProperty(QStringLiteral("test"), columns, 1, QVariant::Double, global);
}

inline tarl::TarnVArray array(std::initializer_list<QVariant> list)
{
    tarl::TarnVArray a;
    for (const QVariant& v : list)
        a.append(v);
    return a;
}

struct DaemonFixture {
    // Publications made before the daemon loads: name -> global flag.
    explicit DaemonFixture(const QList<QPair<QString, bool>>& names = {{"pub.A", true}, {"pub.B", true}},
                           const QString& instance = QStringLiteral("NULL:0"),
                           const QMap<QString, QString>& peerSettings = {},
                           const QByteArray& settingsFileText = QByteArray())
    {
        // The settings file as an installer may have typed it.
        if (!settingsFileText.isEmpty()) {
            QFile file(harness.tempPath() + "/TarnPlugins");
            if (file.open(QIODevice::WriteOnly))
                file.write(settingsFileText);
        }
        if (!peerSettings.isEmpty()) {
            QSettings s(harness.tempPath() + "/TarnPlugins", QSettings::IniFormat);
            for (auto it = peerSettings.cbegin(); it != peerSettings.cend(); ++it)
                s.setValue("peer/" + it.key(), it.value());
        }
        publisher = new tarl::test::RecordingPlugin;
        publisher->onLoad = [this, names](tarl::test::RecordingPlugin* p) {
            for (const auto& n : names)
                pubs.insert(n.first, new tarl::Publication(p, n.first, doubles(2, n.second)));
        };
        harness.registerPlugin(publisher, QStringLiteral("pub"));
        peer = new tarl::MultiPeer;
        peer->SetLocalPluginFileName(QStringLiteral("tarnmultipeer.so"));
        harness.registerPlugin(peer, instance);
        port = peer->listeningPort();
    }

    // Runs f in the publisher's thread (where its publications must be updated and deleted).
    template <typename F> void inPublisher(F&& f) { runIn(publisher, std::forward<F>(f)); }

    void update(const QString& name, const tarl::TarnVArray& values, int index = 0)
    {
        inPublisher([&] {
            tarl::TarnVArray v = values;
            pubs.value(name)->Update(v, index, QStringLiteral("owner"));
        });
    }
    int count(const QString& name)
    {
        int n = 0;
        inPublisher([&] { n = pubs.value(name)->getCount(); });
        return n;
    }
    QVariant value(const QString& name, int index)
    {
        QVariant v;
        inPublisher([&] { pubs.value(name)->RequestData(v, index); });
        return v;
    }

    std::unique_ptr<peersim::PeerSimClient> connect(bool keyed = false, const QString& key = QString())
    {
        auto c = std::make_unique<peersim::PeerSimClient>(keyed, key);
        if (!c->connectTo(QStringLiteral("127.0.0.1"), port))
            return nullptr;
        return c;
    }

    tarl::test::PlatformHarness harness;
    tarl::test::RecordingPlugin* publisher = nullptr;
    tarl::MultiPeer* peer = nullptr;
    quint16 port = 0;
    QMap<QString, tarl::Publication*> pubs;
};

} // namespace peertest
