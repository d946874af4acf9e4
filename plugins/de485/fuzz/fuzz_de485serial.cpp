// Fuzz entry: the serial DE link's answer readers on arbitrary answer lists.
//
// The input is split at line feeds; every line is one answer element (an empty line stands
// for a request without answer). Every reader must return one element per answer and put a
// value only where an answer named its zone.

#include "serialcodex.h"

#include <cstdint>
#include <cstdlib>

using de485::DESerialCodex;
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
    TarnVArray answers;
    for (const QByteArray& line : bytes.split('\n')) {
        if (answers.size() >= 256)
            break;
        answers.append(line.isEmpty() ? QVariant() : QVariant(QString::fromLatin1(line)));
    }
    const int n = answers.size();
    const TarnVArray feedbacks = DESerialCodex::ParseFeedbacks(answers);
    const TarnVArray acks = DESerialCodex::ParseAcks(answers);
    TarnVArray lower, upper;
    const TarnVArray limits = DESerialCodex::ParseLimits(lower, upper, answers);
    const TarnVArray versions = DESerialCodex::ParseVersions(answers);
    require(feedbacks.size() == n && acks.size() == n && limits.size() == n && versions.size() == n);
    require(lower.size() == n && upper.size() == n);
    for (int k = 0; k < n; ++k) {
        if (!feedbacks.at(k).isValid())
            continue;
        // A value lands only at a zone some answer names.
        bool named = false;
        for (const QVariant& a : answers)
            named = named || (a.isValid() && DESerialCodex::ParseZoneNumber(a.toString()) == k + 1);
        require(named);
    }
    DESerialCodex::BuildSetpointFrames(feedbacks, 0);
    return 0;
}
