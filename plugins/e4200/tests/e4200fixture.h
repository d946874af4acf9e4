#pragma once

// What the E4200 driver tests share: one platform harness, racks of the simulator made through
// its C++ interface, drivers registered in-process under fresh instance names with their
// databases in the harness's folder, stored values put into a database before a driver loads,
// the driver's trace lines, and the values of its publications.

#include "e4200frame.h"
#include "mxiosimulator.h"
#include "sqlpublication.h"
#include "subscription.h"
#include "testsupport.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>
#include <QtTest>

#include <cstring>
#include <memory>

namespace e4200test {

using mxiosim::Simulator;
using tarl::TarnVArray;

// The rack every driver addresses by default.
inline QString rackOne()
{
    return QStringLiteral("192.168.127.254");
}

// Module types of the simulator.
constexpr uint16_t AO4 = 0x4402;
constexpr uint16_t AI4 = 0x3402;
constexpr uint16_t AI8 = 0x3802;
constexpr uint16_t DO8 = 0x2800;
constexpr uint16_t DO4 = 0x2400;
constexpr uint16_t DI8 = 0x1800;

// The trace lines of the drivers (categories "tarn.e4200…") without their date-time head.
class TraceLog {
public:
    TraceLog()
    {
        store().clear();
        previous() = qInstallMessageHandler(&TraceLog::handler);
    }
    ~TraceLog() { qInstallMessageHandler(previous()); }
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    QStringList lines() const
    {
        QMutexLocker locker(&mutex());
        return store();
    }
    void clear()
    {
        QMutexLocker locker(&mutex());
        store().clear();
    }
    // Lines that contain the text, with the method name taken off.
    QStringList matching(const QString& text) const
    {
        QStringList out;
        for (const QString& line : lines())
            if (line.contains(text))
                out << line.mid(line.indexOf(QLatin1Char(' ')) + 1);
        return out;
    }
    bool contains(const QString& text) const { return !matching(text).isEmpty(); }

private:
    static QMutex& mutex()
    {
        static QMutex m;
        return m;
    }
    static QStringList& store()
    {
        static QStringList s;
        return s;
    }
    static QtMessageHandler& previous()
    {
        static QtMessageHandler p = nullptr;
        return p;
    }
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (context.category && std::strncmp(context.category, "tarn.e4200", 10) == 0) {
            static const QRegularExpression head(
                QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d "));
            QString line = message;
            const QRegularExpressionMatch m = head.match(line);
            if (m.hasMatch())
                line = line.mid(m.capturedLength());
            QMutexLocker locker(&mutex());
            store().append(line);
            return;
        }
        if (context.category && std::strcmp(context.category, "tarn.moxa") == 0)
            return;
        if (previous())
            previous()(type, context, message);
    }
};

// A stored publication put into a database before a driver opens it.
struct Stored {
    QString name;
    int rows;
    int columns;
    QVariantList values;
};

inline TarnVArray toArray(const QVariantList& list)
{
    TarnVArray out;
    for (const QVariant& v : list)
        out << v;
    return out;
}

inline QVariantList toList(const TarnVArray& values)
{
    QVariantList out;
    for (const QVariant& v : values)
        out << v;
    return out;
}

inline QVariantList filled(int n, const QVariant& value)
{
    QVariantList out;
    for (int i = 0; i < n; ++i)
        out << value;
    return out;
}

inline QVariantList doubles(const TarnVArray& values)
{
    QVariantList out;
    for (const QVariant& v : values)
        out << v.toDouble();
    return out;
}

inline QVariantList ints(const TarnVArray& values)
{
    QVariantList out;
    for (const QVariant& v : values)
        out << v.toInt();
    return out;
}

class Fixture {
public:
    Fixture() : harness(std::make_unique<tarl::test::PlatformHarness>())
    {
        // The access layer's own lines are not what these tests look at.
        QLoggingCategory::setFilterRules(QStringLiteral("tarn.moxa.debug=false\ntarn.core.debug=false"));
    }

    tarl::test::PlatformHarness& platform() { return *harness; }

    QString databaseOf(const QString& instance) const
    {
        return harness->tempPath() + QLatin1Char('/') + instance + QStringLiteral(".db");
    }

    // A fresh instance name for every driver of a test run.
    QString nextInstance(const QString& stem) { return stem + QString::number(++counter); }

    // Writes the publications into the instance's database as a driver would have kept them.
    void store(const QString& instance, const QList<Stored>& stored)
    {
        auto* seeder = new tarl::test::RecordingPlugin;
        QList<tarl::SQLPublication*> made;
        seeder->onLoad = [&](tarl::test::RecordingPlugin* p) {
            if (!p->CreateDatabaseFile(p->GetPluginDatabaseName()))
                return;
            for (const Stored& s : stored) {
                TarnVArray values = toArray(s.values);
                const tarl::UserDataProperty property(QStringLiteral("stored for a test"), s.columns, s.rows,
                                                      QVariant::Type(s.values.value(0).userType()), true);
                made << new tarl::SQLPublication(
                    p, s.name, property, values, true, true, QStringLiteral("seed-") + instance,
                    tarl::TarnQSqlDatabase::PropertyWrite, tarl::TarnQSqlDatabase::ValueWrite);
            }
        };
        seeder->onUnload = [&](tarl::test::RecordingPlugin*) {
            qDeleteAll(made);
            made.clear();
        };
        const tarl::PLUGINID id =
            harness->registerPlugin(seeder, QStringLiteral("seed-") + instance, databaseOf(instance));
        harness->unload(id);
    }

    // Registers a new driver and waits until its Load has run.
    // The id, when asked for, unloads it through the platform, as the plug-in manager would.
    template <typename Driver> Driver* load(const QString& instance, tarl::PLUGINID* id = nullptr)
    {
        auto* driver = new Driver;
        driver->SetLocalPluginFileName(QStringLiteral("tarntest.so"));
        const tarl::PLUGINID registered = harness->registerPlugin(driver, instance, databaseOf(instance));
        if (id)
            *id = registered;
        return driver;
    }

    // Stops a driver's timers and racks in its thread, so it stays quiet while later tests run.
    static void park(tarl::E4200Frame* driver)
    {
        tarl::test::runIn(driver, [driver] { driver->Unload(); });
    }

    // The values of a publication of the driver (full name).
    static TarnVArray values(tarl::PluginInterface* owner, const QString& name,
                             tarl::UserDataProperty* property = nullptr, bool* found = nullptr)
    {
        tarl::PLUGINID pluginId = -1;
        tarl::TARNID entryId = -1;
        tarl::UserDataProperty p;
        TarnVArray out;
        const bool ok = owner->getPublicationInfo(name, pluginId, entryId, p);
        if (ok)
            owner->RequestData(out, pluginId, entryId, 0, 0);
        if (property)
            *property = p;
        if (found)
            *found = ok;
        return out;
    }

    static bool exists(tarl::PluginInterface* owner, const QString& name)
    {
        bool found = false;
        values(owner, name, nullptr, &found);
        return found;
    }

    // Stops the driver's own poll timer the way a poll cycle time of 0 does, so that only the
    // test runs poll cycles.
    static void quiet(tarl::E4200Frame* driver)
    {
        tarl::test::runIn(driver, [driver] {
            driver->PollCycleTimeUpdated(0, 0, TarnVArray{0}, 0, 1, QStringLiteral("test"));
        });
    }

    // Runs a slot of the driver in its thread.
    template <typename F> static void inThread(tarl::E4200Frame* driver, F&& f)
    {
        tarl::test::runIn(driver, std::forward<F>(f));
    }

private:
    std::unique_ptr<tarl::test::PlatformHarness> harness;
    int counter = 0;
};

// What a subscriber of one publication is handed: every value in order, and each element as it
// was last shown.
class Watcher : public QObject {
public:
    Watcher(tarl::PluginInterface* probe, const QString& name, const TarnVArray& before)
        : subscription(probe, name, 0, 0), shown(before)
    {
        connect(&subscription, &tarl::SubscriberAbstract::UserAllUpdatesSignal, this,
                [this](const QString&, const TarnVArray& values, int at, const QVariant&) {
                    for (int i = 0; i < values.size(); ++i) {
                        seen << values[i];
                        if (at + i >= 0 && at + i < shown.size())
                            shown[at + i] = values[i];
                    }
                });
        subscription.Subscribe(QStringLiteral("watcher"));
    }

    tarl::Subscription subscription;
    QList<QVariant> seen;
    TarnVArray shown;
};

} // namespace e4200test
