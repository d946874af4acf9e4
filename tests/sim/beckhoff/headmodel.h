#pragma once

// A scanner head on its beam as the Beckhoff unit sees it. The output image drives it (speed word,
// direction, drive power, shutter command); the input image reports it: the encoder counts the
// head's position (a 16-bit word that wraps), the vane switches close at the two ends of the beam,
// the shutter contact follows the shutter command, and the four detectors read fixed voltages.
//
// Images, as the unit exchanges them (little-endian words):
//   input  (12 bytes): ADC 1..4 (counts of 20/65536 V), contact bits 1..16, encoder word;
//   output (10 bytes): drive speed (counts of 10/32768 V), 6 spare, command bits, 1 spare.

#include <QByteArray>
#include <QString>

namespace beckhoffsim {

struct HeadSettings {
    // Encoder counts per second for each volt of drive speed.
    double countsPerVoltSecond = 2000.0;
    // Encoder counts from the drive-end stop to the distant-end stop.
    double beamCounts = 100000.0;
    // Length over which each vane switch is closed at its end.
    double vaneCounts = 500.0;
    // The preset switch for distance calibration: closed from this many counts past the drive-end
    // stop over the given width (a width of 0: no switch).
    double presetCounts = 600.0;
    double presetWidthCounts = 50.0;
    // The encoder word at the drive-end stop.
    int encoderAtDriveEnd = 60000;
    double adcVolts[4] = {5.0, 2.5, 2.5, 0.0};
};

class HeadModel {
public:
    static constexpr int InputBytes = 12;
    static constexpr int OutputBytes = 10;
    // Contact bits (0-based) of the input image.
    enum Contact {
        MainPower = 0,
        DriveEndVane = 3,
        DistantEndVane = 4,
        PresetSw = 5,
        OnSheetBtn = 6,
        RefBtn = 7,
        SampleBtn = 8,
        OffSheetBtn = 9,
        ShutterIn = 10
    };

    explicit HeadModel(const HeadSettings& settings = HeadSettings());

    // Takes the commands of an output image; an image of another size is ignored (false).
    bool applyOutput(const QByteArray& image);
    // Moves the head for the given time at the commanded speed, held at the stops.
    void advance(double seconds);
    QByteArray inputImage() const;
    // The operator's buttons, pressed (bits of Contact) until set again.
    void setButtons(quint16 bits) { buttons = bits; }
    // What detector n (0 to 3) reads from now on.
    void setAdcVolts(int n, double volts)
    {
        if (n >= 0 && n < 4)
            settings.adcVolts[n] = volts;
    }

    double position() const { return pos; }
    double speedVolts() const { return volts; }
    bool powered() const { return power; }

private:
    HeadSettings settings;
    double pos = 0.0;
    double volts = 0.0;
    bool forward = false;
    bool power = false;
    bool shutter = false;
    quint16 buttons = 0;
};

// A number typed on the command line for a setting: finite and from low to high (into *out);
// false for any other text, so a typing error never becomes a head that races to a stop.
bool settingNumber(const QString& text, double low, double high, double* out);

// The output image of the last complete line of an output log ("<ms> <20 hex digits>"), or
// empty when there is none.
QByteArray lastLoggedOutput(const QByteArray& log);

} // namespace beckhoffsim
