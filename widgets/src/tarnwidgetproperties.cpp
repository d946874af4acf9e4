/*
 * Holds the binding settings of one widget and answers questions about them by position or by
 * name. The setters store what they are given without signalling a change; setName alone checks
 * its position. splitList and joinList convert between the list and its text.
 */
#include "tarnwidgetproperties.h"

// One placeholder name is there from the start, so setName works at position 0 before setNames is
// called.
TarnWidgetProperties::TarnWidgetProperties() : names(QStringLiteral(".NotYetAssigned")) {}

TarnWidgetProperties::~TarnWidgetProperties() = default;

void TarnWidgetProperties::setIndex(const int& value)
{
    firstElement = value;
}

void TarnWidgetProperties::setCount(const int& value)
{
    elementCount = value;
}

void TarnWidgetProperties::setName(const QString& name, int i)
{
    if (i >= 0 && i < names.size())
        names[i] = name;
}

void TarnWidgetProperties::setNames(const QString& text)
{
    names = splitList(text);
}

void TarnWidgetProperties::setModeName(QString name)
{
    mode = name;
}

void TarnWidgetProperties::setStateName(QString name)
{
    state = name;
}

QString TarnWidgetProperties::getName(int i) const
{
    if (i < 0)
        return QString();
    if (i < names.size())
        return names.at(i);
    // From here i counts past the names. With two names, a mode and a state, position 3 becomes 1,
    // then 0 after the mode, and yields the state.
    i -= names.size();
    if (!mode.isEmpty()) {
        if (i == 0)
            return mode;
        --i;
    }
    if (!state.isEmpty() && i == 0)
        return state;
    return QString();
}

QString TarnWidgetProperties::getNames() const
{
    return joinList(names);
}

int TarnWidgetProperties::getNamesSize() const
{
    return names.size() + (mode.isEmpty() ? 0 : 1) + (state.isEmpty() ? 0 : 1);
}

bool TarnWidgetProperties::isModeName(const QString& name) const
{
    // Every string ends with an empty one, so an unset mode must be ruled out first.
    return !mode.isEmpty() && name.endsWith(mode);
}

bool TarnWidgetProperties::isStateName(const QString& name) const
{
    return !state.isEmpty() && name.endsWith(state);
}

void TarnWidgetProperties::setPublisherAvailability(const tarl::UserDataProperty& property, bool available)
{
    publisherProperty = property;
    publisherAvailability = available;
}

QStringList TarnWidgetProperties::splitList(const QString& text)
{
    // An empty text still gives one empty name, not an empty list.
    return text.split(QLatin1Char(';'), Qt::KeepEmptyParts);
}

// Leading empty parts leave no separator, later ones do: (a, "", c) gives "a;;c", ("", b) "b".
QString TarnWidgetProperties::joinList(const QStringList& parts)
{
    QString text;
    for (const QString& part : parts) {
        if (!text.isEmpty())
            text += QLatin1Char(';');
        text += part;
    }
    return text;
}
