#pragma once

// The bytes of the peer link as a peer of the tests sees them, written from the wire description:
// frames ([int32 n][n bytes]), the optional key wrapper and a one-line text of every message, so that
// tests compare what went over the wire line by line.

#include "tarntypes.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace peersim {

// A frame as the transport writes it for a message in sent form (which begins with its own count).
QByteArray frame(const QByteArray& sentForm);
// The key wrapper of a message in sent form: [|W|-4][A][key][|M|][M], itself a sent form.
QByteArray wrap(const QByteArray& sentForm, const QString& key);
// The received form inside a delivered wrapper, or an empty array when it is none; key gets the key
// text it carried.
QByteArray unwrap(const QByteArray& delivered, QString* key);

// Splits a byte stream into delivered messages; a frame whose length is out of range sets broken.
class FrameSplitter {
public:
    QList<QByteArray> feed(const QByteArray& bytes);
    bool broken = false;

private:
    QByteArray pending;
};

// "NewName <name> <handle> <columns>x<rows> <type> <global>", "Publish <handle> <name> [v,...]",
// "Update<code> <handle> <index> <updater> [v,...]", "Attach <handle>", "Down <handle>",
// "Error <text>", "Unknown <code>" or "Malformed <code>".
QString describe(const QByteArray& received);
QString valuesText(const tarl::TarnVArray& values);

} // namespace peersim
