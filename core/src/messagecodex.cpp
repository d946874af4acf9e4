#include "messagecodex.h"

#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <QStringList>
#include <QtEndian>

namespace tarl {

namespace {

// Publication values are flat; the limit only keeps a hostile list-in-list message from exhausting the
// decoder's stack.
constexpr int kMaxVariantNesting = 16;
// Type id and null flag: no variant on the wire is shorter, so a count above bytes-left / 5 is a lie.
constexpr qint64 kMinVariantBytes = 5;
// The byte count of a string.
constexpr qint64 kMinStringBytes = 4;
constexpr qint64 kMinMapEntryBytes = kMinStringBytes + kMinVariantBytes;
// QDataStream's marker for a null string or byte array.
constexpr quint32 kNullLength = 0xFFFFFFFFu;

// Type numbers as a Qt 4 stream writes them (a Qt 5 stream at version Qt_4_6 maps its own numbers to
// these): Qt 4 kept the "extended core" types from 128 on and had one user type number.
constexpr quint32 kQt4UserType = 127;
constexpr quint32 kQt4FirstExtendedType = 128;
constexpr quint32 kQt4ExtendedTypeShift = 97;

void prepare(QDataStream& stream)
{
    stream.setVersion(QDataStream::Qt_4_6);
    stream.setByteOrder(QDataStream::LittleEndian);
}

// ---------------------------------------------------------------- writing

class MessageWriter {
public:
    explicit MessageWriter(qint32 code) : stream(&bytes, QIODevice::ReadWrite)
    {
        prepare(stream);
        stream << qint32(0) << code;
    }

    QDataStream& out() { return stream; }

    void writeProperty(const UserDataProperty& p)
    {
        stream << QVariant(qint32(p.columns)) << QVariant(qint32(p.rows)) << QVariant(p.type)
               << QVariant(p.description) << QVariant(p.global);
    }

    void writeValues(const TarnVArray& values)
    {
        stream << qint32(values.size());
        for (const QVariant& v : values)
            stream << v;
    }

    QByteArray finish()
    {
        stream.device()->seek(0);
        stream << qint32(bytes.size() - 4);
        stream.setDevice(nullptr);
        return bytes;
    }

private:
    QByteArray bytes;
    QDataStream stream;
};

// ---------------------------------------------------------------- reading

class MessageReader {
public:
    explicit MessageReader(const QByteArray& received) : stream(received) { prepare(stream); }

    bool ok() const { return stream.status() == QDataStream::Ok; }

    bool readInt(qint32& value)
    {
        stream >> value;
        return ok();
    }

    // A count of elements that each take at least minBytes: never negative and never more than the
    // bytes left could hold, so that nothing is allocated for elements that are not there.
    bool readCount(qint32& count, qint64 minBytes)
    {
        return readInt(count) && count >= 0 && count <= bytesLeft() / minBytes;
    }

    bool readString(QString& value)
    {
        if (!lengthFits(2))
            return false;
        stream >> value;
        return ok();
    }

    bool readVariant(QVariant& value, int depth = 0);

    bool readProperty(UserDataProperty& p)
    {
        QVariant fields[5];
        for (QVariant& f : fields) {
            if (!readVariant(f))
                return false;
        }
        p.columns = fields[0].toInt();
        p.rows = fields[1].toInt();
        // Only the type travels in the third field; its value is whatever the sender's null variant held.
        p.type = static_cast<QVariant::Type>(fields[2].userType());
        p.description = fields[3].toString();
        p.global = fields[4].toInt() != 0;
        return true;
    }

    bool readValues(TarnVArray& values, int* countOut = nullptr)
    {
        qint32 count = 0;
        if (!readCount(count, kMinVariantBytes))
            return false;
        values.resize(count);
        for (QVariant& v : values) {
            if (!readVariant(v))
                return false;
        }
        if (countOut)
            *countOut = count;
        return true;
    }

private:
    qint64 bytesLeft() const { return stream.device()->bytesAvailable(); }

    // Checks the length prefix of a string or byte array before Qt reads it, so that a claimed length
    // beyond the message is refused without allocating. unit is the size of one element in bytes.
    bool lengthFits(quint32 unit)
    {
        char head[4];
        if (stream.device()->peek(head, 4) != 4) {
            stream.setStatus(QDataStream::ReadPastEnd);
            return false;
        }
        const quint32 length = qFromLittleEndian<quint32>(head);
        if (length == kNullLength)
            return true;
        if (length % unit != 0 || length > quint64(bytesLeft() - 4)) {
            stream.setStatus(QDataStream::ReadCorruptData);
            return false;
        }
        return true;
    }

    static int typeFromWire(quint32 wireType)
    {
        if (wireType == kQt4UserType)
            return QMetaType::User;
        if (wireType >= kQt4FirstExtendedType)
            return wireType <= kQt4FirstExtendedType + QMetaType::LastCoreType
                       ? int(wireType - kQt4ExtendedTypeShift)
                       : QMetaType::UnknownType;
        return int(wireType);
    }

    template <typename Container> bool readStringList(Container& list, qint32 count)
    {
        for (qint32 i = 0; i < count; ++i) {
            QString s;
            if (!readString(s))
                return false;
            list.append(s);
        }
        return true;
    }

    template <typename Map> bool readMap(Map& map, qint32 count, int depth)
    {
        for (qint32 i = 0; i < count; ++i) {
            QString key;
            QVariant value;
            if (!readString(key) || !readVariant(value, depth + 1))
                return false;
            map.insert(key, value);
        }
        return true;
    }

    QDataStream stream;
};

bool MessageReader::readVariant(QVariant& value, int depth)
{
    if (depth > kMaxVariantNesting)
        return false;
    const qint64 start = stream.device()->pos();
    quint32 wireType = 0;
    qint8 isNull = 0;
    stream >> wireType >> isNull;
    if (!ok())
        return false;

    const int type = typeFromWire(wireType);
    switch (type) {
    case QMetaType::UnknownType: {
        if (wireType != 0)
            return false;
        // An invalid variant: Qt 4 streams write an empty string after it.
        QString placeholder;
        if (!readString(placeholder))
            return false;
        value = QVariant();
        return true;
    }
    case QMetaType::QString:
    case QMetaType::QByteArray:
        if (!lengthFits(type == QMetaType::QString ? 2 : 1))
            return false;
        break;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QChar:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::SChar:
        break;
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        // Qt's own container streaming reserves whatever count it reads: these are read here instead.
        qint32 count = 0;
        const qint64 minBytes = type == QMetaType::QStringList    ? kMinStringBytes
                                : type == QMetaType::QVariantList ? kMinVariantBytes
                                                                  : kMinMapEntryBytes;
        if (!readCount(count, minBytes))
            return false;
        switch (type) {
        case QMetaType::QStringList: {
            QStringList list;
            list.reserve(count);
            if (!readStringList(list, count))
                return false;
            value = list;
            return true;
        }
        case QMetaType::QVariantList: {
            QVariantList list;
            list.reserve(count);
            for (qint32 i = 0; i < count; ++i) {
                QVariant element;
                if (!readVariant(element, depth + 1))
                    return false;
                list.append(element);
            }
            value = list;
            return true;
        }
        case QMetaType::QVariantMap: {
            QVariantMap map;
            if (!readMap(map, count, depth))
                return false;
            value = map;
            return true;
        }
        default: {
            QVariantHash hash;
            if (!readMap(hash, count, depth))
                return false;
            value = hash;
            return true;
        }
        }
    }
    default:
        // User types, widget types and anything else whose stream form is not bounded here.
        return false;
    }

    // A plain value whose stream form is fixed or length-checked above.
    if (isNull) {
        // Only QVariant's own reader can mark a value null.
        stream.device()->seek(start);
        stream >> value;
        return ok() && value.userType() == type;
    }
    value = QVariant(type, nullptr);
    return QMetaType::load(stream, type, value.data()) && ok();
}

// Decoders fill their record in place and return it by name: a value array has no cheap move. A
// refused message leaves nothing half-read behind.
template <typename Record> void finish(Record& record, bool good, bool* ok)
{
    if (!good)
        record = Record();
    if (ok)
        *ok = good;
}

} // namespace

// ---------------------------------------------------------------- construct

QByteArray MessageCodex::ConstructAttachToGlobalPub(int handle)
{
    MessageWriter w(PeerAttachToGlobalPub);
    w.out() << qint32(handle);
    return w.finish();
}

QByteArray MessageCodex::ConstructPublisherDown(int handle)
{
    MessageWriter w(PeerPublisherDown);
    w.out() << qint32(handle);
    return w.finish();
}

QByteArray MessageCodex::ConstructNewName(const QString& name, int handle, UserDataProperty property)
{
    MessageWriter w(PeerNewName);
    w.out() << name << qint32(handle);
    w.writeProperty(property);
    return w.finish();
}

QByteArray MessageCodex::ConstructPublishMessage(const QString& name, int handle, UserDataProperty property,
                                                 const TarnVArray& values)
{
    MessageWriter w(PeerPublish);
    w.out() << qint32(handle) << name;
    w.writeProperty(property);
    w.writeValues(values);
    return w.finish();
}

QByteArray MessageCodex::ConstructProceedureError(const QVariant& error)
{
    MessageWriter w(PeerProceedureError);
    w.out() << error;
    return w.finish();
}

QByteArray MessageCodex::ConstructUpdate(int handle, int index, const TarnVArray& values,
                                         const QVariant& updater, int code)
{
    MessageWriter w(code);
    w.out() << qint32(handle) << qint32(index) << updater;
    w.writeValues(values);
    return w.finish();
}

// ---------------------------------------------------------------- decode

int MessageCodex::DecodeCMD(const QByteArray& received, bool* ok)
{
    MessageReader r(received);
    qint32 code = 0;
    finish(code, r.readInt(code), ok);
    return code;
}

int MessageCodex::DecodeHND(const QByteArray& received, bool* ok)
{
    MessageReader r(received);
    qint32 code = 0;
    qint32 handle = 0;
    const bool good = r.readInt(code) && r.readInt(handle);
    finish(handle, good, ok);
    return handle;
}

int MessageCodex::DecodePublisherDown(const QByteArray& received, bool* ok)
{
    return DecodeHND(received, ok);
}

NewName MessageCodex::DecodeNewNames(const QByteArray& received, bool* ok)
{
    MessageReader r(received);
    NewName m;
    const bool good =
        r.readInt(m.code) && r.readString(m.name) && r.readInt(m.handle) && r.readProperty(m.description);
    finish(m, good, ok);
    return m;
}

PublishThis MessageCodex::DecodePublishMessage(const QByteArray& received, bool* ok)
{
    MessageReader r(received);
    PublishThis m;
    const bool good = r.readInt(m.code) && r.readInt(m.handle) && r.readString(m.name) &&
                      r.readProperty(m.description) && r.readValues(m.values);
    finish(m, good, ok);
    return m;
}

UpdateEvent MessageCodex::DecodeUpdate(const QByteArray& received, bool* ok)
{
    MessageReader r(received);
    UpdateEvent m;
    const bool good = r.readInt(m.code) && r.readInt(m.handle) && r.readInt(m.index) &&
                      r.readVariant(m.updater) && r.readValues(m.values, &m.count);
    finish(m, good, ok);
    return m;
}

ProceedureError MessageCodex::DecodeProceedureError(const QByteArray& received, bool* ok)
{
    MessageReader r(received);
    ProceedureError m;
    const bool good = r.readInt(m.code) && r.readVariant(m.error);
    finish(m, good, ok);
    return m;
}

} // namespace tarl
