#include "s7telegram.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

namespace s7telegram {

namespace {

// The type letters and how many bytes a value takes on the wire; the text types write their
// text and a zero byte and fetch nothing.
int bytesPerValue(QChar type)
{
    switch (type.unicode()) {
    case 'B':
    case 'C':
        return 1;
    case 'I':
    case 'W':
        return 2;
    case 'L':
    case 'U':
    case 'F':
        return 4;
    default:
        return 0;
    }
}

QChar typeOf(const QString& s7Types)
{
    return s7Types.isEmpty() ? QChar() : s7Types.at(0);
}

void appendBigEndian16(QByteArray& out, quint16 value)
{
    out.append(char(value >> 8));
    out.append(char(value & 0xFF));
}

void appendBigEndian32(QByteArray& out, quint32 value)
{
    out.append(char(value >> 24));
    out.append(char((value >> 16) & 0xFF));
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
}

// The bits of a whole number for an integer field, whatever type it came in. Qt's toUInt
// reads the text "-2" as 0, while the integer -2 gives its two's complement bits; the
// field's low bits are the same either way.
quint64 integerBits(const QVariant& v)
{
    bool ok = false;
    const qlonglong s = v.toLongLong(&ok);
    if (ok)
        return quint64(s);
    const qulonglong u = v.toULongLong(&ok);
    return ok ? u : quint64(v.toUInt());
}

} // namespace

int dbNumber(const QString& s7Name)
{
    bool ok = false;
    const int n = s7Name.mid(2).toInt(&ok);
    return ok ? n : 0;
}

QByteArray header(quint8 opCode, int dbNumber, int startWord, int words)
{
    QByteArray h;
    h.reserve(HeaderSize);
    h.append('S');
    h.append('5');
    h.append(char(0x10));
    h.append(char(0x01));
    h.append(char(0x03));
    h.append(char(opCode));
    h.append(char(0x03));
    h.append(char(0x08));
    h.append(char(0x01));
    h.append(char(dbNumber & 0xFF));
    appendBigEndian16(h, quint16(startWord & 0xFFFF));
    appendBigEndian16(h, quint16(words & 0xFFFF));
    h.append(char(0xFF));
    h.append(char(0x02));
    return h;
}

QByteArray writeData(const tarl::TarnVArray& values, const QString& s7Types)
{
    const QChar type = typeOf(s7Types);
    QByteArray out;
    for (const QVariant& v : values) {
        switch (type.unicode()) {
        case 'A':
        case 'S':
            out.append(v.toString().toLatin1());
            out.append('\0');
            break;
        case 'B':
        case 'C':
            out.append(char(integerBits(v) & 0xFF));
            break;
        case 'I':
        case 'W':
            appendBigEndian16(out, quint16(integerBits(v) & 0xFFFF));
            break;
        case 'L':
        case 'U':
            appendBigEndian32(out, quint32(integerBits(v) & 0xFFFFFFFFu));
            break;
        case 'F': {
            const float f = v.toFloat();
            quint32 bits;
            std::memcpy(&bits, &f, sizeof bits);
            appendBigEndian32(out, bits);
            break;
        }
        default:
            break;
        }
    }
    // The partner takes the length field as the number of words that follow; an odd byte
    // count would leave it waiting for the first byte of the next telegram.
    if (out.size() % 2)
        out.append('\0');
    return out;
}

bool takesIntegers(const QString& s7Types)
{
    return QStringLiteral("BCIWLU").contains(typeOf(s7Types));
}

bool fitsField(const QVariant& field, const QString& s7Types)
{
    if (takesTexts(s7Types)) {
        // Sent in 8-bit characters: one beyond them would be sent as another.
        const QString text = field.toString();
        for (const QChar c : text)
            if (c.unicode() > 0xFF)
                return false;
        return true;
    }
    if (takesReals(s7Types)) {
        const double d = field.toDouble();
        return std::isfinite(d) && std::fabs(d) <= double(std::numeric_limits<float>::max());
    }
    if (bytesPerValue(typeOf(s7Types)) != 4)
        return true;
    const qint64 value = field.toLongLong();
    return value >= qint64(std::numeric_limits<qint32>::min())
           && value <= qint64(std::numeric_limits<quint32>::max());
}

bool takesTexts(const QString& s7Types)
{
    const QChar type = typeOf(s7Types);
    return type == QLatin1Char('A') || type == QLatin1Char('S');
}

bool takesReals(const QString& s7Types)
{
    return typeOf(s7Types) == QLatin1Char('F');
}

int fetchBytes(int count, const QString& s7Types)
{
    return qMax(0, count) * bytesPerValue(typeOf(s7Types));
}

int errorNumber(const QByteArray& reply)
{
    return reply.size() > ErrorByte ? quint8(reply.at(ErrorByte)) : 0;
}

Verdict judgeWriteReply(const QByteArray& reply, bool loopBack)
{
    if (reply.size() < HeaderSize)
        return Verdict::SizeError;
    if (loopBack || errorNumber(reply) == 0)
        return Verdict::Accepted;
    return Verdict::ErrorNumber;
}

Verdict judgeFetchReply(const QByteArray& reply, bool loopBack, bool requestPending)
{
    if (reply.size() < HeaderSize)
        return Verdict::SizeError;
    if (!requestPending)
        return Verdict::NotRequested;
    if (loopBack || errorNumber(reply) == 0)
        return Verdict::Accepted;
    return Verdict::ErrorNumber;
}

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ')).toUpper();
}

} // namespace s7telegram
