// Fuzz entry of the XML request reader: bytes in arbitrary chunks through the request framing,
// every document through the reader (first with the root check, then without), against a
// cache that knows a few names.

#include "xtarnframer.h"
#include "xtarnreader.h"

#include <QByteArray>

#include <cstdint>

namespace {

class FuzzSink : public tarl::XtarnSink {
public:
    tarl::TarnVArray pollValues(const QString& name, int index) override
    {
        tarl::TarnVArray v;
        if (index == 0 && name.size() < 64) {
            v.append(QVariant(name));
            v.append(QVariant(33.5));
        }
        return v;
    }
    void requestValues(const QString&, int, const tarl::TarnVArray&) override {}
    void addIclName(const QString&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tarl;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const int chunk = bytes.isEmpty() ? 1 : 1 + (uint8_t(bytes.at(0)) % 128);
    XtarnFramer framer;
    FuzzSink sink;
    XtarnReader reader(&sink);
    bool first = true;
    for (int from = 0; from < bytes.size() && !framer.overflowed(); from += chunk) {
        const QList<QByteArray> documents = framer.feed(bytes.mid(from, chunk));
        for (const QByteArray& document : documents) {
            reader.read(document, first);
            first = false;
        }
    }
    // The whole input as one document too, so corpora need no framing to reach the reader.
    reader.read(bytes, true);
    reader.read(bytes, false);
    return 0;
}
