#pragma once

// Shared by the fuzz entries of the Voith LVM link: the in-process link that lives for the whole
// run, and the stream fed through its receiver in pieces as the socket would deliver it.

#include "voithlvm.h"
#include "voithlvminstance.h"

#include "testsupport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <cstdlib>

namespace lvmfuzz {

inline void require(bool condition)
{
    if (!condition)
        abort();
}

// The link, set up at the first input under the prefix word, with its database in the harness's
// temporary folder; program names the application when the run has none yet.
inline tarl::VoithLvm* lvmLink(const char* program, const QString& prefix)
{
    static tarl::VoithLvm* plugin = nullptr;
    if (plugin)
        return plugin;
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static QByteArray name(program);
        static char* argv[] = {name.data(), nullptr};
        new QCoreApplication(argc, argv);
    }
    auto* harness = new tarl::test::PlatformHarness;
    plugin = new tarl::VoithLvm;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnvoithlvm.so"));
    harness->registerPlugin(plugin, prefix,
                            harness->tempPath() + QLatin1Char('/') + prefix.toLower() + QStringLiteral(".voithlvm.db"));
    return plugin;
}

// Feeds the stream to the receiver in pieces of 1 to 97 bytes drawn from the seed; the receive
// buffer never grows past the limit.
inline void feedInPieces(tarl::VoithLvmInstance* lvm, const QByteArray& stream, quint32 seed, int limit)
{
    for (int pos = 0; pos < stream.size();) {
        seed = seed * 1103515245u + 12345u;
        const int piece = qMin(int(1 + (seed >> 16) % 97), stream.size() - pos);
        lvm->BytesReceived(stream.mid(pos, piece));
        require(lvm->receiveBuffer.size() <= limit);
        pos += piece;
    }
}

} // namespace lvmfuzz
