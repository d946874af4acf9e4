#pragma once

// A publication whose description and values live in the owning plug-in's database, so that
// what is set survives a restart.

#include "publication.h"
#include "tarnqsqldatabase.h"

namespace tarl {

class TARNCORE_EXPORT SQLPublication : public Publication {
    Q_OBJECT
public:
    // Not published until SQLPublish.
    explicit SQLPublication(PluginInterface* owner, QObject* parent = nullptr);
    // Published at once, unless the owner has no database object.
    SQLPublication(PluginInterface* owner, QString name, UserDataProperty property, TarnVArray& values,
                   bool autoUpdate, bool autoTrack, QString prefix, TarnQSqlDatabase::PropertyAction propertyAction,
                   TarnQSqlDatabase::ValueAction valueAction, QObject* parent = nullptr);
    ~SQLPublication() override;

    // Reads or writes the row and value table, then publishes under the stored alias (with
    // the prefix in front of a leading point). values holds what was published on return.
    // False, publishing nothing, when the owner has no database object. A publication published
    // already stays as it is, stored row and tracking included; values then holds what it holds.
    virtual bool SQLPublish(QString name, UserDataProperty property, TarnVArray& values, bool autoUpdate,
                            bool autoTrack, QString prefix, TarnQSqlDatabase::PropertyAction propertyAction,
                            TarnQSqlDatabase::ValueAction valueAction);
};

} // namespace tarl
