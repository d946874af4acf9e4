/*
 * Drives one analog output per zone as a 4 to 20 mA signal and reads back analog inputs as
 * position feedback, as the specific part of E4200Frame. createActuatorPublications gives the
 * value and status arrays their size, and assignAddresses lays out which channel serves which
 * zone. processZones then refreshes the arrays from the racks, publishZones sends them out, and
 * adoptOutputs turns the same readings into setpoints, so both rely on processZones having run.
 * writeZone goes the other way, from percent to mA. Addresses are stored zone by zone with the
 * output in column 0, whereas feedbacks are stored plane by plane.
 */
#include "e4200aoai.h"

#include "sqlpublication.h"

#include <QCoreApplication>

#include <cmath>

namespace tarl {

Q_LOGGING_CATEGORY(lcE4200AOAI, "tarn.e4200aoai")

namespace {

// The 4 to 20 mA loop: 0 % is 4 mA, 100 % is 20 mA.
constexpr double LoopLow = 4.0;
constexpr double LoopSpan = 16.0;
constexpr double PercentSpan = 100.0;

E4200DriverTraits aoaiTraits()
{
    E4200DriverTraits t;
    t.prefix = QStringLiteral("MOXA E4200 AOAI plugin: ");
    t.typeDefault = 0;
    t.typeText = QStringLiteral("actuator system type, this is an analog dilution or electric IR actuator");
    t.zonesDefault = 8;
    t.zonesText =
        QStringLiteral("number of zones, this only exists once, even if there are multiple actuator planes");
    t.hasPlanes = true;
    // With the default eight zones, two planes mean 8 outputs and 16 inputs to find addresses for.
    t.planesDefault = 2;
    t.planesMin = 0;
    t.planesMax = 3;
    t.planesText = QStringLiteral("actuator feedback per zone, 0 = w/o feedback, 1 = with feedback");
    t.pollCycleDefault = 5000;
    t.addressesText = QStringLiteral(
        "actuator addresses, each zone AOAI[/AI2..] represented by the triple rack:slot:channel");
    return t;
}

} // namespace

E4200AOAI::E4200AOAI() : E4200Frame(aoaiTraits(), lcE4200AOAI()) {}

E4200AOAI::~E4200AOAI() = default;

QString E4200AOAI::RequestLocalPluginDesc()
{
    return QCoreApplication::translate("tarl::E4200AOAI", "MOXA ioLogik E4200 AOAI actuator interface");
}

// Maps percent linearly to mA: 50 gives 50 * 16 / 100 + 4 = 12. Nothing is clamped here, so 110
// would give 21.6.
double E4200AOAI::outputOf(double setpoint)
{
    return round3((setpoint - 0.0) * LoopSpan / (PercentSpan - 0.0) + LoopLow);
}

// Inverse of outputOf: 12 mA gives (12 - 4) * 100 / 16 = 50. Currents below 4 mA come out
// negative, 0 mA as -25, and are not clamped either.
double E4200AOAI::percentOf(double value)
{
    return round3((value - LoopLow) * (PercentSpan - 0.0) * (1.0 / LoopSpan) + 0.0);
}

QString E4200AOAI::planesTrace() const
{
    return QStringLiteral("System: acuator feedback per zone: %1").arg(nbrPlanes);
}

void E4200AOAI::createActuatorPublications()
{
    const int zones = nbrZones;
    const int rows = feedbackRows();

    TarnVArray v;
    for (int z = 0; z < zones; ++z)
        v << 10.0 * (z + 1);
    // The ramp of 10, 20, 30 and so on is kept apart, because takeStoredSetpoints needs the
    // untouched defaults next to v as it stands after publishing.
    const TarnVArray defaults = v;
    setpointsPub = publishSetpoints(QStringLiteral("actuator setpoints (scaled values)"), zones, v);
    takeStoredSetpoints(v, defaults);

    v.clear();
    v.insert(0, zones, 50.0);
    setpointsRawPub = publish(QStringLiteral(".Actuator.SetpointsRaw"),
                              QStringLiteral("actuator raw setpoints (direct AO readings)"), 1, zones, v,
                              false, TarnQSqlDatabase::PropertyReadKeepSize);
    setpointsRaw = v;

    // Every zone starts as disconnected, so the 50.0 placed in the raw array above cannot pass for
    // a reading before processZones sets a real status.
    v.clear();
    v.insert(0, zones, int(moxa::MoxaStatus::StatusDisconnect));
    setpointsStatusPub =
        publish(QStringLiteral(".Actuator.SetpointsStatus"), QStringLiteral("actuator setpoints status"), 1,
                zones, v, false, TarnQSqlDatabase::PropertyReadKeepSize);
    setpointsStatus = v;

    // The feedback arrays are flat, one run of zones per plane. With eight zones, element 10 is
    // zone 3 (10 % 8 + 1) of plane 2 (10 / 8 + 1); processZones depends on this order.
    v.clear();
    v.insert(0, rows * zones, 0.0);
    feedbacksPub =
        publish(QStringLiteral(".Actuator.Feedbacks"), QStringLiteral("actuator feedbacks (scaled values)"),
                rows, zones, v, false, TarnQSqlDatabase::PropertyReadKeepSize);
    feedbacks = v;
    v.clear();
    v.insert(0, rows * zones, 0.0);
    feedbacksRawPub = publish(QStringLiteral(".Actuator.FeedbacksRaw"),
                              QStringLiteral("actuator raw feedbacks (direct AI readings)"), rows, zones, v,
                              false, TarnQSqlDatabase::PropertyReadKeepSize);
    feedbacksRaw = v;
    v.clear();
    v.insert(0, rows * zones, int(moxa::MoxaStatus::StatusDisconnect));
    feedbacksStatusPub =
        publish(QStringLiteral(".Actuator.FeedbacksStatus"), QStringLiteral("actuator feedbacks status"),
                rows, zones, v, false, TarnQSqlDatabase::PropertyReadKeepSize);
    feedbacksStatus = v;

    v.clear();
    v.insert(0, zones, false);
    zoneDisablePub =
        publish(QStringLiteral(".Actuator.ZoneDisable"),
                QStringLiteral("actuator zone disable, set to true to disable any actuator movements"), 1,
                zones, v, true, TarnQSqlDatabase::PropertyReadKeepSize);
}

// Walks racks, slots and channels in ascending order and hands out each channel once: AO channels
// fill column 0, AI channels the columns after it. Slot 0 is skipped. If the hardware has too few
// channels, the remaining entries keep what the caller put there.
void E4200AOAI::assignAddresses(TarnVArray& entries)
{
    const int columns = addressColumns();
    const int inputs = nbrZones * nbrPlanes;
    // Both counters hold the last index given out, so -1 means none yet. They run on across slots
    // and racks.
    int outputCounter = -1;
    int inputCounter = -1;
    for (int r = 0; r < nbrRacks; ++r) {
        const int slotCount = racks->nbrSlots(r);
        for (int s = 1; s < slotCount; ++s) {
            const int n = racks->nbrChannels(r, s);
            if (racks->isAI(r, s)) {
                for (int c = 0; c < n; ++c) {
                    // Checked before counting up, which also keeps the modulo below from dividing
                    // by zero when there are no zones.
                    if (inputCounter + 1 >= inputs)
                        break;
                    const int k = ++inputCounter;
                    // With eight zones and three columns, input 9 belongs to zone index 1 and
                    // plane 2, hence entry 1 * 3 + 1 + 1 = 5.
                    entries[(k % nbrZones) * columns + 1 + k / nbrZones] =
                        moxa::MoxaAddress(r, s, c).toString();
                    // Every plane starts on a module of its own.
                    if ((k + 1) % nbrZones == 0)
                        break;
                }
            }
            else if (racks->isAO(r, s)) {
                // Outputs have no such break per plane: they continue on the next AO module until
                // each zone has one.
                for (int c = 0; c < n; ++c) {
                    if (outputCounter + 1 >= nbrZones)
                        break;
                    ++outputCounter;
                    entries[outputCounter * columns] = moxa::MoxaAddress(r, s, c).toString();
                }
            }
        }
    }
}

bool E4200AOAI::addressKindOK(int column, int rack, int slot)
{
    return column == 0 ? racks->isAO(rack, slot) : racks->isAI(rack, slot);
}

// Rows count from 0 and are shown from 1, but the column already is the plane number, since column
// 0 is the output.
QString E4200AOAI::validAddressTrace(int row, int column, const QString& address) const
{
    if (column == 0)
        return QStringLiteral("Zone #%1 analog output plane valid address triple: <%2>")
            .arg(row + 1)
            .arg(address);
    return QStringLiteral("Zone #%1 analog input plane #%2 valid address triple: <%3>")
        .arg(row + 1)
        .arg(column)
        .arg(address);
}

// Reads outputs first, then feedbacks. A failed read changes only the status, so the value arrays
// go on showing the last good reading and must be judged together with their status.
void E4200AOAI::processZones()
{
    const int columns = addressColumns();
    for (int z = 0; z < nbrZones; ++z) {
        const moxa::MoxaAddress& output = addresses[z * columns];
        if (!output.isValid()) {
            setpointsStatus[z] = int(moxa::MoxaStatus::StatusInvalid);
            continue;
        }
        double value = 0.0;
        // A read-back that is no number tells no more of the output than a refused one: shown
        // with the status of a good one it would stand for an output the zone holds. Nor does
        // the cache of a rack whose poll failed in this tick, even when a later read of the
        // rack went through: it holds what an earlier tick read.
        if (rackRead(output.rack()) && racks->dataAIO(output, &value, 1) && std::isfinite(value)) {
            setpointsRaw[z] = round3(value);
            setpointsStatus[z] = int(moxa::MoxaStatus::StatusOK);
        }
        else {
            setpointsStatus[z] = unreadStatus(output);
        }
    }

    const int elements = nbrZones * feedbackRows();
    for (int k = 0; k < elements; ++k) {
        const int zone = k % nbrZones;
        const int plane = k / nbrZones + 1;
        // Without planes there is no input column: such a feedback has no address.
        const moxa::MoxaAddress input =
            plane < columns ? addresses[zone * columns + plane] : moxa::MoxaAddress();
        if (!input.isValid()) {
            feedbacksStatus[k] = int(moxa::MoxaStatus::StatusInvalid);
            continue;
        }
        double value = 0.0;
        // rackRead comes first, so a rack that was not read in this tick is never asked for its
        // cached value.
        if (!rackRead(input.rack()) || !racks->dataAIO(input, &value, 1)) {
            feedbacksStatus[k] = unreadStatus(input);
            continue;
        }
        // An input that reads as no number is open as far as the module can tell; the raw value
        // shows the last reading that was one.
        if (std::isfinite(value))
            feedbacksRaw[k] = round3(value);
        // An input so far off the scale that no double holds its percentage says no more of
        // the actuator than an open wire: the feedback keeps its last value.
        const double percent = percentOf(value);
        // The raw value is already stored by now. An open input at 0 mA thus shows 0 as raw value,
        // while the feedback keeps, say, its earlier 50 instead of jumping to -25.
        if (racks->isOpen(input) || !std::isfinite(percent)) {
            feedbacksStatus[k] = int(moxa::MoxaStatus::StatusOpenLoop);
        }
        else {
            feedbacks[k] = percent;
            feedbacksStatus[k] = int(moxa::MoxaStatus::StatusOK);
        }
    }
}

void E4200AOAI::publishZones()
{
    publishWhole(setpointsRawPub, setpointsRaw);
    publishWhole(setpointsStatusPub, setpointsStatus);
    publishWhole(feedbacksPub, feedbacks);
    publishWhole(feedbacksRawPub, feedbacksRaw);
    publishWhole(feedbacksStatusPub, feedbacksStatus);
}

// Takes over what the outputs already deliver as setpoints, so a raw reading of 12 mA becomes 50
// %. It uses the arrays filled by processZones and skips any zone whose last read was not OK;
// skipped zones keep their setpoint.
void E4200AOAI::adoptOutputs()
{
    const int columns = addressColumns();
    for (int z = 0; z < nbrZones; ++z) {
        const moxa::MoxaAddress& output = addresses[z * columns];
        quint16 word1 = 0;
        quint16 word2 = 0;
        // The address is tested first, so that readStatus gets the rack of a valid address only.
        if (!output.isValid() || !racks->readStatus(output.rack(), word1, word2) || word1 != 1 ||
            setpointsStatus[z].toInt() != int(moxa::MoxaStatus::StatusOK))
            continue;
        // A read-back that is no number says nothing of the output: the stored setpoint stays.
        double found = 0.0;
        if (takeSetpoint(percentOf(setpointsRaw[z].toDouble()), found))
            setpoints[z] = found;
    }
}

// Converts the zone's setpoint, for example 25 % to 8 mA, and passes it to cacheAO. A refusal is
// only traced: setpoint and status stay as they are, and the caller is not told.
void E4200AOAI::writeZone(int zone, bool)
{
    const moxa::MoxaAddress& output = addresses[zone * addressColumns()];
    const double setpoint = setpoints[zone].toDouble();
    const double value = outputOf(setpoint);
    trace("writeZone", QStringLiteral("Actuator setpoint zone #%1 at <%2>: %3% = %4mA")
                           .arg(zone + 1)
                           .arg(output.toString())
                           .arg(number6(setpoint))
                           .arg(number6(value)));
    if (!racks->cacheAO(output, &value, 1))
        trace("writeZone",
              QStringLiteral("*** failed to cache AO channel at <%1> ***").arg(output.toString()));
}

void E4200AOAI::unloadExtras()
{
    deletePublication(setpointsRawPub);
    deletePublication(feedbacksRawPub);
    deletePublication(feedbacksStatusPub);
}

} // namespace tarl

// Stands outside the namespace, hence the qualified class name.
E4200_PLUGIN_FACTORY(tarl::E4200AOAI)
