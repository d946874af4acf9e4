/*
 * Turns zone ranges and setpoints into request texts, and lists of answers back into one value per
 * zone. Requests go through a shared loop that numbers the zones. Answers first yield the zone
 * they name, then the text behind a key or colon, which is stored at that zone's element. Nothing
 * is kept between calls: the length of the answer list alone sets how many zones a result covers,
 * and its element 0 stands for zone 1.
 */
#include "serialcodex.h"

namespace de485 {

namespace {

// Zone numbers are written with at least two digits: D01, D99, D100.
QString zoneId(int n)
{
    return QStringLiteral("D%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Here first is the number of zones skipped, not a zone: first 0 and count 3 give zones 1, 2 and
// 3. A count of zero or less gives an empty list.
template <typename F> TarnVArray build(int first, int count, F&& element)
{
    TarnVArray out;
    for (int i = 0; i < count; ++i)
        out.append(element(first + i + 1));
    return out;
}

// An invalid element means nothing usable was read for that zone, which keeps it apart from a real
// 0.
TarnVArray invalidArray(int n)
{
    TarnVArray out;
    out.resize(qMax(0, n));
    for (int i = 0; i < out.size(); ++i)
        out[i] = QVariant();
    return out;
}

// The element an answer lands at, or -1.
int elementOf(const QVariant& answer, int count)
{
    // A frame that got no answer leaves an invalid element in the list.
    if (!answer.isValid())
        return -1;
    const int n = DESerialCodex::ParseZoneNumber(answer.toString());
    return n >= 1 && n <= count ? n - 1 : -1;
}

// The text between the first occurrence of key and the first "]" after it.
bool payloadAfter(const QString& text, const QString& key, QString& out)
{
    const int at = text.indexOf(key);
    if (at < 0)
        return false;
    const int from = at + key.size();
    // The search starts behind the key, so a "]" left over in front of it cannot end the payload.
    // On failure out keeps its old value.
    const int end = text.indexOf(QLatin1Char(']'), from);
    if (end < 0)
        return false;
    out = text.mid(from, end - from);
    return true;
}

} // namespace

TarnVArray DESerialCodex::BuildStatusFrames(int first, int count)
{
    return build(first, count, [](int n) { return QStringLiteral("[%1:STATUS]").arg(zoneId(n)); });
}

TarnVArray DESerialCodex::BuildSetpointFrames(const TarnVArray& values, int first)
{
    TarnVArray out;
    for (int i = 0; i < values.size(); ++i) {
        bool ok = false;
        const int value = values.at(i).toInt(&ok);
        // The empty text holds the zone's place, so later setpoints stay at their own elements;
        // the transceiver skips it without a pause.
        if (!ok || value == NoSetpointFrame) {
            out.append(QString());
            continue;
        }
        // At least three characters, zero-filled after the sign: 007, -05, -50.
        QString digits = QString::number(qAbs(qint64(value)));
        // The sign counts as one of the three characters, so -5 is padded to "05" before the "-"
        // goes in front. The magnitude is taken as qint64 because that of the lowest int does not
        // fit an int.
        const int width = value < 0 ? 2 : 3;
        if (digits.size() < width)
            digits = QString(width - digits.size(), QLatin1Char('0')) + digits;
        if (value < 0)
            digits.prepend(QLatin1Char('-'));
        out.append(QStringLiteral("[%1:SET POINT:%2]").arg(zoneId(first + i + 1), digits));
    }
    return out;
}

TarnVArray DESerialCodex::BuildVoltFrames(int first, int count, bool on)
{
    return build(first, count, [on](int n) {
        return QStringLiteral("[%1:VOLT:%2]").arg(zoneId(n), QLatin1String(on ? "ON" : "OFF"));
    });
}

TarnVArray DESerialCodex::BuildEdgeFrames(int first, int count)
{
    return build(first, count, [](int n) { return QStringLiteral("[%1:EDGE]").arg(zoneId(n)); });
}

TarnVArray DESerialCodex::BuildGetLimitsFrames(int first, int count)
{
    return build(first, count, [](int n) { return QStringLiteral("[%1:GETLIMITS]").arg(zoneId(n)); });
}

TarnVArray DESerialCodex::BuildVersionFrames(int first, int count)
{
    return build(first, count, [](int n) { return QStringLiteral("[%1:VERSION]").arg(zoneId(n)); });
}

// In "[D07:N:512]" the digits between "[D" and the first colon give 7. A colon ahead of "[D", or
// no digits as in "[D:", gives 0.
int DESerialCodex::ParseZoneNumber(const QString& answer)
{
    const int start = answer.indexOf(QLatin1String("[D"));
    const int colon = answer.indexOf(QLatin1Char(':'));
    if (start < 0 || colon < start + 2)
        return 0;
    bool ok = false;
    const int n = answer.mid(start + 2, colon - start - 2).toInt(&ok, 10);
    return ok && n > 0 ? n : 0;
}

// "[D07:N:512:600]" puts 512 at element 6. If a zone answers twice, the later readable position
// stays.
TarnVArray DESerialCodex::ParseFeedbacks(const TarnVArray& answers)
{
    TarnVArray out = invalidArray(answers.size());
    for (const QVariant& answer : answers) {
        const int k = elementOf(answer, answers.size());
        QString payload;
        if (k < 0 || !payloadAfter(answer.toString(), QStringLiteral("N:"), payload))
            continue;
        // The first field is the position; a second one (the target) is not needed here. A field
        // that is no number (line noise) is no position: read as 0 it would be a place to move from.
        bool ok = false;
        const int position = payload.section(QLatin1Char(':'), 0, 0).toInt(&ok, 10);
        if (ok)
            out[k] = position;
    }
    return out;
}

// Silence reads as false here, not as invalid, so the caller cannot tell it from an answer without
// "ACK".
TarnVArray DESerialCodex::ParseAcks(const TarnVArray& answers)
{
    TarnVArray out;
    for (int i = 0; i < answers.size(); ++i)
        out.append(false);
    for (const QVariant& answer : answers) {
        const int k = elementOf(answer, answers.size());
        if (k >= 0 && answer.toString().contains(QLatin1String("ACK")))
            out[k] = true;
    }
    return out;
}

// "[D03:+120:+850]" leaves the payload "120:+850", so element 2 gets lower 120, upper 850 and
// true. The result is invalid where no such pair came and false where one of its numbers could not
// be read.
TarnVArray DESerialCodex::ParseLimits(TarnVArray& lower, TarnVArray& upper, const TarnVArray& answers)
{
    lower.clear();
    upper.clear();
    TarnVArray out = invalidArray(answers.size());
    for (int i = 0; i < answers.size(); ++i) {
        lower.append(0);
        upper.append(0);
    }
    for (const QVariant& answer : answers) {
        const int k = elementOf(answer, answers.size());
        QString payload;
        if (k < 0 || !payloadAfter(answer.toString(), QStringLiteral(":+"), payload))
            continue;
        // "lo:+hi": the lower edge ends at the character before the next "+".
        const int plus = payload.indexOf(QLatin1Char('+'));
        // With the "+" in front, left would get -1 and return the whole payload instead of
        // nothing.
        if (plus < 1)
            continue;
        bool okLow = false, okHigh = false;
        const int lo = payload.left(plus - 1).toInt(&okLow, 10);
        const int hi = payload.mid(plus + 1).toInt(&okHigh, 10);
        // Each edge is stored by itself, so one may be set while the result is false; a 0 counts
        // as an edge only where the result is true.
        if (okLow)
            lower[k] = lo;
        if (okHigh)
            upper[k] = hi;
        out[k] = okLow && okHigh;
    }
    return out;
}

TarnVArray DESerialCodex::ParseVersions(const TarnVArray& answers)
{
    TarnVArray out = invalidArray(answers.size());
    for (const QVariant& answer : answers) {
        const int k = elementOf(answer, answers.size());
        if (k < 0)
            continue;
        const QString text = answer.toString();
        const int colon = text.indexOf(QLatin1Char(':'));
        // Further colons stay part of the version. "[D02:]" gives an empty text that is still
        // valid, unlike a zone that did not answer.
        const int end = text.indexOf(QLatin1Char(']'), colon + 1);
        if (colon >= 0 && end > colon)
            out[k] = text.mid(colon + 1, end - colon - 1);
    }
    return out;
}

} // namespace de485
