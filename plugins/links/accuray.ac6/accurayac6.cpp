#include "accurayac6.h"

#include "ac6receiver.h"
#include "ac6trace_p.h"

#include "conversions/finitenumber.h"
#include "sqlpublication.h"
#include "tarnplugin.h"
#include "tcpport.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTimer>

#include <limits>
#include <utility>

namespace tarl {

namespace {

const char DefaultHost[] = "127.0.0.1";
// Repeated lines (an unknown code in every message, a converter that is not there) are
// written at most this often.
constexpr int WarningGapMs = 1000;
// How long an unload waits for answers still in the socket's buffer.
constexpr int UnloadFlushMs = 1000;
// The default of ".Link.Timeout", as the receiver also takes it.
constexpr int DefaultLinkTimeoutMs = 500;
constexpr quint8 TypeProfile = 0x18;
constexpr quint8 TypeProfileAck = 0x1A;

// An address is a text. A request of no value, or a number, would read as the text "" or "nan":
// the line to the converter would be dropped for an address nobody gave.
bool isAddressText(const QVariant& v)
{
    return v.userType() == QMetaType::QString || v.userType() == QMetaType::QByteArray;
}

bool due(QElapsedTimer& last)
{
    if (last.isValid() && last.elapsed() < WarningGapMs)
        return false;
    last.start();
    return true;
}

} // namespace

AccurayAc6::AccurayAc6() : PluginInterface(nullptr) {}

AccurayAc6::~AccurayAc6() = default;

QString AccurayAc6::RequestLocalPluginDesc()
{
    return QCoreApplication::translate("tarl::AccurayAc6", "Accuray Ac6 /Comm");
}

QString AccurayAc6::GetLocalPluginName()
{
    const QString name = PluginInterface::GetLocalPluginName();
    return name.isEmpty() ? QStringLiteral("accuray.ac6") : name;
}

void AccurayAc6::addressOf(const QString& text, QString& host, int& port, QString* refused)
{
    port = DefaultPort;
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        host = text.trimmed();
        return;
    }
    host = text.left(colon).trimmed();
    if (const int p = LeadingPort(text.mid(colon + 1), refused))
        port = p;
}

SQLPublication* AccurayAc6::makeSetting(const QString& suffix, const QVariant& value, const QString& description)
{
    // One value: a requested change is taken only at its one element.
    auto* p = new SQLPublication(this);
    p->setRequestsPastTheEnd(Publication::PastTheEnd::KeepInside);
    TarnVArray values{value};
    p->SQLPublish(suffix, UserDataProperty(description, 1, 1, value.type(), false), values, true, true,
                  GetPluginInstanceName(), TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
    return p;
}

void AccurayAc6::keepInForce(SQLPublication* setting, int fallback, int least, int most)
{
    QVariant v;
    if (!setting || setting->RequestData(v, 0) <= 0)
        return;
    const int inForce = settings.value(setting, fallback, least, most);
    if (!Ac6Settings::takes(v, least, most))
        setting->Update(QVariant(inForce), 0, QVariant(GetLocalPluginName()));
}

void AccurayAc6::keepAddressInForce()
{
    QVariant v;
    if (!linkSettings || linkSettings->RequestData(v, 0) <= 0)
        return;
    if (isAddressText(v)) {
        addressText = v.toString();
        haveAddressText = true;
        addressRefusedSaid = false;
        return;
    }
    const QString inForce = addressToKeep();
    if (!addressRefusedSaid) {
        addressRefusedSaid = true;
        // In one call: an address may hold "%1".
        ac6Warning("tarl::AccurayAc6::keepAddressInForce")
            << QStringLiteral("%1 %2 refused (%3); %4 kept")
                   .arg(linkSettings->getName(), v.toString(),
                        v.isValid() ? QStringLiteral("not a text") : QStringLiteral("empty"), inForce);
    }
    linkSettings->Update(QVariant(inForce), 0, QVariant(GetLocalPluginName()));
}

QString AccurayAc6::addressToKeep() const
{
    return haveAddressText ? addressText : addressTaken ? address : defaultAddress;
}

bool AccurayAc6::Load()
{
    const QString instance = GetPluginInstanceName();
    ac6Trace("tarl::AccurayAc6::Load") << QLatin1Char('<') + instance + QLatin1Char('>');
    CreateDatabaseFile(GetPluginDatabaseName());

    defaultAddress = instance.contains(QLatin1Char(':'))
                         ? instance
                         : QStringLiteral("%1:%2").arg(QLatin1String(DefaultHost)).arg(DefaultPort);
    linkSettings = makeSetting(QStringLiteral(".Link.Settings"), defaultAddress,
                               QStringLiteral("Link IP address/port for StarTech TCP/RS232 Device"));
    lengthField = makeSetting(QStringLiteral(".Message.Length.Field"), 1,
                              QStringLiteral("Length in bytes ABB-IMPACT = 1 or  STD ABB = 2"));
    ackMsgEtx = makeSetting(QStringLiteral(".Ack.Msg.ETX"), 0,
                            QStringLiteral("Ack Messages at ETX,  0 = No(Default), 1 = Yes"));
    linkTimeout = makeSetting(
        QStringLiteral(".Link.Timeout"), DefaultLinkTimeoutMs,
        QStringLiteral("Timeout in msec, message ACK to End, if this is exceeded, messages is NAKed and ignored"));
    caliperCode =
        makeSetting(QStringLiteral(".Caliper.Access.Code"), 2,
                    QStringLiteral("Identifier with the Accuray message to define the Caliper Profile"));
    caliperScale = makeSetting(QStringLiteral(".Caliper.Scale.Factor"), 100,
                               QStringLiteral("Scaling value for Caliper Profile"));
    weightCode = makeSetting(QStringLiteral(".Weight.Access.Code"), 8,
                             QStringLiteral("Identifier with the Accuray message to define the Weight Profile"));
    weightScale =
        makeSetting(QStringLiteral(".Weight.Scale.Factor"), 100, QStringLiteral("Scaling value for Weight Profile"));
    moisture1Code =
        makeSetting(QStringLiteral(".Moisture.1.Access.Code"), 11,
                    QStringLiteral("Identifier with the Accuray message to define the Moisture 1 Profile"));
    moisture2Code =
        makeSetting(QStringLiteral(".Moisture.2.Access.Code"), 12,
                    QStringLiteral("Identifier with the Accuray message to define the Moisture 2 Profile"));
    moistureScale = makeSetting(QStringLiteral(".Moisture.Scale.Factor"), 100,
                                QStringLiteral("Scaling value for Moisture Profile"));

    TarnVArray names;
    for (SQLPublication* p : {linkSettings, lengthField, ackMsgEtx, linkTimeout, caliperCode, caliperScale, weightCode,
                              weightScale, moisture1Code, moisture2Code, moistureScale})
        names.append(p->getName());
    // The names are those of this run's settings, in their number, written over what is stored:
    // names stored by an earlier run under another instance name (a link named for its
    // converter's address, moved to another one), or edited in the store, name no publication,
    // and setup windows would show and change nothing through them. The rest of its stored row
    // (alias, description) is read as that of every setting.
    setupData = new SQLPublication(this);
    setupData->SQLPublish(QStringLiteral(".Setup.Data"),
                          UserDataProperty(QStringLiteral("Setup Data Required for this link"), names.size(), 1,
                                           QVariant::String, false),
                          names, false, true, instance, TarnQSqlDatabase::PropertyReadKeepSize,
                          TarnQSqlDatabase::ValueWrite);

    // The stored values are the values in force from the start: a later change that is refused
    // keeps them, not the fallbacks. Every change is judged as it comes: a refused one, left
    // standing, would be stored and read at the next load, and a valid one not yet used would
    // not be the one kept.
    constexpr int Any = std::numeric_limits<int>::max();
    const struct {
        SQLPublication* setting;
        int fallback;
        int least;
        int most;
    } judged[] = {{lengthField, 1, -Any - 1, Any},
                  {ackMsgEtx, 0, Ac6Settings::AckModeLeast, Ac6Settings::AckModeMost},
                  {linkTimeout, DefaultLinkTimeoutMs, Ac6Settings::TimeoutLeast, Any},
                  {caliperCode, 2, -Any - 1, Any},
                  {weightCode, 8, -Any - 1, Any},
                  {moisture1Code, 11, -Any - 1, Any},
                  {moisture2Code, 12, -Any - 1, Any},
                  // Only stored, but stored as whole numbers: NaN or a text would come back as 0
                  // and a fraction rounded at the next load.
                  {caliperScale, 100, -Any - 1, Any},
                  {weightScale, 100, -Any - 1, Any},
                  {moistureScale, 100, -Any - 1, Any}};
    for (const auto& j : judged) {
        SQLPublication* p = j.setting;
        const int fallback = j.fallback;
        const int least = j.least;
        const int most = j.most;
        keepInForce(p, fallback, least, most);
        connect(p, &Publication::NotifyUpdatePluginsSignal, this,
                [this, p, fallback, least, most] { keepInForce(p, fallback, least, most); });
    }

    keepAddressInForce();
    connect(linkSettings, &Publication::NotifyUpdatePluginsSignal, this, [this] { keepAddressInForce(); });

    CreateAliasTable(QStringLiteral("Connections"), GetPluginAliasDatabaseName());

    tcp = new QTcpSocket(this);
    connect(tcp, &QTcpSocket::connected, this, &AccurayAc6::slot_connected);
    connect(tcp, &QTcpSocket::disconnected, this, &AccurayAc6::slot_disconnected);
    ac6 = new AC6Receiver(tcp, ackMsgEtx, linkTimeout);
    connect(ac6, &AC6Receiver::signal_message_ready, this, &AccurayAc6::slot_message_received);

    reconnect = true;
    address.clear();
    slot_timeout();
    timer = new QTimer(this);
    timer->setInterval(ReconnectMs);
    connect(timer, &QTimer::timeout, this, &AccurayAc6::slot_timeout);
    timer->start();
    return true;
}

bool AccurayAc6::Unload()
{
    ac6Trace("tarl::AccurayAc6::Unload") << QLatin1Char('<') + GetPluginInstanceName() + QLatin1Char('>');
    ac6Trace("tarl::AccurayAc6::Unload") << "waiting for thread to terminate..";
    delete timer;
    timer = nullptr;
    delete ac6;
    ac6 = nullptr;
    if (tcp) {
        tcp->disconnect(this);
        // An answer given in this same turn is still in the socket's buffer.
        SendWrittenBytes(tcp, UnloadFlushMs);
        tcp->abort();
        delete tcp;
        tcp = nullptr;
    }
    for (SQLPublication** p : {&setupData, &linkSettings, &lengthField, &ackMsgEtx, &linkTimeout, &caliperCode,
                               &caliperScale, &weightCode, &weightScale, &moisture1Code, &moisture2Code,
                               &moistureScale}) {
        delete *p;
        *p = nullptr;
    }
    quit();
    return true;
}

void AccurayAc6::slot_timeout()
{
    if (!tcp || !linkSettings)
        return;
    QVariant v;
    linkSettings->RequestData(v, 0);
    // What is no address leaves the one in force (see keepAddressInForce).
    const QString text = isAddressText(v) ? v.toString() : addressToKeep();
    if (!addressTaken || text != address) {
        addressTaken = true;
        if (tcp->state() != QAbstractSocket::UnconnectedState)
            tcp->abort();
        if (ac6)
            ac6->reset();
        reconnect = true;
        address = text;
        // Said once for each new address, not at every attempt.
        QString host;
        QString refused;
        int port = DefaultPort;
        addressOf(address, host, port, &refused);
        if (host.isEmpty())
            ac6Warning("tarl::AccurayAc6::slot_timeout")
                << QStringLiteral("link address '%1' names no host: the link stays unconnected").arg(address);
        else if (!refused.isNull())
            ac6Warning("tarl::AccurayAc6::slot_timeout")
                << PortRefusal(QStringLiteral("link address %1: port").arg(address), refused, port);
    }
    if (reconnect && tcp->state() == QAbstractSocket::UnconnectedState) {
        QString host;
        int port = DefaultPort;
        addressOf(address, host, port);
        if (host.isEmpty())
            return;
        if (due(lastConnectLine))
            // In one call: an address text may hold "%1".
            ac6Trace("tarl::AccurayAc6::slot_timeout")
                << QStringLiteral("connecting to %1:%2").arg(host, QString::number(port));
        tcp->connectToHost(host, quint16(port), QIODevice::ReadWrite);
    }
}

void AccurayAc6::slot_connected()
{
    reconnect = false;
    if (ac6)
        ac6->reset();
}

void AccurayAc6::slot_disconnected()
{
    reconnect = true;
    // A message cut by the line's end is not finished by the next line, nor answered on it.
    if (ac6)
        ac6->reset();
}

void AccurayAc6::slot_message_received(QByteArray message)
{
    // The receiver hands the message on as it came, escapes included: an STX in it only makes the
    // next byte a literal, and a length byte of 02 or 03 would otherwise move the profile byte.
    QByteArray ac6message;
    ac6message.reserve(message.size());
    for (int i = 0; i < message.size(); ++i) {
        if (message.at(i) == AC6Receiver::STX && i + 1 < message.size())
            ++i;
        ac6message.append(message.at(i));
    }
    int at = 2;
    if (settings.value(lengthField, 1) != 1) {
        // The two-byte length field comes the other way round.
        if (ac6message.size() > 2) {
            const char high = ac6message.at(1);
            ac6message[1] = ac6message.at(2);
            ac6message[2] = high;
        }
        at = 3;
    }
    // The check byte ends every message and comes after the profile byte: a message that ends at
    // its length field holds no profile, and its check byte is no access code to answer.
    if (ac6message.size() <= at + 1)
        return;
    const quint8 type = quint8(ac6message.at(0));
    if (type != TypeProfile && type != TypeProfileAck)
        return;
    const quint8 profile = quint8(ac6message.at(at));
    const int code = profile >> 4;
    bool known = false;
    for (SQLPublication* p : {caliperCode, weightCode, moisture1Code, moisture2Code})
        known = known || settings.value(p, -1) == code;
    if (!known) {
        if (due(lastUnknown))
            ac6Trace("tarl::AccurayAc6::slot_message_received")
                << QStringLiteral("AC6 Unknown Access Code or Control Group %1").arg(code);
        return;
    }
    if ((profile & 0x0F) == 1 && type == TypeProfileAck && settings.value(ackMsgEtx, 0, Ac6Settings::AckModeLeast, Ac6Settings::AckModeMost) == 0 && ac6)
        ac6->sendByte(AC6Receiver::ACK);
}

} // namespace tarl

TARN_PLUGIN_FACTORY(tarl::AccurayAc6)
