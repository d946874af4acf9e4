// Fuzz entry: the DE scanner interface board's frame on arbitrary bytes.
//
// The first two bytes choose the profile size; the rest is taken as a frame (short inputs read
// as 0 beyond their end). The profile must have exactly the size asked for and hold only
// databoxes of the frame or 0.

#include "scannerframe.h"

#include <cstdint>
#include <cstdlib>

using de485::ScannerFrame;

namespace {

void require(bool condition)
{
    if (!condition)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int profileSize = (data[0] | (data[1] << 8)) % 512;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data + 2), int(size - 2));
    ScannerFrame::startsFrame(bytes);
    const ScannerFrame frame = ScannerFrame::decode(bytes);
    require(frame.databoxes.size() == frame.nbrDbx);
    require(frame.valid >= 0 && frame.valid < 256 && frame.centre >= 0 && frame.centre < 256);
    const tarl::TarnVArray profile = frame.placeProfile(profileSize);
    require(profile.size() == profileSize);
    for (const QVariant& v : profile)
        require(v.toInt() == 0 || frame.databoxes.contains(v.toInt()));
    return 0;
}
