// Fuzz entry: the peer codec's decoders on arbitrary received forms.
//
// Beyond not crashing, whatever a decoder accepts must survive another trip through the codec
// unchanged: encoding the decoded record and decoding that again gives the same bytes.

#include "messagecodex.h"

#include <cstdint>
#include <cstdlib>

using namespace tarl;

namespace {

// Aborts in every build, whereas an assert would vanish under NDEBUG; the fuzzer records the abort
// as a crash with its input.
void require(bool condition)
{
    if (!condition)
        abort();
}

// The Construct functions put four bytes in front that the decoders do not take, so a message of
// 20 bytes is decoded from its last 16.
QByteArray received(const QByteArray& sent)
{
    return sent.mid(4);
}

// A hash streams in the order of its buckets, which two equal hashes need not share: compare values
// with hashes turned into (sorted) maps.
QVariant canonical(const QVariant& v)
{
    // Works down through nested containers, so a hash inside a list inside a map is sorted as
    // well. The result holds a map where the input had a hash, which is why the checks compare two
    // encodings of canonical values and never an encoding with the fuzzer's input.
    switch (v.userType()) {
    case QMetaType::QVariantHash: {
        QVariantMap map;
        const QVariantHash hash = v.toHash();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            map.insert(it.key(), canonical(it.value()));
        return map;
    }
    // A map is already in key order, but its values may still contain hashes.
    case QMetaType::QVariantMap: {
        QVariantMap map = v.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = canonical(it.value());
        return map;
    }
    case QMetaType::QVariantList: {
        QVariantList list = v.toList();
        for (QVariant& e : list)
            e = canonical(e);
        return list;
    }
    default:
        return v;
    }
}

// Keeps the order and number of the elements, so counts taken before and after can be compared.
TarnVArray canonical(const TarnVArray& values)
{
    TarnVArray out;
    for (const QVariant& v : values)
        out.append(canonical(v));
    return out;
}

// A refused update must also come back blank, with code 0 and no values, so that a caller who
// overlooks the flag finds nothing to act on.
void checkUpdate(const QByteArray& bytes)
{
    bool ok = false;
    const UpdateEvent m = MessageCodex::DecodeUpdate(bytes, &ok);
    if (!ok) {
        require(m.code == 0 && m.values.isEmpty());
        return;
    }
    require(m.count == m.values.size());
    // Values and updater are made canonical before the first encoding; otherwise the second could
    // differ merely through bucket order.
    const QByteArray once =
        MessageCodex::ConstructUpdate(m.handle, m.index, canonical(m.values), canonical(m.updater), m.code);
    const UpdateEvent again = MessageCodex::DecodeUpdate(received(once), &ok);
    require(ok && again.code == m.code && again.handle == m.handle && again.index == m.index &&
            again.count == m.count);
    // The values are compared as encoded bytes, which also works for a NaN, as that never equals
    // itself.
    require(MessageCodex::ConstructUpdate(again.handle, again.index, canonical(again.values),
                                          canonical(again.updater), again.code) == once);
}

void checkPublish(const QByteArray& bytes)
{
    bool ok = false;
    const PublishThis m = MessageCodex::DecodePublishMessage(bytes, &ok);
    if (!ok)
        return;
    const QByteArray once =
        MessageCodex::ConstructPublishMessage(m.name, m.handle, m.description, canonical(m.values));
    const PublishThis again = MessageCodex::DecodePublishMessage(received(once), &ok);
    require(ok && again.handle == m.handle && again.name == m.name && again.values.size() == m.values.size());
    // The description has no field check of its own here; a change in it shows up only in these
    // bytes.
    require(MessageCodex::ConstructPublishMessage(again.name, again.handle, again.description,
                                                  canonical(again.values)) == once);
}

// This record carries no variants, so its fields are compared directly and no second encoding is
// needed.
void checkNewName(const QByteArray& bytes)
{
    bool ok = false;
    const NewName m = MessageCodex::DecodeNewNames(bytes, &ok);
    if (!ok)
        return;
    const NewName again = MessageCodex::DecodeNewNames(
        received(MessageCodex::ConstructNewName(m.name, m.handle, m.description)), &ok);
    require(
        ok && again.handle == m.handle && again.name == m.name &&
        again.description.type == m.description.type && again.description.columns == m.description.columns &&
        again.description.rows == m.description.rows && again.description.global == m.description.global &&
        again.description.description == m.description.description);
}

void checkError(const QByteArray& bytes)
{
    bool ok = false;
    const ProceedureError m = MessageCodex::DecodeProceedureError(bytes, &ok);
    if (!ok)
        return;
    const QByteArray once = MessageCodex::ConstructProceedureError(canonical(m.error));
    const ProceedureError again = MessageCodex::DecodeProceedureError(received(once), &ok);
    require(ok && MessageCodex::ConstructProceedureError(canonical(again.error)) == once);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The array refers to the fuzzer's buffer without copying it, so it must not be kept beyond
    // this call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    bool ok = false;
    const int code = MessageCodex::DecodeCMD(bytes, &ok);
    // The code needs four bytes and the handle eight: with 6 bytes the code decodes while the
    // handle must fail and read 0.
    require(ok == (size >= 4) && (ok || code == 0));
    const int handle = MessageCodex::DecodeHND(bytes, &ok);
    require(ok == (size >= 8) && (ok || handle == 0));
    // Every decoder on every input: a receiver may call the wrong one for a code it misreads.
    checkUpdate(bytes);
    checkPublish(bytes);
    checkNewName(bytes);
    checkError(bytes);
    return 0;
}
