#pragma once

// The in-process steam-box link the plug-in tests work on (see pluginfixture.h), with the link's
// poll cycle and reconnection run on demand.

#include "tmodbus.h"
#include "tmodbusinstance.h"

#include "pluginfixture.h"

namespace tmodbustest {

using tarl::TarnVArray;
using tarl::TModBus;
using tarl::TModBusInstance;
using tarl::test::Observed;
using tarl::test::PlatformHarness;
using tarl::test::runIn;
using tarl::test::varray;
using tarl::test::vlist;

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
};

} // namespace tmodbustest
