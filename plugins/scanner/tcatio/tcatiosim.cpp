/*
 * Lets tests steer and inspect the process's one simulated unit, whose state the driver calls
 * share. Each SimulatedUnit function holds the unit's mutex for its whole body and hands results
 * back by value, so callers keep no reference into shared state. The two hex helpers touch no unit
 * state.
 */
#include "tcatiosim.h"

#include "tcatiounit_p.h"

namespace tcatio {

using detail::Unit;
using detail::unit;

void SimulatedUnit::setFieldInput(const QByteArray& bytes)
{
    Unit& u = unit();
    std::lock_guard<std::mutex> lock(u.mutex);
    // Longer input is cut, 300 bytes to 256; shorter input is stored at its own length.
    u.field = bytes.left(ImageBytes);
}

QByteArray SimulatedUnit::fieldInput()
{
    Unit& u = unit();
    std::lock_guard<std::mutex> lock(u.mutex);
    return u.field;
}

QList<QByteArray> SimulatedUnit::sentImages()
{
    Unit& u = unit();
    std::lock_guard<std::mutex> lock(u.mutex);
    return u.sent;
}

void SimulatedUnit::clearSentImages()
{
    Unit& u = unit();
    std::lock_guard<std::mutex> lock(u.mutex);
    u.sent.clear();
}

void SimulatedUnit::setFailing(Call call, bool failing)
{
    Unit& u = unit();
    std::lock_guard<std::mutex> lock(u.mutex);
    // Kept apart from the settings file's flags: clearing one here does not lift a failure the
    // file asked for.
    u.failingByApi[int(call)] = failing;
}

void SimulatedUnit::reset()
{
    Unit& u = unit();
    std::lock_guard<std::mutex> lock(u.mutex);
    u.field.clear();
    u.sent.clear();
    for (bool& f : u.failingByApi)
        f = false;
    for (bool& f : u.failingByFile)
        f = false;
    // With both counts at 0, isOpen is false even if an open was still unmatched.
    u.opens = u.closes = u.inputUpdates = u.callsWhileClosed = 0;
    u.settingsTrouble.clear();
    u.lastPort = -1;
}

int SimulatedUnit::openCount()
{
    Unit& u = unit();
    std::lock_guard<std::mutex> lock(u.mutex);
    return u.opens;
}

int SimulatedUnit::closeCount()
{
    Unit& u = unit();
    std::lock_guard<std::mutex> lock(u.mutex);
    return u.closes;
}

int SimulatedUnit::inputUpdateCount()
{
    Unit& u = unit();
    std::lock_guard<std::mutex> lock(u.mutex);
    return u.inputUpdates;
}

int SimulatedUnit::lastPort()
{
    Unit& u = unit();
    std::lock_guard<std::mutex> lock(u.mutex);
    return u.lastPort;
}

int SimulatedUnit::callsWhileClosed()
{
    Unit& u = unit();
    std::lock_guard<std::mutex> lock(u.mutex);
    return u.callsWhileClosed;
}

bool SimulatedUnit::isOpen()
{
    Unit& u = unit();
    std::lock_guard<std::mutex> lock(u.mutex);
    // Two opens and one close still count as open, 2 > 1.
    return u.opens > u.closes;
}

QByteArray toHex(const QByteArray& bytes)
{
    return bytes.toHex();
}

bool fromHex(const QByteArray& digits, int bytes, QByteArray* out)
{
    if (digits.size() != 2 * bytes)
        return false;
    // QByteArray::fromHex skips invalid characters instead of failing, so they are refused first,
    // with out left untouched.
    for (char c : digits) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex)
            return false;
    }
    *out = QByteArray::fromHex(digits);
    return true;
}

} // namespace tcatio
