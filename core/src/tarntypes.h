#pragma once

// The value types every part of the platform exchanges: plug-in and entry identifiers,
// value arrays, the description of a publication and the name-service records.

#include "tarncore_global.h"

#include <QMetaType>
#include <QString>
#include <QVarLengthArray>
#include <QVariant>

namespace tarl {

using PLUGINID = qint32;
using TARNID = qint32;

using TarnVArray = QVarLengthArray<QVariant, 256>;
using TarnStringArray = QVarLengthArray<QString, 256>;

struct TARNCORE_EXPORT UserDataProperty {
    UserDataProperty(const QString& description = QStringLiteral("/"), int columns = 0, int rows = 0,
                     QVariant::Type type = QVariant::Invalid, bool global = false)
        : columns(columns), rows(rows), type(type), description(description), global(global)
    {
    }

    qint32 columns;
    qint32 rows;
    QVariant::Type type;
    QString description;
    bool global;
};

// Name information of one publication of this process.
struct Sper {
    QString name;
    TARNID id = -1;
    UserDataProperty property;
};

// One publication offered by a remote platform instance.
struct RemoteSper {
    QString name;
    QString ip_port;
    UserDataProperty property;
};

// Next publication entry identifier of the process: 1, 2, 3, ... from any thread. Once every
// positive TARNID has been handed out (a process that has made 2^31 - 1 publications), the
// identifiers that no publication holds any more are handed out again, from 1 up, so an
// identifier stays positive and is never held twice at once.
TARNCORE_EXPORT TARNID GetEntryId();
// A publication gives its identifier back when it goes or takes a new one.
TARNCORE_EXPORT void ReleaseEntryId(TARNID id);

namespace detail {
// For tests: the position of the counter (1 for a fresh process; past the largest TARNID, the
// identifiers are handed out again).
TARNCORE_EXPORT void SetEntryIdCounter(qint64 next);
} // namespace detail

// Registers the core's meta types under every spelling signal signatures use
// ("TarnVArray" and "tarl::TarnVArray", ...). Safe to call repeatedly and from any thread.
TARNCORE_EXPORT void RegisterTarnMetaTypes();

} // namespace tarl

Q_DECLARE_METATYPE(tarl::TarnVArray)
Q_DECLARE_METATYPE(tarl::TarnStringArray)
Q_DECLARE_METATYPE(tarl::UserDataProperty)
