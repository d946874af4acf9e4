#pragma once

// Lists the data-bound widgets of a form for manifest tests: object name, class, the names
// the form gives (names, then mode and state name), index and count, and the full names of
// the subscriptions the widget is bound to once the form has connected.

#include <QList>
#include <QStringList>

#include "tarnwidgetbase.h"

#include <QWidget>

namespace tarl {
namespace test {

struct BoundWidget {
    QString objectName;
    QString className;
    QStringList names;
    int index = 0;
    int count = 0;
    QStringList boundNames;
    QWidget* widget = nullptr;
};

// Every data-bound widget below form, in the order of QObject::findChildren.
QList<BoundWidget> inspectForm(QWidget* form);
// Every distinct full name the form's widgets are bound to, sorted.
QStringList boundPublicationNames(QWidget* form);
TarnWidgetBase* dataBound(QWidget* widget);

} // namespace test
} // namespace tarl
