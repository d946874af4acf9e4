// Fuzz entry: the scanner controller's air-profile file, as it is read at every start from beside
// the plug-in database.
//
// No list is longer than the bytes could hold or than the limit; what was read, written again and
// read back, gives the same lists.

#include "airprofilefile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace tarl;

namespace {

void require(bool condition)
{
    if (!condition)
        abort();
}

bool same(const QVector<double>& a, const QVector<double>& b)
{
    return a.size() == b.size() &&
           (a.isEmpty() || std::memcmp(a.constData(), b.constData(), sizeof(double) * size_t(a.size())) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const AirProfileLists lists = AirProfileFile::read(bytes);
    qint64 total = 0;
    for (int n = 0; n < AirProfileLists::Detectors; ++n) {
        for (const QVector<double>* list : {&lists.forward[n], &lists.reverse[n]}) {
            require(list->size() <= AirProfileFile::MaxRatiosPerList);
            total += list->size();
        }
    }
    require(total * AirProfileFile::RatioRecordBytes <= qint64(size));
    const AirProfileLists again = AirProfileFile::read(AirProfileFile::write(lists));
    for (int n = 0; n < AirProfileLists::Detectors; ++n) {
        require(same(lists.forward[n], again.forward[n]));
        require(same(lists.reverse[n], again.reverse[n]));
    }
    return 0;
}
