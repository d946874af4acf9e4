#include "stecwire.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

namespace tarl {
namespace stec {

quint32 readU32(const QByteArray& m, int at)
{
    if (at < 0 || at + 4 > m.size())
        return 0;
    return qFromLittleEndian<quint32>(m.constData() + at);
}

void appendU32(QByteArray& out, quint32 value)
{
    char b[4];
    qToLittleEndian<quint32>(value, b);
    out.append(b, 4);
}

int fixedElementSize(ArticleType kind)
{
    switch (kind) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
    case 3:
        return 4;
    case 4:
        return 8;
    default:
        return 0;
    }
}

TarnVArray decodeValues(ArticleType kind, int count, int size, const char* data)
{
    TarnVArray values;
    if (kind > 5) {
        // Nothing of the message is read: its element size means nothing here.
        values.resize(count);
        return values;
    }
    values.reserve(count);
    for (int i = 0; i < count; ++i) {
        const char* e = data + qint64(i) * size;
        switch (kind) {
        case 0:
            values.append(int(static_cast<unsigned char>(e[0])));
            break;
        case 1:
            values.append(int(qFromLittleEndian<quint16>(e)));
            break;
        case 2:
            values.append(uint(qFromLittleEndian<quint32>(e)));
            break;
        case 3: {
            float f;
            quint32 raw = qFromLittleEndian<quint32>(e);
            std::memcpy(&f, &raw, 4);
            values.append(f);
            break;
        }
        case 4: {
            double d;
            quint64 raw = qFromLittleEndian<quint64>(e);
            std::memcpy(&d, &raw, 8);
            values.append(d);
            break;
        }
        case 5:
            values.append(QByteArray(e, size));
            break;
        default:
            values.append(QVariant());
            break;
        }
    }
    return values;
}

namespace {

ArticleType chosenKind(const QVariant& first)
{
    switch (int(first.type())) {
    case QMetaType::Int:
        return 2;
    case QMetaType::QChar:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return 0;
    default:
        return 4;
    }
}

// A real as a 64-bit number, rounded as Qt rounds one (a text that reads as a real is cut to its
// whole part): NaN, an infinity or a number beyond 64 bits has none, the cast would be undefined,
// and it goes as 0 like any value that does not convert.
quint64 unsignedOfReal(double d, bool rounded)
{
    // 2^63 is exact in a double, unlike the largest qint64.
    constexpr double Beyond = 9223372036854775808.0;
    if (!std::isfinite(d) || d >= Beyond - 1.0 || d <= -Beyond + 1.0)
        return 0;
    return quint64(rounded ? qRound64(d) : qint64(d));
}

// A number for an unsigned field: what does not convert is 0.
quint64 unsignedOf(const QVariant& v)
{
    if (v.type() == QVariant::Char)
        return v.toChar().unicode();
    if (v.userType() == QMetaType::Double || v.userType() == QMetaType::Float)
        return unsignedOfReal(v.toDouble(), true);
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (ok)
        return quint64(n);
    const double d = v.toDouble(&ok);
    return ok ? unsignedOfReal(d, false) : 0;
}

double doubleOf(const QVariant& v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

// A finite number beyond float has no float: the cast would make it an infinity the sender never
// wrote. NaN and infinities stay as they are, data like any other real.
float floatOf(const QVariant& v)
{
    const double d = doubleOf(v);
    if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max()))
        return 0.0f;
    return float(d);
}

} // namespace

int narrowElementType(ArticleType kind, const TarnVArray& values)
{
    if (kind == KindChosen && !values.isEmpty())
        kind = chosenKind(values.at(0));
    switch (kind) {
    case 0:
        return QMetaType::UChar;
    case 1:
        return QMetaType::UShort;
    case 2:
        return QMetaType::UInt;
    case 3:
        return QMetaType::Float;
    default:
        return QMetaType::UnknownType;
    }
}

QByteArray encodeData(qint32 id, const PblId& pbl, ArticleType kind, const TarnVArray& values, int index)
{
    if (values.isEmpty())
        return QByteArray();
    if (kind == KindChosen)
        kind = chosenKind(values.at(0));
    int size = fixedElementSize(kind);
    if (kind == 5)
        size = values.at(0).toByteArray().size();
    if (size <= 0 || size > (kind == 5 ? MaxFrame : 8))
        return QByteArray();
    // No longer than a frame the router can be sent.
    if (DataHeaderSize + qint64(values.size()) * size > MaxFrame)
        return QByteArray();

    QByteArray m;
    m.reserve(int(DataHeaderSize + qint64(values.size()) * size));
    m.append('D');
    appendU32(m, quint32(id));
    appendU32(m, quint32(PblIdSize));
    m.append(pbl.bytes.leftJustified(PblIdSize, '\0', true));
    appendU32(m, quint32(qMax(0, index)));
    appendU32(m, quint32(values.size()));
    appendU32(m, quint32(size));
    m.append(char(kind));
    for (const QVariant& v : values) {
        char b[8];
        switch (kind) {
        case 0:
            m.append(char(quint8(unsignedOf(v))));
            break;
        case 1:
            qToLittleEndian<quint16>(quint16(unsignedOf(v)), b);
            m.append(b, 2);
            break;
        case 2:
            qToLittleEndian<quint32>(quint32(unsignedOf(v)), b);
            m.append(b, 4);
            break;
        case 3: {
            const float f = floatOf(v);
            quint32 raw;
            std::memcpy(&raw, &f, 4);
            qToLittleEndian<quint32>(raw, b);
            m.append(b, 4);
            break;
        }
        case 4: {
            const double d = doubleOf(v);
            quint64 raw;
            std::memcpy(&raw, &d, 8);
            qToLittleEndian<quint64>(raw, b);
            m.append(b, 8);
            break;
        }
        default:
            // Blocks keep the element size of the first one, so the message stays consistent.
            m.append(v.toByteArray().leftJustified(size, '\0', true));
            break;
        }
    }
    return m;
}

QByteArray encodeSubscribe(qint32 id, const QString& name, qint32 first, qint32 second)
{
    return encodeSubscribe(id, name.toLocal8Bit(), first, second);
}

QByteArray encodeSubscribe(qint32 id, const QByteArray& text, qint32 first, qint32 second)
{
    QByteArray m(1, 'C');
    appendU32(m, quint32(id));
    appendU32(m, quint32(text.size()));
    appendU32(m, quint32(first));
    appendU32(m, quint32(second));
    m.append(text);
    return m;
}

QByteArray encodeUnsubscribe(qint32 id)
{
    QByteArray m(1, 'K');
    appendU32(m, quint32(id));
    return m;
}

FrameReader::Result FrameReader::feed(const QByteArray& bytes, QList<QByteArray>& messages)
{
    buffer.append(bytes);
    int at = 0;
    Result result = Ok;
    for (;;) {
        if (!havePending) {
            if (buffer.size() - at < 4)
                break;
            pending = readU32(buffer, at);
            at += 4;
            havePending = true;
            if (pending > quint32(MaxFrame)) {
                result = TooLong;
                break;
            }
        }
        if (quint32(buffer.size() - at) < pending)
            break;
        if (pending > 0)
            messages.append(buffer.mid(at, int(pending)));
        at += int(pending);
        havePending = false;
        pending = 0;
    }
    buffer.remove(0, at);
    if (result == TooLong)
        buffer.clear();
    return result;
}

void FrameReader::reset()
{
    buffer.clear();
    pending = 0;
    havePending = false;
}

} // namespace stec
} // namespace tarl
