#pragma once

// The in-process steam-box link the plug-in tests work on (see pluginfixture.h), with the link's
// poll cycle and reconnection run on demand.

#include "tmodbus.h"
#include "tmodbusinstance.h"

#include "pluginfixture.h"
#include "subscription.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace tmodbustest {

using tarl::TarnVArray;
using tarl::TModBus;
using tarl::TModBusInstance;
using tarl::test::Observed;
using tarl::test::PlatformHarness;
using tarl::test::runIn;
using tarl::test::varray;
using tarl::test::vlist;

// What a subscriber sees of the link's state: .Link.Connected and .Link.HeartBeat, each from its
// first update on.
struct LinkWatch {
    LinkWatch(tarl::PluginInterface* probe, const QString& connectedName, const QString& beatName)
        : connected(probe, connectedName, 0, 0), beat(probe, beatName, 0, 0),
          connectedSpy(&connected, &tarl::SubscriberAbstract::UserUpdateSignal),
          beatSpy(&beat, &tarl::SubscriberAbstract::UserUpdateSignal)
    {
        connected.Subscribe(QStringLiteral("test"));
        beat.Subscribe(QStringLiteral("test"));
    }
    bool waitForBoth()
    {
        return QTest::qWaitFor([this] { return !connectedSpy.isEmpty() && !beatSpy.isEmpty(); }, 30000);
    }
    bool lastConnected() const { return connectedSpy.last().at(0).value<TarnVArray>().value(0).toBool(); }
    int lastBeat() const { return beatSpy.last().at(0).value<TarnVArray>().value(0).toInt(); }

    tarl::Subscription connected;
    tarl::Subscription beat;
    QSignalSpy connectedSpy;
    QSignalSpy beatSpy;
};

class Fixture : public tarl::test::PluginFixture<TModBus> {
public:
    Fixture()
        : PluginFixture({QStringLiteral("tarntmodbus.so"), QStringLiteral(".TModBus"), QStringLiteral("steam"),
                         QStringLiteral(".tmodbus.db")})
    {
    }

    void pollOnce()
    {
        inPlugin([](TModBusInstance* i) { i->LinkPollCycleTriggered(); });
    }
    void reconnect()
    {
        inPlugin([](TModBusInstance* i) { i->ReconnectTimerTriggered(); });
    }
    // Watches the link's state once both publications have given their first value.
    std::unique_ptr<LinkWatch> watchLink()
    {
        auto watch = std::make_unique<LinkWatch>(harness->probe(), full(QStringLiteral(".Link.Connected")),
                                                 full(QStringLiteral(".Link.HeartBeat")));
        return watch->waitForBoth() ? std::move(watch) : nullptr;
    }
};

} // namespace tmodbustest
