#pragma once

// Statistics of cross-direction profiles: per scan, and per reel built up scan by scan (CD per
// zone, MD per scan, TOT over all values, and the residual left when CD and MD are taken out).
// A value counts when it is finite and its magnitude exceeds 1e-6; zeros stand for zones without
// a measurement, NaN and infinities for a broken one.

#include "algo/doublevarray.h"
#include "algo/runningspread.h"
#include "tarnlib_global.h"
#include "tarntypes.h"

#include <QObject>

namespace tarl {

class TARNLIB_EXPORT ProfileStatistics : public QObject {
    Q_OBJECT
public:
    // Indices of the general data (published as element 0 an integer, the rest doubles).
    enum General {
        ReelNumber = 0,
        Scans = 1,
        AutoShare = 2,
        CdMax = 3,
        CdAverage = 4,
        CdMin = 5,
        CdTwoSigma = 6,
        MdMax = 7,
        MdAverage = 8,
        MdMin = 9,
        MdTwoSigma = 10,
        TotMax = 11,
        TotAverage = 12,
        TotMin = 13,
        TotTwoSigma = 14,
        ResidualTwoSigma = 15,
        GeneralSize = 16
    };

    // Indices of the profile result of the third and fourth static forms.
    enum Result {
        First = 0,
        Last = 1,
        Maximum = 2,
        Mean = 3,
        Minimum = 4,
        Range = 5,
        TwoSigma = 6,
        RangePercent = 7,
        TwoSigmaPercent = 8,
        Interval = 9,
        PreviousInterval = 10,
        Time = 11,
        PreviousTime = 12,
        ResultSize = 13
    };

    explicit ProfileStatistics(int cdZones = 0, int mdScans = 0, qint64 reelNumber = 0);
    ~ProfileStatistics() override;

    int profileCount() const { return m_profileCount; }
    int profileCountMax() const { return m_profileCountMax; }
    int profileCountMin() const { return m_profileCountMin; }
    quint64 reelNumber() const;

    // Statistics of the valid values of one profile; returns their count. With none, maximum and
    // minimum keep their start values (-1e6 and 1e6).
    static int CalculateProfileStatistics(const DoubleVArray& profile, double& maximum, double& average,
                                          double& minimum, double& twoSigma);
    // Edge detection: narrows first..last (1-based; a last of 0 or less counts from the end) to
    // the valid part of the profile. Mode 1 cuts zero or constant edges, 2 zero edges only, and
    // 3..100 also values further than mode per cent of the mean from it.
    static bool CalculateProfileStatistics(const DoubleVArray& profile, int& first, int& last, int mode);
    // Statistics of the detected range, with the time since the previous call (see Result).
    static bool CalculateProfileStatistics(const DoubleVArray& profile, DoubleVArray& result, int mode,
                                           int first, int last);
    // As above, with range and 2-sigma relative to a reference instead of the mean.
    static bool CalculateProfileStatistics(const DoubleVArray& profile, DoubleVArray& result,
                                           double reference, int mode, int first, int last);

signals:
    void profileCountMax(int count);
    void profileCountMin(int count);
    void reelNumber(quint64 reel);
    void UpdateReelGeneral2DStatistics(tarl::TarnVArray general);
    void UpdateScanGeneral2DStatistics(tarl::TarnVArray general);
    void UpdateReelCdProfile2DStatistics(QVarLengthArray<double, 256> maximum,
                                         QVarLengthArray<double, 256> average,
                                         QVarLengthArray<double, 256> minimum,
                                         QVarLengthArray<double, 256> twoSigma);
    void UpdateScanCdProfile2DStatistics(QVarLengthArray<double, 256> maximum,
                                         QVarLengthArray<double, 256> average,
                                         QVarLengthArray<double, 256> minimum,
                                         QVarLengthArray<double, 256> twoSigma);
    void UpdateReelMdProfile2DStatistics(QVarLengthArray<double, 256> maximum,
                                         QVarLengthArray<double, 256> average,
                                         QVarLengthArray<double, 256> minimum,
                                         QVarLengthArray<double, 256> twoSigma);
    void UpdateScanMdProfile2DStatistics(QVarLengthArray<double, 256> maximum,
                                         QVarLengthArray<double, 256> average,
                                         QVarLengthArray<double, 256> minimum,
                                         QVarLengthArray<double, 256> twoSigma);

public slots:
    void setProfileCountMax(int count);
    void setProfileCountMin(int count);
    void setReelNumber(quint64 reel);
    // Ends the current reel (emitting its statistics when it had enough scans) and starts a new
    // one. Sizes of 0 keep the current sizes; a reel number of 0 continues the kept number or,
    // without one, takes the time of day as hhmm.
    void initialize2DStatistics(int cdZones = 0, int mdScans = 0, qint64 reelNumber = 0);
    // Adds one scan with the share of zones in automatic mode (per cent).
    void calculate2DStatistics(tarl::TarnVArray profile, double autoShare = 0.0);

private:
    void keepCountMinWithinMax();
    TarnVArray publishedGeneral() const;

    int m_profileCount = 0;
    int m_profileCountMax = 0;
    int m_profileCountMin = 0;
    qint64 m_reelNumber = 0;
    // Count, mean and spread of values added one at a time.
    using Moments = algo::RunningSpread;

    Moments m_total;
    Moments m_share;
    DoubleVArray m_general;
    DoubleVArray m_cdMax, m_cdAverage, m_cdMin, m_cdTwoSigma;
    DoubleVArray m_mdMax, m_mdAverage, m_mdMin, m_mdTwoSigma;
    QVarLengthArray<Moments, 256> m_cd;
};

} // namespace tarl
