// Fuzz entry: unwrapping of keyed peer messages. Whatever unwrap accepts must wrap back into the very
// bytes it came from.

#include "peerkeywrap.h"

#include <QtEndian>

#include <cstdint>
#include <cstdlib>

using namespace tarl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    QByteArray inner;
    QString key;
    const PeerKeyWrap::Result r = PeerKeyWrap::unwrap(bytes, QStringLiteral("k"), &inner, &key);
    if (r == PeerKeyWrap::Result::Malformed) {
        if (!inner.isEmpty() || !key.isEmpty())
            abort();
        return 0;
    }
    if ((r == PeerKeyWrap::Result::Ok) != (key == QLatin1String("k")))
        abort();
    // The sent form of the inner message: its own count in front.
    QByteArray sent(4, '\0');
    qToLittleEndian<qint32>(inner.size(), sent.data());
    sent += inner;
    // A null key text reads back null and an empty one empty, so the wrapper comes back exactly.
    if (PeerKeyWrap::wrap(sent, key).mid(4) != bytes)
        abort();
    return 0;
}
