/*
 * Turns a module's type number into a readable text. Each function that takes a type hands the
 * table of one module class to lookUp, together with that class's own fallback text, so a number
 * is sought only among the types of the class the caller chose. The tables are constants and
 * nothing is kept between calls. Supporting a new module type takes one row in the right table and
 * no change to the code.
 */
#include "moxadescriptions_p.h"

namespace moxa {
namespace descriptions {

namespace {

// One table row. lookUp reads the text as Latin-1, so a new row must keep to those characters. The
// pointer owns nothing: it refers to a string literal, which lasts as long as the program.
struct Entry {
    quint16 type;
    const char* text;
};

// Searches from the top and returns the text of the first row whose type equals the number in
// full. N is deduced from the array, so a table can grow without a count to maintain, and its rows
// need no order. Near matches do not count: digital input 0x1402 gets the fallback although 0x1400
// and 0x1401 are listed.
template <size_t N> QString lookUp(const Entry (&table)[N], quint16 type, const char* unknown)
{
    for (const Entry& e : table)
        if (e.type == type)
            return QLatin1String(e.text);
    // Reached when no row matched. The caller gets a text it can display and no separate sign of
    // failure.
    return QLatin1String(unknown);
}

// Only digitalInput searches these rows; a number of another class, such as 0x2400, ends in the
// fallback there.
constexpr Entry kDigitalInputs[] = {
    {0x1400, "4 digital inputs, sink, 24 VDC, removable terminal block"},
    {0x1401, "4 digital inputs, source, 24 VDC, removable terminal block"},
    {0x1410, "4 digital inputs, sink, 48 VDC, removable terminal block"},
    {0x1411, "4 digital inputs, source, 48 VDC, removable terminal block"},
    {0x1450, "4 digital inputs,110 VAC, removable terminal block"},
    {0x1451, "4 digital inputs, 220 VAC, removable terminal block"},
    {0x1600, "16 digital inputs, sink, 24 VDC, 20-pin header"},
    {0x1601, "16 digital inputs, source, 24 VDC, 20-pin header"},
    {0x1800, "8 digital inputs, sink, 24 VDC, removable terminal block"},
    {0x1801, "8 digital inputs, source, 24 VDC, removable terminal block"},
};

constexpr Entry kDigitalOutputs[] = {
    {0x2250, "2 Relay outputs, Form A (N.O.), 2A, removable terminal block"},
    {0x2254, "2 Triac outputs, 12 to 125 AC, 0.5A, removable terminal block"},
    {0x2400, "4 digital outputs, sink, MOSFET, 24 VDC, 0.5A, removable terminal block"},
    {0x2401, "4 digital outputs, source, MOSFET, 24 VDC, 0.5A, removable terminal block"},
    {0x2402, "4 digital outputs, sink, MOSFET, diag., 24 VDC, 0.5A, removable terminal block"},
    {0x2403, "4 digital outputs, source, MOSFET, diag., 24 VDC, 0.5A, removable terminal block"},
    {0x2404, "4 digital outputs, sink, MOSFET, diag., 24 VDC, 2A, removable terminal block"},
    {0x2405, "4 digital outputs, source, MOSFET, diag., 24 VDC, 2A, removable terminal block"},
    {0x2450, "4 Relay outputs, Form A (N.O.), 2A, removable terminal block"},
    {0x2600, "16 digital outputs, sink, MOSFET, 24 VDC, 0.3A, 20-pin header"},
    {0x2601, "16 digital outputs, sink, MOSFET, 24 VDC, 0.3A, 20-pin header"},
    {0x2800, "8 digital outputs, sink, MOSFET, 24 VDC, 0.5A, removable terminal block"},
    {0x2801, "8 digital outputs, source, MOSFET, 24 VDC, 0.5A, removable terminal block"},
};

constexpr Entry kAnalogInputs[] = {
    {0x3400, "4 analog inputs, 0 to 20 mA, 12-bit, removable terminal block"},
    {0x3401, "4 analog inputs, 0 to 20 mA, 14-bit, removable terminal block"},
    {0x3402, "4 analog inputs, 4 to 20 mA, 12-bit, removable terminal block"},
    {0x3403, "4 analog inputs, 4 to 20 mA, 14-bit, removable terminal block"},
    {0x3410, "4 analog inputs, 0 to 10V, 12-bit, removable terminal block"},
    {0x3411, "4 analog inputs, 0 to 10V, 14-bit, removable terminal block"},
    {0x3412, "4 analog inputs, -10 to 10V, 12-bit, removable terminal block"},
    {0x3413, "4 analog inputs, -10 to 10V, 14-bit, removable terminal block"},
    {0x3414, "4 analog inputs, 0 to 5V, single ended, 12-bit, removable terminal block"},
    {0x3415, "4 analog inputs, 0 to 5V, single ended, 14-bit, removable terminal block"},
    {0x3802, "8 analog inputs, 4 to 20 mA, 12-bit, removable terminal block"},
    {0x3810, "8 analog inputs, 0 to 10V, 12-bit, removable terminal block"},
};

constexpr Entry kAnalogOutputs[] = {
    {0x4201, "2 analog outputs, 0 to 20 mA, 12-bit, removable terminal block"},
    {0x4202, "2 analog outputs, 4 to 20 mA, 12-bit, removable terminal block"},
    {0x4210, "2 analog outputs, 0 to 10V, 12-bit, removable terminal block"},
    {0x4211, "2 analog outputs, -10 to 10V, 12-bit, removable terminal block"},
    {0x4212, "2 analog outputs, 0 to 5V, 12-bit, removable terminal block"},
    {0x4402, "4 analog outputs, 4 to 20 mA, 12-bit, removable terminal block"},
    {0x4410, "4 analog outputs, 0 to 10V, 12-bit, removable terminal block"},
};

// These are analog inputs as well, but only specialInput finds them: analogInput(0x6200) returns
// its unknown text.
constexpr Entry kSpecialInputs[] = {
    {0x6200, "2 analog inputs, RTD: PT100, JPT100 300 Ohm, removable terminal block"},
    {0x6201, "2 analog inputs, thermocouple: 30 mV(1 uV/bit), removable terminal block"},
};

constexpr Entry kOthers[] = {
    {0x7001, "System expansion power supply, 1.0 A (5 VDC)"},
    {0x7002, "Field power distributor, 10 A (24/48 VDC, 110/220 VAC)"},
    {0x7804, "Potential distributor, 8 ch, 0 VDC"},
    {0x7805, "Potential distributor, 8 ch, 24 VDC"},
    {0x7806, "Potential distributor, 8 ch, 4 ch / 24 VDC, 4 ch / 0 VDC"},
};

} // namespace

// There is a single CPU text, so this takes no type and has no fallback.
QString cpu()
{
    return QStringLiteral("ioLogik E4200 CPU with 2 Ethernet ports and 1 RS-232 port");
}

QString digitalInput(quint16 type)
{
    // The fallback names the module series, so even an unknown number shows which class was asked.
    // 0x1600 is listed and gives the text with 16 inputs.
    return lookUp(kDigitalInputs, type,
                  "*** unknown MOXA ioLogik M1xxx DI module, please contact supplier ***");
}

QString digitalOutput(quint16 type)
{
    return lookUp(kDigitalOutputs, type,
                  "*** unknown MOXA ioLogik M2xxx DO module, please contact supplier ***");
}

QString analogInput(quint16 type)
{
    return lookUp(kAnalogInputs, type,
                  "*** unknown MOXA ioLogik M3xxx AI module, please contact supplier ***");
}

QString analogOutput(quint16 type)
{
    return lookUp(kAnalogOutputs, type,
                  "*** unknown MOXA ioLogik M4xxx AO module, please contact supplier ***");
}

QString specialInput(quint16 type)
{
    return lookUp(kSpecialInputs, type,
                  "*** unknown MOXA ioLogik M6xxx AI module, please contact supplier ***");
}

QString other(quint16 type)
{
    // Unlike the other lookups, the fallback here names no module series.
    return lookUp(kOthers, type, "*** unknown MOXA ioLogik module, please contact supplier ***");
}

} // namespace descriptions
} // namespace moxa
