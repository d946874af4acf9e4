#pragma once

// The Measurex standard link with its meaning: the host writes setpoints, engineering-unit
// profiles and the supervisory flag into seven publications and reads setpoints, zone modes
// and status back from them.
//
// Threads: as its transport, everything lives in and runs from the owning plug-in's thread.

#include "sclbase.h"

#include "tarntypes.h"

#include "algo/finitevalue.h"

namespace tarl {

class Publication;

class SPCLink : public SCLBASE {
    Q_OBJECT
public:
    // More zones than this in one request are refused: a frame cannot hold them.
    static constexpr int MaxZones = 512;
    // Cells per zone of the engineering-unit ring: the last profiles received.
    static constexpr int RingCells = 11;
    // Below this a cell counts as empty when smoothing.
    static constexpr double ZeroBand = 1e-6;

    SPCLink(PluginInterface* plugin, const QString& prefix, const QStringList& arguments,
            QObject* parent = nullptr);

    void Run() override;
    void MessageCounted(int count) override;
    void StatusRequest(int subFunction, int destination, int source) override;
    void ErrorReply(int subject, int destination, int source, int code) override;
    void SupervisoryWrite(int subFunction, int destination, int source, int value) override;
    void ArrayWrite(int subFunction, int destination, int source, QByteArray data, int start, int end) override;
    void StatusBitsRequest(int subFunction, int destination, int source) override;
    void ArrayRead(int subFunction, int destination, int source, int start, int end) override;

    int engineeringColumn() const { return column; }

    // One engineering-unit profile of n zones into the working array of 11 × n cells: every
    // cell of a zone when the array was short, else the column's cell; then the smoothing.
    static void fillRing(TarnVArray& work, const QByteArray& data, int zones, int column, bool isShort);
    // A lone empty cell between two filled ones becomes their mean; a lone filled cell
    // between two empty ones becomes empty. Runs left to right over the changing array.
    static void smooth(TarnVArray& work);
    // The field of a read reply: the value truncated toward zero, held to 0 … FFFF.
    static int replyField(double value);

    Publication* onOffSheet = nullptr;
    Publication* zoneAutoManual = nullptr;
    Publication* errorStatus = nullptr;
    Publication* setpoints = nullptr;
    Publication* engineeringUnits = nullptr;
    Publication* supervisory = nullptr;
    Publication* heartBeat = nullptr;

private:
    Publication* makePublication(const char* suffix, bool takesRequests = true);
    void write(Publication* p, TarnVArray& values, int index);
    bool firstTruth(Publication* p) const;
    // Whether the first values of the two flags are truth values (a bool, 0 or 1, a finite
    // number, or the text true, false, 1 or 0); says each refusal once.
    bool flagsFinite();
    void unsupported(int subFunction, int destination, int source);
    void ignored(const QString& why);

    int column = 0;
    NonFiniteRefusals refusals;
};

} // namespace tarl
