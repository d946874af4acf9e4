#include "standardclient.h"

#include "conversions/fittingrequest.h"
#include "publication.h"
#include "publishing/currentvaluessubscription.h"
#include "staticsubscription.h"
#include "telnetd.h"
#include "telnettrace_p.h"
#include "uvsubs.h"

#include <QHostAddress>

namespace tarl {

namespace {

// A publication a client made: a change requested from elsewhere is taken as the client's own up
// is, within its declared shape and in its declared type. Taken as it came, a text or a switch
// would sit among its numbers and a change past its end would grow it.
class ClientPublication : public Publication {
public:
    using Publication::Publication;
    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override
    {
        const UserDataProperty property = getDataProperty();
        const qint64 described = qint64(qMax(0, property.columns)) * qMax(0, property.rows);
        const qint64 limit = qMax<qint64>(getCount(), described > 0 ? described : StandardClient::MinWritableElements);
        int type = int(property.type);
        if (type == QMetaType::QVariant)
            type = QMetaType::UnknownType;
        QString why;
        if (!RequestFitsPublication(values, index, limit, type, why)) {
            telnetWarning("tarl::StandardClient::RequestUpdate") << getName() << "refuses the change:" << why;
            return false;
        }
        return Publication::UserRequestAutoUpdate(values, index, userData);
    }
};

} // namespace

StandardClient::StandardClient(TelnetD* daemon) : QTcpSocket(daemon), daemon(daemon)
{
    connect(this, &QTcpSocket::connected, this, &StandardClient::slot_connected);
    connect(this, &QTcpSocket::disconnected, this, &StandardClient::slot_disconnected);
    connect(this, &QTcpSocket::readyRead, this, &StandardClient::slot_readyRead);
    connect(this, &StandardClient::signal_deleteLater, this, &QObject::deleteLater);
}

StandardClient::~StandardClient()
{
    // The socket's own destructor still closes the connection and emits disconnected; by then
    // this part of the object is gone, so its slots must no longer be called.
    disconnect(this, nullptr, this, nullptr);
    // The socket's destructor aborts, dropping what is still buffered: the replies to the
    // lines before exit, or to the last command before an unload. Hand the kernel what it
    // takes now (bounded by the output limit, no waiting); it sends that before closing.
    if (state() == QAbstractSocket::ConnectedState)
        flush();
    qDeleteAll(subscriptions);
    subscriptions.clear();
    qDeleteAll(publications);
    publications.clear();
}

void StandardClient::slot_connected() {}

void StandardClient::slot_disconnected()
{
    // Its subscriptions and publications would otherwise outlive the peer for good.
    ended = true;
    emit signal_deleteLater();
}

void StandardClient::slot_readyRead()
{
    if (ended)
        return;
    handleInput(readAll());
}

void StandardClient::handleInput(const QByteArray& bytes)
{
    if (ended)
        return;
    const int droppedBefore = assembler.dropped();
    const QList<QByteArray> lines = assembler.feed(bytes);
    const bool dropped = assembler.dropped() > droppedBefore;
    if (dropped)
        telnetWarning("tarl::StandardClient::slot_readyRead")
            << "line longer than" << TelnetLineAssembler::MaxLineBytes << "bytes dropped from"
            << peerAddress().toString();
    // A client that waits for the prompt after each line would wait for good after one that
    // was dropped.
    bool handled = dropped;
    if (dropped)
        send(QByteArrayLiteral("line longer than ") + QByteArray::number(TelnetLineAssembler::MaxLineBytes) +
             QByteArrayLiteral(" bytes refused\r\n"));
    for (const QByteArray& line : lines) {
        handled = true;
        // The whole line: QString::fromUtf8(QByteArray) stops at a NUL byte, and the command
        // carried out would be another than the one typed (a pb losing its type and shape).
        if (!executeCommand(QString::fromUtf8(line.constData(), line.size()))) {
            ended = true;
            emit signal_deleteLater();
            return;
        }
    }
    if (handled)
        send(TelnetCommandReader::prompt());
    // A client that ends its input right after its last line (a script piped into the port)
    // makes the socket close as soon as the end is read, dropping replies still buffered here:
    // they go to the kernel now (what it takes, without waiting), which sends them before the end.
    if (state() == QAbstractSocket::ConnectedState)
        flush();
}

void StandardClient::send(const QByteArray& bytes)
{
    if (state() != QAbstractSocket::ConnectedState)
        return;
    write(bytes);
    largestMessage = qMax<qint64>(largestMessage, bytes.size());
    if (bytesToWrite() > qMax(MaxPendingOutput, PendingMessages * largestMessage)) {
        telnetWarning("tarl::StandardClient::send")
            << "client" << peerAddress().toString() << "reads too slowly:" << bytesToWrite()
            << "bytes unsent; disconnected";
        ended = true;
        abort();
        emit signal_deleteLater();
    }
}

QVariant StandardClient::sourceTag() const
{
    return QVariant(QStringLiteral("telnet ") + peerAddress().toString());
}

void StandardClient::resolveTagName(QString& name)
{
    if (name.startsWith(QLatin1Char('.'))) {
        name.prepend(daemon->GetPluginInstanceName());
        return;
    }
    if (!TelnetCommandReader::isPattern(name))
        return;
    QList<Sper> all;
    daemon->getAllPublicationNameInfo(all);
    for (const Sper& s : qAsConst(all)) {
        if (TelnetCommandReader::wildcardMatch(name, s.name)) {
            name = s.name;
            return;
        }
    }
}

bool StandardClient::executeCommand(const QString& line)
{
    const TelnetCommand command = TelnetCommandReader::parse(line);
    switch (command.code) {
    case TelnetCommand::None:
        break;
    case TelnetCommand::Help:
        send(TelnetCommandReader::helpText());
        break;
    case TelnetCommand::List:
        list(command.args);
        break;
    case TelnetCommand::Subscribe:
        subscribe(command.args);
        break;
    case TelnetCommand::Publish:
        publish(command.args);
        break;
    case TelnetCommand::CancelSub:
        cancelSubscriptions(command.args);
        break;
    case TelnetCommand::CancelPub:
        cancelPublications(command.args);
        break;
    case TelnetCommand::Update:
        writeValues(command.args, false);
        break;
    case TelnetCommand::Write:
        writeValues(command.args, true);
        break;
    case TelnetCommand::Read:
        read(command.args);
        break;
    case TelnetCommand::Exit:
        return false;
    }
    return true;
}

void StandardClient::list(const QStringList& args)
{
    const QString pattern = args.isEmpty() ? QStringLiteral("*") : args.first();
    QList<Sper> all;
    daemon->getAllPublicationNameInfo(all);
    QByteArray out;
    for (const Sper& s : qAsConst(all)) {
        if (TelnetCommandReader::wildcardMatch(pattern, s.name))
            out += TelnetCommandReader::listLine(s.name, s.property.rows, s.property.columns,
                                                 s.property.description);
    }
    send(out);
}

namespace {

QString subscriptionsHeld()
{
    return QStringLiteral("this client holds %1 subscriptions already").arg(StandardClient::MaxClientSubscriptions);
}

} // namespace

void StandardClient::refuse(const char* command, const QStringList& names, const QString& reason)
{
    if (names.isEmpty())
        return;
    auto log = telnetWarning("tarl::StandardClient::refuse");
    log << command << "of" << names.first();
    if (names.size() > 1)
        log << "and" << names.size() - 1 << "more";
    log << "from" << peerAddress().toString() << "refused:" << reason;
    QByteArray out;
    for (QString shown : names) {
        for (QChar& c : shown)
            if (c.category() == QChar::Other_Control)
                c = QLatin1Char('?');
        out += QStringLiteral("%1 %2 refused: %3\r\n").arg(QLatin1String(command), shown, reason).toUtf8();
    }
    send(out);
}

bool StandardClient::roomForSubscription(const QString& name, QStringList& refused) const
{
    if (subscriptions.size() < MaxClientSubscriptions)
        return true;
    refused.append(name);
    return false;
}

void StandardClient::subscribe(const QStringList& args)
{
    QStringList refused;
    for (QString name : args) {
        resolveTagName(name);
        if (name.isEmpty() || subscriptions.contains(name) || !roomForSubscription(name, refused))
            continue;
        auto* sub = new Subscription(daemon, name, 0, 0, this);
        connect(sub, &SubscriberAbstract::UserAllUpdatesSignal, this, &StandardClient::slot_UserAllUpdates);
        sub->Subscribe(sourceTag());
        subscriptions.insert(name, new UVSubs(sub));
    }
    refuse("sb", refused, subscriptionsHeld());
}

void StandardClient::publish(const QStringList& args)
{
    for (const QString& arg : args) {
        TelnetPublishArgs p = TelnetCommandReader::publishArgs(arg);
        resolveTagName(p.tag);
        if (p.tag.isEmpty() || publications.contains(p.tag))
            continue;
        if (p.refusal.isEmpty() && publications.size() >= MaxClientPublications)
            p.refusal =
                QStringLiteral("this client holds %1 publications already").arg(MaxClientPublications);
        // A second publication of the name would take the first one's subscribers.
        if (p.refusal.isEmpty() && daemon->isPublishedAnywhere(p.tag))
            p.refusal = QStringLiteral("the name is published already");
        if (!p.refusal.isEmpty()) {
            refuse("pb", {p.tag}, p.refusal);
            continue;
        }
        publications.insert(p.tag, new ClientPublication(daemon, p.tag, p.property, this));
    }
}

void StandardClient::cancelSubscriptions(const QStringList& args)
{
    for (QString name : args) {
        resolveTagName(name);
        delete subscriptions.take(name);
    }
}

void StandardClient::cancelPublications(const QStringList& args)
{
    for (QString name : args) {
        resolveTagName(name);
        delete publications.take(name);
    }
}

bool StandardClient::rangeAllowed(const QString& tag, int index, int count, int held,
                                  const UserDataProperty& property)
{
    const qint64 described = qint64(qMax(0, property.columns)) * qMax(0, property.rows);
    // A declared shape bounds what is written: past it a publication would grow beyond what it
    // says it holds, with empty places in between. One made without a shape grows as written.
    const qint64 limit = qMax<qint64>(held, described > 0 ? described : MinWritableElements);
    if (index >= 0 && qint64(index) + count <= limit)
        return true;
    telnetWarning("tarl::StandardClient::write")
        << "update of" << tag << "at index" << index << "with" << count << "values from"
        << peerAddress().toString() << "refused: out of range";
    return false;
}

bool StandardClient::typedValues(const char* command, const QString& tag, const QStringList& texts, int type,
                                 TarnVArray& values)
{
    for (const QString& text : texts) {
        QVariant v;
        if (!TelnetCommandReader::elementValue(text, type, v)) {
            const QString shown = text.isEmpty() ? QStringLiteral("an empty value") : text;
            refuse(command, {tag}, QStringLiteral("%1 is no %2").arg(shown, QLatin1String(QMetaType::typeName(type))));
            return false;
        }
        values.append(v);
    }
    return true;
}

namespace {

// The element type a write is converted to. A publication that names the type of its values
// takes them in that type, whatever its owner holds at the moment: a whole 0 written before the
// first measurement of a real would otherwise refuse every fraction. One that names none: that
// of the values held, where there are values (a placeholder says nothing about it), else that
// of the values seen last, else the type it began with.
int elementType(const UVSubs* holder, SubscriberAbstract* sub)
{
    const int declared = int(sub->getDataProperty().type);
    if (declared != QMetaType::UnknownType && declared != QMetaType::QVariant)
        return declared;
    if (StaticSubscription* kept = holder->kept()) {
        TarnVArray held;
        kept->read(0, 0, held);
        if (!held.isEmpty() && !Publication::IsPlaceholder(held))
            return held.at(0).userType();
    }
    else if (holder->seenType != QMetaType::UnknownType) {
        return holder->seenType;
    }
    return int(sub->getInitialType());
}

} // namespace

void StandardClient::writeValues(const QStringList& args, bool autoSubscribe)
{
    const char* command = autoSubscribe ? "wr" : "up";
    TelnetWriteArgs w = TelnetCommandReader::writeArgs(args);
    if (!w.refusal.isEmpty())
        refuse(command, {w.tag}, w.refusal);
    if (!w.valid)
        return;
    resolveTagName(w.tag);

    if (Publication* own = publications.value(w.tag)) {
        const UserDataProperty property = own->getDataProperty();
        if (!rangeAllowed(w.tag, w.index, w.values.size(), own->getCount(), property))
            return;
        TarnVArray values;
        if (typedValues(command, w.tag, w.values, int(property.type), values))
            own->Update(values, w.index, QVariant(QStringLiteral("publisher")));
        return;
    }

    if (autoSubscribe && !w.tag.isEmpty() && !subscriptions.contains(w.tag)) {
        QStringList refused;
        if (!roomForSubscription(w.tag, refused)) {
            refuse("wr", refused, subscriptionsHeld());
            return;
        }
        auto* kept = new CurrentValuesSubscription(daemon, w.tag, 0, 0, this);
        subscriptions.insert(w.tag, new UVSubs(kept));
        kept->Subscribe(sourceTag());
    }
    UVSubs* holder = subscriptions.value(w.tag);
    if (!holder)
        return;

    SubscriberAbstract* sub =
        holder->kept() ? static_cast<SubscriberAbstract*>(holder->kept()) : holder->streaming();
    int held = 0;
    int count = w.values.size();
    if (holder->kept()) {
        held = holder->kept()->size();
        // Sized by what the kept subscription holds from the index on; typed values beyond
        // that are dropped, and places beyond the typed values are left as they are.
        count = qMin(count, held - w.index);
        if (held - w.index <= 0)
            return;
    }
    if (count <= 0 || !rangeAllowed(w.tag, w.index, count, held, sub->getDataProperty()))
        return;
    TarnVArray values;
    if (typedValues(command, w.tag, w.values.mid(0, count), elementType(holder, sub), values))
        sub->RequestUpdate(values, w.index);
}

void StandardClient::read(const QStringList& args)
{
    TelnetReadArgs r = TelnetCommandReader::readArgs(args);
    if (!r.refusal.isEmpty())
        refuse("rd", {r.tag}, r.refusal);
    if (!r.valid)
        return;
    resolveTagName(r.tag);
    if (r.tag.isEmpty())
        return;
    if (!subscriptions.contains(r.tag)) {
        QStringList refused;
        if (!roomForSubscription(r.tag, refused)) {
            refuse("rd", refused, subscriptionsHeld());
            return;
        }
        auto* kept = new CurrentValuesSubscription(daemon, r.tag, 0, 0, this);
        subscriptions.insert(r.tag, new UVSubs(kept));
        kept->Subscribe(sourceTag());
    }
    StaticSubscription* kept = subscriptions.value(r.tag)->kept();
    if (!kept)
        return;
    TarnVArray values;
    kept->read(r.index, r.count, values);
    send(TelnetCommandReader::readLine(kept->getName(), r.index, values));
}

void StandardClient::slot_UserAllUpdates(const QString& publicationName, const TarnVArray& values, int index,
                                         const QVariant& updateSource)
{
    if (ended)
        return;
    UVSubs* holder = subscriptions.value(publicationName);
    // The type was that of the publication gone; one made again under the name may hold another.
    if (holder && values.isEmpty() && updateSource.toString() == QLatin1String("Publication Down"))
        holder->seenType = QMetaType::UnknownType;
    // The values of the latest update, not the first ever seen: a publication without a declared
    // type may hold a whole number first and fractions later.
    if (holder && !values.isEmpty() && values.at(0).isValid() && !Publication::IsPlaceholder(values))
        holder->seenType = values.at(0).userType();
    send(TelnetCommandReader::updateLine(updateSource, publicationName, index, values));
}

} // namespace tarl
