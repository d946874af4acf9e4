#include "beckhoff.h"

#include "conversions/finitenumber.h"
#include "scannertrace.h"
#include "sqlpublication.h"
#include "staticsubscription.h"
#include "tarnplugin.h"
#include "tcatiodrv.h"
#include "conversions/finitenumber.h"

#include <QCoreApplication>
#include <QTimer>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <utility>

namespace tarl {

Q_LOGGING_CATEGORY(lcBeckhoff, "tarn.scanner.beckhoff")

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

// In the order they are created; the Row enumeration follows it.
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
    {".ScanController.BWT.ShutterIn", QVariant::Bool, 1, "ScannerController BWT Shutter CIP",
     PA::PropertyWrite, VA::ValueDrop},
    {".ScanController.BWT.ShutterOut", QVariant::Bool, 1, "ScannerController BWT Shutter CIP",
     PA::PropertyWrite, VA::ValueDrop},
    {".ScanController.SheetDetector", QVariant::Bool, 1, "ScannerController Sheet Detector CIP",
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
    {".ScanController.CurrentDirection", QVariant::Int, 1, "ScannerController Current Direction",
     PA::PropertyWrite, VA::ValueDrop},
};

// Contact bits 1 to 12 of bytes 8 and 9, in the order they are published.
constexpr int ContactCount = 12;
const Beckhoff::Row contactRows[ContactCount] = {
    Beckhoff::MainPowerBtn,   Beckhoff::DriveEndCrashSw,  Beckhoff::DistantEndCrashSw,
    Beckhoff::DriveEndVaneSw, Beckhoff::DistantEndVaneSw, Beckhoff::PresetSw,
    Beckhoff::OnSheetBtn,     Beckhoff::RefBtn,           Beckhoff::SampleBtn,
    Beckhoff::OffSheetBtn,    Beckhoff::ShutterIn,        Beckhoff::SheetDetector,
};

constexpr int ContactByte = 8;
constexpr int EncoderByte = 10;
constexpr int CommandByte = 8;
// Bits of the command byte.
constexpr unsigned char ForwardBit = 0x01;
constexpr unsigned char PowerBit = 0x02;
constexpr unsigned char ShutterBit = 0x08;
constexpr int AdcCount = 4;

const QVariant publisherTag()
{
    return QVariant(QStringLiteral("publisher"));
}

} // namespace

bool Beckhoff::isInput(Row row)
{
    // Every publication the poll writes; the single-point button is other plug-ins' to write.
    switch (row) {
    case ShutterOut:
    case SinglePointBtn:
    case DriveSpeed:
    case DrivePower:
    case CurrentDirection:
        return false;
    default:
        return row >= Values && row < RowCount;
    }
}

static_assert(sizeof(publicationTable) / sizeof(publicationTable[0]) == 21, "one entry per publication");

Beckhoff::Beckhoff() : PluginInterface(nullptr), publications(RowCount, nullptr) {}

Beckhoff::~Beckhoff()
{
    deletePublications();
}

QString Beckhoff::RequestLocalPluginDesc()
{
    return QCoreApplication::translate("tarl::Beckhoff", "Indev Beckhoff");
}

bool Beckhoff::Load()
{
    const QString instance = GetPluginInstanceName();
    scannerTrace(lcBeckhoff(), "tarl::Beckhoff::Load") << "tarl::Beckhoff" << bracketedName(instance);
    const QString database = GetPluginDatabaseName();

    TCatIoOpen();
    void* in = nullptr;
    if (TCatIoGetInputPtr(IoPort, &in, InputBytes) != 0) {
        scannerTrace(lcBeckhoff(), "tarl::Beckhoff::Load") << "Error TCatIoGetInputPtr";
        return true;
    }
    void* out = nullptr;
    if (TCatIoGetOutputPtr(IoPort, &out, OutputBytes) != 0) {
        scannerTrace(lcBeckhoff(), "tarl::Beckhoff::Load") << "Error TCatIoGetOutputPtr";
        return true;
    }
    inputImage = static_cast<unsigned char*>(in);
    outputImage = static_cast<unsigned char*>(out);

    if (CreateDatabaseFile(database))
        createPublications(instance);
    else
        scannerTrace(lcBeckhoff(), "tarl::Beckhoff::Load") << "database" << database << "cannot be opened";

    std::memset(lastInput, 0, sizeof lastInput);
    inputErrors = 0;
    slot_timeout();

    pollTimer = new QTimer;
    pollTimer->setTimerType(Qt::PreciseTimer);
    pollTimer->setInterval(PollIntervalMs);
    connect(pollTimer, &QTimer::timeout, this, &Beckhoff::slot_timeout);
    for (Row row : {CurrentDirection, DrivePower, DriveSpeed, ShutterOut}) {
        if (SQLPublication* p = publications.at(row))
            connect(p, &Publication::NotifyUpdatePluginsSignal, this, &Beckhoff::slot_publisher_change);
    }
    for (int row = 0; row < RowCount; ++row) {
        if (isInput(Row(row)) && publications.at(row))
            connect(publications.at(row), &Publication::NotifyUpdatePluginsSignal, this,
                    &Beckhoff::slot_input_change);
    }
    pollTimer->start();

    writeOutputImage();
    return true;
}

bool Beckhoff::Unload()
{
    scannerTrace(lcBeckhoff(), "tarl::Beckhoff::Unload")
        << "tarl::Beckhoff" << bracketedName(GetPluginInstanceName());
    // The unit goes on driving with the last image it was sent. Left powered, the head would run
    // on with nobody reading its switches: the controller may still be scanning, or be unloaded
    // after this plug-in (at shut-down, listed before it) and ask for its stop when nothing sends
    // it any more. The drive is stopped and the shutter closed before the port closes.
    if (outputImage && (outputImage[CommandByte] & (PowerBit | ShutterBit))) {
        outputImage[CommandByte] &= ~(PowerBit | ShutterBit);
        sendOutputImage();
    }
    TCatIoClose();
    // The driver's pointers end with TCatIoClose: nothing may write into its buffers after it,
    // not even the command publications as they are taken down.
    inputImage = nullptr;
    outputImage = nullptr;
    delete pollTimer;
    pollTimer = nullptr;
    deletePublications();
    // Nothing is left to run here: ending the thread now spares the unloader its wait.
    quit();
    return true;
}

void Beckhoff::createPublications(const QString& instance)
{
    for (int row = 0; row < RowCount; ++row) {
        const PublicationEntry& entry = publicationTable[row];
        TarnVArray defaults;
        switch (row) {
        case Values:
            // Typed but empty until the first changed input image.
            for (int i = 0; i < entry.columns; ++i)
                defaults.append(QVariant(QVariant::Double));
            break;
        case TacCount:
            defaults.append(300);
            break;
        case RawTacCount:
        case CorrectedTacCount:
            defaults.append(-300);
            break;
        case DriveSpeed:
            defaults.append(DefaultDriveSpeed);
            // A stored speed that is no number (a damaged or hand-edited row) is refused at the
            // first output: the default is the speed in force then, not a stop shown as 0.0.
            speedInForce = DefaultDriveSpeed;
            break;
        case CurrentDirection: {
            TarnVArray held;
            if (direction && direction->read(0, 1, held) > 0 && held.at(0).isValid())
                defaults.append(held.at(0));
            else
                defaults.append(false);
            break;
        }
        default:
            defaults.append(false);
            break;
        }
        if (row == DriveSpeed) {
            // The controller's direction, read once for the default of the direction command.
            direction =
                new StaticSubscription(this, instance + QStringLiteral(".ScanController.DirectionA"), 0, 1);
            direction->Subscribe(QStringLiteral("NULL"));
        }
        UserDataProperty property(QString::fromLatin1(entry.description), entry.columns, 1, entry.type, true);
        // The size is that of the publication's part of the I/O image, which the sensor and
        // controller plug-ins read by index: a stored row of another size (a database of an older
        // installation, a row edited by hand) keeps its description and flags but reshapes nothing.
        const PA propertyAction =
            entry.propertyAction == PA::PropertyRead ? PA::PropertyReadKeepSize : entry.propertyAction;
        publications[row] =
            new SQLPublication(this, QString::fromLatin1(entry.name), property, defaults, true, false,
                               instance, propertyAction, entry.valueAction);
        // Every publication stands for a fixed part of the I/O image (one contact, one count, one
        // command, the seven values of the array): past its elements a request would grow it by as
        // many elements as the index asked for, shown by every window while the image never reads
        // them. A change that runs past the end is taken for the elements it names inside.
        publications[row]->setRequestsPastTheEnd(Publication::PastTheEnd::KeepInside);
    }
}

void Beckhoff::deletePublications()
{
    for (SQLPublication*& p : publications) {
        delete p;
        p = nullptr;
    }
    delete direction;
    direction = nullptr;
}

QVariant Beckhoff::currentValue(Row row) const
{
    QVariant value;
    if (SQLPublication* p = publications.at(row))
        p->RequestData(value, 0);
    return value;
}

void Beckhoff::publishIfChanged(Row row, const QVariant& value)
{
    SQLPublication* p = publications.at(row);
    if (!p)
        return;
    QVariant held;
    p->RequestData(held, 0);
    // An empty value (a client's request) compares equal to 0 and off, yet shows nothing; a
    // client's value of another type (a text "700", a number for a contact) compares equal to the
    // reading, yet stands for it in that type.
    if (held.isNull() || held.userType() != value.userType() || held != value)
        p->Update(value, 0, publisherTag());
}

void Beckhoff::slot_timeout()
{
    if (!inputImage)
        return;
    if (outputPending)
        sendOutputImage();
    if (TCatIoInputUpdate(IoPort) != 0) {
        if (inputErrors++ % InputErrorTraceEvery == 0)
            scannerTrace(lcBeckhoff(), "tarl::Beckhoff::slot_timeout") << "Error TCatIoInputUpdate(port)";
        return;
    }
    inputErrors = 0;
    if (std::memcmp(inputImage, lastInput, InputBytes) == 0 && !inputOverwritten)
        return;
    std::memcpy(lastInput, inputImage, InputBytes);
    inputOverwritten = false;
    publishingInputs = true;
    publishInputs();
    publishingInputs = false;
}

void Beckhoff::publishInputs()
{
    const quint16 contacts = quint16(lastInput[ContactByte]) | quint16(lastInput[ContactByte + 1]) << 8;
    for (int bit = 0; bit < ContactCount; ++bit)
        publishIfChanged(contactRows[bit], QVariant(bool(contacts & (1u << bit))));

    const qint16 word = qFromLittleEndian<qint16>(lastInput + EncoderByte);
    tac.accumulate(word);
    // While the head stands on the drive-end vane switch the count is zeroed there.
    const QVariant vane =
        publications.at(DriveEndVaneSw) ? currentValue(DriveEndVaneSw) : QVariant(bool(contacts & (1u << 3)));
    if (vane.toBool()) {
        tac.reset = true;
        tac.accumulate(word);
        tac.zeroOffset = -tac.count;
    }
    publishIfChanged(RawTacCount, QVariant(int(word)));
    publishIfChanged(CorrectedTacCount, QVariant(qlonglong(tac.count)));
    publishIfChanged(TacCount, QVariant(qlonglong(tac.zeroedCount())));

    SQLPublication* values = publications.at(Values);
    if (!values)
        return;
    TarnVArray array;
    for (int i = 0; i < AdcCount; ++i)
        array.append(qFromLittleEndian<qint16>(lastInput + 2 * i) * AdcVoltsPerCount);
    array.append(currentValue(RawTacCount));
    array.append(currentValue(CorrectedTacCount));
    array.append(currentValue(ShutterIn));
    values->Update(array, 0, publisherTag());
}

void Beckhoff::slot_publisher_change(PLUGINID, TARNID, const TarnVArray&, int, int, const QVariant&)
{
    writeOutputImage();
}

void Beckhoff::slot_input_change(PLUGINID, TARNID, const TarnVArray&, int index, int, const QVariant&)
{
    // A negative index announces the publication's end, not a value.
    if (index >= 0 && !publishingInputs)
        inputOverwritten = true;
}

void Beckhoff::slot_subscriber_change(const TarnVArray&, int, const QVariant&)
{
    writeOutputImage();
}

bool Beckhoff::commandBit(Row row)
{
    // Qt reads an infinity, and every text but "0" and "false" ("off", "0.0"), as true: a
    // damaged command would switch the drive's power on. So would a fraction, which Qt rounds
    // (0.6), or a number beyond int in these int commands: a number counts only as a whole int.
    // An empty value (a client's empty entry) converts to 0 without complaint, but says nothing:
    // it would turn the drive round; so would a value of no type at all, which a client's request
    // can leave just as well. Only a command that does not exist (no database) reads as off.
    QVariant v = currentValue(row);
    qlonglong low = 0;
    qulonglong high = 0;
    const bool number = HoldsReal(v) || IntegerTypeRange(v.userType(), low, high);
    int whole = 0;
    if (!publications.at(row))
        bitsInForce[row] = false;
    else if (!v.isNull() && (number ? ToWholeInt(v, whole) : ConvertWithoutLoss(v, QMetaType::Bool)))
        bitsInForce[row] = number ? whole != 0 : v.toBool();
    else {
        scannerTrace(lcBeckhoff(), "tarl::Beckhoff::writeOutputImage")
            << QString::fromLatin1(publicationTable[row].name) << "is no on or off:" << currentValue(row)
            << "- keeps" << bitsInForce[row];
        refusedCommands << row;
    }
    return bitsInForce[row];
}

double Beckhoff::commandSpeed()
{
    // NaN, an infinity or a text that is no number is no speed: read as 0 V it stopped the drive
    // while the publication went on showing it, and an infinity was as good as 0. The speed in
    // force stays, also for an empty value or one of no type, which convert to 0 V without
    // complaint. Only a speed that does not exist (no database) reads as 0 V. A switch is no speed
    // either, though Qt reads on as 1 V (a crawl) and off as 0 V (a stop).
    const QVariant v = currentValue(DriveSpeed);
    double volts = 0.0;
    if (!publications.at(DriveSpeed))
        speedInForce = 0.0;
    else if (!v.isNull() && IsNumberKind(v) && ToFiniteReal(v, volts))
        speedInForce = volts;
    else {
        scannerTrace(lcBeckhoff(), "tarl::Beckhoff::writeOutputImage")
            << QString::fromLatin1(publicationTable[DriveSpeed].name) << "is no speed:" << v << "- keeps"
            << speedInForce;
        refusedCommands << DriveSpeed;
    }
    return speedInForce;
}

void Beckhoff::writeOutputImage()
{
    if (!outputImage)
        return;
    const double volts = commandSpeed();
    const bool forward = commandBit(CurrentDirection);
    const bool power = commandBit(DrivePower);
    const bool shutter = commandBit(ShutterOut);

    // 10 V and above would wrap to full reverse: the count is held to the word's range.
    double counts = std::trunc(volts / DriveVoltsPerCount);
    counts = qBound(-32768.0, counts, 32767.0);
    unsigned char image[OutputBytes] = {};
    qToLittleEndian<qint16>(qint16(counts), image);
    image[CommandByte] = (forward ? ForwardBit : 0) | (power ? PowerBit : 0) | (shutter ? ShutterBit : 0);

    std::memcpy(outputImage, image, OutputBytes);
    outputErrors = 0;
    sendOutputImage();

    // A refused command does not stand in its publication beside the bit or speed that drives the
    // output: the windows, and the controller comparing its next request, read the one in force.
    // Its update comes back here once more and sends the same image.
    const QVector<Row> refused = std::exchange(refusedCommands, {});
    for (Row row : refused) {
        if (SQLPublication* p = publications.at(row))
            p->Update(row == DriveSpeed ? QVariant(speedInForce) : QVariant(bitsInForce[row]), 0, publisherTag());
    }
}

void Beckhoff::sendOutputImage()
{
    if (TCatIoOutputUpdate(IoPort) == 0) {
        outputPending = false;
        outputErrors = 0;
        return;
    }
    outputPending = true;
    if (outputErrors++ % InputErrorTraceEvery == 0)
        scannerTrace(lcBeckhoff(), "tarl::Beckhoff::writeOutputImage") << "TCatIoOutputUpdate(port)";
}

} // namespace tarl

TARN_PLUGIN_FACTORY(tarl::Beckhoff)
