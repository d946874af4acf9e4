/*
 * Publishes a table of typed values and notes what subscribers ask to change. Text rows become
 * entries in parseTable, create turns each entry into a FakePublication filled with its first
 * values, and a subscriber's request comes back through UserRequestAutoUpdate, which records it
 * and looks up the answer. Work on the publications goes through runIn into the plug-in's thread,
 * while the answers and the recorded requests are shared between threads under the mutex. A test
 * usually publishes or changes something, calls settle, and then reads requests or stored.
 */
#include "fakepublisher.h"

#include "publication.h"
#include "testsupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace tarl {
namespace test {

namespace {

QVariantList toList(const TarnVArray& values)
{
    QVariantList list;
    for (int i = 0; i < values.size(); ++i)
        list.append(values.at(i));
    return list;
}

TarnVArray toArray(const QVariantList& list)
{
    TarnVArray values;
    for (const QVariant& v : list)
        values.append(v);
    return values;
}

// Gives value as the wanted type, or that type's default when it cannot be converted: "abc" as an
// int becomes 0.
QVariant typed(const QVariant& value, QVariant::Type type)
{
    QVariant v = value;
    // Text to bool is decided here because QVariant takes nearly every text as true. Only "true"
    // and "1", in any case and with spaces around them, count as true, so "yes" gives false.
    if (v.type() == QVariant::String && type == QVariant::Bool) {
        const QString text = v.toString().trimmed().toLower();
        return QVariant(text == QLatin1String("true") || text == QLatin1String("1"));
    }
    if (!v.convert(int(type)))
        return QVariant(type);
    return v;
}

} // namespace

// Records every request and answers it as its owner was told.
class FakePublication : public Publication {
public:
    FakePublication(FakePublisher* owner, const QString& name, const UserDataProperty& property)
        : Publication(owner, name, property), fake(owner)
    {
    }

    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override
    {
        // The request is recorded before the answer is chosen, so rejected requests show up in
        // requests() too. Both calls take and release the mutex themselves, so it is not held
        // during the Update below.
        fake->record({getName(), index, toList(values), userData});
        const FakePublisher::Answer answer = fake->answerFor(getName());
        if (answer == FakePublisher::Answer::Accept)
            return true;
        if (answer == FakePublisher::Answer::Republish) {
            // Reads back all the elements the publication holds and publishes them from index 0,
            // so the requester sees the kept value again. The request itself is still refused by
            // the false below.
            TarnVArray kept;
            RequestData(kept, 0, getCount());
            Update(kept, 0, QVariant(QStringLiteral("publisher")));
        }
        return false;
    }

private:
    FakePublisher* fake;
};

FakePublisher::FakePublisher(const QList<FakeEntry>& table) : entries(table) {}

QVariant::Type FakePublisher::typeFromName(const QString& name)
{
    static const QMap<QString, QVariant::Type> types{{QStringLiteral("int"), QVariant::Int},
                                                     {QStringLiteral("double"), QVariant::Double},
                                                     {QStringLiteral("string"), QVariant::String},
                                                     {QStringLiteral("bool"), QVariant::Bool}};
    return types.value(name.toLower(), QVariant::Invalid);
}

QList<FakeEntry> FakePublisher::parseTable(const QString& text, QString* error)
{
    // Captures name, type, rows, columns and the optional rest: ".A int 2x3 1;2" gives ".A",
    // "int", 2, 3 and "1;2". The first two fields end at white space, so neither can contain a
    // blank.
    static const QRegularExpression line(QStringLiteral("^(\\S+)\\s+(\\S+)\\s+(\\d+)x(\\d+)(?:\\s+(.*))?$"));
    QList<FakeEntry> table;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        const QString l = lines.at(n).trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1Char('#')))
            continue;
        const QRegularExpressionMatch m = line.match(l);
        FakeEntry e;
        if (m.hasMatch()) {
            e.name = m.captured(1);
            e.type = typeFromName(m.captured(2));
            e.rows = m.captured(3).toInt();
            e.columns = m.captured(4).toInt();
            // Without values the list stays empty, and create then uses the type's default. An
            // empty part between two separators still counts as a value: "1;;2" as int gives 1, 0,
            // 2.
            if (m.capturedLength(5) > 0) {
                const QStringList parts = m.captured(5).split(QLatin1Char(';'));
                for (const QString& p : parts)
                    e.values.append(typed(p.trimmed(), e.type));
            }
        }
        // One bad line discards the whole table, including the rows already read. A row or column
        // number too large for an int is read as 0 and so fails here as well. The reported line
        // number starts at 1 and counts blank and comment lines.
        if (!m.hasMatch() || e.type == QVariant::Invalid || e.rows < 1 || e.columns < 1) {
            if (error)
                *error = QStringLiteral("line %1: %2").arg(n + 1).arg(l);
            return {};
        }
        table.append(e);
    }
    return table;
}

QList<FakeEntry> FakePublisher::readTable(const QString& fileName, QString* error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = file.errorString();
        return {};
    }
    return parseTable(QString::fromUtf8(file.readAll()), error);
}

QString FakePublisher::fullName(const QString& name)
{
    return name.startsWith(QLatin1Char('.')) ? GetPluginInstanceName() + name : name;
}

// Must run in the plug-in's thread, as Load and addEntry see to, because it changes the
// publications map.
void FakePublisher::create(const FakeEntry& entry)
{
    const QString name = fullName(entry.name);
    // The old publication goes before the new one is made, so two of the same name do not exist
    // side by side. For a new name take gives null, and deleting null does nothing.
    delete publications.take(name);
    auto* p = new FakePublication(
        this, name,
        UserDataProperty(QStringLiteral("fake ") + entry.name, entry.columns, entry.rows, entry.type));
    publications.insert(name, p);
    // Values repeat until the shape is full: 2x3 with "1;2" gives 1, 2, 1, 2, 1, 2.
    const int n = entry.rows * entry.columns;
    TarnVArray values;
    for (int i = 0; i < n; ++i)
        values.append(entry.values.isEmpty() ? QVariant(entry.type)
                                             : typed(entry.values.at(i % entry.values.size()), entry.type));
    p->Update(values, 0, QVariant(QStringLiteral("publisher")));
}

bool FakePublisher::Load()
{
    for (const FakeEntry& e : qAsConst(entries))
        create(e);
    return true;
}

// The publications are deleted here, while the plug-in's thread still runs, and only then is quit
// called. The entries stay, so table() still answers afterwards.
bool FakePublisher::Unload()
{
    qDeleteAll(publications);
    publications.clear();
    quit();
    return true;
}

void FakePublisher::addEntry(const FakeEntry& entry)
{
    // Capturing by reference is sound because runIn returns only after the work is done. An entry
    // that replaces a name is appended behind the earlier one, so table() lists both, and in Load
    // the later one wins.
    runIn(this, [&] {
        entries.append(entry);
        create(entry);
    });
}

// An unknown name is ignored. The entry and any answer set for the name remain, so a publication
// added again under it answers as before.
void FakePublisher::withdraw(const QString& name)
{
    runIn(this, [&] { delete publications.take(fullName(name)); });
}

// The answer is stored under the full name and needs no existing publication. A relative name is
// completed with the instance name valid at this moment, so set it after the plug-in has received
// that name.
void FakePublisher::setAnswer(const QString& name, Answer answer)
{
    const QString full = fullName(name);
    QMutexLocker locker(&mutex);
    answers.insert(full, answer);
}

FakePublisher::Answer FakePublisher::answerFor(const QString& full) const
{
    QMutexLocker locker(&mutex);
    return answers.value(full, Answer::Accept);
}

void FakePublisher::record(const FakeRequest& request)
{
    QMutexLocker locker(&mutex);
    recorded.append(request);
}

QList<FakeRequest> FakePublisher::requests() const
{
    QMutexLocker locker(&mutex);
    return recorded;
}

QList<FakeRequest> FakePublisher::requests(const QString& name) const
{
    // The cast is needed because fullName is not const; it changes no member here. The name is
    // completed before the mutex is taken, which keeps the locked part to the search.
    const QString full = const_cast<FakePublisher*>(this)->fullName(name);
    QList<FakeRequest> found;
    QMutexLocker locker(&mutex);
    for (const FakeRequest& r : recorded)
        if (r.name == full)
            found.append(r);
    return found;
}

void FakePublisher::clearRequests()
{
    QMutexLocker locker(&mutex);
    recorded.clear();
}

// The values go out as given, without conversion to the publication's type, so a test can send
// foreign types on purpose. An unknown name only logs a warning.
void FakePublisher::publishValues(const QString& name, const QVariantList& values, int index)
{
    runIn(this, [&] {
        Publication* p = publications.value(fullName(name));
        if (!p) {
            qWarning() << "fake publisher: no publication" << fullName(name);
            return;
        }
        TarnVArray array = toArray(values);
        p->Update(array, index, QVariant(QStringLiteral("publisher")));
    });
}

// Returns an empty list when the name is not published.
QVariantList FakePublisher::stored(const QString& name)
{
    QVariantList list;
    runIn(this, [&] {
        Publication* p = publications.value(fullName(name));
        if (!p)
            return;
        TarnVArray values;
        p->RequestData(values, 0, p->getCount());
        list = toList(values);
    });
    return list;
}

void FakePublisher::settle(int timeoutMs)
{
    // Two rounds are needed because subscribers may answer an update with a request while the
    // first round waits. The second round lets that request reach the plug-in and brings back the
    // updates it caused. The timeout applies to each round, so the call can last twice as long.
    for (int round = 0; round < 2; ++round) {
        // Requests sent so far are queued ahead of this call in the plug-in's thread.
        runIn(this, [] {});
        // Updates published so far are queued ahead of this marker in the calling thread.
        QObject marker;
        bool seen = false;
        // The marker belongs to the calling thread, so the queued call runs there although it is
        // posted from the plug-in's thread. If the wait times out, destroying the marker drops the
        // pending call, and it cannot touch seen afterwards.
        runIn(this, [&] {
            QMetaObject::invokeMethod(
                &marker, [&] { seen = true; }, Qt::QueuedConnection);
        });
        if (!QTest::qWaitFor([&] { return seen; }, timeoutMs))
            qWarning() << "fake publisher: updates did not arrive in" << timeoutMs << "ms";
    }
}

} // namespace test
} // namespace tarl
