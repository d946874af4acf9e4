#pragma once

// The scanner simulator: loaded under a scanner's instance name in place of the Beckhoff I/O
// plug-in, it creates the same I/O publications and fills them every 2 ms from a model of the
// head (a head between a drive end and a distant end, vane, crash and preset switches at fixed
// positions, the encoder word, the shutter, and four detector voltages with noise). With ":real"
// in its instance name it simulates nothing and only serves the setup window of a real scanner.
//
// Threads: the plug-in object, its step timer, publications and subscriptions live in the
// plug-in's thread (Load, Unload, the step and slotNewscanlimit run there). The setup window
// lives in the GUI thread; it is made in the constructor (which runs there) and reached only by
// the three signals, which arrive queued and in order.

#include "plugininterface.h"
#include "taccounter.h"

#include <QPointer>
#include <QVector>

#include <functional>

class QTimer;

namespace tarl {

class ScannerSimulatorDlg;
class SQLPublication;
class StaticSubscription;

class ScannerSim : public PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    static constexpr int StepIntervalMs = 2;
    // The head moves this many encoder counts at a time.
    static constexpr int MoveCounts = 5;
    // Positions of the switches, in encoder counts of the head.
    static constexpr int DriveEndCrashAt = 665;
    static constexpr int DistantEndCrashAt = 12635;
    static constexpr int DriveVaneFrom = 1300;
    static constexpr int DriveVaneTo = 1330;
    static constexpr int DistantVaneFrom = 11970;
    static constexpr int DistantVaneTo = 12000;
    static constexpr int PresetTo = 1360;
    static constexpr int StartPosition = 1330;
    static constexpr quint16 StartEncoder = 59369;
    // The random source gives 15 bits, as the C library's does where RAND_MAX is 32767.
    static constexpr int RandomSpan = 32768;

    ScannerSim();
    ~ScannerSim() override;

    void ReleasePlugin() override;
    QString RequestLocalPluginDesc() override;
    bool Load() override;
    bool Unload() override;

    // The publications in the order they are created.
    enum Row {
        Values,
        MainPowerBtn,
        TacCount,
        RawTacCount,
        CorrectedTacCount,
        DistantEndCrashSw,
        DriveEndCrashSw,
        DistantEndVaneSw,
        DriveEndVaneSw,
        OnSheetBtn,
        RefBtn,
        OffSheetBtn,
        SampleBtn,
        SinglePointBtn,
        PresetSw,
        DriveSpeed,
        DrivePower,
        ShutterIn,
        ShutterOut,
        CurrentDirection,
        RowCount
    };

    // The source of pseudo-random numbers in 0..32767 (default: the C library's, 15 bits taken).
    void setRandomSource(std::function<int()> source);
    // One Box-Muller sample of spread sigma, from two numbers of the random source.
    double noise(double sigma);

    bool realMode() const { return real; }
    int headPosition() const { return position; }
    quint16 encoderWord() const { return encoder; }
    const TacCounter& tacCounter() const { return tac; }
    ScannerSimulatorDlg* window() const;
    // The 2 ms step timer (null in real mode and before Load); tests stop it and step by hand.
    QTimer* stepTimer() const { return timer; }

signals:
    void autoConnect(tarl::PluginInterface* pluginInterface, QString pluginPrefix);
    void SignalNewPositionName(QString name);
    void SignalNewPositionRange(int Range);

public slots:
    void setHelpHyperLinkSlot(QString helpHyperLink);
    void slot_timeout();
    void slotNewscanlimit(tarl::TarnVArray i1, int index, QVariant UserData);

private:
    void createPublications(const QString& instance);
    void deleteAll();
    void publishIfChanged(Row row, const QVariant& value);
    QVariant current(Row row) const;
    bool currentBool(Row row) const;
    // A command switch as read, or the one in force when it holds no switch; false when the
    // publication does not exist.
    bool commandSwitch(Row row, bool& inForce);
    void putBack(Row row, const QVariant& inForce);
    void updateValues(TarnVArray values);
    // Publishes the tac, raw and corrected counts and keeps them as the ones stated.
    void stateCounts(const QVariant& tacCount, const QVariant& raw, const QVariant& corrected);
    // Re-ranges the window's position slider to the distant turn-around position held.
    void sendPositionRange();

    QPointer<ScannerSimulatorDlg> dialog;
    QTimer* timer = nullptr;
    TacCounter tac;
    StaticSubscription* directionA = nullptr;
    StaticSubscription* airScan = nullptr;
    StaticSubscription* majorState = nullptr;
    StaticSubscription* turnAround = nullptr;
    QVector<SQLPublication*> publications;
    std::function<int()> random;
    int stepCounter = 0;
    // The drive power, speed and direction the head moves with: a command that is no finite number
    // (NaN, an infinity, a text that reads as none, a power beyond int or a fraction) leaves them as they were.
    bool powerInForce = false;
    int speedInForce = 5;
    bool forwardInForce = false;
    // The commands as last taken, written back over one that is refused so that the controller
    // and the windows read what the head runs with.
    int powerCommand = 0;
    double speedCommand = 5.1;
    double directionCommand = 0.0;
    // Main power and shutter as last commanded: NaN, an infinity or a text that is no switch
    // (Qt reads some of them as true) leaves them as they were.
    bool mainPowerInForce = true;
    bool shutterInForce = false;
    // The counts as last published. With main power off the head stands and no new count is
    // published, but one written by a client over them is put back.
    QVariant statedCounts[3];
    qint16 position = StartPosition;
    quint16 encoder = StartEncoder;
    bool real = false;
};

} // namespace tarl
