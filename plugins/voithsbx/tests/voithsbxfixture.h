#pragma once

// The in-process Voith SBX link the plug-in tests work on (see pluginfixture.h), and every update
// of a publication recorded in its order.

#include "voithsbx.h"
#include "voithsbxinstance.h"
#include "voithsbxsequencer.h"

#include "pluginfixture.h"

#include <QAtomicInt>
#include <QMutex>
#include <QTimer>

#include <memory>

namespace voithsbxtest {

using tarl::TarnVArray;
using tarl::VoithSbx;
using tarl::VoithSbxInstance;
using tarl::test::Observed;
using tarl::test::PlatformHarness;
using tarl::test::runIn;
using tarl::test::vlist;

// Every update of one publication, as the publication emitted it (in the plug-in's thread). The
// entries are shared with the connection, so an update that arrives while the log goes away
// writes into memory that is still there.
class UpdateLog {
public:
    struct Entry {
        TarnVArray values;
        int index;
        QVariant source;
    };
    UpdateLog() = default;
    UpdateLog(const UpdateLog&) = delete;
    UpdateLog& operator=(const UpdateLog&) = delete;
    ~UpdateLog()
    {
        for (const QMetaObject::Connection& c : qAsConst(connections))
            QObject::disconnect(c);
    }
    void attach(tarl::Publication* p)
    {
        std::shared_ptr<State> shared = state;
        connections.append(QObject::connect(
            p, &tarl::Publication::NotifyUpdatePluginsSignal, p,
            [shared](tarl::PLUGINID, tarl::TARNID, const TarnVArray& values, int index, int, const QVariant& source) {
                QMutexLocker lock(&shared->mutex);
                shared->entries.append({values, index, source});
            },
            Qt::DirectConnection));
    }
    QList<Entry> taken() const
    {
        QMutexLocker lock(&state->mutex);
        return state->entries;
    }
    // The element at position across the updates so far, in their order (updates that do not
    // reach it are left out).
    QVariantList element(int position) const
    {
        QVariantList out;
        for (const Entry& e : taken())
            if (position >= e.index && position < e.index + e.values.size())
                out.append(e.values.at(position - e.index));
        return out;
    }

private:
    struct State {
        QMutex mutex;
        QList<Entry> entries;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
    QList<QMetaObject::Connection> connections;
};

// Counts the firings of the link's timers (the driver's, the heart beat, the sequencers'): a story
// waits for a few of them between its steps, so the link works on between them, instead of
// waiting for a time. Attach in the plug-in's thread.
class TimerFirings {
public:
    TimerFirings() = default;
    TimerFirings(const TimerFirings&) = delete;
    TimerFirings& operator=(const TimerFirings&) = delete;
    ~TimerFirings()
    {
        for (const QMetaObject::Connection& c : qAsConst(connections))
            QObject::disconnect(c);
    }
    void attach(VoithSbxInstance* instance)
    {
        QList<QTimer*> timers = instance->findChildren<QTimer*>();
        for (tarl::VoithSbxSequencer* s : instance->sequencers())
            timers += s->findChildren<QTimer*>();
        std::shared_ptr<QAtomicInt> shared = count;
        for (QTimer* t : qAsConst(timers))
            connections.append(QObject::connect(
                t, &QTimer::timeout, t, [shared] { shared->fetchAndAddRelaxed(1); }, Qt::DirectConnection));
    }
    int taken() const { return count->loadRelaxed(); }

private:
    std::shared_ptr<QAtomicInt> count = std::make_shared<QAtomicInt>(0);
    QList<QMetaObject::Connection> connections;
};

// The board library the next in-process driver finds, whatever the machine has installed: our
// simulated board under its own name, found through the test's run path (ibsg4_find_board), which
// comes before the library path; or none, looked for under a name that no folder holds.
inline void useBoardLibrary(bool simulated)
{
    qputenv("TARN_IBDDIWNT_NAME", simulated ? "ibddiwnt" : "ibddiwnt-absent-for-this-test");
}

class Fixture : public tarl::test::PluginFixture<VoithSbx> {
public:
    // Without a board library unless a test asks for the simulated board.
    Fixture()
        : PluginFixture({QStringLiteral("tarnvoithsbx.so"), QStringLiteral(".VoithSBX"), QStringLiteral("sbx"),
                         QStringLiteral(".voithsbx.db")})
    {
        useBoardLibrary(false);
    }

    // Records every later update of the publication.
    void record(VoithSbxInstance::Pub id, UpdateLog& log)
    {
        inPlugin([&](VoithSbxInstance* i) { log.attach(i->publication(id)); });
    }
};

// A link that names no board and polls nothing: with no board library the driver stays quiet, the
// bus down and the link unconnected unless a test says otherwise.
inline const QMap<QString, QVariant> noBoard{{QStringLiteral(".Link.Settings"), QStringLiteral("NOBOARD")},
                                             {QStringLiteral(".Link.PollCycle"), 0}};

} // namespace voithsbxtest
