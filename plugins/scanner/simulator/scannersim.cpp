#include "scannersim.h"

#include "algo/vmath.h"
#include "contact.h"
#include "conversions/finitenumber.h"
#include "loaderregister.h"
#include "scannersimulatordlg.h"
#include "scannertrace.h"
#include "sqlpublication.h"
#include "staticsubscription.h"
#include "tarnautoconnectwidget.h"
#include "tarnwidgetsubscription.h"
#include "tarnplugin.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace tarl {

Q_LOGGING_CATEGORY(lcScannerSim, "tarn.scanner.scannersim")

namespace {

using PA = TarnQSqlDatabase::PropertyAction;
using VA = TarnQSqlDatabase::ValueAction;

struct PublicationEntry {
    const char* name;
    QVariant::Type type;
    int columns;
    const char* description;
    PA propertyAction;
    VA valueAction;
};

// In the order they are created; the Row enumeration follows it. The descriptions are the
// Beckhoff plug-in's, which the controller and the windows already know.
const PublicationEntry publicationTable[] = {
    {".ScannerController.Beckhoff.values", QVariant::Double, 7,
     "ScannerController  4 ADC Readings, TAC,TAC,BWSHUTTER", PA::PropertyRead, VA::ValueRead},
    {".ScanController.MainPowerBtn", QVariant::Bool, 1, "ScannerController Main Power", PA::PropertyRead,
     VA::ValueRead},
    {".ScanController.TacCount", QVariant::Int, 1, "ScannerController Tac Count", PA::PropertyRead,
     VA::ValueRead},
    {".ScanController.RawTacCount", QVariant::Int, 1, "ScannerController Raw Tac Count", PA::PropertyRead,
     VA::ValueRead},
    {".ScanController.CorrectedTacCount", QVariant::Int, 1, "ScannerController Corrected Tac Count",
     PA::PropertyRead, VA::ValueRead},
    {".ScanController.DistantEndCrashSw", QVariant::Bool, 1,
     "ScannerController True When Drive End Crash Switch", PA::PropertyWrite, VA::ValueDrop},
    {".ScanController.DriveEndCrashSw", QVariant::Bool, 1,
     "ScannerController True When Drive End Crash Switch", PA::PropertyWrite, VA::ValueDrop},
    {".ScanController.DistantEndVaneSw", QVariant::Bool, 1,
     "ScannerController True When Drive End Vane Switch", PA::PropertyWrite, VA::ValueDrop},
    {".ScanController.DriveEndVaneSw", QVariant::Bool, 1, "ScannerController True When Drive End Vane Switch",
     PA::PropertyWrite, VA::ValueDrop},
    {".ScanController.OnSheetBtn", QVariant::Bool, 1, "ScannerController On Sheet CIP", PA::PropertyWrite,
     VA::ValueDrop},
    {".ScanController.RefBtn", QVariant::Bool, 1, "ScannerController STDZ CIP", PA::PropertyWrite,
     VA::ValueDrop},
    {".ScanController.OffSheetBtn", QVariant::Bool, 1, "ScannerController Off Sheet CIP", PA::PropertyWrite,
     VA::ValueDrop},
    {".ScanController.SampleBtn", QVariant::Bool, 1, "ScannerController Sample CIP", PA::PropertyWrite,
     VA::ValueDrop},
    {".ScanController.SinglePointBtn", QVariant::Bool, 1, "ScannerController Single Point CIP",
     PA::PropertyWrite, VA::ValueDrop},
    {".ScanController.PresetSw", QVariant::Bool, 1, "ScannerController  Preset Switch", PA::PropertyWrite,
     VA::ValueDrop},
    {".ScanController.DriveSpeed", QVariant::Double, 1, "ScannerController Drive Speed 1 Crawl,10 HighSpeed",
     PA::PropertyRead, VA::ValueRead},
    {".ScanController.DrivePower", QVariant::Int, 1, "ScannerController Drive Power 0=off 1=on",
     PA::PropertyRead, VA::ValueRead},
    {".ScanController.BWT.ShutterIn", QVariant::Bool, 1, "ScannerController BWT Shutter CIP",
     PA::PropertyWrite, VA::ValueDrop},
    {".ScanController.BWT.ShutterOut", QVariant::Bool, 1, "ScannerController BWT Shutter CIP",
     PA::PropertyWrite, VA::ValueDrop},
    {".ScanController.CurrentDirection", QVariant::Int, 1, "ScannerController Current Direction",
     PA::PropertyWrite, VA::ValueDrop},
};
static_assert(sizeof(publicationTable) / sizeof(publicationTable[0]) == ScannerSim::RowCount,
              "one entry per publication");

constexpr int AdcCount = 4;
constexpr int ValuesCount = 7;
// A window plug-in marks itself with this in its instance name; the rest is the scanner's name.
const char* const RealSuffix = ":real";
// The value of sensor 4 never goes above this.
constexpr double Sensor4Limit = 10.0;
// Sensor 4 takes these bits of each of its two random numbers.
constexpr int Sensor4Bits = 10;
// Major states in which the head is over the sheet: scanning, single point, sample.
bool onSheet(int state)
{
    return state == 7 || state == 9 || state == 10;
}

const QVariant publisherTag()
{
    return QVariant(QStringLiteral("publisher"));
}

QVariant heldBy(StaticSubscription* s)
{
    TarnVArray values;
    if (!s || s->read(0, 1, values) < 1)
        return QVariant();
    return values.at(0);
}

// The turn-around position as the slider's range; none held reads as 0. NaN, an infinity, a text
// that is no number, a switch or an empty value (which Qt reads as 1 or 0) is no length and gives
// no range (false): the slider keeps the one in force. A double outside int is held to the int
// range.
bool asRange(const QVariant& v, int& range)
{
    double length = 0;
    if (v.isValid() && (v.isNull() || !ToFiniteReal(v, length)))
        return false;
    range = int(qBound(double(std::numeric_limits<int>::min()), length, double(std::numeric_limits<int>::max())));
    return true;
}

// A number for an integer command: in its own type where it is a whole number within int.
QVariant wholeOrReal(double v)
{
    if (v == std::trunc(v) && std::fabs(v) <= double(std::numeric_limits<int>::max()))
        return QVariant(int(v));
    return QVariant(v);
}

// A command as a finite number. An empty value (a stored row holding NULL) is none, though Qt
// reads it as 0.
bool commandNumber(const QVariant& v, double& out)
{
    return !v.isNull() && ToFiniteReal(v, out);
}

// A subscription whose publication went away holds none: the simulator reads what the controller
// has not written (off sheet, no air scan, direction A off), not its last values for ever. One
// made again under the name is read as before.
void forgetWhenGone(StaticSubscription* s, QObject* context)
{
    QObject::connect(s, &SubscriberAbstract::UserUpdateWithNameSignal, context,
                     [s](const QString&, const TarnVArray&, int, int publisherStatus, const QVariant&) {
                         if (publisherStatus < 0)
                             s->clear();
                     });
}

bool windowsPossible()
{
    return LoaderRegister::getType() == LoaderRegister::GuiType && qobject_cast<QApplication*>(qApp) &&
           QThread::currentThread() == qApp->thread();
}

// Minimise, maximise and context help, and no close button.
constexpr Qt::WindowFlags WindowFlags = Qt::CustomizeWindowHint | Qt::WindowContextHelpButtonHint |
                                        Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint;

} // namespace

ScannerSim::ScannerSim() : PluginInterface(nullptr), publications(RowCount, nullptr)
{
    random = [] { return std::rand() & 0x7FFF; };
    tac.accumulate(qint16(encoder));
    tac.zeroOffset = -tac.count;
    if (!windowsPossible())
        return;
    dialog = new ScannerSimulatorDlg(this, nullptr);
    dialog->setWindowFlags(WindowFlags);
    connect(this, &ScannerSim::autoConnect, dialog->autoConnectWidget(), &TarnAutoConnectWidget::AutoConnect);
    connect(this, &ScannerSim::SignalNewPositionName, dialog.data(), &ScannerSimulatorDlg::SlotNewPositionTag);
    connect(this, &ScannerSim::SignalNewPositionRange, dialog.data(), &ScannerSimulatorDlg::SlotNewPositionRange);
    dialog->show();
}

ScannerSim::~ScannerSim()
{
    deleteAll();
    // Only reached with a window left when the plug-in was never released.
    if (dialog)
        dialog->deleteLater();
}

void ScannerSim::ReleasePlugin()
{
    scannerTrace(lcScannerSim(), "tarl::ScannerSim::ReleasePlugin") << GetLocalPluginName();
    disconnect(this, &ScannerSim::autoConnect, nullptr, nullptr);
    if (!dialog)
        return;
    if (dialog->thread() == QThread::currentThread()) {
        // The bindings belong to this plug-in, which may be deleted before the window's deferred
        // deletion; the window is not deleted at once, since this may run in its close handler.
        dialog->releaseBindings();
        dialog->hide();
        dialog->deleteWhenIdle();
    }
    else {
        ScannerSimulatorDlg* window = dialog.data();
        QMetaObject::invokeMethod(window, [window] { window->deleteWhenIdle(); }, Qt::QueuedConnection);
    }
    dialog = nullptr;
}

QString ScannerSim::RequestLocalPluginDesc()
{
    return QCoreApplication::translate("tarl::ScannerSim", "General ScannerSim");
}

ScannerSimulatorDlg* ScannerSim::window() const
{
    return dialog.data();
}

void ScannerSim::setRandomSource(std::function<int()> source)
{
    random = std::move(source);
}

double ScannerSim::noise(double sigma)
{
    const int r1 = random();
    const int r2 = random();
    const double u1 = 1.0 - double(r1) / RandomSpan;
    const double u2 = double(r2) / RandomSpan;
    return std::sqrt(-2.0 * std::log(u1)) * sigma * std::sin(2.0 * M_PI * u2);
}

bool ScannerSim::Load()
{
    QString instance = GetPluginInstanceName();
    scannerTrace(lcScannerSim(), "tarl::ScannerSim::Load").noquote() << GetLocalPluginName() + bracketedName(instance);

    const int suffixAt = instance.indexOf(QLatin1String(RealSuffix));
    real = suffixAt >= 0;
    if (real && suffixAt == 0) {
        // The suffix alone names no scanner: cut, the plug-in would run without a name (its window
        // joined to the bare names) and on a database named by the plug-in alone. It serves the
        // scanner of the name as given, on the database as given.
        scannerTrace(lcScannerSim(), "tarl::ScannerSim::Load")
            << "instance name" << instance << "names no scanner before" << RealSuffix << "- kept as given";
    }
    else if (real) {
        instance = instance.left(suffixAt);
        SetPluginInstanceName(instance);
        // The suffix came with the instance into the database's file name; a folder of the path
        // that holds the same letters is where that file lies, and cut it would lead elsewhere.
        const QString database = GetPluginDatabaseName();
        const int fileAt = database.lastIndexOf(QLatin1Char('/')) + 1;
        const QString file = database.mid(fileAt).remove(QLatin1String(RealSuffix));
        // A file named by the suffix alone would be the folder itself.
        if (!file.isEmpty())
            SetPluginDatabase(database.left(fileAt) + file);
    }

    directionA = new StaticSubscription(this, instance + QStringLiteral(".ScanController.DirectionA"), 0, 1);
    forgetWhenGone(directionA, this);
    directionA->Subscribe(QStringLiteral("NULL"));
    airScan = new StaticSubscription(this, instance + QStringLiteral(".ScanController.AirScanCalibration"), 0, 1);
    forgetWhenGone(airScan, this);
    airScan->Subscribe(QStringLiteral("NULL"));

    if (CreateDatabaseFile(GetPluginDatabaseName())) {
        if (!real) {
            createPublications(instance);
            majorState = new StaticSubscription(this, instance + QStringLiteral(".ScanController.MajorState"), 0, 1);
            forgetWhenGone(majorState, this);
            majorState->Subscribe(QStringLiteral("NULL"));
        }
        else {
            emit SignalNewPositionName(QStringLiteral(".ScanController.Position"));
            turnAround = new StaticSubscription(
                this, instance + QStringLiteral(".ScanController.DistantTurnAroundPosition"), 0, 1);
            turnAround->Subscribe(QStringLiteral("NULL"));
            connect(turnAround, &SubscriberAbstract::UserUpdateSignal, this, &ScannerSim::slotNewscanlimit);
            sendPositionRange();
        }
    }
    else {
        scannerTrace(lcScannerSim(), "tarl::ScannerSim::Load")
            << "database" << GetPluginDatabaseName() << "cannot be opened";
    }

    if (!real) {
        timer = new QTimer(this);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, &ScannerSim::slot_timeout);
        timer->setInterval(StepIntervalMs);
        timer->start();
    }
    emit autoConnect(this, instance);
    return true;
}

bool ScannerSim::Unload()
{
    scannerTrace(lcScannerSim(), "tarl::ScannerSim::Unload").noquote()
        << GetLocalPluginName() + bracketedName(GetPluginInstanceName());
    deleteAll();
    // Nothing is left to run here: ending the thread now spares the unloader its wait.
    quit();
    return true;
}

void ScannerSim::deleteAll()
{
    delete timer;
    timer = nullptr;
    for (StaticSubscription** s : {&directionA, &airScan, &majorState, &turnAround}) {
        delete *s;
        *s = nullptr;
    }
    for (SQLPublication*& p : publications) {
        delete p;
        p = nullptr;
    }
}

void ScannerSim::createPublications(const QString& instance)
{
    for (int row = 0; row < RowCount; ++row) {
        const PublicationEntry& entry = publicationTable[row];
        TarnVArray values;
        switch (row) {
        case Values:
            for (int i = 0; i < entry.columns; ++i)
                values.append(QVariant(QVariant::Double));
            break;
        case MainPowerBtn:
            values.append(true);
            break;
        case TacCount:
            values.append(qlonglong(tac.zeroedCount()));
            break;
        case RawTacCount:
            values.append(int(qint16(encoder)));
            break;
        case CorrectedTacCount:
            values.append(qlonglong(tac.count));
            break;
        case DriveSpeed:
            values.append(5.1);
            break;
        case DrivePower:
            values.append(0);
            break;
        case CurrentDirection: {
            // Direction A as the controller holds it, as this integer command's start. One not
            // yet written holds a placeholder text, and NaN or an infinity is no direction: the
            // start is then what the contact reads, off. A switch or a real stands as 1 or 0: in
            // its own type it would be shown as a word or a fraction where the direction is
            // looked for as 1 or 0.
            const QVariant held = heldBy(directionA);
            int direction = 0;
            const bool whole =
                held.isValid() && held.userType() != QMetaType::QString && ToWholeInt(held, direction);
            values.append(whole ? direction : int(ContactIsOn(held)));
            break;
        }
        default:
            values.append(false);
            break;
        }
        const QVariant start = values.at(0);
        UserDataProperty property(QString::fromLatin1(entry.description), entry.columns, 1, entry.type, true);
        publications[row] = new SQLPublication(this, QString::fromLatin1(entry.name), property, values, true,
                                               false, instance, entry.propertyAction, entry.valueAction);
        // Each stands for one contact, count, command or reading of the simulated head, as on the
        // real I/O: past its elements a request would grow it, shown by every window while the
        // simulation never reads them. A change that runs past the end is taken for the elements
        // it names inside.
        publications[row]->setRequestsPastTheEnd(Publication::PastTheEnd::KeepInside);
        // The start values of power and counts hold whatever the database kept.
        if (row >= MainPowerBtn && row <= CorrectedTacCount)
            publishIfChanged(Row(row), start);
        if (row >= TacCount && row <= CorrectedTacCount)
            statedCounts[row - TacCount] = start;
    }
}

void ScannerSim::stateCounts(const QVariant& tacCount, const QVariant& raw, const QVariant& corrected)
{
    statedCounts[0] = tacCount;
    statedCounts[1] = raw;
    statedCounts[2] = corrected;
    for (int i = 0; i < 3; ++i)
        publishIfChanged(Row(TacCount + i), statedCounts[i]);
}

QVariant ScannerSim::current(Row row) const
{
    QVariant value;
    if (SQLPublication* p = publications.at(row))
        p->RequestData(value, 0);
    return value;
}

bool ScannerSim::currentBool(Row row) const
{
    return ContactIsOn(current(row));
}

bool ScannerSim::commandSwitch(Row row, bool& inForce)
{
    if (!publications.at(row))
        return false;
    bool on = false;
    // An empty value (a NULL handed on by a client or a store) is no switch, though Qt reads it as
    // off: it would drop main power or close the shutter.
    const QVariant held = current(row);
    if (!held.isNull() && ToSwitch(held, on))
        inForce = on;
    else
        putBack(row, inForce);
    return inForce;
}

void ScannerSim::putBack(Row row, const QVariant& inForce)
{
    SQLPublication* p = publications.at(row);
    if (!p)
        return;
    QVariant held;
    p->RequestData(held, 0);
    // Qt calls an empty value equal to 0 of its type: over a command of 0 in force it would stand.
    if (held.isNull() || held.userType() != inForce.userType() || held != inForce)
        p->Update(inForce, 0, publisherTag());
}

void ScannerSim::publishIfChanged(Row row, const QVariant& value)
{
    SQLPublication* p = publications.at(row);
    if (!p)
        return;
    QVariant v = value;
    if (v.userType() == QMetaType::Double)
        v = algo::vmath::Round(v.toDouble(), 6);
    QVariant held;
    p->RequestData(held, 0);
    // Variant equality takes a text "true" or "0", or a real 1.0, written by a client for the same
    // value: it would stand in the contact or count in its own type. Only the simulator's own
    // value in its own type counts as held. An empty one is none, though Qt calls it equal to 0 or
    // off of its type.
    if (held.isNull() || held.userType() != v.userType() || held != v)
        p->Update(v, 0, publisherTag());
}

void ScannerSim::updateValues(TarnVArray values)
{
    if (SQLPublication* p = publications.at(Values))
        p->Update(values, 0, publisherTag());
}

void ScannerSim::slot_timeout()
{
    // The controller asks for a direction as on or off.
    if (commandNumber(SwitchAsNumber(current(CurrentDirection)), directionCommand))
        forwardInForce = directionCommand != 0.0;
    else
        putBack(CurrentDirection, wholeOrReal(directionCommand));
    // Only a whole number or a switch (as the controller asks) commands the drive: rounded, 0.6
    // would start it. An empty value reads as 0 and would stop it.
    const QVariant power = current(DrivePower);
    if (!power.isNull() && ToWholeInt(SwitchAsNumber(power), powerCommand))
        powerInForce = powerCommand != 0;
    else
        putBack(DrivePower, powerCommand);
    // A switch is no speed, though Qt reads on as 1 (a crawl) and off as 0.
    const QVariant speed = current(DriveSpeed);
    if (speed.userType() != QMetaType::Bool && commandNumber(speed, speedCommand))
        // Held where the rule is the same (10 and above move at every step), so that rounding stays
        // inside int.
        speedInForce = qRound(qBound(-1e9, speedCommand, 10.0));
    else
        putBack(DriveSpeed, speedCommand);
    const bool forward = forwardInForce;
    const bool a = ContactIsOn(heldBy(directionA));
    const int p = position;

    TarnVArray values;
    for (int i = 0; i < ValuesCount; ++i)
        values.append(QVariant());
    if (ContactIsOn(heldBy(airScan))) {
        for (int i = 0; i < AdcCount; ++i)
            values[i] = 7.5 + noise(0.02);
    }
    else {
        // A state beyond int or a fraction is none: Qt would read its low bits, or round it, as
        // some other state.
        int state = 0;
        ToWholeInt(heldBy(majorState), state);
        const bool sheet = onSheet(state);
        values[0] = sheet ? 7.0 + noise(0.02) : 7.5 + noise(0.02);
        values[1] = sheet ? 6.85 + noise(0.05) : 7.0 + noise(0.02);
        values[2] = sheet ? 5.5 + noise(0.05) : 7.5 + noise(0.02);
        const int bitsA = random() & Sensor4Bits;
        const int bitsB = random() & Sensor4Bits;
        values[3] = qMin(bitsA + bitsB / 100.0, Sensor4Limit);
    }

    if (p <= DriveEndCrashAt) {
        publishIfChanged(MainPowerBtn, false);
        publishIfChanged(DriveEndCrashSw, true);
    }
    if (p >= DistantEndCrashAt) {
        publishIfChanged(MainPowerBtn, false);
        publishIfChanged(DistantEndCrashSw, true);
    }

    if (commandSwitch(MainPowerBtn, mainPowerInForce)) {
        publishIfChanged(ShutterIn, commandSwitch(ShutterOut, shutterInForce));
    }
    else {
        publishIfChanged(ShutterOut, false);
        publishIfChanged(ShutterIn, false);
    }

    if (forward == a)
        publishIfChanged(PresetSw, p >= DriveVaneTo && p <= PresetTo);
    else
        publishIfChanged(PresetSw, p >= DriveVaneFrom && p <= DriveVaneTo);

    const bool driveVane = p >= DriveVaneFrom && p <= DriveVaneTo;
    publishIfChanged(DriveEndVaneSw, driveVane);
    if (driveVane)
        tac.zeroOffset = -tac.count;
    publishIfChanged(DistantEndVaneSw, p >= DistantVaneFrom && p <= DistantVaneTo);

    if (currentBool(DistantEndCrashSw) || currentBool(DriveEndCrashSw))
        publishIfChanged(MainPowerBtn, false);

    if (!commandSwitch(MainPowerBtn, mainPowerInForce)) {
        for (int i = 0; i < 3; ++i)
            if (statedCounts[i].isValid())
                publishIfChanged(Row(TacCount + i), statedCounts[i]);
        updateValues(values);
        return;
    }

    if (powerInForce) {
        const int speed = speedInForce;
        if (++stepCounter > 10 - speed) {
            stepCounter = 0;
            if (forward) {
                if (p <= DistantVaneFrom && !currentBool(DistantEndVaneSw)) {
                    position = qint16(position + MoveCounts);
                    encoder = quint16(encoder + MoveCounts);
                }
            }
            else if (p > DriveEndCrashAt && !currentBool(DriveEndVaneSw)) {
                position = qint16(position - MoveCounts);
                encoder = quint16(encoder - MoveCounts);
            }
        }
    }

    tac.accumulate(qint16(encoder));
    stateCounts(qlonglong(tac.zeroedCount()), int(qint16(encoder)), qulonglong(tac.count));

    values[4] = int(qint16(encoder));
    values[5] = qulonglong(tac.count);
    values[6] = current(ShutterIn);
    updateValues(values);
}

void ScannerSim::slotNewscanlimit(TarnVArray, int, QVariant)
{
    sendPositionRange();
}

void ScannerSim::sendPositionRange()
{
    int range = 0;
    if (asRange(heldBy(turnAround), range))
        emit SignalNewPositionRange(range);
}

void ScannerSim::setHelpHyperLinkSlot(QString helpHyperLink)
{
    if (helpHyperLink.isEmpty())
        return;
    scannerTrace(lcScannerSim(), "tarl::ScannerSim::setHelpHyperLinkSlot")
        << "F1 w/o modifiers pressed for help, hyper link:" << helpHyperLink;
    emit signal_setHelpHyperLink(helpHyperLink);
}

} // namespace tarl

TARN_PLUGIN_FACTORY(tarl::ScannerSim)
