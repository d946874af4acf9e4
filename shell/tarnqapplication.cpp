/*
 * Hands each event to Qt inside a try block and answers false for an event whose handling threw an
 * exception.
 */
#include "tarnqapplication.h"

#include "tmacros.h"

#include <QDebug>

bool TarnQApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    }
    catch (const tarl::tmacros::Exception& e) {
        qDebug() << "A tarl::tmacros::Error occurred" << e.message;
    }
    catch (...) {
        qDebug() << "An unexpected error occurred"
                 << "Not of tcoremacro::Error";
    }
    return false;
}
