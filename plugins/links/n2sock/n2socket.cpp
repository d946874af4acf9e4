#include "n2socket.h"

#include "n2trace_p.h"

#include "publication.h"
#include "sqlpublication.h"
#include "tarnplugin.h"
#include "tcpport.h"

#include "conversions/finitenumber.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace tarl {

Q_LOGGING_CATEGORY(lcN2Sock, "tarn.n2sock")

namespace {

// Rows of the capture table: one per data item the link can follow.
constexpr int CaptureRows = 26;
constexpr int CaptureColumns = 3;
constexpr int TimerPeriodMs = 1000;
// How long an unload waits for writes still in the socket's buffer.
constexpr int CloseFlushMs = 1000;
constexpr int DefaultPort = 24;
// The element type carried on the wire as an IEEE single.
constexpr int SingleType = 3;
// The TCP user time-out is this many milliseconds per second of poll time: two poll periods.
constexpr int UserTimeoutMsPerPollSecond = 2000;

const char DefaultHost[] = "127.0.0.1";
const char Publisher[] = "publisher";

// Whether a requested value is the same NaN or infinity as the one held.
bool sameNonFinite(const QVariant& requested, const QVariant& held)
{
    if (!HoldsNonFinite(requested) || !HoldsNonFinite(held))
        return false;
    const double a = requested.toDouble();
    const double b = held.toDouble();
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// A data item's publication: a requested change is taken only when the link would write it.
class DataPublication : public Publication {
public:
    using Check = std::function<bool(TarnVArray& values, int index)>;
    DataPublication(PluginInterface* owner, Check check) : Publication(owner, nullptr), check(std::move(check)) {}
    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override
    {
        return check(values, index) && Publication::UserRequestAutoUpdate(values, index, userData);
    }

private:
    Check check;
};

// The capture table and the port take a requested change only as whole numbers within int, the
// poll time only as a finite value. Stored as it came, NaN would be read back as 0 (or an empty
// text) at the next load and a fraction as a rounded number: a row refused while running would
// then follow an item nobody named after a restart, a port refused while running would become the
// one it rounds to, and a poll time refused while running a poll every second.
class CheckedSetting : public SQLPublication {
public:
    CheckedSetting(PluginInterface* owner, N2Socket::Taken taken) : SQLPublication(owner), taken(taken) {}
    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override
    {
        // The link's own status: taken and shown again afterwards, a value written from outside
        // would reach every reader first, a link that is down shown as up (or the reverse).
        if (taken == N2Socket::Taken::Never) {
            if (!refusedSaid)
                n2Warning("tarl::N2Socket::UserRequestAutoUpdate")
                    << QStringLiteral("%1 is written by the link alone; %2 refused")
                           .arg(getName(), values.value(0).toString());
            refusedSaid = true;
            return false;
        }
        TarnVArray checked = values;
        for (QVariant& v : checked) {
            // An empty value would read as 0: a capture row of item 0, a poll every second. The
            // host address is read as text at the next load: NaN would be tried as the host "nan",
            // a number as an address made of it, an empty value as no host at all.
            bool good = !v.isNull();
            // A switch is no count, port or number of seconds: Qt reads on as 1, so a check box
            // wired to the poll time would poll every second, to the port connect to port 1.
            if (good && taken != N2Socket::Taken::Text && v.userType() == QMetaType::Bool)
                good = false;
            else if (good && taken == N2Socket::Taken::WholeNumbers)
                good = !HoldsNonFinite(v) && ConvertWithoutLoss(v, QMetaType::Int);
            else if (good && taken == N2Socket::Taken::Text)
                good = v.userType() == QMetaType::QString;
            else if (good)
                good = IsFiniteValue(v);
            if (!good) {
                const QString why = v.isNull()                                 ? QStringLiteral("empty")
                                    : v.userType() == QMetaType::Bool        ? QStringLiteral("a switch, not a number")
                                    : taken == N2Socket::Taken::WholeNumbers ? QStringLiteral("not a whole number within int")
                                    : taken == N2Socket::Taken::Text         ? QStringLiteral("not a text")
                                                                               : QStringLiteral("not a finite number");
                // In one call: a refused text may hold "%1".
                n2Warning("tarl::N2Socket::UserRequestAutoUpdate")
                    << QStringLiteral("%1 %2 refused (%3); the values in force kept").arg(getName(), v.toString(), why);
                return false;
            }
        }
        values = checked;
        return SQLPublication::UserRequestAutoUpdate(values, index, userData);
    }

private:
    N2Socket::Taken taken;
    bool refusedSaid = false;
};

} // namespace

N2Socket::N2Socket() : PluginInterface(nullptr)
{
    link.send = [this](const QByteArray& body) { sendBody(body); };
    link.deliver = [this](DataConnection& item, const TarnVArray& values) { deliver(item, values); };
    link.log = [](const QString& line) { n2Trace("tarl::N2Socket::codex") << line; };
}

N2Socket::~N2Socket()
{
    // Normally emptied by Unload; an object destroyed without it still frees its items.
    for (DataConnection* item : qAsConst(items))
        delete item;
}

QString N2Socket::RequestLocalPluginDesc()
{
    return QCoreApplication::translate("tarl::N2Socket", "Voith/Impact N2Socket");
}

QString N2Socket::GetLocalPluginName()
{
    const QString name = PluginInterface::GetLocalPluginName();
    return name.isEmpty() ? QStringLiteral("n2sock") : name;
}

SQLPublication* N2Socket::makeSetting(const QString& suffix, const UserDataProperty& property,
                                      TarnVArray values, bool tracked, Taken taken)
{
    // A setting holds its one value, the capture table its rows: a requested change is taken
    // only within them.
    auto* p = taken == Taken::AsGiven ? new SQLPublication(this) : new CheckedSetting(this, taken);
    p->setRequestsPastTheEnd(Publication::PastTheEnd::KeepInside);
    p->SQLPublish(suffix, property, values, true, tracked, prefix, TarnQSqlDatabase::PropertyRead,
                  TarnQSqlDatabase::ValueRead);
    return p;
}

int N2Socket::pollSeconds()
{
    QVariant v;
    if (!pollTime || pollTime->RequestData(v, 0) <= 0)
        return pollInForce;
    const QString what = QStringLiteral("poll time");
    if (v.isNull()) {
        if (refusals.refuse(what))
            n2Warning("tarl::N2Socket::pollSeconds")
                << QStringLiteral("setting .N2Sock.PollTime empty, refused; %1 kept").arg(pollInForce);
        return pollInForce;
    }
    if (!IsFiniteValue(v)) {
        if (refusals.refuse(what))
            n2Warning("tarl::N2Socket::pollSeconds")
                << QStringLiteral("setting .N2Sock.PollTime %1 refused (not a finite number); %2 kept")
                       .arg(v.toString(), QString::number(pollInForce));
        return pollInForce;
    }
    // A number beyond int is no poll time either: Qt would keep its low bits, a poll every second
    // for 3e9 s. A text that is no number still reads as 0.
    bool number = false;
    const double seconds = v.toDouble(&number);
    // A number text beyond a double ("1e400") is not read as one, though Qt gives its infinity;
    // as a text that is no number it would poll every second.
    const bool beyondDouble = !number && std::isinf(seconds);
    if (beyondDouble || (number && (seconds < double(std::numeric_limits<int>::min()) ||
                                    seconds > double(std::numeric_limits<int>::max())))) {
        if (refusals.refuse(what))
            n2Warning("tarl::N2Socket::pollSeconds")
                << QStringLiteral("setting .N2Sock.PollTime %1 refused (beyond int); %2 kept")
                       .arg(v.toString(), QString::number(pollInForce));
        return pollInForce;
    }
    // Nor is a fraction: Qt rounds a real and reads a text such as "2.5" as 0, a poll every
    // second without a TCP user time-out.
    if (number && seconds != std::floor(seconds)) {
        if (refusals.refuse(what))
            n2Warning("tarl::N2Socket::pollSeconds")
                << QStringLiteral("setting .N2Sock.PollTime %1 refused (not a whole number of seconds); %2 kept")
                       .arg(v.toString(), QString::number(pollInForce));
        return pollInForce;
    }
    refusals.accepted(what);
    // A text that is no number still reads as 0.
    pollInForce = number ? int(seconds) : v.toInt();
    return pollInForce;
}

// A stored number that is no TCP port would be cut to 16 bits or rounded, some other port nobody
// asked for: it is refused, said once, and the default port is used until a good one is stored.
int N2Socket::servicePort()
{
    QVariant stored;
    if (!hostServicePort || hostServicePort->RequestData(stored, 0) <= 0)
        return DefaultPort;
    // Nor is a fraction a port: Qt would round it onto a neighbouring one.
    QVariant whole = stored;
    const bool ok = ConvertWithoutLoss(whole, QMetaType::LongLong);
    const qlonglong port = ok ? whole.toLongLong() : 0;
    if (ok && port >= 1 && port <= 65535) {
        portRefused = false;
        return int(port);
    }
    const QString text = stored.toString();
    if (!portRefused || refusedPort != text) {
        portRefused = true;
        refusedPort = text;
        n2Warning("tarl::N2Socket::servicePort")
            << PortRefusal(QStringLiteral("setting .N2Sock.HostServicePort"), text, DefaultPort);
    }
    return DefaultPort;
}

bool N2Socket::Load()
{
    n2Trace("tarl::N2Socket::Load") << GetLocalPluginName() + QLatin1Char('<') + GetPluginInstanceName() +
                                           QLatin1Char('>');
    prefix = GetPluginInstanceName();
    connected = false;
    pollCounter = 0;
    portRefused = false;
    reader.reset();
    link.nextIndex = 0;
    link.items.clear();

    if (CreateDatabaseFile(GetPluginDatabaseName())) {
        TarnVArray capture;
        const int defaults[3][3] = {{12001, 0, 500}, {10001, 0, 500}, {12102, 0, 500}};
        for (const auto& row : defaults)
            for (int v : row)
                capture.append(v);
        while (capture.size() < CaptureRows * CaptureColumns)
            capture.append(-1);
        captureInfo = makeSetting(QStringLiteral(".N2Sock.CaptureInfo"),
                                  UserDataProperty(QStringLiteral("Net2 ID, Net2 Path, nbr elements"),
                                                   CaptureColumns, CaptureRows, QVariant::Int, true),
                                  capture, true, Taken::WholeNumbers);
        connect(captureInfo, &Publication::RequestedUpdateCompleted, this, &N2Socket::slot_dataParameters);
        buildAllDataConnections();

        hostIp = makeSetting(QStringLiteral(".N2Sock.HostIP"),
                             UserDataProperty(QStringLiteral("Host IP address of the Net2 server"), 1, 1,
                                              QVariant::String, true),
                             TarnVArray{QString::fromLatin1(DefaultHost)}, true, Taken::Text);
        QVariant h;
        hostIp->RequestData(h, 0);
        host = h.toString();
        // Read here only: without a word the link would stay unconnected until the next load.
        if (host.trimmed().isEmpty()) {
            n2Warning("tarl::N2Socket::Load")
                << QStringLiteral("host IP '%1' names no host: the link stays unconnected").arg(host);
            host.clear();
        }

        hostServicePort = makeSetting(QStringLiteral(".N2Sock.HostServicePort"),
                                      UserDataProperty(QStringLiteral("Host service port of the Net2 server"),
                                                       1, 1, QVariant::Int, true),
                                      TarnVArray{DefaultPort}, true, Taken::WholeNumbers);
        connect(hostServicePort, &Publication::RequestedUpdateCompleted, this,
                &N2Socket::slot_connectionParameters);

        pollTime = makeSetting(
            QStringLiteral(".N2Sock.PollTime"),
            UserDataProperty(QStringLiteral("Net2 poll time in seconds"), 1, 1, QVariant::String, true),
            TarnVArray{DefaultPollTime}, true, Taken::FiniteValues);
        connectedPub = makeSetting(
            QStringLiteral(".N2Sock.Connected"),
            UserDataProperty(QStringLiteral("Net2 link connection status"), 1, 1, QVariant::Bool, true),
            TarnVArray{false}, false, Taken::Never);
    }

    tcp = new QTcpSocket(this);
    connect(tcp, &QTcpSocket::connected, this, &N2Socket::slot_connected);
    connect(tcp, &QTcpSocket::disconnected, this, &N2Socket::slot_disconnected);
    connect(tcp, &QTcpSocket::readyRead, this, &N2Socket::slot_bytesReady);

    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &N2Socket::slot_timeout);
    timer->start(TimerPeriodMs);
    return true;
}

bool N2Socket::Unload()
{
    n2Trace("tarl::N2Socket::Unload")
        << GetLocalPluginName() + QLatin1Char('<') + GetPluginInstanceName() + QLatin1Char('>');
    delete timer;
    timer = nullptr;
    // Such writes wait for an answer that no longer comes, or for a connection: they are lost,
    // though their publications showed them taken.
    if (!link.writeQueue.isEmpty())
        n2Warning("tarl::N2Socket::Unload")
            << QStringLiteral("%1 queued write message(s) not sent to the net2 server").arg(link.writeQueue.size());
    if (tcp) {
        // No slot may run on a half-dismantled plug-in.
        tcp->disconnect(this);
        // A write taken in this same turn is still in the socket's buffer.
        SendWrittenBytes(tcp, CloseFlushMs);
        tcp->abort();
        delete tcp;
        tcp = nullptr;
    }
    clearAllDataConnections();
    delete captureInfo;
    delete hostIp;
    delete hostServicePort;
    delete pollTime;
    delete connectedPub;
    captureInfo = hostIp = hostServicePort = pollTime = connectedPub = nullptr;
    // Nothing is left to run in this thread: ending it now spares the unloader its wait.
    quit();
    return true;
}

void N2Socket::buildAllDataConnections()
{
    n2Trace("tarl::N2Socket::buildAllDataConnections") << "building all net2 data connections...";
    if (!captureInfo)
        return;
    TarnVArray values;
    captureInfo->RequestData(values, 0, 0);
    for (int r = 0; CaptureColumns * r + 2 < values.size() && r < CaptureRows; ++r) {
        // A row that is not made of finite numbers names no data connection.
        if (!AllFiniteValues(values, CaptureColumns * r, CaptureColumns)) {
            n2Warning("tarl::N2Socket::buildAllDataConnections")
                << QStringLiteral("capture row %1 refused: a value is not a finite number").arg(r);
            continue;
        }
        // Nor one that is not made of ints: Qt would read a text as 0, round a fraction and keep
        // the low bits of a larger number, and so follow an item nobody named.
        int row[CaptureColumns] = {};
        bool whole = true;
        for (int c = 0; c < CaptureColumns && whole; ++c) {
            QVariant v = values.at(CaptureColumns * r + c);
            whole = !v.isNull() && ConvertWithoutLoss(v, QMetaType::Int);
            row[c] = v.toInt();
        }
        if (!whole) {
            n2Warning("tarl::N2Socket::buildAllDataConnections")
                << QStringLiteral("capture row %1 refused: a value is empty or not a whole number within int").arg(r);
            continue;
        }
        const int id = row[0];
        const int path = row[1];
        int count = row[2];
        if (id == -1 || path == -1 || count == -1)
            break;
        if (count < 0)
            count = 0;
        bool duplicate = false;
        for (const DataConnection* item : qAsConst(items))
            duplicate = duplicate || (item->header.id == id && item->header.path == path);
        if (duplicate) {
            n2Trace("tarl::N2Socket::buildAllDataConnections")
                << QStringLiteral("*** error: duplicate ID.PATH %1.%2 ***").arg(id).arg(path);
            continue;
        }
        auto* item = new DataConnection;
        item->header.id = id;
        item->header.path = path;
        item->requestedCount = count;
        item->lastDcb = Net2NoDcb;
        item->publication = new DataPublication(
            this, [this, item](TarnVArray& values, int index) { return acceptWrite(*item, values, index); });
        connect(item->publication, &Publication::RequestedUpdateCompleted, this, &N2Socket::slot_DataUpdate);
        items.append(item);
    }
    link.items = items;
}

void N2Socket::clearAllDataConnections()
{
    n2Trace("tarl::N2Socket::clearAllDataConnections") << "clearing all net2 data connections...";
    link.items.clear();
    for (DataConnection* item : qAsConst(items)) {
        delete item->publication;
        delete item;
    }
    items.clear();
}

void N2Socket::codex(const QByteArray& body)
{
    if (!link.codex(body))
        resetAfterAnswer();
}

// Nothing more is awaited on this connection: a new one starts again with the hello.
void N2Socket::resetAfterAnswer()
{
    n2Trace("tarl::N2Socket::codex") << QStringLiteral("*** error: no answer left to await, resetting link ***");
    closeLink();
}

void N2Socket::sendBody(const QByteArray& body)
{
    if (tcp && tcp->state() == QAbstractSocket::ConnectedState)
        tcp->write(net2::frame(body));
}

void N2Socket::deliver(DataConnection& item, const TarnVArray& values)
{
    Publication* p = item.publication;
    if (!p)
        return;
    TarnVArray v = values;
    if (!p->isArmed()) {
        // In one call: an instance name may hold "%1", which a chain of arg calls would fill.
        const QString name = QStringLiteral("%1.N2Sock.%2.%3")
                                 .arg(prefix, QString::number(item.header.id), QString::number(item.header.path));
        // Another plug-in publishes the name already (a link's table row naming it, say): a second
        // publication of it would take every change asked of the one the operator meant, and the
        // server and the other plug-in's device would both act on it. The data stay unpublished,
        // and the item is asked for again at every poll until the name is free.
        if (isPublishedAnywhere(name)) {
            item.askAgain = true;
            if (refusals.refuse(QStringLiteral("name ") + name))
                n2Warning("tarl::N2Socket::codex")
                    << QStringLiteral("%1 is not published: another plug-in publishes that name").arg(name);
            return;
        }
        refusals.accepted(QStringLiteral("name ") + name);
        // An answer cut short does not decide the shape: the publication would keep it, and the
        // elements the item holds past the cut would never be taken.
        UserDataProperty property(QStringLiteral("N2Socket Publication"), qMax(v.size(), item.answerCount), 1,
                                  v.at(0).type(), true);
        p->Publish(true, name, property, v);
        n2Trace("tarl::N2Socket::codex")
            << QStringLiteral("publishing %1 with %2 %3 element(s) from index %4 with count %5..")
                   .arg(name, QString::number(item.requestedCount), QString::fromLatin1(v.at(0).typeName()),
                        QString::number(p->getIndex()), QString::number(p->getCount()));
        return;
    }
    // The publication keeps the shape and element type it was published with, which its readers
    // rely on: a server that later holds more elements, or another element type, does not change
    // it. Values of another type are taken only where they are the same numbers in its type.
    const UserDataProperty property = p->getDataProperty();
    const int published = qMax(0, property.columns) * qMax(0, property.rows);
    const QString name = p->getName();
    const QString what = QStringLiteral("data ") + name;
    if (v.size() > published) {
        if (refusals.refuse(what + QStringLiteral(" shape")))
            n2Warning("tarl::N2Socket::codex") << QStringLiteral("%1: %2 element(s) beyond the %3 published not taken")
                                                      .arg(name, QString::number(v.size() - published),
                                                           QString::number(published));
        v.resize(published);
    }
    else {
        refusals.accepted(what + QStringLiteral(" shape"));
    }
    for (QVariant& value : v) {
        if (!ConvertWithoutLoss(value, property.type)) {
            if (refusals.refuse(what + QStringLiteral(" data type")))
                n2Warning("tarl::N2Socket::codex")
                    << QStringLiteral("%1: data of element type %2 refused, %3 is no value of the publication's type %4")
                           .arg(name, QString::number(int(item.header.type)), value.toString(),
                                QString::fromLatin1(QVariant::typeToName(property.type)));
            return;
        }
    }
    refusals.accepted(what + QStringLiteral(" data type"));
    if (v.isEmpty())
        return;
    n2Trace("tarl::N2Socket::codex") << QStringLiteral("updating %1 from index %2 with count %3 to Tarn..")
                                            .arg(name, QString::number(0), QString::number(v.size()));
    p->Update(v, 0, QVariant(QString::fromLatin1(Publisher)));
}

void N2Socket::slot_timeout()
{
    if (!tcp || host.isEmpty() || !hostServicePort || !pollTime)
        return;
    if (!connected && tcp->state() == QAbstractSocket::UnconnectedState) {
        const int port = servicePort();
        n2Trace("tarl::N2Socket::slot_timeout")
            << QStringLiteral("connecting to host IP %1 at port %2").arg(host, QString::number(port));
        pollCounter = 0;
        link.resetLink();
        reader.reset();
        tcp->connectToHost(host, quint16(port), QIODevice::ReadWrite);
        return;
    }
    if (++pollCounter >= pollSeconds()) {
        pollCounter = 0;
        if (connected)
            link.pollingStep();
    }
}

void N2Socket::setUserTimeout()
{
    // A poll time of more than 12 days would not fit the option (the kernel takes an int): the
    // longest is set instead.
    const unsigned int ms = unsigned(qMin<qint64>(qint64(qMax(0, pollSeconds())) * UserTimeoutMsPerPollSecond,
                                                  std::numeric_limits<int>::max()));
    const int fd = int(tcp->socketDescriptor());
    if (::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &ms, sizeof ms) != 0)
        n2Trace("tarl::N2Socket::slot_connected") << "error setting socket options for TCP user timeout:"
                                                  << QString::fromLocal8Bit(strerror(errno));
}

void N2Socket::slot_connected()
{
    connected = true;
    if (connectedPub)
        connectedPub->Update(QVariant(true), 0, QVariant(QString::fromLatin1(Publisher)));
    n2Trace("tarl::N2Socket::slot_connected") << "TCP socket connected to net2...";
    setUserTimeout();
    reader.reset();
    link.sendHello();
}

void N2Socket::slot_disconnected()
{
    connected = false;
    if (connectedPub)
        connectedPub->Update(QVariant(false), 0, QVariant(QString::fromLatin1(Publisher)));
    n2Trace("tarl::N2Socket::slot_disconnected") << "TCP socket disconnected from net2...";
    reader.reset();
    link.resetLink();
}

void N2Socket::closeLink()
{
    reader.reset();
    link.resetLink();
    if (tcp) {
        // A write sent in this same turn has left the queue: dropped with the socket's buffer,
        // the server would never get it while its publication shows it taken.
        SendWrittenBytes(tcp, CloseFlushMs);
        tcp->abort();
    }
    if (connected)
        slot_disconnected();
}

void N2Socket::slot_connectionParameters(const TarnVArray&, int, const QVariant&)
{
    n2Trace("tarl::N2Socket::slot_connectionParameters")
        << "got new connection parameters, closing socket...";
    closeLink();
}

void N2Socket::slot_dataParameters(const TarnVArray&, int, const QVariant&)
{
    n2Trace("tarl::N2Socket::slot_dataParameters") << "got new net2 data parameters, closing socket...";
    closeLink();
    clearAllDataConnections();
    buildAllDataConnections();
}

// Only what the server would take as it was asked for reaches the publication and the server: the
// elements the item holds, in the item's element type. A change beyond them would be sent as a
// write past the item and grow the publication past what the server holds; a text would be sent
// as 0, a fraction rounded, NaN as whatever it converts to.
bool N2Socket::acceptWrite(DataConnection& item, TarnVArray& values, int index)
{
    const int width = net2::elementSize(item.header.type);
    const QString name = item.publication->getName();
    const QString what = QStringLiteral("data ") + name;
    const auto refuse = [&](const QString& kind, const QString& why) {
        if (refusals.refuse(what + kind))
            n2Warning("tarl::N2Socket::acceptWrite") << name << "not written:" << why;
        return false;
    };
    // Such a change is never sent: taken, the publication would show what the server never got.
    if (item.header.valid == 0)
        return refuse(QStringLiteral(" valid"), QStringLiteral("the server holds the item as not valid"));
    refusals.accepted(what + QStringLiteral(" valid"));
    if (width == 0)
        return refuse(QStringLiteral(" element type"),
                      QStringLiteral("the item's element type %1 is unknown").arg(int(item.header.type)));
    refusals.accepted(what + QStringLiteral(" element type"));
    // What the publication was published with and what the server's item holds now.
    const UserDataProperty property = item.publication->getDataProperty();
    const int held = qMin(qMax(0, property.columns) * qMax(0, property.rows), qMax(0, item.header.nbr));
    if (index < 0 || qint64(index) + values.size() > held)
        return refuse(QStringLiteral(" range"),
                      QStringLiteral("%1 value(s) at index %2 are beyond the %3 elements of the item")
                          .arg(values.size())
                          .arg(index)
                          .arg(held));
    // An element never given a value is no 0 for the server.
    for (const QVariant& v : qAsConst(values))
        if (v.isNull())
            return refuse(QStringLiteral(" empty"), QStringLiteral("a value is empty"));
    // Nor is a switch a number for the server: Qt would send on as 1.
    for (const QVariant& v : qAsConst(values))
        if (v.userType() == QMetaType::Bool)
            return refuse(QStringLiteral(" switch"), QStringLiteral("%1 is a switch, not a number").arg(v.toString()));
    const bool integers = net2::takesIntegers(item.header.type);
    // The server's items are values its control system acts on: NaN and the infinities are never
    // sent, though a single or a double of the wire could carry them. An element that only
    // restates the one the server holds (a row written back as shown, one element changed) is no
    // change: it is left out of what is sent, and the rest is written.
    if (!AllFiniteValues(values)) {
        TarnVArray held;
        item.publication->RequestData(held, index, values.size());
        for (int i = 0; i < values.size(); ++i)
            if (!IsFiniteValue(values.at(i)) && !sameNonFinite(values.at(i), held.value(i)))
                return refuse(QString(), QStringLiteral("a value is not a finite number"));
    }
    // Nor is a finite number beyond the range of a single: it would reach the server as an
    // infinity.
    if (item.header.type == SingleType)
        for (const QVariant& v : qAsConst(values)) {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (ok && std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max()))
                return refuse(QStringLiteral(" single range"),
                              QStringLiteral("%1 lies beyond the range of the item's single-precision elements")
                                  .arg(v.toString()));
        }
    // Of the item's type for the server, and of the publication's for its readers; the two differ
    // once the server has changed the item's type.
    TarnVArray typed = values;
    for (QVariant& v : typed) {
        QVariant wire = v;
        if (!ConvertWithoutLoss(wire, integers ? QMetaType::Int : QMetaType::Double) ||
            !ConvertWithoutLoss(v, property.type))
            return refuse(QStringLiteral(" type"),
                          QStringLiteral("%1 is no value of the item's type %2").arg(v.toString(), QString::number(int(item.header.type))));
        // A byte or a word element is 0 to 255 or 0 to 65535: beyond that the server would get
        // the number's low bits, another number than the one shown.
        if (integers && width < 4 && (wire.toInt() < 0 || wire.toInt() >= (1 << (8 * width))))
            return refuse(QStringLiteral(" width"),
                          QStringLiteral("%1 does not fit the item's %2-byte elements").arg(v.toString()).arg(width));
    }
    refusals.accepted(what);
    refusals.accepted(what + QStringLiteral(" range"));
    refusals.accepted(what + QStringLiteral(" type"));
    refusals.accepted(what + QStringLiteral(" single range"));
    refusals.accepted(what + QStringLiteral(" width"));
    refusals.accepted(what + QStringLiteral(" empty"));
    refusals.accepted(what + QStringLiteral(" switch"));
    values = typed;
    return true;
}

void N2Socket::slot_DataUpdate(const TarnVArray& values, int index, const QVariant&)
{
    for (DataConnection* item : qAsConst(items)) {
        if (item->publication != sender() || item->header.valid == 0)
            continue;
        n2Trace("tarl::N2Socket::slot_DataUpdate") << item->publication->getName();
        // The non-finite elements taken restate what the server holds: each run of finite ones
        // between them is a write of its own.
        for (int start = 0; start < values.size();) {
            if (!IsFiniteValue(values.at(start))) {
                ++start;
                continue;
            }
            int end = start;
            while (end < values.size() && IsFiniteValue(values.at(end)))
                ++end;
            TarnVArray run;
            run.append(values.constData() + start, end - start);
            link.write(*item, run, index + start);
            start = end;
        }
    }
}

void N2Socket::slot_bytesReady()
{
    if (!tcp)
        return;
    reader.append(tcp->readAll());
    for (;;) {
        // What is awaited changes with every body decoded.
        reader.expect(link.longestAnswer(), link.answerBytesUsed());
        QByteArray body;
        switch (reader.next(body)) {
        case Net2FrameReader::Body:
            if (!link.codex(body)) {
                resetAfterAnswer();
                return;
            }
            break;
        case Net2FrameReader::NeedMore:
            return;
        case Net2FrameReader::Bad:
            n2Trace("tarl::N2Socket::codex")
                << QStringLiteral("*** error: frame length %1 from %2, resetting link ***")
                       .arg(reader.lastBadLength())
                       .arg(tcp->peerAddress().toString());
            closeLink();
            return;
        }
    }
}

} // namespace tarl

TARN_PLUGIN_FACTORY(tarl::N2Socket)
