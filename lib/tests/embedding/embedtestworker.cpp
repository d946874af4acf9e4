#include "embedtestworker.h"

#include "embedding/embeddingentry.h"
#include "embedding/tarninterface.h"
#include "tarnplugin.h"

#include <QTimer>

#include <cstdio>

#include <atomic>

namespace {

// A static made after the start, as the libraries the plug-ins use make theirs on first use:
// the platform must have stopped before it is destroyed.
std::atomic<bool> lateStaticDestroyed{false};

struct LateStatic {
    ~LateStatic() { lateStaticDestroyed = true; }
};

// The host calls these from its own threads; the tests only need to see them arrive.
void subscribe(LPCWSTR, int, int, VARTYPE) {}
void unsubscribe(LPCWSTR) {}
void requestUpdate(LPCWSTR, VARIANT*) {}
void shutdown()
{
    static LateStatic late;
    static_cast<void>(late);
    std::printf("worker: shutdown received\n");
    std::fflush(stdout);
}

} // namespace

bool EmbedTestWorker::Load()
{
    TarnInterface* host = RequestTarnWorker();
    if (!host)
        return false;
    host->RegisterFunctions(subscribe, unsubscribe, requestUpdate, shutdown);
    // Reported from the plug-in's own thread after Load, as a worker does once its
    // announcements have come to rest. An instance named "...twice" reports twice in a row,
    // as a worker does whose announcements come to rest again at once.
    const bool twice = GetPluginInstanceName().endsWith(QLatin1String("twice"));
    QTimer::singleShot(0, this, [twice] {
        TarnStarted();
        if (twice)
            TarnStarted();
    });
    return true;
}

bool EmbedTestWorker::Unload()
{
    if (lateStaticDestroyed) {
        std::printf("worker: unloaded after a static made after the start was destroyed\n");
        std::fflush(stdout);
    }
    if (TarnInterface* host = RequestTarnWorker())
        host->UnRegisterFunctions();
    return true;
}

QString EmbedTestWorker::RequestLocalPluginDesc()
{
    return QStringLiteral("Embedding test worker");
}

void EmbedTestWorker::UserNewPublication(QString name, tarl::PLUGINID, tarl::TARNID, tarl::UserDataProperty,
                                         bool status)
{
    TarnInterface* host = RequestTarnWorker();
    if (!host)
        return;
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = 0;
    const QString description = QStringLiteral("announced by the embedding test worker");
    host->TarnNewPublication(name.utf16(), status, VT_I4, &value, 1, 1, description.utf16(), "int");
    VariantClear(&value);
}

TARN_PLUGIN_FACTORY(EmbedTestWorker)
