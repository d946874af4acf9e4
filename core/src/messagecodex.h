#pragma once

// The messages two platform instances exchange over the peer link.
//
// A message is built in its sent form: int32 count of the bytes after the count, int32 message code,
// payload. The transport strips the leading count, so the decoders read the received form: code, then
// payload. Everything is QDataStream version Qt_4_6 (12), little-endian, which peers of every release
// speak.
//
// The decoders read bytes from the network and trust none of them: every count is checked against the
// bytes left before anything is allocated, only plain value types are accepted inside variants, and a
// message that does not decode completely is refused. A refused message decodes to a record with code
// 0 (no message code) and, when asked for, reports false through `ok`.

#include "tarncore_global.h"
#include "tarntypes.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace tarl {

// Message codes of the peer link. The update message takes its code from the caller: the link sends
// UpdateRequest for changes its users ask of a remote publication and UpdateForward for every update
// of an offered one.
enum PeerMessageCode : qint32 {
    PeerAttachToGlobalPub = 1,
    PeerUpdateRequest = 3,
    PeerUpdateForward = 4,
    PeerNewName = 200,
    PeerPublish = 300,
    PeerPublisherDown = 400,
    PeerProceedureError = -1,
};

struct NewName {
    int code = 0;
    int handle = 0;
    QString name;
    UserDataProperty description;
};

struct PublishThis {
    int code = 0;
    int handle = 0;
    QString name;
    UserDataProperty description;
    TarnVArray values;
};

struct UpdateEvent {
    int code = 0;
    int handle = 0;
    int index = 0;
    int count = 0;
    QVariant updater;
    TarnVArray values;
};

struct ProceedureError {
    int code = 0;
    QVariant error;
};

class TARNCORE_EXPORT MessageCodex {
public:
    MessageCodex() = delete;

    static QByteArray ConstructAttachToGlobalPub(int handle);
    static QByteArray ConstructPublisherDown(int handle);
    static QByteArray ConstructNewName(const QString& name, int handle, UserDataProperty property);
    static QByteArray ConstructPublishMessage(const QString& name, int handle, UserDataProperty property,
                                              const TarnVArray& values);
    static QByteArray ConstructProceedureError(const QVariant& error);
    static QByteArray ConstructUpdate(int handle, int index, const TarnVArray& values,
                                      const QVariant& updater, int code);

    // The message code; 0 (no message code) when the array is shorter than a code.
    static int DecodeCMD(const QByteArray& received, bool* ok = nullptr);
    // The handle of an attach or publisher-down message; 0 and ok false when it is missing.
    static int DecodeHND(const QByteArray& received, bool* ok = nullptr);
    static int DecodePublisherDown(const QByteArray& received, bool* ok = nullptr);
    static NewName DecodeNewNames(const QByteArray& received, bool* ok = nullptr);
    static PublishThis DecodePublishMessage(const QByteArray& received, bool* ok = nullptr);
    static UpdateEvent DecodeUpdate(const QByteArray& received, bool* ok = nullptr);
    static ProceedureError DecodeProceedureError(const QByteArray& received, bool* ok = nullptr);
};

} // namespace tarl
