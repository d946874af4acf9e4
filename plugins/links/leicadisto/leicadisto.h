#pragma once

// The Leica Disto laser distance meter link: identity, readings, a buffer of distance readings
// and the link state as publications, and meter commands started from ".Disto.Command".
//
// Threads: every slot, timer and publication of the plug-in runs in its own thread, and so does
// each exchange of the transceiver (its signals arrive here directly, inside the exchange). The
// transceiver's own thread only creates the serial port. No locks of its own.

#include "plugininterface.h"

#include "algo/finitevalue.h"

#include <QElapsedTimer>

#include <atomic>
#include <QStringList>

class QTimer;

namespace tarl {

class Publication;
class SQLPublication;
class TransCeiver;

class LeicaDisto : public PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    // Readings kept in the raw buffers; older ones are dropped so that a long tracking run
    // cannot exhaust memory.
    static constexpr int MaxRawReadings = 100000;
    static constexpr int InfoPollMs = 10000;
    static constexpr int CommandResetMs = 100;
    static constexpr int DefaultLinkTimeoutMs = 2000;
    static constexpr int DefaultTrackingLapseMs = 10000;

    LeicaDisto();
    ~LeicaDisto() override;

    QString RequestLocalPluginDesc() override;
    QString GetLocalPluginName() override;
    bool Load() override;
    bool Unload() override;
    void InterfaceUnloading(PLUGINID pluginId) override;

    bool SendDistoCommand(int command, const TarnVArray& commands, bool tracking);
    bool TransmitDistoCommand(int command, bool tracking);

    // For tests; plug-in thread only.
    TransCeiver* transceiver() const { return link; }
    bool isBusy() const { return busy; }
    bool isPending() const { return pending; }
    bool isTrackingActive() const { return trackingActive; }
    int currentCommand() const { return command; }

signals:
    void TransmitDataSignal(int distoCommand, tarl::TarnVArray transmitArray, int receiveTimeout,
                            bool tracking);

public slots:
    void ReceiveDataSlot(int distoCommand, tarl::TarnVArray receiveArray);
    void DeviceOpenedSlot();
    void DeviceClosedSlot();
    void UpdateCommandSlot();
    void InfoPollSlot();
    void DistoCommandUpdated(PLUGINID pluginId, TARNID entryId, const tarl::TarnVArray& values, int index,
                             int count, const QVariant& userData);

private:
    SQLPublication* stored(const QString& suffix, const QVariant& value, const QString& text);
    SQLPublication* actual(const QString& suffix, const QVariant& value, const QString& text);
    void refuseCommand(const QVariant& v, bool pastTheCommand);
    // The meter's raw data: written by the plug-in alone.
    Publication* plain(const QString& suffix, QVariant::Type type, const QString& text);
    void publish(Publication* p, const QVariant& value);
    // Ends a tracking run: the command falls back to 0, and the meter is told to stop.
    void stopTracking();
    // The whole number a setting holds; one that is not finite is refused (said once) and the
    // value in force kept, fallback before any.
    int intValue(Publication* p, int fallback = 0);
    QString textValue(Publication* p, const QString& fallback);
    // The tracking lapse in ms: an unsigned setting, beyond int too.
    qint64 trackingLapseMs();
    QVariant firstValue(Publication* p) const;

    TransCeiver* link = nullptr;
    // The transceiver as the unloading thread sees it, set while it exists.
    std::atomic<TransCeiver*> stoppableLink{nullptr};
    int linkTimeout = 2000;
    bool busy = false;
    bool pending = false;
    QTimer* pollTimer = nullptr;
    QElapsedTimer trackingTimer;
    bool trackingActive = false;
    // A tracking command went out and its first answer has not come yet.
    bool trackingStartAwaited = false;
    // The information words asked for as the line opens, inside the exchange that opened it.
    bool openingLine = false;
    QStringList errorTexts;
    QList<Publication*> publications;
    SQLPublication* distoType = nullptr;
    SQLPublication* distoErrors = nullptr;
    SQLPublication* distoCommand = nullptr;
    SQLPublication* softwareVersion = nullptr;
    SQLPublication* hardwareVersion = nullptr;
    SQLPublication* serialNumber = nullptr;
    SQLPublication* productionDate = nullptr;
    SQLPublication* temperature = nullptr;
    SQLPublication* distance = nullptr;
    SQLPublication* rawSignal = nullptr;
    SQLPublication* trackingLapse = nullptr;
    SQLPublication* scanningSpeed = nullptr;
    SQLPublication* databoxWidth = nullptr;
    Publication* rawDistance = nullptr;
    Publication* rawTimestamp = nullptr;
    Publication* profileDistance = nullptr;
    SQLPublication* linkConnected = nullptr;
    SQLPublication* linkTimeoutPub = nullptr;
    SQLPublication* linkDevice = nullptr;
    SQLPublication* linkSettings = nullptr;
    TarnVArray rawDistances;
    TarnVArray rawTimes;
    int command = 0;
    qint64 lapseInForce = DefaultTrackingLapseMs;
    IntSettingsInForce settingsInForce;
    NonFiniteRefusals refusals;
    // Nesting of exchanges under way: the outermost one ending frees the link.
    int exchangeDepth = 0;
};

} // namespace tarl
