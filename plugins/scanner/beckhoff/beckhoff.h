#pragma once

// The scanner's Beckhoff I/O unit on the platform: every 2 ms the input image is fetched through
// the driver library and, when it changed, turned into the contact, encoder and detector
// publications; the four command publications are turned into the output image whenever one of
// them is updated.
//
// Threads: everything runs in the plug-in's own thread - the poll timer, the command
// publications' update signals (they belong to this plug-in, so a requested change runs the
// output at once), Load and Unload. No lock of its own; reading a publication's value takes the
// publication's own lock.

#include "plugininterface.h"
#include "taccounter.h"

#include <QVector>

class QTimer;

namespace tarl {

class SQLPublication;
class StaticSubscription;

class Beckhoff : public PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    // The I/O task of the scanner in the Beckhoff unit.
    static constexpr quint16 IoPort = 301;
    // Four ADC words, two contact bytes and the encoder word.
    static constexpr int InputBytes = 12;
    // Drive speed word, six spare bytes, the command bits and one spare byte.
    static constexpr int OutputBytes = 10;
    static constexpr int PollIntervalMs = 2;
    // Volts per ADC count and per drive-speed count: both sides span +-10 V over 16 bits.
    static constexpr double AdcVoltsPerCount = 20.0 / 65536.0;
    static constexpr double DriveVoltsPerCount = 10.0 / 32768.0;
    // A failing input update, or a failing output update sent again at every poll, is traced
    // when it starts and then once every this many polls (a second), not at every poll.
    static constexpr int InputErrorTraceEvery = 500;
    static constexpr double DefaultDriveSpeed = 5.0;

    Beckhoff();
    ~Beckhoff() override;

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
        ShutterIn,
        ShutterOut,
        SheetDetector,
        OnSheetBtn,
        RefBtn,
        OffSheetBtn,
        SampleBtn,
        SinglePointBtn,
        PresetSw,
        DriveSpeed,
        DrivePower,
        CurrentDirection,
        RowCount
    };

    // The encoder counter; read in the plug-in's thread.
    const TacCounter& tacCounter() const { return tac; }

public slots:
    void slot_timeout();
    void slot_publisher_change(PLUGINID pluginId, TARNID entryId, const TarnVArray& values, int index,
                               int count, const QVariant& userData);
    void slot_subscriber_change(const TarnVArray& values, int index, const QVariant& userData);
    // An input publication changed by anyone but the poll: the next poll publishes the image held.
    void slot_input_change(PLUGINID pluginId, TARNID entryId, const TarnVArray& values, int index, int count,
                           const QVariant& userData);
    void writeOutputImage();

private:
    void createPublications(const QString& instance);
    void deletePublications();
    void publishIfChanged(Row row, const QVariant& value);
    // Publishes the contacts, counts and ADC array of the image last read.
    void publishInputs();
    static bool isInput(Row row);
    QVariant currentValue(Row row) const;
    bool commandBit(Row row);
    double commandSpeed();
    void sendOutputImage();

    QTimer* pollTimer = nullptr;
    TacCounter tac;
    StaticSubscription* direction = nullptr;
    QVector<SQLPublication*> publications;
    unsigned char* inputImage = nullptr;
    unsigned char* outputImage = nullptr;
    unsigned char lastInput[InputBytes] = {};
    int inputErrors = 0;
    // The poll is publishing: an input publication's update is its own.
    bool publishingInputs = false;
    // An input publication was written from outside since the last publishing poll. What it holds
    // stands for the unit's input only while the image is the one it was published from, so the
    // next poll publishes that image again even though it did not change.
    bool inputOverwritten = false;
    // The output image in the driver's buffer has not reached the unit yet: each poll sends it
    // again, so a command (the drive's stop) is not lost until the next command changes.
    bool outputPending = false;
    int outputErrors = 0;
    // The direction, power and shutter bits last sent, indexed by Row: a command that is no
    // clear on or off leaves its bit as it was.
    bool bitsInForce[RowCount] = {};
    // The drive speed last sent, in volts.
    double speedInForce = 0.0;
    // The commands refused while the image was built, put back after it was sent.
    QVector<Row> refusedCommands;
};

} // namespace tarl
