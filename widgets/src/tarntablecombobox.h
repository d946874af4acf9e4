#pragma once

// The editor of a combo cell of a table: knows the publication element its cell shows.

#include "tarnsbi_global.h"

#include <QComboBox>
#include <QWheelEvent>

class TARNSBI_EXPORT TarnTableComboBox : public QComboBox {
    Q_OBJECT
public:
    // Made without a parent: the table takes it as a cell widget.
    explicit TarnTableComboBox(int elementIndex) : elementIndex(elementIndex) { setFocusPolicy(Qt::StrongFocus); }

    const int elementIndex;

protected:
    // A wheel turned over the cell while the operator scrolls the table or its page is no
    // choice: it changes the item only once the operator has given the cell the focus.
    void wheelEvent(QWheelEvent* event) override
    {
        if (hasFocus())
            QComboBox::wheelEvent(event);
        else
            event->ignore();
    }
};
