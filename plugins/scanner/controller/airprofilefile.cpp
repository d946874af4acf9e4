/*
 * Converts the ratio lists of the detectors to and from one byte stream. Both directions fix the
 * same stream version and byte order and walk the detectors alike, forward list before reverse,
 * because nothing in the stream labels a list.
 */
#include "airprofilefile.h"

#include <QBuffer>
#include <QDataStream>
#include <QVariant>

namespace tarl {

namespace {

// The QVariant type code of a double in the Qt 4.6 stream format.
constexpr quint32 DoubleTypeCode = 6;

QVector<double> readList(QDataStream& in, qint64 size)
{
    qint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok)
        return {};
    // Measured after the count is read, so it covers records only: with 130 bytes left, a count of
    // 1000 is cut to 10 before any memory is reserved.
    const qint64 room = (size - in.device()->pos()) / AirProfileFile::RatioRecordBytes;
    const qint64 n = qBound<qint64>(0, qMin<qint64>(count, room), AirProfileFile::MaxRatiosPerList);
    QVector<double> values;
    values.reserve(int(n));
    for (qint64 i = 0; i < n; ++i) {
        quint32 type = 0;
        quint8 isNull = 0;
        double value = 0.0;
        in >> type >> isNull >> value;
        // A record of another type still takes up its place, so the ratios after it keep their
        // cell numbers.
        values.append(type == DoubleTypeCode && isNull == 0 ? value : 0.0);
    }
    return values;
}

} // namespace

AirProfileLists AirProfileFile::read(QIODevice* device)
{
    AirProfileLists lists;
    QDataStream in(device);
    // Pins the layout of a serialised QVariant, on which the 13-byte record size depends, whatever
    // Qt version runs.
    in.setVersion(QDataStream::Qt_4_6);
    in.setByteOrder(QDataStream::BigEndian);
    const qint64 size = device->size();
    for (int n = 0; n < AirProfileLists::Detectors; ++n) {
        lists.forward[n] = readList(in, size);
        lists.reverse[n] = readList(in, size);
    }
    return lists;
}

AirProfileLists AirProfileFile::read(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return read(&buffer);
}

QByteArray AirProfileFile::write(const AirProfileLists& lists)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_6);
    out.setByteOrder(QDataStream::BigEndian);
    for (int n = 0; n < AirProfileLists::Detectors; ++n) {
        for (const QVector<double>* list : {&lists.forward[n], &lists.reverse[n]}) {
            // The count goes out as 32 bits to match the qint32 that readList() takes back.
            out << qint32(list->size());
            for (double r : *list)
                out << QVariant(r);
        }
    }
    return bytes;
}

} // namespace tarl
