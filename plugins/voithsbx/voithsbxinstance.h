#pragma once

// The working object of the Voith SBX steam box: an InterBus G4 driver (it runs the bus) that
// also holds the link's settings and per-zone tables, owns every publication of the plug-in,
// one zone sequencer per I/P converter and a one-second heart beat.
//
// Threads: made and deleted by the plug-in in its own thread; the driver's timers, the
// sequencers, the heart beat and every slot run there. outputMutex guards the output words and
// the turn counters while an output call or the heart beat changes them; setpointLock is taken
// for writing while setpoints are stored. Neither is held while the other is taken.

#include "voithsbxcommon.h"

#include "ibsg4driver.h"
#include "tarntypes.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <array>

class QTimer;

namespace tarl {

class BridgePublication;
class Publication;
class VoithSbx;
class VoithSbxSequencer;

class VoithSbxInstance : public ibsg4::IbsG4Driver, public VoithSbxCommon {
    Q_OBJECT
public:
    // The publications, in creation order; the first StoredCount are the stored settings that
    // .Setup.Items lists.
    enum Pub {
        LinkSettings,
        LinkPollCycle,
        LinkTimeout,
        SetupActuatorSystem,
        SetupNbrZones,
        SetupNbrDIModules,
        SetupNbrDOModules,
        SetupNbrDOChannels,
        SetupNbrAOModules,
        SetupNbrAOChannels,
        SetupZoneGroupSize,
        SetupAddressTable,
        SetupSimulationMode,
        SetupPositionSlope,
        SetupPositionOffset,
        SetupPositionMinimum,
        SetupPositionMaximum,
        SetupPositionDeadBand,
        SetupPositionDeltaGain,
        SetupPositionClearMask,
        SetupSolenoidValveOpenDelay,
        SetupSolenoidValveCloseDelay,
        SetupIPConverterSettleDelay,
        SetupSteamValveSettleDelay,
        ModeActuatorDisable,
        SetPosition,
        SetCommand,
        IbsModuleList,
        IbsModuleNames,
        IbsBusConfigRef,
        SetupItems,
        LinkConnected,
        LinkHeartBeat,
        AlarmData,
        ActPosition,
        ActStatus,
        ActStatusBits,
        ActBeamRetracted,
        IbsBusCommand,
        IbsBusStatus,
        IbsBusDiagnostics,
        IbsBusConfigAct,
        IbsDigitalInputs,
        IbsDigitalOutputs,
        IbsAnalogOutputs,
        PubCount
    };
    static constexpr int StoredCount = SetupItems;
    // Rows of the module list and the reference handed to the driver, and their columns.
    static constexpr int ModuleRows = 20;
    static constexpr int ModuleColumns = 4;
    static constexpr int ReferenceColumns = 2;
    static constexpr int ActualColumns = 6;

    // The link's poll cycle is the instance's setting; the driver keeps its own copy.
    using VoithSbxCommon::pollCycle;

    // Settles the settings from the plug-in's database, makes the publications, connects the
    // slots, makes the sequencers and starts the heart beat and the driver, in this order. The
    // list is not used.
    VoithSbxInstance(VoithSbx* plugin, const QString& instanceName, const QStringList& arguments);
    ~VoithSbxInstance() override;

    virtual VoithSbx* GetOwnerPlugin();
    virtual QString GetPublicationPrefix();

    Publication* publication(Pub id) const;
    static const char* suffix(Pub id);
    const QList<VoithSbxSequencer*>& sequencers() const { return sequencerList; }

    // Output calls of the sequencers (converter c): the driver is written at every call, the
    // publication made once every converter has had its turn.
    void WriteDigitalOutputs(int c);
    void WriteAnalogOutputs(int c);
    // The turn of a converter that had no value to write: its analog word and the driver stay as
    // they are, and the others' words are published when the turn is complete.
    void PassAnalogTurn(int c);
    void PublishPositions(int c);
    void PublishZoneStatus(int c);

    // Process words and module tables.
    SbxIntTable ioModuleList;
    QVarLengthArray<QString, 256> ioModuleNames;
    SbxIntTable ioBusConfigRef;
    SbxWordTable ioDigitalInputs;
    SbxWordTable ioDigitalOutputs;
    SbxWordTable ioAnalogOutputs;
    bool beamRetracted = true;

    // Delays of the zone sequence, ms.
    int solenoidValveOpenDelay = 100;
    int solenoidValveCloseDelay = 100;
    int ipConverterSettleDelay = 300;
    int steamValveSettleDelay = 1000;

    QMutex outputMutex;
    QReadWriteLock setpointLock;

public slots:
    void LinkHeartBeatTriggered();

    void UpdateLinkPollCycle(TarnVArray values, int index, QVariant source);
    void UpdateLinkTimeout(TarnVArray values, int index, QVariant source);
    void UpdateSetupAddressTable(TarnVArray values, int index, QVariant source);
    void UpdateSetupSimulationMode(TarnVArray values, int index, QVariant source);
    void UpdateSetupPositionSlope(TarnVArray values, int index, QVariant source);
    void UpdateSetupPositionOffset(TarnVArray values, int index, QVariant source);
    void UpdateSetupPositionMinimum(TarnVArray values, int index, QVariant source);
    void UpdateSetupPositionMaximum(TarnVArray values, int index, QVariant source);
    void UpdateSetupPositionDeadBand(TarnVArray values, int index, QVariant source);
    void UpdateSetupPositionDeltaGain(TarnVArray values, int index, QVariant source);
    void UpdateSetupPositionClearMask(TarnVArray values, int index, QVariant source);
    void UpdateSetupSolenoidValveOpenDelay(TarnVArray values, int index, QVariant source);
    void UpdateSetupSolenoidValveCloseDelay(TarnVArray values, int index, QVariant source);
    void UpdateSetupIPConverterSettleDelay(TarnVArray values, int index, QVariant source);
    void UpdateSetupSteamValveSettleDelay(TarnVArray values, int index, QVariant source);
    void UpdateActuatorModeDisable(TarnVArray values, int index, QVariant source);
    void UpdateSetPosition(TarnVArray values, int index, QVariant source);
    void UpdateSetCommand(TarnVArray values, int index, QVariant source);
    void UpdateActStatus(TarnVArray values, int index, QVariant source);
    void UpdateIbsBusCommand(TarnVArray values, int index, QVariant source);
    void UpdateIbsDigitalOutputs(TarnVArray values, int index, QVariant source);
    void UpdateIbsModuleList(TarnVArray values, int index, QVariant source);
    void UpdateIbsModuleNames(TarnVArray values, int index, QVariant source);
    void UpdateIbsBusConfigRef(TarnVArray values, int index, QVariant source);

    // The driver's notifications (public, so a test can make them as the poll cycle does).
    void updateChangesIbsBusStatus(IbsBusStatusTyp& status) override;
    void updateChangesIbsBusCommand(IbsBusCommandTyp& command) override;
    void updateChangesIbsBusDiagnostics(QVarLengthArray<quint16, 256>& diagnostics) override;
    void updateChangesIbsBusConfigRef(QVarLengthArray<int, 256>& reference) override;
    void updateChangesIbsBusConfigAct(QVarLengthArray<int, 256>& actual) override;
    void updateChangesIbsDigitalInputs(QVarLengthArray<quint16, 256>& inputs) override;

protected:
    void ResizeIoTables() override;

private:
    using SettingSlot = void (VoithSbxInstance::*)(TarnVArray, int, QVariant);
    // Reading: actual data that the link alone states, refusing requests.
    enum class Kind { Scalar, Table, Command, List, Actual, Reading };

    BridgePublication* create(Pub id, Kind kind, TarnVArray& values, int columns, int rows,
                              QVariant::Type type, const char* description);
    void connectSlot(Pub id, SettingSlot slot, bool callNow);
    int settleRange(Pub id, int value, int low, int high, int fallback);
    // A setting read at load only (the link text, the counts): a later request that is no value
    // for it is refused and the value that stood shown again, so that the next load reads it.
    void keepForTheNextLoad(Pub id, const QVariant& inForce);
    // The device named by the stored link text; the default, shown again, when the row holds no
    // text.
    QString storedLinkText();
    // A link timing from a slot's values: one whole number at index 0, replaced by fallback and
    // written back with "publisher" when it is none or outside 0 to maximum. False: not for us.
    bool takeLinkTiming(const TarnVArray& values, int index, Pub id, int maximum, int fallback, int& field);
    // A setting's request: false, and the field as it was, when the value does not convert; NaN
    // and infinities are also traced and the value in force published again.
    bool takeReal(Pub id, const QVariant& value, double& field, const char* method);
    template <typename T>
    bool takeTable(Pub id, QVarLengthArray<T, 256>& table, const TarnVArray& values, int index, const char* method);
    void takeDelay(Pub id, const TarnVArray& values, int index, int& delay, const char* method);
    void createSetupPublications();
    // The alarm table is filled by other plug-ins and windows, one whole number per alarm.
    void keepAlarmDataWhole();
    void createActualPublications();
    double simulatedSetpoint() const;
    // Marks the zones that no sequencer serves (their converter is none of the box's) with the
    // status of a zone without value, and says so once.
    void markZonesWithoutConverter();

    // Change-only publishing (UpdateIfChanged and the Publish…Array forms); source empty: the
    // plug-in's name.
    int updateIfChanged(Pub id, const QVariant& value, const QString& source = QString());
    int publishArray(Pub id, const TarnVArray& values, const QString& source = QString());
    void publishScalar(Pub id, const QVariant& value);
    // Writes a setting's value in force back over a value the slot put aside (the first with
    // "publisher", the second only when it differs, as updateIfChanged). A setting linked to a
    // source that answered is left to it (see tarl::linkedToASource).
    bool linkedToASource(Pub id) const;
    void writeBack(Pub id, const QVariant& value);
    void writeBackIfChanged(Pub id, const QVariant& value);
    // Counts converter c's call and answers whether every converter that serves zones has now had
    // its turn.
    bool completeTurn(QVector<int>& counters, int c);
    // Counts converter c's analog turn; a complete turn puts the sequencers back in step and
    // publishes the analog words. Called holding outputMutex.
    void analogTurnTaken(int c);

    VoithSbx* plugin;
    QString prefix;
    QString linkSettings;
    bool driverStarted = false;
    // What the next load reads of each setting kept by keepForTheNextLoad.
    QHash<int, QVariant> nextLoad;
    QTimer* heartBeatTimer = nullptr;
    QList<VoithSbxSequencer*> sequencerList;
    QVector<int> digitalTurns;
    QVector<int> analogTurns;
    QVector<int> positionTurns;
    QVector<int> statusTurns;
    std::array<BridgePublication*, PubCount> pubs{};
    QList<Publication*> publicationList;
};

} // namespace tarl
