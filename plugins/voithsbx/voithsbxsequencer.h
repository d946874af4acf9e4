#pragma once

// The zone sequencer of one I/P converter: it serves the converter's zones one after the other
// (set the converter's analog output for the zone, let it settle, open the zone's solenoid
// valve, let the steam valve settle, close the valve) on a single-shot timer that every step
// restarts. It runs in the plug-in's thread and hands its outputs to the instance.
//
// Steps, state by state: 1 analog value and zone check, 2 valve open, 3 steam settle, 4 valve
// closed and the zone's feedback taken; 0 (at the start and while the link is down) parks the
// converter every second.

#include <QObject>
#include <QVector>
#include <QtGlobal>

class QTimer;

namespace tarl {

class VoithSbxInstance;

class VoithSbxSequencer : public QObject {
    Q_OBJECT
public:
    // Markers of the analog value: no value (a position outside the zone list) and the value of a
    // zone whose valve has not been served yet.
    static constexpr quint16 NoValue = 0xFFFF;
    static constexpr quint16 NotServed = 0xFFFE;
    static constexpr int IdleMs = 1000;
    // The status code and bit of a zone that gets no value.
    static constexpr int StatusNoValue = 9;
    static constexpr int BitNoValue = 0x40000;

    VoithSbxSequencer(VoithSbxInstance* instance, int converter);
    ~VoithSbxSequencer() override;

    int converter() const { return converterNumber; }
    const QVector<int>& zones() const { return zoneList; }
    int state() const { return stepState; }
    int position() const { return servedPosition; }
    quint16 analogValue() const { return analog; }
    // The delay the timer was last started with (ms), for tests and diagnostics.
    int lastDelay() const;

    // The analog word of zone position p of the list (NoValue outside it), the park value, and
    // the position (percent) of an analog value.
    quint16 zoneValue(int p) const;
    quint16 parkValue() const;
    double positionOf(quint16 value) const;

public slots:
    // When in state 2, starts the timer again with the I/P converter settle delay.
    void SyncSequencer();
    // One step of the sequence.
    void SequencerTimerTriggered();

private:
    void startTimer(int ms);
    int servedZone() const;
    void setAnalog(quint16 value);
    bool hasAnalogWord() const;
    void setValve(int zone, bool open);
    // Sets the served zone's status from the analog value; false when the position names no zone.
    bool zoneCheck(quint16 value);
    void finish(bool served);

    VoithSbxInstance* instance;
    int converterNumber;
    QVector<int> zoneList;
    int stepState = 0;
    int servedPosition = -1;
    quint16 analog = NoValue;
    // The output word and bit of the valve this sequencer has open (word -1: none).
    int openWord = -1;
    quint16 openMask = 0;
    QTimer* timer = nullptr;
};

} // namespace tarl
