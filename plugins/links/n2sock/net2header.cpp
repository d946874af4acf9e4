/*
 * Translates item headers and single elements to and from their little-endian bytes. Headers go
 * field by field through appendInt and readInt, so neither struct padding nor host byte order
 * reaches the wire. The three element functions switch on the same type codes and must change
 * together, since elementSize tells how many bytes decodeElement reads.
 */
#include "net2header.h"

#include <QtEndian>

#include <cstring>

namespace tarl {

void Net2Header::encode(QByteArray& out) const
{
    net2::appendInt(out, id);
    net2::appendInt(out, path);
    net2::appendInt(out, nbr);
    net2::appendInt(out, size);
    net2::appendInt(out, dcb);
    net2::appendInt(out, valid);
    out.append(char(type));
}

bool Net2Header::decode(const QByteArray& in, int offset)
{
    // Subtracting cannot overflow once offset is known not to be negative. Of 30 bytes, offset 5
    // still fits and 6 fails.
    if (offset < 0 || in.size() - offset < Net2HeaderSize)
        return false;
    const char* p = in.constData() + offset;
    id = net2::readInt(p);
    path = net2::readInt(p + 4);
    nbr = net2::readInt(p + 8);
    size = net2::readInt(p + 12);
    dcb = net2::readInt(p + 16);
    valid = net2::readInt(p + 20);
    // The cast makes a byte of 0xFF -1 whether or not the platform's char is signed.
    type = qint8(p[24]);
    return true;
}

namespace net2 {

int elementSize(int type)
{
    switch (type) {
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

// Precondition: elementSize(type) bytes are readable at p, which need not be aligned.
QVariant decodeElement(const char* p, int type)
{
    const auto* u = reinterpret_cast<const uchar*>(p);
    switch (type) {
    case 0:
        return int(u[0]);
    case 1:
        return int(qFromLittleEndian<quint16>(u));
    case 2:
        return int(qFromLittleEndian<qint32>(u));
    case 3: {
        const quint32 bits = qFromLittleEndian<quint32>(u);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return double(f);
    }
    case 4: {
        const quint64 bits = qFromLittleEndian<quint64>(u);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    default:
        return QVariant();
    }
}

bool encodeElement(QByteArray& out, const QVariant& value, int type)
{
    uchar buf[8];
    switch (type) {
    case 0:
        // Only the low byte goes out, so 511 becomes 255. True means the type is known, not that
        // the value fitted; range checks belong before the call.
        out.append(char(value.toInt() & 0xff));
        return true;
    case 1:
        qToLittleEndian<quint16>(quint16(value.toInt() & 0xffff), buf);
        out.append(reinterpret_cast<const char*>(buf), 2);
        return true;
    case 2:
        appendInt(out, value.toInt());
        return true;
    case 3: {
        // Narrowing rounds to the nearest single: 0.1 is read back as about 0.100000001.
        const float f = float(value.toDouble());
        quint32 bits;
        std::memcpy(&bits, &f, sizeof bits);
        qToLittleEndian<quint32>(bits, buf);
        out.append(reinterpret_cast<const char*>(buf), 4);
        return true;
    }
    case 4: {
        const double d = value.toDouble();
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        qToLittleEndian<quint64>(bits, buf);
        out.append(reinterpret_cast<const char*>(buf), 8);
        return true;
    }
    default:
        return false;
    }
}

void appendInt(QByteArray& out, qint32 value)
{
    uchar buf[4];
    qToLittleEndian<qint32>(value, buf);
    out.append(reinterpret_cast<const char*>(buf), 4);
}

qint32 readInt(const char* p)
{
    return qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(p));
}

QByteArray frame(const QByteArray& body)
{
    QByteArray out;
    out.reserve(body.size() + 4);
    // A 12-byte body gives a 16-byte frame that begins 0C 00 00 00.
    appendInt(out, qint32(body.size()));
    out.append(body);
    return out;
}

} // namespace net2
} // namespace tarl
