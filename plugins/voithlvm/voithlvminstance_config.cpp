// The configuration sequencer (reset, count and address the ring, read serial numbers,
// re-address exchanged actuators) and the firmware download into the actuators' RAM. Each
// call performs one step and returns the next; 0 means done.

#include "voithlvminstance.h"

#include "voithlvmtrace_p.h"

#include "bridge/bridgepublication.h"
#include "bridge/linkedsource.h"
#include "databasefileguard.h"
#include "plugininterface.h"
#include "tarnsettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace tarl {

namespace {

// Firmware images: at least one block, at most the actuators' RAM window, whole blocks.
constexpr int FirmwareBlock = 16;
constexpr int FirmwareMinSize = 0x10;
constexpr int FirmwareMaxSize = 0x7000;
constexpr int DownloadBase = 0x8000;
// A download that never completes (actuators that do not verify it, or a ring that falls
// silent each time) is not started again without end: the ring would never be polled.
constexpr int FirmwareMaxAttempts = 3;
// The download pauses for the actuators at every 2 KB boundary.
constexpr int DownloadPauseMask = 0x7F0;
// Short waits of the sequencers (ms).
constexpr int ShortWaitMs = 500;
constexpr int LongWaitMs = 1000;
// Ring line: 9600 baud, 11 bits a character (start, 8 data, parity, stop).
constexpr double CharacterMs = 11.0 * 1000.0 / 9600.0;

} // namespace

int VoithLvmInstance::ConfigurationSequencer(int step)
{
    const char* method = "tarl::VoithLvmInstance::ConfigurationSequencer";
    const int all = AllActuatorsAddress();
    int& c = configurationCursor;
    auto wait = [&](bool sent, int ms, int command, int zone) {
        if (sent)
            SetWaitCondition(ms, command < 0 ? char(0) : replyChars[command], zone);
    };
    auto setInit = [&](int index, int value) {
        if (index >= 0 && index < actInitStatus.size() && index < nbrZones) {
            actInitStatus[index] = value;
            publishInitStatus();
        }
    };

    switch (step) {
    case 1:
        lvmTrace(method) << QStringLiteral("resetting timeout on actuator token ring, step #%1..").arg(step);
        zoneCursor = 1;
        calibrationStep = 1;
        c = 0;
        firmwareStep = 0;
        wait(ExecuteCommand(ResetActuatorTimeout, all), ShortWaitMs, ResetActuatorTimeout, -1);
        return 2;
    case 2:
        lvmTrace(method) << QStringLiteral("reset actuator ids to zero, step #%1..").arg(step);
        for (int i = 0; i < nbrZones && i < actInitStatus.size(); ++i)
            actInitStatus[i] = InitStatusClear;
        publishInitStatus();
        ExecuteCommand(ResetActuatorIdToZero, all);
        return 3;
    case 3:
        lvmTrace(method) << QStringLiteral("counting all actuator ids, step #%1..").arg(step);
        countFrom = 0;
        countTo = nbrZones;
        rackCursor = 0;
        wait(ExecuteCommand(CountAllActuators, all), linkTimeout, CountAllActuators, -1);
        return IsRackSystem() ? 4 : 6;
    case 4:
        if (rackCursor < nbrRacks) {
            lvmTrace(method) << QStringLiteral("reset all slaves of rack #%1, step #%2..").arg(rackCursor + 1).arg(step);
            wait(ExecuteCommand(ResetRackSlaves, RackBroadcastBase() + rackCursor), ShortWaitMs,
                 ResetRackSlaves, -1);
            ++rackCursor;
            return 4;
        }
        WaitForQuietRing(LongWaitMs, 0);
        return 5;
    case 5: {
        lvmTrace(method) << QStringLiteral("initializing all racks via broadcast, step #%1..").arg(step);
        bool sent = false;
        for (int command : {102, 94, 90, 106, 11})
            sent |= ExecuteCommand(command, all);
        if (sent)
            WaitForQuietRing(LongWaitMs, 0);
        return 6;
    }
    case 6:
        lvmTrace(method) << QStringLiteral("query actuators present, step #%1..").arg(step);
        c = 0;
        wait(ExecuteCommand(QueryActuatorsPresent, all), ShortWaitMs, QueryActuatorsPresent, -1);
        return 7;
    case 7:
        return configurationStep7();
    case 8:
        lvmTrace(method) << QStringLiteral("init address actuator #%1, step #%2..").arg(c).arg(step);
        if (c >= 1)
            setInit(c, InitStatusSetAddress);
        return c >= 1 ? 10 : 9;
    case 9:
        lvmTrace(method) << QStringLiteral("querying all actuator id's, step #%1..").arg(step);
        wait(ExecuteCommand(QueryActuatorsPresent, all), linkTimeout, QueryActuatorsPresent, -1);
        c = 0;
        return 13;
    case 10: {
        lvmTrace(method) << QStringLiteral("read actuator #%1 serial number, step #%2..").arg(c).arg(step);
        const int z = zoneOf(c);
        zoneCursor = z;
        if (!zoneInRange(z)) {
            --c;
            return 8;
        }
        wait(ExecuteCommand(ReadSerialNumber, z), ShortWaitMs, ReadSerialNumber, -1);
        setInit(z - 1, InitStatusReadSerialNumber);
        return 11;
    }
    case 11: {
        const int z = zoneCursor;
        const int s = zoneInRange(z) ? actSerialNumber[z - 1] : 0;
        int owner = -1;
        // An actuator whose serial number is the one stored for its own zone is where it
        // belongs, even when the number is stored for another zone too: counted into that
        // zone's address it would share it with the actuator there.
        const bool atItsOwnZone = s != 0 && zoneInRange(z) && setSerialNumber.value(z - 1) == s;
        // The actuator answers at address c; it belongs elsewhere when its zone's address is
        // another. Held against the zone number z, an actuator of a zone whose address happens
        // to be z would stay at c and be driven as zone z.
        for (int i = 0; s != 0 && !atItsOwnZone && i < nbrZones && i < setSerialNumber.size(); ++i)
            if (setSerialNumber[i] == s && addressTable.value(i) != c)
                owner = i;
        if (owner < 0) {
            --c;
            return 8;
        }
        lvmTrace(method) << QStringLiteral("reset actuator #%1 id to zero, step #%2..").arg(z).arg(step);
        const bool sent = ExecuteCommand(ResetActuatorIdToZero, z);
        countFrom = addressTable[owner] - 1;
        countTo = addressTable[owner];
        wait(sent, ShortWaitMs, ResetActuatorIdToZero, -1);
        return 12;
    }
    case 12:
        lvmTrace(method) << QStringLiteral("counting actuator #%1, step #%2..").arg(zoneCursor).arg(step);
        wait(ExecuteCommand(CountAllActuators, all), LongWaitMs, CountAllActuators, -1);
        --c;
        return 8;
    case 13:
        ++c;
        if (c <= nbrZones) {
            lvmTrace(method) << QStringLiteral("reading actuator #%1 position and status, step #%2..").arg(c).arg(step);
            bool sent = false;
            if (zonePresent.value(c - 1)) {
                ExecuteCommand(ReadActuatorPosition, c);
                sent = ExecuteCommand(ReadActuatorStatus, c);
            }
            if (c == nbrZones)
                wait(ExecuteCommand(QueryActuatorsPresent, all), linkTimeout, QueryActuatorsPresent, -1);
            else
                wait(sent, ShortWaitMs, ReadActuatorStatus, -1);
            return 13;
        }
        lvmTrace(method) << QStringLiteral("actuator configuration successful, step #%1..").arg(step);
        {
            // The checks that clear a zone's initialization status visit present zones only: a
            // status an absent zone got while the ring was counted would stay on display.
            bool cleared = false;
            for (int i = 0; i < nbrZones && i < actInitStatus.size(); ++i)
                if (!zonePresent.value(i) && actInitStatus[i] != InitStatusClear) {
                    actInitStatus[i] = InitStatusClear;
                    cleared = true;
                }
            if (cleared)
                publishInitStatus();
        }
        c = 0;
        zoneCursor = 1;
        replyReceived = true;
        firmwareStep = 1;
        return 0;
    default:
        return 0;
    }
}

int VoithLvmInstance::configurationStep7()
{
    const char* method = "tarl::VoithLvmInstance::ConfigurationSequencer";
    const int step = 7;
    int& c = configurationCursor;
    if (presentTotalCount >= nbrZones) {
        if (c < nbrZones) {
            const bool boundary = IsRackSystem() && zonesPerRack > 0 && c % zonesPerRack == 0;
            if (boundary)
                lvmTrace(method)
                    << QStringLiteral("read master #%1 serial number, step #%2..").arg(c / zonesPerRack + 1).arg(step);
            lvmTrace(method) << QStringLiteral("read actuator #%1 serial number, step #%2..").arg(c + 1).arg(step);
            if (c < actInitStatus.size()) {
                actInitStatus[c] = InitStatusReadSerialNumber;
                publishInitStatus();
            }
            if (zonePresent.value(c)) {
                if (IsRackSystem()) {
                    if (boundary) {
                        ExecuteCommand(ResetActuatorTimeout, AllActuatorsAddress());
                        const int rack = RackBroadcastBase() + c / zonesPerRack;
                        for (int command : {109, 110, 87})
                            ExecuteCommand(command, rack);
                    }
                    ExecuteCommand(ReadSerialNoLoWord, c + 1);
                    if (ExecuteCommand(ReadSerialNoHighWord, c + 1))
                        SetWaitCondition(ShortWaitMs, replyChars[ReadSerialNoHighWord], c + 1);
                }
                else if (ExecuteCommand(ReadSerialNumber, c + 1)) {
                    SetWaitCondition(ShortWaitMs, replyChars[ReadSerialNumber], -1);
                }
            }
            ++c;
            return 7;
        }
        lvmTrace(method) << QStringLiteral("all serial numbers have been read, step #%1..").arg(step);
        // 0 is a serial number not read (its reply never came): taken, it would wipe the stored
        // number by which an exchanged actuator is found again.
        for (int i = 0; i < nbrZones && i < setSerialNumber.size() && i < actSerialNumber.size(); ++i)
            if (actSerialNumber[i] != 0)
                setSerialNumber[i] = actSerialNumber[i];
        // Serial numbers linked to another plug-in's publication are that plug-in's: what was
        // read here would be handed on into it.
        BridgePublication* p = publication(QStringLiteral(".Set.SerialNumber"));
        if (p && !linkedToASource(p))
            p->UpdateChanges(setSerialNumber, 0, 0, QVariant(QString()), 2);
        c = 0;
        return 13;
    }
    lvmTrace(method) << QStringLiteral("reset actuator id's to zero, step #%1..").arg(step);
    if (presentTotalCount == 0) {
        lvmTrace(method) << QStringLiteral("no actuator present, step #%1..").arg(step);
        return 1;
    }
    if (c == 0)
        c = presentTotalCount;
    return 8;
}

int VoithLvmInstance::DownLoadFirmwareToRAM(int step)
{
    const char* method = "tarl::VoithLvmInstance::DownLoadFirmwareToRAM";
    const int all = AllActuatorsAddress();
    auto initAll = [&] {
        for (int i = 0; i < nbrZones && i < zoneInitRequired.size(); ++i)
            zoneInitRequired[i] = true;
    };
    auto wait = [&](bool sent, int ms, int command) {
        if (sent)
            SetWaitCondition(ms, command < 0 ? char(0) : replyChars[command], -1);
    };

    switch (step) {
    case 1: {
        lvmTrace(method) << QStringLiteral("trying to load firmware file \"%1\", step #%2..").arg(firmwareFileName, QString::number(step));
        // The actuators are reprogrammed only when the operator asked for it in this load. The
        // request stands until the download is complete: one cut off by a silent ring (which
        // restarts the configuration and this sequence) is made again from the start.
        if (!firmwareRequested) {
            initAll();
            return 0;
        }
        if (++firmwareAttempts > FirmwareMaxAttempts) {
            lvmTrace(method) << QStringLiteral("firmware download given up after %1 attempts").arg(FirmwareMaxAttempts);
            firmwareRequested = false;
            initAll();
            return 0;
        }
        // A file that cannot be downloaded changes nothing in the actuators. Named between two
        // polls, it leaves them as they are: set up again, each would be stopped on its way and
        // its setpoint replaced by the position it stands at. After a configuration they are
        // set up as without a download.
        auto refuse = [&] {
            if (downloadUnderWay && !firmwareData.isEmpty()) {
                lvmTrace(method) << QStringLiteral("actuators in the middle of a download, downloading the "
                                                   "firmware already read (%1 bytes) again..")
                                        .arg(firmwareData.size());
                return 2;
            }
            firmwareRequested = false;
            if (firmwareAfterConfiguration)
                initAll();
            return 0;
        };
        QString path = firmwareFileName;
        // A file URL (a file manager's copy of the file) names that file of this host; taken as a
        // relative path it would name nothing beside the database. One of another host stays
        // what it is and is refused below.
        if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            const QString local = LocalPathOfFileUrl(path);
            if (!local.isEmpty())
                path = local;
        }
        if (!path.isEmpty() && QFileInfo(path).isRelative()) {
            // Beside the database file the core opened. A "file:" name is a URI: taken as a path
            // it would name a folder "file:" below the working folder.
            QString database = plugin->GetPluginDatabaseName();
            if (database.startsWith(QLatin1String("file:"))) {
                const QString opened = DatabaseFileGuard::FilePath(database);
                if (!opened.isEmpty())
                    database = opened;
            }
            path = QFileInfo(database).absoluteDir().filePath(path);
        }
        const QFileInfo info(path);
        const qint64 size = info.exists() ? info.size() : -1;
        if (path.isEmpty() || size < FirmwareMinSize || size > FirmwareMaxSize || size % FirmwareBlock != 0) {
            lvmTrace(method) << QStringLiteral("firmware file \"%1\" refused: size %2").arg(path, QString::number(size));
            return refuse();
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            lvmTrace(method) << QStringLiteral("firmware file \"%1\" cannot be read").arg(path);
            return refuse();
        }
        const QByteArray data = file.read(FirmwareMaxSize + 1);
        if (data.size() != size) {
            lvmTrace(method) << QStringLiteral("firmware file \"%1\" refused: %2 bytes read of %3")
                                    .arg(path, QString::number(data.size()), QString::number(size));
            return refuse();
        }
        firmwareData = data;
        lvmTrace(method) << QStringLiteral("firmware \"%1\", %2 bytes, SHA-256 %3")
                                .arg(path, QString::number(size),
                                     QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex()));
        return 2;
    }
    case 2:
        lvmTrace(method) << QStringLiteral("query actuators, step #%1..").arg(step);
        wait(ExecuteCommand(QueryActuatorsPresent, all), linkTimeout, QueryActuatorsPresent);
        return 3;
    case 3:
        lvmTrace(method) << QStringLiteral("activating EPROM, step #%1..").arg(step);
        downloadUnderWay = true;
        wait(ExecuteCommand(ActivateEPROMProgram, all), ShortWaitMs, ActivateEPROMProgram);
        return 4;
    case 4:
        lvmTrace(method) << QStringLiteral("disabling timeout, step #%1..").arg(step);
        zoneCursor = 1;
        wait(ExecuteCommand(DisableActuatorTimeout, all), ShortWaitMs, DisableActuatorTimeout);
        return 5;
    case 5:
        lvmTrace(method) << QStringLiteral("setting base address, step #%1..").arg(step);
        downloadAddress = DownloadBase;
        if (zoneInRange(zoneCursor) && zonePresent.value(zoneCursor - 1)) {
            ExecuteCommand(SetNumberOfBytes, zoneCursor);
            actInitStatus[zoneCursor - 1] = InitStatusDownLoad;
        }
        if (++zoneCursor > nbrZones) {
            publishInitStatus();
            zoneCursor = 1;
            downloadPace.invalidate();
            return 6;
        }
        return 5;
    case 6: {
        if (downloadAddress - DownloadBase < firmwareData.size()) {
            if ((downloadAddress & DownloadPauseMask) == 0 && responsesPending.Get()) {
                WaitForQuietRing(LongWaitMs, replyChars[DownLoadFirmware]);
                return 6;
            }
            // One frame per its wire time (the whole frame as sent, ETX bytes included), so the
            // serial-device server never queues a backlog.
            if (downloadPace.isValid() && downloadPace.elapsed() < downloadFrameMs)
                return 6;
            ExecuteCommand(DownLoadFirmware, all);
            downloadFrameMs = qint64(std::ceil(CharacterMs * lastFrameBytes));
            downloadPace.start();
            downloadAddress += FirmwareBlock;
            return 6;
        }
        if (responsesPending.Get()) {
            WaitForQuietRing(LongWaitMs, replyChars[DownLoadFirmware]);
            return 6;
        }
        lvmTrace(method) << QStringLiteral("downloading completed, step #%1..").arg(step);
        zoneCursor = firstPresentZone(1);
        FillBoolArray(zoneDownloadOk, false);
        return 7;
    }
    case 7:
        lvmTrace(method) << QStringLiteral("verifying download for actuator #%1..").arg(zoneCursor);
        if (zoneInRange(zoneCursor))
            ExecuteCommand(VerifyDownLoad, zoneCursor);
        zoneCursor = firstPresentZone(zoneCursor + 1);
        return zoneCursor > nbrZones ? 8 : 7;
    case 8: {
        int verified = 0;
        bool all_ok = true;
        for (int z = 1; z <= nbrZones; ++z) {
            if (!zonePresent.value(z - 1))
                continue;
            if (!zoneDownloadOk.value(z - 1)) {
                all_ok = false;
                break;
            }
            ++verified;
        }
        lvmTrace(method) << QStringLiteral("check if all downloads OK, so far %1 of %2, step #%3..")
                                .arg(verified)
                                .arg(nbrZones)
                                .arg(step);
        return all_ok ? 9 : 8;
    }
    case 9:
        lvmTrace(method) << QStringLiteral("activating RAM, step #%1..").arg(step);
        wait(ExecuteCommand(ActivateRAMProgram, all), ShortWaitMs, ActivateRAMProgram);
        return 10;
    case 10:
        lvmTrace(method) << QStringLiteral("enabling timeout, step #%1..").arg(step);
        wait(ExecuteCommand(EnableActuatorTimeout, all), ShortWaitMs, EnableActuatorTimeout);
        downloadUnderWay = false;
        zoneCursor = firstPresentZone(1);
        return 11;
    case 11:
        if (zoneInRange(zoneCursor)) {
            const int z = zoneCursor;
            lvmTrace(method) << QStringLiteral("reset status zone #%1, step #%2..").arg(z).arg(step);
            if (actStatus[z - 1] != ActuatorStatusEStop)
                ExecuteCommand(ResetActuatorStatus, z);
            ExecuteCommand(ReadActuatorStatus, z);
            // A position never read stands at 0: written, it would become the actuator's own.
            if (positionRead.value(z - 1)) {
                const double saved = setWritePosition[z - 1];
                setWritePosition[z - 1] = actRawPosition[z - 1];
                ExecuteCommand(WriteActuatorPosition, z);
                setWritePosition[z - 1] = saved;
            }
            else {
                lvmTrace(method) << QStringLiteral("position of actuator #%1 never read, not written").arg(z);
            }
            zoneCursor = firstPresentZone(z + 1);
            return 11;
        }
        if (responsesPending.Get()) {
            WaitForQuietRing(LongWaitMs, 0);
            return 11;
        }
        initAll();
        zoneCursor = 1;
        firmwareRequested = false;
        lvmTrace(method) << QStringLiteral("download completed, initializing actuators, step #%1..").arg(step);
        return 0;
    default:
        return 0;
    }
}

} // namespace tarl
