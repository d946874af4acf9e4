// Fuzz entry of the rack simulator's file reader: any bytes become racks and library settings or
// warnings, never a crash; a second read over the first keeps what calls changed.

#include "simstate_p.h"

#include <QByteArray>
#include <QLoggingCategory>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("tarn.mxio.warning=false"));
        return true;
    }();
    (void)quiet;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size > 0x7FFFFFFF ? 0x7FFFFFFF : size));
    mxiosim::State state;
    mxiosim::applyConfig(bytes, QStringLiteral("fuzz"), state);
    for (mxiosim::SimRack& rack : state.racks) {
        for (mxiosim::SimModule& m : rack.modules) {
            m.outBits = ~m.outBits;
            m.outValues[0] += 1.0;
        }
        rack.status1 = 3;
    }
    mxiosim::applyConfig(bytes, QStringLiteral("fuzz"), state);
    return 0;
}
