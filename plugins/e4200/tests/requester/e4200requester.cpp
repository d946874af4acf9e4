/*
 * A timer polls for the request file, and each of its lines is turned into a watch or an update
 * request on a publication. Both kinds share one link per publication name, made on first use and
 * kept until Unload. A request is queued on its link and goes out once the publisher has answered
 * the subscription, so a line may name a publication that is not there yet. Incoming updates drive
 * the rest: they record whether the link is joined, merge the values, log them if watched and
 * release the queue.
 */
#include "e4200requester.h"

#include "staticsubscription.h"
#include "tarnplugin.h"
#include "tarnsettings.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSettings>
#include <QTimer>

Q_LOGGING_CATEGORY(lcE4200Requester, "tarn.e4200requester")

namespace {

// How often the request file is looked for.
constexpr int LookIntervalMs = 50;

// The first two characters are dropped whatever they are, so a value without a prefix loses its
// start. A number that does not parse becomes 0.
QVariant typed(const QString& text)
{
    const QString value = text.mid(2);
    if (text.startsWith(QLatin1String("d:")))
        return value.toDouble();
    if (text.startsWith(QLatin1String("i:")))
        return value.toInt();
    if (text.startsWith(QLatin1String("u:")))
        return value.toUInt();
    return value;
}

} // namespace

bool E4200Requester::Load()
{
    const QString instance = GetPluginInstanceName();
    tarl::TarnSettings settings(QStringLiteral("TarnPlugins"));
    file = settings.scfg()->value(QStringLiteral("e4200requester/%1/file").arg(instance)).toString();
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &E4200Requester::look);
    timer->start(LookIntervalMs);
    qCInfo(lcE4200Requester) << "requester" << instance << "looks for" << file;
    return true;
}

bool E4200Requester::Unload()
{
    // The timer goes first, so no look can add a link while the links are being taken down.
    delete timer;
    timer = nullptr;
    for (Link& link : links)
        delete link.subscription;
    links.clear();
    quit();
    return true;
}

QString E4200Requester::RequestLocalPluginDesc()
{
    return QStringLiteral("E4200 test requester: requests and watches publications named in a file");
}

void E4200Requester::look()
{
    if (file.isEmpty() || !QFile::exists(file))
        return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    f.close();
    // Removed before its lines are carried out: the file's absence tells the writer that the next
    // one may be put there.
    QFile::remove(file);
    for (const QString& line : lines)
        carryOut(line.trimmed());
}

void E4200Requester::carryOut(const QString& line)
{
    const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() == 2 && parts[0] == QLatin1String("watch")) {
        linkTo(parts[1], true);
    }
    else if (parts.size() == 4 && parts[0] == QLatin1String("set")) {
        tarl::TarnVArray values;
        // "set X 2 d:30,d:50" queues the doubles 30 and 50 from index 2 on. Text values can hold
        // neither spaces nor commas.
        for (const QString& v : parts[3].split(QLatin1Char(',')))
            values << typed(v);
        Link& link = linkTo(parts[1], false);
        link.pending.append(qMakePair(parts[2].toInt(), values));
        sendPending(link);
    }
    else {
        qCWarning(lcE4200Requester) << "requester: line not understood:" << line;
    }
}

E4200Requester::Link& E4200Requester::linkTo(const QString& name, bool watch)
{
    auto it = links.find(name);
    if (it != links.end()) {
        // Watching is never switched off again by a later set line.
        it.value().watched = it.value().watched || watch;
        return it.value();
    }
    // Joining may hand over the present values at once, inside Subscribe.
    Link& link = links[name];
    // Set before Subscribe, because updated may run inside that call and reads it.
    link.watched = watch;
    link.subscription = new tarl::StaticSubscription(this, name, 0, 0);
    connect(link.subscription, &tarl::SubscriberAbstract::UserUpdateWithNameSignal, this,
            [this, name](const QString&, const tarl::TarnVArray& values, int index, int status,
                         const QVariant& source) { updated(name, values, index, status, source); });
    link.subscription->Subscribe(QVariant(GetPluginInstanceName()));
    return link;
}

void E4200Requester::updated(const QString& name, const tarl::TarnVArray& values, int index,
                             int publisherStatus, const QVariant& source)
{
    auto it = links.find(name);
    if (it == links.end())
        return;
    Link& link = it.value();
    link.joined = publisherStatus >= 0;
    if (index < 0)
        return;
    // An update may cover only part of the publication: three values at index 2 need five
    // elements, and those not yet received are logged as empty text.
    if (link.values.size() < index + values.size())
        link.values.resize(index + values.size());
    for (int i = 0; i < values.size(); ++i)
        link.values[index + i] = values[i];
    if (link.watched) {
        QStringList shown;
        for (const QVariant& v : qAsConst(link.values))
            shown << v.toString();
        qCInfo(lcE4200Requester).noquote()
            << "watch" << name << ("[" + shown.join(QLatin1Char(',')) + "]") << source.toString();
    }
    sendPending(link);
}

void E4200Requester::sendPending(Link& link)
{
    if (!link.joined)
        return;
    for (auto& request : link.pending)
        link.subscription->RequestUpdate(request.second, request.first);
    // Emptied so that the next update does not send the same requests again.
    link.pending.clear();
}

TARN_PLUGIN_FACTORY(E4200Requester)
