// Fuzz entry: the DE codec on arbitrary answers and mapping entries.
//
// The input is split at line feeds: the first line is a mapping entry for zone 3, the others
// are answers as the lines deliver them (with a line prefix or without). Every evaluator must
// return one element per mapping entry and attribute answers only to mapped zones.

#include "decodex.h"

#include <cstdint>
#include <cstdlib>

using de485::DECodex;
using tarl::TarnVArray;

namespace {

void require(bool condition)
{
    if (!condition)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    const QList<QByteArray> lines = bytes.split('\n');

    DECodex codec;
    codec.SetZoneLimit(6);
    codec.SetLinkCount(2);
    TarnVArray mapping{
        QStringLiteral("D01:1"), QStringLiteral("D02:2"), QString(), QString::fromLatin1(lines.value(0)),
        QStringLiteral("A05:3"), QStringLiteral("D1:1")};
    codec.SetMapping(mapping, 0);
    codec.SetScalingSlopes(TarnVArray{1.0, 10.0, 0.0, 0.5, -2.0, 1e-9}, 0);
    codec.SetScalingOffsets(TarnVArray{0.0, 1.0, 0.0, -3.0, 1e6, 0.0}, 0);
    for (int k = 0; k < codec.Mapping().size(); ++k)
        require(codec.Mapping().at(k).isEmpty() || DECodex::ValidMappingEntry(codec.Mapping().at(k)));

    TarnVArray answers;
    for (int i = 1; i < lines.size(); ++i)
        answers.append(i % 7 == 0 ? QVariant() : QVariant(QString::fromLatin1(lines.at(i))));

    const int n = codec.Mapping().size();
    require(codec.EvaluateStatus(answers).size() == n);
    require(codec.EvaluateAcks(answers).size() == n);
    TarnVArray a, b;
    require(codec.EvaluateLimits(a, b, answers).size() == n && a.size() == n && b.size() == n);
    require(codec.EvaluateSlopeOffset(a, b, answers).size() == n && a.size() == n && b.size() == n);
    TarnVArray adc{1, 2};
    require(codec.EvaluateAdcOffsets(adc, answers).size() == n && adc.size() == n);
    require(codec.EvaluateAdcReadings(answers).size() == n);
    require(codec.EvaluateVersions(answers).size() == n);
    for (int i = 0; i < answers.size(); ++i) {
        const int zone = codec.ParseDeAnswer(answers.at(i), i);
        require(zone >= 0 && zone <= n);
        if (zone > 0)
            require(!codec.Mapping().at(zone - 1).isEmpty());
    }
    // Requests are built only for mapped zones, and always with a two-character line prefix.
    const TarnVArray frames = codec.BuildStatusFrames(0, n);
    for (int k = 0; k < frames.size(); ++k)
        if (frames.at(k).isValid())
            require(frames.at(k).toString().at(1) == QLatin1Char('>'));
    return 0;
}
