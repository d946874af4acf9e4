#pragma once

// What a form says about a widget's binding: the publication names it shows, the first
// element and the number of elements, and for widgets coloured by mode and state the names
// of those publications. Names, mode name and state name form one list of binding
// positions: the names first, then the mode name and the state name when they are set.

#include "tarnsbi_global.h"
#include "tarntypes.h"

#include <QStringList>

class TARNSBI_EXPORT TarnWidgetProperties {
public:
    TarnWidgetProperties();
    TarnWidgetProperties(const TarnWidgetProperties&) = default;
    TarnWidgetProperties& operator=(const TarnWidgetProperties&) = default;
    ~TarnWidgetProperties();

    virtual void setIndex(const int& index);
    virtual void setCount(const int& count);
    // Replaces name i when i is a name position; mode and state names are never replaced so.
    virtual void setName(const QString& name, int i);
    // ";" separates the names; empty parts are kept.
    virtual void setNames(const QString& names);
    virtual void setModeName(QString name);
    virtual void setStateName(QString name);

    int getIndex() const { return firstElement; }
    int getCount() const { return elementCount; }
    // The name at binding position i; empty beyond the last.
    QString getName(int i = 0) const;
    QString getNames() const;
    int getNamesSize() const;
    QString modeName() const { return mode; }
    QString stateName() const { return state; }
    bool isModeName(const QString& name) const;
    bool isStateName(const QString& name) const;

    void setPublisherAvailability(const tarl::UserDataProperty& property, bool available);
    tarl::UserDataProperty getPublisherProperty() const { return publisherProperty; }
    bool getPublisherAvailability() const { return publisherAvailability; }

    // The ";"-list forms shared by the names and by item lists of the line edit and table.
    static QStringList splitList(const QString& text);
    static QString joinList(const QStringList& parts);

private:
    bool publisherAvailability = false;
    tarl::UserDataProperty publisherProperty;
    // Not named index and count: those are members of the Qt widget classes beside this one.
    int firstElement = 0;
    int elementCount = 0;
    QStringList names;
    QString mode;
    QString state;
};
