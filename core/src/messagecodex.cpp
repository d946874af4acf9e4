#include "messagecodex.h"

#include "tcptransportmedia_p.h"

#include <QBuffer>
#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <QStringList>
#include <QtEndian>

#include <cstring>
#include <optional>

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
// A description's rows x columns: no more elements than one message can carry, since the values of a
// publication travel together when a peer attaches. Beyond it a shape is a lie that would size a
// display or a store on the other side; negative is no shape at all.
constexpr qint64 kMaxShapeElements = kMaxFrameLength / kMinVariantBytes;
// A count is checked against the bytes left only, and a list inside a list counts the same bytes again:
// reserving for every claimed count would let one message of nested lists reserve many times its own
// size. Lists reserve up to this many elements ahead and grow with what is actually read.
constexpr qint32 kMostReservedAhead = 4096;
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

// Plain values, the bulk of every update, are written and read here directly: a type id, the null
// flag and the value in little-endian order, exactly the bytes QDataStream gives them at Qt_4_6.
// Every other type goes through QDataStream. The ids are below the Qt 4 renumbering, and QVariant
// keeps these values in place, in the fields its own constructors set (read through data_ptr, as
// the inline parts of QVariant do: per value, a call into Qt costs more than the value).
int plainValueBytes(uint type)
{
    switch (type) {
    case QMetaType::Bool:
        return 1;
    case QMetaType::Int:
    case QMetaType::UInt:
        return 4;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return 8;
    default:
        return 0;
    }
}

// Type id and null flag.
constexpr int kVariantHeadBytes = 5;
// A double variant, the commonest value: room reserved per value before a value array is written.
constexpr int kTypicalValueBytes = kVariantHeadBytes + 8;

// Values written after one check of the room: the room for them stays far below 2 GiB.
constexpr qint64 kValuesPerRun = 1 << 20;

// Room reserved up front for a value array: its count and values as doubles, as far as one run goes.
int valuesRoom(const TarnVArray& values)
{
    return 4 + int(qMin<qint64>(values.size(), kValuesPerRun)) * kTypicalValueBytes;
}

// ---------------------------------------------------------------- writing

class MessageWriter {
public:
    // room: the bytes the caller expects to follow the code, reserved at once.
    explicit MessageWriter(qint32 code, int room = 0)
    {
        bytes.resize(8 + room);
        base = bytes.data();
        putInt(0);
        putInt(code);
    }

    MessageWriter(const MessageWriter&) = delete;
    MessageWriter& operator=(const MessageWriter&) = delete;

    void putInt(qint32 value) { qToLittleEndian(value, grow(4)); }

    // The stream, positioned at the end of what is written so far. Whatever it writes is taken up
    // by the next direct write or by finish.
    QDataStream& out()
    {
        settle();
        bytes.resize(used);
        if (!stream) {
            buffer.emplace(&bytes);
            buffer->open(QIODevice::WriteOnly);
            stream.emplace(&*buffer);
            prepare(*stream);
        }
        buffer->seek(used);
        streamed = true;
        return *stream;
    }

    void putVariant(const QVariant& v)
    {
        if (!putPlain(v))
            out() << v;
    }

    void writeProperty(const UserDataProperty& p)
    {
        putVariant(QVariant(qint32(p.columns)));
        putVariant(QVariant(qint32(p.rows)));
        putVariant(QVariant(p.type));
        putVariant(QVariant(p.description));
        putVariant(QVariant(p.global));
    }

    void writeValues(const TarnVArray& values)
    {
        putInt(qint32(values.size()));
        const QVariant* v = values.constData();
        const QVariant* const last = v + values.size();
        while (v != last) {
            // Room for the values of a run as if each were a double, the longest plain value: the run
            // is written without a check of the room per value.
            const QVariant* const runEnd = v + qMin<qint64>(last - v, kValuesPerRun);
            reserve(int(runEnd - v) * kTypicalValueBytes);
            char* p = base + used;
            for (; v != runEnd; ++v) {
                const QVariant::Private& d = v->data_ptr();
                const int size = d.is_shared ? 0 : plainValueBytes(d.type);
                if (size == 0)
                    break;
                p = writePlain(p, d, size);
            }
            used = int(p - base);
            if (v != runEnd)
                out() << *v++;
        }
    }

    QByteArray finish()
    {
        settle();
        stream.reset();
        buffer.reset();
        bytes.resize(used);
        qToLittleEndian(qint32(used - 4), bytes.data());
        return bytes;
    }

private:
    // Takes up what the stream wrote.
    void settle()
    {
        if (!streamed)
            return;
        streamed = false;
        used = bytes.size();
        base = bytes.data();
    }

    void reserve(int n)
    {
        settle();
        if (used + n > bytes.size()) {
            bytes.resize(qMax(used + n, 2 * bytes.size()));
            base = bytes.data();
        }
    }

    char* grow(int n)
    {
        reserve(n);
        char* p = base + used;
        used += n;
        return p;
    }

    bool putPlain(const QVariant& v)
    {
        const QVariant::Private& d = v.data_ptr();
        const int size = d.is_shared ? 0 : plainValueBytes(d.type);
        if (size == 0)
            return false;
        writePlain(grow(kVariantHeadBytes + size), d, size);
        return true;
    }

    // Writes a plain value of size bytes at p, which has room for it; returns the end of what it wrote.
    static char* writePlain(char* p, const QVariant::Private& d, int size)
    {
        qToLittleEndian(quint32(d.type), p);
        p[4] = d.is_null ? 1 : 0;
        p += kVariantHeadBytes;
        switch (d.type) {
        case QMetaType::Bool:
            *p = d.data.b ? 1 : 0;
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
            qToLittleEndian(d.data.u, p);
            break;
        case QMetaType::Double: {
            // The bit pattern as it is, so NaN payloads and the sign of zero travel unchanged.
            quint64 word;
            std::memcpy(&word, &d.data.d, sizeof word);
            qToLittleEndian(word, p);
            break;
        }
        default:
            qToLittleEndian(d.data.ull, p);
            break;
        }
        return p + size;
    }

    QByteArray bytes;
    // Start of bytes' data and the bytes written; bytes is kept longer while direct writes go on.
    char* base = nullptr;
    int used = 0;
    bool streamed = false;
    // Made only for values that are not plain; the stream is declared after its buffer and goes first.
    std::optional<QBuffer> buffer;
    std::optional<QDataStream> stream;
};

// ---------------------------------------------------------------- reading

// Reads with QDataStream: everything but the plain values and the message's own integers.
class StreamReader {
public:
    explicit StreamReader(const QByteArray& received) : stream(received) { prepare(stream); }

    bool ok() const { return stream.status() == QDataStream::Ok; }
    qint64 pos() const { return stream.device()->pos(); }
    void seek(qint64 at) { stream.device()->seek(at); }

    bool readInt(qint32& value)
    {
        stream >> value;
        return ok();
    }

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

// Reads the message's integers and plain values straight from the bytes and hands everything else
// to a StreamReader placed where it left off.
class MessageReader {
public:
    explicit MessageReader(const QByteArray& received)
        : bytes(received), data(received.constData()), end(received.size())
    {
    }

    MessageReader(const MessageReader&) = delete;
    MessageReader& operator=(const MessageReader&) = delete;

    bool readInt(qint32& value)
    {
        if (!good || end - at < 4)
            return good = false;
        value = qFromLittleEndian<qint32>(data + at);
        at += 4;
        return true;
    }

    // A count of elements that each take at least minBytes: never negative and never more than the
    // bytes left could hold, so that nothing is allocated for elements that are not there.
    bool readCount(qint32& count, qint64 minBytes)
    {
        return readInt(count) && count >= 0 && count <= (end - at) / minBytes;
    }

    bool readString(QString& value)
    {
        return viaStream([&](StreamReader& s) { return s.readString(value); });
    }

    bool readVariant(QVariant& value)
    {
        return readPlain(value) || viaStream([&](StreamReader& s) { return s.readVariant(value); });
    }

    bool readProperty(UserDataProperty& p)
    {
        QVariant fields[5];
        for (QVariant& f : fields) {
            if (!readVariant(f))
                return false;
        }
        // A NaN, an infinity or a number beyond 64 bits has no integer value: Qt's rounding of
        // such a number is undefined, and a shape or flag must not come from whatever it yields.
        if (!roundsToAnInteger(fields[0]) || !roundsToAnInteger(fields[1]) || !roundsToAnInteger(fields[4]))
            return false;
        p.columns = fields[0].toInt();
        p.rows = fields[1].toInt();
        // Only the type travels in the third field; its value is whatever the sender's null variant held.
        p.type = static_cast<QVariant::Type>(fields[2].userType());
        p.description = fields[3].toString();
        // Any number but 0 sets the flag; one beyond int must not be read by its low 32 bits.
        p.global = fields[4].toLongLong() != 0;
        return shapeFits(fields[0], fields[1]);
    }

    // A floating-point field is finite and well within a 64-bit integer, so that Qt rounds it
    // (a fraction rounds, as toInt always has); fields of other types pass.
    static bool roundsToAnInteger(const QVariant& field)
    {
        if (field.userType() != QMetaType::Double && field.userType() != QMetaType::Float)
            return true;
        const double d = field.toDouble();
        return qIsFinite(d) && d > -9.0e18 && d < 9.0e18;
    }

    static bool shapeFits(const QVariant& columns, const QVariant& rows)
    {
        bool columnsOk = false;
        bool rowsOk = false;
        const qlonglong c = columns.toLongLong(&columnsOk);
        const qlonglong r = rows.toLongLong(&rowsOk);
        // A field that is no number reads as 0, as it always has; one that is out of range is not
        // cut to 32 bits.
        if ((columnsOk && (c < 0 || c > kMaxShapeElements)) || (rowsOk && (r < 0 || r > kMaxShapeElements)))
            return false;
        return qlonglong(columnsOk ? c : 0) * (rowsOk ? r : 0) <= kMaxShapeElements;
    }

    bool readValues(TarnVArray& values, int* countOut = nullptr)
    {
        qint32 count = 0;
        if (!readCount(count, kMinVariantBytes))
            return false;
        values.resize(count);
        for (QVariant& v : values) {
            // Most values are doubles: those take the shortest way.
            if (end - at >= kTypicalValueBytes && data[at + 4] == 0 &&
                qFromLittleEndian<quint32>(data + at) == QMetaType::Double && holdsNothing(v)) {
                setDouble(v, data + at + kVariantHeadBytes);
                at += kTypicalValueBytes;
                continue;
            }
            if (!readVariant(v))
                return false;
        }
        if (countOut)
            *countOut = count;
        return true;
    }

private:
    // A non-null plain value whose bytes are all there; anything else (null values included, whose
    // form only QVariant's own reader gives back) is left to the stream.
    bool readPlain(QVariant& value)
    {
        if (!good || end - at < kVariantHeadBytes || data[at + 4] != 0)
            return false;
        const quint32 type = qFromLittleEndian<quint32>(data + at);
        const int size = plainValueBytes(type);
        if (size == 0 || end - at - kVariantHeadBytes < size)
            return false;
        const char* p = data + at + kVariantHeadBytes;
        if (!holdsNothing(value))
            value = QVariant();
        QVariant::Private& d = setType(value, type);
        switch (type) {
        case QMetaType::Bool:
            d.data.b = *p != 0;
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
            d.data.u = qFromLittleEndian<quint32>(p);
            break;
        case QMetaType::Double:
            setDouble(value, p);
            break;
        default:
            d.data.ull = qFromLittleEndian<quint64>(p);
            break;
        }
        at += kVariantHeadBytes + size;
        return true;
    }

    // A variant whose type keeps its value in place has nothing to release when it is overwritten.
    static bool holdsNothing(const QVariant& value)
    {
        return !value.data_ptr().is_shared && value.data_ptr().type <= QMetaType::QChar;
    }

    // What QVariant's constructor for a plain type sets, in a variant that holds nothing.
    static QVariant::Private& setType(QVariant& value, quint32 type)
    {
        QVariant::Private& d = value.data_ptr();
        d.type = type;
        d.is_shared = false;
        d.is_null = false;
        return d;
    }

    static void setDouble(QVariant& value, const char* p)
    {
        const quint64 word = qFromLittleEndian<quint64>(p);
        std::memcpy(&setType(value, QMetaType::Double).data.d, &word, sizeof word);
    }

    template <typename Read> bool viaStream(Read read)
    {
        if (!good)
            return false;
        if (!stream)
            stream.emplace(bytes);
        stream->seek(at);
        good = read(*stream) && stream->ok();
        at = stream->pos();
        return good;
    }

    const QByteArray& bytes;
    const char* data;
    qint64 end;
    qint64 at = 0;
    bool good = true;
    std::optional<StreamReader> stream;
};

bool StreamReader::readVariant(QVariant& value, int depth)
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
            list.reserve(qMin(count, kMostReservedAhead));
            if (!readStringList(list, count))
                return false;
            value = list;
            return true;
        }
        case QMetaType::QVariantList: {
            QVariantList list;
            list.reserve(qMin(count, kMostReservedAhead));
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
    MessageWriter w(PeerAttachToGlobalPub, 4);
    w.putInt(handle);
    return w.finish();
}

QByteArray MessageCodex::ConstructPublisherDown(int handle)
{
    MessageWriter w(PeerPublisherDown, 4);
    w.putInt(handle);
    return w.finish();
}

QByteArray MessageCodex::ConstructNewName(const QString& name, int handle, UserDataProperty property)
{
    MessageWriter w(PeerNewName);
    w.out() << name;
    w.putInt(handle);
    w.writeProperty(property);
    return w.finish();
}

QByteArray MessageCodex::ConstructPublishMessage(const QString& name, int handle, UserDataProperty property,
                                                 const TarnVArray& values)
{
    MessageWriter w(PeerPublish, valuesRoom(values));
    w.putInt(handle);
    w.out() << name;
    w.writeProperty(property);
    w.writeValues(values);
    return w.finish();
}

QByteArray MessageCodex::ConstructProceedureError(const QVariant& error)
{
    MessageWriter w(PeerProceedureError);
    w.putVariant(error);
    return w.finish();
}

QByteArray MessageCodex::ConstructUpdate(int handle, int index, const TarnVArray& values,
                                         const QVariant& updater, int code)
{
    // Handle, index, an updater as long as a double and the values as doubles: one allocation for the
    // usual message.
    MessageWriter w(code, 8 + kTypicalValueBytes + valuesRoom(values));
    w.putInt(handle);
    w.putInt(index);
    w.putVariant(updater);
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
