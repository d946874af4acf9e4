/*
 * Walks the widgets below a form and copies out what each data-bound one asks for and what it is
 * really subscribed to. inspectForm gathers this for each widget through dataBound, and
 * boundPublicationNames reduces it to one sorted list of names. The result is a snapshot, so call
 * it after the form has connected.
 */
#include "forminspector.h"

#include "tarnwidgetbase.h"

#include <QWidget>

namespace tarl {
namespace test {

// The cast checks the object's real type, so a plain widget or null gives null.
TarnWidgetBase* dataBound(QWidget* widget)
{
    return dynamic_cast<TarnWidgetBase*>(widget);
}

// The form itself is not examined, and it must not be null. Positions without a subscription are
// skipped, so boundNames can be shorter than names and the two do not match by index. With three
// names, positions 0 to 4 are asked.
QList<BoundWidget> inspectForm(QWidget* form)
{
    QList<BoundWidget> found;
    const QList<QWidget*> children = form->findChildren<QWidget*>();
    for (QWidget* w : children) {
        TarnWidgetBase* base = dataBound(w);
        if (!base)
            continue;
        BoundWidget b;
        b.objectName = w->objectName();
        b.className = QString::fromLatin1(w->metaObject()->className());
        for (int i = 0; i < base->getNamesSize(); ++i)
            b.names.append(base->getName(i));
        b.index = base->getIndex();
        b.count = base->getCount();
        // Unbound positions hold no subscription; a few beyond the names cover cleared ones.
        for (int i = 0; i < base->getNamesSize() + 2; ++i)
            if (TarnWidgetSubscription* s = base->getTarnSubscription(i))
                b.boundNames.append(s->getName());
        b.widget = w;
        found.append(b);
    }
    return found;
}

QStringList boundPublicationNames(QWidget* form)
{
    QStringList names;
    const QList<BoundWidget> widgets = inspectForm(form);
    for (const BoundWidget& b : widgets)
        for (const QString& n : b.boundNames)
            if (!names.contains(n))
                names.append(n);
    names.sort();
    return names;
}

} // namespace test
} // namespace tarl
